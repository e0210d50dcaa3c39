# make-thumbnails gives the rounds of the standard set the bytes the data
# build gave them, and a second run changes nothing: over a copy of the
# assembled data whose rounds are put back to their sources (no thumbnail),
# one run takes every thumbnail the game would take and leaves each round
# file byte for byte as the data build left it; the next run finds them
# all current and writes nothing.
# Run as: cmake -DTOOL=<make-thumbnails> -DDATA=<data folder> -DSOURCES=<data/Resources> -DWORK=<scratch> -P same_bytes.cmake
set(set_folder "Resources/Vantorel Tessaline Standard")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/game/Data)
file(COPY ${DATA}/Resources ${DATA}/Sounds ${DATA}/Music ${DATA}/Cache DESTINATION ${WORK}/game/Data
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(GLOB rounds RELATIVE "${DATA}/${set_folder}" "${DATA}/${set_folder}/*.Vantorel")
foreach(round IN LISTS rounds)
  file(COPY_FILE "${SOURCES}/Vantorel Tessaline Standard/${round}" "${WORK}/game/Data/${set_folder}/${round}")
endforeach()
foreach(run first second)
  execute_process(COMMAND ${TOOL} ${WORK}/game RESULT_VARIABLE rc OUTPUT_VARIABLE out_${run} ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make-thumbnails (${run} run) failed: ${rc}\n${out_${run}}${err}")
  endif()
  foreach(round IN LISTS rounds)
    file(SHA256 "${DATA}/${set_folder}/${round}" want)
    file(SHA256 "${WORK}/game/Data/${set_folder}/${round}" got)
    if(NOT want STREQUAL got)
      message(FATAL_ERROR "${round}: after the ${run} run not the data build's bytes")
    endif()
  endforeach()
endforeach()
if(out_first MATCHES " 0 of " OR NOT out_second MATCHES " 0 of ")
  message(FATAL_ERROR "the first run should take thumbnails, the second none:\n${out_first}${out_second}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "${out_first}")
