# Takes the thumbnails of the shipped rounds with make-thumbnails over the
# assembled game folder, as the game would take them when a player plays
# them, so that the game finds them current and writes no copy of a
# shipped round. The shipped sets' copies are read-only in the game folder
# (copy_text_sources.cmake): they are writable only while the tool runs.
# Run as: cmake -DTOOL=<make-thumbnails> -DGAME=<game folder> -P take_thumbnails.cmake
set(_resources "${GAME}/Data/Resources")
file(GLOB _sets RELATIVE "${_resources}" "${_resources}/*.VantorelKV")
set(_files)
foreach(_set IN LISTS _sets)
  string(REGEX REPLACE "\\.VantorelKV$" "" _name "${_set}")
  file(GLOB_RECURSE _rounds "${_resources}/${_name}/*")
  list(APPEND _files "${_resources}/${_set}" ${_rounds})
endforeach()
foreach(_file IN LISTS _files)
  file(CHMOD "${_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
execute_process(COMMAND "${TOOL}" "${GAME}" RESULT_VARIABLE _rc ERROR_VARIABLE _err)
foreach(_file IN LISTS _files)
  file(CHMOD "${_file}" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
endforeach()
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "make-thumbnails: ${GAME}: ${_err}")
endif()
