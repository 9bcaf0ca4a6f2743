# SPDX-License-Identifier: GPL-3.0-or-later
# Run as a test (cmake -DROOT=<source tree> -P CheckLicenceLines.cmake): every source file opens
# with its SPDX-License-Identifier line, after a shebang, an XML declaration or an HTML doctype
# where it has one.
# Names each file that does not, and fails.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${ROOT}
    ${ROOT}/model/* ${ROOT}/core/* ${ROOT}/ui/* ${ROOT}/app/* ${ROOT}/cli/* ${ROOT}/web/* ${ROOT}/tests/*
    ${ROOT}/bench/* ${ROOT}/fuzz/* ${ROOT}/tools/* ${ROOT}/cmake/* ${ROOT}/packaging/*
    ${ROOT}/scripts/*)
list(APPEND files CMakeLists.txt .ci/run)
set(missing)
foreach(file ${files})
    # Sources only: not pictures, data, snapshots, corpora, the copyright file or the changelog.
    if(NOT file MATCHES "(\\.(cpp|h|in|cmake|py|ui|qrc|manifest|supp|js|css|html)|CMakeLists\\.txt)$"
       AND NOT file MATCHES "^(scripts/|\\.ci/)")
        continue()
    endif()
    if(file MATCHES "^packaging/copyright\\.in$")
        continue()
    endif()
    file(STRINGS ${ROOT}/${file} head LIMIT_COUNT 2)
    if(NOT head MATCHES "SPDX-License-Identifier: ")
        list(APPEND missing ${file})
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " shown)
    message(FATAL_ERROR "These files do not open with an SPDX-License-Identifier line:\n  ${shown}")
endif()
