# The Debian packages that building rere itself needs: the compiler and
# make, unless another compiler or generator was chosen. The test suite
# needs them too, and adds its own (TestPackages.cmake).

set(_rere_build_packages)
if(NOT DEFINED CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX})
  list(APPEND _rere_build_packages g++)
endif()
if(CMAKE_GENERATOR MATCHES "Makefiles")
  list(APPEND _rere_build_packages make)
endif()
