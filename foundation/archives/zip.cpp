/*
 * Reads zip archives whose members are stored uncompressed, hands the members out as seekable
 * streams, and replaces or appends members. Opening an archive finds its end record, loads the
 * directory into memory and checks it against the local headers; the entries then stay in data
 * order, with an index sorted by name for look-ups. Streams on the archive's own file handle
 * register with the archive, which writes the directory back and closes the file as they close.
 * Changes go to a copy: closing it puts it in the archive's place, discarding it leaves the old
 * file. Appending works on the raw directory bytes, without an archive object.
 */
#include "foundation/archives/zip.h"

#include "foundation/files/outside_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "foundation/files/disk.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/system/system.h"
#include "foundation/text/text.h"

namespace {

// ---------------------------------------------------------------------------
// CRC-32 table

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // The constant is the CRC-32 polynomial with its bits reversed, so the register shifts right.
    // For i = 0x80 seven steps just shift the bit down to 1, and the eighth shifts it out and
    // leaves 0xEDB88320.
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

// Computed at compile time, so it is ready before any static initialiser could ask for a CRC.
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// ---------------------------------------------------------------------------
// The copy a rewrite or an append works on

// Opens `copy` on a new file beside the archive at `path` (opened for
// reading with `read_flags`) holding the archive's bytes; the copy replaces
// the archive when it closes and is dropped by CFile::Discard. False (and
// nothing left behind) when the archive cannot be read or the copy is not
// whole.
bool OpenArchiveCopy(const char* path, uint32_t read_flags, CFile& copy) {
  CFile old;
  if (!old.Open(path, read_flags)) return false;
  CString disk;
  // The copy is opened under the disk path the stream really opened, which a search may have made
  // different from `path`. A source that names no disk file cannot be rewritten.
  if (old.GetStream() == nullptr || !old.GetStream()->GetOpenedDiskTime(&disk, nullptr)) return false;
  if (!copy.Open(disk.GetText(), FILE_DISK_ONLY | FILE_CREATE | FILE_WRITE | FILE_READ | kZipArchiveFileFlag)) {
    return false;
  }
  // The size is compared as well as the copy's result, so that a short copy cannot take the
  // archive's place. The rewind leaves the caller at position 0.
  const int32_t size = old.GetSize();
  if (!old.CopyTo(copy) || copy.GetSize() != size || !copy.Seek(0)) {
    // Without the discard, closing the copy would put incomplete bytes in the archive's place.
    copy.Discard();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Little-endian fields

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift: as a plain int, a byte of 0x80 or more
  // shifted by 24 would not fit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Appends fields to a record being built.
class RecordWriter {
 public:
  // The low byte goes first whatever the machine's byte order: 0x1234 is stored as 0x34, 0x12.
  // Returning the writer lets a whole record be written as one chain in field order.
  RecordWriter& U16(uint16_t v) {
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  RecordWriter& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  RecordWriter& Bytes(const void* data, size_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + count);
    return *this;
  }
  const std::vector<uint8_t>& Get() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

// Both signatures are accepted on reading. The one found is remembered and written back, so a
// changed archive keeps its kind.
bool IsEndSignature(uint32_t signature) {
  return signature == kZipEndSignature || signature == kZipAlternativeEndSignature;
}

// The offset is checked before it is narrowed to the 32-bit position that CFile takes. A short
// read counts as a failure, so callers can use the whole buffer after true.
bool ReadAt(CFile& file, int64_t offset, void* buffer, size_t count) {
  return offset >= 0 && offset <= std::numeric_limits<int32_t>::max() && file.Seek(static_cast<int32_t>(offset)) &&
         file.Read(buffer, count) == count;
}

// Leaves the file position right behind the bytes written; WriteDirectory relies on this, as
// WriteEndRecord writes without a seek.
bool WriteAt(CFile& file, int64_t offset, const std::vector<uint8_t>& bytes) {
  return offset >= 0 && offset <= std::numeric_limits<int32_t>::max() && file.Seek(static_cast<int32_t>(offset)) &&
         file.Write(bytes.data(), bytes.size()) == bytes.size();
}

uint64_t Get64(const uint8_t* p) { return uint64_t{Get32(p)} | (uint64_t{Get32(p + 4)} << 32); }

// Zip64 records (archives that standard tools write with "zip -fz", or for
// large contents): the end record of 56 bytes and more, and its 20-byte
// locator right before the plain end record.
constexpr uint32_t kZip64EndSignature = 0x06064B50;      // "PK\6\6"
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;  // "PK\6\7"
constexpr uint32_t kZip64EndRecordSize = 56;
constexpr uint32_t kZip64LocatorSize = 20;
// The extra-field block of a directory entry that holds its zip64 values.
constexpr uint16_t kZip64ExtraTag = 0x0001;
// The end record's comment length is a 16-bit field, which bounds how far back the record can
// start.
constexpr uint32_t kLongestComment = 0xFFFF;
// Positions in the file are 32-bit signed: larger archives cannot be read.
constexpr uint64_t kLargestOffset = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
// Completes the sentence in ReportRefusedForm, so it must read well after "is".
constexpr char kTooLargeForm[] = "an archive of 2 GB or more";

// The end record of a file: the plain one (22 bytes, one of the two
// signatures) followed by exactly its comment, and, when a zip64 locator
// stands before it, the zip64 end record, whose counts and directory place
// then count. The directory lies before both.
struct EndRecord {
  // Kept so that the end record is written back with the signature it was found with.
  uint32_t signature = 0;
  uint32_t entriesOnDisk = 0;
  // The counts are wider than the plain record's 16-bit fields because the zip64 record may
  // replace them.
  uint32_t totalEntries = 0;
  uint32_t directorySize = 0;
  uint32_t directoryOffset = 0;
  // An append writes these bytes back unchanged behind its new end record.
  std::vector<uint8_t> comment;
  bool zip64 = false;
  // Set when the archive is whole but of a form the game cannot read.
  const char* refusedForm = nullptr;
};

// Where the plain end record starts (the last one whose comment ends the
// file); -1 when there is none.
int64_t FindEndRecord(CFile& file, int64_t size) {
  // The short way for an archive without a comment: its last 22 bytes are the end record. The
  // caller has made sure that the file holds that many.
  uint8_t last[kZipEndRecordSize];
  if (!ReadAt(file, size - kZipEndRecordSize, last, sizeof last)) return -1;
  if (IsEndSignature(Get32(last)) && Get16(last + 20) == 0) return size - kZipEndRecordSize;
  // An archive comment follows the record: search back as far as the
  // longest comment reaches.
  const int64_t tail = std::min<int64_t>(size, kZipEndRecordSize + kLongestComment);
  std::vector<uint8_t> bytes(static_cast<size_t>(tail));
  if (!ReadAt(file, size - tail, bytes.data(), bytes.size())) return -1;
  // Going backwards finds the record nearest the end first, and its comment must reach exactly the
  // end of the file, so stray signature bytes in member data are passed over. With 1000 bytes and
  // a 10-byte comment, tail is 1000 and the match is at 968, since 968 + 22 + 10 = 1000.
  for (int64_t at = tail - kZipEndRecordSize; at >= 0; --at) {
    const uint8_t* p = &bytes[static_cast<size_t>(at)];
    if (IsEndSignature(Get32(p)) && at + kZipEndRecordSize + Get16(p + 20) == tail) return size - tail + at;
  }
  return -1;
}

// Reads the zip64 end record that the locator before the plain end record
// (at `end_at`) points to. False when there is no locator; a locator that
// points nowhere sensible is damage (`damaged`).
bool ReadZip64EndRecord(CFile& file, int64_t end_at, EndRecord* record, int64_t* limit, bool* damaged) {
  *damaged = false;
  if (end_at < kZip64LocatorSize) return false;
  uint8_t locator[kZip64LocatorSize];
  if (!ReadAt(file, end_at - kZip64LocatorSize, locator, sizeof locator)) return false;
  // A false up to here means an ordinary archive without zip64 records. Once the locator is
  // recognised, a failure to reach its record is damage, until the record has been read and the
  // flag is cleared again.
  if (Get32(locator) != kZip64LocatorSignature) return false;
  *damaged = true;
  const uint64_t at = Get64(locator + 8);
  // The record must end before the locator. An offset so large that this sum wraps round turns
  // negative in the cast below, and ReadAt refuses it.
  if (at + kZip64EndRecordSize > static_cast<uint64_t>(end_at - kZip64LocatorSize)) return false;
  uint8_t bytes[kZip64EndRecordSize];
  if (!ReadAt(file, static_cast<int64_t>(at), bytes, sizeof bytes) || Get32(bytes) != kZip64EndSignature) return false;
  const uint64_t on_disk = Get64(bytes + 24);
  const uint64_t total = Get64(bytes + 32);
  const uint64_t directory_size = Get64(bytes + 40);
  const uint64_t directory_offset = Get64(bytes + 48);
  *damaged = false;
  // Tested while still 64 bits wide, because the narrowing below would silently turn too large a
  // value into a plausible small one.
  if (total > 0xFFFFFFFFu || on_disk > total || directory_size > kLargestOffset || directory_offset > kLargestOffset) {
    record->refusedForm = kTooLargeForm;
    return false;
  }
  // These replace what ReadEndRecord took from the plain record. The limit moves down to the zip64
  // record, since the directory has to end before that one too.
  record->entriesOnDisk = static_cast<uint32_t>(on_disk);
  record->totalEntries = static_cast<uint32_t>(total);
  record->directorySize = static_cast<uint32_t>(directory_size);
  record->directoryOffset = static_cast<uint32_t>(directory_offset);
  record->zip64 = true;
  *limit = static_cast<int64_t>(at);
  return true;
}

// A false result has two meanings, told apart by refusedForm: set, the archive is whole but cannot
// be read here; null, there is no archive or it is damaged. The caller picks its report by it.
bool ReadEndRecord(CFile& file, EndRecord* record) {
  const int64_t size = file.GetSize();
  if (size < kZipEndRecordSize) return false;
  if (static_cast<uint64_t>(size) > kLargestOffset) {
    record->refusedForm = kTooLargeForm;
    return false;
  }
  const int64_t end_at = FindEndRecord(file, size);
  if (end_at < 0) return false;
  uint8_t bytes[kZipEndRecordSize];
  if (!ReadAt(file, end_at, bytes, sizeof bytes)) return false;
  record->signature = Get32(bytes);
  record->entriesOnDisk = Get16(bytes + 8);
  record->totalEntries = Get16(bytes + 10);
  record->directorySize = Get32(bytes + 12);
  record->directoryOffset = Get32(bytes + 16);
  const size_t comment_length = Get16(bytes + 20);
  record->comment.resize(comment_length);
  if (comment_length != 0 && !ReadAt(file, end_at + kZipEndRecordSize, record->comment.data(), comment_length))
    return false;
  int64_t limit = end_at;
  bool damaged = false;
  // Runs after the plain fields are filled in, so that zip64 values can overwrite them. A plain
  // archive also gives false here, and then just the damage and form checks decide.
  if (!ReadZip64EndRecord(file, end_at, record, &limit, &damaged)) {
    if (damaged || record->refusedForm) return false;
    // An all-ones offset says that the true one stands in a zip64 record, and none was found.
    if (record->directoryOffset == 0xFFFFFFFFu) return false;
  }
  // Added in 64 bits so that the sum cannot wrap. A gap between the directory and the end records
  // is allowed, an overlap is not.
  return int64_t{record->directoryOffset} + record->directorySize <= limit;
}

// A directory entry whose sizes, offset or disk did not fit its fields
// holds them in its zip64 extra block, in this order, each present only
// when its field is all ones. False for a block that is missing or short.
bool TakeZip64Values(const uint8_t* extra, size_t length, CZipEntry* entry, const char** refusedForm) {
  // Which fields are all ones has to be noted first, because it decides how the block is laid out.
  // When the offset alone is all ones, the block's first eight bytes are the offset, not a size.
  const bool sizes[2] = {entry->uncompressedSize == 0xFFFFFFFFu, entry->compressedSize == 0xFFFFFFFFu};
  const bool offset = entry->localHeaderOffset == 0xFFFFFFFFu;
  const bool disk = entry->diskStart == 0xFFFF;
  // An entry whose fields all fit needs nothing from the extra field, so its contents are not even
  // looked at.
  if (!sizes[0] && !sizes[1] && !offset && !disk) return true;
  // The extra field is a chain of blocks, each a 2-byte tag, a 2-byte length and that many bytes.
  // A foreign block of length 5 moves the position on by 9.
  for (size_t at = 0; at + 4 <= length;) {
    const uint16_t tag = Get16(extra + at);
    const uint16_t block = Get16(extra + at + 2);
    if (at + 4 + block > length) return false;
    if (tag != kZip64ExtraTag) {
      at += 4 + size_t{block};
      continue;
    }
    const uint8_t* p = extra + at + 4;
    const uint8_t* end = p + block;
    uint64_t values[3] = {entry->uncompressedSize, entry->compressedSize, entry->localHeaderOffset};
    const bool wanted[3] = {sizes[0], sizes[1], offset};
    // The read position advances just for the values that are present; stepping over an absent one
    // would shift those behind it.
    for (int i = 0; i < 3; ++i) {
      if (!wanted[i]) continue;
      if (p + 8 > end) return false;
      values[i] = Get64(p);
      p += 8;
    }
    if (disk) {
      if (p + 4 > end) return false;
      // The archive is one file, so a first disk other than 0 cannot be honoured.
      if (Get32(p) != 0) return false;
      entry->diskStart = 0;
    }
    // Values that came from the plain fields are checked here as well, before all three are
    // narrowed again.
    for (uint64_t value : values) {
      if (value > kLargestOffset) {
        *refusedForm = kTooLargeForm;
        return false;
      }
    }
    entry->uncompressedSize = static_cast<uint32_t>(values[0]);
    entry->compressedSize = static_cast<uint32_t>(values[1]);
    entry->localHeaderOffset = static_cast<uint32_t>(values[2]);
    return true;
  }
  // Reached when a field asked for a zip64 value but no block of that tag was found.
  return false;
}

// The directory entry of one member (46 bytes and its name), written back
// without extra field and comment.
void AppendDirectoryEntry(RecordWriter& out, const CZipEntry& entry) {
  // The extra field and comment are not kept in CZipEntry, so their lengths must be written as 0;
  // otherwise a reader would look for the next entry too far on.
  out.U32(kZipDirectoryEntrySignature)
      .U16(entry.versionMadeBy)
      .U16(entry.versionNeeded)
      .U16(entry.flags)
      .U16(entry.method)
      .U16(entry.dosTime)
      .U16(entry.dosDate)
      .U32(entry.crc)
      .U32(entry.compressedSize)
      .U32(entry.uncompressedSize)
      .U16(entry.nameLength)
      .U16(0)  // extra field
      .U16(0)  // comment
      .U16(entry.diskStart)
      .U16(entry.internalAttributes)
      .U32(entry.externalAttributes)
      .U32(entry.localHeaderOffset)
      .Bytes(entry.MemberName(), entry.nameLength);
}

// The extra length is written without any extra bytes behind it, so the entry must have
// localExtraLength 0 by now; OpenEntry sets that before a rewrite. The size of the record depends
// on the name alone, so the final header covers the provisional one exactly.
void AppendLocalHeader(RecordWriter& out, const CZipEntry& entry) {
  out.U32(kZipLocalHeaderSignature)
      .U16(entry.versionNeeded)
      .U16(entry.flags)
      .U16(entry.method)
      .U16(entry.dosTime)
      .U16(entry.dosDate)
      .U32(entry.crc)
      .U32(entry.compressedSize)
      .U32(entry.uncompressedSize)
      .U16(entry.nameLength)
      .U16(entry.localExtraLength)
      .Bytes(entry.MemberName(), entry.nameLength);
}

[[noreturn]] void ReportDamagedArchive(const CString& path) {
  CString text;
  text.Format("There is something wrong with %s.  It may be an empty or damaged archive.", path.GetText());
  ReportFatalDataErrorAndExit("FATAL ERROR IN ZIP", text.GetText());
}

[[noreturn]] void ReportRefusedForm(const CString& path, const char* form) {
  CString text;
  text.Format("%s is %s, which the game cannot read.  Archives must hold less than 2 GB, with their members stored.",
              path.GetText(), form);
  ReportFatalDataErrorAndExit("FATAL ERROR IN ZIP", text.GetText());
}

// Control does not come back to ReadDirectory, which goes on below its call as if the method were
// 0.
[[noreturn]] void ReportCompressedMember(const CString& path) {
  CString text;
  text.Format(
      "%s has been created using an unsupported type of compression.  All zip archives must be created with "
      "compression set to none or a type of compression supported by the game engine.",
      path.GetText());
  ReportFatalDataErrorAndExit("Compressed Zip File Found", text.GetText());
}

// The general-purpose flag that says sizes and CRC follow the data.
constexpr uint16_t kDataDescriptorFlag = 0x0008;
// The general-purpose flag of an encrypted member.
constexpr uint16_t kEncryptedFlag = 0x0001;

[[noreturn]] void ReportEncryptedMember(const CString& path, const char* member, size_t length) {
  CString text;
  text.Format("%s holds the encrypted member \"", path.GetText());
  // The name points into the directory buffer and has no terminating zero, so its length must be
  // passed along.
  text.AppendChars(member, static_cast<int>(length));
  text.AppendText(
      "\".  The game cannot read encrypted members: all zip archives must be created without a password and with "
      "compression set to none.");
  ReportFatalDataErrorAndExit("Encrypted Zip File Found", text.GetText());
}

}  // namespace

// ---------------------------------------------------------------------------
// CRC-32

uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t count) {
  // Works on the raw register without the inversions at start and end, so data can be fed in
  // pieces: begin with 0xFFFFFFFF, pass each result on, and invert the last one.
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < count; ++i) crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// Empty input gives 0, and the nine characters "123456789" give the standard check value
// 0xCBF43926.
uint32_t Crc32(const void* bytes, size_t count) { return ~Crc32Update(0xFFFFFFFFu, bytes, count); }

// ---------------------------------------------------------------------------
// The archive: state

CZipArchive::CZipArchive() : m_ownHandleStreams(std::make_shared<std::atomic<int>>(0)) {}

// Shared streams must be closed while the file and the entries they point to still exist. Streams
// with a handle of their own are left open: they point to neither.
CZipArchive::~CZipArchive() { CloseStreamsAndForget(); }

void CZipArchive::CloseStreamsAndForget() {
  // Closing a shared stream removes it from the list (and completes a
  // rewrite).
  while (!m_sharedStreams.empty()) m_sharedStreams.back()->Close();
  // Comes after the loop because closing a stream still uses this file, and a written one its
  // entry and the whole list too.
  m_file.Close();
  m_fileWritable = false;
  m_entries.clear();
  m_nameIndex.clear();
  m_directoryRead = false;
  m_directoryChanged = false;
}

bool CZipArchive::Init(const char* path, bool writable, const char* name_prefix, bool lazy, uint32_t open_flags) {
  CloseStreamsAndForget();
  // Own-handle streams of the earlier state keep their count to themselves.
  m_ownHandleStreams = std::make_shared<std::atomic<int>>(0);
  m_path = path;
  m_gaveWay = false;
  // A mount path that begins with "/" means the root, which is kept as an empty prefix so that
  // member names stay unchanged.
  m_namePrefix = name_prefix != nullptr && name_prefix[0] != '/' ? name_prefix : "";
  m_writable = writable;
  m_openFlags = open_flags;
  m_endSignature = kZipEndSignature;
  m_keepOpen = false;
  // A lazy archive reports success without touching the file. An absent or damaged one shows up at
  // the first look-up, through EnsureDirectory.
  if (lazy) return true;
  // Must be set before the open, because ZipArchive_Open closes the file again when it is not to
  // be kept.
  m_keepOpen = true;
  return ZipArchive_Open();
}

// Look-ups come through here, so a lazy archive is read on the first of them. After giving way the
// directory still counts as unread, so a later look-up tries the file again.
void CZipArchive::EnsureDirectory() {
  // A player's file that holds no archive has given way (ZipArchive_Open):
  // the archive lists nothing of it. The package's own is the fatal report.
  if (!m_directoryRead && !ZipArchive_Open() && !m_gaveWay) ReportDamagedArchive(m_path);
}

bool CZipArchive::IsUnderPrefix(const char* name) const {
  if (name == nullptr) return false;
  // The folder part of the name: up to and including its last separator.
  size_t folder_length = 0;
  for (size_t i = 0; name[i] != 0; ++i) {
    if (name[i] == '/' || name[i] == '\\') folder_length = i + 1;
  }
  const size_t prefix_length = static_cast<size_t>(m_namePrefix.GetLength());
  // With the prefix "Music/" the name "music/a.wav" passes, having a folder part of 6 characters.
  // "Music" has a folder part of 0 and fails, although its letters match. An empty prefix accepts
  // any name that is not null.
  return folder_length >= prefix_length && CompareTextNoCaseN(name, m_namePrefix.GetText(), prefix_length) == 0;
}

bool CZipArchive::OpenFile(bool for_writing) {
  // A copy opened for writing can also be read, so it serves both. A handle for reading does not
  // serve a writer and is closed below before the copy is made.
  if (m_file.IsOpen() && (m_fileWritable || !for_writing)) return true;
  m_file.Close();
  m_fileWritable = false;
  const uint32_t flags = m_openFlags | FILE_READ | kZipArchiveFileFlag;
  if (!for_writing) return m_file.Open(m_path.GetText(), flags);
  // The flag is set as part of the result, so it becomes true just when the copy was opened whole.
  return OpenArchiveCopy(m_path.GetText(), flags, m_file) && (m_fileWritable = true);
}

// The entries in memory may already carry the offsets and sizes of the dropped copy. They are
// forgotten with it, and the next look-up reads the unchanged archive afresh.
void CZipArchive::DropRewrite() {
  m_file.Discard();
  m_fileWritable = false;
  m_entries.clear();
  m_nameIndex.clear();
  m_directoryRead = false;
  m_directoryChanged = false;
}

// Keeps two orders: the entries by their place in the file, which MoveEntryToEnd and
// WriteDirectory need, and an index by name for the binary search. The index holds positions, so
// it must be rebuilt whenever entries change places.
void CZipArchive::SortEntries() {
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const std::unique_ptr<CZipEntry>& a, const std::unique_ptr<CZipEntry>& b) {
                     return a->localHeaderOffset < b->localHeaderOffset;
                   });
  m_nameIndex.resize(m_entries.size());
  for (size_t i = 0; i < m_nameIndex.size(); ++i) m_nameIndex[i] = static_cast<uint32_t>(i);
  // A name held twice (appended again, or so made) is found as the member
  // later in the file: the one written last, which a rewrite keeps last.
  std::sort(m_nameIndex.begin(), m_nameIndex.end(), [this](uint32_t a, uint32_t b) {
    const int order = CompareTextNoCase(m_entries[a]->name.GetText(), m_entries[b]->name.GetText());
    // Of equal names the higher position sorts first, and FindEntry's lower bound returns the
    // first. With one name at positions 2 and 5, the member at 5 is found.
    return order < 0 || (order == 0 && a > b);
  });
}

size_t CZipArchive::IndexInDataOrder(const CZipEntry* entry) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].get() == entry) return i;
  }
  // The count serves as "not found"; MoveEntryToEnd tests for it.
  return m_entries.size();
}

// ---------------------------------------------------------------------------
// Reading the directory

bool CZipArchive::ZipArchive_Open() {
  // A repeated call starts from nothing, so entries of an earlier read cannot mix with the new
  // ones.
  CloseStreamsAndForget();
  m_ownHandleStreams = std::make_shared<std::atomic<int>>(0);
  if (!OpenFile(false)) return false;
  // An archive that is a member of an archive of the player's folder (found
  // below the data folder once his archive is mounted) is his as well: one
  // that does not read lists nothing and is named, never the fatal report.
  const auto* member = dynamic_cast<const CZipEntryStream*>(m_file.GetStream());
  // When this archive is itself a member of another, its stream reads through the outer archive's
  // file. Whose file it is must be asked of that outer stream.
  CFileStream* holder = member != nullptr && member->m_file != nullptr ? member->m_file->GetStream() : nullptr;
  CString holderPath;
  const bool inPlayersArchive =
      holder != nullptr && holder->IsFromPlayersFolder() && holder->GetOpenedDiskTime(&holderPath, nullptr);
  // The fatal reports lie deep inside ReadDirectory. For a player's nested archive they are turned
  // into an ordinary failure, so that the code below can name the archive and go on.
  const bool read =
      inPlayersArchive ? ReadRefusingFatalErrors([this] { return ReadDirectory(); }, nullptr) : ReadDirectory();
  if (!read) {
    // A failed read can stop half-way, so the entries gathered so far are dropped.
    m_entries.clear();
    m_nameIndex.clear();
    m_file.Close();
    // A player's file that opened but holds no archive's directory: named
    // and passed over, and the load it is read in runs again on the
    // installed archive of its name (outside_file.h).
    if (PlayersFileDoesNotRead(m_path.GetText(), m_openFlags, platform::NotAnArchiveReason())) {
      m_gaveWay = true;
    } else if (inPlayersArchive) {
      // The note names both files, in the form "outer.zip (its member Music.zip)".
      holderPath.AppendText(" (its member ");
      holderPath.AppendText(m_path.GetText());
      holderPath.AppendText(")");
      NotePlayersCopyPassedOver(holderPath.GetText(), CString(platform::NotAnArchiveReason().c_str()), false);
      m_gaveWay = true;
    }
    return false;
  }
  m_directoryRead = true;
  SortEntries();
  // An archive that is not kept open has its directory in memory from now on. OpenEntry opens the
  // file again when a member is wanted.
  if (!m_keepOpen) m_file.Close();
  return true;
}

bool CZipArchive::ReadDirectory() {
  EndRecord end;
  if (!ReadEndRecord(m_file, &end)) {
    if (end.refusedForm) ReportRefusedForm(m_path, end.refusedForm);
    return false;
  }
  m_endSignature = end.signature;
  // Every entry takes at least its 46 fixed bytes.
  if (uint64_t{end.totalEntries} * kZipDirectoryEntrySize > end.directorySize) return false;

  std::vector<uint8_t> directory(end.directorySize);
  if (end.directorySize != 0 && !ReadAt(m_file, end.directoryOffset, directory.data(), directory.size())) {
    return false;
  }

  const size_t prefix_length = static_cast<size_t>(m_namePrefix.GetLength());
  size_t at = 0;
  m_entries.reserve(end.totalEntries);
  for (uint32_t i = 0; i < end.totalEntries; ++i) {
    // The signature is tested on its own first, because an end signature may stand where fewer
    // than 46 bytes remain.
    if (at + 4 > directory.size()) return false;
    const uint32_t signature = Get32(&directory[at]);
    // Ends the list early when the directory holds fewer entries than the count says; those read
    // so far are kept.
    if (IsEndSignature(signature)) break;
    if (signature != kZipDirectoryEntrySignature) return false;
    if (at + kZipDirectoryEntrySize > directory.size()) return false;
    const uint8_t* p = &directory[at];
    auto entry = std::make_unique<CZipEntry>();
    entry->versionMadeBy = Get16(p + 4);
    entry->versionNeeded = Get16(p + 6);
    entry->flags = Get16(p + 8);
    entry->method = Get16(p + 10);
    entry->dosTime = Get16(p + 12);
    entry->dosDate = Get16(p + 14);
    entry->crc = Get32(p + 16);
    entry->compressedSize = Get32(p + 20);
    entry->uncompressedSize = Get32(p + 24);
    entry->nameLength = Get16(p + 28);
    const uint16_t extra_length = Get16(p + 30);
    const uint16_t comment_length = Get16(p + 32);
    entry->diskStart = Get16(p + 34);
    entry->internalAttributes = Get16(p + 36);
    entry->externalAttributes = Get32(p + 38);
    entry->localHeaderOffset = Get32(p + 42);
    // Name, extra field and comment follow the fixed part, so a 9-character name alone makes a
    // record of 55 bytes. The bounds check below covers the later reads of the name and the extra
    // field.
    const size_t record_size = size_t{kZipDirectoryEntrySize} + entry->nameLength + extra_length + comment_length;
    if (at + record_size > directory.size()) return false;
    const char* refusedForm = nullptr;
    // Has to come before the sizes are compared, as all-ones fields are placeholders and not
    // sizes.
    if (!TakeZip64Values(p + kZipDirectoryEntrySize + entry->nameLength, extra_length, entry.get(), &refusedForm)) {
      if (refusedForm) ReportRefusedForm(m_path, refusedForm);
      return false;
    }
    // An encrypted member's bytes are not its data (and a stored one carries
    // a 12-byte header more): refused before its sizes are judged.
    if (entry->flags & kEncryptedFlag) {
      ReportEncryptedMember(m_path, reinterpret_cast<const char*>(p + kZipDirectoryEntrySize), entry->nameLength);
    }
    if (entry->method != 0) ReportCompressedMember(m_path);
    // A stored member holds exactly its bytes.
    if (entry->compressedSize != entry->uncompressedSize) return false;
    const char* member = reinterpret_cast<const char*>(p + kZipDirectoryEntrySize);
    // Names are compared as zero-terminated text, so a zero inside would hide the rest of the
    // name.
    if (std::memchr(member, 0, entry->nameLength) != nullptr) return false;
    entry->name.Reserve(static_cast<int>(prefix_length + entry->nameLength));
    // The stored name is the full data name: the member "a.wav" in an archive mounted at "Music/"
    // becomes "Music/a.wav". Look-ups can then compare without cutting the prefix off.
    entry->name = m_namePrefix;
    entry->name.AppendChars(member, entry->nameLength);
    at += record_size;
    m_entries.push_back(std::move(entry));
  }

  // Each member's own local header gives where its data starts; header and
  // data lie before the directory.
  for (auto& entry : m_entries) {
    uint8_t header[kZipLocalHeaderSize];
    // A header that reached into the directory would mean a wrong offset. The sum is made in 64
    // bits so that it cannot wrap.
    if (uint64_t{entry->localHeaderOffset} + kZipLocalHeaderSize > end.directoryOffset) return false;
    if (!ReadAt(m_file, entry->localHeaderOffset, header, sizeof header)) return false;
    if (Get32(header) != kZipLocalHeaderSignature) return false;
    // These lengths can differ from the directory's, above all for the extra field, so the start
    // of the data must be worked out from them. A header at 100 with a 9-character name, no extra
    // field and 50 bytes of data ends at 189.
    entry->localNameLength = Get16(header + 26);
    entry->localExtraLength = Get16(header + 28);
    const uint64_t data_end = uint64_t{entry->localHeaderOffset} + kZipLocalHeaderSize + entry->localNameLength +
                              entry->localExtraLength + entry->compressedSize;
    if (data_end > end.directoryOffset) return false;
  }

  // Members may leave gaps between them but never overlap: moving entries
  // relies on it.
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const std::unique_ptr<CZipEntry>& a, const std::unique_ptr<CZipEntry>& b) {
                     return a->localHeaderOffset < b->localHeaderOffset;
                   });
  // With the entries sorted by offset, comparing neighbours is enough to find an overlap.
  for (size_t i = 1; i < m_entries.size(); ++i) {
    if (m_entries[i - 1]->DataEnd() > m_entries[i]->localHeaderOffset) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Look-ups

CZipEntry* CZipArchive::FindEntry(const char* full_name, int* position) {
  EnsureDirectory();
  if (full_name == nullptr) full_name = "";
  const auto found = std::lower_bound(m_nameIndex.begin(), m_nameIndex.end(), full_name,
                                      [this](uint32_t index, const char* key) {
                                        return CompareTextNoCase(m_entries[index]->name.GetText(), key) < 0;
                                      });
  // The position is given even when the name is not found: it is then where the name would stand.
  // ListFiles uses this to start at the first name in a folder.
  if (position != nullptr) *position = static_cast<int>(found - m_nameIndex.begin());
  if (found == m_nameIndex.end() || CompareTextNoCase(m_entries[*found]->name.GetText(), full_name) != 0) {
    return nullptr;
  }
  return m_entries[*found].get();
}

bool CZipArchive::Contains(const char* name) { return IsUnderPrefix(name) && FindEntry(name) != nullptr; }

bool CZipArchive::CanWrite(const char* name, bool* writable) {
  if (!IsUnderPrefix(name) || FindEntry(name) == nullptr) return false;
  // Left untouched when the archive does not hold the name, so the caller must look at the result
  // first.
  if (writable != nullptr) *writable = m_writable && CanWriteFile(m_path.GetText(), m_openFlags);
  return true;
}

uint64_t CZipArchive::GetEntryTime(const char* name) {
  if (!IsUnderPrefix(name)) return 0;
  const CZipEntry* entry = FindEntry(name);
  // A name below the prefix that the archive lacks gets the last write time of the archive file
  // itself; a name outside the prefix gets 0.
  if (entry == nullptr) {
    // The archive file is found as CFile found it: an absolute path as given.
    const uint32_t flags = m_openFlags | (IsAbsoluteFileName(m_path.GetText()) ? FILE_DISK_ONLY : 0);
    return GetFileTimeByName(m_path.GetText(), flags, kFileTimeLastWrite);
  }
  return DosDateTimeToFileTime64(entry->dosDate, entry->dosTime);
}

bool CZipArchive::IsNewer(const char* name, const char* reference) {
  if (!IsUnderPrefix(name)) return false;
  // The archive file is found as CFile found it: an absolute path as given.
  const uint32_t flags = m_openFlags | (IsAbsoluteFileName(m_path.GetText()) ? FILE_DISK_ONLY : 0);
  // Compares the archive file as a whole, without asking whether it holds the name. The "::" is
  // needed to reach the free function rather than this method.
  return ::IsNewer(m_path.GetText(), flags, reference, 0);
}

// ---------------------------------------------------------------------------
// Opening entries

std::unique_ptr<CFileStream> CZipArchive::OpenEntry(const char* name, uint32_t flags) {
  if (name == nullptr || name[0] == 0 || !IsUnderPrefix(name)) return nullptr;
  EnsureDirectory();
  if (m_entries.empty()) return nullptr;
  CZipEntry* entry = FindEntry(name);
  if (entry == nullptr) return nullptr;
  // The flag on the entry is set by ListFiles, so with this option a member is found just when its
  // latest listing took it.
  if ((flags & FILE_PRE_ENUMERATED) != 0 && !entry->enumerated) return nullptr;

  const bool rewrite = (flags & FILE_CREATE) != 0;
  // A member cannot be changed in place: writing means replacing it from empty, which needs
  // FILE_CREATE too.
  if ((flags & FILE_WRITE) != 0 && !rewrite) return nullptr;
  const bool own_handle = (flags & FILE_OWN_HANDLE) != 0;

  if (rewrite) {
    // Moving members under an open stream would change its data; a stream
    // with its own handle could not write the directory back.
    if (!m_writable || own_handle || !m_sharedStreams.empty() || m_ownHandleStreams->load() != 0) return nullptr;
    if (!OpenFile(true)) return nullptr;
    // At the end of the data the member can grow freely without running into the next one.
    entry = MoveEntryToEnd(entry);
    if (entry == nullptr) {
      DropRewrite();
      return nullptr;
    }
    // The old contents are given up here. The sizes grow again as the stream writes, and the CRC
    // is set when it closes.
    entry->compressedSize = 0;
    entry->uncompressedSize = 0;
    entry->crc = 0;
    entry->method = 0;
    // The final sizes and CRC go into the header itself, so the flag that promises them behind the
    // data has to go.
    entry->flags = static_cast<uint16_t>(entry->flags & ~kDataDescriptorFlag);
    // The new header carries the directory's name and no extra field. Both lengths must be set
    // before DataOffset is taken for the stream below.
    entry->localNameLength = entry->nameLength;
    entry->localExtraLength = 0;
    GetCurrentDosDateTime(&entry->dosDate, &entry->dosTime);
    // The new data may run over the directory in the copy, so it has to be written again before
    // the copy can take the archive's place.
    m_directoryChanged = true;
    if (!WriteLocalHeader(*entry)) {
      DropRewrite();
      return nullptr;
    }
  }

  std::unique_ptr<CZipEntryStream> stream(new CZipEntryStream());
  stream->m_writing = rewrite;
  stream->m_dataOffset = entry->DataOffset();
  stream->m_size = static_cast<int32_t>(entry->uncompressedSize);
  stream->m_flags = flags;
  if (own_handle) {
    auto file = std::make_unique<CFile>();
    if (!file->Open(m_path.GetText(), m_openFlags | FILE_READ | kZipArchiveFileFlag)) return nullptr;
    stream->m_ownFile = std::move(file);
    stream->m_file = stream->m_ownFile.get();
    // The stream holds the count by shared pointer, so it can still lower it after the archive is
    // gone or initialised anew. While the count is not 0, rewrites are refused.
    stream->m_ownHandleCount = m_ownHandleStreams;
    m_ownHandleStreams->fetch_add(1);
  } else {
    // Opens the file again if it was closed after the directory was read. During a rewrite the
    // copy is already open and is used as it is.
    if (!OpenFile(false)) return nullptr;
    stream->m_file = &m_file;
    stream->m_entry = entry;
    stream->m_archive = this;
    entry->open = true;
    m_sharedStreams.push_back(stream.get());
  }
  // A member of an archive of the player's folder is the player's file: a
  // load that reads it gives way as for any file of that folder.
  CFileStream* disk = stream->m_file != nullptr ? stream->m_file->GetStream() : nullptr;
  CString diskPath;
  if (disk != nullptr && disk->IsFromPlayersFolder() && disk->GetOpenedDiskTime(&diskPath, nullptr))
    NotePlayersFileRead(diskPath.GetText());
  return stream;
}

// ---------------------------------------------------------------------------
// Rewriting

CZipEntry* CZipArchive::MoveEntryToEnd(CZipEntry* entry) {
  const size_t index = IndexInDataOrder(entry);
  if (index >= m_entries.size()) return nullptr;
  if (index + 1 == m_entries.size()) return entry;
  const uint32_t to = entry->localHeaderOffset;
  // The block to move starts at the next member's header, so any gap behind this entry is closed
  // up as well.
  const uint32_t from = m_entries[index + 1]->localHeaderOffset;
  const uint32_t end = m_entries.back()->DataEnd();
  if (end > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return nullptr;
  // The entry's own bytes are overwritten here, not carried to the end; the caller writes it anew.
  // With members at 0, 100 and 250 and data ending at 400, moving the first one shifts 300 bytes
  // down by 100.
  if (!m_file.MoveBlock(static_cast<int32_t>(to), static_cast<int32_t>(from), static_cast<int32_t>(end - from))) {
    return nullptr;
  }
  const uint32_t distance = from - to;
  for (size_t i = index + 1; i < m_entries.size(); ++i) m_entries[i]->localHeaderOffset -= distance;
  // In that example the others now start at 0 and 150, and the entry gets 400 - 100 = 300, right
  // behind them.
  entry->localHeaderOffset = end - distance;
  SortEntries();
  return entry;
}

bool CZipArchive::WriteLocalHeader(const CZipEntry& entry) {
  RecordWriter header;
  AppendLocalHeader(header, entry);
  return WriteAt(m_file, entry.localHeaderOffset, header.Get());
}

bool CZipArchive::WriteDirectory() {
  // The directory starts right behind the last member's data, over whatever stood there.
  const uint32_t start = m_entries.empty() ? 0 : m_entries.back()->DataEnd();
  RecordWriter directory;
  for (const auto& entry : m_entries) AppendDirectoryEntry(directory, *entry);
  const size_t size = directory.Get().size();
  // Checked before anything is written, so that the narrowing of offsets and sizes below cannot
  // lose bits.
  if (uint64_t{start} + size + kZipEndRecordSize > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    return false;
  }
  if (!WriteAt(m_file, start, directory.Get())) return false;
  if (!WriteEndRecord(start, static_cast<uint32_t>(size))) return false;
  // The old file may have been longer. Bytes left behind the end record would keep it from being
  // found at the end of the file.
  if (!m_file.Truncate(static_cast<int32_t>(start + size + kZipEndRecordSize))) return false;
  m_directoryChanged = false;
  return true;
}

bool CZipArchive::WriteEndRecord(uint32_t directory_offset, uint32_t directory_size) {
  const auto count = static_cast<uint16_t>(m_entries.size());
  RecordWriter record;
  // The final 0 is the comment length, which makes this record the last 22 bytes of the file,
  // where FindEndRecord looks first.
  record.U32(m_endSignature).U16(0).U16(0).U16(count).U16(count).U32(directory_size).U32(directory_offset).U16(0);
  return m_file.Write(record.Get().data(), record.Get().size()) == record.Get().size();
}

bool CZipArchive::SharedStreamClosed(CZipEntryStream* stream, CZipEntry* entry, bool wrote) {
  // The stream leaves the list first, because the tests below ask whether others remain.
  m_sharedStreams.erase(std::remove(m_sharedStreams.begin(), m_sharedStreams.end(), stream), m_sharedStreams.end());
  // Several readers may have the same member open, so one closing does not mean that it is no
  // longer in use.
  entry->open = std::any_of(m_sharedStreams.begin(), m_sharedStreams.end(),
                            [entry](const CZipEntryStream* other) { return other->m_entry == entry; });
  bool ok = true;
  if (wrote || (m_directoryChanged && m_fileWritable)) ok = m_fileWritable && WriteDirectory();
  // Readers opened during a rewrite share the copy, so it waits for the last of them. It is closed
  // even for an archive that keeps its file open, because closing is what puts it in place.
  if (m_sharedStreams.empty() && (!m_keepOpen || m_fileWritable)) {
    if (m_fileWritable && !ok) {
      DropRewrite();
      return false;
    }
    // A rewrite's copy takes the archive's place here.
    const bool rewrite = m_fileWritable;
    ok = m_file.Close() && ok;
    m_fileWritable = false;
    // The entries describe a copy that did not take the archive's place, so they must be read
    // again from the old file.
    if (rewrite && !ok) DropRewrite();
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Listing

void CZipArchive::ListFiles(CFileNameList* receiver, const CFileSpec& spec) {
  if (receiver == nullptr) return;
  EnsureDirectory();
  const char* folder = spec.GetFolder() != nullptr ? spec.GetFolder() : "";
  const size_t folder_length = std::strlen(folder);
  // Just the shared length is compared, because the folder may lie above the mount point as well
  // as below it. With the prefix "Music/" an empty folder passes, while "Sounds/" differs within
  // the first 6 characters.
  const size_t common = std::min(folder_length, static_cast<size_t>(m_namePrefix.GetLength()));
  if (CompareTextNoCaseN(folder, m_namePrefix.GetText(), common) != 0) return;
  int start = 0;
  FindEntry(folder, &start);
  const char* name_prefix = spec.GetNamePrefix() != nullptr ? spec.GetNamePrefix() : "";
  const size_t name_prefix_length = std::strlen(name_prefix);
  const int recursion = spec.GetRecursionMode();

  for (int e = 0; e < spec.GetExtensionCount(); ++e) {
    const CString& extension = spec.GetExtension(e);
    const size_t extension_length = static_cast<size_t>(extension.GetLength());
    CString previous;
    for (size_t i = static_cast<size_t>(start); i < m_nameIndex.size(); ++i) {
      CZipEntry& entry = *m_entries[m_nameIndex[i]];
      const char* name = entry.name.GetText();
      // Names are sorted, so those in the folder stand together and the first one outside ends the
      // walk.
      if (CompareTextNoCaseN(name, folder, folder_length) != 0) break;
      const char* below = name + folder_length;
      const char* last_slash = std::strrchr(below, '/');

      if (!spec.GetListFolders()) {
        const size_t length = std::strlen(name);
        if (*below == 0 || name[length - 1] == '/') continue;  // folder entries are not files
        // For "wav" the name "a.wav" has its dot at 5 - 3 - 1 = 1 and matches. The length test
        // comes first so that a short name is not read before its start. An empty extension
        // accepts all files.
        if (extension_length != 0 &&
            (length < extension_length + 1 || name[length - extension_length - 1] != '.' ||
             CompareTextNoCase(name + length - extension_length, extension.GetText()) != 0)) {
          continue;
        }
        if (recursion == CFileSpec::kWalkSkipDash && last_slash != nullptr) {
          bool dash_folder = false;
          // Stops before the last separator, so a dash at the start of the file name itself does
          // not hide the file.
          for (const char* p = below; p < last_slash; ++p) {
            if (*p == '-' && (p == below || p[-1] == '/')) dash_folder = true;
          }
          if (dash_folder) continue;
        }
        const char* reported = spec.GetNameMode() == CFileSpec::kBareNames ? GetFileNamePart(name) : name;
        // Remembers whether the receiver took the file, which OpenEntry asks for with
        // FILE_PRE_ENUMERATED.
        entry.enumerated = AddFile(receiver, reported, entry.uncompressedSize,
                                   DosDateTimeToFileTime64(entry.dosDate, entry.dosTime));
        continue;
      }

      if (last_slash == nullptr) continue;
      // Folders are worked out from the member names, so the archive needs no folder entries. With
      // an empty folder "a/b/c.txt" gives "a" and "a/b", or "a" and "b" as bare names.
      for (const char* p = below; p < last_slash;) {
        const char* component_end = std::find(p, last_slash, '/');
        const size_t component_length = static_cast<size_t>(component_end - p);
        if (component_length != 0) {
          if (component_length >= name_prefix_length && CompareTextNoCaseN(p, name_prefix, name_prefix_length) == 0) {
            CString report;
            if (spec.GetNameMode() == CFileSpec::kBareNames) {
              report.AssignChars(p, static_cast<int>(component_length));
            } else {
              report.AssignChars(name, static_cast<int>(component_end - name));
            }
            // Compared with the report just before, which merges neighbours such as Music/a.wav
            // and Music/b.wav.
            if (report.CompareNoCase(previous) != 0) {
              AddFile(receiver, report.GetText(), 0, 0);
              previous = report;
            }
          }
          if (recursion == CFileSpec::kThisFolderOnly) break;
          // The dash folder has been reported by now; just the folders below it are left out.
          if (recursion == CFileSpec::kWalkSkipDash && *p == '-') break;
        }
        p = component_end + 1;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Entry streams

CZipEntryStream::~CZipEntryStream() { CZipEntryStream::Close(); }

size_t CZipEntryStream::Write(const void* data, size_t count) {
  if (!IsOpen() || !m_writing || count == 0) return 0;
  const uint64_t end = uint64_t{m_dataOffset} + static_cast<uint64_t>(m_position) + count;
  if (end > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return 0;
  // Other streams may have moved the shared file's position, so it is set before each transfer.
  if (!m_file->Seek(static_cast<int32_t>(m_dataOffset + static_cast<uint32_t>(m_position)))) return 0;
  const size_t written = m_file->Write(data, count);
  m_position += static_cast<int32_t>(written);
  // Overwriting inside the member leaves its size alone. When it grows, the entry follows at once,
  // since the header and directory are written from the entry.
  if (m_position > m_size) {
    m_size = m_position;
    m_entry->compressedSize = static_cast<uint32_t>(m_size);
    m_entry->uncompressedSize = static_cast<uint32_t>(m_size);
  }
  return written;
}

size_t CZipEntryStream::Read(void* data, size_t count) {
  if (!IsOpen() || m_position >= m_size) return 0;
  // Stops at the member's end; the bytes behind it belong to other members or the directory.
  count = std::min(count, static_cast<size_t>(m_size - m_position));
  if (count == 0 || !m_file->Seek(static_cast<int32_t>(m_dataOffset + static_cast<uint32_t>(m_position)))) return 0;
  const size_t got = m_file->Read(data, count);
  m_position += static_cast<int32_t>(got);
  return got;
}

bool CZipEntryStream::SeekRelative(int32_t delta) {
  if (!IsOpen()) return false;
  const int64_t target = int64_t{m_position} + delta;
  // Unlike Seek, this refuses the end itself: in a member of 10 bytes at position 4, a step of 6
  // fails while Seek(10) succeeds.
  if (target < 0 || target >= m_size) return false;
  m_position = static_cast<int32_t>(target);
  return true;
}

bool CZipEntryStream::Seek(int32_t position) {
  if (!IsOpen() || position < 0 || position > m_size) return false;
  m_position = position;
  return true;
}

int32_t CZipEntryStream::Tell() { return IsOpen() ? m_position : -1; }

int32_t CZipEntryStream::GetSize() { return IsOpen() ? m_size : -1; }

bool CZipEntryStream::Truncate(int32_t size) {
  if (!IsOpen() || !m_writing || size < 0 || size > m_size) return false;
  // Nothing is cut from the file yet. WriteDirectory later places the directory at the new end and
  // truncates there.
  m_size = size;
  m_entry->compressedSize = static_cast<uint32_t>(size);
  m_entry->uncompressedSize = static_cast<uint32_t>(size);
  m_position = std::min(m_position, m_size);
  return true;
}

bool CZipEntryStream::Close() {
  if (!IsOpen()) return true;
  bool ok = true;
  if (m_ownFile != nullptr) {
    ok = m_ownFile->Close();
    m_ownFile.reset();
    // Once the count is back to 0, the archive allows rewrites again.
    m_ownHandleCount->fetch_sub(1);
    m_ownHandleCount.reset();
  } else {
    CZipArchive* archive = m_archive;
    if (m_writing) {
      // The data is read back through this stream, so it must still be open. The header needs the
      // result and goes out next, before SharedStreamClosed may close the copy.
      m_entry->crc = ComputeStreamCrc32(*this);
      ok = archive->WriteLocalHeader(*m_entry);
    }
    // The call stands first in the expression so that the stream leaves the archive's list even
    // when the header could not be written.
    ok = archive->SharedStreamClosed(this, m_entry, m_writing) && ok;
    m_archive = nullptr;
    m_entry = nullptr;
  }
  m_file = nullptr;
  CFileStream::Close();
  return ok;
}

// ---------------------------------------------------------------------------
// Appending a member

std::unique_ptr<CFileStream> OpenZipAppendStream(const char* archive, const char* member) {
  if (archive == nullptr || member == nullptr) return nullptr;
  const size_t name_length = std::strlen(member);
  if (name_length == 0 || name_length > kZipMaxAppendNameLength) return nullptr;

  std::unique_ptr<CZipAppendStream> stream(new CZipAppendStream());
  CFile& file = stream->m_file;
  // The returns below need no clean-up: the stream is not yet marked open, so its destructor
  // discards the copy.
  if (!OpenArchiveCopy(archive, FILE_DISK_ONLY | FILE_READ, file)) return nullptr;
  EndRecord end;
  // The count fields have 16 bits, so 65534 members still leave room for one more and 65535 do
  // not.
  if (!ReadEndRecord(file, &end) || end.totalEntries >= 0xFFFF || end.entriesOnDisk >= 0xFFFF) return nullptr;
  // The new member is written where the directory stands, so its bytes are kept for Close to put
  // back.
  stream->m_oldDirectory.resize(end.directorySize);
  if (end.directorySize != 0 &&
      !ReadAt(file, end.directoryOffset, stream->m_oldDirectory.data(), stream->m_oldDirectory.size())) {
    return nullptr;
  }
  stream->m_endSignature = end.signature;
  stream->m_entriesOnDisk = end.entriesOnDisk;
  stream->m_totalEntries = end.totalEntries;
  stream->m_directorySize = end.directorySize;
  stream->m_directoryOffset = end.directoryOffset;
  stream->m_comment = std::move(end.comment);
  stream->m_memberName = member;
  stream->m_headerOffset = end.directoryOffset;
  // With the directory at 1000 and an 8-character name, the header lies at 1000 and the data
  // starts at 1000 + 30 + 8 = 1038.
  stream->m_dataOffset = end.directoryOffset + kZipLocalHeaderSize + static_cast<uint32_t>(name_length);

  // A provisional header; Close writes the final one.
  RecordWriter header;
  header.U32(kZipLocalHeaderSignature).U16(10).U16(0).U16(0).U16(0).U16(0).U32(0).U32(0).U32(0);
  header.U16(static_cast<uint16_t>(name_length)).U16(0).Bytes(member, name_length);
  if (!WriteAt(file, stream->m_headerOffset, header.Get())) return nullptr;
  // From here on closing the stream completes the append instead of discarding the copy.
  stream->m_open = true;
  return stream;
}

// Destroying an open stream therefore still finishes the append.
CZipAppendStream::~CZipAppendStream() { CZipAppendStream::Close(); }

size_t CZipAppendStream::Write(const void* data, size_t count) {
  if (!m_open || count == 0) return 0;
  const uint64_t end = uint64_t{m_dataOffset} + static_cast<uint64_t>(m_position) + count;
  // Room must stay for the directory and the end record behind the data.
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) - m_oldDirectory.size() -
                         kZipDirectoryEntrySize - kZipMaxAppendNameLength - kZipEndRecordSize;
  if (end > limit) return 0;
  if (!m_file.Seek(static_cast<int32_t>(m_dataOffset + static_cast<uint32_t>(m_position)))) return 0;
  const size_t written = m_file.Write(data, count);
  m_position += static_cast<int32_t>(written);
  m_size = std::max(m_size, m_position);
  return written;
}

size_t CZipAppendStream::Read(void* data, size_t count) {
  if (!m_open || m_position >= m_size) return 0;
  count = std::min(count, static_cast<size_t>(m_size - m_position));
  if (!m_file.Seek(static_cast<int32_t>(m_dataOffset + static_cast<uint32_t>(m_position)))) return 0;
  const size_t got = m_file.Read(data, count);
  m_position += static_cast<int32_t>(got);
  return got;
}

bool CZipAppendStream::SeekRelative(int32_t delta) {
  if (!m_open) return false;
  const int64_t target = int64_t{m_position} + delta;
  if (target < 0 || target >= m_size) return false;
  m_position = static_cast<int32_t>(target);
  return true;
}

bool CZipAppendStream::Seek(int32_t position) {
  if (!m_open || position < 0 || position > m_size) return false;
  m_position = position;
  return true;
}

int32_t CZipAppendStream::Tell() { return m_open ? m_position : -1; }

int32_t CZipAppendStream::GetSize() { return m_open ? m_size : -1; }

bool CZipAppendStream::Truncate(int32_t size) {
  if (!m_open || size < 0 || size > m_size) return false;
  // Changes just the recorded size; Close cuts the file itself.
  m_size = size;
  m_position = std::min(m_position, m_size);
  return true;
}

bool CZipAppendStream::Close() {
  if (!m_open) {
    // An append that never started (or closed already): the copy, if any,
    // is dropped and the archive stays as it was.
    m_file.Discard();
    return true;
  }
  // Must come before m_open is cleared, because Read returns nothing on a closed stream.
  const uint32_t crc = ComputeStreamCrc32(*this);
  m_open = false;
  uint16_t date = 0;
  uint16_t time = 0;
  GetCurrentDosDateTime(&date, &time);
  const auto name_length = static_cast<uint16_t>(m_memberName.GetLength());
  const auto size = static_cast<uint32_t>(m_size);

  RecordWriter header;
  // The same length as the provisional header, so it replaces that one without touching the data
  // behind it.
  header.U32(kZipLocalHeaderSignature).U16(10).U16(0).U16(0).U16(time).U16(date).U32(crc).U32(size).U32(size);
  header.U16(name_length).U16(0).Bytes(m_memberName.GetText(), name_length);
  bool ok = WriteAt(m_file, m_headerOffset, header.Get());

  const uint32_t directory_offset = m_dataOffset + size;
  RecordWriter tail;
  // The old entries go back byte for byte, so their extra fields and comments survive, and their
  // offsets still hold because no member has moved.
  tail.Bytes(m_oldDirectory.data(), m_oldDirectory.size());
  tail.U32(kZipDirectoryEntrySignature)
      .U16(0x2A)  // made by
      .U16(10)    // needed
      .U16(0)
      .U16(0)
      .U16(time)
      .U16(date)
      .U32(crc)
      .U32(size)
      .U32(size)
      .U16(name_length)
      .U16(0)  // extra field
      .U16(0)  // comment
      .U16(0)  // disk
      .U16(0)  // internal attributes
      .U32(0)  // external attributes
      .U32(m_headerOffset)
      .Bytes(m_memberName.GetText(), name_length);
  // An old directory of 200 bytes and an 8-character name make 200 + 46 + 8 = 254.
  const uint32_t directory_size = m_directorySize + kZipDirectoryEntrySize + name_length;
  tail.U32(m_endSignature)
      .U16(0)
      .U16(0)
      .U16(static_cast<uint16_t>(m_entriesOnDisk + 1))
      .U16(static_cast<uint16_t>(m_totalEntries + 1))
      .U32(directory_size)
      .U32(directory_offset)
      .U16(static_cast<uint16_t>(m_comment.size()))
      .Bytes(m_comment.data(), m_comment.size());
  ok = ok && WriteAt(m_file, directory_offset, tail.Get());
  // Data written and then given up by Truncate can reach past the new end record, which has to end
  // the file.
  ok = ok && m_file.Truncate(static_cast<int32_t>(directory_offset + tail.Get().size()));
  if (ok) {
    // Just a complete copy is closed and so replaces the archive; after any failed step the old
    // file stays.
    ok = m_file.Close();
  } else {
    m_file.Discard();
  }
  m_oldDirectory.clear();
  CFileStream::Close();
  return ok;
}
