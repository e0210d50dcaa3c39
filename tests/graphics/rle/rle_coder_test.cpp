/*
 * Checks the coder that turns a frame's pixels into run-length streams of skips, literals and
 * repeats, one main stream and up to four more for softer alpha. Results are tested in three ways:
 * against bytes worked out by hand, through a small decoder that also checks the layout, and
 * against a plain second coder fed with patterned pixels. The remaining tests cover which pixels
 * go to which stream, when two colours count as equal, refused input, borrowed buffers, and
 * dithering before coding. Repeat threshold, palette lookup and game palette are set through
 * shared state, so a test fills what it needs before it codes.
 */
#include "graphics/rle/rle_coder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "tests/graphics/support/scoped_palettes.h"

namespace {

using Bytes = std::vector<uint8_t>;

class RleCoder : public ::testing::Test {
 private:
  ScopedEmptyPalettes m_Palettes;  // no game palette but where a test fills it
};

uint32_t LengthWord(const uint8_t* stream) {
  // Lowest byte first. The top byte is made unsigned before its shift, because shifting a large
  // value as an int would run into the sign bit.
  return static_cast<uint32_t>(stream[0] | stream[1] << 8 | stream[2] << 16) | static_cast<uint32_t>(stream[3]) << 24;
}

// The bytes of row y's codes and payloads.
Bytes RowBytes(const uint8_t* stream, const int32_t* rows, int32_t height, int32_t y) {
  // The last row ends at the stream's length instead of a table entry. For one row at 4 in a
  // stream of 9 bytes this gives bytes 4 to 8.
  const uint32_t end = y + 1 < height ? static_cast<uint32_t>(rows[y + 1]) : LengthWord(stream);
  return Bytes(stream + rows[y], stream + end);
}

// What a reader sees of one stream: for every pixel, whether a run covers
// it and the payload drawn there; the runs by kind. Checks the layout as a
// reader relies on it: row 0 at 4, rows back to back, each row covering
// exactly the width, no code 0x00/0x40/0x80, the last row ending at the
// length word.
struct DecodedStream {
  int32_t width = 0;
  int32_t bytes = 0;
  std::vector<bool> covered;
  Bytes pixels;
  int32_t literals = 0;
  int32_t repeats = 0;
  int32_t longestLiteral = 0;

  // Pixels are numbered row by row across the width, without padding.
  bool Has(int32_t x, int32_t y) const { return covered[static_cast<size_t>(y) * width + x]; }
  Bytes Pixel(int32_t x, int32_t y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * bytes;
    return Bytes(pixels.begin() + static_cast<std::ptrdiff_t>(at),
                 pixels.begin() + static_cast<std::ptrdiff_t>(at + bytes));
  }
};

// Expects a stream that exists. On a broken one it reports the failure and returns what it has so
// far, so callers get their arrays at full size either way.
DecodedStream Decode(const uint8_t* stream, const int32_t* rows, int32_t width, int32_t height, int32_t bytes) {
  DecodedStream d;
  d.width = width;
  d.bytes = bytes;
  d.covered.assign(static_cast<size_t>(width) * height, false);
  d.pixels.assign(static_cast<size_t>(width) * height * bytes, 0);
  const uint32_t length = LengthWord(stream);
  // The first four bytes are the length word.
  uint32_t p = 4;
  for (int32_t y = 0; y < height; ++y) {
    EXPECT_EQ(static_cast<uint32_t>(rows[y]), p) << "row " << y;
    int32_t x = 0;
    while (x < width) {
      EXPECT_LT(p, length);
      // An EXPECT reports but goes on, so this return is what keeps the loop from reading past the
      // stream.
      if (p >= length) return d;
      const uint8_t c = stream[p++];
      EXPECT_NE(c & 0x3F, 0) << "code " << int{c} << " at row " << y;
      int32_t n = c & 0x3F;
      if (c & 0x80) {
        // Skips use seven bits for their length, up to 127; literals and repeats use six, up to
        // 63. So 0xFF skips 127 pixels, 0x49 is a literal of 9 and 0x09 a repeat of 9.
        n = c & 0x7F;
      } else {
        // A literal carries one payload per pixel, a repeat a single one for the whole run.
        const int32_t payload = (c & 0x40) ? n : 1;
        EXPECT_LE(p + static_cast<uint32_t>(payload * bytes), length);
        if (p + static_cast<uint32_t>(payload * bytes) > length) return d;
        // The bound at width keeps a run that is too long from writing into the next row; the
        // check of x after the loop reports it.
        for (int32_t i = 0; i < n && x + i < width; ++i) {
          const size_t at = static_cast<size_t>(y) * width + x + i;
          d.covered[at] = true;
          // A literal moves on by one payload per pixel, while a repeat reads the same payload
          // again.
          const uint8_t* from = stream + p + ((c & 0x40) ? i * bytes : 0);
          std::memcpy(d.pixels.data() + at * bytes, from, static_cast<size_t>(bytes));
        }
        p += static_cast<uint32_t>(payload * bytes);
        if (c & 0x40) {
          ++d.literals;
          d.longestLiteral = std::max(d.longestLiteral, n);
        } else {
          ++d.repeats;
        }
      }
      x += n;
    }
    EXPECT_EQ(x, width) << "row " << y << " overshoots";
  }
  EXPECT_EQ(p, length) << "the last row must end at the length word";
  return d;
}

// Slot 0 is the main stream in the frame's pixels, slots 1 to 4 are the extra streams. bytes is
// the payload per pixel: 1, 2 or 4 for frames of 8, 16 or 32 bits.
DecodedStream DecodeSlot(const CFrame& frame, int32_t slot, int32_t bytes) {
  const uint8_t* streams[5] = {frame.GetPixels(), frame.GetStream1(), frame.GetStream2(), frame.GetStream3(),
                               frame.GetStream4()};
  const int32_t* rows[5] = {frame.GetRowOffsets(), frame.GetStream1RowOffsets(), frame.GetStream2RowOffsets(),
                            frame.GetStream3RowOffsets(), frame.GetStream4RowOffsets()};
  return Decode(streams[slot], rows[slot], frame.GetWidth(), frame.GetHeight(), bytes);
}

void Make8(CFrame& frame, int32_t width, int32_t height, const Bytes& indexes) {
  frame.Create(width, height, 8);
  // Copies in one piece, which relies on a created frame having no padding between its rows.
  std::memcpy(frame.GetPixels(), indexes.data(), indexes.size());
}

// A 32-bit frame, one row, pixel x = (blue x + 1, green 2x, red 7, alpha[x]).
void MakeAlphaRow(CFrame& frame, const std::vector<int32_t>& alpha) {
  const auto width = static_cast<int32_t>(alpha.size());
  frame.Create(width, 1, 32);
  for (int32_t x = 0; x < width; ++x) {
    uint8_t* p = frame.GetPixels() + 4 * x;
    // Blue differs from pixel to pixel, so no repeats form unless a test overwrites the colours.
    p[0] = static_cast<uint8_t>(x + 1);
    p[1] = static_cast<uint8_t>(2 * x);
    p[2] = 7;
    p[3] = static_cast<uint8_t>(alpha[x]);
  }
}

// ---- Row codes ----

struct RowCase {
  const char* name;
  Bytes indexes;  // one 8-bit row
  Bytes codes;    // the expected row bytes
};

// Starts at 1 in the cases below, because index 0 is transparent and would break the literal.
Bytes Distinct(int32_t count, int32_t first) {
  Bytes out;
  for (int32_t i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(first + i));
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST_F(RleCoder, RowsCodeSkipsLiteralsAndRepeatsAtThresholdEight) {
  const Bytes nine(9, 5);
  const Bytes eightPlusOne = Cat({Bytes(8, 5), {6}});
  // A repeat needs more than 8 equal pixels, and a literal ends where the next 8 are equal. In 1,
  // eight 2s, 3 the literal stops after the 1; eight are too few for a repeat, so a new literal
  // starts, finds just seven 2s ahead and runs on through the 3, nine pixels in all. The 300
  // transparent pixels split into 127 + 127 + 46, which gives 0xFF, 0xFF, 0xAE.
  const RowCase cases[] = {
      {"300 transparent pixels", Bytes(300, 0), {0xFF, 0xFF, 0xAE}},
      {"nine equal pixels make a repeat", nine, {0x09, 5}},
      {"eight equal and one make a literal of nine", eightPlusOne, Cat({{0x49}, eightPlusOne})},
      {"100 distinct pixels split 63 + 37", Distinct(100, 1),
       Cat({{0x7F}, Distinct(63, 1), {0x65}, Distinct(37, 64)})},
      {"a literal ends where eight equal pixels begin", Cat({{1}, Bytes(8, 2), {3}}),
       Cat({{0x41, 1}, {0x49}, Bytes(8, 2), {3}})},
      {"repeats are at most 63 long", Bytes(70, 4), {0x3F, 4, 0x47, 4, 4, 4, 4, 4, 4, 4}},
      {"skips around a run, trailing skip kept", Cat({{0, 0}, Bytes(10, 9), {0, 0, 0}}),
       {0x82, 0x0A, 9, 0x83}},
      {"a transparent pixel splits equal runs", Cat({Bytes(5, 3), {0}, Bytes(5, 3)}),
       Cat({{0x45}, Bytes(5, 3), {0x81, 0x45}, Bytes(5, 3)})},
  };
  // The codes above are worked out for 8, so it is set before the first frame is coded.
  SetRunLengthRepeatThreshold(8);
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    CFrame frame;
    Make8(frame, static_cast<int32_t>(c.indexes.size()), 1, c.indexes);
    ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleBandCoding, 8, false));
    // The depth stays at 8 bits; what coding changes is the kind.
    EXPECT_EQ(frame.GetFormatFlags() & (kFrameDepthMask | kFrameKindMask), kFrame8Bit | kFrameKindRle8);
    EXPECT_EQ(RowBytes(frame.GetPixels(), frame.GetRowOffsets(), 1, 0), c.codes);
    // Checks the same row once more through the decoder, without the handwritten codes.
    const DecodedStream decoded = DecodeSlot(frame, 0, 1);
    for (size_t x = 0; x < c.indexes.size(); ++x) {
      EXPECT_EQ(decoded.Has(static_cast<int32_t>(x), 0), c.indexes[x] != 0);
      if (c.indexes[x]) {
        EXPECT_EQ(decoded.Pixel(static_cast<int32_t>(x), 0)[0], c.indexes[x]);
      }
    }
  }
}

TEST_F(RleCoder, ThresholdSixtyFourWritesNoRepeatsAndZeroRepeatsEverything) {
  // Rows of long equal runs, short runs and distinct pixels.
  Bytes pixels;
  // Each row starts with 120 equal pixels of 1 + y. From x = 120 on the values cycle through 0, 2,
  // 4, 1, 3, so no two neighbours are equal and each fifth pixel is transparent.
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 200; ++x) pixels.push_back(static_cast<uint8_t>(x < 120 ? 1 + y : (x * 7) % 5));
  {
    // A run is counted up to 63, so none can be longer than 64 and no repeat is written, not even
    // for the 120 equal pixels.
    SetRunLengthRepeatThreshold(64);
    CFrame frame;
    Make8(frame, 200, 6, pixels);
    ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleBandCoding, 8, false));
    const DecodedStream d = DecodeSlot(frame, 0, 1);
    EXPECT_EQ(d.repeats, 0);
    EXPECT_GT(d.literals, 0);
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 200; ++x) EXPECT_EQ(d.Has(x, y), pixels[200 * y + x] != 0);
  }
  {
    // One pixel is already more than 0, so even a single pixel becomes a repeat of length 1.
    SetRunLengthRepeatThreshold(0);
    CFrame frame;
    Make8(frame, 200, 6, pixels);
    ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleBandCoding, 8, false));
    EXPECT_EQ(DecodeSlot(frame, 0, 1).literals, 0);
  }
}

// ---- Whole frames: layout and round trip ----

TEST_F(RleCoder, LengthWordAndRowTableDescribeTheStreamAndPixelsComeBack) {
  // 16-bit: value 0 is transparent; runs, noise and holes.
  constexpr int32_t kWidth = 150, kHeight = 7;
  CFrame frame;
  frame.Create(kWidth, kHeight, 16);
  std::vector<uint16_t> values(kWidth * kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      // Holes are blocks of 13 columns that move with the row. Row 0 is empty from 0 to 12, then
      // equal from 13 to 51, then empty from 52 to 64. From x = 70 on neighbours differ by 31, up
      // to 149 x 31 + 6000 = 10619, which fits 16 bits.
      uint16_t v = static_cast<uint16_t>((x / 13 + y) % 4 == 0 ? 0 : x < 70 ? 0x1234 + y : x * 31 + y * 1000);
      values[y * kWidth + x] = v;
    }
  std::memcpy(frame.GetPixels(), values.data(), values.size() * 2);
  // Coding replaces the frame's buffers, and the offset must survive that.
  frame.SetOffset(-3, 9);
  ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleAlphaCoding, 16, false));
  EXPECT_EQ(frame.GetFormatFlags() & (kFrameDepthMask | kFrameKindMask), kFrame16Bit | kFrameKindRle16);
  EXPECT_EQ(frame.GetXOffset(), -3);
  EXPECT_EQ(frame.GetYOffset(), 9);
  EXPECT_EQ(frame.GetWidth(), kWidth);
  EXPECT_EQ(frame.GetHeight(), kHeight);
  const DecodedStream d = DecodeSlot(frame, 0, 2);
  EXPECT_GT(d.repeats, 0);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint16_t v = values[y * kWidth + x];
      ASSERT_EQ(d.Has(x, y), v != 0) << x << "," << y;
      if (v) {
        const Bytes got = d.Pixel(x, y);
        // Payload bytes are in memory order, low byte first.
        EXPECT_EQ(got[0] | got[1] << 8, v) << x << "," << y;
      }
    }
  // The payloads plus one code per run never exceed 4 + W x H x (P + 1).
  EXPECT_LE(LengthWord(frame.GetPixels()), 4u + kWidth * kHeight * 3u);
  // 16-bit pixels have no alpha, so there is nothing to put into a second stream.
  EXPECT_EQ(frame.GetStream1(), nullptr);
  EXPECT_EQ(frame.GetStream4(), nullptr);
}

TEST_F(RleCoder, FrameWithoutPixelsIsAcceptedAndOneRowGetsTwoTableEntries) {
  CFrame empty;
  EXPECT_TRUE(EncodeRunLengthFrame(empty, kRleBandCoding, 8, false));
  // Accepted, but not marked as coded: the flags stay 0.
  EXPECT_EQ(empty.GetFormatFlags(), 0u);

  // One row: the table still has two entries, the second the length.
  CFrame one;
  Make8(one, 3, 1, {1, 0, 2});
  ASSERT_TRUE(EncodeRunLengthFrame(one, kRleBandCoding, 8, false));
  EXPECT_EQ(one.GetRowOffsets()[0], 4);
  // The pixels 1, 0, 2 take a code and a payload, a skip, and a code and a payload again: 5 bytes
  // after the length word, so both values are 9.
  EXPECT_EQ(static_cast<uint32_t>(one.GetRowOffsets()[1]), LengthWord(one.GetPixels()));
}

// ---- Bands and alpha streams ----

TEST_F(RleCoder, BandCodingSortsPixelsByAlpha) {
  // Pairs on both sides of each band limit: up to 25 is dropped, 26 to 76 goes to slot 1, 77 to
  // 127 to slot 2, 128 to 178 to slot 3, 179 to 229 to slot 4, and 230 and above to slot 0.
  const std::vector<int32_t> alpha = {0, 25, 26, 76, 77, 127, 128, 178, 179, 229, 230, 255};
  // Slot that holds each pixel (-1: a skip).
  const int32_t expected[] = {-1, -1, 1, 1, 2, 2, 3, 3, 4, 4, 0, 0};
  CFrame frame;
  MakeAlphaRow(frame, alpha);
  frame.SetOffset(4, 5);
  ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleBandCoding, 8, false));
  EXPECT_EQ(frame.GetFormatFlags() & (kFrameDepthMask | kFrameKindMask), kFrame32Bit | kFrameKindRle8);
  EXPECT_EQ(frame.GetXOffset(), 4);
  EXPECT_EQ(frame.GetYOffset(), 5);
  for (int32_t slot = 0; slot < 5; ++slot) {
    SCOPED_TRACE(slot);
    const DecodedStream d = DecodeSlot(frame, slot, 4);
    for (int32_t x = 0; x < static_cast<int32_t>(alpha.size()); ++x) {
      // Checked for all pixels in all slots, so a pixel that turned up in two streams would show
      // as well.
      EXPECT_EQ(d.Has(x, 0), expected[x] == slot) << "alpha " << alpha[x];
      if (expected[x] == slot) {  // the payload keeps the pixel, its alpha included
        EXPECT_EQ(d.Pixel(x, 0), (Bytes{static_cast<uint8_t>(x + 1), static_cast<uint8_t>(2 * x), 7,
                                        static_cast<uint8_t>(alpha[x])}));
      }
    }
  }
}

TEST_F(RleCoder, AlphaCodingKeepsOpaqueMainStreamAndSoftStreamWithItsCopy) {
  const std::vector<int32_t> alpha = {5, 6, 100, 250, 251, 255, 0};
  // Alpha up to 5 is dropped, 6 to 250 is soft and goes to slot 4, and 251 and above goes to the
  // main stream.
  const int32_t expected[] = {-1, 4, 4, 4, 0, 0, -1};
  for (int32_t target : {8, 16}) {
    SCOPED_TRACE(target);
    CFrame frame;
    MakeAlphaRow(frame, alpha);
    ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleAlphaCoding, target, false));
    EXPECT_EQ(frame.GetFormatFlags() & (kFrameDepthMask | kFrameKindMask), kFrame32Bit | kFrameKindRle16);
    EXPECT_EQ(frame.GetStream1(), nullptr);
    EXPECT_EQ(frame.GetStream2(), nullptr);
    ASSERT_NE(frame.GetStream3(), nullptr);
    ASSERT_NE(frame.GetStream4(), nullptr);
    const uint32_t length = LengthWord(frame.GetStream4());
    ASSERT_EQ(LengthWord(frame.GetStream3()), length);
    EXPECT_EQ(std::memcmp(frame.GetStream3(), frame.GetStream4(), length), 0);
    // Equal bytes at different addresses: stream 3 is a real copy, not a second pointer to the
    // memory of stream 4.
    EXPECT_NE(frame.GetStream3(), frame.GetStream4());
    EXPECT_EQ(frame.GetStream3RowOffsets()[0], frame.GetStream4RowOffsets()[0]);
    for (int32_t slot : {0, 4}) {
      const DecodedStream d = DecodeSlot(frame, slot, 4);
      for (int32_t x = 0; x < static_cast<int32_t>(alpha.size()); ++x)
        EXPECT_EQ(d.Has(x, 0), expected[x] == slot) << "slot " << slot << " alpha " << alpha[x];
    }
  }
}

TEST_F(RleCoder, OpaqueFramesMakeOnlyTheMainStream) {
  struct Case {
    int32_t depth, mode, target;
    // For 24-bit frames the kind follows the target rather than the mode: band coding at target 16
    // gives the 16-bit kind.
    uint32_t kind;
  } cases[] = {{32, kRleBandCoding, 8, kFrameKindRle8},
               {32, kRleAlphaCoding, 16, kFrameKindRle16},
               {24, kRleBandCoding, 8, kFrameKindRle8},
               {24, kRleAlphaCoding, 16, kFrameKindRle16},
               {24, kRleBandCoding, 16, kFrameKindRle16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " mode " << c.mode << " target " << c.target);
    CFrame frame;
    frame.Create(20, 3, c.depth);
    const int32_t bytes = c.depth / 8;
    for (int32_t i = 0; i < 60; ++i) {
      // 24-bit pixels take 3 bytes here, but the coded payload read back below is 4 bytes wide.
      uint8_t* p = frame.GetPixels() + bytes * i;
      p[0] = static_cast<uint8_t>(i % 7 * 30);
      p[1] = static_cast<uint8_t>(i / 20 * 80);
      p[2] = 200;
      if (bytes == 4) p[3] = 255;
    }
    frame.SetOffset(-2, -1);
    ASSERT_TRUE(EncodeRunLengthFrame(frame, c.mode, c.target, false));
    // A 24-bit frame is coded as 32-bit pixels of alpha 255.
    EXPECT_EQ(frame.GetFormatFlags() & (kFrameDepthMask | kFrameKindMask), kFrame32Bit | c.kind);
    EXPECT_EQ(frame.GetXOffset(), -2);
    EXPECT_EQ(frame.GetYOffset(), -1);
    // Streams for alpha bands without a pixel are left null, not made as streams of skips.
    EXPECT_EQ(frame.GetStream1(), nullptr);
    EXPECT_EQ(frame.GetStream2(), nullptr);
    EXPECT_EQ(frame.GetStream3(), nullptr);
    EXPECT_EQ(frame.GetStream4(), nullptr);
    const DecodedStream d = DecodeSlot(frame, 0, 4);
    for (int32_t i = 0; i < 60; ++i) {
      ASSERT_TRUE(d.Has(i % 20, i / 20));
      EXPECT_EQ(d.Pixel(i % 20, i / 20),
                (Bytes{static_cast<uint8_t>(i % 7 * 30), static_cast<uint8_t>(i / 20 * 80), 200, 255}));
    }
  }
}

TEST_F(RleCoder, SoftStreamEqualityByTarget) {
  // Nine soft pixels of one colour whose alpha differs in its low 3 bits,
  // then nine whose alpha changes its top 5 bits, then nine opaque ones
  // whose colours differ below the 5-6-5 step.
  std::vector<int32_t> alpha;
  // 160 to 167 all give 20 when shifted right by 3, so these nine count as equal.
  for (int32_t i = 0; i < 9; ++i) alpha.push_back(160 + i % 8);
  // 100, 108 and so on up to 164 give 12 to 20 after the shift, so each differs from the one
  // before.
  for (int32_t i = 0; i < 9; ++i) alpha.push_back(100 + 8 * i);
  for (int32_t i = 0; i < 9; ++i) alpha.push_back(255);
  auto make = [&](CFrame& frame) {
    MakeAlphaRow(frame, alpha);
    for (int32_t x = 0; x < 27; ++x) {
      uint8_t* p = frame.GetPixels() + 4 * x;
      // 64 and 65 both give 8 in five bits, but differ when whole bytes are compared.
      p[0] = static_cast<uint8_t>(64 + x % 2);  // same 5-6-5 blue
      p[1] = 128;
      p[2] = 40;
    }
  };
  {
    CFrame frame;
    make(frame);
    ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleAlphaCoding, 16, false));
    // The first nine make one repeat; the next nine differ in the alpha bits compared and become
    // the one literal.
    EXPECT_EQ(RowBytes(frame.GetStream4(), frame.GetStream4RowOffsets(), 1, 0)[0], 0x09);
    EXPECT_EQ(DecodeSlot(frame, 4, 4).repeats, 1);
    EXPECT_EQ(DecodeSlot(frame, 4, 4).literals, 1);
    const Bytes main = RowBytes(frame.GetPixels(), frame.GetRowOffsets(), 1, 0);
    // 0x92 skips the 18 soft pixels. The repeat of nine opaque ones carries the first of them, x =
    // 18, whose blue is 64 + 0; the blues of 65 are lost in the run.
    EXPECT_EQ(main, (Bytes{0x92, 0x09, 64, 128, 40, 255}));
  }
  {
    CFrame frame;
    make(frame);
    ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleAlphaCoding, 8, false));
    const DecodedStream soft = DecodeSlot(frame, 4, 4);
    EXPECT_EQ(soft.repeats, 0);
    // The soft stream holds no repeats at this target, so all 18 soft pixels form one literal,
    // including the nine that made a repeat above.
    EXPECT_EQ(soft.longestLiteral, 18);
    // The lookup is empty: colours are compared as they are, so the main
    // stream's two alternating colours stay literal.
    EXPECT_EQ(DecodeSlot(frame, 0, 4).repeats, 0);
  }
}

TEST_F(RleCoder, PaletteEqualityMergesColoursOfOneIndexOnceTheLookupIsFilled) {
  PaletteLookup555.SetKind(5);
  std::memset(PaletteLookup555.GetTable(), 0, Palette::GetTableSize(5));
  // 256 reds fall on 32 table entries, all set to 9. All other colours keep index 0.
  for (uint32_t red = 0; red < 256; ++red) PaletteLookup555.GetTable()[Pack555(static_cast<uint8_t>(red), 0, 0)] = 9;
  CFrame frame;
  frame.Create(10, 1, 32);
  for (int32_t x = 0; x < 10; ++x) {
    // Blue and green are not written; the expected payload below takes them as 0, as the new frame
    // has them.
    uint8_t* p = frame.GetPixels() + 4 * x;
    p[2] = static_cast<uint8_t>(100 + 10 * x);  // ten reds, one index
    // 240 is still in the band of the main stream, so the last pixel stays in the run and loses
    // its own alpha there.
    p[3] = x < 9 ? 255 : 240;
  }
  const bool coded = EncodeRunLengthFrame(frame, kRleBandCoding, 8, false);
  // Emptied before the ASSERT, which would leave the test at a failure and keep the lookup filled
  // for later tests.
  PaletteLookup555.Free();
  ASSERT_TRUE(coded);
  // Alpha is ignored: all ten are one run carrying the first pixel.
  EXPECT_EQ(RowBytes(frame.GetPixels(), frame.GetRowOffsets(), 1, 0), (Bytes{0x0A, 0, 0, 100, 255}));
}

// ---- The coder against a plain one ----

// A plain coder written from the row rules, pixel by pixel: which pixels
// are shown and the key two pixels share when equal come from the stream's
// test; literalOnly streams hold no repeat runs.
struct PlainRule {
  int32_t bytes;  // payload per pixel
  // For 32-bit streams lo is exclusive and hi inclusive: 25 and 76 mean alpha 26 to 76. The other
  // streams ignore both.
  bool (*shown)(const uint8_t* pixel, int32_t lo, int32_t hi);
  uint32_t (*key)(const uint8_t* pixel);
  bool literalOnly;
  int32_t lo, hi;  // the alpha band of 32-bit streams
};

// Works on one row at a time, so no run ever crosses a row end. Each round of the outer loop
// writes at most one skip, then the codes for the shown pixels after it.
Bytes PlainRow(const uint8_t* row, int32_t width, const PlainRule& rule, uint32_t threshold) {
  Bytes out;
  auto shown = [&](int32_t x) { return rule.shown(row + x * rule.bytes, rule.lo, rule.hi); };
  auto key = [&](int32_t x) { return rule.key(row + x * rule.bytes); };
  auto put = [&](int32_t x, int32_t n) { out.insert(out.end(), row + x * rule.bytes, row + (x + n) * rule.bytes); };
  int32_t x = 0;
  while (x < width) {
    // A gap longer than 127 takes several rounds: after a full skip the next pixel is still
    // hidden, the part for shown pixels does nothing, and the outer loop writes the next skip.
    int32_t k = 0;
    while (k < 127 && x + k < width && !shown(x + k)) ++k;
    if (k) out.push_back(static_cast<uint8_t>(0x80 | k));
    x += k;
    // The end of the unbroken stretch of shown pixels, which neither repeats nor literals may
    // pass.
    int32_t end = x;
    while (end < width && shown(end)) ++end;
    while (x < end) {
      // Pixels are compared with the first of the run, because that one's payload is drawn for all
      // of them.
      int32_t r = 1;
      while (!rule.literalOnly && r < 63 && x + r < end && key(x + r) == key(x)) ++r;
      // Strictly more than the threshold: at 8 it takes nine pixels, at 62 a full run of 63, and
      // from 63 on no repeat is possible.
      if (!rule.literalOnly && static_cast<uint32_t>(r) > threshold) {
        out.push_back(static_cast<uint8_t>(r));
        put(x, 1);
        x += r;
        continue;
      }
      int32_t length = 0;
      // The first pixel is taken without a look ahead. Without that, a stretch of exactly
      // threshold equal pixels would give neither a repeat nor a literal, and x would never move
      // on.
      for (int32_t q = x;;) {
        ++length;
        ++q;
        if (q >= end || length == 63) break;
        if (rule.literalOnly) continue;
        uint32_t equal = 0;
        // Counts equal pixels from q on, q itself included, and stops at the threshold because a
        // longer count changes nothing. With fewer pixels left before end the threshold is not
        // reached and the literal goes on.
        while (equal < threshold && q + static_cast<int32_t>(equal) < end &&
               key(q + static_cast<int32_t>(equal)) == key(q))
          ++equal;
        if (equal == threshold) break;
      }
      out.push_back(static_cast<uint8_t>(0x40 | length));
      put(x, length);
      x += length;
    }
  }
  return out;
}

// Compares one coded slot with the plain coder's stream of the same rows.
void ExpectPlainStream(const uint8_t* stream, const int32_t* rows, const Bytes& pixels, int32_t width, int32_t height,
                       const PlainRule& rule, uint32_t threshold) {
  ASSERT_NE(stream, nullptr);
  // Four bytes are reserved for the length word, so the size of expected is at each point the
  // offset at which the next row starts. The loop over i fills them in once the length is known.
  Bytes expected(4, 0);
  for (int32_t y = 0; y < height; ++y) {
    ASSERT_EQ(rows[y], static_cast<int32_t>(expected.size())) << "row " << y;
    const Bytes row = PlainRow(pixels.data() + static_cast<size_t>(y) * width * rule.bytes, width, rule, threshold);
    expected.insert(expected.end(), row.begin(), row.end());
  }
  const auto length = static_cast<uint32_t>(expected.size());
  for (int i = 0; i < 4; ++i) expected[i] = static_cast<uint8_t>(length >> (8 * i));
  ASSERT_EQ(LengthWord(stream), length);
  EXPECT_EQ(Bytes(stream, stream + length), expected);
  // Runs for a height of 1 alone: the table then has a second entry, which must hold the length.
  for (int32_t y = height; y < 2; ++y) EXPECT_EQ(rows[y], static_cast<int32_t>(length));
}

bool ShownByValue(const uint8_t* p, int32_t, int32_t) { return p[0] != 0; }
bool ShownByValue16(const uint8_t* p, int32_t, int32_t) { return (p[0] | p[1]) != 0; }
// The lower limit belongs to the band below, so neighbouring bands share a number without sharing
// a pixel.
bool ShownInBand(const uint8_t* p, int32_t lo, int32_t hi) { return p[3] > lo && p[3] <= hi; }
uint32_t KeyByte(const uint8_t* p) { return p[0]; }
uint32_t KeyValue16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
// Leaves out alpha, so pixels of one colour merge even if their alpha differs within the band.
uint32_t KeyColour(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16); }
uint32_t Key565(const uint8_t* p) { return PackColor565(p[2], p[1], p[0]); }
uint32_t Key565Alpha(const uint8_t* p) {
  // The top five bits of alpha sit above the 16 colour bits, so colour and alpha cannot mix: alpha
  // 160 and 167 both add 20 << 16.
  return PackColor565(p[2], p[1], p[0]) | static_cast<uint32_t>(p[3] >> 3) << 16;
}

// Pixels in runs of equal colours of every length, among gaps of every
// length (past one skip code's 127 too) and alphas of every band, so rows
// cross every limit of the row rules.
Bytes PatternedPixels(int32_t width, int32_t height, int32_t bytes, uint32_t seed) {
  Bytes pixels(static_cast<size_t>(width) * height * bytes);
  // Must not be 0, since the shifts and XORs below would then give 0 forever. The same seed gives
  // the same picture, so a failure can be repeated.
  uint32_t x = seed;
  auto next = [&] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  // Values on both sides of the limits of both codings. 255 is listed three times, to make opaque
  // runs more frequent.
  const int32_t alphas[] = {0, 5, 6, 25, 26, 76, 77, 127, 128, 178, 179, 229, 230, 250, 251, 255, 255, 255};
  size_t i = 0;
  const size_t count = static_cast<size_t>(width) * height;
  while (i < count) {
    // One number decides several things through different bits: length, gap, alpha, colour and
    // variation.
    const uint32_t pick = next();
    const int32_t lengths[] = {1, 2, 7, 8, 9, 62, 63, 64, 70, 130, 300};
    // The last run is shortened to fit. Since i counts through the whole picture, a long run may
    // go on into the next row, where the coder has to start anew.
    const size_t n = std::min<size_t>(static_cast<size_t>(lengths[pick % 11]), count - i);
    const bool gap = (pick >> 4) % 4 == 0;
    const int32_t alpha = alphas[(pick >> 8) % 18];
    const uint32_t colour = (pick >> 12) % 3 == 0 ? 0x123456 : next();
    const bool vary = (pick >> 16) % 3 == 0;  // colours differing in low bits only
    for (size_t k = 0; k < n; ++k, ++i) {
      uint8_t* p = pixels.data() + i * bytes;
      // Changes the lowest two bits of blue, which a 5-6-5 key drops and a full colour key sees.
      const uint32_t c = colour ^ (vary ? k & 3 : 0);
      // The lowest bit is set so that a pixel outside a gap can never come out as 0, the
      // transparent value.
      if (bytes == 1) p[0] = gap ? 0 : static_cast<uint8_t>(c | 1);
      if (bytes == 2) {
        const uint32_t v = gap ? 0 : (c & 0xFFFF) | 1;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
      }
      if (bytes == 4) {
        p[0] = static_cast<uint8_t>(c);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16);
        p[3] = static_cast<uint8_t>(gap ? 0 : alpha);
      }
    }
  }
  return pixels;
}

TEST_F(RleCoder, StreamsAreThoseOfAPlainRowByRowCoder) {
  struct Case {
    int32_t depth, mode, target;
  } cases[] = {{8, kRleBandCoding, 8},
               {16, kRleAlphaCoding, 16},
               {32, kRleBandCoding, 8},
               {32, kRleAlphaCoding, 16},
               {32, kRleAlphaCoding, 8}};
  // Sizes around the limits of 63 and 127, and one wide enough for several codes of each kind.
  const int32_t widths[] = {1, 9, 64, 127, 128, 301};
  for (const Case& c : cases)
    for (uint32_t threshold : {0u, 1u, 8u, 62u, 63u, 64u})
      for (int32_t width : widths) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " mode " << c.mode << " target " << c.target
                                        << " threshold " << threshold << " width " << width);
        SetRunLengthRepeatThreshold(threshold);
        // The single pixel also serves as the one-row frame with its second table entry.
        const int32_t height = width == 1 ? 1 : 5;
        const int32_t bytes = c.depth / 8;
        // Kept apart from the frame, because coding replaces the frame's pixels and the plain
        // coder needs them afterwards. The seed is at least 78 and so never 0.
        const Bytes pixels = PatternedPixels(width, height, bytes, 77u + static_cast<uint32_t>(width) + threshold);
        CFrame frame;
        frame.Create(width, height, c.depth);
        std::memcpy(frame.GetPixels(), pixels.data(), pixels.size());
        ASSERT_TRUE(EncodeRunLengthFrame(frame, c.mode, c.target, false));
        if (c.depth == 8) {
          ExpectPlainStream(frame.GetPixels(), frame.GetRowOffsets(), pixels, width, height,
                            {1, ShownByValue, KeyByte, false, 0, 0}, threshold);
        } else if (c.depth == 16) {
          ExpectPlainStream(frame.GetPixels(), frame.GetRowOffsets(), pixels, width, height,
                            {2, ShownByValue16, KeyValue16, false, 0, 0}, threshold);
        } else if (c.mode == kRleBandCoding) {
          // Slot order, not alpha order: slot 0 holds the most opaque band, slots 1 to 4 the
          // others from faint to strong.
          const int32_t bands[5][2] = {{229, 255}, {25, 76}, {76, 127}, {127, 178}, {178, 229}};
          const uint8_t* streams[5] = {frame.GetPixels(), frame.GetStream1(), frame.GetStream2(), frame.GetStream3(),
                                       frame.GetStream4()};
          const int32_t* rows[5] = {frame.GetRowOffsets(), frame.GetStream1RowOffsets(), frame.GetStream2RowOffsets(),
                                    frame.GetStream3RowOffsets(), frame.GetStream4RowOffsets()};
          for (int32_t slot = 0; slot < 5; ++slot) {
            // The main stream is made even if no pixel belongs to it; the others exist just where
            // some pixel falls into their band.
            bool any = slot == 0;
            for (size_t i = 3; i < pixels.size(); i += 4)
              any = any || (pixels[i] > bands[slot][0] && pixels[i] <= bands[slot][1]);
            if (!any) {
              EXPECT_EQ(streams[slot], nullptr) << "slot " << slot;
              continue;
            }
            ExpectPlainStream(streams[slot], rows[slot], pixels, width, height,
                              {4, ShownInBand, KeyColour, false, bands[slot][0], bands[slot][1]}, threshold);
          }
        } else {
          const bool to16 = c.target == 16;
          // At target 16 colours are equal when their 5-6-5 values are. At target 8 the palette
          // lookup is empty here, so full colours are compared.
          ExpectPlainStream(frame.GetPixels(), frame.GetRowOffsets(), pixels, width, height,
                            {4, ShownInBand, to16 ? Key565 : KeyColour, false, 250, 255}, threshold);
          // Without any alpha from 6 to 250 there is no soft stream, and the test goes on with the
          // next width.
          bool soft = false;
          for (size_t i = 3; i < pixels.size(); i += 4) soft = soft || (pixels[i] > 5 && pixels[i] <= 250);
          if (!soft) {
            EXPECT_EQ(frame.GetStream4(), nullptr);
            continue;
          }
          // At target 8 the soft stream is literal only, so its key is never asked for; at target
          // 16 colour and coarse alpha must both match.
          ExpectPlainStream(frame.GetStream4(), frame.GetStream4RowOffsets(), pixels, width, height,
                            {4, ShownInBand, Key565Alpha, !to16, 5, 250}, threshold);
        }
      }
}

// ---- Refusals and ownership ----

TEST_F(RleCoder, AlreadyCodedFrameIsRefusedAndLeftAlone) {
  CFrame frame;
  MakeAlphaRow(frame, {255, 100, 0, 255});
  ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleAlphaCoding, 16, false));
  const uint32_t flags = frame.GetFormatFlags();
  const uint8_t* main = frame.GetPixels();
  const uint8_t* soft = frame.GetStream4();
  // The length word tells how many bytes to keep. The copy shows a change inside the buffer, which
  // comparing pointers would miss.
  const Bytes mainBytes(main, main + LengthWord(main));
  // Both modes are tried, the one used for coding and the other one.
  for (int32_t mode : {kRleBandCoding, kRleAlphaCoding}) {
    EXPECT_FALSE(EncodeRunLengthFrame(frame, mode, 16, false));
    EXPECT_EQ(frame.GetFormatFlags(), flags);
    EXPECT_EQ(frame.GetPixels(), main);
    EXPECT_EQ(frame.GetStream4(), soft);
    EXPECT_EQ(Bytes(main, main + LengthWord(main)), mainBytes);
  }
}

TEST_F(RleCoder, TargetsAlphaCodingCannotServeAreRefused) {
  // 32-bit: left exactly as it was.
  CFrame frame;
  MakeAlphaRow(frame, {255, 100});
  const uint8_t* pixels = frame.GetPixels();
  // Alpha coding serves targets 8 and 16, as the tests above show, but not 24.
  EXPECT_FALSE(EncodeRunLengthFrame(frame, kRleAlphaCoding, 24, false));
  EXPECT_EQ(frame.GetPixels(), pixels);
  EXPECT_EQ(frame.GetFormatFlags(), kFrame32Bit);

  // 24-bit: made a plain 32-bit frame (alpha 255), offset kept, not coded.
  CFrame wide;
  wide.Create(2, 2, 24);
  for (int32_t i = 0; i < 12; ++i) wide.GetPixels()[i] = static_cast<uint8_t>(10 + i);
  wide.SetOffset(7, -7);
  // A refusal that still changes the frame: false is returned, yet the pixels have been widened to
  // 32 bits.
  EXPECT_FALSE(EncodeRunLengthFrame(wide, kRleBandCoding, 32, false));
  EXPECT_EQ(wide.GetFormatFlags(), kFrame32Bit);
  EXPECT_EQ(wide.GetXOffset(), 7);
  EXPECT_EQ(wide.GetYOffset(), -7);
  ASSERT_NE(wide.GetRowOffsets(), nullptr);
  // In a plain frame the row table counts pixels, 2 for this width; in a coded frame it counts
  // bytes.
  EXPECT_EQ(wide.GetRowOffsets()[1], 2);
  const Bytes expected = {10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255, 19, 20, 21, 255};
  EXPECT_EQ(Bytes(wide.GetPixels(), wide.GetPixels() + 16), expected);
  // Band coding serves any target.
  EXPECT_TRUE(EncodeRunLengthFrame(wide, kRleBandCoding, 32, false));
}

TEST_F(RleCoder, BorrowedBuffersAreNotFreedAndTheFrameOwnsItsStreams) {
  // A 4 x 2 frame read in place with a wider pitch (6 pixels), as a cache
  // file would lend it; plus a borrowed alpha plane in stream 4.
  Bytes pixels(6 * 2 * 2, 0);
  const uint16_t values[2][4] = {{0, 0x1111, 0x1111, 0}, {0x2222, 0x3333, 0, 0x4444}};
  // Rows are 12 bytes apart, but just 8 of them are pixels. A coder that took the width of 4 for
  // the pitch would read row 1 from the padding.
  for (int32_t y = 0; y < 2; ++y) std::memcpy(pixels.data() + 12 * y, values[y], 8);
  int32_t rows[2] = {0, 6};
  Bytes alphaPlane(12, 0x80);
  // Kept to prove that the lender's pixels are read and not written.
  const Bytes pixelsBefore = pixels;
  CFrame frame;
  // The flag tells the frame that the memory is not its own; here it belongs to vectors and an
  // array of the test. After coding the flag must be gone, because the streams are the frame's.
  frame.SetFormatFlags(kFrame16Bit | kFrameBorrowed);
  frame.SetSize(4, 2);
  frame.SetBuffers(0, pixels.data(), rows);
  frame.SetBuffers(4, alphaPlane.data(), rows);
  frame.SetOffset(1, 2);

  ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleAlphaCoding, 16, false));
  EXPECT_EQ(frame.GetFormatFlags(), kFrame16Bit | kFrameKindRle16);
  EXPECT_NE(frame.GetPixels(), pixels.data());
  EXPECT_NE(frame.GetRowOffsets(), rows);
  EXPECT_EQ(frame.GetStream4(), nullptr);  // a plain alpha plane is no stream
  EXPECT_EQ(frame.GetXOffset(), 1);
  EXPECT_EQ(frame.GetYOffset(), 2);
  EXPECT_EQ(pixels, pixelsBefore);
  EXPECT_EQ(rows[1], 6);
  // A skip, two equal pixels, a skip. Two are too few for a repeat, so both payloads are written
  // out. Row 1 has a literal of two, a skip and a literal of one.
  EXPECT_EQ(RowBytes(frame.GetPixels(), frame.GetRowOffsets(), 2, 0), (Bytes{0x81, 0x42, 0x11, 0x11, 0x11, 0x11, 0x81}));
  EXPECT_EQ(RowBytes(frame.GetPixels(), frame.GetRowOffsets(), 2, 1),
            (Bytes{0x42, 0x22, 0x22, 0x33, 0x33, 0x81, 0x41, 0x44, 0x44}));
  // The frame frees its own streams when it dies (the leak checker sees it).
}

}  // namespace

// ---- Dithering before coding ----

namespace dithering {

// A 32-bit frame of smooth ramps: opaque on the left half, soft (alpha 128)
// on the right.
void MakeRamp(CFrame& frame, int32_t width, int32_t height) {
  frame.Create(width, height, 32);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = frame.GetPixels() + 4 * (y * width + x);
      // At the sizes used below no channel passes 255 or falls below 0: red reaches at most 39 x 5
      // + 7 x 3 = 216.
      p[0] = static_cast<uint8_t>(x * 3 + y);
      p[1] = static_cast<uint8_t>(255 - x * 2);
      p[2] = static_cast<uint8_t>(x * 5 + 7 * y);
      p[3] = x < width / 2 ? 255 : 128;
    }
}

bool OnLevel(uint8_t value, int32_t steps) {
  for (int32_t level = 0; level <= steps; ++level)
    if (static_cast<int32_t>(std::nearbyint(level * 255.0 / steps)) == value) return true;
  return false;
}

}  // namespace dithering

TEST_F(RleCoder, DitheringAtTarget16PutsOpaqueColoursOn565LevelsOnly) {
  constexpr int32_t kWidth = 40, kHeight = 4;
  // Three equal pictures, because coding replaces a frame's pixels: one coded without dithering,
  // one with it, and one left plain to compare with.
  CFrame plain, dithered, original;
  dithering::MakeRamp(plain, kWidth, kHeight);
  dithering::MakeRamp(dithered, kWidth, kHeight);
  dithering::MakeRamp(original, kWidth, kHeight);
  ASSERT_TRUE(EncodeRunLengthFrame(plain, kRleAlphaCoding, 16, false));
  ASSERT_TRUE(EncodeRunLengthFrame(dithered, kRleAlphaCoding, 16, true));
  const DecodedStream plainMain = DecodeSlot(plain, 0, 4);
  const DecodedStream ditheredMain = DecodeSlot(dithered, 0, 4);
  const DecodedStream ditheredSoft = DecodeSlot(dithered, 4, 4);
  int32_t moved = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const Bytes source(original.GetPixels() + 4 * (y * kWidth + x), original.GetPixels() + 4 * (y * kWidth + x) + 4);
      if (x >= kWidth / 2) {  // soft pixels keep their colours
        ASSERT_TRUE(ditheredSoft.Has(x, y));
        continue;
      }
      ASSERT_TRUE(ditheredMain.Has(x, y));
      const Bytes got = ditheredMain.Pixel(x, y);
      // Blue and red have 31 steps, green has 63.
      EXPECT_TRUE(dithering::OnLevel(got[0], 31) && dithering::OnLevel(got[1], 63) && dithering::OnLevel(got[2], 31))
          << x << "," << y;
      EXPECT_EQ(got[3], 255);
      // Counts what dithering changed against the frame coded without it; a count of 0 would mean
      // that the flag had no effect.
      if (got != plainMain.Pixel(x, y)) ++moved;
    }
  EXPECT_GT(moved, 0);
  // The soft stream's first literal carries the source bytes.
  EXPECT_EQ(ditheredSoft.Pixel(kWidth / 2 + 1, 0),
            Bytes(original.GetPixels() + 4 * (kWidth / 2 + 1), original.GetPixels() + 4 * (kWidth / 2 + 2)));
}

TEST_F(RleCoder, DitheringAtTarget8SnapsMainColoursToTheGamePalette) {
  Palette& game = GetGamePalette();
  auto make = [](CFrame& frame) { dithering::MakeRamp(frame, 24, 3); };
  // With no palette loaded, snapping would turn everything black: colours stay.
  {
    CFrame frame, original;
    make(frame);
    make(original);
    ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleBandCoding, 8, true));
    // Pixel (3, 1) of a frame 24 wide is number 27.
    EXPECT_EQ(DecodeSlot(frame, 0, 4).Pixel(3, 1), Bytes(original.GetPixels() + 4 * 27, original.GetPixels() + 4 * 28));
  }
  game.SetKind(1);
  // Entries that are not set below stay black, which is why black passes as an entry further down.
  std::memset(game.GetTable(), 0, Palette::GetTableSize(1));
  const uint8_t colours[4][3] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {200, 200, 200}};
  for (uint32_t i = 0; i < 4; ++i) game.SetEntry(i + 1, colours[i][0], colours[i][1], colours[i][2]);
  PaletteLookup555.SetKind(6);
  std::memset(PaletteLookup555.GetTable(), 0, Palette::GetTableSize(6));
  // Ties the lookup to the game palette, which has to be filled by then and must outlive the link.
  PaletteLookup555.SetLink(&game);
  CFrame frame;
  make(frame);
  const bool coded = EncodeRunLengthFrame(frame, kRleBandCoding, 8, true);
  // Entries 1 to 4 and the black of the rest.
  auto isEntry = [&](const Bytes& p) {
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) return true;
    // The table lists red, green, blue and pixels store blue first, so the indexes are crossed.
    for (const auto& c : colours)
      if (p[0] == c[2] && p[1] == c[1] && p[2] == c[0]) return true;
    return false;
  };
  const DecodedStream main = DecodeSlot(frame, 0, 4);
  const DecodedStream soft = DecodeSlot(frame, 3, 4);  // alpha 128: stream 3
  // The link goes first, so the lookup never points at a palette that has been freed. All of this
  // comes before the ASSERT, which would otherwise leave shared state behind when it fails.
  PaletteLookup555.SetLink(nullptr);
  PaletteLookup555.Free();
  game.Free();
  ASSERT_TRUE(coded);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      ASSERT_TRUE(main.Has(x, y));
      EXPECT_TRUE(isEntry(main.Pixel(x, y))) << x << "," << y;
      EXPECT_EQ(main.Pixel(x, y)[3], 255);
    }
  EXPECT_TRUE(soft.Has(12, 0));
  // Blue 36, green 231 and red 60 match none of the four entries nor black, so the soft half was
  // not snapped.
  EXPECT_FALSE(isEntry(soft.Pixel(12, 0)));
}
