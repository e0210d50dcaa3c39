#include <gtest/gtest.h>

#include "graphics/frame/lines/line_clipping.h"
#include "graphics/frame/rect.h"

// Found by argument lookup: Rect lives in the global namespace.
static std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

constexpr Rect kBounds{0, 0, 100, 100};

}  // namespace

TEST(RectClipping, IntersectRect) {
  const struct {
    Rect in;
    bool answer;
    Rect out;
  } cases[] = {
      {{10, 10, 20, 20}, true, {10, 10, 20, 20}},      // inside
      {{-5, -5, 200, 50}, true, {0, 0, 100, 50}},      // cut on three sides
      {{0, 0, 100, 100}, true, {0, 0, 100, 100}},      // touching every edge
      {{100, 10, 120, 20}, false, {100, 10, 100, 20}}, // touching the right edge from outside
      {{5, 5, 5, 10}, true, {5, 5, 5, 10}},            // empty from the start, left alone
      {{5, -20, 10, -10}, false, {5, 0, 10, -10}},     // above: stops at the first edge
      {{-30, 5, -10, 200}, false, {0, 5, -10, 100}},   // left: top and bottom already cut
  };
  for (const auto& c : cases) {
    Rect r = c.in;
    EXPECT_EQ(IntersectRect(&kBounds, &r), c.answer) << c.in;
    EXPECT_EQ(r, c.out) << c.in;
  }
  static_assert([] {
    Rect r{-1, -1, 5, 5};
    return IntersectRect(&kBounds, &r) && r == Rect{0, 0, 5, 5};
  }());
}

TEST(RectClipping, ClipRectPairMovesTheSourceWithTheTarget) {
  const struct {
    Rect source, target;
    bool answer;
    Rect sourceOut, targetOut;
  } cases[] = {
      {{0, 0, 50, 50}, {-10, 90, 40, 140}, true, {10, 0, 50, 10}, {0, 90, 40, 100}},
      {{0, 0, 20, 20}, {10, 10, 30, 30}, true, {0, 0, 20, 20}, {10, 10, 30, 30}},
      {{0, 0, 20, 20}, {90, -5, 110, 15}, true, {0, 5, 10, 20}, {90, 0, 100, 15}},
      // Entirely left: false at the left edge, top and bottom already cut.
      {{0, 0, 20, 200}, {-40, -50, -20, 150}, false, {40, 50, 20, 150}, {0, 0, -20, 100}},
      // Touching the bottom edge from below.
      {{0, 0, 5, 5}, {0, 100, 5, 105}, false, {0, 0, 5, 0}, {0, 100, 5, 100}},
  };
  for (const auto& c : cases) {
    Rect s = c.source, t = c.target;
    EXPECT_EQ(ClipRectPair(&kBounds, &s, &t), c.answer) << c.target;
    EXPECT_EQ(s, c.sourceOut) << c.target;
    EXPECT_EQ(t, c.targetOut) << c.target;
  }
}

TEST(LineClipping, IntegerLines) {
  const struct {
    int32_t x1, y1, x2, y2;
    bool answer;
    int32_t cx1, cy1, cx2, cy2;
  } cases[] = {
      {10, 20, 30, 40, true, 10, 20, 30, 40},        // inside: unchanged
      {-50, 50, 150, 50, true, 0, 50, 99, 50},       // horizontal
      {150, 50, -50, 50, true, 99, 50, 0, 50},       // horizontal, reversed
      {50, -20, 50, 200, true, 50, 0, 50, 99},       // vertical
      {-10, -10, -5, 200, false, -10, -10, -5, 200}, // both left
      {-10, -10, 110, 110, true, 0, 0, 99, 99},      // diagonal through both corners
      {50, 50, 150, 100, true, 50, 50, 99, 74},      // one end inside
      {-20, 40, 40, -20, true, 0, 20, 20, 0},        // cuts the top-left corner
      {-30, 10, 10, -30, false, -30, 10, 10, -30},   // misses the corner
      {120, -10, 120, 50, false, 120, -10, 120, 50}, // vertical, right of the window
      {0, 100, 99, 100, false, 0, 100, 99, 100},     // on the excluded bottom edge
  };
  for (const auto& c : cases) {
    int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    EXPECT_EQ(ClipLine(&kBounds, &x1, &y1, &x2, &y2), c.answer)
        << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    EXPECT_EQ(x1, c.cx1) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    EXPECT_EQ(y1, c.cy1);
    EXPECT_EQ(x2, c.cx2);
    EXPECT_EQ(y2, c.cy2);
  }
}

TEST(LineClipping, FarEndsAtTheLimits) {
  // Lines from far beyond the window are cut without overflowing.
  int32_t x1 = -2000000000, y1 = 50, x2 = 2000000000, y2 = 51;
  EXPECT_TRUE(ClipLine(&kBounds, &x1, &y1, &x2, &y2));
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(x2, 99);
  // This one rises across the whole int range and passes below the window.
  x1 = INT32_MIN, y1 = 98, x2 = INT32_MAX, y2 = 300;
  EXPECT_FALSE(ClipLine(&kBounds, &x1, &y1, &x2, &y2));
  EXPECT_EQ(x1, INT32_MIN);
  EXPECT_EQ(y2, 300);
}

TEST(LineClipping, FloatLines) {
  const FloatRect window{0, 0, 100, 100};
  const struct {
    float x1, y1, x2, y2;
    bool answer;
    float cx1, cy1, cx2, cy2;
  } cases[] = {
      {-50.5f, 50, 150, 50, true, 0, 50, 99, 50},
      {50, -20, 50, 200, true, 50, 0, 50, 99},
      {-10, 0, 10, 5, true, 0, 2.5f, 10, 5},  // not truncated
      {-10, -10, 110, 110, true, 0, 0, 99, 99},
      {-10, -10, -5, 200, false, -10, -10, -5, 200},
      {99.5f, 10, 99.5f, 20, true, 99.5f, 10, 99.5f, 20},  // inside: x < right
  };
  for (const auto& c : cases) {
    float x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    EXPECT_EQ(ClipLineFloat(&window, &x1, &y1, &x2, &y2), c.answer) << c.x1 << "," << c.y1;
    EXPECT_FLOAT_EQ(x1, c.cx1) << c.x1 << "," << c.y1;
    EXPECT_FLOAT_EQ(y1, c.cy1);
    EXPECT_FLOAT_EQ(x2, c.cx2);
    EXPECT_FLOAT_EQ(y2, c.cy2);
  }
}

TEST(LineClipping, PointToEdgeTakesTheEdgesInOrder) {
  // The moving end is above and right of the window: the top edge is tried
  // first and lands outside, the right edge then lands inside.
  int32_t x = 200, y = -10;
  ClipPointToEdge(&kBounds, 50, 50, &x, &y, 1 | 2);
  EXPECT_EQ(x, 99);
  EXPECT_EQ(y, 30);
  float fx = 200, fy = -10;
  const FloatRect window{0, 0, 100, 100};
  ClipPointToEdgeF(&window, 50, 50, &fx, &fy, 1 | 2);
  EXPECT_FLOAT_EQ(fx, 99);
  EXPECT_FLOAT_EQ(fy, 30.4f);
}
