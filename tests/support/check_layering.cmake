# Checks the include rules of docs/architecture.md over the source tree:
#  - only platform/ includes SDL, POSIX or other system headers (and SIMD
#    intrinsics come only through platform/simd.h); within it, SDL only in
#    the SDL back-end (platform/sdl/) and the WAVE decoder, which loads SDL
#    itself;
#  - no file outside platform/ includes the back-end table or a back-end
#    (platform/backend.h, platform/sdl/, platform/null/): the engine calls
#    the area headers only;
#  - a layer includes headers of its own folders and of the layers the layer
#    table (cmake/Layers.cmake) says it uses, and no others; the game
#    executable's program/ stands above every layer and may include any of
#    them, but no system header either;
#  - the table itself only lets a layer use layers that come before it;
#  - the input devices (app/input/) never call the message pump that writes
#    them, nor include it or the application: a caller that wants the
#    waiting events taken first pumps, then clears (app/entry.h).
# Run as: cmake -DROOT=<source dir> -P check_layering.cmake
cmake_minimum_required(VERSION 3.22)
include(${ROOT}/cmake/Layers.cmake)
set(system_headers "SDL|SDL2/|unistd\\.h|sys/|dirent\\.h|fcntl\\.h|spawn\\.h|cpuid\\.h|pwd\\.h|strings\\.h|[a-z]*mmintrin\\.h|windows\\.h")
set(failures "")

# The folders of each layer, and the layer of each folder.
set(layer_folders "")
foreach(layer ${CASKWEL_LAYERS})
  if(DEFINED CASKWEL_FOLDERS_${layer})
    set(folders_${layer} ${CASKWEL_FOLDERS_${layer}})
  else()
    set(folders_${layer} ${layer})
  endif()
  foreach(folder ${folders_${layer}})
    set(layer_of_${folder} ${layer})
    list(APPEND layer_folders ${folder})
  endforeach()
endforeach()

set(earlier "")
foreach(layer ${CASKWEL_LAYERS})
  foreach(used ${CASKWEL_USES_${layer}})
    if(NOT used IN_LIST earlier)
      string(APPEND failures "cmake/Layers.cmake: ${layer} uses ${used}, which is not a layer below it\n")
    endif()
  endforeach()
  list(APPEND earlier ${layer})

  set(allowed ${layer} ${CASKWEL_USES_${layer}})
  set(sources "")
  foreach(folder ${folders_${layer}})
    file(GLOB_RECURSE more "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    list(APPEND sources ${more})
  endforeach()
  foreach(f ${sources})
    file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(NOT layer STREQUAL "platform" AND line MATCHES "<(${system_headers})")
        string(APPEND failures "${f}: system header outside platform/: ${line}\n")
      endif()
      if(layer STREQUAL "platform" AND line MATCHES "<(SDL|SDL2/)" AND
         NOT f MATCHES "/platform/sdl/" AND NOT f STREQUAL "${ROOT}/platform/audio/audio_decode.cpp")
        string(APPEND failures "${f}: SDL outside the SDL back-end: ${line}\n")
      endif()
      if(NOT layer STREQUAL "platform" AND line MATCHES "\"platform/(backend\\.h|audio/audio_mixer\\.h|sdl/|null/)")
        string(APPEND failures "${f}: the engine includes a back-end or its table: ${line}\n")
      endif()
      if(line MATCHES "\"([a-z_]+)/" AND CMAKE_MATCH_1 IN_LIST layer_folders)
        set(target "${layer_of_${CMAKE_MATCH_1}}")
        if(NOT target IN_LIST allowed)
          string(APPEND failures "${f}: layer ${layer} includes ${CMAKE_MATCH_1}/ of layer ${target}, which cmake/Layers.cmake does not list among the layers ${layer} uses: ${line}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE sources "${ROOT}/program/*.h" "${ROOT}/program/*.cpp")
foreach(f ${sources})
  file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "<(${system_headers})")
      string(APPEND failures "${f}: system header outside platform/: ${line}\n")
    endif()
    if(line MATCHES "\"platform/(backend\\.h|audio/audio_mixer\\.h|sdl/|null/)")
      string(APPEND failures "${f}: the program includes a back-end or its table: ${line}\n")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE sources "${ROOT}/app/input/*.h" "${ROOT}/app/input/*.cpp")
foreach(f ${sources})
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"app/(entry\\.h|application/)|ProcessSystemEvents[ \t]*\\(")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(APPEND failures "${f}: an input device reaches back into the message pump: ${line}\n")
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Include rules broken:\n${failures}")
endif()
message(STATUS "Include rules kept")
