# Run by CPack on the package trees (one per component) before they are
# packed: what each Debian package carries beyond the installed tree. Both
# get a copyright file made from LICENSE and a changelog in Debian's form
# (its newest entry taken from CHANGELOG.md), compressed, in their own doc
# folder. beckon gets its manual page compressed and the lintian override
# for the static program: it is static on purpose, so that it needs nothing
# from the BBS machine at run time. liblintel-dev gets the toolkit's guide,
# the example doors and the example node in its own doc folder.
function(gzip_file path)
  execute_process(COMMAND gzip -9nf "${path}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${path} failed")
  endif()
endfunction()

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

# The licence text as a field of the copyright file: every line indented by
# one blank, an empty line written as " .".
file(READ "${CPACK_BECKON_SOURCE_DIR}/LICENSE" licence)
string(REGEX MATCH "Copyright (\\(c\\) )?[^\n]+" holder "${licence}")
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" holder "${holder}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(licence " ${licence}\n")

# The copyright file and the changelog of one package, in doc.
function(debian_docs package doc)
  file(MAKE_DIRECTORY "${doc}")
  file(WRITE "${doc}/changelog"
       "${package} (${version}) unstable; urgency=medium\n\n"
       "  * Release ${version}; see /usr/share/doc/${CPACK_PACKAGE_NAME}/CHANGELOG.md.\n\n"
       " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${stamp}\n")
  gzip_file("${doc}/changelog")
  file(WRITE "${doc}/copyright"
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: ${CPACK_PACKAGE_NAME}\n\n"
       "Files: *\n"
       "Copyright: ${holder}\n"
       "License: Expat\n"
       "${licence}")
endfunction()

set(prefix "${CPACK_PACKAGING_INSTALL_PREFIX}")

# The program.
set(root "${CPACK_TEMPORARY_DIRECTORY}/beckon${prefix}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
if(NOT EXISTS "${doc}/LICENSE")
  message(FATAL_ERROR "package tree without ${doc}/LICENSE")
endif()
gzip_file("${root}/share/man/man1/beckon.1")
debian_docs(${CPACK_DEBIAN_BECKON_PACKAGE_NAME} "${doc}")
file(WRITE "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}"
     "# Linked statically on purpose: the door runs on BBS machines of any\n"
     "# distribution and needs nothing from them at run time.\n"
     "${CPACK_PACKAGE_NAME}: statically-linked-binary [usr/bin/${CPACK_PACKAGE_NAME}]\n")

# The toolkit: its guide and examples move from the project's doc folder,
# where `cmake --install` puts them, to the package's own.
set(root "${CPACK_TEMPORARY_DIRECTORY}/lintel${prefix}")
set(installed "${root}/share/doc/${CPACK_PACKAGE_NAME}")
set(doc "${root}/share/doc/${CPACK_DEBIAN_LINTEL_PACKAGE_NAME}")
if(NOT EXISTS "${installed}/docs/toolkit.md")
  message(FATAL_ERROR "package tree without ${installed}/docs/toolkit.md")
endif()
file(RENAME "${installed}" "${doc}")
debian_docs(${CPACK_DEBIAN_LINTEL_PACKAGE_NAME} "${doc}")
