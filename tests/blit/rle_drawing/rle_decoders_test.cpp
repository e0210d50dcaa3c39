// Run-length drawing: every decoder against a per-run reference over random
// coded frames and clip rectangles (both processor paths), the clipped and
// whole-width paths against each other, the hand-worked runs, the band
// levels, the conversion targets, and damaged streams.
#include "blit/rle_drawing/rle_decoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "blit/normal_blit_type.h"
#include "blit/spans/span16.h"
#include "blit/spans/span16_mmx.h"
#include "blit/spans/span24.h"
#include "blit/spans/span8.h"
#include "blit/spans/span_convert.h"
#include "blit/transparent_mask_blit_type.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/blend565.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "platform/host/cpu.h"
#include "tests/blit/rle_drawing/coded_frames.h"

namespace {

using namespace coded_frames;

uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

size_t FrameBytes(const CFrame& frame) {
  return static_cast<size_t>(frame.GetPitch()) * frame.GetHeight() * frame.GetBytesPerPixel();
}

void RandomiseTarget(CFrame& frame, std::mt19937& random) {
  for (size_t i = 0; i < FrameBytes(frame); ++i) frame.GetPixels()[i] = static_cast<uint8_t>(random());
}

// Blend tables whose every entry tells the table and the order apart.
void FillBlendTables() {
  BlendTableA.SetKind(4);
  BlendTableB.SetKind(4);
  for (uint32_t i = 0; i < 65536; ++i) {
    BlendTableA.GetTable()[i] = static_cast<uint8_t>(i * 7 + (i >> 8) * 3 + 1);
    BlendTableB.GetTable()[i] = static_cast<uint8_t>(i * 13 + (i >> 8) * 5 + 2);
  }
}

void FillDisplayedPalette() {
  for (uint32_t i = 0; i < 256; ++i) PaletteTo565Table[i] = (i * 2654435761u) >> 16;
}

class RleDraw : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    BuildBlendTables();
    FillDisplayedPalette();
    platform::SetMMXUsable(GetParam());
    m_Normal = std::make_unique<NormalBlitType>(GetParam());
    m_Mask = std::make_unique<TransparentMaskBlitType>(GetParam());
  }
  void TearDown() override {
    BlendTableA.Free();
    BlendTableB.Free();
    m_Normal->SetOpacity(1.0f);
  }
  bool Mmx() const { return GetParam(); }

  std::unique_ptr<NormalBlitType> m_Normal;
  std::unique_ptr<TransparentMaskBlitType> m_Mask;
};

// ---- The reference of each format pair ----

struct Pair {
  const char* name;
  int32_t sourceDepth, targetDepth;
};

// Draws what the routine for the pair must draw, through the reference.
void Reference(const Pair& pair, bool mmx, const BlitType& type, const CFrame& source, CFrame& target,
               const Rect& s, const Rect& t) {
  const bool opaque = type.IsOpaque();
  if (!opaque) CurrentOpacityRow = ScaledProductTable[type.GetAlpha()];
  const uint8_t* main = source.GetPixels();
  const int32_t* mainRows = source.GetRowOffsets();
  const uint8_t* s4 = source.GetStream4();
  const int32_t* s4Rows = source.GetStream4RowOffsets();
  const uint8_t* plane = source.GetStream3();
  const int32_t* planeRows = source.GetStream3RowOffsets();
  auto layers = [&](int32_t payload, int32_t targetBytes, const SpanCopyTable& c, const SpanFillTable& f,
                    const SpanAlphaCopyTable& ac, const SpanAlphaFillTable& af) {
    ReferenceStream(source, main, mainRows, nullptr, nullptr, c, f, target, s, t, payload, targetBytes);
    ReferenceStream(source, s4, s4Rows, plane, planeRows, ac, af, target, s, t, payload, targetBytes);
  };
  if (pair.sourceDepth == 8) {
    const uint8_t* bands[5] = {main, s4, source.GetStream3(), source.GetStream2(), source.GetStream1()};
    const int32_t* bandRows[5] = {mainRows, s4Rows, source.GetStream3RowOffsets(), source.GetStream2RowOffsets(),
                                  source.GetStream1RowOffsets()};
    const int32_t level = type.GetOpacityLevel();
    for (int32_t k = 0; k + level <= 4; ++k) {
      if (pair.targetDepth == 8)
        ReferenceStream(source, bands[k], bandRows[k], nullptr, nullptr, *kSpan8BandPairs[k + level].copy,
                        *kSpan8BandPairs[k + level].fill, target, s, t, 1, 1);
      else
        ReferenceStream(source, bands[k], bandRows[k], nullptr, nullptr, Span8To16Copy, Span8To16Fill, target, s, t,
                        1, 2);
    }
  } else if (pair.sourceDepth == 16 && pair.targetDepth == 16) {
    if (opaque)
      layers(2, 2, Span16Copy, Span16Fill, mmx ? Span16AlphaCopyMMX : Span16AlphaCopy,
             mmx ? Span16AlphaFillMMX : Span16AlphaFill);
    else
      layers(2, 2, mmx ? Span16OpacityCopyMMX : Span16OpacityCopy, mmx ? Span16OpacityFillMMX : Span16OpacityFill,
             mmx ? Span16AlphaOpacityCopyMMX : Span16AlphaOpacityCopy,
             mmx ? Span16AlphaOpacityFillMMX : Span16AlphaOpacityFill);
  } else if (pair.sourceDepth == 16 && pair.targetDepth == 24) {
    layers(2, 3, Span16To24Copy, Span16To24Fill, Span16To24AlphaCopy, Span16To24AlphaFill);
  } else if (pair.sourceDepth == 16) {
    layers(2, 4, Span16To32Copy, Span16To32Fill, Span16To32AlphaCopy, Span16To32AlphaFill);
  } else if (pair.targetDepth == 24) {
    if (opaque) layers(3, 3, Span24Copy, Span24Fill, Span24AlphaCopy, Span24AlphaFill);
    else layers(3, 3, Span24OpacityCopy, Span24OpacityFill, Span24AlphaOpacityCopy, Span24AlphaOpacityFill);
  } else {
    if (opaque) layers(3, 4, Span24To32Copy, Span24To32Fill, Span24To32AlphaCopy, Span24To32AlphaFill);
    else
      layers(3, 4, Span24To32OpacityCopy, Span24To32OpacityFill, Span24To32AlphaOpacityCopy,
             Span24To32AlphaOpacityFill);
  }
}

void MakeSource(CFrame& frame, int32_t depth, int32_t width, int32_t height, std::mt19937& random) {
  if (depth == 8) MakeBandFrame(frame, width, height, random, static_cast<uint32_t>(random() % 32) | 1);
  else MakeLayerFrame(frame, depth, width, height, random);
}

// Every pair, random frames and placements (whole, clipped by the target's
// edges, or drawn from a part of the source), several opacities: the
// target equals the reference's, pixels outside the drawn window included.
TEST_P(RleDraw, EveryPairMatchesTheReferenceOverRandomFramesAndClips) {
  FillBlendTables();
  const Pair pairs[] = {{"8->8", 8, 8},     {"8->16", 8, 16},   {"16->16", 16, 16},
                        {"16->24", 16, 24}, {"16->32", 16, 32}, {"24->24", 24, 24}, {"24->32", 24, 32}};
  std::mt19937 random(29);
  for (const Pair& pair : pairs) {
    // "Normal" has no 24-bit run-length entries; "Transparent Mask" none
    // for 16-bit ones onto 24 bits.
    BlitType& type = pair.sourceDepth == 24 ? static_cast<BlitType&>(*m_Mask) : static_cast<BlitType&>(*m_Normal);
    for (float opacity : {1.0f, 0.5f, 0.8f, 0.05f}) {
      type.SetOpacity(opacity);
      for (int trial = 0; trial < 30; ++trial) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 150), height = 1 + static_cast<int32_t>(random() % 5);
        CFrame source;
        MakeSource(source, pair.sourceDepth, width, height, random);
        ASSERT_NE(source.GetFormatFlags() & kFrameKindMask, 0u) << pair.name;
        ASSERT_EQ(source.GetBitDepth(), pair.sourceDepth) << pair.name;
        CFrame target, expected;
        const int32_t tw = 1 + static_cast<int32_t>(random() % 120), th = 1 + static_cast<int32_t>(random() % 8);
        target.Create(tw, th, pair.targetDepth);
        expected.Create(tw, th, pair.targetDepth);
        RandomiseTarget(target, random);
        std::memcpy(expected.GetPixels(), target.GetPixels(), FrameBytes(target));
        Rect s{0, 0, width, height};
        if (random() % 3 == 0) {
          s.left = static_cast<int32_t>(random() % width);
          s.right = s.left + 1 + static_cast<int32_t>(random() % (width - s.left));
        }
        const int32_t x = static_cast<int32_t>(random() % (tw + 40)) - 30, y = static_cast<int32_t>(random() % (th + 4)) - 3;
        Rect t{x, y, x + s.Width(), y + s.Height()};
        if (!target.Blit(source, &s, &t, &type)) {
          ASSERT_EQ(0, std::memcmp(expected.GetPixels(), target.GetPixels(), FrameBytes(target))) << pair.name;
          continue;
        }
        Reference(pair, Mmx(), type, source, expected, s, t);
        ASSERT_EQ(0, std::memcmp(expected.GetPixels(), target.GetPixels(), FrameBytes(target)))
            << pair.name << " opacity " << opacity << " trial " << trial << " source " << s.left << ".." << s.right
            << " target " << t.left << ".." << t.right;
      }
    }
    type.SetOpacity(1.0f);
  }
}

// With the plain tables, a frame drawn whole and the same frame drawn from
// column 1 on give the same pixels on every column both draw.
TEST_P(RleDraw, ClippedAndWholeWidthPathsAgreeOnSharedColumns) {
  std::mt19937 random(2900);
  for (int32_t depth : {16, 24}) {
    for (float opacity : {1.0f, 0.5f}) {
      for (int trial = 0; trial < 40; ++trial) {
        const int32_t width = 2 + static_cast<int32_t>(random() % 140), height = 1 + static_cast<int32_t>(random() % 4);
        CFrame source;
        MakeLayerFrame(source, depth, width, height, random);
        const int32_t targetDepth = depth;
        CFrame whole, clipped;
        whole.Create(width + 4, height, targetDepth);
        clipped.Create(width + 4, height, targetDepth);
        RandomiseTarget(whole, random);
        std::memcpy(clipped.GetPixels(), whole.GetPixels(), FrameBytes(whole));
        const int32_t cut = 1 + static_cast<int32_t>(random() % (width - 1));
        const Rect wholeSource{0, 0, width, height}, wholeTarget{2, 0, width + 2, height};
        const Rect partSource{cut, 0, width, height}, partTarget{2 + cut, 0, width + 2, height};
        const BlitRoutine routine = depth == 16 ? BlitRleLayers16 : BlitRleLayers24;
        m_Mask->SetOpacity(opacity);
        routine(source, &wholeSource, whole, &wholeTarget, m_Mask.get());
        routine(source, &partSource, clipped, &partTarget, m_Mask.get());
        m_Mask->SetOpacity(1.0f);
        const int32_t bpp = depth / 8;
        for (int32_t y = 0; y < height; ++y) {
          const uint8_t* a = whole.GetPixels() + (static_cast<size_t>(y) * (width + 4) + 2 + cut) * bpp;
          const uint8_t* b = clipped.GetPixels() + (static_cast<size_t>(y) * (width + 4) + 2 + cut) * bpp;
          ASSERT_EQ(0, std::memcmp(a, b, static_cast<size_t>(width - cut) * bpp))
              << depth << " opacity " << opacity << " trial " << trial << " row " << y;
        }
      }
    }
  }
}

// One row of a 16-bit layer frame, hand-written.
struct HandLayers {
  CFrame frame;
  HandLayers(int32_t width, std::vector<Bytes> main, std::vector<Bytes> translucent, std::vector<Bytes> plane) {
    MakeHandFrame(frame, width, static_cast<int32_t>(main.size()), 16, kFrameKindRle16);
    SetHandStream(frame, 0, main);
    if (!translucent.empty()) SetHandStream(frame, 4, translucent);
    if (!plane.empty()) SetHandStream(frame, 3, plane);
  }
};

Bytes Pixels16(std::initializer_list<uint16_t> pixels) {
  Bytes bytes;
  for (uint16_t p : pixels) {
    bytes.push_back(static_cast<uint8_t>(p));
    bytes.push_back(static_cast<uint8_t>(p >> 8));
  }
  return bytes;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A translucent literal run of ten starting three pixels left of the
// window draws its last seven pixels from the window's left edge, with the
// alphas from the fourth on.
TEST_P(RleDraw, LiteralRunStartingLeftOfTheWindowDrawsItsLastSevenPixels) {
  const Bytes pixels = Pixels16({0xF800, 0x07E0, 0x001F, 0xFFFF, 0x1234, 0x8410, 0xF81F, 0x07FF, 0xFFE0, 0x4208});
  const Bytes alphas = {10, 20, 30, 200, 64, 128, 255, 90, 160, 240};
  HandLayers source(10, {{0x8A}}, {Cat({0x4A}, pixels)}, {alphas});
  CFrame target;
  target.Create(9, 1, 16);
  for (int32_t x = 0; x < 9; ++x) std::memcpy(target.GetPixels() + 2 * x, "\x21\x84", 2);
  Bytes expected(target.GetPixels(), target.GetPixels() + 18);
  (Mmx() ? Span16AlphaCopyMMX : Span16AlphaCopy)[7](expected.data(), pixels.data() + 6, alphas.data() + 3, 7);
  const Rect s{3, 0, 10, 1}, t{0, 0, 7, 1};
  (Mmx() ? BlitRleLayers16MMX : BlitRleLayers16)(source.frame, &s, target, &t, m_Mask.get());
  EXPECT_EQ(Bytes(target.GetPixels(), target.GetPixels() + 18), expected);
  if (!Mmx()) {  // the plain table: pixel 0 takes the fourth alpha
    EXPECT_EQ(Get16(target.GetPixels()), Blend565(0xFFFF, 0x8421, 200));
  }
}

// A repeat run crossing the right edge is drawn up to the edge, and the
// row ends there: the codes after it (here a literal that runs past the
// stream's end) are never read.
TEST_P(RleDraw, RepeatRunCrossingTheRightEdgeStopsTheRow) {
  HandLayers source(12, {Cat(Cat({0x82, 0x06}, Pixels16({0xABCD})), {0x7F})}, {}, {});
  CFrame target;
  target.Create(8, 1, 16);
  const Rect s{1, 0, 6, 1}, t{0, 0, 5, 1};
  (Mmx() ? BlitRleLayers16MMX : BlitRleLayers16)(source.frame, &s, target, &t, m_Normal.get());
  const uint16_t expected[8] = {0, 0xABCD, 0xABCD, 0xABCD, 0xABCD, 0, 0, 0};
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Get16(target.GetPixels() + 2 * x), expected[x]) << x;
  // The same through BlitRleRow16 directly.
  CFrame row;
  row.Create(8, 1, 16);
  const uint8_t* stream = source.frame.GetPixels();
  uint32_t length;
  std::memcpy(&length, stream, 4);
  BlitRleRow16(stream + 4, stream + length, &s, row.GetPixels(), &t);
  EXPECT_EQ(0, std::memcmp(row.GetPixels(), target.GetPixels(), 16));
}

// 16-bit layers onto 32 bits store 255 for the opaque layer and each
// translucent pixel's alpha; onto 24 bits translucent pixels land opaque.
// The opacity changes neither.
TEST_P(RleDraw, SixteenBitLayersOntoThirtyTwoAndTwentyFourBits) {
  // Main: literal 0xF800, 0x07E0; skip 5. Stream 4: skip 2, literal
  // 0x001F (alpha 77), repeat 4 x 0xFFFF (alpha 9).
  HandLayers source(7, {Cat({0x42}, Cat(Pixels16({0xF800, 0x07E0}), {0x85}))},
                    {Cat(Cat(Cat({0x82, 0x41}, Pixels16({0x001F})), {0x04}), Pixels16({0xFFFF}))}, {{77, 9}});
  for (float opacity : {1.0f, 0.5f}) {
    m_Normal->SetOpacity(opacity);
    CFrame t32, t24;
    t32.Create(7, 1, 32);
    t24.Create(7, 1, 24);
    std::memset(t32.GetPixels(), 0x11, 28);
    std::memset(t24.GetPixels(), 0x11, 21);
    Rect s{0, 0, 7, 1}, t{0, 0, 7, 1};
    ASSERT_TRUE(t32.Blit(source.frame, &s, &t, m_Normal.get()));
    s = {0, 0, 7, 1};
    t = {0, 0, 7, 1};
    ASSERT_TRUE(t24.Blit(source.frame, &s, &t, m_Normal.get()));
    const Bytes expected32 = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 77, 255, 255, 255, 9,
                              255, 255, 255, 9, 255, 255, 255, 9, 255, 255, 255, 9};
    EXPECT_EQ(Bytes(t32.GetPixels(), t32.GetPixels() + 28), expected32) << opacity;
    const Bytes expected24 = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
                              255, 255, 255, 255, 255, 255};
    EXPECT_EQ(Bytes(t24.GetPixels(), t24.GetPixels() + 21), expected24) << opacity;
  }
  m_Normal->SetOpacity(1.0f);
  // "Transparent Mask" has no 16-bit run-length entry onto 24 bits.
  CFrame t24;
  t24.Create(7, 1, 24);
  Rect s{0, 0, 7, 1}, t{0, 0, 7, 1};
  t24.Blit(source.frame, &s, &t, m_Mask.get());
  EXPECT_EQ(Bytes(t24.GetPixels(), t24.GetPixels() + 21), Bytes(21, 0));
}

// 8-bit bands by opacity level: at 0.5 (level 2) the main stream through
// blend table B, stream 4 through B swapped, stream 3 through A swapped,
// streams 2 and 1 not at all; at 0.05 (level 5) nothing; at 1.0 every band.
TEST_P(RleDraw, BandLevelsPickTheTablesAndDropTheFaintBands) {
  FillBlendTables();
  // Five bands, one pixel each, at columns 0 to 4: main, 4, 3, 2, 1.
  CFrame source;
  MakeHandFrame(source, 5, 1, 8, kFrameKindRle8);
  SetHandStream(source, 0, {{0x41, 10, 0x84}});
  SetHandStream(source, 4, {{0x81, 0x41, 20, 0x83}});
  SetHandStream(source, 3, {{0x82, 0x01, 30, 0x82}});
  SetHandStream(source, 2, {{0x83, 0x41, 40, 0x81}});
  SetHandStream(source, 1, {{0x84, 0x41, 50}});
  const uint8_t* A = BlendTableA.GetTable();
  const uint8_t* B = BlendTableB.GetTable();
  const uint8_t t = 99;
  struct Case {
    float opacity;
    int32_t level;
    uint8_t expected[5];
  } cases[] = {
      {1.0f, 0, {10, A[20 + 256 * t], B[30 + 256 * t], B[t + 256 * 40], A[t + 256 * 50]}},
      {0.5f, 2, {B[10 + 256 * t], B[t + 256 * 20], A[t + 256 * 30], t, t}},
      {0.05f, 5, {t, t, t, t, t}},
  };
  for (const Case& c : cases) {
    m_Normal->SetOpacity(c.opacity);
    ASSERT_EQ(m_Normal->GetOpacityLevel(), c.level);
    for (bool whole : {true, false}) {
      CFrame target;
      target.Create(6, 1, 8);
      std::memset(target.GetPixels(), t, 6);
      Rect s{whole ? 0 : 0, 0, whole ? 5 : 4, 1}, r{1, 0, whole ? 6 : 5, 1};
      ASSERT_TRUE(target.Blit(source, &s, &r, m_Normal.get()));
      EXPECT_EQ(target.GetPixels()[0], t);
      for (int32_t x = 0; x < (whole ? 5 : 4); ++x)
        EXPECT_EQ(target.GetPixels()[1 + x], c.expected[x]) << c.opacity << " column " << x << " whole " << whole;
    }
  }
  // Without blend tables the blending bands draw nothing; the copy band
  // still draws.
  BlendTableA.Free();
  BlendTableB.Free();
  m_Normal->SetOpacity(1.0f);
  CFrame target;
  target.Create(5, 1, 8);
  std::memset(target.GetPixels(), t, 5);
  Rect s{0, 0, 5, 1}, r{0, 0, 5, 1};
  target.Blit(source, &s, &r, m_Normal.get());
  const uint8_t expected[5] = {10, t, t, t, t};
  EXPECT_EQ(0, std::memcmp(target.GetPixels(), expected, 5));
  // Onto 16 bits the kept bands are drawn opaque through the palette.
  m_Normal->SetOpacity(0.5f);
  CFrame t16;
  t16.Create(5, 1, 16);
  s = {0, 0, 5, 1};
  r = {0, 0, 5, 1};
  t16.Blit(source, &s, &r, m_Normal.get());
  m_Normal->SetOpacity(1.0f);
  const uint32_t colours[5] = {PaletteTo565Table[10], PaletteTo565Table[20], PaletteTo565Table[30], 0, 0};
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(Get16(t16.GetPixels() + 2 * x), colours[x] & 0xFFFF) << x;
}

// Damaged streams: codes of no pixels, runs past the row, row tables and
// payloads past the stream's end, a translucent stream without a plane or
// with a short one. Drawing never leaves the buffers (the sanitizer
// watches) nor the target window.
TEST_P(RleDraw, DamagedStreamsStayInsideTheirBuffersAndTheWindow) {
  std::mt19937 random(2929);
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t depth = trial % 3 == 0 ? 24 : 16;
    const int32_t width = 1 + static_cast<int32_t>(random() % 90), height = 1 + static_cast<int32_t>(random() % 4);
    CFrame source;
    MakeLayerFrame(source, depth, width, height, random);
    // Damage: random bytes of every stream, and now and then a row table
    // entry far out or negative.
    for (uint8_t* stream : {source.GetPixels(), source.GetStream3(), source.GetStream4()}) {
      if (!stream) continue;
      uint32_t length;
      std::memcpy(&length, stream, 4);
      for (int k = 0; k < 4 && length > 4; ++k) stream[4 + random() % (length - 4)] = static_cast<uint8_t>(random());
      if (random() % 8 == 0) {
        const uint32_t shorter = 4 + static_cast<uint32_t>(random() % (length - 3));
        std::memcpy(stream, &shorter, 4);
      }
    }
    for (int32_t* rows : {source.GetRowOffsets(), source.GetStream3RowOffsets(), source.GetStream4RowOffsets()}) {
      if (!rows || random() % 6) continue;
      rows[random() % height] = random() % 2 ? -5 : 1 << 30;
    }
    const int32_t targetDepth = depth == 24 ? (trial % 2 ? 24 : 32) : (trial % 2 ? 16 : 32);
    CFrame target, before;
    target.Create(width + 6, height + 2, targetDepth);
    before.Create(width + 6, height + 2, targetDepth);
    RandomiseTarget(target, random);
    std::memcpy(before.GetPixels(), target.GetPixels(), FrameBytes(target));
    const int32_t left = static_cast<int32_t>(random() % width);
    const Rect s{random() % 2 ? 0 : left, 0, width, height};
    const Rect t{3 + s.left, 1, 3 + width, 1 + height};
    BlitType& type = depth == 24 ? static_cast<BlitType&>(*m_Mask) : static_cast<BlitType&>(*m_Normal);
    type.SetOpacity(trial % 4 == 0 ? 0.5f : 1.0f);
    Rect sc = s, tc = t;
    target.Blit(source, &sc, &tc, &type);
    type.SetOpacity(1.0f);
    const int32_t bpp = targetDepth / 8;
    for (int32_t y = 0; y < height + 2; ++y)
      for (int32_t x = 0; x < width + 6; ++x) {
        if (y >= t.top && y < t.bottom && x >= t.left && x < t.right) continue;
        const size_t at = (static_cast<size_t>(y) * (width + 6) + x) * bpp;
        ASSERT_EQ(0, std::memcmp(target.GetPixels() + at, before.GetPixels() + at, bpp))
            << "trial " << trial << " pixel " << x << "," << y;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Processor, RleDraw, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Mmx" : "Plain"; });

}  // namespace
