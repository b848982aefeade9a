# A test executable's GoogleTest suites as CTest tests, one process per
# suite: its tests run one after another in that process, as they do when
# the executable is run by hand. A process per test would pay the program's
# start (and, under the checkers, theirs) thousands of times over.
#
# The suites are listed when CTest starts, so a new test needs no configure.

set(QB_ADD_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/AddTestSuites.cmake)

# qb_add_test_suites(TARGET [SUFFIX text] [ENVIRONMENT var=value...])
function(qb_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SUFFIX" "ENVIRONMENT")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}${arg_SUFFIX}_suites.cmake)
  string(REPLACE ";" "\\;" environment "${arg_ENVIRONMENT}")
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(QB_SUITES_EXECUTABLE \"$<TARGET_FILE:${target}>\")
set(QB_SUITES_SUFFIX \"${arg_SUFFIX}\")
set(QB_SUITES_WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\")
set(QB_SUITES_ENVIRONMENT \"${environment}\")
include(\"${QB_ADD_TEST_SUITES_SCRIPT}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
