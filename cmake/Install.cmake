# make install (cmake --install BUILD [--prefix PREFIX]): the game as a
# desktop installs it, below the prefix:
#   lib/caskwel-tessaline/        the game folder: the executable
#                                 "tessaline", the player's manual
#                                 "readme.htm" and the editor's page
#                                 "editor.htm" beside it and the data folder
#                                 "Data" (the caches of Data/Cache are left
#                                 out: the game builds them)
#   bin/caskwel-tessaline         a symbolic link to the executable; the game
#                                 finds its folder through the link
#   share/applications/caskwel-tessaline.desktop
#                                 the menu entry, starting the link by its
#                                 full path
#   share/icons/hicolor/NxN/apps/caskwel-tessaline.png
#                                 its icon at 32, 64 and 128 pixels, drawn by
#                                 make-art --icon
# The installed game folder is read, never written: the game keeps what it
# writes in the user's folders (see ProbeWritableFolder in app/entry.h).
include(GNUInstallDirs)

set(CASKWEL_INSTALL_NAME caskwel-tessaline)
set(CASKWEL_INSTALL_GAME_DIR ${CMAKE_INSTALL_LIBDIR}/${CASKWEL_INSTALL_NAME})

install(TARGETS tessaline RUNTIME DESTINATION ${CASKWEL_INSTALL_GAME_DIR})
# The assembled data folder (target game-folder), named here as
# cmake/GameFolder.cmake names it: that file's variables live in data/'s
# scope only.
set(_data_folder ${CMAKE_BINARY_DIR}/Data)
install(DIRECTORY ${_data_folder}/ DESTINATION ${CASKWEL_INSTALL_GAME_DIR}/Data REGEX "/Cache/.+" EXCLUDE)
install(FILES ${CMAKE_BINARY_DIR}/readme.htm ${CMAKE_BINARY_DIR}/editor.htm DESTINATION ${CASKWEL_INSTALL_GAME_DIR})

set(_icons "")
foreach(_size 32 64 128)
  set(_icon ${CMAKE_BINARY_DIR}/desktop-icons/${_size}/${CASKWEL_INSTALL_NAME}.png)
  add_custom_command(OUTPUT ${_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop-icons/${_size}
    COMMAND make-art --icon ${_size} ${_icon}
    DEPENDS make-art
    COMMENT "Desktop icon: ${_size} x ${_size}"
    VERBATIM)
  list(APPEND _icons ${_icon})
  install(FILES ${_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
add_custom_target(desktop-icons ALL DEPENDS ${_icons})

# The link and the menu entry depend on the prefix the install is made to,
# which `cmake --install --prefix` may change: both are made at install time.
install(CODE "
  set(_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(_bin \"\$ENV{DESTDIR}\${_prefix}/${CMAKE_INSTALL_BINDIR}\")
  file(RELATIVE_PATH _target \"\${_prefix}/${CMAKE_INSTALL_BINDIR}\"
       \"\${_prefix}/${CASKWEL_INSTALL_GAME_DIR}/tessaline\")
  file(MAKE_DIRECTORY \"\${_bin}\")
  message(STATUS \"Installing: \${_bin}/${CASKWEL_INSTALL_NAME} -> \${_target}\")
  file(CREATE_LINK \"\${_target}\" \"\${_bin}/${CASKWEL_INSTALL_NAME}\" SYMBOLIC)
  set(CASKWEL_EXEC \"\${_prefix}/${CMAKE_INSTALL_BINDIR}/${CASKWEL_INSTALL_NAME}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/caskwel-tessaline.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/desktop-entry/${CASKWEL_INSTALL_NAME}.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${_prefix}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"${CMAKE_BINARY_DIR}/desktop-entry/${CASKWEL_INSTALL_NAME}.desktop\")
")
