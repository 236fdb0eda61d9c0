# The Debian packages that building and running the whole test suite needs,
# checked before the compiler is looked for, so that a fresh machine runs
# every test or says exactly what to install: as root the missing packages
# are installed with apt-get; otherwise configuring stops with the one
# apt-get line to run. On a system without dpkg nothing is checked, and
# find_package names what is missing.

set(_rere_test_packages libgtest-dev libvterm-dev pkg-config)
# The real-terminal matrix also needs the terminals and what runs them.
if(RERE_TERMINAL_MATRIX)
  include(${CMAKE_CURRENT_LIST_DIR}/../tests/terminals/terminals.cmake)
  set(_rere_terminals ${RERE_TERMINALS})
  while(_rere_terminals)
    list(POP_FRONT _rere_terminals _rere_terminal _rere_package)
    list(APPEND _rere_test_packages ${_rere_package})
  endwhile()
  list(APPEND _rere_test_packages ${RERE_TERMINAL_TOOLS})
  list(REMOVE_DUPLICATES _rere_test_packages)
endif()
# The compiler and make, unless another compiler or generator was chosen.
if(NOT DEFINED CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
  list(APPEND _rere_test_packages g++)
endif()
if(CMAKE_GENERATOR MATCHES "Makefiles")
  list(APPEND _rere_test_packages make)
endif()

find_program(RERE_DPKG_QUERY dpkg-query)
mark_as_advanced(RERE_DPKG_QUERY)
if(NOT RERE_DPKG_QUERY)
  message(STATUS "No dpkg-query: the packages the tests need are not checked")
  return()
endif()

# "ii <package>" for each installed package; a package dpkg has never heard
# of gives no line at all.
execute_process(
  COMMAND ${RERE_DPKG_QUERY} -W "--showformat=\${db:Status-Abbrev}\${Package}\\n" ${_rere_test_packages}
  OUTPUT_VARIABLE _rere_package_states
  ERROR_QUIET)
string(REPLACE "\n" ";" _rere_package_states "${_rere_package_states}")
set(_rere_missing_packages)
foreach(_rere_package IN LISTS _rere_test_packages)
  if(NOT "ii ${_rere_package}" IN_LIST _rere_package_states)
    list(APPEND _rere_missing_packages ${_rere_package})
  endif()
endforeach()
if(NOT _rere_missing_packages)
  return()
endif()

list(JOIN _rere_missing_packages " " _rere_missing_line)
execute_process(COMMAND id -u OUTPUT_VARIABLE _rere_user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _rere_user STREQUAL "0")
  message(FATAL_ERROR "The test suite needs Debian packages that are not installed. Run\n"
                      "  sudo apt-get install ${_rere_missing_line}\n"
                      "and then the same command again.")
endif()

function(_rere_apt_get)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEBIAN_FRONTEND=noninteractive apt-get ${ARGN}
    COMMAND_ECHO STDOUT
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "'apt-get ${command}' failed (${result})")
  endif()
endfunction()

message(STATUS "Installing what the test suite needs: ${_rere_missing_line}")
_rere_apt_get(update)
_rere_apt_get(install -y --no-install-recommends ${_rere_missing_packages})
