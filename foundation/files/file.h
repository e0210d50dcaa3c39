// CFile: the one file object of the engine.
//
// Model
//   - A CFile is closed (no stream) or open (one owned CFileStream). Open
//     finds a stream for a name through one search order, then byte, typed
//     and text reading and writing go through the stream interface only.
//   - Names are relative to the base folder (disk.h) unless they start with
//     "/", "\", "./" or a drive letter and colon, or the flags hold
//     FILE_DISK_ONLY; such names are disk paths and never reach the archives.
//   - Search order for reading: archive members an enumeration has reported,
//     then the disk (base-joined path, then the name as given), then any
//     archive member. For writing: with FILE_CREATE a name "archive;member"
//     appends a member to that archive file on disk (mounted or not); else
//     an existing archive member is rewritten in place, else the disk file
//     is saved: the bytes go to a new file that replaces the old one when
//     the file closes, so an interrupted or failed save leaves the old file
//     (platform::OpenMode::Replace). Without FILE_CREATE an existing disk
//     file is updated in place. The mounted archives plug in through
//     SetArchiveStreamHooks; until then every step that asks the mounted
//     archives finds nothing.
//   - FILE_IN_MEMORY loads the whole file into a CMemoryStream at open.
//     FILE_COMPRESSED reads inflate one compressed block (compressed_block.h)
//     into memory, or give the plain file from offset 0 when it does not
//     start with the block marker; a block whose header or data is damaged
//     fails the open. FILE_COMPRESSED writes collect in memory and are
//     compressed into the real file at Close, which answers whether that
//     worked.
//   - A file found in the player's folder laid over the game's (the write
//     overlay, platform/filesystem/fs.h) is read through the gate for
//     outside files (outside_file.h), whoever opens it: read once into
//     memory within its kind's size limit, or passed over, named, for the
//     installed file of its name. SetReadLimit gives the kind's limit of
//     the next opens; with one, every file read (not only the player's)
//     is read so, and GetRefusal says why one was refused.
//   - A memory file name (file_stream.h) opens the registered stream itself;
//     the file then owns it. An unregistered name goes through the search
//     order like any other.
//   - 16-bit text: a file whose first two bytes are FF FE is read and written
//     as 16-bit little-endian text (line ends and tabs included), whether
//     opened, a memory stream attached for reading or unpacked from a
//     compressed block. The
//     mark stays in the data; the memory stream's 16-bit line reader skips
//     it, so such files are read line by line with FILE_IN_MEMORY.
//   - Typed values are little-endian and exactly 1, 4 or 8 bytes wide.
//   - Text lines end with "\r\n". Indentation is written eagerly: after each
//     line end, one tab per indent level; Unindent takes the last tab back
//     by moving the position back over it.
//   - Failures are results (false, null, 0, -1); nothing is reported by
//     message. An operation on a closed file answers without effect.
//
// Threads: a CFile and its stream are used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/text/string.h"

class CFile {
 public:
  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // ---- Opening and closing ----
  // An empty or null name fails at once and leaves the file as it was;
  // otherwise the earlier stream is closed first.
  bool Open(const char* name, uint32_t flags);
  // Closes, then takes the stream with the flags. False for null. A memory
  // stream taken with FILE_READ is 16-bit text when it starts with the
  // mark, as an opened file is.
  bool Attach(std::unique_ptr<CFileStream> stream, uint32_t flags);
  // False when data was lost: a compressed write that could not be stored,
  // or buffered bytes that could not be written. Harmless when closed.
  virtual bool Close();
  // Closes without saving, for a writer that failed part way: a disk file
  // opened with FILE_CREATE (and a compressed write) leaves the old file
  // byte for byte; nothing new is kept. A member being rewritten inside an
  // archive cannot be taken back and is closed as Close does. Harmless when
  // closed.
  void Discard();

  // The size limit of the files the next opens read (-1: none but the
  // laid-over kinds' for the player's files); see the model.
  void SetReadLimit(int64_t bytes) { m_readLimit = bytes; }
  // Why the last Open refused what it found, in a player's words; empty
  // when it opened or found nothing.
  const CString& GetRefusal() const { return m_refusal; }

  bool IsOpen() const { return m_stream != nullptr; }
  CString GetName() const { return m_requestedName; }
  uint32_t GetLineCount() const { return m_lineCount; }
  // True once a line was asked for and none was left: a reader of part of
  // a text (a head) learns whether its reading went past what it holds.
  bool MetEndOfText() const { return m_endOfTextMet; }
  uint32_t GetOpenFlags() const { return m_openFlags; }
  bool IsSixteenBitText() const { return m_sixteenBitText; }
  CFileStream* GetStream() const { return m_stream.get(); }

  void SetIndentEnabled(bool enabled) { m_autoIndent = enabled; }
  void DisableIndent() { m_autoIndent = false; }
  bool IsIndentEnabled() const { return m_autoIndent; }
  uint32_t GetIndentDepth() const { return m_indentDepth; }

  void SetDirectReadAllowed(bool allowed) { m_directReadAllowed = allowed; }
  bool IsDirectReadAllowed() const { return m_directReadAllowed; }
  uint32_t GetDirectReadTotal() const { return m_directReadTotal; }

  // ---- Positioning ----
  bool Skip(int32_t delta);
  bool Seek(int32_t position);
  int32_t Tell();      // -1 when closed
  int32_t GetSize();   // 0 when closed
  bool Truncate(int32_t size);
  // Pointer to the next n bytes of an in-memory file (counted in the
  // direct-read total), null otherwise or when fewer remain.
  const uint8_t* GetReadPointer(size_t count);
  // The memory stream's data block, now the caller's; null otherwise.
  std::unique_ptr<uint8_t[]> DetachBuffer();

  // ---- Raw and typed access ----
  size_t Write(const void* data, size_t count);
  size_t PutChar(char c);
  CFile& WriteByte(uint8_t value);
  CFile& WriteInt32(int32_t value);
  CFile& Write64(int64_t value);
  // int32 length, then the bytes, no terminator. Null writes length 0.
  CFile& WriteCountedText(const char* text);
  size_t Read(void* buffer, size_t count);
  // The bytes at the position without moving it (CFileStream::ReadAt).
  size_t ReadAt(int32_t position, void* buffer, size_t count);
  // A short read stores 0 for the missing bytes.
  CFile& ReadByte(uint8_t* value);
  CFile& ReadInt32(int32_t* value);
  CFile& Read64(int64_t* value);
  // Frees what *text held (std::free), reads an int32 length and the text
  // into a new C-heap block (release it with std::free). False, with *text
  // null, when closed, or when the length is negative or longer than the
  // bytes left.
  bool ReadCountedText(char** text);
  // Sets errno to 0, reads an int32 length; when it is negative, exceeds the
  // bytes left or does not fit `capacity` with its terminator, errno becomes
  // ERANGE (34) and nothing more is read; otherwise the text is read and
  // terminated.
  CFile& ReadCountedTextInto(char* buffer, size_t capacity);

  // ---- Text output ----
  // 16-bit files get 16-bit units; 8-bit files get 8-bit characters (a
  // 16-bit string is narrowed, characters above 255 becoming "*"; text that
  // may hold them goes through WriteEscapedString).
  void WriteString(const CString& text);
  void WriteText(const char* text);
  // In an 8-bit file a 16-bit string is written in its "UNICODE-HEX<" form.
  void WriteEscapedString(const CString& text);
  // The text, "\r\n", then one tab per indent level when indenting is on.
  void WriteLine(const CString& text);
  uint32_t WriteTextLine(const char* text);  // null writes an empty line
  uint32_t WriteEscapedLine(const CString& text);
  void Indent();
  void Unindent();

  // ---- Text input ----
  // One line (16-bit files through the stream's 16-bit reader; such a line
  // is narrowed when all its characters fit 8 bits).
  bool ReadLine(CString& line);
  bool ReadNonBlankLine(CString& line);
  // False when no line was read or it does not fit with its terminator.
  bool ReadLineToBuffer(char* buffer, size_t size);

  // ---- Whole-file operations ----
  using ProgressCallback = std::function<void(float fraction)>;
  // Copies this file's whole content to the start of the other file, in
  // pieces of at most 512 KiB, telling the progress before each piece and
  // 1.0 at the end. False when a read or write came up short.
  bool CopyTo(CFile& other, const ProgressCallback& progress = nullptr);
  // Equal sizes and equal bytes; a short read gives false.
  bool HasSameContents(CFile& other);
  // Copies n bytes from offset `from` to offset `to`, front to back; only
  // towards the start (to < from). to == from or n == 0 is true at once.
  bool MoveBlock(int32_t to, int32_t from, int32_t count);

 private:
  bool OpenGeneral(const char* name, uint32_t flags);
  bool OpenCompressedRead(const char* name, uint32_t flags);
  void DetectSixteenBitText();
  void WriteUnits(const char* text, size_t count);  // 8-bit text in the file's width
  void WriteLineEnd();
  bool ReadRawLine(CString& line);

  std::unique_ptr<CFileStream> m_stream;
  uint32_t m_indentDepth = 0;
  bool m_autoIndent = true;
  uint32_t m_openFlags = 0;
  uint32_t m_directReadTotal = 0;
  bool m_directReadAllowed = false;
  bool m_sixteenBitText = false;
  CString m_requestedName;
  CString m_keptName;  // target of a compressed write
  int64_t m_readLimit = -1;
  CString m_refusal;
  uint32_t m_lineCount = 0;
  bool m_endOfTextMet = false;
};

// ---- Search order ----

// The stream for a name, as Open's general path finds it; null when the name
// is found nowhere or neither FILE_READ nor FILE_WRITE is given.
std::unique_ptr<CFileStream> OpenFileStream(const char* name, uint32_t flags);

// Disk step of the search order: the base-joined path (the name as given
// under FILE_DISK_ONLY), then, when that fails, the name as given. Clears a
// read-only attribute first under FILE_CLEAR_READ_ONLY, and makes missing
// folders of a file to be created under FILE_CREATE_FOLDERS.
std::unique_ptr<CFileStream> OpenDiskFileStream(const char* name, uint32_t flags);

// What the disk step of a read found at a disk path (ReadDiskPathOnAnyThread).
struct DiskPathRead {
  std::unique_ptr<CFileStream> stream;  // the file; the player's read whole into memory
  bool players = false;                 // what stands at the path (read or refused) is the player's
  bool pastBudget = false;              // refused for the start's budget, not for what it holds
  std::string refusal;                  // why what stands there was not read; empty when read or nothing is there
  std::string path;                     // the disk path of what was read or refused
};

// The disk step of a read of a path the main thread resolved (`path`, then
// `asGiven` when nothing is there and it is not empty), by CFile's rules
// for a file found in the player's folder: a regular file, read whole
// within its laid-over kind's limit and `budgetLeft` (the start's, taken on
// the main thread). It touches no context and counts nothing, so any
// thread may call it; the main thread then counts what the player's file
// cost (CountPlayersFolderRead) or says the refusal (RefusePlayersFile,
// LeavePlayersFileOutThisStart) and reads again. With `installedUpTo` (>= 0)
// an installed file is read into memory too, and one larger than that is
// not read (no stream, no refusal).
DiskPathRead ReadDiskPathOnAnyThread(const char* path, const char* asGiven, int64_t budgetLeft,
                                     int64_t installedUpTo = -1);

// ---- The archive seam ----
// (Appending a member to an archive file, "archive;member", needs no mounted
// archive: CFile calls the zip layer for it directly.)

// What CFile asks of the archive layer. Each entry may be null (that step
// then finds nothing). Streams are handed over owned.
struct ArchiveStreamHooks {
  // A stream over a member of the mounted archives, or null. With
  // FILE_PRE_ENUMERATED only members an enumeration has reported answer;
  // with FILE_WRITE and FILE_CREATE an existing member is rewritten.
  std::unique_ptr<CFileStream> (*open_member)(const char* name, uint32_t flags) = nullptr;
  // Whether a mounted archive holds the name.
  bool (*exists)(const char* name, uint32_t flags) = nullptr;
};

// Installs the archive layer's streams (copied); null removes them. Members
// are asked for only while AreArchivesMounted() (disk.h) is true.
void SetArchiveStreamHooks(const ArchiveStreamHooks* hooks);

bool ExistsInZipArchives(const char* name, uint32_t flags);

// ---- Helpers over files and streams ----

// Opens the source with FILE_READ added and the destination with FILE_CREATE
// and FILE_WRITE added, copies, and closes both. False when an open, the
// copy or the destination's close fails.
bool CopyFileByName(const char* source, uint32_t source_flags, const char* destination,
                    uint32_t destination_flags, const CFile::ProgressCallback& progress = nullptr);

// CRC-32 (zlib) of the stream's whole content, read from the start; the
// position ends at the end.
uint32_t ComputeStreamCrc32(CFileStream& stream);

// Opens the name with a CFile and the flags and reads the whole file into a
// new owned memory stream at position 0 (a player's file: its memory copy);
// null when the open or the read fails.
std::unique_ptr<CMemoryStream> LoadFileToMemoryStream(const char* name, uint32_t flags);
