# The Debian package that `cpack -G DEB` makes in the build folder:
# beckon_<version>_<arch>.deb with the installed tree under /usr. The
# program is static, so it depends on nothing. Debian's own files (the
# copyright file, the compressed changelog and manual page, the lintian
# override for the static program) are added to the package tree only, by
# package-finish.cmake.
set(CPACK_PACKAGE_NAME beckon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Beckon team")
set(CPACK_PACKAGE_CONTACT "The Beckon team <dev@beckon.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BBS door that asks callers to help register it")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Beckon is a door for bulletin board systems on Linux (Synchronet,
ENiGMA½, Mystic, WWIV, Magicka, Talisman and others). The BBS starts
it for one caller; it counts how often each caller has run it, lets the
callers the sysop names pass uncounted, and at the counts the sysop
chooses shows a screen asking for a contribution towards registering
the door.
.
It reads the caller from the BBS's drop file (DOOR.SYS, DORINFOx.DEF,
CHAIN.TXT, CALLINFO.BBS, SFDOORS.DAT, the PCBoard files, DOOR32.SYS and
others), talks to the caller on its standard input and output, an
inherited socket, a TCP connection or a serial device, mirrors the call
on the sysop's terminal and writes the caller's data back when it
returns to the BBS. See beckon(1).")

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-finish.cmake)
set(CPACK_BECKON_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(CPack)
