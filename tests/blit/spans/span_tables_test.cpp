// Every slot of every span table against the plain per-pixel rule, with
// guard bytes on both sides of the run, plus the hand-worked cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "blit/spans/span16.h"
#include "blit/spans/span16_mmx.h"
#include "blit/spans/span24.h"
#include "blit/spans/span8.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"

namespace {

// The guard is counted in bytes on each side of the run, so a stray write is noticed only if it
// lands within 16 bytes of it.
constexpr uint32_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xA5;

// The inputs of one run: the target row before, source pixels, alphas, a
// fill value and a fill alpha (both with noise in their unused bits).
struct RunInput {
  // Target and source are sized in bytes, alphas in pixels. Grouped16 takes the run length from
  // the size of alphas, so the vector needs one entry per pixel even for fills that never read it.
  std::vector<uint8_t> target, source, alphas;
  uint32_t value = 0, alpha = 0;
};

// The expected target of pixel i, given the inputs; writes bytesPerPixel
// bytes at `out`.
using PixelRule = std::function<void(uint8_t* out, const RunInput& in, uint32_t i)>;

// The form tells RunSlot which function signature the table's slots have, and so which of the
// inputs they are given.
enum class Form { kCopy, kFill, kAlphaCopy, kAlphaFill };

// The four forms have different table types, so the address is kept untyped. The form must match
// the real type of the table, since RunSlot casts the pointer back on its word alone.
struct TableCase {
  std::string name;
  uint32_t bytesPerPixel;
  Form form;
  const void* table;
  PixelRule rule;
};

// Integer division in C++ rounds toward zero, so the two roundings are spelled out here. They
// differ for negative quotients: -3 over 2 is -2 with FloorDiv and -1 with TruncDiv.
int32_t FloorDiv(int32_t a, int32_t b) { return static_cast<int32_t>(std::floor(static_cast<double>(a) / b)); }
int32_t TruncDiv(int32_t a, int32_t b) { return static_cast<int32_t>(std::trunc(static_cast<double>(a) / b)); }

// The 5-6-5 rule written out with real floors.
uint16_t Reference565(uint32_t s, uint32_t d, uint32_t e) {
  // The weights reach only 31 and 63 while the divisors are 32 and 64, so a rising channel never
  // quite arrives: blue 0 toward 31 at e = 255 gives floor(961 / 32) = 30. A falling one does,
  // because the floor of -961 / 32 is -31.
  const int32_t a5 = static_cast<int32_t>(e >> 3), a6 = static_cast<int32_t>(e >> 2);
  auto channel = [](int32_t sc, int32_t dc, int32_t a, int32_t scale) { return dc + FloorDiv((sc - dc) * a, scale); };
  const int32_t r = channel(s >> 11, d >> 11, a5, 32);
  const int32_t g = channel((s >> 5) & 63, (d >> 5) & 63, a6, 64);
  const int32_t b = channel(s & 31, d & 31, a5, 32);
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// Rounds the change toward zero, so at full weight both directions stop one short: 65025 / 256
// gives 254 going up from 0, and 255 - 254 = 1 going down. The cast of e to a signed type keeps a
// negative difference negative.
uint8_t Reference24(uint8_t s, uint8_t d, uint32_t e) {
  return static_cast<uint8_t>(d + TruncDiv((s - d) * static_cast<int32_t>(e), 256));
}

uint16_t Get16(const std::vector<uint8_t>& bytes, uint32_t i) {
  uint16_t v;
  std::memcpy(&v, bytes.data() + 2 * i, 2);
  return v;
}
void Put16(uint8_t* out, uint16_t v) { std::memcpy(out, &v, 2); }

// Weight rules shared by the 16- and 24-bit blend tables.
using WeightRule = std::function<uint32_t(const RunInput& in, uint32_t i)>;
// Each weight rule is evaluated per pixel when the pixel rule runs, not when the table list is
// built. The opacity can therefore change after AllTables() has returned and the rules still
// follow it.
WeightRule ByAlphas() {
  return [](const RunInput& in, uint32_t i) { return uint32_t{in.alphas[i]}; };
}
// The random alpha argument has noise above its low byte, which the mask drops just as the span
// routines are expected to.
WeightRule ByAlphaArg() {
  return [](const RunInput& in, uint32_t) { return in.alpha & 0xFF; };
}
// Entry 255 of the current row is the weight that a fully opaque pixel gets at this opacity, which
// is what runs without alphas of their own use.
WeightRule ByOpacity() {
  return [](const RunInput&, uint32_t) { return static_cast<uint32_t>(CurrentOpacityRow[255]); };
}
WeightRule ByAlphasAndOpacity() {
  return [](const RunInput& in, uint32_t i) { return static_cast<uint32_t>(CurrentOpacityRow[in.alphas[i]]); };
}
WeightRule ByAlphaArgAndOpacity() {
  return [](const RunInput& in, uint32_t) { return static_cast<uint32_t>(CurrentOpacityRow[in.alpha & 0xFF]); };
}

// The flag and the weight are captured by value because the returned rule outlives this call. The
// destination pixel is read from the input and not from the output, so the expected row never
// depends on what the routine wrote.
PixelRule Blend16(bool fill, WeightRule weight) {
  return [fill, weight](uint8_t* out, const RunInput& in, uint32_t i) {
    const uint32_t s = fill ? (in.value & 0xFFFF) : Get16(in.source, i);
    Put16(out, Reference565(s, Get16(in.target, i), weight(in, i)));
  };
}

// The grouped rule: the rounded weighted mean of each channel.
uint16_t ReferenceGrouped565(uint32_t s, uint32_t d, uint32_t e) {
  // Dividing by the largest weight, 31 or 63, makes full weight land exactly on the source, unlike
  // in Reference565. Both divisors are odd, so a quotient never ends in one half and the tie rule
  // of lround never matters.
  auto channel = [](uint32_t sc, uint32_t dc, uint32_t a, uint32_t most) {
    return static_cast<uint32_t>(std::lround(static_cast<double>(sc * a + dc * (most - a)) / most));
  };
  return static_cast<uint16_t>(channel(s >> 11, d >> 11, e >> 3, 31) << 11 |
                               channel((s >> 5) & 63, (d >> 5) & 63, e >> 2, 63) << 5 | channel(s & 31, d & 31, e >> 3, 31));
}

// Pixels of whole groups of four by the grouped rule (groupWeight), the
// last n mod 4 by the plain rule (weight).
PixelRule Grouped16(bool fill, WeightRule groupWeight, WeightRule weight) {
  return [fill, groupWeight, weight](uint8_t* out, const RunInput& in, uint32_t i) {
    const auto n = static_cast<uint32_t>(in.alphas.size());
    const uint32_t s = fill ? (in.value & 0xFFFF) : Get16(in.source, i);
    // For a run of 7, n & ~3 is 4: pixels 0 to 3 follow the grouped rule and pixels 4 to 6 the
    // plain one. A run shorter than 4 has no group at all.
    Put16(out, i < (n & ~3u) ? ReferenceGrouped565(s, Get16(in.target, i), groupWeight(in, i))
                             : Reference565(s, Get16(in.target, i), weight(in, i)));
  };
}

PixelRule Blend24(bool fill, WeightRule weight) {
  return [fill, weight](uint8_t* out, const RunInput& in, uint32_t i) {
    for (uint32_t k = 0; k < 3; ++k) {
      // A fill value is taken apart from its low byte up, the order in which the bytes of a pixel
      // lie in memory. Its top byte is never used for a 24-bit pixel.
      const uint8_t s = fill ? static_cast<uint8_t>(in.value >> (8 * k)) : in.source[3 * i + k];
      out[k] = Reference24(s, in.target[3 * i + k], weight(in, i));
    }
  };
}

PixelRule Copy(uint32_t bytes) {
  return [bytes](uint8_t* out, const RunInput& in, uint32_t i) { std::memcpy(out, &in.source[bytes * i], bytes); };
}
PixelRule Fill(uint32_t bytes) {
  return [bytes](uint8_t* out, const RunInput& in, uint32_t) {
    for (uint32_t k = 0; k < bytes; ++k) out[k] = static_cast<uint8_t>(in.value >> (8 * k));
  };
}
// A mixing-table lookup: table[first + 256 x second].
PixelRule Mix(const Palette& table, bool fill, bool swap) {
  // The table is captured by reference, so it has to outlive the rule, as the two global tables
  // do. Its memory is asked for again at each pixel. With s = 2 and t = 3 the plain mix reads
  // entry 770 and the swapped one entry 515.
  return [&table, fill, swap](uint8_t* out, const RunInput& in, uint32_t i) {
    const uint32_t s = fill ? (in.value & 0xFF) : in.source[i];
    const uint32_t t = in.target[i];
    *out = swap ? table.GetTable()[t + 256 * s] : table.GetTable()[s + 256 * t];
  };
}

// Pairs each table with its form and an independently written rule. A new span table is covered by
// both the every-slot test and the slot-zero test once it has a line here.
std::vector<TableCase> AllTables() {
  return {
      {"Span8Copy", 1, Form::kCopy, &Span8Copy, Copy(1)},
      {"Span8Fill", 1, Form::kFill, &Span8Fill, Fill(1)},
      {"Span8BlendACopy", 1, Form::kCopy, &Span8BlendACopy, Mix(BlendTableA, false, false)},
      {"Span8BlendAFill", 1, Form::kFill, &Span8BlendAFill, Mix(BlendTableA, true, false)},
      {"Span8BlendBCopy", 1, Form::kCopy, &Span8BlendBCopy, Mix(BlendTableB, false, false)},
      {"Span8BlendBFill", 1, Form::kFill, &Span8BlendBFill, Mix(BlendTableB, true, false)},
      {"Span8BlendBSwapCopy", 1, Form::kCopy, &Span8BlendBSwapCopy, Mix(BlendTableB, false, true)},
      {"Span8BlendBSwapFill", 1, Form::kFill, &Span8BlendBSwapFill, Mix(BlendTableB, true, true)},
      {"Span8BlendASwapCopy", 1, Form::kCopy, &Span8BlendASwapCopy, Mix(BlendTableA, false, true)},
      {"Span8BlendASwapFill", 1, Form::kFill, &Span8BlendASwapFill, Mix(BlendTableA, true, true)},
      {"Span16Copy", 2, Form::kCopy, &Span16Copy, Copy(2)},
      {"Span16Fill", 2, Form::kFill, &Span16Fill, Fill(2)},
      {"Span16AlphaCopy", 2, Form::kAlphaCopy, &Span16AlphaCopy, Blend16(false, ByAlphas())},
      {"Span16AlphaFill", 2, Form::kAlphaFill, &Span16AlphaFill, Blend16(true, ByAlphaArg())},
      {"Span16OpacityCopy", 2, Form::kCopy, &Span16OpacityCopy, Blend16(false, ByOpacity())},
      {"Span16OpacityFill", 2, Form::kFill, &Span16OpacityFill, Blend16(true, ByOpacity())},
      {"Span16AlphaOpacityCopy", 2, Form::kAlphaCopy, &Span16AlphaOpacityCopy, Blend16(false, ByAlphasAndOpacity())},
      {"Span16AlphaOpacityFill", 2, Form::kAlphaFill, &Span16AlphaOpacityFill, Blend16(true, ByAlphaArgAndOpacity())},
      {"Span16AlphaCopyMMX", 2, Form::kAlphaCopy, &Span16AlphaCopyMMX, Grouped16(false, ByAlphas(), ByAlphas())},
      {"Span16AlphaFillMMX", 2, Form::kAlphaFill, &Span16AlphaFillMMX, Grouped16(true, ByAlphaArg(), ByAlphaArg())},
      {"Span16OpacityCopyMMX", 2, Form::kCopy, &Span16OpacityCopyMMX, Grouped16(false, ByOpacity(), ByOpacity())},
      {"Span16OpacityFillMMX", 2, Form::kFill, &Span16OpacityFillMMX, Grouped16(true, ByOpacity(), ByOpacity())},
      {"Span16AlphaOpacityCopyMMX", 2, Form::kAlphaCopy, &Span16AlphaOpacityCopyMMX,
       Grouped16(false,
                 [](const RunInput& in, uint32_t i) {
                   // The grouped copy scales the alpha by a multiplication and a shift where the
                   // tail looks it up in the opacity row. At opacity 255, alpha 255 becomes 65025
                   // >> 8 = 254, which still gives the full weights 31 and 63.
                   return (in.alphas[i] * static_cast<uint32_t>(CurrentOpacityRow[255])) >> 8;
                 },
                 ByAlphasAndOpacity())},
      {"Span16AlphaOpacityFillMMX", 2, Form::kAlphaFill, &Span16AlphaOpacityFillMMX,
       Grouped16(true, ByAlphaArgAndOpacity(), ByAlphaArgAndOpacity())},
      {"Span24Copy", 3, Form::kCopy, &Span24Copy, Copy(3)},
      {"Span24Fill", 3, Form::kFill, &Span24Fill, Fill(3)},
      {"Span24AlphaCopy", 3, Form::kAlphaCopy, &Span24AlphaCopy, Blend24(false, ByAlphas())},
      {"Span24AlphaFill", 3, Form::kAlphaFill, &Span24AlphaFill, Blend24(true, ByAlphaArg())},
      {"Span24OpacityCopy", 3, Form::kCopy, &Span24OpacityCopy, Blend24(false, ByOpacity())},
      {"Span24OpacityFill", 3, Form::kFill, &Span24OpacityFill, Blend24(true, ByOpacity())},
      {"Span24AlphaOpacityCopy", 3, Form::kAlphaCopy, &Span24AlphaOpacityCopy, Blend24(false, ByAlphasAndOpacity())},
      {"Span24AlphaOpacityFill", 3, Form::kAlphaFill, &Span24AlphaOpacityFill, Blend24(true, ByAlphaArgAndOpacity())},
  };
}

// Runs slot `slot` of the table on a guarded copy of the input's target.
std::vector<uint8_t> RunSlot(const TableCase& c, uint32_t slot, const RunInput& in) {
  // The row is guard, target, guard. The routine gets a pointer just past the first guard, and the
  // whole row is returned so that the caller can compare the guards along with the pixels.
  std::vector<uint8_t> row(kGuard, kGuardByte);
  row.insert(row.end(), in.target.begin(), in.target.end());
  row.insert(row.end(), kGuard, kGuardByte);
  uint8_t* t = row.data() + kGuard;
  // The slot serves as both index and pixel count. The routines of the long slots are shared
  // between lengths, so they depend on the count to know where to stop.
  switch (c.form) {
    case Form::kCopy: (*static_cast<const SpanCopyTable*>(c.table))[slot](t, in.source.data(), slot); break;
    case Form::kFill: (*static_cast<const SpanFillTable*>(c.table))[slot](t, in.value, slot); break;
    case Form::kAlphaCopy:
      (*static_cast<const SpanAlphaCopyTable*>(c.table))[slot](t, in.source.data(), in.alphas.data(), slot);
      break;
    case Form::kAlphaFill:
      (*static_cast<const SpanAlphaFillTable*>(c.table))[slot](t, in.value, in.alpha, slot);
      break;
  }
  return row;
}

class SpanTables : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildBlendTables();
    std::mt19937 random(7);
    for (Palette* table : {&BlendTableA, &BlendTableB}) {
      // The kind has to be set before the fill, since all 65,536 entries, one for each pair of
      // source and target bytes, are written straight into the table's memory.
      table->SetKind(4);
      for (uint32_t i = 0; i < 65536; ++i) table->GetTable()[i] = static_cast<uint8_t>(random());
    }
  }
  void TearDown() override {
    // The mixing tables and the opacity row are global, so each test gives them back. Tests that
    // change the kind or the opacity rely on this instead of restoring them on their own.
    BlendTableA.Free();
    BlendTableB.Free();
    CurrentOpacityRow = ScaledProductTable[255];
  }

  // Builds one run of the given pixel count. Every fifth alpha is overwritten afterwards: pixels
  // 5, 15, 25 get 255, and pixels 0, 10, 20 get i mod 4, that is 0, 2, 0, so both ends of the
  // weight range turn up in all but the shortest rows.
  static RunInput RandomInput(std::mt19937& random, uint32_t count, uint32_t bytesPerPixel) {
    RunInput in;
    auto bytes = [&random](uint32_t n) {
      std::vector<uint8_t> v(n);
      for (auto& b : v) b = static_cast<uint8_t>(random());
      return v;
    };
    in.target = bytes(count * bytesPerPixel);
    in.source = bytes(count * bytesPerPixel);
    in.alphas = bytes(count);
    // Some extreme weights in every row.
    for (uint32_t i = 0; i < count; i += 5) in.alphas[i] = (i / 5) % 2 ? 255 : static_cast<uint8_t>(i % 4);
    // All 32 bits are random on purpose, because a routine that lets the unused upper bits into
    // its arithmetic then differs from the rule.
    in.value = random();
    in.alpha = random();
    return in;
  }
};

TEST_F(SpanTables, EverySlotMatchesThePerPixelRuleAndTouchesNothingElse) {
  // The fixed seed gives the same inputs on each run, so a failing slot can be reproduced.
  std::mt19937 random(1234);
  for (const TableCase& c : AllTables()) {
    // The tables that ignore the opacity run through the same four values, which shows that the
    // shared row does not affect them.
    for (uint32_t opacity : {255u, 128u, 77u, 0u}) {
      CurrentOpacityRow = ScaledProductTable[opacity];
      for (uint32_t slot = 1; slot < kSpanSlots; ++slot) {
        const RunInput in = RandomInput(random, slot, c.bytesPerPixel);
        const std::vector<uint8_t> row = RunSlot(c, slot, in);
        std::vector<uint8_t> expected(kGuard, kGuardByte);
        // The resize only makes room: the loop after it writes each of the new bytes, as the rules
        // put out exactly bytesPerPixel bytes for each pixel.
        expected.resize(kGuard + slot * c.bytesPerPixel);
        for (uint32_t i = 0; i < slot; ++i) c.rule(&expected[kGuard + i * c.bytesPerPixel], in, i);
        expected.insert(expected.end(), kGuard, kGuardByte);
        ASSERT_EQ(row, expected) << c.name << " slot " << slot << " opacity " << opacity;
      }
    }
  }
}

TEST_F(SpanTables, SlotZeroDoesNothing) {
  for (const TableCase& c : AllTables()) {
    RunInput in;
    // Eight bytes of target are supplied although the run is empty, so a routine that draws even
    // one pixel changes bytes that the comparison sees.
    in.target.assign(8, 0x11);
    in.source.assign(8, 0x22);
    in.alphas.assign(8, 255);
    in.value = in.alpha = 0xFFFFFFFF;
    std::vector<uint8_t> expected(kGuard, kGuardByte);
    expected.insert(expected.end(), in.target.begin(), in.target.end());
    expected.insert(expected.end(), kGuard, kGuardByte);
    EXPECT_EQ(RunSlot(c, 0, in), expected) << c.name;
  }
}

TEST_F(SpanTables, ShortRunsAreFixedRoutinesAndLongRunsShareOne) {
  for (uint32_t slot = 1; slot < kSpanSlots; ++slot) {
    // Each line checks both directions at once: slots from kFirstLongRunSlot on must hold the
    // reference routine, and shorter ones must hold a different one. Slots 40 and 17 can be the
    // references only while they count as long.
    EXPECT_EQ(Span16AlphaCopy[slot] == Span16AlphaCopy[40], slot >= kFirstLongRunSlot) << slot;
    EXPECT_EQ(Span24Fill[slot] == Span24Fill[17], slot >= kFirstLongRunSlot) << slot;
  }
  // 16-bit copies of 2, 4, 6 and 8 pixels are the 8-bit copies of 4, 8, 12
  // and 16 bytes.
  for (uint32_t pixels : {2u, 4u, 6u, 8u}) EXPECT_EQ(Span16Copy[pixels], Span8Copy[2 * pixels]) << pixels;
}

TEST_F(SpanTables, HandWorkedPixels) {
  // Sends a single pixel through slot 1 and returns it as a 5-6-5 value, so that the expectations
  // below can be written as plain numbers.
  auto blend16 = [](const SpanAlphaFillTable& table, uint16_t target, uint32_t colour, uint32_t alpha) {
    uint8_t bytes[2];
    std::memcpy(bytes, &target, 2);
    table[1](bytes, colour, alpha, 1);
    uint16_t out;
    std::memcpy(&out, bytes, 2);
    return out;
  };
  // Full weight: white over black stops short, black over white lands.
  EXPECT_EQ(blend16(Span16AlphaFill, 0x0000, 0xFFFF, 255), (30 << 11) | (62 << 5) | 30);
  EXPECT_EQ(blend16(Span16AlphaFill, 0xFFFF, 0x0000, 255), 0x0000);
  // Weights below 4 change nothing; 4 to 7 move green down one step only.
  EXPECT_EQ(blend16(Span16AlphaFill, 0x1234, 0xFFFF, 3), 0x1234);
  // Alpha 4 gives weights of 0 for red and blue and 1 for green. Green is then 63 + floor(-63 /
  // 64) = 62.
  EXPECT_EQ(blend16(Span16AlphaFill, 0xFFFF, 0x0000, 4), 0xFFFF - (1 << 5));
  // Noise in the unused bits of the colour and the alpha is ignored.
  EXPECT_EQ(blend16(Span16AlphaFill, 0, 0xABCDFFFF, 0x12345680), blend16(Span16AlphaFill, 0, 0xFFFF, 0x80));
  // Opacity 128 turns alpha 255 into e = 128: a6 = 32, a5 = 16.
  CurrentOpacityRow = ScaledProductTable[128];
  // Red and blue are floor(31 x 16 / 32) = 15 and green is floor(63 x 32 / 64) = 31.
  EXPECT_EQ(blend16(Span16AlphaOpacityFill, 0, 0xFFFF, 255), (15 << 11) | (31 << 5) | 15);

  // All three channels get the same values, so returning the first byte is enough.
  auto blend24 = [](uint8_t source, uint8_t target, uint8_t alpha) {
    uint8_t s[3] = {source, source, source}, t[3] = {target, target, target};
    Span24AlphaCopy[1](t, s, &alpha, 1);
    return t[0];
  };
  EXPECT_EQ(blend24(255, 0, 255), 254);
  EXPECT_EQ(blend24(0, 255, 255), 1);
  // The change is -3 x 128 / 256 = -1.5, which rounds toward zero to -1 and leaves 2. The next
  // line is the same step upward: 1.5 becomes 1.
  EXPECT_EQ(blend24(0, 3, 128), 2);
  EXPECT_EQ(blend24(3, 0, 128), 1);
  EXPECT_EQ(blend24(200, 100, 0), 100);
}

TEST_F(SpanTables, GroupedTablesBlendWholeGroupsAndThePlainRuleAfter) {
  // Five white pixels at full weight over black: four land on white, the
  // fifth stops at red 30, green 62, blue 30.
  uint8_t target[2 * 6] = {};
  // Five is the shortest run that has both a whole group and a tail. The target holds a sixth
  // pixel to show a write past the end.
  const uint8_t alphas[5] = {255, 255, 255, 255, 255};
  std::vector<uint8_t> white(10, 0xFF);
  Span16AlphaCopyMMX[5](target, white.data(), alphas, 5);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Get16({target, target + 12}, i), 0xFFFF) << i;
  EXPECT_EQ(Get16({target, target + 12}, 4), (30 << 11) | (62 << 5) | 30);
  EXPECT_EQ(Get16({target, target + 12}, 5), 0) << "past the run";
  // A run of three is the plain table's.
  uint8_t plain[6] = {}, grouped[6] = {};
  // Three pixels do not fill a group, so the grouped table must give byte for byte what the plain
  // one gives.
  Span16AlphaFill[3](plain, 0xFFFF, 200, 3);
  Span16AlphaFillMMX[3](grouped, 0xFFFF, 200, 3);
  EXPECT_EQ(0, std::memcmp(plain, grouped, 6));
  // Opacity 255 and alpha 4: e = (4 x 255) >> 8 = 3 in a group (no change),
  // e = 4 in the tail (green one step down).
  CurrentOpacityRow = ScaledProductTable[255];
  std::vector<uint8_t> row(10, 0xFF);
  const uint8_t four[5] = {4, 4, 4, 4, 4};
  const std::vector<uint8_t> black(10, 0);
  Span16AlphaOpacityCopyMMX[5](row.data(), black.data(), four, 5);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Get16(row, i), 0xFFFF) << i;
  EXPECT_EQ(Get16(row, 4), 0xFFFF - (1 << 5));
}

TEST_F(SpanTables, FillsWriteExactlyTheirPixels) {
  for (uint32_t count : {1u, 2u, 5u, 17u, 63u}) {
    std::vector<uint8_t> row(3 * 64 + 1, 0xEE);
    // The top byte 0xFF has no place in a 24-bit pixel and must not appear in the row. The byte
    // after the run is checked below; for 63 pixels that is byte 189 of 193.
    Span24Fill[count](row.data(), 0xFF112233, count);
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(row[3 * i], 0x33);
      EXPECT_EQ(row[3 * i + 1], 0x22);
      EXPECT_EQ(row[3 * i + 2], 0x11);
    }
    EXPECT_EQ(row[3 * count], 0xEE) << count;
  }
  uint8_t bytes[8];
  std::memset(bytes, 0, sizeof bytes);
  Span8Fill[5](bytes, 0x1234, 5);
  // The sixth byte must still be zero. The explicit length 6 is needed because a string made from
  // the literal alone would end before that zero.
  EXPECT_EQ(std::string(bytes, bytes + 6), std::string("\x34\x34\x34\x34\x34\0", 6));
}

TEST_F(SpanTables, MixingSpansDrawNothingWithoutAFullTable) {
  const SpanCopyTable* copies[] = {&Span8BlendACopy, &Span8BlendBCopy, &Span8BlendBSwapCopy, &Span8BlendASwapCopy};
  const SpanFillTable* fills[] = {&Span8BlendAFill, &Span8BlendBFill, &Span8BlendBSwapFill, &Span8BlendASwapFill};
  // With source 200 and target 9 the plain mix would read entry 2504 and the swapped one entry
  // 51209. The first lies beyond 768 bytes and the second beyond 32,768 as well, so the spans have
  // to refuse instead of looking up.
  for (int32_t kind : {0, 1, 5}) {  // none, 768 bytes, 32,768 bytes
    BlendTableA.SetKind(kind);
    BlendTableB.SetKind(kind);
    // One slot below the long runs and one among them, so that both the fixed and the shared
    // routines are tried.
    for (uint32_t slot : {3u, 40u}) {
      uint8_t target[64], source[64];
      std::memset(target, 9, sizeof target);
      std::memset(source, 200, sizeof source);
      for (const SpanCopyTable* t : copies) (*t)[slot](target, source, slot);
      for (const SpanFillTable* t : fills) (*t)[slot](target, 200, slot);
      for (uint8_t b : target) ASSERT_EQ(b, 9) << "kind " << kind << " slot " << slot;
    }
  }
}

TEST_F(SpanTables, IdentityMixingTableCopiesOrKeeps) {
  // A[a + 256 b] = a: the plain mix takes the source, the swapped one keeps
  // the target.
  for (uint32_t i = 0; i < 65536; ++i) BlendTableA.GetTable()[i] = static_cast<uint8_t>(i);
  uint8_t source[20], target[20], kept[20];
  // Source values run from 100 to 119 and target values from 0 to 19. The ranges do not overlap,
  // so each result shows which side it came from.
  for (uint8_t i = 0; i < 20; ++i) source[i] = static_cast<uint8_t>(100 + i), target[i] = kept[i] = i;
  // The swapped mix goes first because it must leave the target as it was. The plain mix then
  // overwrites the same target, after which the comparison with the kept copy would fail.
  Span8BlendASwapCopy[20](target, source, 20);
  EXPECT_EQ(0, std::memcmp(target, kept, 20));
  Span8BlendACopy[20](target, source, 20);
  EXPECT_EQ(0, std::memcmp(target, source, 20));
}

}  // namespace
