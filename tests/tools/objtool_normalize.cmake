cmake_minimum_required(VERSION 3.20)
# objtool normalize on a hand-edited file of a game class (keys out of order,
# other letter case, a separator line, LF line ends) prints the text the
# game would write back: the class's key order and spelling, tabs, CRLF.
# A file of a class nobody registered ends with the fatal report; a file
# written compressed reads as its text does.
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

# A file written compressed, as a player's round set is saved (one zlib block
# behind its marker and two sizes), reads as its text does.
set(packed "${WORK}/Packed.txt")
execute_process(COMMAND printf "\\001\\066\\000\\000\\000\\067\\000\\000\\000\\170\\234\\163\\366\\315\\117\\051\\315\\111\\365\\314\\113\\313\\347\\345\\252\\346\\345\\342\\204\\360\\025\\134\\062\\213\\013\\162\\022\\053\\025\\374\\022\\163\\123\\155\\003\\022\\223\\263\\123\\123\\024\\040\\122\\274\\134\\265\\274\\134\\000\\371\\005\\021\\233"
                OUTPUT_FILE "${packed}" RESULT_VARIABLE rc)
file(SIZE "${packed}" size)
if(NOT rc EQUAL 0 OR NOT size EQUAL 63)
  message(FATAL_ERROR "the compressed fixture was not written (${size} bytes)")
endif()
execute_process(COMMAND "${OBJTOOL}" normalize "${packed}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^CModuleInfo" OR NOT out MATCHES "Module Display Name=Packed Module")
  message(FATAL_ERROR "objtool normalize of a compressed file gave exit code ${rc}, output:\n${out}\nerrors:\n${err}")
endif()
