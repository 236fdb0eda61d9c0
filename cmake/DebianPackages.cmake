# rere_require_debian_packages(<what> <package>...): makes sure that the
# Debian packages that <what> needs are installed, before the compiler is
# looked for, so that a fresh machine builds and runs it or says exactly
# what to install: as root the missing packages are installed with apt-get;
# otherwise configuring stops with the one apt-get line to run. On a system
# without dpkg nothing is checked, and what is missing shows later.

function(rere_require_debian_packages what)
  set(packages ${ARGN})
  find_program(RERE_DPKG_QUERY dpkg-query)
  mark_as_advanced(RERE_DPKG_QUERY)
  if(NOT RERE_DPKG_QUERY)
    message(STATUS "No dpkg-query: the packages ${what} needs are not checked")
    return()
  endif()

  # "ii <package>" for each installed package; a package dpkg has never
  # heard of gives no line at all.
  execute_process(
    COMMAND ${RERE_DPKG_QUERY} -W "--showformat=\${db:Status-Abbrev}\${Package}\\n" ${packages}
    OUTPUT_VARIABLE states
    ERROR_QUIET)
  string(REPLACE "\n" ";" states "${states}")
  set(missing)
  foreach(package IN LISTS packages)
    if(NOT "ii ${package}" IN_LIST states)
      list(APPEND missing ${package})
    endif()
  endforeach()
  if(NOT missing)
    return()
  endif()

  list(JOIN missing " " missing_line)
  execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT user STREQUAL "0")
    message(FATAL_ERROR "${what} needs Debian packages that are not installed. Run\n"
                        "  sudo apt-get install ${missing_line}\n"
                        "and then the same command again.")
  endif()

  message(STATUS "Installing what ${what} needs: ${missing_line}")
  foreach(arguments IN ITEMS "update" "install;-y;--no-install-recommends;${missing}")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEBIAN_FRONTEND=noninteractive apt-get ${arguments}
      COMMAND_ECHO STDOUT
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      list(JOIN arguments " " command)
      message(FATAL_ERROR "'apt-get ${command}' failed (${result})")
    endif()
  endforeach()
endfunction()
