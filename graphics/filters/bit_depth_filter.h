// BitDepthFrameFilter: node code 11 of the load-time chain, which converts
// a loaded frame to the screen's depth once, in place.
//
// Model
// - Targets 8, 16 and 24 convert; any other target converts nothing. A
//   frame already at the target, or of a depth and kind a conversion does
//   not handle, is left as it is, depth included. Apply always answers
//   true.
// - Plain frames are rewritten pixel by pixel over the start of their own
//   buffer (the row table, in pixels, stays valid), optionally with error
//   diffusion (ErrorDiffuser):
//     to 8:  24/32/16-bit colours to the nearest game-palette index
//            (PaletteLookup555); alpha is ignored, so transparency survives
//            only in run-length streams;
//     to 16: 24/32-bit colours packed 5-6-5; dithering reduces every
//            channel, green included, to 32 levels before packing;
//     to 24: a 32-bit frame whose alpha is everywhere 250 or more drops its
//            alpha; one pixel below 250 keeps the frame 32-bit.
// - Run-length frames have their stream payloads rewritten in place (a
//   converted payload is never longer than the one it replaces), opcodes
//   kept, row tables and length words updated:
//     kind 2 to 8: every stream's 3- or 4-byte payloads to palette indexes;
//     kind 4: the main stream and stream 4 to 5-6-5 (targets 8 and 16) or
//            to blue, green, red (target 24, from 32 bits); stream 3 of a
//            32-bit frame becomes the alpha plane (one alpha byte per
//            literal pixel and per repeat run, no opcodes). A 24-bit frame's
//            stream 3 is already an alpha plane and stays.
// - Stream rewriting reads at most up to the stream's length word: a
//   damaged stream ends the rewrite early (the rest of its rows point at
//   its end) instead of running past the buffer.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/filters/frame_filter.h"

class BitDepthFrameFilter : public FrameFilter {
 public:
  BitDepthFrameFilter(int32_t depth, bool dither) : FrameFilter(kFilterBitDepth), m_Depth(depth), m_Dither(dither) {}
  FrameFilter* Clone() const override;
  bool Apply(CFrame& frame, const Rect& rect) override;
  int32_t GetDepth() const { return m_Depth; }
  bool IsDithered() const { return m_Dither; }

 private:
  int32_t m_Depth;
  bool m_Dither;
};

// ---- Whole frames ----
void ConvertFrameTo8Bit(CFrame& frame, bool dither);
void ConvertFrameTo16Bit(CFrame& frame, bool dither);
void ConvertFrameTo24Bit(CFrame& frame);

// ---- One stream of a W x H frame, in place ----
// Each answers false when the stream ended before its rows were covered.
// 3- or 4-byte payloads (`payloadBytes`) to palette indexes.
bool ConvertStreamTo8Bit(uint8_t* stream, int32_t* rows, int32_t width, int32_t height, int32_t payloadBytes);
bool ConvertStream24To565(uint8_t* stream, int32_t* rows, int32_t width, int32_t height);
bool ConvertStream32To565(uint8_t* stream, int32_t* rows, int32_t width, int32_t height);
bool ConvertStream32To24(uint8_t* stream, int32_t* rows, int32_t width, int32_t height);
bool ExtractStreamAlphaPlane(uint8_t* stream, int32_t* rows, int32_t width, int32_t height);
