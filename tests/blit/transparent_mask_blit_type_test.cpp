// "Transparent Mask": the colour-key routines against their per-pixel rule
// (key 0 never drawn, at any opacity), the entries shared with "Normal",
// its entry table, and the conversion span tables it stands for.
#include "blit/transparent_mask_blit_type.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "blit/blit_types.h"
#include "blit/normal_blit_type.h"
#include "blit/rle_drawing/rle_decoders.h"
#include "blit/spans/span16.h"
#include "blit/spans/span16_mmx.h"
#include "blit/spans/span24.h"
#include "blit/spans/span8.h"
#include "blit/spans/span_convert.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "platform/host/cpu.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Each test runs once with the plain routines and once with the MMX ones. The parameter goes both
// to the platform switch in SetUp and to the constructors of the blit types, so the two always
// agree within a test.
class TransparentMask : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    BuildBlendTables();
    platform::SetMMXUsable(GetParam());
    // The multiplier is odd, so all 256 entries differ within 16 bits and a wrong index shows.
    // Entry 0 is 7, not zero, so a key pixel drawn by mistake through the table leaves a visible
    // value.
    for (uint32_t i = 0; i < 256; ++i) PaletteTo565Table[i] = (i * 40503u + 7) & 0xFFFF;
  }
};

// Random sources with many zero pixels onto random targets, clipped by the
// target's edges, at opacity 1.0 and 0.5: zero keeps the target, anything
// else lands by the routine's rule; pixels outside the window stay.
TEST_P(TransparentMask, KeyRoutinesSkipZeroAndDrawEverythingElse) {
  TransparentMaskBlitType type(GetParam());
  // The kind is set before the entries because it decides how much room the palette has: 256
  // entries of three bytes here.
  type.GetPalette()->SetKind(1);
  for (uint32_t i = 0; i < 256; ++i)
    type.GetPalette()->SetEntry(i, static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i * 7));
  // The expected colours are copied from the palette's own bytes, so the check holds in whatever
  // order SetEntry stores the three channels.
  const uint8_t* entries = type.GetPalette()->GetTable();
  struct Case {
    int32_t sourceDepth, targetDepth;
  } cases[] = {{8, 8}, {8, 16}, {8, 24}, {8, 32}, {16, 16}, {16, 24}};
  std::mt19937 random(129);
  for (const Case& c : cases) {
    // The opacity appears nowhere in the expected pixels: these routines must draw the same at 0.5
    // as at 1.0.
    for (float opacity : {1.0f, 0.5f}) {
      type.SetOpacity(opacity);
      for (int trial = 0; trial < 20; ++trial) {
        const int32_t w = 1 + static_cast<int32_t>(random() % 40), h = 1 + static_cast<int32_t>(random() % 5);
        CFrame source, target, before;
        source.Create(w, h, c.sourceDepth);
        const int32_t sb = c.sourceDepth / 8, tb = c.targetDepth / 8;
        for (int32_t i = 0; i < w * h; ++i) {
          // About a third of the pixels are zero in all their bytes. The random ones can come out
          // zero as well, so the check further down looks at the stored value and not at this
          // flag.
          const bool zero = random() % 3 == 0;
          for (int32_t k = 0; k < sb; ++k) source.GetPixels()[i * sb + k] = zero ? 0 : static_cast<uint8_t>(random());
        }
        // The target is 6 pixels wider and 2 rows higher than the source. All buffers here are
        // indexed with the width as the row length, which needs frames without padding at the row
        // ends.
        const int32_t tw = w + 6, th = h + 2;
        target.Create(tw, th, c.targetDepth);
        before.Create(tw, th, c.targetDepth);
        for (int32_t i = 0; i < tw * th * tb; ++i) target.GetPixels()[i] = static_cast<uint8_t>(random());
        std::memcpy(before.GetPixels(), target.GetPixels(), static_cast<size_t>(tw * th * tb));
        // x runs from -6 to tw + 1 and y from -1 to th - 2, so the source can hang over each of
        // the four edges or miss the target altogether.
        const int32_t x = static_cast<int32_t>(random() % (tw + 8)) - 6, y = static_cast<int32_t>(random() % th) - 1;
        Rect s{0, 0, w, h}, t{x, y, x + w, y + h};
        // Blit gets both rectangles by pointer, and the loops below read them afterwards as the
        // clipped window. That is why they are built anew for each trial. When it returns false,
        // the trial is skipped.
        if (!target.Blit(source, &s, &t, &type)) continue;
        for (int32_t ty = 0; ty < th; ++ty)
          for (int32_t tx = 0; tx < tw; ++tx) {
            uint8_t expected[4];
            const uint8_t* old = before.GetPixels() + (ty * tw + tx) * tb;
            // Each pixel is expected to keep its old bytes unless it lies in the window and its
            // source value is not zero.
            std::memcpy(expected, old, static_cast<size_t>(tb));
            if (tx >= t.left && tx < t.right && ty >= t.top && ty < t.bottom) {
              // Maps a target pixel back through the clipped rectangles. With x = -3, t.left
              // becomes 0 and s.left 3, so target column 0 reads source column 3.
              const uint8_t* sp = source.GetPixels() + ((ty - t.top + s.top) * w + tx - t.left + s.left) * sb;
              const uint32_t v = sb == 1 ? sp[0] : Get16(sp);
              if (v != 0) {
                if (c.sourceDepth == 8 && c.targetDepth == 8) expected[0] = static_cast<uint8_t>(v);
                if (c.sourceDepth == 8 && c.targetDepth == 16) {
                  // The low byte comes first, which is how a 16-bit pixel lies in memory on a
                  // little-endian machine.
                  expected[0] = static_cast<uint8_t>(PaletteTo565Table[v]);
                  expected[1] = static_cast<uint8_t>(PaletteTo565Table[v] >> 8);
                }
                if (c.sourceDepth == 8 && c.targetDepth >= 24) {
                  // The fourth byte is set for 24-bit targets too, but the comparison covers only
                  // tb bytes and so sees it only at 32 bits.
                  std::memcpy(expected, entries + 3 * v, 3);
                  expected[3] = 255;
                }
                if (c.sourceDepth == 16 && c.targetDepth == 16) std::memcpy(expected, sp, 2);
                if (c.sourceDepth == 16 && c.targetDepth == 24) {
                  // The low five bits of a 5-6-5 pixel go to the first byte and the top five to
                  // the third. Expand5Table and Expand6Table widen them to eight bits.
                  expected[0] = static_cast<uint8_t>(Expand5Table[v & 31]);
                  expected[1] = static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]);
                  expected[2] = static_cast<uint8_t>(Expand5Table[v >> 11]);
                }
              }
            }
            ASSERT_EQ(0, std::memcmp(target.GetPixels() + (ty * tw + tx) * tb, expected, static_cast<size_t>(tb)))
                << c.sourceDepth << "->" << c.targetDepth << " opacity " << opacity << " at " << tx << "," << ty;
          }
      }
    }
  }
  // Shared state must be left clear after the whole series of blits, including those that draw
  // through the palette.
  EXPECT_EQ(CurrentBlitTable, nullptr);
}

// A 16-bit frame of zeros but one pixel: one target pixel with "Transparent
// Mask", all of them with "Normal"; onto 32 bits (the "Normal" routine)
// every pixel, alpha 255.
TEST_P(TransparentMask, OnePixelFrameAgainstNormalAndOntoThirtyTwoBits) {
  TransparentMaskBlitType mask(GetParam());
  NormalBlitType normal(GetParam());
  CFrame source;
  source.Create(4, 3, 16);
  // The two bytes are 0xF81F, with red and blue full and green zero. Pixel 5 of a frame 4 wide is
  // x = 1, y = 1.
  std::memcpy(source.GetPixels() + 2 * 5, "\x1F\xF8", 2);
  for (BlitType* type : {static_cast<BlitType*>(&mask), static_cast<BlitType*>(&normal)}) {
    CFrame target;
    target.Create(4, 3, 16);
    // No source pixel has the value 0x5555, so each pixel that is drawn counts as changed, even
    // one drawn as zero.
    std::memset(target.GetPixels(), 0x55, 24);
    Rect s{0, 0, 4, 3}, t{0, 0, 4, 3};
    ASSERT_TRUE(target.Blit(source, &s, &t, type));
    int changed = 0;
    for (int32_t i = 0; i < 12; ++i) changed += Get16(target.GetPixels() + 2 * i) != 0x5555;
    // The key type skips the 11 zero pixels, while "Normal" draws them as black.
    EXPECT_EQ(changed, type == &mask ? 1 : 12);
  }
  CFrame t32;
  t32.Create(4, 3, 32);
  std::memset(t32.GetPixels(), 0x55, 48);
  Rect s{0, 0, 4, 3}, t{0, 0, 4, 3};
  ASSERT_TRUE(t32.Blit(source, &s, &t, &mask));
  for (int32_t i = 0; i < 12; ++i) {
    const uint8_t* p = t32.GetPixels() + 4 * i;
    // At 32 bits the zero pixels are not skipped: they arrive as opaque black. Pixel 5 becomes
    // 255, 0, 255 because a five-bit 31 widens to 255.
    const Bytes expected = i == 5 ? Bytes{255, 0, 255, 255} : Bytes{0, 0, 0, 255};
    EXPECT_EQ(Bytes(p, p + 4), expected) << i;
  }
}

// The entry table, in order, and the registered type.
TEST_P(TransparentMask, EntriesAndTheirOrder) {
  TransparentMaskBlitType type(GetParam());
  // The entries are compared by index, so a reordered table fails even when it holds the same
  // routines. The parameter changes just one of them, the layered 16 to 16 routine.
  const struct {
    int32_t source, kind, target;
    BlitRoutine routine;
  } expected[] = {
      {8, 0, 8, BlitKey8},
      {8, 0, 16, BlitKey8To16},
      {8, 0, 24, BlitKey8To24},
      {8, 0, 32, BlitKey8To32},
      {16, 0, 16, BlitKey16},
      {16, 0, 24, BlitKey16To24},
      {16, 0, 32, BlitNormal16To32},
      {24, 0, 24, BlitNormal24To24},
      {24, 0, 32, BlitNormal24To32},
      {32, 0, 24, BlitNormal32To24},
      {32, 0, 32, BlitAlpha32To32},
      {8, 2, 8, BlitRleNormal8},
      {8, 2, 16, BlitRleNormal8To16},
      {16, 4, 16, GetParam() ? BlitRleLayers16MMX : BlitRleLayers16},
      {16, 4, 32, BlitRleLayers16To32},
      {24, 4, 24, BlitRleLayers24},
      {24, 4, 32, BlitRleLayers24To32},
  };
  // This stops the test on a wrong count, so the loop never asks for an entry that does not exist.
  ASSERT_EQ(type.GetRoutineCount(), 17u);
  for (uint32_t i = 0; i < 17; ++i) {
    const BlitEntry& entry = type.GetRoutineEntry(i);
    EXPECT_EQ(entry.sourceDepth, expected[i].source) << i;
    EXPECT_EQ(entry.sourceCompression, expected[i].kind) << i;
    EXPECT_EQ(entry.targetDepth, expected[i].target) << i;
    EXPECT_EQ(entry.targetCompression, 0) << i;
    EXPECT_EQ(entry.routine, expected[i].routine) << i;
  }
  SetUpBlitTypes();
  // The cast gives null when another class is registered under this constant, so the check covers
  // the type of the object and not only its presence.
  EXPECT_NE(dynamic_cast<TransparentMaskBlitType*>(GetBlitTypeList().GetValue(kBlitTypeTransparentMask)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Processor, TransparentMask, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Mmx" : "Plain"; });

// ---- The conversion tables ----

TEST(ConversionSpans, FillOfRedAndEverySlotSet) {
  // Fills the tables first: the calls right below go through their slots.
  SetUpSpanTables();
  uint8_t t24[3 * 5] = {}, t32[4 * 5] = {};
  Span16To24Fill[5](t24, 0xF800, 5);
  Span16To32Fill[5](t32, 0xF800, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Bytes(t24 + 3 * i, t24 + 3 * i + 3), (Bytes{0, 0, 255}));
    EXPECT_EQ(Bytes(t32 + 4 * i, t32 + 4 * i + 4), (Bytes{0, 0, 255, 255}));
  }
  // Slot 0 and every other slot of each conversion table hold its routine.
  auto uniform = [](const auto& table) {
    // An empty slot is tested for separately, since a table with nothing but null slots would
    // otherwise pass as uniform.
    for (uint32_t n = 0; n < kSpanSlots; ++n)
      if (!table[n] || table[n] != table[0]) return false;
    return true;
  };
  EXPECT_TRUE(uniform(Span8To16Copy) && uniform(Span8To16Fill) && uniform(Span16To24Copy) &&
              uniform(Span16To24Fill) && uniform(Span16To24AlphaCopy) && uniform(Span16To24AlphaFill) &&
              uniform(Span16To32Copy) && uniform(Span16To32Fill) && uniform(Span16To32AlphaCopy) &&
              uniform(Span16To32AlphaFill));
  // Slot 40 of every shared table holds the table's long-run routine.
  auto longRun = [](const auto& table) {
    // Slot 40 stands for all long runs, so this comparison means something only while
    // kFirstLongRunSlot is not above 40.
    for (uint32_t n = kFirstLongRunSlot; n < kSpanSlots; ++n)
      if (!table[n] || table[n] != table[40]) return false;
    return true;
  };
  EXPECT_TRUE(longRun(Span8Copy) && longRun(Span8Fill) && longRun(Span8BlendACopy) && longRun(Span8BlendAFill) &&
              longRun(Span8BlendBCopy) && longRun(Span8BlendBFill) && longRun(Span8BlendBSwapCopy) &&
              longRun(Span8BlendBSwapFill) && longRun(Span8BlendASwapCopy) && longRun(Span8BlendASwapFill));
  EXPECT_TRUE(longRun(Span16Copy) && longRun(Span16Fill) && longRun(Span16AlphaCopy) && longRun(Span16AlphaFill) &&
              longRun(Span16OpacityCopy) && longRun(Span16OpacityFill) && longRun(Span16AlphaOpacityCopy) &&
              longRun(Span16AlphaOpacityFill));
  EXPECT_TRUE(longRun(Span16AlphaCopyMMX) && longRun(Span16AlphaFillMMX) && longRun(Span16OpacityCopyMMX) &&
              longRun(Span16OpacityFillMMX) && longRun(Span16AlphaOpacityCopyMMX) &&
              longRun(Span16AlphaOpacityFillMMX));
  EXPECT_TRUE(longRun(Span24Copy) && longRun(Span24Fill) && longRun(Span24AlphaCopy) && longRun(Span24AlphaFill) &&
              longRun(Span24OpacityCopy) && longRun(Span24OpacityFill) && longRun(Span24AlphaOpacityCopy) &&
              longRun(Span24AlphaOpacityFill));
}

// Every conversion routine pixel by pixel, at every run length, without
// touching the byte after the run.
TEST(ConversionSpans, EveryRunLengthConvertsEachPixelAndNothingMore) {
  // This test has no fixture, so it fills the lookup tables and sets the opacity row on its own.
  // The row matters only for the last blend below, and its index 128 keeps the opacity from being
  // full there.
  for (uint32_t i = 0; i < 256; ++i) PaletteTo565Table[i] = (i * 40503u + 7) & 0xFFFF;
  BuildBlendTables();
  CurrentOpacityRow = ScaledProductTable[128];
  std::mt19937 random(7);
  for (uint32_t n = 1; n < kSpanSlots; ++n) {
    // Three bytes per pixel serve all the source depths: the 8-bit routines read the first n
    // bytes, the 16-bit ones the first 2n and the 24-bit one all of them.
    Bytes source(3 * n), alphas(n);
    for (auto& b : source) b = static_cast<uint8_t>(random());
    for (auto& b : alphas) b = static_cast<uint8_t>(random());
    const uint32_t value = random();
    auto e565 = [](uint32_t v, uint8_t* q) {
      q[0] = static_cast<uint8_t>(Expand5Table[v & 31]);
      q[1] = static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]);
      q[2] = static_cast<uint8_t>(Expand5Table[(v >> 11) & 31]);
    };
    // Both buffers are sized for the widest target, 4 bytes per pixel, plus one byte. They are
    // compared in full, so for narrower targets everything past the run is covered too.
    Bytes t(4 * n + 1, 0xEE), want(4 * n + 1, 0xEE);
    // Refills both buffers after comparing, so each routine starts from 0xEE. Each block therefore
    // has to finish writing both t and want before it calls this.
    auto check = [&](const char* name) {
      EXPECT_EQ(t, want) << name << " n " << n;
      std::fill(t.begin(), t.end(), 0xEE);
      std::fill(want.begin(), want.end(), 0xEE);
    };
    Span8To16Copy[n](t.data(), source.data(), n);
    // Copies two bytes out of a 32-bit table entry, which are its low half on a little-endian
    // machine.
    for (uint32_t i = 0; i < n; ++i) std::memcpy(&want[2 * i], &PaletteTo565Table[source[i]], 2);
    check("8To16Copy");
    Span8To16Fill[n](t.data(), value, n);
    for (uint32_t i = 0; i < n; ++i) std::memcpy(&want[2 * i], &PaletteTo565Table[value & 0xFF], 2);
    check("8To16Fill");
    Span16To24Copy[n](t.data(), source.data(), n);
    // The alpha copy writes into want, so the check compares the two routines with each other: a
    // 24-bit target has no place for alpha and they must agree. The loop ties the plain one to the
    // expected colours, and through the check the other as well.
    Span16To24AlphaCopy[n](want.data(), source.data(), alphas.data(), n);
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t q[3];
      e565(Get16(&source[2 * i]), q);
      EXPECT_EQ(0, std::memcmp(q, &t[3 * i], 3)) << n;
    }
    check("16To24 copy and alpha copy agree");
    Span16To24Fill[n](t.data(), value, n);
    // The two fills are compared only with each other here, so the alpha of 77 must have no
    // effect.
    Span16To24AlphaFill[n](want.data(), value, 77, n);
    check("16To24 fill and alpha fill agree");
    Span16To32AlphaCopy[n](t.data(), source.data(), alphas.data(), n);
    for (uint32_t i = 0; i < n; ++i) {
      e565(Get16(&source[2 * i]), &want[4 * i]);
      // At 32 bits the alpha is stored as it is in the fourth byte. The colour is not blended with
      // the target.
      want[4 * i + 3] = alphas[i];
    }
    check("16To32AlphaCopy");
    Span16To32AlphaFill[n](t.data(), value, 77, n);
    for (uint32_t i = 0; i < n; ++i) {
      e565(value & 0xFFFF, &want[4 * i]);
      want[4 * i + 3] = 77;
    }
    check("16To32AlphaFill");
    Span24To32Copy[n](t.data(), source.data(), n);
    for (uint32_t i = 0; i < n; ++i) {
      std::memcpy(&want[4 * i], &source[3 * i], 3);
      // The 24-bit source has no alpha of its own, so each pixel comes out fully opaque.
      want[4 * i + 3] = 255;
    }
    check("24To32Copy");
    // The 24 -> 32 blends: the 24-bit rule on the colour, alpha kept.
    for (uint32_t i = 0; i < 4 * n; ++i) t[i] = want[i] = static_cast<uint8_t>(i * 31);
    Span24To32AlphaOpacityCopy[n](t.data(), source.data(), alphas.data(), n);
    // The want buffer holds the old target, and each colour byte is read just before its blended
    // value replaces it. The inner loop stops at 3, which leaves the fourth byte at its old value.
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t k = 0; k < 3; ++k)
        want[4 * i + k] = Blend24Byte(source[3 * i + k], want[4 * i + k],
                                      static_cast<uint32_t>(CurrentOpacityRow[alphas[i]]));
    check("24To32AlphaOpacityCopy");
  }
}

}  // namespace
