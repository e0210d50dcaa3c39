# Copies the text sources of the data set (data/Resources, the object text
# files written by hand) into the game folder's data folder, and makes the
# writable cache folder beside them. A file whose bytes are already there is
# left alone (its time stamp too), so the caches built from it stay current.
# Run as: cmake -DFROM=<data/Resources> -DTO=<Data/Resources> -DCACHE=<Data/Cache> -P copy_text_sources.cmake
file(GLOB_RECURSE _files RELATIVE "${FROM}" "${FROM}/*")
foreach(_file IN LISTS _files)
  get_filename_component(_folder "${TO}/${_file}" DIRECTORY)
  file(MAKE_DIRECTORY "${_folder}")
  file(COPY_FILE "${FROM}/${_file}" "${TO}/${_file}" ONLY_IF_DIFFERENT)
endforeach()
file(MAKE_DIRECTORY "${CACHE}")
