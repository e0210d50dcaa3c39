cmake_minimum_required(VERSION 3.20)
# imgtool dump codes a picture and prints each stream's codes row by row.
# A raw 8-bit row of nine equal pixels then six alternating ones gives one
# repeat run and one literal run (one literal at threshold 64); the rings
# pattern in band mode fills the main stream and the band of alpha 128
# (stream 3); a target alpha coding cannot serve is reported, and a short
# raw file is refused with its reason.
set(raw "${WORK}/row.raw")
file(WRITE "${raw}" "AAAAAAAAABCBCBC")
execute_process(COMMAND "${IMGTOOL}" dump --raw "${raw}" 15x1x8 --payload OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "15 x 1, 8-bit, kind 2, repeat threshold 8"
   OR NOT out MATCHES "main stream: 13 bytes\n  row 0 @4: repeat 9 of 41 literal 6 \\[424342434243\\]\n"
   OR NOT out MATCHES "stream 4: none")
  message(FATAL_ERROR "imgtool dump of a raw row gave exit code ${rc}, output:\n${out}\nerrors:\n${err}")
endif()

execute_process(COMMAND "${IMGTOOL}" dump --raw "${raw}" 15x1x8 --threshold 64 OUTPUT_VARIABLE out
                ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "row 0 @4: literal 15\n")
  message(FATAL_ERROR "imgtool dump at threshold 64 gave exit code ${rc}, output:\n${out}\nerrors:\n${err}")
endif()

execute_process(COMMAND "${IMGTOOL}" dump --pattern rings --size 16x12 --mode bands --target 8 OUTPUT_VARIABLE out
                ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "16 x 12, 32-bit, kind 2" OR NOT out MATCHES "main stream: [0-9]+ bytes"
   OR NOT out MATCHES "stream 1: none" OR NOT out MATCHES "stream 3: [0-9]+ bytes"
   OR NOT out MATCHES "row 11 @[0-9]+: literal 1 skip 14 literal 1")
  message(FATAL_ERROR "imgtool dump of the rings in band mode gave exit code ${rc}, output:\n${out}\nerrors:\n${err}")
endif()

execute_process(COMMAND "${IMGTOOL}" dump --size 8x8 --target 32 OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT out MATCHES "not coded")
  message(FATAL_ERROR "imgtool dump in alpha mode for a 32-bit target gave exit code ${rc}, output:\n${out}")
endif()

execute_process(COMMAND "${IMGTOOL}" dump --raw "${raw}" 16x1x8 OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT err MATCHES "row.raw: holds 15 bytes, 16 expected")
  message(FATAL_ERROR "imgtool dump of a short raw file gave exit code ${rc}, errors:\n${err}")
endif()
