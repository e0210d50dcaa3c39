/*
 * Tests, addresses and replaces the uncompressed pixels of a frame. The 24-to-32-bit conversion
 * reads the old rows through PlainRow, fills a separate buffer, then passes it to
 * ReplacePlainPixels, which releases the old storage before it installs the new buffer and row
 * table. Row pointers taken earlier must not be used after a replacement.
 */
#include "graphics/filters/plain_pixels.h"

#include <algorithm>
#include <cstring>
#include <utility>

bool IsPlainFrame(const CFrame& frame) {
  return frame.GetPixels() != nullptr && !IsRunLengthKind(frame.GetFormatFlags());
}

uint8_t* PlainRow(const CFrame& frame, int32_t y) {
  const int32_t* rows = frame.GetRowOffsets();
  // Table entries and the fallback both count pixels, not bytes: with width 10, 3 bytes per pixel
  // and no table, row 2 starts at byte 60.
  const int64_t start = rows ? rows[y] : static_cast<int64_t>(y) * frame.GetWidth();
  return frame.GetPixels() + start * frame.GetBytesPerPixel();
}

std::unique_ptr<int32_t[]> MakeRowTable(int32_t height, int32_t pitch) {
  // With at least two entries, rows[1] - rows[0] gives the pitch even for a one-row frame.
  const int32_t entries = std::max<int32_t>(height, 2);
  auto rows = std::make_unique<int32_t[]>(static_cast<size_t>(entries));
  for (int32_t y = 0; y < entries; ++y) rows[y] = y * pitch;
  return rows;
}

void ReplacePlainPixels(CFrame& frame, int32_t width, int32_t height, int32_t depth,
                        std::unique_ptr<uint8_t[]> pixels) {
  const uint32_t kept = frame.GetFormatFlags() & ~(kFrameDepthMask | kFrameKindMask | kFrameBorrowed);
  frame.FreeStorage();
  frame.SetSize(width, height);
  frame.SetFormatFlags(kept | DepthFlagOf(depth));
  frame.SetBuffers(0, pixels.release(), MakeRowTable(height, width).release());
}

bool MakePlainFrame32Bit(CFrame& frame) {
  if (frame.GetBitDepth() == 32) return true;
  if (!IsPlainFrame(frame) || frame.GetBitDepth() != 24) return false;
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  auto pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = PlainRow(frame, y);
    uint8_t* to = pixels.get() + static_cast<size_t>(y) * width * 4;
    for (int32_t x = 0; x < width; ++x) {
      to[4 * x] = from[3 * x];
      to[4 * x + 1] = from[3 * x + 1];
      to[4 * x + 2] = from[3 * x + 2];
      to[4 * x + 3] = 255;
    }
  }
  ReplacePlainPixels(frame, width, height, 32, std::move(pixels));
  return true;
}
