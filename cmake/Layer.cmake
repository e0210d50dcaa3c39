include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# caskwel_share_precompiled_headers(TARGET KIND HEADER...)
# Every target of one KIND (compiled with the same options) uses one
# precompiled header, made by the first of them: each one is 50 to 115 MB, and
# a tree with one per target took over 2 GB of disk.
function(caskwel_share_precompiled_headers TARGET KIND)
  get_property(_owner GLOBAL PROPERTY CASKWEL_PCH_OWNER_${KIND})
  if(_owner)
    target_precompile_headers(${TARGET} REUSE_FROM ${_owner})
  else()
    target_precompile_headers(${TARGET} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY CASKWEL_PCH_OWNER_${KIND} ${TARGET})
  endif()
endfunction()

# caskwel_precompile_std_headers(TARGET [SHARED_AS KIND])
# With CASKWEL_LIBRARY_PCH, the standard headers most engine files include
# are parsed once per target instead of once per file (with SHARED_AS, once
# for every target of that kind). Every file still includes what it uses (a
# build with a compiler cache has no precompiled headers and catches a
# missing include).
function(caskwel_precompile_std_headers TARGET)
  cmake_parse_arguments(P "" "SHARED_AS" "" ${ARGN})
  if(NOT CASKWEL_LIBRARY_PCH)
    return()
  endif()
  set(_headers <algorithm> <cmath> <cstddef> <cstdint> <cstring> <memory> <string> <utility> <vector>)
  if(P_SHARED_AS)
    caskwel_share_precompiled_headers(${TARGET} ${P_SHARED_AS} ${_headers})
  else()
    target_precompile_headers(${TARGET} PRIVATE ${_headers})
  endif()
endfunction()

# caskwel_layer(NAME [PUBLIC_LIBS lib...])
# Makes one library from every .cpp in the layer's folders (sub-folders
# included): the folders the layer table (cmake/Layers.cmake) lists for it,
# or else the current folder. The library is linked to the layers the table
# says it uses. A layer with no sources yet becomes an INTERFACE library so
# the layer order can be declared from the start.
function(caskwel_layer NAME)
  cmake_parse_arguments(L "" "" "PUBLIC_LIBS" ${ARGN})
  set(L_DEPS ${CASKWEL_USES_${NAME}})
  set(_src "")
  if(DEFINED CASKWEL_FOLDERS_${NAME})
    foreach(_folder ${CASKWEL_FOLDERS_${NAME}})
      file(GLOB_RECURSE _more CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${_folder}/*.cpp)
      list(APPEND _src ${_more})
    endforeach()
  else()
    file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(_src)
    add_library(${NAME} ${CASKWEL_LAYER_TYPE} ${_src})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${L_DEPS} ${L_PUBLIC_LIBS})
    # A shared layer links only against the layers it declares, with every
    # symbol resolved: a call into a layer it does not list fails the link.
    if(CASKWEL_SHARED_LAYERS)
      target_link_options(${NAME} PRIVATE -Wl,-z,defs)
    endif()
    # The layers (not the platform, whose SDL flags differ) share one
    # precompiled header, so a shared layer goes without the <layer>_EXPORTS
    # macro, which would make its options differ from the others' (nothing
    # reads it).
    set_target_properties(${NAME} PROPERTIES DEFINE_SYMBOL "")
    caskwel_precompile_std_headers(${NAME} SHARED_AS layer)
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${L_DEPS} ${L_PUBLIC_LIBS})
  endif()
endfunction()

# caskwel_test_suite(NAME [FOLDERS folder...] DEPS lib... [LONG_SUITES suite...])
# One test executable, NAME_tests, from every .cpp in the current folder or
# in the FOLDERS below it (sub-folders included), run by CTest in the work
# folder tests/NAME of the build tree, where the program is put as well.
# LONG_SUITES names the GoogleTest suites that take many seconds (played
# games): CTest starts them first, so that they do not end a parallel run
# alone on one core.
function(caskwel_test_suite NAME)
  cmake_parse_arguments(T "" "" "FOLDERS;DEPS;LONG_SUITES" ${ARGN})
  if(NOT T_FOLDERS)
    set(T_FOLDERS .)
  endif()
  set(_src "")
  foreach(_folder ${T_FOLDERS})
    file(GLOB_RECURSE _more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*.cpp)
    list(APPEND _src ${_more})
  endforeach()
  if(NOT _src)
    return()
  endif()
  set(_dir ${PROJECT_BINARY_DIR}/tests/${NAME})
  add_executable(${NAME}_tests ${_src})
  set_target_properties(${NAME}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_dir})
  target_link_libraries(${NAME}_tests PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gmock)
  # The test framework's headers are most of what every test file parses:
  # compiled once per suite, they save about a second a file in a
  # sanitizer build.
  if(CASKWEL_TEST_PCH)
    caskwel_share_precompiled_headers(${NAME}_tests test_suite <gtest/gtest.h> <gmock/gmock.h> <string> <vector>
                                      <memory>)
  endif()
  # A test program starts once per suite. Linked at a fixed address it needs
  # no start-up relocation of its sanitizer data (a position-independent one
  # has over half a million relative relocations, most of its start-up).
  target_link_options(${NAME}_tests PRIVATE -no-pie)
  # One CTest test per GoogleTest test suite, run in one process: the
  # program's start-up is paid once per suite, not once per case. CTest reads
  # the case list from the program when it starts (cmake/TestSuites.cmake,
  # which also says how to run every case in a process of its own).
  set(_env "PLATFORM_BACKEND=null;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TZ=America/New_York")
  set(_include ${_dir}/${NAME}_tests_include.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
"set(TEST_EXE [==[$<TARGET_FILE:${NAME}_tests>]==])
set(TEST_PREFIX [==[${NAME}]==])
set(TEST_DIR [==[${_dir}]==])
set(TEST_ENV [==[${_env}]==])
set(TEST_LONG [==[${T_LONG_SUITES}]==])
set(LIST_FILE [==[${_dir}/${NAME}_tests_list.txt]==])
set(CMAKE_PROGRAM [==[${CMAKE_COMMAND}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
