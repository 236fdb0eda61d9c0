# What the tests need when cross-built for Windows: GoogleTest built from
# Debian's sources with the same compiler (no Windows build of it is
# packaged), and wine to run every test program, in a prefix of the
# build's own.

set(RERE_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${RERE_GOOGLETEST_SOURCES}/CMakeLists.txt)
  if(_rere_required)
    message(FATAL_ERROR "No GoogleTest sources in ${RERE_GOOGLETEST_SOURCES}")
  endif()
  set(GTest_FOUND FALSE)
  return()
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${RERE_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its code is not the project's: the project's warnings are not asked of it.
# It names its targets GTest::gtest and GTest::gtest_main itself.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
set(GTest_FOUND TRUE)

find_program(RERE_WINE wine ${_rere_required})
find_program(RERE_TMUX tmux ${_rere_required})
if(NOT RERE_WINE OR NOT RERE_TMUX)
  set(GTest_FOUND FALSE)
  return()
endif()
set(RERE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/under_wine.sh ${RERE_WINE_PREFIX})

# Each run of the tests has the prefix's wine server to itself: started
# afresh before the first test, with nothing left running from before, and
# ended after the last. Every test under wine names the fixture
# (RERE_UNDER_WINE_PROPERTIES).
add_test(NAME wine_server_fresh
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_server.sh ${RERE_WINE_PREFIX} fresh)
add_test(NAME wine_server_end
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_server.sh ${RERE_WINE_PREFIX} end)
set_tests_properties(wine_server_fresh PROPERTIES FIXTURES_SETUP wine_server)
set_tests_properties(wine_server_end PROPERTIES FIXTURES_CLEANUP wine_server)
set(RERE_UNDER_WINE_PROPERTIES FIXTURES_REQUIRED wine_server)
