cmake_minimum_required(VERSION 3.20)
# The caches the data build made in the assembled game folder (DATA/Cache,
# make-caches in four parts at once):
#   FirstStartBuildsNothing  a copy of the game folder as built (file times
#                            kept), loaded whole through the game's loaders
#                            (imgtool smoke): no "Building" message; then
#                            again after every file got a new time, the
#                            pictures newer than their caches (a copy or an
#                            install that keeps no times): the caches'
#                            records keep them current.
#   StartNeedsNoRecord       the same copy (file(COPY) copies as the install
#                            does, file times to the whole second) without
#                            the caches' records, loaded whole (imgtool
#                            smoke), then the game started over it ("/exit",
#                            null back-end): the times alone keep every
#                            cache current, so no record is checked. A
#                            record check the times made would find none
#                            and remake its cache, which writes a record
#                            (or prints "Building"): no record appears.
#   SameBytesAsTheGame       the caches the game's loaders built in one
#                            process from the same pictures (the art smoke
#                            test's first run, SMOKE/Cache) are there, byte
#                            for byte, and the data build made no others
#                            (beside the records of what each cache was
#                            made from, which only make-caches writes).
#   GameFirstStartSameBytes  the game itself started once ("/exit", null
#                            back-end) over a copy of the game folder without
#                            caches and with "Credits.txt" in "Data.ZIP", so
#                            that it loads every frame and sequence at start
#                            (the company logo first, as the first slide,
#                            before resource loading): every cache file it
#                            writes is the data build's, byte for byte, and
#                            it writes every one the data build made outside
#                            the interface textures (which load on use) and
#                            the records.
#   CommandLine              a wrong part or a missing folder is refused.
# Run as: cmake -DTOOL=<make-caches> -DIMGTOOL=<imgtool> -DGAME=<game executable> -DDATA=<Data> -DSMOKE=<smoke copy's Data> -DWORK=<scratch> -DCASE=<case> -P make_caches.cmake
if(CASE STREQUAL "FirstStartBuildsNothing")
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}/Game/Data")
  # file(COPY) keeps the files' times.
  file(COPY "${DATA}/Resources" "${DATA}/Cache" DESTINATION "${WORK}/Game/Data")
  execute_process(COMMAND "${IMGTOOL}" smoke "${WORK}/Game" "${WORK}/sheet.png"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "imgtool smoke gave exit code ${rc}:\n${err}\n${out}")
  endif()
  if(out MATCHES "Building[^\n]*")
    message(FATAL_ERROR "the first start over the data build's caches built: ${CMAKE_MATCH_0}")
  endif()
  file(GLOB_RECURSE caches "${WORK}/Game/Data/Cache/*")
  file(GLOB_RECURSE sources "${WORK}/Game/Data/Resources/*")
  file(TOUCH_NOCREATE ${caches})
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
  file(TOUCH_NOCREATE ${sources})
  execute_process(COMMAND "${IMGTOOL}" smoke "${WORK}/Game" "${WORK}/sheet.png"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "imgtool smoke over new file times gave exit code ${rc}:\n${err}\n${out}")
  endif()
  if(out MATCHES "Building[^\n]*")
    message(FATAL_ERROR "with new file times the data build's caches were built again: ${CMAKE_MATCH_0}")
  endif()
elseif(CASE STREQUAL "StartNeedsNoRecord")
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}/Game")
  file(COPY "${DATA}" DESTINATION "${WORK}/Game")
  file(COPY "${GAME}" DESTINATION "${WORK}/Game")
  get_filename_component(game "${GAME}" NAME)
  file(GLOB_RECURSE records "${WORK}/Game/Data/Cache/*.made-from")
  list(LENGTH records count)
  if(count EQUAL 0)
    message(FATAL_ERROR "the data build made no cache records in ${DATA}/Cache")
  endif()
  file(REMOVE ${records})
  file(MAKE_DIRECTORY "${WORK}/Runtime")
  set(ENV{XDG_RUNTIME_DIR} "${WORK}/Runtime")
  foreach(start "smoke" "game")
    if(start STREQUAL "smoke")
      execute_process(COMMAND "${IMGTOOL}" smoke "${WORK}/Game" "${WORK}/sheet.png"
                      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    else()
      execute_process(COMMAND "${WORK}/Game/${game}" /exit WORKING_DIRECTORY "${WORK}/Game"
                      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    endif()
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${start}: exit code ${rc}:\n${err}\n${out}")
    endif()
    if(out MATCHES "Building[^\n]*")
      message(FATAL_ERROR "${start}: the caches without their records were built again: ${CMAKE_MATCH_0}")
    endif()
    file(GLOB_RECURSE records RELATIVE "${WORK}/Game/Data/Cache" "${WORK}/Game/Data/Cache/*.made-from")
    if(records)
      list(LENGTH records count)
      list(GET records 0 first)
      message(FATAL_ERROR "${start}: the times did not keep ${count} caches current (made again, with their "
                          "records), the first ${first}")
    endif()
  endforeach()
elseif(CASE STREQUAL "SameBytesAsTheGame")
  file(GLOB_RECURSE game RELATIVE "${SMOKE}/Cache" "${SMOKE}/Cache/*")
  file(GLOB_RECURSE built RELATIVE "${DATA}/Cache" "${DATA}/Cache/*")
  list(LENGTH game count)
  if(count EQUAL 0)
    message(FATAL_ERROR "the game's loaders built no caches in ${SMOKE}/Cache")
  endif()
  foreach(file IN LISTS game)
    if(NOT EXISTS "${DATA}/Cache/${file}")
      message(FATAL_ERROR "${file}: the game builds it, the data build did not")
    endif()
    file(SHA256 "${SMOKE}/Cache/${file}" want)
    file(SHA256 "${DATA}/Cache/${file}" got)
    if(NOT want STREQUAL got)
      message(FATAL_ERROR "${file}: the data build's bytes differ from the game's")
    endif()
  endforeach()
  list(FILTER built EXCLUDE REGEX "\\.made-from$")
  foreach(file IN LISTS built)
    list(FIND game "${file}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${file}: the data build made it, the game's loaders do not")
    endif()
  endforeach()
elseif(CASE STREQUAL "GameFirstStartSameBytes")
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}/Game/Data")
  file(GLOB entries RELATIVE "${DATA}" "${DATA}/*")
  foreach(entry IN LISTS entries)
    if(NOT entry STREQUAL "Cache")
      file(COPY "${DATA}/${entry}" DESTINATION "${WORK}/Game/Data")
    endif()
  endforeach()
  file(COPY "${GAME}" DESTINATION "${WORK}/Game")
  get_filename_component(game "${GAME}" NAME)
  if(NOT EXISTS "${WORK}/Game/Data/Credits.txt")
    message(FATAL_ERROR "no Credits.txt in ${DATA}")
  endif()
  # Stored, not deflated: the game's archives take no other compression.
  find_program(PYTHON python3 REQUIRED)
  execute_process(COMMAND "${PYTHON}" -c
                          "import zipfile; z = zipfile.ZipFile('../Data.ZIP', 'w'); z.write('Credits.txt'); z.close()"
                  WORKING_DIRECTORY "${WORK}/Game/Data" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Data.ZIP could not be made")
  endif()
  # A runtime folder of its own, so the game's one-instance lock is not the
  # one of a game started beside the tests (or of another suite's run).
  file(MAKE_DIRECTORY "${WORK}/Runtime")
  set(ENV{XDG_RUNTIME_DIR} "${WORK}/Runtime")
  execute_process(COMMAND "${WORK}/Game/${game}" /exit WORKING_DIRECTORY "${WORK}/Game"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the game's first start ended with code ${rc}:\n${err}\n${out}")
  endif()
  file(GLOB_RECURSE written RELATIVE "${WORK}/Game/Data/Cache" "${WORK}/Game/Data/Cache/*")
  file(GLOB_RECURSE built RELATIVE "${DATA}/Cache" "${DATA}/Cache/*")
  foreach(file IN LISTS written)
    if(NOT EXISTS "${DATA}/Cache/${file}")
      message(FATAL_ERROR "${file}: the game's first start writes it, the data build did not")
    endif()
    file(SHA256 "${WORK}/Game/Data/Cache/${file}" want)
    file(SHA256 "${DATA}/Cache/${file}" got)
    if(NOT want STREQUAL got)
      message(FATAL_ERROR "${file}: the game's first start wrote other bytes than the data build")
    endif()
  endforeach()
  list(FILTER built EXCLUDE REGEX "\\.made-from$")
  foreach(file IN LISTS built)
    list(FIND written "${file}" at)
    if(at EQUAL -1 AND NOT file MATCHES "^Interface/")
      message(FATAL_ERROR "${file}: the data build made it, the game's first start did not")
    endif()
  endforeach()
elseif(CASE STREQUAL "CommandLine")
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}/NoGame")
  # arguments|exit code|text on stderr
  set(cases
    "|2|usage: make-caches"
    "${WORK}/NoGame,0/4|2|PART/PARTS must be"
    "${WORK}/NoGame,5/4|2|PART/PARTS must be"
    "${WORK}/NoGame,1/x|2|PART/PARTS must be"
    "${WORK}/Missing|1|no such folder"
    "${WORK}/NoGame,1/2|1|not a game folder")
  foreach(c IN LISTS cases)
    string(REPLACE "|" ";" fields "${c}")
    list(LENGTH fields n)
    if(n EQUAL 2)
      list(INSERT fields 0 "")
    endif()
    list(GET fields 0 arguments)
    list(GET fields 1 want)
    list(GET fields 2 text)
    string(REPLACE "," ";" arguments "${arguments}")
    execute_process(COMMAND "${TOOL}" ${arguments} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL want OR NOT err MATCHES "${text}")
      message(FATAL_ERROR "make-caches ${arguments}: wanted exit code ${want} and \"${text}\", got ${rc}:\n${err}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
