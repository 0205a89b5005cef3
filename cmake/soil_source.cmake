# SOIL built from its sources (STAGE_SOIL_SOURCE_DIR), for the builds whose system has no SOIL
# package (Windows, the web). Defines the static library `soil` with <SOIL/SOIL.h>, or sets
# STAGE_SOIL_MISSING to the first file that is not there.
set(STAGE_SOIL_MISSING "")
get_filename_component(soil_src ${STAGE_SOIL_SOURCE_DIR} ABSOLUTE)
set(soil_sources ${soil_src}/SOIL.c ${soil_src}/image_DXT.c ${soil_src}/image_helper.c
                 ${soil_src}/stb_image_aug.c)
foreach(file ${soil_sources} ${soil_src}/SOIL.h)
  if(NOT EXISTS ${file})
    set(STAGE_SOIL_MISSING ${file})
    return()
  endif()
endforeach()
add_library(soil STATIC ${soil_sources})
# The program includes <SOIL/SOIL.h>, as Debian's libsoil-dev installs it.
configure_file(${soil_src}/SOIL.h ${CMAKE_BINARY_DIR}/soil/include/SOIL/SOIL.h COPYONLY)
target_include_directories(soil PUBLIC ${CMAKE_BINARY_DIR}/soil/include)
# An outside library: built as it is, its warnings are not ours to fix.
target_compile_options(soil PRIVATE -w)
