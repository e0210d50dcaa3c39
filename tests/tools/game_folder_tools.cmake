cmake_minimum_required(VERSION 3.20)
# vfs-ls and catalog-ls (TOOL, named NAME) on game folders a data author may
# get wrong: --help, a wrong command line, a missing folder, a folder without
# Data, a damaged main archive (reported once, then listed without it), a
# damaged archive below Data (the engine's report, once, exit 255).
# CASE names the one case to run (each is its own test).
include(${CMAKE_CURRENT_LIST_DIR}/tool_checks.cmake)
file(MAKE_DIRECTORY "${WORK}")

# vfs-ls lists FOLDER EXT, catalog-ls FOLDER KINDS: the same two words do.
set(listing Rounds txt)

if(CASE STREQUAL "CommandLine")
run_tool(NAME "${NAME} --help" CODE 0 COMMAND "${TOOL}" --help OUT "^usage: ${NAME} GAMEFOLDER")
run_tool(NAME "${NAME} without arguments" CODE 2 COMMAND "${TOOL}" ERR "^usage: ${NAME}")

endif()

if(CASE STREQUAL "NoGameFolder")
run_tool(NAME "${NAME} on a missing folder" CODE 1 COMMAND "${TOOL}" "${WORK}/no-such-game" ${listing}
         ERR "^${NAME}: ${WORK}/no-such-game: no such folder\n$")
file(WRITE "${WORK}/a-file" "text")
run_tool(NAME "${NAME} on a file" CODE 1 COMMAND "${TOOL}" "${WORK}/a-file" ${listing}
         ERR "^${NAME}: ${WORK}/a-file: not a folder")
file(MAKE_DIRECTORY "${WORK}/no-data/Resources")
run_tool(NAME "${NAME} on a folder without Data" CODE 1 COMMAND "${TOOL}" "${WORK}/no-data" ${listing}
         ERR "^${NAME}: ${WORK}/no-data: not a game folder: it has no \"Data\" folder\n$")

endif()

if(CASE STREQUAL "DamagedArchives")
make_game_folder(damaged-main "Data/Rounds/One.txt" "CRound\r\n{\r\n}\r\n" "Data.ZIP" "not a zip archive at all")
run_tool(NAME "${NAME} with a damaged Data.ZIP" CODE 0 COMMAND "${TOOL}" "${WORK}/damaged-main" ${listing}
         OUT "One" ERR_ONCE "Data.ZIP: not a readable zip archive (damaged, empty or compressed); the game skips it")

make_game_folder(damaged-below "Data/Rounds/One.txt" "CRound\r\n{\r\n}\r\n" "Data/Rounds.zip" "not a zip archive")
run_tool(NAME "${NAME} with a damaged archive below Data" CODE 255 COMMAND "${TOOL}" "${WORK}/damaged-below"
         ${listing} ERR_ONCE "It may be an empty or damaged archive.")
endif()

if(CASE STREQUAL "MissingListedFolder")
make_game_folder(game "Data/Rounds/One.txt" "CRound\r\n{\r\n}\r\n")
run_tool(NAME "${NAME} on a folder the game does not see" CODE 1 COMMAND "${TOOL}" "${WORK}/game" No/Such/Folder txt
         ERR "^${NAME}: No/Such/Folder: no such folder in the data folder [^\n]*\n$")
run_tool(NAME "${NAME} on a folder without such names" CODE 0 COMMAND "${TOOL}" "${WORK}/game" Rounds wav)
endif()

if(CASE STREQUAL "ToolArchives")
# Stored archives as standard tools write them, with a comment (zip -z) and
# with zip64 end records (zip -fz), as the main archive and below Data.
find_program(ZIP zip REQUIRED)
foreach(form comment zip64)
  make_game_folder(${form} "source/Rounds/Zipped.txt" "CRound\r\n{\r\n}\r\n"
                   "source/Sounds/Bang.wav" "RIFF not really")
  if(form STREQUAL "comment")
    file(WRITE "${WORK}/${form}/comment.txt" "An archive comment\n")
    set(options -0 -z)
    set(input INPUT_FILE "${WORK}/${form}/comment.txt")
  else()
    set(options -0 -fz)
    set(input "")
  endif()
  execute_process(COMMAND "${ZIP}" -q ${options} -r ../Data.ZIP Rounds WORKING_DIRECTORY "${WORK}/${form}/source"
                  ${input} RESULT_VARIABLE rc)
  execute_process(COMMAND "${ZIP}" -q ${options} ../../Data/Sounds.zip Bang.wav
                  WORKING_DIRECTORY "${WORK}/${form}/source/Sounds" ${input} RESULT_VARIABLE rc2)
  if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0)
    message(FATAL_ERROR "zip ${options} failed")
  endif()
  run_tool(NAME "${NAME} over a ${form} main archive" CODE 0 COMMAND "${TOOL}" "${WORK}/${form}" Rounds txt
           OUT "Zipped.txt[^\n]*Data.ZIP")
  run_tool(NAME "${NAME} over a ${form} archive below Data" CODE 0 COMMAND "${TOOL}" "${WORK}/${form}" Sounds wav
           OUT "Bang.wav[^\n]*Sounds.zip")
endforeach()
endif()
