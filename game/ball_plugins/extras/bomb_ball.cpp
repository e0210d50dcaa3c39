/*
 * Runs a ball's bomb on one charge flag that drawing, detonation and recharging share. Detonate
 * spends the charge on a sound, an effect and an area blast; Refresh and Recharge set it again,
 * and DrawOverlay shows which state holds. Ball, sprite and playfield are looked up at each call,
 * so no pointer to them is kept here.
 */
#include "game/ball_plugins/extras/bomb_ball.h"

#include "app/sound/sound_list.h"
#include "bricks/base/brick_base.h"
#include "game/ball/ball_ai.h"
#include "game/ball_plugins/plug_in_support.h"
#include "game/game_sound.h"
#include "game/playfield/playfield.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

IMPLEMENT_CLASS_INFO(CBallPlugInBombBall, CBallPlugIn, 0.0f)
void CBallPlugInBombBall::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Charged Overlay Sequence",
                                              PROPERTY_FIELD(CBallPlugInBombBall, m_ChargedOverlay), GetSequenceList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty(
      "Idle Overlay Sequence", PROPERTY_FIELD(CBallPlugInBombBall, m_IdleOverlay), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty(
      "Detonate Sequence", PROPERTY_FIELD(CBallPlugInBombBall, m_DetonateSequence), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Detonate Sound", PROPERTY_FIELD(CBallPlugInBombBall, m_DetonateSound),
                                              GetSoundList, EDIT_EDITABLE));
  // The defaults given for the radii and the delay repeat the member initialisers in the header,
  // so a change to one needs the same change to the other.
  info.AddProperty(new CFloatProperty("Radius Of Explosion X", PROPERTY_FIELD(CBallPlugInBombBall, m_RadiusX),
                                      EDIT_EDITABLE, 100.0f));
  info.AddProperty(new CFloatProperty("Radius Of Explosion Y", PROPERTY_FIELD(CBallPlugInBombBall, m_RadiusY),
                                      EDIT_EDITABLE, 100.0f));
  info.AddProperty(new CFloatProperty("Explosion Delay", "Seconds",
                                      PROPERTY_FIELD(CBallPlugInBombBall, m_ExplosionDelay), EDIT_EDITABLE, 0.1f));
}

void CBallPlugInBombBall::OnAdded() {}

void CBallPlugInBombBall::Refresh() { m_Charged = 1; }

void CBallPlugInBombBall::DrawOverlay(CFrameInterface& target) {
  CBallAI* ball = GetOwner();
  // An index of 0 gives a null sequence, for which DrawClockFrameAt draws nothing; the same holds
  // for a null sprite.
  ballplugins::DrawClockFrameAt(target, ballplugins::SetSequenceAt(m_Charged ? m_ChargedOverlay : m_IdleOverlay),
                                ball ? ball->GetSprite() : nullptr);
}

bool CBallPlugInBombBall::Detonate() {
  // An uncharged bomb stops here, before any sound or effect, and the false tells the caller that
  // nothing went off.
  if (!m_Charged) return false;
  PlayGameSound(m_DetonateSound);
  CBallAI* ball = GetOwner();
  CSprite* sprite = ball ? ball->GetSprite() : nullptr;
  CPlayfield* playfield = CPlayfield::GetInstance();
  // The effect is optional: without a sprite, a playfield or a set sequence it is skipped, and the
  // charge is spent all the same.
  if (sprite && playfield)
    if (CSequence* effect = ballplugins::SetSequenceAt(m_DetonateSequence))
      playfield->SpawnEffectAtSprite(*sprite, effect);
  ExplodeBricksInArea(sprite, m_RadiusX, m_RadiusY, m_ExplosionDelay);
  m_Charged = 0;
  return true;
}

void CBallPlugInBombBall::Recharge(CBallAI& ball) {
  // The downcast holds because the look-up asks for this class's own record.
  if (auto* bomb = static_cast<CBallPlugInBombBall*>(ball.FindPlugIn(CBallPlugInBombBall::SGetClassInfo())))
    bomb->m_Charged = 1;
}
