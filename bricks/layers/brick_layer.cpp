/*
 * Lays a round's bricks with a single carriage and holds the helpers that other layers share.
 * Start builds the playfield with hidden bricks and picks a first target; Update then alternates
 * between travelling to the target and laying it, and each laid brick leads to the next choice.
 * Visibility is the record of progress: a brick that has been shown no longer qualifies. When no
 * brick qualifies, m_Layout becomes null, the carriage drives home and EndLaying starts play.
 */
#include "bricks/layers/brick_layer.h"

#include <cmath>

#include "bricks/base/brick_base.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "foundation/text/localization.h"
#include "game/backgrounds/background_definition.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/screen_message.h"
#include "graphics/sequences/sequence.h"

namespace {

// Vertical distances count this much more when the carriage picks the next
// brick: it moves slower up and down than across.
constexpr float kVerticalWeight = 1.6666666f;
// Pixels across per tick for each unit of speed: about 3.3 at speed 1 and 23.3 at speed 7.
constexpr float kAcrossPerSpeed = 3.3333333f;
constexpr float kMaxVertical = 2.5f;
// Compared with a squared distance, so the carriage has arrived when it is less than 0.1 pixels
// away.
constexpr float kArrived = 0.01f;
constexpr float kNoBrick = 1e10f;

float Clamp(float value, float limit) { return value > limit ? limit : (value < -limit ? -limit : value); }

BlitType* TransparentMask() { return GetBlitTypeList().GetValue(kBlitTypeTransparentMask); }

void DrawSequenceFrame(CFrameInterface& target, CFrame* frame, float x, float y) {
  if (!frame) return;
  target.BlitAt(*frame, static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)), TransparentMask());
}

// The round's display name, as the end of laying shows it.
CString RoundName(CPlayfield& playfield) {
  CBrickLayout* layout = GetCurrentRoundLayout(playfield);
  return layout ? layout->m_DisplayName.translation : CString();
}

// "Round <n>" of the scoreboard display.
CString RoundTitle(CPlayfield& playfield) {
  CString number;
  CPlayfield::FormatOneBasedNumber(number, playfield.m_RoundSetIndex);
  CString title;
  title.Format("%s %s", GetGameplayText(GameplayText::kBrickLayerRound).GetText(), number.GetText());
  return title;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared by the layers

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickLayer, CObject, 1.0f)
void CBrickLayer::DeclareProperties(CClassInfo&) {}

bool IsBrickToLay(CSprite* sprite) {
  // Visible bricks are passed over, so showing a brick is what takes it out of the next search.
  if (!sprite || sprite->HasFlags(CSprite::kVisible) || sprite->IsDead()) return false;
  CBrickBase* brick = GetBrickOfSprite(sprite);
  return brick && brick->m_SpawnedByBrickLayer && !brick->IsPlacedAtOnce();
}

// Compares addresses and never reads through the pointer, so it can be asked about a target that
// may have left the list.
bool BrickListHolds(CPlayfield& playfield, const CSprite* sprite) {
  for (CSprite* s = playfield.m_BrickList.GetHead(); s; s = s->m_Next)
    if (s == sprite) return true;
  return false;
}

CSequence* FindLayerSequence(const char* name) {
  auto& list = GetSequenceList();
  const int32_t index = list.VirtualArray_Find(name);
  return index >= 0 ? list.GetItem(index) : nullptr;
}

void EndLaying(CPlayfield& playfield) {
  // Shows what was not laid: the rest of the round after FinishNow, and hidden bricks that
  // IsBrickToLay passes over because they are placed at once.
  for (CSprite* sprite = playfield.m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
    CBrickBase* brick = GetBrickOfSprite(sprite);
    if (brick && brick->m_SpawnedByBrickLayer && !sprite->HasFlags(CSprite::kVisible)) sprite->SetVisible(true);
  }

  const bool hidesScoreboard = playfield.m_Background && !playfield.m_Background->m_ShowScoreboard;
  if (playfield.m_SingleLayoutIndex == -1 && !hidesScoreboard) {
    playfield.ResetBall(false);
    PlayGameSoundByName("Ball In Play.wav");
    playfield.m_ThumbnailRequest = 1;
  }

  // A second pass, so the hidden bricks of the layer have all been shown before the first
  // OnRoundLaid runs. It also reaches bricks that the layer did not spawn.
  for (CSprite* sprite = playfield.m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
    if (CBrickBase* brick = GetBrickOfSprite(sprite)) brick->OnRoundLaid();

  const CString name = RoundName(playfield);
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) {
    display->ShowText(RoundTitle(playfield), 1, 4.0f, false);
    display->AddText(name, 0);
    display->AddText(GetGameplayText(GameplayText::kBegin), 1);
  }
  GetScreenMessage().Show(name, ScreenMessage::kDefaultSeconds, -1);
}

// The texts and their second arguments must match those in EndLaying; a text changed in one place
// alone would not be prepared when it is shown.
void PrepareEndOfLaying(CPlayfield& playfield) {
  const CString name = RoundName(playfield);
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) {
    display->PrepareText(RoundTitle(playfield), 1);
    display->PrepareText(name, 0);
    display->PrepareText(GetGameplayText(GameplayText::kBegin), 1);
  }
  GetScreenMessage().Prepare(name);
}

// ---------------------------------------------------------------------------
// CBrickLayerKelvorPloter

IMPLEMENT_CLASS_INFO(CBrickLayerKelvorPloter, CBrickLayer, 1.0f)
void CBrickLayerKelvorPloter::DeclareProperties(CClassInfo&) {}

CBrickLayerKelvorPloter::CBrickLayerKelvorPloter() {
  m_LeftGears = FindLayerSequence("Brick Layer/Left Gears");
  m_RightGears = FindLayerSequence("Brick Layer/Right Gears");
  m_Bar = FindLayerSequence("Brick Layer/Bar");
  m_CarriageSequence = FindLayerSequence("Brick Layer/Carriage");
  // The step is the share of the animation played per tick at speed 1. With 20 frames at a rate of
  // 20 it is 20 / (20 * 60), or 1/60, so laying takes about 60 ticks.
  if (m_CarriageSequence && m_CarriageSequence->GetFrameCount() > 0) {
    const float step =
        m_CarriageSequence->GetFrameRate() / (static_cast<float>(m_CarriageSequence->GetFrameCount()) * 60.0f);
    // A carriage whose animation never advances would lay its first brick
    // forever; such art lays one brick per tick instead.
    if (step > 0.0f && std::isfinite(step)) m_AnimationStep = step;
  }
}

void CBrickLayerKelvorPloter::Start(CPlayfield& playfield, CBrickLayout* layout) {
  m_Playfield = &playfield;
  m_Layout = layout;
  m_Target = nullptr;
  // Has to come before ChooseNextBrick, which searches the brick list that this call fills. With a
  // null layout nothing is built and the carriage simply drives home.
  if (layout) layout->BuildPlayfieldForPlay(&playfield, true);
  m_Carriage = kCarriageStart;
  m_Velocity = Vector2F{0.0f, 0.0f};
  m_Speed = 1.0f;
  m_BricksLaid = 0;
  m_Animation = 0.0f;
  // The first search starts near the middle of the field, not at the carriage, which is still at
  // its start point at the lower left.
  ChooseNextBrick(kFirstSearchPoint);
}

void CBrickLayerKelvorPloter::ChooseNextBrick(Vector2F from) {
  CPlayfield* playfield = m_Playfield;
  CSprite* best = nullptr;
  float bestDistance = kNoBrick;
  if (playfield && m_Layout) {
    for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
      if (!IsBrickToLay(sprite)) continue;
      const float dx = sprite->m_Position.x - from.x;
      // The weight applies before squaring: from the same point, a brick 30 across scores 900 and
      // one 20 above about 1111, so the one across is chosen.
      const float dy = kVerticalWeight * (sprite->m_Position.y - from.y);
      const float distance = dx * dx + dy * dy;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = sprite;
      }
    }
  }
  if (best) {
    m_Target = best;
    // The position is copied, so the carriage heads for where the brick was when chosen, even if
    // it moves or leaves the list.
    m_TargetPoint = best->m_Position;
  } else {
    // A null layout is the sign that nothing is left; Update tests it on arrival to tell the drive
    // home from a trip to a brick.
    m_Layout = nullptr;
    m_Target = nullptr;
    m_Speed = 2.0f;
    m_TargetPoint = kHome;
  }
  m_State = kTravelling;
}

void CBrickLayerKelvorPloter::Update() {
  if (m_State == kIdle) return;
  CPlayfield* playfield = m_Playfield;
  // From 20 bricks on both lines apply, so a speed still below 7 grows by 0.06 per tick.
  if (m_BricksLaid >= 2 && m_Speed < 7.0f) m_Speed += 0.05f;
  if (m_BricksLaid >= 20 && m_Speed < 11.0f) m_Speed += 0.01f;

  if (m_State == kTravelling) {
    // The laying animation runs backwards to 0 while the carriage travels.
    if (m_Animation > 0.0f) {
      m_Animation -= m_Speed * m_AnimationStep;
      if (m_Animation < 0.0f) m_Animation = 0.0f;
    }
    const Vector2F d{m_TargetPoint.x - m_Carriage.x, m_TargetPoint.y - m_Carriage.y};
    // Each axis is limited separately, so the path need not be straight: at speed 1, a target 100
    // across and 10 down takes 30 ticks across but 4 down.
    m_Velocity = Vector2F{Clamp(d.x, m_Speed * kAcrossPerSpeed), Clamp(d.y, kMaxVertical)};
    m_Carriage.x += m_Velocity.x;
    m_Carriage.y += m_Velocity.y;
    // Uses the distance from before this tick's move, so arrival is noticed one tick after a
    // longer move reaches the point.
    if (d.x * d.x + d.y * d.y < kArrived) {
      if (!m_Layout) {
        // Idle is set first, so anything EndLaying calls already sees that the layer has stopped.
        m_State = kIdle;
        if (playfield) EndLaying(*playfield);
      } else {
        m_State = kLaying;
        m_Animation = 0.0f;
      }
    }
    return;
  }

  // Laying.
  m_Animation += m_Speed * m_AnimationStep;
  if (m_Animation < 1.0f) return;
  m_Animation = 1.0f;
  PlayGameSoundByName("Brick Placed.WAV");
  // The target may have left the list since it was chosen. It is then not touched, but the brick
  // still counts and the search goes on.
  if (playfield && m_Target && BrickListHolds(*playfield, m_Target)) m_Target->SetVisible(true);
  ++m_BricksLaid;
  ChooseNextBrick(m_Carriage);
}

void CBrickLayerKelvorPloter::FinishNow() {
  // Makes a repeated call harmless: EndLaying does not run again for a round that has ended.
  if (m_State == kIdle) return;
  m_Layout = nullptr;
  m_Target = nullptr;
  m_State = kIdle;
  if (m_Playfield) EndLaying(*m_Playfield);
}

void CBrickLayerKelvorPloter::Draw(CFrameInterface& target) {
  if (m_State == kIdle) return;
  if (m_LeftGears) {
    const float g = m_LeftGears->GetFrameRate();
    // The frame rate serves here as the vertical distance of one full turn. At a rate of 30 and a
    // height of 620 the remainder is 20, which gives a fraction of 1 - 20/30, about 0.33.
    const float p = g > 0.0f ? 1.0f - std::fmod(m_Carriage.y, g) / g : 0.0f;
    DrawSequenceFrame(target, m_LeftGears->GetFrameByFraction(p), 320.0f, m_Carriage.y);
    if (m_RightGears) DrawSequenceFrame(target, m_RightGears->GetFrameByFraction(p), 320.0f, m_Carriage.y);
  }
  if (m_Bar) DrawSequenceFrame(target, m_Bar->GetFrame(0), 320.0f, m_Carriage.y);
  if (m_CarriageSequence)
    DrawSequenceFrame(target, m_CarriageSequence->GetFrameByFraction(m_Animation), m_Carriage.x, m_Carriage.y);
}
