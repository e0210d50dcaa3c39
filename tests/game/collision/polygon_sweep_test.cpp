// Swept collision: one point against edges, and polygon against polygon in
// both directions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/collision/polygon2d.h"

namespace {

using Point = Polygon2D::Point;

Polygon2D Outline(std::initializer_list<Point> points) {
  Polygon2D polygon;
  for (const Point& p : points) polygon.InsertPoint(p.x, p.y);
  return polygon;
}

// A floor from x = -20 to 20 at y = 0, its normal pointing up (0, -1).
Polygon2D Floor() { return Outline({{-20, 0}, {20, 0}}); }

CollisionMotion Motion(Point m) {
  CollisionMotion motion;
  motion.SetMotion(m);
  return motion;
}

TEST(CollisionMotion, SettingTheMotionGivesDirectionAndLength) {
  CollisionMotion motion;
  EXPECT_TRUE(motion.SetMotion({3, -4}));
  EXPECT_EQ(motion.length, 5.0f);
  EXPECT_EQ(motion.direction, (Point{0.6f, -0.8f}));
  EXPECT_FALSE(motion.SetMotion({0, 0}));
  EXPECT_EQ(motion.direction, (Point{0, 0}));
  EXPECT_EQ(CollisionResult().time, 1.0f);
}

struct LineCase {
  const char* what;
  Point start;
  Point motion;
  bool hits;
  float time;
  Point normal;
};

TEST(Polygon2D_CollideLine, TimeAndNormalOfFirstContact) {
  const float c = std::sqrt(0.75f);
  const LineCase cases[] = {
      // 10 pixels straight down onto the floor 5.5 below: the 1-pixel disc
      // touches after 4.5 pixels.
      {"onto the edge", {0, -5.5f}, {0, 10}, true, 0.45f, {0, -1}},
      {"slanting onto the edge", {-4, -5.5f}, {8, 6}, true, 0.75f, {0, -1}},
      {"short of the edge", {0, -5.5f}, {0, 4}, false, 1, {}},
      {"already touching", {0, -0.5f}, {0, 10}, true, -0.5f, {0, -1}},
      {"touching within the slack", {0, -1.005f}, {0, 3}, true, 0, {0, -1}},
      {"moving away", {0, -5.5f}, {0, -10}, false, 1, {}},
      {"from behind", {0, 5}, {0, -10}, false, 1, {}},
      // Nearly along the floor, passing half a pixel above its left end: only
      // the rounded end is touched, with the normal from the end to the point.
      {"grazing an end", {-25, -0.5f}, {10, 0.0001f}, true, (5 - c) / 10, {-c, -0.5f}},
      {"passing an end", {-25, -1.5f}, {10, 0.0001f}, false, 1, {}},
  };
  const Polygon2D floor = Floor();
  for (const LineCase& k : cases) {
    CollisionResult result;
    const CollisionMotion motion = Motion(k.motion);
    EXPECT_EQ(Polygon2D_CollideLine(floor, {0, 0}, k.start, motion, &result), k.hits) << k.what;
    if (!k.hits) {
      EXPECT_EQ(result.time, 1.0f) << k.what;
      continue;
    }
    EXPECT_NEAR(result.time, k.time, 2e-4f) << k.what;
    EXPECT_NEAR(result.normal.x, k.normal.x, 2e-4f) << k.what;
    EXPECT_NEAR(result.normal.y, k.normal.y, 2e-4f) << k.what;
    const Point travelled = result.time > 0 ? motion.motion * result.time : Point{0, 0};
    EXPECT_NEAR(result.travelled.x, travelled.x, 1e-3f) << k.what;
    EXPECT_NEAR(result.travelled.y, travelled.y, 1e-3f) << k.what;
    EXPECT_EQ(result.position, k.start + result.travelled) << k.what;
  }
}

TEST(Polygon2D_CollideLine, OnlyAnEarlierContactCountsAndThePolygonIsPlaced) {
  const Polygon2D floor = Floor();
  const CollisionMotion motion = Motion({0, 10});

  // A record that already holds an earlier contact is left alone.
  CollisionResult result;
  result.time = 0.3f;
  EXPECT_FALSE(Polygon2D_CollideLine(floor, {0, 0}, {0, -5.5f}, motion, &result));
  EXPECT_EQ(result.time, 0.3f);

  // The same sweep with the floor and the point both moved by (100, 50).
  result = CollisionResult();
  EXPECT_TRUE(Polygon2D_CollideLine(floor, {100, 50}, {100, 44.5f}, motion, &result));
  EXPECT_FLOAT_EQ(result.time, 0.45f);
  EXPECT_FLOAT_EQ(result.position.y, 49.0f);

  // Exactly parallel motion skips the edge: it faces neither way.
  result = CollisionResult();
  EXPECT_FALSE(Polygon2D_CollideLine(floor, {0, 0}, {-25, -0.5f}, Motion({10, 0}), &result));
}

TEST(Polygon2D_Collide, ABoxFallingOntoABrick) {
  // A 4 by 4 box 10 pixels above a 16 by 8 brick, falling 10: its bottom is 6
  // above the brick's top and stops a pixel short.
  const Polygon2D box = Outline({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  const Polygon2D brick = Outline({{0, 0}, {16, 0}, {16, 8}, {0, 8}, {0, 0}});
  CollisionResult result;
  ASSERT_TRUE(Polygon2D_Collide(box, {6, -10}, brick, {0, 0}, Motion({0, 10}), &result));
  EXPECT_FLOAT_EQ(result.time, 0.5f);
  EXPECT_EQ(result.normal, (Point{0, -1}));
  EXPECT_EQ(result.travelled, (Point{0, 5}));
  EXPECT_EQ(result.position, (Point{10, -1}));  // the first bottom corner swept

  // Resting half a pixel above it: a contact at the start.
  result = CollisionResult();
  ASSERT_TRUE(Polygon2D_Collide(box, {6, -4.5f}, brick, {0, 0}, Motion({0, 10}), &result));
  EXPECT_FLOAT_EQ(result.time, -0.5f);
  EXPECT_EQ(result.travelled, (Point{0, 0}));
  EXPECT_EQ(result.normal, (Point{0, -1}));

  // Missing it sideways, moving away, or swept boxes apart: no contact.
  const struct {
    Point at, motion;
  } misses[] = {{{20, -10}, {0, 10}}, {{6, -10}, {0, -10}}, {{6, -100}, {0, 10}}};
  for (const auto& m : misses) {
    result = CollisionResult();
    EXPECT_FALSE(Polygon2D_Collide(box, m.at, brick, {0, 0}, Motion(m.motion), &result)) << m.at.x << ", " << m.at.y;
    EXPECT_EQ(result.time, 1.0f);
  }
  // Polygons that cannot collide.
  result = CollisionResult();
  EXPECT_FALSE(Polygon2D_Collide(Polygon2D(), {6, -10}, brick, {0, 0}, Motion({0, 10}), &result));
  EXPECT_FALSE(Polygon2D_Collide(box, {6, -10}, Outline({{8, 0}}), {0, 0}, Motion({0, 10}), &result));
}

TEST(Polygon2D_Collide, AVertexOfTheOtherPolygonStrikingAnEdge) {
  // A wide plank falling onto a spike: none of the plank's corners meets the
  // spike, so the contact comes from the spike's tip swept against the
  // plank's bottom edge, reported as the plank sees it.
  const Polygon2D plank = Outline({{-20, -4}, {20, -4}, {20, 0}, {-20, 0}, {-20, -4}});
  const Polygon2D spike = Outline({{0, 0}, {5, 10}, {-5, 10}, {0, 0}});
  CollisionResult result;
  ASSERT_TRUE(Polygon2D_Collide(plank, {0, -10}, spike, {0, 0}, Motion({0, 10}), &result));
  EXPECT_FLOAT_EQ(result.time, 0.9f);
  EXPECT_EQ(result.normal, (Point{0, -1}));
  EXPECT_NEAR(result.travelled.y, 9.0f, 1e-5f);
  EXPECT_EQ(result.travelled.x, 0.0f);
  EXPECT_NEAR(result.position.y, -1.0f, 1e-5f);

  // A ball (one point) dropping onto the spike's slope bounces off its normal.
  const Polygon2D ball = Outline({{0, 0}});
  result = CollisionResult();
  ASSERT_TRUE(Polygon2D_Collide(ball, {2.5f, -10}, spike, {0, 0}, Motion({0, 20}), &result));
  const float s = 1.0f / std::sqrt(5.0f);
  EXPECT_NEAR(result.normal.x, 2 * s, 1e-6f);
  EXPECT_NEAR(result.normal.y, -s, 1e-6f);
  EXPECT_GT(result.time, 0.0f);
  EXPECT_LT(result.time, 0.75f);  // before reaching the slope itself at y = 5
}

TEST(Polygon2D_Collide, SameInputsGiveTheSameBits) {
  const Polygon2D ball = Outline({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}, {-3, -3}});
  const Polygon2D brick = Outline({{-16, -9}, {16, -9}, {16, 9}, {-16, 9}, {-16, -9}});
  CollisionResult first, second;
  ASSERT_TRUE(Polygon2D_Collide(ball, {-13.1f, -21.7f}, brick, {0.3f, 0.2f}, Motion({7.3f, 11.9f}), &first));
  ASSERT_TRUE(Polygon2D_Collide(ball, {-13.1f, -21.7f}, brick, {0.3f, 0.2f}, Motion({7.3f, 11.9f}), &second));
  EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
}

}  // namespace
