# Run by CTest as it starts (see TestSuites.cmake): lists the executable's
# tests and adds one CTest test per suite, named after the suite.

# Time for a whole suite: its tests' own limits added up, under the checkers.
set(suite_timeout 1800)

if(NOT EXISTS "${QB_SUITES_EXECUTABLE}")
  add_test("${QB_SUITES_EXECUTABLE}_NOT_BUILT" "${QB_SUITES_EXECUTABLE}")
  return()
endif()
execute_process(COMMAND "${QB_SUITES_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${QB_SUITES_WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  add_test("${QB_SUITES_EXECUTABLE}_CANNOT_LIST" "${QB_SUITES_EXECUTABLE}" --gtest_list_tests)
  return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line starts at the margin and ends its name with a dot; its
  # tests follow, indented. A typed or parameterised suite's line goes on
  # with a comment.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${suite}${QB_SUITES_SUFFIX}")
    add_test("${name}" "${QB_SUITES_EXECUTABLE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${name}" PROPERTIES
      WORKING_DIRECTORY "${QB_SUITES_WORKING_DIRECTORY}" TIMEOUT ${suite_timeout})
    if(QB_SUITES_ENVIRONMENT)
      set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${QB_SUITES_ENVIRONMENT}")
    endif()
  endif()
endforeach()
