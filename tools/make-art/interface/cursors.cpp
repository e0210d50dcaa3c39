// The mouse pointer and the window cursors: white shapes with a black
// outline, the "Can ..." cursors thin and white, the cursors of an action
// under way bold and yellow.
#include <cmath>

#include "tools/make-art/art_set.h"

namespace art {

namespace {

// Builds the mouse pointer and the window cursors from signed distances, negative inside a figure,
// instead of stored pixels. AddCursors registers each as a sequence with a drawing function. The
// pointer paints itself from one polygon, while the window cursors share a table of shape
// functions, most built from Arrow, which in turn uses Head, and pass through Outlined for fill
// and outline. Parts are joined by taking the smaller distance before any colour is chosen, so the
// outline runs round the whole figure and not through its joints.
constexpr float kOutline = 1.4f;

// Paints a shape given by its distance: fill inside, a black outline band
// outside it, anti-aliased.
Image Outlined(int32_t size, const Colour& fill, const std::function<float(float, float)>& shape) {
  Image image(size, size);
  image.Paint([&](float x, float y) -> Colour {
    const float d = shape(x, y);
    // Subtracting the band's width grows the shape: a point 1 pixel outside the figure is at 1 -
    // 1.4 = -0.4, still inside the grown edge, and so belongs to the outline.
    const float all = Cover(d - kOutline);
    if (all <= 0.0f) return {0, 0, 0, 0};
    // Colour follows the inner edge and alpha the outer one, so the fill fades into black and only
    // the black fades into transparency.
    return WithAlpha(Mix(Rgb(0, 0, 0), fill, Cover(d)), all);
  });
  return image;
}

// A triangle head at (tipX, tipY) pointing along (dx, dy) (unit length).
float Head(float x, float y, float tipX, float tipY, float dx, float dy, float length, float halfWidth) {
  // The base's centre lies `length` behind the tip, and its corners lie to either side along the
  // perpendicular. A tip at (29, 16) pointing along (1, 0), length 7.3 and half width 6.3, has its
  // corners at (21.7, 22.3) and (21.7, 9.7).
  const float bx = tipX - dx * length, by = tipY - dy * length;
  const float px = -dy, py = dx;
  return Polygon(x, y, {tipX, tipY, bx + px * halfWidth, by + py * halfWidth, bx - px * halfWidth, by - py * halfWidth});
}

// An arrow through the centre along (dx, dy): heads at both ends, or only
// at the forward end.
float Arrow(float x, float y, float cx, float cy, float dx, float dy, float half, bool twoHeads, float stroke) {
  // Callers may pass a diagonal such as (1, 1), but Head needs unit length and `half` is in
  // pixels. The direction must not be zero, as it is divided by its length.
  const float len = std::sqrt(dx * dx + dy * dy);
  dx /= len, dy /= len;
  // The head grows with the stroke, so a bold arrow keeps a visible point: 6.3 for stroke 1.8, 7.7
  // for 3.2.
  const float head = 4.5f + stroke;
  // The shaft stops `head` short of each pointed end, or its round cap would blunt the tip. The
  // triangles are 1 pixel longer than that, so they overlap the shaft and leave no gap. Without a
  // second head the tail reaches back 0.6 of `half`, 6.6 pixels for 11.
  float d = Capsule(x, y, cx - dx * (twoHeads ? half - head : half * 0.6f), cy - dy * (twoHeads ? half - head : half * 0.6f),
                    cx + dx * (half - head), cy + dy * (half - head), stroke * 0.5f);
  d = std::min(d, Head(x, y, cx + dx * half, cy + dy * half, dx, dy, head + 1.0f, head));
  if (twoHeads) d = std::min(d, Head(x, y, cx - dx * half, cy - dy * half, -dx, -dy, head + 1.0f, head));
  return d;
}

// One row of the cursor table. `shape` returns a distance and takes the stroke as an argument, so
// the same geometry serves a thin and a bold cursor; `bold` picks both stroke and colour.
struct CursorDesign {
  const char* name;
  const char* design;
  bool bold;
  std::function<float(float, float, float)> shape;  // (x, y, stroke)
};

}  // namespace

void AddCursors(ArtSet& set) {
  // The pointer: its tip is the picture's top-left pixel, the hot spot
  // (its Properties.txt keeps the hot spot where the picture starts).
  set.AddSequence("MouseCursor", 6, "a white arrow pointer with a black outline and a glint running down its edge",
                  [](int i, int n) {
                    // Corner points as x, y pairs. The tip sits at 1.2 and not at 0 to leave room
                    // for the 1.1 pixel outline.
                    const std::vector<float> arrow = {1.2f, 1.2f, 1.2f, 17.5f, 5.2f, 13.6f, 8.2f, 20.2f,
                                                      11.2f, 18.9f, 8.3f, 12.6f, 13.8f, 12.6f};
                    Image image(18, 23);
                    // Stays below 1: for image 5 of 6 it is 5/6, which puts the glint's centre at
                    // y = 1 + 15 = 16.
                    const float t = static_cast<float>(i) / static_cast<float>(n);
                    image.Paint([&](float x, float y) -> Colour {
                      const float d = Polygon(x, y, arrow);
                      const float all = Cover(d - 1.1f);
                      if (all <= 0.0f) return {0, 0, 0, 0};
                      // A bell curve down the picture, 0.7 at its centre and about 0.26 at 2.5
                      // pixels above or below.
                      const float glint = std::exp(-std::pow((y - 1.0f - 18.0f * t) / 2.5f, 2.0f)) * 0.7f;
                      Colour fill = Mix(Rgb(235, 240, 250), Rgb(120, 200, 255), glint * Clamp01(6.0f - x) / 6.0f);
                      return WithAlpha(Mix(Rgb(0, 0, 0), fill, Cover(d)), all);
                    });
                    return image;
                  });

  // The middle of the 32 pixel picture that the drawing function below asks for; the two must
  // change together. The shapes capture it by value because it is a local of this function.
  const float c = 16.0f;
  const std::vector<CursorDesign> cursors = {
      {"Text Cursor", "an I-beam", false,
       [c](float x, float y, float s) {
         float d = Capsule(x, y, c, c - 9, c, c + 9, s * 0.5f);
         // The bars lie 1 pixel beyond the stem's ends, close enough for the rounded strokes to
         // merge.
         d = std::min(d, Capsule(x, y, c - 4, c - 10, c + 4, c - 10, s * 0.5f));
         return std::min(d, Capsule(x, y, c - 4, c + 10, c + 4, c + 10, s * 0.5f));
       }},
      {"Set X Cursor", "a left-right arrow through a vertical bar", false,
       [c](float x, float y, float s) {
         return std::min(Arrow(x, y, c, c, 1, 0, 13, true, s), Capsule(x, y, c, c - 8, c, c + 8, s * 0.5f));
       }},
      {"Set Y Cursor", "an up-down arrow through a horizontal bar", false,
       [c](float x, float y, float s) {
         return std::min(Arrow(x, y, c, c, 0, 1, 13, true, s), Capsule(x, y, c - 8, c, c + 8, c, s * 0.5f));
       }},
      {"Set XY Cursor", "a cross hair with a ring", false,
       [c](float x, float y, float s) {
         // The absolute value turns the disc into a ring centred on radius 7: with stroke 1.8 it
         // spans 6.1 to 7.9.
         float d = std::fabs(Disc(x, y, c, c, 7.0f)) - s * 0.5f;
         // The four arms start 3 pixels from the centre, leaving the target point open.
         d = std::min(d, Capsule(x, y, c - 12, c, c - 3, c, s * 0.5f));
         d = std::min(d, Capsule(x, y, c + 3, c, c + 12, c, s * 0.5f));
         d = std::min(d, Capsule(x, y, c, c - 12, c, c - 3, s * 0.5f));
         return std::min(d, Capsule(x, y, c, c + 3, c, c + 12, s * 0.5f));
       }},
      {"Can Move Cursor", "a thin four-way arrow", false,
       [c](float x, float y, float s) {
         return std::min(Arrow(x, y, c, c, 1, 0, 13, true, s), Arrow(x, y, c, c, 0, 1, 13, true, s));
       }},
      {"Moving Cursor", "a bold four-way arrow", true,
       [c](float x, float y, float s) {
         return std::min(Arrow(x, y, c, c, 1, 0, 13, true, s), Arrow(x, y, c, c, 0, 1, 13, true, s));
       }},
      {"Can Move X Cursor", "a thin left-right arrow", false,
       [c](float x, float y, float s) { return Arrow(x, y, c, c, 1, 0, 13, true, s); }},
      {"Moving X Cursor", "a bold left-right arrow", true,
       [c](float x, float y, float s) { return Arrow(x, y, c, c, 1, 0, 13, true, s); }},
      {"Can Move Y Cursor", "a thin up-down arrow", false,
       [c](float x, float y, float s) { return Arrow(x, y, c, c, 0, 1, 13, true, s); }},
      {"Moving Y Cursor", "a bold up-down arrow", true,
       [c](float x, float y, float s) { return Arrow(x, y, c, c, 0, 1, 13, true, s); }},
      {"Can Resize Cursor", "a thin arrow from top left to bottom right", false,
       [c](float x, float y, float s) { return Arrow(x, y, c, c, 1, 1, 12, true, s); }},
      {"Resizing Cursor", "a bold arrow from top left to bottom right", true,
       [c](float x, float y, float s) { return Arrow(x, y, c, c, 1, 1, 12, true, s); }},
      {"Can Resize Other Cursor", "a thin arrow from top right to bottom left", false,
       [c](float x, float y, float s) { return Arrow(x, y, c, c, 1, -1, 12, true, s); }},
      {"Resizing Other Cursor", "a bold arrow from top right to bottom left", true,
       [c](float x, float y, float s) { return Arrow(x, y, c, c, 1, -1, 12, true, s); }},
      {"Page Up Cursor", "an arrow up to a bar", false,
       [c](float x, float y, float s) {
         // y grows downward, so -1 points up. The tip is at y = 18 - 11 = 7 and the bar at y = 4;
         // the gap between them is narrower than two outlines, so it fills with black.
         return std::min(Arrow(x, y, c, c + 2, 0, -1, 11, false, s), Capsule(x, y, c - 7, c - 12, c + 7, c - 12, s * 0.5f));
       }},
      {"Page Down Cursor", "an arrow down to a bar", false,
       [c](float x, float y, float s) {
         return std::min(Arrow(x, y, c, c - 2, 0, 1, 11, false, s), Capsule(x, y, c - 7, c + 12, c + 7, c + 12, s * 0.5f));
       }},
      {"Page Left Cursor", "an arrow left to a bar", false,
       [c](float x, float y, float s) {
         return std::min(Arrow(x, y, c + 2, c, -1, 0, 11, false, s), Capsule(x, y, c - 12, c - 7, c - 12, c + 7, s * 0.5f));
       }},
      {"Page Right Cursor", "an arrow right to a bar", false,
       [c](float x, float y, float s) {
         return std::min(Arrow(x, y, c - 2, c, 1, 0, 11, false, s), Capsule(x, y, c + 12, c - 7, c + 12, c + 7, s * 0.5f));
       }},
  };
  for (const CursorDesign& design : cursors) {
    // The drawing function holds its own copy, since `cursors` and its shape functions are
    // destroyed when AddCursors returns.
    const CursorDesign copy = design;
    set.AddSequence(design.name, 1,
                    std::string(design.design) + (design.bold ? ", yellow" : ", white") + " with a black outline",
                    [copy](int, int) {
                      const float stroke = copy.bold ? 3.2f : 1.8f;
                      const Colour fill = copy.bold ? Rgb(255, 220, 60) : Rgb(245, 245, 250);
                      // `stroke` is captured by reference, which holds because Outlined paints
                      // before it returns.
                      return Outlined(32, fill, [&](float x, float y) { return copy.shape(x, y, stroke); });
                    });
  }
}

}  // namespace art
