#include "foundation/files/file.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/archives/zip.h"
#include "foundation/files/disk.h"
#include "foundation/files/file_hook.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/read_ahead.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/foundation_context.h"
#include "foundation/system/profiler.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/outside_files.h"
#include "platform/filesystem/own_files.h"

namespace {

// Disk paths and archive names must fit this many bytes with their
// terminator: the system's path limit, so that a file name of up to 255
// bytes opens in a folder (a player's set "Rounds/<240 characters>.VantorelKV").
constexpr size_t kMaxPathBytes = 4096;
// Flag passed along with FILE_DISK_ONLY for names that are disk paths.
constexpr uint32_t kDiskPathNameFlag = 0x80;

constexpr size_t kCopyPiece = 524288;
constexpr size_t kComparePiece = 65536;

bool ArchivesAnswer(uint32_t flags) { return (flags & FILE_DISK_ONLY) == 0 && AreArchivesMounted(); }

std::unique_ptr<CFileStream> OpenArchiveMember(const char* name, uint32_t flags) {
  if (CFoundationContext::Current().m_Files.archiveStreams.open_member == nullptr) return nullptr;
  return CFoundationContext::Current().m_Files.archiveStreams.open_member(name, flags);
}

void PutInt32(uint8_t* bytes, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  bytes[0] = static_cast<uint8_t>(v);
  bytes[1] = static_cast<uint8_t>(v >> 8);
  bytes[2] = static_cast<uint8_t>(v >> 16);
  bytes[3] = static_cast<uint8_t>(v >> 24);
}

int32_t GetInt32(const uint8_t* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// An open stream's bytes, for the one bounded read.
class StreamSource final : public platform::ByteSource {
 public:
  explicit StreamSource(CFileStream& stream) : m_stream(stream) {}
  // A stream's read answers 0 at its end and when it fails alike.
  int64_t Read(void* data, size_t count) noexcept override { return static_cast<int64_t>(m_stream.Read(data, count)); }
  std::string ReadError() const noexcept override { return platform::LastFileError(); }

 private:
  CFileStream& m_stream;
};

// The bytes of an open stream from its start to its end into memory, by
// the rule of every outside file (platform::ReadWithinLimit): under a
// limit (>= 0) a file past it is refused unread and one that yields a byte
// past its size is refused there; without one the file is taken at its
// word. Null with the reason when it is refused or a read fails.
std::unique_ptr<CMemoryStream> ReadWithin(CFileStream& stream, int64_t limit, std::string* reason) {
  const int64_t size = stream.GetFullSize();
  if (!stream.Seek(0)) {
    *reason = platform::UnreadableReason(platform::LastFileError());
    return nullptr;
  }
  // A memory stream holds at most 2 GB: a file taken at its word is taken
  // that far.
  const int64_t said = limit >= 0 ? size : std::min<int64_t>(size, std::numeric_limits<int32_t>::max());
  StreamSource source(stream);
  platform::ReadBytes bytes;
  if (!platform::ReadWithinLimit(source, said, limit, &bytes, reason)) return nullptr;
  auto memory = std::make_unique<CMemoryStream>(bytes.data.release(), static_cast<uint32_t>(bytes.size), true);
  memory->TakeDiskOrigin(stream);
  return memory;
}

// The disk step for a read, through the gate where it must (file.h): a
// file found in the player's folder, or any file when the caller gave a
// size limit. A player's file that does not pass is passed over and the
// installed one of its name opened instead; another file that does not
// pass, or one of the player's own (kPlayersOwnFileFlag: its reader moves it
// aside), is refused (`refusal`).
std::unique_ptr<CFileStream> OpenDiskForReading(const char* name, uint32_t flags, int64_t limit, CString* refusal) {
  // The archive's own open alone: a reader's flags (the music's 0x410, a
  // face's 0x414) never spare a file the checks below.
  const bool archive = (flags & kZipArchiveOwnOpenFlag) != 0;
  // A file of the player's own is no load's to pass over or count as read.
  const bool own = (flags & kPlayersOwnFileFlag) != 0;
  // A file read ahead is taken from memory as the disk would give it.
  if (!archive && !own && limit < 0 && AreFilesReadAhead()) {
    if (std::unique_ptr<CFileStream> held = TakeFileReadAhead(GetDiskPath(name, flags).GetText())) return held;
  }
  // A player's file passed over leaves the installed file or nothing: at
  // most one more open.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_ptr<CFileStream> disk = OpenDiskFileStream(name, flags);
    std::string reason;
    CString path;
    bool players = false;
    bool pastBudget = false;  // a file not read for the start's budget, not for what it holds
    if (disk == nullptr) {
      // Something in the player's folder that did not open: a folder, a
      // pipe, a link to nothing, a file that cannot be read.
      path = GetDiskPath(name, flags);
      if (!platform::IsInPlayersFolder(path.GetText())) return nullptr;
      const std::string system = platform::LastFileError();
      reason = platform::NotAFileReason(platform::GetPathKind(path.GetText()));
      if (reason.empty()) reason = platform::UnreadableReason(system);
      players = true;
    } else {
      if (!disk->GetOpenedDiskTime(&path, nullptr)) path = GetDiskPath(name, flags);
      players = disk->IsFromPlayersFolder();
      // A link to nothing in the player's folder hides nothing from the
      // open (it found the installed file): it is passed over as it stands.
      if (!players && platform::IsInPlayersFolder(path.GetText())) {
        const std::string notAFile = platform::NotAFileReason(platform::GetPathKind(path.GetText()));
        if (own) {
          if (refusal) *refusal = CString(notAFile.c_str());
          return nullptr;
        }
        RefusePlayersFile(path.GetText(), notAFile);
        continue;
      }
      int64_t within = limit;
      const bool byName = players && within < 0;
      if (byName) within = platform::OutsideFileSizeLimit(platform::LaidOverKindOf(path.GetText()));
      if (within < 0) return disk;
      const int64_t size = disk->GetFullSize();
      // While the game starts, a laid-over file that would take what it
      // reads of the player's folder past the budget is not read. A file of
      // the player's own is never refused for that: its reader would move a
      // good file aside.
      const int64_t left = byName && !own && size <= within ? PlayersFolderStartBudgetLeft() : size;
      if (archive) {
        // Archives are read where they lie, member by member.
        if (size <= within) {
          if (players && !own) NotePlayersFileRead(path.GetText());
          return disk;
        }
        reason = platform::TooLargeReason(size, within);
      } else if (size > left) {
        reason = platform::PastStartBudgetReason(size, left, kPlayersFolderStartBudget);
        pastBudget = true;
      } else {
        std::unique_ptr<CMemoryStream> memory = ReadWithin(*disk, within, &reason);
        if (memory) {
          // The keeper compares a save's entry with the file this run read.
          if (own) platform::NoteOwnEntryRead(path.GetText());
          if (players) {
            if (!own) NotePlayersFileRead(path.GetText());
            CountPlayersFolderRead(memory->GetSize());
          }
          return memory;
        }
      }
    }
    if (!players || own) {
      if (refusal) *refusal = CString(reason.c_str());
      return nullptr;
    }
    if (pastBudget)
      LeavePlayersFileOutThisStart(path.GetText(), reason);
    else
      RefusePlayersFile(path.GetText(), reason);
  }
  return nullptr;
}

}  // namespace

DiskPathRead ReadDiskPathOnAnyThread(const char* path, const char* asGiven, int64_t budgetLeft,
                                     int64_t installedUpTo) {
  DiskPathRead found;
  for (const char* at : {path, asGiven}) {
    if (at == nullptr || *at == 0 || std::strlen(at) + 1 > kMaxPathBytes) continue;
    auto disk = std::make_unique<CFileStream>();
    if (!disk->OpenDisk(at, FILE_READ)) {
      if (!platform::IsInPlayersFolder(at)) continue;
      // Something of the player's that is no readable file.
      found.players = true;
      found.path = at;
      found.refusal = platform::NotAFileReason(platform::GetPathKind(at));
      if (found.refusal.empty()) found.refusal = platform::UnreadableReason(platform::LastFileError());
      return found;
    }
    found.path = at;
    found.players = disk->IsFromPlayersFolder();
    if (!found.players && platform::IsInPlayersFolder(at)) {
      // A link to nothing laid over the installed file.
      found.players = true;
      found.refusal = platform::NotAFileReason(platform::GetPathKind(at));
      return found;
    }
    if (!found.players) {
      if (installedUpTo < 0) {
        found.stream = std::move(disk);
      } else if (disk->GetFullSize() <= installedUpTo) {
        std::string reason;
        found.stream = ReadWithin(*disk, installedUpTo, &reason);
      }
      return found;
    }
    const int64_t within = platform::OutsideFileSizeLimit(platform::LaidOverKindOf(at));
    const int64_t size = disk->GetFullSize();
    if (size <= within && size > budgetLeft) {
      found.refusal = platform::PastStartBudgetReason(size, budgetLeft, kPlayersFolderStartBudget);
      found.pastBudget = true;
      return found;
    }
    found.stream = ReadWithin(*disk, within, &found.refusal);
    return found;
  }
  return found;
}

// ---------------------------------------------------------------------------
// Archive seam

void SetArchiveStreamHooks(const ArchiveStreamHooks* hooks) {
  CFoundationContext::Current().m_Files.archiveStreams = hooks != nullptr ? *hooks : ArchiveStreamHooks{};
}

bool ExistsInZipArchives(const char* name, uint32_t flags) {
  if (name == nullptr || CFoundationContext::Current().m_Files.archiveStreams.exists == nullptr || !AreArchivesMounted()) return false;
  return CFoundationContext::Current().m_Files.archiveStreams.exists(name, flags);
}

// ---------------------------------------------------------------------------
// Search order

std::unique_ptr<CFileStream> OpenDiskFileStream(const char* name, uint32_t flags) {
  if (name == nullptr || std::strlen(name) + 1 > kMaxPathBytes) return nullptr;
  const CString path = GetDiskPath(name, flags);
  if (static_cast<size_t>(path.GetLength()) + 1 > kMaxPathBytes) return nullptr;
  const bool writing = (flags & FILE_WRITE) != 0;
  if (writing) NotePlayersFileWrite(path.GetText());

  if (writing && (flags & FILE_CLEAR_READ_ONLY) != 0 && IsReadOnlyFile(path.GetText())) {
    SetReadOnlyFile(path.GetText(), false);
  }

  ProfileScope scope(CFoundationContext::Current().m_Profiler.fopen);
  auto stream = std::make_unique<CFileStream>();
  bool opened = false;
  if (writing && (flags & (FILE_CREATE | FILE_APPEND)) != 0) {
    opened = stream->OpenDisk(path.GetText(), flags);
    if (!opened && (flags & FILE_CREATE_FOLDERS) != 0 && !DiskFileExists(path.GetText())) {
      CString folder;
      CString::SplitPathText(path.GetText(), &folder, nullptr);
      if (folder.IsNotEmpty()) {
        CreateFolderPath(folder.GetText());
        opened = stream->OpenDisk(path.GetText(), flags);
      }
    }
  } else {
    const bool joined = (flags & FILE_DISK_ONLY) == 0;
    if (joined) opened = stream->OpenDisk(path.GetText(), flags);
    if (!opened && !(joined && IsBaseTheCurrentFolder())) opened = stream->OpenDisk(name, flags);
  }
  return opened ? std::move(stream) : nullptr;
}

namespace {

std::unique_ptr<CFileStream> OpenFileStreamWithin(const char* name, uint32_t flags, int64_t limit, CString* refusal) {
  if (name == nullptr || *name == 0) return nullptr;
  if ((flags & FILE_WRITE) != 0) {
    if ((flags & FILE_CREATE) == 0) {
      if ((flags & FILE_ARCHIVES_ONLY) != 0) return nullptr;
      return OpenDiskFileStream(name, flags);
    }
    if (const char* separator = std::strchr(name, ';')) {
      if (std::strlen(name) + 1 > kMaxPathBytes) return nullptr;
      const CString archive(name, static_cast<int>(separator - name));
      return OpenZipAppendStream(archive.GetText(), separator + 1);
    }
    if (ArchivesAnswer(flags)) {
      if (auto member = OpenArchiveMember(name, flags)) return member;
    }
    if ((flags & FILE_ARCHIVES_ONLY) != 0) return nullptr;
    return OpenDiskFileStream(name, flags);
  }
  if ((flags & FILE_READ) != 0) {
    // Members an enumeration reported were listed after the disk files of
    // the same name, so taking them first never hides a disk file.
    if (ArchivesAnswer(flags)) {
      ProfileScope scope(CFoundationContext::Current().m_Profiler.preEnumerated);
      if (auto member = OpenArchiveMember(name, flags | FILE_PRE_ENUMERATED)) return member;
    }
    if ((flags & FILE_ARCHIVES_ONLY) == 0) {
      ProfileScope scope(CFoundationContext::Current().m_Profiler.diskFirst);
      if (auto disk = OpenDiskForReading(name, flags, limit, refusal)) return disk;
      if (refusal && refusal->IsNotEmpty()) return nullptr;
    }
    if (ArchivesAnswer(flags)) {
      ProfileScope scope(CFoundationContext::Current().m_Profiler.archiveTree);
      if (auto member = OpenArchiveMember(name, flags)) return member;
    }
    ProfileScope scope(CFoundationContext::Current().m_Profiler.neverFound);
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<CFileStream> OpenFileStream(const char* name, uint32_t flags) {
  return OpenFileStreamWithin(name, flags, -1, nullptr);
}

// ---------------------------------------------------------------------------
// Opening and closing

CFile::~CFile() { CFile::Close(); }

bool CFile::Open(const char* name, uint32_t flags) {
  if (name == nullptr || *name == 0) return false;
  ReportRequestedFile(name, flags);
  Close();
  m_requestedName.AssignText(name);
  m_keptName.Empty();
  m_directReadTotal = 0;
  m_directReadAllowed = false;
  m_sixteenBitText = false;
  m_lineCount = 0;
  m_endOfTextMet = false;
  m_refusal.Empty();

  if (std::unique_ptr<CFileStream> registered = GetStreamFromMemoryFileName(name)) {
    m_stream = std::move(registered);
    m_openFlags = flags;
    DetectSixteenBitText();
    return true;
  }
  if ((flags & FILE_COMPRESSED) != 0 && (flags & FILE_WRITE) != 0) {
    m_keptName.AssignText(name);
    m_stream = std::make_unique<CMemoryStream>();
    m_openFlags = flags;
    return true;
  }
  if ((flags & FILE_COMPRESSED) != 0 && (flags & FILE_READ) != 0) return OpenCompressedRead(name, flags);
  if ((flags & FILE_IN_MEMORY) != 0) {
    ProfileScope contents(CFoundationContext::Current().m_Profiler.contents);
    // The file beneath is opened as a plain open would: the hook hears of it.
    ReportRequestedFile(name, flags & ~FILE_IN_MEMORY);
    if (!OpenGeneral(name, flags & ~FILE_IN_MEMORY)) return false;
    if (!m_stream->IsMemory()) {
      std::string reason;
      std::unique_ptr<CMemoryStream> memory = ReadWithin(*m_stream, m_readLimit, &reason);
      m_stream->Close();
      m_stream.reset();
      if (memory == nullptr) {
        if (m_readLimit >= 0) m_refusal = CString(reason.c_str());
        return false;
      }
      m_stream = std::move(memory);
    }
    m_openFlags = flags;
    DetectSixteenBitText();
    return true;
  }
  return OpenGeneral(name, flags);
}

bool CFile::OpenGeneral(const char* name, uint32_t flags) {
  ProfileScope scope(CFoundationContext::Current().m_Profiler.open);
  if (IsAbsoluteFileName(name)) flags |= FILE_DISK_ONLY | kDiskPathNameFlag;
  const int64_t limit = (flags & FILE_READ) != 0 && (flags & FILE_WRITE) == 0 ? m_readLimit : -1;
  std::unique_ptr<CFileStream> stream = OpenFileStreamWithin(name, flags, limit, &m_refusal);
  if (stream == nullptr) return false;
  // An archive member is checked against the limit on its size before a
  // byte is read.
  if (limit >= 0 && !stream->IsMemory() && stream->GetFullSize() > limit) {
    m_refusal = CString(platform::TooLargeReason(stream->GetFullSize(), limit).c_str());
    stream->Close();
    return false;
  }
  m_stream = std::move(stream);
  m_openFlags = flags;
  DetectSixteenBitText();
  return true;
}

bool CFile::OpenCompressedRead(const char* name, uint32_t flags) {
  // Under a size limit the bytes are read once, into memory, within it.
  const uint32_t plain = (flags & ~(FILE_COMPRESSED | FILE_IN_MEMORY)) | (m_readLimit >= 0 ? FILE_IN_MEMORY : 0);
  if (!Open(name, plain)) return false;
  // The size limit holds for what the block unpacks to as well: the
  // caller's, else the laid-over kind's for a file of the player's folder.
  CString path;
  const bool players = m_stream->IsFromPlayersFolder() && m_stream->GetOpenedDiskTime(&path, nullptr);
  int64_t limit = m_readLimit;
  if (limit < 0 && players) limit = platform::OutsideFileSizeLimit(platform::LaidOverKindOf(path.GetText()));
  uint32_t size = 0;
  CompressedBlockResult result = CompressedBlockResult::NotABlock;
  std::unique_ptr<uint8_t[]> data = ReadCompressedBlock(*this, &size, &result, limit);
  if (result == CompressedBlockResult::TooLarge) {
    Close();
    const std::string reason = platform::UnpacksTooLargeReason(size, limit);
    if (m_readLimit >= 0) {
      m_refusal = CString(reason.c_str());
      return false;
    }
    // A player's file laid over the game's: passed over for the installed
    // file of its name, which the open finds now.
    RefusePlayersFile(path.GetText(), reason);
    return OpenCompressedRead(name, flags);
  }
  if (result == CompressedBlockResult::NotABlock) {
    // A plain file: read it as it is.
    Seek(0);
    return true;
  }
  if (result == CompressedBlockResult::Damaged) {
    Close();
    return false;
  }
  m_stream->Close();
  m_stream = std::make_unique<CMemoryStream>(data.release(), size, true);
  m_openFlags = flags;
  // The text is what the block unpacks to: its mark is looked for there.
  DetectSixteenBitText();
  return true;
}

bool CFile::Attach(std::unique_ptr<CFileStream> stream, uint32_t flags) {
  Close();
  if (stream == nullptr) return false;
  m_stream = std::move(stream);
  m_openFlags = flags;
  m_keptName.Empty();
  m_directReadTotal = 0;
  m_directReadAllowed = false;
  m_endOfTextMet = false;
  // Bytes in memory handed over for reading are text as an opened file's
  // are: 16-bit when they start with the mark. A disk stream is not read
  // here (its reader may want no byte but its own).
  m_sixteenBitText = false;
  if ((flags & FILE_READ) != 0 && m_stream->IsMemory()) DetectSixteenBitText();
  return true;
}

bool CFile::Close() {
  if (m_stream == nullptr) return true;
  bool ok = true;
  if (m_keptName.IsNotEmpty() && m_stream->IsMemory()) {
    // A compressed write: the collected bytes become one block, made in
    // memory first so that a failed compression never reaches the file.
    auto* memory = static_cast<CMemoryStream*>(m_stream.get());
    CFile packed;
    packed.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
    ok = WriteCompressedBlock(packed, memory->GetData(), static_cast<uint32_t>(memory->GetSize()),
                              kCompressedFileLevel);
    CFile target;
    if (ok && target.Open(m_keptName.GetText(), m_openFlags & ~(FILE_COMPRESSED | FILE_IN_MEMORY))) {
      ok = packed.CopyTo(target);
      ok = target.Close() && ok;
    } else {
      ok = false;
    }
    m_keptName.Empty();
  }
  ok = m_stream->Close() && ok;
  m_stream.reset();
  return ok;
}

void CFile::Discard() {
  if (m_stream == nullptr) return;
  // A compressed write has touched no file yet: its bytes are dropped.
  m_keptName.Empty();
  m_stream->Discard();
  m_stream.reset();
}

void CFile::DetectSixteenBitText() {
  m_sixteenBitText = false;
  if (m_stream == nullptr) return;
  const int32_t position = m_stream->Tell();
  uint8_t mark[2] = {};
  const bool read = m_stream->Seek(0) && m_stream->Read(mark, 2) == 2;
  m_stream->Seek(position < 0 ? 0 : position);
  m_sixteenBitText = read && mark[0] == 0xFF && mark[1] == 0xFE;
}

// ---------------------------------------------------------------------------
// Positioning

bool CFile::Skip(int32_t delta) { return m_stream != nullptr && m_stream->SeekRelative(delta); }
bool CFile::Seek(int32_t position) { return m_stream != nullptr && m_stream->Seek(position); }
int32_t CFile::Tell() { return m_stream != nullptr ? m_stream->Tell() : -1; }
int32_t CFile::GetSize() { return m_stream != nullptr ? m_stream->GetSize() : 0; }
bool CFile::Truncate(int32_t size) { return m_stream != nullptr && m_stream->Truncate(size); }

const uint8_t* CFile::GetReadPointer(size_t count) {
  m_directReadTotal += static_cast<uint32_t>(count);
  return m_stream != nullptr ? m_stream->GetReadPointer(count) : nullptr;
}

std::unique_ptr<uint8_t[]> CFile::DetachBuffer() {
  return m_stream != nullptr ? m_stream->DetachBuffer() : nullptr;
}

// ---------------------------------------------------------------------------
// Raw and typed access

size_t CFile::Write(const void* data, size_t count) {
  return m_stream != nullptr && count != 0 ? m_stream->Write(data, count) : 0;
}

size_t CFile::PutChar(char c) { return Write(&c, 1); }

CFile& CFile::WriteByte(uint8_t value) {
  Write(&value, 1);
  return *this;
}

CFile& CFile::WriteInt32(int32_t value) {
  uint8_t bytes[4];
  PutInt32(bytes, value);
  Write(bytes, 4);
  return *this;
}

CFile& CFile::Write64(int64_t value) {
  uint8_t bytes[8];
  PutInt32(bytes, static_cast<int32_t>(static_cast<uint64_t>(value)));
  PutInt32(bytes + 4, static_cast<int32_t>(static_cast<uint64_t>(value) >> 32));
  Write(bytes, 8);
  return *this;
}

CFile& CFile::WriteCountedText(const char* text) {
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  WriteInt32(static_cast<int32_t>(length));
  Write(text, length);
  return *this;
}

size_t CFile::Read(void* buffer, size_t count) {
  ProfileScope scope(CFoundationContext::Current().m_Profiler.read);
  return m_stream != nullptr && count != 0 ? m_stream->Read(buffer, count) : 0;
}

size_t CFile::ReadAt(int32_t position, void* buffer, size_t count) {
  return m_stream != nullptr && count != 0 ? m_stream->ReadAt(position, buffer, count) : 0;
}

CFile& CFile::ReadByte(uint8_t* value) {
  uint8_t byte = 0;
  Read(&byte, 1);
  *value = byte;
  return *this;
}

CFile& CFile::ReadInt32(int32_t* value) {
  uint8_t bytes[4] = {};
  Read(bytes, 4);
  *value = GetInt32(bytes);
  return *this;
}

CFile& CFile::Read64(int64_t* value) {
  uint8_t bytes[8] = {};
  Read(bytes, 8);
  *value = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(GetInt32(bytes))) |
                                static_cast<uint64_t>(static_cast<uint32_t>(GetInt32(bytes + 4))) << 32);
  return *this;
}

bool CFile::ReadCountedText(char** text) {
  std::free(*text);
  *text = nullptr;
  if (m_stream == nullptr) return false;
  uint8_t bytes[4];
  if (Read(bytes, 4) != 4) return false;
  const int32_t length = GetInt32(bytes);
  const int32_t left = GetSize() - Tell();
  if (length < 0 || length > left) return false;
  char* block = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (block == nullptr) return false;
  const size_t got = Read(block, static_cast<size_t>(length));
  block[got] = 0;
  *text = block;
  return true;
}

CFile& CFile::ReadCountedTextInto(char* buffer, size_t capacity) {
  errno = 0;
  uint8_t bytes[4];
  if (Read(bytes, 4) != 4) {
    errno = ERANGE;
    return *this;
  }
  const int32_t length = GetInt32(bytes);
  const int32_t left = GetSize() - Tell();
  if (length < 0 || length > left || static_cast<size_t>(length) + 1 > capacity) {
    errno = ERANGE;
    return *this;
  }
  const size_t got = Read(buffer, static_cast<size_t>(length));
  buffer[got] = 0;
  return *this;
}

// ---------------------------------------------------------------------------
// Text output

void CFile::WriteUnits(const char* text, size_t count) {
  if (!m_sixteenBitText) {
    Write(text, count);
    return;
  }
  std::vector<uint8_t> units(count * 2);
  for (size_t i = 0; i < count; ++i) {
    units[2 * i] = static_cast<uint8_t>(text[i]);
    units[2 * i + 1] = 0;
  }
  Write(units.data(), units.size());
}

void CFile::WriteString(const CString& text) {
  if (m_sixteenBitText && text.IsWide()) {
    const char16_t* wide = text.GetWideText();
    const size_t count = static_cast<size_t>(text.GetLength());
    std::vector<uint8_t> units(count * 2);
    for (size_t i = 0; i < count; ++i) {
      units[2 * i] = static_cast<uint8_t>(wide[i]);
      units[2 * i + 1] = static_cast<uint8_t>(wide[i] >> 8);
    }
    Write(units.data(), units.size());
    return;
  }
  if (text.IsWide()) {
    CString narrow = text;
    narrow.MakeNarrow();
    WriteUnits(narrow.GetText(), static_cast<size_t>(narrow.GetLength()));
    return;
  }
  WriteUnits(text.GetText(), static_cast<size_t>(text.GetLength()));
}

void CFile::WriteText(const char* text) {
  if (text != nullptr) WriteUnits(text, std::strlen(text));
}

void CFile::WriteEscapedString(const CString& text) {
  if (m_sixteenBitText || !text.IsWide()) {
    WriteString(text);
    return;
  }
  CString escaped;
  text.EncodeUnicodeHex(escaped);
  WriteString(escaped);
}

void CFile::WriteLineEnd() {
  WriteUnits("\r\n", 2);
  if (m_autoIndent) {
    for (uint32_t i = 0; i < m_indentDepth; ++i) WriteUnits("\t", 1);
  }
  ++m_lineCount;
}

void CFile::WriteLine(const CString& text) {
  WriteString(text);
  WriteLineEnd();
}

uint32_t CFile::WriteTextLine(const char* text) {
  WriteText(text);
  WriteLineEnd();
  return m_lineCount;
}

uint32_t CFile::WriteEscapedLine(const CString& text) {
  WriteEscapedString(text);
  WriteLineEnd();
  return m_lineCount;
}

void CFile::Indent() {
  if (!m_autoIndent) return;
  ++m_indentDepth;
  WriteUnits("\t", 1);
}

void CFile::Unindent() {
  if (!m_autoIndent || m_indentDepth == 0) return;
  --m_indentDepth;
  Skip(m_sixteenBitText ? -2 : -1);
}

// ---------------------------------------------------------------------------
// Text input

bool CFile::ReadRawLine(CString& line) {
  if (m_stream == nullptr) return false;
  const bool read = m_sixteenBitText ? m_stream->ReadLine16(line) : m_stream->ReadLine(line);
  if (!read) {
    m_endOfTextMet = true;
    return false;
  }
  ++m_lineCount;
  if (m_sixteenBitText && line.IsWide() && line.IsAllEightBit()) line.MakeNarrow();
  return true;
}

bool CFile::ReadLine(CString& line) { return ReadRawLine(line); }

bool CFile::ReadNonBlankLine(CString& line) {
  while (ReadRawLine(line)) {
    if (!line.IsBlank()) return true;
  }
  return false;
}

bool CFile::ReadLineToBuffer(char* buffer, size_t size) {
  CString line;
  if (!ReadRawLine(line)) return false;
  if (line.IsWide()) line.MakeNarrow();
  const size_t length = static_cast<size_t>(line.GetLength());
  if (length + 1 > size) return false;
  std::memcpy(buffer, line.GetText(), length);
  buffer[length] = 0;
  return true;
}

// ---------------------------------------------------------------------------
// Whole-file operations

bool CFile::CopyTo(CFile& other, const ProgressCallback& progress) {
  if (m_stream == nullptr || other.m_stream == nullptr) return false;
  const int32_t size = GetSize();
  if (!Seek(0) || !other.Seek(0)) return false;
  if (progress) progress(0.0f);
  std::vector<uint8_t> buffer(std::min<size_t>(static_cast<size_t>(std::max(size, 0)), kCopyPiece));
  size_t left = static_cast<size_t>(std::max(size, 0));
  bool ok = true;
  while (left > 0) {
    if (progress && left != static_cast<size_t>(size)) {
      progress(static_cast<float>(static_cast<double>(static_cast<size_t>(size) - left) / size));
    }
    const size_t piece = std::min(left, kCopyPiece);
    const size_t got = Read(buffer.data(), piece);
    const size_t written = other.Write(buffer.data(), got);
    if (got != piece || written != got) {
      ok = false;
      break;
    }
    left -= piece;
  }
  if (progress) progress(1.0f);
  return ok;
}

bool CFile::HasSameContents(CFile& other) {
  if (m_stream == nullptr || other.m_stream == nullptr) return false;
  const int32_t size = GetSize();
  if (size != other.GetSize() || !Seek(0) || !other.Seek(0)) return false;
  std::vector<uint8_t> mine(std::min<size_t>(static_cast<size_t>(size), kComparePiece));
  std::vector<uint8_t> theirs(mine.size());
  size_t left = static_cast<size_t>(size);
  while (left > 0) {
    const size_t piece = std::min(left, kComparePiece);
    if (Read(mine.data(), piece) != piece || other.Read(theirs.data(), piece) != piece) return false;
    if (std::memcmp(mine.data(), theirs.data(), piece) != 0) return false;
    left -= piece;
  }
  return true;
}

bool CFile::MoveBlock(int32_t to, int32_t from, int32_t count) {
  if (to == from || count == 0) return true;
  if (to > from || m_stream == nullptr || to < 0 || count < 0) return false;
  std::vector<uint8_t> buffer(std::min<size_t>(static_cast<size_t>(count), kComparePiece));
  int32_t done = 0;
  while (done < count) {
    const size_t piece = std::min<size_t>(static_cast<size_t>(count - done), kComparePiece);
    if (!Seek(from + done) || Read(buffer.data(), piece) != piece) return false;
    if (!Seek(to + done) || Write(buffer.data(), piece) != piece) return false;
    done += static_cast<int32_t>(piece);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Helpers over files and streams

bool CopyFileByName(const char* source, uint32_t source_flags, const char* destination, uint32_t destination_flags,
                    const CFile::ProgressCallback& progress) {
  CFile from;
  if (!from.Open(source, source_flags | FILE_READ)) return false;
  CFile to;
  if (!to.Open(destination, destination_flags | FILE_CREATE | FILE_WRITE)) return false;
  bool ok = from.CopyTo(to, progress);
  ok = to.Close() && ok;
  return ok;
}

uint32_t ComputeStreamCrc32(CFileStream& stream) {
  uLong crc = crc32(0L, Z_NULL, 0);
  if (!stream.Seek(0)) return static_cast<uint32_t>(crc);
  std::vector<uint8_t> buffer(kComparePiece);
  for (;;) {
    const size_t got = stream.Read(buffer.data(), buffer.size());
    if (got == 0) break;
    crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
  }
  return static_cast<uint32_t>(crc);
}

std::unique_ptr<CMemoryStream> LoadFileToMemoryStream(const char* name, uint32_t flags) {
  ProfileScope scope(CFoundationContext::Current().m_Profiler.contents);
  CFile file;
  if (!file.Open(name, flags)) return nullptr;
  const int32_t size = file.GetSize();
  if (size < 0 || !file.Seek(0)) return nullptr;
  std::unique_ptr<uint8_t[]> data(new uint8_t[static_cast<size_t>(size) + 1]);
  if (file.Read(data.get(), static_cast<size_t>(size)) != static_cast<size_t>(size)) return nullptr;
  return std::make_unique<CMemoryStream>(data.release(), static_cast<uint32_t>(size), true);
}
