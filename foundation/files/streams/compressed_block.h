// One zlib-compressed block inside a file.
//
// Layout (integers little-endian):
//   offset 0  1 byte   marker, always 1
//   offset 1  int32    compressed size c
//   offset 5  int32    size u of the data before compression
//   offset 9  c bytes  the zlib stream made by compress2
//
// Files written with FILE_COMPRESSED are exactly one such block (level 6);
// image caches use level 9.
//
// The reader does not trust the header: a compressed size beyond the bytes
// left in the file, a size beyond kMaxCompressedBlockSize or beyond what
// zlib can expand c bytes to, a zlib failure or an inflated length other
// than u make it answer null, as a missing marker does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CFile;

inline constexpr uint8_t kCompressedBlockMarker = 1;
// The largest data a block may claim to hold.
inline constexpr uint32_t kMaxCompressedBlockSize = 256u * 1024 * 1024;
// Level of files written with FILE_COMPRESSED.
inline constexpr int kCompressedFileLevel = 6;

// Writes `size` bytes as one block at the zlib level. A failed compression
// still writes a block (with c = 0) and answers false; so does a short write.
bool WriteCompressedBlock(CFile& file, const void* data, uint32_t size, int level);

// What ReadCompressedBlock found.
enum class CompressedBlockResult {
  Ok,
  NotABlock,  // the first byte is not the marker (that byte is consumed)
  Damaged,    // a marker, but the header or the data is unusable
  TooLarge,   // the header says the data is larger than the caller's limit
};

// The size the data of a block at the file's position says it unpacks to,
// read from its header alone; -1 when no block's header is there. The
// position moves past what was read.
int64_t ReadCompressedBlockUnpackedSize(CFile& file);

// Reads one block at the file's position. On success answers the inflated
// data (new[]) and its size; otherwise null and size 0. `result`, when given,
// tells a plain file from a damaged block. A block whose header says it
// holds more than `limit` bytes (when not negative) is not inflated: null,
// TooLarge, and `size` gets the size the header says.
std::unique_ptr<uint8_t[]> ReadCompressedBlock(CFile& file, uint32_t* size, CompressedBlockResult* result = nullptr,
                                               int64_t limit = -1);

// The first `limit` bytes of the data of a block at the file's position
// (all of it when it holds fewer), inflated from no more of the file than
// they need, read in small pieces at their offsets (no read-ahead): a
// large block costs what its head does. `size` gets how many bytes came,
// `unpacked` the size the header says the whole data has. The header is
// judged as ReadCompressedBlock judges it; a stream that does not inflate
// as far as the head reaches is Damaged. What lies past the head is not
// looked at; a head that holds all the data is checked to the stream's end
// (its check value) as ReadCompressedBlock checks it.
std::unique_ptr<uint8_t[]> ReadCompressedBlockHead(CFile& file, uint32_t limit, uint32_t* size, uint32_t* unpacked,
                                                   CompressedBlockResult* result);
