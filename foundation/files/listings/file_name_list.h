// The receiver of every file enumeration.
//
// Model
//   - A listing (the disk walk, the archive tree) reports each name it finds
//     through AddFile. A receiver that already holds the name is left alone,
//     so each receiver keeps a name once and the first report wins; disk
//     files are reported before archive members, so they win.
//   - A receiver decides what "holds" means: a plain counter answers false to
//     every Contains and so counts repeated names too.
#pragma once

#include <cstddef>
#include <cstdint>

// What a listing knows of one entry besides its name.
struct FileNameInfo {
  uint32_t size = 0;        // bytes, low 32 bits
  uint64_t write_time = 0;  // last write, 100 ns units since 1601 UTC
};

class CFileNameList {
 public:
  virtual ~CFileNameList() = default;

  // Names held.
  virtual int Count() = 0;
  // Takes one name.
  virtual void Add(const char* name, const FileNameInfo& info) = 0;
  virtual bool Contains(const char* name) = 0;
};

// Adds the name unless the receiver already holds it. True when it was added.
bool AddFile(CFileNameList* receiver, const char* name, uint32_t size, uint64_t write_time);

// ---------------------------------------------------------------------------
// Receivers

// Counts every report: Contains is always false, so a name reported by the
// disk and by an archive counts twice.
class CFileNameCounter : public CFileNameList {
 public:
  int Count() override { return m_Count; }
  void Add(const char* name, const FileNameInfo& info) override { ++m_Count; }
  bool Contains(const char* name) override { return false; }

 private:
  int m_Count = 0;
};

// Names in fixed-size slots of a caller's buffer, and optionally each entry's
// size (one int32 per entry, at the same slot stride, in a second buffer).
// Names past the maximum count are dropped silently. A name longer than the
// maximum name length ends the process with the fatal report "Illegal file
// name"; the caller sets that length to slot size - 1 so that every stored
// name fits its slot with its terminator. The slot bounds the name in any
// case: a limit of 0 or one above slot size - 1 counts as slot size - 1.
class CFixedFileNameList : public CFileNameList {
 public:
  // The buffers stay the caller's. name_buffer holds max_count slots of
  // slot_size bytes; size_buffer, when not null, max_count * slot_size bytes.
  CFixedFileNameList(int max_name_length, char* name_buffer, char* size_buffer, int max_count, int slot_size);

  int Count() override { return m_Count; }
  void Add(const char* name, const FileNameInfo& info) override;
  // Any stored name equal to this one, letter case ignored.
  bool Contains(const char* name) override;

  // The stored name in slot i (i below Count()).
  const char* GetName(int index) const { return m_NameBuffer + static_cast<size_t>(m_SlotSize) * index; }

 private:
  int32_t m_Count = 0;
  int32_t m_MaxCount;
  int32_t m_StoredCount = 0;  // rises with the count
  int32_t m_MaxNameLength;
  char* m_NameBuffer;
  char* m_SizeBuffer;
  int32_t m_SlotSize;
};
