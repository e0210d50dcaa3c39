/*
 * Lays bricks with several arms at once, each working within its own horizontal bounds.
 * CBrickLayerArms builds the playfield, starts and updates the arms, and calls EndLaying once when
 * the last of them is idle. An arm turns by its pose, a fractional frame of its sequence, and
 * slides vertically; a table of tip coordinates tells which pose reaches which x. ChooseNextBrick
 * turns a brick into a target pose and height, Update moves towards both and shows the brick, and
 * the next choice follows until none is left in the strip.
 */
#include "bricks/layers/brick_layer_arms.h"

#include <cmath>

#include "bricks/rounds/brick_layout.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/gameplay_context.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_player.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

constexpr float kNoBrick = 1e10f;
constexpr float kNoMatch = 9999.0f;
constexpr float kArrived = 0.010000001f;
// Points above this are served by the first half of the poses, points
// below kSecondHalfFrom by the second half.
constexpr float kFirstHalfUpTo = 450.0f;
// Between 150 and 450 both halves are searched and the one whose tip lies vertically closer wins.
constexpr float kSecondHalfFrom = 150.0f;

float Clamp(float value, float limit) { return value > limit ? limit : (value < -limit ? -limit : value); }

CArrayProperty* ArmsProperty() {
  // A reference into the gameplay context, so the lookup by name is done once and its result is
  // kept there.
  CArrayProperty*& property = CGameplayContext::Current().m_Properties.arms;
  if (!property) property = static_cast<CArrayProperty*>(CBrickLayerArms::SGetClassInfo()->FindProperty("Arms"));
  return property;
}

CSequence* SequenceAt(int32_t index) {
  auto& list = GetSequenceList();
  // Index 0 stands for no sequence, and an index past the end of the catalog is treated the same
  // way.
  if (index <= 0 || static_cast<uint32_t>(index) >= list.GetCount()) return nullptr;
  return list.GetItem(index);
}

}  // namespace

// ---------------------------------------------------------------------------
// CBrickLayerArm

IMPLEMENT_CLASS_INFO(CBrickLayerArm, CObject, 1.0f)
void CBrickLayerArm::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CItemReferenceProperty("Gear", PROPERTY_FIELD(CBrickLayerArm, m_Gear), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(
      new CItemReferenceProperty("Arm", PROPERTY_FIELD(CBrickLayerArm, m_Arm), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("Left Bounds", PROPERTY_FIELD(CBrickLayerArm, m_LeftBounds), EDIT_EDITABLE, 0));
  info.AddProperty(new CIntProperty("Right Bounds", PROPERTY_FIELD(CBrickLayerArm, m_RightBounds), EDIT_EDITABLE, 0));
  info.AddProperty(new CIntProperty("Y Position When Off Screen", PROPERTY_FIELD(CBrickLayerArm, m_YWhenOffScreen),
                                    EDIT_EDITABLE, 720));
  info.AddProperty(new CFloatProperty("Initial Position In Arm Sequence", "%",
                                      PROPERTY_FIELD(CBrickLayerArm, m_InitialPosition), EDIT_EDITABLE, 0.0f));
  info.AddProperty(new CItemReferenceProperty("Placed Particle", PROPERTY_FIELD(CBrickLayerArm, m_PlacedParticle),
                                              GetParticleGeneratorList, EDIT_EDITABLE, "brick layer"));
}

uint32_t CBrickLayerArm::FrameCount() const { return m_ArmSequence ? m_ArmSequence->GetFrameCount() : 0; }

// At least 1, since PoseForPoint divides by it.
int32_t CBrickLayerArm::UseEvery() const {
  const int32_t useEvery = m_ArmSequence ? m_ArmSequence->GetUseEvery() : 1;
  return useEvery > 0 ? useEvery : 1;
}

CSequenceOfCoordinates* CBrickLayerArm::Coordinates() const {
  return m_ArmSequence ? GetSequenceCoordinates(m_ArmSequence) : nullptr;
}

void CBrickLayerArm::Start(CPlayfield* playfield, CBrickLayout* layout) {
  m_Playfield = playfield;
  m_GearSequence = SequenceAt(m_Gear);
  m_ArmSequence = SequenceAt(m_Arm);
  m_ArmY = static_cast<float>(m_YWhenOffScreen);
  m_Layout = layout;
  m_Target = nullptr;
  float initial = m_InitialPosition;
  // Written as a negated test so that a NaN also becomes 0.
  if (!(initial >= 0.0f)) initial = 0.0f;
  if (initial > 100.0f) initial = 100.0f;
  const uint32_t frames = FrameCount();
  // The percentage runs from the first frame to the last: with 21 frames, 50 gives 20 * 50 * 0.01,
  // pose 10.
  m_Pose = static_cast<float>(frames > 0 ? frames - 1 : 0) * initial * 0.01f;
  m_PoseVelocity = m_YVelocity = 0.0f;
  m_Speed = 1.0f;
  m_BricksLaid = 0;
  // Comes last because the search depends on the sequences, pose and height set above.
  ChooseNextBrick();
}

// Finds the pose whose tip is nearest to the point in x. The table holds UseEvery entries per
// frame, so the index is divided by it: entry 42 with 4 per frame is pose 10.5. The result also
// depends on the arm's current height, through the vertical miss.
float CBrickLayerArm::PoseForPoint(Vector2F point) const {
  const CSequenceOfCoordinates* coordinates = Coordinates();
  const uint32_t count = coordinates ? coordinates->GetCount() : 0;
  if (count == 0) return 0.0f;
  const uint32_t half = count / 2;
  // Nearest x within [from, to): its index, and how far its tip misses the
  // point vertically.
  auto search = [&](uint32_t from, uint32_t to, uint32_t* index, float* miss) {
    float best = kNoMatch;
    for (uint32_t i = from; i < to; ++i) {
      const float dx = std::fabs(static_cast<float>(coordinates->GetAt(i).x) - point.x);
      if (dx < best) {
        best = dx;
        *index = i;
        *miss = std::fabs(point.y - (m_ArmY + static_cast<float>(coordinates->GetAt(i).y)));
      }
    }
  };
  uint32_t first = 0, second = 0;
  float m1 = kNoBrick, m2 = kNoBrick;
  if (point.y < kFirstHalfUpTo) search(0, half, &first, &m1);
  if (point.y > kSecondHalfFrom) search(half, count, &second, &m2);
  // With the arm at 300 and tip offsets of 50 and -100, a point at 220 is missed by 130 and 20, so
  // the second half wins. A half that was not searched keeps its huge miss, and a tie goes to the
  // first.
  const uint32_t index = m2 < m1 ? second : first;
  return static_cast<float>(index) / static_cast<float>(UseEvery());
}

float CBrickLayerArm::TipHeight(float pose) const {
  const uint32_t frames = FrameCount();
  const float last = static_cast<float>(frames > 0 ? frames - 1 : 0);
  // Also turns a NaN pose into 0, before the conversion to an unsigned index below.
  if (!(pose >= 0.0f)) pose = 0.0f;
  if (pose > last) pose = last;
  const CSequenceOfCoordinates* coordinates = Coordinates();
  // Undoes the division in PoseForPoint: pose 10.5 with 4 entries per frame is entry 42 again.
  const auto index = static_cast<uint32_t>(pose * static_cast<float>(UseEvery()));
  if (!coordinates || index >= coordinates->GetCount()) return 0.0f;
  return static_cast<float>(coordinates->GetAt(index).y);
}

void CBrickLayerArm::ChooseNextBrick() {
  CPlayfield* playfield = m_Playfield;
  CSprite* best = nullptr;
  float bestCost = kNoBrick;
  float bestPose = 0.0f, bestY = 0.0f;
  if (playfield && m_Layout) {
    for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
      if (!IsBrickToLay(sprite)) continue;
      const float x = sprite->m_Position.x;
      // The right bound is exclusive, so with strips 0 to 200 and 200 to 400 a brick at x 200
      // belongs to the second arm alone.
      if (x < static_cast<float>(m_LeftBounds) || x >= static_cast<float>(m_RightBounds)) continue;
      const float d = PoseForPoint(sprite->m_Position);
      const float h = TipHeight(d);
      // One pose of turning costs as much as 5 pixels of travel: 4 poses and 30 pixels give 20 *
      // 20 + 30 * 30 = 1300.
      const float turn = (d - m_Pose) * 5.0f;
      const float travel = sprite->m_Position.y - h - m_ArmY;
      const float cost = turn * turn + travel * travel;
      if (cost < bestCost) {
        bestCost = cost;
        best = sprite;
        bestPose = d;
        // The height the arm needs for its tip to meet the brick: for a brick at 400 and a tip
        // offset of -120 it is 520.
        bestY = sprite->m_Position.y - h;
      }
    }
  }
  if (best) {
    m_Target = best;
    m_TargetY = bestY;
    m_TargetPose = bestPose;
  } else {
    m_Layout = nullptr;
    m_Target = nullptr;
    // The arm leaves at a quarter of its speed but not below 1: 7 becomes 1.75, and 2 becomes 1.
    m_Speed *= 0.25f;
    if (m_Speed < 1.0f) m_Speed = 1.0f;
    m_TargetY = static_cast<float>(m_YWhenOffScreen);
    const uint32_t frames = FrameCount();
    // Folds the arm towards the nearer end of its sequence: with 20 frames, pose 12 goes to 19 and
    // pose 10 to 0.
    m_TargetPose = m_Pose > static_cast<float>(frames) * 0.5f && frames > 0 ? static_cast<float>(frames - 1) : 0.0f;
  }
  m_State = kMoving;
}

void CBrickLayerArm::Update() {
  if (m_State == kIdle) return;
  if (m_BricksLaid >= 5 && m_Speed < 7.0f) m_Speed += 0.04f;
  if (m_BricksLaid >= 20 && m_Speed < 11.0f) m_Speed += 0.01f;

  if (m_State == kMoving) {
    const float dp = m_TargetPose - m_Pose;
    const float dy = m_TargetY - m_ArmY;
    // At speed 1 the arm turns through 40 percent of its frames per second at 60 ticks: with 60
    // frames that is 0.4 poses per tick.
    m_PoseVelocity = Clamp(dp, static_cast<float>(FrameCount()) * 0.4f * (1.0f / 60.0f) * m_Speed);
    m_YVelocity = Clamp(dy, m_Speed * 2.5f);
    m_Pose += m_PoseVelocity;
    m_ArmY += m_YVelocity;
    // The layout is null once no brick was left to choose, so this arrival is the one off screen
    // and the arm is done.
    if (dp * dp + dy * dy < kArrived) m_State = m_Layout ? kLaying : kIdle;
    return;
  }

  // Laying takes one tick.
  CPlayfield* playfield = m_Playfield;
  // Checked once, before the sprite is used for particles or shown; a target that has left the
  // list is skipped, though the sound and the count still follow.
  const bool held = playfield && m_Target && BrickListHolds(*playfield, m_Target);
  if (held && m_PlacedParticle > 0) {
    auto& generators = GetParticleGeneratorList();
    if (static_cast<uint32_t>(m_PlacedParticle) < generators.GetCount())
      if (CParticleGeneratorInfo* generator = generators.GetItem(m_PlacedParticle))
        playfield->SpawnParticlesAtSprite(*m_Target, *generator, nullptr);
  }
  PlayGameSoundByName("Brick Placed.WAV");
  if (held) m_Target->SetVisible(true);
  ++m_BricksLaid;
  ChooseNextBrick();
}

// Stops this arm alone. Showing the remaining bricks and ending the round are left to
// CBrickLayerArms::FinishNow.
void CBrickLayerArm::FinishNow() {
  m_ArmY = kAtConstruction;
  m_Pose = 0.0f;
  m_Layout = nullptr;
  m_Target = nullptr;
  m_State = kIdle;
}

void CBrickLayerArm::Draw(CFrameInterface& target) {
  if (m_State == kIdle) return;
  BlitType* mask = GetBlitTypeList().GetValue(kBlitTypeTransparentMask);
  const int32_t y = static_cast<int32_t>(std::lround(m_ArmY));
  if (m_GearSequence) {
    const float g = m_GearSequence->GetFrameRate();
    // std::fmod keeps the sign of its first argument, so the 1000 keeps the fraction within range
    // for an arm above the top edge. At height -20 and a rate of 30 the remainder is 20 and the
    // fraction about 0.33; without the offset it would be about 1.67.
    const float p = g > 0.0f ? 1.0f - std::fmod(m_ArmY + 1000.0f, g) / g : 0.0f;
    if (CFrame* frame = m_GearSequence->GetFrameByFraction(p)) target.BlitAt(*frame, 0, y, mask);
  }
  if (m_ArmSequence && m_Pose >= 0.0f) {
    if (CFrame* frame = m_ArmSequence->GetFrame(static_cast<uint32_t>(m_Pose))) target.BlitAt(*frame, 0, y, mask);
  }
}

// ---------------------------------------------------------------------------
// CBrickLayerArms

IMPLEMENT_CLASS_INFO(CBrickLayerArms, CBrickLayer, 1.0f)
void CBrickLayerArms::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CArrayProperty(
      "Arms", PROPERTY_ARRAY_FIELDS(CBrickLayerArms, m_Arms), PROPERTY_FIELD(CBrickLayerArms, m_Arms), "m_Arms", false,
      new CObjectPointerProperty("Arm", 0, sizeof(COwnedObjectBase), CBrickLayerArm::SGetClassInfo(), EDIT_EDITABLE),
      EDIT_EDITABLE));
}

void CBrickLayerArms::AddArm(CBrickLayerArm* arm) {
  // The cast relies on the array's elements being owning pointers, as declared in
  // DeclareProperties; the new slot takes the arm.
  static_cast<COwnedObjectBase*>(ArmsProperty()->Append(this))->Reset(arm);
}

void CBrickLayerArms::Start(CPlayfield& playfield, CBrickLayout* layout) {
  m_Playfield = &playfield;
  m_Busy = 1;
  // Built once here and before the loop, because each arm searches the brick list as soon as it
  // starts.
  if (layout) layout->BuildPlayfieldForPlay(&playfield, true);
  for (uint32_t i = 0; i < m_Arms.GetCount(); ++i)
    if (CBrickLayerArm* arm = m_Arms[i].Get()) arm->Start(&playfield, layout);
}

void CBrickLayerArms::Update() {
  if (!m_Busy) return;
  for (uint32_t i = 0; i < m_Arms.GetCount(); ++i) {
    CBrickLayerArm* arm = m_Arms[i].Get();
    if (arm && arm->IsPlacingBricks()) arm->Update();
  }
  // Asked after the arms have moved, so laying ends in the same tick in which the last arm goes
  // idle. Without any arms it ends on the first Update.
  if (IsPlacingBricks()) return;
  m_Busy = 0;
  if (m_Playfield) EndLaying(*m_Playfield);
}

void CBrickLayerArms::Draw(CFrameInterface& target) {
  for (uint32_t i = 0; i < m_Arms.GetCount(); ++i)
    if (CBrickLayerArm* arm = m_Arms[i].Get()) arm->Draw(target);
}

bool CBrickLayerArms::IsPlacingBricks() {
  for (uint32_t i = 0; i < m_Arms.GetCount(); ++i) {
    CBrickLayerArm* arm = m_Arms[i].Get();
    if (arm && arm->IsPlacingBricks()) return true;
  }
  return false;
}

void CBrickLayerArms::FinishNow() {
  // m_Busy is cleared by both ways of ending, so EndLaying runs once per Start.
  if (!m_Busy) return;
  for (uint32_t i = 0; i < m_Arms.GetCount(); ++i)
    if (CBrickLayerArm* arm = m_Arms[i].Get()) arm->FinishNow();
  m_Busy = 0;
  if (m_Playfield) EndLaying(*m_Playfield);
}
