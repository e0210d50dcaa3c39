#include <gtest/gtest.h>

#include <cmath>

#include "graphics/colour/color.h"
#include "graphics/colour/conversion/hsl.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/palette_holder.h"
#include "graphics/colour/pixel_packing.h"
#include "platform/null/null_backend.h"
#include "platform/clock/time.h"
#include "tests/graphics/support/scoped_palettes.h"
#include "tests/support/fake_clock.h"

namespace {

// A kind-1 palette of the given colours from entry 0 on; the rest keep the
// identity bytes.
void FillEntries(Palette& palette, std::initializer_list<Color> colors) {
  palette.SetKind(1);
  uint32_t i = 0;
  for (const Color& c : colors) palette.SetEntry(i++, c.red, c.green, c.blue);
}

// 256 greys: entry i is (i, i, i).
void FillGreys(Palette& palette) {
  palette.SetKind(1);
  for (uint32_t i = 0; i < 256; ++i) palette.SetEntry(i, i, i, i);
}

}  // namespace

TEST(Palette, KindsTablesAndCopies) {
  Palette palette;
  EXPECT_EQ(palette.GetTable(), nullptr);
  const struct {
    int32_t kind;
    uint32_t size;
  } kinds[] = {{1, 768}, {2, 256}, {3, 1024}, {4, 65536}, {5, 32768}, {6, 32768}, {7, 65536}, {0, 0}, {9, 0}};
  for (const auto& k : kinds) {
    palette.SetKind(k.kind);
    EXPECT_EQ(palette.GetKind(), k.kind);
    EXPECT_EQ(palette.GetSize(), k.size) << k.kind;
    if (k.size) {
      EXPECT_EQ(palette.GetTable()[0], 0);
      EXPECT_EQ(palette.GetTable()[k.size - 1], static_cast<uint8_t>(k.size - 1)) << "identity fill";
    } else {
      EXPECT_EQ(palette.GetTable(), nullptr);
    }
  }

  // The same kind keeps its table; CopyFrom takes kind and bytes, not the
  // link; copying a palette without a table changes nothing.
  Palette source;
  FillEntries(source, {Color(1, 2, 3, 255), Color(4, 5, 6, 255)});
  source.SetLink(&source);
  Palette copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.GetKind(), 1);
  EXPECT_EQ(copy.GetLink(), nullptr);
  uint8_t r, g, b;
  ASSERT_TRUE(copy.GetEntry(1, &r, &g, &b));
  EXPECT_EQ((r << 16) | (g << 8) | b, 0x040506);
  Palette empty;
  copy.CopyFrom(empty);
  EXPECT_EQ(copy.GetKind(), 1);
  copy.CopyFrom(copy);
  EXPECT_TRUE(copy.GetEntry(0, &r, &g, &b));
  EXPECT_EQ(r, 1);

  // Entries a table does not hold read as black and are not written.
  Palette remap;
  remap.SetKind(2);
  remap.SetEntry(100, 9, 9, 9);
  EXPECT_FALSE(remap.GetEntry(100, &r, &g, &b));
  EXPECT_EQ(r | g | b, 0);
  EXPECT_TRUE(remap.GetEntry(84, &r, &g, &b));  // bytes 252..254 exist
  EXPECT_FALSE(copy.GetEntry(256, &r, &g, &b));
}

TEST(Palette, FindNearestByKind) {
  InitColorTables(nullptr, nullptr);
  Palette palette;
  EXPECT_EQ(palette.FindNearest(1, 2, 3, 0, 256), 0) << "no table";

  // Equal entries: the lowest index wins; the first-index rule keeps 0 out.
  FillEntries(palette, {Color(200, 0, 0, 255), Color(10, 10, 10, 255), Color(200, 0, 0, 255),
                        Color(200, 0, 0, 255)});
  for (uint32_t i = 4; i < 256; ++i) palette.SetEntry(i, 255, 255, 255);
  EXPECT_EQ(palette.FindNearest(200, 0, 0, 0, 256), 0);
  EXPECT_EQ(palette.FindNearest(200, 0, 0, 1, 256), 2);
  EXPECT_EQ(palette.FindNearest(190, 5, 0, 1, 256), 2);
  EXPECT_EQ(palette.FindNearest(0, 0, 0, 0, 256), 1);
  // The channels weigh 59 green, 30 red, 11 blue: of three entries 30 away
  // from black, the blue one is nearest and the green one farthest.
  Palette weights;
  FillEntries(weights, {Color(0, 30, 0, 255), Color(30, 0, 0, 255), Color(0, 0, 30, 255)});
  EXPECT_EQ(weights.FindNearest(0, 0, 0, 0, 3), 2);
  EXPECT_EQ(weights.FindNearest(0, 0, 0, 0, 2), 1);
  EXPECT_EQ(palette.FindNearest(0, 0, 0, 5, 5), 0) << "empty range";
  EXPECT_EQ(palette.FindNearest(255, 255, 255, 250, 1000), 250) << "range cut to 256";

  // Kinds 5 and 7 are one table read at the packed colour.
  Palette lookup555;
  lookup555.SetKind(5);
  lookup555.GetTable()[Pack555(255, 0, 0)] = 77;
  EXPECT_EQ(lookup555.FindNearest(255, 0, 0, 0, 256), 77);
  Palette lookup565;
  lookup565.SetKind(7);
  lookup565.GetTable()[PackColor565(0, 255, 0)] = 5;
  EXPECT_EQ(lookup565.FindNearest(0, 255, 0, 0, 256), 5);

  // Kind 6 fills a 0 from its link (entries 1..254) and keeps the answer.
  Palette greys;
  FillGreys(greys);
  Palette lazy;
  lazy.SetKind(6);
  std::fill(lazy.GetTable(), lazy.GetTable() + lazy.GetSize(), 0);
  EXPECT_EQ(lazy.FindNearest(128, 128, 128, 0, 256), 0) << "no link";
  lazy.SetLink(&greys);
  EXPECT_EQ(lazy.FindNearest(0, 0, 0, 0, 256), 1);
  EXPECT_EQ(lazy.FindNearest(255, 255, 255, 0, 256), 254);
  EXPECT_EQ(lazy.FindNearest(132, 132, 132, 0, 256), 132);
  greys.SetEntry(132, 0, 0, 0);
  EXPECT_EQ(lazy.FindNearest(132, 132, 132, 0, 256), 132) << "cached";
  EXPECT_EQ(lazy.GetTable()[Pack555(132, 132, 132)], 132);
  // A link to itself is not searched.
  lazy.SetLink(&lazy);
  EXPECT_EQ(lazy.FindNearest(60, 0, 0, 0, 256), 0);
}

TEST(Palette, HslConversions) {
  float h, s, l;
  RGBToHSL(1, 0, 0, h, s, l);
  EXPECT_FLOAT_EQ(h, 0);
  EXPECT_FLOAT_EQ(s, 1);
  EXPECT_FLOAT_EQ(l, 0.5f);
  RGBToHSL(0, 0, 1, h, s, l);
  EXPECT_FLOAT_EQ(h, 240);
  RGBToHSL(1, 0, 0.5f, h, s, l);
  EXPECT_FLOAT_EQ(h, 330) << "negative hues wrap";
  RGBToHSL(0.25f, 0.25f, 0.25f, h, s, l);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
  EXPECT_FLOAT_EQ(l, 0.25f);
  float r, g, b;
  HSLToRGB(120, 1, 0.5f, r, g, b);
  EXPECT_FLOAT_EQ(r, 0);
  EXPECT_FLOAT_EQ(g, 1);
  EXPECT_FLOAT_EQ(b, 0);
  EXPECT_FLOAT_EQ(HueToChannel(0, 1, 420), 1) << "hue moved into range once";
  EXPECT_FLOAT_EQ(HueToChannel(0.2f, 1, -30), 0.2f);

  // Round trips over a grid of colours, both lightness halves.
  for (int ri = 0; ri <= 8; ++ri)
    for (int gi = 0; gi <= 8; ++gi)
      for (int bi = 0; bi <= 8; ++bi) {
        const float r0 = ri / 8.0f, g0 = gi / 8.0f, b0 = bi / 8.0f;
        RGBToHSL(r0, g0, b0, h, s, l);
        ASSERT_GE(h, 0);
        ASSERT_LT(h, 360);
        HSLToRGB(h, s, l, r, g, b);
        ASSERT_NEAR(r, r0, 1e-5) << ri << "," << gi << "," << bi;
        ASSERT_NEAR(g, g0, 1e-5);
        ASSERT_NEAR(b, b0, 1e-5);
      }
}

TEST(Palette, LightnessRemap) {
  InitColorTables(nullptr, nullptr);
  Palette greys;
  FillGreys(greys);
  Palette remap;
  remap.BuildLightnessRemap(greys, 128, 1, 255, 1, 255, nullptr);
  ASSERT_EQ(remap.GetKind(), 2);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(remap.GetTable()[i], i) << "factor 128 is the identity";

  // Half the lightness: grey 200 becomes grey 100; entries outside the
  // range keep the identity, also when the table held something before.
  remap.GetTable()[0] = 9;
  remap.BuildLightnessRemap(greys, 64, 1, 255, 1, 255, nullptr);
  EXPECT_EQ(remap.GetTable()[0], 0);
  EXPECT_EQ(remap.GetTable()[255], 255);
  EXPECT_EQ(remap.GetTable()[200], 100);
  EXPECT_EQ(remap.GetTable()[1], 1) << "the search starts at entry 1";
  // Double the lightness, clamped to white, searched in a narrower range.
  remap.BuildLightnessRemap(greys, 256, 0, 256, 10, 200, nullptr);
  EXPECT_EQ(remap.GetTable()[50], 100);
  EXPECT_EQ(remap.GetTable()[250], 199);
  EXPECT_EQ(remap.GetTable()[0], 10);

  // A colour keeps its hue: pure red at half lightness is dark red, found
  // in a separate search palette.
  Palette colours;
  FillEntries(colours, {Color(0, 0, 0, 255), Color(255, 0, 0, 255), Color(128, 0, 0, 255), Color(0, 128, 0, 255)});
  Palette search;
  FillEntries(search, {Color(0, 0, 0, 255), Color(0, 128, 0, 255), Color(127, 0, 0, 255)});
  remap.BuildLightnessRemap(colours, 64, 1, 2, 0, 3, &search);
  EXPECT_EQ(remap.GetTable()[1], 2);
  EXPECT_EQ(remap.GetTable()[2], 2) << "outside the range";

  // A palette remapping itself reads its entries before they are replaced.
  Palette self;
  FillGreys(self);
  self.BuildLightnessRemap(self, 64, 1, 255, 1, 255, nullptr);
  EXPECT_EQ(self.GetKind(), 2);
  EXPECT_EQ(self.GetTable()[200], 100);
}

TEST(Color, ConstructorsSettersAndFlags) {
  // The default colour comes from the clock: under the null back-end the
  // fake clock, put back to its start value 1000000 (0x000F4240), stands
  // still.
  testsupport::RewindFakeClock();
  ASSERT_EQ(platform::GetTickCount(), platform::kFakeClockStart);
  const Color clock;
  EXPECT_EQ(clock.blue, 0x40);
  EXPECT_EQ(clock.green, 0x42);
  EXPECT_EQ(clock.red, 0x0F);
  EXPECT_EQ(clock.alpha, 255);
  EXPECT_EQ(clock.paletteIndex, 0x40);
  EXPECT_EQ(clock.flags, 0u);
  EXPECT_EQ(clock.packed, PackColor565(0x0F, 0x42, 0x40));

  Color c(10, 20, 30, 40);
  EXPECT_EQ(c.GetBGRA(), 0x280A141Eu);
  EXPECT_EQ(c.blue24, 30);
  EXPECT_EQ(c.green24, 20);
  EXPECT_EQ(c.red24, 10);
  EXPECT_EQ(c.flags, kColorTrueColor);
  c.flags |= kColorIndexValid;
  c.SetRGBANoTrueColorFlag(1, 2, 3, 4);
  EXPECT_EQ(c.flags, kColorIndexValid);
  c.SetRGBA(1, 2, 3, 4);
  EXPECT_EQ(c.flags, kColorIndexValid | kColorTrueColor);
  c.flags = 0;
  c.SetFrom565(0xF800);
  EXPECT_EQ(c.flags, kColorTrueColor);
  c.reserved = 7;
  c.SetOpaqueBlack();
  EXPECT_EQ(c.GetBGRA(), 0xFF000000u);
  EXPECT_EQ(c.reserved, 0);
  EXPECT_EQ(c.paletteIndex, 0);
  EXPECT_EQ(c.flags, kColorTrueColor) << "flags untouched";

  // Without a game palette an index reads as black.
  c.SetFromPaletteIndex(3);
  EXPECT_EQ(c.GetBGRA(), 0xFF000000u);
  EXPECT_EQ(c.flags, kColorIndexValid | kColorTrueColor);
  EXPECT_EQ(c.paletteIndex, 3);
}

TEST(Color, PaletteIndexLookups) {
  ScopedEmptyPalettes palettes;
  InitColorTables(nullptr, nullptr);
  // Without a game palette every colour goes through the 5-5-5 lookup,
  // which answers 0 while it is empty.
  Color color(200, 100, 50, 255);
  EXPECT_EQ(color.GetPaletteIndex(), 0);
  EXPECT_TRUE(color.HasValidIndex());
  PaletteLookup555.SetKind(5);
  PaletteLookup555.GetTable()[Pack555(200, 100, 50)] = 42;
  EXPECT_EQ(color.GetPaletteIndex(), 42);

  GamePalette.SetKind(1);
  for (uint32_t i = 0; i < 256; ++i) GamePalette.SetEntry(i, 255, 255, 255);
  GamePalette.SetEntry(0, 0, 0, 0);
  GamePalette.SetEntry(7, 10, 10, 10);
  GetGamePalette().SetEntry(9, 200, 100, 50);
  // A true colour still uses the lookup table ...
  EXPECT_EQ(color.GetPaletteIndex(), 42);
  // ... others search the game palette from entry 1: black finds 7, not 0.
  Color black;
  black.SetRGBANoTrueColorFlag(0, 0, 0, 255);
  EXPECT_EQ(black.GetPaletteIndex(), 7);
  EXPECT_EQ(black.paletteIndex, 7);
  color.SetRGBANoTrueColorFlag(200, 100, 50, 255);
  EXPECT_EQ(color.GetPaletteIndex(), 9);

  Color entry;
  entry.SetFromPaletteIndex(9);
  EXPECT_EQ(entry.red, 200);
  EXPECT_EQ(entry.green, 100);
  EXPECT_EQ(entry.blue, 50);
  EXPECT_EQ(entry.packed, PackColor565(200, 100, 50));
}

TEST(Color, PaletteHolderClassRecord) {
  CClassInfo* info = CPaletteHolder::SGetClassInfo();
  EXPECT_STREQ(info->GetName(), "CPaletteHolder");
  EXPECT_FLOAT_EQ(info->GetSignature(), 1.0f + 3 * CObject::SGetClassInfo()->GetSignature());
  EXPECT_TRUE(info->CanCreate());
  std::unique_ptr<CObject> holder(info->Create());
  auto* typed = static_cast<CPaletteHolder*>(holder.get());
  EXPECT_EQ(typed->GetPalette().GetTable(), nullptr);
  typed->GetPalette().SetKind(1);  // freed with the holder
}
