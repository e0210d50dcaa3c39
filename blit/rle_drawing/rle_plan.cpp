#include "blit/rle_drawing/rle_plan.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "blit/blit_context.h"
#include "blit/rle_drawing/rle_rows16.h"
#include "graphics/frame/frame.h"
#include "platform/simd.h"

// The sixteen-lane helpers of rle_rows16.h are always inlined, so no 32-byte
// vector crosses a call between the processor clones (GCC's -Wpsabi notes
// each use of one).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The address that marks this file's plans in a frame's slot.
const char kPlanTag = 0;

// One run of the opaque layer on consecutive rows (see the header).
constexpr uint8_t kStripFill = 1;
struct Strip {
  uint16_t x;
  uint8_t n;     // 1 to 63
  uint8_t kind;  // kStripFill: a repeat run
  uint16_t firstRow;
  uint16_t rows;
  uint32_t data;  // index of the strip's first row's entry in `data`
};

// The opaque layer: per strip row one entry, the byte offset of the run's
// payload in the stream (its pixels, or a repeat run's one pixel). The
// plan keeps where pixels are, never the pixels: a blit into a run-length
// frame (the wrap types) paints its payload in place, keeping its runs.
struct OpaqueLayer {
  std::vector<Strip> strips;
  std::vector<uint32_t> data;
  size_t Bytes() const { return strips.size() * sizeof(Strip) + data.size() * sizeof(uint32_t); }
};

// One run of the translucent layer. Its runs rarely line up from row to
// row, and blending costs more than finding a run, so they are kept one by
// one: first the short runs (kOneGroup), in an order that alternates
// between even and odd rows where it can, so that two runs next to each
// other in the list share no target pixel and are blended at once, in
// sixteen lanes; then the others.
struct TranslucentRun {
  uint16_t row;
  uint16_t x;
  uint8_t n;      // 1 to 63
  uint8_t flags;  // kFill, kOneGroup
  // A run of up to eight pixels is blended as one group of eight lanes that
  // starts `shift` pixels before it, so that the group ends inside the
  // frame's width. kOneGroup: the group's payload and alpha bytes lie
  // inside their buffers, so where the window holds the whole group it is
  // blended without further tests.
  uint8_t shift;
  uint8_t unused;
  uint32_t value;  // the payload's byte offset in stream 4 (a repeat run's one pixel)
  uint32_t alpha;  // the byte offset of the run's alpha bytes in the plane
};
constexpr uint8_t kFill = 1;
constexpr uint8_t kOneGroup = 2;

// The group of eight lanes of a short run, as it is blended: its pixels,
// and its alpha bytes with bit 15 set in the lanes the grouped rule blends
// (the run's first n & ~3 pixels). Lanes outside the run hold alpha 0,
// which leaves the target's pixel as it is under both rules, so no mask is
// applied after the blend.
struct Group {
  rle_rows16::U16x8 pixels;
  rle_rows16::U16x8 alphas;
};
constexpr uint16_t kGroupedLane = 0x8000;

// What a plan was made from.
struct Fingerprint {
  uint32_t flags = 0;
  int32_t width = 0, height = 0;
  const uint8_t* streams[3] = {};  // main, stream 4, stream 3 (the plane)
  const int32_t* rows[3] = {};
  uint32_t lengths[3] = {};
};

uint32_t LengthWord(const uint8_t* stream) {
  uint32_t length = 0;
  if (stream) std::memcpy(&length, stream, 4);
  return length;
}

Fingerprint FingerprintOf(const CFrame& frame) {
  Fingerprint f;
  f.flags = frame.GetFormatFlags();
  f.width = frame.GetWidth();
  f.height = frame.GetHeight();
  f.streams[0] = frame.GetPixels();
  f.streams[1] = frame.GetStream4();
  f.streams[2] = frame.GetStream3();
  f.rows[0] = frame.GetRowOffsets();
  f.rows[1] = frame.GetStream4RowOffsets();
  f.rows[2] = frame.GetStream3RowOffsets();
  for (int i = 0; i < 3; ++i) f.lengths[i] = LengthWord(f.streams[i]);
  return f;
}

class RlePlan16 final : public CFrameDrawPlan {
 public:
  explicit RlePlan16(const Fingerprint& made) : CFrameDrawPlan(&kPlanTag), m_Made(made) {}
  const Fingerprint& Made() const { return m_Made; }
  size_t Bytes() const { return opaque.Bytes() + translucent.size() * sizeof(TranslucentRun); }

  bool usable = false;
  OpaqueLayer opaque;
  std::vector<TranslucentRun> translucent;
  // How many runs lead `translucent` as short runs.
  size_t shortRuns = 0;

 private:
  Fingerprint m_Made;
};

// A stream that the decoders would draw: present, with a row table and a
// length word that holds itself (rle_row_decoder.h's ViewOf).
bool Drawable(const uint8_t* stream, const int32_t* rows) { return stream && rows && LengthWord(stream) >= 4; }

// ---- Making a plan ----

// One run of a row while a plan is made.
struct Run {
  int32_t x, n;
  bool fill;
  uint32_t value;  // payload offset (of a repeat run's one pixel too)
  uint32_t alpha;  // alpha offset (translucent layer)
};

// Reads the runs of row y of a stream (with its plane for the translucent
// layer). False when the row is not sound: its codes leave the buffer or do
// not end exactly at the width, a code covers no pixel, or a run's alpha
// bytes leave the plane.
bool ReadRow(const uint8_t* stream, uint32_t length, const int32_t* rows, const uint8_t* plane, uint32_t planeLength,
             const int32_t* planeRows, int32_t width, int32_t y, std::vector<Run>& runs) {
  const bool alpha = plane != nullptr;
  runs.clear();
  uint32_t p = static_cast<uint32_t>(rows[y]);
  uint32_t a = alpha ? static_cast<uint32_t>(planeRows[y]) : 0;
  // (A row without translucent runs may start its alpha bytes at the
  // plane's end: only the bytes runs read are checked.)
  if (p < 4 || p >= length || (alpha && a > planeLength)) return false;
  int32_t x = 0;
  while (x < width) {
    if (p >= length) return false;
    const uint32_t c = stream[p++];
    const auto n = static_cast<int32_t>(c & 0x3F);
    if (c & 0x80) {
      if ((c & 0x7F) == 0) return false;
      x += static_cast<int32_t>(c & 0x7F);
      continue;
    }
    if (n == 0 || x + n > width) return false;
    if (c & 0x40) {
      if (length - p < 2u * static_cast<uint32_t>(n) || (alpha && planeLength - a < static_cast<uint32_t>(n)))
        return false;
      runs.push_back({x, n, false, p, a});
      p += 2 * static_cast<uint32_t>(n);
      if (alpha) a += static_cast<uint32_t>(n);
    } else {
      if (length - p < 2 || (alpha && a >= planeLength)) return false;
      runs.push_back({x, n, true, p, a});
      p += 2;
      if (alpha) ++a;
    }
    x += n;
  }
  return x == width;
}

// The opaque layer's strips: a run continues the strip that ended on the
// row before at its x with the same length and kind.
bool MakeOpaqueLayer(const uint8_t* stream, const int32_t* rows, int32_t width, int32_t height, OpaqueLayer& layer) {
  const uint32_t length = LengthWord(stream);
  std::vector<size_t> open, nextOpen;  // strips ending on the row before, by x
  std::vector<std::vector<uint32_t>> entries;
  std::vector<Run> runs;
  for (int32_t y = 0; y < height; ++y) {
    if (!ReadRow(stream, length, rows, nullptr, 0, nullptr, width, y, runs)) return false;
    nextOpen.clear();
    size_t o = 0;
    for (const Run& run : runs) {
      while (o < open.size() && layer.strips[open[o]].x < run.x) ++o;
      size_t index;
      if (o < open.size() && layer.strips[open[o]].x == run.x && layer.strips[open[o]].n == run.n &&
          (layer.strips[open[o]].kind == kStripFill) == run.fill) {
        index = open[o];
        ++layer.strips[index].rows;
      } else {
        index = layer.strips.size();
        layer.strips.push_back({static_cast<uint16_t>(run.x), static_cast<uint8_t>(run.n),
                                run.fill ? kStripFill : uint8_t{0}, static_cast<uint16_t>(y), 1, 0});
        entries.emplace_back();
      }
      entries[index].push_back(run.value);
      nextOpen.push_back(index);
    }
    open.swap(nextOpen);
  }
  for (size_t i = 0; i < layer.strips.size(); ++i) {
    layer.strips[i].data = static_cast<uint32_t>(layer.data.size());
    layer.data.insert(layer.data.end(), entries[i].begin(), entries[i].end());
  }
  return true;
}

// The translucent layer's runs: the short ones, even rows and odd rows
// interleaved, then the others.
bool MakeTranslucentLayer(const uint8_t* stream, const int32_t* rows, const uint8_t* plane, const int32_t* planeRows,
                          int32_t width, int32_t height, RlePlan16& plan) {
  const uint32_t length = LengthWord(stream), planeLength = LengthWord(plane);
  std::vector<TranslucentRun> byParity[2], others;
  std::vector<Run> runs;
  for (int32_t y = 0; y < height; ++y) {
    if (!ReadRow(stream, length, rows, plane, planeLength, planeRows, width, y, runs)) return false;
    for (const Run& run : runs) {
      TranslucentRun t{static_cast<uint16_t>(y),
                       static_cast<uint16_t>(run.x),
                       static_cast<uint8_t>(run.n),
                       static_cast<uint8_t>(run.fill ? kFill : 0),
                       0,
                       0,
                       run.value,
                       run.alpha};
      if (run.n <= 8 && width >= 8) {
        t.shift = static_cast<uint8_t>(run.x + 8 <= width ? 0 : run.x + 8 - width);
        // Sixteen payload bytes and eight alpha bytes from `shift` pixels
        // before the run (a repeat run reads its one pixel and alpha).
        const int64_t pixelsAt = static_cast<int64_t>(run.value) - 2 * t.shift;
        const int64_t alphasAt = static_cast<int64_t>(run.alpha) - t.shift;
        if (run.fill || (pixelsAt >= 0 && pixelsAt + 16 <= length && alphasAt >= 0 && alphasAt + 8 <= planeLength))
          t.flags |= kOneGroup;
      }
      if (t.flags & kOneGroup)
        byParity[y & 1].push_back(t);
      else
        others.push_back(t);
    }
  }
  std::vector<TranslucentRun>& layer = plan.translucent;
  for (size_t i = 0; i < byParity[0].size() || i < byParity[1].size(); ++i)
    for (const auto& list : byParity)
      if (i < list.size()) layer.push_back(list[i]);
  plan.shortRuns = layer.size();
  layer.insert(layer.end(), others.begin(), others.end());
  return true;
}

std::unique_ptr<RlePlan16> MakePlan(const Fingerprint& made) {
  auto plan = std::make_unique<RlePlan16>(made);
  const int32_t width = made.width, height = made.height;
  if (width <= 0 || height <= 0) return plan;
  if (Drawable(made.streams[0], made.rows[0]) &&
      !MakeOpaqueLayer(made.streams[0], made.rows[0], width, height, plan->opaque))
    return plan;
  if (Drawable(made.streams[1], made.rows[1]) && Drawable(made.streams[2], made.rows[2]) &&
      !MakeTranslucentLayer(made.streams[1], made.rows[1], made.streams[2], made.rows[2], width, height, *plan))
    return plan;
  // The streams' bytes: their buffers and row tables.
  size_t coded = 0;
  for (int i = 0; i < 3; ++i)
    if (made.streams[i]) coded += made.lengths[i] + sizeof(int32_t) * static_cast<size_t>(std::max(height, 2));
  if (plan->Bytes() > 2 * coded) {
    plan->opaque = {};
    plan->translucent = {};
    plan->shortRuns = 0;
    return plan;
  }
  plan->usable = true;
  return plan;
}

// ---- Drawing from a plan ----

// The marks of a short run's group, by shift (0 to 7) and length (1 to 8):
// 0x00FF in the run's lanes
// (alpha kept) and 0 elsewhere, and kGroupedLane in the lanes the grouped
// rule blends (its first n & ~3 pixels).
struct GroupMarks {
  alignas(16) uint16_t keep[8][9][8];
  alignas(16) uint16_t grouped[8][9][8];
};

constexpr GroupMarks MakeGroupMarks() {
  GroupMarks marks{};
  for (int shift = 0; shift < 8; ++shift)
    for (int n = 1; n <= 8; ++n)
      for (int lane = 0; lane < 8; ++lane) {
        const bool inRun = lane >= shift && lane < shift + n;
        marks.keep[shift][n][lane] = inRun ? 0x00FF : 0;
        marks.grouped[shift][n][lane] = inRun && lane < shift + (n & ~3) ? kGroupedLane : 0;
      }
  return marks;
}

constexpr GroupMarks kGroupMarks = MakeGroupMarks();

// A group's alpha lanes without the grouped marks, and the mask of the
// lanes the grouped rule blends (none unless Grouped). Vector casts, not
// calls: no vector crosses a call (see the pragma above).
template <bool Grouped>
[[gnu::always_inline]] inline rle_rows16::U16x8 AlphasOf(rle_rows16::U16x8 lanes) {
  return lanes & (rle_rows16::U16x8{} + 0xFF);
}
template <bool Grouped>
[[gnu::always_inline]] inline rle_rows16::U16x8 GroupedOf(rle_rows16::U16x8 lanes) {
  if constexpr (Grouped) return (rle_rows16::U16x8)((rle_rows16::I16x8)lanes >> 15);
  else return rle_rows16::U16x8{};
}
using I16x16 = int16_t __attribute__((vector_size(32)));
template <bool Grouped>
[[gnu::always_inline]] inline rle_rows16::U16x16 AlphasOf(const rle_rows16::U16x16& lanes) {
  return lanes & (rle_rows16::U16x16{} + 0xFF);
}
template <bool Grouped>
[[gnu::always_inline]] inline rle_rows16::U16x16 GroupedOf(const rle_rows16::U16x16& lanes) {
  if constexpr (Grouped) return (rle_rows16::U16x16)((I16x16)lanes >> 15);
  else return rle_rows16::U16x16{};
}

// The part of a run inside the window: from target x `at` on, m pixels, the
// first k of the run cut off. False when none of it is inside.
template <bool Clip>
inline bool CutRun(int32_t x, int32_t n, int32_t left, int32_t right, int32_t* at, int32_t* k, int32_t* m) {
  *k = 0;
  *at = x;
  *m = n;
  if constexpr (Clip) {
    if (x < left) {
      *k = std::min(left - x, n);
      *at = left;
    }
    *m = std::min(x + n, right) - *at;
    if (*k >= n || *m <= 0) return false;
  }
  return true;
}

// The rows of a strip, each `bytes` (2 to 126) long at t, t + step, ...:
// copied from `from` + the row's payload offset, or filled with the pixel
// found there. The moves are those of CopyRun and FillRun (fixed sizes, the last
// one ending at the run's end), their size worked out once for all the
// strip's rows rather than once per row.
enum class StripKind { kCopy, kFill };

template <size_t N, bool Four, StripKind Kind>
[[gnu::always_inline]] inline void StripRows(uint8_t* t, ptrdiff_t step, const uint32_t* d, int32_t rows,
                                             const uint8_t* from, size_t bytes) {
  for (int32_t r = 0; r < rows; ++r, t += step) {
    if constexpr (Kind == StripKind::kFill) {
      const uint16_t v = Load16(from + d[r]);
      const rle_rows16::U16x16 w = rle_rows16::U16x16{} + v;
      std::memcpy(t, &w, N);
      if constexpr (Four) {
        std::memcpy(t + N, &w, N);
        std::memcpy(t + bytes - 2 * N, &w, N);
      }
      std::memcpy(t + bytes - N, &w, N);
    } else {
      const uint8_t* p = from + d[r];
      uint8_t head[N], tail[N];
      std::memcpy(head, p, N);
      std::memcpy(tail, p + bytes - N, N);
      if constexpr (Four) {
        uint8_t second[N], third[N];
        std::memcpy(second, p + N, N);
        std::memcpy(third, p + bytes - 2 * N, N);
        std::memcpy(t + N, second, N);
        std::memcpy(t + bytes - 2 * N, third, N);
      }
      std::memcpy(t, head, N);
      std::memcpy(t + bytes - N, tail, N);
    }
  }
}

template <StripKind Kind>
[[gnu::always_inline]] inline void DrawStrip(uint8_t* t, ptrdiff_t step, const uint32_t* d, int32_t rows,
                                             const uint8_t* from, size_t bytes) {
  if (bytes <= 2) StripRows<2, false, Kind>(t, step, d, rows, from, bytes);
  else if (bytes < 8) StripRows<4, false, Kind>(t, step, d, rows, from, bytes);
  else if (bytes <= 16) StripRows<8, false, Kind>(t, step, d, rows, from, bytes);
  else if (bytes <= 32) StripRows<16, false, Kind>(t, step, d, rows, from, bytes);
  else if (bytes <= 64) StripRows<32, false, Kind>(t, step, d, rows, from, bytes);
  else StripRows<32, true, Kind>(t, step, d, rows, from, bytes);
}

// The translucent layer from the plan.
template <bool Grouped, bool Clip>
[[gnu::always_inline]] inline void DrawTranslucent(const RlePlan16& plan, const Fingerprint& streams, uint8_t* row,
                                                   ptrdiff_t step, const Rect* sourceRect, const Rect* targetRect) {
  using namespace rle_rows16;
  const int32_t x0 = targetRect->left - sourceRect->left;
  const int32_t left = targetRect->left, right = targetRect->right;
  const int32_t top = sourceRect->top, bottom = sourceRect->bottom;
  const uint8_t* pixels = streams.streams[1];
  const uint8_t* plane = streams.streams[2];
  const RowBounds bounds =
      MakeRowBounds(pixels, pixels + streams.lengths[1], plane, plane + streams.lengths[2], left, right);
  // The plan's arrays as plain pointers: the target is written through
  // byte pointers, which may alias anything, so the vectors' own fields
  // would be read again after every store.
  const TranslucentRun* runs = plan.translucent.data();
  const size_t count = plan.translucent.size();
  auto groupOf = [&](size_t i) {
    const TranslucentRun& run = runs[i];
    const bool fill = run.flags & kFill;
    U16x8 keep, grouped;
    std::memcpy(&keep, kGroupMarks.keep[run.shift][run.n], 16);
    std::memcpy(&grouped, kGroupMarks.grouped[run.shift][run.n], 16);
    const U16x8 alphas = fill ? Splat16(plane[run.alpha]) : LoadAlphas8(plane + run.alpha - run.shift);
    return Group{fill ? Splat16(Load16(pixels + run.value)) : LoadPixels8(pixels + run.value - 2 * run.shift),
                 (alphas & keep) | grouped};
  };
  auto targetOf = [&](const TranslucentRun& run) {
    return row + (run.row - top) * step + 2 * static_cast<ptrdiff_t>(x0 + run.x - run.shift);
  };
  auto blendOne = [&](size_t i) {
    uint8_t* t = targetOf(runs[i]);
    const Group g = groupOf(i);
    StorePixels8(t, BlendLanes(g.pixels, LoadPixels8(t), AlphasOf<Grouped>(g.alphas), GroupedOf<Grouped>(g.alphas)));
  };
  // A short run whose group the window holds waits for a second one from
  // another row, and the two are blended together.
  constexpr size_t kNone = ~size_t{0};
  size_t waiting = kNone;
  const size_t shortRuns = plan.shortRuns;
  for (size_t i = 0; i < count; ++i) {
    const TranslucentRun& run = runs[i];
    if (run.row < top || run.row >= bottom) continue;
    const int32_t group = x0 + run.x - run.shift;
    if (i < shortRuns && (!Clip || (group >= left && group + 8 <= right))) {
      if (waiting == kNone) {
        waiting = i;
      } else if (runs[waiting].row == run.row) {
        blendOne(waiting);
        waiting = i;
      } else {
        // Two rows share no pixel, so both groups are read before either is
        // stored.
        uint8_t* t0 = targetOf(runs[waiting]);
        uint8_t* t1 = targetOf(run);
        const Group g0 = groupOf(waiting), g1 = groupOf(i);
        const U16x16 e = Join(g0.alphas, g1.alphas);
        const U16x16 result = BlendLanes16(Join(g0.pixels, g1.pixels), Join(LoadPixels8(t0), LoadPixels8(t1)),
                                           AlphasOf<Grouped>(e), GroupedOf<Grouped>(e));
        StorePixels8(t0, LowHalf(result));
        StorePixels8(t1, HighHalf(result));
        waiting = kNone;
      }
      continue;
    }
    // Longer runs, and runs the window cuts: the row decoders' run code.
    int32_t at, k, m;
    if (!CutRun<Clip>(x0 + run.x, run.n, left, right, &at, &k, &m)) continue;
    uint8_t* r = row + (run.row - top) * step;
    if (run.flags & kFill)
      BlendRun<Grouped, false>(r, at, static_cast<uint32_t>(m),
                               {nullptr, nullptr, Load16(pixels + run.value), plane[run.alpha]}, bounds);
    else
      BlendRun<Grouped, true>(r, at, static_cast<uint32_t>(m),
                              {pixels + run.value + 2 * k, plane + run.alpha + k, 0, 0}, bounds);
  }
  if (waiting != kNone) blendOne(waiting);
}

// Both layers from the plan. `row` is the target row of the source
// rectangle's top, `step` the target pitch in bytes.
template <bool Grouped, bool Clip>
[[gnu::flatten]] PLATFORM_VECTOR_CLONES void DrawPlan(const RlePlan16& plan, const Fingerprint& streams, uint8_t* row,
                                                      ptrdiff_t step, const Rect* sourceRect, const Rect* targetRect) {
  using namespace rle_rows16;
  const int32_t x0 = targetRect->left - sourceRect->left;
  const int32_t left = targetRect->left, right = targetRect->right;
  const int32_t top = sourceRect->top, bottom = sourceRect->bottom;
  const uint8_t* main = streams.streams[0];
  const uint32_t* const data = plan.opaque.data.data();
  const Strip* const strips = plan.opaque.strips.data();
  const size_t stripCount = plan.opaque.strips.size();
  for (size_t i = 0; i < stripCount; ++i) {
    const Strip& strip = strips[i];
    const int32_t first = std::max<int32_t>(strip.firstRow, top);
    const int32_t last = std::min<int32_t>(strip.firstRow + strip.rows, bottom);
    int32_t at, k, m;
    if (first >= last || !CutRun<Clip>(x0 + strip.x, strip.n, left, right, &at, &k, &m)) continue;
    uint8_t* t = row + (first - top) * step + 2 * static_cast<ptrdiff_t>(at);
    const uint32_t* d = data + strip.data + (first - strip.firstRow);
    const size_t bytes = 2 * static_cast<size_t>(m);
    if (strip.kind == kStripFill)
      DrawStrip<StripKind::kFill>(t, step, d, last - first, main, bytes);
    else
      DrawStrip<StripKind::kCopy>(t, step, d, last - first, main + 2 * k, bytes);
  }

  if (plan.translucent.empty()) return;
  DrawTranslucent<Grouped, Clip>(plan, streams, row, step, sourceRect, targetRect);
}

// Whether the frame still holds what the plan was made from: the same
// check as comparing FingerprintOf the frame with the plan's, field by field
// and stopping at the first that differs, without making a fingerprint.
inline bool Fits(const Fingerprint& made, const CFrame& frame) {
  return made.streams[0] == frame.GetPixels() && made.streams[1] == frame.GetStream4() &&
         made.streams[2] == frame.GetStream3() && made.rows[0] == frame.GetRowOffsets() &&
         made.rows[1] == frame.GetStream4RowOffsets() && made.rows[2] == frame.GetStream3RowOffsets() &&
         made.flags == frame.GetFormatFlags() && made.width == frame.GetWidth() &&
         made.height == frame.GetHeight() && made.lengths[0] == LengthWord(made.streams[0]) &&
         made.lengths[1] == LengthWord(made.streams[1]) && made.lengths[2] == LengthWord(made.streams[2]);
}

// The frame's plan, made now when it has none or one that no longer fits;
// null when the frame keeps no plans.
RlePlan16* PlanOf(CFrameInterface& source) {
  CFrame* frame = source.GetPlanKeeper();
  if (!frame) return nullptr;
  std::unique_ptr<CFrameDrawPlan>& slot = frame->DrawPlanSlot();
  auto* plan = slot && slot->GetMaker() == &kPlanTag ? static_cast<RlePlan16*>(slot.get()) : nullptr;
  if (!plan || !Fits(plan->Made(), *frame)) {
    std::unique_ptr<RlePlan16> fresh = MakePlan(FingerprintOf(*frame));
    plan = fresh.get();
    slot = std::move(fresh);
  }
  return plan;
}

}  // namespace

bool DrawRlePlan16(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect,
                   bool grouped) {
  if (!CBlitContext::Current().m_RlePlansEnabled) return false;
  const RlePlan16* plan = PlanOf(source);
  if (!plan || !plan->usable) return false;
  const Fingerprint& now = plan->Made();
  // An in-memory target is read directly, without asking.
  const CFrame* memory = target.GetPlanKeeper();
  uint8_t* row = memory ? memory->GetPixels() + static_cast<ptrdiff_t>(memory->GetRowOffsets()[targetRect->top]) * 2
                        : target.GetPixels() + static_cast<ptrdiff_t>(target.GetRowOffsets()[targetRect->top]) * 2;
  const ptrdiff_t step = static_cast<ptrdiff_t>(memory ? memory->GetPitch() : target.GetPitch()) * 2;
  const bool whole = sourceRect->left == 0 && sourceRect->right == now.width;
  if (grouped) {
    if (whole)
      DrawPlan<true, false>(*plan, now, row, step, sourceRect, targetRect);
    else
      DrawPlan<true, true>(*plan, now, row, step, sourceRect, targetRect);
  } else {
    if (whole)
      DrawPlan<false, false>(*plan, now, row, step, sourceRect, targetRect);
    else
      DrawPlan<false, true>(*plan, now, row, step, sourceRect, targetRect);
  }
  return true;
}

void PrepareRlePlan16(CFrameInterface& frame) {
  const uint32_t flags = frame.GetFormatFlags();
  if (!CBlitContext::Current().m_RlePlansEnabled || BitDepthOfFlags(flags) != 16 || (flags & kFrameCompressionMask) != kFrameKindRle16) return;
  PlanOf(frame);
}

bool HasUsableRlePlan16(CFrameInterface& source) {
  CFrame* frame = source.GetPlanKeeper();
  if (!frame || !frame->DrawPlanSlot() || frame->DrawPlanSlot()->GetMaker() != &kPlanTag) return false;
  const auto* plan = static_cast<const RlePlan16*>(frame->DrawPlanSlot().get());
  return plan->usable && Fits(plan->Made(), *frame);
}

void SetRlePlansEnabled(bool enabled) { CBlitContext::Current().m_RlePlansEnabled = enabled; }
