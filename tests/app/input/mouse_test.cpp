/*
 * Checks the mouse through its public calls, with the null platform backend standing in for the
 * real pointer and event queue. The first tests feed wheel amounts, queued button events and
 * elapsed times, then read back buttons, position, animation state and whether the system arrow is
 * shown. The last ones draw a small sequence into a 10 by 10 target and inspect its pixels and the
 * reported rectangle. System cursor visibility and pointer warps live in the platform layer,
 * outside any one CMouse, so tests set or drain them before asserting.
 */
#include "app/input/mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/app_context.h"
#include "app/entry.h"
#include "blit/blit_types.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/sequences/sequence.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"

namespace {

// A sequence of `frames` null entries at the rate: all the animation reads.
class FakeSequence : public CSequence {
 public:
  // Null entries still count as frames, so the length and rate are enough to drive the animation
  // without pixels.
  FakeSequence(int frames, float fps) {
    for (int i = 0; i < frames; ++i) AddFrame(nullptr);
    SetFramesPerSecond(fps);
  }
};

// A fresh app context: a new mouse, the window inactive, the pump idle.
class Mouse : public testing::Test {
 protected:
  CAppContext app_;
};

TEST_F(Mouse, BuildingItRemovesTheSystemCursor) {
  // Shown first, so that the hidden state below can only come from the constructor.
  platform::ShowSystemCursor(true);
  CMouse built;  // the program's own was built by whichever test came first
  EXPECT_FALSE(platform::IsSystemCursorShown());
}

TEST_F(Mouse, WheelFractionsCarryOver) {
  CMouse& m = GetMouse();
  m.AddWheel(2.5f);
  // Whole clicks are cut toward zero and the remainder keeps its sign: 2.5 gives 2 and leaves 0.5,
  // while -1.5 gives -1 and leaves -0.5. Rounding down would give -2 there. The amounts are exact
  // in binary, so no error builds up over the calls.
  EXPECT_EQ(m.TakeWheelClicks(), 2);
  EXPECT_FLOAT_EQ(m.GetWheel(), 0.5f);
  m.AddWheel(-2.0f);  // -1.5
  EXPECT_EQ(m.TakeWheelClicks(), -1);
  EXPECT_FLOAT_EQ(m.GetWheel(), -0.5f);
  m.AddWheel(0.75f);  // 0.25
  EXPECT_EQ(m.TakeWheelClicks(), 0);
  m.AddWheel(0.75f);  // 1.0
  EXPECT_EQ(m.TakeWheelClicks(), 1);
  EXPECT_FLOAT_EQ(m.GetWheel(), 0.0f);
}

TEST_F(Mouse, DoubleClickIsReadOnceAndClearsTheHeldBit) {
  MainWindowProc(platform::ActivateEvent(true, false));
  // The left event carries the double-click flag and the right one is a plain press, yet both set
  // their held bit: 1 for left, 2 for right.
  platform::QueueNullEvents({platform::MouseButtonEvent(platform::MouseButton::Left, true, true),
                             platform::MouseButtonEvent(platform::MouseButton::Right, true)});
  CMouse& m = GetMouse();
  ProcessSystemEvents();
  EXPECT_EQ(m.GetButtons(), 1 | 2);
  EXPECT_FALSE(m.WasDoubleClicked(2));  // right was pressed, not double-clicked
  EXPECT_EQ(m.GetButtons(), 1 | 2);
  // One matching bit of the mask is enough: 4 was never pressed. The successful read clears bit 1
  // from the held buttons as well as from the double clicks, which leaves only 2; the failed read
  // above cleared nothing.
  EXPECT_TRUE(m.WasDoubleClicked(1 | 4));
  EXPECT_EQ(m.GetButtons(), 2);
  EXPECT_EQ(m.GetDoubleClicks(), 0);
  EXPECT_FALSE(m.WasDoubleClicked(1));
}

TEST_F(Mouse, SetPositionMovesThePointerToo) {
  CMouse& m = GetMouse();
  int x = 0, y = 0;
  // Drains a warp left from earlier, so the one taken below is the one SetPosition made.
  platform::TakeNullMouseWarp(x, y);
  m.SetPosition(120, 45);
  m.GetPositionXY(x, y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 45);
  // Zeroed so that the values checked next come from the warp and not from GetPositionXY.
  x = y = 0;
  ASSERT_TRUE(platform::TakeNullMouseWarp(x, y));
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 45);
  m.UpdatePosition(3, 4);  // the pump's update moves nothing
  EXPECT_FALSE(platform::TakeNullMouseWarp(x, y));
}

TEST_F(Mouse, CursorAnimationSetsDoneAtTheEndAndWrapsOnlyWhenLooping) {
  FakeSequence four(4, 10.0f);  // frames 0..3, 10 frames per second
  struct Row {
    bool loop, reverse;
    // 0.25 s at 10 frames per second is 2.5 frames: 0 + 2.5 forward, 3 - 2.5 = 0.5 in reverse.
    float firstPosition;  // after 0.25 s
    // Two more frames reach 4.5 forward or -1.5 in reverse. A looping cursor restarts exactly at
    // its starting frame, the overshoot dropped (0, not 0.5); one that does not loop stays on its
    // last frame reached, 3 or 0.
    float endPosition;    // after another 0.2 s, past the end
  };
  for (const Row& r : {Row{true, false, 2.5f, 0.0f}, Row{false, false, 2.5f, 3.0f}, Row{true, true, 0.5f, 3.0f},
                       Row{false, true, 0.5f, 0.0f}}) {
    CMouse m;
    m.SetCursorSequence(&four, r.loop, r.reverse);
    EXPECT_FLOAT_EQ(m.GetFramePosition(), r.reverse ? 3.0f : 0.0f);
    m.AnimateCursor(0.25f);
    EXPECT_FLOAT_EQ(m.GetFramePosition(), r.firstPosition) << r.loop << r.reverse;
    EXPECT_FALSE(m.IsCursorDone());
    m.AnimateCursor(0.2f);
    // Done is set on reaching the end even when the cursor loops, so it does not mean that the
    // animation has stopped.
    EXPECT_TRUE(m.IsCursorDone()) << r.loop << r.reverse;
    EXPECT_FLOAT_EQ(m.GetFramePosition(), r.endPosition) << r.loop << r.reverse;
  }

  // No sequence, or a single frame: done at once.
  FakeSequence one(1, 10.0f);
  CMouse none;
  none.AnimateCursor(0.01f);
  EXPECT_TRUE(none.IsCursorDone());
  CMouse single;
  single.SetCursorSequence(&one, true, false);
  single.AnimateCursor(0.01f);
  EXPECT_TRUE(single.IsCursorDone());
  EXPECT_FLOAT_EQ(single.GetFramePosition(), 0.0f);
}

TEST_F(Mouse, NewSequenceKeepsAPositionThatStillFits) {
  FakeSequence eight(8, 10.0f), two(2, 10.0f);
  CMouse m;
  EXPECT_EQ(m.SetCursorSequence(&eight, true, false), nullptr);
  m.AnimateCursor(0.55f);  // 5.5
  // The setter returns the sequence it replaces. Position 5.5 lies within eight frames and is
  // kept; two frames cannot hold it, so it goes back to 0.
  EXPECT_EQ(m.SetCursorSequence(&eight, true, false), &eight);
  EXPECT_FLOAT_EQ(m.GetFramePosition(), 5.5f);
  EXPECT_EQ(m.SetCursorSequence(&two, true, false), &eight);
  EXPECT_FLOAT_EQ(m.GetFramePosition(), 0.0f);
  // Position 0 would fit eight frames too, but here the reverse start puts it on the last frame,
  // 7.
  m.SetCursorSequence(&eight, true, true);
  EXPECT_FLOAT_EQ(m.GetFramePosition(), 7.0f);
}

TEST_F(Mouse, SystemArrowShowsInSystemModeOrForAVisibleCursorWithoutSequence) {
  FakeSequence seq(3, 10.0f);
  struct Row {
    bool visible, systemMode, hasSequence, arrow;
  };
  // All eight combinations; the arrow is expected when systemMode || (visible && !hasSequence).
  const Row rows[] = {
      {true, false, false, true},  {true, false, true, false}, {true, true, false, true},  {true, true, true, true},
      {false, false, false, false}, {false, false, true, false}, {false, true, false, true}, {false, true, true, true},
  };
  for (const Row& r : rows) {
    CMouse m;
    m.SetCursorSequence(r.hasSequence ? &seq : nullptr, true, false);
    if (r.systemMode) m.EnterSystemCursorMode();
    m.SetCursorVisible(r.visible);
    m.UpdateSystemCursor();
    EXPECT_EQ(platform::IsSystemCursorShown(), r.arrow)
        << "visible " << r.visible << " system mode " << r.systemMode << " sequence " << r.hasSequence;
  }

  // Each change of an input applies the rule at once.
  CMouse m;
  m.SetCursorSequence(&seq, true, false);
  m.ShowCursor();
  EXPECT_FALSE(platform::IsSystemCursorShown());
  m.EnterSystemCursorMode();
  EXPECT_TRUE(platform::IsSystemCursorShown());
  m.LeaveSystemCursorMode();
  EXPECT_FALSE(platform::IsSystemCursorShown());
  m.SetCursorSequence(nullptr, true, false);
  EXPECT_TRUE(platform::IsSystemCursorShown());
  // Returns the previous visibility: true on this call, false on the repeated one below.
  EXPECT_TRUE(m.SetCursorVisible(false));
  EXPECT_FALSE(platform::IsSystemCursorShown());
  EXPECT_FALSE(m.SetCursorVisible(false));
}

}  // namespace

namespace {

// A 16-bit frame of one colour whose hot spot is (hotX, hotY).
CFrame* SolidFrame(int32_t width, int32_t height, uint16_t colour, int32_t hotX, int32_t hotY) {
  auto* frame = new CFrame;
  frame->Create(width, height, 16);
  auto* pixels = reinterpret_cast<uint16_t*>(frame->GetPixels());
  for (int32_t i = 0; i < width * height; ++i) pixels[i] = colour;
  // The offset is the hot spot negated: with hot spot (1, 1) and the mouse at (5, 5), the top left
  // pixel lands on (4, 4).
  frame->SetOffset(-hotX, -hotY);
  return frame;
}

// The target's pixels as rows of colours.
std::vector<uint16_t> Pixels(CFrame& target) {
  // Reads the rows as one unbroken run of 16-bit pixels, with no padding between them.
  const auto* pixels = reinterpret_cast<const uint16_t*>(target.GetPixels());
  return std::vector<uint16_t>(pixels, pixels + target.GetWidth() * target.GetHeight());
}

class MouseCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blit types must be registered before the lookup by name below can find the normal one.
    SetUpBlitTypes();
    m_Sequence.AddFrame(SolidFrame(4, 3, 0x1111, 1, 1));
    m_Sequence.AddFrame(SolidFrame(2, 2, 0x2222, 0, 0));
    // A null last entry, where a reversed cursor starts; the null frame test relies on it being
    // last.
    m_Sequence.AddFrame(nullptr);
    m_Sequence.SetFramesPerSecond(10.0f);
    m_Sequence.SetLoading(true);
    m_Sequence.SetBlitType(GetBlitTypeList().VirtualArray_Find(kRegisteredBlitTypeNames[kBlitTypeNormal]));
    m_Target.Create(10, 10, 16);
    // Clears all 10 x 10 pixels to 0, a colour neither frame uses, so any drawn pixel can be
    // counted.
    std::fill_n(reinterpret_cast<uint16_t*>(m_Target.GetPixels()), 100, uint16_t{0});
  }
  // The colour at (x, y) of the target.
  uint16_t At(int x, int y) { return Pixels(m_Target)[static_cast<size_t>(y * 10 + x)]; }
  int Count(uint16_t colour) {
    const std::vector<uint16_t> pixels = Pixels(m_Target);
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
  }

  CSequence m_Sequence;
  CFrame m_Target;
};

}  // namespace

TEST_F(MouseCursorTest, DrawsTheFrameOfThePositionWithItsHotSpotOnTheMouse) {
  CMouse m;
  m.UpdatePosition(5, 5);
  m.SetCursorSequence(&m_Sequence, true, false);
  m.ShowCursor();
  m.DrawCursor(m_Target);
  EXPECT_EQ(Count(0x1111), 12);
  EXPECT_EQ(At(4, 4), 0x1111);
  EXPECT_EQ(At(7, 6), 0x1111);
  EXPECT_EQ(At(3, 4), 0);
  EXPECT_EQ(At(8, 6), 0);
  Rect rect;
  ASSERT_TRUE(m.GetCursorRect(&rect));
  // Right and bottom are exclusive: the 4 by 3 frame covers x 4 to 7 and y 4 to 6.
  EXPECT_EQ(rect, (Rect{4, 4, 8, 7}));

  // 1.9 frames on: the whole part picks frame 1.
  m.AnimateCursor(0.19f);
  m.UpdatePosition(9, 8);
  m.DrawCursor(m_Target);
  // At (9, 8) the 2 by 2 frame spans columns 9 and 10, and column 10 is outside the target, so
  // only (9, 8) and (9, 9) are drawn. The rectangle below is still the full, uncut one.
  EXPECT_EQ(Count(0x2222), 2) << "cut by the target's edge";
  EXPECT_EQ(At(9, 9), 0x2222);
  ASSERT_TRUE(m.GetCursorRect(&rect));
  EXPECT_EQ(rect, (Rect{9, 8, 11, 10}));
}

TEST_F(MouseCursorTest, NothingIsDrawnHiddenWithoutASequenceOrOnANullFrame) {
  // Recognisable values, to show at the end that a failed GetCursorRect leaves the caller's
  // rectangle untouched.
  Rect rect{1, 2, 3, 4};
  CMouse hidden;
  hidden.SetCursorSequence(&m_Sequence, true, false);
  // ShowCursor is not called on this one: a new mouse starts with its cursor hidden.
  hidden.DrawCursor(m_Target);
  EXPECT_FALSE(hidden.GetCursorRect(&rect));

  CMouse none;
  none.ShowCursor();
  none.DrawCursor(m_Target);
  EXPECT_FALSE(none.GetCursorRect(&rect));

  CMouse onNull;
  onNull.ShowCursor();
  onNull.SetCursorSequence(&m_Sequence, true, true);  // starts on the last entry, null
  onNull.DrawCursor(m_Target);
  EXPECT_FALSE(onNull.GetCursorRect(&rect));

  EXPECT_EQ(Count(0), 100);
  EXPECT_EQ(rect, (Rect{1, 2, 3, 4}));
}
