cmake_minimum_required(VERSION 3.20)
# objtool normalize on a hand-edited file of a game class (keys out of order,
# other letter case, a separator line, LF line ends) prints the text the
# game would write back: the class's key order and spelling, tabs, CRLF.
# A file of a class nobody registered ends with the fatal report.
set(input "${WORK}/Module Info.txt")
file(WRITE "${input}"
     "CModuleInfo\n{\nbuild number=7\n----------\n  Module Display Name=Tessaline Test\n}\n")
# Through a file, compared by digest: CMake's captured and read texts lose
# their carriage returns.
execute_process(COMMAND "${OBJTOOL}" normalize "${input}" OUTPUT_FILE "${WORK}/normalized.txt" ERROR_VARIABLE err
                RESULT_VARIABLE rc)
file(SHA256 "${WORK}/normalized.txt" got)
file(READ "${WORK}/normalized.txt" out)
set(expected "CModuleInfo\r\n{\r\n\tModule Display Name=Tessaline Test\r\n\tBuild Number=7\r\n"
             "\tDisplay Version Number=1.0\r\n}\r\n")
string(JOIN "" expected ${expected})
string(SHA256 want "${expected}")
if(NOT rc EQUAL 0 OR NOT got STREQUAL want)
  message(FATAL_ERROR "objtool normalize gave exit code ${rc}, output:\n${out}\nerrors:\n${err}")
endif()

set(unknown "${WORK}/Unknown.txt")
file(WRITE "${unknown}" "CNoSuchClass\r\n{\r\n}\r\n")
execute_process(COMMAND "${OBJTOOL}" normalize "${unknown}" OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT err MATCHES "there is no class with that name")
  message(FATAL_ERROR "objtool normalize of an unknown class gave exit code ${rc}, errors:\n${err}")
endif()
