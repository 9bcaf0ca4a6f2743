# SPDX-License-Identifier: GPL-3.0-or-later
# Windows resources: for the editor the MAINICON icon group, the version information and the
# manifest; for gauntry-cli the version information and a manifest of its own. The .rc and the
# manifest are configured from the name, company, copyright and version that the top-level
# CMakeLists.txt sets, so these never disagree with the About window or --version.

set(GAUNTRY_WINDOWS_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR})

# Writes <name>.rc and <name>.manifest into the current binary folder and returns the .rc's
# path in out_var. name is gauntry (the editor, the default) or gauntry-cli.
# Works on every platform, so that the tests can compile it with a cross resource compiler.
function(gauntry_configure_windows_resources out_var)
    set(name gauntry)
    if(ARGC GREATER 1)
        set(name ${ARGV1})
    endif()
    get_filename_component(GAUNTRY_ICON_FILE ${GAUNTRY_WINDOWS_RESOURCES_DIR}/../MAINICON.ico
        ABSOLUTE)
    set(GAUNTRY_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
    configure_file(${GAUNTRY_WINDOWS_RESOURCES_DIR}/${name}.manifest ${GAUNTRY_MANIFEST_FILE}
        @ONLY)
    # A double quote inside a resource string is written twice; these copies are local to
    # this function, so the variables everyone else reads are unchanged.
    foreach(variable GAUNTRY_PRODUCT_NAME GAUNTRY_COMPANY_NAME GAUNTRY_COPYRIGHT_PLAIN)
        string(REPLACE "\"" "\"\"" ${variable} "${${variable}}")
    endforeach()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
    configure_file(${GAUNTRY_WINDOWS_RESOURCES_DIR}/${name}.rc.in ${rc} @ONLY)
    set(${out_var} ${rc} PARENT_SCOPE)
    set(GAUNTRY_WINDOWS_MANIFEST ${GAUNTRY_MANIFEST_FILE} PARENT_SCOPE)
    set(GAUNTRY_WINDOWS_RESOURCE_INPUTS ${GAUNTRY_ICON_FILE} ${GAUNTRY_MANIFEST_FILE}
        PARENT_SCOPE)
endfunction()

# Adds the resources to an executable; a no-op anywhere but Windows. name as above.
function(gauntry_add_windows_resources target)
    gauntry_configure_windows_resources(rc ${ARGN})
    if(WIN32)
        target_sources(${target} PRIVATE ${rc})
        # The resource compiler does not see the files the .rc pulls in.
        set_source_files_properties(${rc} PROPERTIES
            OBJECT_DEPENDS "${GAUNTRY_WINDOWS_RESOURCE_INPUTS}")
        if(MSVC)
            # The .rc carries the manifest; a second one from the linker would clash with it.
            target_link_options(${target} PRIVATE /MANIFEST:NO)
        endif()
    endif()
endfunction()
