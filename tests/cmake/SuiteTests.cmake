# Run at build time, after a test program is linked: lists its GoogleTest
# cases and writes one CTest test per suite, so a suite's cases share one
# process (and one QApplication) instead of starting the program per case.
# Inputs: TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_LABEL, CTEST_FILE.
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  # Suites start at the left margin and end with a dot ("Suite." or
  # "Prefix/Suite." for parameterised ones), maybe followed by a comment.
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(content "")
# Named area.Suite: suites of the same name live in several programs.
foreach(suite IN LISTS suites)
  set(name "${TEST_LABEL}.${suite}")
  string(APPEND content
    "add_test([=[${name}]=] [==[${TEST_EXECUTABLE}]==] [=[--gtest_filter=${suite}.*]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] LABELS ${TEST_LABEL})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
