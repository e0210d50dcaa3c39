// Direct access to the plain pixels of an in-memory frame, for the filters
// and image readers that rewrite whole frames.
//
// Model
// - A plain frame (compression kind 0) holds width x height pixels; row y
//   starts at pixel row-table[y] of the buffer (y x width without a table).
// - ReplacePlainPixels hands the frame a new owned buffer and row table of
//   the given size and depth; the offset, the palette and the flags other
//   than depth, kind and borrowed stay.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/frame/frame.h"

// True for a frame with a pixel buffer and no run-length streams.
bool IsPlainFrame(const CFrame& frame);
// The first byte of pixel row y of a plain frame.
uint8_t* PlainRow(const CFrame& frame, int32_t y);
// A new row table of max(height, 2) entries y x pitch.
std::unique_ptr<int32_t[]> MakeRowTable(int32_t height, int32_t pitch);
// See the model above; `pixels` holds width x height pixels of the depth.
void ReplacePlainPixels(CFrame& frame, int32_t width, int32_t height, int32_t depth,
                        std::unique_ptr<uint8_t[]> pixels);
// A plain 24-bit frame becomes 32-bit with alpha 255 (what the "Normal"
// blit of 24 onto 32 bits draws); other frames are left as they are. True
// when the frame is 32-bit afterwards.
bool MakePlainFrame32Bit(CFrame& frame);
