# A Debian package of the installed game (cmake/Install.cmake):
#   cd build && cpack -G DEB
# makes caskwel-tessaline_<version>_<arch>.deb in the build folder. The
# package installs below /usr what `cmake --install` installs below a prefix:
# the command /usr/games/caskwel-tessaline, the read-only game folder
# /usr/lib/caskwel-tessaline (with its picture caches), the menu entry, the
# icons, the AppStream record, the manual page and the copyright file. The
# executable is stripped; the dependencies are the Debian packages of the
# libraries it links (dpkg-shlibdeps on the staged program:
# package/package_depends.cmake).
set(CPACK_PACKAGE_NAME ${CASKWEL_INSTALL_NAME})
set(CPACK_PACKAGE_VERSION ${CASKWEL_VERSION})
set(CPACK_PACKAGE_VENDOR "Caskwel Tessaline developers")
set(CPACK_PACKAGE_CONTACT "${CASKWEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "brick-breaking arcade game with a level editor")
set(CPACK_PACKAGE_DESCRIPTION "Steer the ship along the bottom of the playfield with the mouse or a
joystick, keep the balls in play and clear every brick of a round.
Destroyed bricks drop power-ups that change the ship, the balls or the
shots; some bricks need several hits, explode, move, teleport or switch.
The game comes with round sets of its own and a level editor.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CASKWEL_MAINTAINER}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package/package_depends.cmake)
# Root owns every file; folders 0755, files 0644, the program 0755.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Only the game: the tests and tools have no install rules.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
