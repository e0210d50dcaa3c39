/*
 * Runs frame filters alone and in chains over small frames made in memory, and compares the
 * resulting pixels, sizes, offsets and coded streams with values worked out by hand. A chain
 * starts at a head node that owns the nodes linked after it, and the chain cases check its order,
 * locking, copying and deletion. The pixel cases write a frame through raw bytes, apply one filter
 * or the whole chain, and read the bytes back. Several results depend on the screen bit depth,
 * which is shared state outside the frames and must be set before the chain is fetched or applied.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/colour/palette.h"
#include "graphics/filters/basic_filters.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/filters/run_length_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/rle/rle_coder.h"

namespace {

// One pixel in the byte order of a 32-bit frame. Four single bytes leave no padding, so the
// helpers below can copy it as a block of 4.
struct Bgra {
  uint8_t b, g, r, a;
  bool operator==(const Bgra&) const = default;
};

// The unary plus turns each byte into an int; without it a failed check would print characters
// instead of numbers.
std::ostream& operator<<(std::ostream& out, const Bgra& p) {
  return out << "(" << +p.b << ", " << +p.g << ", " << +p.r << ", " << +p.a << ")";
}

// Row offsets count pixels here, so x is added before the sum is scaled by 4 bytes. There is no
// range check: the caller keeps x and y inside a 32-bit frame that is not run-length coded.
void Put32(CFrame& frame, int32_t x, int32_t y, Bgra p) {
  std::memcpy(frame.GetPixels() + 4 * (frame.GetRowOffsets()[y] + x), &p, 4);
}

Bgra Get32(const CFrame& frame, int32_t x, int32_t y) {
  Bgra p;
  std::memcpy(&p, frame.GetPixels() + 4 * (frame.GetRowOffsets()[y] + x), 4);
  return p;
}

// The type codes of the chain after its head.
std::vector<int32_t> Codes(const FrameFilter& head) {
  std::vector<int32_t> codes;
  for (const FrameFilter* node = head.GetNext(); node; node = node->GetNext()) codes.push_back(node->GetTypeCode());
  return codes;
}

// A node that counts its deletions.
int g_Deleted = 0;
class CountingFilter : public FrameFilter {
 public:
  explicit CountingFilter(int32_t code) : FrameFilter(code) {}
  ~CountingFilter() override { ++g_Deleted; }
};

// Class registration and the deletion count are renewed for each test. The screen depth is not
// reset here, so tests that rely on it set it themselves.
class FrameFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    g_Deleted = 0;
  }
};

}  // namespace

TEST_F(FrameFilterTest, ChainStaysSortedWithOneNodePerCode) {
  FrameFilter head(kFilterHead);
  // Added as 7, 3, 6 on purpose: the sorted result below then cannot come from appending or
  // prepending.
  EXPECT_TRUE(AddFrameFilter(&head, kFilterUnpremultiply));
  EXPECT_TRUE(AddFrameFilter(&head, kFilterAlphaThreshold));
  EXPECT_TRUE(AddFrameFilter(&head, kFilterCrop));
  EXPECT_EQ(Codes(head), (std::vector<int32_t>{3, 6, 7}));

  // Shared codes: a second run-length or bit-depth node is refused, and so
  // are a present type and types out of range; none changes the chain.
  EXPECT_TRUE(AddFrameFilter(&head, kFilterBitDepth));
  EXPECT_FALSE(AddFrameFilter(&head, kFilterBitDepthDithered));
  EXPECT_TRUE(AddFrameFilter(&head, kFilterRunLength));
  EXPECT_FALSE(AddFrameFilter(&head, kFilterRunLengthAlpha));
  EXPECT_FALSE(AddFrameFilter(&head, kFilterCrop));
  for (int32_t bad : {-1, 0, 1, 13, 100}) EXPECT_FALSE(AddFrameFilter(&head, bad)) << bad;
  EXPECT_EQ(Codes(head), (std::vector<int32_t>{3, 6, 7, 8, 11}));
  // The plain node was added first and the dithered one refused, so the node under the shared code
  // 11 must still be the plain one.
  EXPECT_FALSE(static_cast<BitDepthFrameFilter*>(FindFrameFilter(&head, 11))->IsDithered());

  EXPECT_TRUE(HasFrameFilter(&head, 6));
  EXPECT_FALSE(HasFrameFilter(&head, 2));
  EXPECT_EQ(FindFrameFilter(&head, 9), nullptr);
}

TEST_F(FrameFilterTest, RemoveDeletesOnlyThatNodeAndHeadDeletesAll) {
  {
    // Declared before the head, so it is destroyed after it. It lives on the stack: if the chain
    // took it in, the head would delete an object that was never allocated with new.
    CountingFilter duplicate(6);
    FrameFilter head(kFilterHead);
    for (int32_t code : {3, 6, 7}) ASSERT_TRUE(InsertFrameFilter(&head, new CountingFilter(code)));
    EXPECT_FALSE(InsertFrameFilter(&head, &duplicate));  // refused: the caller keeps it
    EXPECT_EQ(duplicate.GetNext(), nullptr);
    EXPECT_EQ(g_Deleted, 0);
    EXPECT_TRUE(RemoveFrameFilter(&head, 6));
    EXPECT_EQ(g_Deleted, 1);
    EXPECT_EQ(Codes(head), (std::vector<int32_t>{3, 7}));
    EXPECT_FALSE(RemoveFrameFilter(&head, 6));
    EXPECT_TRUE(GetDeleteFollowingFilters());
  }
  EXPECT_EQ(g_Deleted, 4);  // the head took 3 and 7 with it, then the duplicate went
}

TEST_F(FrameFilterTest, LockedNodesRefuseChangesAfterThem) {
  FrameFilter head(kFilterHead);
  AddFrameFilter(&head, kFilterAlphaThreshold);
  AddFrameFilter(&head, kFilterUnpremultiply);
  FindFrameFilter(&head, 3)->SetLocked(true);
  // A lock protects the link that leaves a node. Crop (6) would go between 3 and 7, and removing 7
  // would also rewrite the link of locked node 3; code 2 goes in after the head, which is still
  // unlocked.
  EXPECT_FALSE(AddFrameFilter(&head, kFilterCrop));
  EXPECT_FALSE(RemoveFrameFilter(&head, 7));
  EXPECT_TRUE(AddFrameFilter(&head, kFilterCentreHotSpot));  // before the locked node
  EXPECT_EQ(Codes(head), (std::vector<int32_t>{2, 3, 7}));
  // With the head locked too, even node 2, which hangs directly on it, cannot be taken out.
  head.SetLocked(true);
  EXPECT_FALSE(AddFrameFilter(&head, kFilterPalette));
  EXPECT_FALSE(RemoveFrameFilter(&head, 2));
}

TEST_F(FrameFilterTest, CopyKeepsTheDestinationsOwnNodes) {
  FrameFilter source(kFilterHead);
  for (int32_t type : {3, 6, 12}) AddFrameFilter(&source, type);
  FrameFilter destination(kFilterHead);
  AddFrameFilter(&destination, kFilterAlphaThreshold);
  const FrameFilter* own = FindFrameFilter(&destination, 3);
  CopyFrameFilters(&source, &destination);
  // Type 12 is stored under code 11, so the copy shows 11, and only the dither flag checked below
  // tells that it came from the dithered type.
  EXPECT_EQ(Codes(destination), (std::vector<int32_t>{3, 6, 11}));
  // Code 3 exists on both sides: the destination's node stays the same object, while the missing 6
  // arrives as a new node and is not shared with the source.
  EXPECT_EQ(FindFrameFilter(&destination, 3), own);
  EXPECT_NE(FindFrameFilter(&destination, 6), FindFrameFilter(&source, 6));
  EXPECT_TRUE(static_cast<BitDepthFrameFilter*>(FindFrameFilter(&destination, 11))->IsDithered());
  ClearFrameFilters(&destination);
  EXPECT_EQ(destination.GetNext(), nullptr);
}

TEST_F(FrameFilterTest, DefaultChainAndTargetDepths) {
  struct Case {
    int32_t screen;
    int32_t runLengthMode;
  } cases[] = {{0, 0}, {16, 1}, {32, 1}};
  for (const Case& c : cases) {
    SetScreenBitDepth(c.screen);
    // Fetched again after each change of depth, because the run-length mode and the bit-depth node
    // are expected to follow the screen.
    FrameFilter* chain = GetDefaultFrameFilters();
    EXPECT_EQ(Codes(*chain), (std::vector<int32_t>{3, 6, 7, 8, 11})) << c.screen;
    auto* bitDepth = static_cast<BitDepthFrameFilter*>(FindFrameFilter(chain, 11));
    EXPECT_EQ(bitDepth->GetDepth(), GetScreenBitDepth());
    EXPECT_TRUE(bitDepth->IsDithered());
    EXPECT_EQ(static_cast<RunLengthFrameFilter*>(FindFrameFilter(chain, 8))->GetMode(), c.runLengthMode);
    // The search starts at node 3 and finds the bit-depth node further along the chain.
    EXPECT_EQ(GetFilterTargetBitDepth(FindFrameFilter(chain, 3)), GetScreenBitDepth());
  }
  // Without a bit-depth node the head's own target counts, then the screen.
  SetScreenBitDepth(16);
  FrameFilter head(kFilterHead);
  EXPECT_EQ(GetFilterTargetBitDepth(&head), 16);
  head.SetTargetBitDepth(8);
  EXPECT_EQ(GetFilterTargetBitDepth(&head), 8);
  EXPECT_EQ(GetChainBitDepth(&head), 8);
  // Dark pixels bring un-premultiply along off 8 bits only.
  EXPECT_TRUE(AddFrameFilter(&head, kFilterDarkPixel));
  EXPECT_EQ(Codes(head), (std::vector<int32_t>{4}));
  // This head has no target of its own, so the depth falls back to the 16 set for the screen
  // above, and node 7 comes along.
  FrameFilter deep(kFilterHead);
  EXPECT_TRUE(AddFrameFilter(&deep, kFilterDarkPixel));
  EXPECT_EQ(Codes(deep), (std::vector<int32_t>{4, 7}));
}

TEST_F(FrameFilterTest, AlphaThresholdKeepsFiveAndClearsFour) {
  EXPECT_EQ(AlphaThresholdFrameFilter::DefaultThreshold(), 5);
  CFrame frame;
  frame.Create(3, 1, 32);
  Put32(frame, 0, 0, {10, 20, 30, 4});
  Put32(frame, 1, 0, {10, 20, 30, 5});
  Put32(frame, 2, 0, {10, 20, 30, 0});
  AlphaThresholdFrameFilter filter;
  // The clone is the one applied, which shows that the threshold is copied and works there.
  std::unique_ptr<FrameFilter> clone(filter.Clone());
  EXPECT_EQ(static_cast<AlphaThresholdFrameFilter*>(clone.get())->GetThreshold(), 5);
  EXPECT_TRUE(clone->Apply(frame, Rect{0, 0, 3, 1}));
  EXPECT_EQ(Get32(frame, 0, 0), (Bgra{10, 20, 30, 0}));
  EXPECT_EQ(Get32(frame, 1, 0), (Bgra{10, 20, 30, 5}));

  CFrame rgb;
  rgb.Create(2, 1, 24);
  rgb.GetPixels()[0] = 7;
  // A 24-bit frame has no alpha to test, so the filter reports false and must leave the bytes
  // alone.
  EXPECT_FALSE(filter.Apply(rgb, Rect{0, 0, 2, 1}));
  EXPECT_EQ(rgb.GetPixels()[0], 7);
}

// Each colour becomes colour * 255 / alpha, rounded: 100 * 255 / 128 gives 199. In the second case
// red 200 exceeds alpha 100, so 200 is the divisor: 10 * 255 / 200 = 12.75 gives 13, and red gives
// 255. The stored alpha stays 100.
TEST_F(FrameFilterTest, UnpremultiplyDividesByAlpha) {
  const struct {
    Bgra in, out;
  } cases[] = {
      {{100, 100, 100, 128}, {199, 199, 199, 128}},
      {{10, 10, 200, 100}, {13, 13, 255, 100}},  // a rises to red / 255
      {{0, 0, 0, 1}, {0, 0, 0, 1}},
      {{50, 60, 70, 255}, {50, 60, 70, 255}},  // opaque and clear pixels untouched
      {{50, 60, 70, 0}, {50, 60, 70, 0}},
  };
  CFrame frame;
  frame.Create(static_cast<int32_t>(std::size(cases)), 1, 32);
  for (size_t i = 0; i < std::size(cases); ++i) Put32(frame, static_cast<int32_t>(i), 0, cases[i].in);
  UnpremultiplyFrameFilter filter;
  // An empty rectangle does not mean "no pixels": the first two cases must change under it.
  EXPECT_TRUE(filter.Apply(frame, Rect{}));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Get32(frame, static_cast<int32_t>(i), 0), cases[i].out) << i;
}

TEST_F(FrameFilterTest, DarknessFilters) {
  CFrame frame;
  frame.Create(3, 1, 32);
  Put32(frame, 0, 0, {14, 14, 14, 200});
  Put32(frame, 1, 0, {15, 0, 0, 200});
  Put32(frame, 2, 0, {30, 100, 20, 200});
  DarknessThresholdFrameFilter darkness;
  EXPECT_TRUE(darkness.Apply(frame, Rect{}));
  // The brightest channel decides. At 14 the whole pixel is cleared, alpha included; a single
  // channel of 15 is enough to keep it.
  EXPECT_EQ(Get32(frame, 0, 0), (Bgra{0, 0, 0, 0}));
  EXPECT_EQ(Get32(frame, 1, 0), (Bgra{15, 0, 0, 200}));

  // Off 8 bits: a 24-bit frame becomes 32-bit, alpha from the brightest
  // channel.
  // The filter reads the chain's depth from itself on: the screen's here.
  SetScreenBitDepth(16);
  FrameFilter head(kFilterHead);
  // Inserted directly, since AddFrameFilter would bring un-premultiply along at 16 bits and green
  // 100 at alpha 100 would then come out as 255. The head owns the new node.
  InsertFrameFilter(&head, new DarkPixelFrameFilter);
  CFrame rgb;
  rgb.Create(2, 1, 24);
  const uint8_t bytes[] = {30, 100, 20, 0, 0, 0};
  std::memcpy(rgb.GetPixels(), bytes, sizeof bytes);
  rgb.SetOffset(3, 4);
  EXPECT_TRUE(ApplyFrameFilters(&head, rgb));
  ASSERT_EQ(rgb.GetBitDepth(), 32);
  // The pixels are rebuilt at another depth, but the frame must keep its place.
  EXPECT_EQ(rgb.GetXOffset(), 3);
  EXPECT_EQ(Get32(rgb, 0, 0), (Bgra{30, 100, 20, 100}));
  EXPECT_EQ(Get32(rgb, 1, 0), (Bgra{0, 0, 0, 0}));

  // For 8-bit targets dark pixels vanish.
  SetScreenBitDepth(8);
  CFrame dark;
  dark.Create(2, 1, 24);
  const uint8_t darkBytes[] = {39, 39, 39, 40, 0, 0};
  std::memcpy(dark.GetPixels(), darkBytes, sizeof darkBytes);
  // The same node is used again and now finds 8 bits, so it keeps the frame at 24-bit: 39 in all
  // channels goes to black, while one channel of 40 saves its pixel.
  EXPECT_TRUE(ApplyFrameFilters(&head, dark));
  const uint8_t expected[] = {0, 0, 0, 40, 0, 0};
  EXPECT_EQ(std::memcmp(dark.GetPixels(), expected, 6), 0);
}

TEST_F(FrameFilterTest, CropKeepsVisiblePixelsInPlace) {
  CFrame frame;
  frame.Create(30, 40, 32);
  frame.SetOffset(-5, -5);
  Put32(frame, 10, 20, {1, 2, 3, 9});
  CropFrameFilter crop;
  EXPECT_TRUE(crop.Apply(frame, Rect{0, 0, 30, 40}));
  EXPECT_EQ(frame.GetWidth(), 1);
  EXPECT_EQ(frame.GetHeight(), 1);
  // The offset moves by the columns and rows cut away, -5 + 10 = 5 and -5 + 20 = 15, so the pixel
  // stays where it was drawn.
  EXPECT_EQ(frame.GetXOffset(), 5);
  EXPECT_EQ(frame.GetYOffset(), 15);
  EXPECT_EQ(Get32(frame, 0, 0), (Bgra{1, 2, 3, 9}));

  // Two pixels span a box; 24-bit frames count non-black pixels.
  CFrame rgb;
  rgb.Create(8, 6, 24);
  rgb.GetPixels()[3 * (1 * 8 + 2) + 1] = 50;  // (2, 1)
  rgb.GetPixels()[3 * (4 * 8 + 6)] = 60;      // (6, 4)
  EXPECT_TRUE(crop.Apply(rgb, Rect{}));
  // Both edges count: 6 - 2 + 1 = 5 wide and 4 - 1 + 1 = 4 high. The second pixel, once at (6, 4),
  // is then at (4, 3) in rows of 5.
  EXPECT_EQ((Rect{rgb.GetXOffset(), rgb.GetYOffset(), rgb.GetWidth(), rgb.GetHeight()}), (Rect{2, 1, 5, 4}));
  EXPECT_EQ(rgb.GetPixels()[1], 50);
  EXPECT_EQ(rgb.GetPixels()[3 * (3 * 5 + 4)], 60);

  CFrame clear;
  clear.Create(5, 5, 32);
  // With nothing visible the crop still succeeds, and leaves a frame without pixels; callers
  // cannot take true to mean that there is a buffer.
  EXPECT_TRUE(crop.Apply(clear, Rect{}));
  EXPECT_EQ(clear.GetPixels(), nullptr);
  EXPECT_EQ(clear.GetWidth(), 0);
}

TEST_F(FrameFilterTest, HotSpotGoesToTheCentre) {
  FrameFilter head(kFilterHead);
  AddFrameFilter(&head, kFilterCentreHotSpot);
  CFrame frame;
  frame.Create(31, 20, 16);
  EXPECT_TRUE(ApplyFrameFilters(&head, frame));
  // Half of the odd width is cut towards zero: 31 / 2 gives 15.
  EXPECT_EQ(frame.GetXOffset(), -15);
  EXPECT_EQ(frame.GetYOffset(), -10);
}

TEST_F(FrameFilterTest, PaletteFilterNeedsAPalette) {
  CFrame frame;
  frame.Create(2, 2, 24);
  frame.GetPixels()[0] = 77;
  PaletteFrameFilter filter;
  EXPECT_FALSE(filter.Apply(frame, Rect{}));
  EXPECT_EQ(frame.GetPixels()[0], 77);
  EXPECT_EQ(frame.GetPalette(), nullptr);
  // Each channel loses its low two bits and fills six bits of the index: 255 gives 63, 4 gives 1
  // and 3 gives 0.
  EXPECT_EQ(ColourHistogramCell(255, 4, 3), 63u * 4096 + 1 * 64 + 0);
}

TEST_F(FrameFilterTest, DefaultChainOnA16BitScreen) {
  SetScreenBitDepth(16);
  CFrame frame;
  frame.Create(4, 3, 32);
  frame.SetOffset(-2, -1);
  Put32(frame, 1, 1, {0, 0, 255, 255});
  Put32(frame, 2, 1, {0, 255, 0, 3});  // below the alpha threshold
  // Cropped to the one visible pixel, coded as an alpha-coded stream, then
  // its payload converted to 5-6-5.
  EXPECT_TRUE(ApplyFrameFilters(GetDefaultFrameFilters(), frame));
  EXPECT_EQ(frame.GetFormatFlags() & (kFrameDepthMask | kFrameKindMask), kFrame16Bit | kFrameKindRle16);
  // The threshold has to run before the crop: if the pixel of alpha 3 still counted as visible,
  // the width would be 2. The offsets become -2 + 1 = -1 and -1 + 1 = 0.
  EXPECT_EQ(frame.GetWidth(), 1);
  EXPECT_EQ(frame.GetXOffset(), -1);
  EXPECT_EQ(frame.GetYOffset(), 0);
  EXPECT_EQ(frame.GetStream4(), nullptr);
  const uint8_t* main = frame.GetPixels();
  // The stream's length takes up the first four bytes, so the first row starts at 4.
  EXPECT_EQ(frame.GetRowOffsets()[0], 4);
  EXPECT_EQ(main[4], 0x41);  // a literal run of one pixel
  uint16_t pixel;
  // Copied out because the pixel follows the one-byte run code at an odd offset. Full red is 31 <<
  // 11 = 0xF800.
  std::memcpy(&pixel, main + 5, 2);
  EXPECT_EQ(pixel, 0xF800);
}

TEST_F(FrameFilterTest, RunLengthStepCodesForTheChainsDepthAndDitherFlag) {
  SetScreenBitDepth(16);
  // Colours change from pixel to pixel so that dithering has something to alter. Each row has 20
  // opaque pixels and then 12 at alpha 90; the translucent ones are there for the second stream
  // checked below.
  auto ramp = [](CFrame& frame) {
    frame.Create(32, 2, 32);
    for (int32_t i = 0; i < 64; ++i) {
      uint8_t* p = frame.GetPixels() + 4 * i;
      p[0] = static_cast<uint8_t>(i * 3);
      p[1] = static_cast<uint8_t>(i * 5);
      p[2] = static_cast<uint8_t>(255 - i * 2);
      p[3] = i % 32 < 20 ? 255 : 90;
    }
  };
  std::vector<uint8_t> mains[2];
  for (int32_t depthType : {kFilterBitDepth, kFilterBitDepthDithered}) {
    SCOPED_TRACE(depthType);
    const bool dither = depthType == kFilterBitDepthDithered;
    FrameFilter head(kFilterHead);
    ASSERT_TRUE(AddFrameFilter(&head, kFilterRunLength));
    ASSERT_TRUE(AddFrameFilter(&head, depthType));
    CFrame chained, direct;
    ramp(chained);
    ramp(direct);
    EXPECT_TRUE(ApplyFrameFilters(&head, chained));
    // The same two steps by hand, in chain order: the coder is told the target depth and dither
    // flag first, then the bit-depth filter converts the coded payload.
    ASSERT_TRUE(EncodeRunLengthFrame(direct, kRleAlphaCoding, 16, dither));
    BitDepthFrameFilter(16, dither).Apply(direct, Rect{});
    ASSERT_EQ(chained.GetFormatFlags(), direct.GetFormatFlags());
    EXPECT_EQ(chained.GetFormatFlags() & (kFrameDepthMask | kFrameKindMask), kFrame16Bit | kFrameKindRle16);
    ASSERT_NE(chained.GetStream4(), nullptr);
    uint32_t chainedLength, directLength;
    std::memcpy(&chainedLength, chained.GetPixels(), 4);
    std::memcpy(&directLength, direct.GetPixels(), 4);
    ASSERT_EQ(chainedLength, directLength);
    // The length word at the start bounds the comparison, so it is checked for equality first.
    EXPECT_EQ(std::memcmp(chained.GetPixels(), direct.GetPixels(), chainedLength), 0);
    // The flag serves as the index: 0 holds the plain stream, 1 the dithered one.
    mains[dither].assign(chained.GetPixels(), chained.GetPixels() + chainedLength);
  }
  EXPECT_NE(mains[0], mains[1]);  // the flag reached the coder
  // Already coded: the step refuses.
  RunLengthFrameFilter again(1);
  CFrame frame;
  ramp(frame);
  ASSERT_TRUE(EncodeRunLengthFrame(frame, kRleAlphaCoding, 16, false));
  EXPECT_FALSE(again.Apply(frame, Rect{}));
}
