/*
 * Drives one ball through its game ticks and answers the contacts reported for it. Init has to
 * come first, because it sets the sprite pointer through which the other methods read and change
 * position and velocity. Update then runs plug-ins, speed, spin, walls and trail in that order.
 * Wall and brick contacts end in OnBounce, which changes the velocity; with no ramp running,
 * RegulateSpeed reads that velocity back on the next tick as the new base speed. Launches, ship
 * hits and ramps in turn build their velocity from the base speed, so the two values feed each
 * other.
 */
#include "game/ball/ball_ai.h"

#include <cmath>
#include <memory>

#include "bricks/base/brick_base.h"
#include "foundation/math/fast_math.h"
#include "foundation/messages/message.h"
#include "foundation/system/random.h"
#include "game/ball/ball_links.h"
#include "game/ball/ball_plug_in.h"
#include "game/collision/polygon2d.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/gameplay_context.h"
#include "game/particles/particle_generator.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CBallAI, CHitterOfBricks, 1.0f)
void CBallAI::DeclareProperties(CClassInfo&) {}

namespace {

constexpr float kDegree = 0.017453292f;
constexpr float kSmallRadius = 3.0f;
constexpr float kNormalRadius = 11.0f;
// Near-horizontal paths: within this angle of 0 or 180 degrees.
constexpr float kStallWindow = 10.0f * kDegree;
// Below this y (near the ship) the stall correction is gentler and later.
constexpr float kStallLowY = 466.0f;
// The stall waits in ball updates: 2 s and 8 s at 60 updates a second.
constexpr uint32_t kStallWaitTicks = 120;
constexpr uint32_t kStallLowWaitTicks = 480;
// A ball meeting the ship below this y strikes its side.
constexpr float kShipSideY = 546.0f;
constexpr float kSpeedUpLimit = 25.0f;
constexpr float kSplitFallbackSpeed = 5.4166665f;

// The ship's x plus its paddle layer's (layer 1) x offset.
float ShipCentreX(CSprite& ship) {
  // A sprite without layers gives null here, and its plain x then serves as the centre.
  auto* layered = dynamic_cast<CLayeredSprite*>(&ship);
  const SpriteLayer* paddle = layered ? layered->GetLayer(1) : nullptr;
  return ship.m_Position.x + (paddle ? paddle->offset.x : 0.0f);
}

float Length(Vector2F v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The vector at the new length in its own direction; a zero vector stays
// zero.
Vector2F WithLength(Vector2F v, float length) {
  const float current = Length(v);
  // Dividing by a zero length would fill the vector with NaN, which would then spread into the
  // ball's position.
  if (current == 0.0f) return v;
  // For (3, 4) and a new length of 10 the factor is 10 / 5 = 2, which gives (6, 8).
  return v * (length / current);
}

float SpinJitter() { return RandomGeneratorB().GetFloatInRange(-0.025f, 0.025f); }

uint32_t DifficultyRow() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  const uint32_t difficulty =
      playfield ? playfield->GetDifficulty() : GetGameShell().GetCurrentGame().levelOfDifficulty;
  // Both speed tables have four rows, so the cap keeps a larger value from reading past their end.
  return difficulty > 3 ? 3 : difficulty;
}

CSequence* SequenceNamed(const char* name) {
  CSequenceCatalog& sequences = GetSequenceList();
  const int32_t index = sequences.VirtualArray_Find(name);
  // A negative index means the name was not found; callers receive null and must be able to use
  // it.
  return index >= 0 ? sequences.GetItem(index) : nullptr;
}

CParticleGeneratorInfo* GeneratorNamed(const char* name) {
  auto& generators = GetParticleGeneratorList();
  const int32_t index = generators.VirtualArray_Find(name);
  return index >= 0 ? generators.GetItem(index) : nullptr;
}

Polygon2D* BuildCircle(uint32_t points, float radius) {
  auto* polygon = new Polygon2D();
  // Room for 12 points and the closing one, so points must not exceed 12. The caller owns the
  // returned polygon.
  Vector2F outline[13];
  for (uint32_t k = 0; k < points; ++k) {
    // With 8 points, k = 2 gives a quarter turn and so the point (0, radius).
    const float angle = kTwoPi * static_cast<float>(k) / static_cast<float>(points);
    outline[k] = {radius * std::cos(angle), radius * std::sin(angle)};
  }
  outline[points] = outline[0];
  polygon->SetPoints(outline, points + 1);
  return polygon;
}

}  // namespace

Vector2F RotateVector(Vector2F vector, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // Turning (0, -5), straight up, by half pi gives (5, 0), to the right; the ship's launch angles
  // rely on this direction.
  return {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

CBallAI::~CBallAI() {
  // The index is unsigned, so the loop counts from the size down to 1 and reads i - 1; a test for
  // i >= 0 would never end.
  for (uint32_t i = m_PlugIns.GetCount(); i > 0; --i) delete static_cast<CBallPlugIn*>(m_PlugIns[i - 1]);
}

// ---------------------------------------------------------------------------
// Set-up

void CBallAI::Init(CLayeredSprite* sprite, const CPointerArray* plugInsToCopy, bool makeSmall) {
  m_Free = 0;
  m_StallStart = 0;
  // Starts at 1 because a stall start of 0 means "no stall"; a recorded clock value must differ
  // from it.
  m_Clock = 1;
  m_Sprite = sprite;
  sprite->AttachAI(this);
  m_BaseSpeed = kBaseSpeeds[DifficultyRow()];
  m_Small = 0;
  m_Frozen = 0;
  m_HasBounced = 0;
  m_SpinPhaseA = m_SpinPhaseB = 0.0f;
  m_SpinRateA = 0.01f;
  m_SpinRateB = 0.005f;
  m_RampTicksLeft = 0;
  m_RampLength = 0;
  m_RampMultiplier = 1.0f;
  sprite->m_Damping = 1.0f;
  // Layer 0 has to exist before the next line, which uses it without a null test.
  if (sprite->GetLayerCount() == 0) sprite->AddLayer(nullptr);
  sprite->GetLayer(0)->cursor.SetSequence(SequenceNamed("Ball"));
  if (plugInsToCopy) {
    for (uint32_t i = 0; i < plugInsToCopy->GetCount(); ++i) {
      // Each ball deletes its own plug-ins, so the list is cloned; sharing the pointers would
      // delete them twice.
      const auto* prototype = static_cast<const CBallPlugIn*>((*plugInsToCopy)[i]);
      // A class without a create function cannot be copied; the new ball
      // goes without it.
      AddPlugIn(static_cast<CBallPlugIn*>(prototype->Clone()));
    }
  }
  // The flag is set directly, since the ApplyAppearance below shows the result.
  if (makeSmall && !m_Small) m_Small = 1;
  ApplyAppearance();
}

void CBallAI::ApplyAppearance() {
  auto* sprite = dynamic_cast<CLayeredSprite*>(m_Sprite);
  if (SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr) {
    layer->cursor.SetPosition(0.0f);
    layer->cursor.SetSequence(SequenceNamed(m_Small ? "Small Ball" : "Ball"));
  }
  // Plug-ins come after the standard picture, so what they put on layer 0 replaces it.
  for (uint32_t i = 0; i < m_PlugIns.GetCount(); ++i) static_cast<CBallPlugIn*>(m_PlugIns[i])->ApplyAppearance();
}

// ---------------------------------------------------------------------------
// Ticks

void CBallAI::Update(CSprite* sprite, int32_t) {
  ++m_Clock;
  // The near test of every sprite boxes balls by the radius of the ball
  // updated last: 3 for a small ball, 8 otherwise.
  SetSpriteBallRadius(GetOverlapRadius());
  for (uint32_t i = 0; i < m_PlugIns.GetCount(); ++i) static_cast<CBallPlugIn*>(m_PlugIns[i])->Update();
  // Runs before the wall tests, so the speed gained at a wall in this tick reaches the base speed
  // in the next one.
  RegulateSpeed();

  CPlayfield* playfield = CPlayfield::GetInstance();
  if (playfield && playfield->m_RoundWon) {
    // Applied at each tick, this decays geometrically: 5 becomes 4, then 3.2, then 2.56. Unless
    // the ball is free or a ramp runs, the base speed follows it down.
    sprite->m_Velocity = sprite->m_Velocity * 0.8f;
    m_SpinRateA *= 0.985f;
    m_SpinRateB *= 0.985f;
  }

  m_SpinPhaseA += m_SpinRateA;
  m_SpinPhaseB += m_SpinRateB;
  // One correction per tick is enough only while the rates stay between -1 and 1: 0.98 + 0.05 =
  // 1.03 becomes 0.03.
  for (float* phase : {&m_SpinPhaseA, &m_SpinPhaseB}) {
    if (*phase >= 1.0f) *phase -= 1.0f;
    if (*phase < 0.0f) *phase += 1.0f;
  }

  auto* layered = dynamic_cast<CLayeredSprite*>(sprite);
  if (SpriteLayer* layer = layered ? layered->GetLayer(0) : nullptr) layer->cursor.AdvanceLooping();

  // The walls use 11 for a normal ball, while its collision polygon has radius 9 and its overlap
  // test 8. These are separate values, so changing one does not move the others.
  const float radius = m_Small ? kSmallRadius : kNormalRadius;
  const float topLimit = 10.0f + radius;
  const float leftLimit = 11.0f + radius;
  const bool scoreboard = !playfield || playfield->m_ShowScoreboard;
  const float rightLimit = (scoreboard ? 626.0f : 800.0f) - radius;
  Vector2F& velocity = sprite->m_Velocity;

  // The velocity test keeps a ball that is already leaving the wall from bouncing again, which
  // would add speed at each tick spent beyond the limit.
  if (sprite->m_Position.y < topLimit && velocity.y < 0.0f) {
    velocity.y = std::fabs(velocity.y);
    m_SpinRateB = velocity.x * 0.005f;
    m_SpinRateA = SpinJitter();
    Vector2F previous = sprite->GetPreviousPosition();
    // BounceOffWall puts the ball back at this position, so it must lie inside the field. For a
    // normal ball the limit is 21 and the ball lands at 21.1.
    if (previous.y < topLimit) previous.y = topLimit + 0.1f;
    sprite->SetPreviousPosition(previous);
    // The spark angle points away from the wall: with y growing downward, half pi is down, 0 is
    // right and pi is left.
    BounceOffWall(kHalfPi);
  }

  // The ball stays below the limit after it is killed, so the IsDead test is what keeps the
  // message from being sent again.
  if (sprite->m_Position.y > kOutOfPlayY && !sprite->IsDead()) {
    sprite->Kill();
    CMessage message("BallOutOfPlay");
    SendMessageToPlugIns(message);
  }

  // Reads the position a top bounce may just have restored, so a corner counts as a second bounce
  // only if the ball is still beyond the side limit.
  if (sprite->m_Position.x < leftLimit && velocity.x < 0.0f) {
    velocity.x = std::fabs(velocity.x);
    m_SpinRateB = velocity.y * -0.005f;
    m_SpinRateA = SpinJitter();
    Vector2F previous = sprite->GetPreviousPosition();
    if (previous.x < leftLimit) previous.x = leftLimit + 0.1f;
    sprite->SetPreviousPosition(previous);
    BounceOffWall(0.0f);
  }

  if (sprite->m_Position.x > rightLimit && velocity.x > 0.0f) {
    velocity.x = -std::fabs(velocity.x);
    // The sign is opposite to the left wall's, which mirrors the spin: a ball falling at 4 gets
    // 0.02 here and -0.02 there.
    m_SpinRateB = velocity.y * 0.005f;
    m_SpinRateA = SpinJitter();
    Vector2F previous = sprite->GetPreviousPosition();
    if (previous.x > rightLimit) previous.x = rightLimit - 0.1f;
    sprite->SetPreviousPosition(previous);
    BounceOffWall(kPi);
  }

  // A frozen ball keeps its remaining trail ticks; otherwise they run down even when nothing can
  // be emitted.
  if (!m_Frozen && m_TrailTicks > 0) {
    --m_TrailTicks;
    // An index outside the catalog (a damaged brick setting) emits nothing
    // rather than the catalog's first generator.
    auto& generators = GetParticleGeneratorList();
    const bool known = m_TrailGenerator >= 0 && static_cast<uint32_t>(m_TrailGenerator) < generators.GetCount();
    CParticleGeneratorInfo* generator = known ? generators.GetItem(m_TrailGenerator) : nullptr;
    if (playfield && generator) playfield->SpawnSparksAtAngle(*sprite, m_Small ? 3.0f : 8.0f, false, 0.0f, *generator);
  }
}

void CBallAI::BounceOffWall(float sparkAngle) {
  // Back to where the ball stood before this tick's motion (as adjusted),
  // so it never ends a tick inside a wall.
  m_Sprite->SetPosition(m_Sprite->GetPreviousPosition());
  if (!m_Free) PlayGameSoundByName("Bounce.wav");
  SparkAtSurface(m_Small ? "Ball Hit Wall Small" : "Ball Hit Wall", sparkAngle);
  // Comes after the position is restored, because the stall rule in OnBounce reads the ball's
  // height.
  OnBounce(true);
}

void CBallAI::SparkAtSurface(const char* generatorName, float angle) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  // Without a playfield the generator stays null, so the one test below covers both pointers.
  CParticleGeneratorInfo* generator = playfield ? GeneratorNamed(generatorName) : nullptr;
  if (generator)
    playfield->SpawnSparksAtAngle(*m_Sprite, m_Small ? kSmallRadius : kNormalRadius, true, angle, *generator);
}

void CBallAI::RegulateSpeed() {
  if (m_Free) return;
  Vector2F& velocity = m_Sprite->m_Velocity;
  if (m_RampTicksLeft <= 0) {
    const float speed = Length(velocity);
    // Slower than one pixel per second at 60 ticks, the ball counts as resting and the old base
    // speed is kept. A held ball has zero velocity, and its launch needs that stored speed.
    if (speed * 60.0f > 1.0f) {
      m_BaseSpeed = speed;
      if (CPlayfield* playfield = CPlayfield::GetInstance()) playfield->RecordBallSpeed(speed * 60.0f);
    }
    return;
  }
  // A ball at rest (held by the ship) keeps the ramp waiting.
  if (velocity.x == 0.0f && velocity.y == 0.0f) return;
  --m_RampTicksLeft;
  float speed = m_BaseSpeed;
  // With multiplier 2 and length 10, the first tick leaves 9 and gives a factor of 1 * 9 / 10 + 1
  // = 1.9; 5 left gives 1.5, and 0 left gives the base speed itself. The base speed stands still
  // meanwhile, so speed added by a bounce is overwritten at the next ramp tick.
  if (m_RampTicksLeft > 0 && m_RampLength > 0)
    speed *= (m_RampMultiplier - 1.0f) * static_cast<float>(m_RampTicksLeft) / static_cast<float>(m_RampLength) + 1.0f;
  velocity = WithLength(velocity, speed);
}

void CBallAI::OnBounce(bool turn) {
  m_HasBounced = 1;
  Vector2F& velocity = m_Sprite->m_Velocity;
  if (turn) {
    // The second number is drawn only when the first is 3. Adding, removing or reordering draws
    // shifts the later numbers of this generator, and a replay would take another course.
    if (RandomGeneratorB().GetInt(10) == 3)
      velocity = RotateVector(velocity, RandomGeneratorB().GetFloatInRange(-10.0f, 10.0f) * kDegree);
    // The tests below need an angle from 0 to two pi. Velocity (5, 0.5) lies at about 5.7 degrees
    // and counts as near horizontal; (5, 1), at about 11.3 degrees, does not.
    const float angle = WrapAngle(FastAtan2(velocity.y, velocity.x));
    const bool nearHorizontal =
        angle < kStallWindow || angle > kTwoPi - kStallWindow || std::fabs(angle - kPi) < kStallWindow;
    if (nearHorizontal) {
      // Only the first near-horizontal bounce stores the time; a later bounce on a steeper path
      // clears it.
      if (m_StallStart == 0) m_StallStart = m_Clock;
      const bool low = m_Sprite->m_Position.y > kStallLowY;
      const float correction = (low ? 2.0f : 8.0f) * kDegree;
      const uint32_t wait = low ? kStallLowWaitTicks : kStallWaitTicks;
      // Strictly greater: a stall first seen at clock 100 high in the field is corrected from
      // clock 221 on. The start is kept after a correction, so the next bounce corrects again if
      // the path is still too flat.
      if (m_Clock - m_StallStart > wait) {
        // Turn towards the side the vertical part points to (zero counts as
        // down): clockwise turns a rightward path down, a leftward one up.
        const float down = velocity.y >= 0.0f ? 1.0f : -1.0f;
        const float right = velocity.x >= 0.0f ? 1.0f : -1.0f;
        // For (-5, 0.3) down is 1 and right is -1, so the turn is -8 degrees and y grows to about
        // 0.99: the leftward path becomes steeper downward.
        velocity = RotateVector(velocity, down * right * correction);
      }
    } else {
      m_StallStart = 0;
    }
  }
  // Stands outside the turn block, so a ship hit speeds the ball up too: at difficulty 0 a speed
  // of 5 becomes 5.01. A resting ball stays at rest.
  if (!m_Free) velocity = WithLength(velocity, Length(velocity) + kBounceIncrements[DifficultyRow()]);
}

// ---------------------------------------------------------------------------
// Collisions

bool CBallAI::OnHitBrick(CSprite* ballSprite, CSprite* brickSprite, bool passesThrough, Vector2F contactNormal) {
  if (!passesThrough) {
    m_SpinRateB = ballSprite->m_Velocity.x * 0.005f;
    m_SpinRateA = SpinJitter();
    OnBounce(true);
  }
  // A free ball leaves before the brick is looked up, so neither the plug-ins nor the brick's own
  // rule see the hit.
  if (m_Free) return true;

  CBrickBase* brick = GetBrickOfSprite(brickSprite);
  if (!brick) return false;

  // The plug-in that rules the hit deals it; a hit dealt that way is never
  // dealt a second time by the brick's own rule.
  EBrickStrike strike = EBrickStrike::kNotRuled;
  // The first plug-in that rules the hit ends the loop, so list order decides between two that
  // both would.
  for (uint32_t i = 0; i < m_PlugIns.GetCount() && strike == EBrickStrike::kNotRuled; ++i)
    strike = static_cast<CBallPlugIn*>(m_PlugIns[i])->StrikeBrick(*brick, contactNormal);
  const bool result =
      strike == EBrickStrike::kNotRuled ? brick->OnHit(this, contactNormal) : strike != EBrickStrike::kNoEffect;

  // Read after the hit was dealt, so the brick object must outlive its own destruction until the
  // plug-ins have been told. Acid counts as destroyed here even if the brick still stands.
  if (brick->IsDestroyed() || strike == EBrickStrike::kAcid) {
    for (uint32_t i = 0; i < m_PlugIns.GetCount(); ++i)
      static_cast<CBallPlugIn*>(m_PlugIns[i])->OnBrickDestroyed(brick);
  } else {
    SparkAtSurface(m_Small ? "Ball Hit Brick Small" : "Ball Hit Brick",
                   WrapAngle(FastAtan2(contactNormal.y, contactNormal.x)));
  }
  return result;
}

bool CBallAI::BallListHasRoom(CPlayfield& playfield) { return playfield.m_BallList.Count() < kMaxBalls; }

void CBallAI::OnHitShip(CSprite* ballSprite, CSprite* shipSprite) {
  if (m_Free) {
    // A full ball list leaves the free ball as it is: it falls on harmlessly.
    CPlayfield* playfield = CPlayfield::GetInstance();
    if (!playfield || !BallListHasRoom(*playfield)) return;
    // Cleared before the new ball is made, so another contact with this sprite cannot claim a
    // second one.
    m_Free = 0;
    auto* ball = new CLayeredSprite();
    ball->SetPosition(ballSprite->m_Position);
    ball->RememberPosition();
    ball->m_Velocity = ballSprite->m_Velocity;
    // Read before the new ball joins the list, so this is a ball already in play. The new ball
    // takes over its base speed but keeps falling in its own direction; with no such ball it also
    // keeps its own speed.
    CSprite* first = playfield->m_BallList.GetHead();
    auto* firstBall = first ? dynamic_cast<CBallAI*>(first->GetAI()) : nullptr;
    if (firstBall && firstBall->m_BaseSpeed > 0.1f)
      ball->m_Velocity = WithLength(ball->m_Velocity, firstBall->m_BaseSpeed);
    auto* behaviour = new CBallAI();
    // Init attaches the behaviour to the sprite, so no pointer is kept here. It leaves the
    // velocity alone, and the base speed it reads from the table gives way to the real speed at
    // the first regulated tick.
    behaviour->Init(ball, nullptr, false);
    playfield->m_BallList.Add(ball);
    ballSprite->Kill();
    return;
  }
  // A ball already rising, or at rest, is ignored, so an overlap lasting several ticks counts as
  // one hit.
  if (ballSprite->m_Velocity.y <= 0.0f) return;

  if (ballSprite->m_Position.y > kShipSideY) {
    const float speed = Length(ballSprite->m_Velocity);
    const bool right = ballSprite->m_Position.x > ShipCentreX(*shipSprite);
    // The factor is one over the square root of two, which keeps the speed on a 45 degree path: 10
    // becomes about 7.07 each way. The y part stays positive, so the ball goes on falling beside
    // the ship.
    const float side = speed * 0.70710677f;
    ballSprite->m_Velocity = {right ? side : -side, side};
  } else {
    // Taken before the position is restored below, because the angle depends on where the ball met
    // the ship.
    const float theta = GetShipHitAngle(shipSprite);
    // Starts from straight up at the base speed, so the incoming direction has no influence on the
    // outgoing one.
    ballSprite->m_Velocity = RotateVector({0.0f, -m_BaseSpeed}, theta);
    m_SpinRateB = ballSprite->m_Velocity.x * -0.005f;
    m_SpinRateA = SpinJitter();
    ballSprite->SetPosition(ballSprite->GetPreviousPosition());
    SparkAtSurface(m_Small ? "Ball Hit Ship Small" : "Ball Hit Ship", theta - kHalfPi);
    // Passing false leaves out the random turn and the stall rule, so the angle the player aimed
    // for is kept.
    OnBounce(false);
    // Called last, so the ship sees the ball's final position and velocity; a behaviour without
    // the link is passed over.
    if (auto* ship = dynamic_cast<CBallShipLink*>(shipSprite->GetAI())) ship->OnBallHit(*shipSprite, *ballSprite);
  }
  PlayGameSoundByName("Bounce.wav");
}

void CBallAI::OnPushed(CSprite* other) {
  Vector2F& velocity = m_Sprite->m_Velocity;
  const float speed = Length(velocity);
  // A ball at (0, -5) struck by something moving at (5, 0) gets (3, -5), scaled back to length 5:
  // about (2.57, -4.29). A resting ball has speed 0 and is not set moving.
  velocity = WithLength(velocity + other->m_Velocity * 0.6f, speed);
  // The sparks point from the ball towards what struck it; when both stand
  // on one spot, back along the striker's motion.
  Vector2F towards = other->m_Position - m_Sprite->m_Position;
  if (towards.x == 0.0f && towards.y == 0.0f) towards = -other->m_Velocity;
  // With no distance and no motion there is no direction to compute, so a fixed angle is used.
  const float angle = towards.x == 0.0f && towards.y == 0.0f ? kPi : WrapAngle(FastAtan2(towards.y, towards.x));
  SparkAtSurface(m_Small ? "Ball Hit Wall Small" : "Ball Hit Wall", angle);
}

float CBallAI::LaunchFromShip(CSprite* shipSprite) {
  const float theta = GetShipHitAngle(shipSprite);
  // Same aim as a hit on the ship but without OnBounce, so a launch adds no speed and does not set
  // the bounced flag.
  m_Sprite->m_Velocity = RotateVector({0.0f, -m_BaseSpeed}, theta);
  m_SpinRateB = m_Sprite->m_Velocity.x * -0.005f;
  m_SpinRateA = SpinJitter();
  return theta;
}

float CBallAI::GetShipHitAngle(CSprite* shipSprite) const {
  // Positive to the right of the centre: 50 pixels give about 0.633 radians, or 36 degrees right
  // of straight up.
  return (m_Sprite->m_Position.x - ShipCentreX(*shipSprite)) * kShipHitAnglePerPixel;
}

void CBallAI::SetHeldSpin() {
  // Update goes on adding these rates to the phases until a launch or a bounce sets new ones.
  m_SpinPhaseA = m_SpinPhaseB = 0.5f;
  m_SpinRateA = 0.011666667f;
  m_SpinRateB = 0.006666667f;
}

// ---------------------------------------------------------------------------
// Speed and trail

void CBallAI::SetSpeedMultiplier(float multiplier, int32_t ticks) {
  // A new ramp replaces a running one. With 0 ticks no ramp runs, and for a ball that is not free
  // the next RegulateSpeed adopts the scaled speed as its base.
  m_RampLength = m_RampTicksLeft = ticks;
  m_RampMultiplier = multiplier;
  // Scales the base speed and not the current one, so repeated calls do not pile up: base 5 with
  // multiplier 2 gives 10 each time.
  m_Sprite->m_Velocity = WithLength(m_Sprite->m_Velocity, multiplier * m_BaseSpeed);
}

void CBallAI::SetTrailParticles(int32_t generatorIndex, int32_t ticks) {
  m_TrailTicks = ticks;
  m_TrailGenerator = generatorIndex;
}

void CBallAI::SpeedUp(float factor) {
  // The limit is tested before scaling, so the result may exceed it: 24 with factor 1.5 becomes
  // 36.
  if (m_BaseSpeed >= kSpeedUpLimit) return;
  m_Sprite->m_Velocity = m_Sprite->m_Velocity * factor;
  // Both values must grow together: a ramp would undo a change of the velocity alone, and the real
  // speed would overwrite a change of the base speed alone.
  m_BaseSpeed *= factor;
  if (CPlayfield* playfield = CPlayfield::GetInstance()) playfield->RecordBallSpeed(m_BaseSpeed * 60.0f);
}

void CBallAI::Split(int32_t count, int32_t trailGenerator, int32_t trailTicks) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!playfield || !BallListHasRoom(*playfield) || playfield->m_RoundWon) return;
  // Catalog index 0 is the particle generators' "none".
  const bool trail = trailGenerator > 0;
  Vector2F velocity = m_Sprite->m_Velocity;
  // A ball at rest has no direction to spread around, so the new balls are arranged around
  // straight up.
  if (Length(velocity) < 0.1f) velocity = {0.0f, -kSplitFallbackSpeed};
  // Every new ball is counted against the cap: a split of thousands stops
  // at a full list.
  for (int32_t k = 1; k < count && BallListHasRoom(*playfield); ++k) {
    auto* ball = new CLayeredSprite();
    ball->SetPosition(m_Sprite->m_Position);
    ball->RememberPosition();
    // With count 3 the new balls leave at 120 and 240 degrees, and this ball keeps direction 0. If
    // the list fills early, the remaining directions stay empty.
    ball->m_Velocity = RotateVector(velocity, kTwoPi * static_cast<float>(k) / static_cast<float>(count));
    auto* behaviour = new CBallAI();
    behaviour->Init(ball, &m_PlugIns, m_Small != 0);
    if (trail) behaviour->SetTrailParticles(trailGenerator, trailTicks);
    playfield->m_BallList.Add(ball);
  }
  // Also reached when count is 1 or less, so the ball can gain a trail without splitting.
  if (trail) SetTrailParticles(trailGenerator, trailTicks);
}

// ---------------------------------------------------------------------------
// Size

void CBallAI::MakeSmall() {
  // Stops here for a ball already small, so its animation is not set back to the start.
  if (m_Small) return;
  m_Small = 1;
  ApplyAppearance();
}

void CBallAI::MakeNormal() {
  m_Small = 0;
  while (m_PlugIns.GetCount() > 0) {
    const uint32_t last = m_PlugIns.GetCount() - 1;
    delete static_cast<CBallPlugIn*>(m_PlugIns[last]);
    // Removing from the end means no remaining entry has to move.
    m_PlugIns.RemoveAt(last);
  }
  // Comes after the plug-ins are gone, so only the standard picture remains.
  ApplyAppearance();
}

// ---------------------------------------------------------------------------
// Plug-ins

void CBallAI::AddPlugIn(CBallPlugIn* plugIn) {
  if (!plugIn) return;
  // Runs backwards because RemoveAt shifts only the entries after the removed one, which have been
  // visited already.
  for (uint32_t i = m_PlugIns.GetCount(); i > 0; --i) {
    auto* existing = static_cast<CBallPlugIn*>(m_PlugIns[i - 1]);
    if (existing->GetClassInfo() == plugIn->GetClassInfo()) {
      existing->Refresh();
      // The caller's pointer is invalid from here on, so it must not be used after AddPlugIn; the
      // ball's own plug-in can be found with FindPlugIn.
      delete plugIn;
      return;
    }
    if (!existing->IsCompatibleWith(plugIn)) {
      delete existing;
      m_PlugIns.RemoveAt(i - 1);
    }
  }
  m_PlugIns.Add(plugIn);
  // The plug-in is listed and knows its ball before OnAdded runs, so that call can already reach
  // the ball.
  plugIn->SetOwner(this);
  plugIn->OnAdded();
  // Rebuilds the picture from the standard one, which also clears what a plug-in deleted above had
  // put on layer 0.
  ApplyAppearance();
}

CBallPlugIn* CBallAI::FindPlugIn(const CClassInfo* classInfo) const {
  for (uint32_t i = 0; i < m_PlugIns.GetCount(); ++i) {
    auto* plugIn = static_cast<CBallPlugIn*>(m_PlugIns[i]);
    // Accepts subclasses, whereas AddPlugIn compares for the exact class: a subclass can sit
    // beside its base class yet be found under the base's record.
    if (plugIn->IsKindOf(classInfo)) return plugIn;
  }
  return nullptr;
}

void CBallAI::RemovePlugIn(CBallPlugIn* plugIn) {
  for (uint32_t i = 0; i < m_PlugIns.GetCount(); ++i) {
    // Only the address is compared, so a pointer the ball does not hold is neither read nor
    // deleted. The picture is not rebuilt here; that takes a call to ApplyAppearance.
    if (m_PlugIns[i] != plugIn) continue;
    delete plugIn;
    m_PlugIns.RemoveAt(i);
    return;
  }
}

CBallPlugIn* CBallAI::GetPlugIn(uint32_t index) const {
  return index < m_PlugIns.GetCount() ? static_cast<CBallPlugIn*>(m_PlugIns[index]) : nullptr;
}

void CBallAI::SendMessageToPlugIns(CMessage& message) {
  for (uint32_t i = 0; i < m_PlugIns.GetCount(); ++i) static_cast<CBallPlugIn*>(m_PlugIns[i])->OnMessage(message);
}

// ---------------------------------------------------------------------------
// Geometry and chain operations

Rect CBallAI::GetPlayRect() const {
  const int32_t r = m_Small ? 3 : 11;
  return Rect{11 + r, 10 + r, 626 - r, 620};
}

float CBallAI::GetDamage() {
  if (!m_Small) return 1.0f;
  for (uint32_t i = 0; i < m_PlugIns.GetCount(); ++i)
    if (static_cast<CBallPlugIn*>(m_PlugIns[i])->KeepsFullDamageWhenSmall()) return 1.0f;
  return 0.5f;
}

bool CBallAI::CanPassThrough(CSprite* sprite, CSprite* other, const CollisionMotion& motion) {
  for (uint32_t i = 0; i < m_PlugIns.GetCount(); ++i)
    if (static_cast<CBallPlugIn*>(m_PlugIns[i])->PassesThrough(other, motion)) return true;
  // For a brick its answer is final, even when it is no; the rest of the chain is asked only about
  // other sprites.
  if (CBrickBase* brick = GetBrickOfSprite(other)) return brick->CanBallPassThrough(*this);
  return CSpriteAI::CanPassThrough(sprite, other, motion);
}

void CBallAI::DrawAfter(CSprite*, CFrameInterface& target) {
  for (uint32_t i = 0; i < m_PlugIns.GetCount(); ++i) static_cast<CBallPlugIn*>(m_PlugIns[i])->DrawOverlay(target);
}

Polygon2D* CBallAI::GetCollisionPolygon(CSprite*) {
  // Built once per size and shared by every ball.
  CGameplayContext::Ball& circles = CGameplayContext::Current().m_Ball;
  // Testing one circle is enough because the two are built together. The gameplay context owns
  // them, so callers must not delete the result.
  if (!circles.smallCircle) {
    circles.smallCircle.reset(BuildCircle(8, 3.0f));
    circles.normalCircle.reset(BuildCircle(12, 9.0f));
  }
  return m_Small ? circles.smallCircle.get() : circles.normalCircle.get();
}

void CBallAI::CheckDeterminism() {
  CheckDeterminismFloat(m_SpinPhaseA);
  CheckDeterminismFloat(m_SpinPhaseB);
  CheckDeterminismFloat(m_SpinRateA);
  CheckDeterminismFloat(m_SpinRateB);
  CheckDeterminismFloat(m_BaseSpeed);
  // Packs the four flags into one value, eight bits apart: a small ball that has bounced gives 1 +
  // 65536 = 65537.
  CheckDeterminismValue(m_Small | (m_Frozen << 8) | (m_HasBounced << 16) | (m_Free << 24));
  CheckDeterminismValue(m_StallStart);
  CheckDeterminismValue(static_cast<uint32_t>(m_RampTicksLeft));
  CheckDeterminismFloat(m_RampMultiplier);
  CheckDeterminismValue(m_PlugIns.GetCount());
  // Hands the check on, so behaviours further down the sprite's chain are covered as well.
  if (GetNext()) GetNext()->CheckDeterminism();
}
