# The Debian package: `cmake --build build --target package` writes build/stage_VERSION_ARCH.deb
# of what cmake/install.cmake installs, under /usr, stripped, its library dependencies from
# dpkg-shlibdeps. Made reproducible by cmake/deb_reproducible.cmake (CPack's own archives carry
# the build's times and owners otherwise).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stage)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${STAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three script-driven sprite characters in one OpenGL window")
set(CPACK_PACKAGE_DESCRIPTION
    "stage shows three characters on black in one 640 x 480 OpenGL window,
each driven by a tiny line-based script language (idle, walk, turn), drawn
from 27 TGA frames and moved by its own keys. stage-launch runs it on the
user's own copy of its data, where its debug.log lands.
.
The tools: stage-check finds every mistake in a run folder, stage-view runs
it beside the characters' registers and reloads on every save, stage-record
records a run headless as PNG, GIF and register traces, and stage-frames
brings frames in from image editors and sprite sheets.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library link tells dpkg-shlibdeps: the fonts stage-view and stage-frames open by path.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Only what install() puts under the prefix, with directories owned as Debian's own are.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/deb_reproducible.cmake)
set(CPACK_STAGE_SOURCE_DATE_EPOCH ${STAGE_SOURCE_DATE_EPOCH})
include(CPack)
