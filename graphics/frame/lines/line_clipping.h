// Clipping lines to a window.
//
// Model
// - The outcode of a point against a window W: 1 when y < W.top, 2 when
//   x >= W.right, 4 when y >= W.bottom, 8 when x < W.left; 0 inside.
// - ClipLine works in one pass: when both ends are inside nothing changes;
//   when both outcodes share a bit the line is outside. Otherwise each
//   outside end moves onto the window: vertical and horizontal lines snap to
//   the near edge (far edges are right - 1 and bottom - 1, the last pixel
//   inside), other lines are cut by ClipPointToEdge with the other end's
//   original position as the fixed end. When both moved ends are inside
//   they are stored and the answer is true; otherwise the line misses the
//   window, the answer is false and the arguments keep their values.
// - The float forms take the same steps in float32 with far edges right - 1
//   and bottom - 1, and do not truncate the moved coordinates.
#pragma once

#include <cstdint>

#include "graphics/frame/rect.h"

bool ClipLine(const Rect* window, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
bool ClipLineFloat(const FloatRect* window, float* x1, float* y1, float* x2, float* y2);

// Moves the moving end (x, y) of a line through the fixed end (x0, y0) onto
// the edges its outcode names, top, right, bottom, left in that order,
// stopping once it is inside. The line is neither vertical nor horizontal.
void ClipPointToEdge(const Rect* window, int32_t x0, int32_t y0, int32_t* x, int32_t* y, uint32_t outcode);
void ClipPointToEdgeF(const FloatRect* window, float x0, float y0, float* x, float* y, uint32_t outcode);
