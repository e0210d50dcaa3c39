// Run-length pixel streams: the layout of a coded frame, and the coder that
// turns a plain frame into streams.
//
// Stream layout (one contiguous byte buffer per stream)
// - Bytes 0-3: the buffer's total length, little-endian, these four bytes
//   included. Then the codes and payloads of row 0, row 1, ... with nothing
//   between rows and no end-of-row code: the codes of a row cover exactly
//   the frame width.
// - Row table: int32_t per row (at least 2 entries), the byte offset from
//   the start of the buffer to the row's first code; row 0 starts at 4.
//   Entries past the last row hold the buffer length.
// - Codes (one byte c, then its payload):
//     0x81-0xFF  skip c & 0x7F pixels (1 to 127), no payload
//     0x41-0x7F  literal run of c & 0x3F pixels (1 to 63), that many pixels
//     0x01-0x3F  repeat run: one payload pixel drawn c times (1 to 63)
//   0x00, 0x40 and 0x80 are never written. Readers test bit 7, then bit 6.
// - Payload pixels are the frame's own pixels (1, 2 or 4 bytes); a 32-bit
//   stream keeps each pixel's alpha byte.
//
// Which stream holds which pixels (the main stream replaces the pixel
// buffer, its row table the pixel row table; streams 1 to 4 are null when
// absent):
//   8-bit frame          kind 2  main: every index but 0
//   16-bit frame         kind 4  main: every value but 0
//   32-bit, band coding  kind 2  main: alpha 230-255, stream 1: 26-76,
//                                stream 2: 77-127, stream 3: 128-178,
//                                stream 4: 179-229 (a band without pixels
//                                stays null)
//   32-bit, alpha coding kind 4  main: alpha 251-255, stream 4: 6-250,
//                                stream 3: a byte-for-byte copy of
//                                stream 4, streams 1 and 2 null
// Pixels below the lowest band (alpha 0-25, or 0-5) become skips. A 24-bit
// frame is first made 32-bit (alpha 255) and then coded as one.
//
// Row coding: transparent pixels become skips; in each visible span, a
// run of equal pixels longer than the repeat threshold (process-wide,
// initially 8) becomes a repeat run, everything else literal runs. A
// literal run ends after 63 pixels, at the span's end, or where the next
// threshold-many pixels are all equal (they start the next run). A
// threshold of 63 or more therefore writes no repeat runs.
// Equality by stream:
//   8/16-bit frames                   the pixel values
//   band coding, alpha main stream    the nearest game-palette index
//     at target 8                     (PaletteLookup555, entries 1-254)
//   alpha main stream at target 16    PackColor565 of the colour
//   alpha stream 4 at target 16       PackColor565 and alpha >> 3
//   alpha stream 4 at target 8        never: literal runs only
// While PaletteLookup555 holds no table (nothing in the game fills it) the
// palette equality compares the colour bytes instead, so distinct colours
// are never merged into one repeat run.
//
// Dithering (dither flag of the chain's bit-depth step) changes only the
// main stream's colours before coding: band coding and alpha coding at
// target 8 snap them to the game palette with error diffusion; alpha coding
// at target 16 reduces them to 5-6-5 levels with error diffusion. Snapping
// is skipped while the game palette or PaletteLookup555 holds no table.
//
// Ownership: after coding the frame owns its new streams (buffers of their
// exact length, new[] blocks) whatever it held before; borrowed buffers
// (kFrameBorrowed) are only forgotten, never freed, and the flag is
// cleared. The frame's offset and palette stay.
//
// Threads: main thread only; the coder's scratch buffers are process-wide,
// so coding is not re-entrant.
#pragma once

#include <cstdint>

class CFrame;

// ---- Codes ----
inline constexpr uint8_t kRleSkipBit = 0x80;
inline constexpr uint8_t kRleLiteralBit = 0x40;
inline constexpr uint8_t kRleCountMask = 0x3F;
inline constexpr uint8_t kRleSkipMask = 0x7F;
inline constexpr int32_t kRleMaxSkip = 127;
inline constexpr int32_t kRleMaxRun = 63;

// ---- Coding modes ----
inline constexpr int32_t kRleBandCoding = 0;   // five alpha bands (8-bit targets)
inline constexpr int32_t kRleAlphaCoding = 1;  // opaque stream and soft-alpha stream

// ---- The repeat threshold ----
uint32_t GetRunLengthRepeatThreshold();
void SetRunLengthRepeatThreshold(uint32_t threshold);

// ---- Coding a frame ----
// Codes a plain frame in place. `mode` is kRleBandCoding or
// kRleAlphaCoding (any other value codes as alpha); `targetDepth` is the
// depth the frame will be converted to afterwards; `dither` is the
// bit-depth step's dither flag.
// - No pixel buffer: true, nothing done.
// - Already coded (kind 2 or 4): false, nothing done.
// - 8-bit: kind 2, true. 16-bit: kind 4, true (a 16-bit alpha plane the
//   frame carried is dropped: stream 4 of a coded frame is a stream).
// - 24-bit: made 32-bit first; then coded as 32-bit when the target is 8
//   (by mode) or 16 (alpha coding); any other target: false, and the frame
//   stays a plain 32-bit frame.
// - 32-bit: band coding at any target; alpha coding for targets 8 and 16
//   only (others: false, frame unchanged).
// - Other depths, or a stream that would pass 2 GB: false, unchanged.
bool EncodeRunLengthFrame(CFrame& frame, int32_t mode, int32_t targetDepth, bool dither);
