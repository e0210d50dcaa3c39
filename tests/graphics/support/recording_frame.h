// A frame that draws nothing and records the calls the helpers of
// CFrameInterface make, as text lines.
#pragma once

#include <string>
#include <vector>

#include "graphics/frame/frame_interface.h"

// Only Blit, FillRect, DrawLine, DrawLineF and RemapRect leave a line; the other drawing calls are
// accepted and forgotten, so an empty list does not prove that nothing was called.
class CRecordingFrame : public CFrameInterface {
 public:
  std::vector<std::string> calls;
  // Starts empty. A test of a helper that depends on the frame's size or offset sets this first,
  // as the size and offset getters read it.
  Rect bounds{0, 0, 0, 0};

  static std::string Text(const Rect* r) {
    return "(" + std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
           std::to_string(r->bottom) + ")";
  }
  // The packed value is written in decimal despite the hash sign: 255 reads #255, not #FF.
  static std::string Text(const Color* c) { return "#" + std::to_string(c->GetBGRA()); }

  int32_t GetInstanceSize() const override { return sizeof(*this); }
  // Neither the source frame nor the blit type is recorded, and the answer is true whatever the
  // rectangles are.
  bool Blit(CFrameInterface&, Rect* sourceRect, Rect* targetRect, BlitType*) override {
    calls.push_back("Blit " + Text(sourceRect) + " " + Text(targetRect));
    return true;
  }
  void ClearRect(Rect*) override {}
  void Clear() override {}
  void Fill(const Color*) override {}
  void FillBytes(uint8_t) override {}
  void FillRect(Rect* rect, const Color* color) override {
    calls.push_back("FillRect " + Text(rect) + " " + Text(color));
  }
  int32_t GetBitDepth() const override { return 0; }
  int32_t GetBytesPerPixel() const override { return 0; }
  // There is no pixel memory: pixels, streams and row offsets are null, so code under test has to
  // draw through the virtual calls.
  uint8_t* GetPixels() const override { return nullptr; }
  uint8_t* GetPixelsForRect(Rect*) override { return nullptr; }
  uint8_t* GetStream1() const override { return nullptr; }
  uint8_t* GetStream2() const override { return nullptr; }
  uint8_t* GetStream3() const override { return nullptr; }
  uint8_t* GetStream4() const override { return nullptr; }
  void GetBounds(Rect* out) const override { *out = bounds; }
  uint32_t GetFormatFlags() const override { return 0; }
  int32_t GetHeight() const override { return bounds.Height(); }
  int32_t GetPitch() const override { return 0; }
  int32_t GetWidthShift() const override { return 0; }
  int32_t GetHeightShift() const override { return 0; }
  int32_t GetXOffset() const override { return bounds.left; }
  int32_t GetYOffset() const override { return bounds.top; }
  int32_t GetWidth() const override { return bounds.Width(); }
  int32_t* GetRowOffsets() const override { return nullptr; }
  int32_t* GetStream1RowOffsets() const override { return nullptr; }
  int32_t* GetStream2RowOffsets() const override { return nullptr; }
  int32_t* GetStream3RowOffsets() const override { return nullptr; }
  int32_t* GetStream4RowOffsets() const override { return nullptr; }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override {
    // A line from 1,2 to 3,4 reads DrawLine 1,2-3,4 followed by the colour.
    calls.push_back("DrawLine " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                    std::to_string(y2) + " " + Text(color));
  }
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override {
    // Floats get six decimals here, so 1.5 is expected as 1.500000.
    calls.push_back("DrawLineF " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                    std::to_string(y2) + " " + Text(color));
  }
  // Reports failure and leaves the caller's colour untouched.
  bool GetPixel(int32_t, int32_t, Color*) const override { return false; }
  uint32_t GetPixelValue(int32_t, int32_t) const override { return 0; }
  void PlotPixel(int32_t, int32_t, const Color*) override {}
  bool IsPixelSet(int32_t, int32_t) const override { return false; }
  // The table is left out of the line, so a test sees just the rectangle.
  void RemapRect(Rect* rect, const uint8_t*) override { calls.push_back("RemapRect " + Text(rect)); }
};
