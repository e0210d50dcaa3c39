# Configures (once) and builds the ThreadSanitizer tree, then runs its
# program; any race report fails the test.
# Run as: cmake -DSOURCE=<source dir> -DBINARY=<tree> -P run_thread_tests.cmake
if(NOT EXISTS ${BINARY}/build.ninja)
  # Line tables are all ThreadSanitizer's reports need, as in the test tree.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_BUILD_TYPE=Debug
                          -DCASKWEL_SANITIZE_THREAD=ON -DCASKWEL_BENCH=OFF
                          -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
                  RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "configuring the ThreadSanitizer tree failed")
  endif()
endif()
# Two jobs, beside the other tests of the run; one when ./test.sh was given
# JOBS=1 (CASKWEL_JOBS).
set(_jobs 2)
if("$ENV{CASKWEL_JOBS}" STREQUAL "1")
  set(_jobs 1)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target app_thread_tests -j ${_jobs} RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "building the ThreadSanitizer program failed")
endif()
set(ENV{TSAN_OPTIONS} "halt_on_error=1 second_deadlock_stack=1")
set(ENV{PLATFORM_BACKEND} "null")
execute_process(COMMAND ${BINARY}/tests/app/app_thread_tests RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "the ThreadSanitizer program failed (${rc})")
endif()
