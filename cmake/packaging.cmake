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

# The manual pages, made from each program's own --help and --version with the sections
# of data/man/<program>.h2m added.
find_program(HELP2MAN help2man REQUIRED)
foreach(program varnolt varnolt-join)
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --section=1 --source=Pellamor --include=${PROJECT_SOURCE_DIR}/data/man/${program}.h2m
            --output=${page} $<TARGET_FILE:${program}>
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/data/man/${program}.h2m
    COMMENT "Writing the manual page ${program}.1")
  list(APPEND VARNOLT_MAN_PAGES ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${VARNOLT_MAN_PAGES})
install(FILES ${VARNOLT_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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
