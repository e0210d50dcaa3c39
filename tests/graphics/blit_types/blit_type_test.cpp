/*
 * Checks the state a blit type keeps and the way it picks a drawing routine for a pair of frames.
 * One opacity value drives alpha, level and opaqueness, whether it is set directly or loaded from
 * a stream. Routines are stored under depth and compression keys, and a lookup scans them unless
 * the last answer still applies. Frames that count depth queries make that scan visible, so the
 * cache is tested without access to its fields. The registry test uses a shared list and depends
 * on what was added to it earlier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "foundation/files/streams/file_stream.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/pixel_packing.h"
#include "tests/graphics/support/recording_frame.h"
#include "tests/graphics/support/test_blit_types.h"

namespace {

// Overrides nothing but the destructor, so the tests see the base class's own defaults.
class PlainBlitType : public BlitType {
 public:
  ~PlainBlitType() override = default;
};

// The routines are told apart by address alone and are not called here, so their bodies can stay
// empty.
void RoutineA(CFrameInterface&, const Rect*, CFrameInterface&, const Rect*, BlitType*) {}
void RoutineB(CFrameInterface&, const Rect*, CFrameInterface&, const Rect*, BlitType*) {}
void RoutineC(CFrameInterface&, const Rect*, CFrameInterface&, const Rect*, BlitType*) {}

// A frame of given format flags that counts how often its depth is asked
// for: FindRoutine asks only when it scans.
class FormatFrame : public CRecordingFrame {
 public:
  explicit FormatFrame(uint32_t flags) : flags_(flags) {}
  uint32_t GetFormatFlags() const override { return flags_; }
  int32_t GetBitDepth() const override {
    ++depthQueries;
    return BitDepthOfFlags(flags_);
  }
  // Mutable because the count goes up inside a const getter.
  mutable int depthQueries = 0;

 private:
  uint32_t flags_;
};

}  // namespace

TEST(BlitType, NewTypeState) {
  PlainBlitType type;
  EXPECT_EQ(type.GetOpacity(), 1.0f);
  EXPECT_TRUE(type.IsOpaque());
  EXPECT_EQ(type.GetAlpha(), 255);
  EXPECT_EQ(type.GetOpacityLevel(), 0);
  EXPECT_EQ(type.GetRoutineCount(), 0u);
  EXPECT_EQ(type.GetPalette()->GetTable(), nullptr);
  EXPECT_EQ(type.Extension(nullptr, nullptr), 0);
  EXPECT_TRUE(type.IsUnscaled());
  EXPECT_EQ(type.GetTraits(), 0u);
  FormatFrame frame(0);
  EXPECT_EQ(type.FindRoutine(frame, frame), nullptr);
}

TEST(BlitType, SetOpacityDerivesAlphaAndLevel) {
  InitColorTables(nullptr, nullptr);
  // Level runs against alpha: 255 gives 0 and 0 gives 5. For 0.25, 63.75 rounds to alpha 64. The
  // 2e9 rows need clamping before the integer conversion, since 2e9 * 255 does not fit in 32 bits.
  const struct {
    float opacity;
    int32_t alpha, level;
  } cases[] = {
      {1.0f, 255, 0}, {0.5f, 128, 2}, {0.0f, 0, 5},  {0.2f, 51, 4},  {0.25f, 64, 4},
      {1.7f, 255, 0}, {-0.3f, 0, 5},  {2e9f, 255, 0}, {-2e9f, 0, 5},
  };
  PlainBlitType type;
  for (const auto& c : cases) {
    type.SetOpacity(c.opacity);
    EXPECT_EQ(type.GetOpacity(), c.opacity) << "kept as given";
    EXPECT_EQ(type.GetAlpha(), c.alpha) << c.opacity;
    EXPECT_EQ(type.GetOpacityLevel(), c.level) << c.opacity;
    // Opaque means exactly 1.0, so 1.7 is not opaque although its alpha is 255.
    EXPECT_EQ(type.IsOpaque(), c.opacity == 1.0f);
  }
  // NaN sits outside the table because it never equals itself, which would fail the "kept as
  // given" check.
  type.SetOpacity(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(type.GetAlpha(), 0);
  EXPECT_FALSE(type.IsOpaque());
}

TEST(BlitType, OpacityTravelsAsFourBytes) {
  InitColorTables(nullptr, nullptr);
  PlainBlitType type;
  type.SetOpacity(0.25f);
  CMemoryStream stream;
  type.SaveOpacity(stream);
  ASSERT_EQ(stream.GetSize(), 4);
  // 0.25f is 0x3E800000, stored low byte first. The leading zero bytes rule out a string
  // comparison.
  EXPECT_EQ(std::memcmp(stream.GetData(), "\x00\x00\x80\x3e", 4), 0);

  PlainBlitType other;
  stream.Seek(0);
  other.LoadOpacity(stream);
  EXPECT_EQ(other.GetOpacity(), 0.25f);
  EXPECT_EQ(other.GetAlpha(), 64);
  EXPECT_EQ(other.GetOpacityLevel(), 4);
  other.LoadOpacity(stream);  // nothing left to read
  EXPECT_EQ(other.GetOpacity(), 0.25f);

  CMemoryStream big;
  // Written raw to show that loading keeps an out-of-range opacity and still clamps the alpha
  // derived from it.
  const float tooOpaque = 1.7f;
  big.Write(&tooOpaque, 4);
  big.Seek(0);
  other.LoadOpacity(big);
  EXPECT_EQ(other.GetOpacity(), 1.7f);
  EXPECT_EQ(other.GetAlpha(), 255);
}

TEST(BlitType, RoutineTableAndTheOnePairCache) {
  PlainBlitType type;
  type.AddRoutine(16, 4, 16, 0, &RoutineA);
  type.AddRoutine(16, 0, 16, 0, &RoutineC);
  // All four keys match the first entry, so slot 0 is overwritten in place and slot 1 keeps its
  // position.
  const BlitEntry* entry = type.AddRoutine(16, 4, 16, 0, &RoutineB);
  EXPECT_EQ(type.GetRoutineCount(), 2u) << "the same keys replace";
  EXPECT_EQ(entry, &type.GetRoutineEntry(0));
  EXPECT_EQ(type.GetRoutineEntry(0).routine, &RoutineB);
  EXPECT_EQ(type.GetRoutineEntry(1).sourceCompression, 0);

  FormatFrame rle(kFrame16Bit | kFrameKindRle16);
  FormatFrame screen(kFrame16Bit);
  FormatFrame borrowedScreen(kFrame16Bit | kFrameBorrowed);
  FormatFrame bands(kFrame8Bit | kFrameKindRle8);
  EXPECT_EQ(type.FindRoutine(rle, screen), &RoutineB);
  // One scan asks each frame once: 1 + 1 = 2.
  EXPECT_EQ(rle.depthQueries + screen.depthQueries, 2);
  // The same pair again, and a pair that differs only outside the key: no
  // scan.
  EXPECT_EQ(type.FindRoutine(rle, screen), &RoutineB);
  EXPECT_EQ(type.FindRoutine(rle, borrowedScreen), &RoutineB);
  EXPECT_EQ(rle.depthQueries + screen.depthQueries + borrowedScreen.depthQueries, 2);

  // No entry: none, and that answer is cached too.
  EXPECT_EQ(type.FindRoutine(bands, screen), nullptr);
  EXPECT_EQ(bands.depthQueries, 1);
  EXPECT_EQ(type.FindRoutine(bands, screen), nullptr);
  EXPECT_EQ(bands.depthQueries, 1);

  // A routine added later is found although the pair's answer was cached.
  type.AddRoutine(8, 2, 16, 0, &RoutineA);
  EXPECT_EQ(type.FindRoutine(bands, screen), &RoutineA);
  // Replacing a routine must also drop the cached answer, or the next lookup would still return
  // RoutineA.
  type.AddRoutine(8, 2, 16, 0, &RoutineC);
  EXPECT_EQ(type.FindRoutine(bands, screen), &RoutineC);
  EXPECT_EQ(type.FindRoutine(screen, screen), &RoutineC);
}

TEST(BlitType, RegistryListsTypesByPosition) {
  PlainBlitType first, second;
  BlitTypeList& list = GetBlitTypeList();
  EXPECT_EQ(&list, &GetBlitTypeList());
  // Positions 0 and 1 hold only if nothing was added to the shared list earlier in the process.
  EXPECT_EQ(list.Add("Normal", &first), 0);
  EXPECT_EQ(list.Add("Transparent Mask", &second), 1);
  EXPECT_EQ(list.GetValue(1), &second);
  EXPECT_EQ(list.GetValue(7), nullptr);
  EXPECT_EQ(list.FindValue(&second), 1);
  EXPECT_STREQ(list.GetItemName(0), "Normal");
  EXPECT_STREQ(kRegisteredBlitTypeNames[kBlitTypeNormalScale], "Normal Scale");
}
