# Linux desktop integration: `cmake --install` puts the editor, its menu entry and its
# icon where desktop environments look for them.

set(GAUNTRY_LINUX_DESKTOP_DIR ${CMAKE_CURRENT_LIST_DIR})

# The binary itself is installed by the app's own install(TARGETS), on every platform.
function(gauntry_install_linux_desktop target)
    if(UNIX AND NOT APPLE)
        include(GNUInstallDirs)
        install(FILES ${GAUNTRY_LINUX_DESKTOP_DIR}/gauntry.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        # Every size that tools/make_artwork.py draws.
        foreach(size 16 22 24 32 48 64 128 256)
            install(FILES ${GAUNTRY_LINUX_DESKTOP_DIR}/icons/gauntry-${size}.png
                RENAME gauntry.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        endforeach()
    endif()
endfunction()
