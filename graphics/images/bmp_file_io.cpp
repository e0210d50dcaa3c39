/*
 * Writes a frame as a bitmap file. Save checks the frame, builds the whole file in memory with the
 * little-endian helpers, and only then opens the target, so a refused frame leaves the disk
 * untouched.
 */
#include "graphics/images/bmp_file_io.h"

#include <vector>

#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "objects/classes/class_info.h"

IMPLEMENT_CLASS_INFO(CBMPFileIO, CFrameImageIO, 1.0f)
void CBMPFileIO::DeclareProperties(CClassInfo&) {}

namespace {

constexpr uint32_t kHeadersSize = 14 + 40;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots an inch

// Low byte first whatever the host's byte order: 2835 (0x0B13) goes out as 13 0B.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

bool CBMPFileIO::Save(CFrame& frame, const char* fileName, uint32_t openFlags) {
  const int32_t depth = frame.GetBitDepth();
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  if ((depth != 24 && depth != 32) || IsRunLengthKind(frame.GetFormatFlags()) || !frame.GetPixels() ||
      !frame.GetRowOffsets() || width <= 0 || height <= 0)
    return false;
  // Rounds up to a multiple of 4: a width of 5 gives 15 bytes, rounded to 16, so one pad byte
  // follows each row.
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);

  std::vector<uint8_t> out;
  out.reserve(kHeadersSize + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, kHeadersSize + imageBytes);
  Put32(out, 0);
  Put32(out, kHeadersSize);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, imageBytes);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, 0);
  Put32(out, 0);
  const int32_t bytes = depth / 8;
  const int32_t* rows = frame.GetRowOffsets();
  // A positive height in the header means the bottom row comes first.
  for (int32_t y = height - 1; y >= 0; --y) {
    // Row offsets count pixels, so they are scaled by the pixel size.
    const uint8_t* pixel = frame.GetPixels() + static_cast<size_t>(rows[y]) * bytes;
    // Steps by the source pixel size but copies three bytes, which passes over the fourth byte of
    // 32-bit pixels.
    for (int32_t x = 0; x < width; ++x, pixel += bytes) out.insert(out.end(), pixel, pixel + 3);
    for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }

  CFile file;
  if (!file.Open(fileName, openFlags | FILE_CREATE | FILE_WRITE)) return false;
  if (file.Write(out.data(), out.size()) != out.size()) {
    file.Discard();
    return false;
  }
  // Close can still fail, so its result decides the answer.
  return file.Close();
}
