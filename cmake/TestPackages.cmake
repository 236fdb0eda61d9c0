# The Debian packages that building and running the whole test suite needs.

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
include(${CMAKE_CURRENT_LIST_DIR}/BuildPackages.cmake)
list(APPEND _rere_test_packages ${_rere_build_packages})

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackages.cmake)
rere_require_debian_packages("The test suite" ${_rere_test_packages})
