# The Windows build: stage.exe from the program's folders against the real Windows API (no
# platform/ code), SOIL as a static library, and stage-windows.zip ready to unpack and run.
# Included by the top-level CMakeLists.txt when the target system is Windows.
if(MINGW)
  add_compile_options(-Wall -Wextra)
endif()

# SOIL: built from its sources when STAGE_SOIL_SOURCE_DIR names them, otherwise an installed one
# (vcpkg's soil or MSYS2's, found the usual way). Without either nothing is built.
set(STAGE_SOIL_SOURCE_DIR "" CACHE PATH "SOIL's source folder (SOIL.c, SOIL.h, ...) to build it from")
if(STAGE_SOIL_SOURCE_DIR)
  include(${CMAKE_CURRENT_LIST_DIR}/soil_source.cmake)
  if(STAGE_SOIL_MISSING)
    message(WARNING "stage.exe skipped: SOIL source ${STAGE_SOIL_MISSING} not found (STAGE_SOIL_SOURCE_DIR)")
    return()
  endif()
  target_link_libraries(soil PUBLIC opengl32)
else()
  find_path(SOIL_INCLUDE_DIR SOIL/SOIL.h)
  find_library(SOIL_LIBRARY NAMES SOIL soil)
  if(NOT SOIL_INCLUDE_DIR OR NOT SOIL_LIBRARY)
    message(WARNING "stage.exe skipped: SOIL not found (set STAGE_SOIL_SOURCE_DIR to SOIL's source "
                    "folder, or install vcpkg's soil or MSYS2's SOIL)")
    return()
  endif()
  add_library(soil INTERFACE)
  target_include_directories(soil INTERFACE ${SOIL_INCLUDE_DIR})
  target_link_libraries(soil INTERFACE ${SOIL_LIBRARY} opengl32)
endif()

# The program itself: the same folders and sources as the Linux build. An object library, so
# that WinMain goes into stage.exe whole (the runtime's start-up code is what calls it).
add_library(stage_core OBJECT)
target_include_directories(stage_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(stage_core PUBLIC soil opengl32 gdi32 user32)
include(${CMAKE_CURRENT_LIST_DIR}/program_dirs.cmake)

# stage.exe: a GUI program whose time base is the runtime's clock(). libgcc and libstdc++ are
# linked in, so it needs only Windows' own DLLs.
add_executable(stage WIN32 ${CMAKE_SOURCE_DIR}/app/clock_windows.cpp)
target_link_libraries(stage PRIVATE stage_core)
if(MINGW)
  target_link_options(stage PRIVATE -static -static-libgcc -static-libstdc++)
endif()

# stage-windows.zip: stage/ with stage.exe, Scripts/, Data/, PNG9/ and keys.txt.
set(package_dir ${CMAKE_BINARY_DIR}/package)
set(package_zip ${CMAKE_BINARY_DIR}/stage-windows.zip)
configure_file(${CMAKE_SOURCE_DIR}/windows/keys.txt ${package_dir}/keys.txt @ONLY NEWLINE_STYLE WIN32)
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${package_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_dir}/stage
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${package_dir}/stage
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:stage> ${package_dir}/keys.txt ${package_dir}/stage/
  COMMAND ${CMAKE_COMMAND} -E rm -f ${package_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${package_dir} ${CMAKE_COMMAND} -E tar cf ${package_zip} --format=zip stage
  DEPENDS stage ${asset_files} ${package_dir}/keys.txt
  COMMENT "Packing stage-windows.zip")
add_custom_target(stage_zip ALL DEPENDS ${package_zip})

# Tests of stage.exe under Wine, on the Linux machine that cross-built it.
if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
  enable_testing()
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/wine ${CMAKE_BINARY_DIR}/tests/wine)
endif()
