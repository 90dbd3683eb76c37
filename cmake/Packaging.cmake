# Installation and the two Debian packages: `cpack -G DEB` in a build folder makes mvpda (the
# terminal) and mvpda-server (the PC server as a systemd service). The service's files go to
# absolute system paths; install into a staging root with DESTDIR.
include(GNUInstallDirs)

set(MVPDA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS mvpda RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal)
install(FILES ${MVPDA_PACKAGING_DIR}/mvpda.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT terminal)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mvpda COMPONENT terminal)

install(TARGETS mvpda-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${MVPDA_PACKAGING_DIR}/mvpda-server.service
        DESTINATION /lib/systemd/system COMPONENT server)
install(FILES ${MVPDA_PACKAGING_DIR}/mvpda-server.sysusers
        DESTINATION /usr/lib/sysusers.d RENAME mvpda-server.conf COMPONENT server)
install(FILES ${MVPDA_PACKAGING_DIR}/mvpda-server.conf DESTINATION /etc COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mvpda-server COMPONENT server)

set(CPACK_PACKAGE_NAME mvpda)
set(CPACK_PACKAGE_VENDOR "mvPDA")
set(CPACK_PACKAGE_CONTACT "mvPDA developers <mvpda@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_COMPONENTS_ALL terminal server)
set(CPACK_WARN_ON_ABSOLUTE_INSTALL_DESTINATION OFF)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)

# Qt's plugins are loaded while running, so the linked libraries do not name them.
set(CPACK_DEBIAN_TERMINAL_PACKAGE_NAME mvpda)
set(CPACK_COMPONENT_TERMINAL_DESCRIPTION
    "mvPDA handheld terminal\n Records purchases, stock counts, promotions and meat shipments by scanning, keeps them in its own SQLite database and sends them to the store's PC server.")
# The on-screen keyboard is Qt Virtual Keyboard's input method with the QML modules its panel
# loads; Debian's plugin package does not name them all.
set(CPACK_DEBIAN_TERMINAL_PACKAGE_DEPENDS
    "fonts-nanum, libqt6sql6-sqlite, qt6-qpa-plugins, qt6-virtualkeyboard-plugin, qml6-module-qtquick-virtualkeyboard, qml6-module-qtqml, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qt-labs-folderlistmodel")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME mvpda-server)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "mvPDA PC server\n Hands out the master data to the store's handheld terminals, answers their look-ups and stores the work they upload. Runs as the systemd service mvpda-server.")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "fonts-nanum, libqt6sql6-sqlite, systemd")
# A database several stores share is a PostgreSQL server's.
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${MVPDA_PACKAGING_DIR}/server-control/conffiles ${MVPDA_PACKAGING_DIR}/server-control/postinst
    ${MVPDA_PACKAGING_DIR}/server-control/prerm ${MVPDA_PACKAGING_DIR}/server-control/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
