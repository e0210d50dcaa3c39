cmake_minimum_required(VERSION 3.20)
# imgtool smoke over a copy of the assembled art data set (the build
# folder's Data/Resources), in steps that share the copy:
#   FirstRun     a fresh copy; every item loads, the caches are built (the
#                loaders say "Building", the shell's art among them), no
#                fatal report, a contact sheet.
#   SecondRun    the same copy again, twice: every item comes from the
#                caches, no "Building" message.
#   TextSources  after the first run every text source (side files,
#                Properties.txt, fonts, overlays) is byte for byte what
#                data/Resources holds, and no text file was added: the game
#                rewrites nothing. The rounds are compared with the data
#                build's copies, which hold the thumbnails it took.
# Run as: cmake -DIMGTOOL=<imgtool> -DDATA=<Data> -DSOURCES=<data/Resources> -DWORK=<scratch> -DCASE=<step> -P art_smoke.cmake
set(game "${WORK}/Game")

function(run_smoke out_stdout)
  execute_process(COMMAND "${IMGTOOL}" smoke "${game}" "${WORK}/contact-sheet.png"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "imgtool smoke gave exit code ${rc}:\n${err}\n${out}")
  endif()
  if(err MATCHES "FATAL|Fatal")
    message(FATAL_ERROR "imgtool smoke reported a fatal error:\n${err}")
  endif()
  set(${out_stdout} "${out}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "FirstRun")
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${game}/Data")
  file(COPY "${DATA}/Resources" DESTINATION "${game}/Data")
  run_smoke(out)
  if(NOT out MATCHES "Building Frame \"Splash\" from Source File" OR NOT out MATCHES "Building sequence \"Resources/Ball\"")
    message(FATAL_ERROR "the first run built no caches:\n${out}")
  endif()
  # The shell's art is on the sheet: the skin's pieces, the scoreboard's
  # frame and advertisements, the small signs and the ships a player picks.
  foreach(item "Frame \"Window Face\"" "Frame \"Window Corner Top Left\"" "Frame \"Button Rim Top\""
               "Frame \"Score Board Frame\"" "Frame \"Ring Hunt Advertisement\""
               "sequence \"Resources/Locked Checkpoint\"" "sequence \"Resources/Loading Feedback\""
               "sequence \"Resources/Number Changed Effect\""
               "sequence \"Resources/Player Parts/Selectable Player Ships/")
    string(FIND "${out}" "Building ${item}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the contact sheet lacks ${item}:\n${out}")
    endif()
  endforeach()
  foreach(catalog Frames Sequences Fonts "Frame Overlay Options")
    if(NOT out MATCHES "imgtool smoke: ${catalog}: [1-9][0-9]* items")
      message(FATAL_ERROR "no items of ${catalog}:\n${out}")
    endif()
  endforeach()
  file(READ "${WORK}/contact-sheet.png" head LIMIT 8 HEX)
  if(NOT head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "no contact sheet was written")
  endif()
elseif(CASE STREQUAL "SecondRun")
  # Twice: the first pass may remake frame bodies from their ".Frame" copies
  # (which says nothing); the second reads every body as it was written, so
  # a body the reader's checks refused would be built again.
  foreach(pass 1 2)
    run_smoke(out)
    if(out MATCHES "Building")
      message(FATAL_ERROR "the second run (pass ${pass}) built again:\n${out}")
    endif()
  endforeach()
elseif(CASE STREQUAL "TextSources")
  file(GLOB_RECURSE sources RELATIVE "${SOURCES}" "${SOURCES}/*")
  # Compared by their hashes, in this process (a process per file is slow).
  foreach(file IN LISTS sources)
    if(NOT EXISTS "${game}/Data/Resources/${file}")
      message(FATAL_ERROR "${file}: the game removed it")
    endif()
    if(file MATCHES "\\.Vantorel$")
      file(SHA256 "${DATA}/Resources/${file}" source)
    else()
      file(SHA256 "${SOURCES}/${file}" source)
    endif()
    file(SHA256 "${game}/Data/Resources/${file}" now)
    if(NOT source STREQUAL now)
      file(READ "${game}/Data/Resources/${file}" now)
      message(FATAL_ERROR "${file}: the game rewrote it:\n${now}")
    endif()
  endforeach()
  file(GLOB_RECURSE texts RELATIVE "${game}/Data/Resources" "${game}/Data/Resources/*.txt"
       "${game}/Data/Resources/*.TXT" "${game}/Data/Resources/*.FOO")
  foreach(file IN LISTS texts)
    if(NOT EXISTS "${SOURCES}/${file}")
      message(FATAL_ERROR "${file}: the game wrote a text file that data/Resources lacks")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
