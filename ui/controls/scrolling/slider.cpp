/*
 * Draws a horizontal slider and turns drags, keys and wheel turns into an integer position. Drags
 * work the position out from the pointer, while keys and the wheel share StepByKey; both ways end
 * in SetPosition, which stores the value and tells the parent. GetThumbRect derives the thumb from
 * the position whenever it is asked, so the drawing, the focus outline and the cursor choice agree
 * without a stored rectangle. OnDrag inverts the same formula, so the two must change together.
 */
#include "ui/controls/scrolling/slider.h"

#include <algorithm>
#include <cstdint>

#include "blit/wrap/wrap_blit_types.h"
#include "graphics/colour/color.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/themes/painters.h"

namespace {

constexpr int kLeftButtonMask = 1;
constexpr int kPositionChangedCode = 1;
constexpr int kAllSides = 15;
// Cursor table entries.
constexpr int kSetXCursor = 2;
constexpr int kCanMoveXCursor = 7;
constexpr int kMovingXCursor = 8;

// The groove: a dark row over a light one; on 8-bit displays plain greys.
constexpr Color kGrooveDark = Color::Constant(0, 0, 0, 160);
constexpr Color kGrooveLight = Color::Constant(255, 255, 255, 48);
constexpr Color kGrooveDarkPaletted = Color::Constant(80, 80, 80, 255);
constexpr Color kGrooveLightPaletted = Color::Constant(200, 200, 200, 255);

// The bevel shades at half strength, the disabled look on displays with
// alpha: light plain, light strong, dark plain, dark strong.
constexpr Color kFadedShades[4] = {Color::Constant(255, 255, 255, 12), Color::Constant(255, 255, 255, 24),
                                   Color::Constant(0, 0, 0, 64), Color::Constant(0, 0, 0, 80)};

// The window's bevel drawn with the faded shades: the same rings and sides.
void DrawFadedBevel(CFont* font, CFrameInterface* frame, const Rect& rect, bool raised, bool strong) {
  int32_t l = rect.left;
  int32_t t = rect.top;
  int32_t r = rect.right;
  int32_t b = rect.bottom;
  if (l >= r || t >= b) return;
  // One ring for every five pixels of font height: a font 12 pixels high gives 2 rings, and
  // without a font there is no bevel.
  const int32_t rings = font ? font->GetHeight() / 5 : 0;
  const int light = strong ? 1 : 0;
  const int dark = strong ? 3 : 2;
  // Raised puts the light shade on the top and left, sunken the dark one. In the table 0 and 1 are
  // light, 2 and 3 dark.
  const Color* topLeft = &kFadedShades[raised ? light : dark];
  const Color* bottomRight = &kFadedShades[raised ? dark : light];
  for (int32_t ring = 0; ring < rings; ++ring) {
    frame->FillRectCoords(l, t, r, t + 1, topLeft);
    frame->FillRectCoords(l, t, l + 1, b, topLeft);
    // The right column stops short of both corners: the top row has already painted the upper one
    // and the bottom row paints the lower one, and a second translucent coat would show.
    frame->FillRectCoords(r - 1, t + 1, r, b - 1, bottomRight);
    frame->FillRectCoords(l + 1, b - 1, r, b, bottomRight);
    // A ring this narrow leaves nothing inside it for another one.
    if (r - l <= 2 || b - t <= 2) break;
    ++l;
    ++t;
    --r;
    --b;
  }
}

}  // namespace

CJSlider::CJSlider(CJWindow* parent, int32_t range, int32_t step) : CJWindow(parent, "~CJSlider") {
  SetTabStop(true);
  SetOutlined(true);
  m_Dimmed = 0;
  m_Position = 0;
  m_Range = range;
  // Rounds a twentieth of the range to the nearest whole step: range 100 gives 110 / 20 = 5, while
  // range 8 gives 18 / 20 = 0 and therefore 1.
  m_Step = step != 0 ? step : std::max<int32_t>(1, (range + 10) / 20);
  const int32_t unit = GetFontHeight() / 5;
  const int32_t textWidth = m_Font ? m_Font->GetCStringWidth(m_Text.GetText()) : 0;
  SetSize(textWidth + 4 * unit + 2, LineAdvance() + 4 * unit + 2);
}

int32_t CJSlider::LineAdvance() const { return m_Font ? m_Font->GetLineAdvance() : 0; }

void CJSlider::SetPosition(int32_t position, bool quiet) {
  if (position == m_Position) return;
  // Stored before the parent is notified, so that a handler asking GetPosition reads the new
  // value.
  m_Position = position;
  if (!quiet) Notify(kPositionChangedCode);
}

Rect CJSlider::GetThumbRect() {
  const int32_t fa = LineAdvance();
  int32_t g = 0;
  // With fewer than two positions the divisor range - 1 would be 0 or negative.
  if (m_Range >= 2) {
    const int64_t travel = static_cast<int64_t>(m_ClientWidth) - fa - 1;
    // Half the divisor is added to round to the nearest pixel. With client width 120, line advance
    // 19 and range 11 the travel is 100, so position 3 gives (300 + 5) / 10 = 30. The product is
    // formed in 64 bits because it can outgrow 32.
    g = static_cast<int32_t>((travel * m_Position + (m_Range - 1) / 2) / (m_Range - 1));
  }
  return Rect{g, 0, g + fa + 1, GetHeight()};
}

void CJSlider::Draw(COffsetClippedProxyFrame* frame) {
  const int32_t w = m_ClientWidth;
  const int32_t h = GetHeight();
  const int32_t unit = GetFontHeight() / 5;
  const bool faded = !IsEnabledInParent() || IsDimmed();
  const bool paletted = GetScreenBitDepth() == 8;
  // Shades on 8-bit displays are remaps, which have no strength to lower.
  const bool fadedShades = faded && !paletted;
  const CFadedGlyphLook fade(faded);
  auto bevel = [&](const Rect& rect, bool raised) {
    if (fadedShades) {
      DrawFadedBevel(m_Font, frame, rect, raised, true);
    } else {
      DrawBevelBorder(m_Font, frame, rect, raised, kAllSides, true);
    }
  };

  // The inset of 2 * unit + 1 above and below leaves the track one line advance high at the
  // constructor's height, and the thumb stands out on both sides.
  bevel(Rect{0, 2 * unit + 1, w, h - 2 * unit - 1}, false);
  // The groove is drawn in the strong shades, so it fades with the bevels.
  const Color* grooveDark = paletted ? &kGrooveDarkPaletted : (fadedShades ? &kFadedShades[3] : &kGrooveDark);
  const Color* grooveLight = paletted ? &kGrooveLightPaletted : (fadedShades ? &kFadedShades[1] : &kGrooveLight);
  frame->FillRectCoords(unit, h / 2, w - unit + 1, h / 2 + 1, grooveDark);
  frame->FillRectCoords(unit, h / 2 + 1, w - unit + 1, h / 2 + 2, grooveLight);

  const Rect thumb = GetThumbRect();
  // Painted after the groove so that the texture hides it under the thumb; a transparent slider
  // lets the groove show through.
  if (!m_TransparentBackground) {
    if (CFrame* texture = GetWindowTexture()) {
      // The texture continues the parent's pattern under the thumb.
      Rect source{m_Rect.left + thumb.left, m_Rect.top + thumb.top, m_Rect.left + thumb.right,
                  m_Rect.top + thumb.bottom};
      Rect target = thumb;
      frame->Blit(*texture, &source, &target, GetWrapBlitType());
    }
  }
  bevel(thumb, true);
  CJWindow::Draw(frame);
}

void CJSlider::DrawFocusRect(CFrameInterface* frame, const Color* color) {
  const Rect thumb = GetThumbRect();
  // The thumb is as high as the slider, so this outline runs one pixel above and below the
  // slider's own rectangle.
  const Rect outline{m_Rect.left + thumb.left - 1, m_Rect.top + thumb.top - 1, m_Rect.left + thumb.right + 1,
                     m_Rect.top + thumb.bottom + 1};
  frame->DrawRectOutline(&outline, color);
}

bool CJSlider::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) {
  if ((buttonMask & kLeftButtonMask) == 0) return false;
  const int32_t fa = LineAdvance();
  const int64_t span = static_cast<int64_t>(m_ClientWidth) - fa - 1;
  int64_t position = 0;
  // Without room to move, the position stays 0 and the division by the span is avoided.
  if (span > 0) {
    // The thumb's centre goes under the pointer.
    const int64_t offset = static_cast<int64_t>(point.x) - (fa + 1) / 2 - m_AbsoluteRect.left;
    // The inverse of GetThumbRect, rounded likewise. In its example a pointer 40 pixels from the
    // left edge gives offset 40 - 10 = 30 and (10 * 30 + 50) / 100 = 3.
    position = (static_cast<int64_t>(m_Range - 1) * offset + span / 2) / span;
  }
  // The upper bound is kept at 0 or more because clamp needs its bounds in order, even for a range
  // of 0.
  position = std::clamp<int64_t>(position, 0, std::max(m_Range - 1, 0));
  SetPosition(static_cast<int32_t>(position), false);
  if (cursor != nullptr) *cursor = GetCursorFrame(kMovingXCursor);
  return true;
}

bool CJSlider::StepByKey(int key) {
  int32_t position = m_Position;
  switch (key) {
    case windowkeys::kHome:
      position = 0;
      break;
    case windowkeys::kEnd:
      position = m_Range - 1;
      break;
    case windowkeys::kLeft:
      position = m_Step >= m_Position ? 0 : m_Position - m_Step;
      break;
    case windowkeys::kRight:
      // With range 10 and step 4, repeated presses from 0 stop at 4, 8 and 9.
      position = m_Position + m_Step >= m_Range ? m_Range - 1 : m_Position + m_Step;
      break;
    default:
      return false;
  }
  SetPosition(position, false);
  return true;
}

bool CJSlider::OnKey(int key) {
  // The base window goes first, so a key it takes does not move the slider.
  if (CJWindow::OnKey(key)) return true;
  return StepByKey(key);
}

bool CJSlider::OnMouseWheel(int notches, SPoint point) {
  // Only the direction counts: an event of three notches still moves one step.
  return StepByKey(notches > 0 ? windowkeys::kRight : windowkeys::kLeft);
}

const CSequence* CJSlider::GetCursor(SPoint point) {
  // The point is in the slider's own coordinates here, unlike the absolute ones OnDrag receives.
  if (point.x < 0 || point.y < 0 || point.x >= GetWidth() || point.y >= GetHeight()) return CJWindow::GetCursor(point);
  const Rect thumb = GetThumbRect();
  const bool overThumb = thumb.Contains(point.x, point.y);
  return GetCursorFrame(overThumb ? kCanMoveXCursor : kSetXCursor);
}
