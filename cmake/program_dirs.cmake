# The program's own folders (app/, actors/, gfx/, diag/, ...) are those whose CMakeLists.txt adds
# sources to stage_core. Both the Linux and the Windows build add exactly these, so a new folder
# of the program is picked up by both.
file(GLOB stage_top_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/*)
foreach(dir ${stage_top_dirs})
  if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
    file(STRINGS ${dir}/CMakeLists.txt adds_sources REGEX "target_sources\\(stage_core[ \t]")
    if(adds_sources)
      add_subdirectory(${dir})
    endif()
  endif()
endforeach()
