/*
 * Reduces a histogram of 64 x 64 x 64 colour cells to at most n colours. MedianCut starts with one
 * box shrunk round the used cells and keeps splitting the box with the largest error, taken from a
 * heap, until there are n boxes or none can be divided. Each box then yields its mean colour.
 * Boxes stay in one array in creation order while the heap holds pointers into it, so that array
 * must not move during a run.
 */
#include "graphics/colour/conversion/colour_quantizer.h"

#include <new>
#include <utility>

namespace {

struct HistogramBox {
  uint32_t error = 0;
  HistogramBoxStats stats;
  HistogramBounds bounds;
};

inline uint32_t CellIndex(int32_t a, int32_t b, int32_t c) {
  // Each coordinate must lie in 0-63 for cells to stay distinct; (1, 2, 3) gives 4096 + 128 + 3 =
  // 4227.
  return static_cast<uint32_t>(a) * 4096u + static_cast<uint32_t>(b) * 64u + static_cast<uint32_t>(c);
}

// A floating value truncated toward zero and kept to its low 32 bits, as
// an integer conversion of the sums does (held inside the 64-bit range
// first, so that no conversion overflows).
inline uint32_t TruncateToU32(double value) {
  constexpr double kLimit = 9.0e18;
  if (value > kLimit) value = kLimit;
  if (value < -kLimit) value = -kLimit;
  // Going through int64_t makes a negative value wrap to its low 32 bits; casting a negative
  // double straight to unsigned would be undefined.
  return static_cast<uint32_t>(static_cast<int64_t>(value));
}

// sum of squares - (sum a^2 + sum b^2 + sum c^2) / count; count >= 1.
inline uint32_t BoxError(const HistogramBoxStats& s) {
  const double a = s.sumA, b = s.sumB, c = s.sumC;
  // This is the total squared distance of the box's pixels from their mean. Two pixels at a = 0
  // and a = 2, with b and c zero, give 4 - 2 * 2 / 2 = 2, a distance of 1 each.
  return TruncateToU32(static_cast<double>(s.sumOfSquares) - (a * a + b * b + c * c) / s.count);
}

// Meaningful only when y is a part of x; it gives the other part without walking its cells.
inline HistogramBoxStats Minus(const HistogramBoxStats& x, const HistogramBoxStats& y) {
  return {x.count - y.count, x.sumOfSquares - y.sumOfSquares, x.sumA - y.sumA, x.sumB - y.sumB, x.sumC - y.sumC};
}

inline void Add(HistogramBoxStats& x, const HistogramBoxStats& y) {
  x.count += y.count;
  x.sumOfSquares += y.sumOfSquares;
  x.sumA += y.sumA;
  x.sumB += y.sumB;
  x.sumC += y.sumC;
}

// No maximum is below its minimum in a shrunk box, so the sums match only when all three axes are
// one cell wide, and such a box cannot be cut.
inline bool Spans(const HistogramBounds& b) { return b.maxA + b.maxB + b.maxC != b.minA + b.minB + b.minC; }

// The scratch of one call: the boxes in creation order and a 1-based
// max-heap of pointers to them, keyed by error.
class MedianCut {
 public:
  MedianCut(const uint32_t* histogram, HistogramBox* boxes, HistogramBox** heap)
      : m_Histogram(histogram), m_Boxes(boxes), m_Heap(heap) {}

  int32_t BoxCount() const { return m_BoxCount; }
  bool HeapEmpty() const { return m_HeapCount == 0; }

  bool Start() {
    HistogramBox& first = m_Boxes[0];
    if (!ShrinkHistogramBox(m_Histogram, &first.bounds)) return false;
    first.stats = ComputeHistogramBoxStats(m_Histogram, first.bounds);
    // Any value serves: this box is alone in the heap, and SplitTop recomputes its error.
    first.error = 1;
    m_BoxCount = 1;
    // A single-cell box stays out of the heap but still counts as a box and yields a colour.
    if (Spans(first.bounds)) m_Heap[++m_HeapCount] = &first;
    return true;
  }

  // Needs a non-empty heap and a free slot in m_Boxes; the loop in QuantizeColorHistogram checks
  // both before each call. Boxes in the heap span at least two cells on some axis, so a cut is
  // always found.
  void SplitTop() {
    HistogramBox& box = *m_Heap[1];
    // The cheapest cut of each axis (the lowest on equal cost), then the
    // cheapest axis (a before b before c on equal cost). An axis without a
    // cut position keeps the largest cost and is never chosen over one
    // with a cut.
    int32_t bestAxis = -1, bestCut = 0;
    uint32_t bestCost = 0xFFFFFFFFu;
    for (int32_t axis = 0; axis < 3; ++axis) {
      const int32_t low = Min(box.bounds, axis), high = Max(box.bounds, axis);
      if (high <= low) continue;
      uint32_t axisCost = 0xFFFFFFFFu;
      int32_t axisCut = low;
      HistogramBoxStats lower;
      // The cut puts low..t below and t + 1..high above, so t stops before high to leave the upper
      // half a plane. For 10..13 the cuts tried are 10, 11 and 12.
      for (int32_t t = low; t < high; ++t) {
        HistogramBounds slab = box.bounds;
        SetMin(slab, axis, t);
        SetMax(slab, axis, t);
        // The lower half grows by one slab a step, so each step walks only the new plane and gets
        // the upper half by subtraction.
        Add(lower, ComputeHistogramBoxStats(m_Histogram, slab));
        const HistogramBoxStats upper = Minus(box.stats, lower);
        const uint32_t cost = HalfCost(upper) + HalfCost(lower);
        if (cost < axisCost) {
          axisCost = cost;
          axisCut = t;
        }
      }
      // The first axis that can be cut is taken whatever its cost; otherwise a cost of 0xFFFFFFFF
      // would leave bestAxis at -1.
      if (bestAxis < 0 || axisCost < bestCost) {
        bestAxis = axis;
        bestCost = axisCost;
        bestCut = axisCut;
      }
    }
    HistogramBox& upper = m_Boxes[m_BoxCount++];
    upper.bounds = box.bounds;
    SetMin(upper.bounds, bestAxis, bestCut + 1);
    // The old box keeps the lower half in place, so the heap's top entry still points to a live
    // box. Cutting 10..13 at 11 leaves 10..11 here and 12..13 in the new box.
    SetMax(box.bounds, bestAxis, bestCut);
    // Saved before box.stats is overwritten, because the upper half's totals are the whole less
    // the lower half.
    const HistogramBoxStats whole = box.stats;
    // Neither half can be empty, since a shrunk box has pixels in both its end planes on every
    // axis. That is why the results go unchecked and BoxError never divides by zero.
    ShrinkHistogramBox(m_Histogram, &box.bounds);
    ShrinkHistogramBox(m_Histogram, &upper.bounds);
    box.stats = ComputeHistogramBoxStats(m_Histogram, box.bounds);
    upper.stats = Minus(whole, box.stats);
    box.error = BoxError(box.stats);
    upper.error = BoxError(upper.stats);

    // Only halves that can be cut again stay in the heap. The top entry is replaced or re-keyed
    // and sunk first, so the heap is in order before a second half is appended and raised.
    const bool lowerSpans = Spans(box.bounds), upperSpans = Spans(upper.bounds);
    if (!lowerSpans && !upperSpans) {
      m_Heap[1] = m_Heap[m_HeapCount--];
      if (m_HeapCount > 0) Sink(1);
    } else if (upperSpans && !lowerSpans) {
      m_Heap[1] = &upper;
      Sink(1);
    } else if (lowerSpans && !upperSpans) {
      Sink(1);
    } else {
      Sink(1);
      m_Heap[++m_HeapCount] = &upper;
      Rise(m_HeapCount);
    }
  }

 private:
  static int32_t Min(const HistogramBounds& b, int32_t axis) {
    return axis == 0 ? b.minA : axis == 1 ? b.minB : b.minC;
  }
  static int32_t Max(const HistogramBounds& b, int32_t axis) {
    return axis == 0 ? b.maxA : axis == 1 ? b.maxB : b.maxC;
  }
  static void SetMin(HistogramBounds& b, int32_t axis, int32_t v) {
    (axis == 0 ? b.minA : axis == 1 ? b.minB : b.minC) = v;
  }
  static void SetMax(HistogramBounds& b, int32_t axis, int32_t v) {
    (axis == 0 ? b.maxA : axis == 1 ? b.maxB : b.maxC) = v;
  }

  // One half of a cut's cost; an empty half (which a shrunk box never
  // leaves) costs nothing.
  static uint32_t HalfCost(const HistogramBoxStats& s) { return s.count == 0 ? 0 : BoxError(s); }

  void Sink(int32_t at) {
    for (;;) {
      int32_t child = 2 * at;
      if (child > m_HeapCount) return;
      // Choosing the child with the larger error keeps the heap rule between the siblings after
      // the swap.
      if (child + 1 <= m_HeapCount && m_Heap[child + 1]->error > m_Heap[child]->error) ++child;
      if (m_Heap[child]->error <= m_Heap[at]->error) return;
      std::swap(m_Heap[child], m_Heap[at]);
      at = child;
    }
  }

  void Rise(int32_t at) {
    while (at > 1 && m_Heap[at / 2]->error < m_Heap[at]->error) {
      std::swap(m_Heap[at / 2], m_Heap[at]);
      at /= 2;
    }
  }

  const uint32_t* m_Histogram;
  HistogramBox* m_Boxes;
  HistogramBox** m_Heap;
  int32_t m_BoxCount = 0;
  int32_t m_HeapCount = 0;
};

}  // namespace

bool ShrinkHistogramBox(const uint32_t* histogram, HistogramBounds* bounds) {
  // The inverted start makes the first used cell set both ends of every axis; a maxA still at -1
  // means no cell was used, and the caller's bounds are left as they were.
  HistogramBounds found{64, 64, 64, -1, -1, -1};
  for (int32_t a = bounds->minA; a <= bounds->maxA; ++a)
    for (int32_t b = bounds->minB; b <= bounds->maxB; ++b)
      for (int32_t c = bounds->minC; c <= bounds->maxC; ++c) {
        if (histogram[CellIndex(a, b, c)] == 0) continue;
        if (a < found.minA) found.minA = a;
        if (a > found.maxA) found.maxA = a;
        if (b < found.minB) found.minB = b;
        if (b > found.maxB) found.maxB = b;
        if (c < found.minC) found.minC = c;
        if (c > found.maxC) found.maxC = c;
      }
  if (found.maxA < 0) return false;
  *bounds = found;
  return true;
}

HistogramBoxStats ComputeHistogramBoxStats(const uint32_t* histogram, const HistogramBounds& bounds) {
  HistogramBoxStats s;
  for (int32_t a = bounds.minA; a <= bounds.maxA; ++a)
    for (int32_t b = bounds.minB; b <= bounds.maxB; ++b)
      for (int32_t c = bounds.minC; c <= bounds.maxC; ++c) {
        const uint32_t k = histogram[CellIndex(a, b, c)];
        if (k == 0) continue;
        const auto ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b), uc = static_cast<uint32_t>(c);
        s.count += k;
        s.sumOfSquares += k * (ua * ua + ub * ub + uc * uc);
        s.sumA += k * ua;
        s.sumB += k * ub;
        s.sumC += k * uc;
      }
  return s;
}

// Returns 1 when memory runs out, leaving output and outputCount untouched, and 0 otherwise. An
// empty histogram or n below 1 succeeds with no colours. The output needs room for 3 * n bytes.
int32_t QuantizeColorHistogram(const uint32_t* histogram, int32_t n, uint8_t* output, int32_t* outputCount) {
  auto* boxes = new (std::nothrow) HistogramBox[n > 0 ? n : 1];
  // The heap counts from 1 and holds at most one entry per box, hence one slot more than boxes.
  auto** heap = new (std::nothrow) HistogramBox*[(n > 0 ? n : 1) + 1];
  if (!boxes || !heap) {
    delete[] boxes;
    delete[] heap;
    return 1;
  }
  MedianCut cut(histogram, boxes, heap);
  int32_t made = 0;
  if (n >= 1 && cut.Start()) {
    while (cut.BoxCount() < n && !cut.HeapEmpty()) cut.SplitTop();
    made = cut.BoxCount();
    for (int32_t i = 0; i < made; ++i) {
      const HistogramBoxStats& s = boxes[i].stats;
      const uint64_t count = s.count, half = s.count / 2;
      // The mean is scaled by 4 from 0-63 to 0-252 and rounded to nearest by adding half the
      // count. Three pixels with sumA 95 give (1 + 380) / 3 = 127. The 64-bit factor keeps the
      // product from wrapping.
      output[3 * i] = static_cast<uint8_t>((half + 4ull * s.sumA) / count);
      output[3 * i + 1] = static_cast<uint8_t>((half + 4ull * s.sumB) / count);
      output[3 * i + 2] = static_cast<uint8_t>((half + 4ull * s.sumC) / count);
    }
  }
  *outputCount = made;
  delete[] boxes;
  delete[] heap;
  return 0;
}
