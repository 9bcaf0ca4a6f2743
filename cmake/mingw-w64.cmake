# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix) and runs
# the test programs under Wine. scripts/build-windows uses it; by hand:
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DGAUNTRY_MINGW_DEPS="/path/to/deps;/path/to/qt" \
#         -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
#
# GAUNTRY_MINGW_DEPS lists private prefixes holding the Windows builds of what Debian ships only
# for Linux: the CLI11 and nlohmann-json headers with their CMake files, GoogleTest built from
# /usr/src/googletest, and Qt built from Debian's source (scripts/build-qt-windows, which
# builds Qt with this file too). Nothing is ever taken from /usr/include itself.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GAUNTRY_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix flavour: the win32 one has no std::thread, which GoogleTest and libstdc++ want.
set(CMAKE_C_COMPILER ${GAUNTRY_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GAUNTRY_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GAUNTRY_MINGW_TRIPLE}-windres)

# Passed down to the compiler checks, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GAUNTRY_MINGW_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${GAUNTRY_MINGW_TRIPLE})
if(GAUNTRY_MINGW_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${GAUNTRY_MINGW_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static, so that the programs need only the DLLs every Windows has: no libstdc++-6.dll,
# libgcc_s_seh-1.dll, libwinpthread-1.dll or zlib1.dll beside them. Programs on Qt share the
# runtime DLLs that Qt's own DLLs load instead (cmake/QtOnMinGW.cmake).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

# ctest and gtest_discover_tests start every Windows program through Wine, where there is one.
find_program(GAUNTRY_WINE NAMES wine wine64)
if(GAUNTRY_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${GAUNTRY_WINE})
endif()
