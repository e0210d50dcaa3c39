// Rectangles and rectangle clipping.
//
// Model
// - Rect: left, top, right, bottom (signed 32-bit); right and bottom are
//   exclusive, so the rectangle covers columns left..right-1 and rows
//   top..bottom-1. It is empty when right <= left or bottom <= top.
//   FloatRect: the same in float32, the clip window of float lines.
// - Rectangles travel by pointer, and the clipping functions change the
//   caller's rectangles in place.
// - Frames have two coordinate spaces. Frame coordinates: the first pixel of
//   the buffer lies at the frame's offset, so its bounds are (x offset,
//   y offset, x offset + width, y offset + height). Pixel coordinates: the
//   first pixel is (0, 0); a point in frame coordinates becomes a pixel
//   coordinate by subtracting the offset. An image's hot spot is its negated
//   offset.
// - Clipping only moves edges inward and stops at the first edge that
//   leaves the rectangle empty (the edges already moved stay moved).
// - UnionRect treats the all-zero rectangle as "nothing" (a dirty area not
//   yet marked); any other rectangle, even one of zero width or height,
//   takes part with its edges.
#pragma once

#include <cstdint>

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  // The point lies on a covered column and row (right and bottom excluded).
  constexpr bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  constexpr void Offset(int32_t dx, int32_t dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct FloatRect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// Cuts the rectangle to the bounds, top, bottom, left, right in that order;
// false as soon as it is empty. A rectangle that was empty from the start and
// lies inside the bounds is left as it is, with true.
constexpr bool IntersectRect(const Rect* bounds, Rect* rect) {
  if (rect->top < bounds->top) {
    rect->top = bounds->top;
    if (rect->top >= rect->bottom) return false;
  }
  if (bounds->bottom < rect->bottom) {
    rect->bottom = bounds->bottom;
    if (rect->top >= rect->bottom) return false;
  }
  if (rect->left < bounds->left) {
    rect->left = bounds->left;
    if (rect->left >= rect->right) return false;
  }
  if (bounds->right < rect->right) {
    rect->right = bounds->right;
    if (rect->left >= rect->right) return false;
  }
  return true;
}

// Cuts the target to the bounds in the same order and moves each edge of the
// source by the amount its target edge moved; false as soon as the target
// is empty. The source is not tested against anything.
constexpr bool ClipRectPair(const Rect* bounds, Rect* source, Rect* target) {
  if (target->top < bounds->top) {
    source->top += bounds->top - target->top;
    target->top = bounds->top;
    if (target->top >= target->bottom) return false;
  }
  if (bounds->bottom < target->bottom) {
    source->bottom += bounds->bottom - target->bottom;
    target->bottom = bounds->bottom;
    if (target->top >= target->bottom) return false;
  }
  if (target->left < bounds->left) {
    source->left += bounds->left - target->left;
    target->left = bounds->left;
    if (target->left >= target->right) return false;
  }
  if (bounds->right < target->right) {
    source->right += bounds->right - target->right;
    target->right = bounds->right;
    if (target->left >= target->right) return false;
  }
  return true;
}

// The all-zero rectangle: nothing marked.
constexpr bool IsZeroRect(const Rect& rect) {
  return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

// Grows `into` to cover `rect`: the smaller left and top, the larger right
// and bottom. An all-zero side counts as nothing: added to an all-zero
// `into` the rectangle is taken as it is, and an all-zero `rect` changes
// nothing.
constexpr void UnionRect(Rect* into, const Rect& rect) {
  if (IsZeroRect(rect)) return;
  if (IsZeroRect(*into)) {
    *into = rect;
    return;
  }
  if (rect.left < into->left) into->left = rect.left;
  if (rect.top < into->top) into->top = rect.top;
  if (rect.right > into->right) into->right = rect.right;
  if (rect.bottom > into->bottom) into->bottom = rect.bottom;
}
