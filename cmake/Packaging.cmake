# Installs the desktop entry and the demo folder, and describes the Debian package that
# `cpack -G DEB` builds from the install tree. Included at the end of the top-level CMakeLists.txt.
include_guard(GLOBAL)
include(GNUInstallDirs)

# Desktop entry: the program's version goes in an X- key, as Version= is the entry format's own.
configure_file("${PROJECT_SOURCE_DIR}/share/quenlith.desktop.in" "${PROJECT_BINARY_DIR}/share/quenlith.desktop" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/share/quenlith.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# A ready demo folder for `quenlith-demo-server`, which listens on 4449 unless told otherwise.
set(QUENLITH_DEMO_PORT 4449)
configure_file("${PROJECT_SOURCE_DIR}/share/demo/settings.txt.in" "${PROJECT_BINARY_DIR}/share/demo/settings.txt" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/share/demo/settings.txt" "${PROJECT_SOURCE_DIR}/share/demo/commands.txt"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quenlith/demo)
install(FILES "${PROJECT_SOURCE_DIR}/res/gong.wav" DESTINATION ${CMAKE_INSTALL_DATADIR}/quenlith)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenlith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quenlith developers")
set(CPACK_PACKAGE_CONTACT "Quenlith developers <quenlith@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Harrowin's Stat Roller: rolls characters in text games")
# No double quotes here: cpack writes them into the control file as semicolons.
set(CPACK_PACKAGE_DESCRIPTION
    "Quenlith connects to a text-based multi-user game over plain TCP and recognises
each offered stat roll by a parse string. It answers no until a roll meets the
wanted stats and total, then sounds a gong and accepts, by itself or on a click.
Includes quenlith-demo-server, a small game server to try it on.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The shared libraries are found by dpkg-shlibdeps (package dpkg-dev) when it is there; the platform
# plugins and the fonts are loaded at run time, so they are named by hand.
find_program(QUENLITH_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUENLITH_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6, libqt6gui6, libqt6core6, qt6-qpa-plugins, libcanberra0, libstdc++6, libc6, fonts-liberation")
endif()
# The alert sound played when gong.wav is missing comes from a sound theme.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sound-theme-freedesktop")
include(CPack)
