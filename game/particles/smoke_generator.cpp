/*
 * Runs smoke as lists of light puffs and limits how many smoke behaviours work at once. A
 * behaviour takes a place in the gameplay context's count when attached; each tick it then steps
 * its collection, which passes its own position to the generators, and these spawn, move and
 * remove their puffs. Drawing takes the same path and changes no puff. The count is shared by the
 * behaviours of the current context, so each place taken must be given back exactly once.
 */
#include "game/particles/smoke_generator.h"

#include <cmath>

#include "foundation/math/fast_math.h"
#include "foundation/system/random.h"
#include "game/gameplay_context.h"
#include "game/sprites/sprite.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_info.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

int32_t GetActiveSmokeCount() { return CGameplayContext::Current().m_ActiveSmokeCount; }

// ---- CSmokeGenerator ----

IMPLEMENT_CLASS_INFO(CSmokeGenerator, CObject, 1.0f)
void CSmokeGenerator::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Sequence", PROPERTY_FIELD(CSmokeGenerator, m_Sequence), GetSequenceList,
                                              EDIT_EDITABLE, nullptr, SetterOf<&CSmokeGenerator::SetSequence>));
  info.AddProperty(new CFloatPointProperty("Starting Velocity", PROPERTY_FIELD(CSmokeGenerator, m_StartingVelocity),
                                           EDIT_EDITABLE, 0.0f, 0.0f));
  info.AddProperty(new CFloatPointProperty("Velocity Variance", PROPERTY_FIELD(CSmokeGenerator, m_VelocityVariance),
                                           EDIT_EDITABLE, 0.0f, 0.0f));
  info.AddProperty(new CFloatProperty("SpawnRate", "Per Second", PROPERTY_FIELD(CSmokeGenerator, m_SpawnRate),
                                      EDIT_EDITABLE, 10.0f, SetterOf<&CSmokeGenerator::SetSpawnRate>, 0.0f, 100.0f,
                                      0.1f));
  info.AddProperty(new CFloatProperty("SpawnRate Variance", "Per Second",
                                      PROPERTY_FIELD(CSmokeGenerator, m_SpawnRateVariance), EDIT_EDITABLE, 0.0f,
                                      nullptr, 0.0f, 100.0f, 0.1f));
}

CSmokeGenerator::CSmokeGenerator() = default;

void CSmokeGenerator::SetSequence(int32_t index) {
  // The index is stored unchecked; GetSequence tests it at each use. The puffs go because their
  // frame positions belong to the old sequence: position 12 of 20 frames would lie past the end of
  // one with 8.
  m_Sequence = index;
  m_Puffs.clear();
}

void CSmokeGenerator::SetSpawnRate(float rate) {
  m_SpawnRate = rate;
  // With 1 s left, a change to rate 10 cuts the wait to 0.1 s. A slower rate leaves the timer
  // alone, so a puff due in 0.05 s still comes then. The first test also keeps a rate of 0 out of
  // the division.
  if (rate > 0.0f && 1.0f / rate < m_SpawnTimer) m_SpawnTimer = 1.0f / rate;
}

CSequence* CSmokeGenerator::GetSequence() const {
  if (m_Sequence <= 0) return nullptr;
  CSequenceCatalog& catalog = GetSequenceList();
  // The catalog's size is asked at each call, so a stored index past its end gives null instead of
  // a bad access.
  if (static_cast<uint32_t>(m_Sequence) >= catalog.GetCount()) return nullptr;
  return catalog.GetItem(m_Sequence);
}

void CSmokeGenerator::Update(float elapsed, SIntPoint position) {
  CSequence* sequence = GetSequence();
  // This return comes before the timer is stepped, so the wait for the next puff stands still
  // while there is no sequence to show.
  if (!sequence || sequence->GetFrameCount() == 0) {
    m_Puffs.clear();
    return;
  }
  CRandom& random = RandomGeneratorA();
  // The timer also runs at rate 0 and may fall far below zero. That builds up no backlog: once the
  // rate is positive again, one puff appears and the timer restarts.
  m_SpawnTimer -= elapsed;
  if (m_SpawnRate > 0.0f && m_SpawnTimer < 0.0f) {
    // The new puff joins before the loop below, so it already moves and ages by one step in this
    // update.
    m_Puffs.push_back(Puff{static_cast<float>(position.x), static_cast<float>(position.y), m_StartingVelocity.x,
                           m_StartingVelocity.y, 0.0f});
    // Rate 10 with variance 5 gives 5 to 15 puffs per second, a wait of 0.2 to 0.067 s. A variance
    // above the rate can bring the sum to zero or less, and then the timer stays negative.
    const float rate = m_SpawnRate + random.GetFloatInRange(-m_SpawnRateVariance, m_SpawnRateVariance);
    if (rate > 0.0f) m_SpawnTimer = 1.0f / rate;
  }

  // The absolute value keeps the lower bound of the random range below the upper one when a
  // variance is negative.
  const float spreadX = std::fabs(elapsed * m_VelocityVariance.x);
  const float spreadY = std::fabs(elapsed * m_VelocityVariance.y);
  const float frameStep = elapsed * sequence->GetFrameRate();
  for (Puff& puff : m_Puffs) {
    // The disturbance stays in the velocity, so it adds up over a puff's life. The position then
    // uses the velocity just changed.
    puff.velocityX += random.GetFloatInRange(-spreadX, spreadX);
    puff.velocityY += random.GetFloatInRange(-spreadY, spreadY);
    puff.x += elapsed * puff.velocityX;
    puff.y += elapsed * puff.velocityY;
    puff.framePosition += frameStep;
  }

  const auto frames = static_cast<float>(sequence->GetFrameCount());
  // Going from back to front, an erase shifts only puffs already checked, so none is skipped. An
  // empty list ends the loop at once. The erase keeps the order of age, and so the drawing order.
  for (size_t i = m_Puffs.size(); i-- > 0;) {
    if (m_Puffs[i].framePosition >= frames) m_Puffs.erase(m_Puffs.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void CSmokeGenerator::Draw(CFrameInterface& target) {
  CSequence* sequence = GetSequence();
  if (!sequence) return;
  BlitType* blitType = sequence->GetBlitType();
  for (const Puff& puff : m_Puffs) {
    const int32_t index = FloorToInt(puff.framePosition);
    // A negative frame step could bring a puff below frame 0; it is skipped before the cast would
    // turn the index into a huge one.
    if (index < 0) continue;
    CFrame* frame = sequence->GetFrame(static_cast<uint32_t>(index));
    if (frame) target.BlitAt(*frame, RoundToInt(puff.x), RoundToInt(puff.y), blitType);
  }
}

// ---- CSmokeGeneratorCollection ----

IMPLEMENT_CLASS_INFO(CSmokeGeneratorCollection, CObject, 1.0f)
void CSmokeGeneratorCollection::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CPointProperty("Position", PROPERTY_FIELD(CSmokeGeneratorCollection, m_Position), EDIT_EDITABLE, 0, 0));
  // The slots hold owned pointers, not the generators themselves, so a slot can be empty; Update
  // and Draw test for that.
  info.AddProperty(new CArrayProperty(
      "Smoke Generator", PROPERTY_ARRAY_FIELDS(CSmokeGeneratorCollection, m_SmokeGenerators),
      PROPERTY_FIELD(CSmokeGeneratorCollection, m_SmokeGenerators), "m_SmokeGenerators", false,
      new CObjectPointerProperty("Smoke Generator", 0, sizeof(COwnedObjectBase), CSmokeGenerator::SGetClassInfo(),
                                 EDIT_EDITABLE, CSmokeGenerator::SGetClassInfo()),
      EDIT_EDITABLE));
}

void CSmokeGeneratorCollection::Update(float elapsed) {
  for (uint32_t i = 0; i < m_SmokeGenerators.GetCount(); ++i) {
    if (CSmokeGenerator* generator = m_SmokeGenerators[i].Get()) generator->Update(elapsed, m_Position);
  }
}

void CSmokeGeneratorCollection::Draw(CFrameInterface& target) {
  for (uint32_t i = 0; i < m_SmokeGenerators.GetCount(); ++i) {
    if (CSmokeGenerator* generator = m_SmokeGenerators[i].Get()) generator->Draw(target);
  }
}

// ---- CSmokeGeneratorAI ----

IMPLEMENT_CLASS_INFO(CSmokeGeneratorAI, CSpriteAIBackground, 1.0f)
void CSmokeGeneratorAI::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CEmbeddedObjectProperty("Smoke Generator", PROPERTY_FIELD(CSmokeGeneratorAI, m_Collection),
                                               CSmokeGeneratorCollection::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Is Active Probability", PROPERTY_FIELD(CSmokeGeneratorAI, m_IsActiveProbability),
                                      EDIT_EDITABLE, 1.0f, nullptr, 0.0f, 1.0f, 0.01f));
}

CSmokeGeneratorAI::~CSmokeGeneratorAI() {
  // The place goes back to the context current at this moment, which must be the one OnAttach
  // counted in.
  if (m_Active) --CGameplayContext::Current().m_ActiveSmokeCount;
}

void CSmokeGeneratorAI::OnAttach(CSprite* sprite) {
  // Set whether or not the smoke becomes active; a null sprite skips only this line.
  if (sprite) sprite->m_Damping = 1.0f;
  // The number is drawn before the other tests, so each attach takes one draw from the shared
  // generator whatever the outcome. Probability 0 never passes, as no draw lies below 0.
  const float x = RandomGeneratorA().GetFloatInRange(0.0f, 1.0f);
  // A behaviour attached twice keeps its one place.
  if (!m_Active && x < m_IsActiveProbability && CGameplayContext::Current().m_ActiveSmokeCount < kMaxActiveSmoke) {
    // Flag and count change together; the destructor relies on the flag to know whether a place
    // was taken.
    m_Active = 1;
    ++CGameplayContext::Current().m_ActiveSmokeCount;
  }
}

void CSmokeGeneratorAI::Update(CSprite*, int32_t) {
  if (m_Active) m_Collection.Update(kTickSeconds);
}

void CSmokeGeneratorAI::DrawAfter(CSprite*, CFrameInterface& target) {
  if (m_Active) m_Collection.Draw(target);
}

void CSmokeGeneratorAI::DrawOverlay(CSprite*, CFrameInterface& target) {
  // Each call is a full tick, so the preview's speed follows the drawing rate: 60 calls move the
  // smoke by 60/90 s.
  m_Collection.Update(kTickSeconds);
  m_Collection.Draw(target);
}
