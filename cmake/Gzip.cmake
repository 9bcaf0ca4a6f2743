# SPDX-License-Identifier: GPL-3.0-or-later
# gauntry_gzip(FILE): a build rule for FILE.gz beside FILE, compressed as Debian wants manual
# pages and changelogs: at the best level, without the name and time stamp that would make
# two builds of the same file differ.
find_program(GAUNTRY_GZIP gzip REQUIRED)

function(gauntry_gzip file)
    add_custom_command(OUTPUT ${file}.gz
        COMMAND ${GAUNTRY_GZIP} -9nkf ${file}
        DEPENDS ${file}
        COMMENT "Compressing ${file}"
        VERBATIM)
endfunction()
