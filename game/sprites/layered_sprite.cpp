/*
 * Plays sequences by a fractional position and stacks several of them into one sprite. A cursor
 * keeps its position, normally 0 to 1, and derives a frame index from it whenever position or
 * sequence changes; drawing, bounds and collision then read the frame that index names. Layers are
 * drawn in the order they were added, each at the sprite's integer position plus its own offset.
 * The level editor's switches are kept in the gameplay context and affect random starts and the
 * overlay.
 */
#include "game/sprites/layered_sprite.h"

#include <algorithm>
#include <cmath>

#include "foundation/system/random.h"
#include "game/gameplay_context.h"
#include "game/sprites/behaviours/sprite_ai.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/sequences/sequence.h"

namespace {

// Lets the cursor treat a null sequence and one without frames alike.
uint32_t FrameCountOf(const CSequence* sequence) { return sequence ? sequence->GetFrameCount() : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// CSequenceCursor

void CSequenceCursor::SetSequence(CSequence* sequence) {
  m_Sequence = sequence;
  // Exactly -1 marks a position not yet set, so playing begins at 0. Any other position is kept as
  // a fraction: at 0.5, changing from 8 to 20 frames moves the index from 4 to 10.
  if (m_Position == -1.0f) m_Position = 0.0f;
  FollowPosition();
}

void CSequenceCursor::SetPosition(float position) {
  m_Position = position;
  FollowPosition();
}

void CSequenceCursor::SetRandomPosition() {
  // During a rebuild the start is fixed at 0 and no number is drawn from the generator, so its
  // sequence is not disturbed.
  m_Position = IsLevelEditorRebuilding() ? 0.0f : RandomGeneratorB().GetFloatInRange(0.0f, 1.0f);
  FollowPosition();
}

float CSequenceCursor::GetStep() const {
  const uint32_t count = FrameCountOf(m_Sequence);
  if (count == 0) return 0.0f;
  // The rate is in frames per second and a tick is 1/60 second. At 30 frames per second, 15 frames
  // give 30 / 900, so the whole sequence takes 30 ticks.
  return m_Sequence->GetFrameRate() / static_cast<float>(count * 60u);
}

bool CSequenceCursor::AdvanceOnce() {
  const uint32_t count = FrameCountOf(m_Sequence);
  // Nothing to play: a one-shot animation over it is over at once, so its
  // owner does not wait for an end that never comes.
  m_Position = count ? m_Position + GetStep() : 1.0f;
  if (m_Position >= 1.0f) {
    // Pinning the position at 1 holds the last frame, and further calls keep answering true unless
    // the rate is negative.
    m_Position = 1.0f;
    m_FrameIndex = count ? static_cast<int32_t>(count - 1) : 0;
    return true;
  }
  FollowPosition();
  return false;
}

void CSequenceCursor::AdvanceLooping() {
  if (FrameCountOf(m_Sequence) == 0) return;
  float position = m_Position + GetStep();
  // An infinite or NaN position could not be wrapped into range, so playing restarts at 0.
  if (!std::isfinite(position)) {
    position = 0.0f;
  } else if (position > 1.0f) {
    // The whole part in one step (the same as subtracting 1 until the
    // position is at most 1), so that a huge step cannot spin here.
    position -= std::ceil(position - 1.0f);
  } else if (position < 0.0f) {
    // A negative rate plays backwards and wraps the same way.
    position -= std::floor(position);
  }
  // By now 1.25 has become 0.25, 2.0 has become 1.0 and -0.25 has become 0.75. Exactly 1.0 is left
  // alone and shows the last frame until the next step.
  m_Position = position;
  FollowPosition();
}

CFrame* CSequenceCursor::GetFrame() const {
  if (!m_Sequence || m_FrameIndex < 0) return nullptr;
  return m_Sequence->GetFrame(static_cast<uint32_t>(m_FrameIndex));
}

void CSequenceCursor::FollowPosition() {
  const uint32_t count = FrameCountOf(m_Sequence);
  if (count == 0) {
    m_FrameIndex = 0;
  } else if (m_Position >= 1.0f) {
    // Multiplying 1.0 by the count would give an index one past the end, so the end maps to the
    // last frame.
    m_FrameIndex = static_cast<int32_t>(count - 1);
  } else {
    // Truncated toward zero; a position below 0 (never set, or placed
    // there by a caller) gives no frame rather than a wrapped one.
    const float index = std::trunc(m_Position * static_cast<float>(count));
    // With 4 frames, 0.7 gives 2.8 and so frame 2; -1.0 gives -4 and so index -1, for which
    // GetFrame answers null.
    m_FrameIndex = index >= 0.0f ? static_cast<int32_t>(index) : -1;
  }
}

// ---------------------------------------------------------------------------
// CLayeredSprite

CLayeredSprite::CLayeredSprite() = default;

CLayeredSprite::~CLayeredSprite() {
  // The array holds untyped pointers, so each is cast back to its real type for delete.
  for (uint32_t i = 0; i < m_Layers.GetCount(); ++i) delete static_cast<SpriteLayer*>(m_Layers[i]);
  m_Layers.Free();
}

SpriteLayer* CLayeredSprite::AddLayer(CSequence* sequence) {
  auto* layer = new SpriteLayer;
  layer->cursor.SetPosition(0.0f);
  layer->cursor.SetSequence(sequence);
  m_Layers.Add(layer);
  // The sprite still owns the layer; the caller may set it up through this pointer but must not
  // delete it.
  return layer;
}

SpriteLayer* CLayeredSprite::GetLayer(uint32_t index) const {
  // The layer queries below rely on null for an index out of range and turn it into a neutral
  // answer.
  return index < m_Layers.GetCount() ? static_cast<SpriteLayer*>(m_Layers[index]) : nullptr;
}

void CLayeredSprite::Draw(CFrameInterface& target) {
  if (!(m_Flags & kVisible)) return;
  // A null stream stands for both cases, no recording running and a sprite excluded from it, so
  // the loop needs one test.
  CMessageStream* stream = (m_Flags & kNotRecorded) ? nullptr : GetDrawStreamRecording();
  for (uint32_t i = 0; i < m_Layers.GetCount(); ++i) {
    const SpriteLayer& layer = *static_cast<SpriteLayer*>(m_Layers[i]);
    if (!(layer.flags & kLayerVisible)) continue;
    const int32_t x = m_IntPosition.x + layer.intOffset.x;
    const int32_t y = m_IntPosition.y + layer.intOffset.y;
    // Written whether or not the sequence has a frame there: playback looks
    // the frame up itself and draws nothing when there is none.
    if (stream && layer.cursor.GetSequence())
      WriteSpriteDrawRecord(*stream, *layer.cursor.GetSequence(), x, y, layer.cursor.GetFrameIndex());
    if (CFrame* frame = layer.cursor.GetFrame()) target.BlitAt(*frame, x, y, m_BlitType);
  }
  if (m_AI) m_AI->DrawAfter(this, target);
  // Called last, so the editor's marks land over the layers and whatever the behaviour drew.
  if (LevelEditorSpriteOverlay overlay = CGameplayContext::Current().m_LayeredSprites.editorOverlay)
    overlay(this, target);
}

void CLayeredSprite::DrawShadow(CFrameInterface& target) {
  if (!(m_Flags & kVisible) || (m_Flags & kNoShadow)) return;
  // One shift is added to all layers, so their shadows keep the same arrangement as the layers
  // themselves.
  const SIntPoint shadow = GetShadowOffset();
  BlitType* blitType = GetBlitTypeList().GetValue(kBlitTypeBlitAsShadow);
  for (uint32_t i = 0; i < m_Layers.GetCount(); ++i) {
    const SpriteLayer& layer = *static_cast<SpriteLayer*>(m_Layers[i]);
    if (!(layer.flags & kLayerVisible)) continue;
    if (CFrame* frame = layer.cursor.GetFrame())
      target.BlitAt(*frame, m_IntPosition.x + layer.intOffset.x + shadow.x,
                    m_IntPosition.y + layer.intOffset.y + shadow.y, blitType);
  }
  if (m_AI) m_AI->DrawShadowAfter(this, target);
}

void CLayeredSprite::Move() {
  // Must be taken before the base call moves the sprite, or the start of this tick's motion would
  // be lost.
  m_PreviousPosition = m_Position;
  CSprite::Move();
}

void CLayeredSprite::GetBounds(Rect* out) {
  bool any = false;
  Rect bounds{};
  for (uint32_t i = 0; i < m_Layers.GetCount(); ++i) {
    const SpriteLayer& layer = *static_cast<SpriteLayer*>(m_Layers[i]);
    if (!(layer.flags & kLayerVisible)) continue;
    CFrame* frame = layer.cursor.GetFrame();
    if (!frame) continue;
    Rect r;
    frame->GetBounds(&r);
    // The first frame replaces the empty rectangle instead of joining it; otherwise a frame
    // spanning 5 to 9 would yield 0 to 9. With no visible frame the result stays all zeros.
    if (!any) {
      bounds = r;
      any = true;
    } else {
      bounds.left = std::min(bounds.left, r.left);
      bounds.top = std::min(bounds.top, r.top);
      bounds.right = std::max(bounds.right, r.right);
      bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
  }
  *out = bounds;
}

CFrame* CLayeredSprite::GetLayerFrame(uint32_t layer) {
  const SpriteLayer* record = GetLayer(layer);
  return record ? record->cursor.GetFrame() : nullptr;
}

CFrame* CLayeredSprite::GetCurrentFrame() { return GetLayerFrame(0); }

SIntPoint CLayeredSprite::GetLayerOffset(uint32_t layer) const {
  const SpriteLayer* record = GetLayer(layer);
  return record ? record->intOffset : SIntPoint{0, 0};
}

bool CLayeredSprite::LayerHasFlags(uint32_t layer, uint32_t mask) const {
  const SpriteLayer* record = GetLayer(layer);
  // All bits of the mask must be set; a mask of 0 is true for any existing layer.
  return record && (record->flags & mask) == mask;
}

uint32_t CLayeredSprite::GetCollidingLayers(CollidingLayer* out, uint32_t room) {
  uint32_t count = 0;
  const uint32_t layers = m_Layers.GetCount();
  for (uint32_t i = 0; i < layers; ++i) {
    const SpriteLayer* record = GetLayer(i);
    if (!record || (record->flags & kLayerCollides) != kLayerCollides) continue;
    CFrame* frame = record->cursor.GetFrame();
    if (!frame) continue;
    // Layers beyond the room are counted but not stored, so the result can exceed the room, and a
    // room of 0 just counts.
    if (count < room) out[count] = CollidingLayer{frame, record->intOffset};
    ++count;
  }
  return count;
}

CSprite::CollidingLayer CLayeredSprite::GetOnlyCollidingLayer() {
  CollidingLayer only{nullptr, SIntPoint{0, 0}};
  // Room for one is enough: with two colliding layers the first is stored but the count is 2, so
  // the answer is the null layer, as it is with none.
  return GetCollidingLayers(&only, 1) == 1 ? only : CollidingLayer{nullptr, SIntPoint{0, 0}};
}

// Makes both positions equal, so a jump just made no longer shows as distance travelled.
void CLayeredSprite::RememberPosition() { m_PreviousPosition = m_Position; }

// ---------------------------------------------------------------------------
// Level editor hooks

void SetLevelEditorRebuilding(bool rebuilding) {
  CGameplayContext::Current().m_LayeredSprites.editorRebuilding = rebuilding;
}
bool IsLevelEditorRebuilding() { return CGameplayContext::Current().m_LayeredSprites.editorRebuilding; }

void SetLevelEditorSpriteOverlay(LevelEditorSpriteOverlay overlay) {
  CGameplayContext::Current().m_LayeredSprites.editorOverlay = overlay;
}
// The installed overlay doubles as the active flag, so setting a null overlay also ends the active
// state.
bool IsLevelEditorActive() { return CGameplayContext::Current().m_LayeredSprites.editorOverlay != nullptr; }
