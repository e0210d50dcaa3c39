// The written-out 16-bit rows against the plain row decoder with the span
// tables they stand for: random rows of every run length, random windows
// and placements, both blend rules, clipped and whole-width; the target row
// sits between guard bytes and every stream buffer is allocated to its
// exact length, so a stray read or write shows.
#include "blit/rle_drawing/rle_rows16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "blit/rle_drawing/rle_row_decoder.h"
#include "blit/spans/span16.h"
#include "blit/spans/span16_mmx.h"
#include "graphics/colour/blend565.h"

namespace {

using rle_rows16::U16x8;

// Every pair of channel values at every weight, through the lanes, against
// the scalar rules.
TEST(Rows16Blend, LanesGiveBothRulesExactly) {
  for (uint32_t e = 0; e < 256; ++e) {
    for (uint32_t s6 = 0; s6 < 64; ++s6) {
      for (uint32_t d6 = 0; d6 < 64; d6 += 8) {
        U16x8 s, d;
        for (uint32_t lane = 0; lane < 8; ++lane) {
          const uint32_t dg = d6 + lane, s5 = s6 >> 1, d5 = (dg * 5 + lane) & 31;
          s[lane] = static_cast<uint16_t>((s5 << 11) | (s6 << 5) | (31 - s5));
          d[lane] = static_cast<uint16_t>((d5 << 11) | (dg << 5) | ((d5 + 7 * lane) & 31));
        }
        const U16x8 weights = rle_rows16::Splat16(e);
        const U16x8 plain = rle_rows16::BlendLanes(s, d, weights, U16x8{});
        const U16x8 grouped = rle_rows16::BlendLanes(s, d, weights, ~U16x8{});
        for (uint32_t lane = 0; lane < 8; ++lane) {
          ASSERT_EQ(plain[lane], Blend565(s[lane], d[lane], e)) << e << " " << s[lane] << " " << d[lane];
          ASSERT_EQ(grouped[lane], Blend565Grouped(s[lane], d[lane], e)) << e << " " << s[lane] << " " << d[lane];
        }
      }
    }
  }
}

// One coded row in buffers of its exact length: the stream (length word,
// codes) and, for translucent rows, the alpha plane (length word, bytes).
struct CodedRow {
  std::unique_ptr<uint8_t[]> codes, alphas;
  size_t codeBytes = 0, alphaBytes = 0;
};

// Skips, literal and repeat runs of random lengths (1 to 63, short ones
// more often) until the row covers `width` pixels.
CodedRow MakeRow(int32_t width, bool alpha, std::mt19937& random) {
  std::vector<uint8_t> codes{0, 0, 0, 0}, alphas{0, 0, 0, 0};
  int32_t x = 0;
  while (x < width) {
    const uint32_t kind = random() % 3;
    const int32_t most = random() % 2 ? 63 : 9;
    int32_t n = 1 + static_cast<int32_t>(random() % most);
    if (n > width - x) n = width - x;
    if (kind == 0) {
      codes.push_back(static_cast<uint8_t>(0x80 | n));
    } else if (kind == 1) {
      codes.push_back(static_cast<uint8_t>(0x40 | n));
      for (int32_t i = 0; i < 2 * n; ++i) codes.push_back(static_cast<uint8_t>(random()));
      for (int32_t i = 0; i < n; ++i) alphas.push_back(static_cast<uint8_t>(random()));
    } else {
      codes.push_back(static_cast<uint8_t>(n));
      codes.push_back(static_cast<uint8_t>(random()));
      codes.push_back(static_cast<uint8_t>(random()));
      alphas.push_back(static_cast<uint8_t>(random()));
    }
    x += n;
  }
  CodedRow row;
  row.codeBytes = codes.size();
  row.codes = std::make_unique<uint8_t[]>(codes.size());
  std::memcpy(row.codes.get(), codes.data(), codes.size());
  if (alpha) {
    row.alphaBytes = alphas.size();
    row.alphas = std::make_unique<uint8_t[]>(alphas.size());
    std::memcpy(row.alphas.get(), alphas.data(), alphas.size());
  }
  return row;
}

constexpr size_t kGuard = 40;

// Draws one row both ways: the plain decoder onto a random target row
// between guard bytes, the written-out row onto a copy of just the window,
// in a block of its own (window coordinates shifted to start at 0), so any
// touch outside the window is caught by the sanitiser even when it would
// store a pixel's own value. The window and the guards must agree.
template <bool Alpha, bool Grouped, bool Clip>
void CompareRow(const CodedRow& coded, int32_t width, int32_t x0, int32_t left, int32_t right,
                std::mt19937& random) {
  const size_t bytes = 2 * static_cast<size_t>(width) + 2 * kGuard;
  std::vector<uint8_t> plain(bytes);
  for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
  const std::vector<uint8_t> before = plain;
  const size_t windowBytes = 2 * static_cast<size_t>(right - left);
  auto fast = std::make_unique<uint8_t[]>(windowBytes);
  std::memcpy(fast.get(), plain.data() + kGuard + 2 * left, windowBytes);

  RleRowBytes rowBytes;
  rowBytes.codes = coded.codes.get() + 4;
  rowBytes.codesEnd = coded.codes.get() + coded.codeBytes;
  if (Alpha) {
    rowBytes.alphas = coded.alphas.get() + 4;
    rowBytes.alphasEnd = coded.alphas.get() + coded.alphaBytes;
  }
  uint8_t* plainRow = plain.data() + kGuard;
  if constexpr (!Alpha)
    DecodeRleRowWith<2, 2, Clip>(rowBytes, Span16Copy, Span16Fill, plainRow, x0, left, right);
  else if constexpr (Grouped)
    DecodeRleRowWith<2, 2, Clip>(rowBytes, Span16AlphaCopyMMX, Span16AlphaFillMMX, plainRow, x0, left, right);
  else
    DecodeRleRowWith<2, 2, Clip>(rowBytes, Span16AlphaCopy, Span16AlphaFill, plainRow, x0, left, right);

  const rle_rows16::RowBounds bounds = rle_rows16::MakeRowBounds(coded.codes.get(), rowBytes.codesEnd,
                                                                 coded.alphas.get(), rowBytes.alphasEnd, 0, right - left);
  rle_rows16::DrawRow<Alpha, Grouped, Clip>(bounds, rowBytes.codes, rowBytes.alphas, fast.get(), x0 - left);

  const size_t windowAt = kGuard + 2 * static_cast<size_t>(left);
  ASSERT_EQ(0, std::memcmp(plain.data(), before.data(), windowAt));
  ASSERT_EQ(0, std::memcmp(plain.data() + windowAt + windowBytes, before.data() + windowAt + windowBytes,
                           bytes - windowAt - windowBytes));
  ASSERT_EQ(0, std::memcmp(fast.get(), plain.data() + windowAt, windowBytes))
      << "width " << width << " x0 " << x0 << " window " << left << ".." << right << " alpha " << Alpha
      << " grouped " << Grouped << " clip " << Clip;
}

template <bool Alpha, bool Grouped>
void CompareRandomRows(uint32_t seed) {
  std::mt19937 random(seed);
  for (int trial = 0; trial < 3000; ++trial) {
    const int32_t width = 1 + static_cast<int32_t>(random() % 200);
    const CodedRow coded = MakeRow(width, Alpha, random);
    // The target row is the window's frame: whole-width rows start at the
    // window's left and cover the row; clipped rows start anywhere around a
    // window of any width, one pixel wide included.
    const int32_t targetWidth = width + 1 + static_cast<int32_t>(random() % 40);
    const int32_t wholeLeft = static_cast<int32_t>(random() % (targetWidth - width + 1));
    CompareRow<Alpha, Grouped, false>(coded, targetWidth, wholeLeft, wholeLeft, wholeLeft + width, random);
    const int32_t left = static_cast<int32_t>(random() % targetWidth);
    const int32_t right = left + 1 + static_cast<int32_t>(random() % (targetWidth - left));
    const int32_t x0 = left - static_cast<int32_t>(random() % (width + 20)) + 10;
    CompareRow<Alpha, Grouped, true>(coded, targetWidth, x0, left, right, random);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(Rows16, OpaqueRowsMatchTheCopyAndFillTables) { CompareRandomRows<false, false>(1601); }
TEST(Rows16, TranslucentRowsMatchThePlainAlphaTables) { CompareRandomRows<true, false>(1602); }
TEST(Rows16, TranslucentRowsMatchTheGroupedAlphaTables) { CompareRandomRows<true, true>(1603); }

// One run of every length (literal and repeat) behind a skip of 0 to 9
// pixels, so each size class of the run moves and its boundaries (2, 4, 8,
// 16, 32 and 64 bytes) meet every placement parity; drawn whole and cut by
// windows that start and end inside the run.
TEST(Rows16, EveryRunLengthAtEveryBoundaryMatches) {
  std::mt19937 random(1605);
  for (int32_t n = 1; n <= 63; ++n) {
    for (const bool literal : {true, false}) {
      for (const int32_t skip : {0, 1, 2, 9}) {
        std::vector<uint8_t> codes{0, 0, 0, 0}, alphas{0, 0, 0, 0};
        if (skip > 0) codes.push_back(static_cast<uint8_t>(0x80 | skip));
        codes.push_back(static_cast<uint8_t>((literal ? 0x40 : 0) | n));
        for (int32_t i = 0; i < (literal ? 2 * n : 2); ++i) codes.push_back(static_cast<uint8_t>(random()));
        for (int32_t i = 0; i < (literal ? n : 1); ++i) alphas.push_back(static_cast<uint8_t>(random()));
        codes.push_back(0x80 | 3);
        const int32_t width = skip + n + 3;
        CodedRow coded;
        coded.codeBytes = codes.size();
        coded.codes = std::make_unique<uint8_t[]>(codes.size());
        std::memcpy(coded.codes.get(), codes.data(), codes.size());
        coded.alphaBytes = alphas.size();
        coded.alphas = std::make_unique<uint8_t[]>(alphas.size());
        std::memcpy(coded.alphas.get(), alphas.data(), alphas.size());
        const int32_t targetWidth = width + 5;
        CompareRow<false, false, false>(coded, targetWidth, 1, 1, 1 + width, random);
        CompareRow<true, false, false>(coded, targetWidth, 2, 2, 2 + width, random);
        CompareRow<true, true, false>(coded, targetWidth, 0, 0, width, random);
        const int32_t left = skip + static_cast<int32_t>(random() % n), right = left + 1 + static_cast<int32_t>(random() % (width - left));
        CompareRow<false, false, true>(coded, targetWidth, 0, left, right, random);
        CompareRow<true, true, true>(coded, targetWidth, 0, left, right, random);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Damaged rows (codes of no pixels, payload or alpha bytes cut off by the
// end of their buffers) stop where the plain decoder stops.
TEST(Rows16, DamagedRowsStopWhereThePlainDecoderStops) {
  std::mt19937 random(1604);
  for (int trial = 0; trial < 3000; ++trial) {
    const int32_t width = 1 + static_cast<int32_t>(random() % 120);
    CodedRow coded = MakeRow(width, true, random);
    for (size_t i = 4; i < coded.codeBytes; ++i)
      if (random() % 16 == 0) coded.codes[i] = static_cast<uint8_t>(random() % 3 * 0x40);
    // Cut the buffers short.
    coded.codeBytes = 4 + random() % (coded.codeBytes - 3);
    coded.alphaBytes = 4 + random() % (coded.alphaBytes - 3);
    auto shortCodes = std::make_unique<uint8_t[]>(coded.codeBytes);
    std::memcpy(shortCodes.get(), coded.codes.get(), coded.codeBytes);
    coded.codes = std::move(shortCodes);
    auto shortAlphas = std::make_unique<uint8_t[]>(coded.alphaBytes);
    std::memcpy(shortAlphas.get(), coded.alphas.get(), coded.alphaBytes);
    coded.alphas = std::move(shortAlphas);
    const int32_t targetWidth = width + 8;
    const int32_t left = static_cast<int32_t>(random() % targetWidth);
    const int32_t right = left + 1 + static_cast<int32_t>(random() % (targetWidth - left));
    CompareRow<false, false, true>(coded, targetWidth, left - 5, left, right, random);
    CompareRow<true, true, true>(coded, targetWidth, left - 5, left, right, random);
    CompareRow<true, false, false>(coded, targetWidth, left, left, right, random);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
