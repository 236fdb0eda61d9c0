# The Debian package, built with CPack as a distribution would build it:
# linked dynamically (lintian counts a static binary as an error), its
# shared-library dependencies computed by dpkg-shlibdeps, laid out as
# Debian policy asks; the package preset adds the hardening flags Debian
# builds with. Included only when RERE_DEBIAN_PACKAGE is on (the package
# preset), so that a plain build needs none of these tools.

if(NOT RERE_LINK STREQUAL "dynamic")
  message(FATAL_ERROR "The Debian package links rere dynamically, but RERE_LINK is ${RERE_LINK}: "
                      "configure with -DRERE_LINK=dynamic, as the package preset does")
endif()

# CPack finds these itself at packaging time, but without dpkg-shlibdeps
# it would build a package that declares no dependencies and say so only
# in passing; fail here instead, before anything is built.
find_program(RERE_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(RERE_FILE file)
find_program(RERE_GZIP gzip)
mark_as_advanced(RERE_DPKG_SHLIBDEPS RERE_FILE RERE_GZIP)
if(NOT RERE_DPKG_SHLIBDEPS OR NOT RERE_FILE OR NOT RERE_GZIP)
  message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps, file and gzip. Run\n"
                      "  sudo apt-get install dpkg-dev file gzip\n"
                      "and then the same command again.")
endif()

# The package's version is the changelog's latest entry, as in any Debian
# source; its upstream part must be the project's, so that a new version
# cannot be packaged without saying what changed.
set(_rere_changelog ${PROJECT_SOURCE_DIR}/doc/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_rere_changelog})
file(STRINGS ${_rere_changelog} _rere_latest_entry LIMIT_COUNT 1)
if(NOT _rere_latest_entry MATCHES "^rere \\(([^ )]+)-([^ )-]+)\\) ")
  message(FATAL_ERROR "doc/changelog must start with 'rere (VERSION-REVISION) ...', not '${_rere_latest_entry}'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "doc/changelog's latest entry is for ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}: "
                      "add an entry for ${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

# Debian keeps manual pages and changelogs gzipped at the best ratio, with
# no file name or time in the header, so that one source gives one package.
function(rere_install_gzipped source name destination)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${plain}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${RERE_GZIP} -9nf ${plain}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(gzip_${name} ALL DEPENDS ${plain}.gz)
  install(FILES ${plain}.gz DESTINATION ${destination})
endfunction()

include(GNUInstallDirs)
rere_install_gzipped(${_rere_changelog} changelog.Debian ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "rere developers <rere@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "help screen of the KESTRO BAY menu shell, redrawn in the terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "rere draws the help screen of the KESTRO BAY menu shell over whatever the
terminal shows: a red box with a menu of eleven topics, A to K. A topic's
letter shows its page, any other key brings the menu back, and ESC ends
the program, leaving the box on screen and the terminal as it was.

It needs a terminal of at least 59 columns and 22 rows.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Directories as Debian ships them, whatever the umask of whoever packages.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
