# What `cmake --install` puts where: the program, its manual page, and the
# documentation with the example node and the set-ups for each BBS package,
# at the places GNUInstallDirs gives (bin/, share/man/man1/, share/doc/beckon/).
include(GNUInstallDirs)

if(TARGET beckon)
  install(TARGETS beckon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES docs/beckon.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README shows the plea screen from docs/.
install(FILES docs/plea-screen.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# The launcher scripts of the examples are documentation here, mode 0644
# like the rest: a sysop copies them and makes the copy executable.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
