/*
 * Makes a moving ball fire laser shots at random moments. OnAdded turns the saved settings, held
 * in seconds and degrees, into per-tick values that Update fires from; until it has run the fire
 * chance is 0 and no shot comes out. A tick that passes the checks draws one random number against
 * the chance and, on success, a second one for the direction, then builds the shot's sprite.
 */
#include "game/ball_plugins/elements/ball_laser.h"

#include <cmath>

#include "app/sound/sound_list.h"
#include "foundation/math/fast_math.h"
#include "foundation/system/random.h"
#include "game/ball/ball_ai.h"
#include "game/ball_plugins/plug_in_support.h"
#include "game/game_sound.h"
#include "game/playfield/playfield.h"
#include "game/shots/shot_ball_laser.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// Radians per degree: 180 x 0.017453292 is about pi.
constexpr float kDegree = 0.017453292f;
// Turns of the full circle per radian, as the shot sequences were made.
constexpr float kTurnsPerRadian = 0.15918498f;

}  // namespace

IMPLEMENT_CLASS_INFO(CBallPlugInBallLaser, CBallPlugInType1, 0.0f)
void CBallPlugInBallLaser::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty(
      "Laser Shot Sequence", PROPERTY_FIELD(CBallPlugInBallLaser, m_ShotSequence), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Average Shot Delay", "Seconds",
                                      PROPERTY_FIELD(CBallPlugInBallLaser, m_AverageDelay), EDIT_EDITABLE, 1.0f,
                                      nullptr, 0.1f, 60.0f));
  info.AddProperty(new CItemReferenceProperty("Shot Sound", PROPERTY_FIELD(CBallPlugInBallLaser, m_ShotSound),
                                              GetSoundList, EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Shot Speed", "Pixels/Sec", PROPERTY_FIELD(CBallPlugInBallLaser, m_ShotSpeed),
                                      EDIT_EDITABLE, 500.0f, nullptr, 1.0f, 6000.0f));
  info.AddProperty(new CFloatProperty("Cone Center Off Ball Dir", "Degrees",
                                      PROPERTY_FIELD(CBallPlugInBallLaser, m_ConeCentre), EDIT_EDITABLE, 180.0f,
                                      nullptr, -360.0f, 360.0f));
  info.AddProperty(new CFloatProperty("Shot Cone Range (+|-)", "Degrees",
                                      PROPERTY_FIELD(CBallPlugInBallLaser, m_ConeRange), EDIT_EDITABLE, 135.0f, nullptr,
                                      0.0f, 180.0f));
}

void CBallPlugInBallLaser::OnAdded() {
  // The default delay of 1 second gives 1 / 60, about 0.0167 per tick, or one shot a second on
  // average at 60 ticks. The delay is a divisor, and its declared range starts at 0.1, so it must
  // not become zero. Later edits of the saved fields have no effect until OnAdded runs again.
  m_FireChance = 1.0f / (m_AverageDelay * 60.0f);
  m_SpeedPerTick = m_ShotSpeed / 60.0f;
  // The defaults give 180 - 135 = 45 and 180 + 135 = 315 degrees, so shots go anywhere except
  // within 45 degrees of the ball's own heading.
  m_ConeMinimum = m_ConeCentre - m_ConeRange;
  m_ConeMaximum = m_ConeCentre + m_ConeRange;
}

// Works on the derived chance and leaves m_AverageDelay alone, so a later OnAdded would drop the
// doubling. From 1 / 60, two refreshes give 4 / 60.
void CBallPlugInBallLaser::Refresh() { m_FireChance *= 2.0f; }

float CBallPlugInBallLaser::ShotLayerPosition(Vector2F velocity) {
  // The subtraction turns the clockwise screen angle into the counter-clockwise frame order. A
  // shot moving straight down has the angle pi / 2, and 1 - 1.5708 x 0.15918498 is about 0.75.
  return 1.0f - WrapAngle(std::atan2(velocity.y, velocity.x)) * kTurnsPerRadian;
}

void CBallPlugInBallLaser::Update() {
  CBallPlugInType1::Update();
  CBallAI* ball = GetOwner();
  CSprite* ballSprite = ball ? ball->GetSprite() : nullptr;
  // Without a playfield a shot would have no list to live in.
  if (!ballSprite || !CPlayfield::GetInstance()) return;
  const Vector2F v = ballSprite->m_Velocity;
  const float speed = std::sqrt(v.x * v.x + v.y * v.y);
  // This check also protects the division by speed below from a ball at rest. Being written as a
  // negation, it returns for a NaN speed as well.
  if (!(speed * 60.0f > 1.0f)) return;
  if (!(RandomGeneratorB().GetFloatInRange(0.0f, 1.0f) < m_FireChance)) return;

  PlayGameSound(m_ShotSound);
  const Vector2F d = v * (1.0f / speed);
  // The cone limits stay in degrees and only the drawn angle is converted, because FastSinCos
  // takes radians.
  const float angle = RandomGeneratorB().GetFloatInRange(m_ConeMinimum, m_ConeMaximum) * kDegree;
  float sine = 0.0f;
  float cosine = 0.0f;
  FastSinCos(angle, &sine, &cosine);
  // Rotates the unit direction d and scales it to the shot's speed, so the ball's own speed does
  // not carry over. With d = (1, 0) and an angle of 90 degrees, u is (0, m_SpeedPerTick), straight
  // down the screen.
  const Vector2F u{(d.x * cosine - d.y * sine) * m_SpeedPerTick, (d.x * sine + d.y * cosine) * m_SpeedPerTick};

  auto* sprite = new CLayeredSprite();
  sprite->SetPosition(ballSprite->m_Position);
  auto* shot = new CShotBallLaser();
  shot->Fire(sprite);
  SpriteLayer* layer = sprite->AddLayer(ballplugins::SequenceAt(m_ShotSequence));
  // Uses the shot's velocity u, not the ball's, so the picture matches the direction of flight.
  layer->cursor.SetPosition(ShotLayerPosition(u));
  sprite->m_Velocity = u;
  sprite->m_Damping = 1.0f;
}
