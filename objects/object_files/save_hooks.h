// Save hooks: saving an object that does not know its own file.
//
// Model
// - Finder functions, registered at run time, map an object to the name of
//   its file (the catalog registry installs the one finder of the game,
//   which asks every catalog whether it holds the object). They are asked in
//   registration order; the first that knows the object answers.
// - The finder list is built empty on first use and released at exit;
//   nothing removes a finder.
// - A file of the player's own that holds what a save does not write back
//   is noted by its loader, and kept as it was beside it before the first
//   save over it (below). The note and whether its copy was made are the
//   one record of that copy for every kind (a set, the statistics): each
//   copy is made and told once a run.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"

class CObject;

// True, with `fileName` set, when the finder knows the object's file.
using ObjectFileFinder = bool (*)(CObject* object, CString& fileName);

// The registered finders, in registration order.
CDynamicArray<ObjectFileFinder>& ObjectFileFinders();

void RegisterObjectFileFinder(ObjectFileFinder finder);

// The name from the first finder that knows the object; false when none
// does.
bool FindObjectFileName(CObject* object, CString& fileName);
// CObject::SaveToFile to the found name with flags 0 (the object's own save
// flags are added; an unchanged file is not rewritten); false when no
// finder knows the object.
bool SaveObject(CObject* object);
// SaveObject for a save the player asked for (or made by editing): when it
// fails, a message box names the file ("Error", "The file "NAME" could not
// be saved. What was there before is unchanged.", with the system's reason
// after "saved: " when a file operation gave one, LastFileError) and the
// error output gets the same line. The file itself is written whole or not
// at all, so the old file stays as it was. An object that no finder knows
// is not saved and nothing is said.
bool SaveObjectOrSay(CObject* object);
// ---- Files that hold what a save drops ----
// A file whose read met text that no save writes back
// (CObjectFile::GetTextNotWrittenBack: a line without "=", a key the
// dynamic properties' block did not know) is noted by the loader of a
// player's own file, with what it met. The first save over it in the run
// that changes it (CObject::SaveToFile) first keeps the file as it was
// beside it (platform::KeepOwnFileAsItWas, "<name> as it was NN") and tells
// the player where, once: a message box ("File kept") and the error
// output. A later save keeps nothing more. When the copy cannot be made
// the save is not made (false; the box says why) and the next save tries
// again.
void NoteFileToKeepAsItWas(const char* name, uint32_t flags, const CString& what);
// SaveToFile's step before it writes over the file: false when the file
// is noted and could not be kept.
bool KeepFileAsItWasBeforeSave(const char* name, uint32_t flags);
// The same step for a save that tells the player in its own words (the
// statistics): the copy made, or why not, and nothing told here.
struct KeptAsItWas {
  enum class Outcome {
    kNothing,  // nothing to keep: not noted, kept already this run, or no file at the name
    kKept,     // kept now as `copy`
    kNotKept,  // could not be kept (`failure`): no save may land over the file
  };
  Outcome outcome = Outcome::kNothing;
  CString what;         // what the read met that no save writes back
  CString file;         // the name its loader read it by
  std::string copy;     // the copy's full name
  std::string failure;  // why it could not be made, in a player's words
};
KeptAsItWas KeepNotedFileAsItWas(const char* name, uint32_t flags);
// Whether the last SaveObject failed for a reason the player was told of
// already, in a box of its own (the file as it was could not be kept): its
// caller says nothing more of it.
bool LastSaveFailureWasTold();

// Whether the found file can be written (CanWriteFile); true when no finder
// knows the object.
bool CanSaveObject(CObject* object);
