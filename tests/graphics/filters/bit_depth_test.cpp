#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/filters/error_diffuser.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "tests/graphics/support/scoped_palettes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Game palette: 1 red, 2 green, 3 blue, 4 black, every other entry grey;
// the 5-5-5 lookup fills itself from it.
void UseTestPalette() {
  GamePalette.SetKind(1);
  for (uint32_t i = 0; i < 256; ++i) GamePalette.SetEntry(i, 128, 128, 128);
  GamePalette.SetEntry(1, 255, 0, 0);
  GamePalette.SetEntry(2, 0, 255, 0);
  GamePalette.SetEntry(3, 0, 0, 255);
  GamePalette.SetEntry(4, 0, 0, 0);
  PaletteLookup555.SetKind(6);
  std::memset(PaletteLookup555.GetTable(), 0, PaletteLookup555.GetSize());
  PaletteLookup555.SetLink(&GamePalette);
}

// A stream buffer (new[]) of the body with its length word in front.
uint8_t* MakeStream(const Bytes& body) {
  const auto length = static_cast<uint32_t>(body.size() + 4);
  auto* stream = new uint8_t[length];
  std::memcpy(stream, &length, 4);
  if (!body.empty()) std::memcpy(stream + 4, body.data(), body.size());
  return stream;
}

int32_t* MakeRows(std::initializer_list<int32_t> rows) {
  auto* table = new int32_t[std::max<size_t>(rows.size(), 2)]();
  std::copy(rows.begin(), rows.end(), table);
  return table;
}

Bytes StreamBytes(const uint8_t* stream) {
  uint32_t length;
  std::memcpy(&length, stream, 4);
  return Bytes(stream, stream + length);
}

Bytes WithLength(const Bytes& body) {
  Bytes all(4);
  const auto length = static_cast<uint32_t>(body.size() + 4);
  std::memcpy(all.data(), &length, 4);
  all.insert(all.end(), body.begin(), body.end());
  return all;
}

void Append(Bytes& to, std::initializer_list<uint8_t> bytes) { to.insert(to.end(), bytes); }
void Append16(Bytes& to, uint16_t value) {
  Append(to, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}

// A 4 x 2 run-length stream of 32-bit pixels p[0..3]:
//   row 0: skip 1, literal 2 (p0, p1), repeat 1 (p2); row 1: repeat 4 (p3).
// Rows start at 4 and 19.
Bytes Stream32(const uint8_t (&p)[4][4]) {
  Bytes body;
  Append(body, {0x81, 0x42});
  body.insert(body.end(), p[0], p[0] + 4);
  body.insert(body.end(), p[1], p[1] + 4);
  body.push_back(0x01);
  body.insert(body.end(), p[2], p[2] + 4);
  body.push_back(0x04);
  body.insert(body.end(), p[3], p[3] + 4);
  return body;
}

constexpr uint8_t kMain[4][4] = {{0, 0, 255, 255}, {0, 255, 0, 252}, {255, 0, 0, 255}, {8, 4, 2, 251}};
constexpr uint8_t kSoft[4][4] = {{0, 0, 200, 100}, {0, 200, 0, 7}, {200, 0, 0, 250}, {10, 20, 30, 60}};

// A kind-4 32-bit frame as the alpha coder makes it: main, stream 4 and
// stream 3 (a copy of stream 4).
void MakeAlphaCodedFrame(CFrame& frame) {
  frame.SetFormatFlags(kFrame32Bit | kFrameKindRle16);
  frame.SetSize(4, 2);
  frame.SetBuffers(0, MakeStream(Stream32(kMain)), MakeRows({4, 19}));
  frame.SetBuffers(4, MakeStream(Stream32(kSoft)), MakeRows({4, 19}));
  frame.SetBuffers(3, MakeStream(Stream32(kSoft)), MakeRows({4, 19}));
}

class BitDepthTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterGraphicsClasses(); }
};

}  // namespace

TEST_F(BitDepthTest, AlphaCodedFrameTo16And24BitRewritesPayloads) {
  CFrame frame;
  MakeAlphaCodedFrame(frame);
  BitDepthFrameFilter(16, true).Apply(frame, Rect{});
  EXPECT_EQ(frame.GetFormatFlags() & (kFrameDepthMask | kFrameKindMask), kFrame16Bit | kFrameKindRle16);
  Bytes main;
  Append(main, {0x81, 0x42});
  Append16(main, PackColor565(255, 0, 0));
  Append16(main, PackColor565(0, 255, 0));
  main.push_back(0x01);
  Append16(main, PackColor565(0, 0, 255));
  main.push_back(0x04);
  Append16(main, PackColor565(2, 4, 8));
  EXPECT_EQ(StreamBytes(frame.GetPixels()), WithLength(main));
  EXPECT_EQ(frame.GetRowOffsets()[0], 4);
  EXPECT_EQ(frame.GetRowOffsets()[1], 13);
  // The alpha plane: one byte per literal pixel and per repeat run.
  EXPECT_EQ(StreamBytes(frame.GetStream3()), WithLength({100, 7, 250, 60}));
  EXPECT_EQ(frame.GetStream3RowOffsets()[0], 4);
  EXPECT_EQ(frame.GetStream3RowOffsets()[1], 7);
  EXPECT_EQ(StreamBytes(frame.GetStream4()).size(), 16u);

  CFrame deep;
  MakeAlphaCodedFrame(deep);
  BitDepthFrameFilter(24, false).Apply(deep, Rect{});
  EXPECT_EQ(deep.GetBitDepth(), 24);
  Bytes main24;
  Append(main24, {0x81, 0x42, 0, 0, 255, 0, 255, 0, 0x01, 255, 0, 0, 0x04, 8, 4, 2});
  EXPECT_EQ(StreamBytes(deep.GetPixels()), WithLength(main24));
  EXPECT_EQ(deep.GetRowOffsets()[1], 16);
  EXPECT_EQ(StreamBytes(deep.GetStream3()), WithLength({100, 7, 250, 60}));

  // The 24-bit frame's stream 3 is an alpha plane already: 16 bits keep it.
  BitDepthFrameFilter(16, false).Apply(deep, Rect{});
  EXPECT_EQ(deep.GetBitDepth(), 16);
  EXPECT_EQ(StreamBytes(deep.GetPixels()), WithLength(main));
  EXPECT_EQ(StreamBytes(deep.GetStream3()), WithLength({100, 7, 250, 60}));
}

TEST_F(BitDepthTest, StreamsTo8Bit) {
  ScopedEmptyPalettes palettes;  // ours until the test ends
  UseTestPalette();
  // Band-coded: every stream's 4-byte payloads become indexes.
  CFrame bands;
  bands.SetFormatFlags(kFrame32Bit | kFrameKindRle8);
  bands.SetSize(4, 2);
  bands.SetBuffers(0, MakeStream(Stream32(kMain)), MakeRows({4, 19}));
  bands.SetBuffers(1, MakeStream(Stream32(kSoft)), MakeRows({4, 19}));
  BitDepthFrameFilter(8, true).Apply(bands, Rect{});
  EXPECT_EQ(bands.GetBitDepth(), 8);
  EXPECT_EQ(StreamBytes(bands.GetPixels()), WithLength({0x81, 0x42, 1, 2, 0x01, 3, 0x04, 4}));
  EXPECT_EQ(bands.GetRowOffsets()[1], 10);
  EXPECT_EQ(StreamBytes(bands.GetStream1()).size(), 12u);

  // Alpha-coded: the colour streams become 5-6-5 and stream 3 the plane.
  CFrame alpha;
  MakeAlphaCodedFrame(alpha);
  BitDepthFrameFilter(8, false).Apply(alpha, Rect{});
  EXPECT_EQ(alpha.GetFormatFlags() & (kFrameDepthMask | kFrameKindMask), kFrame8Bit | kFrameKindRle16);
  EXPECT_EQ(StreamBytes(alpha.GetPixels()).size(), 16u);
  EXPECT_EQ(StreamBytes(alpha.GetStream3()), WithLength({100, 7, 250, 60}));
}

TEST_F(BitDepthTest, DamagedStreamsStopAtTheirLength) {
  // Each buffer is exactly its length word long, so a read past it is an
  // AddressSanitizer report.
  const Bytes bodies[] = {
      {0x7F, 1, 2, 3, 4},            // literal of 63 pixels, 1 present
      {0x42, 1, 2, 3, 4, 5, 6, 7},  // second pixel one byte short
      {0x01},                        // repeat without its pixel
      {},                            // no opcodes at all
      {0x80, 0x40, 0x00},            // codes that cover nothing
  };
  for (const Bytes& body : bodies) {
    uint8_t* stream = MakeStream(body);
    int32_t rows[2] = {};
    EXPECT_FALSE(ConvertStream32To565(stream, rows, 4, 2));
    uint32_t length;
    std::memcpy(&length, stream, 4);
    EXPECT_LE(length, body.size() + 4);
    EXPECT_EQ(rows[1], static_cast<int32_t>(length));
    delete[] stream;
  }
  // A length word below 4 reads nothing.
  uint8_t tiny[4] = {2, 0, 0, 0};
  int32_t rows[2] = {9, 9};
  EXPECT_FALSE(ExtractStreamAlphaPlane(tiny, rows, 3, 2));
  EXPECT_EQ(rows[0], 4);
}

TEST_F(BitDepthTest, PlainFramesTo8Bit) {
  ScopedEmptyPalettes palettes;  // ours until the test ends
  UseTestPalette();
  CFrame frame;
  frame.Create(3, 2, 32);
  const uint8_t pixels[] = {0, 0, 255, 0,   0, 255, 0, 255, 255, 0, 0, 255,  // alpha 0 keeps a colour index
                            0, 0, 0,   0,   0, 0,   0, 0,   250, 5, 5, 255};
  std::memcpy(frame.GetPixels(), pixels, sizeof pixels);
  BitDepthFrameFilter(8, false).Apply(frame, Rect{});
  EXPECT_EQ(frame.GetBitDepth(), 8);
  EXPECT_EQ(Bytes(frame.GetPixels(), frame.GetPixels() + 6), (Bytes{1, 2, 3, 4, 4, 3}));

  // 16-bit pixels expand first: 0xF800 is red, 0xFFFF white (grey is nearest).
  CFrame wide;
  wide.Create(2, 1, 16);
  const uint16_t values[] = {0xF800, 0xFFFF};
  std::memcpy(wide.GetPixels(), values, 4);
  ConvertFrameTo8Bit(wide, true);
  EXPECT_EQ(wide.GetBitDepth(), 8);
  EXPECT_EQ(wide.GetPixels()[0], 1);
  EXPECT_EQ(wide.GetPixels()[1], 5);
}

TEST_F(BitDepthTest, DitheredSixteenBitsUseThirtyTwoGreenLevels) {
  for (bool dither : {false, true}) {
    CFrame frame;
    frame.Create(256, 1, 24);
    for (int x = 0; x < 256; ++x) frame.GetPixels()[3 * x + 1] = static_cast<uint8_t>(x);
    ConvertFrameTo16Bit(frame, dither);
    ASSERT_EQ(frame.GetBitDepth(), 16);
    std::set<int> greens;
    for (int x = 0; x < 256; ++x) {
      uint16_t v;
      std::memcpy(&v, frame.GetPixels() + 2 * x, 2);
      greens.insert((v >> 5) & 63);
    }
    if (dither)
      EXPECT_LE(greens.size(), 32u);
    else
      EXPECT_EQ(greens.size(), 64u);
  }
}

TEST_F(BitDepthTest, ThirtyTwoTo24OnlyWhenAlmostOpaque) {
  for (uint8_t lowest : {uint8_t{249}, uint8_t{250}}) {
    CFrame frame;
    frame.Create(3, 2, 32);
    for (int i = 0; i < 6; ++i) {
      const uint8_t p[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(10 + i), static_cast<uint8_t>(20 + i),
                            i == 4 ? lowest : uint8_t{255}};
      std::memcpy(frame.GetPixels() + 4 * i, p, 4);
    }
    const Bytes before(frame.GetPixels(), frame.GetPixels() + 24);
    EXPECT_TRUE(BitDepthFrameFilter(24, false).Apply(frame, Rect{}));
    if (lowest == 249) {
      EXPECT_EQ(frame.GetBitDepth(), 32);
      EXPECT_EQ(Bytes(frame.GetPixels(), frame.GetPixels() + 24), before);
    } else {
      EXPECT_EQ(frame.GetBitDepth(), 24);
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Bytes(frame.GetPixels() + 3 * i, frame.GetPixels() + 3 * i + 3),
                  (Bytes{static_cast<uint8_t>(i), static_cast<uint8_t>(10 + i), static_cast<uint8_t>(20 + i)}));
    }
  }
}

TEST_F(BitDepthTest, FramesWithoutPixelsOrOtherTargets) {
  CFrame empty;
  EXPECT_TRUE(BitDepthFrameFilter(16, false).Apply(empty, Rect{}));
  EXPECT_EQ(empty.GetBitDepth(), 16);

  CFrame frame;
  frame.Create(2, 1, 24);
  frame.GetPixels()[0] = 9;
  EXPECT_TRUE(BitDepthFrameFilter(32, false).Apply(frame, Rect{}));
  EXPECT_EQ(frame.GetBitDepth(), 24);
  // An 8-bit frame is not widened.
  CFrame indexed;
  indexed.Create(2, 1, 8);
  ConvertFrameTo16Bit(indexed, false);
  EXPECT_EQ(indexed.GetBitDepth(), 8);
  std::unique_ptr<FrameFilter> clone(BitDepthFrameFilter(16, true).Clone());
  EXPECT_EQ(static_cast<BitDepthFrameFilter*>(clone.get())->GetDepth(), 16);
  EXPECT_TRUE(static_cast<BitDepthFrameFilter*>(clone.get())->IsDithered());
}

TEST(ErrorDiffuser, SpreadsTheErrorToItsNeighbours) {
  // Width 3: pixel (1, 0) chooses 0 for a wanted 0.5 (error -0.5); the
  // others choose what they want. The row below then reads 3/16, 5/16 and
  // 1/16 of it, and the next pixel 7/16.
  ErrorDiffuser diffuser(3, 100.0f, nullptr, nullptr);
  float seen[6];
  for (int i = 0; i < 6; ++i) {
    float r = 0.5f, g = 0.5f, b = 0.5f;
    diffuser.BeginPixel(r, g, b);
    seen[i] = r;
    if (i == 1) r = 0.0f;
    EXPECT_FALSE(diffuser.EndPixel(r, g, b));
  }
  const float e = 0.5f;
  EXPECT_FLOAT_EQ(seen[0], 0.5f);
  EXPECT_FLOAT_EQ(seen[1], 0.5f);
  EXPECT_FLOAT_EQ(seen[2], 0.5f + e * 7 / 16);
  EXPECT_FLOAT_EQ(seen[3], 0.5f + e * 3 / 16);
  EXPECT_FLOAT_EQ(seen[4], 0.5f + e * 5 / 16);
  EXPECT_FLOAT_EQ(seen[5], 0.5f + e * 1 / 16);
}

TEST(ErrorDiffuser, WidthOneSendsSevenAndFiveSixteenthsDown) {
  ErrorDiffuser diffuser(1, 100.0f, nullptr, nullptr);
  float r = 0.5f, g = 0.25f, b = 0.0f;
  diffuser.BeginPixel(r, g, b);
  r = 0.0f;  // error -0.5 on red only
  EXPECT_FALSE(diffuser.EndPixel(r, g, b));
  r = 0.5f;
  g = 0.25f;
  diffuser.BeginPixel(r, g, b);
  EXPECT_FLOAT_EQ(r, 0.5f + 0.5f * 12 / 16);
  EXPECT_FLOAT_EQ(g, 0.25f);
  r = 0.5f;
  EXPECT_FALSE(diffuser.EndPixel(r, g, b));
  // The next pixel gets the new error (0.5 - 0.875) only.
  r = 0.5f;
  diffuser.BeginPixel(r, g, b);
  EXPECT_FLOAT_EQ(r, 0.5f - (0.5f - 0.875f) * 12 / 16);
}

TEST(ErrorDiffuser, AFarChoiceIsRetriedOnceFromThePixelsOwnColour) {
  ErrorDiffuser diffuser(4, 0.5f, nullptr, nullptr);
  float r = 1.0f, g = 1.0f, b = 1.0f;
  diffuser.BeginPixel(r, g, b);
  r = g = b = 0.0f;  // distance sqrt(3) > 0.5
  EXPECT_TRUE(diffuser.EndPixel(r, g, b));
  EXPECT_FLOAT_EQ(r, 1.0f);
  r = g = b = 0.0f;
  EXPECT_FALSE(diffuser.EndPixel(r, g, b));  // the second choice stands
  // Its error (chosen 0 minus wanted 1) went on: the next pixel wants more.
  r = g = b = 0.5f;
  diffuser.BeginPixel(r, g, b);
  EXPECT_FLOAT_EQ(r, 0.5f + 7.0f / 16);
}

TEST(ErrorDiffuser, NearestPaletteIndexDiffusesThePaletteError) {
  ScopedEmptyPalettes palettes;  // ours until the test ends
  UseTestPalette();
  ErrorDiffuser diffuser(8, 0.5f, &GamePalette, &PaletteLookup555);
  // Flat colours of the palette come back exactly.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(diffuser.NearestPaletteIndex(1.0f, 0.0f, 0.0f), 1);
  // Half red lies as far from black (4) as from red (1): a row mixes both.
  std::set<int> seen;
  for (int i = 0; i < 8; ++i) seen.insert(diffuser.NearestPaletteIndex(0.5f, 0.0f, 0.0f));
  EXPECT_EQ(seen, (std::set<int>{1, 4}));
}
