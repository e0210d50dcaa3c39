// Frame windows: the frame set-up, the optional controls, moving and
// resizing by the edges with the minimum size, and the frame's drawing.
#include "ui/frames/frame_window.h"

#include "app/input/mouse.h"
#include "foundation/text/localization.h"
#include "graphics/fonts/font.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/controls/button.h"
#include "ui/controls/scrolling/resize_grip.h"
#include "ui/root_window/screen_window.h"
#include "ui/skin_catalog.h"
#include "ui/themes/painters.h"
#include "ui/ui_context.h"

namespace {

// Not localized: the letter stands for "Transparent".
constexpr const char* kToggleText = "T";
constexpr const char* kToggleToolTip = "Transparent Background Toggle";

// Side of the square close button and of the transparency toggle.
constexpr int32_t kControlSize = 13;
// Gap between the toggle and the close button.
constexpr int32_t kToggleGap = 5;
// Floor for both minimum sides, so a window built with no text and no size still gets a usable
// minimum.
constexpr int32_t kMinimumSide = 10;

// The left button's bit, tested both in the drag's button mask and in m_CapturedButtons.
constexpr int kLeftButtonMask = 1;

// Cursor table entries.
constexpr int kCanMoveXCursor = 7;
constexpr int kMovingXCursor = 8;
constexpr int kCanMoveYCursor = 9;
constexpr int kMovingYCursor = 10;
constexpr int kCanResizeCursor = 11;
constexpr int kResizingCursor = 12;
constexpr int kCanResizeOtherCursor = 13;
constexpr int kResizingOtherCursor = 14;

// The cursor of an edge mask: `moving` picks the cursors shown during the
// drag rather than over the edge; -1 for masks without one.
int EdgeCursor(int mask, bool moving) {
  // The whole mask is matched, not single bits: left + top (1 | 2 = 3) is a diagonal, while a pair
  // such as left + right (5), possible in a very small window, falls to the default and gets -1.
  switch (mask) {
    case kEdgeLeft:
    case kEdgeRight:
      return moving ? kMovingXCursor : kCanMoveXCursor;
    case kEdgeTop:
    case kEdgeBottom:
      return moving ? kMovingYCursor : kCanMoveYCursor;
    // Opposite corners lie on the same diagonal and share a cursor; the other diagonal has its own
    // pair.
    case kEdgeLeft | kEdgeTop:
    case kEdgeRight | kEdgeBottom:
      return moving ? kResizingCursor : kCanResizeCursor;
    case kEdgeRight | kEdgeTop:
    case kEdgeLeft | kEdgeBottom:
      return moving ? kResizingOtherCursor : kCanResizeOtherCursor;
    default:
      return -1;
  }
}

}  // namespace

// ---- Construction ----

CJFrameWindow::CJFrameWindow(CJWindow* parent, const char* text) : CJContainerWindow(parent, text) { SetUp(); }

CJFrameWindow::CJFrameWindow(CJWindow* parent, const CString& text) : CJContainerWindow(parent, text) { SetUp(); }

// Both constructors end here. The theme, font and text it reads are members of the base, which is
// fully built by then. Without a theme the painter stays null, which the drawing methods accept.
void CJFrameWindow::SetUp() {
  if (m_Theme != nullptr) m_Painter = m_Theme->CreateFrameWindowPainter(this);
  if (m_Text.IsNotEmpty() && m_Font != nullptr) {
    const int32_t width = m_Font->GetCStringWidth(m_Text.GetText()) + 3;
    const int32_t height = m_Font->GetHeight();
    if (GetWidth() < width) SetWidth(width);
    if (GetHeight() < height) SetHeight(height);
  }
  SetBevelSize(2);
  // Taken after the text has widened the window, so the title's room counts: a text 57 wide makes
  // the window at least 60, and 60 or more becomes the minimum. An untitled 0 x 0 window gets 10 x
  // 10.
  m_MinimumWidth = GetWidth() < kMinimumSide ? kMinimumSide : GetWidth();
  m_MinimumHeight = GetHeight() < kMinimumSide ? kMinimumSide : GetHeight();
}

CJFrameWindow::~CJFrameWindow() {
  delete m_Painter;
  m_Painter = nullptr;
  // The window may have been under the pointer with its tooltip showing.
  if (CScreenWindow* root = CScreenWindow::GetInstance()) root->ClearToolTip();
}

// ---- Optional controls ----

void CJFrameWindow::AddCloseButton() {
  // A second button would replace the pointer while the first stayed on as a child that OnEvent no
  // longer recognizes.
  if (m_CloseButton != nullptr) return;
  auto* button = new CJButton(this, "X");
  button->SetSize(kControlSize, kControlSize);
  button->SetTabStop(false);
  button->SetToolTip(UiLiteral(UiText::kClose).GetText(), 1);
  m_CloseButton = button;
  // The same placing arguments as in PlaceControls, so the first change of the rectangle does not
  // shift the button.
  AddChild(button, 3, nullptr, 2, 2, kPlaceNoGrow);
}

void CJFrameWindow::AddTransparencyToggle() {
  if (m_TransparencyToggle != nullptr) return;
  auto* toggle = new CJToggleButton(this, kToggleText);
  toggle->SetSize(kControlSize, kControlSize);
  toggle->SetChecked(m_TransparentBackground);
  toggle->SetTabStop(false);
  toggle->SetToolTip(kToggleToolTip, 1);
  m_TransparencyToggle = toggle;
  AddChild(toggle, 3, nullptr, 2, 2, kPlaceNoGrow);
  // The toggle is placed in the corner first and then moved beside the close button: with that
  // button's left at 185, x becomes 185 - 13 - 5 = 167.
  if (m_CloseButton != nullptr) toggle->SetX(m_CloseButton->GetRect().left - toggle->GetWidth() - kToggleGap);
}

void CJFrameWindow::AddResizeControl() {
  if (m_ResizeGrip != nullptr) return;
  auto* grip = new CJResizeGrip(this);
  m_ResizeGrip = grip;
  AddChild(grip, 4, nullptr, 1, 0, kPlaceNoGrow);
}

// Runs after every SetRect. The close button goes first because the toggle's x is computed from
// its new rectangle.
void CJFrameWindow::PlaceControls() {
  if (m_CloseButton != nullptr) m_CloseButton->Place(3, nullptr, 2, 2, kPlaceNoGrow);
  if (m_TransparencyToggle != nullptr) {
    CJToggleButton* toggle = m_TransparencyToggle;
    toggle->Place(3, nullptr, 2, 2, kPlaceNoGrow);
    if (m_CloseButton != nullptr) toggle->SetX(m_CloseButton->GetRect().left - toggle->GetWidth() - kToggleGap);
    // Brings the toggle back in line with the window's flag, which decides what the next click
    // flips to.
    toggle->SetChecked(m_TransparentBackground);
    toggle->SetTabStop(false);
  }
  if (m_ResizeGrip != nullptr) m_ResizeGrip->Place(4, nullptr, 1, 0, kPlaceNoGrow);
}

// ---- Geometry ----

Rect CJFrameWindow::KeepMinimumSize(const Rect& rect) const {
  // Left and top are never changed here. With a minimum width of 100, a rectangle from 50 to 120
  // becomes 50 to 150; ResizeTo corrects the position when the left or top edge was the one
  // dragged.
  Rect kept = rect;
  if (m_ResizeGrip == nullptr) return kept;
  if (kept.Width() < m_MinimumWidth) kept.right = kept.left + m_MinimumWidth;
  if (kept.Height() < m_MinimumHeight) kept.bottom = kept.top + m_MinimumHeight;
  return kept;
}

void CJFrameWindow::SetRect(const Rect& rect) {
  // The size must be settled before the controls are placed against its corners.
  CJWindow::SetRect(KeepMinimumSize(rect));
  PlaceControls();
}

int32_t CJFrameWindow::GetTopInset() {
  if (m_Text.IsEmpty()) return 0;
  const int32_t height = GetFontHeight();
  // The division comes first and drops the remainder: font height 12 gives 12 + 2 * 4 + 2 = 22.
  return height + (height / 5) * 4 + 2;
}

int CJFrameWindow::EdgeMask(SPoint point) {
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  // With font height 12 the unit is 2, the edge band 4 and the corner reach 12. The point (3, 10)
  // hits the left band and, as 10 <= 12, takes the top too; (10, 10) hits no band and stays 0,
  // since the corner reach only widens an existing hit.
  const int32_t unit = GetFontHeight() / 5;
  const int32_t edge = unit * 2;
  const int32_t corner = unit * 6;
  int mask = 0;
  if (point.x <= edge) mask |= kEdgeLeft;
  if (point.y <= edge) mask |= kEdgeTop;
  if (point.x >= w - edge) mask |= kEdgeRight;
  if (point.y >= h - edge) mask |= kEdgeBottom;
  // Near a corner an edge hit takes the neighbouring edge too, so corners
  // are easier to catch than the thin edge bands.
  constexpr int kHorizontal = kEdgeTop | kEdgeBottom;
  constexpr int kVertical = kEdgeLeft | kEdgeRight;
  if (point.x <= corner && (mask & kHorizontal) != 0) mask |= kEdgeLeft;
  if (point.y <= corner && (mask & kVertical) != 0) mask |= kEdgeTop;
  if (point.x >= w - corner && (mask & kHorizontal) != 0) mask |= kEdgeRight;
  if (point.y >= h - corner && (mask & kVertical) != 0) mask |= kEdgeBottom;
  return mask;
}

void CJFrameWindow::ResizeTo(const Rect& rect, int edges, SPoint* pointer) {
  // SetRect applies the same minimum itself; the result is computed here as well to learn how much
  // was refused. Dragging the left edge to make 180 to 250 with a minimum of 100 gives 180 to 280,
  // so 30 is refused; moving x back to 150 puts the right edge at 250 again.
  const Rect kept = KeepMinimumSize(rect);
  SetRect(rect);
  if (kept == rect) return;

  // The minimum pushed the right or bottom edge out; these are the refused
  // amounts.
  const int32_t refusedWidth = kept.right - rect.right;
  const int32_t refusedHeight = kept.bottom - rect.bottom;
  SPoint moved = pointer != nullptr ? *pointer : SPoint{};
  int32_t x = kept.left;
  int32_t y = kept.top;
  if ((edges & kEdgeLeft) != 0) {
    x -= refusedWidth;
    moved.x -= refusedWidth;
  }
  if ((edges & kEdgeTop) != 0) {
    y -= refusedHeight;
    moved.y -= refusedHeight;
  }
  // A right or bottom edge needs no move of the window: the kept rectangle already has it in
  // place, and only the pointer must catch up with it.
  if ((edges & kEdgeRight) != 0) moved.x += refusedWidth;
  if ((edges & kEdgeBottom) != 0) moved.y += refusedHeight;
  if (x != kept.left || y != kept.top) MoveTo(x, y);
  if (pointer == nullptr) return;
  // The real mouse and the caller's copy get the same position, so OnDrag can measure its next
  // step from there.
  GetMouse().SetPosition(moved.x, moved.y);
  *pointer = moved;
}

// ---- Drawing ----

void CJFrameWindow::DrawFrame(CFrameInterface* frame) {
  if (m_Painter != nullptr) m_Painter->Draw(frame);
}

CFont* CJFrameWindow::GetTitleFont() { return m_Painter != nullptr ? m_Painter->GetTitleFont() : m_Font; }

void CJFrameWindow::Draw(COffsetClippedProxyFrame* frame) {
  DrawFrame(frame);
  CJWindow::Draw(frame);
}

// ---- Input ----

bool CJFrameWindow::OnDoubleClick(int button, SPoint point, bool* alsoPress) {
  if (CJWindow::OnDoubleClick(button, point, alsoPress)) return true;
  if (!m_AbsoluteRect.Contains(point.x, point.y)) return false;
  // The base class's press is called, not this class's own, which answers true anywhere inside and
  // would report a press even on the bare body. The press is delivered even when alsoPress is
  // null.
  if (CJWindow::OnMouseDown(button, point) && alsoPress != nullptr) *alsoPress = true;
  return true;
}

bool CJFrameWindow::OnMouseDown(int button, SPoint point) {
  if (CJWindow::OnMouseDown(button, point)) return true;
  // A press on the bare body is still the frame window's: it must not fall
  // through to whatever lies behind.
  return m_AbsoluteRect.Contains(point.x, point.y);
}

bool CJFrameWindow::OnMouseUp(int button, SPoint point) { return CJWindow::OnMouseUp(button, point); }

bool CJFrameWindow::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) {
  if ((buttonMask & kLeftButtonMask) == 0) return false;
  // Until the left button is marked as captured, a call counts as the start of the drag.
  const bool starting = (m_CapturedButtons & kLeftButtonMask) == 0;
  if (starting) {
    if (!m_AbsoluteRect.Contains(point.x, point.y)) return false;
    if (m_ResizeGrip != nullptr) {
      // EdgeMask wants own coordinates, so the screen point loses the window's origin and gains
      // the scroll offset.
      const SPoint own{point.x - m_AbsoluteRect.left + GetScrollX(), point.y - m_AbsoluteRect.top + GetScrollY()};
      // The edges are stored once per drag. Later steps keep them even if the pointer crosses
      // another band, and a drag that began in the interior (0) stays a move.
      m_ResizeGrip->SetEdgeMask(EdgeMask(own));
    }
    m_ResizePointer = point;
  }

  const int edges = m_ResizeGrip != nullptr ? m_ResizeGrip->GetEdgeMask() : 0;
  if (edges != 0) {
    const int index = EdgeCursor(edges, true);
    if (index >= 0 && cursor != nullptr) *cursor = GetCursorFrame(index);
    // Measured from where the last step left the pointer: a refused step
    // puts the pointer back, and that jump is no movement of the user's.
    const SPoint moved = starting ? SPoint{} : SPoint{point.x - m_ResizePointer.x, point.y - m_ResizePointer.y};
    // Just the masked edges follow the pointer: with mask 3, a step of (5, -2) adds 5 to left and
    // -2 to top. The first step has no movement and leaves the size alone.
    Rect rect = m_Rect;
    if ((edges & kEdgeLeft) != 0) rect.left += moved.x;
    if ((edges & kEdgeTop) != 0) rect.top += moved.y;
    if ((edges & kEdgeRight) != 0) rect.right += moved.x;
    if ((edges & kEdgeBottom) != 0) rect.bottom += moved.y;
    SPoint pointer = point;
    ResizeTo(rect, edges, &pointer);
    m_ResizePointer = pointer;
    return true;
  }
  if (m_Movable) {
    MoveTo(m_Rect.left + delta.x, m_Rect.top + delta.y);
    return true;
  }
  return false;
}

void CJFrameWindow::OnEvent(CJWindow* source, int code) {
  // The null test matters: an absent control is a null pointer too, and a null source would match
  // it and close the window.
  if (code == 0 && source != nullptr) {
    if (source == m_CloseButton) {
      // May delete this window: nothing of it is touched afterwards.
      TryClose();
      return;
    }
    if (source == m_TransparencyToggle) {
      SetTransparent(!m_TransparentBackground);
      return;
    }
  }
  CJWindow::OnEvent(source, code);
}

const CSequence* CJFrameWindow::GetCursor(SPoint point) {
  if (m_ResizeGrip != nullptr) {
    // The same EdgeMask as at the start of a drag, so the cursor announces the edges a press there
    // would resize. The interior gives -1 and leaves the choice to the base class.
    const int index = EdgeCursor(EdgeMask(point), false);
    if (index >= 0) return GetCursorFrame(index);
  }
  return CJWindow::GetCursor(point);
}

// The pointers are cleared before the base class removes the child, so PlaceControls no longer
// reaches it. Losing the grip also ends edge resizing and the minimum size.
void CJFrameWindow::RemoveChild(CJWindow* child) {
  if (child == m_CloseButton) m_CloseButton = nullptr;
  if (child == m_TransparencyToggle) m_TransparencyToggle = nullptr;
  if (child == m_ResizeGrip) m_ResizeGrip = nullptr;
  CJWindow::RemoveChild(child);
}
