# The Debian packages that `cpack -G DEB` makes in the build folder, one
# per install component, with the installed tree under /usr:
# beckon_<version>_<arch>.deb, the program, and
# liblintel-dev_<version>_<arch>.deb, the toolkit for door authors. The
# program is static and the toolkit's libraries are static, so neither
# depends on anything. Debian's own files (the copyright files, the
# compressed changelogs and manual page, the lintian override for the
# static program) are added to the package trees only, by
# package-finish.cmake.
set(CPACK_PACKAGE_NAME beckon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Beckon team")
set(CPACK_PACKAGE_CONTACT "The Beckon team <dev@beckon.invalid>")
# Each package's description opens with its own summary line, so CPack is
# given no common one to put above both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL beckon lintel)

# Each description: the summary, then the long description, which CPack indents.
set(CPACK_DEBIAN_BECKON_PACKAGE_NAME beckon)
set(CPACK_DEBIAN_BECKON_DESCRIPTION "BBS door that asks callers to help register it
Beckon is a door for bulletin board systems on Linux (Synchronet,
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

set(CPACK_DEBIAN_LINTEL_PACKAGE_NAME liblintel-dev)
set(CPACK_DEBIAN_LINTEL_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LINTEL_DESCRIPTION "door toolkit for BBS doors on Linux (static libraries, headers)
Lintel is the toolkit Beckon is built on, for writing other doors for
bulletin board systems on Linux in C++: it reads the caller from the
BBS's drop file and writes it back, talks to the caller on the door's
standard input and output, an inherited socket, a TCP connection or a
serial device (telnet and UTF-8 callers too) in ANSI colour, mirrors
the call on the sysop's terminal with a status line, reads keys with a
keyboard timeout and a time limit, watches the carrier, and gives the
sysop function keys, chat and a shell.
.
This package holds the static libraries, the headers, a CMake package
(find_package(Lintel)), a pkg-config file (lintel), the guide to
writing a door, two example doors (one with its tests) and an example
node to run them in.")

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-finish.cmake)
set(CPACK_BECKON_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(CPack)
