# The Debian package, made by CPack from the install rules (scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellucon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pellucon maintainers")
set(CPACK_PACKAGE_CONTACT "Pellucon maintainers <maintainers@users.noreply.c-seed-19543a2f.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "song lists of MP3 and VQF collections, and a tag editor")
# CPack puts the summary above it as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pellucon walks a folder tree of MP3 and VQF files and writes one song list
for the whole of it: an HTML table whose rows are composed from text
fragments and field choices, or a 79-column text list for bulletin boards.
.
It shows and edits the ID3v1 tags of MP3 files and the header texts of VQF
files, renames files after artist and title, and plays the selected song in
a media player. pellucon-list writes the same list from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PELLUCON_WEB_HOME})
# The libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's captions are measured in these faces (Liberation Sans, and
# Liberation Sans Narrow for the template rows).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# The window plays a song through the desktop's opener unless told otherwise.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
