#include "graphics/rle/rle_coder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"
#include "graphics/rle/rle_dither.h"
#include "platform/simd.h"

namespace {

// One coded stream before the frame takes it.
struct CodedStream {
  uint8_t* buffer = nullptr;
  int32_t* rows = nullptr;
};

void Release(CodedStream& stream) {
  delete[] stream.buffer;
  delete[] stream.rows;
  stream = {};
}

// The coder's process-wide work space: per-row tables of the row coder,
// the stream being written and, when a frame's rows are not packed or its
// colours are dithered first, a packed copy of its pixels. Reused from
// frame to frame.
using Scratch = CGraphicsContext::RleScratch;

Scratch& GetScratch() { return CGraphicsContext::Current().m_Caches.rle; }

// ---- The row coder ----

// How a stream is cut from a pixel array: which pixels are drawn, and the
// key two pixels must share to count as equal.
enum class StreamTest {
  Index8,          // 8-bit: index not 0; equal bytes
  Value16,         // 16-bit: value not 0; equal values
  PaletteColour,   // 32-bit: alpha in the band; same nearest palette index
  Colour565,       // 32-bit: alpha in the band; same PackColor565
  Colour565Alpha,  // 32-bit: alpha in the band; same PackColor565 and alpha >> 3
  NeverEqual,      // 32-bit: alpha in the band; literal runs only
};

// The count of bytes from p (at most n) that are not `value`... as the
// marks are exactly 0 or 1: ZeroRun counts the 0s before the first 1,
// OneRun(.., true) the 1s before the first 0 and OneRun(.., false) the 0s
// before the first 1 as well. Eight bytes at a time.
inline int32_t OneRun(const uint8_t* p, int32_t n, bool ones) {
  const uint64_t flip = ones ? 0x0101010101010101ull : 0;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    word ^= flip;
    if (word) return i + std::countr_zero(word) / 8;
  }
  const uint8_t stop = ones ? 0 : 1;
  while (i < n && p[i] != stop) ++i;
  return i;
}
inline int32_t ZeroRun(const uint8_t* p, int32_t n) { return OneRun(p, n, false); }

// Marks the row's visible pixels (1, else 0); answers whether there is one.
// Plain loops without exits, which the compiler vectorises.
PLATFORM_VECTOR_CLONES bool MarkVisible(StreamTest test, const uint8_t* row, int32_t width, int32_t lo, int32_t hi,
                                        uint8_t* visible) {
  uint8_t any = 0;  // a byte, so the loops stay in byte lanes
  if (test == StreamTest::Index8) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t v = row[x] != 0;
      visible[x] = v;
      any |= v;
    }
  } else if (test == StreamTest::Value16) {
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t v = (row[2 * x] | row[2 * x + 1]) != 0;
      visible[x] = v;
      any |= v;
    }
  } else {
    // lo < alpha <= hi, as one unsigned compare.
    const auto first = static_cast<uint8_t>(lo + 1);
    const auto range = static_cast<uint8_t>(hi - lo);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t v = static_cast<uint8_t>(row[4 * x + 3] - first) < range;
      visible[x] = v;
      any |= v;
    }
  }
  return any != 0;
}

// The nearest palette index, or the colour bytes while the lookup has no
// table (then every colour would answer 0 and distinct colours would merge).
uint32_t PaletteKey(const uint8_t* pixel) { return PaletteLookup555.FindNearest(pixel[2], pixel[1], pixel[0], 1, 255); }

// The keys of the pixels [x, end) of a row.
PLATFORM_VECTOR_CLONES void KeySpan(StreamTest test, const uint8_t* row, int32_t x, int32_t end, uint32_t* keys) {
  switch (test) {
    case StreamTest::Index8:
      for (int32_t i = x; i < end; ++i) keys[i] = row[i];
      break;
    case StreamTest::Value16:
      for (int32_t i = x; i < end; ++i) keys[i] = static_cast<uint32_t>(row[2 * i] | row[2 * i + 1] << 8);
      break;
    case StreamTest::PaletteColour:
      if (PaletteLookup555.GetTable()) {
        for (int32_t i = x; i < end; ++i) keys[i] = PaletteKey(row + 4 * i);
      } else {
        for (int32_t i = x; i < end; ++i) {
          uint32_t pixel;
          std::memcpy(&pixel, row + 4 * i, 4);
          keys[i] = pixel & 0xFFFFFF;
        }
      }
      break;
    case StreamTest::Colour565:
    case StreamTest::Colour565Alpha: {
      const bool withAlpha = test == StreamTest::Colour565Alpha;
      if (ArePackTablesBuilt()) {
        for (int32_t i = x; i < end; ++i) {
          const uint8_t* p = row + 4 * i;
          keys[i] = (Red565Table[p[2]] + Green565Table[p[1]] + Level5Table[p[0]]) |
                    (withAlpha ? static_cast<uint32_t>(p[3] >> 3) << 16 : 0u);
        }
      } else {
        for (int32_t i = x; i < end; ++i) {
          const uint8_t* p = row + 4 * i;
          keys[i] =
              PackColor565BeforeTables(p[2], p[1], p[0]) | (withAlpha ? static_cast<uint32_t>(p[3] >> 3) << 16 : 0u);
        }
      }
      break;
    }
    case StreamTest::NeverEqual:
      break;
  }
}

// Appends one row of `width` pixels (payload `bytes` each) at `out`, which
// has room for width x (bytes + 1) bytes; answers the end of what was
// written. visible[] holds the row's marks (MarkVisible); keys and change
// are scratch of `width` entries. NeverEqual streams hold no repeat run,
// and their literal runs end only at 63 pixels or the span's end.
// Transparent pixels are found eight at a time, and keys are worked out
// only for visible spans.
uint8_t* CodeRow(uint8_t* out, StreamTest test, const uint8_t* row, int32_t bytes, const uint8_t* visible,
                 uint32_t* keys, uint8_t* change, int32_t width, uint32_t threshold) {
  const bool literalOnly = test == StreamTest::NeverEqual;
  int32_t x = 0;
  while (x < width) {
    int32_t hidden = ZeroRun(visible + x, width - x);
    x += hidden;
    for (; hidden > 0; hidden -= kRleMaxSkip)
      *out++ = static_cast<uint8_t>(kRleSkipBit | std::min(hidden, kRleMaxSkip));
    if (x >= width) break;
    const int32_t end = x + OneRun(visible + x, width - x, true);
    if (literalOnly) {
      for (; x < end;) {
        const int32_t length = std::min(end - x, kRleMaxRun);
        *out++ = static_cast<uint8_t>(kRleLiteralBit | length);
        std::memcpy(out, row + static_cast<size_t>(x) * bytes, static_cast<size_t>(length) * bytes);
        out += static_cast<size_t>(length) * bytes;
        x += length;
      }
      continue;
    }
    KeySpan(test, row, x, end, keys);
    // Group ends: change[i] is 1 where pixel i is the last of a group of
    // equal keys (the span's last pixel always is). A group's pixels from
    // q on number its end - q + 1 (what a count of equal pixels from q
    // finds), so runs are worked out a group at a time.
    for (int32_t i = x; i + 1 < end; ++i) change[i] = keys[i] != keys[i + 1];
    change[end - 1] = 1;
    auto groupEnd = [&](int32_t q) { return q + OneRun(change + q, end - q, false); };
    int32_t lastOfGroup = groupEnd(x);
    while (x < end) {
      if (x > lastOfGroup) lastOfGroup = groupEnd(x);
      const uint32_t repeat = std::min<uint32_t>(static_cast<uint32_t>(lastOfGroup - x + 1), kRleMaxRun);
      if (repeat > threshold) {
        *out++ = static_cast<uint8_t>(repeat);
        std::memcpy(out, row + static_cast<size_t>(x) * bytes, static_cast<size_t>(bytes));
        out += bytes;
        x += static_cast<int32_t>(repeat);
        continue;
      }
      // A literal ends after 63 pixels, at the span's end, or before the
      // first pixel q that begins threshold-many equal pixels: in a group
      // that is its first pixel past x, or none.
      const int32_t last = std::min(end, x + kRleMaxRun);
      int32_t q = x + 1;
      int32_t qLast = lastOfGroup;
      while (q < last) {
        if (q > qLast) qLast = groupEnd(q);
        if (static_cast<uint32_t>(qLast - q + 1) >= threshold) break;
        q = qLast + 1;
      }
      if (q > last) q = last;
      const int32_t length = q - x;
      *out++ = static_cast<uint8_t>(kRleLiteralBit | length);
      std::memcpy(out, row + static_cast<size_t>(x) * bytes, static_cast<size_t>(length) * bytes);
      out += static_cast<size_t>(length) * bytes;
      x = q;
    }
  }
  return out;
}

// The first byte of row y of a frame's pixels (rows `rowBytes` apart when
// the frame has no row table).
struct PixelRows {
  const uint8_t* pixels;
  const int32_t* rowOffsets;  // in pixels; null: packed rows
  int32_t bytes;
  size_t rowBytes;
  const uint8_t* Row(int32_t y) const {
    return pixels + (rowOffsets ? static_cast<size_t>(rowOffsets[y]) * bytes : rowBytes * y);
  }
};

PixelRows PackedRows(const uint8_t* pixels, int32_t width, int32_t bytes) {
  return {pixels, nullptr, bytes, static_cast<size_t>(width) * bytes};
}

// Codes `height` rows of `width` pixels into a stream of its exact length.
// Band (lo, hi] applies to 32-bit tests only. *anyVisible (when given)
// tells whether some pixel was drawn. False when the stream would not fit
// its 32-bit offsets (nothing made).
bool CodeStream(const PixelRows& pixels, int32_t width, int32_t height, StreamTest test, int32_t lo, int32_t hi,
                CodedStream* coded, bool* anyVisible = nullptr) {
  Scratch& scratch = GetScratch();
  std::vector<uint8_t>& out = scratch.out;
  scratch.visible.resize(static_cast<size_t>(width) + 1);
  scratch.keys.resize(static_cast<size_t>(width) + 1);
  scratch.change.resize(static_cast<size_t>(width) + 1);
  uint8_t* visible = scratch.visible.data();
  uint32_t* keys = scratch.keys.data();
  uint8_t* change = scratch.change.data();
  const uint32_t threshold = CGraphicsContext::Current().m_Options.repeatThreshold;
  const int32_t bytes = pixels.bytes;
  auto* rows = new int32_t[std::max(height, 2)];
  bool seen = false;

  size_t used = 4;
  const size_t rowBound = static_cast<size_t>(width) * (bytes + 1);
  constexpr size_t kLimit = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  for (int32_t y = 0; y < height; ++y) {
    if (used + rowBound > kLimit) {
      delete[] rows;
      return false;
    }
    if (out.size() < used + rowBound) out.resize(std::max(out.size() * 2, used + rowBound));
    rows[y] = static_cast<int32_t>(used);
    const uint8_t* row = pixels.Row(y);
    if (!MarkVisible(test, row, width, lo, hi, visible)) {
      for (int32_t left = width; left > 0; left -= kRleMaxSkip)
        out[used++] = static_cast<uint8_t>(kRleSkipBit | std::min(left, kRleMaxSkip));
      continue;
    }
    seen = true;
    used = static_cast<size_t>(CodeRow(out.data() + used, test, row, bytes, visible, keys, change, width, threshold) -
                               out.data());
  }
  if (out.size() < 4) out.resize(4);
  const auto length = static_cast<uint32_t>(used);
  for (int32_t y = height; y < std::max(height, 2); ++y) rows[y] = static_cast<int32_t>(length);
  out[0] = static_cast<uint8_t>(length);
  out[1] = static_cast<uint8_t>(length >> 8);
  out[2] = static_cast<uint8_t>(length >> 16);
  out[3] = static_cast<uint8_t>(length >> 24);
  coded->buffer = new uint8_t[length];
  std::memcpy(coded->buffer, out.data(), length);
  coded->rows = rows;
  if (anyVisible) *anyVisible = seen;
  return true;
}

uint32_t ReadLength(const uint8_t* stream) {
  return static_cast<uint32_t>(stream[0] | stream[1] << 8 | stream[2] << 16) | static_cast<uint32_t>(stream[3]) << 24;
}

// A byte-for-byte copy of a coded stream of `height` rows.
CodedStream CopyStream(const CodedStream& stream, int32_t height) {
  const uint32_t length = ReadLength(stream.buffer);
  CodedStream copy;
  copy.buffer = new uint8_t[length];
  std::memcpy(copy.buffer, stream.buffer, length);
  const int32_t entries = std::max(height, 2);
  copy.rows = new int32_t[entries];
  std::memcpy(copy.rows, stream.rows, sizeof(int32_t) * static_cast<size_t>(entries));
  return copy;
}

// ---- Reading and replacing the frame's storage ----

// The frame's plain pixels, rows packed (the frame's pitch may be wider).
void ReadPixels(const CFrame& frame, std::vector<uint8_t>& pixels) {
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  const int32_t bytes = frame.GetBytesPerPixel();
  const size_t rowBytes = static_cast<size_t>(width) * bytes;
  pixels.resize(rowBytes * height);
  const int32_t* rowOffsets = frame.GetRowOffsets();
  for (int32_t y = 0; y < height; ++y) {
    const size_t start = rowOffsets ? static_cast<size_t>(rowOffsets[y]) * bytes : rowBytes * y;
    std::memcpy(pixels.data() + rowBytes * y, frame.GetPixels() + start, rowBytes);
  }
}

// Gives the frame new storage of its own: size, depth and kind, and up to
// five buffers (slot 0 the pixels or main stream). What it held before is
// freed, or only forgotten when borrowed; other flag bits, the offset and
// the palette stay.
void ReplaceStorage(CFrame& frame, int32_t width, int32_t height, int32_t depth, uint32_t kind,
                    CodedStream (&slots)[5]) {
  const uint32_t keep = frame.GetFormatFlags() & ~(kFrameDepthMask | kFrameKindMask | kFrameBorrowed);
  const int32_t x = frame.GetXOffset();
  const int32_t y = frame.GetYOffset();
  frame.FreeStorage();
  frame.SetSize(width, height);
  frame.SetFormatFlags(keep | DepthFlagOf(depth) | kind);
  for (int32_t slot = 0; slot < 5; ++slot) frame.SetBuffers(slot, slots[slot].buffer, slots[slot].rows);
  frame.SetOffset(x, y);
}

// The 24-bit pixels widened to 32 bits with alpha 255, as drawing the frame
// onto a new 32-bit frame with "Normal" gives.
void Widen24To32(const std::vector<uint8_t>& from, std::vector<uint8_t>& to, size_t count) {
  to.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    to[4 * i] = from[3 * i];
    to[4 * i + 1] = from[3 * i + 1];
    to[4 * i + 2] = from[3 * i + 2];
    to[4 * i + 3] = 255;
  }
}

// The frame becomes a plain 32-bit frame of the given pixels.
void BecomePlain32(CFrame& frame, const std::vector<uint8_t>& pixels) {
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  CodedStream slots[5];
  slots[0].buffer = new uint8_t[pixels.size()];
  if (!pixels.empty()) std::memcpy(slots[0].buffer, pixels.data(), pixels.size());
  slots[0].rows = new int32_t[std::max(height, 2)];
  for (int32_t y = 0; y < std::max(height, 2); ++y) slots[0].rows[y] = y * width;
  ReplaceStorage(frame, width, height, 32, 0, slots);
}

// `to` becomes a copy of the 32-bit pixels in which every pixel whose alpha
// is not in (lo, hi] is 0 in all four bytes.
void CopyBand(const std::vector<uint8_t>& from, std::vector<uint8_t>& to, int32_t lo, int32_t hi) {
  to.resize(from.size());
  const size_t count = from.size() / 4;
  for (size_t i = 0; i < count; ++i) {
    uint32_t pixel;
    std::memcpy(&pixel, from.data() + 4 * i, 4);
    const int32_t alpha = from[4 * i + 3];
    if (alpha <= lo || alpha > hi) pixel = 0;
    std::memcpy(to.data() + 4 * i, &pixel, 4);
  }
}

// ---- The coders by format ----

// The frame's plain pixel rows as they lie.
PixelRows RowsOf(const CFrame& frame) {
  return {frame.GetPixels(), frame.GetRowOffsets(), frame.GetBytesPerPixel(),
          static_cast<size_t>(frame.GetWidth()) * frame.GetBytesPerPixel()};
}

bool CodeSingleStream(CFrame& frame, int32_t depth, uint32_t kind, StreamTest test) {
  CodedStream slots[5];
  if (!CodeStream(RowsOf(frame), frame.GetWidth(), frame.GetHeight(), test, 0, 0, &slots[0])) return false;
  ReplaceStorage(frame, frame.GetWidth(), frame.GetHeight(), depth, kind, slots);
  return true;
}

// Band coding of the frame's 32-bit pixels.
bool CodeBands(CFrame& frame, bool dither) {
  Scratch& scratch = GetScratch();
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  const PixelRows source = RowsOf(frame);
  // The main band, then streams 1 to 4.
  constexpr int32_t kBands[5][2] = {{229, 255}, {25, 76}, {76, 127}, {127, 178}, {178, 229}};
  // Dithering changes the main band's colours: it codes from a copy.
  PixelRows main = source;
  if (dither) {
    ReadPixels(frame, scratch.source);
    CopyBand(scratch.source, scratch.main, 229, 255);
    SnapToGamePaletteDithered(scratch.main.data(), width, height);
    main = PackedRows(scratch.main.data(), width, 4);
  }
  CodedStream slots[5];
  bool coded = CodeStream(main, width, height, StreamTest::PaletteColour, 229, 255, &slots[0]);
  for (int32_t band = 1; coded && band < 5; ++band) {
    bool visible = false;
    coded = CodeStream(source, width, height, StreamTest::PaletteColour, kBands[band][0], kBands[band][1], &slots[band],
                       &visible);
    if (coded && !visible) Release(slots[band]);  // a band without pixels stays null
  }
  if (!coded) {
    for (CodedStream& slot : slots) Release(slot);
    return false;
  }
  ReplaceStorage(frame, width, height, 32, kFrameKindRle8, slots);
  return true;
}

// Alpha coding of the frame's 32-bit pixels, for target 8 or 16.
bool CodeAlpha(CFrame& frame, int32_t targetDepth, bool dither) {
  Scratch& scratch = GetScratch();
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  const PixelRows source = RowsOf(frame);
  const bool to16 = targetDepth == 16;
  PixelRows main = source;
  if (dither) {
    ReadPixels(frame, scratch.source);
    CopyBand(scratch.source, scratch.main, 250, 255);
    if (to16)
      ReduceTo565LevelsDithered(scratch.main.data(), width, height);
    else
      SnapToGamePaletteDithered(scratch.main.data(), width, height);
    main = PackedRows(scratch.main.data(), width, 4);
  }
  CodedStream slots[5];
  bool coded =
      CodeStream(main, width, height, to16 ? StreamTest::Colour565 : StreamTest::PaletteColour, 250, 255, &slots[0]);
  if (coded) {
    bool visible = false;
    coded = CodeStream(source, width, height, to16 ? StreamTest::Colour565Alpha : StreamTest::NeverEqual, 5, 250,
                       &slots[4], &visible);
    if (coded && visible) slots[3] = CopyStream(slots[4], height);
    if (coded && !visible) Release(slots[4]);
  }
  if (!coded) {
    for (CodedStream& slot : slots) Release(slot);
    return false;
  }
  ReplaceStorage(frame, width, height, 32, kFrameKindRle16, slots);
  return true;
}

}  // namespace

uint32_t GetRunLengthRepeatThreshold() { return CGraphicsContext::Current().m_Options.repeatThreshold; }

void SetRunLengthRepeatThreshold(uint32_t threshold) { CGraphicsContext::Current().m_Options.repeatThreshold = threshold; }

bool EncodeRunLengthFrame(CFrame& frame, int32_t mode, int32_t targetDepth, bool dither) {
  if (!frame.GetPixels()) return true;
  if (IsRunLengthKind(frame.GetFormatFlags())) return false;
  const bool alphaCoding = mode != kRleBandCoding;
  switch (frame.GetBitDepth()) {
    case 8: return CodeSingleStream(frame, 8, kFrameKindRle8, StreamTest::Index8);
    case 16: return CodeSingleStream(frame, 16, kFrameKindRle16, StreamTest::Value16);
    case 24: {
      Scratch& scratch = GetScratch();
      std::vector<uint8_t> narrow;
      ReadPixels(frame, narrow);
      Widen24To32(narrow, scratch.source, static_cast<size_t>(frame.GetWidth()) * frame.GetHeight());
      BecomePlain32(frame, scratch.source);
      if (targetDepth == 8) return alphaCoding ? CodeAlpha(frame, 8, dither) : CodeBands(frame, dither);
      if (targetDepth == 16) return CodeAlpha(frame, 16, dither);
      return false;
    }
    case 32:
      if (!alphaCoding) return CodeBands(frame, dither);
      if (targetDepth != 8 && targetDepth != 16) return false;
      return CodeAlpha(frame, targetDepth, dither);
    default: return false;
  }
}
