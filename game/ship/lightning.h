// DrawLightning: the electric arcs of the ship (its shield arcs, the catch
// field and the bomb charger's lines), and their draw record
// "!DrawElecticityFromStream".
//
// Model
// - One call draws `count` bolts from one point to another, each a line
//   split recursively: while the part is at least t pixels long (t = 5 + a
//   random 0..4 per part), its midpoint moves along the perpendicular by
//   length / 2 - k (k a random 0 .. rounded length - 1) and both halves are
//   drawn the same way with half the length. So two points closer than 5
//   pixels always get one straight line.
// - The count is limited to 1..5 for drawing and recording alike; a count
//   of 0 or less draws nothing and records nothing.
// - Randomness comes from the arcs' own generator (GetLightningGenerator),
//   which nothing but arc drawing draws from: drawing never moves the
//   game's generator, and the updates of a running game (creatures, smoke)
//   never move the arcs' one. So a replay that starts with the generator
//   in the state the recording started from (the demo recorder resets it
//   when a recording or a playback starts) draws the recorded arcs again
//   pixel for pixel.
// - Record, written before drawing while the demo recorder records
//   (GetDrawStreamRecording) and the stream selected the handler:
//     1. BeginMessage for the handler with kind 2;
//     2. the colour's 5-6-5 value in 16 bits;
//     3. n = count - 1 (0..4): its low two bits, then, only when those are
//        0, one bit that is 1 for n = 4;
//     4. the two points, each WritePackedPoint over -110..910 on both axes.
//   Playback reads the same fields and draws onto the playback frame
//   (SetDrawStreamPlaybackFrame; null: read and dropped) with the recorded
//   5-6-5 value itself; a replayed arc is not recorded again.
// - The end points are rounded to whole pixels (halves to even) before
//   drawing, as the record rounds them, so a replay inside the record's
//   range draws the live arc pixel for pixel.
// - The recursion stops splitting after kMaxBoltDepth halvings (a part of
//   more than half a million pixels), so points far outside the field
//   cannot make it run away.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"

class CFrameInterface;
class CMessageStream;
class CRandom;
class CStreamHandler;
struct Color;

// ---- Limits ----
inline constexpr int32_t kMaxLightningCount = 5;
inline constexpr int32_t kLightningRecordMin = -110;
inline constexpr int32_t kLightningRecordMax = 910;
inline constexpr int32_t kMaxBoltDepth = 16;

// ---- The arcs' generator ----
inline constexpr int32_t kLightningSeed = 1;
// The generator arcs draw their bends from; tests may set its state.
CRandom& GetLightningGenerator();
// The generator back in its start state (seed kLightningSeed).
void ResetLightningGenerator();

// ---- Drawing ----
// Records (see the model), then draws min(count, 5) bolts; nothing at all
// for a count of 0 or less.
void DrawLightning(CFrameInterface& frame, Vector2F from, Vector2F to, const Color& colour, int32_t count);
// Draws only, never records (the playback path).
void DrawLightningUnrecorded(CFrameInterface& frame, Vector2F from, Vector2F to, const Color& colour, int32_t count);

// ---- Record ----
// The handler "!DrawElecticityFromStream", made (and so registered in
// StreamHandlers) on the first call.
CStreamHandler& GetLightningStreamHandler();
// Writes one record for a count of 1 or more (limited to 5). False, with
// nothing written, for a count of 0 or less or when the stream did not
// select the handler.
bool WriteLightningRecord(CMessageStream& stream, Vector2F from, Vector2F to, const Color& colour, int32_t count);
// The handler's read: one record body, drawn onto the playback frame.
void ReadLightningRecord(CMessageStream& stream);
