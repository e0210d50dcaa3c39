cmake_minimum_required(VERSION 3.20)
# The sequences' Properties.txt files of data/Resources are in the object
# writer's normal form: objtool normalize prints each one back byte for byte
# (they name blit types, which objtool knows). The game reads them without
# writing them back, so art_smoke.TextSources, which catches what the game
# rewrites (side files, fonts, overlays), cannot see a stray one.
# Run as: cmake -DOBJTOOL=<objtool> -DSOURCES=<data/Resources> -DWORK=<scratch> -P text_sources_normal.cmake
file(MAKE_DIRECTORY "${WORK}")
file(GLOB_RECURSE files RELATIVE "${SOURCES}" "${SOURCES}/*/Properties.txt")
set(count 0)
set(checked "")
foreach(file IN LISTS files)
  math(EXPR count "${count} + 1")
  # Many sequences share one text: each distinct text is normalised once.
  file(SHA256 "${SOURCES}/${file}" want)
  if(want IN_LIST checked)
    continue()
  endif()
  list(APPEND checked "${want}")
  execute_process(COMMAND "${OBJTOOL}" normalize "${SOURCES}/${file}" OUTPUT_FILE "${WORK}/normal.txt"
                  ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(SHA256 "${WORK}/normal.txt" got)
  if(NOT rc EQUAL 0 OR NOT got STREQUAL want)
    file(READ "${WORK}/normal.txt" out)
    message(FATAL_ERROR "${file}: objtool normalize gave exit code ${rc} and another text:\n${out}\n${err}")
  endif()
endforeach()
if(count LESS 30)
  message(FATAL_ERROR "only ${count} text sources were found in ${SOURCES}")
endif()
file(REMOVE_RECURSE "${WORK}")
