# SPDX-License-Identifier: MIT
# The Debian packages (scripts/package): cpack -G DEB in a Release build, one
# package per install component. orba2-questtool holds the command-line tool,
# its manual page, the samples and the dump's schema (all of it without Qt);
# orba2-quest holds the editor and its desktop files and depends on the
# tool's package of the same version for the shared files.
# Their other dependencies are found by dpkg-shlibdeps from the installed programs.

# The maintainer is the builder's to say. Not set, it is the author of the
# last commit (the same for every build of one commit, so the packages stay
# reproducible).
set(ORBA_PACKAGE_MAINTAINER "" CACHE STRING "The packages' maintainer, \"Name <address>\"; the last commit's author when empty")
if(NOT ORBA_PACKAGE_MAINTAINER)
  execute_process(COMMAND git log -1 "--format=%an <%ae>" WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE last_author OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_result)
  if(git_result EQUAL 0 AND last_author MATCHES "<.+@.+>$")
    set(ORBA_PACKAGE_MAINTAINER "${last_author}")
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
if(ORBA_BUILD_GUI)
  set(CPACK_COMPONENTS_ALL questtool quest)
else()
  set(CPACK_COMPONENTS_ALL questtool)
endif()
set(CPACK_PACKAGE_NAME orba2-quest)
set(CPACK_PACKAGE_VENDOR "The ORBA2_QUEST developers")
if(ORBA_PACKAGE_MAINTAINER)
  set(CPACK_PACKAGE_CONTACT "${ORBA_PACKAGE_MAINTAINER}")
endif()
# The code is MIT, the metainfo CC0-1.0 (packaging/copyright says which file is which).
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_QUESTTOOL_PACKAGE_NAME orba2-questtool)
set(CPACK_DEBIAN_QUEST_PACKAGE_NAME orba2-quest)
# Each description as it stands in the control file: the summary, then lines
# of at most 80 characters, an empty line between paragraphs.
string(CONCAT CPACK_DEBIAN_QUESTTOOL_DESCRIPTION
  "command-line tool for the quests of a handheld hunting game\n"
  "orba2_questtool reads one quest from a QUE file or from one of the three\n"
  "quest slots of the game's save-data file, dumps it as JSON, applies edits\n"
  "from JSON, copies quests between files and slots and lists what looks wrong\n"
  "in them. Every byte it does not understand is written back unchanged. A save\n"
  "replaces the file atomically or, where that would lose a hard link or the\n"
  "owner, writes in place after a backup of the whole file.\n"
  "\n"
  "This package also holds the sample quest, a sample save-data file and the\n"
  "JSON schema of the dump. The graphical editor is in orba2-quest.")
string(CONCAT CPACK_DEBIAN_QUEST_DESCRIPTION
  "editor for the quests of a handheld hunting game\n"
  "ORBA2_QUEST opens one quest from a QUE file or from one of the three quest\n"
  "slots of the game's save-data file, shows it on three pages (basic data,\n"
  "supply and reward items, monster placements) and writes it back. Every byte\n"
  "it does not understand is written back unchanged. A save replaces the file\n"
  "atomically or, where that would lose a hard link or the owner, writes in\n"
  "place after a backup of the whole file.\n"
  "\n"
  "The command-line tool orba2_questtool, which dumps, edits and copies quests\n"
  "as JSON, is in orba2-questtool.")
set(CPACK_DEBIAN_QUEST_PACKAGE_DEPENDS "orba2-questtool (= ${PROJECT_VERSION})")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(ORBA_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORBA_HOMEPAGE_URL})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows ask for a Japanese gothic face (editor/AppFont.h); Qt's own
# dialogs and buttons speak the window's language with Qt's translations
# (editor/Translation.cpp).
set(CPACK_DEBIAN_QUEST_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian wants the copyright file and a gzipped changelog in each package's
# documentation folder.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog @ONLY)
add_custom_command(
  OUTPUT changelog.gz
  COMMAND gzip -9n -f -k changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(orba_package_changelog ALL DEPENDS changelog.gz)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
endforeach()
# The README and the documents it links to, with the tool (which every
# installation has).
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/orba2-questtool)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${package_doc_dir} COMPONENT questtool)
file(GLOB package_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${package_docs} DESTINATION ${package_doc_dir}/docs COMPONENT questtool)

include(CPack)
