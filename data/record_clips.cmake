# Records the commercial's demo clips with the clip recorder over the
# assembled game folder: each clip is a stretch of a round of the standard
# set played by the recorder's steady player. Same data, same bytes.
# Run as: cmake -DTOOL=<record-clip> -DGAME=<game folder> -DCLIPS=<Data/Resources/Clips> -P record_clips.cmake
file(MAKE_DIRECTORY "${CLIPS}")
# name, round, lead-in ticks, frames
set(_clips
  "Opening Round|1|90|300"
  "Fourth Round|4|150|300")
foreach(_clip IN LISTS _clips)
  string(REPLACE "|" ";" _fields "${_clip}")
  list(GET _fields 0 _name)
  list(GET _fields 1 _round)
  list(GET _fields 2 _leadIn)
  list(GET _fields 3 _frames)
  execute_process(COMMAND "${TOOL}" "${GAME}" ${_round} ${_leadIn} ${_frames} "${CLIPS}/${_name}.Demo.new"
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "record-clip: ${CLIPS}/${_name}.Demo: ${_err}")
  endif()
  # A clip whose bytes are already there is left alone.
  file(COPY_FILE "${CLIPS}/${_name}.Demo.new" "${CLIPS}/${_name}.Demo" ONLY_IF_DIFFERENT)
  file(REMOVE "${CLIPS}/${_name}.Demo.new")
endforeach()
