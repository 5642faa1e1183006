# Installation and the Debian package (Linux builds).
#   cmake --install build --prefix /usr/local    (or: cd build && cpack -G DEB)
# The binary goes to bin/, gui/ and the shipped defaults to share/rotopix/, where the
# program finds them from its own path (../share/rotopix) and copies them into a working
# folder of the user's when it starts without gui/ in the current folder.
include(GNUInstallDirs)

install(TARGETS rotopix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/gui DESTINATION ${CMAKE_INSTALL_DATADIR}/rotopix)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rotopix)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/rotopix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Projects (.rsc) are a file type of their own, opened by rotopix from a file manager.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/rotopix-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME rotopix.xml)
configure_file(${PROJECT_SOURCE_DIR}/cmake/rotopix.metainfo.xml.in ${CMAKE_BINARY_DIR}/org.rotopix.rotopix.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/org.rotopix.rotopix.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is drawn by tools/make_icon at build time, at each size desktops ask for.
set(ROTOPIX_ICON_SIZES 16 32 64 128 256 512)
set(ROTOPIX_ICONS)
foreach(size ${ROTOPIX_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}/rotopix.png)
  add_custom_command(OUTPUT ${icon} COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
                     COMMAND make_icon ${icon} ${size} DEPENDS make_icon COMMENT "Drawing the ${size} px icon")
  list(APPEND ROTOPIX_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(rotopix_icon ALL DEPENDS ${ROTOPIX_ICONS})

# The manual page, with the version filled in, compressed as Debian's policy has it
# (-n: no time stamp in the gzip header, so the package is reproducible).
configure_file(${PROJECT_SOURCE_DIR}/docs/rotopix.1.in ${CMAKE_BINARY_DIR}/rotopix.1 @ONLY)
set(ROTOPIX_MANPAGE ${CMAKE_BINARY_DIR}/rotopix.1.gz)
add_custom_command(OUTPUT ${ROTOPIX_MANPAGE}
                   COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/rotopix.1 > ${ROTOPIX_MANPAGE}
                   DEPENDS ${CMAKE_BINARY_DIR}/rotopix.1 COMMENT "Compressing the manual page")
add_custom_target(rotopix_manpage ALL DEPENDS ${ROTOPIX_MANPAGE})
install(FILES ${ROTOPIX_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's machine-readable copyright, pointing at the system's copy of the GPL, and the
# changelog a native package carries (compressed without a time stamp).
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
set(ROTOPIX_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${ROTOPIX_CHANGELOG} COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/changelog > ${ROTOPIX_CHANGELOG}
                   DEPENDS ${CMAKE_BINARY_DIR}/changelog COMMENT "Compressing the changelog")
add_custom_target(rotopix_changelog ALL DEPENDS ${ROTOPIX_CHANGELOG})
install(FILES ${ROTOPIX_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME rotopix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "frame-by-frame pixel animation by rotoscoping")
# The extended description, in lines of at most 80 columns as Debian's tools show it.
set(CPACK_PACKAGE_DESCRIPTION
    "rotopix shows a reference video, magnified, beneath the canvas, so that
animation can be traced frame by frame. The reference is either a clip file
that rotopix decodes itself, or the window of a browser or video player,
which it copies and steps by typing the player's own keys. Animations export
from the command line as animated GIF, PNG and WebP, as MP4 and WebM videos,
as sprite sheets with the JSON that game engines read, and as PNG frames.")
set(CPACK_PACKAGE_CONTACT "rotopix developers <rotopix@users.noreply.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_LICENSE "GPL-3.0-or-later")
# The run-time libraries come from what the binary links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
