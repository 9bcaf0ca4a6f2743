# SPDX-License-Identifier: GPL-3.0-or-later
# The copyright file: who holds the programs and the licences of the code compiled into them.
# The Debian package installs it; the Windows zip carries it too.
string(REGEX REPLACE "^Copyright (© |\\(C\\) )?" "" GAUNTRY_COPYRIGHT_HOLDER
    "${GAUNTRY_COPYRIGHT_NOTICE}")
set(GAUNTRY_COPYRIGHT_FILE ${CMAKE_BINARY_DIR}/packaging/copyright)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${GAUNTRY_COPYRIGHT_FILE} @ONLY)
