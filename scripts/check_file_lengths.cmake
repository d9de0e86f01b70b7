# Checks that no source file (.h or .cpp) in the given folders passes LIMIT
# lines (1,000 unless told). A long file is split at its seams instead; only
# text tables, listed below by their path from ROOT, may be longer.
#
#   cmake -DROOT=<repository> -DFOLDERS="src;tests" -P scripts/check_file_lengths.cmake
#
# LIMIT and TEXT_TABLES may be given to check another tree. Prints each file
# past the limit with its line count and "<n> files past <limit> lines";
# fails when n > 0.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED LIMIT)
  set(LIMIT 1000)
endif()
if(NOT DEFINED TEXT_TABLES)
  # The parameters' help texts, one entry per parameter.
  set(TEXT_TABLES src/registry/ParameterTexts.cpp)
endif()

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "ROOT must name the repository folder")
endif()
if(NOT FOLDERS)
  message(FATAL_ERROR "FOLDERS must name the folders to check")
endif()

get_filename_component(ROOT "${ROOT}" ABSOLUTE)
set(files "")
foreach(folder IN LISTS FOLDERS)
  if(NOT IS_DIRECTORY "${ROOT}/${folder}")
    message(FATAL_ERROR "${ROOT}/${folder} is not a folder")
  endif()
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(APPEND files ${found})
endforeach()
list(SORT files)

set(count 0)
foreach(file IN LISTS files)
  if(file IN_LIST TEXT_TABLES)
    continue()
  endif()
  # Lines are counted as wc -l counts them: by their line ends.
  file(READ "${ROOT}/${file}" text)
  string(REGEX REPLACE "[^\n]+" "" ends "${text}")
  string(LENGTH "${ends}" lines)
  if(lines GREATER LIMIT)
    message("${file}: ${lines} lines")
    math(EXPR count "${count} + 1")
  endif()
endforeach()

message("${count} files past ${LIMIT} lines")
if(count GREATER 0)
  message(FATAL_ERROR "a source file is too long: split it at its seams")
endif()
