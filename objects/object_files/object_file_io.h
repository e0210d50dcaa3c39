// Pieces of the object-file code that CObject's own save and load
// (objects/classes/object_files.cpp) share with the loaders here.
//
// Threads: main thread only.
#pragma once

#include <bit>
#include <cstdint>

#include "foundation/system/system.h"
#include "foundation/text/string.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/property.h"

class CObject;

// Names the file being loaded in CurrentReferrerName for the length of one
// load, then puts the earlier text back.
class CReferrerScope {
 public:
  explicit CReferrerScope(const char* name) : m_Saved(CurrentReferrerName()) { CurrentReferrerName().AssignText(name); }
  ~CReferrerScope() { CurrentReferrerName() = m_Saved; }
  CReferrerScope(const CReferrerScope&) = delete;
  CReferrerScope& operator=(const CReferrerScope&) = delete;

 private:
  CString m_Saved;
};

// Makes `file` the one whose read NoteRepairAtLoad notes, for the length of
// one read (the object's OnLoaded included), then puts the earlier one back.
class CObjectFileReadingScope {
 public:
  explicit CObjectFileReadingScope(CObjectFile& file);
  ~CObjectFileReadingScope();
  CObjectFileReadingScope(const CObjectFileReadingScope&) = delete;
  CObjectFileReadingScope& operator=(const CObjectFileReadingScope&) = delete;

 private:
  CObjectFile* m_Saved;
};

// BeginLoad, reset, the text read at the file's position, OnLoaded on
// success.
bool ReadResetObject(CObject* object, CObjectFile& file);

// Writes the memory file's bytes to the named file: into an archive member
// where the write search order leads there, else as a new disk file renamed
// over the old one once every byte arrived. False leaves the old file.
bool WriteObjectFileFromMemory(const char* name, uint32_t flags, CObjectFile& memory);

// A float of the binary form, as its 32 bits.
inline void WriteObjectFloat(CObjectFile& file, float value) { file.WriteInt32(std::bit_cast<int32_t>(value)); }

// Whether the descriptor's field travels in binary object files.
inline bool IsBinarySaved(const CProperty* property) {
  return property->IsSavedInBinary() && property->IsSavedInObjectFiles();
}
