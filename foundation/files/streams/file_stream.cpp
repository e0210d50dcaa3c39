/*
 * Implements byte streams over two kinds of storage: CFileStream over a platform file handle, and
 * CMemoryStream over a block of memory that it owns or merely wraps. The base class also serves
 * kinds without a handle, through their own Seek and Read. A stream can be given a text name
 * holding an id; a process-wide registry maps the id back to the stream, and looking the name up
 * hands the stream's ownership to the caller. Positions and sizes are mostly 32-bit, so the disk
 * kind caps or refuses what does not fit.
 */
#include "foundation/files/streams/file_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/files/file_flags.h"
#include "platform/filesystem/fs.h"

namespace {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;

}  // namespace

// ---------------------------------------------------------------------------
// Memory file name registry

struct MemoryFileNameAccess {
  // Gives the functions of this file a way to the stream's private id; 0 means the stream has no
  // name.
  static uint32_t& Id(CFileStream& stream) { return stream.m_memoryNameId; }
};

namespace {

// Maps ids to streams by plain pointer, without owning them. The lock covers both the map and
// next_id; a stream leaves the map when it is destroyed or taken by name.
struct MemoryFileNameRegistry {
  std::mutex lock;
  std::unordered_map<uint32_t, CFileStream*> streams;
  uint32_t next_id = 1;
};

// Never deleted, so that a stream destroyed during static teardown can still unregister.
MemoryFileNameRegistry& Registry() {
  static MemoryFileNameRegistry* registry = new MemoryFileNameRegistry;  // lives to the end
  return *registry;
}

// The id written in a memory file name: 8 hex digits after the prefix, the
// id's bytes lowest first. False for any other text.
bool DecodeMemoryFileName(const char* name, uint32_t* id) {
  if (name == nullptr) return false;
  const size_t prefix_length = sizeof(kMemoryFileNamePrefix) - 1;
  if (std::strncmp(name, kMemoryFileNamePrefix, prefix_length) != 0) return false;
  const char* digits = name + prefix_length;
  // Stops at the first character that is no hex digit, the terminating zero included, so a short
  // name is not read past its end. What follows the eight digits is not looked at.
  for (int i = 0; i < 8; ++i) {
    const char c = digits[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  // For example, digits 2A010000 decode to the bytes 2A 01 00 00, which make the id 0x12A, or 298.
  uint8_t bytes[4];
  HexDecode(bytes, digits, 4);
  *id = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return true;
}

// Called from the destructor, so that a name outliving its stream finds nothing instead of a dead
// pointer. Does nothing for a stream never named or already taken.
void Unregister(CFileStream& stream) {
  uint32_t& id = MemoryFileNameAccess::Id(stream);
  if (id == 0) return;
  MemoryFileNameRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.streams.erase(id);
  id = 0;
}

}  // namespace

// Names a stream, registering it at the first call. Later calls keep the id and change just the
// text after the slash, so earlier names go on working. The stream must be on the heap if it is to
// be taken by name, as the taker deletes it.
CString GetMemoryFileName(CFileStream* stream, const char* name) {
  CString result;
  if (stream == nullptr) return result;
  uint32_t& id = MemoryFileNameAccess::Id(*stream);
  if (id == 0) {
    MemoryFileNameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // After next_id wraps around, the loop passes over 0, which means unnamed, and ids still in
    // use.
    do {
      id = registry.next_id++;
    } while (id == 0 || registry.streams.count(id) != 0);
    registry.streams[id] = stream;
  }
  const uint8_t bytes[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                            static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)};
  // Eight digits and the terminating zero.
  char digits[9];
  HexEncode(digits, bytes, 4);
  result.AssignText(kMemoryFileNamePrefix);
  result.AppendText(digits);
  result.AppendChar('/');
  result.AppendText(name);
  return result;
}

// Finds the stream and gives it up in one step under the lock: of two callers with the same name,
// one gets the stream and the other null. Clearing the id lets the stream be named afresh and
// leaves its destructor nothing to erase.
std::unique_ptr<CFileStream> GetStreamFromMemoryFileName(const char* name) {
  uint32_t id = 0;
  if (!DecodeMemoryFileName(name, &id) || id == 0) return nullptr;
  MemoryFileNameRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.streams.find(id);
  if (it == registry.streams.end()) return nullptr;
  CFileStream* stream = it->second;
  registry.streams.erase(it);
  MemoryFileNameAccess::Id(*stream) = 0;
  return std::unique_ptr<CFileStream>(stream);
}

// The temporary owner deletes the stream at the end of the statement, after the lookup has
// released the lock; an unknown name does nothing.
void DeleteMemoryFileStream(const char* name) { GetStreamFromMemoryFileName(name).reset(); }

// ---------------------------------------------------------------------------
// Disk kind

CFileStream::CFileStream(platform::File* handle, bool owns_handle)
    : m_handle(handle), m_ownsHandle(handle != nullptr && owns_handle) {}

CFileStream::~CFileStream() {
  Unregister(*this);
  // Not the virtual Close: a derived part is already gone here.
  CFileStream::Close();
}

// Opens a disk file, closing what was open before. After a failed open the stream is therefore
// closed and does not keep its earlier file.
bool CFileStream::OpenDisk(const char* path, uint32_t flags) {
  CFileStream::Close();
  platform::OpenMode mode = platform::OpenMode::Read;
  // FILE_APPEND and FILE_CREATE matter only together with FILE_WRITE, and append wins when both
  // are set. Writing with neither opens for update.
  if ((flags & FILE_WRITE) != 0) {
    if ((flags & FILE_APPEND) != 0) {
      mode = platform::OpenMode::Append;
    } else if ((flags & FILE_CREATE) != 0) {
      mode = platform::OpenMode::Replace;  // a save: the old file stays until Close

    } else {
      mode = platform::OpenMode::Update;
    }
  }
  platform::File file = platform::OpenFile(path == nullptr ? "" : path, mode);
  if (!file.IsOpen()) return false;
  // Moved to the heap because m_handle may also point to a handle someone else owns; m_ownsHandle
  // tells Close and Discard which it is.
  m_handle = new platform::File(std::move(file));
  m_ownsHandle = true;
  m_diskPath.AssignText(path == nullptr ? "" : path);
  m_openedTime = m_handle->OpenedWriteTime();
  m_fromPlayersFolder = m_handle->FromPlayersFolder();
  return true;
}

// A time of 0 means none is known, and then neither out value is touched. Both pointers may be
// null.
bool CFileStream::GetOpenedDiskTime(CString* path, uint64_t* time) const {
  if (m_openedTime == 0) return false;
  if (path) *path = m_diskPath;
  if (time) *time = m_openedTime;
  return true;
}

// Copies the path, the write time and the folder mark but no handle, so GetOpenedDiskTime answers
// here as it does on the source.
void CFileStream::TakeDiskOrigin(const CFileStream& from) {
  m_diskPath = from.m_diskPath;
  m_openedTime = from.m_openedTime;
  m_fromPlayersFolder = from.m_fromPlayersFolder;
}

size_t CFileStream::Write(const void* data, size_t count) {
  return m_handle == nullptr ? 0 : m_handle->Write(data, count);
}

size_t CFileStream::Read(void* data, size_t count) {
  return m_handle == nullptr ? 0 : m_handle->Read(data, count);
}

// Reads at an offset. With a handle this is the platform's own positioned read; otherwise the
// position is moved, the bytes are read and the position is put back, so two threads must not do
// this on one stream at once.
size_t CFileStream::ReadAt(int32_t position, void* data, size_t count) {
  if (count == 0 || position < 0) return 0;
  if (m_handle != nullptr) return m_handle->ReadAt(position, data, count);
  // Kinds without a disk handle answer through their own Seek and Read.
  const int32_t before = Tell();
  if (before < 0 || !Seek(position)) return 0;
  const size_t got = Read(data, count);
  Seek(before);
  return got;
}

bool CFileStream::SeekRelative(int32_t delta) {
  return m_handle != nullptr && m_handle->Seek(delta, platform::SeekFrom::Current);
}

bool CFileStream::Seek(int32_t position) {
  return m_handle != nullptr && m_handle->Seek(position, platform::SeekFrom::Begin);
}

int32_t CFileStream::Tell() {
  if (m_handle == nullptr) return -1;
  const int64_t position = m_handle->Tell();
  // A position beyond 2147483647 is answered as -1, the same as no position, instead of being cut
  // to a wrong number.
  return position > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(position);
}

int32_t CFileStream::GetSize() {
  if (m_handle == nullptr) return 0;
  const int64_t size = m_handle->Size();
  if (size < 0) return 0;
  // Capped where Tell answers -1: for a 3 GB file GetSize gives 2147483647 and GetFullSize
  // 3221225472.
  return size > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(size);
}

int64_t CFileStream::GetFullSize() {
  if (m_handle == nullptr) return GetSize();
  const int64_t size = m_handle->Size();
  return size < 0 ? 0 : size;
}

bool CFileStream::Truncate(int32_t size) {
  return m_handle != nullptr && size >= 0 && m_handle->Truncate(size);
}

// Lets go of the handle, closing and deleting it only when owned. The answer matters for a file
// opened to replace another, which is put in place at this point. Closing again does nothing and
// answers true.
bool CFileStream::Close() {
  bool ok = true;
  if (m_handle != nullptr && m_ownsHandle) {
    ok = m_handle->Close();
    delete m_handle;
  }
  m_handle = nullptr;
  m_ownsHandle = false;
  m_diskPath.Empty();
  m_openedTime = 0;
  m_fromPlayersFolder = false;
  return ok;
}

void CFileStream::Discard() {
  // Only the disk kind holds a handle; the other kinds close their own way.
  if (m_handle == nullptr) {
    Close();
    return;
  }
  if (m_ownsHandle) {
    m_handle->Discard();
    delete m_handle;
  }
  m_handle = nullptr;
  m_ownsHandle = false;
  m_diskPath.Empty();
}

// Null tells the caller that the bytes are not in memory and must be fetched with Read.
const uint8_t* CFileStream::GetReadPointer(size_t) { return nullptr; }

std::unique_ptr<uint8_t[]> CFileStream::DetachBuffer() { return nullptr; }

// Reads a growing window from the position until it holds a line end (with
// the two bytes after it, which decide how long the end is) or reaches the
// end of the stream; then moves the position just past the consumed end.
bool CFileStream::ReadLine(CString& line) {
  const int32_t start = Tell();
  if (start < 0) return false;
  size_t window = 80;
  std::vector<uint8_t> bytes;
  for (;;) {
    bytes.resize(window);
    // Each round starts over from the line's first byte, since the larger window is filled anew.
    if (!Seek(start)) return false;
    const size_t got = Read(bytes.data(), window);
    // A short read is taken as the end of the stream.
    const bool at_end = got < window;
    size_t end = 0;
    while (end < got && bytes[end] != kCR && bytes[end] != kLF) ++end;
    // Without at least two bytes after a line end we cannot tell its length
    // unless the stream ends there.
    if (end < got && (at_end || end + 2 < got)) {
      // Bytes beyond the end count as 0, which matches neither CR nor LF. For ab CR LF cd, end is
      // 2 and consumed 2, so the line is ab and the position moves to start + 4.
      size_t consumed = 1;
      const uint8_t first = bytes[end];
      const uint8_t second = end + 1 < got ? bytes[end + 1] : 0;
      const uint8_t third = end + 2 < got ? bytes[end + 2] : 0;
      if (first == kCR && (second == kCR || second == kLF) && third == kLF) {
        consumed = 3;  // CR CR LF and CR LF LF
      } else if ((first == kCR && second == kLF) || (first == kLF && second == kCR)) {
        consumed = 2;
      }
      line.AssignChars(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(end));
      Seek(start + static_cast<int32_t>(end + consumed));
      return true;
    }
    if (at_end) {
      // Nothing left at all is the end of the reading; text without a line end still counts as a
      // line.
      if (got == 0) {
        Seek(start);
        return false;
      }
      line.AssignChars(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(got));
      return true;  // the last line, without an end; the position stays at the end
    }
    // Also reached when the line end lies too close to the window's edge: an end at index 78 of 80
    // has one byte after it, so 160 are read next.
    window *= 2;
  }
}

bool CFileStream::ReadLine16(CString&) { return false; }

// ---------------------------------------------------------------------------
// Memory kind

CMemoryStream::CMemoryStream(uint8_t* buffer, uint32_t size, bool owns)
    : m_size(buffer != nullptr ? size : 0),
      m_capacity(buffer != nullptr ? size : 0),
      m_data(buffer),
      m_ownsData(buffer != nullptr && owns) {}

CMemoryStream::~CMemoryStream() { CMemoryStream::Close(); }

// Wraps the caller's buffer without owning it, so the caller must keep it alive while it is
// attached. A null buffer leaves the stream closed.
void CMemoryStream::Attach(uint8_t* buffer, uint32_t size) {
  Close();
  if (buffer == nullptr) return;
  m_data = buffer;
  m_size = size;
  m_capacity = size;
  m_ownsData = false;
}

void CMemoryStream::Reserve(uint32_t count) {
  if (m_capacity >= count) return;
  // A wrapped buffer is not replaced, so the request goes unmet silently and the caller has to
  // check m_capacity, as Write does. Capacity 0 means there is no buffer yet, and one may be made.
  if (m_capacity != 0 && !m_ownsData) return;
  uint64_t capacity = count;
  // Grows by half, or by 4 bytes if that is more, to keep repeated small writes from copying each
  // time. Capacity 100 asked for 101 becomes 150; capacity 4 asked for 5 becomes 8.
  capacity = std::max<uint64_t>(capacity, uint64_t{m_capacity} + m_capacity / 2);
  capacity = std::max<uint64_t>(capacity, uint64_t{m_capacity} + 4);
  capacity = std::min<uint64_t>(capacity, std::numeric_limits<uint32_t>::max());
  uint8_t* block = new uint8_t[capacity];
  if (m_size != 0 && m_data != nullptr) std::memcpy(block, m_data, m_size);
  if (m_ownsData) delete[] m_data;
  m_data = block;
  m_capacity = static_cast<uint32_t>(capacity);
  m_ownsData = true;
}

bool CMemoryStream::IsEqual(const CMemoryStream& other) const {
  if (m_size != other.m_size || m_data == nullptr || other.m_data == nullptr) return false;
  return m_size == 0 || std::memcmp(m_data, other.m_data, m_size) == 0;
}

// Replaces the contents but reuses the buffer. The position ends up behind the copied bytes, so a
// reader has to seek back first.
void CMemoryStream::CopyFrom(const CMemoryStream& other) {
  m_position = 0;
  m_size = 0;
  if (other.m_data != nullptr && other.m_size != 0) Write(other.m_data, other.m_size);
}

// Keeps the buffer and its capacity for the next writes, unlike Close.
void CMemoryStream::Empty() {
  m_position = 0;
  m_size = 0;
}

size_t CMemoryStream::Write(const void* data, size_t count) {
  if (count == 0) return 0;
  const uint64_t end = uint64_t{m_position} + count;
  if (end > std::numeric_limits<uint32_t>::max()) return 0;
  // An overwrite inside the data leaves the size alone; only a write that passes the end extends
  // it.
  if (end > m_size) {
    Reserve(static_cast<uint32_t>(end));
    if (end > m_capacity) return 0;  // a wrapped block cannot grow
    // Zeroes the gap left by a seek past the end: with size 10 and position 16, a write of 4
    // clears bytes 10 to 15 and makes the size 20.
    if (m_position > m_size) std::memset(m_data + m_size, 0, m_position - m_size);
    m_size = static_cast<uint32_t>(end);
  }
  std::memcpy(m_data + m_position, data, count);
  m_position = static_cast<uint32_t>(end);
  return count;
}

size_t CMemoryStream::Read(void* data, size_t count) {
  if (m_position >= m_size) return 0;
  count = std::min<size_t>(count, m_size - m_position);
  if (count != 0) std::memcpy(data, m_data + m_position, count);
  m_position += static_cast<uint32_t>(count);
  return count;
}

// The position may pass the end: reads then give 0 bytes and the next write fills the gap. A move
// below 0 or beyond 32 bits is refused and the position stays.
bool CMemoryStream::SeekRelative(int32_t delta) {
  const int64_t position = int64_t{m_position} + delta;
  if (position < 0 || position > std::numeric_limits<uint32_t>::max()) return false;
  m_position = static_cast<uint32_t>(position);
  return true;
}

bool CMemoryStream::Seek(int32_t position) {
  if (position < 0) return false;
  m_position = static_cast<uint32_t>(position);
  return true;
}

bool CMemoryStream::Close() {
  if (m_ownsData) delete[] m_data;
  m_data = nullptr;
  m_ownsData = false;
  m_position = 0;
  m_size = 0;
  m_capacity = 0;
  return true;
}

// Hands out the bytes in place and moves past them, as Read would without the copy. It is all or
// nothing: if fewer than count remain, the answer is null and the position stays. The pointer
// holds until the buffer grows, is detached or is closed.
const uint8_t* CMemoryStream::GetReadPointer(size_t count) {
  if (m_data == nullptr || m_position > m_size || count > m_size - m_position) return nullptr;
  const uint8_t* pointer = m_data + m_position;
  m_position += static_cast<uint32_t>(count);
  return pointer;
}

// Gives the block to the caller and leaves the stream closed. A caller needing the size must ask
// before, as it is 0 afterwards. A wrapped buffer cannot be given away: null, and the stream is
// unchanged.
std::unique_ptr<uint8_t[]> CMemoryStream::DetachBuffer() {
  if (!m_ownsData) return nullptr;
  std::unique_ptr<uint8_t[]> block(m_data);
  // Cleared before Close, which would otherwise delete the block just handed over.
  m_data = nullptr;
  m_ownsData = false;
  Close();
  return block;
}

bool CMemoryStream::ReadLine(CString& line) {
  if (m_position >= m_size) return false;
  uint32_t end = m_position;
  while (end < m_size && m_data[end] != kCR && m_data[end] != kLF) ++end;
  if (end > m_position) {
    line.AssignChars(reinterpret_cast<const char*>(m_data + m_position), static_cast<int>(end - m_position));
  } else {
    // An empty line answers true with empty text; false is kept for the end of the data.
    line.Empty();
  }
  m_position = end;
  // Takes one CR and then one LF, so CR, LF and CR LF each count as a single end.
  if (m_position < m_size && m_data[m_position] == kCR) ++m_position;
  if (m_position < m_size && m_data[m_position] == kLF) ++m_position;
  return true;
}

bool CMemoryStream::ReadLine16(CString& line) {
  // Whole units only: a last odd byte is never part of a line.
  auto unit_at = [this](uint32_t at) -> uint16_t {
    return static_cast<uint16_t>(m_data[at] | m_data[at + 1] << 8);
  };
  // Compares by subtraction because at + 2 could wrap around near the top of 32 bits.
  auto has_unit = [this](uint32_t at) { return at < m_size && m_size - at >= 2; };
  if (!has_unit(m_position)) {
    if (m_position < m_size) m_position = m_size;
    return false;
  }
  // Skips a byte order mark (bytes FF FE) so that it does not become the line's first character.
  if (unit_at(m_position) == 0xFEFF) m_position += 2;
  std::u16string text;
  uint32_t at = m_position;
  while (has_unit(at)) {
    const uint16_t unit = unit_at(at);
    if (unit == kCR || unit == kLF) break;
    text.push_back(static_cast<char16_t>(unit));
    at += 2;
  }
  if (!text.empty()) {
    line.AssignWideChars(text.data(), static_cast<int>(text.size()));
  } else {
    line.Empty();
  }
  m_position = at;
  if (has_unit(m_position) && unit_at(m_position) == kCR) m_position += 2;
  if (has_unit(m_position) && unit_at(m_position) == kLF) m_position += 2;
  // Steps over a lone last byte so that the position reaches the end. In five bytes holding a, LF
  // and one odd byte, the line ends at 4 and the position goes to 5.
  if (!has_unit(m_position) && m_position < m_size) m_position = m_size;
  return true;
}
