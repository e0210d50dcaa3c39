# Install time, before anything is copied: every file the install copies
# must have been built. Set by the caller: CASKWEL_NEEDED (the files),
# CASKWEL_BUILD_DIR.
set(_missing "")
foreach(_file IN LISTS CASKWEL_NEEDED)
  if(NOT EXISTS "${_file}")
    list(APPEND _missing "${_file}")
  endif()
endforeach()
if(_missing)
  list(JOIN _missing "\n  " _missing)
  message(FATAL_ERROR "The game folder is not completely built, so nothing was installed. Missing:\n  ${_missing}\n"
                      "Build it first: cmake --build ${CASKWEL_BUILD_DIR} --target game-folder")
endif()
