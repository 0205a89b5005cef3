# stage-launch, configured into build/linux/: the launcher that runs the program on the user's own
# copy of its data (linux/stage-launch.in). Every Linux build makes it, for its tests and pages;
# cmake/install.cmake installs it. Sets STAGE_LAUNCHER.
include(GNUInstallDirs)
# The launcher finds the data from where it is installed, so any prefix works.
file(RELATIVE_PATH STAGE_DATA_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/stage)
configure_file(${CMAKE_SOURCE_DIR}/linux/stage-launch.in ${CMAKE_BINARY_DIR}/linux/stage-launch @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(STAGE_LAUNCHER ${CMAKE_BINARY_DIR}/linux/stage-launch)
