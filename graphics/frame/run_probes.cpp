/*
 * Finds what a run-length coded row holds at one column by stepping through its runs from the
 * left. ProbeRun does the walk, and the other two functions reduce its answer to a yes or no or to
 * an 8-bit pixel. The stream starts with a 4-byte length that bounds the walk, and row offsets
 * count from the stream's start.
 */
#include "graphics/frame/run_probes.h"

#include <cstring>

RunProbe ProbeRun(const uint8_t* stream, const int32_t* rowTable, int32_t width, int32_t column, int32_t row,
                  int32_t payloadBytes) {
  RunProbe probe;
  if (!stream || !rowTable || column < 0 || column >= width || row < 0) return probe;
  uint32_t length;
  std::memcpy(&length, stream, 4);
  const auto bytes = static_cast<uint32_t>(payloadBytes);
  uint32_t at = static_cast<uint32_t>(rowTable[row]);
  int32_t start = 0;
  while (start < width && at < length) {
    const uint8_t code = stream[at++];
    int32_t count;
    uint32_t payloads;
    // 0x83 skips 3 columns without payload, 0x45 covers 5 columns with a payload each, and 0x05
    // repeats one payload over 5 columns.
    if (code & 0x80) {
      count = code & 0x7F;
      payloads = 0;
    } else if (code & 0x40) {
      count = code & 0x3F;
      payloads = static_cast<uint32_t>(count);
    } else {
      count = code & 0x3F;
      payloads = 1;
    }
    if (count == 0 || at + payloads * bytes > length) return probe;
    if (column < start + count) {
      if (payloads == 0) return probe;
      probe.inRun = true;
      // In a run of single payloads starting at column 10, column 12 with 2-byte payloads lies 4
      // bytes on; a repeated payload needs no step.
      probe.payload = stream + at + (payloads == 1 && !(code & 0x40) ? 0 : static_cast<uint32_t>(column - start) * bytes);
      probe.alphaIndex += payloads == 1 && !(code & 0x40) ? 0 : static_cast<uint32_t>(column - start);
      return probe;
    }
    probe.alphaIndex += payloads;
    at += payloads * bytes;
    start += count;
  }
  return probe;
}

bool FindRunAt(const uint8_t* stream, const int32_t* rowTable, int32_t width, int32_t column, int32_t row,
               int32_t payloadBytes) {
  return ProbeRun(stream, rowTable, width, column, row, payloadBytes).inRun;
}

uint8_t ReadRunPixel8(const uint8_t* stream, const int32_t* rowTable, int32_t width, int32_t column, int32_t row) {
  const RunProbe probe = ProbeRun(stream, rowTable, width, column, row, 1);
  // A result of 0 can mean either no run at the column or a stored 0.
  return probe.inRun ? *probe.payload : 0;
}
