// Byte streams: the interface behind every CFile, its disk kind and its
// in-memory kind.
//
// Model
//   - `CFileStream` is both the interface (every operation is virtual) and
//     its disk kind: a stream over one platform::File handle, which it closes
//     when it owns it. Other kinds (memory, archive members) derive from it
//     and replace the operations they answer differently.
//   - Positions and sizes are 32-bit, as in every file format of the engine.
//     Counts answer how many bytes really moved; no operation reports errors
//     other than through its result.
//   - `CMemoryStream` is a byte block with a position. It owns the block (and
//     grows it) or wraps a block of the caller's, which it never frees and
//     never grows: a write that does not fit a wrapped block is refused
//     whole. Bytes between the old size and a write that starts past it are
//     zero.
//   - Memory file names: `GetMemoryFileName` registers a stream under a new
//     id and answers "~CFileBuf 0x" + 8 hexadecimal digits of the id (lowest
//     byte first) + "/" + the name it stands for. Only registered streams
//     are ever answered for such a name: an id nobody registered (or text
//     that merely looks like a name) finds nothing. Taking the stream removes
//     the entry, so one registration is opened at most once; a stream that
//     dies while registered removes its entry itself.
//   - Owned data blocks are allocated with new[] and handed out as
//     std::unique_ptr<uint8_t[]>.
//
// Line readers
//   - 8-bit lines (`ReadLine`): the text up to the first CR or LF. The memory
//     kind consumes one CR and then one LF (CR, LF, CR LF end a line; LF CR
//     ends a line and leaves the CR to end an empty line). The disk kind
//     also takes CR CR LF and CR LF LF as one line end.
//   - 16-bit lines (`ReadLine16`, memory kind only): little-endian units; a
//     0xFEFF unit at the start of any line is skipped; one unit 13 then one
//     unit 10 end the line.
//   - At the end of the data the readers answer false and leave the text as
//     it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/text/string.h"

namespace platform {
class File;
}

class CFileStream {
 public:
  CFileStream() = default;
  // Takes a handle; when `owns_handle` is set the stream closes and deletes
  // it at Close. A borrowed handle must outlive the stream.
  CFileStream(platform::File* handle, bool owns_handle);
  // Flushes and closes an owned handle.
  virtual ~CFileStream();
  CFileStream(const CFileStream&) = delete;
  CFileStream& operator=(const CFileStream&) = delete;

  // Disk kind: opens `path` (an already complete disk path) in the mode
  // that the CFile open flags ask for: reading; updating an existing file
  // (FILE_WRITE); saving it anew (FILE_WRITE with FILE_CREATE: a new file
  // that replaces the old one at Close, platform::OpenMode::Replace); or
  // appending (FILE_WRITE with FILE_APPEND). True when a handle was opened;
  // the stream then owns it.
  bool OpenDisk(const char* path, uint32_t flags);

  // ---- The stream interface ----
  virtual bool IsMemory() const { return false; }
  virtual size_t Write(const void* data, size_t count);
  virtual size_t Read(void* data, size_t count);
  // The `count` bytes at `position` (fewer at the end), the position left
  // where it was. The disk kind reads them in one call without touching its
  // position; the other kinds seek, read and seek back.
  virtual size_t ReadAt(int32_t position, void* data, size_t count);
  virtual bool SeekRelative(int32_t delta);
  virtual bool Seek(int32_t position);
  // -1 without a file.
  virtual int32_t Tell();
  // 0 without a file.
  virtual int32_t GetSize();
  // The whole size, not cut to 32 bits: a disk file's taken on its open
  // descriptor; other kinds answer GetSize.
  virtual int64_t GetFullSize();
  virtual bool Truncate(int32_t size);
  // Closes an owned handle and forgets the handle. False when data still
  // buffered could not be written (the handle is gone either way).
  virtual bool Close();
  // Closes without keeping what was written when the kind can: a disk file
  // being saved anew (FILE_CREATE) drops its new bytes and leaves the old
  // file as it was. Other kinds close as Close does.
  virtual void Discard();
  // True for kinds that can hand out pointers into their bytes.
  virtual bool CanHandOutPointers() const { return false; }
  // A pointer to the next `count` bytes, the position moved past them; null
  // when the kind cannot do that or fewer bytes remain.
  virtual const uint8_t* GetReadPointer(size_t count);
  // The kind's data block, handed to the caller; null when it has none of
  // its own.
  virtual std::unique_ptr<uint8_t[]> DetachBuffer();
  virtual bool ReadLine(CString& line);
  virtual bool ReadLine16(CString& line);

  bool HasHandle() const { return m_handle != nullptr; }

  // A disk file that OpenDisk opened for reading: the path it was opened
  // by and the file's last write time at that moment (read from the open
  // file, no second look-up); false for any other stream.
  bool GetOpenedDiskTime(CString* path, uint64_t* time) const;

  // True when the bytes come from a file found in the player's folder laid
  // over the game's (platform::File::FromPlayersFolder): a disk stream, or
  // the memory copy the gate made of one.
  bool IsFromPlayersFolder() const { return m_fromPlayersFolder; }
  // Makes this stream (a memory copy) stand for the disk file `from` was
  // opened on: its path, opened time and whether it is the player's.
  void TakeDiskOrigin(const CFileStream& from);

 private:
  friend struct MemoryFileNameAccess;

  platform::File* m_handle = nullptr;
  bool m_ownsHandle = false;
  // The path OpenDisk opened the handle by, the file's write time then
  // (reading only) and whether it was the player's.
  CString m_diskPath;
  uint64_t m_openedTime = 0;
  bool m_fromPlayersFolder = false;
  // Nonzero while the stream is registered under a memory file name; the
  // destructor removes the entry.
  uint32_t m_memoryNameId = 0;
};

class CMemoryStream : public CFileStream {
 public:
  // Empty and growable.
  CMemoryStream() = default;
  // Over `buffer` of `size` bytes (size and capacity both `size`). An owned
  // buffer must come from new uint8_t[]; a wrapped one stays the caller's.
  CMemoryStream(uint8_t* buffer, uint32_t size, bool owns);
  ~CMemoryStream() override;

  // Closes, then wraps `buffer` (not owned), position 0.
  void Attach(uint8_t* buffer, uint32_t size);
  // Grows an owned or empty block to hold `count` bytes: to the largest of
  // count, capacity + capacity / 2 and capacity + 4. A wrapped block keeps
  // its capacity.
  void Reserve(uint32_t count);
  // Equal sizes, both blocks present, equal bytes.
  bool IsEqual(const CMemoryStream& other) const;
  // Empties this stream and writes the other's bytes; positioned after them.
  void CopyFrom(const CMemoryStream& other);
  // Position and size 0; the block and capacity stay.
  void Empty();

  uint32_t GetCapacity() const { return m_capacity; }
  const uint8_t* GetData() const { return m_data; }
  bool OwnsData() const { return m_ownsData; }

  // ---- The stream interface ----
  bool IsMemory() const override { return true; }
  // `count`, or 0 when the bytes do not fit a wrapped block or would pass
  // 4 GiB.
  size_t Write(const void* data, size_t count) override;
  size_t Read(void* data, size_t count) override;
  // False (position unchanged) when the result would be negative.
  bool SeekRelative(int32_t delta) override;
  bool Seek(int32_t position) override;
  int32_t Tell() override { return static_cast<int32_t>(m_position); }
  int32_t GetSize() override { return static_cast<int32_t>(m_size); }
  // No effect: the size follows the writes.
  bool Truncate(int32_t) override { return true; }
  // Frees an owned block; position, size and capacity 0.
  bool Close() override;
  bool CanHandOutPointers() const override { return true; }
  const uint8_t* GetReadPointer(size_t count) override;
  // The owned block (the stream is then closed and empty); null for a
  // wrapped block, which the stream keeps.
  std::unique_ptr<uint8_t[]> DetachBuffer() override;
  bool ReadLine(CString& line) override;
  bool ReadLine16(CString& line) override;

 private:
  uint32_t m_position = 0;
  uint32_t m_size = 0;
  uint32_t m_capacity = 0;
  uint8_t* m_data = nullptr;
  bool m_ownsData = false;
};

// ---- Memory file names ----

inline constexpr const char kMemoryFileNamePrefix[] = "~CFileBuf 0x";

// Registers `stream` and answers its name. The stream stays the caller's
// until a CFile opens the name (the file then owns it) or
// DeleteMemoryFileStream deletes it.
CString GetMemoryFileName(CFileStream* stream, const char* name);
// The registered stream that `name` stands for, taken out of the registry
// (the caller owns it); null when the name is not a memory file name or its
// id is not registered.
std::unique_ptr<CFileStream> GetStreamFromMemoryFileName(const char* name);
// Deletes the registered stream that `name` stands for, if any.
void DeleteMemoryFileStream(const char* name);
