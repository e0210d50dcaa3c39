// A frame without pixels that logs every operation it receives, with its
// arguments, as one text line, and answers queries with recognisable
// values: for checking what proxies and recorders pass on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/blit_types/blit_type.h"
#include "graphics/frame/frame_interface.h"

// Drawing operations and pixel queries add a line to calls, while plain getters such as GetWidth
// answer silently, so a test can compare the whole list without noise from size lookups.
// Rectangles and colours are read to make the text, so they must not be null.
class CCallLogFrame : public CFrameInterface {
 public:
  // Mutable because the const pixel queries log too.
  mutable std::vector<std::string> calls;
  Rect bounds{0, 0, 800, 600};
  // What GetPixel answers (true) and writes.
  Color pixel{1, 2, 3, 4};
  // The blit type's opacity at the time of each blit.
  std::vector<float> blitOpacities;

  // The overloads choose the format by argument type; a default bounds reads (0,0,800,600).
  static std::string Text(const Rect* r) {
    return "(" + std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
           std::to_string(r->bottom) + ")";
  }
  static std::string Text(const Color* c) {
    return "rgba(" + std::to_string(c->red) + "," + std::to_string(c->green) + "," + std::to_string(c->blue) + "," +
           std::to_string(c->alpha) + ")";
  }
  // %g drops trailing zeros, so 2.0f reads 2 and 0.5f reads 0.5, with at most six significant
  // digits. The longest results stay well inside the 32 characters.
  static std::string Text(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
    return text;
  }
  static std::string Point(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
  void Log(std::string line) const { calls.push_back(std::move(line)); }

  int32_t GetInstanceSize() const override { return 1000; }
  bool Blit(CFrameInterface&, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override {
    Log("Blit " + Text(sourceRect) + " " + Text(targetRect));
    // A blit without a type stores -1, so the opacities keep one entry for each Blit line and
    // match them by position.
    blitOpacities.push_back(blitType ? blitType->GetOpacity() : -1.0f);
    return true;
  }
  void ClearRect(Rect* rect) override { Log("ClearRect " + Text(rect)); }
  void Clear() override { Log("Clear"); }
  void Fill(const Color* color) override { Log("Fill " + Text(color)); }
  void FillBytes(uint8_t value) override { Log("FillBytes " + std::to_string(value)); }
  void FillRect(Rect* rect, const Color* color) override { Log("FillRect " + Text(rect) + " " + Text(color)); }
  int32_t GetBitDepth() const override { return 16; }
  int32_t GetBytesPerPixel() const override { return 2; }
  uint8_t* GetPixels() const override { return buffer; }
  uint8_t* GetPixelsForRect(Rect* rect) override {
    Log("GetPixelsForRect " + Text(rect));
    return buffer;
  }
  // Each stream pointer sits at its own offset from the pixels, so a proxy that forwards to the
  // wrong getter returns a visibly different address.
  uint8_t* GetStream1() const override { return buffer + 1; }
  uint8_t* GetStream2() const override { return buffer + 2; }
  uint8_t* GetStream3() const override { return buffer + 3; }
  uint8_t* GetStream4() const override { return buffer + 4; }
  void GetBounds(Rect* out) const override { *out = bounds; }
  uint32_t GetFormatFlags() const override { return 0x40; }
  int32_t GetHeight() const override { return bounds.Height(); }
  // Fixed and unrelated to the bounds: 800 pixels of 2 bytes would be 1600, so a pitch worked out
  // from the width does not pass for this one.
  int32_t GetPitch() const override { return 812; }
  int32_t GetWidthShift() const override { return 9; }
  int32_t GetHeightShift() const override { return 8; }
  int32_t GetXOffset() const override { return bounds.left; }
  int32_t GetYOffset() const override { return bounds.top; }
  int32_t GetWidth() const override { return bounds.Width(); }
  int32_t* GetRowOffsets() const override { return rows; }
  int32_t* GetStream1RowOffsets() const override { return rows + 1; }
  int32_t* GetStream2RowOffsets() const override { return rows + 2; }
  int32_t* GetStream3RowOffsets() const override { return rows + 3; }
  int32_t* GetStream4RowOffsets() const override { return rows + 4; }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override {
    Log("DrawLine " + Point(x1, y1) + "-" + Point(x2, y2) + " " + Text(color));
  }
  // The name keeps float lines apart from integer ones, since whole floats print without a decimal
  // point.
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override {
    Log("DrawLineF " + Text(x1) + "," + Text(y1) + "-" + Text(x2) + "," + Text(y2) + " " + Text(color));
  }
  // With the default pixel, the caller's colour becomes 1, 2, 3, 4.
  bool GetPixel(int32_t x, int32_t y, Color* color) const override {
    Log("GetPixel " + Point(x, y));
    *color = pixel;
    return true;
  }
  uint32_t GetPixelValue(int32_t x, int32_t y) const override {
    Log("GetPixelValue " + Point(x, y));
    return 77;
  }
  void PlotPixel(int32_t x, int32_t y, const Color* color) override {
    Log("PlotPixel " + Point(x, y) + " " + Text(color));
  }
  bool IsPixelSet(int32_t x, int32_t y) const override {
    Log("IsPixelSet " + Point(x, y));
    return true;
  }
  // The table's contents are not logged, only whether one was passed.
  void RemapRect(Rect* rect, const uint8_t* table) override {
    Log("RemapRect " + Text(rect) + (table ? " table" : " null"));
  }

 private:
  // Recognisable pointers, never written through.
  uint8_t* buffer = storage;
  // Const getters hand out these pointers as non-const; returning the arrays directly would give
  // pointers to const there. The offsets of up to 4 stay inside the 8 elements.
  int32_t* rows = rowStorage;
  uint8_t storage[8] = {};
  int32_t rowStorage[8] = {};
};
