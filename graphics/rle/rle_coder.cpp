#include "graphics/rle/rle_coder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "graphics/rle/rle_dither.h"

namespace {

uint32_t RepeatThreshold = 8;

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

// The coder's process-wide work space: the frame's pixels, tightly packed,
// and the per-row tables of the row coder. Reused from frame to frame.
struct Scratch {
  std::vector<uint8_t> source;  // the frame as read (32-bit after widening)
  std::vector<uint8_t> main;    // the main stream's pixels (band-masked, dithered)
  std::vector<uint8_t> rowBands;  // per row: a bit for each band it has pixels of
  std::vector<uint8_t> out;     // the stream being written
  std::vector<uint8_t> visible;
  std::vector<uint32_t> keys;
  std::vector<uint32_t> equalRun;  // pixels from x on whose key equals x's
};

Scratch& GetScratch() {
  static Scratch scratch;
  return scratch;
}

// ---- The row coder ----

// Appends one row of `width` pixels (payload `bytes` each). visible[x] says
// whether pixel x is drawn, keys[x] what it must share with another to
// count as equal. equalRun is scratch of `width` entries: per visible span,
// equalRun[x] is the count of pixels from x to the span's end whose key
// equals x's (pixel x included). With literalOnly no repeat run is written
// and literal runs end only at 63 pixels or the span's end.
// Writes at `out`, which has room for width x (bytes + 1) bytes; answers
// the end of what was written.
uint8_t* CodeRow(uint8_t* out, const uint8_t* row, int32_t bytes, const uint8_t* visible, const uint32_t* keys,
                 uint32_t* equalRun, int32_t width, uint32_t threshold, bool literalOnly) {
  int32_t x = 0;
  while (x < width) {
    int32_t k = 0;
    while (k < kRleMaxSkip && x + k < width && !visible[x + k]) ++k;
    if (k > 0) {
      *out++ = static_cast<uint8_t>(kRleSkipBit | k);
      x += k;
    }
    int32_t end = x;
    while (end < width && visible[end]) ++end;
    if (end > x && !literalOnly) {
      equalRun[end - 1] = 1;
      for (int32_t i = end - 2; i >= x; --i) equalRun[i] = keys[i] == keys[i + 1] ? equalRun[i + 1] + 1 : 1;
    }
    while (x < end) {
      const uint32_t repeat =
          literalOnly ? 1 : std::min<uint32_t>({equalRun[x], static_cast<uint32_t>(kRleMaxRun),
                                                static_cast<uint32_t>(end - x)});
      if (!literalOnly && repeat > threshold) {
        *out++ = static_cast<uint8_t>(repeat);
        std::memcpy(out, row + static_cast<size_t>(x) * bytes, static_cast<size_t>(bytes));
        out += bytes;
        x += static_cast<int32_t>(repeat);
        continue;
      }
      int32_t length = 0;
      int32_t q = x;
      for (;;) {
        ++length;
        ++q;
        if (q >= end || length == kRleMaxRun) break;
        if (literalOnly) continue;
        const uint32_t equal = std::min<uint32_t>({equalRun[q], threshold, static_cast<uint32_t>(end - q)});
        if (equal == threshold) break;
      }
      *out++ = static_cast<uint8_t>(kRleLiteralBit | length);
      std::memcpy(out, row + static_cast<size_t>(x) * bytes, static_cast<size_t>(length) * bytes);
      out += static_cast<size_t>(length) * bytes;
      x = q;
    }
  }
  return out;
}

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

// The nearest palette index, or the colour bytes while the lookup has no
// table (then every colour would answer 0 and distinct colours would merge).
uint32_t PaletteKey(const uint8_t* pixel) {
  if (!PaletteLookup555.GetTable()) return static_cast<uint32_t>(pixel[0] | pixel[1] << 8 | pixel[2] << 16);
  return PaletteLookup555.FindNearest(pixel[2], pixel[1], pixel[0], 1, 255);
}

// Fills visible[] and keys[] for one row. Keys matter only inside visible
// spans (runs never cross them), so hidden 32-bit pixels get none.
template <typename KeyOf>
void ClassifyBand(const uint8_t* row, int32_t width, int32_t lo, int32_t hi, uint8_t* visible, uint32_t* keys,
                  KeyOf keyOf) {
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t* pixel = row + 4 * static_cast<size_t>(x);
    const bool shown = pixel[3] > lo && pixel[3] <= hi;
    visible[x] = shown;
    if (shown) keys[x] = keyOf(pixel);
  }
}

void Classify(StreamTest test, const uint8_t* row, int32_t width, int32_t lo, int32_t hi, uint8_t* visible,
              uint32_t* keys) {
  const bool tables = ArePackTablesBuilt();
  auto pack565 = [tables](const uint8_t* p) -> uint32_t {
    return tables ? Red565Table[p[2]] + Green565Table[p[1]] + Level5Table[p[0]]
                  : PackColor565BeforeTables(p[2], p[1], p[0]);
  };
  switch (test) {
    case StreamTest::Index8:
      for (int32_t x = 0; x < width; ++x) {
        visible[x] = row[x] != 0;
        keys[x] = row[x];
      }
      break;
    case StreamTest::Value16:
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t value = static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
        visible[x] = value != 0;
        keys[x] = value;
      }
      break;
    case StreamTest::PaletteColour: ClassifyBand(row, width, lo, hi, visible, keys, PaletteKey); break;
    case StreamTest::Colour565: ClassifyBand(row, width, lo, hi, visible, keys, pack565); break;
    case StreamTest::Colour565Alpha:
      ClassifyBand(row, width, lo, hi, visible, keys,
                   [&](const uint8_t* p) { return pack565(p) | static_cast<uint32_t>(p[3] >> 3) << 16; });
      break;
    case StreamTest::NeverEqual:
      ClassifyBand(row, width, lo, hi, visible, keys, [](const uint8_t*) { return 0u; });
      break;
  }
}

// Codes `height` rows of `width` pixels (`bytes` each, rows packed) into a
// stream of its exact length. Band (lo, hi] applies to 32-bit tests only.
// With rowBands, a row whose entry lacks `bandBit` has no visible pixel and
// is written as skips without being read.
// False when the stream would not fit its 32-bit offsets (nothing made).
bool CodeStream(const uint8_t* pixels, int32_t width, int32_t height, int32_t bytes, StreamTest test, int32_t lo,
                int32_t hi, const uint8_t* rowBands, uint8_t bandBit, CodedStream* coded) {
  Scratch& scratch = GetScratch();
  std::vector<uint8_t>& out = scratch.out;
  scratch.visible.resize(static_cast<size_t>(width) + 1);
  scratch.keys.resize(static_cast<size_t>(width) + 1);
  scratch.equalRun.resize(static_cast<size_t>(width) + 1);
  uint8_t* visible = scratch.visible.data();
  uint32_t* keys = scratch.keys.data();
  uint32_t* equalRun = scratch.equalRun.data();
  const uint32_t threshold = RepeatThreshold;
  const bool literalOnly = test == StreamTest::NeverEqual;
  auto* rows = new int32_t[std::max(height, 2)];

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
    if (rowBands && !(rowBands[y] & bandBit)) {
      for (int32_t left = width; left > 0; left -= kRleMaxSkip)
        out[used++] = static_cast<uint8_t>(kRleSkipBit | std::min(left, kRleMaxSkip));
      continue;
    }
    const uint8_t* row = pixels + static_cast<size_t>(y) * width * bytes;
    Classify(test, row, width, lo, hi, visible, keys);
    used = static_cast<size_t>(
        CodeRow(out.data() + used, row, bytes, visible, keys, equalRun, width, threshold, literalOnly) - out.data());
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

// One pass over the 32-bit pixels: rowBands[y] gets bit b when row y holds
// a pixel whose alpha is in bands[b]. Answers the bits of the whole frame.
uint8_t MarkRowBands(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, const int32_t (*bands)[2],
                     int32_t count, std::vector<uint8_t>& rowBands) {
  uint8_t bitOf[256] = {};
  for (int32_t b = 0; b < count; ++b)
    for (int32_t alpha = bands[b][0] + 1; alpha <= bands[b][1]; ++alpha) bitOf[alpha] |= static_cast<uint8_t>(1 << b);
  rowBands.assign(static_cast<size_t>(height), 0);
  uint8_t all = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* alpha = pixels.data() + static_cast<size_t>(y) * width * 4 + 3;
    uint8_t bits = 0;
    for (int32_t x = 0; x < width; ++x) bits |= bitOf[alpha[4 * x]];
    rowBands[y] = bits;
    all |= bits;
  }
  return all;
}

// ---- The coders by format ----

bool CodeSingleStream(CFrame& frame, int32_t depth, uint32_t kind, StreamTest test) {
  Scratch& scratch = GetScratch();
  ReadPixels(frame, scratch.source);
  CodedStream slots[5];
  if (!CodeStream(scratch.source.data(), frame.GetWidth(), frame.GetHeight(), depth / 8, test, 0, 0, nullptr, 0,
                  &slots[0]))
    return false;
  ReplaceStorage(frame, frame.GetWidth(), frame.GetHeight(), depth, kind, slots);
  return true;
}

// Band coding of the 32-bit pixels in scratch.source.
bool CodeBands(CFrame& frame, bool dither) {
  Scratch& scratch = GetScratch();
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  // Bit 0 the main band, bits 1 to 4 streams 1 to 4.
  constexpr int32_t kBands[5][2] = {{229, 255}, {25, 76}, {76, 127}, {127, 178}, {178, 229}};
  const uint8_t present = MarkRowBands(scratch.source, width, height, kBands, 5, scratch.rowBands);
  CopyBand(scratch.source, scratch.main, 229, 255);
  if (dither) SnapToGamePaletteDithered(scratch.main.data(), width, height);
  CodedStream slots[5];
  bool coded = CodeStream(scratch.main.data(), width, height, 4, StreamTest::PaletteColour, 229, 255,
                          scratch.rowBands.data(), 1, &slots[0]);
  for (int32_t band = 1; coded && band < 5; ++band) {
    const auto bit = static_cast<uint8_t>(1 << band);
    if (present & bit)
      coded = CodeStream(scratch.source.data(), width, height, 4, StreamTest::PaletteColour, kBands[band][0],
                         kBands[band][1], scratch.rowBands.data(), bit, &slots[band]);
  }
  if (!coded) {
    for (CodedStream& slot : slots) Release(slot);
    return false;
  }
  ReplaceStorage(frame, width, height, 32, kFrameKindRle8, slots);
  return true;
}

// Alpha coding of the 32-bit pixels in scratch.source, for target 8 or 16.
bool CodeAlpha(CFrame& frame, int32_t targetDepth, bool dither) {
  Scratch& scratch = GetScratch();
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  // Bit 0 the main stream, bit 1 the soft stream.
  constexpr int32_t kBands[2][2] = {{250, 255}, {5, 250}};
  const uint8_t present = MarkRowBands(scratch.source, width, height, kBands, 2, scratch.rowBands);
  CopyBand(scratch.source, scratch.main, 250, 255);
  const bool to16 = targetDepth == 16;
  if (dither) {
    if (to16)
      ReduceTo565LevelsDithered(scratch.main.data(), width, height);
    else
      SnapToGamePaletteDithered(scratch.main.data(), width, height);
  }
  CodedStream slots[5];
  bool coded = CodeStream(scratch.main.data(), width, height, 4,
                          to16 ? StreamTest::Colour565 : StreamTest::PaletteColour, 250, 255,
                          scratch.rowBands.data(), 1, &slots[0]);
  if (coded && (present & 2)) {
    coded = CodeStream(scratch.source.data(), width, height, 4,
                       to16 ? StreamTest::Colour565Alpha : StreamTest::NeverEqual, 5, 250, scratch.rowBands.data(), 2,
                       &slots[4]);
    if (coded) slots[3] = CopyStream(slots[4], height);
  }
  if (!coded) {
    for (CodedStream& slot : slots) Release(slot);
    return false;
  }
  ReplaceStorage(frame, width, height, 32, kFrameKindRle16, slots);
  return true;
}

}  // namespace

uint32_t GetRunLengthRepeatThreshold() { return RepeatThreshold; }

void SetRunLengthRepeatThreshold(uint32_t threshold) { RepeatThreshold = threshold; }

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
      if (!alphaCoding) {
        ReadPixels(frame, GetScratch().source);
        return CodeBands(frame, dither);
      }
      if (targetDepth != 8 && targetDepth != 16) return false;
      ReadPixels(frame, GetScratch().source);
      return CodeAlpha(frame, targetDepth, dither);
    default: return false;
  }
}
