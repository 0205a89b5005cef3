# Brings stage-bench.html up to date in the web build WEB_DIR for the Windows zip, configuring
# that build with emcmake (Debian's emscripten, SOIL from SOIL_DIR) first when it has not been.
#   cmake -DSOURCE_DIR=... -DWEB_DIR=... -DEMCMAKE=... -DSOIL_DIR=... -P web_bench_file.cmake

include(${CMAKE_CURRENT_LIST_DIR}/text_script.cmake)
stage_require(stage-bench.html SOURCE_DIR WEB_DIR EMCMAKE SOIL_DIR)

# Debian's emscripten runs its JavaScript tools with node, which finds Debian's node modules
# (acorn, ...) only when told where they are.
set(ENV{NODE_PATH} /usr/share/nodejs)
if(NOT EXISTS ${WEB_DIR}/CMakeCache.txt)
  execute_process(COMMAND ${EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WEB_DIR} -DCMAKE_BUILD_TYPE=Release
                          -DSTAGE_SOIL_SOURCE_DIR=${SOIL_DIR}
                  RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "stage-bench.html: configuring the web build in ${WEB_DIR} failed")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WEB_DIR} --target one_file RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "stage-bench.html: building it in ${WEB_DIR} failed")
endif()
