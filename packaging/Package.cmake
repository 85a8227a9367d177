# SPDX-License-Identifier: MIT
# The Debian package (scripts/package): cpack -G DEB in a Release build.
# Its dependencies are found by dpkg-shlibdeps from the installed programs.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orba2-quest)
set(CPACK_PACKAGE_VENDOR "The ORBA2_QUEST developers")
set(CPACK_PACKAGE_CONTACT "The ORBA2_QUEST developers <orba2-quest@example.org>")
# The code is MIT, the metainfo CC0-1.0 (packaging/copyright says which file is which).
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the quests of a handheld hunting game")
# The extended description as it stands in the control file: lines of at
# most 80 characters, an empty line between paragraphs.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "ORBA2_QUEST opens one quest from a QUE file or from one of the three quest\n"
  "slots of the game's save-data file, shows it on three pages (basic data,\n"
  "supply and reward items, monster placements) and writes it back. Every byte\n"
  "it does not understand is written back unchanged. A save replaces the file\n"
  "atomically or, where that would lose a hard link or the owner, writes in\n"
  "place after a backup of the whole file.\n"
  "\n"
  "The command-line tool orba2_questtool dumps, edits and copies quests as JSON.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORBA_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows ask for a Japanese gothic face (editor/AppFont.h); Qt's own
# dialogs and buttons speak the window's language with Qt's translations
# (editor/Translation.cpp).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian wants the copyright file and a gzipped changelog in the package's
# documentation folder.
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog @ONLY)
add_custom_command(
  OUTPUT changelog.gz
  COMMAND gzip -9n -f -k changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(orba_package_changelog ALL DEPENDS changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${package_doc_dir})
# The README and the documents it links to, beside them.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${package_doc_dir})
file(GLOB package_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${package_docs} DESTINATION ${package_doc_dir}/docs)

include(CPack)
