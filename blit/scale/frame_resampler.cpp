#include "blit/scale/frame_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "blit/spans/pixel_access.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/format_flags.h"
#include "platform/simd.h"

namespace {

// Packed channel values of a rounded sum v, indexed by v + 128 for
// v = -128 .. 383: round(v x 31 / 255) or round(v x 63 / 255) held to the
// channel's range and moved to its place in a 5-6-5 pixel. No v falls on a
// half (31 and 63 are odd against 255), so integer rounding is exact.
struct ChannelTables {
  uint16_t blue[512];
  uint16_t green[512];
  uint16_t red[512];
};

constexpr int32_t RoundedLevel(int32_t v, int32_t top) {
  if (v <= 0) return 0;
  const int32_t level = (2 * v * top + 255) / 510;
  return level < top ? level : top;
}

constexpr ChannelTables MakeChannelTables() {
  ChannelTables tables{};
  for (int32_t i = 0; i < 512; ++i) {
    const int32_t b = RoundedLevel(i - 128, 31), g = RoundedLevel(i - 128, 63);
    tables.blue[i] = static_cast<uint16_t>(b);
    tables.red[i] = static_cast<uint16_t>(b << 11);
    tables.green[i] = static_cast<uint16_t>(g << 5);
  }
  return tables;
}

constexpr ChannelTables kChannels = MakeChannelTables();

const ChannelTables& Channels() { return kChannels; }

// The table index of a channel sum: trunc(sum + 128.5), held to the table.
inline int32_t SumIndex(float sum) { return std::clamp(static_cast<int32_t>(sum + 128.5f), 0, 511); }

inline uint16_t PackSums(const ChannelTables& tables, float blue, float green, float red) {
  return static_cast<uint16_t>(tables.blue[SumIndex(blue)] + tables.green[SumIndex(green)] + tables.red[SumIndex(red)]);
}

// One row of 5-6-5 pixels into three planes of blue, green and red.
PLATFORM_VECTOR_CLONES void ExpandRow(const uint8_t* pixels, int32_t count, float* blue, float* green, float* red) {
  for (int32_t x = 0; x < count; ++x) {
    const uint32_t v = Load16(pixels + 2 * x);
    blue[x] = static_cast<float>(Expand5Table[v & 31]);
    green[x] = static_cast<float>(Expand6Table[(v >> 5) & 63]);
    red[x] = static_cast<float>(Expand5Table[v >> 11]);
  }
}

// Rows filtered together by the horizontal pass.
constexpr size_t kBlock = 8;

// The rows of a block, expanded row by row (rowPlanes: row r, channel c at
// (3r + c) x count), turned into the column-major planes: plane c, column
// x, row r at c x planeFloats + x x kBlock + r.
PLATFORM_VECTOR_CLONES void TransposeBlock(const float* rowPlanes, int32_t count, float* planes, size_t planeFloats) {
  const auto n = static_cast<size_t>(count);
  for (size_t c = 0; c < 3; ++c) {
    float* plane = planes + c * planeFloats;
    const float* rows[kBlock];
    for (size_t r = 0; r < kBlock; ++r) rows[r] = rowPlanes + (3 * r + c) * n;
    for (size_t x = 0; x < n; ++x)
      for (size_t r = 0; r < kBlock; ++r) plane[x * kBlock + r] = rows[r][x];
  }
}

// The sums of one output column for the kBlock rows of a block.
PLATFORM_VECTOR_CLONES void FilterBlockColumn(const FilterTapList& list, const float* planes, size_t planeFloats,
                                              float (&sums)[3][kBlock]) {
  // Sums held locally: they cannot alias the planes, so they stay in
  // vector registers across the taps.
  float blue[kBlock] = {}, green[kBlock] = {}, red[kBlock] = {};
  const float* bluePlane = planes;
  const float* greenPlane = planes + planeFloats;
  const float* redPlane = planes + 2 * planeFloats;
  for (int32_t k = 0; k < list.count; ++k) {
    const float weight = list.taps[k].weight;
    const size_t at = static_cast<size_t>(list.taps[k].sourceIndex) * kBlock;
    for (size_t r = 0; r < kBlock; ++r) blue[r] += weight * bluePlane[at + r];
    for (size_t r = 0; r < kBlock; ++r) green[r] += weight * greenPlane[at + r];
    for (size_t r = 0; r < kBlock; ++r) red[r] += weight * redPlane[at + r];
  }
  for (size_t r = 0; r < kBlock; ++r) {
    sums[0][r] = blue[r];
    sums[1][r] = green[r];
    sums[2][r] = red[r];
  }
}

PLATFORM_VECTOR_CLONES void AddWeighted(float* sums, const float* plane, float weight, int32_t count) {
  for (int32_t x = 0; x < count; ++x) sums[x] += weight * plane[x];
}

// Reflects an index into 0 .. inputs - 1: -j reads j, inputs - 1 + j reads
// inputs - j; repeated for sources too small for one reflection.
inline int32_t ReflectIndex(int32_t j, int32_t inputs) {
  while (j < 0 || j >= inputs) j = j < 0 ? -j : 2 * inputs - 1 - j;
  return j;
}

}  // namespace

float ResamplerKernel(float t) {
  if (t < 1.0f) return (7.0f * t * t * t - 12.0f * t * t + 16.0f / 3.0f) / 6.0f;
  if (t < 2.0f) return (-(7.0f / 3.0f) * t * t * t + 12.0f * t * t - 20.0f * t + 32.0f / 3.0f) / 6.0f;
  return 0.0f;
}

FrameResampler::FrameResampler() = default;

FrameResampler::~FrameResampler() = default;

void FrameResampler::BuildTaps(TapSet& set, int32_t inputs, int32_t outputs, float scale) {
  ++m_TapBuilds;
  set.lists.assign(static_cast<size_t>(std::max(outputs, 0)), FilterTapList{});
  set.taps.clear();
  const float c = 1.0f / scale;
  const bool reduce = scale < 1.0f;
  const float reach = reduce ? 2.0f * c : 2.0f;
  const auto room = reduce ? static_cast<int32_t>(2.0f * reach + 1.0f) : 5;
  set.taps.reserve(static_cast<size_t>(std::max(outputs, 0)) * static_cast<size_t>(room));
  for (int32_t i = 0; i < outputs; ++i) {
    const float g = c * static_cast<float>(i);
    const auto first = static_cast<int32_t>(std::ceil(g - reach));
    const auto last = static_cast<int32_t>(std::floor(g + reach));
    int32_t count = 0;
    for (int32_t j = first; j <= last && count < room; ++j, ++count) {
      const float distance = std::fabs(g - static_cast<float>(j));
      const float weight =
          reduce ? scale * ResamplerKernel(std::fabs(scale * (g - static_cast<float>(j)))) : ResamplerKernel(distance);
      set.taps.push_back(FilterTap{ReflectIndex(j, inputs), weight});
    }
    set.lists[static_cast<size_t>(i)].count = count;
  }
  // The pool no longer moves: hand out the pointers.
  size_t at = 0;
  for (FilterTapList& list : set.lists) {
    list.taps = set.taps.data() + at;
    at += static_cast<size_t>(list.count);
  }
  set.scale = scale;
  set.outputs = static_cast<uint32_t>(outputs);
  set.inputs = inputs;
}

void FrameResampler::BuildHorizontalTaps(int32_t inputs, int32_t outputs, float scale) {
  BuildTaps(m_Horizontal, inputs, outputs, scale);
}

void FrameResampler::BuildVerticalTaps(int32_t inputs, int32_t outputs, float scale) {
  BuildTaps(m_Vertical, inputs, outputs, scale);
}

void FrameResampler::Resample(CFrameInterface& target, CFrameInterface& source) {
  const auto plain16 = [](const CFrameInterface& frame) {
    return frame.GetBitDepth() == 16 && !IsRunLengthKind(frame.GetFormatFlags()) && frame.GetPixels();
  };
  if (!plain16(target) || !plain16(source)) return;
  const int32_t ws = source.GetWidth(), hs = source.GetHeight();
  const int32_t wd = target.GetWidth(), hd = target.GetHeight();
  if (ws <= 0 || hs <= 0 || wd <= 0 || hd <= 0) return;
  if (GetWidth() != wd || GetHeight() != hs || GetBitDepth() != 16 || !GetPixels()) Create(wd, hs, 16);

  const float sx = static_cast<float>(wd) / static_cast<float>(ws);
  if (sx != m_Horizontal.scale || static_cast<uint32_t>(wd) != m_Horizontal.outputs || ws != m_Horizontal.inputs)
    BuildHorizontalTaps(ws, wd, sx);
  const ChannelTables& tables = Channels();

  // Horizontal pass, kBlock source rows at a time: the block's pixels are
  // expanded column by column (plane[channel][x][row]), so that each tap
  // adds its weighted column to kBlock sums at once. Each pixel's sums
  // still run over its taps in tap order, as a walk along its row would.
  const size_t wide = static_cast<size_t>(std::max(ws, wd));
  m_Planes.resize(std::max(3 * wide * kBlock, 3 * static_cast<size_t>(wd) * static_cast<size_t>(hs)));
  const size_t planeFloats = static_cast<size_t>(ws) * kBlock;
  float* planes = m_Planes.data();
  m_RowPlanes.resize(3 * static_cast<size_t>(ws) * kBlock);
  for (int32_t top = 0; top < hs; top += static_cast<int32_t>(kBlock)) {
    const int32_t rows = std::min<int32_t>(static_cast<int32_t>(kBlock), hs - top);
    for (int32_t r = 0; r < static_cast<int32_t>(kBlock); ++r) {
      const int32_t row = top + std::min(r, rows - 1);  // a short block repeats its last row
      float* rowPlane = m_RowPlanes.data() + 3 * static_cast<size_t>(r) * static_cast<size_t>(ws);
      ExpandRow(source.GetPixels() + static_cast<ptrdiff_t>(source.GetRowOffsets()[row]) * 2, ws, rowPlane,
                rowPlane + ws, rowPlane + 2 * ws);
    }
    TransposeBlock(m_RowPlanes.data(), ws, planes, planeFloats);
    for (int32_t x = 0; x < wd; ++x) {
      float sums[3][kBlock];
      FilterBlockColumn(m_Horizontal.lists[static_cast<size_t>(x)], planes, planeFloats, sums);
      for (int32_t r = 0; r < rows; ++r)
        Store16(GetPixels() + static_cast<ptrdiff_t>(GetRowOffsets()[top + r] + x) * 2,
                PackSums(tables, sums[0][r], sums[1][r], sums[2][r]));
    }
  }

  const float sy = static_cast<float>(hd) / static_cast<float>(hs);
  if (sy != m_Vertical.scale || static_cast<uint32_t>(hd) != m_Vertical.outputs || hs != m_Vertical.inputs)
    BuildVerticalTaps(hs, hd, sy);

  // Vertical pass. Every intermediate row is expanded once into its three
  // planes; each output row then gathers its taps' rows across the whole
  // width, which sums every pixel's taps in the same order as a walk down
  // its column would.
  const auto rowFloats = static_cast<size_t>(wd);
  for (int32_t r = 0; r < hs; ++r) {
    float* plane = m_Planes.data() + 3 * rowFloats * static_cast<size_t>(r);
    ExpandRow(GetPixels() + static_cast<ptrdiff_t>(GetRowOffsets()[r]) * 2, wd, plane, plane + rowFloats,
              plane + 2 * rowFloats);
  }
  m_Sums.resize(3 * rowFloats);
  float* sums = m_Sums.data();
  for (int32_t y = 0; y < hd; ++y) {
    std::fill(m_Sums.begin(), m_Sums.end(), 0.0f);
    const FilterTapList& list = m_Vertical.lists[static_cast<size_t>(y)];
    for (int32_t k = 0; k < list.count; ++k) {
      const FilterTap& tap = list.taps[k];
      const float* plane = m_Planes.data() + 3 * rowFloats * static_cast<size_t>(tap.sourceIndex);
      AddWeighted(sums, plane, tap.weight, 3 * wd);
    }
    uint8_t* out = target.GetPixels() + static_cast<ptrdiff_t>(target.GetRowOffsets()[y]) * 2;
    for (int32_t x = 0; x < wd; ++x)
      Store16(out + 2 * x, PackSums(tables, sums[x], sums[rowFloats + x], sums[2 * rowFloats + x]));
  }
}
