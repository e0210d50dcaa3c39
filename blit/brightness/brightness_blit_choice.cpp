/*
 * Maps the screen's brightness to a blit type in two steps: a pure choice of kind and level, then
 * a lookup that sets the level on the shared type object.
 */
#include "blit/brightness/brightness_blit_choice.h"

#include "blit/brightness/brightness_blit_types.h"

BrightnessBlitChoice ChooseBrightnessBlit(float brightness, float fadeLevel, bool is565) {
  float x = brightness * fadeLevel - 1.0f;
  if (!(x == x)) x = 0.0f;
  if (x > 2.0f) x = 2.0f;
  if (x < -2.0f) x = -2.0f;
  auto level = static_cast<int32_t>(x * 128.0f);
  // Brightness 0.8 without a fade gives x = -0.2, first -25, then -51, so it darkens at 51.
  if (level < 0) level = static_cast<int32_t>(x * 256.0f);
  // These are the smallest levels that move a channel: 4 >> 2 = 1 for six-bit green, 8 >> 3 = 1
  // for five bits.
  const int32_t threshold = is565 ? 4 : 8;
  if (level >= threshold) return {is565 ? BrightnessBlitKind::kBrighten : BrightnessBlitKind::kBrighten555, level};
  if (level <= -threshold) return {is565 ? BrightnessBlitKind::kDarken : BrightnessBlitKind::kDarken555, -level};
  return {is565 ? BrightnessBlitKind::kNormal : BrightnessBlitKind::kConvert555, 0};
}

BlitType* UseBrightnessBlit(const BrightnessBlitChoice& choice, BlitType* normal) {
  LevelBlitType* type = nullptr;
  switch (choice.kind) {
    case BrightnessBlitKind::kNormal: return normal;
    case BrightnessBlitKind::kConvert555: return &GetConvert555BlitType();
    case BrightnessBlitKind::kBrighten: type = &GetBrightenBlitType(); break;
    case BrightnessBlitKind::kDarken: type = &GetDarkenBlitType(); break;
    case BrightnessBlitKind::kBrighten555: type = &GetBrighten555BlitType(); break;
    case BrightnessBlitKind::kDarken555: type = &GetDarken555BlitType(); break;
  }
  // The kinds without a level have already returned.
  type->SetLevel(choice.level);
  return type;
}
