/*
 * Fills a hue and saturation field for a given lightness and lets the user pick a colour from it
 * by dragging. The gradient control turns the drag point into hue and saturation and notifies its
 * parent; ColorPickerWindow answers in OnEvent by updating the labels, the swatch and the caller's
 * target colour. A slider event sets the lightness, which makes the gradient refill its frame. The
 * fill has a fast path that prepares per-column tables once and then writes whole rows, and a
 * per-pixel path for formats it cannot write directly.
 */
#include "ui/controls/colour_picker.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/hsl.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/controls/scrolling/slider.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

constexpr int kLeftButtonMask = 1;
constexpr int kPickedCode = 1;
// Cursor table entries.
constexpr int kSetXYCursor = 4;
constexpr int kMovingCursor = 6;

constexpr int32_t kSwatchSize = 20;
// Slider positions are divided by this to give the lightness, so 64 is 0.5.
constexpr int32_t kLightnessSteps = 128;
constexpr int32_t kScreenWidth = 640;

// Place codes.

uint8_t ChannelByte(float value) { return static_cast<uint8_t>(static_cast<int32_t>(value * 255.0f)); }

// How one channel of one column is made from the row's m1 and m2, so the
// inner loop needs no branch on the hue: the rising and falling ramps are
// m1 + (m2 - m1) x ramp / 60 (the same operations in the same order as
// HueToChannel), the plateau is m2, and after 240 degrees a ramp of 0 gives
// m1 exactly.
struct ChannelColumns {
  std::vector<float> ramp;
  // All ones on the plateau, else 0: a bit mask of the ramp's width, so the
  // choice between m2 and the ramp is a blend rather than a branch.
  std::vector<uint32_t> plateau;
};

void PrepareChannel(float hueShift, int32_t width, ChannelColumns* columns) {
  columns->ramp.assign(static_cast<size_t>(width), 0.0f);
  columns->plateau.assign(static_cast<size_t>(width), 0);
  for (int32_t x = 0; x < width; ++x) {
    // Dividing by width - 1 puts 0 degrees in the first column and 360 in the last. In column 0
    // the red shift of 120 lands on the plateau, while green at 0 and blue at -120, wrapped to
    // 240, get a ramp of 0, so the field starts and ends in red.
    float hue = static_cast<float>(x) / static_cast<float>(width - 1) * 360.0f + hueShift;
    if (hue > 360.0f)
      hue -= 360.0f;
    else if (hue < 0.0f)
      hue += 360.0f;
    if (hue < 60.0f) {
      columns->ramp[x] = hue;
    } else if (hue < 180.0f) {
      columns->plateau[x] = ~0u;
    } else if (hue < 240.0f) {
      columns->ramp[x] = 240.0f - hue;
    }
  }
}

// One row of one channel; written without branches on the data so the
// compiler can vectorise it.
void ChannelRow(const ChannelColumns& columns, float m1, float m2, int32_t width, uint8_t* out) {
  constexpr float kSixtieth = 0.016666668f;
  const float rise = m2 - m1;
  const float* ramp = columns.ramp.data();
  const uint32_t* plateau = columns.plateau.data();
  const uint32_t m2Bits = std::bit_cast<uint32_t>(m2);
  for (int32_t x = 0; x < width; ++x) {
    // With m1 0.2, m2 0.8 and a ramp of 30 this gives about 0.5, stored as 127 since the
    // conversion truncates.
    const float sloped = m1 + rise * ramp[x] * kSixtieth;
    // A mask of all ones passes the bits of m2 and drops the slope; a mask of 0 does the reverse,
    // so no float arithmetic alters either value.
    const float value = std::bit_cast<float>((m2Bits & plateau[x]) | (std::bit_cast<uint32_t>(sloped) & ~plateau[x]));
    out[x] = static_cast<uint8_t>(static_cast<int32_t>(value * 255.0f));
  }
}

}  // namespace

// ---- Gradient fill ----

Color HueColour(float hue, float saturation, float lightness) {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  HSLToRGB(hue, saturation, lightness, red, green, blue);
  return Color(ChannelByte(red), ChannelByte(green), ChannelByte(blue), 255);
}

// Works for any format PlotPixel can write, at the cost of a colour conversion and a call per
// pixel. The top row has saturation 0, the bottom row 1.
void FillHueGradientByPixel(CFrameInterface& frame, float lightness) {
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  for (int32_t y = 0; y < height; ++y) {
    const float saturation = static_cast<float>(y) / static_cast<float>(height - 1);
    for (int32_t x = 0; x < width; ++x) {
      const float hue = static_cast<float>(x) / static_cast<float>(width - 1) * 360.0f;
      const Color colour = HueColour(hue, saturation, lightness);
      frame.PlotPixel(x, y, &colour);
    }
  }
}

void FillHueGradient(CFrame& frame, float lightness) {
  const int32_t width = frame.GetWidth();
  const int32_t height = frame.GetHeight();
  uint8_t* pixels = frame.GetPixels();
  const int32_t* rows = frame.GetRowOffsets();
  const int32_t depth = frame.GetBitDepth();
  if (pixels == nullptr || rows == nullptr || width <= 0 || height <= 0) return;
  // The fast path writes bytes straight into the rows, which needs uncompressed pixels of a known
  // width.
  if (IsRunLengthKind(frame.GetFormatFlags()) || (depth != 16 && depth != 24 && depth != 32)) {
    FillHueGradientByPixel(frame, lightness);
    return;
  }

  ChannelColumns redColumns;
  ChannelColumns greenColumns;
  ChannelColumns blueColumns;
  // Hue does not depend on the row, so the tables are built once per fill; just m1 and m2 change
  // from row to row.
  PrepareChannel(120.0f, width, &redColumns);
  PrepareChannel(0.0f, width, &greenColumns);
  PrepareChannel(-120.0f, width, &blueColumns);
  std::vector<uint8_t> red(static_cast<size_t>(width));
  std::vector<uint8_t> green(static_cast<size_t>(width));
  std::vector<uint8_t> blue(static_cast<size_t>(width));
  std::vector<uint32_t> packed(static_cast<size_t>(width));

  for (int32_t y = 0; y < height; ++y) {
    const float saturation = static_cast<float>(y) / static_cast<float>(height - 1);
    // The row's m1 and m2 as HSLToRGB computes them; saturation 0 is grey.
    const float m2 =
        lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    if (saturation == 0.0f) {
      const uint8_t grey = ChannelByte(lightness);
      std::memset(red.data(), grey, red.size());
      std::memset(green.data(), grey, green.size());
      std::memset(blue.data(), grey, blue.size());
    } else {
      // Lightness 0.5 with saturation 0.5 has m2 0.75 and m1 0.25; lightness 0.75 with saturation
      // 1 has m2 1 and m1 0.5.
      const float m1 = 2.0f * lightness - m2;
      ChannelRow(redColumns, m1, m2, width, red.data());
      ChannelRow(greenColumns, m1, m2, width, green.data());
      ChannelRow(blueColumns, m1, m2, width, blue.data());
    }

    // Row offsets count pixels, so they are scaled by the bytes per pixel; widening first keeps
    // the product out of 32-bit arithmetic.
    uint8_t* row = pixels + static_cast<ptrdiff_t>(rows[y]) * (depth / 8);
    if (depth == 32) {
      // The top byte is a full alpha: red 255, green 128, blue 0 packs to 0xFFFF8000.
      for (int32_t x = 0; x < width; ++x)
        packed[x] = 0xFF000000u | static_cast<uint32_t>(red[x]) << 16 | static_cast<uint32_t>(green[x]) << 8 | blue[x];
      std::memcpy(row, packed.data(), static_cast<size_t>(width) * 4);
    } else if (depth == 24) {
      for (int32_t x = 0; x < width; ++x) {
        row[3 * x] = blue[x];
        row[3 * x + 1] = green[x];
        row[3 * x + 2] = red[x];
      }
    } else {
      for (int32_t x = 0; x < width; ++x) {
        const uint16_t value = PackColor565(red[x], green[x], blue[x]);
        std::memcpy(row + 2 * x, &value, 2);
      }
    }
  }
}

// ---- CHueGradientControl ----

CHueGradientControl::CHueGradientControl(CJWindow* parent) : CJWindow(parent, "~CHueGradientControl") {
  m_Frame = new CFrame;
  m_Frame->Create(kGradientWidth, kGradientHeight, GetScreenBitDepth());
  FillHueGradient(*m_Frame, m_Lightness);
  SetSize(kGradientWidth, kGradientHeight);
}

CHueGradientControl::~CHueGradientControl() { delete m_Frame; }

void CHueGradientControl::SetLightness(float lightness) {
  // The exact float comparison is enough for the slider, whose values are multiples of 1/128 and
  // repeat bit for bit.
  if (lightness == m_Lightness) return;
  m_Lightness = lightness;
  FillHueGradient(*m_Frame, m_Lightness);
}

void CHueGradientControl::Draw(COffsetClippedProxyFrame* frame) {
  if (m_ShowGradient != 0) frame->BlitAt(*m_Frame, 0, 0, GetBlitTypeList().GetValue(kBlitTypeNormal));
  frame->DrawRectOutlineCoords(0, 0, GetWidth(), GetHeight(), &m_FocusColor);
  CJWindow::Draw(frame);
}

bool CHueGradientControl::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) {
  if ((buttonMask & kLeftButtonMask) == 0) return false;
  const Rect& r = m_AbsoluteRect;
  // Outside the field the drag changes nothing: hue and saturation keep their last values and no
  // event is sent.
  if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom) return false;
  const int32_t width = GetClientWidth();
  const int32_t height = GetClientHeight();
  if (width <= 0 || height <= 0) return false;
  // With a client width of 200, a point 50 pixels from the left edge gives 50 / 200 * 360 = 90
  // degrees.
  m_Hue = static_cast<float>(point.x - r.left) / static_cast<float>(width) * 360.0f;
  m_Saturation = static_cast<float>(point.y - r.top) / static_cast<float>(height);
  // Sent after both values are stored, because the parent reads them back while handling it.
  Notify(kPickedCode);
  if (cursor != nullptr) *cursor = GetCursorFrame(kMovingCursor);
  return true;
}

const CSequence* CHueGradientControl::GetCursor(SPoint point) { return GetCursorFrame(kSetXYCursor); }

// ---- CSelectedColorControl ----

CSelectedColorControl::CSelectedColorControl(CJWindow* parent) : CJWindow(parent, "~CSelectedColorControl") {
  SetSize(kSwatchSize, kSwatchSize);
}

void CSelectedColorControl::Draw(COffsetClippedProxyFrame* frame) {
  frame->FillRectCoords(0, 0, GetWidth(), GetHeight(), &m_Colour);
  frame->DrawRectOutlineCoords(0, 0, GetWidth(), GetHeight(), &m_FocusColor);
  CJWindow::Draw(frame);
}

// ---- ColorPickerWindow ----

ColorPickerWindow::ColorPickerWindow(CJWindow* parent) : CJFrameWindow(parent, "Color") {
  AddCloseButton();

  m_HueLabel = new CJStaticText(this, "0");
  m_SaturationLabel = new CJStaticText(this, "0");
  m_LightnessLabel = new CJStaticText(this, "0");
  for (CJStaticText* label : {m_HueLabel, m_SaturationLabel, m_LightnessLabel}) label->SetTextJustification(1);
  // The order of the AddChild calls matters: codes naming the previous child depend on what was
  // added just before, so the slider lands under the gradient only while nothing is added between
  // them.
  AddChild(m_HueLabel, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  AddChild(m_SaturationLabel, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  AddChild(m_LightnessLabel, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_Gradient = new CHueGradientControl(this);
  AddChild(m_Gradient, placecodes::kBelowGivenLeft, m_HueLabel, kPlaceDefault, kPlaceDefault, 0);

  m_LightnessSlider = new CJSlider(this, kLightnessSteps, 0);
  m_LightnessSlider->SetPosition(kLightnessSteps / 2, true);
  AddChild(m_LightnessSlider, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_Swatch = new CSelectedColorControl(this);
  m_Swatch->SetColour(m_Gradient->GetColour());
  AddChild(m_Swatch, placecodes::kRightOfGivenTop, m_Gradient, kPlaceDefault, kPlaceDefault, 0);

  AddChild(new CJStaticText(this, "Drag "), placecodes::kBelowGivenLeft, m_LightnessSlider, kPlaceDefault, kPlaceDefault, 0);
  m_HueLabel->SetTextJustification(0);

  // Uses the width the window has once its children are in place; RestorePlacement follows, so a
  // placement it restores replaces this default.
  MoveTo(kScreenWidth - GetWidth(), 0);
  RestorePlacement("ColorPickerWindow", false);
}

void ColorPickerWindow::SetTargetColor(Color* target) {
  // Not owned: each later pick writes through the pointer, so the target must outlive its use here
  // or be reset with null. The swatch takes its colour, while the gradient's hue and saturation
  // stay as they were.
  m_Target = target;
  if (m_Target != nullptr) m_Swatch->SetColour(*m_Target);
}

void ColorPickerWindow::OnEvent(CJWindow* source, int code) {
  if (code == kPickedCode && source != nullptr) {
    if (source == m_Gradient) {
      m_HueLabel->SetTextInt(static_cast<int>(m_Gradient->GetHue()));
      m_SaturationLabel->SetTextInt(static_cast<int>(m_Gradient->GetSaturation() * 255.0f));
      const Color colour = m_Gradient->GetColour();
      m_Swatch->SetColour(colour);
      if (m_Target != nullptr) *m_Target = colour;
    } else if (source == m_LightnessSlider) {
      // Position 96 gives 0.75, and the label reads 191.
      const float lightness = static_cast<float>(m_LightnessSlider->GetPosition()) / kLightnessSteps;
      // Refilling the gradient is the costly part; a slider event that
      // changes nothing skips it.
      if (lightness != m_Gradient->GetLightness()) m_Gradient->SetLightness(lightness);
      m_LightnessLabel->SetTextInt(static_cast<int>(lightness * 255.0f));
    }
  }
  CJFrameWindow::OnEvent(source, code);
}
