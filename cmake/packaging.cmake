# Installs the program as a desktop application and packages it as a .deb:
#   cmake --install build --prefix <prefix>   then   cd build && cpack -G DEB
include(GNUInstallDirs)

install(TARGETS varnolt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET varnolt-join)
  install(TARGETS varnolt-join RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The check of varnolt-join against a real server, which finds the program beside it.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/oracle-check.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME varnolt-oracle-check)
install(FILES ${PROJECT_SOURCE_DIR}/data/varnolt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/varnolt-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME varnolt.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/varnolt.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual pages, made from each program's own --help and --version with the sections
# of data/man/<program>.h2m added.
find_program(HELP2MAN help2man REQUIRED)
foreach(program varnolt varnolt-join varnolt-oracle-check)
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
  # The check is a script of the source tree, which takes its version from the installed
  # varnolt-join: its page is given the version.
  if(program STREQUAL "varnolt-oracle-check")
    set(version --version-string=${PROJECT_VERSION})
    set(executable ${PROJECT_SOURCE_DIR}/scripts/oracle-check.sh)
    set(depends ${executable})
  else()
    set(version)
    set(executable $<TARGET_FILE:${program}>)
    set(depends ${program})
  endif()
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --section=1 --source=Pellamor --include=${PROJECT_SOURCE_DIR}/data/man/${program}.h2m
            ${version} --output=${page} ${executable}
    DEPENDS ${depends} ${PROJECT_SOURCE_DIR}/data/man/${program}.h2m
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
# and isql, through which varnolt-oracle-check runs its own SQL.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, odbcinst, unixodbc")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, gnome-keyring")
include(CPack)
