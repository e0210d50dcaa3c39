# Install time: the compressed manual page and changelog (gzip -9n, as
# Debian's tools compress them) and the copyright file: the game's
# paragraphs, then the copyright and licence of the DejaVu faces as the
# licence file beside them gives it (its paragraph "Files: *").
# Set by the caller: CASKWEL_OUT, CASKWEL_PACKAGE_FILES, CASKWEL_FONT_LICENCE.
foreach(_pair "${CASKWEL_PACKAGE_FILES}/caskwel-tessaline.6:caskwel-tessaline.6.gz"
              "${CASKWEL_OUT}/changelog:changelog.gz")
  string(REPLACE ":" ";" _pair "${_pair}")
  list(GET _pair 0 _from)
  list(GET _pair 1 _to)
  execute_process(COMMAND gzip -9n -c "${_from}" OUTPUT_FILE "${CASKWEL_OUT}/${_to}" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${_from} failed")
  endif()
endforeach()

file(READ "${CASKWEL_PACKAGE_FILES}/copyright.in" _copyright)
file(READ "${CASKWEL_FONT_LICENCE}" _licence)
string(FIND "${_licence}" "\nFiles: *\n" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "${CASKWEL_FONT_LICENCE} has no paragraph \"Files: *\"")
endif()
math(EXPR _at "${_at} + 10")
string(SUBSTRING "${_licence}" ${_at} -1 _faces)
string(FIND "${_faces}" "\n\n" _end)
if(NOT _end EQUAL -1)
  string(SUBSTRING "${_faces}" 0 ${_end} _faces)
endif()
file(WRITE "${CASKWEL_OUT}/copyright" "${_copyright}${_faces}\n")
