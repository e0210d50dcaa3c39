cmake_minimum_required(VERSION 3.20)
# imgtool draws a pattern, a raw image and coded sprites onto canvases of
# every depth and writes PNG files; bad input ends with a message naming it.
function(expect_png file)
  file(READ "${file}" head LIMIT 16 HEX)
  if(NOT head STREQUAL "89504e470d0a1a0a0000000d49484452")
    message(FATAL_ERROR "${file} is not a PNG file: ${head}")
  endif()
endfunction()

execute_process(COMMAND "${IMGTOOL}" --pattern rings --size 40x30 --source-depth 16 --canvas-depth 8 --opacity 0.5
                        "${WORK}/rings.png" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "imgtool onto 8 bits gave exit code ${rc}: ${err}")
endif()
expect_png("${WORK}/rings.png")

# A raw 2 x 2 16-bit image of 8 bytes ('A' = 0x41 each).
file(WRITE "${WORK}/raw16.bin" "AAAAAAAA")
execute_process(COMMAND "${IMGTOOL}" --raw "${WORK}/raw16.bin" 2x2x16 --canvas-depth 24 "${WORK}/raw.png"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "imgtool --raw gave exit code ${rc}: ${err}")
endif()
expect_png("${WORK}/raw.png")

execute_process(COMMAND "${IMGTOOL}" --raw "${WORK}/raw16.bin" 4x4x16 "${WORK}/short.png"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "raw16.bin: holds 8 bytes, 32 expected")
  message(FATAL_ERROR "a short raw file gave exit code ${rc}: ${err}")
endif()

# A coded sprite over the checkerboard at every canvas depth: 16-bit layers
# onto 16, 24 and 32 bits ("Normal"), 24-bit layers onto 24 and 32 bits and
# 8-bit bands onto 8 bits ("Transparent Mask").
foreach(run "16;16;Normal" "16;24;Normal" "16;32;Normal" "24;24;Transparent Mask" "24;32;Transparent Mask"
            "8;8;Transparent Mask")
  list(GET run 0 sd)
  list(GET run 1 cd)
  list(GET run 2 blit)
  execute_process(COMMAND "${IMGTOOL}" --pattern rings --size 40x30 --source-depth ${sd} --code --canvas-depth ${cd}
                          --blit "${blit}" "${WORK}/coded-${sd}-${cd}.png" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "imgtool --code ${sd} onto ${cd} gave exit code ${rc}: ${err}")
  endif()
  expect_png("${WORK}/coded-${sd}-${cd}.png")
endforeach()

execute_process(COMMAND "${IMGTOOL}" --code --source-depth 32 "${WORK}/coded-32.png" RESULT_VARIABLE rc
                ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "32-bit sources are not drawn coded")
  message(FATAL_ERROR "--code of a 32-bit source gave exit code ${rc}: ${err}")
endif()
