/*
 * Checks the drawing helpers of the frame interface that end in a few basic calls. Each test
 * drives a CRecordingFrame, which keeps a line of text for a call that reaches it, and compares
 * the whole list, so the number, order and coordinates of the calls all count. The last test reads
 * the class record and two default answers instead.
 */
#include <gtest/gtest.h>

#include "tests/graphics/support/recording_frame.h"

using Calls = std::vector<std::string>;

TEST(FrameInterface, BlitAtPlacesTheHotSpot) {
  // A 20 x 10 source whose hot spot is (10, 5), drawn at (100, 100).
  CRecordingFrame target;
  CRecordingFrame source;
  source.bounds = Rect{-10, -5, 10, 5};
  EXPECT_TRUE(target.BlitAt(source, 100, 100, nullptr));
  // The source bounds are shifted by the draw point: -10 + 100 = 90 and -5 + 100 = 95 for the left
  // top, 110 and 105 for the right bottom.
  EXPECT_EQ(target.calls, Calls{"Blit (-10,-5,10,5) (90,95,110,105)"});
}

TEST(FrameInterface, OutlinesAndBevels) {
  CRecordingFrame frame;
  const Color white(255, 255, 255, 255);
  const Color grey(128, 128, 128, 255);
  const std::string w = CRecordingFrame::Text(&white);
  const std::string g = CRecordingFrame::Text(&grey);

  // A one-pixel rectangle: four lines on the single pixel (10, 10).
  const Rect pixel{10, 10, 11, 11};
  frame.DrawRectOutline(&pixel, &white);
  EXPECT_EQ(frame.calls, (Calls{"DrawLine 10,10-10,10 " + w, "DrawLine 10,10-10,10 " + w,
                                "DrawLine 10,10-10,10 " + w, "DrawLine 10,10-10,10 " + w}));

  // The list only grows, so the four lines checked above must go before the next comparison.
  frame.calls.clear();
  // Right and bottom are exclusive: 5 and 3 give lines ending at x 4 and y 2, in the order top,
  // bottom, left, right.
  frame.DrawRectOutlineCoords(0, 0, 5, 3, &white);
  frame.DrawBevelOutline(&pixel, &white, &grey);
  const Rect box{2, 4, 8, 9};
  // The first colour goes to top and left, the second to bottom and right.
  frame.DrawBevelOutline(&box, &white, &grey);
  EXPECT_EQ(frame.calls, (Calls{"DrawLine 0,0-4,0 " + w, "DrawLine 0,2-4,2 " + w, "DrawLine 0,0-0,2 " + w,
                                "DrawLine 4,0-4,2 " + w, "DrawLine 10,10-10,10 " + w, "DrawLine 10,10-10,10 " + g,
                                "DrawLine 10,10-10,10 " + w, "DrawLine 10,10-10,10 " + g, "DrawLine 2,4-7,4 " + w,
                                "DrawLine 2,8-7,8 " + g, "DrawLine 2,4-2,8 " + w, "DrawLine 7,4-7,8 " + g}));
}

TEST(FrameInterface, CoordinateHelpers) {
  CRecordingFrame frame;
  const Color red(255, 0, 0, 128);
  const std::string r = CRecordingFrame::Text(&red);
  const uint8_t table[256] = {};
  frame.FillRectCoords(1, 2, 3, 4, &red);
  frame.RemapRectCoords(10, 10, 9, 20, table);   // right < left: nothing
  frame.RemapRectCoords(10, 10, 20, 9, table);   // bottom < top: nothing
  frame.RemapRectCoords(10, 10, 10, 20, table);  // empty, passed on
  frame.DrawLineBetween(SFloatPoint{1.5f, 2}, SFloatPoint{3, 4.25f}, &red);
  frame.DrawLineFCoords(0, 0, 1, 1, &red);
  // Of the three remap calls just the empty one is recorded.
  EXPECT_EQ(frame.calls, (Calls{"FillRect (1,2,3,4) " + r, "RemapRect (10,10,10,20)",
                                "DrawLineF 1.500000,2.000000-3.000000,4.250000 " + r,
                                "DrawLineF 0.000000,0.000000-1.000000,1.000000 " + r}));
}

TEST(FrameInterface, ClassRecordAndDefaults) {
  CClassInfo* info = CFrameInterface::SGetClassInfo();
  EXPECT_STREQ(info->GetName(), "CFrameInterface");
  EXPECT_TRUE(info->IsAbstract());
  EXPECT_FALSE(info->CanCreate());
  EXPECT_EQ(info->GetBase(), CObject::SGetClassInfo());
  CRecordingFrame frame;
  EXPECT_EQ(frame.GetUnderlyingFrame(), &frame);
  EXPECT_EQ(frame.GetPalette(), nullptr);
}
