// The sprite's draw record "!CSprite::DrawFromStream" and the demo
// recorder's hooks that sprite drawing uses.
//
// Model
// - The demo recorder lives in the game shell, above this layer. While it
//   records it hands its draw stream down (SetDrawStreamRecording); for
//   playback it names the frame that replayed draws go to
//   (SetDrawStreamPlaybackFrame). Both are null at start.
// - One record per frame a sprite draws, in this order:
//   1. BeginMessage for the handler with kind 2.
//   2. The sequence as an item index of the "Sequences" catalogue
//      (WriteItemIndex).
//   3. The integer x, then y, each clamped to -190..830 and written as
//      v = value + 190 in the truncated binary code of 0..1020: the low
//      9 bits of v, then, unless v is 509, 510 or 511, one bit that is 1
//      when v is above 511.
//   4. When the sequence has more than one frame: the frame index in
//      BitLength(frame count - 1) bits.
// - Playback reads the same fields (the frame index as 0 for a sequence of
//   fewer than two frames) and, when the sequence has that frame, blits it
//   at (x, y) onto the playback frame with "Normal".
// - A sequence that is not an item of the "Sequences" catalogue cannot be
//   named in the stream: its draws leave no record (an item index would
//   name some other sequence on playback).
// - The handler is registered with the gameplay classes (handler value 3),
//   not by a static initialiser.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CFrameInterface;
class CMessageStream;
class CSequence;
class CStreamHandler;

// The stream draws are recorded into; null while no recording runs.
void SetDrawStreamRecording(CMessageStream* stream);
CMessageStream* GetDrawStreamRecording();
// The frame replayed draws go to; null: replayed draws are read and dropped.
void SetDrawStreamPlaybackFrame(CFrameInterface* frame);
CFrameInterface* GetDrawStreamPlaybackFrame();

// The handler "!CSprite::DrawFromStream", made (and so registered in
// StreamHandlers) on the first call.
CStreamHandler& GetSpriteDrawStreamHandler();

// The clamp range of recorded positions.
inline constexpr int32_t kDrawRecordMin = -190;
inline constexpr int32_t kDrawRecordMax = 830;

// Writes one record. False, with nothing written, when the sequence is not
// a catalogue item or the stream did not select the handler.
bool WriteSpriteDrawRecord(CMessageStream& stream, const CSequence& sequence, int32_t x, int32_t y,
                           int32_t frameIndex);
// The handler's read: one record body, replayed onto the playback frame.
void ReadSpriteDrawRecord(CMessageStream& stream);
