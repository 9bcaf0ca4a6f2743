# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries the core needs, as the WebAssembly build finds them: zlib built for it by
# scripts/build-zlib-wasm (GAUNTRY_WEB_ZLIB, a prefix), and nlohmann-json's headers alone,
# which are the same on every target (GAUNTRY_WEB_JSON_INCLUDE, a folder holding nlohmann/).
# The emscripten toolchain looks for packages only in its own sysroot, hence the targets here.
set(GAUNTRY_WEB_ZLIB "" CACHE PATH "zlib built for WebAssembly (include/ and lib/libz.a)")
set(GAUNTRY_WEB_JSON_INCLUDE "" CACHE PATH "A folder holding nlohmann/json.hpp")
foreach(required GAUNTRY_WEB_ZLIB GAUNTRY_WEB_JSON_INCLUDE)
    if(NOT ${required})
        message(FATAL_ERROR "The web build needs ${required}; scripts/build-web sets it")
    endif()
endforeach()

add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES
    IMPORTED_LOCATION "${GAUNTRY_WEB_ZLIB}/lib/libz.a"
    INTERFACE_INCLUDE_DIRECTORIES "${GAUNTRY_WEB_ZLIB}/include")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${GAUNTRY_WEB_JSON_INCLUDE}")

# Both front ends' code throws and catches (a document's first fault, a file's refusal). With
# WebAssembly's own exceptions rather than emscripten's calls out through JavaScript, the core
# is a quarter smaller and so sooner compiled; every browser since 2022 has them (Chrome 95,
# Firefox 100, Safari 15.2), and Node since 17.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
