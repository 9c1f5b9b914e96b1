# Installs the desktop entry, the AppStream metainfo, the manual pages, the package's documentation and
# the demo folder, and describes the Debian package that `cpack -G DEB` builds from the install tree.
# Included at the end of the top-level CMakeLists.txt; the version comes from project(... VERSION).
include_guard(GLOBAL)
include(GNUInstallDirs)

set(QUENLITH_MAINTAINER "Quenlith developers <quenlith@example.org>"
    CACHE STRING "Maintainer named in the Debian package, its changelog and its copyright file")
set(QUENLITH_SCREENSHOT_URL "https://example.org/quenlith/screenshots/main.png"
    CACHE STRING "Where the metainfo's screenshot (share/screenshots/main.png) is published")

# The release date in the changelog, the manual pages and the metainfo: SOURCE_DATE_EPOCH when set (for
# reproducible builds), else the time of the last commit, else now.
set(quenlith_epoch_from_git OFF)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    RESULT_VARIABLE quenlith_git_result OUTPUT_VARIABLE quenlith_commit_time
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(quenlith_git_result EQUAL 0 AND quenlith_commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} "${quenlith_commit_time}")
      set(quenlith_epoch_from_git ON)
    endif()
  endif()
endif()
string(TIMESTAMP QUENLITH_RELEASE_DAY "%Y-%m-%d" UTC)
string(TIMESTAMP QUENLITH_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP quenlith_release_year "%Y" UTC)
# The copyright runs from the project's first year to the release's.
set(QUENLITH_COPYRIGHT_YEARS 2026)
if(quenlith_release_year GREATER QUENLITH_COPYRIGHT_YEARS)
  string(APPEND QUENLITH_COPYRIGHT_YEARS "-${quenlith_release_year}")
endif()
if(quenlith_epoch_from_git)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()

set(QUENLITH_DATADIR "${CMAKE_INSTALL_FULL_DATADIR}/quenlith")
set(quenlith_docdir "${CMAKE_INSTALL_DATADIR}/doc/quenlith")
set(quenlith_share "${PROJECT_BINARY_DIR}/share")
# The installed user guide's path as the manual page prints it, its hyphens escaped for roff.
string(REPLACE "-" "\\-" QUENLITH_GUIDE "${CMAKE_INSTALL_FULL_DATADIR}/doc/quenlith/quenlith-guide.html")

# Desktop entry: the program's version goes in an X- key, as Version= is the entry format's own. Its name
# stays quenlith.desktop, the desktop file name the program gives the window system.
configure_file("${PROJECT_SOURCE_DIR}/share/quenlith.desktop.in" "${quenlith_share}/quenlith.desktop" @ONLY)
install(FILES "${quenlith_share}/quenlith.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file("${PROJECT_SOURCE_DIR}/share/io.github.quenlith.Quenlith.metainfo.xml.in"
               "${quenlith_share}/io.github.quenlith.Quenlith.metainfo.xml" @ONLY)
install(FILES "${quenlith_share}/io.github.quenlith.Quenlith.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the Debian changelog are installed compressed with gzip -9n: no name or time stamp
# in the header, so the same text always gives the same bytes.
find_program(QUENLITH_GZIP gzip REQUIRED)
set(quenlith_gzipped)
foreach(page quenlith.1 quenlith-demo-server.1)
  configure_file("${PROJECT_SOURCE_DIR}/share/man/${page}.in" "${quenlith_share}/man/${page}" @ONLY)
  list(APPEND quenlith_gzipped "${quenlith_share}/man/${page}")
  install(FILES "${quenlith_share}/man/${page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file("${PROJECT_SOURCE_DIR}/share/changelog.in" "${quenlith_share}/changelog" @ONLY)
list(APPEND quenlith_gzipped "${quenlith_share}/changelog")
set(quenlith_gzip_outputs)
foreach(file IN LISTS quenlith_gzipped)
  add_custom_command(OUTPUT "${file}.gz" COMMAND "${QUENLITH_GZIP}" -9nkf "${file}" DEPENDS "${file}" VERBATIM)
  list(APPEND quenlith_gzip_outputs "${file}.gz")
endforeach()
add_custom_target(quenlith_compressed_docs ALL DEPENDS ${quenlith_gzip_outputs})
install(FILES "${quenlith_share}/changelog.gz" DESTINATION ${quenlith_docdir})
configure_file("${PROJECT_SOURCE_DIR}/share/copyright.in" "${quenlith_share}/copyright" @ONLY)
install(FILES "${quenlith_share}/copyright" DESTINATION ${quenlith_docdir})
# The user guide, which Help opens from here when no nearer copy is found.
install(FILES "${PROJECT_SOURCE_DIR}/share/doc/quenlith-guide.html" DESTINATION ${quenlith_docdir})

# A ready demo folder for `quenlith-demo-server`, which listens on 4449 unless told otherwise.
set(QUENLITH_DEMO_PORT 4449)
configure_file("${PROJECT_SOURCE_DIR}/share/demo/settings.txt.in" "${quenlith_share}/demo/settings.txt" @ONLY)
install(FILES "${quenlith_share}/demo/settings.txt" "${PROJECT_SOURCE_DIR}/share/demo/commands.txt"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quenlith/demo)
install(FILES "${PROJECT_SOURCE_DIR}/res/gong.wav" DESTINATION ${CMAKE_INSTALL_DATADIR}/quenlith)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenlith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quenlith developers")
set(CPACK_PACKAGE_CONTACT "${QUENLITH_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Harrowin's Stat Roller: rolls characters in text games")
# No double quotes here: cpack writes them into the control file as semicolons. Lines stay within 80
# columns, as the control file's format wants.
set(CPACK_PACKAGE_DESCRIPTION
    "Quenlith connects to a text-based multi-user game over plain TCP and
recognises each offered stat roll by a parse string. It answers no until a
roll meets the wanted stats and total, then sounds a gong and accepts, by
itself or on a click.
Includes quenlith-demo-server, a small game server to try it on.")
# The package installs where the build was configured to (-DCMAKE_INSTALL_PREFIX=/usr), the prefix the
# manual pages name too.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A tool that talks to game servers over the network rather than a game itself, so section net and the
# programs in /usr/bin (section games would want them in /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUENLITH_MAINTAINER}")
# The shared libraries are found by dpkg-shlibdeps (package dpkg-dev) when it is there; the platform
# plugins and the fonts are loaded at run time, so they are named by hand.
find_program(QUENLITH_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUENLITH_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6, libqt6gui6, libqt6core6, qt6-qpa-plugins, libcanberra0, libtelnet2, libssl3, libstdc++6, libc6, fonts-liberation")
endif()
# The alert sound played when gong.wav is missing comes from a sound theme; the authorities a secure
# connection trusts come from the system's certificate store.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sound-theme-freedesktop, ca-certificates")
include(CPack)
