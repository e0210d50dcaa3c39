// Vector2F: a pair of single-precision floats used as a point or a vector.
//
// Model
// - Plain value, x then y (8 bytes). Every operator works component by
//   component in float, in the order written, so results are the same bit
//   for bit wherever they are computed: gameplay replays depend on it.
// - No normalisation or length here that could hide a square root: callers
//   that need one say which (std::sqrt or FastSqrt).
#pragma once

struct Vector2F {
  float x;
  float y;

  bool operator==(const Vector2F&) const = default;
};

inline Vector2F operator+(Vector2F a, Vector2F b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2F operator-(Vector2F a, Vector2F b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2F operator-(Vector2F a) { return {-a.x, -a.y}; }
// Each component times the factor.
inline Vector2F operator*(Vector2F a, float s) { return {a.x * s, a.y * s}; }
inline Vector2F operator*(float s, Vector2F a) { return {s * a.x, s * a.y}; }

// a.x * b.x + a.y * b.y
inline float Dot(Vector2F a, Vector2F b) { return a.x * b.x + a.y * b.y; }
