# The program's own folders, from the bottom up. The Linux and the Windows build both add exactly
# these: each folder's CMakeLists.txt defines the object library stage_<folder> of its sources
# against stage_program_api (the Win32 API, OpenGL and SOIL of the build), and STAGE_PROGRAM_LIBS
# lists them for the build to link (into stage_core on Linux, into stage.exe on Windows).
# A new folder of the program is added here.
set(STAGE_PROGRAM_DIRS files diag input actors gfx app)

set(STAGE_PROGRAM_LIBS)
foreach(dir ${STAGE_PROGRAM_DIRS})
  add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
  list(APPEND STAGE_PROGRAM_LIBS stage_${dir})
endforeach()
