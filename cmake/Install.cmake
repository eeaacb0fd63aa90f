# What `cmake --install` puts where (GNU layout): the programs, their manual
# pages, and for the window its desktop entry, icon, MIME type and AppStream
# metadata. The Debian package (Package.cmake) is made from these same rules.
include(GNUInstallDirs)

set(PELLUCON_WEB_HOME "https://pellucon.example" CACHE STRING
    "The project's web home; the AppStream screenshot is <home>/window.png")
set(PELLUCON_APPSTREAM_ID "example.pellucon.Pellucon")

set(_programs pellucon-list)
if(TARGET pellucon)
  list(PREPEND _programs pellucon)
endif()
if(TARGET pellucon-tag)
  list(APPEND _programs pellucon-tag)
endif()
install(TARGETS ${_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages: version and date filled in, compressed as Debian wants them
# (-n keeps the time out, so the same page gives the same bytes).
set(_man_pages)
foreach(_program IN LISTS _programs)
  set(_page ${PROJECT_BINARY_DIR}/man/${_program}.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${_program}.1.in ${_page} @ONLY)
  add_custom_command(OUTPUT ${_page}.gz
                     COMMAND gzip -9nc ${_page} > ${_page}.gz
                     DEPENDS ${_page}
                     COMMENT "Compressing ${_program}.1")
  list(APPEND _man_pages ${_page}.gz)
endforeach()
add_custom_target(pellucon_man ALL DEPENDS ${_man_pages})
install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(PELLUCON_MAN_PAGES_PLAIN)
foreach(_page IN LISTS _man_pages)
  string(REGEX REPLACE "\\.gz$" "" _plain ${_page})
  list(APPEND PELLUCON_MAN_PAGES_PLAIN ${_plain})
endforeach()

# The package's copyright and its change log, where Debian keeps them.
set(_changelog ${PROJECT_BINARY_DIR}/share/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/share
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/share/changelog > ${_changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/share/changelog)
add_custom_target(pellucon_changelog ALL DEPENDS ${_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/share/copyright ${_changelog}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pellucon)

if(TARGET pellucon)
  install(FILES ${PROJECT_SOURCE_DIR}/share/pellucon.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/share/icons/pellucon.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
  foreach(_size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/share/icons/${_size}/pellucon.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${_size}x${_size}/apps)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/share/mime/pellucon.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages)

  set(PELLUCON_APPSTREAM_BINARIES)
  foreach(_program IN LISTS _programs)
    string(APPEND PELLUCON_APPSTREAM_BINARIES "    <binary>${_program}</binary>\n")
  endforeach()
  string(STRIP "${PELLUCON_APPSTREAM_BINARIES}" PELLUCON_APPSTREAM_BINARIES)
  set(PELLUCON_APPSTREAM_BINARIES "    ${PELLUCON_APPSTREAM_BINARIES}")
  set(PELLUCON_METAINFO ${PROJECT_BINARY_DIR}/share/${PELLUCON_APPSTREAM_ID}.metainfo.xml)
  configure_file(${PROJECT_SOURCE_DIR}/share/pellucon.metainfo.xml.in ${PELLUCON_METAINFO} @ONLY)
  install(FILES ${PELLUCON_METAINFO} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
endif()

set(PELLUCON_INSTALLED_PROGRAMS ${_programs})
