# SOIL as the target SOIL::SOIL: built from its sources when STAGE_SOIL_SOURCE_DIR names them
# (Windows and the web, for which Debian has no SOIL), otherwise the installed one (Debian's
# libsoil-dev, vcpkg's soil, MSYS2's SOIL) as an IMPORTED target. STAGE_GL_LIBRARY is the OpenGL
# library SOIL calls. When neither is there, SOIL::SOIL is not defined and STAGE_SOIL_MISSING says why.
set(STAGE_SOIL_SOURCE_DIR "" CACHE PATH "SOIL's source folder (SOIL.c, SOIL.h, ...) to build it from")
unset(STAGE_SOIL_MISSING)
if(STAGE_SOIL_SOURCE_DIR)
  get_filename_component(soil_src ${STAGE_SOIL_SOURCE_DIR} ABSOLUTE)
  set(soil_sources ${soil_src}/SOIL.c ${soil_src}/image_DXT.c ${soil_src}/image_helper.c
                   ${soil_src}/stb_image_aug.c)
  foreach(file ${soil_sources} ${soil_src}/SOIL.h)
    if(NOT EXISTS ${file})
      set(STAGE_SOIL_MISSING "SOIL source ${file} not found (STAGE_SOIL_SOURCE_DIR)")
      return()
    endif()
  endforeach()
  add_library(soil STATIC ${soil_sources})
  # The program includes <SOIL/SOIL.h>, as Debian's libsoil-dev installs it.
  configure_file(${soil_src}/SOIL.h ${CMAKE_BINARY_DIR}/soil/include/SOIL/SOIL.h COPYONLY)
  target_include_directories(soil PUBLIC ${CMAKE_BINARY_DIR}/soil/include)
  # An outside library: built as it is, its warnings are not ours to fix.
  target_compile_options(soil PRIVATE -w)
  target_link_libraries(soil PUBLIC ${STAGE_GL_LIBRARY})
  add_library(SOIL::SOIL ALIAS soil)
else()
  find_path(SOIL_INCLUDE_DIR SOIL/SOIL.h)
  find_library(SOIL_LIBRARY NAMES SOIL soil)
  if(NOT SOIL_INCLUDE_DIR OR NOT SOIL_LIBRARY)
    set(STAGE_SOIL_MISSING "SOIL not found (install libsoil-dev, vcpkg's soil or MSYS2's SOIL, or set "
                           "STAGE_SOIL_SOURCE_DIR to SOIL's source folder)")
    return()
  endif()
  add_library(SOIL::SOIL UNKNOWN IMPORTED)
  set_target_properties(SOIL::SOIL PROPERTIES IMPORTED_LOCATION ${SOIL_LIBRARY}
                        INTERFACE_INCLUDE_DIRECTORIES ${SOIL_INCLUDE_DIR}
                        INTERFACE_LINK_LIBRARIES "${STAGE_GL_LIBRARY}")
endif()
