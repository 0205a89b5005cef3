# Cross-building stage.exe on Linux with Debian's mingw-w64 (x86_64, g++ 12):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DSTAGE_SOIL_SOURCE_DIR=...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(STAGE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${STAGE_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${STAGE_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${STAGE_MINGW_PREFIX}-windres)

# Libraries and headers come from the cross-compiler's own tree, programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${STAGE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
