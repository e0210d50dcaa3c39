/*
 * Checks the proxies that stand between a caller and a frame and alter each call on its way. A
 * logging frame is the target, so a test compares the calls that arrive, in order, with the text
 * it expects. The plain proxy passes calls on unchanged, the clipped one cuts them, the offset one
 * shifts them, the combined one shifts and then cuts, and the opacity one scales alpha. Which
 * calls write their result into the caller's rectangles, and which work on a copy, is part of what
 * is fixed here.
 */
#include "graphics/proxies/proxy_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics_classes.h"
#include "graphics/proxies/batched_proxy_frame.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/graphics/support/test_blit_types.h"

namespace {

using Calls = std::vector<std::string>;

constexpr Color kRed = Color::Constant(200, 10, 20, 255);
// Its contents play no part, because the log shows a remap as the word "table".
const uint8_t kTable[256] = {};

}  // namespace

TEST(ProxyFrameTest, ForwardsEveryOperationUnchanged) {
  CCallLogFrame target;
  // Bounds that start below zero: the width is 797 + 3 = 800, the height 596 + 4 = 600, and the
  // offsets are -3 and -4.
  target.bounds = {-3, -4, 797, 596};
  CProxyFrame inner(&target);
  // Two proxies in a row, so each call has to pass through both before it is logged.
  CProxyFrame proxy(&inner);
  CFrame source;

  Rect sourceRect{1, 2, 3, 4}, targetRect{5, 6, 7, 8};
  // A plain proxy passes a null blit type on; the batching proxy refuses it.
  EXPECT_TRUE(proxy.Blit(source, &sourceRect, &targetRect, nullptr));
  Rect rect{10, 11, 12, 13};
  proxy.ClearRect(&rect);
  proxy.Clear();
  proxy.Fill(&kRed);
  proxy.FillBytes(9);
  proxy.FillRect(&rect, &kRed);
  proxy.DrawLine(1, 2, 3, 4, &kRed);
  proxy.DrawLineF(1.5f, 2, 3, 4.5f, &kRed);
  proxy.PlotPixel(-1, -2, &kRed);
  proxy.RemapRect(&rect, kTable);
  Color read;
  EXPECT_TRUE(proxy.GetPixel(7, 8, &read));
  EXPECT_EQ(read.GetBGRA(), target.pixel.GetBGRA());
  // 77 is the logging frame's answer, which shows that return values travel back through both
  // proxies.
  EXPECT_EQ(proxy.GetPixelValue(7, 8), 77u);
  EXPECT_TRUE(proxy.IsPixelSet(7, 8));
  EXPECT_EQ(proxy.GetPixelsForRect(&rect), target.GetPixels());
  EXPECT_EQ(target.calls,
            (Calls{"Blit (1,2,3,4) (5,6,7,8)", "ClearRect (10,11,12,13)", "Clear", "Fill rgba(200,10,20,255)",
                   "FillBytes 9", "FillRect (10,11,12,13) rgba(200,10,20,255)", "DrawLine 1,2-3,4 rgba(200,10,20,255)",
                   "DrawLineF 1.5,2-3,4.5 rgba(200,10,20,255)", "PlotPixel -1,-2 rgba(200,10,20,255)",
                   "RemapRect (10,11,12,13) table", "GetPixel 7,8", "GetPixelValue 7,8", "IsPixelSet 7,8",
                   "GetPixelsForRect (10,11,12,13)"}));

  Rect bounds;
  proxy.GetBounds(&bounds);
  EXPECT_EQ(bounds, target.bounds);
  // The end of the chain, not the inner proxy one step away.
  EXPECT_EQ(proxy.GetUnderlyingFrame(), &target);
  EXPECT_EQ(proxy.GetPalette(), nullptr);
  EXPECT_EQ(proxy.GetInstanceSize(), 1008);
  EXPECT_EQ(proxy.GetBitDepth(), 16);
  EXPECT_EQ(proxy.GetBytesPerPixel(), 2);
  EXPECT_EQ(proxy.GetFormatFlags(), 0x40u);
  EXPECT_EQ(proxy.GetWidth(), 800);
  EXPECT_EQ(proxy.GetHeight(), 600);
  EXPECT_EQ(proxy.GetPitch(), 812);
  EXPECT_EQ(proxy.GetWidthShift(), 9);
  EXPECT_EQ(proxy.GetHeightShift(), 8);
  EXPECT_EQ(proxy.GetXOffset(), -3);
  EXPECT_EQ(proxy.GetYOffset(), -4);
  EXPECT_EQ(proxy.GetPixels(), target.GetPixels());
  EXPECT_EQ(proxy.GetRowOffsets(), target.GetRowOffsets());
  const std::vector<std::pair<uint8_t*, uint8_t*>> streams{{proxy.GetStream1(), target.GetStream1()},
                                                           {proxy.GetStream2(), target.GetStream2()},
                                                           {proxy.GetStream3(), target.GetStream3()},
                                                           {proxy.GetStream4(), target.GetStream4()}};
  for (const auto& [got, want] : streams) EXPECT_EQ(got, want);
  const std::vector<std::pair<int32_t*, int32_t*>> rows{{proxy.GetStream1RowOffsets(), target.GetStream1RowOffsets()},
                                                        {proxy.GetStream2RowOffsets(), target.GetStream2RowOffsets()},
                                                        {proxy.GetStream3RowOffsets(), target.GetStream3RowOffsets()},
                                                        {proxy.GetStream4RowOffsets(), target.GetStream4RowOffsets()}};
  for (const auto& [got, want] : rows) EXPECT_EQ(got, want);

  CFrameInterface* other = &source;
  proxy.SetTarget(other);
  // GetTarget goes one step and GetUnderlyingFrame goes to the end; with a real frame as direct
  // target the two agree.
  EXPECT_EQ(proxy.GetTarget(), other);
  EXPECT_EQ(proxy.GetUnderlyingFrame(), &source);
}

TEST(ProxyFrameTest, ClippedProxyKeepsDrawingInsideTheClip) {
  CCallLogFrame target;
  CClippedProxyFrame proxy(&target);
  Rect clip;
  proxy.GetClipRect(&clip);
  EXPECT_EQ(clip, target.bounds);  // the target's bounds at construction
  // Right and bottom are exclusive, so the pixels inside run from 10 to 19 both ways. The cases
  // below probe both sides of these edges.
  const Rect kClip{10, 10, 20, 20};
  proxy.SetClipRect(&kClip);

  struct Case {
    const char* name;
    // Run with an emptied log, so expected holds this call's output alone; an empty list means
    // nothing may reach the target.
    std::function<void()> call;
    Calls expected;
  };
  const std::vector<Case> cases{
      {"pixel on the right edge", [&] { proxy.PlotPixel(20, 15, &kRed); }, {}},
      {"pixel on the last inside corner",
       [&] { proxy.PlotPixel(19, 19, &kRed); },
       {"PlotPixel 19,19 rgba(200,10,20,255)"}},
      {"fill cut",
       [&] {
         // Left 0 rises to 10, right 100 and bottom 30 drop to 20, and top 15 is already inside.
         Rect r{0, 15, 100, 30};
         proxy.FillRect(&r, &kRed);
       },
       {"FillRect (10,15,20,20) rgba(200,10,20,255)"}},
      {"fill outside",
       [&] {
         // Meets the clip at its corner (10, 10) but shares no pixel with it, so no empty
         // rectangle is sent on.
         Rect r{0, 0, 10, 10};
         proxy.FillRect(&r, &kRed);
       },
       {}},
      {"remap cut",
       [&] {
         Rect r{12, 0, 14, 100};
         proxy.RemapRect(&r, kTable);
       },
       {"RemapRect (12,10,14,20) table"}},
      {"line cut", [&] { proxy.DrawLine(0, 15, 100, 15, &kRed); }, {"DrawLine 10,15-19,15 rgba(200,10,20,255)"}},
      {"line outside", [&] { proxy.DrawLine(0, 0, 5, 30, &kRed); }, {}},
      {"float line cut",
       [&] { proxy.DrawLineF(15.5f, 0, 15.5f, 100, &kRed); },
       {"DrawLineF 15.5,10-15.5,19 rgba(200,10,20,255)"}},
      {"reads inside",
       [&] {
         Color c;
         EXPECT_TRUE(proxy.GetPixel(10, 10, &c));
         EXPECT_EQ(proxy.GetPixelValue(10, 10), 77u);
         EXPECT_TRUE(proxy.IsPixelSet(10, 10));
       },
       {"GetPixel 10,10", "GetPixelValue 10,10", "IsPixelSet 10,10"}},
      {"reads outside",
       [&] {
         // Filled beforehand to show that a refused read sets the colour to 0 instead of leaving
         // it as it was.
         Color c(9, 9, 9, 9);
         EXPECT_FALSE(proxy.GetPixel(9, 10, &c));
         EXPECT_EQ(c.GetBGRA(), 0u);
         // The three reads miss on different sides: x = 9 on the left, y = 20 at the bottom and x
         // = 20 on the right.
         EXPECT_EQ(proxy.GetPixelValue(10, 20), 0u);
         EXPECT_FALSE(proxy.IsPixelSet(20, 10));
       },
       {}},
      // Whole-frame operations are not clipped.
      {"clear, fill and bytes pass",
       [&] {
         proxy.Clear();
         proxy.Fill(&kRed);
         proxy.FillBytes(1);
       },
       {"Clear", "Fill rgba(200,10,20,255)", "FillBytes 1"}},
  };
  for (const Case& c : cases) {
    target.calls.clear();
    c.call();
    EXPECT_EQ(target.calls, c.expected) << c.name;
  }

  // Clears and blits are cut in place; the source moves with the target.
  Rect rect{5, 15, 15, 25};
  proxy.ClearRect(&rect);
  EXPECT_EQ(rect, (Rect{10, 15, 15, 20}));
  CFrame source;
  // The target loses 10 columns on the left and 5 rows each at top and bottom. The source gives up
  // the same: left 100 + 10, top 100 + 5, bottom 120 - 5, which leaves 10 x 10 in both.
  Rect sourceRect{100, 100, 120, 120}, targetRect{0, 5, 20, 25};
  target.calls.clear();
  EXPECT_TRUE(proxy.Blit(source, &sourceRect, &targetRect, nullptr));
  EXPECT_EQ(sourceRect, (Rect{110, 105, 120, 115}));
  EXPECT_EQ(targetRect, (Rect{10, 10, 20, 20}));
  EXPECT_EQ(target.calls, (Calls{"Blit (110,105,120,115) (10,10,20,20)"}));
  Rect outsideSource{0, 0, 5, 5}, outside{30, 30, 35, 35};
  target.calls.clear();
  // A blit that misses the clip reports false and the target hears nothing of it.
  EXPECT_FALSE(proxy.Blit(source, &outsideSource, &outside, nullptr));
  EXPECT_TRUE(target.calls.empty());

  // Bounds: the clip cut to the target; size: the clip's.
  Rect bounds;
  proxy.GetBounds(&bounds);
  EXPECT_EQ(bounds, kClip);
  const Rect kWide{-50, 590, 50, 700};
  proxy.SetClipRect(&kWide);
  proxy.GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{0, 590, 50, 600}));
  // The size comes from the clip itself, 50 + 50 = 100 by 700 - 590 = 110, although just 50 x 10
  // of it lies on the target.
  EXPECT_EQ(proxy.GetWidth(), 100);
  EXPECT_EQ(proxy.GetHeight(), 110);
  // Starts at x = 900, past the target's right edge at 800. The bounds must then collapse to zero
  // width and height, not come out with right below left.
  const Rect kAway{900, 10, 950, 20};
  proxy.SetClipRect(&kAway);
  proxy.GetBounds(&bounds);
  EXPECT_TRUE(bounds.IsEmpty());
  EXPECT_EQ(bounds.right, bounds.left);
  EXPECT_EQ(bounds.bottom, bounds.top);

  // A new target resets the clip to its bounds.
  CCallLogFrame small;
  small.bounds = {0, 0, 64, 32};
  proxy.SetTarget(&small);
  proxy.GetClipRect(&clip);
  EXPECT_EQ(clip, small.bounds);
  EXPECT_EQ(proxy.GetInstanceSize(), 1004);
}

TEST(ProxyFrameTest, OffsetProxyMovesCallerPointsByMinusTheOffset) {
  CCallLogFrame target;
  COffsetProxyFrame proxy(&target);
  // The caller's (5, 7) is the target's (0, 0).
  proxy.SetOffset(5, 7);
  EXPECT_EQ(proxy.GetXOffset(), 5);
  EXPECT_EQ(proxy.GetYOffset(), 7);

  Color read;
  proxy.PlotPixel(5, 7, &kRed);
  EXPECT_TRUE(proxy.GetPixel(5, 7, &read));
  proxy.GetPixelValue(6, 8);
  // Lands at (-1, -1) and is still passed on, because this proxy shifts without clipping.
  proxy.IsPixelSet(4, 6);
  proxy.DrawLine(5, 7, 15, 17, &kRed);
  proxy.DrawLineF(5.5f, 7, 6, 8, &kRed);
  Rect rect{5, 7, 10, 10};
  proxy.FillRect(&rect, &kRed);
  proxy.RemapRect(&rect, kTable);
  proxy.ClearRect(&rect);
  EXPECT_EQ(rect, (Rect{5, 7, 10, 10}));  // a shifted copy goes on
  EXPECT_EQ(target.calls,
            (Calls{"PlotPixel 0,0 rgba(200,10,20,255)", "GetPixel 0,0", "GetPixelValue 1,1", "IsPixelSet -1,-1",
                   "DrawLine 0,0-10,10 rgba(200,10,20,255)", "DrawLineF 0.5,0-1,1 rgba(200,10,20,255)",
                   "FillRect (0,0,5,3) rgba(200,10,20,255)", "RemapRect (0,0,5,3) table", "ClearRect (0,0,5,3)"}));

  CFrame source;
  Rect sourceRect{1, 1, 4, 4}, targetRect{5, 7, 8, 10};
  // Unlike the rectangle calls above, a blit shifts the caller's target rectangle itself; the
  // source stays as it is.
  proxy.Blit(source, &sourceRect, &targetRect, nullptr);
  EXPECT_EQ(sourceRect, (Rect{1, 1, 4, 4}));
  EXPECT_EQ(targetRect, (Rect{0, 0, 3, 3}));

  Rect bounds;
  proxy.GetBounds(&bounds);
  // Bounds go the other way, from target to caller, so the offset is added: 0 to 800 becomes 5 to
  // 805.
  EXPECT_EQ(bounds, (Rect{5, 7, 805, 607}));
  EXPECT_EQ(proxy.GetWidth(), 800);
}

TEST(ProxyFrameTest, OffsetClippedProxyShiftsThenClips) {
  CCallLogFrame target;
  COffsetClippedProxyFrame proxy(&target);
  proxy.SetOffset(100, 50);
  // Given in the caller's coordinates; less the offset it covers 0 to 100 both ways on the target.
  const Rect kClip{100, 50, 200, 150};
  proxy.SetClipRect(&kClip);

  Rect bounds;
  proxy.GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{100, 50, 200, 150}));
  EXPECT_EQ(proxy.GetWidth(), 100);
  EXPECT_EQ(proxy.GetHeight(), 100);
  EXPECT_EQ(proxy.GetXOffset(), 100);  // the target's 0 plus the proxy's
  EXPECT_EQ(proxy.GetUnderlyingFrame(), &target);

  Color read;
  proxy.PlotPixel(100, 50, &kRed);
  proxy.PlotPixel(200, 50, &kRed);  // the clip's right edge: outside
  EXPECT_FALSE(proxy.GetPixel(99, 60, &read));
  // The last pixel inside, which becomes (99, 99) on the target.
  EXPECT_TRUE(proxy.GetPixel(199, 149, &read));
  // y = 150 is the exclusive bottom edge; in the next check y = 49 is one row above the top.
  // Neither read reaches the target.
  EXPECT_EQ(proxy.GetPixelValue(150, 150), 0u);
  EXPECT_FALSE(proxy.IsPixelSet(150, 49));
  // Shifted to run from -50 to 200 at y = 50, then cut to 0 to 99.
  proxy.DrawLine(50, 100, 300, 100, &kRed);
  proxy.DrawLineF(150, 0, 150, 400, &kRed);
  // Shifted to {-10, -10, 10, 10} and cut to {0, 0, 10, 10}. Fill and remap do this on a copy, so
  // one rectangle serves both; the clear writes the result back, so it comes last.
  Rect rect{90, 40, 110, 60};
  proxy.FillRect(&rect, &kRed);
  proxy.RemapRect(&rect, kTable);
  EXPECT_EQ(rect, (Rect{90, 40, 110, 60}));
  proxy.ClearRect(&rect);
  EXPECT_EQ(rect, (Rect{0, 0, 10, 10}));  // shifted and cut in place
  EXPECT_EQ(target.calls,
            (Calls{"PlotPixel 0,0 rgba(200,10,20,255)", "GetPixel 99,99", "DrawLine 0,50-99,50 rgba(200,10,20,255)",
                   "DrawLineF 50,0-50,99 rgba(200,10,20,255)", "FillRect (0,0,10,10) rgba(200,10,20,255)",
                   "RemapRect (0,0,10,10) table", "ClearRect (0,0,10,10)"}));

  CFrame source;
  // Shifted to {80, 90, 110, 120}, then cut at 100: 10 columns and 20 rows go. The source shrinks
  // from 30 x 30 to 20 x 10 and keeps its corner, because nothing was cut at left or top.
  Rect sourceRect{0, 0, 30, 30}, targetRect{180, 140, 210, 170};
  EXPECT_TRUE(proxy.Blit(source, &sourceRect, &targetRect, nullptr));
  EXPECT_EQ(targetRect, (Rect{80, 90, 100, 100}));
  EXPECT_EQ(sourceRect, (Rect{0, 0, 20, 10}));
  Rect missSource{0, 0, 5, 5}, miss{300, 300, 305, 305};
  target.calls.clear();
  EXPECT_FALSE(proxy.Blit(source, &missSource, &miss, nullptr));
  EXPECT_TRUE(target.calls.empty());

  // Reading back offset and clip, changing them for a child and putting
  // them back leaves the proxy as it was.
  int32_t x = 0, y = 0;
  Rect savedClip;
  proxy.GetOffset(&x, &y);
  proxy.GetClipRect(&savedClip);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(savedClip, kClip);
  proxy.SetOffset(-20, -30);
  // Counted from the child's own offset, which is set first: on the target the child covers {20,
  // 30, 30, 40}, yet its bounds read {0, 0, 10, 10}.
  const Rect kChild{0, 0, 10, 10};
  proxy.SetClipRect(&kChild);
  proxy.GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{0, 0, 10, 10}));
  proxy.SetOffset(x, y);
  proxy.SetClipRect(&savedClip);
  proxy.GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{100, 50, 200, 150}));

  // A clip past the target is cut to it; a new target resets the clip.
  const Rect kPast{-100, -100, 2000, 2000};
  proxy.SetClipRect(&kPast);
  proxy.GetBounds(&bounds);
  // The target's 800 x 600 as the caller sees it, moved by (100, 50).
  EXPECT_EQ(bounds, (Rect{100, 50, 900, 650}));
  CCallLogFrame other;
  other.bounds = {0, 0, 320, 200};
  proxy.SetTarget(&other);
  proxy.GetBounds(&bounds);
  // The offset outlives the change of target: 320 x 200 is again moved by (100, 50).
  EXPECT_EQ(bounds, (Rect{100, 50, 420, 250}));
  EXPECT_EQ(proxy.GetTarget(), &other);
  EXPECT_EQ(proxy.GetInstanceSize(), 1004);
}

TEST(ProxyFrameTest, OpacityProxyScalesAlphaAndRestoresTheBlitType) {
  CCallLogFrame target;
  COpacityProxyFrame proxy;
  proxy.SetTarget(&target);
  // A new proxy changes nothing until an opacity is set.
  EXPECT_EQ(proxy.GetOpacity(), 1.0f);
  proxy.SetOpacity(0.5f);
  EXPECT_EQ(proxy.GetOpacity(), 0.5f);

  // 255 x 0.5 = 127.5 goes to the even 128; 101 x 0.5 = 50.5 to 50.
  const Color half(10, 20, 30, 101);
  Rect rect{1, 2, 3, 4};
  proxy.FillRect(&rect, &kRed);
  proxy.Fill(&half);
  proxy.DrawLine(1, 2, 3, 4, &kRed);
  proxy.DrawLineF(1, 2, 3, 4, &kRed);
  proxy.PlotPixel(1, 2, &kRed);
  // A remap has no colour to scale and goes through as it is.
  proxy.RemapRect(&rect, kTable);
  EXPECT_EQ(kRed.alpha, 255);  // the caller's colour is untouched
  EXPECT_EQ(target.calls, (Calls{"FillRect (1,2,3,4) rgba(200,10,20,128)", "Fill rgba(10,20,30,50)",
                                 "DrawLine 1,2-3,4 rgba(200,10,20,128)", "DrawLineF 1,2-3,4 rgba(200,10,20,128)",
                                 "PlotPixel 1,2 rgba(200,10,20,128)", "RemapRect (1,2,3,4) table"}));

  CopyBlitType type;
  type.SetOpacity(0.8f);
  CFrame source;
  Rect sourceRect{0, 0, 1, 1}, targetRect{0, 0, 1, 1};
  EXPECT_TRUE(proxy.Blit(source, &sourceRect, &targetRect, &type));
  ASSERT_EQ(target.blitOpacities.size(), 1u);
  // 0.8 x 0.5 = 0.4 holds for the target's Blit alone. Afterwards the caller's type is back at
  // 0.8, with alpha 0.8 x 255 = 204.
  EXPECT_FLOAT_EQ(target.blitOpacities[0], 0.4f);
  EXPECT_EQ(type.GetOpacity(), 0.8f);
  EXPECT_EQ(type.GetAlpha(), 204);

  // Nested opacities multiply.
  COpacityProxyFrame outer(&proxy);
  outer.SetOpacity(0.5f);
  // Each proxy rounds for itself: 255 x 0.5 gives 128 in the outer one, then 128 x 0.5 gives 64 in
  // the inner one.
  outer.PlotPixel(0, 0, &kRed);
  EXPECT_EQ(target.calls.back(), "PlotPixel 0,0 rgba(200,10,20,64)");
}
