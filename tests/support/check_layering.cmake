# Checks the include rules of docs/architecture.md over the source tree:
#  - only platform/ includes SDL, POSIX or other system headers (and SIMD
#    intrinsics come only through platform/simd.h);
#  - a layer includes headers of its own folder and of the layers below it,
#    never of a layer above it.
# Run as: cmake -DROOT=<source dir> -P check_layering.cmake
set(layers platform foundation objects graphics blit app game bricks ui shell editor)
set(system_headers "SDL|SDL2/|unistd\\.h|sys/|dirent\\.h|fcntl\\.h|spawn\\.h|cpuid\\.h|pwd\\.h|strings\\.h|[a-z]*mmintrin\\.h|windows\\.h")
set(failures "")

list(LENGTH layers count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET layers ${i} layer)
  # The layers above this one.
  set(above "")
  if(i LESS last)
    math(EXPR next "${i} + 1")
    foreach(j RANGE ${next} ${last})
      list(GET layers ${j} higher)
      list(APPEND above ${higher})
    endforeach()
  endif()
  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(f ${sources})
    file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(NOT layer STREQUAL "platform" AND line MATCHES "<(${system_headers})")
        string(APPEND failures "${f}: system header outside platform/: ${line}\n")
      endif()
      foreach(higher ${above})
        if(line MATCHES "\"${higher}/")
          string(APPEND failures "${f}: ${layer}/ includes the higher layer ${higher}/: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Include rules broken:\n${failures}")
endif()
message(STATUS "Include rules kept")
