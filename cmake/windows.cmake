# The Windows build: stage.exe from the program's folders against the real Windows API (no
# platform/ code), SOIL (cmake/soil.cmake), and stage-windows.zip ready to unpack and run.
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
if(MINGW)
  target_link_options(stage PRIVATE -static -static-libgcc -static-libstdc++)
endif()

# stage-windows.zip: stage/ with stage.exe, Scripts/, Data/, PNG9/, keys.txt and the licence of
# zlib, which stage.exe holds.
set(package_dir ${CMAKE_BINARY_DIR}/package)
set(package_zip ${CMAKE_BINARY_DIR}/stage-windows.zip)
configure_file(${CMAKE_SOURCE_DIR}/windows/keys.txt ${package_dir}/keys.txt @ONLY NEWLINE_STYLE WIN32)
configure_file(/usr/share/doc/libz-mingw-w64-dev/copyright ${package_dir}/zlib-licence.txt @ONLY
               NEWLINE_STYLE WIN32)
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${package_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_dir}/stage
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${package_dir}/stage
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:stage> ${package_dir}/keys.txt
          ${package_dir}/zlib-licence.txt ${package_dir}/stage/
  COMMAND ${CMAKE_COMMAND} -E rm -f ${package_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${package_dir} ${CMAKE_COMMAND} -E tar cf ${package_zip} --format=zip stage
  DEPENDS stage ${asset_files} ${package_dir}/keys.txt ${package_dir}/zlib-licence.txt
  COMMENT "Packing stage-windows.zip")
add_custom_target(stage_zip ALL DEPENDS ${package_zip})

# Tests of stage.exe under Wine, on the Linux machine that cross-built it.
if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
  enable_testing()
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/wine ${CMAKE_BINARY_DIR}/tests/wine)
endif()
