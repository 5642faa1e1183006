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

# The icon is drawn by tools/make_icon at build time.
set(ROTOPIX_ICON ${CMAKE_BINARY_DIR}/rotopix.png)
add_custom_command(OUTPUT ${ROTOPIX_ICON} COMMAND make_icon ${ROTOPIX_ICON} DEPENDS make_icon
                   COMMENT "Drawing the icon")
add_custom_target(rotopix_icon ALL DEPENDS ${ROTOPIX_ICON})
install(FILES ${ROTOPIX_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)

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
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_PACKAGE_NAME rotopix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "frame-by-frame pixel animation by rotoscoping")
set(CPACK_PACKAGE_DESCRIPTION
    "rotopix copies a rectangle of a video playing in another window and shows it, magnified, beneath the canvas, so animation can be traced frame by frame. It also exports GIFs, sprite sheets and PNG sequences from the command line.")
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
