// The colour picker: a small frame window that chooses a colour by hue,
// saturation and lightness and writes each pick into a colour its opener
// owns.
//
// Model
// - CHueGradientControl shows a 256 x 128 frame of the screen's depth:
//   hue runs left to right from 0 to 360 degrees, saturation top to bottom
//   from grey to full colour, all at the control's lightness. The frame is
//   filled again whenever the lightness changes. A left press or drag
//   inside the control picks the hue and saturation under the pointer (the
//   right and bottom edges stay just short of 360 and 1) and sends the
//   parent event code 1; a drag that leaves the control, or another button,
//   is refused.
// - CSelectedColorControl is a 20 x 20 swatch filled with its colour.
// - ColorPickerWindow ("Color", with a close button) holds three number
//   labels (hue, saturation x 255, lightness x 255; "0" until first used),
//   the gradient, a lightness slider of 128 positions (lightness =
//   position / 128, so never pure white), the swatch and a "Drag " hint.
//   A pick in the gradient sets the swatch and the target colour; moving
//   the slider redraws the gradient and the lightness number only, the
//   swatch and target keep their colour until the next pick.
// - Channels are the HSL conversion's values x 255, truncated; alpha 255.
// - The target is not owned and must outlive the window. The window's
//   placement is kept under "ColorPickerWindow".
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/colour/color.h"
#include "ui/frames/frame_window.h"
#include "ui/window/window.h"

class CFrame;
class CFrameInterface;
class CJSlider;
class CJStaticText;

// ---- Gradient fill ----
// Fills every pixel (x, y) of the frame with the colour of hue
// x / (width - 1) x 360, saturation y / (height - 1) and the lightness.
// Plain 32-, 24- and 16-bit frames are written row by row; other frames go
// pixel by pixel through PlotPixel. Nothing for a frame without pixels.
void FillHueGradient(CFrame& frame, float lightness);
// The same, one HSLToRGB and one PlotPixel per pixel: the reference the
// row writer must match exactly.
void FillHueGradientByPixel(CFrameInterface& frame, float lightness);
// The picker's colour of (hue, saturation, lightness): each channel x 255,
// truncated, alpha 255.
Color HueColour(float hue, float saturation, float lightness);

class CHueGradientControl : public CJWindow {
 public:
  static constexpr int32_t kGradientWidth = 256;
  static constexpr int32_t kGradientHeight = 128;

  // Makes and fills the gradient frame (hue 0, saturation 0, lightness
  // 0.5) and takes its size.
  explicit CHueGradientControl(CJWindow* parent);
  ~CHueGradientControl() override;

  // ---- The picked colour ----
  float GetHue() const { return m_Hue; }
  float GetSaturation() const { return m_Saturation; }
  float GetLightness() const { return m_Lightness; }
  // Stores the lightness and fills the frame again when it changed.
  void SetLightness(float lightness);
  // HueColour of the current hue, saturation and lightness.
  Color GetColour() const { return HueColour(m_Hue, m_Saturation, m_Lightness); }
  void SetShowGradient(bool show) { m_ShowGradient = show ? 1 : 0; }
  const CFrame* GetGradientFrame() const { return m_Frame; }

  // ---- Overrides of the window ----
  // The gradient (when shown), then an outline in the focus colour.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // Left button inside the control: picks (see Model), "Moving Cursor".
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override;
  // "Set XY Cursor".
  const CSequence* GetCursor(SPoint point) override;

 private:
  CFrame* m_Frame = nullptr;
  float m_Hue = 0.0f;
  float m_Saturation = 0.0f;
  float m_Lightness = 0.5f;
  uint8_t m_ShowGradient = 1;
};

class CSelectedColorControl : public CJWindow {
 public:
  // 20 x 20, opaque white.
  explicit CSelectedColorControl(CJWindow* parent);

  void SetColour(const Color& colour) { m_Colour = colour; }
  const Color& GetColour() const { return m_Colour; }

  // Filled with the colour, then an outline in the focus colour.
  void Draw(COffsetClippedProxyFrame* frame) override;

 private:
  Color m_Colour = Color::Constant(255, 255, 255, 255);
};

class ColorPickerWindow : public CJFrameWindow {
 public:
  // Builds the window (see Model), placed at the right edge of a 640 wide
  // screen, then at its saved placement when there is one. The opener adds
  // it to the tree.
  explicit ColorPickerWindow(CJWindow* parent);

  // Stores the target (none allowed); a target's colour is shown in the
  // swatch.
  void SetTargetColor(Color* target);

  // Code 1 of the gradient picks, code 1 of the slider changes the
  // lightness; then every event is the frame window's.
  void OnEvent(CJWindow* source, int code) override;

  CJStaticText* GetHueLabel() const { return m_HueLabel; }
  CJStaticText* GetSaturationLabel() const { return m_SaturationLabel; }
  CJStaticText* GetLightnessLabel() const { return m_LightnessLabel; }
  CJSlider* GetLightnessSlider() const { return m_LightnessSlider; }
  CHueGradientControl* GetGradient() const { return m_Gradient; }
  CSelectedColorControl* GetSwatch() const { return m_Swatch; }

 private:
  CJStaticText* m_HueLabel = nullptr;
  CJStaticText* m_SaturationLabel = nullptr;
  CJStaticText* m_LightnessLabel = nullptr;
  CJSlider* m_LightnessSlider = nullptr;
  CHueGradientControl* m_Gradient = nullptr;
  CSelectedColorControl* m_Swatch = nullptr;
  Color* m_Target = nullptr;
};
