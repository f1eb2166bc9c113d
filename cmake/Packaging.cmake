# Installation layout and the Debian package (scripts/package.sh builds it with CPack).
#   /usr/bin/spoolex                     the program (window and headless service)
#   /usr/share/spoolex/help, templates   help pages and sample templates
#   /usr/share/applications, icons       desktop entry and icon for the window
#   /lib/systemd/system/spoolex.service  the headless service, configured in /etc/default/spoolex
include(GNUInstallDirs)
set(spoolex_packaging ${PROJECT_SOURCE_DIR}/packaging)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/templates/ DESTINATION ${CMAKE_INSTALL_DATADIR}/spoolex/templates)
install(FILES ${spoolex_packaging}/spoolex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${spoolex_packaging}/spoolex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${spoolex_packaging}/spoolex.service DESTINATION lib/systemd/system)
install(FILES ${spoolex_packaging}/spoolex.default DESTINATION /etc/default RENAME spoolex)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spoolex)
set(CPACK_PACKAGE_VENDOR "Spoolex")
set(CPACK_PACKAGE_CONTACT "Spoolex <spoolex@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Print service for the queue table of a shared SQL database")
set(CPACK_PACKAGE_DESCRIPTION
    "Spoolex polls the print-job queue of the product database, prints delivery notes, labels and\n"
    "inspection slips on the configured printers and marks the jobs printed or failed. It runs\n"
    "with a window or as the systemd service spoolex.service.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries linked directly come from dpkg-shlibdeps; plug-ins loaded at run time (SQL drivers,
# platforms, SVG icons) and the printing system are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "adduser, cups-client, unixodbc, libqt6sql6-odbc, libqt6sql6-sqlite, qt6-qpa-plugins, libqt6svg6, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, odbc-mariadb, tdsodbc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "printer-driver-cups-pdf, mariadb-server")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${spoolex_packaging}/postinst;${spoolex_packaging}/prerm;${spoolex_packaging}/postrm;${spoolex_packaging}/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
