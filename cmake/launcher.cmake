# stage-launch, made from linux/stage-launch.in in every build (the docs' test reads its --help
# even where nothing is installed); cmake/install.cmake installs it.
include(GNUInstallDirs)
set(linux_dir ${CMAKE_BINARY_DIR}/linux)
# The launcher finds the data from where it is installed, so any prefix works.
file(RELATIVE_PATH STAGE_DATA_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/stage)
configure_file(${CMAKE_SOURCE_DIR}/linux/stage-launch.in ${linux_dir}/stage-launch @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(STAGE_LAUNCHER ${linux_dir}/stage-launch)
