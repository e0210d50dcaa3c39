/*
 * Gives the plug-in operations other than OnAdded a neutral default, so a concrete plug-in
 * overrides only what its power changes.
 */
#include "game/ball/ball_plug_in.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CBallPlugIn, CObject, 1.0f)
void CBallPlugIn::DeclareProperties(CClassInfo&) {}

void CBallPlugIn::OnMessage(CMessage&) {}
void CBallPlugIn::SetOwner(CBallAI* owner) { m_Owner = owner; }
bool CBallPlugIn::IsCompatibleWith(CBallPlugIn*) { return true; }
bool CBallPlugIn::KeepsFullDamageWhenSmall() { return false; }
void CBallPlugIn::Refresh() {}
bool CBallPlugIn::PassesThrough(CSprite*, const CollisionMotion&) { return false; }
// kNotRuled keeps the search going, so a plug-in without its own override leaves the hit to the
// others and the brick.
EBrickStrike CBallPlugIn::StrikeBrick(CBrickBase&, Vector2F) { return EBrickStrike::kNotRuled; }
void CBallPlugIn::Update() {}
void CBallPlugIn::DrawOverlay(CFrameInterface&) {}
void CBallPlugIn::ApplyAppearance() {}
void CBallPlugIn::OnBrickDestroyed(CBrickBase*) {}
