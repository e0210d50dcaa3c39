# cpack, after the install into its staging folder: the package's
# dependencies are the Debian packages of the libraries the staged program
# links, as dpkg-shlibdeps finds them. (CPack's own search runs `file` on
# every file of the package, over a thousand data files: this looks at the
# one program.)
file(GLOB_RECURSE _programs "${CPACK_TEMPORARY_DIRECTORY}/tessaline")
if(NOT _programs)
  message(FATAL_ERROR "no staged program caskwel-tessaline/tessaline below ${CPACK_TEMPORARY_DIRECTORY}")
endif()
list(GET _programs 0 _program)
set(_work "${CPACK_TEMPORARY_DIRECTORY}/../shlibdeps")
file(MAKE_DIRECTORY "${_work}/debian")
file(WRITE "${_work}/debian/control" "Source: caskwel-tessaline\n\nPackage: caskwel-tessaline\nArchitecture: any\n")
execute_process(COMMAND dpkg-shlibdeps -O "${_program}" WORKING_DIRECTORY "${_work}"
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
file(REMOVE_RECURSE "${_work}")
if(NOT _rc EQUAL 0 OR NOT _out MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps failed on ${_program}:\n${_err}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
