/*
 * Turns the screen's brightness and fade into a blit kind and level, then hands out the blit type
 * with that level set, which has to happen before each blit because the type objects are shared.
 */
#include "blit/brightness/screen_blit_choice.h"

#include "blit/brightness/brightness_blit_types.h"

ScreenBlitChoice ChooseScreenBlit(float brightness, float fadeLevel, bool is565) {
  float x = brightness * fadeLevel - 1.0f;
  if (!(x == x)) x = 0.0f;
  if (x > 2.0f) x = 2.0f;
  if (x < -2.0f) x = -2.0f;
  auto level = static_cast<int32_t>(x * 128.0f);
  // A product of 1.5 gives level 64; a product of 0.5 first gives -64 and is rescaled to -128.
  if (level < 0) level = static_cast<int32_t>(x * 256.0f);
  // Smaller levels shift down to a zero offset: level >> 2 below 4, level >> 3 below 8.
  const int32_t threshold = is565 ? 4 : 8;
  if (level >= threshold) return {is565 ? ScreenBlitKind::kBrighten : ScreenBlitKind::kBrighten555, level};
  if (level <= -threshold) return {is565 ? ScreenBlitKind::kDarken : ScreenBlitKind::kDarken555, -level};
  return {is565 ? ScreenBlitKind::kNormal : ScreenBlitKind::kConvert555, 0};
}

BlitType* UseScreenBlit(const ScreenBlitChoice& choice, BlitType* normal) {
  LevelBlitType* type = nullptr;
  switch (choice.kind) {
    case ScreenBlitKind::kNormal: return normal;
    case ScreenBlitKind::kConvert555: return &GetConvert555BlitType();
    case ScreenBlitKind::kBrighten: type = &GetBrightenBlitType(); break;
    case ScreenBlitKind::kDarken: type = &GetDarkenBlitType(); break;
    case ScreenBlitKind::kBrighten555: type = &GetBrighten555BlitType(); break;
    case ScreenBlitKind::kDarken555: type = &GetDarken555BlitType(); break;
  }
  type->SetLevel(choice.level);
  return type;
}
