// CObject's own save and load: the text and binary forms of one object and
// its file. The file formats and the loaders by file name are in
// objects/object_files/.
#include "objects/classes/object.h"

#include <cstdint>
#include <memory>

#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/object_file_io.h"

// ---------------------------------------------------------------------------
// Text form

void CObject::WriteText(CObjectFile& file, bool withClassLine) {
  if (withClassLine && file.WriteBlockInstead(*this)) return;
  CClassInfo* info = GetClassInfo();
  if (withClassLine) {
    file.WriteTextLine(info->GetName());
    file.WriteTextLine("{");
    file.Indent();
  }
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (!property->ShouldWriteText(this)) continue;
    property->WriteName(this, file);
    property->WriteTextValue(this, file);
  }
  WriteCustomPropertiesText(file);
  if (withClassLine) {
    file.Unindent();
    file.WriteTextLine("}");
  }
}

// ---------------------------------------------------------------------------
// Binary form

void CObject::WriteBin(CObjectFile& file) {
  file.SetBinary();
  CClassInfo* info = GetClassInfo();
  WriteObjectFloat(file, kObjectBinaryFormat);
  WriteObjectFloat(file, info->GetSignature());
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (IsBinarySaved(property)) property->WriteBin(this, file);
  }
  WriteCustomPropBin(file);
}

// ---------------------------------------------------------------------------
// Loading

bool CObject::LoadFromFile(const char* name, uint32_t flags) {
  CObjectFile file;
  if (!file.Open(name, flags | FILE_READ)) {
    ResetToDefaults();
    return false;
  }
  CReferrerScope referrer(name);
  return ReadResetObject(this, file);
}

bool CObject::ReadText(CObjectFile& file) { return ReadResetObject(this, file); }

// ---------------------------------------------------------------------------
// Saving

bool CObject::SaveToFile(const char* name, uint32_t flags, CFile* contents) {
  if (!name || !*name) return false;
  flags |= GetSaveFlags();
  if (!(flags & FILE_CREATE_FOLDERS) && !CanWriteFile(name, flags)) return false;

  CObjectFile memory;
  if (!memory.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE)) return false;
  const bool compressed = (flags & FILE_COMPRESSED) != 0;
  if (compressed && !WantsIndentedText()) memory.DisableIndent();
  WriteText(memory, true);

  if (!compressed) {
    // An unchanged file keeps its bytes and its time. The caller's copy of
    // the file answers when a read with these flags would find the same
    // bytes.
    if (contents && (flags & kSearchFlags) == 0) {
      if (contents->HasSameContents(memory)) return true;
    } else {
      CObjectFile existing;
      if (existing.Open(name, flags | FILE_READ) && existing.HasSameContents(memory)) return true;
      existing.Close();
    }
  }
  return WriteObjectFileFromMemory(name, flags, memory);
}

std::unique_ptr<uint8_t[]> CObject::WriteTextToMemory(uint32_t* size) {
  CObjectFile file;
  file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE);
  WriteText(file, true);
  const int32_t end = file.Tell();
  if (size) *size = end > 0 ? static_cast<uint32_t>(end) : 0;
  return file.DetachBuffer();
}
