# The Windows build: stage.exe from the program's folders against the real Windows API (no
# platform/ code), SOIL (cmake/soil.cmake), stage-check.exe, and the zip ready to unpack and run.
# Included by the top-level CMakeLists.txt when the target system is Windows.
set(STAGE_GL_LIBRARY opengl32)
include(${CMAKE_CURRENT_LIST_DIR}/soil.cmake)
if(NOT TARGET SOIL::SOIL)
  message(WARNING "stage.exe skipped: ${STAGE_SOIL_MISSING}")
  return()
endif()

# What the program's folders compile against: the real Windows API, OpenGL and SOIL.
add_library(stage_program_api INTERFACE)
target_include_directories(stage_program_api INTERFACE ${CMAKE_SOURCE_DIR})
target_link_libraries(stage_program_api INTERFACE SOIL::SOIL opengl32 gdi32 user32)
include(${CMAKE_CURRENT_LIST_DIR}/program_dirs.cmake)

# stage.exe: a GUI program whose time base is the runtime's clock(). The folders' object
# libraries are linked straight in, so WinMain is there for the runtime's start-up code to call.
# libgcc and libstdc++ are linked in, so it needs only Windows' own DLLs.
# zlib's counting inflate for the test image's check comes from zlib's static library (Debian's
# libz-mingw-w64-dev), so stage.exe still needs only Windows' own DLLs.
set(ZLIB_USE_STATIC_LIBS ON)
add_subdirectory(${CMAKE_SOURCE_DIR}/inflate ${CMAKE_BINARY_DIR}/inflate)
add_executable(stage WIN32 ${CMAKE_SOURCE_DIR}/app/clock_windows.cpp)
target_link_libraries(stage PRIVATE ${STAGE_PROGRAM_LIBS} stage_inflate)
stage_own(stage)
include(${CMAKE_CURRENT_LIST_DIR}/windows_resources.cmake)
stage_windows_resources(stage "stage: three script-driven sprite characters")
if(MINGW)
  target_link_options(stage PRIVATE -static -static-libgcc -static-libstdc++)
endif()

# With the tools (STAGE_TOOLS) the rest is built: stage-check.exe, the same checks as on Linux
# from the same sources, the zip of the two, and (BUILD_TESTING) the tests under Wine.
if(NOT STAGE_TOOLS)
  return()
endif()
# The checker takes what it needs of the program from stage_core, an archive of the folders'
# objects as on Linux.
add_library(stage_core STATIC)
target_link_libraries(stage_core PUBLIC ${STAGE_PROGRAM_LIBS} stage_inflate)
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/lib/out ${CMAKE_BINARY_DIR}/tools/lib/out)
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/lib/cli ${CMAKE_BINARY_DIR}/tools/lib/cli)
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/lib/check ${CMAKE_BINARY_DIR}/tools/lib/check)
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/check ${CMAKE_BINARY_DIR}/tools/check)
stage_windows_resources(stage-check "stage-check: checks a run folder of stage before it is run")
if(MINGW)
  target_link_options(stage-check PRIVATE -static -static-libgcc -static-libstdc++)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)

# Tests of stage.exe under Wine, on the Linux machine that cross-built it.
if(BUILD_TESTING AND CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
  enable_testing()
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/wine ${CMAKE_BINARY_DIR}/tests/wine)
endif()
