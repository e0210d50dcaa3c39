/*
 * Packs bytes into a single zlib block in a CFile and unpacks such a block again, whole or just
 * its first bytes. The writer compresses in memory first, because the sizes go out ahead of the
 * data. The two unpacking functions judge the header before they allocate for the data, with the
 * same size and ratio limits, so a false size costs no memory. The whole read moves the file's
 * position through the block, while the head read works at explicit offsets through ReadAt.
 */
#include "foundation/files/streams/compressed_block.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "foundation/files/file.h"

namespace {

// zlib's deflate cannot expand data by more than this factor.
constexpr uint64_t kMaxInflateRatio = 1032;
// Room added to the ratio test so that very short streams pass: with c = 10 the header may claim
// up to 10 * 1032 + 64 = 10384 bytes.
constexpr uint64_t kInflateSlack = 64;

}  // namespace

bool WriteCompressedBlock(CFile& file, const void* data, uint32_t size, int level) {
  // The product is taken in 64 bits, since size * 101 would overflow 32 bits from about 42 million
  // bytes. A size of 1000 gives 1010 + 12 = 1022.
  const uLong bound = static_cast<uLong>(uint64_t{size} * 101 / 100 + 12);
  // compressBound covers zlib's own worst case, which the old bound misses
  // for tiny inputs.
  std::vector<Bytef> buffer(std::max<uLong>(bound, compressBound(size)));
  // Goes in as the room in the buffer and comes back as the length compress2 produced.
  uLongf compressed = static_cast<uLongf>(buffer.size());
  const int result =
      compress2(buffer.data(), &compressed, static_cast<const Bytef*>(data), size, level);
  // Zero stands for failure from here on: the header carries it, the data write is skipped and the
  // answer is false. The readers refuse a block whose c is not positive.
  if (result != Z_OK) compressed = 0;

  bool written = file.PutChar(static_cast<char>(kCompressedBlockMarker)) == 1;
  const int32_t header[2] = {static_cast<int32_t>(compressed), static_cast<int32_t>(size)};
  for (int32_t value : header) {
    // Split by shifts so that the file is little-endian on any host: 258 (0x0102) goes out as 02
    // 01 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    // The write stands left of && so that it is still made after an earlier one failed.
    written = file.Write(bytes, 4) == 4 && written;
  }
  if (compressed != 0) written = file.Write(buffer.data(), compressed) == compressed && written;
  return compressed != 0 && written;
}

int64_t ReadCompressedBlockUnpackedSize(CFile& file) {
  uint8_t header[9];
  if (file.Read(header, 9) != 9 || header[0] != kCompressedBlockMarker) return -1;
  // Bytes 5 to 8 hold u. Each is widened to unsigned before its shift, because a high top byte
  // would otherwise be shifted into an int's sign bit.
  const auto size =
      static_cast<int32_t>(static_cast<uint32_t>(header[5]) | static_cast<uint32_t>(header[6]) << 8 |
                           static_cast<uint32_t>(header[7]) << 16 | static_cast<uint32_t>(header[8]) << 24);
  return size < 0 ? -1 : size;
}

std::unique_ptr<uint8_t[]> ReadCompressedBlock(CFile& file, uint32_t* size, CompressedBlockResult* result,
                                               int64_t limit) {
  // Shared failure exit; both out pointers are optional here.
  auto fail = [&](CompressedBlockResult why) -> std::unique_ptr<uint8_t[]> {
    if (size != nullptr) *size = 0;
    if (result != nullptr) *result = why;
    return nullptr;
  };
  // Read apart from the rest of the header, so that a file that is no block loses one byte of
  // position and not nine.
  uint8_t marker = 0;
  if (file.Read(&marker, 1) != 1 || marker != kCompressedBlockMarker) return fail(CompressedBlockResult::NotABlock);

  uint8_t header[8];
  if (file.Read(header, 8) != 8) return fail(CompressedBlockResult::Damaged);
  auto int32_at = [&header](int at) {
    return static_cast<int32_t>(static_cast<uint32_t>(header[at]) | static_cast<uint32_t>(header[at + 1]) << 8 |
                                static_cast<uint32_t>(header[at + 2]) << 16 |
                                static_cast<uint32_t>(header[at + 3]) << 24);
  };
  const int32_t compressed = int32_at(0);
  const int32_t inflated = int32_at(4);
  // Tell answers -1 when it has no usable position; left then becomes 0 and the test below refuses
  // any c.
  const int32_t position = file.Tell();
  const int32_t left = position >= 0 ? file.GetSize() - position : 0;
  if (compressed <= 0 || compressed > left || inflated < 0) return fail(CompressedBlockResult::Damaged);
  // Said before anything is unpacked.
  if (limit >= 0 && inflated > limit) {
    // Does not go through fail, which would zero the size the caller is to be told. As this test
    // precedes the ones below, an absurd u is TooLarge for a caller with a limit and Damaged for
    // one without.
    if (result != nullptr) *result = CompressedBlockResult::TooLarge;
    if (size != nullptr) *size = static_cast<uint32_t>(inflated);
    return nullptr;
  }
  // With c = 100 the most accepted is 100 * 1032 + 64 = 103264. The product needs 64 bits once c
  // passes about 4 million.
  if (static_cast<uint32_t>(inflated) > kMaxCompressedBlockSize ||
      static_cast<uint64_t>(inflated) > static_cast<uint64_t>(compressed) * kMaxInflateRatio + kInflateSlack) {
    return fail(CompressedBlockResult::Damaged);
  }

  std::vector<Bytef> packed(static_cast<size_t>(compressed));
  if (file.Read(packed.data(), packed.size()) != packed.size()) return fail(CompressedBlockResult::Damaged);
  // One spare byte so that a zero-length block still has a buffer.
  std::unique_ptr<uint8_t[]> data(new uint8_t[static_cast<size_t>(inflated) + 1]);
  // zlib is told of u bytes, not of the spare one, so data longer than u fails in uncompress and
  // shorter data fails the comparison with produced.
  uLongf produced = static_cast<uLongf>(inflated);
  const int status = uncompress(data.get(), &produced, packed.data(), static_cast<uLong>(packed.size()));
  if (status != Z_OK || produced != static_cast<uLongf>(inflated)) return fail(CompressedBlockResult::Damaged);

  if (size != nullptr) *size = static_cast<uint32_t>(inflated);
  if (result != nullptr) *result = CompressedBlockResult::Ok;
  return data;
}

std::unique_ptr<uint8_t[]> ReadCompressedBlockHead(CFile& file, uint32_t limit, uint32_t* size, uint32_t* unpacked,
                                                   CompressedBlockResult* result) {
  *size = 0;
  *unpacked = 0;
  // Sets the result alone: both sizes were zeroed on entry and stay so until success.
  auto fail = [&](CompressedBlockResult why) -> std::unique_ptr<uint8_t[]> {
    *result = why;
    return nullptr;
  };
  int32_t position = file.Tell();
  if (position < 0) return fail(CompressedBlockResult::NotABlock);
  uint8_t header[9];
  // The marker is tested before the other eight bytes are asked for, so a one-byte or empty file
  // is NotABlock unless that byte is the marker.
  if (file.ReadAt(position, header, 1) != 1 || header[0] != kCompressedBlockMarker)
    return fail(CompressedBlockResult::NotABlock);
  if (file.ReadAt(position + 1, header + 1, 8) != 8) return fail(CompressedBlockResult::Damaged);
  position += 9;
  auto int32_at = [&header](int at) {
    return static_cast<int32_t>(static_cast<uint32_t>(header[at]) | static_cast<uint32_t>(header[at + 1]) << 8 |
                                static_cast<uint32_t>(header[at + 2]) << 16 |
                                static_cast<uint32_t>(header[at + 3]) << 24);
  };
  // Offsets 1 and 5, where ReadCompressedBlock has 0 and 4, because this array includes the
  // marker.
  const int32_t compressed = int32_at(1);
  const int32_t inflated = int32_at(5);
  const int32_t left = file.GetSize() - position;
  if (compressed <= 0 || compressed > left || inflated < 0 ||
      static_cast<uint32_t>(inflated) > kMaxCompressedBlockSize ||
      static_cast<uint64_t>(inflated) > static_cast<uint64_t>(compressed) * kMaxInflateRatio + kInflateSlack)
    return fail(CompressedBlockResult::Damaged);

  const uint32_t wanted = std::min(limit, static_cast<uint32_t>(inflated));
  // A head that is the whole data is inflated to the stream's end, its
  // check value included, as the whole read judges it: one spare byte of
  // room shows data longer than the header says.
  const bool whole = wanted == static_cast<uint32_t>(inflated);
  // The extra byte also keeps the allocation non-empty when wanted is 0.
  std::unique_ptr<uint8_t[]> data(new uint8_t[static_cast<size_t>(wanted) + 1]);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return fail(CompressedBlockResult::Damaged);
  stream.next_out = data.get();
  stream.avail_out = whole ? wanted + 1 : wanted;
  constexpr uint32_t kPiece = 4096;
  Bytef piece[kPiece];
  uint32_t unread = static_cast<uint32_t>(compressed);
  int status = Z_OK;
  // Ends when the room is full, the stream ends, zlib fails or the input runs out. With wanted 0
  // of a non-empty block there is no room, so nothing is inflated and the head is a valid empty
  // one.
  while (stream.avail_out > 0 && status == Z_OK) {
    if (stream.avail_in == 0) {
      const uint32_t take = std::min(unread, kPiece);
      // Leaving here keeps status at Z_OK; the checks after the loop catch the shortfall through
      // produced or the missing stream end.
      if (take == 0 || file.ReadAt(position, piece, take) != take) break;
      position += static_cast<int32_t>(take);
      unread -= take;
      stream.next_in = piece;
      stream.avail_in = take;
    }
    status = inflate(&stream, Z_NO_FLUSH);
  }
  // For u = 100 and limit = 500, wanted is 100 and the room 101; a sound stream leaves 1 unused,
  // so produced is 100. A longer one fills the room and gives 101, which is refused.
  const uint32_t produced = (whole ? wanted + 1 : wanted) - stream.avail_out;
  inflateEnd(&stream);
  const bool ended = status == Z_STREAM_END;
  // A stream that ends at the head's last byte while the header claims more is refused too: u =
  // 1000, limit = 100 and an end reported at 100.
  if ((status != Z_OK && !ended) || produced != wanted || (ended && produced != static_cast<uint32_t>(inflated)) ||
      (whole && !ended))
    return fail(CompressedBlockResult::Damaged);
  *size = produced;
  *unpacked = static_cast<uint32_t>(inflated);
  *result = CompressedBlockResult::Ok;
  return data;
}
