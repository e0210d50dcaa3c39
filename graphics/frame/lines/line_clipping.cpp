/*
 * Cuts integer or float lines to a window by classifying both ends and moving the outside ones
 * onto its edges. ClipLine and ClipLineFloat both run ClipLinePass, which settles the trivial
 * cases and axis-parallel lines itself and passes slanted ones to the matching edge function. The
 * edge functions may leave a point outside, so the pass checks both ends again before it stores
 * anything.
 */
#include "graphics/frame/lines/line_clipping.h"

#include <cstdint>

namespace {

template <class T, class W>
uint32_t Outcode(const W* window, T x, T y) {
  uint32_t code = 0;
  if (y < window->top) code |= 1;
  if (x >= window->right) code |= 2;
  if (y >= window->bottom) code |= 4;
  if (x < window->left) code |= 8;
  return code;
}

// Truncation toward zero, held to the int32 range so that a point far
// outside stays outside instead of overflowing.
int32_t Truncate(float value) {
  // The negated comparison is also true for NaN, which is then sorted out as 0.
  if (!(value > -2147483648.0f)) return value != value ? 0 : INT32_MIN;
  if (value >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

void ClipPointToEdge(const Rect* window, int32_t x0, int32_t y0, int32_t* x, int32_t* y, uint32_t outcode) {
  // The 64-bit differences cannot overflow. Neither may be zero, since the slope divides here by
  // the x difference and the top and bottom cuts divide by the slope.
  const float m = static_cast<float>(static_cast<int64_t>(*y) - y0) / static_cast<float>(static_cast<int64_t>(*x) - x0);
  const float b = static_cast<float>(*y) - static_cast<float>(*x) * m;
  if (outcode & 1) {
    *y = window->top;
    *x = Truncate((static_cast<float>(window->top) - b) / m);
    // Stopping here matters for corner codes. In a window 0, 0, 100, 100 the end (-10, -20) of a
    // line to (50, 40) has code 9; the top cut gives (10, 0), which is inside, while going on to
    // the left cut would give (0, -10), outside again.
    if (Outcode(window, *x, *y) == 0) return;
  }
  if (outcode & 2) {
    *x = window->right - 1;
    *y = Truncate(static_cast<float>(window->right - 1) * m + b);
    if (Outcode(window, *x, *y) == 0) return;
  }
  if (outcode & 4) {
    *y = window->bottom - 1;
    *x = Truncate((static_cast<float>(window->bottom - 1) - b) / m);
    if (Outcode(window, *x, *y) == 0) return;
  }
  if (outcode & 8) {
    *x = window->left;
    *y = Truncate(static_cast<float>(window->left) * m + b);
  }
}

void ClipPointToEdgeF(const FloatRect* window, float x0, float y0, float* x, float* y, uint32_t outcode) {
  const float m = (*y - y0) / (*x - x0);
  const float b = *y - *x * m;
  if (outcode & 1) {
    *y = window->top;
    *x = (window->top - b) / m;
    if (Outcode(window, *x, *y) == 0) return;
  }
  if (outcode & 2) {
    *x = window->right - 1.0f;
    *y = (window->right - 1.0f) * m + b;
    if (Outcode(window, *x, *y) == 0) return;
  }
  if (outcode & 4) {
    *y = window->bottom - 1.0f;
    *x = (window->bottom - 1.0f - b) / m;
    if (Outcode(window, *x, *y) == 0) return;
  }
  if (outcode & 8) {
    *x = window->left;
    *y = window->left * m + b;
  }
}

namespace {

// The one pass both forms share; `far` is the step from an exclusive edge to
// the last pixel inside.
template <class T, class W, class EdgeClip>
bool ClipLinePass(const W* window, T* x1, T* y1, T* x2, T* y2, T far, EdgeClip clipToEdge) {
  const uint32_t c1 = Outcode(window, *x1, *y1);
  const uint32_t c2 = Outcode(window, *x2, *y2);
  if ((c1 | c2) == 0) return true;
  if (c1 & c2) return false;
  // Work goes on in copies, so a miss leaves the arguments alone and the second end is cut against
  // the first end's original position.
  T a1 = *x1, b1 = *y1, a2 = *x2, b2 = *y2;
  if (c1) {
    // If a vertical line's x were outside, both ends would share that bit and have been rejected
    // above, so just y needs moving. The same holds for y on horizontal lines.
    if (*x2 == *x1)
      b1 = *y1 < window->top ? window->top : window->bottom - far;
    else if (*y2 == *y1)
      a1 = *x1 < window->left ? window->left : window->right - far;
    else
      clipToEdge(window, *x2, *y2, &a1, &b1, c1);
  }
  if (c2) {
    if (*x1 == *x2)
      b2 = *y2 >= window->top ? window->bottom - far : window->top;
    else if (*y1 == *y2)
      a2 = *x2 >= window->left ? window->right - far : window->left;
    else
      clipToEdge(window, *x1, *y1, &a2, &b2, c2);
  }
  // Ends with no shared bit can still pass a corner: from (-50, 10) to (10, -50) the first end is
  // cut to (0, -40), still above a window starting at 0, 0.
  if (Outcode(window, a1, b1) != 0 || Outcode(window, a2, b2) != 0) return false;
  *x1 = a1;
  *y1 = b1;
  *x2 = a2;
  *y2 = b2;
  return true;
}

}  // namespace

bool ClipLine(const Rect* window, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
  return ClipLinePass(window, x1, y1, x2, y2, int32_t{1}, &ClipPointToEdge);
}

bool ClipLineFloat(const FloatRect* window, float* x1, float* y1, float* x2, float* y2) {
  return ClipLinePass(window, x1, y1, x2, y2, 1.0f, &ClipPointToEdgeF);
}
