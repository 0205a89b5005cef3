# The Windows programs' resources, compiled with the toolchain's resource compiler (windres):
# the icon drawn by stage-assetgen (windows/stage.ico), version information from the project's
# version, and the application manifest. Included by cmake/windows.cmake.
enable_language(RC)

# stage_windows_resources(TARGET DESCRIPTION): gives TARGET (NAME.exe) its resources.
function(stage_windows_resources target description)
  set(STAGE_RC_NAME ${target})
  set(STAGE_RC_DESCRIPTION "${description}")
  set(STAGE_RC_VERSION_DOTS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(STAGE_RC_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  set(STAGE_RC_ICON ${CMAKE_SOURCE_DIR}/windows/stage.ico)
  set(dir ${CMAKE_BINARY_DIR}/resources/${target})
  set(STAGE_RC_MANIFEST ${dir}/${target}.exe.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/windows/app.manifest.in ${STAGE_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/windows/app.rc.in ${dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
  set_source_files_properties(${dir}/${target}.rc PROPERTIES
                              OBJECT_DEPENDS "${STAGE_RC_ICON};${STAGE_RC_MANIFEST}")
  # The Release programs carry no symbols or debug information.
  if(MINGW)
    target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
  endif()
endfunction()
