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
