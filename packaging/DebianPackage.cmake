# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by CPack from this build's own install rules (scripts/package):
# gauntry_VERSION_amd64.deb with both programs, the desktop integration, the manual pages,
# the bash completion, the manual of docs/, and the copyright file and changelog that Debian
# policy asks for.
# Its dependencies are what dpkg-shlibdeps finds the programs linked against.

include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake)
set(out ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/gauntry)

install(FILES ${GAUNTRY_COPYRIGHT_FILE} DESTINATION ${docdir})

# A package whose version has no Debian revision is native: its changelog is changelog.gz.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${out}/changelog COPYONLY)
gauntry_gzip(${out}/changelog)
add_custom_target(gauntry_changelog ALL DEPENDS ${out}/changelog.gz)
install(FILES ${out}/changelog.gz DESTINATION ${docdir})

# The manual that Help, Gauntry! Help shows, to read without the window too: its pages link to
# each other and to images/ as they do in docs/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${docdir}
    FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gauntry)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${GAUNTRY_COMPANY_NAME})
set(CPACK_PACKAGE_CONTACT ${GAUNTRY_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${GAUNTRY_HOMEPAGE_URL})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "editor of the starters and rival battles of Pokémon Red, Blue and Yellow")
# Lines of at most 79 characters with the leading space dpkg adds, for 80-column terminals.
set(CPACK_PACKAGE_DESCRIPTION
    "Gauntry! edits ROM files of the English Pokémon Red, Blue and Yellow
Game Boy games: the starters the player can choose, the rival's Pokémon in
his first battle and in seven later battles with their levels, and on Yellow
the opening. Every value is written at every place the game reads it, and
saving never leaves the file emptied or cut short.
.
The package holds the editor's window (gauntry) and the command-line tool
gauntry-cli, which shows, exports and applies the same values, into the ROM,
a new file or an IPS or BPS patch.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian keeps that section for games, installed in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The build is RelWithDebInfo, so that the tests run what ships; the package leaves out the
# debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
