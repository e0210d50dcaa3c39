/*
 * Draws blended lines straight into a frame's pixel buffer and builds arcs and circles out of
 * them. DrawAntialiasedLine prepares a line (offset, fixed point, clip) and hands it to the
 * rasteriser for the frame's depth. Those rasterisers share WalkLine for the geometry and differ
 * in the lambda that blends one pixel. The clip has to come first, because the walk relies on the
 * major axis already lying inside the frame. Arcs go back out through the frame's own DrawLineF
 * instead of calling the rasterisers.
 */
#include "graphics/frame/lines/antialiased_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/math/fast_math.h"
#include "foundation/system/system.h"
#include "graphics/colour/blend565.h"
#include "graphics/colour/color.h"
#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/frame/lines/line_clipping.h"

namespace {

// v x 65536 truncated toward zero, held to the int32 range (NaN gives 0).
int32_t ToFixed(float v) {
  const double d = static_cast<double>(v) * 65536.0;
  if (!(d == d)) return 0;
  // The limits are tested in double, which holds both exactly, because casting an out-of-range
  // value to int32 is undefined.
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(d);
}

// Walks the line and calls plot(x, y, weight) for both pixels of every
// step; the pixels are tested against the frame unless the whole line stays
// one pixel inside the minor-axis edges.
template <typename Plot>
void WalkLine(int32_t width, int32_t height, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
  // Differences are taken in 64 bits, since subtracting two int32 values can overflow.
  const bool xMajor = std::llabs(int64_t{x2} - x1) >= std::llabs(int64_t{y2} - y1);
  int32_t majorStart = xMajor ? x1 : y1, majorEnd = xMajor ? x2 : y2;
  int32_t minorStart = xMajor ? y1 : x1, minorEnd = xMajor ? y2 : x2;
  // Swapping both pairs together keeps the same line but lets the loop below count upward only.
  if (majorEnd < majorStart) {
    std::swap(majorStart, majorEnd);
    std::swap(minorStart, minorEnd);
  }
  const int64_t majorDiff = int64_t{majorEnd} - majorStart;
  const int64_t minorDiff = int64_t{minorEnd} - minorStart;
  int64_t gradient = MulDivShift(static_cast<int>(minorDiff), static_cast<int>(majorDiff), 16);
  // Rounding can carry the walk past the end. For 3 pixels across and 2 down, 131072 x 65536 /
  // 196608 rounds to 43691, and 3 steps give 131073, more than 131072; 43690 gives 131070.
  if (std::llabs((majorDiff >> 16) * gradient) > std::llabs(minorDiff)) gradient += gradient > 0 ? -1 : 1;

  const int32_t first = majorStart >> 16, last = majorEnd >> 16;
  const int32_t minorSize = xMajor ? height : width;
  // The loop can take one step more than majorDiff >> 16: from 0.75 to 2.25 the difference is 1.5,
  // yet positions 0, 1 and 2 are visited. The last minor value is therefore checked on its own,
  // besides the two end points.
  const int64_t finalMinor = minorStart + int64_t{last - first} * gradient;
  auto inside = [minorSize](int64_t m) { return (m >> 16) >= 1 && (m >> 16) <= minorSize - 3; };
  // The minor coordinate moves in one direction, so testing its extremes covers every step between
  // them. The major axis is not tested on this path and depends on the caller's clipping.
  const bool fast = inside(minorStart) && inside(minorEnd) && inside(finalMinor);

  int64_t m = minorStart;
  for (int32_t p = first; p <= last; ++p, m += gradient) {
    int64_t n = m >> 16;
    // An x-major line that drifts above the top is held at row 0, while a y-major line keeps its
    // negative column and loses that pixel to the test below. The weight still comes from the
    // unchanged m.
    if (xMajor && n < 0) n = 0;
    // With m = 0x2C000 (2.75) n is 2 and f is 192, so pixel 2 gets weight 63 and pixel 3 gets 192.
    // The two weights add up to 255.
    const auto f = static_cast<int32_t>((m >> 8) & 255);
    // The clamp makes the narrowing and the a + 1 below free of overflow. The lower limit is -2 so
    // that a + 1 is still negative and both pixels are rejected.
    const auto a = static_cast<int32_t>(std::clamp<int64_t>(n, -2, int64_t{1} << 30));
    const int32_t ax = xMajor ? p : a, ay = xMajor ? a : p;
    const int32_t bx = xMajor ? p : a + 1, by = xMajor ? a + 1 : p;
    if (fast) {
      plot(ax, ay, 255 - f);
      plot(bx, by, f);
    } else {
      if (ax >= 0 && ax < width && ay >= 0 && ay < height) plot(ax, ay, 255 - f);
      if (bx >= 0 && bx < width && by >= 0 && by < height) plot(bx, by, f);
    }
  }
}

// c + trunc((line - c) x weight / divisor).
inline uint8_t Mix(int32_t line, int32_t c, int32_t weight, int32_t divisor) {
  return static_cast<uint8_t>(c + (line - c) * weight / divisor);
}

// Copies the frame's buffer pointers and size once per line. The row offsets count pixels, not
// bytes, which is why At adds x before scaling by the pixel size.
struct Target {
  uint8_t* pixels;
  const int32_t* rows;
  int32_t width, height;
  explicit Target(CFrameInterface& frame)
      : pixels(frame.GetPixels()), rows(frame.GetRowOffsets()), width(frame.GetWidth()), height(frame.GetHeight()) {}
  uint8_t* At(int32_t x, int32_t y, int32_t bytes) const {
    return pixels + static_cast<ptrdiff_t>(rows[y] + x) * bytes;
  }
};

}  // namespace

void DrawAntialiasedLine8(CFrameInterface& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t index) {
  const Target t(frame);
  // The sizes cover every index used below: 256 colours of 3 bytes, and 32768 entries for a 15-bit
  // packed colour.
  const uint8_t* palette = GamePalette.GetSize() >= 768 ? GamePalette.GetTable() : nullptr;
  const uint8_t* lookup = PaletteLookup555.GetSize() >= 32768 ? PaletteLookup555.GetTable() : nullptr;
  if (!t.pixels || !t.rows || !palette || !lookup) return;
  const uint8_t* line = palette + 3 * index;
  WalkLine(t.width, t.height, x1, y1, x2, y2, [&](int32_t x, int32_t y, int32_t w) {
    uint8_t* p = t.At(x, y, 1);
    const uint8_t* c = palette + 3 * *p;
    const uint8_t blue = Mix(line[0], c[0], w, 256), green = Mix(line[1], c[1], w, 256),
                  red = Mix(line[2], c[2], w, 256);
    *p = lookup[Pack555(red, green, blue)];
  });
}

void DrawAntialiasedLine16(CFrameInterface& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t color) {
  const Target t(frame);
  if (!t.pixels || !t.rows) return;
  WalkLine(t.width, t.height, x1, y1, x2, y2, [&](int32_t x, int32_t y, int32_t w) {
    uint8_t* p = t.At(x, y, 2);
    uint16_t d;
    // memcpy reads and writes the 16-bit pixel without assuming that the byte pointer is aligned
    // for it.
    std::memcpy(&d, p, 2);
    d = Blend565(color, d, static_cast<uint32_t>(w));
    std::memcpy(p, &d, 2);
  });
}

void DrawAntialiasedLine24(CFrameInterface& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t blue,
                           uint8_t green, uint8_t red) {
  const Target t(frame);
  if (!t.pixels || !t.rows) return;
  WalkLine(t.width, t.height, x1, y1, x2, y2, [&](int32_t x, int32_t y, int32_t w) {
    uint8_t* p = t.At(x, y, 3);
    p[0] = Mix(blue, p[0], w, 256);
    p[1] = Mix(green, p[1], w, 256);
    p[2] = Mix(red, p[2], w, 256);
  });
}

void DrawAntialiasedLine32(CFrameInterface& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t blue,
                           uint8_t green, uint8_t red, uint8_t alpha) {
  const Target t(frame);
  if (!t.pixels || !t.rows) return;
  WalkLine(t.width, t.height, x1, y1, x2, y2, [&](int32_t x, int32_t y, int32_t w) {
    uint8_t* p = t.At(x, y, 4);
    // The line's alpha scales the coverage: weight 255 at alpha 128 gives 127, and alpha 0 leaves
    // the pixel unchanged. The result is at most 254, within the divisor 255 used below.
    const int32_t weight = (w * alpha) >> 8;
    p[0] = Mix(blue, p[0], weight, 255);
    p[1] = Mix(green, p[1], weight, 255);
    p[2] = Mix(red, p[2], weight, 255);
    // The pixel keeps its own alpha byte.
  });
}

void DrawAntialiasedLine(CFrameInterface& frame, float x1, float y1, float x2, float y2, const Color* color) {
  const uint32_t flags = frame.GetFormatFlags();
  if (!frame.GetPixels() || IsRunLengthKind(flags)) return;
  const auto xOffset = static_cast<float>(frame.GetXOffset()), yOffset = static_cast<float>(frame.GetYOffset());
  int32_t fx1 = ToFixed(x1 - xOffset), fy1 = ToFixed(y1 - yOffset);
  int32_t fx2 = ToFixed(x2 - xOffset), fy2 = ToFixed(y2 - yOffset);
  // A size of 32768 or more would pass the int32 range once shifted to 16.16, so the edge is held
  // at the largest value.
  const auto fixedEdge = [](int32_t size) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{size} * 65536, 2147483647));
  };
  // The window is in 16.16 units, so its last inside position is 1/65536 short of the edge: for
  // width 640 that is 41943039, which is still column 639.
  const Rect window{0, 0, fixedEdge(frame.GetWidth()), fixedEdge(frame.GetHeight())};
  if (window.IsEmpty() || !ClipLine(&window, &fx1, &fy1, &fx2, &fy2)) return;
  switch (BitDepthOfFlags(flags)) {
    case 8: {
      // The index is looked up on a copy, so the caller's colour is not changed.
      Color c = *color;
      const uint8_t index = c.HasValidIndex() ? c.paletteIndex : c.GetPaletteIndex();
      // Clears the 16 fraction bits, turning 2.75 into 2.0. This follows the clip, so the values
      // are not negative and stay inside the frame.
      constexpr int32_t kWhole = ~0xFFFF;
      DrawAntialiasedLine8(frame, fx1 & kWhole, fy1 & kWhole, fx2 & kWhole, fy2 & kWhole, index);
      break;
    }
    case 16: DrawAntialiasedLine16(frame, fx1, fy1, fx2, fy2, color->packed); break;
    case 24: DrawAntialiasedLine24(frame, fx1, fy1, fx2, fy2, color->blue24, color->green24, color->red24); break;
    case 32:
      DrawAntialiasedLine32(frame, fx1, fy1, fx2, fy2, color->blue, color->green, color->red, color->alpha);
      break;
    default: break;
  }
}

void DrawEllipseArc(CFrameInterface& frame, float centreX, float centreY, float radius, float aspect,
                    const Color* color, float startAngle, float endAngle, bool close) {
  const float larger = std::max(radius, radius * aspect);
  // The range is checked before the cast, which is undefined for values int32 cannot hold. A
  // negative or NaN size gives 0 and so the minimum segment count below.
  const int32_t whole = larger >= 0.0f && larger < 1.0e6f ? static_cast<int32_t>(larger) : (larger >= 1.0e6f ? 1000000 : 0);
  // Size 60 gives 15 segments, 24 gives 10 and 200 gives 25.
  const int32_t segments = std::clamp(whole / 4, 10, 25);
  float px = centreX + radius * FastCos(startAngle);
  float py = centreY + aspect * (radius * FastSin(startAngle));
  if (close) frame.DrawLineF(centreX, centreY, px, py, color);
  // The step keeps its sign, so an end angle below the start angle runs the arc the other way.
  const float step = (endAngle - startAngle) / static_cast<float>(segments);
  float angle = startAngle;
  for (int32_t i = 0; i < segments; ++i) {
    angle = angle + step;
    const float qx = centreX + radius * FastCos(angle);
    const float qy = centreY + aspect * (radius * FastSin(angle));
    frame.DrawLineF(px, py, qx, qy, color);
    px = qx;
    py = qy;
  }
  // Uses the last point actually drawn, so the closing line meets the outline exactly.
  if (close) frame.DrawLineF(centreX, centreY, px, py, color);
}

void DrawCircle(CFrameInterface& frame, float centreX, float centreY, float radius, const Color* color) {
  DrawEllipseArc(frame, centreX, centreY, radius, 1.0f, color, 0.0f, 6.2831855f, false);
}
