/*
 * Shows short texts that rise and fade over the playfield, and works out their pace, place and
 * opacity. SpawnPowerUpText numbers a text from a counter in the gameplay context, and Update
 * compares that number with the counter to age older texts faster. DrawAfter hands the time left
 * to PlacePowerUpText, which only calculates, and draws at the result. Update and DrawAfter fetch
 * the options anew, so a change to them also reaches texts already on screen.
 */
#include "game/powerups/power_up_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/gameplay_context.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

BlitType* TransparentMask() { return GetBlitTypeList().GetValue(kBlitTypeTransparentMask); }

}  // namespace

// ---------------------------------------------------------------------------
// CPowerUpTextDisplayOptions

IMPLEMENT_CLASS_INFO(CPowerUpTextDisplayOptions, CObject, 0.0f)
void CPowerUpTextDisplayOptions::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Font To Print With", PROPERTY_FIELD(CPowerUpTextDisplayOptions, m_Font),
                                              GetFontList, EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Display Time", "Seconds",
                                      PROPERTY_FIELD(CPowerUpTextDisplayOptions, m_DisplayTime), EDIT_EDITABLE, 2.0f,
                                      nullptr, 0.0f, 50.0f, 0.1f));
  info.AddProperty(new CFloatProperty("Remain Opaque", "Percent",
                                      PROPERTY_FIELD(CPowerUpTextDisplayOptions, m_RemainOpaque), EDIT_EDITABLE, 75.0f,
                                      nullptr, 0.0f, 100.0f, 0.1f));
  info.AddProperty(new CFloatProperty("Speed", "Pixels Per Second", PROPERTY_FIELD(CPowerUpTextDisplayOptions, m_Speed),
                                      EDIT_EDITABLE, 10.0f, nullptr, 0.0f, 1000.0f, 1.0f));
  info.AddProperty(new CFloatProperty("Speed Increase Per Multiple Items",
                                      PROPERTY_FIELD(CPowerUpTextDisplayOptions, m_SpeedIncreasePerItem), EDIT_EDITABLE,
                                      1.0f, nullptr, 0.0f, 100.0f, 0.1f));
  info.AddProperty(new CIntProperty("Max Height To Draw At", PROPERTY_FIELD(CPowerUpTextDisplayOptions, m_MaxHeight),
                                    EDIT_EDITABLE, 600));
}

// The index is a reference into the gameplay context, so a successful search is remembered there;
// while it stays negative, the search runs again at the next call. The list holds plain CObject
// entries, so the class is checked before the cast.
CPowerUpTextDisplayOptions& GetPowerUpTextDisplayOptions() {
  CVirtualArrayOf<CObject>& objects = GetObjectList();
  CGameplayContext& context = CGameplayContext::Current();
  int32_t& index = context.m_PowerUpTexts.optionsIndex;
  if (index < 0) index = objects.VirtualArray_Find("Power Up Text Display Options");
  if (index < 0) return context.Use(context.m_PowerUpTexts.defaults);
  CObject* object = objects.GetItem(index);
  if (!object || !object->IsKindOf(CPowerUpTextDisplayOptions::SGetClassInfo()))
    return context.Use(context.m_PowerUpTexts.defaults);
  return *static_cast<CPowerUpTextDisplayOptions*>(object);
}

// ---------------------------------------------------------------------------
// CPrintPowerUpTextAI

IMPLEMENT_CLASS_INFO(CPrintPowerUpTextAI, CSpriteAIBackground, 1.0f)
void CPrintPowerUpTextAI::DeclareProperties(CClassInfo&) {}

int32_t CPrintPowerUpTextAI::GetTextCount() { return CGameplayContext::Current().m_PowerUpTexts.textCount; }

void CPrintPowerUpTextAI::OnAttach(CSprite* sprite) {
  if (sprite) sprite->m_Damping = 1.0f;
  m_TimeLeft = GetPowerUpTextDisplayOptions().m_DisplayTime;
}

void CPrintPowerUpTextAI::Update(CSprite* sprite, int32_t) {
  const CPowerUpTextDisplayOptions& options = GetPowerUpTextDisplayOptions();
  // This is 0 for the newest text. With the increase at 1.0 and two newer texts, a tick costs 3 /
  // 60 = 0.05 s, so 2 s last about 40 ticks instead of about 120.
  const float newer = static_cast<float>(CGameplayContext::Current().m_PowerUpTexts.textCount - m_Serial);
  m_TimeLeft -= (newer * options.m_SpeedIncreasePerItem + 1.0f) / 60.0f;
  // A time that is no number (damaged options) ends the text as well.
  if (!(m_TimeLeft >= 0.0f) && sprite) sprite->Kill();
}

void CPrintPowerUpTextAI::DrawAfter(CSprite* sprite, CFrameInterface& target) {
  if (!sprite) return;
  const CPowerUpTextDisplayOptions& options = GetPowerUpTextDisplayOptions();
  CFont* font = GetFontList().GetItem(options.m_Font);
  if (!font) return;
  Rect play = CPlayfield::kScoreboardPlayRect;
  if (CPlayfield* playfield = CPlayfield::GetInstance()) play = playfield->m_PlayRect;
  const PowerUpTextPlacement place = PlacePowerUpText(options, m_TimeLeft, sprite->m_IntPosition,
                                                      font->GetTextWidth(m_Text), font->GetPointSize(), play);
  // The mask is a shared catalog entry, so an opacity left on it would carry over to whatever is
  // drawn with it next. Without the entry the text is still drawn.
  BlitType* mask = TransparentMask();
  if (mask) mask->SetOpacity(place.opacity);
  font->DrawText(target, place.x, place.y, m_Text, kJustifyCenter, 0);
  if (mask) mask->SetOpacity(1.0f);
}

PowerUpTextPlacement PlacePowerUpText(const CPowerUpTextDisplayOptions& options, float timeLeft, SIntPoint at,
                                      int32_t textWidth, int32_t pointSize, const Rect& playRect) {
  PowerUpTextPlacement place;
  const float display = options.m_DisplayTime;
  // With the defaults the last (1 - 0.75) x 2 = 0.5 s are the fade: 1 s left gives 2, cut to 1,
  // and 0.25 s left gives 0.5.
  const float fading = (1.0f - options.m_RemainOpaque / 100.0f) * display;
  // With nothing left to fade in (everything opaque, or no display time)
  // the text stays opaque; t / 0 would give no number at t = 0.
  const float opacity = fading > 0.0f ? timeLeft / fading : 1.0f;
  // Written so that a value that is no number gives 0.
  place.opacity = opacity >= 1.0f ? 1.0f : (opacity > 0.0f ? opacity : 0.0f);

  // In 64 bits with the rise kept to what a 32-bit position can take:
  // options read from a binary file or a stream are not bounded, and a
  // rise of no number counts as none.
  double rise = std::trunc((static_cast<double>(display) - timeLeft) * options.m_Speed);
  // Has to precede the clamp, which lets a NaN through; converting that to an integer would be
  // undefined.
  if (std::isnan(rise)) rise = 0.0;
  rise = std::clamp(rise, -2147483648.0, 2147483647.0);
  // Screen y grows downwards, so the rise is subtracted. With the default options, a sprite at y =
  // 580 and 0.25 s left, 1.75 x 10 = 17.5 is cut to 17; a point size of 20 then puts the top at
  // 580 - 17 - 20 = 543.
  const int64_t y = static_cast<int64_t>(std::min(options.m_MaxHeight, at.y)) - static_cast<int64_t>(rise) - pointSize;
  place.y = static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));

  // The left limit first, so that the right one wins where both apply.
  place.x = std::max(at.x, playRect.left + textWidth / 2 + 4);
  // For a play rectangle from 20 to 620 and a text 100 wide, the centre stays between 74 and 566.
  place.x = std::min(place.x, playRect.right - textWidth / 2 - 4);
  return place;
}

CSprite* SpawnPowerUpText(Vector2F point, const CString& text) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!playfield) return nullptr;
  auto* sprite = new CSprite();
  auto* behaviour = new CPrintPowerUpTextAI();
  // Raised only once a playfield is known to exist, so a call that makes nothing does not speed up
  // the texts on screen. The serial equals the counter, so the new text starts with no newer ones.
  behaviour->m_Serial = ++CGameplayContext::Current().m_PowerUpTexts.textCount;
  behaviour->m_Text = text;
  sprite->AttachAI(behaviour);
  sprite->m_Position = point;
  // DrawAfter places the text by m_IntPosition, so that has to follow the position just set.
  sprite->RefreshIntPosition();
  CSequence* sequence = GetSequenceList().GetItem(0);
  sprite->SetSequence(sequence);
  // Without a sequence at index 0 the sprite keeps the blit type it was made with.
  if (sequence) sprite->m_BlitType = sequence->GetBlitType();
  playfield->m_ForegroundList.Add(sprite);
  return sprite;
}
