# SPDX-License-Identifier: GPL-3.0-or-later
# Programs on Qt, built with MinGW-w64. The toolchain links every program statically so that
# gauntry-cli.exe is one file; Qt's own DLLs load the MinGW runtime DLLs, though, and a program
# on Qt shares them rather than carrying a second runtime of its own. Included by the folders
# that make such programs; the setting holds for that folder only.
if(MINGW)
    string(REPLACE "-static" "" CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS}")
endif()

# The folders that hold the MinGW runtime DLLs, for whatever runs the programs before they are
# deployed beside them (the tests under Wine, the zip).
function(gauntry_mingw_runtime_dirs out_var)
    set(dirs)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
            message(FATAL_ERROR "The MinGW runtime ${dll} is not where ${CMAKE_CXX_COMPILER} says")
        endif()
        get_filename_component(dir "${found}" DIRECTORY)
        get_filename_component(dir "${dir}" REALPATH)
        list(APPEND dirs "${dir}")
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    set(${out_var} ${dirs} PARENT_SCOPE)
endfunction()
