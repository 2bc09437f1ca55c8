# What `cmake --install` puts where, at the places GNUInstallDirs gives, in
# two components. beckon: the program, its manual page and the
# documentation (the sysop's manual as README) with the example node and the set-ups for each BBS package
# (bin/, share/man/man1/, share/doc/beckon/). lintel: the toolkit for door
# authors: the static libraries, the public headers under include/lintel/,
# the CMake package (find_package(Lintel) gives Lintel::lintel), the
# pkg-config file lintel.pc, docs/toolkit.md, the example doors and the
# example node.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(TARGET beckon)
  install(TARGETS beckon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT beckon)
endif()
install(FILES docs/beckon.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT beckon)
# The sysop's manual is the installed README; README.md stays the
# developers' page in the source tree.
install(FILES docs/sysop-manual.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README
        COMPONENT beckon)
install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT beckon)
# The launcher scripts of the examples are documentation here, mode 0644
# like the rest: a sysop copies them and makes the copy executable.
set(doc_permissions FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples ${doc_permissions}
        COMPONENT beckon PATTERN hello-door EXCLUDE PATTERN oneliners EXCLUDE)
# The example doors and the example node they run in, for door authors.
foreach(example hello-door oneliners node)
  install(DIRECTORY examples/${example} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
          ${doc_permissions} COMPONENT lintel)
endforeach()
install(FILES docs/toolkit.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT lintel)

# The toolkit's libraries, exported as Lintel::<folder> (Lintel::door,
# Lintel::os, ...), the umbrella as Lintel::lintel and the header-only
# fakes for a door's tests as Lintel::fakes.
set(toolkit lintel_os lintel_line lintel_keys lintel_console lintel_base lintel_screen
    lintel_dropfile lintel_door lintel lintel_fakes)
foreach(target ${toolkit})
  string(REGEX REPLACE "^lintel_" "" name ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
endforeach()
# The installed headers keep the paths they have in the tree, under
# include/lintel/, so they include each other unchanged from there; a door
# includes <lintel/lintel.h> from include/. Every library links lintel_os.
target_include_directories(lintel_os INTERFACE
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/lintel>)
target_compile_features(lintel_os INTERFACE cxx_std_20)
set(sanitizer_flags "")
if(LINTEL_SANITIZE)
  # Libraries built with the sanitizers need their run-time in any program.
  set(sanitizer_flags -fsanitize=address,undefined)
  target_link_options(lintel_os INTERFACE $<INSTALL_INTERFACE:${sanitizer_flags}>)
endif()
install(TARGETS ${toolkit} EXPORT LintelTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lintel)
install(EXPORT LintelTargets NAMESPACE Lintel::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Lintel COMPONENT lintel)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/LintelConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES cmake/LintelConfig.cmake ${CMAKE_BINARY_DIR}/LintelConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Lintel COMPONENT lintel)

# The public headers: the umbrella and the fakes, and every header they
# reach through their includes. The rest of the tree stays uninstalled.
function(lintel_public_headers out)
  set(todo ${ARGN})
  set(seen "")
  while(todo)
    list(POP_FRONT todo header)
    if(header IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${header})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${header})
    file(STRINGS ${CMAKE_SOURCE_DIR}/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND todo ${included})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
file(GLOB fakes RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/fakes/*.h)
lintel_public_headers(headers lintel/lintel.h ${fakes})
foreach(header ${headers})
  get_filename_component(dir ${header} DIRECTORY)
  # The umbrella's folder is the include folder itself: <lintel/lintel.h>.
  if(dir STREQUAL "lintel")
    set(dir "")
  endif()
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lintel/${dir} COMPONENT lintel)
endforeach()

# lintel.pc: the libraries in link order, each before every library it
# links, found by walking the link graph down from the umbrella.
function(lintel_link_order target)
  get_property(visited GLOBAL PROPERTY lintel_visited)
  if(target IN_LIST visited)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY lintel_visited ${target})
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link ${links})
    if(TARGET ${link})
      lintel_link_order(${link})
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL STATIC_LIBRARY)
    get_property(order GLOBAL PROPERTY lintel_link_order)
    set_property(GLOBAL PROPERTY lintel_link_order "-l${target};${order}")
  endif()
endfunction()
lintel_link_order(lintel)
get_property(link_order GLOBAL PROPERTY lintel_link_order)
list(REMOVE_ITEM link_order "")
list(APPEND link_order ${sanitizer_flags})
list(JOIN link_order " " LINTEL_PC_LIBS)
configure_file(cmake/lintel.pc.in ${CMAKE_BINARY_DIR}/lintel.pc.body @ONLY)
# The prefix is the one installed into, known only when installing
# (`cmake --install --prefix` or the package's /usr).
install(CODE "
  file(READ \"${CMAKE_BINARY_DIR}/lintel.pc.body\" body)
  file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/lintel.pc\"
       \"prefix=\${CMAKE_INSTALL_PREFIX}\\n\${body}\")" COMPONENT lintel)
