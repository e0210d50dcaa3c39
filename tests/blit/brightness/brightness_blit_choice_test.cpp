// The screen's choice of blit type for "Normal" blits onto 16-bit screens.
#include <gtest/gtest.h>

#include <limits>

#include "blit/brightness/brightness_blit_types.h"
#include "blit/brightness/brightness_blit_choice.h"
#include "blit/normal_blit_type.h"

namespace {

using Kind = BrightnessBlitKind;

TEST(BrightnessBlitChoice, ByBrightnessFadeAndPixelFormat) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kHuge = std::numeric_limits<float>::max();
  const struct {
    float brightness, fade;
    bool is565;
    Kind kind;
    int32_t level;
  } cases[] = {
      // 5-6-5: darken below -4, "Normal" between, brighten from 4.
      {1.0f, 1.0f, true, Kind::kNormal, 0},
      {1.0f, 0.5f, true, Kind::kDarken, 128},  // x = -0.5: trunc(-0.5 x 256)
      {1.02f, 1.0f, true, Kind::kNormal, 0},   // L = 2
      {1.05f, 1.0f, true, Kind::kBrighten, 6},
      {1.04f, 1.0f, true, Kind::kBrighten, 5},  // 0.04 x 128 = 5.12
      {1.03f, 1.0f, true, Kind::kNormal, 0},    // L = 3
      {0.99f, 1.0f, true, Kind::kNormal, 0},    // trunc(-1.28) = -1, then trunc(-2.56) = -2
      {0.98f, 1.0f, true, Kind::kDarken, 5},    // -0.02 x 256 = -5.12
      {1.0f, 0.0f, true, Kind::kDarken, 256},   // black: SetLevel holds 256 to 255
      {2.0f, 1.0f, true, Kind::kBrighten, 128},
      {1.2f, 0.5f, true, Kind::kDarken, 102},   // x = -0.4
      // 5-5-5: the same levels with thresholds of 8; convert in between.
      {1.0f, 1.0f, false, Kind::kConvert555, 0},
      {1.05f, 1.0f, false, Kind::kConvert555, 0},  // L = 6
      {1.07f, 1.0f, false, Kind::kBrighten555, 8},
      {1.0f, 0.5f, false, Kind::kDarken555, 128},
      {0.97f, 1.0f, false, Kind::kConvert555, 0},  // -0.03 x 256 = -7.68
      // Factors that are not numbers or too large stay within the levels.
      {kNaN, 1.0f, true, Kind::kNormal, 0},
      {kHuge, kHuge, true, Kind::kBrighten, 256},
      {-kHuge, 1.0f, false, Kind::kDarken555, 512},
  };
  for (const auto& c : cases) {
    const BrightnessBlitChoice choice = ChooseBrightnessBlit(c.brightness, c.fade, c.is565);
    EXPECT_EQ(choice.kind, c.kind) << c.brightness << " x " << c.fade << (c.is565 ? " 5-6-5" : " 5-5-5");
    EXPECT_EQ(choice.level, c.level) << c.brightness << " x " << c.fade << (c.is565 ? " 5-6-5" : " 5-5-5");
  }
}

TEST(BrightnessBlitChoice, UseSetsTheLevelOfTheSharedType) {
  NormalBlitType normal(false);
  EXPECT_EQ(UseBrightnessBlit(ChooseBrightnessBlit(1.0f, 1.0f, true), &normal), &normal);
  EXPECT_EQ(UseBrightnessBlit(ChooseBrightnessBlit(1.0f, 1.0f, false), &normal), &GetConvert555BlitType());
  const struct {
    float brightness, fade;
    bool is565;
    LevelBlitType* type;
    int32_t level;
  } cases[] = {
      {1.0f, 0.5f, true, &GetDarkenBlitType(), 128},  {1.05f, 1.0f, true, &GetBrightenBlitType(), 6},
      {1.0f, 0.0f, true, &GetDarkenBlitType(), 255},  {1.5f, 1.0f, false, &GetBrighten555BlitType(), 64},
      {1.0f, 0.75f, false, &GetDarken555BlitType(), 64},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UseBrightnessBlit(ChooseBrightnessBlit(c.brightness, c.fade, c.is565), &normal), c.type);
    EXPECT_EQ(c.type->GetLevel(), c.level);
  }
}

}  // namespace
