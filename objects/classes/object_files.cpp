// CObject's own save and load: the text and binary forms of one object and
// its file. The file formats and the loaders by file name are in
// objects/object_files/.
#include "objects/classes/object.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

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
  const bool kept = m_KeptLines != nullptr;
  if (kept) WriteKeptTextLines(file, nullptr, false);
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (property->ShouldWriteText(this)) {
      property->WriteName(this, file);
      property->WriteTextValue(this, file);
    }
    if (kept) WriteKeptTextLines(file, property, false);
  }
  WriteCustomPropertiesText(file);
  if (kept) WriteKeptTextLines(file, nullptr, true);
  if (withClassLine) {
    file.Unindent();
    file.WriteTextLine("}");
  }
}

// ---------------------------------------------------------------------------
// Keys kept from the text form

// One unknown key's lines: the key line, then the block that followed it,
// each without its indentation.
struct CObject::KeptTextLines {
  struct Key {
    std::vector<CString> lines;
    const CProperty* after = nullptr;  // the property read last before it; null: none
  };
  std::vector<Key> keys;
  size_t anchored = 0;  // the keys before this one are anchored
};

namespace {

CString WithoutIndentation(const CString& line) {
  int start = 0;
  const int length = line.GetLength();
  while (start < length && (line.CharAt(start) == ' ' || line.CharAt(start) == '\t')) ++start;
  return start == 0 ? line : line.MidFrom(start);
}

}  // namespace

void CObject::KeepUnknownTextLines(CObjectFile& file, const CString& keyLine, int32_t blockStart) {
  if (!m_KeptLines) m_KeptLines = new KeptTextLines;
  KeptTextLines::Key& kept = m_KeptLines->keys.emplace_back();
  // The key as it stood (scopes and blanks included): rebuilt from the key
  // the class was asked about, "Foo:: Size=1" would come back as " Size=1"
  // and be read as the property "Size" next time.
  kept.lines.push_back(keyLine);
  // The skipped block's lines, read again.
  CString line;
  const int32_t end = file.Tell();
  if (end > blockStart && file.Seek(blockStart)) {
    while (file.Tell() < end && file.ReadLine(line)) {
      if (!line.IsBlank()) kept.lines.push_back(WithoutIndentation(line));
    }
    file.Seek(end);
  }
}

void CObject::AnchorKeptTextLines(const CProperty* property) {
  if (!m_KeptLines) return;
  // Only the keys kept since the last call: a block of many unknown keys
  // costs one step a key, not one a key for every key before it.
  std::vector<KeptTextLines::Key>& keys = m_KeptLines->keys;
  for (size_t i = m_KeptLines->anchored; i < keys.size(); ++i) {
    keys[i].after = property;
  }
  m_KeptLines->anchored = keys.size();
}

void CObject::ForgetKeptTextLines() {
  delete m_KeptLines;
  m_KeptLines = nullptr;
}

void CObject::CopyKeptTextLines(const CObject& other) {
  ForgetKeptTextLines();
  if (other.m_KeptLines) m_KeptLines = new KeptTextLines(*other.m_KeptLines);
}

namespace {

// A kept key's line of 16-bit text in an 8-bit file: the whole line escaped
// would read as one without "=" next time. The key is written as the reader
// takes it (narrowed: it names no property either way), the value escaped.
void WriteKeptKeyLine(CObjectFile& file, const CString& line) {
  const int equals = line.FindChar('=', 0);
  CString key = line.Left(equals);
  key.AppendText("=");
  file.WriteString(key);
  file.WriteEscapedString(line.MidFrom(equals + 1));
  file.WriteLine(CString());
}

}  // namespace

void CObject::WriteKeptTextLines(CObjectFile& file, const CProperty* property, bool rest) const {
  // With `rest`, the keys whose property was not met on the way (none, in
  // a class's own text).
  std::vector<const CProperty*> met;
  if (rest) {
    CClassInfo* info = GetClassInfo();
    met.reserve(info->GetCount());
    for (uint32_t i = 0; i < info->GetCount(); ++i) met.push_back(info->GetProperty(i));
  }
  for (const KeptTextLines::Key& key : m_KeptLines->keys) {
    if (rest) {
      if (key.after == nullptr || std::find(met.begin(), met.end(), key.after) != met.end()) continue;
    } else if (key.after != property) {
      continue;
    }
    // A block's braces move the depth as the writer's own do; a block cut
    // short (the file ends) is closed at the depth it started from.
    uint32_t depth = 0;
    for (size_t i = 0; i < key.lines.size(); ++i) {
      const CString& line = key.lines[i];
      if (i == 0 && line.IsWide() && !file.IsSixteenBitText()) {
        WriteKeptKeyLine(file, line);
        continue;
      }
      const char16_t first = line.GetLength() > 0 ? line.CharAt(0) : u'\0';
      if (first == '}' && depth > 0) {
        file.Unindent();
        --depth;
      }
      file.WriteEscapedLine(line);
      if (first == '{') {
        file.Indent();
        ++depth;
      }
    }
    for (; depth > 0; --depth) file.Unindent();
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
