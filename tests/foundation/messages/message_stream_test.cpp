#include "foundation/messages/message_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/desktop/dialog.h"
#include "platform/null/null_backend.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/name_list.h"

namespace {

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
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0xFB, 0x1F}));
  EXPECT_EQ(s.ReadBits(1), 1u);
  EXPECT_EQ(s.ReadBits(3), 5u);
  EXPECT_EQ(s.ReadBits(9), 0x1FFu);
  EXPECT_FALSE(s.HasBytes(1));
}

TEST(MessageStreamBits, WidthsUpTo32RoundTripAtEveryOffset) {
  // Every width after every bit offset of the first byte.
  for (uint32_t offset = 0; offset < 8; ++offset) {
    for (uint32_t n = 1; n <= 32; ++n) {
      CMessageStream s;
      s.WriteBits(0x55, offset);
      const uint32_t value = 0xDEADBEEFu & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1);
      s.WriteBits(value, n);
      s.WriteBits(1, 1);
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
  EXPECT_EQ(empty.ReadBits(3), 0x7u);
  EXPECT_EQ(empty.GetReadPosition(), 0u);

  // Real bits first, then filler for the rest.
  StreamOf s({0xA5});
  EXPECT_EQ(s.ReadBits(4), 0x5u);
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
    StreamOf copy(Bytes(s));
    EXPECT_EQ(copy.ReadBits(t.bits), t.pattern) << t.c << " of " << t.max;
    EXPECT_EQ(copy.ReadBits(1), 1u) << t.c << " of " << t.max << ": code length";
    EXPECT_EQ(s.ReadTruncatedBinary(t.max), std::min(t.c, t.max));
  }
}

TEST(MessageStreamTruncatedBinary, EveryValueRoundTripsAndNoneDecodesAboveMax) {
  for (uint32_t max = 1; max <= 70; ++max) {
    CMessageStream s;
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
  int32_t i = 99;
  int64_t q = 99;
  EXPECT_FALSE(s.ReadInt32(i));
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(s.Read64(q));
  EXPECT_EQ(q, 0);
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
  s.AppendBytes(nullptr, 5);
  s.AppendBytes("xy", 0);
  EXPECT_EQ(s.GetLength(), 0u);
  s.AppendBytes("xy", 2);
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
    s.WritePackedPoint(t.x, t.y, t.xMin, t.xMax, t.yMin, t.yMax);
    s.WriteBits(1, 1);
    float x = 99, y = 99;
    s.ReadPackedPoint(x, y, t.xMin, t.xMax, t.yMin, t.yMax);
    EXPECT_EQ(x, t.rx);
    EXPECT_EQ(y, t.ry);
    EXPECT_EQ(s.ReadBits(1), 1u) << "code length of (" << t.x << ", " << t.y << ")";
    EXPECT_LE(s.GetLength(), (t.bits + 1 + 7) / 8);
  }
}

// ---- The writer against a plain one ------------------------------------------

// A bit writer that puts one bit at a time, built from the layout alone:
// bits least significant first from each byte's lowest free bit, raw fields
// from the next byte boundary.
struct PlainBitWriter {
  std::vector<uint8_t> bytes;
  uint64_t bits = 0;

  void Put(uint64_t value, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i, ++bits) {
      if (bits % 8 == 0) bytes.push_back(0);
      bytes.back() |= static_cast<uint8_t>(((value >> i) & 1) << (bits % 8));
    }
  }
  void Raw(const void* data, size_t n) {
    bits = 8 * bytes.size();
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
    bits += 8 * n;
  }
  // 0..max: the low d - 1 bits of c, then bit d - 1 unless c lies between
  // max - (h - 1) and h - 1.
  void Truncated(uint32_t c, uint32_t max) {
    if (max == 0) return;
    c = std::min(c, max);
    const uint32_t d = BitLength(max);
    const uint64_t h = uint64_t{1} << (d - 1);
    Put(c & (h - 1), d - 1);
    if (c < max - (h - 1) || c >= h) Put(c >= h ? 1 : 0, 1);
  }
  // Rounded half to even, clamped, NaN as min.
  static uint32_t Offset(float value, int32_t min, int32_t max) {
    double v = value;
    if (!(v >= min)) v = min;
    if (v > max) v = max;
    return static_cast<uint32_t>(static_cast<int64_t>(std::nearbyint(v)) - min);
  }
  void Point(float x, float y, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    if (yMin == 0 && yMax == 0) {
      yMin = xMin;
      yMax = xMax;
    }
    const auto span = [](int32_t lo, int32_t hi) { return hi > lo ? static_cast<uint32_t>(int64_t{hi} - lo) : 0u; };
    if (span(xMin, xMax)) Truncated(Offset(x, xMin, xMax), span(xMin, xMax));
    if (span(yMin, yMax)) Truncated(Offset(y, yMin, yMax), span(yMin, yMax));
  }
};

// Long runs of random writes of every kind and width give the plain writer's
// bytes, and the same length after every write: in a fresh stream, in one
// that grows from nothing, and in a cleared one whose buffer still holds the
// bytes of the run before.
TEST(MessageStreamBits, RandomWritesMatchAPlainWriter) {
  std::mt19937 random(2024);
  const auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  const uint32_t maxima[] = {0, 1, 2, 3, 4, 5, 7, 8, 199, 255, 256, 599, 799, 65535, 65536, 0x7FFFFFFF,
                             0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
  struct Range {
    int32_t xMin, xMax, yMin, yMax;
  };
  const Range ranges[] = {{0, 799, 0, 599}, {-50, 50, 0, 0},  {5, 5, -3, 3},
                          {7, 7, 0, 0},     {0, 1, 2, 2},     {-(1 << 23), 1 << 23, -4194303, 4194303}};
  const auto coordinate = [&](int32_t lo, int32_t hi) {
    switch (below(8)) {
      case 0: return std::nanf("");
      case 1: return static_cast<float>(lo) - 0.5f - static_cast<float>(below(100));
      case 2: return static_cast<float>(hi) + 0.5f + static_cast<float>(below(100));
      case 3: return static_cast<float>(int64_t{lo} + below(static_cast<uint32_t>(int64_t{hi} - lo) + 1)) + 0.5f;
      default:
        return static_cast<float>(lo + (static_cast<double>(hi) - lo) * (random() / 4294967296.0));
    }
  };

  CMessageStream reused;
  for (int run = 0; run < 6; ++run) {
    CMessageStream fresh;
    CMessageStream& s = run % 2 ? reused : fresh;
    s.Clear();
    PlainBitWriter plain;
    for (int step = 0; step < 3000; ++step) {
      const uint32_t kind = below(10);
      if (kind <= 2) {
        const uint32_t value = static_cast<uint32_t>(random()), n = below(35);  // widths past 32 write 32
        s.WriteBits(value, n);
        plain.Put(value, std::min(n, 32u));
      } else if (kind == 3) {
        const bool value = below(2);
        s.WriteBool(value);
        plain.Put(value, 1);
      } else if (kind <= 5) {
        const uint32_t max = below(3) ? maxima[below(std::size(maxima))] : static_cast<uint32_t>(random());
        const uint32_t c = below(8) ? (max ? static_cast<uint32_t>(random()) % max + below(2) : 0)
                                    : static_cast<uint32_t>(random());
        s.WriteTruncatedBinary(c, max);
        plain.Truncated(c, max);
      } else if (kind == 6) {
        const Range& r = ranges[below(std::size(ranges))];
        const bool sameY = r.yMin == 0 && r.yMax == 0;
        const float x = coordinate(r.xMin, r.xMax);
        const float y = sameY ? coordinate(r.xMin, r.xMax) : coordinate(r.yMin, r.yMax);
        s.WritePackedPoint(x, y, r.xMin, r.xMax, r.yMin, r.yMax);
        plain.Point(x, y, r.xMin, r.xMax, r.yMin, r.yMax);
      } else if (kind == 7) {
        const auto value = static_cast<uint8_t>(random());
        s.WriteByte(value);
        plain.Raw(&value, 1);
      } else if (kind == 8) {
        const auto value = static_cast<int32_t>(random());
        s.WriteInt32(value);
        const uint8_t le[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                               static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        plain.Raw(le, 4);
      } else {
        const char* text = below(2) ? "" : "Frames/Sprite";
        s.WriteText(text);
        plain.Raw(text, std::strlen(text) + 1);
      }
      ASSERT_EQ(s.GetLength(), plain.bytes.size()) << "run " << run << " step " << step << " kind " << kind;
    }
    ASSERT_EQ(Bytes(s), plain.bytes) << "run " << run;
  }
}

// Every width after every start up to 71 bits (byte-aligned and not, and
// every fill of the writer's 64-bit accumulator, so that codes cross the
// ends of its 32-bit words), followed by a bit and a raw byte: the plain
// writer's bytes and length after every write. Each stream starts without
// a buffer, so the first buffer is made at a different write every time.
TEST(MessageStreamBits, EveryWidthAfterEveryStartMatchesAPlainWriter) {
  for (uint32_t start = 0; start < 72; ++start) {
    for (uint32_t n = 1; n <= 32; ++n) {
      CMessageStream s;
      PlainBitWriter plain;
      const auto check = [&](const char* what) {
        ASSERT_EQ(Bytes(s), plain.bytes) << what << " after " << start << " bits, width " << n;
      };
      // The start in pieces of up to 7 bits of a running pattern.
      for (uint32_t done = 0, piece = 0; done < start; done += piece) {
        piece = std::min(start - done, 1 + (done * 5 + n) % 7);
        const uint32_t bits = (0x9E3779B9u * (done + 1)) >> (32 - piece);
        s.WriteBits(bits, piece);
        plain.Put(bits, piece);
      }
      check("start");
      const uint32_t value = 0xC3A5F00Fu ^ (start * 0x01000193u) ^ (n << 13);
      s.WriteBits(value, n);
      plain.Put(value, n);
      check("value");
      s.WriteBool(true);
      plain.Put(1, 1);
      check("bit");
      s.WriteByte(0x5A);
      const uint8_t raw = 0x5A;
      plain.Raw(&raw, 1);
      check("byte");
    }
  }
}

// Raw fields after every fill of the accumulator (0 to 33 bits, 32 being
// where its low word becomes whole), behind leads of 0 to 40 bytes (so the
// buffer grows at each of them in turn), and bits after them again.
TEST(MessageStreamBits, RawFieldsAfterEveryFillMatchAPlainWriter) {
  const char16_t wide[] = u"\u00E9t\u00E9 \u20AC";
  const std::u16string wideText(wide);
  std::vector<uint8_t> wideBytes = {0xFF, 0xFE};
  for (char16_t c : wideText) {
    wideBytes.push_back(static_cast<uint8_t>(c));
    wideBytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  wideBytes.insert(wideBytes.end(), {0, 0});
  const uint8_t block[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  enum Kind { kByte, kInt32, k64, kText, kWide, kAppend, kKinds };
  for (uint32_t lead = 0; lead <= 40; ++lead) {
    for (uint32_t fill = 0; fill <= 33; ++fill) {
      for (int kind = 0; kind < kKinds; ++kind) {
        CMessageStream s;
        PlainBitWriter plain;
        std::vector<uint8_t> leadBytes(lead);
        for (uint32_t i = 0; i < lead; ++i) leadBytes[i] = static_cast<uint8_t>(0xA0 + i);
        s.AppendBytes(leadBytes.data(), lead);
        plain.Raw(leadBytes.data(), lead);
        for (uint32_t done = 0; done < fill; done += std::min(fill - done, 11u)) {
          const uint32_t piece = std::min(fill - done, 11u);
          s.WriteBits(0x5B3u + done, piece);
          plain.Put(0x5B3u + done, piece);
        }
        switch (kind) {
          case kByte:
            s.WriteByte(0xE7);
            plain.Raw("\xE7", 1);
            break;
          case kInt32:
            s.WriteInt32(-2);
            plain.Raw("\xFE\xFF\xFF\xFF", 4);
            break;
          case k64:
            s.Write64(0x0102030405060708);
            plain.Raw("\x08\x07\x06\x05\x04\x03\x02\x01", 8);
            break;
          case kText:
            s.WriteText("Frames/Sprite");
            plain.Raw("Frames/Sprite", 14);
            break;
          case kWide:
            s.WriteString(CString(wide));
            plain.Raw(wideBytes.data(), wideBytes.size());
            break;
          default:
            s.AppendBytes(block, sizeof block);
            plain.Raw(block, sizeof block);
            break;
        }
        s.WriteBits(0x2AB, 11);
        plain.Put(0x2AB, 11);
        ASSERT_EQ(s.GetLength(), plain.bytes.size()) << "lead " << lead << " fill " << fill << " kind " << kind;
        ASSERT_EQ(Bytes(s), plain.bytes) << "lead " << lead << " fill " << fill << " kind " << kind;
      }
    }
  }
}

// Streams that have not made a buffer yet keep their bits apart, read them
// back while writing, and start again after Free.
TEST(MessageStreamBits, StreamsWithoutABufferKeepTheirOwnBits) {
  CMessageStream a, b;
  EXPECT_EQ(a.GetLength(), 0u);
  a.WriteBits(5, 3);
  b.WriteBits(2, 3);
  a.WriteBits(0x1F, 5);
  b.WriteBits(0x3FF, 10);
  EXPECT_EQ(Bytes(a), (std::vector<uint8_t>{0xFD}));
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xFA, 0x1F}));
  EXPECT_EQ(a.ReadBits(3), 5u);
  a.WriteBits(0xABCD, 16);
  EXPECT_EQ(a.ReadBits(5), 0x1Fu);
  EXPECT_EQ(a.ReadBits(16), 0xABCDu);
  for (int i = 0; i < 100; ++i) a.WriteBits(static_cast<uint32_t>(i), 7);
  a.Free();
  EXPECT_EQ(a.GetLength(), 0u);
  a.WriteBits(6, 3);
  a.WriteByte(9);
  EXPECT_EQ(Bytes(a), (std::vector<uint8_t>{6, 9}));
  EXPECT_EQ(a.ReadBits(3), 6u);
  uint8_t byte = 0;
  EXPECT_TRUE(a.ReadByte(byte));
  EXPECT_EQ(byte, 9);
}

// A bit reader that takes one bit at a time from the stream's bytes as they
// are at each read, built from the layout alone: past the end come the bits
// of 0xCF bytes and the position stops at the end; raw fields start at the
// next byte boundary and read nothing (zeros) when they would pass the end.
struct PlainBitReader {
  const CMessageStream& s;
  uint64_t bit = 0;

  uint64_t End() const { return uint64_t{s.GetLength()} * 8; }
  uint32_t Bit(uint64_t p) const {
    const uint32_t byte = p < End() ? s.GetData()[p / 8] : 0xCFu;
    return (byte >> (p % 8)) & 1u;
  }
  uint32_t Bits(uint32_t n) {
    n = std::min(n, 32u);
    uint32_t value = 0;
    for (uint32_t i = 0; i < n; ++i) value |= Bit(bit + i) << i;
    bit = std::min(bit + n, End());
    return value;
  }
  uint32_t Truncated(uint32_t max) {
    if (max == 0) return 0;
    const uint32_t d = BitLength(max);
    const uint32_t h = 1u << (d - 1);
    if (d == 32 ? max == 0xFFFFFFFFu : max == (1u << d) - 1) return Bits(d);
    uint32_t v = Bits(d - 1);
    if (v < max - (h - 1) && Bits(1)) v += h;
    return v;
  }
  void Align() { bit = (bit + 7) & ~uint64_t{7}; }
  bool Raw(uint8_t* out, uint32_t n) {
    Align();
    if (bit / 8 + n > s.GetLength()) {
      std::fill(out, out + n, 0);
      return false;
    }
    std::copy(s.GetData() + bit / 8, s.GetData() + bit / 8 + n, out);
    bit += uint64_t{n} * 8;
    return true;
  }
  std::string Text() {
    Align();
    const uint8_t* data = s.GetData();
    for (uint64_t i = bit / 8; i < s.GetLength(); ++i)
      if (data[i] == 0) {
        std::string text(data + bit / 8, data + i);
        bit = (i + 1) * 8;
        return text;
      }
    return "";
  }
};

// Long runs of random reads of every kind and width from the middle of a
// stream, from its last bytes and past its end give what the plain reader
// reads, and the same read position after every read, while the stream
// grows between reads by appended bytes and by bits written into its last
// byte, and after Clear.
TEST(MessageStreamBits, RandomReadsMatchAPlainReader) {
  std::mt19937 random(77);
  const auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  // Data bytes: never 0xFF, so no text reads as the fatal 16-bit mark; zeros
  // often, so texts end.
  const auto dataByte = [&]() -> uint8_t { return below(6) ? static_cast<uint8_t>(below(255)) : 0; };
  const uint32_t maxima[] = {1, 2, 3, 4, 5, 7, 8, 199, 255, 256, 599, 799, 65535, 65536, 0x7FFFFFFF,
                             0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};

  CMessageStream s;
  for (int run = 0; run < 6; ++run) {
    s.Clear();
    PlainBitReader plain{s};
    for (int step = 0; step < 4000; ++step) {
      // Most of a run reads inside the data; its last steps drain the stream
      // and read past the end.
      const bool draining = step >= 3600;
      if (!draining && s.GetLength() < plain.bit / 8 + 64) {
        std::vector<uint8_t> more(below(300) + 1);
        for (auto& b : more) b = dataByte();
        s.AppendBytes(more.data(), static_cast<uint32_t>(more.size()));
      }
      const uint32_t kind = below(12);
      std::string where = "run " + std::to_string(run) + " step " + std::to_string(step) + " kind " +
                          std::to_string(kind);
      if (kind <= 2) {
        const uint32_t n = below(35);  // widths past 32 read 32
        ASSERT_EQ(s.ReadBits(n), plain.Bits(n)) << where << " width " << n;
      } else if (kind <= 4) {
        const uint32_t max = below(3) ? maxima[below(std::size(maxima))] : static_cast<uint32_t>(random()) | 1u;
        ASSERT_EQ(s.ReadTruncatedBinary(max), plain.Truncated(max)) << where << " max " << max;
      } else if (kind == 5) {
        ASSERT_EQ(s.ReadBool(), plain.Bits(1) != 0) << where;
      } else if (kind == 6) {
        float x = -1, y = -1;
        s.ReadPackedPoint(x, y, -50, 749, 0, 599);
        const auto px = static_cast<float>(-50 + static_cast<int64_t>(plain.Truncated(799)));
        const auto py = static_cast<float>(plain.Truncated(599));
        ASSERT_EQ(x, px) << where;
        ASSERT_EQ(y, py) << where;
      } else if (kind == 7) {
        uint8_t value = 1, expected = 2;
        const bool got = plain.Raw(&expected, 1);
        ASSERT_EQ(s.ReadByte(value), got) << where;
        ASSERT_EQ(value, expected) << where;
      } else if (kind == 8) {
        int32_t value = 1;
        uint8_t le[4];
        const bool got = plain.Raw(le, 4);
        ASSERT_EQ(s.ReadInt32(value), got) << where;
        ASSERT_EQ(static_cast<uint32_t>(value), le[0] | le[1] << 8 | le[2] << 16 | uint32_t{le[3]} << 24) << where;
      } else if (kind == 9) {
        const uint64_t at = (plain.bit + 7) / 8;
        if (at + 2 <= s.GetLength() && s.GetData()[at] == 0xFF && s.GetData()[at + 1] == 0xFE) continue;
        ASSERT_EQ(std::string(s.ReadText()), plain.Text()) << where;
      } else if (kind == 10) {
        // Bits written after the read position, often into the byte being
        // read.
        const uint32_t n = below(33);
        s.WriteBits(static_cast<uint32_t>(random()), n);
      } else if (!draining) {
        const uint8_t more[3] = {dataByte(), dataByte(), dataByte()};
        s.AppendBytes(more, below(3) + 1);
      }
      ASSERT_EQ(s.GetReadPosition(), (plain.bit + 7) / 8) << where;
    }
  }
}

// Reads that reach bits the writer has not stored in the buffer yet (fewer
// than 32 since its last whole word) give what the same reads give on the
// same bytes appended whole, after every lead of whole bytes and fill of bits
// and in every order of readers; the stream's buffer still holds other bytes
// from before Clear, so a read of the buffer that skipped those bits would
// see them. Writes then go on after the reads, and GetData and GetLength give
// the plain writer's bytes.
TEST(MessageStreamBits, ReadsOfBitsNotYetStoredMatchTheBytesAppendedWhole) {
  std::mt19937 random(31);
  const auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  const std::vector<uint8_t> stale(80, 0xEE);
  for (uint32_t lead = 0; lead <= 12; ++lead) {
    for (uint32_t fill = 1; fill <= 40; ++fill) {
      for (int order = 0; order < 3; ++order) {
        CMessageStream s;
        s.AppendBytes(stale.data(), static_cast<uint32_t>(stale.size()));
        s.Clear();
        PlainBitWriter plain;
        std::vector<uint8_t> leadBytes(lead);
        for (uint32_t i = 0; i < lead; ++i) leadBytes[i] = static_cast<uint8_t>('a' + i);
        s.AppendBytes(leadBytes.data(), lead);
        plain.Raw(leadBytes.data(), lead);
        // Pieces of up to 9 bits, zeros often, so that texts end inside them.
        for (uint32_t done = 0, piece = 0; done < fill; done += piece) {
          piece = std::min(fill - done, 1 + below(9));
          const uint32_t value = below(3) ? static_cast<uint32_t>(random()) & ((1u << piece) - 1) : 0;
          s.WriteBits(value, piece);
          plain.Put(value, piece);
        }
        StreamOf whole(plain.bytes);
        const std::string where =
            "lead " + std::to_string(lead) + " fill " + std::to_string(fill) + " order " + std::to_string(order);
        for (int step = 0; step < 8; ++step) {
          const uint32_t kind = below(7);
          if (kind == 0) {
            const uint32_t n = 1 + below(32);
            ASSERT_EQ(s.ReadBits(n), whole.ReadBits(n)) << where << " step " << step;
          } else if (kind == 1) {
            const uint32_t max = 1 + static_cast<uint32_t>(random()) % (below(2) ? 1000u : 0xFFFFFFFFu);
            ASSERT_EQ(s.ReadTruncatedBinary(max), whole.ReadTruncatedBinary(max)) << where << " step " << step;
          } else if (kind == 2) {
            uint8_t a = 1, b = 2;
            ASSERT_EQ(s.ReadByte(a), whole.ReadByte(b)) << where << " step " << step;
            ASSERT_EQ(a, b) << where << " step " << step;
          } else if (kind == 3) {
            int32_t a = 1, b = 2;
            ASSERT_EQ(s.ReadInt32(a), whole.ReadInt32(b)) << where << " step " << step;
            ASSERT_EQ(a, b) << where << " step " << step;
          } else if (kind == 4) {
            int64_t a = 1, b = 2;
            ASSERT_EQ(s.Read64(a), whole.Read64(b)) << where << " step " << step;
            ASSERT_EQ(a, b) << where << " step " << step;
          } else if (kind == 5) {
            CString a, b;
            ASSERT_EQ(s.ReadString(a), whole.ReadString(b)) << where << " step " << step;
            ASSERT_EQ(a.IsWide(), b.IsWide()) << where << " step " << step;
            ASSERT_EQ(a.Compare(b), 0) << where << " step " << step;
          } else {
            // Not at the 16-bit mark, which ReadText takes as fatal.
            const uint32_t at = whole.GetReadPosition();
            const uint8_t* data = whole.GetData();
            if (at + 2 <= whole.GetLength() && data[at] == 0xFF && data[at + 1] == 0xFE) continue;
            ASSERT_EQ(std::string(s.ReadText()), std::string(whole.ReadText())) << where << " step " << step;
          }
          ASSERT_EQ(s.GetReadPosition(), whole.GetReadPosition()) << where << " step " << step;
        }
        s.WriteBits(0x1A5, 9);
        plain.Put(0x1A5, 9);
        s.WriteByte(0x3C);
        plain.Raw("\x3C", 1);
        ASSERT_EQ(s.GetLength(), plain.bytes.size()) << where;
        ASSERT_EQ(Bytes(s), plain.bytes) << where;
      }
    }
  }
}

}  // namespace

// ---- Catalogue items, handlers and dispatch ----------------------------------

namespace {

using testsupport::NameList;  // catalogues over fixed lists of names

// Runs `body`, which must end in the fatal report; answers the one box shown.
template <class Body>
platform::CapturedBox ExpectFatal(Body body) {
  const testsupport::FatalReport report = testsupport::CaptureFatal(body);
  EXPECT_EQ(report.code, -1);
  EXPECT_EQ(report.boxes.size(), 1u);
  return report.boxes.empty() ? platform::CapturedBox{} : report.boxes[0];
}

std::string Caption(const char* title) { return std::string("\"ZuruZezez Explanation\" - ") + title; }

}  // namespace

TEST(MessageStreamItems, CountOnceNameOnceIndexBitsByCount) {
  NameList one{"Only"};
  NameList two{"A", "B"};
  CMessageStream s;
  s.ResetDictionaries();
  s.WriteItemIndex(0, one);
  s.WriteItemIndex(0, one);  // known: no count, no bits, no name
  s.WriteItemIndex(1, two);
  s.WriteItemIndex(1, two);  // known: one bit
  s.WriteItemIndex(0, two);  // one bit and the name
  s.WriteItemIndex(7, two);  // clamped to 1: one bit
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{1, 0, 0, 0, 'O', 'n', 'l', 'y', 0,  //
                                            2, 0, 0, 0, 0x01, 'B', 0,            //
                                            0x01 | 0 << 1, 'A', 0, 0x01}));

  // The reader's catalogues hold the same names elsewhere: names map them.
  NameList readOne{"x", "y", "only"};
  NameList readTwo{"B", "A"};
  StreamOf r(Bytes(s));
  r.ResetDictionaries();
  EXPECT_EQ(r.ReadItemIndex(readOne), 2);
  EXPECT_EQ(r.ReadItemIndex(readOne), 2);
  EXPECT_EQ(r.ReadItemIndex(readTwo), 0);
  EXPECT_EQ(r.ReadItemIndex(readTwo), 0);
  EXPECT_EQ(r.ReadItemIndex(readTwo), 1);
  EXPECT_EQ(r.ReadItemIndex(readTwo), 0);
  EXPECT_FALSE(r.HasBytes(1));
}

TEST(MessageStreamItems, ForgottenTablesSendCountAndNamesAgain) {
  NameList list{"A", "B", "C"};
  CMessageStream s;
  s.ResetDictionaries();
  s.WriteItemIndex(2, list);
  const uint32_t first = s.GetLength();
  EXPECT_EQ(first, 4u + 1u + 2u);  // count, two index bits, "C"
  s.WriteItemIndex(2, list);
  EXPECT_EQ(s.GetLength(), first + 1);

  // An item added to any catalogue: the next write sends the count again.
  ASSERT_NE(s.GetWriteMap(), nullptr);
  EXPECT_TRUE(s.GetWriteMap()->OnItemAdded(nullptr, 0));
  list.Add("D");
  s.WriteItemIndex(2, list);
  EXPECT_EQ(s.GetLength(), first + 1 + 4 + 1 + 2);
  s.ResetDictionaries();
  s.WriteItemIndex(2, list);
  EXPECT_EQ(s.GetLength(), first + 1 + 2 * (4 + 1 + 2));

  StreamOf r(Bytes(s));
  r.ResetDictionaries();
  EXPECT_EQ(r.ReadItemIndex(list), 2);
  EXPECT_EQ(r.ReadItemIndex(list), 2);
  r.GetReadMap()->OnItemAdded(nullptr, 0);
  EXPECT_EQ(r.ReadItemIndex(list), 2);
  r.ResetDictionaries();
  EXPECT_EQ(r.ReadItemIndex(list), 2);
  EXPECT_FALSE(r.HasBytes(1));
}

TEST(MessageStreamItems, GrownCatalogueWithoutNoticeStaysInsideItsTable) {
  NameList list{"A"};
  CMessageStream s;
  s.WriteItemIndex(0, list);
  list.Add("B");
  list.Add("C");
  s.WriteItemIndex(2, list);  // the table had one entry
  s.WriteItemIndex(2, list);
  EXPECT_EQ(s.GetLength(), 4u + 2u + 1u + 2u + 1u);
}

// Item codes take their widths from the catalogue's count at each write:
// runs of one catalogue, switches between two, and counts that change
// without the item-added notice (growing, shrinking to one item and to
// none, growing again) give the bytes of a plain writer that looks
// everything up every time.
TEST(MessageStreamItems, CodesFollowTheCatalogueCountAndMatchAPlainWriter) {
  NameList a{"A0", "A1", "A2", "A3", "A4"};
  NameList b{"B0", "B1"};
  struct Step {
    NameList* list;
    int32_t index;
    int resize = -1;  // names the list holds from this step on (-1: as before)
  };
  const Step steps[] = {
      {&a, 3}, {&a, 3}, {&a, 4}, {&a, 3}, {&b, 1}, {&a, 3}, {&b, 0}, {&b, 1}, {&b, 1},
      {&a, 3, 9}, {&a, 8}, {&a, 3}, {&a, -4}, {&b, 9}, {&b, 7},  // a grew; b past its count
      {&a, 3, 3}, {&a, 2}, {&a, 2},                               // a shrank
      {&a, 3, 1}, {&a, 0}, {&a, 0},                               // one item: no bits
      {&a, 2, 0}, {&a, 0},                                        // none: the empty name once
      {&a, 1, 4}, {&a, 1}, {&a, 3}, {&b, 1},                      // a grew again
  };
  CMessageStream s;
  s.ResetDictionaries();
  PlainBitWriter plain;
  std::vector<std::pair<const CVirtualArray*, std::vector<uint32_t>>> sent;  // names sent, per catalogue
  int number = 0;
  for (const Step& step : steps) {
    if (step.resize >= 0) {
      std::vector<std::string> names;
      for (int i = 0; i < step.resize; ++i) names.push_back("A" + std::to_string(i));
      step.list->SetNames(names);
    }
    s.WriteItemIndex(step.index, *step.list);

    const uint32_t count = step.list->GetCount();
    auto table = std::find_if(sent.begin(), sent.end(), [&](const auto& t) { return t.first == step.list; });
    if (table == sent.end()) {
      const uint8_t le[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                             static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
      plain.Raw(le, 4);
      table = sent.insert(sent.end(), {step.list, {}});
    }
    const uint32_t item = step.index < 0 ? 0u : std::min<uint32_t>(step.index, count ? count - 1 : 0);
    if (count > 1) plain.Truncated(item, count - 1);
    if (std::find(table->second.begin(), table->second.end(), item) == table->second.end()) {
      const char* name = item < count ? step.list->GetItemName(item) : "";
      plain.Raw(name, std::strlen(name) + 1);
      table->second.push_back(item);
    }
    ASSERT_EQ(Bytes(s), plain.bytes) << "step " << number;
    ++number;
  }
}

TEST(MessageStreamItems, UnknownNamesAndBadCountsAreFatal) {
  NameList list{"A", "B"};
  {
    CMessageStream w;
    w.WriteItemIndex(1, list);
    NameList other{"A"};
    StreamOf r(Bytes(w));
    const auto box = ExpectFatal([&] { r.ReadItemIndex(other); });
    EXPECT_EQ(box.caption, Caption("Fatal Not Found Error"));
    EXPECT_NE(box.text.find("\"B\""), std::string::npos);
    EXPECT_NE(box.text.find("referenced by \"Networked Computer (NULL)\""), std::string::npos) << box.text;
    EXPECT_STREQ(CurrentReferrerName().GetText(), "Program.EXE");
  }
  {
    StreamOf r({0x51, 0xC3, 0, 0});  // 50001 items
    const auto box = ExpectFatal([&] { r.ReadItemIndex(list); });
    EXPECT_EQ(box.caption, Caption("Fatal Not Found Error"));
  }
  {
    StreamOf r({1, 0, 0, 0, 0xFF, 0xFE, 'A', 0, 0, 0});
    const auto box = ExpectFatal([&] { r.ReadItemIndex(list); });
    EXPECT_EQ(box.caption, Caption("Programming BUG"));
    EXPECT_EQ(box.text,
              "Error 368:  A UNICODE string was found where the code was expecting an ASCII string. This is a bug "
              "in ht e programming.");
  }
  // 50000 is still a count (one table of that size); the stream then ends,
  // so the name reads as empty, which names no item.
  StreamOf ok({0x50, 0xC3, 0, 0});
  NameList many{"A"};
  EXPECT_EQ(ok.ReadItemIndex(many), -1);
  EXPECT_EQ(ok.GetReadMap()->Find(many)->entries.GetCount(), 50000u);
}

// A reference into an empty catalogue travels as "no item" (-1), every time,
// and the items sent after it stay in step.
TEST(MessageStreamItems, EmptyCatalogueReadsAsNoItemAndStaysInStep) {
  NameList empty{};
  NameList other{"A", "B"};
  CMessageStream w;
  w.ResetDictionaries();
  for (int i = 0; i < 3; ++i) {
    w.WriteItemIndex(0, empty);
    w.WriteItemIndex(1, other);
  }
  StreamOf r(Bytes(w));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.ReadItemIndex(empty), -1) << i;
    EXPECT_EQ(r.ReadItemIndex(other), 1) << i;
  }
}

// ---- Handlers --------------------------------------------------------------

namespace {

// What the test handlers read, in order.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

void ReadAlpha(CMessageStream& s) {
  int32_t v = 0;
  s.ReadInt32(v);
  Log().push_back("alpha " + std::to_string(v));
}
void ReadBeta(CMessageStream& s) { Log().push_back("beta " + std::to_string(s.ReadBits(3))); }
void ReadGamma(CMessageStream& s) { Log().push_back(std::string("gamma ") + s.ReadText()); }
void Selected(CMessageStream& s) { Log().push_back("selected " + std::to_string(s.GetHandlerCount())); }

}  // namespace

TEST(MessageStreamHandlers, SelectionSortsByNameBytesAndFiltersByMask) {
  const char* names[] = {"!PlaySoundFromStream", "!CSprite::DrawFromStream", "!EndOfFrameBlockReader",
                         "!CPlayfield::SpawnSparksFromStreamSmallFormat", "!CDemoRecorder::ReInitFromStream",
                         "!CPlayfield::DrawMidLayerFromStream", "!DrawElecticityFromStream",
                         "!CPlayfield::SpawnSparksFromStream", "!CBrickLayout::ApplyBackgroundThemeFromStream",
                         "!CPlayfield::AdjustClippingRectFromStream", "!CPlayfield::DrawSpriteListFromStream",
                         "!CPlayfield::SpawnAnimatedEffectSpriteFromStream"};
  std::vector<std::unique_ptr<CFunctionStreamHandler>> handlers;
  for (const char* name : names) handlers.push_back(std::make_unique<CFunctionStreamHandler>(name, 3, ReadAlpha));
  CFunctionStreamHandler narrow("!A narrow one", 1, ReadAlpha, Selected);

  CMessageStream all;
  Log().clear();
  all.SelectHandlers(0);
  const char* expected[] = {"!A narrow one",
                            "!CBrickLayout::ApplyBackgroundThemeFromStream",
                            "!CDemoRecorder::ReInitFromStream",
                            "!CPlayfield::AdjustClippingRectFromStream",
                            "!CPlayfield::DrawMidLayerFromStream",
                            "!CPlayfield::DrawSpriteListFromStream",
                            "!CPlayfield::SpawnAnimatedEffectSpriteFromStream",
                            "!CPlayfield::SpawnSparksFromStream",
                            "!CPlayfield::SpawnSparksFromStreamSmallFormat",
                            "!CSprite::DrawFromStream",
                            "!DrawElecticityFromStream",
                            "!EndOfFrameBlockReader",
                            "!PlaySoundFromStream"};
  ASSERT_EQ(all.GetHandlerCount(), std::size(expected));
  for (uint32_t i = 0; i < all.GetHandlerCount(); ++i) {
    EXPECT_STREQ(all.GetHandler(i)->GetName(), expected[i]);
    EXPECT_STREQ(all.GetHandlerCatalogue().GetItemName(i), expected[i]);
  }
  EXPECT_EQ(Log(), (std::vector<std::string>{"selected 1"}));  // right after it was appended

  CMessageStream twoBits;
  twoBits.SelectHandlers(2);
  ASSERT_EQ(twoBits.GetHandlerCount(), 12u);
  EXPECT_STREQ(twoBits.GetHandler(0)->GetName(), "!CBrickLayout::ApplyBackgroundThemeFromStream");
  CMessageStream oneBit;
  oneBit.SelectHandlers(1);
  EXPECT_EQ(oneBit.GetHandlerCount(), 13u);
  EXPECT_EQ(oneBit.GetHandler(13), nullptr);
}

TEST(MessageStreamHandlers, MessagesReplayByHandlerName) {
  CFunctionStreamHandler alpha("!Alpha", 3, ReadAlpha);
  CFunctionStreamHandler beta("!Beta", 3, ReadBeta);
  CFunctionStreamHandler gamma("!Gamma", 1, ReadGamma);

  // The recorder selects two handlers; the player all three, so numbers
  // differ and the names carry the mapping.
  CMessageStream rec;
  rec.SelectHandlers(2);
  rec.ResetDictionaries();
  EXPECT_FALSE(rec.BeginMessage(&gamma, 2));
  EXPECT_EQ(rec.GetLength(), 0u);
  EXPECT_TRUE(rec.BeginMessage(&beta, 2));
  rec.WriteBits(5, 3);
  EXPECT_TRUE(rec.BeginMessage(&alpha, 4));
  rec.WriteInt32(-9);
  EXPECT_TRUE(rec.BeginMessage(&beta, 2));  // starts on a new byte, index only
  rec.WriteBits(6, 3);
  EXPECT_EQ(Bytes(rec), (std::vector<uint8_t>{2, 0, 0, 0, 1, '!', 'B', 'e', 't', 'a', 0, 0x05,  //
                                              0, '!', 'A', 'l', 'p', 'h', 'a', 0, 0xF7, 0xFF, 0xFF, 0xFF,
                                              0x01 | 6 << 1}));

  CMessageStream play;
  play.SelectHandlers(0);
  play.ResetDictionaries();
  play.AppendBytes(rec.GetData(), rec.GetLength());
  Log().clear();
  EXPECT_EQ(play.GetCurrentHandler(), nullptr);
  while (play.HasBytes(1)) play.DispatchNext();
  EXPECT_EQ(Log(), (std::vector<std::string>{"beta 5", "alpha -9", "beta 6"}));
  EXPECT_EQ(play.GetCurrentHandler(), &beta);
}

// A handler of its own class (not a read function) replays through its
// Read, between messages of function handlers.
class CCountingHandler : public CStreamHandler {
 public:
  CCountingHandler() : CStreamHandler("!Counting", 3) {}
  void Read(CMessageStream& stream) override { Log().push_back("counted " + std::to_string(stream.ReadBits(4))); }
};

TEST(MessageStreamHandlers, HandlersOfTheirOwnClassReplayBesideFunctionHandlers) {
  CFunctionStreamHandler alpha("!Alpha", 3, ReadAlpha);
  CCountingHandler counting;
  EXPECT_EQ(counting.GetReadFunction(), nullptr);
  CMessageStream rec;
  rec.SelectHandlers(0);
  rec.ResetDictionaries();
  rec.BeginMessage(&counting, 2);
  rec.WriteBits(9, 4);
  rec.BeginMessage(&alpha, 2);
  rec.WriteInt32(7);
  rec.BeginMessage(&counting, 2);
  rec.WriteBits(3, 4);

  CMessageStream play;
  play.SelectHandlers(0);
  play.ResetDictionaries();
  play.AppendBytes(rec.GetData(), rec.GetLength());
  Log().clear();
  while (play.HasBytes(1)) play.DispatchNext();
  EXPECT_EQ(Log(), (std::vector<std::string>{"counted 9", "alpha 7", "counted 3"}));
}

// A run of messages of one handler repeats its number; a reset of the
// dictionaries, an item added to any catalogue and a new selection of
// handlers each change what that number is written as.
TEST(MessageStreamHandlers, RepeatedMessagesFollowResetsAndSelections) {
  CFunctionStreamHandler alpha("!Alpha", 3, ReadAlpha);
  CFunctionStreamHandler beta("!Beta", 3, ReadBeta);
  CFunctionStreamHandler gamma("!Gamma", 1, ReadGamma);
  CFunctionStreamHandler delta("!Delta", 1, ReadGamma);
  const std::vector<uint8_t> countTwo = {2, 0, 0, 0}, countFour = {4, 0, 0, 0};
  const std::vector<uint8_t> betaName = {'!', 'B', 'e', 't', 'a', 0};
  CMessageStream rec;
  rec.SelectHandlers(2);  // alpha, beta: one bit each
  rec.ResetDictionaries();
  std::vector<uint8_t> expected;
  const auto append = [&](std::vector<uint8_t> bytes) { expected.insert(expected.end(), bytes.begin(), bytes.end()); };

  rec.BeginMessage(&beta, 2);  // count, 1, name
  rec.WriteBits(5, 3);
  append(countTwo);
  append({0x01});
  append(betaName);
  append({0x05});
  rec.BeginMessage(&beta, 2);  // 1 on a new byte
  rec.WriteBits(5, 3);
  rec.BeginMessage(&beta, 2);
  append({0x01 | 5 << 1, 0x01});
  rec.GetWriteMap()->OnItemAdded(nullptr, 0);
  rec.BeginMessage(&beta, 2);  // count and name again
  append(countTwo);
  append({0x01});
  append(betaName);
  rec.ResetDictionaries();
  rec.BeginMessage(&beta, 2);
  rec.BeginMessage(&beta, 2);
  append(countTwo);
  append({0x01});
  append(betaName);
  append({0x01});
  // Four handlers now (alpha, beta, delta, gamma): beta is 1 of 0..3, two
  // bits. The table keeps its entries, so no count or name goes out.
  // (A marker bit follows each number, to show its width.)
  rec.SelectHandlers(1);
  ASSERT_EQ(rec.GetHandlerCount(), 4u);
  rec.BeginMessage(&beta, 2);
  rec.WriteBool(true);
  rec.BeginMessage(&beta, 2);
  rec.WriteBool(true);
  append({0x01 | 1 << 2, 0x01 | 1 << 2});
  rec.ResetDictionaries();
  rec.BeginMessage(&beta, 2);
  rec.BeginMessage(&beta, 2);
  rec.WriteBool(true);
  append(countFour);
  append({0x01});
  append(betaName);
  append({0x01 | 1 << 2});
  EXPECT_EQ(Bytes(rec), expected);
}

// One selected handler sends no index bits once its name is known, and a
// handler that reads no body then reads nothing at all: a player would read
// the same message for ever. The stream stops with a message instead.
TEST(MessageStreamHandlers, ADispatchThatReadsNothingStopsThePlayback) {
  CFunctionStreamHandler quiet("!Quiet", 0x80, [](CMessageStream&) { Log().push_back("quiet"); });
  CMessageStream rec;
  rec.SelectHandlers(0x80);
  ASSERT_EQ(rec.GetHandlerCount(), 1u);
  rec.ResetDictionaries();
  rec.BeginMessage(&quiet, 2);  // the count and the name
  rec.WriteByte(7);             // a body the handler does not read
  CMessageStream play;
  play.SelectHandlers(0x80);
  play.ResetDictionaries();
  play.AppendBytes(rec.GetData(), rec.GetLength());
  ASSERT_EQ(play.GetLength(), 12u);

  platform::TakeCapturedBoxes();
  Log().clear();
  int dispatched = 0;
  while (play.HasBytes(1) && dispatched < 10) {
    play.DispatchNext();
    ++dispatched;
  }
  EXPECT_EQ(dispatched, 2);
  EXPECT_EQ(Log(), (std::vector<std::string>{"quiet", "quiet"}));
  EXPECT_TRUE(play.IsStopped());
  std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Message stream stopped");
  EXPECT_EQ(boxes[0].text, play.GetStopReason().GetText());
  EXPECT_NE(boxes[0].text.find("at byte 11 of 12: a message of type \"!Quiet\" read no data"), std::string::npos)
      << boxes[0].text;
  EXPECT_FALSE(play.DispatchNext());  // stays stopped, without another box
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());
  EXPECT_EQ(Log().size(), 2u);

  // Cleared, the stream plays again.
  play.Clear();
  play.ResetDictionaries();
  play.AppendBytes(rec.GetData(), rec.GetLength());
  EXPECT_FALSE(play.IsStopped());
  EXPECT_TRUE(play.DispatchNext());
  platform::TakeCapturedBoxes();
}

// Item references that name no item (-1) stay "none" through the stream,
// between items that do travel.
TEST(MessageStreamItems, ReferencesToNoItemStayNone) {
  testsupport::NameList writerList({"A", "B", "C"});
  testsupport::NameList readerList({"C", "A", "B"});
  const int32_t sent[] = {-1, 0, -1, 2, -7, 2, 0};
  CMessageStream rec;
  for (int32_t index : sent) rec.WriteItemReference(index, writerList);
  CMessageStream play;
  play.AppendBytes(rec.GetData(), rec.GetLength());
  std::vector<int32_t> received;
  for (size_t i = 0; i < std::size(sent); ++i) received.push_back(play.ReadItemReference(readerList));
  EXPECT_EQ(received, (std::vector<int32_t>{-1, 1, -1, 0, -1, 0, 1}));
  EXPECT_EQ(play.GetReadPosition(), play.GetLength());
}

namespace {
void ReadReInit(CMessageStream& s) {
  s.ResetDictionaries();
  Log().push_back("reinit");
}
}  // namespace

// The demo recorder's protocol: each recording clears the stream and writes
// its re-initialisation message between two resets of the dictionaries; the
// player's handler of that message resets the reader's dictionaries at the
// same point, so the counts and names sent after it are read as sent.
TEST(MessageStreamHandlers, RecordingsReplayAcrossTheReInitialisationMessage) {
  CFunctionStreamHandler reinit("!CDemoRecorder::ReInitFromStream", 3, ReadReInit);
  CFunctionStreamHandler beta("!Beta", 3, ReadBeta);
  CMessageStream rec;
  rec.SelectHandlers(0);
  CMessageStream play;
  play.SelectHandlers(0);
  std::vector<uint8_t> takes[2];
  for (uint32_t take = 0; take < 2; ++take) {
    rec.Clear();
    rec.ResetDictionaries();
    ASSERT_TRUE(rec.BeginMessage(&reinit, 4));
    rec.ResetDictionaries();
    rec.BeginMessage(&beta, 2);
    rec.WriteBits(take + 3, 3);
    rec.BeginMessage(&beta, 2);
    rec.WriteBits(take + 1, 3);
    takes[take] = Bytes(rec);

    play.ResetDictionaries();
    play.Clear();
    play.AppendBytes(takes[take].data(), static_cast<uint32_t>(takes[take].size()));
    Log().clear();
    while (play.HasBytes(1)) play.DispatchNext();
    EXPECT_EQ(Log(), (std::vector<std::string>{"reinit", "beta " + std::to_string(take + 3),
                                               "beta " + std::to_string(take + 1)}));
  }
  // Both takes start alike: the handler count goes out again after each reset.
  ASSERT_EQ(takes[0].size(), takes[1].size());
  const size_t reinitLength = 4 + 1 + std::strlen("!CDemoRecorder::ReInitFromStream") + 1;
  EXPECT_EQ(std::vector<uint8_t>(takes[1].begin() + reinitLength, takes[1].begin() + reinitLength + 4),
            (std::vector<uint8_t>{2, 0, 0, 0}));
}

TEST(MessageStreamHandlers, UnknownHandlersEndWithTheNetworkReports) {
  CFunctionStreamHandler alpha("!Alpha", 3, ReadAlpha);
  CFunctionStreamHandler beta("!Beta", 3, ReadBeta);
  const std::string intro = "Encountered fatal error while trying to process a message from a networked computer.  ";
  const std::string outro = "\r\n\r\nThis error could also be caused by a disruption in the network link.";

  struct Case {
    std::vector<uint8_t> bytes;
    const char* title;
    std::string text;
  };
  const Case cases[] = {
      {{2, 0, 0, 0, 1, '!', 'B', 'e', 't', 'a', 0, 0x05, 0, '!', 'Z', 'e', 't', 'a', 0},
       "Missing network message handler",
       intro + "A message of type \"!Zeta\" was received but no handler for such a message could be found.  " +
           "This usually means you do not have the same version of the game as the other networked computer.  " +
           "But this could also mean there is an error in the \"!Beta\" message handler code." + outro},
      {{2, 0, 0, 0, 0, 'Z', 0x07, 0},  // a control character: not shown
       "Improperly formatted network message",
       intro + "Received an improperly formatted message of type \"(NULL)\"  This usually means there is a bug in " +
           "the code that generates and/or handles message of that type." + outro},
      {{2, 0, 0, 0, 0, 'Z', 0},  // one character: not shown
       "Improperly formatted network message", ""},
      {{0x51, 0xC3, 0, 0}, "Improperly formatted network message", ""},  // count above 50000
      {{}, "Improperly formatted network message", ""},                  // nothing at all
  };
  for (const auto& c : cases) {
    CMessageStream play;
    play.SelectHandlers(0);
    play.ResetDictionaries();
    play.AppendBytes(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    const auto box = ExpectFatal([&] {
      for (int i = 0; i < 10; ++i) play.DispatchNext();
    });
    EXPECT_EQ(box.caption, Caption(c.title));
    if (!c.text.empty()) {
      EXPECT_EQ(box.text, c.text);
    }
  }
}

// A stream that announces one handler numbers it with no bits; a message
// whose body then cannot be read takes no data at all, and the replay loop
// read it again forever. The playback stops with its message instead
// (found by fuzzing).
TEST(MessageStreamHandlers, MessageThatTakesNoDataStopsThePlayback) {
  CFunctionStreamHandler alpha("!Alpha", 3, ReadAlpha);
  CMessageStream play;
  play.SelectHandlers(0);
  play.ResetDictionaries();
  const std::vector<uint8_t> bytes = {1, 0, 0, 0, '!', 'A', 'l', 'p', 'h', 'a', 0, 7, 0, 0, 0,  // count, name, body
                                      9, 9, 9};  // a body cut short
  play.AppendBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  platform::TakeCapturedBoxes();
  Log().clear();
  int dispatched = 0;
  while (play.HasBytes(1) && dispatched < 100) {
    play.DispatchNext();
    ++dispatched;
  }
  EXPECT_EQ(dispatched, 2);
  EXPECT_TRUE(play.IsStopped());
  const std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Message stream stopped");
  EXPECT_NE(boxes[0].text.find("\"!Alpha\""), std::string::npos) << boxes[0].text;
  EXPECT_EQ(Log(), (std::vector<std::string>{"alpha 7", "alpha 0"}));
}

// ---- Damaged streams -------------------------------------------------------

namespace {

NameList& Frames() {
  static NameList list{"Ball", "Paddle", "Brick/Red", "Brick/Blue", "Spark"};
  return list;
}
NameList& Sounds() {
  static NameList list{"Bounce", "Break"};
  return list;
}

// The name of a read item; a stream may name no item (-1).
std::string ItemName(const CVirtualArray& list, int32_t index) {
  const char* name = index >= 0 ? list.GetItemName(static_cast<uint32_t>(index)) : nullptr;
  return name ? name : "(none)";
}

void ReadDraw(CMessageStream& s) {
  const int32_t frame = s.ReadItemIndex(Frames());
  float x = 0, y = 0;
  s.ReadPackedPoint(x, y, -100, 740, 0, 0);
  const bool flip = s.ReadBool();
  Log().push_back("draw " + ItemName(Frames(), frame) + " " + std::to_string(x) + "," +
                  std::to_string(y) + (flip ? " flipped" : ""));
}
void ReadSound(CMessageStream& s) {
  const int32_t sound = s.ReadItemIndex(Sounds());
  uint8_t volume = 0;
  s.ReadByte(volume);
  CString caption;
  s.ReadString(caption);
  Log().push_back("sound " + ItemName(Sounds(), sound) + " " + std::to_string(volume) + " " +
                  std::to_string(caption.GetLength()));
}
void ReadNote(CMessageStream& s) {
  std::string text = s.ReadText();
  int64_t stamp = 0;
  s.Read64(stamp);
  Log().push_back("note " + text + " " + std::to_string(stamp));
}

}  // namespace

TEST(MessageStreamDamage, TruncatedAndCorruptedStreamsEndCleanly) {
  CFunctionStreamHandler draw("!Draw", 3, ReadDraw);
  CFunctionStreamHandler sound("!Sound", 3, ReadSound);
  CFunctionStreamHandler note("!Note", 3, ReadNote);

  // Record a few hundred messages and what they should replay as.
  std::mt19937 rng(20240611);
  CMessageStream rec;
  rec.SelectHandlers(0);
  rec.ResetDictionaries();
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    switch (rng() % 3) {
      case 0: {
        const uint32_t frame = rng() % 5;
        const int32_t x = static_cast<int32_t>(rng() % 841) - 100, y = static_cast<int32_t>(rng() % 841) - 100;
        const bool flip = rng() & 1;
        rec.BeginMessage(&draw, 2);
        rec.WriteItemIndex(static_cast<int32_t>(frame), Frames());
        rec.WritePackedPoint(static_cast<float>(x), static_cast<float>(y), -100, 740, 0, 0);
        rec.WriteBool(flip);
        expected.push_back("draw " + std::string(Frames().GetItemName(frame)) + " " +
                           std::to_string(static_cast<float>(x)) + "," + std::to_string(static_cast<float>(y)) +
                           (flip ? " flipped" : ""));
        break;
      }
      case 1: {
        const uint32_t which = rng() % 2;
        const auto volume = static_cast<uint8_t>(rng());
        const bool wide = rng() & 1;
        rec.BeginMessage(&sound, 2);
        rec.WriteItemIndex(static_cast<int32_t>(which), Sounds());
        rec.WriteByte(volume);
        rec.WriteString(wide ? CString(u"\u00E9t\u00E9") : CString("boom"));
        expected.push_back("sound " + std::string(Sounds().GetItemName(which)) + " " + std::to_string(volume) +
                           " " + (wide ? "3" : "4"));
        break;
      }
      default: {
        const int64_t stamp = static_cast<int64_t>(rng()) << 20;
        rec.BeginMessage(&note, 4);
        rec.WriteText("frame");
        rec.Write64(stamp);
        expected.push_back("note frame " + std::to_string(stamp));
      }
    }
  }
  const std::vector<uint8_t> good = Bytes(rec);

  auto replay = [&](const std::vector<uint8_t>& bytes) {
    CMessageStream play;
    play.SelectHandlers(0);
    play.ResetDictionaries();
    play.Clear();
    play.AppendBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Log().clear();
    int dispatched = 0;
    EXPECT_TRUE(platform::TakeCapturedBoxes().empty()) << "a box before the replay";
    const testsupport::FatalReport report = testsupport::CaptureFatal([&] {
      // Every dispatch consumes at least one byte, so this ends by itself.
      while (play.HasBytes(1) && dispatched < 100000) {
        play.DispatchNext();
        ++dispatched;
      }
    });
    if (report.exited) {
      EXPECT_EQ(report.code, -1);
    }
    EXPECT_LT(dispatched, 100000);
    EXPECT_EQ(report.boxes.size(), report.exited ? 1u : 0u);
    return report.exited;
  };

  EXPECT_FALSE(replay(good));
  EXPECT_EQ(Log(), expected);

  int fatal = 0, clean = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = good;
    switch (round % 4) {
      case 0:  // cut anywhere
        bytes.resize(rng() % good.size());
        break;
      case 1:  // a few bytes overwritten
        for (int k = 1 + static_cast<int>(rng() % 8); k > 0; --k) bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        break;
      case 2:  // a valid start, then noise
        bytes.resize(rng() % good.size());
        for (int k = static_cast<int>(rng() % 200); k > 0; --k) bytes.push_back(static_cast<uint8_t>(rng()));
        break;
      default:  // noise only
        bytes.assign(rng() % 300, 0);
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    }
    (replay(bytes) ? fatal : clean)++;
  }
  // Both endings occur: the loop really ran into damage and into plain ends.
  EXPECT_GT(fatal, 0);
  EXPECT_GT(clean, 0);
}
