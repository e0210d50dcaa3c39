/*
 * Draws the path a ball is about to take as a chain of clipped line segments. DrawOverlay decides
 * whether the line shows and which way it runs, then starts TraceDown or TraceUp; these call
 * themselves, each time drawing one segment with DrawSegment and taking the next heading from
 * NextDirection. The owner is checked only in DrawOverlay, and the traces rely on that check.
 */
#include "game/ball_plugins/extras/laser_sight.h"

#include <cmath>

#include "game/ball/ball_ai.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "graphics/colour/color_property.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/frame/lines/line_clipping.h"
#include "objects/classes/class_info.h"
#include "objects/properties/numeric_properties.h"

IMPLEMENT_CLASS_INFO(CPowerUpLaserSight, CBallPlugIn, 0.0f)
void CPowerUpLaserSight::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CFloatProperty("OnRange", "Pixels", PROPERTY_FIELD(CPowerUpLaserSight, m_OnRange), EDIT_EDITABLE, 500.0f));
  info.AddProperty(new CColorProperty("Laser Color", PROPERTY_FIELD(CPowerUpLaserSight, m_LaserColor), EDIT_EDITABLE,
                                      255, 100, 100, 255));
}

void CPowerUpLaserSight::OnAdded() {}

void CPowerUpLaserSight::DrawOverlay(CFrameInterface& target) {
  CBallAI* ball = GetOwner();
  CSprite* sprite = ball ? ball->GetSprite() : nullptr;
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!sprite || !playfield) return;
  const Vector2F v = sprite->m_Velocity;
  // The y axis points down, so a negative y velocity is a rising ball.
  if (v.y < 0.0f) return;
  CSprite* ship = playfield->m_ShipList.GetHead();
  // With the default range, a ship at y 440 and a ball at y 100 are 340 apart and the line shows.
  // The negated test also leaves out a distance that is not a number.
  if (!ship || !(ship->m_Position.y - sprite->m_Position.y < m_OnRange)) return;
  if (v.x != 0.0f || v.y != 0.0f) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    TraceDown(target, sprite->m_Position, v * (1.0f / length), kBounces);
  } else {
    // An angle of 0 gives the direction (0, -1), straight up; a positive one leans to the right.
    const float theta = ball->GetShipHitAngle(ship);
    TraceUp(target, sprite->m_Position, {std::sin(theta), -std::cos(theta)}, kBounces);
  }
}

// Writes the end and the cut flag only when it returns true, so callers must stop on false.
bool CPowerUpLaserSight::DrawSegment(CFrameInterface& target, Vector2F start, Vector2F direction, Vector2F* end,
                                     bool* cut) {
  const Rect play = GetOwner()->GetPlayRect();
  const FloatRect window{static_cast<float>(play.left), static_cast<float>(play.top), static_cast<float>(play.right),
                         static_cast<float>(play.bottom)};
  Vector2F from = start;
  // The unclipped end is kept because the clip changes its points in place; comparing the two
  // afterwards tells whether a wall shortened the segment.
  const Vector2F full = start + direction * kSegmentLength;
  Vector2F to = full;
  if (!ClipLineFloat(&window, &from.x, &from.y, &to.x, &to.y)) return false;
  target.DrawLineF(from.x, from.y, to.x, to.y, &m_LaserColor);
  *end = to;
  *cut = to.x != full.x || to.y != full.y;
  return true;
}

Vector2F CPowerUpLaserSight::NextDirection(Vector2F direction, bool cut) {
  // A segment that ran out of length inside the field met no wall: the path
  // goes on straight.
  return cut ? Vector2F{-direction.x, direction.y} : direction;
}

void CPowerUpLaserSight::TraceDown(CFrameInterface& target, Vector2F start, Vector2F direction, int32_t bouncesLeft) {
  Vector2F end;
  bool cut = false;
  if (!DrawSegment(target, start, direction, &end, &cut)) return;
  const float bottom = static_cast<float>(GetOwner()->GetPlayRect().bottom);
  // The pixel of slack lets an end clipped just inside the bottom edge count as having reached it.
  // Going straight on uses up a bounce as well, which bounds the recursion.
  if (end.y < bottom - 1.0f && bouncesLeft > 0) TraceDown(target, end, NextDirection(direction, cut), bouncesLeft - 1);
}

void CPowerUpLaserSight::TraceUp(CFrameInterface& target, Vector2F start, Vector2F direction, int32_t bouncesLeft) {
  Vector2F end;
  bool cut = false;
  if (!DrawSegment(target, start, direction, &end, &cut)) return;
  const float top = static_cast<float>(GetOwner()->GetPlayRect().top);
  if (end.y > top + 1.0f && bouncesLeft > 0) TraceUp(target, end, NextDirection(direction, cut), bouncesLeft - 1);
}
