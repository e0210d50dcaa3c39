// Coded frames for the run-length drawing tests: random sprites coded by
// the run-length coder, hand-written streams, and a plain reference that
// hands the same runs to the same span tables by simple per-run
// arithmetic.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "blit/spans/span_table.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/rle/rle_coder.h"

namespace coded_frames {

using Bytes = std::vector<uint8_t>;

// A 32-bit sprite of mostly opaque pixels, some clear and some partial,
// in stretches of equal pixels so repeat runs appear.
inline void FillSprite(CFrame& frame, int32_t width, int32_t height, std::mt19937& random) {
  frame.Create(width, height, 32);
  uint8_t* p = frame.GetPixels();
  for (int32_t y = 0; y < height; ++y) {
    int32_t x = 0;
    while (x < width) {
      const int32_t stretch = 1 + static_cast<int32_t>(random() % 14);
      const uint32_t kind = random() % 100;
      const uint8_t alpha = kind < 63 ? 255 : kind < 84 ? 0 : static_cast<uint8_t>(6 + random() % 245);
      const bool same = random() % 2;
      uint32_t colour = random();
      for (int32_t i = 0; i < stretch && x < width; ++i, ++x) {
        if (!same) colour = random();
        uint8_t* q = p + 4 * (static_cast<size_t>(y) * width + x);
        q[0] = static_cast<uint8_t>(colour);
        q[1] = static_cast<uint8_t>(colour >> 8);
        q[2] = static_cast<uint8_t>(colour >> 16);
        q[3] = alpha;
      }
    }
  }
}

// depth 16 or 24: an alpha-coded layer frame (kind 4) with its alpha plane.
inline void MakeLayerFrame(CFrame& frame, int32_t depth, int32_t width, int32_t height, std::mt19937& random) {
  FillSprite(frame, width, height, random);
  EncodeRunLengthFrame(frame, kRleAlphaCoding, 16, false);
  if (depth == 16) ConvertFrameTo16Bit(frame, false);
  else ConvertFrameTo24Bit(frame);
}

// A copy of a stream and its row table in new[] blocks a frame can own.
inline void CopyStreamInto(CFrame& frame, int32_t slot, const uint8_t* stream, const int32_t* rows, int32_t height) {
  uint32_t length;
  std::memcpy(&length, stream, 4);
  auto* bytes = new uint8_t[length];
  std::memcpy(bytes, stream, length);
  const int32_t entries = height < 2 ? 2 : height;
  auto* table = new int32_t[entries];
  std::memcpy(table, rows, sizeof(int32_t) * static_cast<size_t>(entries));
  frame.SetBuffers(slot, bytes, table);
}

// An 8-bit band frame (kind 2): the main stream and streams 1 to 4 each
// coded from random indexes (0 transparent); `present` picks the streams
// that exist (bit k: stream k, bit 0: main).
inline void MakeBandFrame(CFrame& frame, int32_t width, int32_t height, std::mt19937& random, uint32_t present = 31) {
  auto fillIndexes = [&](CFrame& f) {
    f.Create(width, height, 8);
    for (int32_t i = 0; i < width * height; ++i) {
      const uint32_t r = random() % 10;
      f.GetPixels()[i] = r < 4 ? 0 : static_cast<uint8_t>(r < 7 ? 1 + random() % 255 : 17);
    }
    EncodeRunLengthFrame(f, kRleBandCoding, 8, false);
  };
  fillIndexes(frame);
  for (int32_t slot = 1; slot <= 4; ++slot) {
    if (!(present & (1u << slot))) continue;
    CFrame donor;
    fillIndexes(donor);
    CopyStreamInto(frame, slot, donor.GetPixels(), donor.GetRowOffsets(), height);
  }
  if (!(present & 1)) {
    // An all-skip main stream.
    CFrame donor;
    donor.Create(width, height, 8);
    EncodeRunLengthFrame(donor, kRleBandCoding, 8, false);
    CopyStreamInto(frame, 0, donor.GetPixels(), donor.GetRowOffsets(), height);
  }
}

// A hand-written stream: rows of codes, each row's bytes given in full.
inline void SetHandStream(CFrame& frame, int32_t slot, const std::vector<Bytes>& rows) {
  size_t length = 4;
  for (const Bytes& row : rows) length += row.size();
  auto* bytes = new uint8_t[length];
  const auto length32 = static_cast<uint32_t>(length);
  std::memcpy(bytes, &length32, 4);
  const size_t entries = rows.size() < 2 ? 2 : rows.size();
  auto* table = new int32_t[entries];
  size_t at = 4;
  for (size_t y = 0; y < entries; ++y) {
    table[y] = static_cast<int32_t>(at);
    if (y < rows.size()) {
      if (!rows[y].empty()) std::memcpy(bytes + at, rows[y].data(), rows[y].size());
      at += rows[y].size();
    }
  }
  frame.SetBuffers(slot, bytes, table);
}

// An empty run-length frame of the size, depth and kind, ready for
// SetHandStream.
inline void MakeHandFrame(CFrame& frame, int32_t width, int32_t height, int32_t depth, uint32_t kind) {
  frame.FreeStorage();
  frame.SetSize(width, height);
  frame.SetFormatFlags(DepthFlagOf(depth) | kind);
}

// ---- The reference ----

struct Run {
  int32_t x;
  int32_t n;
  bool literal;
  const uint8_t* payload;
  const uint8_t* alpha;  // null without a plane
};

// The runs of one row of a sound stream.
inline std::vector<Run> ParseRow(const uint8_t* stream, const int32_t* rows, const uint8_t* plane,
                                 const int32_t* planeRows, int32_t y, int32_t width, int32_t payloadBytes) {
  std::vector<Run> runs;
  const uint8_t* p = stream + rows[y];
  const uint8_t* a = plane ? plane + planeRows[y] : nullptr;
  int32_t x = 0;
  while (x < width) {
    const uint8_t c = *p++;
    if (c & 0x80) {
      x += c & 0x7F;
      continue;
    }
    const int32_t n = c & 0x3F;
    const bool literal = (c & 0x40) != 0;
    runs.push_back({x, n, literal, p, a});
    p += literal ? n * payloadBytes : payloadBytes;
    if (a) a += literal ? n : 1;
    x += n;
  }
  return runs;
}

inline uint32_t PayloadValue(const uint8_t* p, int32_t payloadBytes) {
  uint32_t v = 0;
  std::memcpy(&v, p, static_cast<size_t>(payloadBytes));
  return v;
}

// Draws one stream the way the decoders must: every run cut to the window
// [left, right) and handed whole to its slot.
template <typename CopyTable, typename FillTable>
void ReferenceStream(const CFrameInterface& source, const uint8_t* stream, const int32_t* rows, const uint8_t* plane,
                     const int32_t* planeRows, const CopyTable& copy, const FillTable& fill, CFrame& target,
                     const Rect& sourceRect, const Rect& targetRect, int32_t payloadBytes, int32_t targetBytes) {
  constexpr bool kAlpha = std::is_same_v<CopyTable, SpanAlphaCopyTable>;
  if (!stream || (kAlpha && !plane)) return;
  const int32_t x0 = targetRect.left - sourceRect.left;
  for (int32_t y = sourceRect.top; y < sourceRect.bottom; ++y) {
    uint8_t* row =
        target.GetPixels() + static_cast<size_t>(target.GetRowOffsets()[targetRect.top + y - sourceRect.top]) * targetBytes;
    for (const Run& run : ParseRow(stream, rows, plane, planeRows, y, source.GetWidth(), payloadBytes)) {
      const int32_t start = x0 + run.x;
      const int32_t lo = std::max(start, targetRect.left), hi = std::min(start + run.n, targetRect.right);
      if (lo >= hi) continue;
      const int32_t k = lo - start;
      const auto m = static_cast<uint32_t>(hi - lo);
      uint8_t* t = row + static_cast<size_t>(lo) * targetBytes;
      if (run.literal) {
        if constexpr (kAlpha) copy[m](t, run.payload + k * payloadBytes, run.alpha + k, m);
        else copy[m](t, run.payload + k * payloadBytes, m);
      } else {
        const uint32_t value = PayloadValue(run.payload, payloadBytes);
        if constexpr (kAlpha) fill[m](t, value, *run.alpha, m);
        else fill[m](t, value, m);
      }
    }
  }
}

}  // namespace coded_frames
