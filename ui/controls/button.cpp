/*
 * Turns mouse, key and accelerator input into clicks and keeps the state that the painters and the
 * check box draw from. A left click, key or accelerator ends in the virtual Click, which plays the
 * class's sound, changes the checked state where the class has one, and then calls Fire to run the
 * callback or notify the parent. Buttons made with a partner form a circular list through
 * m_GroupLink, which SetChecked, OnKey and the destructor walk. Fire comes last in a click because
 * the callback may destroy the button, so code added after a Click or Fire must not touch members.
 */
#include "ui/controls/button.h"

#include <algorithm>
#include <cstdint>

#include "foundation/messages/engine_messages.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/callback_kinds.h"
#include "ui/skin_catalog.h"
#include "ui/themes/painters.h"

namespace {

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kLeftButtonMask = 1;
constexpr int kSpace = 32;
// A drag source starts its drag once the pointer is more than 4 pixels
// from the press (squared distance).
constexpr int32_t kDragStartDistanceSquared = 16;
// Bevel sides of a check box: all four.
constexpr int kAllSides = 15;

void PlaySound(const char* name) {
  CPlaySoundMessage sound{CString(name)};
  BroadcastMessage(sound);
}

int32_t WidthOrXXX(CFont* font, const char* text) {
  if (!font) return 0;
  return font->GetCStringWidth(text && *text ? text : "XXX");
}

}  // namespace

// ---- CJButton: construction ----

CJButton::CJButton(CJWindow* parent) : CJWindow(parent, "") { Initialise(nullptr); }

CJButton::CJButton(CJWindow* parent, const char* text, CJButton* partner) : CJWindow(parent, text) {
  Initialise(partner);
}

CJButton::CJButton(CJWindow* parent, const CString& text, CJButton* partner) : CJWindow(parent, text) {
  Initialise(partner);
}

void CJButton::Initialise(CJButton* partner) {
  m_ShapedHitTest = 1;
  m_ToolTipMode = 1;
  m_DragSource = 0;
  SetTooltipOwner(true);
  SetOutlined(true);
  m_Pressed = 0;
  m_MouseInside = 0;
  m_CentreImage = 0;
  m_AutoRepeat = 0;
  m_TextWithImage = 0;
  m_TextJustification = kButtonJustifyCentre;
  // The painter must exist before FitToContent, which does nothing without one. This runs inside
  // the CJButton constructor, so the virtual call reaches CJButton's own FitToContent even when a
  // derived class is being built.
  m_Painter = m_Theme->CreateButtonPainter(this);
  FitToContent();
  if (partner == nullptr) {
    SetTabStop(true);
    m_GroupLink = nullptr;
  } else {
    // A ring has one tab stop: the checked member, once there is one.
    partner->SetTabStop(false);
    // Inserts this button right after the partner. A lone partner A becomes the ring A, this, A; a
    // ring A, B, A joined at A becomes A, this, B, A.
    m_GroupLink = partner->m_GroupLink != nullptr ? partner->m_GroupLink : partner;
    partner->m_GroupLink = this;
  }
  SetKeepsAccelerator(true);
  m_Clicked = 0;
  m_Flash = 0;
  m_Checked = 0;
}

CJButton::~CJButton() {
  // The ring closes over the gap, so no member keeps a link to a dead
  // button; a member left alone has no ring any more.
  if (m_GroupLink != nullptr) {
    // Links run one way, so the predecessor is found by walking the ring. When B leaves A, B, C,
    // the walk starts at C, stops at A and links A to C. In a pair the predecessor is also the
    // successor, and its link becomes null so that InRing turns false.
    CJButton* previous = m_GroupLink;
    while (previous->m_GroupLink != this) previous = previous->m_GroupLink;
    previous->m_GroupLink = m_GroupLink == previous ? nullptr : m_GroupLink;
    m_GroupLink = nullptr;
  }
  delete m_ClickCallback;
  delete m_DoubleClickCallback;
  delete m_RightClickCallback;
  delete m_Painter;
  m_Painter = nullptr;
}

// ---- CJButton: added operations ----

bool CJButton::SendPainterMessage(CMessage& message) { return m_Painter != nullptr && m_Painter->OnMessage(message); }

void CJButton::FitToContent() {
  if (m_Painter) m_Painter->FitToContent();
}

void CJButton::SetChecked(bool checked) {
  // Stored before the ring is walked. The nested SetChecked(false) calls take the other branch,
  // which does not walk the ring, so the recursion stops after one level.
  m_Checked = checked ? 1 : 0;
  if (!InRing()) return;
  if (checked) {
    SetTabStop(true);
    for (CJButton* member = m_GroupLink; member != this; member = member->m_GroupLink)
      if (member->IsChecked()) member->SetChecked(false);
  } else {
    SetTabStop(false);
  }
}

bool CJButton::TakeClicked() {
  const bool clicked = m_Clicked != 0;
  m_Clicked = 0;
  return clicked;
}

void CJButton::Click() {
  PlayClickSound();
  Fire();
}

void CJButton::Fire() {
  m_Clicked = 1;
  if (IsShownOnScreen()) m_Flash = 1;
  // The callback may close the button's window: nothing of the button is
  // touched after it.
  if (m_ClickCallback) {
    m_ClickCallback->Invoke();
  } else {
    Notify(0);
  }
}

bool CJButton::HitTestImage(CFrameInterface* frame, SPoint point) {
  if (frame == nullptr) return false;
  return frame->IsPixelSet(point.x - m_AbsoluteRect.left + GetScrollX(), point.y - m_AbsoluteRect.top + GetScrollY());
}

void CJButton::PlayClickSound() { PlaySound("UI/Button Action.wav"); }

bool CJButton::HitTest(SPoint point) {
  const int32_t x = point.x - m_AbsoluteRect.left;
  const int32_t y = point.y - m_AbsoluteRect.top;
  if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return false;
  if (m_PressedImage != nullptr && m_FrameImage != nullptr && m_ShapedHitTest)
    return HitTestImage(m_PressedImage, point);
  return true;
}

bool CJButton::IsShownPressed() { return (m_Pressed && m_MouseInside) || m_Flash || IsChecked(); }

// ---- CJButton: drawing ----

void CJButton::DrawAsButton(COffsetClippedProxyFrame* frame) {
  if (m_Painter) m_Painter->Draw(frame);
  // Cleared only after the painter has drawn, since the painter may read it through
  // IsShownPressed.
  m_Flash = 0;
  CJWindow::Draw(frame);
}

void CJButton::Draw(COffsetClippedProxyFrame* frame) { DrawAsButton(frame); }

// ---- CJButton: input ----

bool CJButton::OnMouseDown(int button, SPoint point) {
  if (button == kRightButton) {
    if (m_RightClickCallback == nullptr) return false;
    m_RightClickCallback->Invoke();
    return true;
  }
  if (button != kLeftButton) return false;
  if (m_Pressed) return true;
  // Only a child under the point is asked first; the button itself never
  // captures the press for a drag.
  for (CJWindow* child = m_FirstChild; child != nullptr;) {
    // Taken before the child's handler runs, which may unlink or delete the child.
    CJWindow* next = child->GetNextSibling();
    const bool under = child->GetVisibleRect().Contains(point.x, point.y);
    if (child->IsVisible() && child->IsEnabled() && under && child->OnMouseDown(button, point)) return true;
    child = next;
  }
  if (!HitTest(point)) return false;
  // Kept in the button's own scrolled coordinates, the same ones OnMouseMove uses, so the drag
  // distance is not upset if the button itself moves on screen.
  m_PressPoint = SPoint{point.x - m_AbsoluteRect.left + GetScrollX(), point.y - m_AbsoluteRect.top + GetScrollY()};
  m_Pressed = 1;
  m_MouseInside = 1;
  if (m_AutoRepeat) RequestMouseRepeat(0, 0);
  return true;
}

bool CJButton::OnMouseUp(int button, SPoint point) {
  const bool taken = CJWindow::OnMouseUp(button, point);
  if (button != kLeftButton || !m_Pressed) return taken;
  // Reset before Click, since the callback may destroy the button; only a constant is returned
  // afterwards.
  m_Pressed = 0;
  m_MouseInside = HitTest(point) ? 1 : 0;
  // A press that repeated has clicked already.
  if (m_MouseInside && !IsMouseRepeating()) Click();
  return true;
}

bool CJButton::OnMouseRepeat(int button, SPoint point) {
  Click();
  return true;
}

bool CJButton::OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) {
  if (CJWindow::OnMouseMove(point, delta, cursor)) return true;
  const bool inside = HitTest(point);
  const bool entered = inside && !m_MouseInside;
  m_MouseInside = inside ? 1 : 0;
  if (entered && m_Enabled && (m_Parent == nullptr || m_Parent->IsEnabled())) OnMouseEnter();

  if (m_DragSource && m_Pressed && (m_CapturedButtons & kLeftButtonMask) == 0) {
    const int32_t dx = point.x - m_AbsoluteRect.left + GetScrollX() - m_PressPoint.x;
    const int32_t dy = point.y - m_AbsoluteRect.top + GetScrollY() - m_PressPoint.y;
    // An offset of 4, 0 gives 16 and is still a click; 3, 3 gives 18 and starts the drag.
    if (dx * dx + dy * dy > kDragStartDistanceSquared) {
      m_CaptureStart = point;
      m_LargestDragDistance = 0;
      if (OnDrag(point, SPoint{}, kLeftButtonMask, cursor)) {
        // With the press dropped, the coming release no longer clicks, and the captured bit keeps
        // this block from starting the drag again. If OnDrag refuses, the press stays and the next
        // move tries once more.
        m_Pressed = 0;
        m_CapturedButtons = static_cast<uint8_t>(m_CapturedButtons | kLeftButtonMask);
      }
    }
  }
  return false;
}

bool CJButton::OnDoubleClick(int button, SPoint point, bool* alsoPress) {
  if (CJWindow::OnDoubleClick(button, point, alsoPress)) return true;
  if (button != kLeftButton || m_DoubleClickCallback == nullptr) return false;
  m_DoubleClickCallback->Invoke();
  return true;
}

bool CJButton::OnKey(int key) {
  // Buttons answer keys only in the level editor's windows.
  if (IsLevelEditorOpen()) {
    if (key == kSpace) {
      Click();
      return true;
    }
    // Right follows the link; Left walks round to the member whose link is this button. If each
    // button was made with the one before it as partner, Right follows creation order; if B and
    // then C both joined the first button A, the ring is A, C, B, and Right from A reaches C.
    if (InRing() && m_Parent != nullptr && (key == windowkeys::kRight || key == windowkeys::kLeft)) {
      CJButton* target = m_GroupLink;
      if (key == windowkeys::kLeft) {
        target = this;
        while (target->m_GroupLink != this) target = target->m_GroupLink;
      }
      m_Parent->BringChildToFront(target);
      target->Click();
      return true;
    }
  }
  return CJWindow::OnKey(key);
}

bool CJButton::OnAccelerator() {
  if (!m_Enabled) return false;
  Click();
  return true;
}

void CJButton::UpdateState() {
  if (m_ClickCallback != nullptr && m_ClickCallback->HasEnabledQuery()) SetEnabled(m_ClickCallback->IsEnabled());
  CJWindow::UpdateState();
}

bool CJButton::UpdateToolTip(SPoint point) {
  if (!HitTest(point)) return m_Parent != nullptr && m_Parent->UpdateToolTip(point);
  if (m_ToolTipText.IsEmpty()) return CJWindow::UpdateToolTip(point);
  ShowToolTipEx(m_ToolTipMode, m_ToolTipAccelerator, m_ToolTipText.GetText(), -1, -1, m_ToolTipUnderlineLength);
  return true;
}

// ---- CJButton: setup ----

void CJButton::SetCallback(CCallback* callback) {
  // Setting the callback already held must not delete it, or the button would keep a dead pointer.
  if (callback == m_ClickCallback) return;
  delete m_ClickCallback;
  m_ClickCallback = callback;
}

void CJButton::SetDoubleClickCallback(CCallback* callback) {
  if (callback == m_DoubleClickCallback) return;
  delete m_DoubleClickCallback;
  m_DoubleClickCallback = callback;
}

void CJButton::SetRightClickCallback(CCallback* callback) {
  if (callback == m_RightClickCallback) return;
  delete m_RightClickCallback;
  m_RightClickCallback = callback;
}

void CJButton::SetImage(CFrame* frame, bool pressed, bool centred) {
  m_CentreImage = centred ? 1 : 0;
  if (pressed) {
    // The pressed image is the whole look: no outline and no bevel.
    m_PressedImage = frame;
    SetOutlined(false);
    // Zeroed before the size is computed below: a 32 by 16 pressed image gives 32 by 16, while a
    // normal image with bevel 2 gives 36 by 20.
    m_BevelSize = 0;
  } else {
    m_NormalImage = frame;
  }
  if (frame == nullptr) return;
  SetSize(frame->GetWidth() + 2 * m_BevelSize, frame->GetHeight() + 2 * m_BevelSize);
  if (m_Parent != nullptr) m_Parent->GrowToFit(this, kPlaceDefault);
  if (m_ToolTipText.IsEmpty() && m_Text.IsNotEmpty()) {
    m_ToolTipText = m_Text;
    m_ToolTipMode = 1;
    if (m_AcceleratorPosition != 255) {
      m_ToolTipAccelerator = m_AcceleratorPosition;
      m_ToolTipUnderlineLength = 1;
    }
  }
}

void CJButton::SetToolTip(const char* text, int mode) {
  m_ToolTipText = CString(text ? text : "");
  m_ToolTipMode = mode;
  // Drops the underline SetImage may have taken from the button's text, which would not fit the
  // new one.
  m_ToolTipAccelerator = -1;
  m_ToolTipUnderlineLength = 0;
}

void CJButton::ClickAndToggle() {
  PlayClickSound();
  // Changed before Fire, so the callback reads the new state.
  SetChecked(!IsChecked());
  Fire();
}

// ---- CJRadioButton ----

CJRadioButton::CJRadioButton(CJWindow* parent, const char* text, CJButton* partner) : CJButton(parent, text, partner) {}

CJRadioButton::CJRadioButton(CJWindow* parent, const CString& text, CJButton* partner)
    : CJButton(parent, text, partner) {}

bool CJRadioButton::OnAccelerator() {
  if (IsChecked() || !m_Enabled) return false;
  Click();
  return true;
}

void CJRadioButton::Click() {
  // The checked member of a group stays checked: nothing happens at all.
  if (InRing() && IsChecked()) return;
  // A radio button outside a ring passes the test above even when checked, so a click turns it off
  // again.
  ClickAndToggle();
}

void CJRadioButton::PlayClickSound() { PlaySound("UI/Button Switch.wav"); }

// ---- CJToggleButton ----

CJToggleButton::CJToggleButton(CJWindow* parent, const char* text, CJButton* partner)
    : CJButton(parent, text, partner) {}

CJToggleButton::CJToggleButton(CJWindow* parent, const CString& text, CJButton* partner)
    : CJButton(parent, text, partner) {}

// No ring test here: clicking the checked toggle unchecks it, so a ring of toggles may end with
// none checked.
void CJToggleButton::Click() { ClickAndToggle(); }

void CJToggleButton::PlayClickSound() { PlaySound("UI/Button Switch.wav"); }

// ---- CJCheckBox ----

CJCheckBox::CJCheckBox(CJWindow* parent, const char* text, CJButton* partner) : CJButton(parent, text, partner) {
  InitialiseBox(nullptr);
}

CJCheckBox::CJCheckBox(CJWindow* parent, const char* text, bool* bound, CJButton* partner)
    : CJButton(parent, text, partner) {
  InitialiseBox(bound);
}

CJCheckBox::CJCheckBox(CJWindow* parent, const CString& text, bool* bound, CJButton* partner)
    : CJButton(parent, text, partner) {
  InitialiseBox(bound);
}

void CJCheckBox::InitialiseBox(bool* bound) {
  m_BoxSize = GetFontHeight() + 2;
  SetOutlined(false);
  m_BoxAfterText = 0;
  m_Bound = bound;
  // Stored directly rather than through SetChecked, so taking the initial state leaves the other
  // ring members alone.
  if (bound != nullptr) m_Checked = *bound ? 1 : 0;
  FitBoxAndText();
}

void CJCheckBox::FitBoxAndText() {
  CFont* font = m_Font;
  const int32_t lineAdvance = font ? font->GetLineAdvance() : 0;
  // Font height 12 gives a box of 14; with text width 40 and line advance 13 the control is 14 +
  // 40 + 1 = 55 wide and max(14, 15) = 15 high.
  SetSize(m_BoxSize + WidthOrXXX(font, m_Text.GetText()) + 1, std::max(m_BoxSize, lineAdvance + 2));
}

void CJCheckBox::SetText(const CString& text) {
  CJButton::SetText(text);
  FitBoxAndText();
}

void CJCheckBox::SetBoxAfterText(bool after) { m_BoxAfterText = after ? 1 : 0; }

int32_t CJCheckBox::BoxLeft() {
  if (!m_BoxAfterText) return 0;
  // Text width 40 puts the box at 41, so a box of 14 ends at 55, the full width set by
  // FitBoxAndText.
  return (m_Font ? m_Font->GetCStringWidth(m_Text.GetText()) : 0) + 1;
}

void CJCheckBox::Click() {
  if (InRing() && IsChecked()) return;
  PlayClickSound();
  // IsChecked still holds the old state here, so the inverse written is the state SetChecked
  // stores next; both are in place before Fire.
  if (m_Bound != nullptr) *m_Bound = !IsChecked();
  SetChecked(!IsChecked());
  Fire();
}

void CJCheckBox::PlayClickSound() { PlaySound("UI/Button Switch.wav"); }

void CJCheckBox::Draw(COffsetClippedProxyFrame* frame) {
  if (m_NormalImage != nullptr || m_PressedImage != nullptr || m_FrameImage != nullptr) {
    DrawAsButton(frame);
    return;
  }
  const CFadedGlyphLook faded(!IsEnabledInParent());
  DrawLabel(frame);
  const int32_t left = BoxLeft();
  // Held comes before checked: a checked box shows no cross while the pointer presses it.
  if (m_MouseInside && m_Pressed) {
    DrawBoxPressed(frame, left);
  } else if (IsChecked()) {
    DrawBox(frame, left);
    DrawCross(frame, left);
  } else if (m_MouseInside) {
    DrawBoxHot(frame, left);
  } else {
    DrawBox(frame, left);
  }
  CJWindow::Draw(frame);
}

void CJCheckBox::DrawBoxPressed(CFrameInterface* frame, int32_t left) { DrawBox(frame, left); }

void CJCheckBox::DrawBoxHot(CFrameInterface* frame, int32_t left) { DrawBox(frame, left); }

void CJCheckBox::DrawBox(CFrameInterface* frame, int32_t left) {
  DrawBevelBorder(m_Font, frame, Rect{left, 0, left + m_BoxSize, m_BoxSize}, false, kAllSides, true);
}

void CJCheckBox::DrawCross(CFrameInterface* frame, int32_t left) {
  const int32_t size = m_BoxSize;
  // Both diagonals stay one pixel inside the box edge: a box of 14 at left 0 is crossed from 1, 1
  // to 12, 12 and from 12, 1 to 1, 12.
  frame->DrawLine(left + 1, 1, left + size - 2, size - 2, &m_LineColor);
  frame->DrawLine(left + size - 2, 1, left + 1, size - 2, &m_LineColor);
}

void CJCheckBox::DrawLabel(CFrameInterface* frame) {
  DrawText(frame, m_BoxAfterText ? -1 : m_BoxSize, 1, kButtonJustifyLeft);
}
