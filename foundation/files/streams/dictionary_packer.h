// Small texts packed against a dictionary of text like them: a raw zlib
// deflate stream with the dictionary preset. A text of a few kilobytes whose
// lines the dictionary holds, values aside, packs to a small part of what it
// packs to alone (a block of its own starts with an empty window).
//
// Model
// - CDictionaryPacker keeps the dictionary and one deflate state, reset for
//   each text: a pack takes no fresh memory beyond its answer.
// - What Pack makes unpacks only with the same dictionary, to exactly the
//   size packed (UnpackWithDictionary checks both the stream's end and the
//   size).
//
// Threads: a packer on one thread at a time; UnpackWithDictionary on any.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class CDictionaryPacker {
 public:
  // `level`: the zlib level, 1 (fastest) to 9.
  CDictionaryPacker(std::string dictionary, int level);
  ~CDictionaryPacker();
  CDictionaryPacker(const CDictionaryPacker&) = delete;
  CDictionaryPacker& operator=(const CDictionaryPacker&) = delete;

  // `size` bytes packed; false (and `packed` empty) when zlib failed.
  bool Pack(const void* data, size_t size, std::string& packed);
  const std::string& GetDictionary() const { return m_Dictionary; }

 private:
  struct State;
  std::string m_Dictionary;
  std::unique_ptr<State> m_State;
};

// What CDictionaryPacker::Pack made with `dictionary`, unpacked into `out`:
// true when it unpacks to exactly `size` bytes and the stream ends there.
bool UnpackWithDictionary(const void* packed, size_t packedSize, const std::string& dictionary, void* out,
                          size_t size);
