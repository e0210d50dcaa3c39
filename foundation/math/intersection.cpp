/*
 * Finds where lines, segments and discs meet, and solves quadratics, in closed form without shared
 * state. Each test returns a status and writes its outputs only when there is something to report,
 * so callers must check the status before reading them. Divisions are held back until the
 * tolerance and range tests have passed.
 */
#include "foundation/math/intersection.h"

#include <cmath>

// Tiny vectors whose squares underflow to 0 also take the (1, 0) fallback.
Vector2F MakeUnit(Vector2F v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length == 0.0f) return {1.0f, 0.0f};
  return {v.x / length, v.y / length};
}

int32_t LineIntersection(Vector2F p1, Vector2F p2, Vector2F p3, Vector2F p4, Vector2F* point) {
  const float a = p1.x, b = p1.y, c = p2.x, d = p2.y;
  const float e = p3.x, f = p3.y, g = p4.x, h = p4.y;
  // This cross product grows with the lengths of both spans, so the parallel test depends on the
  // distance between the points as well as on the angle.
  const float t = (e - g) * (d - b) - (c - a) * (f - h);
  if (t > -0.01f && t < 0.01f) return 2;
  const float u = (f - h) * (a - e) - (e - g) * (b - f);
  if (point) *point = {a + (c - a) * u / t, b + (d - b) * u / t};
  return 1;
}

int32_t SegmentIntersection(Vector2F p1, Vector2F p2, Vector2F p3, Vector2F p4, Vector2F* point, float* parameter,
                            bool unbounded) {
  const float ax = p2.x - p1.x;
  // Taken from p4 to p3, the reverse of ax, so a positive bx means p4 has the lower x.
  const float bx = p3.x - p4.x;
  const float ay = p2.y - p1.y;
  const float by = p3.y - p4.y;

  // Setting unbounded skips only this quick rejection; the parameter tests below still keep the
  // crossing within both segments.
  if (!unbounded) {
    // The extents of the first segment against those of the second, x then y.
    const float xLow = ax < 0.0f ? p2.x : p1.x;
    const float xHigh = ax < 0.0f ? p1.x : p2.x;
    if (bx > 0.0f) {
      if (xHigh < p4.x || p3.x < xLow) return 0;
    } else {
      if (xHigh < p3.x || p4.x < xLow) return 0;
    }
    const float yLow = ay < 0.0f ? p2.y : p1.y;
    const float yHigh = ay < 0.0f ? p1.y : p2.y;
    if (by > 0.0f) {
      if (yHigh < p4.y || p3.y < yLow) return 0;
    } else {
      if (yHigh < p3.y || p4.y < yLow) return 0;
    }
  }

  const float cx = p1.x - p3.x;
  const float cy = p1.y - p3.y;
  const float alpha = by * cx - bx * cy;  // numerator of the parameter along p1-p2
  const float denominator = ay * bx - ax * by;
  if (denominator > -0.0001f && denominator < 0.0001f) return 0;
  // Compares the numerator with the denominator instead of dividing, so the inequalities flip with
  // the sign. For (0,0)-(4,0) and (1,-1)-(1,1), alpha is 2, beta 4 and the denominator 8:
  // parameter 0.25, point (1, 0).
  if (denominator > 0.0f) {
    if (alpha < 0.0f || alpha > denominator) return 0;
  } else {
    if (alpha > 0.0f || alpha < denominator) return 0;
  }
  const float beta = ax * cy - ay * cx;  // numerator of the parameter along p3-p4
  if (denominator > 0.0f) {
    if (beta < 0.0f || beta > denominator) return 0;
  } else {
    if (beta > 0.0f || beta < denominator) return 0;
  }

  if (point) *point = {p1.x + alpha * ax / denominator, p1.y + alpha * ay / denominator};
  if (parameter) *parameter = alpha / denominator;
  return 1;
}

int32_t SolveQuadratic(float c, float b, float* root1, float* root2) {
  const float h = b / 2.0f;
  const float discriminant = h * h - c;
  // Tested before the sign, so a discriminant slightly below 0 still counts as one root.
  if (discriminant > -0.00001f && discriminant < 0.00001f) {
    *root1 = -h;
    *root2 = -h;
    return 1;
  }
  if (discriminant < 0.0f) return 0;
  const float root = std::sqrt(discriminant);
  *root1 = root - h;
  *root2 = -root - h;
  return 2;
}

bool CircleSweepSegment(Vector2F start, float length, Vector2F direction, Vector2F centre, float radius,
                        Vector2F* normal, float* distance, float* along) {
  const Vector2F offset = centre - start;
  const float t = Dot(offset, direction);
  // The negated form also rejects NaN.
  if (!(-radius < t && t < length + radius)) return false;
  const float offsetSquared = Dot(offset, offset);
  const float lineSquared = offsetSquared - t * t;
  const float radiusSquared = radius * radius;
  if (!(lineSquared < radiusSquared)) return false;

  Vector2F n;
  float g;
  float a;
  if (t >= 0.0f && t < length) {
    const Vector2F nearest = start + direction * t;
    // Closer than this, the difference vector is too small to give a dependable direction, so a
    // perpendicular of the segment is used.
    if (lineSquared > 0.0001f) {
      const Vector2F away = centre - nearest;
      g = std::sqrt(Dot(away, away));
      n = MakeUnit(away);
    } else {
      g = 0.0f;
      n = {direction.y, -direction.x};
    }
    // Here t lies outside the segment. The start is tested first, so a disc covering both ends
    // reports the start even when its centre is past the end.
    a = t;
  } else if (offsetSquared < radiusSquared) {
    g = std::sqrt(offsetSquared);
    n = MakeUnit(offset);
    a = 0.0f;
  } else {
    const Vector2F end = start + direction * length;
    const Vector2F away = centre - end;
    const float endSquared = Dot(away, away);
    if (!(endSquared < radiusSquared)) return false;
    g = std::sqrt(endSquared);
    n = MakeUnit(away);
    a = length;
  }
  if (normal) *normal = n;
  if (distance) *distance = g;
  if (along) *along = a;
  return true;
}
