# The web build, configured with emcmake (Debian's emscripten): stage.js and stage.wasm from the
# program's folders, the Win32 core and the web backend, with SOIL built from its sources; and
# site/, a static folder for any web server: the page, the program and its data.
# Included by the top-level CMakeLists.txt when the compiler is emscripten.

# Everything compiled for size: the page's bytes are budgeted, and the program's ticks, the
# checker and the writers are far within their time at any level.
add_compile_options(-Oz)

# SOIL from its sources (cmake/soil.cmake); emscripten's OpenGL is in its runtime.
set(STAGE_GL_LIBRARY "")
include(${CMAKE_CURRENT_LIST_DIR}/soil.cmake)
if(NOT TARGET SOIL::SOIL)
  message(WARNING "web build skipped: ${STAGE_SOIL_MISSING}")
  return()
endif()

# What the program's folders compile against: the Win32 subset's declarations (platform/include),
# emscripten's OpenGL 1.1 emulation and SOIL; the folders as object libraries, linked straight in.
add_library(stage_program_api INTERFACE)
target_include_directories(stage_program_api INTERFACE ${CMAKE_SOURCE_DIR}/platform/include
                                                       ${CMAKE_SOURCE_DIR})
target_link_libraries(stage_program_api INTERFACE SOIL::SOIL)
include(${CMAKE_CURRENT_LIST_DIR}/program_dirs.cmake)
# The checker's engine, as stage-check has it, for the page's findings: against the program's
# declarations, its objects linked into stage.js with the program's own.
add_library(stage_core INTERFACE)
target_link_libraries(stage_core INTERFACE stage_program_api)
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/lib/check ${CMAKE_BINARY_DIR}/tools/lib/check)
# The tools' output files, for the key timeline the bench writes (session-keys.txt).
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/lib/out ${CMAKE_BINARY_DIR}/tools/lib/out)
# The recorder's GIF and PNG writers, with their libraries built from Debian's sources, and its
# key timelines and trace rows.
include(${CMAKE_CURRENT_LIST_DIR}/web_libs.cmake)
if(STAGE_WEB_LIBS_MISSING)
  message(FATAL_ERROR "web build: ${STAGE_WEB_LIBS_MISSING}")
endif()
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/lib/gif ${CMAKE_BINARY_DIR}/tools/lib/gif)
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/lib/recording ${CMAKE_BINARY_DIR}/tools/lib/recording)

set(site ${CMAKE_BINARY_DIR}/site)
set(web ${CMAKE_SOURCE_DIR}/platform/web)
# The shared key table is written against SDL2's scancode enum, which emscripten ships as SDL/.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web_include/SDL2/SDL_scancode.h
     CONTENT "#include <SDL/SDL_scancode.h>\n")

add_executable(stage ${CMAKE_SOURCE_DIR}/platform/win32_core.cpp ${CMAKE_SOURCE_DIR}/platform/program_events.cpp
               ${CMAKE_SOURCE_DIR}/platform/win32_files.cpp
               ${CMAKE_SOURCE_DIR}/platform/system_keys.cpp
               ${CMAKE_SOURCE_DIR}/platform/key_table.cpp
               ${web}/web_backend.cpp ${web}/web_keys.cpp ${web}/web_gl.cpp ${CMAKE_SOURCE_DIR}/tools/web/page_checks.cpp
               ${CMAKE_SOURCE_DIR}/tools/web/page_facts.cpp
               ${CMAKE_SOURCE_DIR}/inflate/inflate_count.cpp ${web}/web_main.cpp
               # The bench's stepping, with the recorder's trace rows and key timelines, and its GIF
               # and PNG, by the recorder's writers.
               ${CMAKE_SOURCE_DIR}/tools/web/bench_steps.cpp ${CMAKE_SOURCE_DIR}/tools/web/page_outputs.cpp)
target_include_directories(stage PRIVATE ${CMAKE_BINARY_DIR}/web_include)
target_link_libraries(stage PRIVATE stage_checker stage_recording stage_gif stage_output ${STAGE_PROGRAM_LIBS}
                                    stage_program_api ZLIB::ZLIB)
stage_own(stage)
set(stage_link_flags
  -Oz -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createStage
  # The program's OpenGL 1.1 drawn on WebGL (2 where the browser has it); its loop suspended
  # while the browser paints. Calls through pointers stay resumable too: without that (a third
  # less code) WebKit at times trapped out of bounds in the page's checker. The test image's
  # check inflates with the zlib built in, as on Linux, and never waits.
  -sLEGACY_GL_EMULATION=1 -sMAX_WEBGL_VERSION=2 -sASYNCIFY=1
  -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sINVOKE_RUN=0
  "-sEXPORTED_RUNTIME_METHODS=[FS,ccall,callMain,UTF8ToString,HEAPU8,HEAP32]"
  "-sEXPORTED_FUNCTIONS=[_main,_StageFrameRefusal,_StagePngRefusal,_StagePageFacts,_StageCheck,_StageCheckOutput,_StageClose,_free,_StageSetSpeed,_StageLastTick,_StageStep,_StageShowTick,_StageTraceHeader,_StageTraceRows,_StageScriptFile,_StageWriteKeys,_StageCharacterKeys,_StageGiveKey,_StageFramePath,_StageFrameShown,_malloc,_StageReplayTo,_StageRunAgain,_StageGifOfTicks,_StagePngOfTick,_StageDropOutput]")
target_link_options(stage PRIVATE ${stage_link_flags})
set_target_properties(stage PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${site})
# Debian's emscripten runs its JavaScript optimiser with node, which finds Debian's node
# modules only when told where they are.
set_property(TARGET stage PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The page and the program's data: Scripts/, Data/ and PNG9/ in one gzipped tar, which the page
# unpacks itself (a plain static server sends it as it is). The folders' names as the program
# has them (files/run_folders.h).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/files/run_folders.h)
file(STRINGS ${CMAKE_SOURCE_DIR}/files/run_folders.h folder_lines REGEX "^#define STAGE_[A-Z_]+_FOLDER ")
set(run_folders "")
foreach(line ${folder_lines})
  string(REGEX REPLACE "^#define [A-Z_]+ \"([^\"]+)\".*" "\\1" folder "${line}")
  list(APPEND run_folders ${folder})
endforeach()
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
# stage-files.txt: every file the program reads, so that the page can name those a folder lacks.
file(GLOB_RECURSE asset_names RELATIVE ${CMAKE_SOURCE_DIR}/assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
list(SORT asset_names)
list(JOIN asset_names "\n" asset_lines)
file(CONFIGURE OUTPUT ${site}/stage-files.txt CONTENT "${asset_lines}\n")
# stage-data-name.txt: what the page calls the data served with it (./run --web DIR names DIR).
file(CONFIGURE OUTPUT ${site}/stage-data-name.txt CONTENT "the shipped data\n")
add_custom_command(
  OUTPUT ${site}/stage-data.tar.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_SOURCE_DIR}/assets
          ${CMAKE_COMMAND} -E tar czf ${site}/stage-data.tar.gz --format=gnutar --mtime=2000-01-01
          ${run_folders}
  DEPENDS ${asset_files}
  COMMENT "Packing the program's data for the page")
set(page_files index.html page.js findings.js bench.js frames.js outputs.js watch.js page.css)
set(page_outputs "")
foreach(file ${page_files})
  add_custom_command(OUTPUT ${site}/${file}
                     COMMAND ${CMAKE_COMMAND} -E copy ${web}/page/${file} ${site}/${file}
                     DEPENDS ${web}/page/${file})
  list(APPEND page_outputs ${site}/${file})
endforeach()
# The licences of what ships inside stage.js and stage.wasm, musl's notice as emscripten has it
# and the GIF and PNG writers' libraries' as their Debian sources have them.
set(musl_notice ${EMSCRIPTEN_ROOT_PATH}/system/lib/libc/musl/COPYRIGHT)
if(NOT EXISTS ${musl_notice})
  set(musl_notice "")
endif()
set(library_notices ${web_zlib_dir}/LICENSE ${web_png_dir}/LICENSE ${web_gif_dir}/COPYING ${web_imagequant_dir}/COPYRIGHT)
add_custom_command(OUTPUT ${site}/LICENSES.txt
                   COMMAND ${CMAKE_COMMAND} -E cat ${web}/page/LICENSES.txt ${musl_notice} ${library_notices}
                           > ${site}/LICENSES.txt
                   DEPENDS ${web}/page/LICENSES.txt ${library_notices})
list(APPEND page_outputs ${site}/LICENSES.txt)
add_custom_target(site ALL DEPENDS ${site}/stage-data.tar.gz ${page_outputs})
add_dependencies(site stage)

# stage-bench.html: the bench as one file, the program and the data inlined, for opening from disk.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/stage-bench.html
                   COMMAND node ${CMAKE_SOURCE_DIR}/tools/web/one_file.mjs ${site} ${CMAKE_BINARY_DIR}/stage-bench.html
                   DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/one_file.mjs ${site}/stage-data.tar.gz ${page_outputs}
                           ${site}/stage.js ${site}/stage.wasm stage
                   COMMENT "Making stage-bench.html, the bench in one file")
add_custom_target(one_file ALL DEPENDS ${CMAKE_BINARY_DIR}/stage-bench.html)
add_dependencies(one_file site)

# Each file the page fetches gzipped beside it, for the server to send (ETag and all) to
# browsers that take gzip.
set(gzipped index.html page.js findings.js bench.js frames.js outputs.js watch.js page.css stage.js stage.wasm stage-files.txt LICENSES.txt)
set(gzipped_outputs "")
foreach(file ${gzipped})
  list(APPEND gzipped_outputs ${site}/${file}.gz)
endforeach()
add_custom_command(OUTPUT ${gzipped_outputs}
                   COMMAND node ${CMAKE_SOURCE_DIR}/tools/web/gzip_site.mjs ${site} ${gzipped}
                   DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/gzip_site.mjs ${page_outputs} ${site}/stage.js ${site}/stage.wasm stage
                           ${site}/stage-files.txt
                   COMMENT "Gzipping the page's files")
add_custom_target(site_gzipped ALL DEPENDS ${gzipped_outputs})
add_dependencies(site_gzipped site)

# The first-frame budget's peer (bench/web_budgets.mjs): a minimal emscripten WebGL page, built
# the same way, on emcc's own page; its own site, beside the bench's.
add_executable(web_minimal ${CMAKE_SOURCE_DIR}/bench/web_minimal.cpp)
# MINIFY_HTML=0: Debian's emscripten calls its HTML minifier wrongly.
target_link_options(web_minimal PRIVATE -O2 -sENVIRONMENT=web -sMINIFY_HTML=0)
set_target_properties(web_minimal PROPERTIES SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/minimal-site
                                             OUTPUT_NAME index)
set_property(TARGET web_minimal PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# Tests of the page in Chromium; STAGE_HOST_BUILD_DIR, the Linux build, gives stage-record.
set(STAGE_HOST_BUILD_DIR "" CACHE PATH "The Linux build folder, for stage-record")
if(BUILD_TESTING)
  enable_testing()
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/web ${CMAKE_BINARY_DIR}/tests/web)
endif()
