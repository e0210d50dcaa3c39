/*
 * Implements image filters that change a frame in place: they move its hot spot, clear or rescale
 * pixels, crop it or rebuild its palette. Each pixel filter first checks that the frame is plain
 * and of a depth it can handle, then usually hands a small per-pixel function to ForEachPixel.
 * Cropping instead measures the visible area with FindOpaqueBounds and replaces the storage. Clone
 * answers null when memory runs out, and Apply answers false when a frame does not suit the
 * filter.
 */
#include "graphics/filters/basic_filters.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "graphics/colour/palette.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/filters/plain_pixels.h"
#include "graphics/frame/frame.h"

namespace {

bool IsPlain32(const CFrame& frame) { return IsPlainFrame(frame) && frame.GetBitDepth() == 32; }

uint8_t Brightest(const uint8_t* pixel) { return std::max({pixel[0], pixel[1], pixel[2]}); }

// Calls visit(pixel bytes) for every pixel of a plain frame.
template <class Visit>
void ForEachPixel(CFrame& frame, Visit visit) {
  const int32_t width = frame.GetWidth();
  const int32_t bytes = frame.GetBytesPerPixel();
  for (int32_t y = 0; y < frame.GetHeight(); ++y) {
    // The row address is asked for again on each row, so the walk does not assume that rows are
    // contiguous.
    uint8_t* row = PlainRow(frame, y);
    for (int32_t x = 0; x < width; ++x) visit(row + static_cast<size_t>(x) * bytes);
  }
}

// With four bytes only alpha counts: black with alpha 255 is visible, and white with alpha 0 is
// not. At other depths a pixel is invisible only when all its bytes are 0.
bool IsVisiblePixel(const uint8_t* pixel, int32_t bytes) {
  if (bytes == 4) return pixel[3] != 0;
  for (int32_t i = 0; i < bytes; ++i)
    if (pixel[i]) return true;
  return false;
}

}  // namespace

// ---- 2: hot spot to the centre ----

FrameFilter* CentreHotSpotFrameFilter::Clone() const { return new (std::nothrow) CentreHotSpotFrameFilter; }

bool CentreHotSpotFrameFilter::Apply(CFrame& frame, const Rect& rect) {
  // Halves are rounded down before the sign is applied: a rect 101 wide gives -50.
  frame.MoveOffset(-((rect.right - rect.left) >> 1), -((rect.bottom - rect.top) >> 1));
  return true;
}

// ---- 3: alpha threshold ----

int32_t AlphaThresholdFrameFilter::DefaultThreshold() { return static_cast<int32_t>(0.019607844 * 255.0); }

FrameFilter* AlphaThresholdFrameFilter::Clone() const {
  auto* copy = new (std::nothrow) AlphaThresholdFrameFilter;
  if (copy) copy->m_Threshold = m_Threshold;
  return copy;
}

bool AlphaThresholdFrameFilter::Apply(CFrame& frame, const Rect&) {
  if (!IsPlain32(frame)) return false;
  const int32_t threshold = m_Threshold;
  ForEachPixel(frame, [threshold](uint8_t* p) {
    // Only alpha is cleared and the colour bytes stay. A pixel exactly at the threshold is kept.
    if (p[3] < threshold) p[3] = 0;
  });
  return true;
}

// ---- 4: dark pixels ----

FrameFilter* DarkPixelFrameFilter::Clone() const { return new (std::nothrow) DarkPixelFrameFilter; }

// Works in two ways, by the filter's target depth. For 8 bits, pixels whose brightest channel is
// below 40 become 0. For other targets the frame is made 32-bit and brightness becomes its alpha.
bool DarkPixelFrameFilter::Apply(CFrame& frame, const Rect&) {
  if (frame.GetWidth() == 0) return false;
  if (!IsPlainFrame(frame)) return false;
  if (GetFilterTargetBitDepth(this) == 8) {
    switch (frame.GetBitDepth()) {
      case 8: {
        Palette& palette = GetGamePalette();
        ForEachPixel(frame, [&palette](uint8_t* p) {
          uint8_t red, green, blue;
          // Index 0 is already the cleared value. An entry the palette does not hold reads as
          // black, so its pixel is cleared too.
          if (*p != 0) {
            palette.GetEntry(*p, &red, &green, &blue);
            if (std::max({red, green, blue}) < 40) *p = 0;
          }
        });
        break;
      }
      case 24:
        ForEachPixel(frame, [](uint8_t* p) {
          if (Brightest(p) < 40) p[0] = p[1] = p[2] = 0;
        });
        break;
      case 32:
        ForEachPixel(frame, [](uint8_t* p) {
          if (Brightest(p) < 40) std::memset(p, 0, 4);
        });
        break;
      default: break;
    }
    return true;
  }
  MakePlainFrame32Bit(frame);
  // The depth is tested again because the alpha step needs four bytes per pixel; a frame still at
  // another depth is passed over.
  if (frame.GetBitDepth() == 32)
    ForEachPixel(frame, [](uint8_t* p) {
      // A pixel 10, 200, 30 with alpha 255 gets alpha 200. Alpha of 5 or less stays as it is.
      if (p[3] > 5) p[3] = Brightest(p);
    });
  return true;
}

// ---- 5: darkness threshold ----

FrameFilter* DarknessThresholdFrameFilter::Clone() const { return new (std::nothrow) DarknessThresholdFrameFilter; }

bool DarknessThresholdFrameFilter::Apply(CFrame& frame, const Rect&) {
  if (!IsPlain32(frame)) return false;
  const int32_t threshold = m_Threshold;
  ForEachPixel(frame, [threshold](uint8_t* p) {
    // All four bytes go to 0, so the pixel also becomes fully transparent.
    if (Brightest(p) < threshold) std::memset(p, 0, 4);
  });
  return true;
}

// ---- 6: crop ----

Rect FindOpaqueBounds(const CFrame& frame) {
  if (!IsPlainFrame(frame) || frame.GetWidth() == 0 || frame.GetHeight() == 0) return Rect{};
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  const int32_t bytes = frame.GetBytesPerPixel();
  auto visible = [&](int32_t x, int32_t y) { return IsVisiblePixel(PlainRow(frame, y) + x * bytes, bytes); };
  auto rowVisible = [&](int32_t y) {
    for (int32_t x = 0; x < width; ++x)
      if (visible(x, y)) return true;
    return false;
  };
  Rect bounds{0, 0, width, height};
  while (bounds.top < height && !rowVisible(bounds.top)) ++bounds.top;
  // Past this point some row holds a visible pixel, which is what stops the three remaining edge
  // searches inside the frame.
  if (bounds.top == height) return Rect{};
  while (!rowVisible(bounds.bottom - 1)) --bounds.bottom;
  // Reads the rows already trimmed, so the columns must be searched after top and bottom are
  // final.
  auto columnVisible = [&](int32_t x) {
    for (int32_t y = bounds.top; y < bounds.bottom; ++y)
      if (visible(x, y)) return true;
    return false;
  };
  while (!columnVisible(bounds.left)) ++bounds.left;
  while (!columnVisible(bounds.right - 1)) --bounds.right;
  return bounds;
}

FrameFilter* CropFrameFilter::Clone() const { return new (std::nothrow) CropFrameFilter; }

bool CropFrameFilter::Apply(CFrame& frame, const Rect&) {
  // A frame without pixels counts as cropped; any other frame that is not plain is refused.
  if (!IsPlainFrame(frame)) return frame.GetPixels() == nullptr;
  const int32_t x = frame.GetXOffset();
  const int32_t y = frame.GetYOffset();
  frame.SetOffset(0, 0);
  const Rect bounds = FindOpaqueBounds(frame);
  if (bounds.Width() <= 0) {
    frame.FreeStorage();
    return true;
  }
  // A frame with nothing to trim keeps its storage and only gets its offset back.
  if (bounds != Rect{0, 0, frame.GetWidth(), frame.GetHeight()}) {
    const int32_t width = bounds.Width();
    const int32_t height = bounds.Height();
    const int32_t bytes = frame.GetBytesPerPixel();
    auto pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * bytes);
    for (int32_t row = 0; row < height; ++row)
      std::memcpy(pixels.get() + static_cast<size_t>(row) * width * bytes,
                  PlainRow(frame, bounds.top + row) + static_cast<size_t>(bounds.left) * bytes,
                  static_cast<size_t>(width) * bytes);
    // A 16-bit frame's alpha plane (one byte per pixel, same row table).
    std::unique_ptr<uint8_t[]> plane;
    // The plane is cut out before ReplacePlainPixels, while the frame's old width, row table and
    // alpha bytes can still be read.
    if (frame.GetBitDepth() == 16 && frame.GetStream4()) {
      plane = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height);
      const int32_t* rows = frame.GetRowOffsets();
      for (int32_t row = 0; row < height; ++row) {
        // Without a row table the rows follow each other at the frame's width. The 64-bit product
        // avoids overflow on large frames.
        const int64_t start = rows ? rows[bounds.top + row] : static_cast<int64_t>(bounds.top + row) * frame.GetWidth();
        std::memcpy(plane.get() + static_cast<size_t>(row) * width, frame.GetStream4() + start + bounds.left,
                    static_cast<size_t>(width));
      }
    }
    ReplacePlainPixels(frame, width, height, frame.GetBitDepth(), std::move(pixels));
    // release() gives up the plane without freeing it, so the pointer is handed on to the frame.
    if (plane) frame.SetBuffers(4, plane.release(), nullptr);
  }
  // The offset grows by what was cut, so the picture stays in place: offset 10, 5 with 3 columns
  // and 2 rows removed becomes 13, 7.
  frame.SetOffset(x + bounds.left, y + bounds.top);
  return true;
}

// ---- 7: un-premultiply ----

FrameFilter* UnpremultiplyFrameFilter::Clone() const { return new (std::nothrow) UnpremultiplyFrameFilter; }

bool UnpremultiplyFrameFilter::Apply(CFrame& frame, const Rect&) {
  if (!IsPlain32(frame)) return false;
  ForEachPixel(frame, [](uint8_t* p) {
    const uint8_t alpha = p[3];
    // Alpha 0 would divide by zero, and alpha 255 would change nothing.
    if (alpha == 0 || alpha == 255) return;
    // Pixel bytes are blue, green, red: the test runs red, green, blue.
    float a = alpha / 255.0f;
    // Raises the divisor until no channel exceeds 255, which keeps the channels in proportion.
    // With alpha 100 and channels 200 and 50, a becomes 200 / 255, and the results are 255 and 64.
    // The stored alpha is not changed.
    for (int channel : {2, 1, 0})
      if (p[channel] / a > 255.0f) a = p[channel] / 255.0f;
    if (a <= 0.0f) {
      p[0] = p[1] = p[2] = 0;
      return;
    }
    const float scale = 1.0f / a;
    for (int channel = 0; channel < 3; ++channel)
      p[channel] = static_cast<uint8_t>(std::min(255, static_cast<int32_t>(p[channel] * scale + 0.5f)));
  });
  return true;
}

// ---- 10: palette ----

bool RebuildPaletteFromHistogram(Palette& palette, const uint32_t* histogram) {
  // Leaves entry 0 black and entry 255 white, as BuildFromHistogram sets them.
  return palette.BuildFromHistogram(histogram, 1, 254);
}

FrameFilter* PaletteFrameFilter::Clone() const { return new (std::nothrow) PaletteFrameFilter; }

bool PaletteFrameFilter::Apply(CFrame& frame, const Rect&) {
  Palette* palette = frame.GetPalette();
  if (!palette || !IsPlainFrame(frame)) return false;
  const int32_t depth = frame.GetBitDepth();
  // An 8-bit frame is refused because its bytes are not colour channels to count.
  if (depth != 16 && depth != 24 && depth != 32) return false;
  std::vector<uint32_t> histogram(kColourHistogramCells, 0);
  ForEachPixel(frame, [&histogram, depth](uint8_t* p) {
    if (depth == 16) {
      // The low byte comes first. Channels are widened to 8 bits so that every depth uses the same
      // histogram cells.
      const uint32_t v = p[0] | p[1] << 8;
      histogram[ColourHistogramCell(static_cast<uint8_t>(Expand5Table[v & 31]),
                                    static_cast<uint8_t>(Expand6Table[(v >> 5) & 63]),
                                    static_cast<uint8_t>(Expand5Table[v >> 11]))]++;
    } else {
      // The alpha byte of a 32-bit pixel is ignored, so transparent pixels count as much as opaque
      // ones.
      histogram[ColourHistogramCell(p[0], p[1], p[2])]++;
    }
  });
  // An image without pixels leaves the palette as it was.
  RebuildPaletteFromHistogram(*palette, histogram.data());
  return true;
}
