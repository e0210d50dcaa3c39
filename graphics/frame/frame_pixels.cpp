// The pixel operations of CFrame: clears, fills, lines, single pixels,
// remaps and the scans of visible pixels.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "graphics/colour/blend565.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/lines/antialiased_lines.h"
#include "graphics/frame/lines/line_clipping.h"
#include "graphics/frame/run_probes.h"
#include "graphics/graphics_context.h"
#include "platform/host/cpu.h"
#include "platform/simd.h"

namespace {

// What a pixel of each depth takes from a colour, as bytes in memory order.
struct PixelValue {
  uint8_t bytes[4] = {};
  // Stays 0 for a frame without a depth bit; FillPixels then writes nothing, and the drawing calls
  // either return early or copy zero bytes.
  int32_t size = 0;
};

PixelValue ValueOf(const Color* color, int32_t depth) {
  PixelValue v;
  switch (depth) {
    case 8: {
      // The index lookup runs on a copy, so the caller's colour is left as it was; a colour that
      // already has a valid index skips the lookup.
      Color c = *color;
      v.bytes[0] = c.HasValidIndex() ? c.paletteIndex : c.GetPaletteIndex();
      v.size = 1;
      break;
    }
    case 16:
      std::memcpy(v.bytes, &color->packed, 2);
      v.size = 2;
      break;
    case 24:
      // The 24-bit form has its own component fields, apart from those of the 32-bit form; both
      // are stored blue first.
      v.bytes[0] = color->blue24, v.bytes[1] = color->green24, v.bytes[2] = color->red24;
      v.size = 3;
      break;
    case 32:
      v.bytes[0] = color->blue, v.bytes[1] = color->green, v.bytes[2] = color->red, v.bytes[3] = color->alpha;
      v.size = 4;
      break;
    default: break;
  }
  return v;
}

// `count` copies of the value's bytes.
void FillPixels(uint8_t* row, const PixelValue& v, int32_t count) {
  // Each case copies a constant number of bytes, and memcpy allows rows that are not aligned to
  // the pixel size.
  switch (v.size) {
    case 1: std::memset(row, v.bytes[0], static_cast<size_t>(count)); break;
    case 2:
      for (ptrdiff_t i = 0; i < count; ++i) std::memcpy(row + 2 * i, v.bytes, 2);
      break;
    case 3:
      for (ptrdiff_t i = 0; i < count; ++i) std::memcpy(row + 3 * i, v.bytes, 3);
      break;
    case 4:
      for (ptrdiff_t i = 0; i < count; ++i) std::memcpy(row + 4 * i, v.bytes, 4);
      break;
    default: break;
  }
}

// Whole groups of four by the four-lane rule, the rest by the plain rule.
PLATFORM_VECTOR_CLONES void BlendRowGrouped(uint8_t* row, uint32_t colour, uint32_t alpha, int32_t count) {
  // Rounds down to a multiple of four: a count of 10 gives 8 grouped pixels and 2 plain ones.
  // Groups start at the row pointer passed in, so the left edge and width of the clipped rectangle
  // decide which rule a pixel gets.
  const ptrdiff_t grouped = count & ~3;
  for (ptrdiff_t i = 0; i < grouped; ++i) {
    uint16_t d;
    std::memcpy(&d, row + 2 * i, 2);
    d = Blend565Grouped(colour, d, alpha);
    std::memcpy(row + 2 * i, &d, 2);
  }
  for (ptrdiff_t i = grouped; i < count; ++i) {
    uint16_t d;
    std::memcpy(&d, row + 2 * i, 2);
    d = Blend565(colour, d, alpha);
    std::memcpy(row + 2 * i, &d, 2);
  }
}

PLATFORM_VECTOR_CLONES void BlendRowPlain(uint8_t* row, uint32_t colour, uint32_t alpha, int32_t count) {
  for (ptrdiff_t i = 0; i < count; ++i) {
    uint16_t d;
    std::memcpy(&d, row + 2 * i, 2);
    d = Blend565(colour, d, alpha);
    std::memcpy(row + 2 * i, &d, 2);
  }
}

// The expansion of a 5-6-5 value, alpha given.
void SetFrom565WithAlpha(Color* color, uint16_t v, uint8_t alpha) {
  // Red is the top 5 bits, green the middle 6, blue the low 5, so each index stays inside its
  // table: 0xF800 gives red 31, green 0, blue 0.
  color->SetRGBA(static_cast<uint8_t>(Expand5Table[v >> 11]), static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]),
                 static_cast<uint8_t>(Expand5Table[v & 31]), alpha);
}

// The remap table of 24-bit frames and the ratio it was built for.

}  // namespace

// ---- Clears and fills ----

void CFrame::Clear() {
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags)) return;
  // Uses the pitch, not the width, so any padding at the row ends is cleared too. Without a depth
  // bit the byte count is 0.
  std::memset(m_Pixels, 0, static_cast<size_t>(GetPitch()) * m_Height * GetBytesPerPixel());
}

void CFrame::ClearRect(Rect* rect) {
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags) || GetBytesPerPixel() == 0) return;
  // Clipping works on a copy, so the caller's rectangle keeps its values.
  Rect r = *rect;
  Rect bounds;
  GetBounds(&bounds);
  if (!IntersectRect(&bounds, &r)) return;
  // From frame coordinates to pixel coordinates, after the clip because the bounds include the
  // offset. With an x offset of -8, frame column -8 becomes pixel column 0. The row table may only
  // be indexed after this step.
  r.Offset(-m_XOffset, -m_YOffset);
  const int32_t bytes = GetBytesPerPixel();
  for (int32_t y = r.top; y < r.bottom; ++y)
    std::memset(m_Pixels + static_cast<ptrdiff_t>(m_RowOffsets[y] + r.left) * bytes, 0,
                static_cast<size_t>(r.Width()) * bytes);
}

void CFrame::Fill(const Color* color) {
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags)) return;
  const PixelValue v = ValueOf(color, GetBitDepth());
  // Goes row by row through the row table and writes only the width, so padding between rows keeps
  // its bytes.
  for (int32_t y = 0; y < m_Height; ++y)
    FillPixels(m_Pixels + static_cast<ptrdiff_t>(m_RowOffsets[y]) * v.size, v, m_Width);
}

void CFrame::FillBytes(uint8_t value) {
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags)) return;
  std::memset(m_Pixels, value, static_cast<size_t>(GetBytesPerPixel()) * m_Height * m_Width);
}

void CFrame::FillRect(Rect* rect, const Color* color) {
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags)) return;
  Rect r = *rect;
  Rect bounds;
  GetBounds(&bounds);
  if (!IntersectRect(&bounds, &r)) return;
  r.Offset(-m_XOffset, -m_YOffset);
  const PixelValue v = ValueOf(color, GetBitDepth());
  if (v.size == 0) return;
  // Only 16-bit frames blend. At the other depths the colour replaces the pixels whatever its
  // alpha, and at 32 bits that alpha is stored with it.
  if (v.size == 2 && color->alpha != 255) {
    if (color->alpha == 0) return;
    // Chosen once for the whole rectangle. The processor's capability selects the blend rule as
    // well as the loop, so both paths must be kept in mind when comparing output between machines.
    auto blendRow = platform::GetCPUInfo().IsMMXUsable() ? BlendRowGrouped : BlendRowPlain;
    for (int32_t y = r.top; y < r.bottom; ++y)
      blendRow(m_Pixels + static_cast<ptrdiff_t>(m_RowOffsets[y] + r.left) * 2, color->packed, color->alpha,
               r.Width());
    return;
  }
  for (int32_t y = r.top; y < r.bottom; ++y)
    FillPixels(m_Pixels + static_cast<ptrdiff_t>(m_RowOffsets[y] + r.left) * v.size, v, r.Width());
}

// ---- Lines and single pixels ----

void CFrame::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) {
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags)) return;
  Rect bounds;
  GetBounds(&bounds);
  // Clipping must come before any plotting, since plot below has no bounds check. The slope is
  // then taken from the clipped end points.
  if (bounds.IsEmpty() || !ClipLine(&bounds, &x1, &y1, &x2, &y2)) return;
  const PixelValue v = ValueOf(color, GetBitDepth());
  if (v.size == 0) return;
  x1 -= m_XOffset, x2 -= m_XOffset, y1 -= m_YOffset, y2 -= m_YOffset;
  auto plot = [this, &v](int32_t x, int32_t y) {
    std::memcpy(m_Pixels + static_cast<ptrdiff_t>(m_RowOffsets[y] + x) * v.size, v.bytes, static_cast<size_t>(v.size));
  };
  const int32_t dx = x2 - x1, dy = y2 - y1;
  const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  int32_t x = x1, y = y1;
  plot(x, y);
  if (ax >= ay) {
    // The error term starts at half the longer distance, which centres the steps of the shorter
    // axis. From (0, 0) to (4, 2) the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2). When both
    // end points coincide the loop does not run and one pixel is drawn.
    int32_t e = ax >> 1;
    while (x != x2) {
      e += ay;
      // One subtraction is enough: e was below ax and ay is at most ax, so the sum stays below
      // twice ax. The shorter axis thus moves at most one pixel per step and ends exactly on y2.
      if (e >= ax) e -= ax, y += sy;
      x += sx;
      plot(x, y);
    }
  } else {
    // The same stepping with the axes exchanged, for lines taller than they are wide.
    int32_t e = ay >> 1;
    while (y != y2) {
      e += ax;
      if (e >= ay) e -= ay, x += sx;
      y += sy;
      plot(x, y);
    }
  }
}

void CFrame::DrawLineF(float x1, float y1, float x2, float y2, const Color* color) {
  if (!m_Pixels) return;
  DrawAntialiasedLine(*this, x1, y1, x2, y2, color);
}

void CFrame::PlotPixel(int32_t x, int32_t y, const Color* color) {
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags)) return;
  x -= m_XOffset, y -= m_YOffset;
  // Tested after the offset is removed, so it guards the row table index as well as the column;
  // points outside are ignored.
  if (x < 0 || x >= m_Width || y < 0 || y >= m_Height) return;
  const PixelValue v = ValueOf(color, GetBitDepth());
  std::memcpy(m_Pixels + static_cast<ptrdiff_t>(m_RowOffsets[y] + x) * v.size, v.bytes, static_cast<size_t>(v.size));
}

// ---- Pixel queries ----

namespace {

// Payload bytes of one pixel in a kind-4 stream of a depth.
int32_t Kind4PayloadBytes(int32_t depth) {
  switch (depth) {
    case 8:
    // Depth 8 shares the two-byte payload of depth 16, and GetPixel decodes both as 5-6-5 values.
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}

}  // namespace

bool CFrame::GetPixel(int32_t x, int32_t y, Color* color) const {
  x -= m_XOffset, y -= m_YOffset;
  if (!m_Pixels || x < 0 || x >= m_Width || y < 0 || y >= m_Height) {
    // The colour is always written, so a caller that ignores the result still reads transparent
    // black.
    color->SetRGBA(0, 0, 0, 0);
    return false;
  }
  const int32_t depth = GetBitDepth();
  const uint32_t kind = m_FormatFlags & kFrameKindMask;
  if (kind == 0) {
    const uint8_t* p = m_Pixels + static_cast<ptrdiff_t>(m_RowOffsets[y] + x) * GetBytesPerPixel();
    switch (depth) {
      case 8: color->SetFromPaletteIndex(*p); break;
      case 16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        SetFrom565WithAlpha(color, v, 255);
        break;
      }
      case 24: color->SetRGBA(p[2], p[1], p[0], 255); break;
      case 32: color->SetRGBA(p[2], p[1], p[0], p[3]); break;
      default: color->SetRGBA(0, 0, 0, 0); break;
    }
    return true;
  }
  if (kind == kFrameKindRle8) {
    // Main stream, then streams 4, 3, 2, 1: the first run with a non-zero
    // index gives it.
    const uint8_t* streams[5] = {m_Pixels, m_Streams[3], m_Streams[2], m_Streams[1], m_Streams[0]};
    const int32_t* rows[5] = {m_RowOffsets, m_StreamRows[3], m_StreamRows[2], m_StreamRows[1], m_StreamRows[0]};
    uint8_t index = 0;
    // Index 0 counts as transparent, so a run that holds it does not end the search. If no stream
    // gives another index, palette entry 0 is the answer.
    for (int32_t i = 0; i < 5 && index == 0; ++i) index = ReadRunPixel8(streams[i], rows[i], m_Width, x, y);
    color->SetFromPaletteIndex(index);
    return true;
  }
  // Kind 4: the opaque main stream, else stream 4 with its alpha plane
  // (stream 3; the 32-bit payloads carry their own alpha).
  const int32_t bytes = Kind4PayloadBytes(depth);
  // At 32 bits the alpha argument is ignored in favour of the payload's fourth byte.
  auto decode = [depth, color](const uint8_t* p, uint8_t alpha) {
    if (depth == 24) {
      color->SetRGBA(p[2], p[1], p[0], alpha);
    } else if (depth == 32) {
      color->SetRGBA(p[2], p[1], p[0], p[3]);
    } else {
      uint16_t v;
      std::memcpy(&v, p, 2);
      SetFrom565WithAlpha(color, v, alpha);
    }
  };
  const RunProbe main = ProbeRun(m_Pixels, m_RowOffsets, m_Width, x, y, bytes);
  if (main.inRun) {
    uint32_t value = 0;
    std::memcpy(&value, main.payload, static_cast<size_t>(bytes));
    // A main-stream payload of all zero bytes counts as a hole, and the search goes on to stream
    // 4.
    if (value != 0) {
      decode(main.payload, 255);
      return true;
    }
  }
  const RunProbe layer = ProbeRun(m_Streams[3], m_StreamRows[3], m_Width, x, y, bytes);
  if (layer.inRun && (depth == 32 || m_Streams[2])) {
    uint8_t alpha = 255;
    if (depth != 32) {
      uint32_t planeLength;
      std::memcpy(&planeLength, m_Streams[2], 4);
      // Stream 3 begins with its length word, and the row offset plus the run's alpha index is
      // counted from the start of that stream. A position at or past the length reads as alpha 0,
      // so the pixel comes out transparent instead of reading beyond the plane.
      const auto at = static_cast<uint32_t>(m_StreamRows[2][y]) + layer.alphaIndex;
      alpha = at < planeLength ? m_Streams[2][at] : 0;
    }
    if (alpha != 0) {
      decode(layer.payload, alpha);
      // Catches 32-bit payloads whose own alpha is 0; they fall through to transparent black.
      if (color->alpha != 0) return true;
    }
  }
  color->SetRGBA(0, 0, 0, 0);
  // True means the point lies inside a frame with pixels, not that something visible is there.
  return true;
}

uint32_t CFrame::GetPixelValue(int32_t x, int32_t y) const {
  x -= m_XOffset, y -= m_YOffset;
  if (!m_Pixels || x < 0 || x >= m_Width || y < 0 || y >= m_Height) return 0;
  const uint32_t kind = m_FormatFlags & kFrameKindMask;
  if (kind == 0) {
    // Starts at 0 so that depths below 32 bits leave the unused bytes clear: 24-bit bytes 10, 20,
    // 30 read as 0x1E140A on a little-endian machine.
    uint32_t value = 0;
    std::memcpy(&value, m_Pixels + static_cast<ptrdiff_t>(m_RowOffsets[y] + x) * GetBytesPerPixel(),
                static_cast<size_t>(GetBytesPerPixel()));
    return value;
  }
  if (kind == kFrameKindRle8) {
    const uint8_t* streams[5] = {m_Pixels, m_Streams[3], m_Streams[2], m_Streams[1], m_Streams[0]};
    const int32_t* rows[5] = {m_RowOffsets, m_StreamRows[3], m_StreamRows[2], m_StreamRows[1], m_StreamRows[0]};
    // For run-length frames the result is a mark, not a colour: all bits set when some stream has
    // a run at the point. Unlike in GetPixel, the index stored in the run is not looked at.
    for (int32_t i = 0; i < 5; ++i)
      if (FindRunAt(streams[i], rows[i], m_Width, x, y, 1)) return 0xFFFFFFFF;
    return 0;
  }
  if (GetBitDepth() != 16) return 0;
  return FindRunAt(m_Pixels, m_RowOffsets, m_Width, x, y, 2) || FindRunAt(m_Streams[3], m_StreamRows[3], m_Width, x, y, 2)
             ? 0xFFFFFFFF
             : 0;
}

bool CFrame::IsPixelSet(int32_t x, int32_t y) const {
  // The shifted copies serve the bounds test and the run searches. GetPixelValue is given the
  // original x and y, because it removes the offset itself.
  const int32_t px = x - m_XOffset, py = y - m_YOffset;
  if (!m_Pixels || px < 0 || px >= m_Width || py < 0 || py >= m_Height) return false;
  const uint32_t kind = m_FormatFlags & kFrameKindMask;
  if (kind == 0) return GetPixelValue(x, y) != 0;
  const int32_t depth = GetBitDepth();
  if (kind == kFrameKindRle8) return depth == 8 && GetPixelValue(x, y) != 0;
  const int32_t bytes = Kind4PayloadBytes(depth);
  // Searches the runs directly, since GetPixelValue answers 0 for this kind at depths other than
  // 16.
  return bytes != 0 && (FindRunAt(m_Pixels, m_RowOffsets, m_Width, px, py, bytes) ||
                        FindRunAt(m_Streams[3], m_StreamRows[3], m_Width, px, py, bytes));
}

// ---- Remapping ----

void CFrame::RemapRect(Rect* rect, const uint8_t* table) {
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags) || !table) return;
  Rect r = *rect;
  Rect bounds;
  GetBounds(&bounds);
  if (!IntersectRect(&bounds, &r)) return;
  const int32_t depth = GetBitDepth();
  if (depth == 8) {
    r.Offset(-m_XOffset, -m_YOffset);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint8_t* row = m_Pixels + m_RowOffsets[y] + r.left;
      for (int32_t i = 0; i < r.Width(); ++i) row[i] = table[row[i]];
    }
    return;
  }
  // Frames without palette indexes can only imitate the table, and that needs all 256 palette
  // entries of three bytes.
  if ((depth != 16 && depth != 24) || GamePalette.GetSize() < 768) return;
  // The table's brightness effect: how it moves the entry nearest mid-grey.
  const uint8_t grey = GamePalette.FindNearest(128, 128, 128, 0, 256);
  const uint8_t* entries = GamePalette.GetTable();
  const uint8_t before = entries[3 * grey], after = entries[3 * table[grey]];
  // Compares the first component of the grey entry before and after the table: 128 becoming 64
  // gives 0.5. A component of 0 would divide by zero, so it counts as no change.
  const float ratio = before == 0 ? 1.0f : static_cast<float>(after) / static_cast<float>(before);
  if (depth == 16) {
    // Lighter: white laid over by the excess; darker: black by the loss.
    Rect frameRect = r;
    // r is still in frame coordinates here, as FillRect expects; it clips and removes the offset
    // itself. A ratio of 1.5 lays white over at alpha 25, and the alpha reaches its cap of 255 at
    // a ratio of 6.
    if (ratio > 1.0f) {
      const Color white(255, 255, 255, static_cast<uint8_t>(std::min((ratio - 1.0f) * 0.2f, 1.0f) * 255.0f));
      FillRect(&frameRect, &white);
    } else {
      // A ratio of 0.5 gives alpha 127. A ratio of exactly 1 gives alpha 0, for which FillRect
      // draws nothing.
      const Color black(0, 0, 0, static_cast<uint8_t>((1.0f - ratio) * 255.0f));
      FillRect(&frameRect, &black);
    }
    return;
  }
  CGraphicsContext::Caches& remap = CGraphicsContext::Current().m_Caches;
  // The level table is kept in the current graphics context and rebuilt only when the ratio
  // changes, so repeated remaps with one table reuse it. Levels are capped at 255: at ratio 1.5,
  // level 200 would be 300. The ratio must be stored along with the levels, or the next call would
  // trust a table built for another one.
  if (ratio != remap.remapRatio) {
    for (int32_t i = 0; i < 256; ++i)
      remap.remapLevels[i] = static_cast<uint8_t>(std::min(255L, std::lrint(ratio * static_cast<float>(i))));
    remap.remapRatio = ratio;
  }
  r.Offset(-m_XOffset, -m_YOffset);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint8_t* row = m_Pixels + static_cast<ptrdiff_t>(m_RowOffsets[y] + r.left) * 3;
    // All three components go through the same levels, so the loop runs over bytes, not pixels.
    for (int32_t i = 0; i < 3 * r.Width(); ++i) row[i] = remap.remapLevels[row[i]];
  }
}

// ---- Scans of visible pixels ----

void CFrame::GetOpaqueBounds(Rect* bounds) const {
  *bounds = Rect{0, 0, m_Width, m_Height};
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags) || GetBytesPerPixel() == 0) {
    *bounds = Rect{};
    return;
  }
  const int32_t bytes = GetBytesPerPixel();
  auto visible = [this, bytes](int32_t x, int32_t y) {
    const uint8_t* p = m_Pixels + static_cast<ptrdiff_t>(m_RowOffsets[y] + x) * bytes;
    // At 32 bits only alpha counts, so opaque black is visible and a coloured pixel with alpha 0
    // is not.
    if (bytes == 4) return p[3] != 0;
    for (int32_t k = 0; k < bytes; ++k)
      if (p[k]) return true;
    return false;
  };
  auto rowVisible = [&](int32_t y) {
    for (int32_t x = 0; x < m_Width; ++x)
      if (visible(x, y)) return true;
    return false;
  };
  auto columnVisible = [&](int32_t x) {
    // Reads the caller's rectangle as working state: top and bottom must already be narrowed,
    // which limits each column scan to the rows that matter.
    for (int32_t y = bounds->top; y < bounds->bottom; ++y)
      if (visible(x, y)) return true;
    return false;
  };
  int32_t top = 0;
  while (top < m_Height && !rowVisible(top)) ++top;
  // No visible row, which also covers a width or height of 0. The remaining scans rely on this
  // exit: they have no limit of their own and stop only because a visible pixel exists.
  if (top == m_Height) {
    *bounds = Rect{};
    return;
  }
  int32_t bottom = m_Height;
  while (!rowVisible(bottom - 1)) --bottom;
  bounds->top = top, bounds->bottom = bottom;
  int32_t left = 0;
  while (!columnVisible(left)) ++left;
  int32_t right = m_Width;
  while (!columnVisible(right - 1)) --right;
  // Right and bottom are exclusive: a single visible pixel at (3, 2) gives (3, 2, 4, 3).
  bounds->left = left, bounds->right = right;
}

bool CFrame::HasVisiblePixels() const {
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags)) return false;
  const int32_t bytes = GetBytesPerPixel();
  const size_t count = static_cast<size_t>(m_Width) * m_Height;
  for (size_t i = 0; i < count; ++i) {
    // Walks the buffer as one unbroken run without the row table, so it matches the image rows
    // when the pitch equals the width.
    const uint8_t* p = m_Pixels + i * static_cast<size_t>(bytes);
    switch (bytes) {
      case 1:
      case 2:
        // Serves both sizes: with one byte the two tests read the same byte, with two they cover
        // both.
        if (p[0] || p[bytes - 1]) return true;
        break;
      case 3:
        if (p[0] || p[1] || p[2]) return true;
        break;
      case 4:
        if (p[3]) return true;
        break;
      default: return false;
    }
  }
  return false;
}
