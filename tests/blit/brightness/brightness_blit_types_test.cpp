// The screen's brightness and fade types: the level and its clamp, the
// pixel rules, every entry against its rule on clipped blits (pixels
// outside the rectangle untouched) with the MMX switch on and off, the
// four-lane groups against the single-pixel rules over every 5-6-5 pixel,
// and run-length layer frames drawn through each type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "blit/brightness/brightness_blit_types.h"
#include "blit/normal_blit_type.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/blend565.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "platform/host/cpu.h"
#include "tests/blit/rle_drawing/coded_frames.h"

namespace {

uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Row offsets count pixels, not bytes, so the column is added first and the sum is then scaled by
// the pixel size. Nothing checks the range: callers must pass a position inside the frame.
uint8_t* PixelAt(const CFrame& frame, int32_t x, int32_t y) {
  return frame.GetPixels() + (frame.GetRowOffsets()[y] + x) * frame.GetBytesPerPixel();
}

void Randomise(CFrame& frame, std::mt19937& random) {
  const size_t bytes = static_cast<size_t>(frame.GetPitch()) * frame.GetHeight() * frame.GetBytesPerPixel();
  for (size_t i = 0; i < bytes; ++i) frame.GetPixels()[i] = static_cast<uint8_t>(random());
}

// Counts the whole buffer by pitch, so a comparison over this size also catches pixels written
// outside the drawn rectangle.
size_t FrameBytes(const CFrame& frame) {
  return static_cast<size_t>(frame.GetPitch()) * frame.GetHeight() * frame.GetBytesPerPixel();
}

// Green has six bits and red and blue have five, hence the two shifts: level 6 gives green 1 and
// red and blue 0, level 255 gives 63 and 31, the full range of each channel.
BrightnessOffsets OffsetsOfLevel(int32_t level) { return {level >> 2, level >> 3}; }

// Written out channel by channel, independently of the code's forms.
uint16_t Expected565(uint32_t p, int32_t step6, int32_t step5) {
  auto clamp = [](int32_t v, int32_t top) { return std::clamp(v, 0, top); };
  // A negative step can take a channel below zero, so the sums are signed before they are held:
  // red 3 with step -16 gives -13, then 0.
  const int32_t r = clamp(static_cast<int32_t>(p >> 11) + step5, 31);
  const int32_t g = clamp(static_cast<int32_t>((p >> 5) & 63) + step6, 63);
  const int32_t b = clamp(static_cast<int32_t>(p & 31) + step5, 31);
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}
// Takes a 5-6-5 pixel and gives a 5-5-5 one. The shift by 6 drops green's low bit before the step
// is added, so green 1 with step 1 gives 0 + 1 = 1.
uint16_t Expected555(uint32_t p, int32_t step5) {
  auto clamp = [](int32_t v) { return std::clamp(v, 0, 31); };
  const int32_t r = clamp(static_cast<int32_t>(p >> 11) + step5);
  const int32_t g = clamp(static_cast<int32_t>((p >> 6) & 31) + step5);
  const int32_t b = clamp(static_cast<int32_t>(p & 31) + step5);
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// One of the five types, with its per-pixel rule at a level and whether its
// four-lane groups may differ (the 5-5-5 level types).
struct TypeCase {
  const char* name;
  std::function<std::unique_ptr<BlitType>(bool mmx)> make;
  // The result for a pixel drawn on its own, also used for the source colour wherever a pixel is
  // blended.
  std::function<uint16_t(uint32_t p, int32_t level)> single;
  // The result for a pixel drawn in a group of four. It is accepted only when the MMX switch is
  // on.
  std::function<uint16_t(uint32_t p, int32_t level)> grouped;
  bool is555;
};

// Darkening negates after the shift, because shifting a negative level rounds the other way: -(6
// >> 2) is -1, while -6 >> 2 is -2. The grouped 5-5-5 level rules step the 5-6-5 channels first
// and convert last, so green's low bit still counts in the sum.
std::vector<TypeCase> Types() {
  auto up = [](int32_t level) { return OffsetsOfLevel(level); };
  return {
      {"brighten", [](bool m) { return std::make_unique<BrightenBlitType>(m); },
       [](uint32_t p, int32_t l) { return Expected565(p, l >> 2, l >> 3); },
       [](uint32_t p, int32_t l) { return Expected565(p, l >> 2, l >> 3); }, false},
      {"darken", [](bool m) { return std::make_unique<DarkenBlitType>(m); },
       [](uint32_t p, int32_t l) { return Expected565(p, -(l >> 2), -(l >> 3)); },
       [](uint32_t p, int32_t l) { return Expected565(p, -(l >> 2), -(l >> 3)); }, false},
      {"convert 5-5-5", [](bool m) { return std::make_unique<Convert555BlitType>(m); },
       [](uint32_t p, int32_t) { return Expected555(p, 0); }, [](uint32_t p, int32_t) { return Expected555(p, 0); },
       true},
      {"brighten 5-5-5", [](bool m) { return std::make_unique<Brighten555BlitType>(m); },
       [](uint32_t p, int32_t l) { return Expected555(p, l >> 3); },
       [up](uint32_t p, int32_t l) { return To555(Bright565(p, up(l))); }, true},
      {"darken 5-5-5", [](bool m) { return std::make_unique<Darken555BlitType>(m); },
       [](uint32_t p, int32_t l) { return Expected555(p, -(l >> 3)); },
       [up](uint32_t p, int32_t l) { return To555(Dark565(p, up(l))); }, true},
  };
}

// The cast gives null for a type that is not a LevelBlitType, and such a type is left alone. The
// convert rule ignores the level, so the tests can pass one to all five types alike.
void SetLevelOf(BlitType& type, int32_t level) {
  if (auto* levelled = dynamic_cast<LevelBlitType*>(&type)) levelled->SetLevel(level);
}

// The parameter is the MMX switch. It is set for the platform here, and the tests also hand it to
// the constructors and use it to choose which pixel rule to expect.
class BrightnessTypes : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    InitColorTables("Palettes", "GamePalette");
    platform::SetMMXUsable(GetParam());
    std::mt19937 random(17);
    // The tables are filled after InitColorTables, so nothing it stores there can replace these
    // values. Random entries make a lookup in the wrong table or at the wrong index show up, and
    // the fixed seed repeats them on each run. The 5-5-5 mask keeps the top bit clear.
    for (uint32_t& v : PaletteTo565Table) v = random() & 0xFFFF;
    for (uint32_t& v : PaletteTo555Table) v = random() & 0x7FFF;
  }
  // CurrentOpacityRow is shared state and some tests draw below opacity 1.0, so it is put back to
  // the row for alpha 255 for whatever runs next.
  void TearDown() override { CurrentOpacityRow = ScaledProductTable[255]; }
};

TEST_P(BrightnessTypes, SetLevelHoldsTheLevelAndSetsTheOffsets) {
  BrightenBlitType type(GetParam());
  EXPECT_EQ(type.GetLevel(), 0);
  // The offsets follow the stored level, not the given one: 300 is held to 255 and gives 63 and
  // 31. Level 254 gives the same pair, since the shifts drop the low bits.
  const struct {
    int32_t given, stored, green, redBlue;
  } cases[] = {{-5, 0, 0, 0}, {0, 0, 0, 0},       {6, 6, 1, 0},         {128, 128, 32, 16},
               {254, 254, 63, 31}, {255, 255, 63, 31}, {300, 255, 63, 31}, {-1000000, 0, 0, 0}};
  for (const auto& c : cases) {
    type.SetLevel(c.given);
    EXPECT_EQ(type.GetLevel(), c.stored) << c.given;
    EXPECT_EQ(type.GetOffsets().green, c.green) << c.given;
    EXPECT_EQ(type.GetOffsets().redBlue, c.redBlue) << c.given;
  }
  // Beyond the top every pixel goes white (brighten) or black (darken);
  // below the bottom nothing changes.
  DarkenBlitType dark(GetParam());
  // The wanted values are markers, not pixels: -1 asks for white, 0 for black, and 1 for the pixel
  // unchanged.
  for (auto [level, brightWant, darkWant] :
       {std::tuple{300, -1, 0}, std::tuple{-5, 1, 1}}) {
    type.SetLevel(level);
    dark.SetLevel(level);
    // At the top level the offsets equal the full channel ranges, so even 0x0000 brightens to
    // white and 0xFFFF darkens to black.
    for (uint32_t p : {0x0000u, 0x1234u, 0x07E0u, 0xF81Fu, 0xFFFFu, 0x8410u}) {
      EXPECT_EQ(Bright565(p, type.GetOffsets()), brightWant < 0 ? 0xFFFF : p) << level << " " << p;
      EXPECT_EQ(Dark565(p, dark.GetOffsets()), darkWant == 0 ? 0 : p) << level << " " << p;
    }
  }
}

TEST_P(BrightnessTypes, PixelRulesByHand) {
  EXPECT_EQ(To555(0xFFFF), 0x7FFF);
  EXPECT_EQ(To555(0x07E0), 0x03E0);
  EXPECT_EQ(To555(0x0020), 0);
  EXPECT_EQ(To555(0xF81F), 0x7C1F);
  const BrightnessOffsets six = OffsetsOfLevel(6), half = OffsetsOfLevel(128);
  EXPECT_EQ(Bright565(0x0000, six), 0x0020);              // green + 1 only
  EXPECT_EQ(Bright565(0x8410, half), 0xFFFF);  // 16 + 16 held to 31, 32 + 32 held to 63
  // 0x8410 is red 16, green 32, blue 16, exactly the offsets of level 128, so each channel lands
  // on 0 without needing the clamp.
  EXPECT_EQ(Dark565(0x8410, half), 0x0000);
  EXPECT_EQ(Dark565(0xFFFF, half), (15 << 11) | (31 << 5) | 15);
  EXPECT_EQ(Bright555(0x0020, half), (16 << 10) | (16 << 5) | 16);  // green's low bit dropped first
  EXPECT_EQ(Dark555(0xFFFF, half), (15 << 10) | (15 << 5) | 15);
  // The two 5-5-5 forms differ in green by one step at most.
  const BrightnessOffsets odd = OffsetsOfLevel(4 * 3);  // og 3, orb 1
  // Green starts at 1. Here its low bit goes first, giving 0 + 1 = 1; in the next check the
  // six-bit sum 1 + 3 = 4 is halved to 2.
  EXPECT_EQ(Bright555(0x0020, odd), (1 << 10) | (1 << 5) | 1);
  EXPECT_EQ(To555(Bright565(0x0020, odd)), (1 << 10) | (2 << 5) | 1);
}

// Every 5-6-5 pixel through the 16 -> 16 entry of every type at several
// levels: the whole 256 x 256 frame (each row 8-byte aligned, so the
// grouped form runs its groups and its tail), then a row at an odd
// target offset (its leading single pixels).
TEST_P(BrightnessTypes, EveryPixelFollowsItsRuleInBothForms) {
  CFrame source;
  source.Create(256, 256, 16);
  // Pixel value p sits at index p, so the checking loop below can use its index as the source
  // colour. This relies on the rows following each other without gaps.
  for (uint32_t p = 0; p < 65536; ++p) Put16(source.GetPixels() + 2 * p, static_cast<uint16_t>(p));
  for (const TypeCase& tc : Types()) {
    auto type = tc.make(GetParam());
    // Level 0 must change no channel beyond the format conversion, 6 moves green alone in 5-6-5,
    // and 255 drives the channels to their ends.
    for (int32_t level : {0, 6, 37, 128, 201, 255}) {
      SetLevelOf(*type, level);
      CFrame target;
      target.Create(256, 256, 16);
      Rect s{0, 0, 256, 256}, t{0, 0, 256, 256};
      ASSERT_TRUE(target.Blit(source, &s, &t, type.get()));
      uint32_t mismatches = 0;
      for (uint32_t p = 0; p < 65536; ++p) {
        const uint16_t got = Get16(target.GetPixels() + 2 * p);
        // Groups of four from an aligned row start; 256 is a multiple of 4.
        const uint16_t want = GetParam() ? tc.grouped(p, level) : tc.single(p, level);
        // The first four mismatches are printed; later ones are still counted, so a broken rule
        // does not flood the log.
        if (got != want && ++mismatches < 5)
          ADD_FAILURE() << tc.name << " level " << level << " pixel " << p << " got " << got << " want " << want;
      }
      EXPECT_EQ(mismatches, 0u) << tc.name << " level " << level;
    }
  }
}

// Clipped blits of random frames at odd offsets, several levels and
// opacities: the rule inside, nothing outside. In the grouped form each
// pixel of a 5-5-5 level type is one of its two forms.
TEST_P(BrightnessTypes, ClippedBlitsDrawTheRuleInsideOnly) {
  std::mt19937 random(3);
  for (const TypeCase& tc : Types()) {
    auto type = tc.make(GetParam());
    // The expected pixels below take no account of opacity: plain 16-bit sources must be drawn at
    // full strength even at 0.0.
    for (float opacity : {1.0f, 0.5f, 0.0f}) {
      type->SetOpacity(opacity);
      for (int trial = 0; trial < 12; ++trial) {
        const auto level = static_cast<int32_t>(random() % 256);
        SetLevelOf(*type, level);
        CFrame source, target, before;
        source.Create(37, 23, 16);
        target.Create(41, 19, 16);
        before.Create(41, 19, 16);
        Randomise(source, random);
        Randomise(target, random);
        std::memcpy(before.GetPixels(), target.GetPixels(), FrameBytes(target));
        const int32_t left = static_cast<int32_t>(random() % 30), top = static_cast<int32_t>(random() % 16);
        // The rectangle is at least one pixel each way and stays inside the source: with left 29
        // the width is 1 to 8, so right is at most 37.
        Rect sourceRect{left, top, left + 1 + static_cast<int32_t>(random() % (37 - left)),
                        top + 1 + static_cast<int32_t>(random() % (23 - top))};
        // x runs from -8 to 41 and y from -6 to 19 on a 41 x 19 target, so rectangles hang over
        // each edge and some miss it altogether.
        const int32_t x = static_cast<int32_t>(random() % 50) - 8, y = static_cast<int32_t>(random() % 26) - 6;
        Rect targetRect{x, y, x + sourceRect.Width(), y + sourceRect.Height()};
        // Blit cuts both rectangles in place, and the loops below depend on that: they index the
        // frames without any bounds check. When it returns false the target must equal its copy.
        const bool drew = target.Blit(source, &sourceRect, &targetRect, type.get());
        if (drew)
          for (int32_t row = 0; row < targetRect.Height(); ++row)
            for (int32_t col = 0; col < targetRect.Width(); ++col) {
              const uint16_t p = Get16(PixelAt(source, sourceRect.left + col, sourceRect.top + row));
              uint8_t* want = PixelAt(before, targetRect.left + col, targetRect.top + row);
              const uint16_t got = Get16(PixelAt(target, targetRect.left + col, targetRect.top + row));
              // Which pixels fall into groups depends on where the row starts, so with MMX on
              // either form passes. If the drawn pixel matches neither, the single form is stored
              // and the comparison fails.
              const bool either = GetParam() && got == tc.grouped(p, level);
              Put16(want, either ? got : tc.single(p, level));
            }
        ASSERT_EQ(0, std::memcmp(before.GetPixels(), target.GetPixels(), FrameBytes(target)))
            << tc.name << " opacity " << opacity << " trial " << trial;
      }
    }
  }
}

TEST_P(BrightnessTypes, EntriesAndTheEightAndTwentyFourBitSources) {
  std::mt19937 random(8);
  for (const TypeCase& tc : Types()) {
    auto type = tc.make(GetParam());
    // Level 255 would turn everything white or black, so the ordinary colours expected below prove
    // that 8-bit and 24-bit sources bypass the level.
    SetLevelOf(*type, 255);
    const int32_t keys[][2] = {{8, 0}, {16, 0}, {24, 0}, {16, 4}};
    ASSERT_EQ(type->GetRoutineCount(), 4u) << tc.name;
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(type->GetRoutineEntry(i).sourceDepth, keys[i][0]) << tc.name;
      EXPECT_EQ(type->GetRoutineEntry(i).sourceCompression, keys[i][1]) << tc.name;
      EXPECT_EQ(type->GetRoutineEntry(i).targetDepth, 16) << tc.name;
    }
    // The 5-6-5 types must use the very routines of the normal type for these two depths, so
    // checking the pointers is enough and no pixels are drawn.
    if (!tc.is555) {
      EXPECT_EQ(type->GetRoutineEntry(0).routine, &BlitNormal8To16) << tc.name;
      EXPECT_EQ(type->GetRoutineEntry(2).routine, &BlitNormal24To16) << tc.name;
      continue;
    }
    // 5-5-5 targets: palette colours and rounded channels, not brightened.
    CFrame eight, wide, target;
    eight.Create(5, 1, 8);
    wide.Create(5, 1, 24);
    // Bytes run blue, green, red, and each goes to the nearest of v x 31 / 255: 4 gives 0.49 and
    // so 0, 5 gives 0.61 and so 1. Dropping the low three bits would turn both into 0.
    const uint8_t bytes[15] = {0, 0, 0, 255, 255, 255, 4, 5, 12, 8, 132, 123, 200, 9, 250};
    std::memcpy(wide.GetPixels(), bytes, 15);
    for (int i = 0; i < 5; ++i) eight.GetPixels()[i] = static_cast<uint8_t>(random());
    target.Create(5, 1, 16);
    Rect s{0, 0, 5, 1}, t{0, 0, 5, 1};
    ASSERT_TRUE(target.Blit(eight, &s, &t, type.get()));
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(Get16(target.GetPixels() + 2 * i), PaletteTo555Table[eight.GetPixels()[i]]) << tc.name;
    // The rectangles are set afresh because Blit may have changed them.
    s = {0, 0, 5, 1};
    t = {0, 0, 5, 1};
    ASSERT_TRUE(target.Blit(wide, &s, &t, type.get()));
    const uint16_t want[5] = {0, 0x7FFF, (1 << 10) | (1 << 5) | 0, (15 << 10) | (16 << 5) | 1,
                              (30 << 10) | (1 << 5) | 24};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Get16(target.GetPixels() + 2 * i), want[i]) << tc.name << " " << i;
  }
}

TEST_P(BrightnessTypes, ThirtyTwoBitSourcesDrawNothing) {
  for (const TypeCase& tc : Types()) {
    auto type = tc.make(GetParam());
    CFrame source, target;
    source.Create(4, 2, 32);
    target.Create(4, 2, 16);
    // The target is not filled here, so the check for 0 counts on Create giving zeroed pixels; a
    // white source would show if it were drawn at level 0.
    std::memset(source.GetPixels(), 0xFF, 32);
    Rect s{0, 0, 4, 2}, t{0, 0, 4, 2};
    target.Blit(source, &s, &t, type.get());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Get16(target.GetPixels() + 2 * i), 0) << tc.name;
  }
}

// Run-length layer frames through every type, whole-width and clipped, at
// opacity 1.0 and below: each visible pixel is the type's rule of its
// source pixel, blended by its layer's weight onto the target's format.
TEST_P(BrightnessTypes, RunLengthLayersDrawThroughTheRule) {
  std::mt19937 random(11);
  for (const TypeCase& tc : Types()) {
    auto type = tc.make(GetParam());
    // For 5-5-5 the weight is cut to five bits and the product divided by 32, so weight 255 is not
    // a full copy: 31 over 0 gives (31 x 31) >> 5 = 30. A negative product rounds down, so 0 over
    // 31 does reach 0.
    auto blend = [&tc](uint32_t s, uint32_t d, uint32_t e) -> uint16_t {
      if (!tc.is555) return Blend565(s, d, e);
      const int32_t a = static_cast<int32_t>((e & 0xFF) >> 3);
      int32_t out = 0;
      for (int shift : {10, 5, 0}) {
        const int32_t sc = static_cast<int32_t>((s >> shift) & 31), dc = static_cast<int32_t>((d >> shift) & 31);
        out |= (dc + (((sc - dc) * a) >> 5)) << shift;
      }
      return static_cast<uint16_t>(out);
    };
    for (float opacity : {1.0f, 0.6f}) {
      type->SetOpacity(opacity);
      for (int trial = 0; trial < 8; ++trial) {
        const auto level = static_cast<int32_t>(random() % 256);
        SetLevelOf(*type, level);
        CFrame source, target, before;
        coded_frames::MakeLayerFrame(source, 16, 45, 13, random);
        target.Create(60, 20, 16);
        before.Create(60, 20, 16);
        Randomise(target, random);
        std::memcpy(before.GetPixels(), target.GetPixels(), FrameBytes(target));
        const bool whole = trial % 2 == 0;
        const int32_t left = whole ? 0 : static_cast<int32_t>(random() % 20);
        const int32_t right = whole ? 45 : left + 1 + static_cast<int32_t>(random() % (45 - left));
        const int32_t top = static_cast<int32_t>(random() % 6);
        Rect sourceRect{left, top, right, 13};
        // Whole-width trials never start left of the target, but from x = 16 on their 45 columns
        // run past its 60 and are cut on the right. The others may start at -10. No row is cut: y
        // is at most 7 and the height at most 13, which just fits 20.
        const int32_t x = static_cast<int32_t>(random() % 30) - (whole ? 0 : 10), y = static_cast<int32_t>(random() % 8);
        Rect targetRect{x, y, x + sourceRect.Width(), y + sourceRect.Height()};
        // Blit gets copies to cut, and the expected pixels are then worked out from the cut
        // rectangles.
        Rect drawnSource = sourceRect, drawnTarget = targetRect;
        // A rectangle wholly left of the target draws nothing.
        const bool drew = target.Blit(source, &drawnSource, &drawnTarget, type.get());
        // The expected pixels: the opaque layer, then the translucent one.
        const int32_t* row = opacity == 1.0f ? nullptr : ScaledProductTable[type->GetAlpha()];
        // Draws one layer into the copy of the target. A null plane means the opaque layer;
        // otherwise the plane holds the alpha of each run. A layer without a stream is skipped.
        auto draw = [&](const uint8_t* stream, const int32_t* rows, const uint8_t* plane, const int32_t* planeRows) {
          if (!stream || !drew) return;
          for (int32_t sy = drawnSource.top; sy < drawnSource.bottom; ++sy) {
            const int32_t ty = drawnTarget.top + sy - drawnSource.top;
            for (const coded_frames::Run& run :
                 coded_frames::ParseRow(stream, rows, plane, planeRows, sy, 45, 2)) {
              for (int32_t k = 0; k < run.n; ++k) {
                // Run positions are source columns, so they are moved by the distance between the
                // two left edges: with lefts 3 and 5, source column 10 lands on 12. Rows are
                // decoded in full, hence the column test that follows.
                const int32_t tx = drawnTarget.left - drawnSource.left + run.x + k;
                if (tx < drawnTarget.left || tx >= drawnTarget.right) continue;
                const uint32_t s = Get16(run.payload + (run.literal ? 2 * k : 0));
                // Blended pixels start from the single form even with MMX on; the grouped form is
                // allowed just for the unblended pixels below.
                const uint32_t p = tc.single(s, level);
                uint8_t* t = PixelAt(before, tx, ty);
                uint32_t weight = 255;
                if (plane) weight = run.alpha[run.literal ? k : 0];
                // The opacity row is applied after the layer's own alpha, so an opaque pixel below
                // opacity 1.0 gets row[255] and is blended too.
                if (row) weight = static_cast<uint32_t>(row[weight]);
                if (!plane && !row) {
                  const uint16_t got = Get16(PixelAt(target, tx, ty));
                  Put16(t, GetParam() && got == tc.grouped(s, level) ? got : static_cast<uint16_t>(p));
                } else {
                  Put16(t, blend(p, Get16(t), weight));
                }
              }
            }
          }
        };
        draw(source.GetPixels(), source.GetRowOffsets(), nullptr, nullptr);
        // Stream 4 holds the translucent colours and stream 3 their alpha bytes. This layer blends
        // with what the copy holds by now, including anything the opaque layer put there.
        draw(source.GetStream4(), source.GetStream4RowOffsets(), source.GetStream3(), source.GetStream3RowOffsets());
        ASSERT_EQ(0, std::memcmp(before.GetPixels(), target.GetPixels(), FrameBytes(target)))
            << tc.name << " opacity " << opacity << " trial " << trial << (whole ? " whole" : " clipped");
      }
    }
  }
}

TEST_P(BrightnessTypes, TheSharedObjectsAreOneEach) {
  EXPECT_EQ(&GetBrightenBlitType(), &GetBrightenBlitType());
  EXPECT_EQ(GetDarkenBlitType().GetRoutineCount(), 4u);
  EXPECT_EQ(GetConvert555BlitType().GetRoutineCount(), 4u);
  // Both pointers are cast to the common base because pointers to two unrelated classes cannot be
  // compared.
  EXPECT_NE(static_cast<BlitType*>(&GetBrighten555BlitType()), static_cast<BlitType*>(&GetDarken555BlitType()));
}

// Runs the whole suite twice, so the grouped and the single-pixel routines face the same checks.
INSTANTIATE_TEST_SUITE_P(MMX, BrightnessTypes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
