/*
 * Pins down the byte format of CMessageStream: packed bits, truncated binary codes, raw fields,
 * texts and packed points. Most tests write values, compare the exact bytes or a marker bit placed
 * behind the code, then read everything back in the order it was written. One stream keeps both a
 * write end and a read position, so reads consume from the front while the data stays in place.
 * Packed points build on the bit functions, so an error in bit order or code length shows up in
 * several tests.
 */
#include "foundation/message_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/process.h"

namespace {

// Copies everything written so far, wherever the read position stands.
std::vector<uint8_t> Bytes(const CMessageStream& s) { return {s.GetData(), s.GetData() + s.GetLength()}; }

// A stream holding the bytes, as a replay loads a demo file.
struct StreamOf : CMessageStream {
  explicit StreamOf(const std::vector<uint8_t>& bytes) {
    AppendBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
};

// ---- Bits ------------------------------------------------------------------

TEST(MessageStreamBits, PackLeastSignificantFirstAcrossBytes) {
  CMessageStream s;
  s.WriteBits(1, 1);
  s.WriteBits(5, 3);
  s.WriteBits(0x1FF, 9);
  // Bit 0 is the 1, bits 1 to 3 hold 5 and give 0xB, and the low four of the nine ones fill the
  // top half: 0xFB. The other five ones make 0x1F.
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0xFB, 0x1F}));
  EXPECT_EQ(s.ReadBits(1), 1u);
  EXPECT_EQ(s.ReadBits(3), 5u);
  EXPECT_EQ(s.ReadBits(9), 0x1FFu);
  // 13 of 16 bits are read; the three padding bits left do not count as a byte.
  EXPECT_FALSE(s.HasBytes(1));
}

TEST(MessageStreamBits, WidthsUpTo32RoundTripAtEveryOffset) {
  // Every width after every bit offset of the first byte.
  for (uint32_t offset = 0; offset < 8; ++offset) {
    for (uint32_t n = 1; n <= 32; ++n) {
      CMessageStream s;
      s.WriteBits(0x55, offset);
      // Width 32 is handled apart because shifting a 32-bit value by 32 is undefined in C++.
      const uint32_t value = 0xDEADBEEFu & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1);
      s.WriteBits(value, n);
      s.WriteBits(1, 1);
      // Bits are rounded up to whole bytes: offset 7, width 32 and the marker make 40 bits, so 5
      // bytes.
      EXPECT_EQ(s.GetLength(), (offset + n + 1 + 7) / 8);
      EXPECT_EQ(s.ReadBits(offset), 0x55u & ((1u << offset) - 1));
      EXPECT_EQ(s.ReadBits(n), value) << "offset " << offset << " width " << n;
      EXPECT_EQ(s.ReadBits(1), 1u);
    }
  }
}

TEST(MessageStreamBits, HighBitsOfTheValueAreIgnored) {
  CMessageStream s;
  s.WriteBits(0xFF, 3);
  s.WriteBits(0, 5);
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x07}));
}

TEST(MessageStreamBits, ReadsPastTheEndGiveFillerAndKeepPosition) {
  CMessageStream empty;
  EXPECT_EQ(empty.ReadBits(8), 0xCFu);
  EXPECT_EQ(empty.ReadBits(32), 0xCFCFCFCFu);
  // Filler is the byte 0xCF repeated, cut to the width asked for: its low three bits are 111.
  EXPECT_EQ(empty.ReadBits(3), 0x7u);
  EXPECT_EQ(empty.GetReadPosition(), 0u);

  // Real bits first, then filler for the rest.
  StreamOf s({0xA5});
  EXPECT_EQ(s.ReadBits(4), 0x5u);
  // The remaining real bits, 0xA, land lowest, and eight filler bits 0xCF go above them. The
  // position then stops at 1, the end of the data.
  EXPECT_EQ(s.ReadBits(12), 0xCFAu);
  EXPECT_EQ(s.GetReadPosition(), 1u);
}

// ---- Truncated binary code -------------------------------------------------

struct TruncatedCase {
  uint32_t c, max;
  uint32_t bits;      // code length
  uint32_t pattern;   // the code as read back by ReadBits(bits)
};

TEST(MessageStreamTruncatedBinary, CodesAndLengths) {
  // With d the largest width such that 2^d <= max + 1, a code starts with the low d bits of c. One
  // more bit follows just when c and its partner 2^d away both lie in 0..max. For max 5, d is 2: 0
  // and 4 share the low bits 00 and need the third bit, as do 1 and 5, while 2 and 3 have no
  // partner and take two bits.
  const TruncatedCase cases[] = {
      {0, 1, 1, 0}, {1, 1, 1, 1},                                   // M = 2^d - 1: plain d bits
      {5, 7, 3, 5}, {0, 3, 2, 0},
      {0, 2, 2, 0b00}, {1, 2, 1, 1}, {2, 2, 2, 0b10},             // M = 2
      {0, 4, 3, 0b000}, {1, 4, 2, 1}, {2, 4, 2, 2}, {3, 4, 2, 3},  // M = 4: 0 is 00 0, 4 is 00 1
      {4, 4, 3, 0b100},
      {0, 5, 3, 0b000}, {1, 5, 3, 0b001}, {2, 5, 2, 2}, {3, 5, 2, 3}, {4, 5, 3, 0b100}, {5, 5, 3, 0b101},
      {9, 4, 3, 0b100},  // above M: clamped
      {0x7FFFFFFF, 0xFFFFFFFE, 31, 0x7FFFFFFF}, {0xFFFFFFFE, 0xFFFFFFFE, 32, 0xFFFFFFFE},
  };
  for (const auto& t : cases) {
    CMessageStream s;
    s.WriteTruncatedBinary(t.c, t.max);
    s.WriteBits(1, 1);  // marker right after the code
    // The raw code is read from a copy, so the read position of s stays at the start for the
    // decoding below.
    StreamOf copy(Bytes(s));
    EXPECT_EQ(copy.ReadBits(t.bits), t.pattern) << t.c << " of " << t.max;
    EXPECT_EQ(copy.ReadBits(1), 1u) << t.c << " of " << t.max << ": code length";
    EXPECT_EQ(s.ReadTruncatedBinary(t.max), std::min(t.c, t.max));
  }
}

TEST(MessageStreamTruncatedBinary, EveryValueRoundTripsAndNoneDecodesAboveMax) {
  for (uint32_t max = 1; max <= 70; ++max) {
    CMessageStream s;
    // Codes follow each other with no marker, so one wrong length would shift every later value.
    for (uint32_t c = 0; c <= max; ++c) s.WriteTruncatedBinary(c, max);
    for (uint32_t c = 0; c <= max; ++c) ASSERT_EQ(s.ReadTruncatedBinary(max), c) << "max " << max;
  }
  // Any bit pattern, filler included, decodes within 0..max.
  for (uint32_t max = 1; max <= 70; ++max)
    for (uint32_t pattern = 0; pattern < 256; ++pattern) {
      const uint8_t bytes[1] = {static_cast<uint8_t>(pattern)};
      CMessageStream s;
      s.AppendBytes(bytes, 1);
      ASSERT_LE(s.ReadTruncatedBinary(max), max);
      // For the larger max values the first code takes most of the eight bits, so this one runs
      // into filler and must still stay in range.
      ASSERT_LE(s.ReadTruncatedBinary(max), max);  // filler
    }
}

// ---- Raw fields --------------------------------------------------------------

TEST(MessageStreamRaw, RawWritesStartOnAByteBoundary) {
  CMessageStream s;
  s.WriteBits(0b101, 3);
  s.WriteByte(0xAB);
  s.WriteBool(true);
  s.WriteInt32(-2);
  s.Write64(0x0102030405060708LL);
  s.WritePair(7, -1);
  // Multi-byte fields are stored lowest byte first, and WritePair is simply two 32-bit values,
  // read back below with two ReadInt32 calls.
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x05, 0xAB, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1,
                                            7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  uint8_t b = 0;
  int32_t i = 0;
  int64_t q = 0;
  EXPECT_EQ(s.ReadBits(3), 0b101u);
  EXPECT_TRUE(s.ReadByte(b));  // the five unread bits are dropped
  EXPECT_EQ(b, 0xAB);
  EXPECT_TRUE(s.ReadBool());
  EXPECT_TRUE(s.ReadInt32(i));
  EXPECT_EQ(i, -2);
  EXPECT_TRUE(s.Read64(q));
  EXPECT_EQ(q, 0x0102030405060708LL);
  EXPECT_TRUE(s.ReadInt32(i));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(s.ReadInt32(i));
  EXPECT_EQ(i, -1);
}

TEST(MessageStreamRaw, ShortReadsReadNothingAndKeepPosition) {
  StreamOf s({1, 2, 3});
  // The 99 shows that a failed read sets its output to 0 instead of leaving it alone.
  int32_t i = 99;
  int64_t q = 99;
  EXPECT_FALSE(s.ReadInt32(i));
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(s.Read64(q));
  EXPECT_EQ(q, 0);
  // A failed read consumes nothing, so the same three bytes can still be read one by one.
  EXPECT_EQ(s.GetReadPosition(), 0u);
  uint8_t b = 0;
  EXPECT_TRUE(s.ReadByte(b));
  EXPECT_TRUE(s.ReadByte(b));
  EXPECT_TRUE(s.ReadByte(b));
  EXPECT_EQ(b, 3);
  EXPECT_FALSE(s.ReadByte(b));
  EXPECT_EQ(b, 0);
  EXPECT_EQ(s.GetReadPosition(), 3u);
}

TEST(MessageStreamRaw, BufferGrowsAndClearKeepsIt) {
  CMessageStream s;
  std::vector<uint8_t> expected;
  for (int i = 0; i < 1000; ++i) {
    s.WriteByte(static_cast<uint8_t>(i));
    expected.push_back(static_cast<uint8_t>(i));
  }
  EXPECT_EQ(Bytes(s), expected);
  const uint8_t* data = s.GetData();
  s.Clear();
  EXPECT_EQ(s.GetLength(), 0u);
  EXPECT_FALSE(s.HasBytes(1));
  EXPECT_TRUE(s.HasBytes(0));
  // A null source is ignored even with a length, and a zero length appends nothing even with a
  // source.
  s.AppendBytes(nullptr, 5);
  s.AppendBytes("xy", 0);
  EXPECT_EQ(s.GetLength(), 0u);
  s.AppendBytes("xy", 2);
  // The same address shows that Clear resets the length but keeps the allocated buffer for reuse.
  EXPECT_EQ(s.GetData(), data);
  EXPECT_TRUE(s.HasBytes(2));
  EXPECT_FALSE(s.HasBytes(3));
}

// ---- Texts -----------------------------------------------------------------

TEST(MessageStreamText, EightAndSixteenBitForms) {
  CMessageStream s;
  s.WriteString(CString(""));
  s.WriteString(CString(u"A\u20AC"));
  s.WriteText(nullptr);
  s.WriteText("hi");
  // An 8-bit text is its characters and a 0. A wide text starts with the mark 0xFF 0xFE, then has
  // 16-bit units, low byte first, and a 16-bit 0. The null text is written like an empty one, as a
  // single 0.
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x00, 0xFF, 0xFE, 'A', 0, 0xAC, 0x20, 0, 0, 0x00, 'h', 'i', 0}));

  CString text("junk");
  EXPECT_TRUE(s.ReadString(text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(s.ReadString(text));
  EXPECT_TRUE(text.IsWide());
  EXPECT_EQ(text.GetLength(), 2);
  EXPECT_EQ(text.CharAt(1), u'\u20AC');
  EXPECT_STREQ(s.ReadText(), "");
  EXPECT_STREQ(s.ReadText(), "hi");
  EXPECT_FALSE(s.HasBytes(1));
}

TEST(MessageStreamText, UnterminatedTextsReadEmpty) {
  StreamOf eight({'a', 'b'});
  CString text("junk");
  // The result is true even though no terminator was found; the empty text and the unmoved
  // position are what tell it from a successful read.
  EXPECT_TRUE(eight.ReadString(text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(eight.GetReadPosition(), 0u);
  EXPECT_STREQ(eight.ReadText(), "");
  EXPECT_EQ(eight.GetReadPosition(), 0u);

  // 16-bit: the terminator must be a whole 16-bit 0 on a character boundary.
  StreamOf wide({0xFF, 0xFE, 'a', 0, 0});
  text = CString("junk");
  EXPECT_FALSE(wide.ReadString(text));
  EXPECT_TRUE(text.IsEmpty());
  // The two zero bytes at offsets 3 and 4 straddle two units, so they do not end the text. The
  // mark stays consumed, which leaves the position at 2.
  EXPECT_EQ(wide.GetReadPosition(), 2u);
}

// ---- Packed points ---------------------------------------------------------

TEST(MessageStreamPackedPoint, RoundClampAndRanges) {
  struct Case {
    float x, y;
    int32_t xMin, xMax, yMin, yMax;
    float rx, ry;
    uint32_t bits;
  };
  const Case cases[] = {
      {0.f, 0.f, 0, 0, 0, 0, 0.f, 0.f, 0},              // one-value ranges write nothing
      {5.f, 9.f, 3, 3, 0, 0, 3.f, 3.f, 0},               // y takes the x range
      {2.5f, 3.5f, 0, 7, 0, 7, 2.f, 4.f, 6},             // halves to even
      {-4.f, 100.f, 0, 7, 0, 7, 0.f, 7.f, 6},            // clamped
      {12.4f, -3.f, 10, 14, -5, -5, 12.f, -5.f, 2},      // offset from min; y of one value
      {-1000.6f, 0.f, -2000, 2000, 0, 1, -1001.f, 0.f, 13},
      {NAN, 1.f, -8, 8, 0, 0, -8.f, 1.f, 10},  // NaN counts as min
  };
  for (const auto& t : cases) {
    CMessageStream s;
    // A y range of 0, 0 stands for the x range, while another one-value range such as -5, -5 is
    // used as given. Each coordinate is rounded, clamped and coded as its offset from min: 12.4 in
    // 10..14 becomes offset 2, two bits long.
    s.WritePackedPoint(t.x, t.y, t.xMin, t.xMax, t.yMin, t.yMax);
    s.WriteBits(1, 1);
    // Preset to 99 because a one-value range reads no bits, yet the outputs must still be set.
    float x = 99, y = 99;
    s.ReadPackedPoint(x, y, t.xMin, t.xMax, t.yMin, t.yMax);
    EXPECT_EQ(x, t.rx);
    EXPECT_EQ(y, t.ry);
    EXPECT_EQ(s.ReadBits(1), 1u) << "code length of (" << t.x << ", " << t.y << ")";
    // An upper bound in whole bytes; the marker check above is what ties the length read to the
    // length written.
    EXPECT_LE(s.GetLength(), (t.bits + 1 + 7) / 8);
  }
}

}  // namespace
