# Installs the program as a desktop application and packages it as a .deb:
#   cmake --install build --prefix <prefix>   then   cd build && cpack -G DEB
include(GNUInstallDirs)

install(TARGETS varnolt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET varnolt-join)
  install(TARGETS varnolt-join RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/varnolt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/varnolt-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME varnolt.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/varnolt.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME varnolt)
set(CPACK_PACKAGE_VENDOR "Pellamor")
set(CPACK_PACKAGE_CONTACT "Varnolt maintainers <maintainers@varnolt.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Joins two tables of an Oracle schema into a new table")
set(CPACK_PACKAGE_DESCRIPTION "Varnolt logs into an Oracle schema through ODBC, lets the user pick two tables \
and a common field of each, and writes their full outer join as a new table of the same schema.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
# The shared libraries the programs link come from dpkg-shlibdeps; the rest is named here:
# Qt's platform plugins to open a window, the ODBC driver registry where the Oracle
# driver is found, the fonts the pages are laid out for and a secret store.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, odbcinst")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, gnome-keyring")
include(CPack)
