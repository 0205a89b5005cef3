# Writes THIRD-PARTY-NOTICES.txt (CR LF) for the Windows zip from the sources the build used:
# SOIL's licence file, or else the whole header comments of its sources (with the MIT licence's
# text after the one that names it); the mingw-w64 runtime's paragraphs of the toolchain's
# installed copyright file, and zlib's of its own; and a line on the GCC runtime library
# exception. Fails when a notice cannot be found.
#   cmake -DSOIL_DIR=... -DMINGW_COPYRIGHT=... -DZLIB_COPYRIGHT=... -DOUT=... -P notices_txt.cmake

include(${CMAKE_CURRENT_LIST_DIR}/text_script.cmake)
stage_require(notices SOIL_DIR MINGW_COPYRIGHT ZLIB_COPYRIGHT OUT)

# SOIL: a licence file of the folder when there is one; otherwise, of each source file, its
# whole header comment, and after a comment that names the MIT licence, that licence's text.
set(mit_text "    Permission is hereby granted, free of charge, to any person obtaining a copy of this
    software and associated documentation files (the \"Software\"), to deal in the Software
    without restriction, including without limitation the rights to use, copy, modify, merge,
    publish, distribute, sublicense, and/or sell copies of the Software, and to permit persons
    to whom the Software is furnished to do so, subject to the following conditions:

    The above copyright notice and this permission notice shall be included in all copies or
    substantial portions of the Software.

    THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED,
    INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR
    PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE
    FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR
    OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
    DEALINGS IN THE SOFTWARE.
")
set(soil_sources SOIL.c image_DXT.c image_helper.c stb_image_aug.c)
file(GLOB soil_licence_files LIST_DIRECTORIES false
     ${SOIL_DIR}/LICENSE* ${SOIL_DIR}/LICENCE* ${SOIL_DIR}/COPYING* ${SOIL_DIR}/../LICENSE*
     ${SOIL_DIR}/../LICENCE* ${SOIL_DIR}/../COPYING*)
set(soil_text "")
if(soil_licence_files)
  foreach(f ${soil_licence_files})
    file(READ ${f} body)
    get_filename_component(name ${f} NAME)
    string(APPEND soil_text "${name}:\n\n${body}\n")
  endforeach()
else()
  foreach(name ${soil_sources})
    set(f ${SOIL_DIR}/${name})
    if(NOT EXISTS ${f})
      message(FATAL_ERROR "notices: SOIL source ${f} not found")
    endif()
    file(READ ${f} body)
    stage_protect(body "${body}")
    string(FIND "${body}" "*/" end)
    string(REGEX MATCH "^[ \t\r\n]*/\\*" opening "${body}")
    if(NOT opening OR end LESS 0)
      message(FATAL_ERROR "notices: ${f} has no header comment to take SOIL's notice from")
    endif()
    string(SUBSTRING "${body}" 0 ${end} comment)
    string(REGEX REPLACE "^[ \t\r\n]*/\\*" "" comment "${comment}")
    string(REPLACE "\r" "" comment "${comment}")
    string(REPLACE "\n" ";" lines "${comment}")
    set(kept "")
    set(found OFF)
    set(mit OFF)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]+" "" line "${line}")
      string(REGEX REPLACE "[ \t]+$" "" line "${line}")
      if(line STREQUAL "")
        string(APPEND kept "\n")
      else()
        string(APPEND kept "    ${line}\n")
      endif()
      string(TOLOWER "${line}" lower)
      if(lower MATCHES "public domain|mit licen[cs]e|licen[cs]e|copyright")
        set(found ON)
      endif()
      if(lower MATCHES "mit licen[cs]e")
        set(mit ON)
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "notices: the header comment of ${f} states no licence")
    endif()
    # The comment names the MIT licence without its text: the text it names follows it.
    if(mit)
      string(REGEX REPLACE "\n+$" "\n" kept "${kept}")
      string(APPEND kept "\n    The MIT licence it names:\n\n${mit_text}")
    endif()
    string(REGEX REPLACE "^\n+" "" kept "${kept}")
    string(APPEND soil_text "${name}:\n${kept}\n")
  endforeach()
endif()

# stage_copyright_notice(VAR FILE FILES_REGEX WHAT): the paragraphs of a Debian copyright file
# (FILE) whose Files field matches FILES_REGEX (the field's lines joined, one file pattern a line),
# and the stand-alone licence texts those paragraphs name. Stops when no paragraph matches.
function(stage_copyright_notice var file files_regex what)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "notices: the copyright file ${file} of ${what} not found")
  endif()
  file(READ ${file} copyright)
  stage_protect(copyright "${copyright}")
  string(REPLACE "\r" "" copyright "${copyright}")
  string(REGEX REPLACE "\n([ \t]*\n)+" "<stage-paragraph>" copyright "${copyright}")
  string(REPLACE "<stage-paragraph>" ";" paragraphs "${copyright}")
  set(notice "")
  set(names "")
  foreach(p IN LISTS paragraphs)
    string(REGEX MATCH "^Files:[^\n]*(\n[ \t][^\n]*)*" files "${p}")
    if(files MATCHES "${files_regex}")
      string(APPEND notice "${p}\n\n")
      string(REGEX MATCH "\nLicense: *([^\n]+)" licence "${p}")
      string(REGEX MATCHALL "[A-Za-z0-9.+-]+" words "${CMAKE_MATCH_1}")
      list(APPEND names ${words})
    endif()
  endforeach()
  if(notice STREQUAL "")
    message(FATAL_ERROR "notices: ${file} has no paragraph for ${what}")
  endif()
  foreach(p IN LISTS paragraphs)
    if(p MATCHES "^License: *([^\n]+)\n")
      string(STRIP "${CMAKE_MATCH_1}" name)
      list(FIND names "${name}" at)
      if(at GREATER -1)
        string(APPEND notice "${p}\n\n")
      endif()
    endif()
  endforeach()
  set(${var} "${notice}" PARENT_SCOPE)
endfunction()

# mingw-w64: the paragraphs for all files and for the runtime (mingw-w64-crt/); zlib: the one for
# all files (the rest are parts of zlib's sources that are not built).
stage_copyright_notice(runtime ${MINGW_COPYRIGHT} "^Files: \\*[ \t]*$|mingw-w64-crt/" "the mingw-w64 runtime")
stage_copyright_notice(zlib ${ZLIB_COPYRIGHT} "^Files: \\*[ \t]*$" "zlib")

set(text "Third-party notices

stage.exe and stage-check.exe contain the code below besides the program's own.

1. SOIL (Simple OpenGL Image Library) by Jonathan Dummer, with stb_image by Sean Barrett,
   loads the program's test image. Its notice, from the sources it was built from:

${soil_text}
2. The mingw-w64 runtime, linked into both programs. Its notice, from the copyright file of the
   toolchain that built them:

${runtime}
3. zlib by Jean-loup Gailly and Mark Adler, linked into both programs, checks the compressed data
   of the program's test image. Its notice, from the copyright file of the zlib that was linked:

${zlib}
4. The GCC runtime libraries (libgcc and libstdc++), linked into both programs, are under the GNU
   General Public License version 3 with the GCC Runtime Library Exception, version 3.1, which
   permits shipping programs built with them under terms of one's choice.
")
string(REGEX REPLACE "\n\n\n+" "\n\n" text "${text}")
stage_write_crlf(${OUT} "${text}")
