# Read by CTest, not by the configure step: turns one GoogleTest program into
# CTest tests when CTest loads the test list (the directory property
# TEST_INCLUDE_FILES; cmake/Layer.cmake writes the small file that sets the
# variables below and includes this one).
#
#   TEST_EXE     the test program
#   TEST_PREFIX  the layer's name, the first part of every test name
#   TEST_DIR     the working directory of every run
#   TEST_ENV     the environment of every run (a CMake list)
#   TEST_LONG    the suites known to take many seconds (a CMake list)
#   LIST_FILE    where the program's case list is kept between CTest runs
#   CMAKE_PROGRAM the cmake program (for "cmake -E env")
#
# By default every GoogleTest test suite is one CTest test, LAYER.SUITE, run
# in one process (--gtest_filter=SUITE.*): a program's start-up (loading,
# relocations, the sanitizers' set-up, the case registry) is paid once per
# suite instead of once per case, and a failure still names each failed case
# in the output. With CASKWEL_TEST_CASES=1 in CTest's environment every case
# is its own test, LAYER.SUITE.CASE, in its own process:
#   CASKWEL_TEST_CASES=1 ctest -R '^foundation\.CStringTest\.Copies$'
# (or run the program directly: foundation_tests --gtest_filter=SUITE.CASE).

if(NOT EXISTS "${TEST_EXE}")
  add_test("${TEST_PREFIX}.NOT_BUILT" "${TEST_EXE}")
  return()
endif()

# The list is asked of the program again only when the program changed.
if(NOT EXISTS "${LIST_FILE}" OR "${TEST_EXE}" IS_NEWER_THAN "${LIST_FILE}")
  execute_process(COMMAND "${CMAKE_PROGRAM}" -E env PLATFORM_BACKEND=null ASAN_OPTIONS=detect_leaks=0
                          "${TEST_EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${TEST_DIR}"
                  TIMEOUT 60
                  OUTPUT_VARIABLE _list
                  ERROR_VARIABLE _error
                  RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    # A program that cannot list its cases is one failing test that says why.
    add_test("${TEST_PREFIX}.CANNOT_LIST_TESTS" "${TEST_EXE}" --gtest_list_tests)
    set_tests_properties("${TEST_PREFIX}.CANNOT_LIST_TESTS" PROPERTIES
      WORKING_DIRECTORY "${TEST_DIR}" ENVIRONMENT "${TEST_ENV}")
    return()
  endif()
  file(WRITE "${LIST_FILE}" "${_list}")
else()
  file(READ "${LIST_FILE}" _list)
endif()

set(_per_case OFF)
if(DEFINED ENV{CASKWEL_TEST_CASES} AND NOT "$ENV{CASKWEL_TEST_CASES}" STREQUAL "" AND
   NOT "$ENV{CASKWEL_TEST_CASES}" STREQUAL "0")
  set(_per_case ON)
endif()

# The list: "SUITE." lines (with "  # TypeParam = ..." after typed suites),
# each followed by "  CASE" lines (with "  # GetParam() = ..." after
# parameterised cases). Semicolons in the comments would split CMake's list.
string(REPLACE ";" "," _list "${_list}")
string(REPLACE "\n" ";" _lines "${_list}")
set(_suite "")
set(_suite_has_case OFF)
set(_suite_cases 0)
macro(_caskwel_add_suite)
  if(NOT _per_case AND _suite_has_case)
    add_test("${TEST_PREFIX}.${_suite}" "${TEST_EXE}" "--gtest_filter=${_suite}.*")
    # CTest starts the costliest tests first; before it has timed a run,
    # the number of cases is the best guess, and the suites named long go
    # before all others, so no long suite starts last and ends the run
    # alone on one core.
    set(_cost ${_suite_cases})
    list(FIND TEST_LONG "${_suite}" _long)
    if(_long GREATER -1)
      math(EXPR _cost "${_cost} + 1000")
    endif()
    set_tests_properties("${TEST_PREFIX}.${_suite}" PROPERTIES
      WORKING_DIRECTORY "${TEST_DIR}" ENVIRONMENT "${TEST_ENV}" COST ${_cost})
  endif()
endmacro()
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE "  #.*$" "" _line "${_line}")
  if(_line STREQUAL "")
    continue()
  endif()
  if(_line MATCHES "^  ([^ ].*)$")
    set(_case "${CMAKE_MATCH_1}")
    # Disabled cases are not run by the suite's filter, nor listed alone.
    if(_case MATCHES "^DISABLED_" OR _suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(_suite_has_case ON)
    math(EXPR _suite_cases "${_suite_cases} + 1")
    if(_per_case)
      add_test("${TEST_PREFIX}.${_suite}.${_case}" "${TEST_EXE}" "--gtest_filter=${_suite}.${_case}")
      set_tests_properties("${TEST_PREFIX}.${_suite}.${_case}" PROPERTIES
        WORKING_DIRECTORY "${TEST_DIR}" ENVIRONMENT "${TEST_ENV}"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    endif()
  elseif(_line MATCHES "^([^ ].*)\\.$")
    _caskwel_add_suite()
    set(_suite "${CMAKE_MATCH_1}")
    set(_suite_has_case OFF)
    set(_suite_cases 0)
  endif()
endforeach()
_caskwel_add_suite()
