# Copies the TrueType faces of the data set from Debian's fonts-dejavu-core
# into the fonts folder, with the package's copyright file (the fonts'
# licence) beside them. "!default.ttf" is the face every font falls back to.
# Run as: cmake -DFONTS=<Data/Resources/Fonts> -P copy_fonts.cmake
set(_system /usr/share/fonts/truetype/dejavu)
set(_licence /usr/share/doc/fonts-dejavu-core/copyright)
set(_faces "DejaVuSans.ttf:!default.ttf" "DejaVuSans-Bold.ttf:DejaVuSans-Bold.ttf"
           "DejaVuSansMono-Bold.ttf:DejaVuSansMono-Bold.ttf")
file(MAKE_DIRECTORY "${FONTS}")
foreach(_pair IN LISTS _faces)
  string(REPLACE ":" ";" _pair "${_pair}")
  list(GET _pair 0 _from)
  list(GET _pair 1 _to)
  if(NOT EXISTS "${_system}/${_from}")
    message(FATAL_ERROR "${_system}/${_from} is missing: install fonts-dejavu-core (tools/bootstrap.sh)")
  endif()
  file(COPY_FILE "${_system}/${_from}" "${FONTS}/${_to}" ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE "${_licence}" "${FONTS}/DejaVu Fonts License" ONLY_IF_DIFFERENT)
