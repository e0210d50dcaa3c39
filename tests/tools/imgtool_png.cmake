cmake_minimum_required(VERSION 3.20)
# imgtool draws a pattern and a raw image through "Normal" onto canvases of
# 8 and 24 bits and writes PNG files; bad input ends with a message naming it.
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
