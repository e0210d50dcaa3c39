/*
 * Checks plane geometry: where lines and segments cross, the real roots of a quadratic, how a
 * circle meets a segment, and scaling to unit length. Results come back as a count or a flag, with
 * details written through pointers. Several tests fill those outputs with impossible values first,
 * so that a missing write, or an unwanted one, is noticed. The limits matter most here: nearly
 * parallel lines, touching ends, a discriminant near 0 and a centre lying on the segment.
 */
#include "foundation/math/intersection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LineIntersection, CrossingLinesAndNearlyParallelOnes) {
  Vector2F point{-1, -1};
  EXPECT_EQ(LineIntersection({0, 0}, {2, 0}, {1, -1}, {1, 1}, &point), 1);
  EXPECT_EQ(point, (Vector2F{1, 0}));
  // The lines are infinite: the crossing may lie beyond both pairs of points.
  EXPECT_EQ(LineIntersection({0, 0}, {1, 1}, {10, 0}, {9, 1}, &point), 1);
  EXPECT_EQ(point, (Vector2F{5, 5}));

  // Denominator (e - g)(d - b) - (c - a)(f - h) = h - f here.
  const struct {
    float rise;
    int32_t answer;
  } cases[] = {{0.0f, 2}, {0.005f, 2}, {-0.005f, 2}, {0.02f, 1}, {-0.02f, 1}};
  // The rise is itself the denominator, so 0.005 either way counts as parallel and 0.02 does not.
  // At 0.02 the second line climbs 0.002 per unit and meets the first only at x = -500, which
  // still counts as a crossing. Answer 2 must leave the point as it was.
  for (const auto& c : cases) {
    point = {-1, -1};
    EXPECT_EQ(LineIntersection({0, 0}, {1, 0}, {0, 1}, {10, 1 + c.rise}, &point), c.answer) << c.rise;
    if (c.answer == 2) {
      EXPECT_EQ(point, (Vector2F{-1, -1})) << c.rise;
    }
  }
}

struct SegmentCase {
  const char* what;
  Vector2F p1, p2, p3, p4;
  int32_t answer;
  Vector2F point;
  // How far along p1 to p2 the crossing lies, from 0 at p1 to 1 at p2. It and the point are
  // compared only when the answer is 1.
  float parameter;
};

TEST(SegmentIntersection, CrossingsIncludeBothEndsOfBothSegments) {
  const SegmentCase cases[] = {
      {"cross", {0, 0}, {4, 4}, {0, 4}, {4, 0}, 1, {2, 2}, 0.5f},
      {"cross reversed", {4, 4}, {0, 0}, {4, 0}, {0, 4}, 1, {2, 2}, 0.5f},
      {"end on the other's middle", {0, 0}, {2, 0}, {2, -1}, {2, 1}, 1, {2, 0}, 1.0f},
      {"start on the other's end", {0, 0}, {0, 3}, {0, 0}, {5, 0}, 1, {0, 0}, 0.0f},
      {"short of the other", {0, 0}, {1.9f, 0}, {2, -1}, {2, 1}, 0, {}, 0},
      {"boxes overlap, lines miss", {0, 0}, {4, 4}, {3, 0}, {4, 1}, 0, {}, 0},
      {"apart", {0, 0}, {1, 1}, {5, 5}, {6, 7}, 0, {}, 0},
      {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, 0, {}, 0},
      {"collinear, overlapping", {0, 0}, {4, 0}, {2, 0}, {6, 0}, 0, {}, 0},
      {"nearly parallel", {0, 0}, {1, 0}, {0, 0.5f}, {1, 0.49995f}, 0, {}, 0},
  };
  for (const SegmentCase& c : cases) {
    // The flag must not change any of these answers, so each case runs with it off and on.
    for (bool unbounded : {false, true}) {
      Vector2F point{-9, -9};
      float parameter = -9;
      EXPECT_EQ(SegmentIntersection(c.p1, c.p2, c.p3, c.p4, &point, &parameter, unbounded), c.answer) << c.what;
      if (c.answer == 1) {
        EXPECT_FLOAT_EQ(point.x, c.point.x) << c.what;
        EXPECT_FLOAT_EQ(point.y, c.point.y) << c.what;
        EXPECT_FLOAT_EQ(parameter, c.parameter) << c.what;
      }
    }
  }
}

TEST(SolveQuadratic, NoneOneOrTwoRoots) {
  float r1 = 0, r2 = 0;
  // The constant term comes first and the factor of x second, with x^2 taken once: 2, -3 means x^2
  // - 3x + 2. The larger root is written first.
  EXPECT_EQ(SolveQuadratic(2, -3, &r1, &r2), 2);  // (x - 1)(x - 2)
  EXPECT_EQ(r1, 2.0f);
  EXPECT_EQ(r2, 1.0f);
  EXPECT_EQ(SolveQuadratic(1, 2, &r1, &r2), 1);  // (x + 1)^2
  EXPECT_EQ(r1, -1.0f);
  EXPECT_EQ(r2, -1.0f);
  // Here 4 - 4 * 1.000005 = -0.00002. Such a tiny negative counts as 0, so rounding does not lose
  // a double root.
  EXPECT_EQ(SolveQuadratic(1.000005f, 2, &r1, &r2), 1);  // discriminant just below 0
  EXPECT_EQ(r1, -1.0f);
  r1 = r2 = 7;
  EXPECT_EQ(SolveQuadratic(1, 0, &r1, &r2), 0);  // x^2 + 1
  // Without a real root the outputs keep their old contents, so callers must look at the count
  // first.
  EXPECT_EQ(r1, 7.0f);
  EXPECT_EQ(SolveQuadratic(-4, 0, &r1, &r2), 2);
  EXPECT_EQ(r1, 2.0f);
  EXPECT_EQ(r2, -2.0f);
}

// The normal points from the nearest point of the segment towards the centre, distance is the gap
// between those two, and along is how far the nearest point lies from the start. They have a
// meaning only where touches is true.
struct CircleCase {
  const char* what;
  Vector2F centre;
  float radius;
  bool touches;
  Vector2F normal;
  float distance;
  float along;
};

TEST(CircleSweepSegment, NearestPointOnTheSegmentOrAtItsEnds) {
  // The segment from (10, 10) running 8 pixels to the right.
  const Vector2F start{10, 10};
  const Vector2F direction{1, 0};
  const CircleCase cases[] = {
      {"on the segment", {13, 10}, 1, true, {0, -1}, 0, 3},
      {"on its start", {10, 10}, 1, true, {0, -1}, 0, 0},
      {"above the middle", {14, 9.5f}, 1, true, {0, -1}, 0.5f, 4},
      {"below the middle", {14, 10.25f}, 1, true, {0, 1}, 0.25f, 4},
      {"within 0.01 of the line", {14, 10.005f}, 1, true, {0, -1}, 0, 4},
      {"too far above", {14, 8.5f}, 1, false, {}, 0, 0},
      {"on the radius", {14, 9}, 1, false, {}, 0, 0},
      {"before the start", {9.5f, 10}, 1, true, {-1, 0}, 0.5f, 0},
      {"past the end", {18.3f, 10.4f}, 1, true, {0.6f, 0.8f}, 0.5f, 8},
      {"off the end", {18.8f, 10.8f}, 1, false, {}, 0, 0},
      {"a radius before the start", {9, 10}, 1, false, {}, 0, 0},
  };
  for (const CircleCase& c : cases) {
    Vector2F normal{9, 9};
    float distance = -9, along = -9;
    // Past the end at (18, 10), the centre (18.3, 10.4) is off by (0.3, 0.4): distance 0.5, normal
    // (0.6, 0.8), along 8. A gap equal to the radius is no touch. A centre within 0.01 of the line
    // counts as on it, with distance 0 and the fixed sideways normal even if it lies slightly
    // below.
    EXPECT_EQ(CircleSweepSegment(start, 8, direction, c.centre, c.radius, &normal, &distance, &along), c.touches)
        << c.what;
    if (!c.touches) continue;
    EXPECT_NEAR(normal.x, c.normal.x, 1e-6f) << c.what;
    EXPECT_NEAR(normal.y, c.normal.y, 1e-6f) << c.what;
    EXPECT_NEAR(distance, c.distance, 1e-5f) << c.what;
    EXPECT_NEAR(along, c.along, 1e-5f) << c.what;
  }
  // Outputs may be left out.
  EXPECT_TRUE(CircleSweepSegment(start, 8, direction, {13, 10}, 1, nullptr, nullptr, nullptr));
}

TEST(CircleSweepSegment, ACentreOnASlopedSegmentTakesTheLeftHandNormal) {
  const float s = std::sqrt(0.5f);
  Vector2F normal{};
  float distance = -1;
  ASSERT_TRUE(CircleSweepSegment({0, 0}, 10, {s, s}, {3 * s, 3 * s}, 0.5f, &normal, &distance, nullptr));
  EXPECT_EQ(distance, 0.0f);
  // On the line there is no offset to take a normal from, so the direction (x, y) is turned into
  // (y, -x); for (1, 0) that is the (0, -1) of the table above.
  EXPECT_EQ(normal, (Vector2F{s, -s}));
  // A segment of length 0 is its start point; a centre on it gets (1, 0).
  ASSERT_TRUE(CircleSweepSegment({2, 2}, 0, {1, 0}, {2, 2}, 1, &normal, &distance, nullptr));
  // Turning the direction would give (0, -1), so a segment without length does not follow the rule
  // for sloped ones.
  EXPECT_EQ(normal, (Vector2F{1, 0}));
  EXPECT_EQ(distance, 0.0f);
}

TEST(MakeUnit, ScalesToLengthOneOrGivesTheXAxis) {
  EXPECT_EQ(MakeUnit({3, 4}), (Vector2F{0.6f, 0.8f}));
  EXPECT_EQ(MakeUnit({0, -2}), (Vector2F{0, -1}));
  // A zero vector has no direction to scale; the fixed answer keeps the result at length 1 and
  // avoids a division by 0.
  EXPECT_EQ(MakeUnit({0, 0}), (Vector2F{1, 0}));
}

}  // namespace
