// Effect sprites, sparks and particle bursts on the playfield (playfield.h),
// and the draw-stream records of their spawns and bursts.
#include <bit>
#include <cmath>

#include "app/sound/sound_list.h"
#include "foundation/messages/message_stream.h"
#include "foundation/system/random.h"
#include "game/effects/effect_record_fields.h"
#include "game/effects/effect_sprite_ai.h"
#include "game/game_catalogs.h"
#include "game/particles/particle_burst.h"
#include "game/playfield/playfield.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "game/sprites/sprite.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"

namespace {

// Declared ahead because the handler below needs the reader's address, while the reader stands
// after the helpers it uses.
void ReadSpawnAnimatedEffectSprite(CMessageStream& stream);

CStreamHandler& SpawnAnimatedEffectSpriteHandler() {
  static CFunctionStreamHandler s_Handler("!CPlayfield::SpawnAnimatedEffectSpriteFromStream", 3,
                                          &ReadSpawnAnimatedEffectSprite);
  return s_Handler;
}

// The floats travel as their raw bits, so velocity and acceleration come back exactly, unlike the
// packed position.
void WriteFloatPair(CMessageStream& stream, Vector2F value) {
  stream.WritePair(std::bit_cast<int32_t>(value.x), std::bit_cast<int32_t>(value.y));
}

// The order must stay x, then y, as WriteFloatPair passes them. Both start at 0, which is also the
// bit pattern of 0.0f.
Vector2F ReadFloatPair(CMessageStream& stream) {
  int32_t x = 0, y = 0;
  stream.ReadInt32(x);
  stream.ReadInt32(y);
  return {std::bit_cast<float>(x), std::bit_cast<float>(y)};
}

// The list of an effect record's list code.
CSpriteList* EffectList(CPlayfield& playfield, uint32_t code) {
  // Only two codes name their own list; every other value, including one from a damaged stream,
  // falls to the foreground list, so the result is never null.
  if (code == CPlayfield::kBackgroundSpriteList || code == CPlayfield::kEffectList) return playfield.GetList(code);
  return &playfield.m_ForegroundList;
}

// Field order and limits mirror RecordSpawnAnimatedEffectSprite: index, list code, three flags,
// position, then only the optional fields whose flags are set. The whole record is read before
// anything is tested, so a dropped effect does not shift the records after it.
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
  // The writer omits a factor of exactly 1, so this default must stay 1.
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
  // The false lets the spawn write its own record if a recording is running, so this reader does
  // not pass one on itself. Absent vectors go on as null, leaving the sprite's initial values
  // alone.
  playfield->SpawnAnimatedEffectSprite(false, sequence, position, EffectList(*playfield, code),
                                       hasVelocity ? &velocity : nullptr, hasAcceleration ? &acceleration : nullptr,
                                       factor);
}

// ---- Bursts ----


// A brick's break spreads over the brick's size.
constexpr float kBreakHalfWidth = 19.75f;
// Both are half extents, so the break covers 39.5 by 22 pixels around the sprite's position.
constexpr float kBreakHalfHeight = 11.0f;
// How fast the particles of the two rising sequences rise, pixels per tick
// squared.
constexpr Vector2F kRisingSmall{0.0f, -0.04f};
constexpr Vector2F kRisingParticle{0.0f, -0.066f};

void ReadSparks(CMessageStream& stream);
void ReadSparksSmall(CMessageStream& stream);

// Two formats exist for bursts: this one carries list, area and angle, the small one just enough
// for a plain ring. RecordSparks chooses between them.
CStreamHandler& SparksHandler() {
  static CFunctionStreamHandler s_Handler("!CPlayfield::SpawnSparksFromStream", 3, &ReadSparks);
  return s_Handler;
}
CStreamHandler& SparksSmallHandler() {
  static CFunctionStreamHandler s_Handler("!CPlayfield::SpawnSparksFromStreamSmallFormat", 3, &ReadSparksSmall);
  return s_Handler;
}

// The limits must be those the writers pass to WritePackedPoint, since the packed value has
// meaning only within them.
Vector2F ReadPosition(CMessageStream& stream) {
  Vector2F position{0.0f, 0.0f};
  stream.ReadPackedPoint(position.x, position.y, kEffectPositionMin, kEffectPositionMax, 0, 0);
  return position;
}

CParticleGeneratorInfo* GeneratorAt(int32_t index) {
  return index >= 0 ? GetParticleGeneratorList().GetItem(index) : nullptr;
}

// Reads the full format, in the order of the second branch of RecordSparks, and replays it as an
// area burst. All fields are consumed before a missing playfield or generator ends the call.
void ReadSparks(CMessageStream& stream) {
  const int32_t index = stream.ReadItemIndex(GetParticleGeneratorList());
  const uint32_t code = stream.ReadTruncatedBinary(kEffectListCodeMax);
  // Spread and half height travel as whole numbers, so a fractional size such as 19.75 does not
  // come back exactly.
  const auto spread = static_cast<float>(stream.ReadTruncatedBinary(kSparkSpreadMax));
  const auto halfHeight = static_cast<float>(stream.ReadTruncatedBinary(kSparkHalfHeightMax));
  uint8_t angle = 0;
  stream.ReadByte(angle);
  const Vector2F position = ReadPosition(stream);
  CPlayfield* playfield = CPlayfield::GetInstance();
  CParticleGeneratorInfo* generator = GeneratorAt(index);
  if (!playfield || !generator) return;
  // EmitParticles records the burst itself when a recording is running. The generator came from
  // the catalog, so it can be named again and one record is enough.
  playfield->EmitParticles(position, EEmissionMode::kArea, spread, halfHeight, SparkAngleFromByte(angle), *generator,
                           nullptr, EffectList(*playfield, code));
}

// The flag tells which one of spread and angle follows; the other stays 0. The null list at the
// end means the foreground list.
void ReadSparksSmall(CMessageStream& stream) {
  const int32_t index = stream.ReadItemIndex(GetParticleGeneratorList());
  float spread = 0.0f;
  float angle = 0.0f;
  if (stream.ReadBool()) {
    spread = static_cast<float>(stream.ReadTruncatedBinary(kSparkSpreadMax));
  } else {
    uint8_t byte = 0;
    stream.ReadByte(byte);
    angle = SparkAngleFromByte(byte);
  }
  const Vector2F position = ReadPosition(stream);
  CPlayfield* playfield = CPlayfield::GetInstance();
  CParticleGeneratorInfo* generator = GeneratorAt(index);
  if (!playfield || !generator) return;
  playfield->EmitParticles(position, EEmissionMode::kRing, spread, 0.0f, angle, *generator, nullptr, nullptr);
}

}  // namespace

// Also brings in the two spark handlers, so one call prepares every record type of the effects.
void RegisterEffectStreamHandlers() {
  SpawnAnimatedEffectSpriteHandler();
  RegisterSparkStreamHandlers();
}

// Must stay in step with ReadSpawnAnimatedEffectSprite. The flags let the common effect, at rest
// and with factor 1, leave out up to five 32-bit values.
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
    // doNotRecord is set for particles whose whole burst is already in the stream; a record here
    // would make playback spawn them twice. The flag above still applies to them, as the burst
    // record stands for their draws too.
    if (!doNotRecord && index >= 0)
      RecordSpawnAnimatedEffectSprite(*recording, index, EffectListCode(GetListCode(list)), position, velocity,
                                      acceleration, lifetimeFactor);
  }
  sprite->SetPosition(position);
  if (velocity) sprite->m_Velocity = *velocity;
  if (acceleration) sprite->m_Acceleration = *acceleration;
  sprite->SetSequence(sequence);
  // A blit type set on the sequence wins; otherwise the sprite keeps the one it was built with.
  if (sequence && sequence->GetBlitType()) sprite->m_BlitType = sequence->GetBlitType();
  // A factor of 0 attaches no effect AI, so the caller then has to see to the sprite's end. Other
  // factors set the AI's step together with the sequence.
  if (lifetimeFactor != 0.0f) sprite->AttachAI(new CEffectSpriteAI(CEffectSpriteAI::StepFor(sequence, lifetimeFactor)));
  // From here the sprite belongs to the list's contents, and StartRound deletes it with them if it
  // is still there. The returned pointer is for adjustments.
  list->Add(sprite);
  return sprite;
}

// The position is passed by value, so the effect stays where the sprite was at the call and does
// not follow it.
CSprite* CPlayfield::SpawnEffectAtSprite(CSprite& sprite, CSequence* sequence) {
  return SpawnAnimatedEffectSprite(false, sequence, sprite.m_Position, &m_ForegroundList, nullptr, nullptr, 1.0f);
}


void RegisterSparkStreamHandlers() {
  SparksHandler();
  SparksSmallHandler();
}

// Picks the small format only for what it can express: a ring without half height or break types.
// Rings from SpawnSparksAtAngle meet this test; the area bursts from SpawnSparks and
// SpawnParticlesAtSprite take the full one.
void CPlayfield::RecordSparks(CMessageStream& stream, int32_t generatorIndex, EEmissionMode mode, float spread,
                              float halfHeight, float angle, bool hasBreakTypes, uint32_t effectListCode,
                              Vector2F position) {
  CVirtualArray& generators = GetParticleGeneratorList();
  if (mode == EEmissionMode::kRing && halfHeight == 0.0f && !hasBreakTypes) {
    if (!stream.BeginMessage(&SparksSmallHandler(), 2)) return;
    stream.WriteItemIndex(generatorIndex, generators);
    // The small format carries spread or angle, never both. A spread of 20 is written as true and
    // 20; a spread of 0 as false and the angle byte.
    const bool hasSpread = spread != 0.0f;
    stream.WriteBool(hasSpread);
    if (hasSpread) {
      stream.WriteTruncatedBinary(SparkRangeValue(spread, kSparkSpreadMax), kSparkSpreadMax);
    } else {
      stream.WriteByte(SparkAngleByte(angle));
    }
  } else {
    if (!stream.BeginMessage(&SparksHandler(), 2)) return;
    stream.WriteItemIndex(generatorIndex, generators);
    stream.WriteTruncatedBinary(effectListCode, kEffectListCodeMax);
    stream.WriteTruncatedBinary(SparkRangeValue(spread, kSparkSpreadMax), kSparkSpreadMax);
    stream.WriteTruncatedBinary(SparkRangeValue(halfHeight, kSparkHalfHeightMax), kSparkHalfHeightMax);
    stream.WriteByte(SparkAngleByte(angle));
  }
  // Position comes last in both formats, so one line serves the two branches and both readers end
  // with ReadPosition.
  stream.WritePackedPoint(position.x, position.y, kEffectPositionMin, kEffectPositionMax, 0, 0);
}

// Every burst passes through here, live or replayed: it is recorded, planned, then spawned
// particle by particle. Returns the number of particles spawned, 0 for an empty plan.
int32_t CPlayfield::EmitParticles(Vector2F position, EEmissionMode mode, float spread, float halfHeight, float angle,
                                  const CParticleGeneratorInfo& generator,
                                  const CObjectArray<CParticleType>* breakTypes, CSpriteList* list) {
  // A burst is recorded as one record only when the generator can be named
  // in the stream; otherwise each particle's spawn is recorded.
  const int32_t generatorIndex = GetParticleGeneratorList().IndexOfObject(&generator);
  CMessageStream* recording = GetDrawStreamRecording();
  const bool burstRecorded = recording && generatorIndex >= 0;
  // Written before planning, because the record holds the burst's settings and not its particles.
  // Playback plans again with its own random draws and its own count of live effects, so single
  // particles may differ.
  if (burstRecorded)
    RecordSparks(*recording, generatorIndex, mode, spread, halfHeight, angle, breakTypes != nullptr,
                 EffectListCode(list ? GetListCode(list) : -1), position);

  ParticleBurstPlace place;
  place.centre = position;
  place.mode = mode == EEmissionMode::kRing ? EParticleSpread::kRing : EParticleSpread::kArea;
  place.spread = spread;
  place.halfHeight = halfHeight;
  place.angle = angle;
  const std::vector<ParticleSpawn> burst =
      PlanParticleBurst(generator, place, CEffectSpriteAI::GetLiveCount(), RandomGeneratorB(), breakTypes);
  if (burst.empty()) return 0;

  CSequenceCatalog& sequences = GetSequenceList();
  // The found index is kept in the playfield, so later bursts need not search the catalog by name.
  if (m_RisingSmallIndex == kNotLookedUp) m_RisingSmallIndex = sequences.VirtualArray_Find("UnderwaterBlueSmall");
  if (m_RisingParticleIndex == kNotLookedUp)
    m_RisingParticleIndex = sequences.VirtualArray_Find("UnderwaterBlueParticle");
  // Must be the same choice that was given to PlanParticleBurst, since typeIndex counts within
  // that array.
  const CObjectArray<CParticleType>& types = breakTypes ? *breakTypes : generator.m_ParticleTypes;

  for (const ParticleSpawn& particle : burst) {
    const int32_t sequenceIndex = types[particle.typeIndex].m_Sequence;
    Vector2F acceleration{0.0f, 0.0f};
    // The test for a non-negative index keeps a type without a sequence from matching a name the
    // catalog lacks, as both would be negative.
    if (sequenceIndex >= 0 && sequenceIndex == m_RisingSmallIndex) acceleration = kRisingSmall;
    if (sequenceIndex >= 0 && sequenceIndex == m_RisingParticleIndex) acceleration = kRisingParticle;
    // With the burst recorded, this argument suppresses the particles' own records. For a
    // generator outside the catalog it is false, and each particle is recorded separately.
    SpawnAnimatedEffectSprite(burstRecorded, particle.sequence, particle.position, list, &particle.velocity,
                              &acceleration, particle.playbackFactor);
  }
  return static_cast<int32_t>(burst.size());
}

void CPlayfield::SpawnSparksAtAngle(CSprite& sprite, float distance, bool atSurface, float angle,
                                    const CParticleGeneratorInfo& generator) {
  Vector2F position = sprite.m_Position;
  float spread = distance;
  if (atSurface) {
    // The spark sound is not part of the stream: a replayed burst is silent.
    CSoundList& sounds = GetSoundList();
    sounds.PlayByIndex(sounds.SoundReFinding("Default Spark.wav"));
    // Steps back from the sprite's centre against the angle: with distance 10 and angle 0 the
    // burst starts 10 pixels to the left.
    position.x -= distance * std::cos(angle);
    position.y -= distance * std::sin(angle);
    // The distance is now in the position, so the ring shrinks to a point. A spread of 0 also
    // makes the small record carry the angle.
    spread = 0.0f;
  }
  EmitParticles(position, EEmissionMode::kRing, spread, 0.0f, angle, generator, nullptr, nullptr);
}

// Given break types replace the generator's own particle types. Null is allowed and keeps the
// generator's.
void CPlayfield::SpawnParticlesAtSprite(CSprite& sprite, const CParticleGeneratorInfo& generator,
                                        const CObjectArray<CParticleType>* breakTypes) {
  EmitParticles(sprite.m_Position, EEmissionMode::kArea, kBreakHalfWidth, kBreakHalfHeight, 0.0f, generator, breakTypes,
                &m_ForegroundList);
}

// The half width becomes the spread of an area burst. A null list sends the particles to the
// foreground list.
void CPlayfield::SpawnSparks(Vector2F position, float halfWidth, float halfHeight, float angle,
                             const CParticleGeneratorInfo& generator, CSpriteList* list) {
  EmitParticles(position, EEmissionMode::kArea, halfWidth, halfHeight, angle, generator, nullptr, list);
}
