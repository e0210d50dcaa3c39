/*
 * Simulates a strand of seaweed as a chain of points and draws one sequence frame per link, with a
 * sprite behaviour to run it. Build sets up the forces, points and links; the setters go through
 * it, so changing a value also straightens the strand. Update gives the current a new push and
 * then steps the chain, and Draw turns the direction of each link into a frame through
 * FrameForAngle. m_Current points at a force the chain owns, so it is valid just until the forces
 * are next cleared.
 */
#include "game/creatures/sea_weed.h"

#include <algorithm>
#include <cmath>

#include "app/application/game_base.h"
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

// Returns null for index 0, a negative index or one past the catalog's end; Draw then leaves out
// the links.
CSequence* SequenceAt(int32_t index) {
  if (index <= 0) return nullptr;
  CSequenceCatalog& catalog = GetSequenceList();
  if (static_cast<uint32_t>(index) >= catalog.GetCount()) return nullptr;
  return catalog.GetItem(index);
}

// Brings an angle into 0 up to but not including 2 pi, the span in which the sequence angles are
// given: -1.5 becomes about 4.78. A non-finite angle gives 0, as the loops would never end for an
// infinite one.
float WrapToTurn(float angle) {
  if (!std::isfinite(angle)) return 0.0f;
  while (angle < 0.0f) angle += kTwoPi;
  while (angle >= kTwoPi) angle -= kTwoPi;
  return angle;
}

}  // namespace

// ---- CSeaWeed ----

IMPLEMENT_CLASS_INFO(CSeaWeed, CObject, 1.0f)
void CSeaWeed::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CItemReferenceProperty("Sequence", PROPERTY_FIELD(CSeaWeed, m_Sequence), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Sequence Starting Angle", "Degrees", PROPERTY_FIELD(CSeaWeed, m_StartingAngle),
                                      EDIT_EDITABLE, 0.0f, nullptr, 0.0f, kTwoPi));
  // Applies to the property added last, so it must directly follow that AddProperty.
  static_cast<CFloatProperty*>(info.GetLastProperty())->SetConverter(DegreesConverter());
  info.AddProperty(new CFloatProperty("Sequence Ending Angle", "Degrees", PROPERTY_FIELD(CSeaWeed, m_EndingAngle),
                                      EDIT_EDITABLE, kTwoPi, nullptr, 0.0f, kTwoPi));
  static_cast<CFloatProperty*>(info.GetLastProperty())->SetConverter(DegreesConverter());
  info.AddProperty(new CPointProperty("Position", PROPERTY_FIELD(CSeaWeed, m_Position), EDIT_EDITABLE, 0, 0,
                                      SetterOf<&CSeaWeed::SetPosition>));
  info.AddProperty(new CFloatProperty("Buoyancy", PROPERTY_FIELD(CSeaWeed, m_Buoyancy), EDIT_EDITABLE, 0.2f,
                                      SetterOf<&CSeaWeed::SetBuoyancy>, -10.0f, 10.0f, 0.01f));
  info.AddProperty(new CFloatProperty("Tide Frequency", "Seconds", PROPERTY_FIELD(CSeaWeed, m_TideFrequency),
                                      EDIT_EDITABLE, 10.0f, nullptr, 0.0f, 100.0f, 0.1f));
  info.AddProperty(new CFloatProperty("Tide Strength", PROPERTY_FIELD(CSeaWeed, m_TideStrength), EDIT_EDITABLE, 0.02f,
                                      nullptr, 0.0f, 100.0f, 0.01f));
  info.AddProperty(new CFloatProperty("Random Current Strength", PROPERTY_FIELD(CSeaWeed, m_RandomCurrentStrength),
                                      EDIT_EDITABLE, 0.04f, nullptr, 0.0f, 100.0f, 0.01f));
  info.AddProperty(new CFloatProperty("Length", PROPERTY_FIELD(CSeaWeed, m_Length), EDIT_EDITABLE, 10.0f,
                                      SetterOf<&CSeaWeed::SetLength>, 1.0f, 100.0f));
  info.AddProperty(new CIntProperty("Num Pieces", PROPERTY_FIELD(CSeaWeed, m_NumPieces), EDIT_EDITABLE, 6,
                                    SetterOf<&CSeaWeed::SetNumPieces>));
}

// Build overwrites the field defaults, so a new weed holds a root without links. It also sets
// m_Current, which is there from the start.
CSeaWeed::CSeaWeed() { Build(0.0f, 1, SIntPoint{0, 0}, 20.0f); }

void CSeaWeed::Build(float buoyancy, int32_t pieces, SIntPoint root, float length) {
  // The count sizes an allocation: a damaged or careless value must not ask
  // for millions of points.
  pieces = std::clamp(pieces, 0, kMaxPieces);
  m_Buoyancy = buoyancy;
  m_NumPieces = pieces;
  m_Position = root;
  m_Length = length;

  // The old current goes with the old forces, so m_Current must not be used until it is assigned
  // again below.
  m_Chain.ClearForces();
  m_Chain.ClearLinks();
  m_Chain.Reset(pieces, 0.001f, 100);
  m_Chain.AddForce(new CChainInertia());
  // Screen y grows downwards, so the sign is flipped: a buoyancy of 0.2 becomes a push of -0.2,
  // which is up.
  m_Chain.AddForce(new CChainBuoyancy(-buoyancy, 1));
  m_Chain.AddForce(new CChainDamping(0.001f));
  // Kept in a field because Update changes its push before each step.
  m_Current = new CChainCurrent(0.0f, 0.0f, 1);
  m_Chain.AddForce(m_Current);

  std::vector<ChainParticle>& points = m_Chain.GetPoints();
  // With zero pieces there is no root to place; the forces are already set, so Update can still
  // use m_Current.
  if (points.empty()) return;
  const auto rootX = static_cast<float>(root.x);
  const auto rootY = static_cast<float>(root.y);
  points[0].x = points[0].previousX = rootX;
  points[0].y = points[0].previousY = rootY;
  // An inverse mass of 0 marks a point that corrections can't move, which anchors the root.
  points[0].inverseMass = 0.0f;
  const float direction = buoyancy > 0.0f ? -1.0f : 1.0f;
  for (int32_t i = 1; i < pieces; ++i) {
    m_Chain.AddLink(new CChainLink(i - 1, i, length));
    ChainParticle& p = points[static_cast<size_t>(i)];
    p.x = p.previousX = rootX;
    // With root y 500, length 10 and buoyancy 0.2, point 3 starts at 470. The spacing equals the
    // link length, so the links start unstretched, and equal current and previous positions record
    // no movement.
    p.y = p.previousY = rootY + static_cast<float>(i) * length * direction;
    p.inverseMass = 1.0f;
  }
}

// A null position means the origin. Like the other setters, it passes the stored values for the
// rest, so they survive the rebuild.
void CSeaWeed::SetPosition(const SIntPoint* position) {
  Build(m_Buoyancy, m_NumPieces, position ? *position : SIntPoint{0, 0}, m_Length);
}
void CSeaWeed::SetBuoyancy(float buoyancy) { Build(buoyancy, m_NumPieces, m_Position, m_Length); }
void CSeaWeed::SetLength(float length) { Build(m_Buoyancy, m_NumPieces, m_Position, length); }
void CSeaWeed::SetNumPieces(int32_t pieces) { Build(m_Buoyancy, pieces, m_Position, m_Length); }

void CSeaWeed::Update(float seconds) {
  // The property is a period despite its name: 10 seconds gives 0.1 turns per second. With
  // strength 0.02 the tide pushes +0.02 at time 0, nothing at 2.5 s and -0.02 at 5 s.
  const float frequency = m_TideFrequency > 0.0f ? 1.0f / m_TideFrequency : 0.0f;
  CGameBase* application = GetApplication();
  const auto gameTime = static_cast<float>(application ? application->GetGameTime() : 0.0);
  const float random = RandomGeneratorA().GetFloatInRange(-m_RandomCurrentStrength, m_RandomCurrentStrength);
  // The push must be set before the step that is to feel it. Without an application the time is 0
  // and the tide stays at full strength.
  if (m_Current) m_Current->SetPush(random + m_TideStrength * FastCos(frequency * gameTime * kTwoPi), 0.0f);
  m_Chain.Step(seconds);
}

int32_t CSeaWeed::FrameForAngle(float angle, int32_t frames) const {
  const float range = m_EndingAngle - m_StartingAngle;
  // An empty range has no angle to divide by: every link shows the first
  // frame.
  if (frames <= 0 || range == 0.0f) return 0;
  // With 16 frames over the full circle, angle -1.5 wraps to 4.78 and gives 12.18, so frame 12.
  int32_t index = SaturateToInt(static_cast<float>(frames) * (WrapToTurn(angle) - m_StartingAngle) / range);
  // An angle outside a narrow range can land far past the end. With 8 frames over 0..1, angle 3
  // gives 24, then 16, and is held at 7; an angle below the start is held at 0. The early return
  // keeps frames - 1 from going negative.
  if (index >= frames) index -= frames;
  return std::clamp(index, 0, frames - 1);
}

void CSeaWeed::Draw(CFrameInterface& target, bool editorMarks) {
  const std::vector<ChainParticle>& points = m_Chain.GetPoints();
  CSequence* sequence = SequenceAt(m_Sequence);
  if (sequence && sequence->GetFrameCount() > 0) {
    const auto frames = static_cast<int32_t>(sequence->GetFrameCount());
    BlitType* blitType = sequence->GetBlitType();
    // Written as i + 1 because size() - 1 would wrap round for an empty chain. The last point
    // starts no link and gets no frame.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const float dx = points[i + 1].x - points[i].x;
      const float dy = points[i + 1].y - points[i].y;
      const int32_t index = FrameForAngle(FastAtan2(dy, dx), frames);
      CFrame* frame = sequence->GetFrame(static_cast<uint32_t>(index));
      if (!frame) continue;
      // Just x follows the simulated point; y keeps an even spacing above the root, so the pieces
      // sway sideways without drifting apart vertically.
      const float y = static_cast<float>(m_Position.y) - m_Length * static_cast<float>(i);
      target.BlitAt(*frame, RoundToInt(points[i].x), RoundToInt(y), blitType);
    }
  }
  // The marks don't depend on the sequence, so the range shows even when none is set. Angle 0
  // points right and pi / 2 points down.
  if (editorMarks && (m_StartingAngle > 0.0f || m_EndingAngle < kTwoPi)) {
    const Color start(200, 200, 255, 255);
    const Color end(200, 255, 200, 255);
    const int32_t x = m_Position.x;
    const int32_t y = m_Position.y;
    target.DrawLine(x, y, x + RoundToInt(30.0f * FastCos(m_StartingAngle)),
                    y + RoundToInt(30.0f * FastSin(m_StartingAngle)), &start);
    target.DrawLine(x, y, x + RoundToInt(30.0f * FastCos(m_EndingAngle)),
                    y + RoundToInt(30.0f * FastSin(m_EndingAngle)), &end);
  }
}

// ---- CSeaWeedAI ----

IMPLEMENT_CLASS_INFO(CSeaWeedAI, CSpriteAIBackground, 1.0f)
void CSeaWeedAI::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CEmbeddedObjectProperty("Sea Weed", PROPERTY_FIELD(CSeaWeedAI, m_SeaWeed),
                                               CSeaWeed::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Is Active Probability", PROPERTY_FIELD(CSeaWeedAI, m_IsActiveProbability),
                                      EDIT_EDITABLE, 1.0f, nullptr, 0.0f, 1.0f, 0.01f));
}

void CSeaWeedAI::OnAttach(CSprite* sprite) {
  if (sprite) sprite->m_Damping = 1.0f;
  // Drawn once per attach, so a weed left inactive stays still and undrawn until the next attach.
  m_Active = RandomGeneratorA().GetFloatInRange(0.0f, 1.0f) < m_IsActiveProbability ? 1 : 0;
}

void CSeaWeedAI::Update(CSprite*, int32_t) {
  if (m_Active) m_SeaWeed.Update(kTickSeconds);
}

void CSeaWeedAI::DrawAfter(CSprite*, CFrameInterface& target) {
  if (m_Active) m_SeaWeed.Draw(target, false);
}

// Steps the chain itself, so the preview moves on with each call.
void CSeaWeedAI::DrawOverlay(CSprite*, CFrameInterface& target) {
  m_SeaWeed.Update(kTickSeconds);
  m_SeaWeed.Draw(target, true);
}
