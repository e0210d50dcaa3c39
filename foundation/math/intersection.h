// Intersections: lines and segments, the quadratic solver and the
// circle-near-segment test that the polygon sweeps are built on.
//
// Model
// - Single-precision floats throughout, each formula evaluated in the order
//   written here, so that the same inputs give the same bits everywhere.
// - "Made unit" divides a vector by its length (std::sqrt); a vector of
//   length 0 becomes (1, 0).
// - Tolerances are part of the behaviour: lines whose denominator lies
//   strictly within +-0.01 are parallel; segments whose denominator lies
//   within +-0.0001 never cross; a quadratic whose discriminant lies strictly
//   within +-0.00001 has one root; a point nearer than 0.01 to a line (squared
//   distance not above 0.0001) lies on it.
//
// Threads: every function may be called from any thread.
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"

// The crossing of the infinite lines through (a, b)-(c, d) and (e, f)-(g, h).
// With t = (e - g)(d - b) - (c - a)(f - h): 2 (no point) when t lies strictly
// within +-0.01; else u = (f - h)(a - e) - (e - g)(b - f), the point is
// (a + (c - a)u / t, b + (d - b)u / t) and the answer 1.
int32_t LineIntersection(Vector2F p1, Vector2F p2, Vector2F p3, Vector2F p4, Vector2F* point);

// Whether the segments p1-p2 and p3-p4 cross, both ends of both included
// (the bounding-box-rejecting form of the faster segment intersection):
// first the x and then the y extents are compared (skipped when unbounded
// is set), then the numerators of both segment parameters are tested
// against the denominator's sign and size. A denominator within +-0.0001 is
// parallel: no crossing. On a crossing: 1, the point (may be null) and the
// parameter along p1-p2 in 0..1 (may be null); otherwise 0.
int32_t SegmentIntersection(Vector2F p1, Vector2F p2, Vector2F p3, Vector2F p4, Vector2F* point, float* parameter,
                            bool unbounded = false);

// The real roots of x^2 + b*x + c = 0. With h = b / 2 and D = h^2 - c: one
// root -h (in both outputs) when D lies strictly within +-0.00001; none when
// D < 0; otherwise sqrt(D) - h and -sqrt(D) - h, in that order. Answers the
// number of roots.
int32_t SolveQuadratic(float c, float b, float* root1, float* root2);

// Whether a disc of radius r at `centre` touches the segment that starts at
// `start`, runs `length` along the unit direction `direction`:
//   t = (centre - start) . direction; no touch unless -r < t < length + r
//   and the squared distance from the line, |centre - start|^2 - t^2, is
//   below r^2.
//   0 <= t < length: the nearest point F = start + t * direction; above
//   squared distance 0.0001 the normal is (centre - F) made unit and the
//   distance |centre - F|; otherwise distance 0 and normal (direction.y,
//   -direction.x). Along = t.
//   Else the start when |centre - start|^2 < r^2 (along 0), else the end
//   start + length * direction when |centre - end|^2 < r^2 (along length):
//   normal (centre - that end) made unit, distance |centre - that end|.
// normal, distance and along may be null.
bool CircleSweepSegment(Vector2F start, float length, Vector2F direction, Vector2F centre, float radius,
                        Vector2F* normal, float* distance, float* along);

// v made unit as described above.
Vector2F MakeUnit(Vector2F v);
