#include "ui/controls/scrolling/scroll_bar.h"

#include <algorithm>
#include <cstring>

#include "blit/wrap/wrap_blit_types.h"
#include "foundation/text/string.h"
#include "graphics/colour/color.h"
#include "graphics/colour/palette.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/ui_context.h"

namespace {

constexpr int32_t kDefaultLength = 415;
// The thumb never gets shorter than this, however large the range.
constexpr int32_t kMinimumThumb = 4;
// One wheel notch moves this many line steps.
constexpr float kWheelLines = 12.0f;
// Line step of a bar that follows a window: pixels.
constexpr float kWindowLineStep = 10.0f;
// The label's distance from the top of its button.
constexpr int32_t kLabelTop = 2;
// All four sides of a bevel.
constexpr int kAllSides = 15;

constexpr char16_t kUpTriangle = 0x25B2;
constexpr char16_t kDownTriangle = 0x25BC;
constexpr char16_t kLeftPointer = 0x25C4;
constexpr char16_t kRightPointer = 0x25BA;

// Cursor table entries.
constexpr int kCanMoveXCursor = 7;
constexpr int kMovingXCursor = 8;
constexpr int kCanMoveYCursor = 9;
constexpr int kMovingYCursor = 10;
constexpr int kPageUpCursor = 16;
constexpr int kPageDownCursor = 18;
constexpr int kPageLeftCursor = 20;
constexpr int kPageRightCursor = 22;

// The darkening of the track: black at alpha 128, or on a paletted display
// the game palette's entries remapped to lightness 80 of 128.
const Color kTrackShade = Color::Constant(0, 0, 0, 128);
constexpr int32_t kTrackShadeLevel = 80;

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The track's remap table of the current game palette; rebuilt when the
// palette's colours change, so a new palette never darkens through a stale
// table.
const uint8_t* TrackShadeTable() {
  CUiContext::Drawing& drawing = CUiContext::Current().m_Drawing;
  Palette& game = GetGamePalette();
  const uint8_t* colours = game.GetKind() == 1 ? game.GetTable() : nullptr;
  if (colours == nullptr) return nullptr;
  if (!drawing.trackShadeBuilt ||
      std::memcmp(drawing.trackShadeColours, colours, sizeof drawing.trackShadeColours) != 0) {
    std::memcpy(drawing.trackShadeColours, colours, sizeof drawing.trackShadeColours);
    drawing.trackShade.BuildLightnessRemap(game, kTrackShadeLevel, 1, 255, 1, 255, nullptr);
    drawing.trackShadeBuilt = true;
  }
  return drawing.trackShade.GetTable();
}

}  // namespace

// ---- Construction ----

CJScrollBar::CJScrollBar(CJWindow* parent, int orientation)
    : CJWindow(parent, "~CJScrollBar"), m_Orientation(orientation == kVertical ? kVertical : kHorizontal) {
  // The text names the class for debugging only; it is never drawn.
  if (IsVertical())
    CJWindow::SetRect(Rect{0, 0, kScrollBarSize, kDefaultLength});
  else
    CJWindow::SetRect(Rect{0, 0, kDefaultLength, kScrollBarSize});
  Layout();
}

CJScrollBar::~CJScrollBar() {
  if (m_Parent != nullptr) m_Parent->DetachScrollBar(this);
}

// ---- Value and range ----

void CJScrollBar::SetRange(float minimum, float maximum) {
  m_Minimum = minimum;
  m_Maximum = maximum;
  UpdateThumb();
  const float before = m_Value;
  ClampValue();
  // The thumb was placed for the old value; a clamped one needs it again.
  if (m_Value != before) UpdateThumb();
}

void CJScrollBar::SetValue(float value, bool quiet) {
  // Compared before clamping: a value past the range still notifies and
  // scrolls the target, which is how a window whose offset lies past its
  // content is scrolled back when its bar is given that offset.
  if (value == m_Value) return;
  m_Value = value;
  ClampValue();
  UpdateThumb();
  if (quiet) return;
  Notify(kScrollBarChangedCode);
  ScrollTarget();
}

void CJScrollBar::ClampValue() {
  m_Value = std::min(m_Value, m_Maximum);
  m_Value = std::max(m_Value, m_Minimum);
}

void CJScrollBar::ChangeValueBy(float delta) {
  const float before = m_Value;
  m_Value += delta;
  ClampValue();
  if (m_Value == before) return;
  UpdateThumb();
  Notify(kScrollBarChangedCode);
  ScrollTarget();
}

void CJScrollBar::ScrollTarget() {
  if (m_Target == nullptr) return;
  const int32_t offset = static_cast<int32_t>(m_Value);
  if (IsVertical())
    m_Target->SetScrollY(offset);
  else
    m_Target->SetScrollX(offset);
}

// ---- Following a window ----

void CJScrollBar::SyncWithTarget(CJWindow* window) {
  if (window == nullptr) return;
  const bool vertical = IsVertical();
  if (vertical) {
    const int32_t content = window->GetScrollExtentHeight();
    const int32_t visible = window->GetClientHeight();
    if (content != 0 && window->GetScrollY() + visible > content) window->SetScrollY(content - visible);
  }
  // Read after the offset may have moved: setting it re-lays the window
  // out, bars included.
  const int32_t visible = vertical ? window->GetClientHeight() : window->GetClientWidth();
  const int32_t content = vertical ? window->GetVirtualClientHeight() : window->GetVirtualClientWidth();
  if (vertical && visible >= content) {
    // Everything fits: an empty range, back at the top; the steps stay.
    m_Minimum = 0.0f;
    m_Maximum = 0.0f;
    UpdateThumb();
    if (m_Value != 0.0f) {
      m_Value = 0.0f;
      Notify(kScrollBarChangedCode);
      ScrollTarget();
    }
    return;
  }
  m_Minimum = 0.0f;
  // A horizontal content narrower than the client area gives a negative
  // maximum, which holds the value at 0.
  m_Maximum = static_cast<float>(content - visible);
  UpdateThumb();
  ClampValue();
  const float offset = static_cast<float>(vertical ? window->GetScrollY() : window->GetScrollX());
  if (m_Value != offset) {
    m_Value = offset;
    UpdateThumb();
  }
  m_PageStep = static_cast<float>(visible);
  m_LineStep = kWindowLineStep;
}

// ---- Hit tests ----

int CJScrollBar::HitTestPart(SPoint point) {
  if (m_FirstArrow.Contains(point.x, point.y)) return kScrollPartFirstArrow;
  if (m_SecondArrow.Contains(point.x, point.y)) return kScrollPartSecondArrow;
  if (m_Thumb.Contains(point.x, point.y)) return kScrollPartThumb;
  if (!m_Track.Contains(point.x, point.y)) return kScrollPartNone;
  if (IsVertical()) return point.y > m_Thumb.top ? kScrollPartTrackAfter : kScrollPartTrackBefore;
  return point.x > m_Thumb.left ? kScrollPartTrackAfter : kScrollPartTrackBefore;
}

bool CJScrollBar::ExcludeFromRect(Rect* rect, SPoint origin) {
  Rect bar = m_AbsoluteRect;
  bar.Offset(-origin.x, -origin.y);
  if (!Overlap(bar, *rect)) return false;
  // The bar's edges count as inside on both ends, so a rectangle that
  // merely touches the bar is moved clear of it too.
  if (IsVertical()) {
    if (rect->left >= bar.left && rect->left <= bar.right) {
      rect->left = std::min(bar.right + 1, rect->right);
      return true;
    }
    if (rect->right >= bar.left && rect->right <= bar.right) {
      rect->right = std::max(bar.left - 1, rect->left);
      return true;
    }
    return false;
  }
  if (rect->top >= bar.top && rect->top <= bar.bottom) {
    rect->top = std::min(bar.bottom + 1, rect->bottom);
    return true;
  }
  if (rect->bottom >= bar.top && rect->bottom <= bar.bottom) {
    rect->bottom = std::max(bar.top - 1, rect->top);
    return true;
  }
  return false;
}

// ---- Layout ----

void CJScrollBar::Layout() {
  const int32_t w = GetClientWidth();
  const int32_t h = GetClientHeight();
  if (IsVertical()) {
    m_FirstArrow = Rect{0, 0, w, w};
    m_SecondArrow = Rect{0, h - w, w, h};
    m_Track = Rect{0, w, w, h - w};
  } else {
    m_FirstArrow = Rect{0, 0, h, h};
    m_SecondArrow = Rect{w - h, 0, w, h};
    m_Track = Rect{h, 0, w - h, h};
  }
  UpdateThumb();
}

void CJScrollBar::UpdateThumb() {
  m_Thumb = m_Track;
  const float range = m_Maximum - m_Minimum;
  if (m_AutoHide) SetVisible(range >= 1.0f, false);
  const bool vertical = IsVertical();
  const int32_t length = vertical ? m_Track.Height() : m_Track.Width();
  // Without a positive range there is nothing to scroll: the thumb fills
  // the track (and the division below would have no meaning).
  if (range <= 0.0f || length <= 0) {
    m_PixelsPerUnit = 0.0f;
    return;
  }
  const float trackLength = static_cast<float>(length);
  int32_t thumb = static_cast<int32_t>(trackLength * (trackLength / (range + trackLength)));
  thumb = std::max(thumb, kMinimumThumb);
  m_PixelsPerUnit = static_cast<float>(length - thumb) / range;
  const int32_t start = static_cast<int32_t>(m_PixelsPerUnit * (m_Value - m_Minimum));
  if (vertical) {
    m_Thumb.top = m_Track.top + start;
    m_Thumb.bottom = m_Thumb.top + thumb;
  } else {
    m_Thumb.left = m_Track.left + start;
    m_Thumb.right = m_Thumb.left + thumb;
  }
}

void CJScrollBar::SetRect(const Rect& rect) {
  CJWindow::SetRect(rect);
  Layout();
  if (m_Target != nullptr && m_Target == m_Parent) DockInParent();
}

void CJScrollBar::SetSize(int32_t width, int32_t height) {
  CJWindow::SetSize(width, height);
  Layout();
}

void CJScrollBar::DockInParent() {
  CJWindow* parent = m_Parent;
  // The client area starts after the parent's insets (a title), where its
  // own bar upkeep puts the bars too; without insets these are the plain
  // scroll offsets.
  const int32_t left = parent->GetScrollX() + parent->GetLeftInset();
  const int32_t top = parent->GetScrollY() + parent->GetTopInset();
  const int32_t cw = parent->GetClientWidth();
  const int32_t ch = parent->GetClientHeight();
  // Each move sets the rectangle again, which docks again, so the bar
  // settles before the next check reads its rectangle.
  if (IsVertical()) {
    if (m_Rect.top != top) SetY(top);
    if (left + cw != m_Rect.right && left + cw != m_Rect.left) SetX(left + cw - GetWidth());
    if (GetHeight() != ch) {
      SetHeight(ch);
      SyncWithTarget(parent);
    }
  } else {
    if (m_Rect.left != left) SetX(left);
    if (top + ch != m_Rect.bottom && top + ch != m_Rect.top) SetY(top + ch - GetHeight());
    if (GetWidth() != cw) {
      SetWidth(cw);
      SyncWithTarget(parent);
    }
  }
}

// ---- Input ----

bool CJScrollBar::OnMouseDown(int button, SPoint point) {
  // Other buttons are taken so they reach nothing behind the bar.
  if (button != 0) return true;
  const SPoint own{point.x - m_AbsoluteRect.left, point.y - m_AbsoluteRect.top};
  const int part = HitTestPart(own);
  switch (part) {
    case kScrollPartFirstArrow:
      m_PressedPart = part;
      ChangeValueBy(-m_LineStep);
      break;
    case kScrollPartSecondArrow:
      m_PressedPart = part;
      ChangeValueBy(m_LineStep);
      break;
    case kScrollPartThumb:
      // The thumb is dragged by the moves that follow; it never repeats.
      m_PressedPart = part;
      return true;
    case kScrollPartTrackAfter:
      m_PressedPart = part;
      SetValue(m_Value + m_PageStep, false);
      break;
    case kScrollPartTrackBefore:
      m_PressedPart = part;
      ChangeValueBy(-m_PageStep);
      break;
    default:
      return true;
  }
  // Each repeat is a new press where the pointer then is, so a held click
  // in the track pages until the thumb comes under the pointer.
  RequestMouseRepeat(0, 0);
  return true;
}

bool CJScrollBar::OnMouseUp(int button, SPoint point) {
  if (button != 0 || m_PressedPart == kScrollPartNone) return false;
  m_PressedPart = kScrollPartNone;
  return true;
}

bool CJScrollBar::OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) {
  if (m_PressedPart != kScrollPartThumb) return false;
  const int32_t along = IsVertical() ? delta.y : delta.x;
  if (m_PixelsPerUnit > 0.0f && along != 0) ChangeValueBy(static_cast<float>(along) / m_PixelsPerUnit);
  if (cursor != nullptr) *cursor = GetCursorFrame(IsVertical() ? kMovingYCursor : kMovingXCursor);
  return true;
}

bool CJScrollBar::OnMouseWheel(int notches, SPoint point) {
  ChangeValueBy(-static_cast<float>(notches) * m_LineStep * kWheelLines);
  return true;
}

const CSequence* CJScrollBar::GetCursor(SPoint point) {
  const bool vertical = IsVertical();
  switch (HitTestPart(point)) {
    case kScrollPartThumb:
      return GetCursorFrame(vertical ? kCanMoveYCursor : kCanMoveXCursor);
    case kScrollPartTrackBefore:
      return GetCursorFrame(vertical ? kPageUpCursor : kPageLeftCursor);
    case kScrollPartTrackAfter:
      return GetCursorFrame(vertical ? kPageDownCursor : kPageRightCursor);
    case kScrollPartFirstArrow:
    case kScrollPartSecondArrow:
      return GetCursorFrame(0);
    default:
      return CJWindow::GetCursor(point);
  }
}

// ---- Drawing ----

void CJScrollBar::Draw(COffsetClippedProxyFrame* frame) {
  // The bar has no children to draw.
  const bool vertical = IsVertical();
  DrawTrack(frame, m_Track, true);
  DrawArrowButton(frame, m_FirstArrow, vertical ? kUpTriangle : kLeftPointer, m_PressedPart != kScrollPartFirstArrow);
  DrawArrowButton(frame, m_SecondArrow, vertical ? kDownTriangle : kRightPointer,
                  m_PressedPart != kScrollPartSecondArrow);
  DrawThumb(frame, m_Thumb);
}

void CJScrollBar::DrawPart(CFrameInterface* frame, const Rect& rect, bool raised, char16_t label) {
  if (rect.IsEmpty()) return;
  if (!m_TransparentBackground) {
    if (CFrame* texture = GetWindowTexture()) {
      // The texture's phase follows the bar's own coordinates, so the parts
      // join up like one textured surface.
      Rect source = rect;
      Rect target = rect;
      frame->Blit(*texture, &source, &target, GetWrapBlitType());
    }
  }
  DrawBevelBorder(m_Font, frame, rect, raised, kAllSides, false);
  if (label != 0 && m_Font != nullptr) {
    const int32_t shift = raised ? 0 : 1;
    m_Font->DrawText(*frame, rect.left + rect.Width() / 2 + shift, rect.top + kLabelTop + shift, CString(label, 1),
                     kJustifyCenter, 0);
  }
}

void CJScrollBar::DrawTrack(CFrameInterface* frame, const Rect& rect, bool raised) {
  if (rect.IsEmpty()) return;
  DrawPart(frame, rect, raised, 0);
  if (GetScreenBitDepth() == 8) {
    if (const uint8_t* table = TrackShadeTable())
      frame->RemapRectCoords(rect.left, rect.top, rect.right, rect.bottom, table);
  } else {
    frame->FillRectCoords(rect.left, rect.top, rect.right, rect.bottom, &kTrackShade);
  }
  DrawBevelBorder(m_Font, frame, rect, false, kAllSides, false);
}

void CJScrollBar::DrawArrowButton(CFrameInterface* frame, const Rect& rect, char16_t label, bool raised) {
  DrawPart(frame, rect, raised, label);
}

void CJScrollBar::DrawThumb(CFrameInterface* frame, const Rect& rect) { DrawPart(frame, rect, true, 0); }
