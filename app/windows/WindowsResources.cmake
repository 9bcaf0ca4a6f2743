# Windows resources of the editor: the MAINICON icon group, the version information and the
# manifest. The .rc is configured from the name, company, copyright and version that the
# top-level CMakeLists.txt sets, so these never disagree with the About window or --version.

set(GAUNTRY_WINDOWS_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR})

# Writes gauntry.rc into the current binary folder and returns its path in out_var.
# Works on every platform, so that the tests can compile it with a cross resource compiler.
function(gauntry_configure_windows_resources out_var)
    get_filename_component(GAUNTRY_ICON_FILE ${GAUNTRY_WINDOWS_RESOURCES_DIR}/../MAINICON.ico
        ABSOLUTE)
    set(GAUNTRY_MANIFEST_FILE ${GAUNTRY_WINDOWS_RESOURCES_DIR}/gauntry.manifest)
    # A double quote inside a resource string is written twice; these copies are local to
    # this function, so the variables everyone else reads are unchanged.
    foreach(name GAUNTRY_PRODUCT_NAME GAUNTRY_COMPANY_NAME GAUNTRY_COPYRIGHT_PLAIN)
        string(REPLACE "\"" "\"\"" ${name} "${${name}}")
    endforeach()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/gauntry.rc)
    configure_file(${GAUNTRY_WINDOWS_RESOURCES_DIR}/gauntry.rc.in ${rc} @ONLY)
    set(${out_var} ${rc} PARENT_SCOPE)
    set(GAUNTRY_WINDOWS_RESOURCE_INPUTS ${GAUNTRY_ICON_FILE} ${GAUNTRY_MANIFEST_FILE}
        PARENT_SCOPE)
endfunction()

# Adds the resources to an executable; a no-op anywhere but Windows.
function(gauntry_add_windows_resources target)
    gauntry_configure_windows_resources(rc)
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
