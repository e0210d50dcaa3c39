// Probing one pixel of a run-length stream (the pixel queries of CFrame).
//
// Model
// - A row is read opcode by opcode from its row-table entry (a byte offset
//   into the stream): c & 0x80 skips c & 0x7F pixels, else c & 0x40 is a
//   literal run of c & 0x3F pixels with as many payloads, else a repeat run
//   of c & 0x3F pixels with one payload. The walk stops at the run that
//   covers the column, or when the row's width is reached.
// - The probes never read past the stream's stored length (its first four
//   bytes) and stop at an opcode of no pixels, so a damaged stream answers
//   "not in a run" instead of reading stray memory or looping.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

struct RunProbe {
  bool inRun = false;               // the column lies in a literal or repeat run
  const uint8_t* payload = nullptr;  // that column's payload pixel
  // Alpha-plane bytes of the row before this pixel: one per literal pixel
  // and one per repeat run, in the stream's order.
  uint32_t alphaIndex = 0;
};

// The run of `stream` (with its row table) that covers (column, row) in a
// frame `width` pixels wide; payloadBytes is the size of one pixel's
// payload. A null stream or row table answers "not in a run".
RunProbe ProbeRun(const uint8_t* stream, const int32_t* rowTable, int32_t width, int32_t column, int32_t row,
                  int32_t payloadBytes);

// True when the column lies in a literal or repeat run.
bool FindRunAt(const uint8_t* stream, const int32_t* rowTable, int32_t width, int32_t column, int32_t row,
               int32_t payloadBytes);
// The 8-bit payload index of the run covering the column; 0 outside runs.
uint8_t ReadRunPixel8(const uint8_t* stream, const int32_t* rowTable, int32_t width, int32_t column, int32_t row);
