/*
 * Draws jagged electric arcs by repeatedly halving a line and pushing the midpoints sideways, and
 * stores an arc as a short record that can be drawn again. The live call writes the record first
 * and then draws; playback decodes the record and enters the same drawing function, so both take
 * the same path. Only end points, colour and count are recorded. The bends come from the shared
 * generator, so live drawing and playback must take the same random numbers in the same order.
 */
#include "game/ship/lightning.h"

#include <algorithm>

#include "foundation/math/fast_math.h"
#include "foundation/messages/message_stream.h"
#include "foundation/system/random.h"
#include "game/gameplay_context.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "graphics/colour/color.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame_interface.h"

namespace {

// A part shorter than 5 + (0..4) pixels is drawn straight.
constexpr int32_t kShortestSplit = 5;
constexpr uint32_t kSplitVariation = 5;

// The perpendicular is a unit vector that stays the same at every depth, and length is the halved
// nominal length, not the measured distance between the shifted points.
void DrawBolt(CFrameInterface& frame, Vector2F from, Vector2F to, Vector2F perpendicular, float length,
              const Color& colour, int32_t depth) {
  // This number is drawn for every part, even one that the depth limit ends, so moving the call
  // behind that test would shift all later bends.
  const float shortest =
      static_cast<float>(kShortestSplit + static_cast<int32_t>(GetLightningGenerator().GetInt(kSplitVariation)));
  // The comparison is written so that a length that is not a number ends
  // the branch as well.
  if (!(shortest <= length) || depth >= kMaxBoltDepth) {
    frame.DrawLine(RoundToInt(from.x), RoundToInt(from.y), RoundToInt(to.x), RoundToInt(to.y), &colour);
    return;
  }
  // Length is at least 5 here, so the generator's range is never empty. For length 100, k runs
  // from 0 to 99 and the shift from 50 down to -49; k = 20 moves the midpoint 30 pixels along the
  // perpendicular.
  const auto k = static_cast<float>(GetLightningGenerator().GetInt(static_cast<uint32_t>(RoundToInt(length))));
  const float shift = length / 2.0f - k;
  const Vector2F middle{(from.x + to.x) / 2.0f + perpendicular.x * shift,
                        (from.y + to.y) / 2.0f + perpendicular.y * shift};
  // The first half is finished before the second begins. Swapping the calls would hand the random
  // numbers to other parts and change the arc's shape.
  DrawBolt(frame, from, middle, perpendicular, length / 2.0f, colour, depth + 1);
  DrawBolt(frame, middle, to, perpendicular, length / 2.0f, colour, depth + 1);
}

}  // namespace

// ---- The arcs' generator ----

CRandom& GetLightningGenerator() { return CGameplayContext::Current().m_LightningGenerator; }

// Replaces the generator of the current gameplay context only.
void ResetLightningGenerator() { GetLightningGenerator() = CRandom(kLightningSeed); }

// ---- Drawing ----

void DrawLightningUnrecorded(CFrameInterface& frame, Vector2F from, Vector2F to, const Color& colour, int32_t count) {
  if (count <= 0) return;
  count = std::min(count, kMaxLightningCount);
  from = {static_cast<float>(RoundToInt(from.x)), static_cast<float>(RoundToInt(from.y))};
  to = {static_cast<float>(RoundToInt(to.x)), static_cast<float>(RoundToInt(to.y))};
  const float dx = to.x - from.x, dy = to.y - from.y;
  // A line from (0, 0) to (100, 0) has angle 0 and its normal a quarter turn, so the perpendicular
  // is (0, 1) and the bends go up and down.
  float angle = FastAtan2(dy, dx);
  if (angle < 0.0f) angle += kTwoPi;
  const float normal = WrapAngle(angle + kHalfPi);
  const Vector2F perpendicular{FastCos(normal), FastSin(normal)};
  const float length = FastSqrt(dx * dx + dy * dy);
  // All bolts share both end points and differ only in the random numbers they draw.
  for (int32_t i = 0; i < count; ++i) DrawBolt(frame, from, to, perpendicular, length, colour, 0);
}

void DrawLightning(CFrameInterface& frame, Vector2F from, Vector2F to, const Color& colour, int32_t count) {
  if (count <= 0) return;
  // The result is ignored on purpose of drawing: the arc appears on screen even when the stream
  // takes no record.
  if (CMessageStream* stream = GetDrawStreamRecording()) WriteLightningRecord(*stream, from, to, colour, count);
  DrawLightningUnrecorded(frame, from, to, colour, count);
}

// ---- Record ----

CStreamHandler& GetLightningStreamHandler() {
  static CFunctionStreamHandler s_Handler("!DrawElecticityFromStream", 3, &ReadLightningRecord);
  return s_Handler;
}

bool WriteLightningRecord(CMessageStream& stream, Vector2F from, Vector2F to, const Color& colour, int32_t count) {
  if (count <= 0) return false;
  if (!stream.BeginMessage(&GetLightningStreamHandler(), 2)) return false;
  const auto n = static_cast<uint32_t>(std::min(count, kMaxLightningCount) - 1);
  stream.WriteBits(PackColor565(colour.red, colour.green, colour.blue), 16);
  stream.WriteBits(n & 3u, 2);
  // Count 5 gives n = 4, whose low bits are 0 like those of n = 0, so this bit tells them apart.
  // Count 3 gives n = 2 and needs no extra bit.
  if ((n & 3u) == 0) stream.WriteBool(n == 4);
  stream.WritePackedPoint(from.x, from.y, kLightningRecordMin, kLightningRecordMax, kLightningRecordMin,
                          kLightningRecordMax);
  stream.WritePackedPoint(to.x, to.y, kLightningRecordMin, kLightningRecordMax, kLightningRecordMin,
                          kLightningRecordMax);
  return true;
}

void ReadLightningRecord(CMessageStream& stream) {
  Color colour;
  const auto packed = static_cast<uint16_t>(stream.ReadBits(16));
  colour.SetFrom565(packed);
  // Expanding and packing again can move a channel by one step: a 16-bit
  // frame draws the recorded value itself.
  colour.packed = packed;
  uint32_t n = stream.ReadBits(2);
  // The extra bit is read only after a 0, just as it was written. Reading it in other cases would
  // put the points one bit out of step.
  if (n == 0 && stream.ReadBool()) n = 4;
  Vector2F from{0.0f, 0.0f}, to{0.0f, 0.0f};
  stream.ReadPackedPoint(from.x, from.y, kLightningRecordMin, kLightningRecordMax, kLightningRecordMin,
                         kLightningRecordMax);
  stream.ReadPackedPoint(to.x, to.y, kLightningRecordMin, kLightningRecordMax, kLightningRecordMin,
                         kLightningRecordMax);
  // Tested only after all fields are read, so the stream stands at the record's end even when
  // there is no frame to draw on.
  if (CFrameInterface* frame = GetDrawStreamPlaybackFrame())
    DrawLightningUnrecorded(*frame, from, to, colour, static_cast<int32_t>(n) + 1);
}
