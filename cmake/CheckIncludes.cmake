# Checks that the product's headers include only downwards: each folder's
# files include headers of their own layer and of the layers below it, and
# the program sees the console through its one header. Run as a test:
#   cmake -DRERE_SOURCE_DIR=<source root> -P cmake/CheckIncludes.cmake
# Prints each include that points elsewhere, and fails if there is one.
cmake_minimum_required(VERSION 3.25)

# Each folder, then what its files may include: folders whose headers it
# may include, or single headers by their path, separated by commas.
set(rere_layers
  "console"         "console"
  "console/vt"      "console,console/vt"
  "console/tty"     "console,console/vt,console/tty"
  "console/windows" "console,console/vt,console/windows"
  "rere/screens"    "console/text_console.h,rere/screens"
  "rere"            "console/text_console.h,rere/screens,rere"
)

set(violations "")
while(rere_layers)
  list(POP_FRONT rere_layers folder)
  list(POP_FRONT rere_layers allowed_text)
  string(REPLACE "," ";" allowed "${allowed_text}")
  file(GLOB files RELATIVE ${RERE_SOURCE_DIR}
       ${RERE_SOURCE_DIR}/${folder}/*.h ${RERE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${RERE_SOURCE_DIR}/${file} includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      get_filename_component(header_folder "${header}" DIRECTORY)
      if(NOT header IN_LIST allowed AND NOT header_folder IN_LIST allowed)
        string(APPEND violations "  ${file} includes ${header}; ${folder}/ may include "
                                 "${allowed_text}\n")
      endif()
    endforeach()
  endforeach()
endwhile()

if(violations)
  message(FATAL_ERROR "Includes that do not point down the layers:\n${violations}")
endif()
message(STATUS "Every include of the product points down the layers")
