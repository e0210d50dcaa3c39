// Zip archives of stored members.
//
// Model
//   - A CZipArchive stands for one zip file whose members are stored without
//     compression. It reads the central directory once (at Init, or on first
//     use when mounted lazily), keeps its entries in data order and a name
//     index sorted with letter case ignored, and hands out members as
//     CFileStream kinds, so a CFile reads a member like any file.
//   - Names: every entry is known by its full name, the archive's name prefix
//     (the folder it is mounted at, ending with "/", or empty) followed by the
//     member name. Lookups ignore letter case. A name whose folder does not
//     start with the prefix is not in this archive. A name held by two
//     members is found as the one later in the file (the newer: an append
//     or a rewrite puts a member last).
//   - Data offsets come from each member's own local header (its signature is
//     checked and its own name and extra lengths are used), so archives made
//     by common tools, whose local extra fields differ from the directory's,
//     read correctly.
//   - The end record carries one of the two end signatures and is followed
//     by exactly its archive comment (none, or as "zip -z" writes one). A
//     zip64 locator before it ("zip -fz", or a tool that needed it) leads to
//     the zip64 end record, whose counts and directory place then count, and
//     a directory entry whose sizes or offset are all ones takes them from
//     its zip64 extra block. Archives of 2 GB or more (positions are 32-bit)
//     stay refused: the "FATAL ERROR IN ZIP" report names that form.
//   - Damaged archives are refused, never read out of bounds: the
//     directory and every member's header and data must lie inside the file,
//     before the end records, members must not overlap, and a stored
//     member's two sizes must agree.
//     Init of an eager archive answers false; a lazy archive whose directory
//     fails when it is first needed ends the process with the "FATAL ERROR IN
//     ZIP" report. A file of the player's folder that holds no archive's
//     directory (random bytes, cut, empty, text) is no fatal error, eager or
//     lazy: the reader says so (PlayersFileDoesNotRead with "not an
//     archive", foundation/files/outside_file.h), the file is named and
//     passed over, and the archive answers false or lists nothing of it (a
//     load it is read in runs again on the installed archive of its name).
//     A member stored with compression ends the process with the
//     "Compressed Zip File Found" report; an encrypted member (general-purpose
//     flag bit 0) with the "Encrypted Zip File Found" report, which names it.
//   - Rewriting (OpenEntry with FILE_CREATE, writable archives only): the
//     entry is emptied and moved to the end of the data area, the stream
//     writes its new data there, and when the stream closes the entry's CRC
//     and sizes go into its local header and the central directory is written
//     back after the last member (the end record keeps the archive's own
//     signature; the file is cut after it). A rewrite is refused while any
//     stream is open on the archive, and through an own-handle stream.
//   - Rewrites and appends work on a copy of the archive file made beside it
//     (a save: FILE_CREATE), which replaces the archive only when the stream
//     has closed and the directory is written: a kill, a full disk or any
//     failure on the way leaves the archive byte for byte as it was (a
//     rewrite that failed then reads its directory again).
//   - Appending (OpenZipAppendStream, names "archive;member"): a new member
//     is written where the directory stood; at close the directory is written
//     back after it with one more entry, carrying the data's CRC-32 and the
//     current local time as its DOS stamp, then the plain end record (a
//     zip64 one is not needed below 2 GB) and the archive's comment. The end
//     record keeps the signature the archive had, so an archive that
//     standard tools read stays readable by them.
//   - Directory entries written back carry no extra field and no comment,
//     and a rewrite writes the plain end record without the archive comment;
//     local headers of members that are not rewritten are left as they are.
//   - All integers in the file are little-endian with the zip format's widths.
//
// Threads
//   One thread uses an archive and the streams that share its file. A stream
//   opened with FILE_OWN_HANDLE has its own handle on the archive file and
//   knows where its data lies, so it may be read on another thread (the music
//   stream does so) and outlives its archive; it only tells the archive, by
//   an atomic count, that it closed. Shared streams still open when their
//   archive is destroyed or re-initialised are closed first (a rewrite is
//   completed); they then read and write nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/files/file.h"
#include "foundation/files/listings/file_name_list.h"
#include "foundation/files/listings/file_spec.h"
#include "foundation/text/string.h"

// ---- Format constants ----

inline constexpr uint32_t kZipLocalHeaderSignature = 0x04034B50;      // "PK\3\4"
inline constexpr uint32_t kZipDirectoryEntrySignature = 0x02014B50;   // "PK\1\2"
inline constexpr uint32_t kZipEndSignature = 0x06054B50;              // "PK\5\6"
inline constexpr uint32_t kZipAlternativeEndSignature = 0x06054D51;   // "QM\5\6"
inline constexpr uint32_t kZipLocalHeaderSize = 30;
inline constexpr uint32_t kZipDirectoryEntrySize = 46;
inline constexpr uint32_t kZipEndRecordSize = 22;
// The longest member name an append accepts.
inline constexpr size_t kZipMaxAppendNameLength = 255;

// The open flags the archive adds for its own file: the unnamed 0x400
// (which changes nothing, and which other readers pass too) and a bit no
// reader passes, by which the gate knows the archive's own open: the file
// is read where it lies, member by member (foundation/files/file.h).
inline constexpr uint32_t kZipArchiveOwnOpenFlag = 0x40000;
inline constexpr uint32_t kZipArchiveFileFlag = 0x400 | kZipArchiveOwnOpenFlag;

// ---- CRC-32 of the zip format (reflected polynomial 0xEDB88320) ----

// Continues a running value, with neither the initial nor the final
// complement.
uint32_t Crc32Update(uint32_t crc, const void* bytes, size_t count);
// The complete CRC-32 of the bytes (equal to zlib's crc32 from 0).
uint32_t Crc32(const void* bytes, size_t count);

// ---- Entries ----

// One member, as its directory entry describes it.
struct CZipEntry {
  CString name;  // full name: the archive's name prefix + the member name

  // Directory fields, as read (extra and comment lengths are not kept: the
  // directory is written back without them).
  uint16_t versionMadeBy = 0;
  uint16_t versionNeeded = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dosTime = 0;
  uint16_t dosDate = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;
  uint16_t nameLength = 0;  // of the member name
  uint16_t diskStart = 0;
  uint16_t internalAttributes = 0;
  uint32_t externalAttributes = 0;
  uint32_t localHeaderOffset = 0;

  // Name and extra lengths of the member's own local header: its data starts
  // at localHeaderOffset + 30 + localNameLength + localExtraLength.
  uint16_t localNameLength = 0;
  uint16_t localExtraLength = 0;

  bool open = false;        // a stream that shares the archive's file is open on it
  bool enumerated = false;  // an enumeration reported it as coming from this archive

  uint32_t DataOffset() const {
    return localHeaderOffset + kZipLocalHeaderSize + localNameLength + localExtraLength;
  }
  uint32_t DataEnd() const { return DataOffset() + compressedSize; }
  // The member name: the full name less the archive's prefix.
  const char* MemberName() const { return name.GetText() + (name.GetLength() - nameLength); }
};

class CZipEntryStream;

class CZipArchive {
 public:
  CZipArchive();
  // Closes the streams that share the file, then the file.
  ~CZipArchive();
  CZipArchive(const CZipArchive&) = delete;
  CZipArchive& operator=(const CZipArchive&) = delete;

  // Forgets any earlier state and stores the arguments (a prefix starting
  // with "/" becomes empty). Lazy: true, the directory is read on first use.
  // Otherwise the file is kept open and the directory read now; the result is
  // whether that worked.
  bool Init(const char* path, bool writable, const char* name_prefix, bool lazy, uint32_t open_flags);

  // Reads the directory (the archive file is opened with the open flags plus
  // FILE_READ and 0x400). False when the file does not open or is damaged
  // (a player's file then given way, see the model); a compressed or
  // encrypted member ends the process with its report.
  bool ZipArchive_Open();

  // ---- Look-ups (the directory is read first when needed; a failure there
  // ends the process with the "FATAL ERROR IN ZIP" report) ----

  // Binary search of the name index, letter case ignored. `position`, when
  // given, receives where the name stands or would be inserted (the first
  // index whose name is not below it).
  CZipEntry* FindEntry(const char* full_name, int* position = nullptr);
  bool Contains(const char* name);
  // True when the entry exists; `writable` then says whether the archive may
  // be rewritten (writable archive and CanWriteFile of its path).
  bool CanWrite(const char* name, bool* writable);
  // The entry's DOS stamp read as local time; the archive file's last write
  // time when the entry is missing; 0 when the name is outside the prefix.
  uint64_t GetEntryTime(const char* name);
  // Whether the archive file itself was written after the reference (a
  // base-relative name; see IsNewer of file_enumeration.h); false when the
  // name is outside the prefix.
  bool IsNewer(const char* name, const char* reference);

  // A stream over the member, or null (outside the prefix, unknown, not yet
  // enumerated under FILE_PRE_ENUMERATED, or a refused rewrite).
  //   FILE_OWN_HANDLE: the stream opens its own handle on the archive file.
  //   FILE_CREATE: rewrite the member (see the model); refused for archives
  //     not writable, while any stream is open on the archive, with
  //     FILE_OWN_HANDLE, or when the file cannot be opened for writing.
  //   FILE_WRITE without FILE_CREATE: refused (members are not updated in
  //     place).
  std::unique_ptr<CFileStream> OpenEntry(const char* name, uint32_t flags);

  // Reports the entries below the spec's folder, or for folder specs the
  // folders below it, to the receiver, once per extension of the spec:
  //   - nothing unless the spec's folder and the name prefix agree on their
  //     common length; entries are taken in name order while their full
  //     names start with the folder;
  //   - files: the name ends with "." + the extension (any name for an empty
  //     one); folder entries (names ending with "/") are not files; recursion
  //     mode 1 skips entries inside a folder starting with "-", mode 2 lists
  //     every depth; the full name (name mode 0) or the file name alone, with
  //     the size and the DOS stamp as local time. The receiver's answer
  //     (added or not) becomes the entry's enumerated mark;
  //   - folders: the folder components below the spec's folder, first one
  //     first, that start with the spec's name prefix: the component alone
  //     (name mode 1) or the full name up to it, size and time 0, a repeat of
  //     the previous report skipped; only the first component in recursion
  //     mode 2, nothing below a "-" component in mode 1.
  void ListFiles(CFileNameList* receiver, const CFileSpec& spec);

  // ---- State ----
  const CString& GetPath() const { return m_path; }
  const CString& GetNamePrefix() const { return m_namePrefix; }
  bool IsDirectoryRead() const { return m_directoryRead; }
  bool IsDirectoryChanged() const { return m_directoryChanged; }
  bool IsWritable() const { return m_writable; }
  bool IsKeptOpen() const { return m_keepOpen; }
  bool IsFileOpen() const { return m_file.IsOpen(); }
  uint32_t GetOpenFlags() const { return m_openFlags; }
  uint32_t GetEndSignature() const { return m_endSignature; }
  uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_entries.size()); }
  // Entries in name order.
  const CZipEntry& GetEntryByName(uint32_t index) const { return *m_entries[m_nameIndex[index]]; }
  // Open streams that share the archive's file / that have their own handle.
  int GetSharedStreamCount() const { return static_cast<int>(m_sharedStreams.size()); }
  int GetOwnHandleStreamCount() const { return m_ownHandleStreams->load(); }

 private:
  friend class CZipEntryStream;

  void CloseStreamsAndForget();
  void EnsureDirectory();
  bool ReadDirectory();
  bool IsUnderPrefix(const char* name) const;
  // Reading: the archive file. Writing: a copy of it that replaces it when
  // the file closes (see the model).
  bool OpenFile(bool for_writing);
  // Drops a rewrite's copy, leaving the archive file as it was, and forgets
  // the directory, which is read again when next needed.
  void DropRewrite();
  void SortEntries();
  size_t IndexInDataOrder(const CZipEntry* entry) const;

  // Moves the entry's header and data to the end of the data area (the
  // members after it move down over it); the entry's old data is dropped.
  // Null when the move failed.
  CZipEntry* MoveEntryToEnd(CZipEntry* entry);
  bool WriteLocalHeader(const CZipEntry& entry);
  // The directory after the last member's data, then the end record; the
  // file is cut after it.
  bool WriteDirectory();
  bool WriteEndRecord(uint32_t directory_offset, uint32_t directory_size);
  // A shared stream closed; `wrote` when it was a rewrite stream.
  bool SharedStreamClosed(CZipEntryStream* stream, CZipEntry* entry, bool wrote);

  bool m_directoryRead = false;
  // A player's file at the path held no archive and gave way.
  bool m_gaveWay = false;
  bool m_directoryChanged = false;
  bool m_keepOpen = false;
  bool m_fileWritable = false;  // the file is the rewrite's copy (reading and writing)
  CFile m_file;
  CString m_path;
  CString m_namePrefix;
  std::vector<std::unique_ptr<CZipEntry>> m_entries;  // data order
  std::vector<uint32_t> m_nameIndex;                  // positions in m_entries, by name
  uint32_t m_openFlags = 0;
  uint32_t m_endSignature = kZipEndSignature;
  bool m_writable = false;

  std::vector<CZipEntryStream*> m_sharedStreams;
  // Shared with the own-handle streams, which may close on another thread
  // or after the archive is gone.
  std::shared_ptr<std::atomic<int>> m_ownHandleStreams;
};

// ---- Streams ----

// A member of an archive as a stream. Positions are relative to the
// member's data; the size is its uncompressed size.
class CZipEntryStream : public CFileStream {
 public:
  ~CZipEntryStream() override;

  bool IsMemory() const override { return false; }
  // Only a rewrite stream writes; the member grows with the data.
  size_t Write(const void* data, size_t count) override;
  size_t Read(void* data, size_t count) override;
  // Refused when the new position is before the data or at or past its end.
  bool SeekRelative(int32_t delta) override;
  // 0 to the size, both included.
  bool Seek(int32_t position) override;
  int32_t Tell() override;     // -1 once closed
  int32_t GetSize() override;  // -1 once closed
  // Rewrite streams only; the member may shrink, not grow.
  bool Truncate(int32_t size) override;
  // A rewrite stream stores the data's CRC-32 and sizes in the member's
  // header and has the directory written back. False when that could not be
  // written.
  bool Close() override;

  bool IsOwnHandle() const { return m_ownFile != nullptr; }
  bool IsWriting() const { return m_writing; }

 private:
  friend class CZipArchive;
  CZipEntryStream() = default;
  bool IsOpen() const { return m_file != nullptr; }

  bool m_writing = false;
  int32_t m_position = 0;
  uint32_t m_dataOffset = 0;  // absolute, in the archive file
  int32_t m_size = 0;
  CZipEntry* m_entry = nullptr;      // shared streams only
  CFile* m_file = nullptr;           // the archive's file or m_ownFile
  std::unique_ptr<CFile> m_ownFile;  // own-handle streams only
  CZipArchive* m_archive = nullptr;  // shared streams only
  std::shared_ptr<std::atomic<int>> m_ownHandleCount;  // own-handle streams only
  uint32_t m_flags = 0;
};

// A new member appended to an archive file on disk.
class CZipAppendStream : public CFileStream {
 public:
  ~CZipAppendStream() override;

  bool IsMemory() const override { return false; }
  size_t Write(const void* data, size_t count) override;
  size_t Read(void* data, size_t count) override;
  bool SeekRelative(int32_t delta) override;
  bool Seek(int32_t position) override;
  int32_t Tell() override;
  int32_t GetSize() override;
  // The member may shrink, not grow.
  bool Truncate(int32_t size) override;
  // Completes the member and writes the directory back; closes the archive.
  bool Close() override;

 private:
  friend std::unique_ptr<CFileStream> OpenZipAppendStream(const char* archive, const char* member);
  CZipAppendStream() = default;

  bool m_open = false;
  CFile m_file;
  CString m_memberName;
  std::vector<uint8_t> m_oldDirectory;
  uint32_t m_endSignature = kZipEndSignature;
  uint32_t m_entriesOnDisk = 0;
  uint32_t m_totalEntries = 0;
  std::vector<uint8_t> m_comment;  // the archive's comment, written back after the end record
  uint32_t m_directorySize = 0;
  uint32_t m_directoryOffset = 0;
  uint32_t m_headerOffset = 0;  // of the new local header (the old directory offset)
  uint32_t m_dataOffset = 0;    // where the new member's data starts
  int32_t m_position = 0;
  int32_t m_size = 0;
};

// Opens the archive file on disk (the name as given, FILE_DISK_ONLY) for
// update and starts a new member there. Null when the archive does not open,
// has no end record (see the model), its directory lies outside the file,
// it already holds 65535 entries, or the member name is empty or longer than
// 255 characters.
std::unique_ptr<CFileStream> OpenZipAppendStream(const char* archive, const char* member);
