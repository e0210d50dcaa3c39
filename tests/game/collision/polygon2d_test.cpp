#include "game/collision/polygon2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/graphics/support/recording_frame.h"

namespace {

using Point = Polygon2D::Point;

Polygon2D Outline(std::initializer_list<Point> points) {
  Polygon2D polygon;
  for (const Point& p : points) polygon.InsertPoint(p.x, p.y);
  return polygon;
}

// The closed 16 by 8 box, listed clockwise on the screen.
Polygon2D Box() { return Outline({{0, 0}, {16, 0}, {16, 8}, {0, 8}, {0, 0}}); }

std::vector<Point> PointsOf(const Polygon2D& polygon) {
  return std::vector<Point>(polygon.GetPoints(), polygon.GetPoints() + polygon.GetCount());
}

TEST(Polygon2D, AClosedBoxHasItsBoundsNormalsCentreAndFlags) {
  const Polygon2D box = Box();
  ASSERT_EQ(box.GetCount(), 5u);
  EXPECT_TRUE(box.IsClosed());
  EXPECT_EQ(box.GetBounds(), (Rect{0, 0, 16, 8}));
  ASSERT_EQ(box.GetEdgeCount(), 4u);
  const Point normals[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  const float lengths[] = {16, 8, 16, 8};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(box.GetEdge(i).normal, normals[i]) << i;
    EXPECT_EQ(box.GetEdgeLength(i), lengths[i]) << i;
  }
  EXPECT_EQ(box.GetCentre(), (Point{8, 4}));
  EXPECT_EQ(box.GetFlags(), Polygon2D::kFlagFullTurn);
  EXPECT_EQ(box.GetPathLength(), 48.0f);
  EXPECT_EQ(box.GetPathLength(2), 24.0f);
  EXPECT_EQ(box.GetPathLength(9), 48.0f);

  // Listed the other way round the normals point in and the turns sum to -2pi.
  const Polygon2D reversed = Outline({{0, 0}, {0, 8}, {16, 8}, {16, 0}, {0, 0}});
  EXPECT_EQ(reversed.GetEdge(0).normal, (Point{1, 0}));
  EXPECT_EQ(reversed.GetFlags(), 0u);

  // An L shape turns both ways.
  const Polygon2D ell = Outline({{0, 0}, {4, 0}, {4, 4}, {8, 4}, {8, 8}, {0, 8}, {0, 0}});
  EXPECT_EQ(ell.GetFlags(), Polygon2D::kFlagFullTurn | Polygon2D::kFlagTurnsBothWays);
  EXPECT_TRUE(ell.ContainsPoint(2, 6));
  EXPECT_TRUE(ell.ContainsPoint(2, 2));
  EXPECT_FALSE(ell.ContainsPoint(6, 2));  // the notch
}

TEST(Polygon2D, SmallAndDegenerateOutlines) {
  Polygon2D empty;
  EXPECT_EQ(empty.GetCount(), 0u);
  EXPECT_EQ(empty.GetBounds(), (Rect{0, 0, 0, 0}));
  EXPECT_EQ(empty.GetCentre(), (Point{0, 0}));
  EXPECT_FALSE(empty.IsClosed());
  EXPECT_FALSE(empty.ContainsPoint(0, 0));
  EXPECT_EQ(empty.FindNearestPoint({0, 0}, nullptr), -1);

  // One point: bounds one pixel wide and high, no edges, contains nothing.
  const Polygon2D dot = Outline({{2.5f, -3.5f}});
  EXPECT_EQ(dot.GetBounds(), (Rect{2, -4, 3, -3}));
  EXPECT_EQ(dot.GetEdgeCount(), 0u);
  EXPECT_EQ(dot.GetCentre(), (Point{2.5f, -3.5f}));
  EXPECT_FALSE(dot.ContainsPoint(2.5f, -3.5f));
  const Polygon2D whole = Outline({{3, 3}});
  EXPECT_EQ(whole.GetBounds(), (Rect{3, 3, 4, 4}));

  // An edge of length 0 gets the normal (0, 1).
  Polygon2D twice = Outline({{1, 1}, {5, 1}});
  twice.SetPoint(1, 1, 1);
  EXPECT_TRUE(twice.IsClosed());
  EXPECT_EQ(twice.GetEdge(0).normal, (Point{0, 1}));
  EXPECT_EQ(twice.GetEdge(0).length, 0.0f);
  Point out{-1, -1};
  twice.PointAlongEdge(0, 3, &out);
  EXPECT_EQ(out, (Point{1, 1}));

  // The centre averages all points but the closing one; an x near 0 is 0.
  EXPECT_EQ(Outline({{-0.1f, 0}, {0.14f, 2}, {0, 9}}).GetCentre(), (Point{0, 1}));
  EXPECT_FLOAT_EQ(Outline({{-0.3f, 0}, {0.1f, 2}, {0, 9}}).GetCentre().x, -0.1f);
}

TEST(Polygon2D, InsertingAtAnIndexSkipsRepeatsAndStopsAtTheLimit) {
  Polygon2D p = Outline({{0, 0}, {10, 0}});
  EXPECT_TRUE(p.InsertPoint(5, 5, 0));  // after point 0
  EXPECT_EQ(PointsOf(p), (std::vector<Point>{{0, 0}, {5, 5}, {10, 0}}));
  EXPECT_TRUE(p.InsertPoint(7, 7, 99));  // clamped: appends
  EXPECT_TRUE(p.InsertPoint(8, 8, -1));
  EXPECT_EQ(p.GetCount(), 5u);
  // Equal to the point it would follow: nothing changes.
  EXPECT_FALSE(p.InsertPoint(5, 5, 1));
  EXPECT_FALSE(p.InsertPoint(8, 8));
  EXPECT_EQ(p.GetCount(), 5u);
  // Equal to some other point is fine.
  EXPECT_TRUE(p.InsertPoint(0, 0));
  EXPECT_TRUE(p.IsClosed());

  Polygon2D full;
  for (uint32_t i = 0; i < Polygon2D::kMaxPoints; ++i) ASSERT_TRUE(full.InsertPoint(static_cast<float>(i), 0));
  EXPECT_FALSE(full.InsertPoint(-1, -1));
  EXPECT_EQ(full.GetCount(), Polygon2D::kMaxPoints);
  full.Close();
  EXPECT_FALSE(full.IsClosed());

  const Point many[Polygon2D::kMaxPoints + 1] = {};
  Polygon2D set = Box();
  EXPECT_FALSE(set.SetPoints(many, Polygon2D::kMaxPoints + 1));
  EXPECT_EQ(set.GetCount(), 5u);
  EXPECT_TRUE(set.SetPoints(many, 3));  // taken as they are, repeats and all
  EXPECT_EQ(set.GetCount(), 3u);
}

TEST(Polygon2D, EditsKeepAClosedOutlineClosed) {
  Polygon2D p = Outline({{0, 0}, {16, 0}, {16, 8}});
  p.Close();
  EXPECT_TRUE(p.IsClosed());
  EXPECT_EQ(p.GetCount(), 4u);
  p.Close();  // already closed
  EXPECT_EQ(p.GetCount(), 4u);

  p.SetPoint(0, -2, -2);
  EXPECT_EQ(p.GetPoint(3), (Point{-2, -2}));
  p.MovePoint(3, 1, 0);
  EXPECT_EQ(p.GetPoint(0), (Point{-1, -2}));
  EXPECT_EQ(p.GetBounds(), (Rect{-1, -2, 16, 8}));

  p.RemovePoint(0);
  EXPECT_EQ(PointsOf(p), (std::vector<Point>{{16, 0}, {16, 8}, {16, 0}}));
  EXPECT_TRUE(p.IsClosed());
  p.RemovePoint(7);  // out of range
  EXPECT_EQ(p.GetCount(), 3u);

  // Open outlines move one point only.
  Polygon2D open = Outline({{0, 0}, {4, 0}, {4, 4}});
  open.SetPoint(0, 1, 1);
  EXPECT_EQ(PointsOf(open), (std::vector<Point>{{1, 1}, {4, 0}, {4, 4}}));
  open.RemovePoint(2);
  EXPECT_EQ(open.GetEdgeCount(), 1u);

  // Copies are deep.
  Polygon2D copy = p;
  copy.SetPoint(1, 50, 50);
  EXPECT_EQ(p.GetPoint(1), (Point{16, 8}));
  Polygon2D points;
  points.CopyPoints(copy);
  EXPECT_EQ(PointsOf(points), PointsOf(copy));
  EXPECT_EQ(points.GetBounds(), copy.GetBounds());
  p.Clear();
  EXPECT_EQ(p.GetCount(), 0u);
  EXPECT_EQ(p.GetBounds(), (Rect{0, 0, 0, 0}));
}

TEST(Polygon2D, PointQueries) {
  const Polygon2D box = Box();
  const struct {
    float x, y;
    bool inside;
  } cases[] = {{8, 4, true},   {20, 4, false}, {1, 7, true},   {15.5f, 0.5f, true},
               {8, -1, false}, {-3, 4, false}, {8, 12, false}, {17, 9, false}};
  for (const auto& c : cases) EXPECT_EQ(box.ContainsPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;

  // Near an edge from outside, or inside.
  EXPECT_TRUE(box.HitTest(8, -0.5f, 1));
  EXPECT_TRUE(box.HitTest(8, 4, 1));
  EXPECT_FALSE(box.HitTest(8, -1.5f, 1));
  EXPECT_FALSE(box.HitTest(30, 4, 1));

  float squared = -1;
  EXPECT_EQ(box.FindNearestPoint({15, 7}, &squared), 2);
  EXPECT_EQ(squared, 2.0f);
  EXPECT_EQ(box.FindNearestPoint({15, 7}, nullptr, 2), 1);  // skipping the nearest
  EXPECT_EQ(box.FindNearestPoint({-1, -1}, nullptr), 0);    // the closing copy never answers
  EXPECT_EQ(box.FindNearestPoint({20000, 0}, nullptr), -1);  // beyond 10000 pixels

  float distance = -1, along = -1;
  EXPECT_EQ(box.FindEdgeHitByCircle({16.5f, 3}, 1, &distance, -1, &along), 1);
  EXPECT_FLOAT_EQ(distance, 0.5f);
  EXPECT_FLOAT_EQ(along, 3.0f);
  EXPECT_EQ(box.FindEdgeHitByCircle({16.5f, 3}, 1, nullptr, 1, nullptr), -1);  // edge 0 only
  EXPECT_EQ(box.FindEdgeHitByCircle({8, 4}, 1, nullptr), -1);
  // Nearest of two: the corner's edges are both within reach.
  EXPECT_EQ(box.FindEdgeHitByCircle({15.8f, -0.4f}, 1, &distance), 0);
  EXPECT_FLOAT_EQ(distance, 0.4f);

  Point along5{};
  box.PointAlongEdge(1, 2, &along5);
  EXPECT_EQ(along5, (Point{16, 2}));
}

TEST(Polygon2D, BoundsAtAPositionAndAlongAMotion) {
  const Polygon2D box = Box();
  Rect at{};
  box.GetBoundsAt({10.4f, -3.6f}, &at);
  EXPECT_EQ(at, (Rect{10, -4, 26, 4}));

  CollisionMotion motion;
  motion.SetMotion({3.5f, 0});
  box.GetSweptBounds({0, 0}, motion, &at);
  EXPECT_EQ(at, (Rect{-1, -1, 21, 9}));
  motion.SetMotion({0, -3});
  box.GetSweptBounds({0, 0}, motion, &at);
  EXPECT_EQ(at, (Rect{-1, -4, 17, 9}));
  motion.SetMotion({-2, 0});
  box.GetSweptBounds({1.6f, 0}, motion, &at);
  EXPECT_EQ(at, (Rect{-1, -1, 19, 9}));

  const Polygon2D dot = Outline({{0, 0}});
  // Ending just short of the box (with the margin): no overlap; a pixel further: overlap.
  EXPECT_FALSE(dot.SweptBoundsOverlap({-10, 4}, box, {0, 0}, {7.5f, 0}, 1));
  EXPECT_TRUE(dot.SweptBoundsOverlap({-10, 4}, box, {0, 0}, {8.5f, 0}, 1));
  EXPECT_TRUE(dot.SweptBoundsOverlap({-10, 4}, box, {0, 0}, {7.5f, 0}, 2));
  EXPECT_TRUE(dot.SweptBoundsOverlap({30, 4}, box, {20, 0}, {0, 0}, 0));
}

// The broad test answers far boxes from the unrounded sums and the rest
// from the rounded box; the rounded test alone must agree everywhere:
// positions on and near whole and half pixels around every edge of the
// other box, margins from -1 to 3, motions both ways, far out where
// rounding saturates, and sums that are not numbers.
TEST(Polygon2D, BroadTestAgreesWithTheRoundedBoxEverywhere) {
  const Polygon2D box = Polygon2D::CenteredRectangle(16.0f, 9.0f);
  Polygon2D ball;
  for (int i = 0; i < 8; ++i)
    ball.InsertPoint(5.0f * std::cos(static_cast<float>(i) * 0.785398f), 5.0f * std::sin(static_cast<float>(i) * 0.785398f));
  ball.Close();
  uint32_t state = 12345;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  const float nan = std::nanf("");
  const float special[] = {0.0f, 1e9f, -1e9f, 3e9f, -3e9f, 1.0737418e9f, nan, INFINITY, -INFINITY};
  int disagreements = 0;
  int near = 0;
  for (int i = 0; i < 200000; ++i) {
    // Steps of a quarter pixel around the other box, and now and then a
    // special value.
    auto coordinate = [&](float spread) {
      const uint32_t r = next();
      if (r % 97 == 0) return special[r / 97 % 9];
      return (static_cast<float>(r % 4096) - 2048.0f) * spread / 2048.0f + 0.25f * static_cast<float>(r % 3);
    };
    const Vector2F position{coordinate(40.0f), coordinate(30.0f)};
    const Vector2F other{coordinate(4.0f), coordinate(4.0f)};
    const Vector2F motion{coordinate(12.0f), coordinate(12.0f)};
    const int32_t margin = static_cast<int32_t>(next() % 5) - 1;
    const bool rounded = ball.SweptBoundsOverlapRounded(position, box, other, motion, margin);
    near += rounded;
    disagreements += ball.SweptBoundsOverlap(position, box, other, motion, margin) != rounded;
  }
  EXPECT_EQ(disagreements, 0);
  EXPECT_GT(near, 20000);  // both answers were tested often
}

TEST(Polygon2D, InsetMovesEdgesAlongTheirNormals) {
  Polygon2D box = Box();
  box.Inset(-1);
  EXPECT_EQ(PointsOf(box), (std::vector<Point>{{1, 1}, {15, 1}, {15, 7}, {1, 7}, {1, 1}}));
  EXPECT_TRUE(box.IsClosed());
  box.Inset(3);
  EXPECT_EQ(PointsOf(box), (std::vector<Point>{{-2, -2}, {18, -2}, {18, 10}, {-2, 10}, {-2, -2}}));

  // A straight run: the middle point's edges are parallel, so it stays; the
  // ends move with their edge.
  Polygon2D line = Outline({{0, 0}, {5, 0}, {10, 0}});
  line.Inset(2);
  EXPECT_EQ(PointsOf(line), (std::vector<Point>{{0, -2}, {5, 0}, {10, -2}}));
}

TEST(Polygon2D, StaticOverlap) {
  const Polygon2D box = Box();
  const Polygon2D small = Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  const struct {
    const char* what;
    Point at;
    bool overlaps;
  } cases[] = {
      {"inside", {7, 3}, true},
      {"across the right side", {15, 3}, true},
      {"corner on corner", {16, 8}, true},
      {"apart", {19, 3}, false},
      {"beyond the margin", {30, 30}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(small.Overlaps(c.at, box, {0, 0}), c.overlaps) << c.what;
    EXPECT_EQ(box.Overlaps({0, 0}, small, c.at), c.overlaps) << c.what;
  }
  // A box around the other: the other's points are inside.
  EXPECT_TRUE(box.Overlaps({-7, -3}, small, {0, 0}));
  // Crossing bars: no point of either inside the other.
  const Polygon2D bar = Outline({{0, 0}, {20, 0}, {20, 2}, {0, 2}, {0, 0}});
  const Polygon2D post = Outline({{0, 0}, {2, 0}, {2, 20}, {0, 20}, {0, 0}});
  EXPECT_TRUE(bar.Overlaps({0, 9}, post, {9, 0}));
  EXPECT_FALSE(Polygon2D().Overlaps({0, 0}, box, {0, 0}));
}

// Records single pixels too.
class CPixelRecordingFrame : public CRecordingFrame {
 public:
  void PlotPixel(int32_t x, int32_t y, const Color* color) override {
    calls.push_back("PlotPixel " + std::to_string(x) + "," + std::to_string(y) + " " + Text(color));
  }
};

std::vector<std::string>* g_Labels = nullptr;
void RecordLabel(CFrameInterface&, int32_t x, int32_t y, int32_t number) {
  g_Labels->push_back(std::to_string(number) + "@" + std::to_string(x) + "," + std::to_string(y));
}

TEST(Polygon2D, DrawingEdgesMarkersAndEdgeNumbers) {
  const Color red(255, 0, 0, 255);
  const std::string colour = CRecordingFrame::Text(&red);
  CPixelRecordingFrame frame;
  Outline({{0, 0}, {16, 0}, {16, 8}}).Draw(frame, 10, 20.5f, &red, false);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{
                             "DrawLineF 10.000000,20.500000-26.000000,20.500000 " + colour,
                             "DrawLineF 26.000000,20.500000-26.000000,28.500000 " + colour,
                         }));

  // The last point left out, as while an outline is being drawn.
  frame.calls.clear();
  Box().Draw(frame, 0, 0, &red, false, 2);
  EXPECT_EQ(frame.calls.size(), 2u);

  // One point: its pixel and the square 5 pixels around it.
  frame.calls.clear();
  Outline({{2.5f, -3.5f}}).Draw(frame, 10, 10, &red, true);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{
                             "PlotPixel 12,6 " + colour,
                             "DrawLine 7,1-17,1 " + colour,
                             "DrawLine 7,11-17,11 " + colour,
                             "DrawLine 7,1-7,11 " + colour,
                             "DrawLine 17,1-17,11 " + colour,
                         }));

  // Edge numbers need the label font: half its size out along the normal,
  // then half its size up.
  std::vector<std::string> labels;
  g_Labels = &labels;
  frame.calls.clear();
  Box().Draw(frame, 100, 50, &red, true);
  EXPECT_TRUE(labels.empty());
  const PolygonEdgeLabelFont font{10, &RecordLabel};
  SetPolygonEdgeLabelFont(&font);
  Box().Draw(frame, 100, 50, &red, true);
  EXPECT_EQ(labels, (std::vector<std::string>{"0@100,40", "1@121,45", "2@116,58", "3@95,53"}));
  labels.clear();
  Box().Draw(frame, 100, 50, &red, false);
  EXPECT_TRUE(labels.empty());
  SetPolygonEdgeLabelFont(nullptr);
  Box().Draw(frame, 100, 50, &red, true);
  EXPECT_TRUE(labels.empty());
  g_Labels = nullptr;
}

}  // namespace
