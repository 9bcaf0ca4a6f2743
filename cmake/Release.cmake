# SPDX-License-Identifier: GPL-3.0-or-later
# The release's date and maintainer come from the newest entry of the changelog the package
# ships (packaging/changelog, in Debian's format), so that the package, the AppStream file
# and the manual pages tell one story. Sets GAUNTRY_RELEASE_DATE (YYYY-MM-DD) and
# GAUNTRY_MAINTAINER ("Name <address>").

set(gauntry_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${gauntry_changelog})
file(STRINGS ${gauntry_changelog} gauntry_changelog_lines)

list(GET gauntry_changelog_lines 0 gauntry_heading)
if(NOT gauntry_heading MATCHES "^gauntry \\(([^)]+)\\) ")
    message(FATAL_ERROR "${gauntry_changelog}: the first line is not an entry's heading")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${gauntry_changelog}: the newest entry is for ${CMAKE_MATCH_1}, "
        "the project is ${PROJECT_VERSION}: add an entry for this version")
endif()

set(gauntry_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS gauntry_changelog_lines)
    if(line MATCHES "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        set(GAUNTRY_MAINTAINER "${CMAKE_MATCH_1}")
        list(FIND gauntry_months "${CMAKE_MATCH_3}" month)
        if(month EQUAL -1)
            message(FATAL_ERROR "${gauntry_changelog}: no month is called ${CMAKE_MATCH_3}")
        endif()
        math(EXPR month "${month} + 1")
        math(EXPR day "${CMAKE_MATCH_2}")
        foreach(part month day)
            if(${part} LESS 10)
                set(${part} "0${${part}}")
            endif()
        endforeach()
        set(GAUNTRY_RELEASE_DATE "${CMAKE_MATCH_4}-${month}-${day}")
        break()
    endif()
endforeach()
if(NOT GAUNTRY_RELEASE_DATE)
    message(FATAL_ERROR "${gauntry_changelog}: the newest entry has no trailer line "
        "(\" -- Name <address>  Thu, 17 Dec 2026 12:00:00 +0000\")")
endif()
