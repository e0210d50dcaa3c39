// Object files: loading objects by file name, saving, and objects read from
// memory. CObject's own save and load are in objects/classes/object_files.cpp.
#include "objects/object_files/object_file.h"

#include <cstring>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/system.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file_damage.h"
#include "objects/object_files/object_file_io.h"
#include "objects/object_files/save_hooks.h"
#include "objects/objects_context.h"

namespace {

// OnLoaded gets a slot that accepts nothing: no loader hands objects on.
void NotifyLoaded(CObject* object) {
  CObject* unused = nullptr;
  CObjectResultSlot slot(&unused, CClassThatCanNotBeConstructedOrDerivedFrom::SGetClassInfo());
  object->OnLoaded(&slot);
}

// The first non-blank line, unchanged (8-bit).
CString ReadClassLine(CObjectFile& file) {
  SkipTextByteOrderMark(file);
  CString line;
  if (!file.ReadNonBlankLine(line)) line.Empty();
  if (line.IsWide()) line.MakeNarrow();
  return line;
}

// Copies the whole memory file into `target`, which is closed; false when a
// byte did not arrive (a short write, a failed compression at close).
bool CopyAndClose(CObjectFile& memory, CFile& target) {
  const bool copied = memory.CopyTo(target);
  const bool closed = target.Close();
  return copied && closed;
}

// Whether the write search order of CFile would take the name to an archive
// (an existing member or a member to append) rather than to the disk.
bool WritesIntoArchive(const char* name, uint32_t flags) {
  if (std::strchr(name, ';')) return true;
  if ((flags & FILE_DISK_ONLY) || IsAbsoluteFileName(name)) return false;
  return ExistsInZipArchives(name, flags);
}

// Saves the memory file's bytes as the disk file at `name`. The file
// object's save (FILE_CREATE on disk) writes a new file beside the target
// and renames it over the target only when every byte arrived, so a failed
// save (full disk, failed compression, missing folder) leaves the old file.
bool ReplaceDiskFile(const char* name, uint32_t flags, CObjectFile& memory) {
  uint32_t diskFlags = flags;
  if (IsAbsoluteFileName(name)) diskFlags |= FILE_DISK_ONLY;
  const CString path = GetDiskPath(name, diskFlags);

  // Renaming would replace a read-only file that opening refuses.
  if (!(flags & FILE_CLEAR_READ_ONLY) && IsReadOnlyFile(path.GetText())) return false;

  CFile target;
  const uint32_t open = FILE_DISK_ONLY | FILE_CREATE | FILE_WRITE | (flags & (FILE_COMPRESSED | FILE_CREATE_FOLDERS));
  if (!target.Open(path.GetText(), open)) return false;
  return CopyAndClose(memory, target);
}

}  // namespace

void SkipTextByteOrderMark(CObjectFile& file) {
  if (file.Tell() != 0) return;
  uint8_t start[3] = {0, 0, 0};
  if (file.ReadAt(0, start, sizeof start) == sizeof start && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF)
    file.Seek(sizeof start);
}

CObjectFileReadingScope::CObjectFileReadingScope(CObjectFile& file)
    : m_Saved(CObjectsContext::Current().m_Files.reading) {
  CObjectsContext::Current().m_Files.reading = &file;
}

CObjectFileReadingScope::~CObjectFileReadingScope() { CObjectsContext::Current().m_Files.reading = m_Saved; }

void NoteRepairAtLoad(const char* what) {
  if (CObjectFile* file = CObjectsContext::Current().m_Files.reading) file->NoteTextNotWrittenBack(what, file->Tell());
}

bool ReadResetObject(CObject* object, CObjectFile& file) {
  const CObjectFileReadingScope reading(file);
  object->BeginLoad();
  object->ResetToDefaults();
  const bool ok = Object_ReadAsciiNoReset(object, file, false) && !IsObjectFileDamaged(file);
  if (ok) NotifyLoaded(object);
  return ok;
}

bool WriteObjectFileFromMemory(const char* name, uint32_t flags, CObjectFile& memory) {
  if (WritesIntoArchive(name, flags)) {
    CFile target;
    if (!target.Open(name, flags | FILE_CREATE | FILE_WRITE)) return false;
    return CopyAndClose(memory, target);
  }
  // A file whose read met text this write drops is kept as it was first.
  if (!KeepFileAsItWasBeforeSave(name, flags)) return false;
  return ReplaceDiskFile(name, flags, memory);
}

// ---------------------------------------------------------------------------
// CObjectFile and CObjectResultSlot

bool CObjectFile::NoteUnknownKey(const CObject& object, const CString& key) {
  if (key.CompareNoCaseText("Object ID") == 0 || key.CompareNoCaseText("Referenced Object List Location") == 0) {
    return false;
  }
  if (object.GetClassInfo()->IsIgnoredPropertyName(key.GetText())) return false;
  if (m_UnknownKeys++ == 0) m_FirstUnknownKey = key;
  m_UnknownKeyList.push_back(UnknownKey{key, CString(object.GetClassInfo()->GetName()), Tell()});
  return true;
}

void CObjectFile::NoteTextNotWrittenBack(const char* what, int32_t lineEnd) {
  m_TextsNotWrittenBack.push_back(TextNotWrittenBack{CString(what), lineEnd});
  if (!m_TextNotWrittenBack.IsEmpty()) return;
  const int line = ObjectFileLineAt(*this, lineEnd);
  if (line > 0) m_TextNotWrittenBack.Format("line %d: ", line);
  m_TextNotWrittenBack.AppendText(what);
}

void CObjectFile::NoteValueNotWrittenBack(const CString& key, const CString& value, const char* why) {
  // Noted even after the first: the list of every line no write gives back
  // (ListLinesNotWrittenBack) holds them all.
  CString shown = value;
  if (shown.IsWide()) shown.MakeNarrow();
  // The line end the reader left on the value is no part of it.
  int end = shown.GetLength();
  while (end > 0 && (shown.CharAt(end - 1) == '\r' || shown.CharAt(end - 1) == '\n')) --end;
  CString what;
  what.Format("the value \"%s\" of \"%s\" %s", shown.Left(end).GetText(), key.GetText(), why);
  NoteTextNotWrittenBack(what.GetText(), Tell());
}

// The damage notes: few, and only while a damaged file is being read.
namespace {

using DamageNote = CObjectsContext::Files::DamageNote;

std::vector<DamageNote>& DamageNotes() { return CObjectsContext::Current().m_Files.damageNotes; }

const DamageNote* FindDamage(const CObjectFile& file) {
  for (const DamageNote& note : DamageNotes())
    if (note.file == &file) return &note;
  return nullptr;
}

}  // namespace

void NoteObjectFileDamage(const CObjectFile& file, const CString& problem, int32_t position) {
  if (FindDamage(file)) return;
  DamageNotes().push_back(DamageNote{&file, problem.IsEmpty() ? CString("damaged") : problem, position});
}

bool IsObjectFileDamaged(const CObjectFile& file) { return !DamageNotes().empty() && FindDamage(file) != nullptr; }

CString DescribeObjectFileDamage(const CObjectFile& file) {
  CString text;
  const DamageNote* note = DamageNotes().empty() ? nullptr : FindDamage(file);
  if (!note) return text;
  if (file.IsText()) {
    text.Format("line %d: %s", ObjectFileLineAt(file, note->position), note->problem.GetText());
  } else {
    text.Format("byte %d: %s", note->position, note->problem.GetText());
  }
  return text;
}

void ForgetObjectFileDamage() { DamageNotes().clear(); }

void CObjectResultSlot::Set(CObject* object) {
  if (m_Target) *m_Target = object && object->IsKindOf(m_Class) ? object : nullptr;
}

// ---------------------------------------------------------------------------
// Loading

CObject* LoadObjectFromFile(const char* name, uint32_t flags, bool saveBack, CObject** out) {
  CObjectFile file;
  if (!file.Open(name, flags | FILE_READ | FILE_IN_MEMORY)) return nullptr;
  CReferrerScope referrer(name);

  // The line names the class as it stands: leading blanks make it unknown.
  const CString className = ReadClassLine(file);
  CObject* object = CClassRegistry::GetInstance().CreateObject(className.GetText());
  CObjectInLoad<CObject> loading(object, out);
  // A player's file that names no class it knows, or does not read, is
  // named by its reader (outside_file.h); a file of the player's own is
  // its caller's to refuse.
  const bool own = (flags & kPlayersOwnFileFlag) != 0;
  if (!object) {
    if (!own) PlayersFileDoesNotRead(name, flags);
    return nullptr;
  }

  const bool ok = ReadResetObject(object, file);
  const bool metUnknownKeys = file.GetUnknownKeyCount() != 0 || !file.GetTextNotWrittenBack().IsEmpty();
  if (!ok) {
    file.Close();
    if (!own) PlayersFileDoesNotRead(name, flags);
    return nullptr;
  }
  if (!own) PlayersFileReadRight(name, flags);
  loading.Keep();
  // Writing back would drop the keys nothing read. The file's bytes are in
  // memory: the save compares them rather than reading the file again. A
  // file of the player's folder is kept as it is.
  const bool players = file.GetStream() != nullptr && file.GetStream()->IsFromPlayersFolder();
  if (saveBack && !metUnknownKeys && !players)
    object->SaveToFile(name, 0, (flags & kSearchFlags) == 0 ? &file : nullptr);
  file.Close();
  return object;
}

CObject* CreateObjectFromText(const void* buffer, uint32_t size) { return CreateObjectFromText(buffer, size, nullptr); }

CObject* CreateObjectFromText(const void* buffer, uint32_t size, CString* reason) {
  auto refused = [reason](const CString& why) -> CObject* {
    if (reason) *reason = why;
    return nullptr;
  };
  // "the class "NAME" <what>".
  auto refusedClass = [&refused](const CString& name, const char* what) {
    CString why("the class \"");
    why.Append(name);
    why.AppendText("\" ");
    why.AppendText(what);
    return refused(why);
  };
  if (reason) reason->Empty();
  if (!buffer && size) return refused(CString("it holds no text"));
  auto stream = std::make_unique<CMemoryStream>();
  if (size && stream->Write(buffer, size) != size) return refused(CString("its text could not be taken"));
  stream->Seek(0);
  CObjectFile file;
  if (!file.OpenMemory(std::move(stream), FILE_READ)) return refused(CString("its text could not be taken"));

  // Text from outside the program: a class it does not know, or anything
  // in the text that would end the program from a data file (a stray
  // brace, an unknown nested class, a missing item, too deep a nesting), is
  // an answer, not a reason to stop.
  const CString className = ReadClassLine(file);
  if (className.IsEmpty()) return refused(CString("it names no class"));
  CClassInfo* info = CClassRegistry::GetInstance().FindClass(className.GetText());
  if (!info) return refusedClass(className, "is unknown");
  if (info->IsAbstract()) return refusedClass(className, "is abstract");
  const CRefuseFatalDataErrors refuse;
  try {
    // Held until the read succeeds, so a refused read does not leak it.
    std::unique_ptr<CObject> object(info->Create());
    if (!object) return refusedClass(className, "cannot be made");
    if (!ReadResetObject(object.get(), file)) return refusedClass(className, "does not read from its block");
    return object.release();
  } catch (const CRefusedData& report) {
    return refused(report.text.IsEmpty() ? report.title : report.text);
  }
}

CClassInfo* GetClassOfObjectText(const void* buffer, uint32_t size) {
  CObject* object = CreateObjectFromText(buffer, size);
  if (!object) return nullptr;
  CClassInfo* info = object->GetClassInfo();
  delete object;
  return info;
}

// ---------------------------------------------------------------------------
// Saving
