# Shared by the scripts that write the Windows zip's texts (cmake -P): CMake lists split at ";"
# and group at "[" "]", so a text carries them as placeholders while it is handled as a list;
# the -D variables a script needs; and the output written with CR LF line ends.

function(stage_protect var text)
  string(REPLACE ";" "<stage-semicolon>" text "${text}")
  string(REPLACE "[" "<stage-open>" text "${text}")
  string(REPLACE "]" "<stage-close>" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

function(stage_unprotect var text)
  string(REPLACE "<stage-semicolon>" ";" text "${text}")
  string(REPLACE "<stage-open>" "[" text "${text}")
  string(REPLACE "<stage-close>" "]" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# stage_require(WHAT VAR...): stops when one of the -D variables is not set.
function(stage_require what)
  foreach(var ${ARGN})
    if(NOT ${var})
      message(FATAL_ERROR "${what}: ${var} is not set")
    endif()
  endforeach()
endfunction()

# stage_write_crlf(FILE TEXT [BEGINNING]): TEXT (placeholders restored) with CR LF line ends,
# after the bytes BEGINNING.
function(stage_write_crlf file text)
  stage_unprotect(text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${file} "${ARGN}${text}")
endfunction()
