// Effect sprites on the playfield, and the draw-stream record of their
// spawns.
#include <bit>
#include <cmath>

#include "foundation/messages/message_stream.h"
#include "game/effects/effect_record_fields.h"
#include "game/effects/effect_sprite_ai.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_draw_stream.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"

namespace {

void ReadSpawnAnimatedEffectSprite(CMessageStream& stream);

CStreamHandler& SpawnAnimatedEffectSpriteHandler() {
  static CFunctionStreamHandler s_Handler("!CPlayfield::SpawnAnimatedEffectSpriteFromStream", 3,
                                          &ReadSpawnAnimatedEffectSprite);
  return s_Handler;
}

void WriteFloatPair(CMessageStream& stream, Vector2F value) {
  stream.WritePair(std::bit_cast<int32_t>(value.x), std::bit_cast<int32_t>(value.y));
}

Vector2F ReadFloatPair(CMessageStream& stream) {
  int32_t x = 0, y = 0;
  stream.ReadInt32(x);
  stream.ReadInt32(y);
  return {std::bit_cast<float>(x), std::bit_cast<float>(y)};
}

// The list of an effect record's list code.
CSpriteList* EffectList(CPlayfield& playfield, uint32_t code) {
  if (code == CPlayfield::kBackgroundSpriteList || code == CPlayfield::kEffectList) return playfield.GetList(code);
  return &playfield.m_ForegroundList;
}

void ReadSpawnAnimatedEffectSprite(CMessageStream& stream) {
  CSequenceCatalog& sequences = GetSequenceList();
  const int32_t index = stream.ReadItemIndex(sequences);
  const uint32_t code = stream.ReadTruncatedBinary(kEffectListCodeMax);
  const bool hasVelocity = stream.ReadBool();
  const bool hasAcceleration = stream.ReadBool();
  const bool hasFactor = stream.ReadBool();
  Vector2F position{0.0f, 0.0f};
  stream.ReadPackedPoint(position.x, position.y, kEffectPositionMin, kEffectPositionMax, 0, 0);
  Vector2F velocity{0.0f, 0.0f}, acceleration{0.0f, 0.0f};
  if (hasVelocity) velocity = ReadFloatPair(stream);
  if (hasAcceleration) acceleration = ReadFloatPair(stream);
  float factor = 1.0f;
  if (hasFactor) {
    int32_t bits = 0;
    stream.ReadInt32(bits);
    factor = std::bit_cast<float>(bits);
  }

  // A damaged demo may carry any bits: an effect that could never move or
  // end sensibly is dropped.
  const bool finite = std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(acceleration.x) &&
                      std::isfinite(acceleration.y) && std::isfinite(factor);
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSequence* sequence = index >= 0 ? sequences.GetItem(index) : nullptr;
  if (!playfield || !sequence || !finite) return;
  playfield->SpawnAnimatedEffectSprite(false, sequence, position, EffectList(*playfield, code),
                                       hasVelocity ? &velocity : nullptr, hasAcceleration ? &acceleration : nullptr,
                                       factor);
}

}  // namespace

void RegisterEffectStreamHandlers() {
  SpawnAnimatedEffectSpriteHandler();
  RegisterSparkStreamHandlers();
}

void CPlayfield::RecordSpawnAnimatedEffectSprite(CMessageStream& stream, int32_t sequenceIndex, uint32_t effectListCode,
                                                 Vector2F position, const Vector2F* velocity,
                                                 const Vector2F* acceleration, float lifetimeFactor) {
  if (!stream.BeginMessage(&SpawnAnimatedEffectSpriteHandler(), 2)) return;
  stream.WriteItemIndex(sequenceIndex, GetSequenceList());
  stream.WriteTruncatedBinary(effectListCode, kEffectListCodeMax);
  stream.WriteBool(velocity != nullptr);
  stream.WriteBool(acceleration != nullptr);
  stream.WriteBool(lifetimeFactor != 1.0f);
  stream.WritePackedPoint(position.x, position.y, kEffectPositionMin, kEffectPositionMax, 0, 0);
  if (velocity) WriteFloatPair(stream, *velocity);
  if (acceleration) WriteFloatPair(stream, *acceleration);
  if (lifetimeFactor != 1.0f) stream.WriteInt32(std::bit_cast<int32_t>(lifetimeFactor));
}

CSprite* CPlayfield::SpawnAnimatedEffectSprite(bool doNotRecord, CSequence* sequence, Vector2F position,
                                               CSpriteList* list, const Vector2F* velocity,
                                               const Vector2F* acceleration, float lifetimeFactor) {
  if (!list) list = &m_ForegroundList;
  auto* sprite = new CSprite();
  if (CMessageStream* recording = GetDrawStreamRecording()) {
    // The spawn record stands for the sprite's draws: replay spawns it and
    // draws it with its list.
    sprite->m_Flags |= CSprite::kNotRecorded;
    // A sequence outside the catalog cannot be named in the stream.
    const int32_t index = sequence ? GetSequenceList().IndexOfObject(sequence) : -1;
    if (!doNotRecord && index >= 0)
      RecordSpawnAnimatedEffectSprite(*recording, index, EffectListCode(GetListCode(list)), position, velocity,
                                      acceleration, lifetimeFactor);
  }
  sprite->SetPosition(position);
  if (velocity) sprite->m_Velocity = *velocity;
  if (acceleration) sprite->m_Acceleration = *acceleration;
  sprite->SetSequence(sequence);
  if (sequence && sequence->GetBlitType()) sprite->m_BlitType = sequence->GetBlitType();
  if (lifetimeFactor != 0.0f) sprite->AttachAI(new CEffectSpriteAI(CEffectSpriteAI::StepFor(sequence, lifetimeFactor)));
  list->Add(sprite);
  return sprite;
}

CSprite* CPlayfield::SpawnEffectAtSprite(CSprite& sprite, CSequence* sequence) {
  return SpawnAnimatedEffectSprite(false, sequence, sprite.m_Position, &m_ForegroundList, nullptr, nullptr, 1.0f);
}
