# How every target of the project is made, said once: a library of one
# layer, and a program (the executable, a test, a benchmark, a tool). Every
# source includes headers by their path from the source root
# ("console/text_console.h"); each target says so for itself and passes it
# on to nothing that links it.

get_filename_component(RERE_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# rere_library(<name> SOURCES <file>... [LINKS <target>...])
#   A static library. What it links, whatever links it links too: a layer
#   links only the layers below it.
function(rere_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${RERE_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()

# rere_program(<name> SOURCES <file>... [LINKS <target>...])
#   An executable.
function(rere_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${RERE_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
endfunction()

# rere_test(<name> SOURCES <file>... [LINKS <target>...] [EMULATOR <command>...])
#   A GoogleTest program, its tests found by CTest, run through EMULATOR
#   where given instead of the build's emulator. A program run under an
#   emulator (wine) is given a minute to list them, as its first start may
#   wait for the emulator's server, and its tests need that server
#   (RERE_UNDER_WINE_PROPERTIES, which only the Windows build sets).
function(rere_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;EMULATOR")
  rere_program(${name} SOURCES ${arg_SOURCES} LINKS ${arg_LINKS} GTest::gtest_main)
  if(arg_EMULATOR)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${arg_EMULATOR}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${RERE_UNDER_WINE_PROPERTIES})
endfunction()
