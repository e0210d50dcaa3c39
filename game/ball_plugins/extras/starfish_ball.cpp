/*
 * Keeps a starfish in play when its ball is lost, by moving it to another ball or to the ship.
 * OnMessage reacts to the ball leaving play and calls GiveStarfishToNearestBall, which searches
 * the playfield's ball list and attaches a newly made plug-in to its choice; only if that fails
 * does the ship get a pending one.
 */
#include "game/ball_plugins/extras/starfish_ball.h"

#include "foundation/messages/message.h"
#include "game/ball/ball_ai.h"
#include "game/ball_plugins/plug_in_support.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"

IMPLEMENT_CLASS_INFO(CBallPlugInStarFish, CBallPlugIn, 1.0f)
void CBallPlugInStarFish::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Underwater");
  info.AddProperty(new CItemReferenceProperty("Image", PROPERTY_FIELD(CBallPlugInStarFish, m_Image), GetSequenceList,
                                              EDIT_EDITABLE, "Starfish Ball Overlay"));
  info.AddProperty(new CItemReferenceProperty("Small Image", PROPERTY_FIELD(CBallPlugInStarFish, m_SmallImage),
                                              GetSequenceList, EDIT_EDITABLE, "Starfish overlay small"));
}

void CBallPlugInStarFish::OnAdded() {}

void CBallPlugInStarFish::OnMessage(CMessage& message) {
  if (message.m_Type != MessageTypeFromName("BallOutOfPlay")) return;
  CBallAI* ball = GetOwner();
  CSprite* sprite = ball ? ball->GetSprite() : nullptr;
  if (!sprite) return;
  // This ball still carries its own starfish, so it is never chosen.
  const Vector2F centre = sprite->m_Position;
  if (GiveStarfishToNearestBall(&centre)) return;
  if (CShipAI* ship = GetShipAI()) ship->AddPendingStarfish();
}

void CBallPlugInStarFish::DrawOverlay(CFrameInterface& target) {
  CBallAI* ball = GetOwner();
  if (!ball) return;
  // Uses SequenceAt and not SetSequenceAt, so index 0 here is a real catalog item and is drawn.
  ballplugins::DrawClockFrameAt(target, ballplugins::SequenceAt(ball->m_Small ? m_SmallImage : m_Image),
                                ball->GetSprite());
}

bool GiveStarfishToNearestBall(const Vector2F* position) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!playfield) return false;
  CBallAI* chosen = nullptr;
  // Larger than the square of any distance on the playfield, so the first ball that qualifies is
  // always taken.
  float best = 1e14f;
  for (CSprite* sprite = playfield->m_BallList.GetHead(); sprite; sprite = sprite->m_Next) {
    auto* ball = dynamic_cast<CBallAI*>(sprite->GetAI());
    if (!ball || sprite->IsDead() || ball->FindPlugIn(CBallPlugInStarFish::SGetClassInfo())) continue;
    if (!position) {
      // Without a position each ball that qualifies replaces the one before, which leaves the last
      // in the list.
      chosen = ball;
      continue;
    }
    const Vector2F d = sprite->m_Position - *position;
    // Squared distances order the balls just as real ones do, so no root is needed. The strict
    // comparison below keeps the earlier of two equal balls.
    const float distance = d.x * d.x + d.y * d.y;
    if (distance < best) {
      best = distance;
      chosen = ball;
    }
  }
  if (!chosen) return false;
  auto* starfish = new CBallPlugInStarFish();
  // A new plug-in has both image indices at 0; the reset gives it the named default images before
  // it joins the ball.
  starfish->ResetToDefaults();
  chosen->AddPlugIn(starfish);
  return true;
}

bool GiveStarfishToAnyBall() { return GiveStarfishToNearestBall(nullptr); }
