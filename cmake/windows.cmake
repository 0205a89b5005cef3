# The Windows build: stage.exe from the program's folders against the real Windows API (no
# platform/ code), SOIL as a static library, stage-check.exe, and the zip ready to unpack and run.
# Included by the top-level CMakeLists.txt when the target system is Windows.
if(MINGW)
  add_compile_options(-Wall -Wextra)
endif()

# SOIL: built from its sources when STAGE_SOIL_SOURCE_DIR names them, otherwise an installed one
# (vcpkg's soil or MSYS2's, found the usual way). Without either nothing is built.
set(STAGE_SOIL_SOURCE_DIR "" CACHE PATH "SOIL's source folder (SOIL.c, SOIL.h, ...) to build it from")
if(STAGE_SOIL_SOURCE_DIR)
  get_filename_component(soil_src ${STAGE_SOIL_SOURCE_DIR} ABSOLUTE)
  set(soil_sources ${soil_src}/SOIL.c ${soil_src}/image_DXT.c ${soil_src}/image_helper.c
                   ${soil_src}/stb_image_aug.c)
  foreach(file ${soil_sources} ${soil_src}/SOIL.h)
    if(NOT EXISTS ${file})
      message(WARNING "stage.exe skipped: SOIL source ${file} not found (STAGE_SOIL_SOURCE_DIR)")
      return()
    endif()
  endforeach()
  add_library(soil STATIC ${soil_sources})
  # The program includes <SOIL/SOIL.h>, as Debian's libsoil-dev installs it.
  configure_file(${soil_src}/SOIL.h ${CMAKE_BINARY_DIR}/soil/include/SOIL/SOIL.h COPYONLY)
  target_include_directories(soil PUBLIC ${CMAKE_BINARY_DIR}/soil/include)
  # An outside library: built as it is, its warnings are not ours to fix.
  target_compile_options(soil PRIVATE -w)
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
include(${CMAKE_CURRENT_LIST_DIR}/windows_resources.cmake)
stage_windows_resources(stage "stage: three script-driven sprite characters")
if(MINGW)
  target_link_options(stage PRIVATE -static -static-libgcc -static-libstdc++)
endif()

# stage-check.exe: the same checks as on Linux, from the same sources.
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/check ${CMAKE_BINARY_DIR}/tools/check)
stage_windows_resources(stage-check "stage-check: checks a run folder of stage before it is run")
if(MINGW)
  target_link_options(stage-check PRIVATE -static -static-libgcc -static-libstdc++)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)

# Tests of stage.exe under Wine, on the Linux machine that cross-built it.
if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
  enable_testing()
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/wine ${CMAKE_BINARY_DIR}/tests/wine)
endif()
