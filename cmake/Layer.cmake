include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# caskwel_layer(NAME [PUBLIC_LIBS lib...])
# Makes one library from every .cpp in the current folder (sub-folders
# included, main.cpp excluded), linked to the layers the layer table
# (cmake/Layers.cmake) says it uses. A folder with no sources yet becomes an
# INTERFACE library so the layer order can be declared from the start.
function(caskwel_layer NAME)
  cmake_parse_arguments(L "" "" "PUBLIC_LIBS" ${ARGN})
  set(L_DEPS ${CASKWEL_USES_${NAME}})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  if(_src)
    add_library(${NAME} STATIC ${_src})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${L_DEPS} ${L_PUBLIC_LIBS})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${L_DEPS} ${L_PUBLIC_LIBS})
  endif()
endfunction()

# caskwel_test_suite(NAME DEPS lib...)
# One test executable from every .cpp in the current folder, run by CTest.
function(caskwel_test_suite NAME)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${NAME}_tests ${_src})
  target_link_libraries(${NAME}_tests PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gmock)
  # The test framework's headers are most of what every test file parses:
  # compiled once per suite, they save about a second a file in a
  # sanitizer build.
  if(CASKWEL_TEST_PCH)
    target_precompile_headers(${NAME}_tests PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>)
  endif()
  # Every test case is its own CTest test, run in its own process: a case
  # cannot lean on state another case left behind, and the summary counts
  # cases, not binaries.
  include(GoogleTest)
  gtest_discover_tests(${NAME}_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "PLATFORM_BACKEND=null;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TZ=America/New_York")
endfunction()
