# SPDX-License-Identifier: GPL-3.0-or-later
# Linux desktop integration: `cmake --install` puts the editor's menu entry (which opens
# Game Boy ROMs), its icons, its AppStream file and its manual page where desktops, software
# centres and man look for them, all under the editor's reverse-DNS name GAUNTRY_APP_ID.

set(GAUNTRY_LINUX_DESKTOP_DIR ${CMAKE_CURRENT_LIST_DIR})

# The binary itself is installed by the app's own install(TARGETS), on every platform.
function(gauntry_install_linux_desktop target)
    if(NOT UNIX OR APPLE)
        return()
    endif()
    include(GNUInstallDirs)
    include(${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake)
    set(source ${GAUNTRY_LINUX_DESKTOP_DIR})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/linux)

    configure_file(${source}/gauntry.desktop.in ${out}/${GAUNTRY_APP_ID}.desktop @ONLY)
    install(FILES ${out}/${GAUNTRY_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

    configure_file(${source}/gauntry.metainfo.xml.in ${out}/${GAUNTRY_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${out}/${GAUNTRY_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # Every size that tools/make_artwork.py draws.
    foreach(size 16 22 24 32 48 64 128 256)
        install(FILES ${source}/icons/gauntry-${size}.png RENAME ${GAUNTRY_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()

    configure_file(${source}/gauntry.1.in ${out}/gauntry.1 @ONLY)
    gauntry_gzip(${out}/gauntry.1)
    add_custom_target(${target}_manual ALL DEPENDS ${out}/gauntry.1.gz)
    install(FILES ${out}/gauntry.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
