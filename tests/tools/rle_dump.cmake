cmake_minimum_required(VERSION 3.20)
# rle-dump codes a picture and prints each stream's codes row by row.
# A raw 8-bit row of nine equal pixels then six alternating ones gives one
# repeat run and one literal run; the built-in disc in band mode fills the
# main stream and the soft bands; a target alpha coding cannot serve is
# reported, and a bad picture shape is refused with its reason.
set(raw "${WORK}/row.raw")
file(WRITE "${raw}" "AAAAAAAAABCBCBC")
execute_process(COMMAND "${RLE_DUMP}" --raw "${raw}" 15x1x8 OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "15 x 1, 8-bit, kind 2" OR NOT out MATCHES "row 0 @4: repeat 9 of 41 literal 6\n"
   OR NOT out MATCHES "stream 4: none")
  message(FATAL_ERROR "rle-dump of a raw row gave exit code ${rc}, output:\n${out}\nerrors:\n${err}")
endif()

execute_process(COMMAND "${RLE_DUMP}" --disc 16 --mode bands --target 8 OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "32-bit, kind 2" OR NOT out MATCHES "main stream: [0-9]+ bytes"
   OR NOT out MATCHES "stream 1: [0-9]+ bytes" OR NOT out MATCHES "row 15 @[0-9]+: skip 16")
  message(FATAL_ERROR "rle-dump of the disc in band mode gave exit code ${rc}, output:\n${out}\nerrors:\n${err}")
endif()

execute_process(COMMAND "${RLE_DUMP}" --disc 8 --target 32 OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT out MATCHES "not coded")
  message(FATAL_ERROR "rle-dump in alpha mode for a 32-bit target gave exit code ${rc}, output:\n${out}")
endif()

execute_process(COMMAND "${RLE_DUMP}" --raw "${raw}" 16x1x8 OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT err MATCHES "15 bytes, 16x1x8 needs 16")
  message(FATAL_ERROR "rle-dump of a short raw file gave exit code ${rc}, errors:\n${err}")
endif()
