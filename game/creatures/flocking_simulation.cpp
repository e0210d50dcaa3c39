/*
 * Moves a flock of boids around a home point and draws it as sequence frames or small line
 * figures, with a sprite behaviour to run it. Rebuild fills the boid array from the random
 * generator. Update works out the bottom line and hands it to StepBoid, which steers, turns and
 * moves one boid in place. Draw picks frames from the headings that StepBoid keeps within one
 * turn. The behaviour decides on attach whether its ticks and draws reach the flock.
 */
#include "game/creatures/flocking_simulation.h"

#include <algorithm>
#include <cmath>

#include "app/screen/screen_frame.h"
#include "foundation/math/fast_math.h"
#include "foundation/system/random.h"
#include "game/sprites/sprite.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_info.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/editing/converters.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// An angle brought into -pi..pi.
float ToHalfTurn(float angle) {
  // Turning by whole turns never ends for an infinite angle.
  if (!std::isfinite(angle)) return 0.0f;
  while (angle > kPi) angle -= kTwoPi;
  while (angle < -kPi) angle += kTwoPi;
  // A heading difference of 6.0 comes back as about -0.283, so a boid takes the short way round.
  return angle;
}

}  // namespace

// ---- CFlockingSimulation ----

IMPLEMENT_CLASS_INFO(CFlockingSimulation, CObject, 1.0f)
void CFlockingSimulation::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Sequence", PROPERTY_FIELD(CFlockingSimulation, m_Sequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("Num Boids", PROPERTY_FIELD(CFlockingSimulation, m_NumBoids), EDIT_EDITABLE, 20,
                                    SetterOf<&CFlockingSimulation::SetNumBoids>));
  // No setter here: a new centre leaves the boids where they are, and StepBoid steers the distant
  // ones towards it.
  info.AddProperty(new CPointProperty("Center Position", PROPERTY_FIELD(CFlockingSimulation, m_CenterPosition),
                                      EDIT_EDITABLE, 400, 300));
  info.AddProperty(new CFloatProperty("Max Dist From Center", "Pixels",
                                      PROPERTY_FIELD(CFlockingSimulation, m_MaxDistFromCenter), EDIT_EDITABLE, 300.0f,
                                      nullptr, 0.0f, 1000.0f, 10.0f));
  info.AddProperty(new CIntProperty("Min Distance From Bottom", "Pixels",
                                    PROPERTY_FIELD(CFlockingSimulation, m_MinDistanceFromBottom), EDIT_EDITABLE, 100));
  info.AddProperty(new CFloatProperty("Velocity", "Pixels/Sec", PROPERTY_FIELD(CFlockingSimulation, m_Velocity),
                                      EDIT_EDITABLE, 125.0f, SetterOf<&CFlockingSimulation::SetVelocity>, 0.0f, 1000.0f,
                                      1.0f));
  info.AddProperty(new CFloatProperty("Boid Perception Distance", "Pixels",
                                      PROPERTY_FIELD(CFlockingSimulation, m_BoidPerceptionDistance), EDIT_EDITABLE,
                                      20.0f, nullptr, 0.0f, 100.0f, 0.5f));
  info.AddProperty(new CFloatProperty("Too Close Ratio", "Percent",
                                      PROPERTY_FIELD(CFlockingSimulation, m_TooCloseRatio), EDIT_EDITABLE, 0.5f,
                                      nullptr, 0.0f, 0.8f));
  // GetLastProperty refers to the property added just above, so this line must stay directly
  // behind it.
  static_cast<CFloatProperty*>(info.GetLastProperty())->SetConverter(PercentConverter());
  info.AddProperty(new CFloatProperty("Turning Rate", "Degrees", PROPERTY_FIELD(CFlockingSimulation, m_TurningRate),
                                      EDIT_EDITABLE, kTwoPi, nullptr, 0.0f, 31.415928f));
  static_cast<CFloatProperty*>(info.GetLastProperty())->SetConverter(DegreesConverter());
}

CFlockingSimulation::CFlockingSimulation() { Rebuild(); }

void CFlockingSimulation::SetNumBoids(int32_t count) {
  // The count sizes an allocation: one data value must not ask for
  // millions of boids.
  m_NumBoids = std::clamp(count, 0, kMaxBoids);
  Rebuild();
}

// Each boid carries its own speed, worked out when it is built, so a new velocity takes effect
// through a rebuild, which also scatters the flock anew.
void CFlockingSimulation::SetVelocity(float velocity) {
  m_Velocity = velocity;
  Rebuild();
}

void CFlockingSimulation::Rebuild() {
  // The field is public and can be written without its setter, so the limit is applied again
  // before the loop.
  m_NumBoids = std::clamp(m_NumBoids, 0, kMaxBoids);
  m_Boids.clear();
  CRandom& random = GetRandom();
  for (int32_t i = 0; i < m_NumBoids; ++i) {
    // Separate statements fix the order of the four draws; reordering them would give a different
    // flock from the same random sequence.
    const float a = random.GetFloatInRange(0.0f, kTwoPi);
    const float r = random.GetFloatInRange(0.0f, m_MaxDistFromCenter);
    const float heading = random.GetFloatInRange(0.0f, kTwoPi);
    const float f = random.GetFloatInRange(0.85f, 1.25f);
    Boid boid;
    boid.x = static_cast<float>(m_CenterPosition.x) + r * FastCos(a);
    boid.y = static_cast<float>(m_CenterPosition.y) + r * FastSin(a);
    boid.heading = heading;
    // At the default 125 pixels per second the speeds run from 106.25 up to 156.25, so the boids
    // don't move in lockstep.
    boid.speed = m_Velocity * f;
    boid.desiredHeading = heading;
    m_Boids.push_back(boid);
  }
}

void CFlockingSimulation::Update(float seconds) {
  // A negative height means not read yet. The result is stored even without a screen frame, as 0,
  // so the lookup isn't repeated.
  if (m_ScreenHeight < 0) {
    CScreenFrame* screen = GetScreenFrame();
    m_ScreenHeight = screen ? screen->GetHeight() : 0;
  }
  float bottomLine = static_cast<float>(m_ScreenHeight);
  // With a height of 600, a margin of 100 puts the line at 500; a margin of 700 is ignored and the
  // line stays at 600.
  if (m_MinDistanceFromBottom > 0 && m_MinDistanceFromBottom <= m_ScreenHeight)
    bottomLine -= static_cast<float>(m_MinDistanceFromBottom);
  for (size_t i = 0; i < m_Boids.size(); ++i) StepBoid(i, seconds, bottomLine);
}

void CFlockingSimulation::StepBoid(size_t index, float seconds, float bottomLine) {
  // This reference and the closest pointer below point into m_Boids, so nothing may add or remove
  // boids during the step.
  Boid& boid = m_Boids[index];
  float sumX = 0.0f, sumY = 0.0f, sumHeading = 0.0f;
  int32_t neighbours = 0;
  // The perception distance counts just for this threshold: 0.5 x 20 gives 10 pixels, compared as
  // 100 squared. The reach for neighbours is the fixed constant.
  const float tooClose = m_TooCloseRatio * m_BoidPerceptionDistance;
  float closestSquared = tooClose * tooClose;
  const Boid* closest = nullptr;
  for (size_t j = 0; j < m_Boids.size(); ++j) {
    if (j == index) continue;
    const Boid& other = m_Boids[j];
    const float dx = other.x - boid.x;
    const float dy = other.y - boid.y;
    // A boid at the very same spot has no direction to measure, so it doesn't count as a
    // neighbour.
    if (dx == 0.0f && dy == 0.0f) continue;
    const float squared = dx * dx + dy * dy;
    if (squared >= kNeighbourDistanceSquared) continue;
    // The difference must be folded first: with heading 6.2 and a neighbour at angle 0.1 it is
    // -6.1, which folds to about 0.18 and lies well inside the view.
    if (std::fabs(ToHalfTurn(FastAtan2(dy, dx) - boid.heading)) > kFieldOfView) continue;
    ++neighbours;
    sumX += other.x;
    sumY += other.y;
    sumHeading += other.heading;
    // The search starts at the threshold, so closest stays null unless a neighbour is nearer than
    // that; on a tie the earlier boid is kept.
    if (squared < closestSquared) {
      closestSquared = squared;
      closest = &other;
    }
  }

  if (neighbours == 0) {
    boid.desiredHeading = GetRandom().GetFloatInRange(0.0f, kTwoPi);
  } else {
    const float count = static_cast<float>(neighbours);
    float vx = sumX / count - boid.x;
    float vy = sumY / count - boid.y;
    float length = FastSqrt(vx * vx + vy * vy);
    // The length is 0 when the neighbours' centre falls on the boid, as with two at equal
    // distances on opposite sides. The mean heading then decides alone.
    if (length > 0.0f) {
      vx /= length;
      vy /= length;
    } else {
      vx = vy = 0.0f;
    }
    // Keeping apart replaces the pull to the centre instead of adding to it. From (100, 100) with
    // the closest at (103, 104) the direction is (-0.6, -0.8).
    if (closest) {
      vx = boid.x - closest->x;
      vy = boid.y - closest->y;
      length = FastSqrt(vx * vx + vy * vy);
      if (length > 0.0f) {
        vx /= length;
        vy /= length;
      }
    }
    const float meanHeading = sumHeading / count;
    vx += FastCos(meanHeading);
    vy += FastSin(meanHeading);
    // Two opposite directions can cancel out; the desired heading then still equals the current
    // one, and the boid goes straight on.
    if (vx != 0.0f || vy != 0.0f) boid.desiredHeading = FastAtan2(vy, vx);
  }

  const float cx = static_cast<float>(m_CenterPosition.x) - boid.x;
  const float cy = static_cast<float>(m_CenterPosition.y) - boid.y;
  // These two checks come after the flocking rules and overwrite their result; the bottom line
  // comes last and so wins over the way home.
  if (cx * cx + cy * cy > m_MaxDistFromCenter * m_MaxDistFromCenter) boid.desiredHeading = FastAtan2(cy, cx);
  if (boid.y > bottomLine) boid.desiredHeading = FastAtan2(-1.0f, 0.0f);

  // At the default rate a tick of 1/90 second allows about 0.07 radians, or 4 degrees. The limit
  // must not be negative, since std::clamp needs its lower bound at or below the upper.
  const float limit = m_TurningRate * seconds;
  const float turn = std::clamp(ToHalfTurn(boid.desiredHeading - boid.heading), -limit, limit);
  boid.heading = WrapAngle(boid.heading + turn);
  // Draw relies on a heading below a full turn to find its frame.
  if (boid.heading >= kTwoPi) boid.heading -= kTwoPi;
  boid.desiredHeading = boid.heading;

  boid.x += FastCos(boid.heading) * boid.speed * seconds;
  boid.y += FastSin(boid.heading) * boid.speed * seconds;
}

void CFlockingSimulation::Draw(CFrameInterface& target) {
  CSequence* sequence = nullptr;
  // Index 0 stands for no sequence. The sign is tested before the cast, which would turn a
  // negative index into a huge one.
  if (m_Sequence > 0 && static_cast<uint32_t>(m_Sequence) < GetSequenceList().GetCount())
    sequence = GetSequenceList().GetItem(m_Sequence);
  if (sequence) {
    const auto frames = static_cast<int32_t>(sequence->GetFrameCount());
    BlitType* blitType = sequence->GetBlitType();
    for (const Boid& boid : m_Boids) {
      if (frames == 0) break;
      // With 16 frames, heading 1.6 gives 4.07 and so frame 4. Rounding just below a full turn can
      // reach 16, which wraps to frame 0.
      int32_t index = SaturateToInt(static_cast<float>(frames) * boid.heading / kTwoPi);
      if (index >= frames) index -= frames;
      if (index < 0) continue;
      CFrame* frame = sequence->GetFrame(static_cast<uint32_t>(index));
      if (frame) target.BlitAt(*frame, RoundToInt(boid.x), RoundToInt(boid.y), blitType);
    }
    // A sequence without frames also ends here, so it draws nothing rather than the line figures.
    return;
  }
  // Each figure is a body from 10 pixels behind the boid to 5 ahead, crossed by a 4-pixel bar at
  // right angles to the heading.
  const Color white(255, 255, 255, 255);
  for (const Boid& boid : m_Boids) {
    const float dx = FastCos(boid.heading);
    const float dy = FastSin(boid.heading);
    target.DrawLine(RoundToInt(boid.x - 10.0f * dx), RoundToInt(boid.y - 10.0f * dy), RoundToInt(boid.x + 5.0f * dx),
                    RoundToInt(boid.y + 5.0f * dy), &white);
    target.DrawLine(RoundToInt(boid.x - 2.0f * dy), RoundToInt(boid.y + 2.0f * dx), RoundToInt(boid.x + 2.0f * dy),
                    RoundToInt(boid.y - 2.0f * dx), &white);
  }
}

// ---- CFlockingSimulationAI ----

IMPLEMENT_CLASS_INFO(CFlockingSimulationAI, CSpriteAIBackground, 1.0f)
void CFlockingSimulationAI::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CEmbeddedObjectProperty("Flacking Simulation Generator",
                                               PROPERTY_FIELD(CFlockingSimulationAI, m_Flock),
                                               CFlockingSimulation::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Is Active Probability",
                                      PROPERTY_FIELD(CFlockingSimulationAI, m_IsActiveProbability), EDIT_EDITABLE, 1.0f,
                                      nullptr, 0.0f, 1.0f, 0.01f));
}

void CFlockingSimulationAI::OnAttach(CSprite* sprite) {
  if (sprite) sprite->m_Damping = 1.0f;
  // The comparison is strict and the draw stays below 1, so probability 1 always activates the
  // flock and 0 never does.
  m_Active = RandomGeneratorA().GetFloatInRange(0.0f, 1.0f) < m_IsActiveProbability ? 1 : 0;
}

void CFlockingSimulationAI::Update(CSprite*, int32_t) {
  if (m_Active) m_Flock.Update(kTickSeconds);
}

void CFlockingSimulationAI::DrawAfter(CSprite*, CFrameInterface& target) {
  if (m_Active) m_Flock.Draw(target);
}

// The preview has no separate tick: each call moves the flock by one step before drawing it.
void CFlockingSimulationAI::DrawOverlay(CSprite*, CFrameInterface& target) {
  m_Flock.Update(kTickSeconds);
  m_Flock.Draw(target);
}
