# The Debian packages that cross-building rere.exe and running its tests
# need: the mingw-w64 compiler and GoogleTest's sources to build them, wine
# and tmux to run them in a console, and the native compiler for the test
# driver that types into that console from outside.

set(_rere_windows_packages g++-mingw-w64-x86-64-posix wine googletest tmux g++)
if(CMAKE_GENERATOR MATCHES "Makefiles")
  list(APPEND _rere_windows_packages make)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackages.cmake)
rere_require_debian_packages("The Windows build" ${_rere_windows_packages})
