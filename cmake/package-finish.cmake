# Run by CPack on the package tree before it is packed: what a Debian
# package carries beyond the installed tree. The manual page is compressed,
# the changelog is given in Debian's form (its newest entry taken from
# CHANGELOG.md) and compressed, the copyright file is made from LICENSE, and
# the static program gets its lintian override: it is static on purpose, so
# that it needs nothing from the BBS machine at run time.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
if(NOT EXISTS "${doc}/LICENSE")
  message(FATAL_ERROR "package tree without ${doc}/LICENSE")
endif()

function(gzip_file path)
  execute_process(COMMAND gzip -9nf "${path}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${path} failed")
  endif()
endfunction()

gzip_file("${root}/share/man/man1/beckon.1")

# CHANGELOG.md entries start "## VERSION - YYYY-MM-DD".
file(STRINGS "${CPACK_BECKON_SOURCE_DIR}/CHANGELOG.md" heading REGEX "^## [0-9]" LIMIT_COUNT 1)
if(NOT heading MATCHES "^## ([^ ]+) - ([0-9-]+)$")
  message(FATAL_ERROR "CHANGELOG.md starts with no \"## VERSION - DATE\" entry")
endif()
set(version "${CMAKE_MATCH_1}")
set(day "${CMAKE_MATCH_2}")
if(NOT version STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest entry is ${version}, the project is ${CPACK_PACKAGE_VERSION}")
endif()
execute_process(COMMAND date -u -R -d "${day} 12:00" OUTPUT_VARIABLE stamp
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot read the date ${day} of CHANGELOG.md")
endif()
file(WRITE "${doc}/changelog"
     "${CPACK_PACKAGE_NAME} (${version}) unstable; urgency=medium\n\n"
     "  * Release ${version}; see /usr/share/doc/${CPACK_PACKAGE_NAME}/CHANGELOG.md.\n\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${stamp}\n")
gzip_file("${doc}/changelog")

# The licence text as a field of the copyright file: every line indented by
# one blank, an empty line written as " .".
file(READ "${CPACK_BECKON_SOURCE_DIR}/LICENSE" text)
string(REGEX MATCH "Copyright (\\(c\\) )?[^\n]+" holder "${text}")
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" holder "${holder}")
string(STRIP "${text}" text)
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
set(text " ${text}\n")
file(WRITE "${doc}/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${CPACK_PACKAGE_NAME}\n\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: Expat\n"
     "${text}")

file(WRITE "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}"
     "# Linked statically on purpose: the door runs on BBS machines of any\n"
     "# distribution and needs nothing from them at run time.\n"
     "${CPACK_PACKAGE_NAME}: statically-linked-binary [usr/bin/${CPACK_PACKAGE_NAME}]\n")
