# stage-VERSION-windows.zip: one folder, stage/, with stage.exe, stage-check.exe, stage-bench.html
# (the web build's bench in one file, where emscripten is here), README.txt,
# THIRD-PARTY-NOTICES.txt and the program's data (Scripts/, Data/, PNG9/; the scripts with CR LF
# line ends), ready to unpack and run. Included by cmake/windows.cmake once stage and stage-check are defined; sets STAGE_ZIP.

# Where the notices come from: SOIL's source folder (or, for an installed SOIL, the folder of its
# licence file), the toolchain's copyright file of the mingw-w64 runtime, and zlib's.
if(NOT STAGE_SOIL_NOTICE_DIR)
  if(STAGE_SOIL_SOURCE_DIR)
    get_filename_component(STAGE_SOIL_NOTICE_DIR ${STAGE_SOIL_SOURCE_DIR} ABSOLUTE)
  else()
    set(STAGE_SOIL_NOTICE_DIR "")
  endif()
endif()
set(STAGE_SOIL_NOTICE_DIR "${STAGE_SOIL_NOTICE_DIR}" CACHE PATH
    "The folder of SOIL's notice: its sources (header comments) or its licence file")
if(MINGW AND NOT STAGE_MINGW_COPYRIGHT)
  file(GLOB mingw_copyright_files /usr/share/doc/mingw-w64-common/copyright
       /usr/share/doc/mingw-w64*/copyright ${CMAKE_FIND_ROOT_PATH}/share/licenses/crt/COPYING*)
  set(found_copyright "")
  if(mingw_copyright_files)
    list(GET mingw_copyright_files 0 found_copyright)
  endif()
  set(STAGE_MINGW_COPYRIGHT "${found_copyright}" CACHE FILEPATH
      "The mingw-w64 runtime's copyright file (Debian: /usr/share/doc/mingw-w64-common/copyright)")
endif()
set(STAGE_ZLIB_COPYRIGHT /usr/share/doc/libz-mingw-w64-dev/copyright CACHE FILEPATH
    "The copyright file of the zlib stage.exe links (Debian's libz-mingw-w64-dev)")
if(NOT STAGE_SOIL_NOTICE_DIR OR NOT IS_DIRECTORY "${STAGE_SOIL_NOTICE_DIR}")
  message(FATAL_ERROR "SOIL's notice not found: set STAGE_SOIL_NOTICE_DIR to the folder of SOIL's "
                      "sources or of its licence file")
endif()
if(NOT EXISTS "${STAGE_ZLIB_COPYRIGHT}")
  message(FATAL_ERROR "zlib's copyright file not found: set STAGE_ZLIB_COPYRIGHT (Debian's "
                      "libz-mingw-w64-dev installs /usr/share/doc/libz-mingw-w64-dev/copyright)")
endif()
if(MINGW AND NOT EXISTS "${STAGE_MINGW_COPYRIGHT}")
  message(FATAL_ERROR "The mingw-w64 runtime's copyright file not found: set STAGE_MINGW_COPYRIGHT "
                      "(Debian's mingw-w64-common installs /usr/share/doc/mingw-w64-common/copyright)")
endif()

# stage-bench.html from a web build (emscripten, SOIL from the same sources), brought up to date
# whenever the zip is: configured in STAGE_WEB_BUILD_DIR when that is not a web build yet. Without
# emscripten or SOIL's sources the zip goes without it (and README.txt without its part).
find_program(STAGE_EMCMAKE emcmake)
set(STAGE_WEB_BUILD_DIR ${CMAKE_BINARY_DIR}/web CACHE PATH
    "The web build whose stage-bench.html the zip holds (tools/sh/web_build.sh's build-web, or one of its own)")
set(STAGE_BENCH_HTML "")
if(STAGE_EMCMAKE AND STAGE_SOIL_SOURCE_DIR)
  set(STAGE_BENCH_HTML ${STAGE_WEB_BUILD_DIR}/stage-bench.html)
  get_filename_component(soil_source ${STAGE_SOIL_SOURCE_DIR} ABSOLUTE)
  add_custom_target(stage_bench_html
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWEB_DIR=${STAGE_WEB_BUILD_DIR}
            -DEMCMAKE=${STAGE_EMCMAKE} -DSOIL_DIR=${soil_source} -P ${CMAKE_SOURCE_DIR}/cmake/web_bench_file.cmake
    BYPRODUCTS ${STAGE_BENCH_HTML}
    COMMENT "Bringing stage-bench.html up to date in ${STAGE_WEB_BUILD_DIR}")
  set(bench_depends stage_bench_html ${STAGE_BENCH_HTML})
  set(bench_in_zip ON)
else()
  message(WARNING "The Windows zip is made without stage-bench.html: it needs emscripten (tools/sh/deps.sh web) "
                  "and SOIL's sources (STAGE_SOIL_SOURCE_DIR)")
  set(bench_depends "")
  set(bench_in_zip OFF)
endif()

set(package_dir ${CMAKE_BINARY_DIR}/package)
set(STAGE_ZIP ${CMAKE_BINARY_DIR}/stage-${PROJECT_VERSION}-windows.zip)
set(notices ${package_dir}/THIRD-PARTY-NOTICES.txt)
set(readme ${package_dir}/README.txt)

file(GLOB soil_notice_inputs ${STAGE_SOIL_NOTICE_DIR}/*)
add_custom_command(
  OUTPUT ${notices}
  COMMAND ${CMAKE_COMMAND} -DSOIL_DIR=${STAGE_SOIL_NOTICE_DIR} -DMINGW_COPYRIGHT=${STAGE_MINGW_COPYRIGHT}
          -DZLIB_COPYRIGHT=${STAGE_ZLIB_COPYRIGHT} -DOUT=${notices} -P ${CMAKE_SOURCE_DIR}/cmake/notices_txt.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/notices_txt.cmake ${CMAKE_SOURCE_DIR}/cmake/text_script.cmake
          ${soil_notice_inputs} ${STAGE_MINGW_COPYRIGHT} ${STAGE_ZLIB_COPYRIGHT}
  COMMENT "Writing THIRD-PARTY-NOTICES.txt")
add_custom_command(
  OUTPUT ${readme}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DSTAGE_VERSION=${PROJECT_VERSION}
          -DOUT=${readme} -DSTAGE_BENCH=${bench_in_zip} -P ${CMAKE_SOURCE_DIR}/cmake/readme_txt.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/readme_txt.cmake ${CMAKE_SOURCE_DIR}/cmake/text_script.cmake
          ${CMAKE_SOURCE_DIR}/windows/README.txt.in
          ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/scripts-and-frames.md
  COMMENT "Writing README.txt")

file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${STAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_dir}/stage
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${package_dir}/stage
  COMMAND ${CMAKE_COMMAND} -DDIR=${package_dir}/stage -P ${CMAKE_SOURCE_DIR}/cmake/crlf_scripts.cmake
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:stage> $<TARGET_FILE:stage-check> ${readme}
          ${notices} ${STAGE_BENCH_HTML} ${package_dir}/stage/
  COMMAND ${CMAKE_COMMAND} -E rm -f ${STAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${package_dir} ${CMAKE_COMMAND} -E tar cf ${STAGE_ZIP} --format=zip stage
  DEPENDS stage stage-check ${asset_files} ${readme} ${notices} ${bench_depends}
          ${CMAKE_SOURCE_DIR}/cmake/crlf_scripts.cmake
  COMMENT "Packing stage-${PROJECT_VERSION}-windows.zip")
add_custom_target(stage_zip ALL DEPENDS ${STAGE_ZIP})
