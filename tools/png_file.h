// PNG files written by the tools: 8-bit RGB or RGBA pictures, rows top down,
// no filter, one zlib-compressed data chunk. Header-only, like the other
// shared tool code.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tools {

namespace png_detail {

inline void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace png_detail

// zlib's levels: the smallest file (the game's art), and a quick one for
// pictures kept only for a person to look at (test screenshots).
constexpr int kPngSmallest = 9;
constexpr int kPngQuick = 1;

// Writes `pixels` (width x height x channels bytes; 3 channels: RGB, 4:
// RGBA with straight alpha) as a PNG file, compressed at `level`. False when
// the file cannot be written or the sizes do not agree.
inline bool WritePng(const std::string& path, int32_t width, int32_t height, int channels,
                     const std::vector<uint8_t>& pixels, int level = kPngSmallest) {
  using png_detail::PutBE32;
  using png_detail::PutChunk;
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels))
    return false;
  const size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels);
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + row));
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), pixels.begin() + static_cast<ptrdiff_t>(y * row),
               pixels.begin() + static_cast<ptrdiff_t>((y + 1) * row));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBE32(header, static_cast<uint32_t>(width));
  PutBE32(header, static_cast<uint32_t>(height));
  // 8 bits, RGB (2) or RGBA (6), deflate, no filter, no interlace.
  header.insert(header.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace tools
