// Anti-aliased lines, circles and ellipse arcs.
//
// Model
// - DrawAntialiasedLine turns float end points (frame coordinates) into
//   16.16 fixed point in pixel coordinates (truncated toward zero), clips
//   them to the frame's pixel rectangle and walks the major axis: at each
//   whole major position the two pixels straddling the minor coordinate m
//   get the line colour blended in, the nearer one (row or column m >> 16)
//   with weight 255 - f and the next with f, f = bits 8-15 of m. m starts
//   at the start point's exact value and grows by the gradient
//   round(minor x 65536 / |major|), moved one unit toward zero when it
//   would overshoot. Equal magnitudes (and a point) count as x-major.
// - Blending with weight w by depth: 8-bit mixes the game palette's colours
//   of the pixel and the line (c + trunc((L - c) w / 256)) and writes the
//   index PaletteLookup555 gives (nothing while either table is missing;
//   end points are whole pixels); 16-bit is Blend565 (graphics/colour/
//   blend565.h); 24-bit c + trunc((L - c) w / 256) per byte; 32-bit
//   w' = (w x line alpha) >> 8, then c + trunc((L - c) w' / 255) on blue,
//   green and red, the pixel keeping its own alpha byte.
// - Lines whose minor coordinate stays at least one pixel inside the frame
//   are drawn without per-pixel tests; others test each pixel.
// - DrawEllipseArc draws an outline as 10 to 25 such lines (the larger
//   radius / 4) through the frame interface's DrawLineF, so proxies move and
//   clip them; points come from FastCos and FastSin. DrawCircle is the whole
//   turn at aspect 1.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CFrameInterface;
struct Color;

void DrawAntialiasedLine(CFrameInterface& frame, float x1, float y1, float x2, float y2, const Color* color);

// The rasterisers, in 16.16 pixel coordinates already clipped to the frame.
void DrawAntialiasedLine8(CFrameInterface& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t index);
void DrawAntialiasedLine16(CFrameInterface& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t color);
void DrawAntialiasedLine24(CFrameInterface& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t blue,
                           uint8_t green, uint8_t red);
void DrawAntialiasedLine32(CFrameInterface& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t blue,
                           uint8_t green, uint8_t red, uint8_t alpha);

// Centre and radii in frame coordinates; the vertical radius is radius x
// aspect; angles in radians. With `close` set, lines from the centre to the
// first and from the last point close the shape.
void DrawEllipseArc(CFrameInterface& frame, float centreX, float centreY, float radius, float aspect,
                    const Color* color, float startAngle, float endAngle, bool close);
void DrawCircle(CFrameInterface& frame, float centreX, float centreY, float radius, const Color* color);
