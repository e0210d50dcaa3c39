cmake_minimum_required(VERSION 3.20)
# objtool on files a data author may get wrong: each gets its own message,
# with the line where there is one, and exit code 1; keys the game does not
# read are listed with their lines, and kept, while the file still
# normalizes; --help exits 0.
# CASE names the one case to run (each is its own test).
include(${CMAKE_CURRENT_LIST_DIR}/tool_checks.cmake)
file(MAKE_DIRECTORY "${WORK}")

if(CASE STREQUAL "CommandLine")
run_tool(NAME "objtool --help" CODE 0 COMMAND "${OBJTOOL}" --help OUT "^usage: objtool normalize \\[--game GAMEFOLDER\\] FILE")
run_tool(NAME "objtool with a wrong command" CODE 2 COMMAND "${OBJTOOL}" check "${WORK}/x.txt" ERR "^usage: objtool")
run_tool(NAME "objtool with an option it does not know" CODE 2 COMMAND "${OBJTOOL}" normalize --games "${WORK}" "${WORK}/x.txt"
         ERR "^usage: objtool")
run_tool(NAME "objtool with a missing game folder" CODE 1 COMMAND "${OBJTOOL}" normalize --game "${WORK}/no-game" "${WORK}/x.txt"
         ERR "^objtool: ${WORK}/no-game: no such folder\n$")

endif()

if(CASE STREQUAL "MissingFileAndFolder")
run_tool(NAME "objtool on a missing file" CODE 1 COMMAND "${OBJTOOL}" normalize "${WORK}/missing.txt"
         ERR "^objtool: ${WORK}/missing.txt: no such file\n$")
file(MAKE_DIRECTORY "${WORK}/a-folder.txt")
run_tool(NAME "objtool on a folder" CODE 1 COMMAND "${OBJTOOL}" normalize "${WORK}/a-folder.txt"
         ERR "^objtool: ${WORK}/a-folder.txt: a folder, not an object file\n$")
endif()

if(CASE STREQUAL "DamagedBlocksByLine")
file(WRITE "${WORK}/empty.txt" "\r\n  \r\n")
run_tool(NAME "objtool on an empty file" CODE 1 COMMAND "${OBJTOOL}" normalize "${WORK}/empty.txt"
         ERR "^objtool: ${WORK}/empty.txt: empty: an object file starts with its class line\n$")
file(WRITE "${WORK}/open.txt" "CModuleInfo\r\n{\r\n\tBuild Number=7\r\n\tModule Display Name=Open\r\n")
run_tool(NAME "objtool on an unterminated block" CODE 1 COMMAND "${OBJTOOL}" normalize "${WORK}/open.txt"
         ERR "^objtool: ${WORK}/open.txt: line 4: the file ends inside the block of CModuleInfo: a closing \"}\" is missing\n$")
file(WRITE "${WORK}/no-brace.txt" "CModuleInfo\r\n\r\nBuild Number=7\r\n}\r\n")
run_tool(NAME "objtool on a block without its brace" CODE 1 COMMAND "${OBJTOOL}" normalize "${WORK}/no-brace.txt"
         ERR "^objtool: ${WORK}/no-brace.txt: line 3: the class line \"CModuleInfo\" is not followed by a line \"{\"\n$")

endif()

if(CASE STREQUAL "DroppedKeysByLine")
# Keys not read and lines not written back, in the file's order; a scoped
# key is kept as it was written.
file(WRITE "${WORK}/dropped.txt"
     "CModuleInfo\n{\n\tBuild Number=7\n\tColour Depth=16\n\n\tA note without equals\n\tModule Display Name=Kept\n"
     "\tFoo:: Build Number=9\n\tBuild Numbr=8\n}\n")
set(listed "objtool: ${WORK}/dropped.txt: line")
run_tool(NAME "objtool listing keys not read" CODE 0 COMMAND "${OBJTOOL}" normalize "${WORK}/dropped.txt"
         OUT "Kept[\r\n]+\tFoo:: Build Number=9[\r\n]+\tBuild Numbr=8[\r\n]+\tBuild Number=7[\r\n]+\tColour Depth=16[\r\n]"
         ERR "^${listed} 4: key \"Colour Depth\" is not a property of CModuleInfo; the game does not read it\n${listed} 6: a line without \"=\"; the game does not write it back\n${listed} 8: key \" Build Number\" is not a property of CModuleInfo; the game does not read it\n${listed} 9: key \"Build Numbr\" is not a property of CModuleInfo; the game does not read it\n$")
endif()

if(CASE STREQUAL "RoundsOfAGameFolder")
# A round of the game folder it lies in normalizes without --game (its
# names resolve against that folder's catalogs); a name no catalog holds is
# one line and exit code 1, not the game's fatal page.
file(REMOVE_RECURSE "${WORK}/game")
file(COPY "${DATA}" DESTINATION "${WORK}/game")
set(round "${WORK}/game/Data/Resources/Vantorel Tessaline Standard/03 Optional Extras.Vantorel")
run_tool(NAME "objtool on a shipped round" CODE 0 COMMAND "${OBJTOOL}" normalize "${round}"
         OUT "^CBrickLayout\r?\n{\r?\n\tDisplay Name=Optional Extras")
file(READ "${round}" text)
string(REPLACE "Style Sheet=Red/Grey Optional" "Style Sheet=Red/No Such Sheet" text "${text}")
file(WRITE "${WORK}/game/Data/Resources/Damaged.Vantorel" "${text}")
run_tool(NAME "objtool on a round naming a missing style sheet" CODE 1
         COMMAND "${OBJTOOL}" normalize "${WORK}/game/Data/Resources/Damaged.Vantorel"
         ERR "^objtool: ${WORK}/game/Data/Resources/Damaged.Vantorel: [^\n]*No Such Sheet[^\n]*\n$")
run_tool(NAME "objtool on the same round with --game" CODE 1
         COMMAND "${OBJTOOL}" normalize --game "${WORK}/game" "${WORK}/game/Data/Resources/Damaged.Vantorel"
         ERR "^objtool: [^\n]*Damaged.Vantorel: [^\n]*No Such Sheet[^\n]*\n$")
endif()
