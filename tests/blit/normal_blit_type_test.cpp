// "Normal": every plain entry against its per-pixel rule on random frames
// (clipped rectangles, pixels outside untouched), at several opacities, with
// the MMX switch on and off; plus the hand-worked pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "blit/blit_types.h"
#include "blit/normal_blit_type.h"
#include "blit/rle_drawing/rle_decoders.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "platform/host/cpu.h"

namespace {

// Rounds towards zero, so a blend that darkens stops short of the exact value: TruncDiv(-1280,
// 255) is -5, where FloorDiv gives -6. The blends of 8-bit channels use this one.
int32_t TruncDiv(int32_t a, int32_t b) { return static_cast<int32_t>(std::trunc(static_cast<double>(a) / b)); }
// Rounds down for negative quotients too, as an arithmetic right shift does. Rule565 needs this
// when the source channel is darker than the target.
int32_t FloorDiv(int32_t a, int32_t b) { return static_cast<int32_t>(std::floor(static_cast<double>(a) / b)); }

// Goes through memcpy because the pixel is reached by a byte pointer, and reading it through a
// cast uint16_t pointer would break the aliasing rules.
uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Row offsets count pixels, not bytes, so x is added before the sum is scaled by the pixel size.
// Nothing is checked here: x and y must lie inside the frame.
uint8_t* PixelAt(const CFrame& frame, int32_t x, int32_t y) {
  return frame.GetPixels() + (frame.GetRowOffsets()[y] + x) * frame.GetBytesPerPixel();
}

// Fills the whole buffer from the caller's generator, so the fixed seeds in the tests give the
// same frames on each run. The pitch counts pixels, hence the factor for bytes per pixel.
void Randomise(CFrame& frame, std::mt19937& random) {
  const size_t bytes = static_cast<size_t>(frame.GetPitch()) * frame.GetHeight() * frame.GetBytesPerPixel();
  for (size_t i = 0; i < bytes; ++i) frame.GetPixels()[i] = static_cast<uint8_t>(random());
  // Some extreme alphas in 32-bit frames.
  static constexpr uint8_t kEdges[] = {0, 1, 5, 6, 250, 252, 253, 255};
  // Random bytes would seldom hit the alphas where the 32-bit rules change path. Starting at byte
  // 3 and stepping 12 gives every third pixel one of the eight edge values in turn: pixel 0 gets
  // 0, pixel 3 gets 1, pixel 6 gets 5.
  if (frame.GetBitDepth() == 32)
    for (size_t i = 3; i < bytes; i += 4 * 3) frame.GetPixels()[i] = kEdges[(i / 12) % 8];
}

// What one target pixel becomes: (target pixel, source pixel, the type's
// alpha, opaque path).
using PixelRule = std::function<void(uint8_t* t, const uint8_t* s, int32_t alpha, bool opaque)>;

// Blends two 5-6-5 pixels channel by channel, with the opacity cut to the channel's own width: 5
// bits over 32 for red and blue, 6 bits over 64 for green. The weight never reaches the full
// scale, so white over black at e = 255 gives red 31 * 31 / 32 = 30, not 31. Black over white at e
// = 128 gives 31 + floor(-15.5) = 15; truncation would give 16.
uint16_t Rule565(uint32_t s, uint32_t d, uint32_t e) {
  auto channel = [](uint32_t sc, uint32_t dc, uint32_t a, int32_t scale) {
    return static_cast<int32_t>(dc) +
           FloorDiv((static_cast<int32_t>(sc) - static_cast<int32_t>(dc)) * static_cast<int32_t>(a), scale);
  };
  const int32_t r = channel(s >> 11, d >> 11, e >> 3, 32);
  const int32_t g = channel((s >> 5) & 63, (d >> 5) & 63, e >> 2, 64);
  const int32_t b = channel(s & 31, d & 31, e >> 3, 32);
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// 32-bit source by its alpha onto blue, green, red (as 32 -> 24 does).
void Rule32ByAlpha(uint8_t* t, const uint8_t* s, int32_t alpha, bool opaque) {
  const int32_t a = s[3];
  // The blend weight out of 255, with -1 standing for a plain copy of the source colour.
  int32_t w;
  if (opaque) {
    if (a == 0) return;
    // In the opaque path the pixel's own alpha is the weight, and 253 and up count as solid, so no
    // blend rounding touches nearly solid pixels.
    w = a >= 253 ? -1 : a;
  } else {
    // Below full opacity the cut-offs differ: source alphas 1 to 5 are dropped as well, and the
    // copy is decided on the combined weight, above 250, rather than on the source alpha.
    if (a <= 5) return;
    w = ScaledProductTable[alpha][a];
    if (w > 250) w = -1;
  }
  // Stops after three bytes, so the same rule serves 24-bit and 32-bit targets: a fourth target
  // byte is never written.
  for (int k = 0; k < 3; ++k) t[k] = static_cast<uint8_t>(w < 0 ? s[k] : t[k] + TruncDiv((s[k] - t[k]) * w, 255));
}

// One depth pair with its expected result. The depths create the frames, and the name appears in
// the failure message.
struct PairCase {
  const char* name;
  int32_t sourceDepth, targetDepth;
  PixelRule rule;
};

// Lists the expected rule for each plain depth pair. A rule that ignores its alpha and opaque
// arguments states that the pair draws the same at every opacity. The switch matters for 32 to 16
// alone, whose two routines give different pixels.
std::vector<PairCase> Pairs(bool mmx) {
  // Widens a 5-6-5 pixel to blue, green, red bytes through the expansion tables; a fourth byte is
  // left to the caller.
  auto expand = [](uint8_t* t, uint16_t v) {
    t[0] = static_cast<uint8_t>(Expand5Table[v & 31]);
    t[1] = static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]);
    t[2] = static_cast<uint8_t>(Expand5Table[v >> 11]);
  };
  std::vector<PairCase> pairs = {
      {"8 to 8", 8, 8,
       [](uint8_t* t, const uint8_t* s, int32_t, bool opaque) {
         *t = opaque ? *s : BlendTableA.GetTable()[*s + 256 * *t];
       }},
      {"8 to 16", 8, 16, [](uint8_t* t, const uint8_t* s, int32_t, bool) { Put16(t, PaletteTo565Table[*s]); }},
      {"8 to 24", 8, 24, [](uint8_t* t, const uint8_t* s, int32_t, bool) { std::memcpy(t, BlendTableB.GetTable() + 3 * *s, 3); }},
      {"8 to 32", 8, 32,
       [](uint8_t* t, const uint8_t* s, int32_t, bool) {
         std::memcpy(t, BlendTableB.GetTable() + 3 * *s, 3);
         t[3] = 255;
       }},
      {"16 to 8", 16, 8, [](uint8_t* t, const uint8_t* s, int32_t, bool) { *t = PaletteLookup565.GetTable()[Get16(s)]; }},
      {"16 to 16", 16, 16,
       [](uint8_t* t, const uint8_t* s, int32_t alpha, bool opaque) {
         Put16(t, opaque ? Get16(s) : Rule565(Get16(s), Get16(t), static_cast<uint32_t>(alpha)));
       }},
      {"16 to 24", 16, 24, [expand](uint8_t* t, const uint8_t* s, int32_t, bool) { expand(t, Get16(s)); }},
      {"16 to 32", 16, 32,
       [expand](uint8_t* t, const uint8_t* s, int32_t, bool) {
         expand(t, Get16(s));
         t[3] = 255;
       }},
      {"24 to 8", 24, 8,
       [](uint8_t* t, const uint8_t* s, int32_t, bool) {
         *t = PaletteLookup555.GetTable()[Level5Table[s[2]] << 10 | Level5Table[s[1]] << 5 | Level5Table[s[0]]];
       }},
      {"24 to 16", 24, 16, [](uint8_t* t, const uint8_t* s, int32_t, bool) { Put16(t, PackColor565(s[2], s[1], s[0])); }},
      {"24 to 24", 24, 24, [](uint8_t* t, const uint8_t* s, int32_t, bool) { std::memcpy(t, s, 3); }},
      {"24 to 32", 24, 32,
       [](uint8_t* t, const uint8_t* s, int32_t, bool) {
         std::memcpy(t, s, 3);
         t[3] = 255;
       }},
      {"32 to 24", 32, 24, Rule32ByAlpha},
      // Blue, green and red as 32 -> 24; the target's alpha byte stays.
      {"32 to 32", 32, 32, Rule32ByAlpha},
  };
  if (mmx)
    pairs.push_back({"32 to 16 truncating", 32, 16, [](uint8_t* t, const uint8_t* s, int32_t, bool) {
                       // Drops the low bits and ignores the source alpha. Blue 0x40, green 0x80,
                       // red 0xC0 give 0xC000 + 0x0400 + 0x0008 = 0xC408.
                       Put16(t, static_cast<uint16_t>((s[2] & 0xF8) * 256 + (s[1] & 0xFC) * 8 + s[0] / 8));
                     }});
  else
    pairs.push_back({"32 to 16 blending", 32, 16, [expand](uint8_t* t, const uint8_t* s, int32_t, bool) {
                       uint8_t e[3];
                       // The 16-bit target has to be widened to bytes first, because the blend
                       // runs at 8 bits per channel and is packed again afterwards.
                       expand(e, Get16(t));
                       // The weight falls just short of the alpha: 255 becomes 254 and 144 becomes
                       // 143, so even a solid source pixel is blended, not copied.
                       const int32_t w = s[3] * 255 / 256;
                       int32_t c[3];
                       for (int k = 0; k < 3; ++k) c[k] = e[k] + TruncDiv((s[k] - e[k]) * w, 255);
                       Put16(t, PackColor565(static_cast<uint8_t>(c[2]), static_cast<uint8_t>(c[1]),
                                             static_cast<uint8_t>(c[0])));
                     }});
  return pairs;
}

// The test parameter is the MMX switch, so every test below runs once with it on and once with it
// off.
class NormalBlit : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    InitColorTables("Palettes", "GamePalette");
    // Must come before a test builds its type without an argument, since that constructor takes
    // the switch as it stands at that moment.
    platform::SetMMXUsable(GetParam());
    std::mt19937 random(99);
    // Random table contents make a wrong index show up as a wrong pixel, which a smooth table
    // could hide.
    for (uint32_t& v : PaletteTo565Table) v = random() & 0xFFFF;
    // The kinds fix the table sizes, so they are set before the filling loop asks for GetSize. The
    // rules index the first two tables with values up to 65,535 and the third up to 32,767.
    BlendTableA.SetKind(4);
    PaletteLookup565.SetKind(7);
    PaletteLookup555.SetKind(5);
    for (Palette* table : {&BlendTableA, &PaletteLookup565, &PaletteLookup555})
      for (uint32_t i = 0; i < table->GetSize(); ++i) table->GetTable()[i] = static_cast<uint8_t>(random());
  }
  // The tables and the opacity row are globals that outlive the fixture, so they are put back here
  // to keep one test's state from reaching the next.
  void TearDown() override {
    for (Palette* table : {&BlendTableA, &BlendTableB, &PaletteLookup565, &PaletteLookup555}) table->Free();
    CurrentOpacityRow = ScaledProductTable[255];
  }

  // The 8 -> 24/32 rules read the type's palette; the test keeps a copy of
  // it in BlendTableB (unused by "Normal") to read the expected bytes.
  static void GiveOwnPalette(BlitType& type, std::mt19937& random) {
    // Kind 1 is used as 256 entries of three bytes, 768 in all. The copy is taken after the fill
    // so that the rules and the type see the same bytes.
    type.GetPalette()->SetKind(1);
    for (uint32_t i = 0; i < 768; ++i) type.GetPalette()->GetTable()[i] = static_cast<uint8_t>(random());
    BlendTableB.CopyFrom(*type.GetPalette());
  }
};

TEST_P(NormalBlit, EveryPlainEntryFollowsItsRuleInsideTheClippedRectangleOnly) {
  NormalBlitType type;  // takes the switch set in SetUp
  std::mt19937 random(5);
  GiveOwnPalette(type, random);
  for (const PairCase& pair : Pairs(GetParam())) {
    // 1.0 selects the opaque path by exact comparison. 0.999 lies just under it and must take the
    // blending path even though its weight is almost full.
    for (float opacity : {1.0f, 0.5f, 0.2f, 0.0f, 0.999f}) {
      type.SetOpacity(opacity);
      for (int trial = 0; trial < 6; ++trial) {
        CFrame source, target, before;
        source.Create(37, 23, pair.sourceDepth);
        target.Create(41, 19, pair.targetDepth);
        before.Create(41, 19, pair.targetDepth);
        Randomise(source, random);
        Randomise(target, random);
        const size_t targetBytes = static_cast<size_t>(41) * 19 * target.GetBytesPerPixel();
        // The copy is taken after the random fill and before the blit. The rule is later applied
        // to this copy, which turns it into the expected picture.
        std::memcpy(before.GetPixels(), target.GetPixels(), targetBytes);
        // A source rectangle inside the source, placed partly off the target.
        const int32_t left = static_cast<int32_t>(random() % 30), top = static_cast<int32_t>(random() % 16);
        // Left is 0 to 29 and the width 1 to 37 - left, so the rectangle is never empty and never
        // leaves the 37 by 23 source.
        Rect sourceRect{left, top, left + 1 + static_cast<int32_t>(random() % (37 - left)),
                        top + 1 + static_cast<int32_t>(random() % (23 - top))};
        // x runs from -8 to 41 and y from -6 to 19, so the rectangle may hang over any edge of the
        // 41 by 19 target or miss it altogether.
        const int32_t x = static_cast<int32_t>(random() % 50) - 8, y = static_cast<int32_t>(random() % 26) - 6;
        Rect targetRect{x, y, x + sourceRect.Width(), y + sourceRect.Height()};
        // The loops below rely on Blit writing the clipped rectangles back through the pointers.
        // Without that, PixelAt would reach outside the frames. When it returns false the copy
        // stays as it was, and the target must match it unchanged.
        const bool drew = target.Blit(source, &sourceRect, &targetRect, &type);
        // Expected: the rule over the drawn rectangle of the copy.
        if (drew)
          for (int32_t row = 0; row < targetRect.Height(); ++row)
            for (int32_t col = 0; col < targetRect.Width(); ++col)
              pair.rule(PixelAt(before, targetRect.left + col, targetRect.top + row),
                        PixelAt(source, sourceRect.left + col, sourceRect.top + row), type.GetAlpha(),
                        opacity == 1.0f);
        // Compares the whole buffer, so a stray write outside the clipped rectangle fails as
        // surely as a wrong pixel inside it.
        ASSERT_EQ(0, std::memcmp(before.GetPixels(), target.GetPixels(), targetBytes))
            << pair.name << " opacity " << opacity << " trial " << trial;
      }
    }
  }
  // A blit must not leave its table selected once it has returned.
  EXPECT_EQ(CurrentBlitTable, nullptr);
}

TEST_P(NormalBlit, EntriesAndTheirOrder) {
  NormalBlitType type(GetParam());
  // The first 15 pairs are the plain entries and the last five the run-length ones. There is no 32
  // to 8 entry, which a later test depends on.
  const int32_t expected[][2] = {{8, 8},   {8, 16},  {8, 24},  {8, 32},  {16, 8},  {16, 16}, {16, 24}, {16, 32},
                                 {24, 8},  {24, 16}, {24, 24}, {24, 32}, {32, 16}, {32, 24}, {32, 32},
                                 {8, 8},   {8, 16},  {16, 16}, {16, 24}, {16, 32}};
  ASSERT_EQ(type.GetRoutineCount(), 20u);
  for (uint32_t i = 0; i < 20; ++i) {
    const BlitEntry& entry = type.GetRoutineEntry(i);
    EXPECT_EQ(entry.sourceDepth, expected[i][0]) << i;
    EXPECT_EQ(entry.targetDepth, expected[i][1]) << i;
    // Entries from 15 on take coded sources: compression 2 for 8-bit band frames and 4 for 16-bit
    // layer frames.
    EXPECT_EQ(entry.sourceCompression, i < 15 ? 0 : entry.sourceDepth == 8 ? 2 : 4) << i;
    EXPECT_EQ(entry.targetCompression, 0) << i;
  }
  // Position 12 is the plain 32 to 16 entry and position 17 the coded 16 to 16 one; these are the
  // two places checked here where the switch changes the routine.
  EXPECT_EQ(type.GetRoutineEntry(12).routine,
            GetParam() ? &BlitNormal32To16Truncating : &BlitNormal32To16Blending);
  EXPECT_EQ(type.GetRoutineEntry(17).routine, GetParam() ? &BlitRleLayers16MMX : &BlitRleLayers16);
  // The registered "Normal" is this type.
  SetUpBlitTypes();
  EXPECT_NE(dynamic_cast<NormalBlitType*>(GetBlitTypeList().GetValue(kBlitTypeNormal)), nullptr);
}

TEST_P(NormalBlit, HandWorkedPixels) {
  NormalBlitType type(GetParam());
  // Draws one pixel through the full Blit path. The target pixel is loaded first because blending
  // reads it, and the result is written back over the caller's value, so successive calls on one
  // variable build on each other.
  auto blitOne = [&type](int32_t sourceDepth, const void* sourcePixel, int32_t targetDepth, void* targetPixel) {
    CFrame source, target;
    source.Create(1, 1, sourceDepth);
    target.Create(1, 1, targetDepth);
    std::memcpy(source.GetPixels(), sourcePixel, sourceDepth / 8);
    std::memcpy(target.GetPixels(), targetPixel, targetDepth / 8);
    Rect s{0, 0, 1, 1}, t{0, 0, 1, 1};
    target.Blit(source, &s, &t, &type);
    std::memcpy(targetPixel, target.GetPixels(), targetDepth / 8);
  };
  // 16 -> 16 at 0.5: white over black, w = 16 for red and blue, 32 for green.
  type.SetOpacity(0.5f);
  uint16_t white = 0xFFFF, pixel16 = 0;
  blitOne(16, &white, 16, &pixel16);
  // Red and blue are 31 * 16 / 32 = 15.5, cut to 15; green is 63 * 32 / 64 = 31.5, cut to 31.
  EXPECT_EQ(pixel16, (15 << 11) | (31 << 5) | 15);
  // 24 -> 24 at 0.5 copies.
  uint8_t source24[3] = {1, 2, 3}, target24[3] = {9, 9, 9};
  blitOne(24, source24, 24, target24);
  EXPECT_EQ(std::memcmp(source24, target24, 3), 0);
  // 32 -> 24 at 0.5: alpha 5 leaves the target, alpha 255 moves by 128/255.
  uint8_t faint[4] = {200, 200, 200, 5}, full[4] = {255, 0, 100, 255}, t24[3] = {10, 10, 10};
  blitOne(32, faint, 24, t24);
  EXPECT_EQ(t24[0], 10);
  blitOne(32, full, 24, t24);
  // 245 * 128 / 255 is 122, giving 132. The next two channels give 10 - 5 = 5 and 10 + 45 = 55.
  // The faint pixel before has to leave all three at 10 for these sums to hold.
  EXPECT_EQ(t24[0], 10 + 245 * 128 / 255);
  EXPECT_EQ(t24[1], 10 - 10 * 128 / 255);
  EXPECT_EQ(t24[2], 10 + 90 * 128 / 255);
  // 32 -> 24 at 1.0: alpha 0 leaves the target, 253 copies, 128 blends.
  type.SetOpacity(1.0f);
  uint8_t clear[4] = {200, 200, 200, 0}, nearly[4] = {7, 8, 9, 253}, half[4] = {255, 0, 0, 128};
  // 32 -> 32 as 32 -> 24, keeping the target's alpha byte: a clear source
  // pixel leaves the target pixel as it was, at every opacity.
  struct Pixel32 {
    float opacity;
    const uint8_t* source;
    uint8_t expected[4];
  };
  // The target starts at 100, 100, 100 with alpha 77. Half alpha gives 100 + 77 = 177 for a 255
  // channel and 100 - 50 = 50 for a 0 channel; a source channel of 100 stays at 100.
  for (const Pixel32& p : {Pixel32{1.0f, clear, {100, 100, 100, 77}}, Pixel32{1.0f, nearly, {7, 8, 9, 77}},
                           Pixel32{1.0f, half, {100 + 155 * 128 / 255, 100 - 100 * 128 / 255, 50, 77}},
                           Pixel32{0.5f, clear, {100, 100, 100, 77}}, Pixel32{0.5f, faint, {100, 100, 100, 77}},
                           Pixel32{0.5f, full, {100 + 155 * 128 / 255, 50, 100, 77}}}) {
    type.SetOpacity(p.opacity);
    uint8_t t32[4] = {100, 100, 100, 77};
    blitOne(32, p.source, 32, t32);
    EXPECT_EQ(std::memcmp(t32, p.expected, 4), 0)
        << "opacity " << p.opacity << " alpha " << int{p.source[3]} << ": " << int{t32[0]} << "," << int{t32[1]}
        << "," << int{t32[2]} << "," << int{t32[3]};
  }
  type.SetOpacity(1.0f);
  // 32 -> 16 draws the same at every opacity.
  const uint8_t source32[4] = {0x40, 0x80, 0xC0, 0x90};
  uint16_t results[3];
  const float opacities[3] = {1.0f, 0.5f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    type.SetOpacity(opacities[i]);
    // The same non-zero background is restored for each opacity, because the blending routine
    // reads the target and a changed start would alter the result.
    results[i] = 0x1234;
    blitOne(32, source32, 16, &results[i]);
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
  if (GetParam()) {
    // Works out to 0xC408. With the switch off, the three results are just compared with each
    // other.
    EXPECT_EQ(results[0], (0xC0 << 8) | (0x80 << 3) | (0x40 >> 3));
  }
}

TEST_P(NormalBlit, OneColumnOf24BitsCopiesThreeBytesPerRow) {
  NormalBlitType type(GetParam());
  CFrame source, target;
  source.Create(4, 3, 24);
  target.Create(4, 3, 24);
  std::memset(source.GetPixels(), 0x5A, 36);
  // The columns differ, 1 in the source and 2 in the target, so mixing up the two offsets would
  // show.
  Rect s{1, 0, 2, 3}, t{2, 0, 3, 3};
  ASSERT_TRUE(target.Blit(source, &s, &t, &type));
  // A row is 4 * 3 = 12 bytes and target column 2 covers bytes 6 to 8 of it. The other bytes are
  // expected to be 0, which relies on Create handing out a zeroed frame.
  for (int32_t i = 0; i < 36; ++i) EXPECT_EQ(target.GetPixels()[i], i % 12 >= 6 && i % 12 < 9 ? 0x5A : 0) << i;
}

// The opaque 16-bit copy moves a row in a few fixed-size pieces chosen by its
// length: every width up to past the longest such row, at odd and even
// starts, against a byte-by-byte copy, with guard pixels left and right of
// the rectangle and a guard row above and below it.
TEST_P(NormalBlit, OpaqueSixteenBitRowsOfEveryWidthCopyExactlyTheirBytes) {
  NormalBlitType type(GetParam());
  constexpr int32_t kGuard = 3, kRows = 3;
  std::mt19937 random(7);
  for (int32_t width = 1; width <= 300; ++width) {
    for (int32_t start : {0, 1}) {
      CFrame source, target;
      source.Create(width + 2 * kGuard, kRows + 2, 16);
      target.Create(width + 2 * kGuard, kRows + 2, 16);
      Randomise(source, random);
      Randomise(target, random);
      const size_t bytes = static_cast<size_t>(target.GetPitch()) * target.GetHeight() * 2;
      // Starts from the target as it is before the blit, so the guard pixels and guard rows are
      // part of the comparison.
      std::vector<uint8_t> expected(target.GetPixels(), target.GetPixels() + bytes);
      // The target starts at column 2 or 3 while the source starts at 3 or 2, so one side is
      // always at an odd pixel and the other at an even one. At least two guard pixels remain on
      // either side.
      const int32_t left = kGuard - 1 + start;
      for (int32_t y = 1; y <= kRows; ++y)
        for (int32_t i = 0; i < 2 * width; ++i)
          expected[static_cast<size_t>((target.GetRowOffsets()[y] + left) * 2 + i)] =
              PixelAt(source, kGuard - start, y)[i];
      Rect s{kGuard - start, 1, kGuard - start + width, 1 + kRows}, t{left, 1, left + width, 1 + kRows};
      ASSERT_TRUE(target.Blit(source, &s, &t, &type));
      ASSERT_EQ(std::memcmp(target.GetPixels(), expected.data(), bytes), 0) << "width " << width << " start " << start;
    }
  }
}

// Bands of whole rows between frames of one width lie end to end in memory
// and go in one move; a band one pixel narrower, or into a wider frame, goes
// row by row. Rows above and below the band stay as they were.
TEST_P(NormalBlit, OpaqueSixteenBitBandsOfWholeRowsCopyOnlyTheirRows) {
  NormalBlitType type(GetParam());
  std::mt19937 random(11);
  struct Case {
    int32_t width, targetWidth, left, right, top, bottom;
  };
  // Each case is frame width, target width, then the band's columns and rows, right and bottom
  // exclusive. The 800-wide cases differ by one pixel around the whole-row condition, and the last
  // one skips column 0 in all six rows.
  const Case cases[] = {{1, 1, 0, 1, 1, 4},      {7, 7, 0, 7, 0, 6},       {800, 800, 0, 800, 1, 5},
                        {800, 800, 0, 799, 1, 5}, {800, 801, 0, 800, 1, 5}, {64, 64, 0, 64, 5, 6},
                        {130, 130, 1, 130, 0, 6}};
  for (const Case& c : cases) {
    CFrame source, target;
    source.Create(c.width, 6, 16);
    target.Create(c.targetWidth, 6, 16);
    Randomise(source, random);
    Randomise(target, random);
    const size_t bytes = static_cast<size_t>(target.GetPitch()) * target.GetHeight() * 2;
    std::vector<uint8_t> expected(target.GetPixels(), target.GetPixels() + bytes);
    for (int32_t y = c.top; y < c.bottom; ++y)
      for (int32_t x = c.left; x < c.right; ++x)
        for (int32_t k = 0; k < 2; ++k)
          expected[static_cast<size_t>((target.GetRowOffsets()[y] + x) * 2 + k)] = PixelAt(source, x, y)[k];
    // One rectangle serves both sides. It lies inside both frames, so clipping has nothing to
    // change in it.
    Rect r{c.left, c.top, c.right, c.bottom};
    ASSERT_TRUE(target.Blit(source, &r, &r, &type));
    ASSERT_EQ(std::memcmp(target.GetPixels(), expected.data(), bytes), 0)
        << c.width << " into " << c.targetWidth << ", columns " << c.left << ".." << c.right << ", rows " << c.top
        << ".." << c.bottom;
  }
}

TEST_P(NormalBlit, MissingTablesAndPairsDrawNothing) {
  NormalBlitType type(GetParam());
  BlendTableA.Free();
  // The source is filled with 0xFF, so each 16-bit pixel indexes 65,535, far past the end of this
  // table.
  PaletteLookup565.SetKind(5);  // 32,768 bytes: too small for 5-6-5 indexes
  PaletteLookup555.Free();
  // Needed for the 8 to 8 pair: at full opacity it is a plain copy that reads no table and would
  // draw.
  type.SetOpacity(0.5f);
  // 8 to 24 and 8 to 32 fail for want of the type's own palette, which is never set in this test;
  // 32 to 8 has no entry at all.
  const int32_t pairs[][2] = {{8, 8}, {16, 8}, {24, 8}, {8, 24}, {8, 32}, {32, 8}};
  for (const auto& pair : pairs) {
    CFrame source, target;
    source.Create(8, 8, pair[0]);
    target.Create(8, 8, pair[1]);
    std::memset(source.GetPixels(), 0xFF, static_cast<size_t>(64) * pair[0] / 8);
    Rect s{0, 0, 8, 8}, t{0, 0, 8, 8};
    target.Blit(source, &s, &t, &type);
    // For 8 to 32 this covers the alpha byte too: the constant 255 must not be written when the
    // colours are missing.
    for (int32_t i = 0; i < 64 * pair[1] / 8; ++i) ASSERT_EQ(target.GetPixels()[i], 0) << pair[0] << " to " << pair[1];
  }
  EXPECT_EQ(CurrentBlitTable, nullptr);
}

TEST_P(NormalBlit, LazyColourLookupIsFilledFromItsLinkPalette) {
  NormalBlitType type(GetParam());
  Palette link;
  link.SetKind(1);
  for (uint32_t i = 0; i < 256; ++i) link.SetEntry(i, 0, 0, 0);
  // The single entry that isn't black, so the reddish source pixel can match no other index.
  link.SetEntry(7, 250, 10, 10);
  PaletteLookup555.SetKind(6);
  // The table is cleared first, so the 7 found in it after the blit must have come from the link
  // palette.
  std::memset(PaletteLookup555.GetTable(), 0, 32768);
  PaletteLookup555.SetLink(&link);
  CFrame source, target;
  source.Create(1, 1, 24);
  target.Create(1, 1, 8);
  // Source bytes run blue, green, red, so this is the colour given to entry 7.
  const uint8_t red[3] = {10, 10, 250};
  std::memcpy(source.GetPixels(), red, 3);
  Rect s{0, 0, 1, 1}, t{0, 0, 1, 1};
  target.Blit(source, &s, &t, &type);
  EXPECT_EQ(target.GetPixels()[0], 7);
  EXPECT_EQ(PaletteLookup555.GetTable()[Level5Table[250] << 10 | Level5Table[10] << 5 | Level5Table[10]], 7);
  // The lookup table is a global and the link palette a local, so the pointer is cleared before
  // the palette goes out of scope.
  PaletteLookup555.SetLink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(MMX, NormalBlit, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
