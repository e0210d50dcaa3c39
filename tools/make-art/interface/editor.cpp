// The level editor's own pictures: the list boxes' folder and file icons
// (small, drawn over any window face with a dark outline) and the polygon
// editor's cursors, which share the window cursors' look (a white figure
// with a black outline, hot spot in the middle, where the point goes).
#include <cmath>

#include "tools/make-art/art_set.h"
#include "tools/make-art/kit.h"

namespace art {

namespace {

constexpr int32_t kIconW = 16, kIconH = 14;
constexpr float kCursorCentre = 16.0f;

// A folder seen from the front, 16 x 14: the back with its tab, and the
// front flap closed or tipped open.
Image FolderIcon(bool open) {
  Image image(kIconW, kIconH);
  image.Paint([&](float x, float y) -> Colour {
    const float tab = RoundBox(x, y, 4.5f, 3.0f, 3.5f, 1.8f, 1.0f);
    const float back = RoundBox(x, y, 8.0f, 7.5f, 7.0f, 5.0f, 1.2f);
    const float front = open ? Polygon(x, y, {3.5f, 6.0f, 15.5f, 6.0f, 13.0f, 13.0f, 1.0f, 13.0f})
                             : RoundBox(x, y, 8.0f, 8.8f, 7.0f, 3.8f, 1.0f);
    Colour out{0, 0, 0, 0};
    const float d1 = std::min(tab, back);
    if (Cover(d1 - 0.8f) > 0.0f) {
      const Colour c = Mix(Rgb(190, 140, 35), Rgb(60, 40, 10), Clamp01(d1 + 1.0f));
      out = WithAlpha(c, Cover(d1 - 0.8f));
    }
    if (Cover(front - 0.8f) > 0.0f) {
      Colour c = Mix(Rgb(255, 220, 110), Rgb(225, 165, 50), Clamp01((y - 6.0f) / 7.0f));
      c = Mix(c, Rgb(90, 60, 10), Clamp01(front + 1.0f));
      const float a = Cover(front - 0.8f);
      out = {Lerp(out.r, c.r, a), Lerp(out.g, c.g, a), Lerp(out.b, c.b, a), a + out.a * (1.0f - a)};
    }
    return out;
  });
  return image;
}

// A sheet of paper with its top right corner folded over and three lines
// of text, 16 x 14.
Image FileIcon() {
  Image image(kIconW, kIconH);
  image.Paint([&](float x, float y) -> Colour {
    const float sheet = Polygon(x, y, {3.0f, 0.8f, 10.0f, 0.8f, 13.0f, 3.8f, 13.0f, 13.2f, 3.0f, 13.2f});
    if (Cover(sheet - 0.8f) <= 0.0f) return {0, 0, 0, 0};
    Colour c = Mix(Rgb(250, 250, 245), Rgb(40, 40, 50), Clamp01(sheet + 1.0f));
    const float fold = Polygon(x, y, {10.0f, 0.8f, 10.0f, 3.8f, 13.0f, 3.8f});
    c = Mix(c, Rgb(190, 195, 210), Cover(fold));
    for (float line : {6.0f, 8.5f, 11.0f}) {
      const float d = Capsule(x, y, 5.0f, line, 11.0f, line, 0.45f);
      c = Mix(c, Rgb(90, 110, 170), Cover(d) * 0.9f);
    }
    return WithAlpha(c, Cover(sheet - 0.8f));
  });
  return image;
}

// A polygon cursor: the small ring the point goes in, at the centre, and
// a sign at the top right; white with a black outline.
Image PolygonCursor(const std::function<float(float, float)>& sign) {
  Image image(32, 32);
  image.Paint([&](float x, float y) -> Colour {
    const float ring = Ring(x, y, kCursorCentre, kCursorCentre, 3.0f, 0.9f);
    const float d = std::min(ring, sign(x, y));
    const float all = Cover(d - 1.4f);
    if (all <= 0.0f) return {0, 0, 0, 0};
    return WithAlpha(Mix(Rgb(0, 0, 0), Rgb(245, 245, 250), Cover(d)), all);
  });
  return image;
}

}  // namespace

void AddEditorArt(ArtSet& set) {
  set.AddFrame("Folder Open Icon", "a small yellow folder with its front flap tipped open, 16 x 14",
               [] { return FolderIcon(true); });
  set.AddFrame("Folder Closed Icon", "a small closed yellow folder, 16 x 14", [] { return FolderIcon(false); });
  set.AddFrame("File Icon", "a small white sheet with a folded corner and three blue lines, 16 x 14", FileIcon);

  const float c = kCursorCentre;
  set.AddSequence("Add Point", 1, "a small ring with a plus sign at its top right, white with a black outline",
                  [c](int, int) {
                    return PolygonCursor([c](float x, float y) {
                      return std::min(Capsule(x, y, c + 5, c - 9, c + 13, c - 9, 0.9f),
                                      Capsule(x, y, c + 9, c - 13, c + 9, c - 5, 0.9f));
                    });
                  });
  set.AddSequence("Delete", 1, "a small ring with a cross at its top right, white with a black outline",
                  [c](int, int) {
                    return PolygonCursor([c](float x, float y) {
                      return std::min(Capsule(x, y, c + 6, c - 12, c + 12, c - 6, 0.9f),
                                      Capsule(x, y, c + 6, c - 6, c + 12, c - 12, 0.9f));
                    });
                  });
  set.AddSequence("New Polygon", 1,
                  "a small ring with the outline of a triangle at its top right, white with a black outline",
                  [c](int, int) {
                    return PolygonCursor([c](float x, float y) {
                      const float a = Capsule(x, y, c + 5, c - 5, c + 14, c - 5, 0.8f);
                      const float b = Capsule(x, y, c + 14, c - 5, c + 9, c - 14, 0.8f);
                      const float e = Capsule(x, y, c + 9, c - 14, c + 5, c - 5, 0.8f);
                      return std::min(a, std::min(b, e));
                    });
                  });
}

}  // namespace art
