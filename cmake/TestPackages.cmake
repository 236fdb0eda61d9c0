# The Debian packages that building and running the whole test suite needs.

set(_rere_test_packages libgtest-dev libvterm-dev pkg-config)
# The compiler and make, unless another compiler or generator was chosen.
if(NOT DEFINED CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
  list(APPEND _rere_test_packages g++)
endif()
if(CMAKE_GENERATOR MATCHES "Makefiles")
  list(APPEND _rere_test_packages make)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackages.cmake)
rere_require_debian_packages("The test suite" ${_rere_test_packages})
