// The wrap types against their per-pixel rules (pixels outside the target
// rectangle untouched), painting a texture into run-length streams, and the
// tile type's positions, phases and opacity.
#include "blit/wrap/wrap_blit_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "blit/blit_types.h"
#include "blit/wrap/tile_blit_type.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/blend565.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"

namespace {

uint8_t* PixelAt(const CFrame& frame, int32_t x, int32_t y) {
  return frame.GetPixels() + (frame.GetRowOffsets()[y] + x) * frame.GetBytesPerPixel();
}
// The pitch, like the row offsets, counts pixels and not bytes. Using it in place of the width
// takes in whatever unused pixels a row ends with, so the whole-buffer comparisons notice a write
// there too.
size_t FrameBytes(const CFrame& frame) {
  return static_cast<size_t>(frame.GetPitch()) * frame.GetHeight() * frame.GetBytesPerPixel();
}
void Randomise(CFrame& frame, std::mt19937& random) {
  for (size_t i = 0; i < FrameBytes(frame); ++i) frame.GetPixels()[i] = static_cast<uint8_t>(random());
}
// Goes through memcpy because pixels in a run-length stream can start at an odd byte, such as
// offset 15 below, where reading through a uint16_t pointer would be misaligned.
uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
// The mask is a power of two less one. In two's complement this also wraps negative values
// upwards: -3 & 3 is 1, where -3 % 4 would give -3.
int32_t Wrap(int32_t v, int32_t mask) { return v & mask; }

using PixelRule = std::function<void(uint8_t* t, const uint8_t* s)>;

void Copy(uint8_t* t, const uint8_t* s, int32_t bytes) { std::memcpy(t, s, static_cast<size_t>(bytes)); }

class WrapBlit : public ::testing::Test {
 protected:
  void SetUp() override {
    InitColorTables("Palettes", "GamePalette");
    SetUpBlitTypes();
  }
  // The opacity row is a global that outlives a test. Pointing it back at row 255, full opacity,
  // keeps one test's opacity out of the next.
  void TearDown() override { CurrentOpacityRow = ScaledProductTable[255]; }
};

// `place` picks the texture pixel and `rule` turns it and the old target bytes into the expected
// ones; together they form a slow model of one blit routine.
struct WrapCase {
  const char* name;
  BlitType* type;
  int32_t sourceDepth, targetDepth;
  // The texture column and row a target pixel (i, j) of the rectangle
  // shows, or false when it stays as it was.
  std::function<bool(int32_t i, int32_t j, int32_t* column, int32_t* row)> place;
  PixelRule rule;
};

}  // namespace

TEST_F(WrapBlit, EveryEntryFollowsItsRuleOverTheWholeRectangle) {
  // A 6 x 5 texture: masks of 4 x 4, so its last columns and row never show.
  const int32_t left = 2, top = 1;
  auto wrapped = [=](int32_t i, int32_t j, int32_t* c, int32_t* r) {
    *c = Wrap(left + i, 3);
    *r = Wrap(top + j, 3);
    return true;
  };
  // Rows do not wrap here. From top 1 only rows 1 to 4 exist, so in the rectangle 7 high the last
  // three rows must keep their old pixels.
  auto across = [=](int32_t i, int32_t j, int32_t* c, int32_t* r) {
    *c = Wrap(left + i, 3);
    *r = top + j;
    return *r < 5;
  };
  // The column is i itself, without `left`: the row starts at texture column 0 whatever the source
  // rectangle says. Past column 5 the target stays, so 7 of the 13 columns in the widest rectangle
  // are untouched.
  auto down = [=](int32_t i, int32_t j, int32_t* c, int32_t* r) {
    *c = i;
    *r = Wrap(top + j, 3);
    return i < 6;
  };
  auto copy = [](int32_t bytes) { return [bytes](uint8_t* t, const uint8_t* s) { Copy(t, s, bytes); }; };
  auto opaque24 = [](uint8_t* t, const uint8_t* s) {
    Copy(t, s, 3);
    t[3] = 255;
  };
  // Alpha 0 leaves the pixel, alpha above 252 copies it, and the rest blend with integer division
  // that truncates towards zero. From t = 100 to s = 200 at alpha 128 the step is 12800 / 255 =
  // 50, giving 150.
  auto byAlpha = [](uint8_t* t, const uint8_t* s) {
    const int32_t a = s[3];
    for (int32_t k = 0; k < 3 && a != 0; ++k)
      t[k] = static_cast<uint8_t>(a > 252 ? s[k] : t[k] + (s[k] - t[k]) * a / 255);
  };
  const std::vector<WrapCase> cases = {
      {"wrap 8", GetWrapBlitType(), 8, 8, wrapped, copy(1)},
      {"wrap 16", GetWrapBlitType(), 16, 16, wrapped, copy(2)},
      {"wrap 24", GetWrapBlitType(), 24, 24, wrapped, copy(3)},
      {"wrap 24 to 32", GetWrapBlitType(), 24, 32, wrapped, opaque24},
      {"wrap x 8", GetWrapXBlitType(), 8, 8, across, copy(1)},
      {"wrap x 16", GetWrapXBlitType(), 16, 16, across, copy(2)},
      {"wrap x 24", GetWrapXBlitType(), 24, 24, across, copy(3)},
      {"wrap x 24 to 32", GetWrapXBlitType(), 24, 32, across, opaque24},
      {"wrap y 8", GetWrapYBlitType(), 8, 8, down, copy(1)},
      {"wrap y 16", GetWrapYBlitType(), 16, 16, down, copy(2)},
      {"wrap y 24", GetWrapYBlitType(), 24, 24, down, copy(3)},
      {"wrap y 32 to 24", GetWrapYBlitType(), 32, 24, down, byAlpha},
  };
  std::mt19937 random(17);
  // Sizes 10 x 3, 13 x 7 and 1 x 1, as right and bottom edges are excluded. The second is larger
  // than the texture both ways, the third is the smallest rectangle that still holds a pixel.
  const Rect rects[] = {{0, 0, 10, 3}, {3, 2, 16, 9}, {5, 1, 6, 2}};
  for (const WrapCase& c : cases) {
    for (const Rect& rect : rects) {
      CFrame texture, target, expected;
      texture.Create(6, 5, c.sourceDepth);
      target.Create(17, 11, c.targetDepth);
      expected.Create(17, 11, c.targetDepth);
      Randomise(texture, random);
      Randomise(target, random);
      // Random alphas seldom hit the two ends of the blend rule, so every third pixel of the 30
      // gets 253 or 0 in turn: pixels 0, 6, 12 are copied and 3, 9, 15 skipped.
      if (c.sourceDepth == 32)
        for (int32_t i = 0; i < 30; i += 3) texture.GetPixels()[4 * i + 3] = static_cast<uint8_t>(i % 2 ? 0 : 253);
      std::memcpy(expected.GetPixels(), target.GetPixels(), FrameBytes(target));
      Rect from{left, top, left + rect.Width(), top + rect.Height()}, to = rect;
      ASSERT_TRUE(target.Blit(texture, &from, &to, c.type)) << c.name;
      for (int32_t j = 0; j < rect.Height(); ++j)
        for (int32_t i = 0; i < rect.Width(); ++i) {
          int32_t column, row;
          if (c.place(i, j, &column, &row))
            c.rule(PixelAt(expected, rect.left + i, rect.top + j), PixelAt(texture, column, row));
        }
      ASSERT_EQ(0, std::memcmp(expected.GetPixels(), target.GetPixels(), FrameBytes(target)))
          << c.name << " rect " << rect.left << "," << rect.top;
    }
  }
  // The 4 x 4 example: row 0 of a 10 x 3 rectangle shows texture row 1,
  // columns 2, 3, 0, 1, ...
  CFrame texture, target;
  texture.Create(4, 4, 8);
  target.Create(10, 3, 8);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) *PixelAt(texture, x, y) = static_cast<uint8_t>(10 * y + x);
  Rect from{2, 1, 12, 4}, to{0, 0, 10, 3};
  ASSERT_TRUE(target.Blit(texture, &from, &to, GetWrapBlitType()));
  const uint8_t row0[] = {12, 13, 10, 11, 12, 13, 10, 11, 12, 13};
  EXPECT_EQ(0, std::memcmp(PixelAt(target, 0, 0), row0, 10));
  EXPECT_EQ(*PixelAt(target, 0, 2), 32);  // row 3
  // A negative origin wraps the same way.
  Rect before{-2, -3, 8, 0}, into{0, 0, 10, 3};
  ASSERT_TRUE(target.Blit(texture, &before, &into, GetWrapBlitType()));
  EXPECT_EQ(0, std::memcmp(PixelAt(target, 0, 0), row0, 10));

  // Keys: the vertical type's blend reads four-byte pixels onto three.
  CFrame deep, wide;
  deep.Create(4, 4, 32);
  wide.Create(4, 4, 24);
  EXPECT_NE(GetWrapYBlitType()->FindRoutine(deep, wide), nullptr);
  EXPECT_EQ(GetWrapYBlitType()->FindRoutine(wide, deep), nullptr);
}

namespace {

// A hand-made 16-bit stream frame, 12 pixels wide and 2 rows: row 0 is
// skip 3, literal 4, repeat 5; row 1 is repeat 2, skip 10. Stream 4 holds
// literal 2, skip 10 on each row; stream 3 an alpha plane.
struct StreamFrame {
  CFrame frame;
  std::vector<uint8_t> main, layer, alpha;

  // The length counts its own four bytes: the 17 bytes of the main body give 21. Row offsets count
  // from the same start, which is why the first row begins at 4.
  static std::vector<uint8_t> WithLength(std::vector<uint8_t> body) {
    const auto length = static_cast<uint32_t>(body.size() + 4);
    std::vector<uint8_t> stream(4);
    std::memcpy(stream.data(), &length, 4);
    stream.insert(stream.end(), body.begin(), body.end());
    return stream;
  }
  // The frame gets its own new[] copies, which this struct does not free, so the vectors still
  // hold the original bytes after a blit.
  static void Give(CFrame& frame, int32_t slot, const std::vector<uint8_t>& bytes, std::vector<int32_t> rows) {
    auto* buffer = new uint8_t[bytes.size()];
    std::memcpy(buffer, bytes.data(), bytes.size());
    auto* table = new int32_t[rows.size()];
    std::memcpy(table, rows.data(), rows.size() * 4);
    frame.SetBuffers(slot, buffer, table);
  }

  StreamFrame() {
    // In a code byte 0x80 marks a skip and 0x40 a literal run, with the count in the low bits;
    // neither bit means a repeat with one stored pixel. 0x83, 0x44, 0x05 cover 3 + 4 + 5 = 12
    // pixels. Row 0 fills bytes 4 to 16, so row 1 starts at 17.
    main = WithLength({0x83, 0x44, 1, 0, 2, 0, 3, 0, 4, 0, 0x05, 9, 0, 0x02, 7, 0, 0x8A});
    layer = WithLength({0x42, 1, 1, 2, 2, 0x8A, 0x42, 3, 3, 4, 4, 0x8A});
    alpha = WithLength({10, 20, 30, 40});
    frame.SetSize(12, 2);
    frame.SetFormatFlags(kFrame16Bit | kFrameKindRle16);
    Give(frame, 0, main, {4, 17});
    Give(frame, 3, alpha, {4, 6});
    Give(frame, 4, layer, {4, 10});
  }
};

}  // namespace

TEST_F(WrapBlit, WrapIntoRle16PaintsStoredPixelsAndKeepsTheCodes) {
  CFrame texture;
  texture.Create(4, 2, 16);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      const auto v = static_cast<uint16_t>(0x100 * (y + 1) + x);
      std::memcpy(PixelAt(texture, x, y), &v, 2);
    }
  StreamFrame target;
  Rect from{1, 1, 13, 3}, to{0, 0, 12, 2};
  ASSERT_TRUE(target.frame.Blit(texture, &from, &to, GetWrapBlitType()));
  auto texel = [](int32_t x, int32_t y) { return static_cast<uint16_t>(0x100 * ((y & 1) + 1) + (x & 3)); };
  const uint8_t* m = target.frame.GetPixels();
  // Codes unchanged.
  for (size_t at : {4u, 5u, 14u, 17u, 20u}) EXPECT_EQ(m[at], target.main[at]) << at;
  // Row 0 shows texture row 1, from column 1: skip 3, then columns 4..7,
  // then the repeat takes column 8.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Get16(m + 6 + 2 * i), texel(1 + 3 + i, 1)) << i;
  // The five repeated pixels share one stored value, so the texture is read at the run's first
  // pixel: 1 + 3 + 4 is column 8, which wraps to 0 and gives 0x200.
  EXPECT_EQ(Get16(m + 15), texel(8, 1));
  // Row 1 shows texture row 0 (wrapped): the repeat takes column 1.
  EXPECT_EQ(Get16(m + 18), texel(1, 0));
  const uint8_t* l = target.frame.GetStream4();
  EXPECT_EQ(Get16(l + 5), texel(1, 1));
  EXPECT_EQ(Get16(l + 7), texel(2, 1));
  EXPECT_EQ(Get16(l + 11), texel(1, 0));
  EXPECT_EQ(l[10], 0x42);
  EXPECT_EQ(0, std::memcmp(target.frame.GetStream3(), target.alpha.data(), target.alpha.size()));

  // A stream cut short ends its row without reading or writing past it.
  StreamFrame damaged;
  // Bytes 0 to 7 hold the length, two codes and the first literal pixel, but the run needs bytes 6
  // to 13. Row 1, at offset 17, lies past the end altogether.
  const uint32_t shortLength = 8;  // ends inside the literal run
  std::memcpy(damaged.frame.GetPixels(), &shortLength, 4);
  Rect again{0, 0, 12, 2}, all{0, 0, 12, 2};
  damaged.frame.Blit(texture, &again, &all, GetWrapBlitType());
  // The run is dropped whole: even its first pixel, which still fits, keeps the stored 1 in place
  // of the texture's 0x103.
  EXPECT_EQ(Get16(damaged.frame.GetPixels() + 6), 1);
}

TEST_F(WrapBlit, TilesCoverTheRectangleFromThePhaseAndRestoreNormal) {
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  CFrame source;
  source.Create(32, 32, 16);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const auto v = static_cast<uint16_t>(1 + 64 * y + x);
      std::memcpy(PixelAt(source, x, y), &v, 2);
    }
  struct Phase {
    int32_t left, top;
  };
  std::mt19937 random(4);
  // Phases inside the tile, at its corner, negative and beyond its size. -5 and -37 both wrap to
  // 27, and 70 wraps to 6.
  for (const Phase phase : {Phase{8, 8}, Phase{0, 0}, Phase{-5, -37}, Phase{70, 31}}) {
    for (float opacity : {1.0f, 0.5f}) {
      CFrame target, expected;
      target.Create(120, 50, 16);
      Randomise(target, random);
      expected.Create(120, 50, 16);
      std::memcpy(expected.GetPixels(), target.GetPixels(), FrameBytes(target));
      // 0.75 differs from both tile opacities, so if the tile blit left its own opacity on the
      // normal type, the check after it would fail.
      normal->SetOpacity(0.75f);
      GetTileBlitType()->SetOpacity(opacity);
      Rect from{phase.left, phase.top, phase.left + 100, phase.top + 40}, to{7, 3, 107, 43};
      ASSERT_TRUE(target.Blit(source, &from, &to, GetTileBlitType()));
      EXPECT_EQ(normal->GetOpacity(), 0.75f);
      const uint32_t alpha = static_cast<uint32_t>(GetTileBlitType()->GetAlpha());
      for (int32_t j = 0; j < 40; ++j)
        for (int32_t i = 0; i < 100; ++i) {
          const uint16_t s =
              Get16(PixelAt(source, ((phase.left + i) % 32 + 32) % 32, ((phase.top + j) % 32 + 32) % 32));
          uint8_t* t = PixelAt(expected, 7 + i, 3 + j);
          const auto v = opacity == 1.0f ? s : static_cast<uint16_t>(Blend565(s, Get16(t), alpha));
          std::memcpy(t, &v, 2);
        }
      ASSERT_EQ(0, std::memcmp(expected.GetPixels(), target.GetPixels(), FrameBytes(target)))
          << phase.left << "," << phase.top << " opacity " << opacity;
    }
  }
  normal->SetOpacity(1.0f);
  GetTileBlitType()->SetOpacity(1.0f);
  // An 8-bit run-length source (kind 2) has no entry.
  CFrame banded, plain8;
  // Format flags are enough for the lookup: neither run-length frame here is given a size or
  // streams.
  banded.SetFormatFlags(kFrame8Bit | kFrameKindRle8);
  plain8.Create(4, 4, 8);
  EXPECT_EQ(GetTileBlitType()->FindRoutine(banded, plain8), nullptr);
  CFrame coded16;
  coded16.SetFormatFlags(kFrame16Bit | kFrameKindRle16);
  CFrame plain16;
  plain16.Create(4, 4, 16);
  EXPECT_NE(GetTileBlitType()->FindRoutine(coded16, plain16), nullptr);
}
