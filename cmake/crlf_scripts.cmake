# Gives the scripts of a run folder CR LF line ends, as Notepad and every Windows editor write
# them, for the Windows zip (the program reads both alike, and the checker finds nothing in either).
#   cmake -DDIR=... -P crlf_scripts.cmake
if(NOT DIR)
  message(FATAL_ERROR "crlf_scripts: DIR not set")
endif()
file(GLOB scripts ${DIR}/Scripts/*.txt)
if(NOT scripts)
  message(FATAL_ERROR "crlf_scripts: no scripts in ${DIR}/Scripts")
endif()
foreach(script ${scripts})
  file(READ ${script} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${script} "${text}")
endforeach()
