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
# Two kinds of test are made from one program:
#   LAYER.Shuffled   the whole program in one process, every suite, in a
#                    shuffled order (--gtest_shuffle), CASKWEL_TEST_REPEAT
#                    times over (1 to 9, default 1; ./test.sh --shuffle
#                    makes it 3): a case that leans on what another
#                    left behind fails here. Label "shuffled". The seed is
#                    CASKWEL_TEST_SEED from CTest's environment (1 to 99999;
#                    ./test.sh sets and prints it), else one drawn when CTest
#                    reads this file; the program prints it either way
#                    ("Randomizing tests' orders with a seed of N"), and the
#                    same seed replays the same order.
#   LAYER.SUITE      one GoogleTest suite in one process
#                    (--gtest_filter=SUITE.*), in the order of the source, for
#                    hunting a case: ctest -L suite -R '^graphics\.FontTest$'.
#                    Label "suite". One case alone: run the program from its
#                    folder, PLATFORM_BACKEND=null, --gtest_filter=SUITE.CASE.

if(NOT EXISTS "${TEST_EXE}")
  add_test("${TEST_PREFIX}.NOT_BUILT" "${TEST_EXE}")
  return()
endif()

# The list is asked of the program again only when the program changed.
if(NOT EXISTS "${LIST_FILE}" OR "${TEST_EXE}" IS_NEWER_THAN "${LIST_FILE}")
  execute_process(COMMAND "${CMAKE_PROGRAM}" -E env PLATFORM_BACKEND=null ASAN_OPTIONS=detect_leaks=0
                          "${TEST_EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${TEST_DIR}"
                  # A sanitizer build's start takes seconds on a loaded machine.
                  TIMEOUT 300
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

# The whole program, shuffled. It is the longest test of its program, so
# CTest starts it before the others; played games make some programs run for
# many minutes, hence the long time limit: the shell's took 18 minutes on the CI
# machine and over an hour (584 of its 603 cases) beside a second
# `./test.sh` and three builds at a load of 17 to 27 on 8 cores, so the limit
# is 90 minutes, the time CI gives the whole run.
set(_seed "$ENV{CASKWEL_TEST_SEED}")
if(NOT _seed MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?$")
  string(RANDOM LENGTH 1 ALPHABET 123456789 _first)
  string(RANDOM LENGTH 4 ALPHABET 0123456789 _rest)
  set(_seed "${_first}${_rest}")
endif()
set(_repeat "$ENV{CASKWEL_TEST_REPEAT}")
if(NOT _repeat MATCHES "^[1-9]$")
  set(_repeat 1)
endif()
add_test("${TEST_PREFIX}.Shuffled" "${TEST_EXE}" --gtest_shuffle "--gtest_repeat=${_repeat}"
         "--gtest_random_seed=${_seed}")
set_tests_properties("${TEST_PREFIX}.Shuffled" PROPERTIES
  WORKING_DIRECTORY "${TEST_DIR}" ENVIRONMENT "${TEST_ENV}" LABELS shuffled TIMEOUT 5400 COST 1000000)

# The list: "SUITE." lines (with "  # TypeParam = ..." after typed suites),
# each followed by "  CASE" lines (with "  # GetParam() = ..." after
# parameterised cases). Semicolons in the comments would split CMake's list.
string(REPLACE ";" "," _list "${_list}")
string(REPLACE "\n" ";" _lines "${_list}")
set(_suite "")
set(_suite_has_case OFF)
set(_suite_cases 0)
macro(_caskwel_add_suite)
  if(_suite_has_case)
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
      WORKING_DIRECTORY "${TEST_DIR}" ENVIRONMENT "${TEST_ENV}" COST ${_cost} LABELS suite TIMEOUT 1500)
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
  elseif(_line MATCHES "^([^ ].*)\\.$")
    _caskwel_add_suite()
    set(_suite "${CMAKE_MATCH_1}")
    set(_suite_has_case OFF)
    set(_suite_cases 0)
  endif()
endforeach()
_caskwel_add_suite()
