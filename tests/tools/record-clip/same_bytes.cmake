# record-clip makes the same bytes on every run: two runs over one copy of
# the assembled data (the first with empty caches, the second with the
# caches the first left) write identical clips and leave the data files as
# they were; a round the set does not hold is refused.
# Run as: cmake -DTOOL=<record-clip> -DDATA=<data folder> -DWORK=<scratch> -P same_bytes.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/game/Data/Cache)
file(COPY ${DATA}/Resources ${DATA}/Sounds ${DATA}/Music DESTINATION ${WORK}/game/Data)
foreach(run first second)
  execute_process(COMMAND ${TOOL} ${WORK}/game 2 40 240 ${WORK}/clips/${run}.Demo
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "record-clip (${run} run) failed: ${rc}\n${out}${err}")
  endif()
endforeach()
file(SIZE ${WORK}/clips/first.Demo size)
if(size LESS 2000)
  message(FATAL_ERROR "the clip holds only ${size} bytes")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/clips/first.Demo ${WORK}/clips/second.Demo
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "two runs wrote different clips")
endif()
file(GLOB_RECURSE sources RELATIVE ${DATA} ${DATA}/Resources/*)
foreach(source ${sources})
  file(SHA256 ${DATA}/${source} before)
  file(SHA256 ${WORK}/game/Data/${source} after)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "record-clip changed ${source}")
  endif()
endforeach()
execute_process(COMMAND ${TOOL} ${WORK}/game 999 0 10 ${WORK}/clips/none.Demo
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "no round 999" OR EXISTS ${WORK}/clips/none.Demo)
  message(FATAL_ERROR "an unknown round: exit ${rc}, ${err}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "two runs, ${size} bytes each, the same bytes")
