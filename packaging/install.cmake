# Install rules and the Debian package (make package).
#
#   bin/tavrin
#   share/tavrin/templates/*.rpt          read-only; copied to the work folder
#   share/tavrin/sql/district-1.sql       the district schema (src/district)
#   share/applications, share/metainfo    the desktop entry and AppStream data
#   share/icons/hicolor/*/apps            SVG and PNG icons
#   share/man/man1/tavrin.1.gz            the commands
#   share/doc/tavrin                      copyright and changelog

set(TAVRIN_APP_ID org.tavrin.Tavrin)
set(pkg ${CMAKE_CURRENT_LIST_DIR})

install(FILES ${TAVRIN_TEMPLATES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrin/templates
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${pkg}/${TAVRIN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/${TAVRIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${pkg}/icons/${TAVRIN_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${pkg}/icons/${TAVRIN_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TAVRIN_APP_ID}.png)
endforeach()

# Debian wants the man page and the changelog compressed, reproducibly (-n).
find_program(GZIP_PROGRAM gzip)
set(TAVRIN_GZIPPED "")
if(GZIP_PROGRAM)
  foreach(file tavrin.1 changelog)
    set(out ${CMAKE_BINARY_DIR}/packaging/${file}.gz)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
      COMMAND ${GZIP_PROGRAM} -9 -n -c ${pkg}/${file} > ${out}
      DEPENDS ${pkg}/${file} VERBATIM)
    list(APPEND TAVRIN_GZIPPED ${out})
  endforeach()
  add_custom_target(tavrin_packaging_files ALL DEPENDS ${TAVRIN_GZIPPED})
  install(FILES ${CMAKE_BINARY_DIR}/packaging/tavrin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrin)
else()
  install(FILES ${pkg}/tavrin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrin)

# CPack: a .deb with the shared-library dependencies worked out by
# dpkg-shlibdeps, plus what the program loads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavrin developers")
set(CPACK_PACKAGE_CONTACT "Tavrin maintainers <maintainers@tavrin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school absence and lateness register")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrin keeps a school's record of students' absence and lateness, in\n"
    "Arabic and right to left, with Hijri dates: recording windows, ratio\n"
    "reports, monthly sheets, the annual record and attendance statements,\n"
    "printed or written as PDF. A command line runs the same work without\n"
    "a display.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# CPack indents the description lines as a Debian control file wants them.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libpq5 comes through shlibdeps as well; named so the district commands
# never find it missing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, qt6-translations-l10n, libqt6sql6-sqlite, libpq5")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
