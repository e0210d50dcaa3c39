// Particle bursts and sparks on the playfield, and the draw-stream records
// of bursts.
#include <cmath>

#include "app/sound/sound_list.h"
#include "foundation/messages/message_stream.h"
#include "foundation/system/random.h"
#include "game/effects/effect_record_fields.h"
#include "game/effects/effect_sprite_ai.h"
#include "game/game_catalogs.h"
#include "game/particles/particle_burst.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_draw_stream.h"
#include "graphics/graphics_catalogs.h"

namespace {

// A brick's break spreads over the brick's size.
constexpr float kBreakHalfWidth = 19.75f;
constexpr float kBreakHalfHeight = 11.0f;
// How fast the particles of the two rising sequences rise, pixels per tick
// squared.
constexpr Vector2F kRisingSmall{0.0f, -0.04f};
constexpr Vector2F kRisingParticle{0.0f, -0.066f};

// Declared ahead because the two handler accessors below take the addresses of these readers,
// whose bodies come later.
void ReadSparks(CMessageStream& stream);
void ReadSparksSmall(CMessageStream& stream);

// The static is built on the first call and the same object is returned from then on, so
// RecordSparks and RegisterSparkStreamHandlers work with one handler.
CStreamHandler& SparksHandler() {
  static CFunctionStreamHandler s_Handler("!CPlayfield::SpawnSparksFromStream", 3, &ReadSparks);
  return s_Handler;
}
CStreamHandler& SparksSmallHandler() {
  static CFunctionStreamHandler s_Handler("!CPlayfield::SpawnSparksFromStreamSmallFormat", 3, &ReadSparksSmall);
  return s_Handler;
}

// Turns a list code from the stream back into a list. A code other than the two named here ends on
// the foreground list, so the result is never null on that path.
CSpriteList* EffectList(CPlayfield& playfield, uint32_t code) {
  if (code == CPlayfield::kBackgroundSpriteList || code == CPlayfield::kEffectList) return playfield.GetList(code);
  return &playfield.m_ForegroundList;
}

// The limits and the two trailing zeros must match the WritePackedPoint call in RecordSparks, or
// the point decodes wrongly.
Vector2F ReadPosition(CMessageStream& stream) {
  Vector2F position{0.0f, 0.0f};
  stream.ReadPackedPoint(position.x, position.y, kEffectPositionMin, kEffectPositionMax, 0, 0);
  return position;
}

// A negative index gives null, which both readers take as a reason to drop the burst.
CParticleGeneratorInfo* GeneratorAt(int32_t index) {
  return index >= 0 ? GetParticleGeneratorList().GetItem(index) : nullptr;
}

// Reads the long format in the order RecordSparks writes it: generator, list code, spread, half
// height, angle, position. Changing one side means changing the other.
void ReadSparks(CMessageStream& stream) {
  const int32_t index = stream.ReadItemIndex(GetParticleGeneratorList());
  const uint32_t code = stream.ReadTruncatedBinary(kEffectListCodeMax);
  const auto spread = static_cast<float>(stream.ReadTruncatedBinary(kSparkSpreadMax));
  const auto halfHeight = static_cast<float>(stream.ReadTruncatedBinary(kSparkHalfHeightMax));
  uint8_t angle = 0;
  stream.ReadByte(angle);
  const Vector2F position = ReadPosition(stream);
  CPlayfield* playfield = CPlayfield::GetInstance();
  CParticleGeneratorInfo* generator = GeneratorAt(index);
  // Checked after the last read, so a burst that cannot be shown has still been taken out of the
  // stream in full.
  if (!playfield || !generator) return;
  // The long format replays as an area burst with the generator's own particle types, since
  // neither the mode nor the break types are in the record.
  playfield->EmitParticles(position, EEmissionMode::kArea, spread, halfHeight, SparkAngleFromByte(angle), *generator,
                           nullptr, EffectList(*playfield, code));
}

// Reads the short format. One bit tells whether a spread or an angle follows; the one that is
// absent stays 0. Half height and list are not stored, so the ring is emitted with 0 and null.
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

// Calling the accessors is enough to construct both static handlers, so they exist without waiting
// for a first burst to be recorded.
void RegisterSparkStreamHandlers() {
  SparksHandler();
  SparksSmallHandler();
}

// Writes one burst in one of two formats. Both start with the generator's index and end with the
// position; the fields between them differ, and each format has its own reader above.
void CPlayfield::RecordSparks(CMessageStream& stream, int32_t generatorIndex, EEmissionMode mode, float spread,
                              float halfHeight, float angle, bool hasBreakTypes, uint32_t effectListCode,
                              Vector2F position) {
  CVirtualArray& generators = GetParticleGeneratorList();
  // The short format has no field for a half height, so a ring with one goes to the long format,
  // as does a burst with break types.
  if (mode == EEmissionMode::kRing && halfHeight == 0.0f && !hasBreakTypes) {
    // When the stream does not open the message, nothing may be written, so the burst goes
    // unrecorded.
    if (!stream.BeginMessage(&SparksSmallHandler(), 2)) return;
    stream.WriteItemIndex(generatorIndex, generators);
    // Spread and angle share one place. A ring with spread 12 stores the 12 and drops the angle; a
    // ring with spread 0, as SpawnSparksAtAngle makes at a surface, stores the angle.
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
  stream.WritePackedPoint(position.x, position.y, kEffectPositionMin, kEffectPositionMax, 0, 0);
}

// The common path of live and replayed bursts: record, plan, then spawn one sprite per planned
// particle. Returns the number of particles, 0 when the plan is empty.
int32_t CPlayfield::EmitParticles(Vector2F position, EEmissionMode mode, float spread, float halfHeight, float angle,
                                  const CParticleGeneratorInfo& generator,
                                  const CObjectArray<CParticleType>* breakTypes, CSpriteList* list) {
  // A burst is recorded as one record only when the generator can be named
  // in the stream; otherwise each particle's spawn is recorded.
  const int32_t generatorIndex = GetParticleGeneratorList().IndexOfObject(&generator);
  CMessageStream* recording = GetDrawStreamRecording();
  const bool burstRecorded = recording && generatorIndex >= 0;
  if (burstRecorded)
    RecordSparks(*recording, generatorIndex, mode, spread, halfHeight, angle, breakTypes != nullptr,
                 EffectListCode(list ? GetListCode(list) : -1), position);

  ParticleBurstPlace place;
  place.centre = position;
  place.mode = mode == EEmissionMode::kRing ? EParticleSpread::kRing : EParticleSpread::kArea;
  place.spread = spread;
  place.halfHeight = halfHeight;
  place.angle = angle;
  // The record above holds the inputs of the burst and not its particles, so a replay comes
  // through here and plans again. It is also written before the plan is known, so a burst that
  // turns out empty is still recorded.
  const std::vector<ParticleSpawn> burst =
      PlanParticleBurst(generator, place, CEffectSpriteAI::GetLiveCount(), RandomGeneratorB, breakTypes);
  if (burst.empty()) return 0;

  CSequenceCatalog& sequences = GetSequenceList();
  // Looked up by name when the first non-empty burst arrives and kept in the members, which spares
  // later bursts the search.
  if (m_RisingSmallIndex == kNotLookedUp) m_RisingSmallIndex = sequences.VirtualArray_Find("UnderwaterBlueSmall");
  if (m_RisingParticleIndex == kNotLookedUp)
    m_RisingParticleIndex = sequences.VirtualArray_Find("UnderwaterBlueParticle");
  // Must be the same choice of array that PlanParticleBurst was given, because typeIndex below
  // indexes into it.
  const CObjectArray<CParticleType>& types = breakTypes ? *breakTypes : generator.m_ParticleTypes;

  for (const ParticleSpawn& particle : burst) {
    const int32_t sequenceIndex = types[particle.typeIndex].m_Sequence;
    Vector2F acceleration{0.0f, 0.0f};
    // The test for 0 or more keeps a type with a negative sequence from matching a lookup that
    // gave a negative index, which would make unrelated particles rise.
    if (sequenceIndex >= 0 && sequenceIndex == m_RisingSmallIndex) acceleration = kRisingSmall;
    if (sequenceIndex >= 0 && sequenceIndex == m_RisingParticleIndex) acceleration = kRisingParticle;
    // burstRecorded goes along so that a particle already covered by the burst's record is not
    // recorded a second time.
    SpawnAnimatedEffectSprite(burstRecorded, particle.sequence, particle.position, list, &particle.velocity,
                              &acceleration, particle.playbackFactor);
  }
  return static_cast<int32_t>(burst.size());
}

// With atSurface the burst moves back from the sprite's centre against the angle and has no
// spread. A sprite at (100, 50) with distance 10 and angle 0 sparks at (90, 50). Without it the
// centre stays and the distance becomes the spread.
void CPlayfield::SpawnSparksAtAngle(CSprite& sprite, float distance, bool atSurface, float angle,
                                    const CParticleGeneratorInfo& generator) {
  Vector2F position = sprite.m_Position;
  float spread = distance;
  if (atSurface) {
    // The spark sound is not part of the stream: a replayed burst is silent.
    CSoundList& sounds = GetSoundList();
    sounds.PlayByIndex(sounds.SoundReFinding("Default Spark.wav"));
    position.x -= distance * std::cos(angle);
    position.y -= distance * std::sin(angle);
    spread = 0.0f;
  }
  EmitParticles(position, EEmissionMode::kRing, spread, 0.0f, angle, generator, nullptr, nullptr);
}

// Break particles cover the fixed half sizes above, whatever the sprite's own size. With
// breakTypes null the generator's own types are used.
void CPlayfield::SpawnParticlesAtSprite(CSprite& sprite, const CParticleGeneratorInfo& generator,
                                        const CObjectArray<CParticleType>* breakTypes) {
  EmitParticles(sprite.m_Position, EEmissionMode::kArea, kBreakHalfWidth, kBreakHalfHeight, 0.0f, generator, breakTypes,
                &m_ForegroundList);
}

// Area burst for callers that choose their own extent and list. A null list is recorded through
// list code -1.
void CPlayfield::SpawnSparks(Vector2F position, float halfWidth, float halfHeight, float angle,
                             const CParticleGeneratorInfo& generator, CSpriteList* list) {
  EmitParticles(position, EEmissionMode::kArea, halfWidth, halfHeight, angle, generator, nullptr, list);
}
