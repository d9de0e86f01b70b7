# Checks the library layering of a source tree: a folder under SOURCE_DIR may
# include headers of its own folder and of the folders before it in the order
# below, never of a later one; a headless file never includes a widgets/
# header (a widgets/ folder may use its own headless folder, the earlier
# folders and their widgets). An include that climbs out with "../" is
# refused too, as it would hide the folder it reaches.
#
#   cmake -DSOURCE_DIR=<path to src> -P scripts/check_layers.cmake
#
# Prints each offending line and "<n> layering violations"; fails when n > 0.
cmake_minimum_required(VERSION 3.25)

set(order core registry data engine outputs templates project charts analyses reports batch sensitivity app)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR must name the source folder")
endif()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
set(count 0)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  list(FIND order "${folder}" rank)
  if(rank EQUAL -1)
    # A file outside the ordered folders has no place in the layering yet.
    message("${file}: the folder ${folder} is not in the layer order")
    math(EXPR count "${count} + 1")
    continue()
  endif()
  set(windows FALSE)
  if(file MATCHES "^[^/]+/widgets/")
    set(windows TRUE)
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(reason "")
    if(header MATCHES "^\\.\\./|/\\.\\./")
      set(reason "climbs out of its folder")
    elseif(header MATCHES "^([a-z_]+)/")
      list(FIND order "${CMAKE_MATCH_1}" target)
      if(target GREATER rank)
        set(reason "uses the later folder ${CMAKE_MATCH_1}")
      elseif(NOT target EQUAL -1 AND NOT windows AND header MATCHES "^[a-z_]+/widgets/")
        set(reason "is headless and uses a window header")
      elseif(target EQUAL -1 AND NOT windows AND header MATCHES "^widgets/")
        set(reason "is headless and uses a window header")
      endif()
    endif()
    if(reason)
      string(STRIP "${line}" shown)
      message("${file}: ${shown}: ${reason}")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
endforeach()

message("${count} layering violations")
if(count GREATER 0)
  message(FATAL_ERROR "the library layering is broken")
endif()
