# make install (cmake --install BUILD [--prefix PREFIX]): the game as a
# desktop installs it, below the prefix:
#   lib/caskwel-tessaline/        the game folder: the executable
#                                 "tessaline" (and, in a tree with shared
#                                 layers, their libraries), the player's manual
#                                 "readme.htm" and the editor's page
#                                 "editor.htm" beside it and the data folder
#                                 "Data" with the picture caches of
#                                 Data/Cache and their records (kept current
#                                 by content, whatever the copy does to file
#                                 times: graphics/cache/cache_record.h),
#                                 and "Installed.txt", which marks the
#                                 folder as one the game never writes
#   bin/caskwel-tessaline         a symbolic link to the executable; the game
#                                 finds its folder through the link (below
#                                 the prefix /usr: games/caskwel-tessaline)
#   share/applications/caskwel-tessaline.desktop
#                                 the menu entry, starting the link by its
#                                 full path
#   share/icons/hicolor/NxN/apps/caskwel-tessaline.png
#                                 its icon at 32, 64 and 128 pixels, drawn by
#                                 make-art --icon
#   share/metainfo/caskwel-tessaline.metainfo.xml
#                                 the AppStream record of the game
#   share/man/man6/caskwel-tessaline.6.gz
#                                 the manual page
#   share/doc/caskwel-tessaline/  copyright (the game's and the DejaVu
#                                 faces') and changelog.gz
# The installed game folder is read, never written: the game keeps what it
# writes in the user's folders (see ProbeWritableFolder in app/entry.h).
# The install copies what the build made (target game-folder, which ./run.sh
# builds, or the default target): when any of it is missing it stops before
# copying anything and names the target to build.
# cmake/Package.cmake makes a Debian package of the same files (cpack).
include(GNUInstallDirs)

set(CASKWEL_INSTALL_NAME caskwel-tessaline)
set(CASKWEL_INSTALL_GAME_DIR ${CMAKE_INSTALL_LIBDIR}/${CASKWEL_INSTALL_NAME})
set(CASKWEL_VERSION 1.0)
set(CASKWEL_MAINTAINER "Caskwel Tessaline developers <caskwel-tessaline@example.org>")
set(_package_files ${CMAKE_CURRENT_LIST_DIR}/package)

# First of all install rules: everything the rules below copy must exist.
# The data steps are known by their stamps (cmake/GameFolder.cmake).
get_property(_data_stamps GLOBAL PROPERTY CASKWEL_GAME_DATA_STAMPS)
set(_needed ${_data_stamps} ${CMAKE_BINARY_DIR}/readme.htm ${CMAKE_BINARY_DIR}/editor.htm)
foreach(_size 32 64 128)
  list(APPEND _needed ${CMAKE_BINARY_DIR}/desktop-icons/${_size}/${CASKWEL_INSTALL_NAME}.png)
endforeach()
install(CODE "
  set(CASKWEL_NEEDED \"$<TARGET_FILE:tessaline>;${_needed}\")
  set(CASKWEL_BUILD_DIR \"${CMAKE_BINARY_DIR}\")
  include(\"${_package_files}/check_built.cmake\")
")

install(TARGETS tessaline RUNTIME DESTINATION ${CASKWEL_INSTALL_GAME_DIR})
# A tree with shared layers (CASKWEL_SHARED_LAYERS: the sanitizer test tree)
# installs them beside the executable.
if(CASKWEL_SHARED_LAYERS)
  install(TARGETS ${CASKWEL_LAYERS} LIBRARY DESTINATION ${CASKWEL_INSTALL_GAME_DIR})
endif()
# The assembled data folder (target game-folder), named here as
# cmake/GameFolder.cmake names it: that file's variables live in data/'s
# scope only.
set(_data_folder ${CMAKE_BINARY_DIR}/Data)
install(DIRECTORY ${_data_folder}/ DESTINATION ${CASKWEL_INSTALL_GAME_DIR}/Data)
install(FILES ${CMAKE_BINARY_DIR}/readme.htm ${CMAKE_BINARY_DIR}/editor.htm DESTINATION ${CASKWEL_INSTALL_GAME_DIR})
# The mark of an installed game folder (kInstalledMarkerName, app/entry.h):
# the game never writes into a folder that holds it, whoever runs it, root
# included.
install(FILES ${_package_files}/Installed.txt DESTINATION ${CASKWEL_INSTALL_GAME_DIR})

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
# The game folder is what ./run.sh builds: with the icons in it, an install
# right after ./run.sh finds everything.
add_dependencies(game-folder desktop-icons)

# The manual page, the AppStream record, the copyright file and the
# changelog, made at install time (gzip -9n, as Debian's tools compress).
configure_file(${_package_files}/caskwel-tessaline.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/package-files/${CASKWEL_INSTALL_NAME}.metainfo.xml @ONLY)
configure_file(${_package_files}/changelog.in ${CMAKE_BINARY_DIR}/package-files/changelog @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package-files/${CASKWEL_INSTALL_NAME}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(CODE "
  set(CASKWEL_OUT \"${CMAKE_BINARY_DIR}/package-files\")
  set(CASKWEL_PACKAGE_FILES \"${_package_files}\")
  set(CASKWEL_FONT_LICENCE \"${_data_folder}/Resources/Fonts/DejaVu Fonts License\")
  include(\"${_package_files}/make_docs.cmake\")
")
install(FILES ${CMAKE_BINARY_DIR}/package-files/caskwel-tessaline.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/package-files/copyright ${CMAKE_BINARY_DIR}/package-files/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CASKWEL_INSTALL_NAME})

# The link and the menu entry depend on the prefix the install is made to,
# which `cmake --install --prefix` may change: both are made at install time.
# Below /usr (a package) the command goes where Debian's games keep theirs,
# /usr/games; elsewhere to the prefix's bin/.
install(CODE "
  set(_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(_bindir ${CMAKE_INSTALL_BINDIR})
  if(_prefix STREQUAL \"/usr\")
    set(_bindir games)
  endif()
  set(_bin \"\$ENV{DESTDIR}\${_prefix}/\${_bindir}\")
  file(RELATIVE_PATH _target \"\${_prefix}/\${_bindir}\"
       \"\${_prefix}/${CASKWEL_INSTALL_GAME_DIR}/tessaline\")
  file(MAKE_DIRECTORY \"\${_bin}\")
  message(STATUS \"Installing: \${_bin}/${CASKWEL_INSTALL_NAME} -> \${_target}\")
  file(CREATE_LINK \"\${_target}\" \"\${_bin}/${CASKWEL_INSTALL_NAME}\" SYMBOLIC)
  set(CASKWEL_EXEC \"\${_prefix}/\${_bindir}/${CASKWEL_INSTALL_NAME}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/caskwel-tessaline.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/desktop-entry/${CASKWEL_INSTALL_NAME}.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${_prefix}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"${CMAKE_BINARY_DIR}/desktop-entry/${CASKWEL_INSTALL_NAME}.desktop\")
")
