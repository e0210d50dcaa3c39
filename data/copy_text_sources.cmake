# Copies the text sources of the data set (data/Resources, the object text
# files written by hand) into the game folder's data folder, and makes the
# writable cache folder beside them. A file whose bytes are already there is
# left alone (its time stamp too), so the caches built from it stay current.
# The shipped round sets (each ".VantorelKV" file and the folder of rounds of
# the same name beside it) are the game's own data: their copies are left
# read-only, so the level editor shows them without changing them and
# designers make sets of their own.
# Run as: cmake -DFROM=<data/Resources> -DTO=<Data/Resources> -DCACHE=<Data/Cache> -P copy_text_sources.cmake
file(GLOB_RECURSE _files RELATIVE "${FROM}" "${FROM}/*")
set(_sets)
foreach(_file IN LISTS _files)
  if(_file MATCHES "^(.*)\\.VantorelKV$")
    list(APPEND _sets "${CMAKE_MATCH_1}")
  endif()
endforeach()
foreach(_file IN LISTS _files)
  get_filename_component(_folder "${TO}/${_file}" DIRECTORY)
  file(MAKE_DIRECTORY "${_folder}")
  set(_shipped_set FALSE)
  foreach(_set IN LISTS _sets)
    string(LENGTH "${_set}/" _length)
    string(SUBSTRING "${_file}" 0 ${_length} _head)
    if(_file STREQUAL "${_set}.VantorelKV" OR _head STREQUAL "${_set}/")
      set(_shipped_set TRUE)
    endif()
  endforeach()
  if(_shipped_set AND EXISTS "${TO}/${_file}")
    # A changed source replaces the read-only copy.
    file(CHMOD "${TO}/${_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  file(COPY_FILE "${FROM}/${_file}" "${TO}/${_file}" ONLY_IF_DIFFERENT)
  if(_shipped_set)
    file(CHMOD "${TO}/${_file}" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  endif()
endforeach()
file(MAKE_DIRECTORY "${CACHE}")
