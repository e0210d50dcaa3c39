# The game folder: the build folder itself holds the executable, and its
# data folder "Data" (the folder the game mounts at start-up) is filled by
# the data sets listed in data/CMakeLists.txt. The target `game-folder`
# builds the executable and every data set; ./run.sh builds it before it
# starts the game.

set(CASKWEL_DATA_FOLDER ${CMAKE_BINARY_DIR}/Data)
add_custom_target(game-folder ALL)
add_dependencies(game-folder tessaline)

# caskwel_game_data(NAME COMMAND command... [DEPENDS file-or-target...])
# One data set of the game folder: COMMAND writes its files below the data
# folder (the text @DATA@ in it stands for that folder). It runs again only
# when something it DEPENDS on changed (a tool target counts as its
# executable); a step should leave files whose bytes are unchanged alone, so
# that steps after it see no change either. The step's stamp
# (CMakeFiles/game-folder/NAME.stamp in the build folder) marks it done;
# removing the stamp makes the next build run it again, which brings back a
# file deleted by hand. A step that DEPENDS on another step's stamp also
# waits for that step's target: Makefile builds then run each step once, in
# its own target, rather than again inside every step that needs it.
function(caskwel_game_data NAME)
  cmake_parse_arguments(D "" "" "COMMAND;DEPENDS" ${ARGN})
  string(REPLACE "@DATA@" "${CASKWEL_DATA_FOLDER}" _command "${D_COMMAND}")
  set(_steps ${CMAKE_BINARY_DIR}/CMakeFiles/game-folder)
  set(_stamp ${_steps}/${NAME}.stamp)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${_command}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_steps}
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS ${D_DEPENDS}
    COMMENT "Game folder: ${NAME}"
    VERBATIM)
  add_custom_target(game-data-${NAME} DEPENDS ${_stamp})
  # The install checks that every step has run (cmake/Install.cmake).
  set_property(GLOBAL APPEND PROPERTY CASKWEL_GAME_DATA_STAMPS ${_stamp})
  foreach(_dependency IN LISTS D_DEPENDS)
    get_filename_component(_folder "${_dependency}" DIRECTORY)
    if(_folder STREQUAL _steps AND _dependency MATCHES "\\.stamp$")
      get_filename_component(_step "${_dependency}" NAME_WLE)
      add_dependencies(game-data-${NAME} game-data-${_step})
    endif()
  endforeach()
  add_dependencies(game-folder game-data-${NAME})
endfunction()
