cmake_minimum_required(VERSION 3.20)
# imgtool smoke names the item that does not load: a sequence folder
# without images fails with its name and exit code 1 (the other items still
# load); a font file naming no class ends the tool with the engine's report,
# and the tool names the font first.
# Run as: cmake -DIMGTOOL=<imgtool> -DWORK=<scratch> -P bad_items.cmake
file(REMOVE_RECURSE "${WORK}")
set(res "${WORK}/Game/Data/Resources")
file(MAKE_DIRECTORY "${res}/-Empty")
file(WRITE "${res}/-Empty/Properties.txt" "CSequence\r\n{\r\n}\r\n")
execute_process(COMMAND "${IMGTOOL}" smoke "${WORK}/Game" "${WORK}/sheet.png"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "Sequences \"Empty\": has no frames")
  message(FATAL_ERROR "an empty sequence: exit code ${rc}:\n${err}")
endif()
if(NOT EXISTS "${WORK}/sheet.png")
  message(FATAL_ERROR "no contact sheet for the items that loaded")
endif()

file(REMOVE_RECURSE "${res}/-Empty")
file(MAKE_DIRECTORY "${res}/Fonts")
file(WRITE "${res}/Fonts/Broken.FONT.TXT" "CNoSuchFontClass\r\n{\r\n}\r\n")
execute_process(COMMAND "${IMGTOOL}" smoke "${WORK}/Game" "${WORK}/sheet.png"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "Fonts \"Fonts/Broken\": a fatal report while it loaded")
  message(FATAL_ERROR "a font naming no class: exit code ${rc}:\n${err}")
endif()

execute_process(COMMAND "${IMGTOOL}" smoke "${WORK}/None" "${WORK}/sheet.png" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "no such folder")
  message(FATAL_ERROR "a missing game folder: exit code ${rc}:\n${err}")
endif()
file(REMOVE_RECURSE "${WORK}")
