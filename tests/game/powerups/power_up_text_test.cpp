// Floating power-up texts: their sprite, aging (faster while newer texts
// follow), the options object, where and how opaque they are drawn, and
// the drawing with the options' font.
#include "game/powerups/power_up_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/powerups/power_up_base.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_registry.h"
#include "tests/game/block_font.h"
#include "tests/game/powerups/power_up_fixtures.h"
#include "tests/support/catalog_reset.h"

namespace poweruptest {
namespace {

// The options object is looked for in "General Objects", which is empty
// when a case starts and emptied again when it ends.
class PowerUpTextTest : public PowerUpFixture {
 protected:
  testsupport::CatalogScope m_Objects{GetObjectList()};
};

// A block font (tests/game/block_font.h) that the fonts catalog
// can hold: white glyphs, point size 12.
class CPowerUpTestFont : public messagetest::CBlockFont {
  DECLARE_CLASS_INFO(CPowerUpTestFont)
 public:
  CPowerUpTestFont() : CBlockFont(255, 255, 255, 12.0f) {}
  // Its glyphs need no font file, so there are no defaults to look up.
  void ResetToDefaults() override {}
};
IMPLEMENT_CLASS_INFO(CPowerUpTestFont, CFont, 0.0f)
void CPowerUpTestFont::DeclareProperties(CClassInfo&) {}

// The drawn pixels' bounds in a 16-bit frame; empty when none is drawn.
Rect DrawnBounds(CFrame& frame) {
  Rect bounds{frame.GetWidth(), frame.GetHeight(), 0, 0};
  for (int32_t y = 0; y < frame.GetHeight(); ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(frame.GetPixels() + frame.GetRowOffsets()[y] * 2);
    for (int32_t x = 0; x < frame.GetWidth(); ++x) {
      if (!row[x]) continue;
      bounds.left = std::min(bounds.left, x);
      bounds.top = std::min(bounds.top, y);
      bounds.right = std::max(bounds.right, x + 1);
      bounds.bottom = std::max(bounds.bottom, y + 1);
    }
  }
  return bounds;
}

CPrintPowerUpTextAI* TextOf(CSprite* sprite) { return dynamic_cast<CPrintPowerUpTextAI*>(sprite->GetAI()); }

// Ticks until the sprite is flagged dead (at most `limit`).
int TicksToLive(CSprite* sprite, int limit = 1000) {
  int ticks = 0;
  while (!sprite->IsDead() && ticks < limit) {
    sprite->Move();
    ++ticks;
  }
  return ticks;
}

TEST_F(PowerUpTextTest, ATextIsAForegroundSpriteNumberedByTheCounter) {
  const int32_t before = CPrintPowerUpTextAI::GetTextCount();
  CSprite* first = SpawnPowerUpText({100.4f, 200.6f}, CString("Fast"));
  CSprite* second = SpawnPowerUpText({10.0f, 20.0f}, CString("Slow"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(m_Playfield.m_ForegroundList.GetHead(), first);
  EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), 2u);
  EXPECT_EQ(first->m_IntPosition.x, 100);
  EXPECT_EQ(first->m_IntPosition.y, 201);
  EXPECT_FLOAT_EQ(first->m_Damping, 1.0f);
  EXPECT_EQ(first->m_Sequence, GetSequenceList().GetItem(0));
  EXPECT_STREQ(TextOf(first)->m_Text.GetText(), "Fast");
  EXPECT_FLOAT_EQ(TextOf(first)->m_TimeLeft, 2.0f);
  EXPECT_EQ(TextOf(first)->m_Serial, before + 1);
  EXPECT_EQ(TextOf(second)->m_Serial, before + 2);
  EXPECT_EQ(CPrintPowerUpTextAI::GetTextCount(), before + 2);

  // Without a playfield nothing is made and nothing is counted.
  CPlayfield::SetInstance(nullptr);
  EXPECT_EQ(SpawnPowerUpText({0.0f, 0.0f}, CString("x")), nullptr);
  EXPECT_EQ(CPrintPowerUpTextAI::GetTextCount(), before + 2);
  CPlayfield::SetInstance(&m_Playfield);
}

TEST_F(PowerUpTextTest, AloneATextLivesTheDisplayTimeAndOlderTextsHurry) {
  CSprite* alone = SpawnPowerUpText({100.0f, 100.0f}, CString("One"));
  // 2 s at 1/60 s a tick: dead at the first update below 0.
  const int single = TicksToLive(alone);
  EXPECT_GE(single, 120);
  EXPECT_LE(single, 121);

  // Two newer texts make the oldest age three times as fast.
  CSprite* oldest = SpawnPowerUpText({100.0f, 100.0f}, CString("A"));
  SpawnPowerUpText({100.0f, 100.0f}, CString("B"));
  CSprite* newest = SpawnPowerUpText({100.0f, 100.0f}, CString("C"));
  oldest->Move();
  EXPECT_NEAR(TextOf(oldest)->m_TimeLeft, 2.0f - 3.0f / 60.0f, 1e-5f);
  newest->Move();
  EXPECT_NEAR(TextOf(newest)->m_TimeLeft, 2.0f - 1.0f / 60.0f, 1e-5f);
  const int hurried = TicksToLive(oldest);
  EXPECT_GE(hurried, 39);
  EXPECT_LE(hurried, 41);
}

TEST_F(PowerUpTextTest, TheOptionsComeFromTheGenericObjectWhenThereIsOne) {
  EXPECT_FLOAT_EQ(GetPowerUpTextDisplayOptions().m_DisplayTime, 2.0f);  // none yet: the defaults
  const int32_t index = CatalogItemOfClass::Add(GetObjectList(), "Power Up Text Display Options",
                                                CPowerUpTextDisplayOptions::SGetClassInfo());
  ASSERT_GE(index, 0);
  auto* options = static_cast<CPowerUpTextDisplayOptions*>(GetObjectList().GetItem(index));
  options->m_DisplayTime = 0.5f;
  options->m_SpeedIncreasePerItem = 0.0f;
  EXPECT_EQ(&GetPowerUpTextDisplayOptions(), options);
  CSprite* first = SpawnPowerUpText({0.0f, 0.0f}, CString("A"));
  SpawnPowerUpText({0.0f, 0.0f}, CString("B"));
  // No hurry from newer texts: 30 ticks.
  const int ticks = TicksToLive(first);
  EXPECT_GE(ticks, 30);
  EXPECT_LE(ticks, 31);
}

TEST_F(PowerUpTextTest, TheTextIsDrawnCentredAboveItsPlaceWithTheOptionsFont) {
  CSprite* sprite = SpawnPowerUpText({300.0f, 300.0f}, CString("ABCD"));
  CFrame target;
  target.Create(640, 480, 16);
  target.FillBytes(0);
  // No font in the options: nothing drawn.
  sprite->Draw(target);
  EXPECT_TRUE(DrawnBounds(target).IsEmpty());

  RegisterClassInfo(&CPowerUpTestFont::SGetClassInfo);
  // Glyphs are made at the display depth and drawn as the game's fonts are.
  SetScreenBitDepth(16);
  const int32_t font = CatalogItemOfClass::Add(GetFontList(), "PowerUp Test Font", CPowerUpTestFont::SGetClassInfo());
  ASSERT_GE(font, 0);
  GetFontList().GetItem(font)->SetBlitTypeIndex(kBlitTypeTransparentMask);
  const int32_t index = CatalogItemOfClass::Add(GetObjectList(), "Power Up Text Display Options",
                                                CPowerUpTextDisplayOptions::SGetClassInfo());
  static_cast<CPowerUpTextDisplayOptions*>(GetObjectList().GetItem(index))->m_Font = font;
  BlitType* mask = GetBlitTypeList().GetValue(kBlitTypeTransparentMask);

  sprite->Draw(target);
  const Rect drawn = DrawnBounds(target);
  ASSERT_FALSE(drawn.IsEmpty());
  EXPECT_EQ(drawn.top, 300 - 12);  // the text's top one point size above its place
  EXPECT_NEAR((drawn.left + drawn.right) / 2.0, 300.0, 3.0);
  EXPECT_FLOAT_EQ(mask->GetOpacity(), 1.0f);

  // Fully faded at the end: drawn at opacity 0, so nothing shows.
  target.FillBytes(0);
  TextOf(sprite)->m_TimeLeft = 0.0f;
  sprite->Draw(target);
  EXPECT_TRUE(DrawnBounds(target).IsEmpty());
  EXPECT_FLOAT_EQ(mask->GetOpacity(), 1.0f);
}

TEST(PowerUpTextPlacementTest, RiseFadeHeightLimitAndThePlayRectangle) {
  CPowerUpTextDisplayOptions defaults;
  CPowerUpTextDisplayOptions opaque;
  opaque.m_RemainOpaque = 100.0f;
  CPowerUpTextDisplayOptions instant;
  instant.m_DisplayTime = 0.0f;
  const Rect play = CPlayfield::kScoreboardPlayRect;  // 11..626
  const Rect wide = CPlayfield::kFullScreenPlayRect;
  const struct {
    const char* what;
    const CPowerUpTextDisplayOptions* options;
    float timeLeft;
    SIntPoint at;
    int32_t width;
    Rect rect;
    int32_t x, y;
    float opacity;
  } cases[] = {
      {"new", &defaults, 2.0f, {300, 300}, 40, play, 300, 300 - 12, 1.0f},
      {"still opaque at the last quarter", &defaults, 0.5f, {300, 300}, 40, play, 300, 300 - 15 - 12, 1.0f},
      {"half faded", &defaults, 0.25f, {300, 300}, 40, play, 300, 300 - 17 - 12, 0.5f},
      {"risen 20 px at the end", &defaults, 0.0f, {300, 300}, 40, play, 300, 300 - 20 - 12, 0.0f},
      {"caught below the limit", &defaults, 2.0f, {300, 620}, 40, play, 300, 600 - 12, 1.0f},
      {"near the left wall", &defaults, 2.0f, {20, 300}, 100, play, 11 + 50 + 4, 288, 1.0f},
      {"odd width", &defaults, 2.0f, {20, 300}, 101, play, 11 + 50 + 4, 288, 1.0f},
      {"near the right wall", &defaults, 2.0f, {620, 300}, 100, play, 626 - 50 - 4, 288, 1.0f},
      {"right wall without a scoreboard", &defaults, 2.0f, {620, 300}, 100, wide, 620, 288, 1.0f},
      {"wider than the field", &defaults, 2.0f, {300, 300}, 700, play, 626 - 350 - 4, 288, 1.0f},
      {"all opaque to the end", &opaque, 0.0f, {300, 300}, 40, play, 300, 300 - 20 - 12, 1.0f},
      {"no display time", &instant, 0.0f, {300, 300}, 40, play, 300, 288, 1.0f},
  };
  for (const auto& c : cases) {
    const PowerUpTextPlacement place = PlacePowerUpText(*c.options, c.timeLeft, c.at, c.width, 12, c.rect);
    EXPECT_EQ(place.x, c.x) << c.what;
    EXPECT_EQ(place.y, c.y) << c.what;
    EXPECT_FLOAT_EQ(place.opacity, c.opacity) << c.what;
  }
  // Options read from a binary file are not bounded: a rise too large for
  // a position stops at the end of the 32-bit range, and a time that is no
  // number draws nothing, where it appeared.
  CPowerUpTextDisplayOptions racing;
  racing.m_Speed = 1e30f;
  EXPECT_EQ(PlacePowerUpText(racing, 0.0f, {300, 300}, 40, 12, play).y, 300 - INT32_MAX - 12);
  const PowerUpTextPlacement lost = PlacePowerUpText(defaults, std::nanf(""), {300, 300}, 40, 12, play);
  EXPECT_EQ(lost.opacity, 0.0f);
  EXPECT_EQ(lost.y, 288);

  // The text that started 4 px inside the left wall.
  const PowerUpTextPlacement left = PlacePowerUpText(defaults, 2.0f, {20, 300}, 100, 12, play);
  EXPECT_EQ(left.x - 50, play.left + 4);
}

}  // namespace
}  // namespace poweruptest
