// Input routing and focus of the window base: presses, releases, moves,
// wheel notches, keys and accelerator letters travel from a window down to
// its children, front to back, and never past a modal child.
#include "ui/window/window.h"

#include "app/input/modifier_keys.h"
#include "app/input/mouse.h"
#include "foundation/messages/engine_messages.h"
#include "ui/root_window/screen_window.h"
#include "ui/ui_context.h"
#include "ui/window/window_globals.h"

namespace {

// Focus rectangles show only after the focus moved from the keyboard.
// Tab moves between controls only while the level editor exists.

// Buttons beyond the eight bits of the captured mask have no bit.
int ButtonMask(int button) { return button >= 0 && button < 8 ? 1 << button : 0; }

int UpperCaseKey(int key) { return key >= 'a' && key <= 'z' ? key - ('a' - 'A') : key; }

void PlayErrorSound() {
  CPlaySoundMessage sound(CString("Player Error.wav"));
  BroadcastMessage(sound);
}

}  // namespace

namespace windowglobals {
void ResetInput() {
  CUiContext::Current().m_Input.keyboardNavigation = false;
  CUiContext::Current().m_Input.levelEditorOpen = false;
}
}  // namespace windowglobals

void CJWindow::SetKeyboardNavigation(bool on) { CUiContext::Current().m_Input.keyboardNavigation = on; }

bool CJWindow::GetKeyboardNavigation() { return CUiContext::Current().m_Input.keyboardNavigation; }

void CJWindow::SetLevelEditorOpen(bool open) { CUiContext::Current().m_Input.levelEditorOpen = open; }

bool CJWindow::IsLevelEditorOpen() { return CUiContext::Current().m_Input.levelEditorOpen; }

// ---- Mouse ----

bool CJWindow::OnDoubleClick(int button, SPoint point, bool* alsoPress) {
  for (CJWindow* child = m_FirstChild; child != nullptr;) {
    CJWindow* next = child->m_NextSibling;
    const bool modal = child->m_Modal;
    if (child->m_Visible && child->m_Enabled) {
      // A modal front child takes the click wherever it is.
      const bool reaches = child->m_VisibleRect.Contains(point.x, point.y) || (child == m_FirstChild && modal);
      if (reaches && child->OnDoubleClick(button, point, alsoPress)) return true;
    }
    if (modal) break;
    child = next;
  }
  return false;
}

bool CJWindow::OnMouseDown(int button, SPoint point) {
  // Activating a child rotates the list: the children that were in front of
  // it move behind the rest. The walk then stops where it began, so no child
  // is offered the same press twice.
  CJWindow* const firstAsked = m_FirstChild;
  CJWindow* stop = nullptr;
  for (CJWindow* child = m_FirstChild; child != nullptr && child != stop;) {
    CJWindow* next = child->m_NextSibling;
    const bool modal = child->m_Modal;
    if (child->m_Visible && child->m_Enabled) {
      const bool front = child == m_FirstChild;
      if (child->m_VisibleRect.Contains(point.x, point.y) || (front && modal)) {
        if (!front && stop == nullptr) {
          BringChildToFront(child);
          stop = firstAsked;
        }
        if (child->OnMouseDown(button, point)) return true;
      }
    }
    if (modal) break;
    child = next;
  }

  // No child took it: the window itself may capture the mouse for a drag.
  const int mask = ButtonMask(button);
  m_CaptureStart = point;
  m_LargestDragDistance = 0;
  const CSequence* cursor = nullptr;
  if (!OnDrag(point, SPoint{}, mask, &cursor)) return false;
  m_CapturedButtons = static_cast<uint8_t>(m_CapturedButtons | mask);
  CMouse& mouse = GetMouse();
  if (cursor != nullptr && cursor != mouse.GetCursorSequence()) mouse.SetCursorSequence(cursor, true, false);
  return true;
}

bool CJWindow::OnMouseUp(int button, SPoint point) {
  const int mask = ButtonMask(button);
  if (mask != 0 && (m_CapturedButtons & mask) != 0) {
    m_CapturedButtons = static_cast<uint8_t>(m_CapturedButtons & ~mask);
    OnDragEnd(point, mask);
    return true;
  }
  // Releases reach every child, wherever and whatever state it is in, so a
  // window that saw the press always sees its release.
  for (CJWindow* child = m_FirstChild; child != nullptr;) {
    CJWindow* next = child->m_NextSibling;
    const bool modal = child->m_Modal;
    if (child->OnMouseUp(button, point)) return true;
    if (modal) break;
    child = next;
  }
  return false;
}

bool CJWindow::OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) {
  if (m_CapturedButtons != 0 && OnDrag(point, delta, m_CapturedButtons, cursor)) return true;

  CJWindow* hovered = nullptr;
  for (CJWindow* child = m_FirstChild; child != nullptr;) {
    CJWindow* next = child->m_NextSibling;
    const bool modal = child->m_Modal;
    if (child->m_Visible && (child->m_Enabled || child->m_HoverWhenDisabled)) {
      bool skip = false;
      if (child->m_VisibleRect.Contains(point.x, point.y)) {
        if (hovered != nullptr) {
          // Covered by the hovered child: it sees nothing of the pointer.
          skip = true;
        } else {
          hovered = child;
          if (child->m_FirstChild == nullptr || child->m_TooltipOwner) child->UpdateToolTip(point);
          const SPoint own{point.x - child->m_AbsoluteRect.left, point.y - child->m_AbsoluteRect.top};
          const CSequence* childCursor = child->GetCursor(own);
          if (cursor != nullptr) *cursor = childCursor;
        }
      }
      // Children away from the pointer still get the move, so they see it
      // leave.
      if (!skip && child->OnMouseMove(point, delta, cursor)) return true;
    }
    if (modal) break;
    child = next;
  }

  if (m_FirstChild != nullptr && hovered == nullptr && m_Visible && m_Enabled &&
      m_VisibleRect.Contains(point.x, point.y))
    UpdateToolTip(point);
  return false;
}

bool CJWindow::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) { return false; }

bool CJWindow::OnMouseWheel(int notches, SPoint point) {
  for (CJWindow* child = m_FirstChild; child != nullptr;) {
    CJWindow* next = child->m_NextSibling;
    const bool modal = child->m_Modal;
    if (child->m_Visible && child->m_Enabled && (child->m_Focused || child->m_VisibleRect.Contains(point.x, point.y)) &&
        child->OnMouseWheel(notches, point))
      return true;
    if (modal) break;
    child = next;
  }
  // A wheel turned over the content scrolls it: the automatic bars are
  // offered the notches, the vertical bar first.
  if (m_Scroll != nullptr && m_Scroll->automaticBars) {
    CJWindow* vertical = m_Scroll->verticalBar;
    if (vertical != nullptr && vertical->IsVisible() && vertical->IsEnabled() && vertical->OnMouseWheel(notches, point))
      return true;
    // Read again: scrolling lays the window out, which may change its bars.
    CJWindow* horizontal = m_Scroll != nullptr ? m_Scroll->horizontalBar : nullptr;
    if (horizontal != nullptr && horizontal->IsVisible() && horizontal->IsEnabled() &&
        horizontal->OnMouseWheel(notches, point))
      return true;
  }
  return false;
}

// ---- Keys ----

bool CJWindow::OnKey(int key) {
  for (CJWindow* child = m_FirstChild; child != nullptr;) {
    CJWindow* next = child->m_NextSibling;
    const bool modal = child->m_Modal;
    if (child->m_Focused && child->m_Visible && child->m_Enabled && child->OnKey(key)) return true;
    if (modal) break;
    child = next;
  }

  if (key == windowkeys::kTab && CUiContext::Current().m_Input.levelEditorOpen && m_FirstChild != nullptr && m_FirstChild != m_LastChild) {
    CUiContext::Current().m_Input.keyboardNavigation = true;
    const bool shift = modifierkeys::ShiftHeld();
    CJWindow* target = shift ? m_FirstChild->PreviousTabStop() : m_FirstChild->NextTabStop();
    if (target != nullptr) {
      BringChildToFront(target);
      return true;
    }
  }

  if (key == windowkeys::kEscape && m_CapturedButtons != 0) {
    CancelCapture();
    return true;
  }
  return false;
}

bool CJWindow::OnAltKey(int key) {
  const int wanted = UpperCaseKey(key);
  bool disabledMatch = false;
  for (CJWindow* child = m_FirstChild; child != nullptr;) {
    CJWindow* next = child->m_NextSibling;
    const bool modal = child->m_Modal;
    // The deepest window with the letter wins, so children ask their own
    // children first.
    if (child->OnAltKey(key)) return true;
    if (child->m_AcceleratorKey != 0 && static_cast<unsigned char>(child->m_AcceleratorKey) == wanted) {
      // A label names the field that follows it.
      CJWindow* chosen = child;
      if (!child->m_TabStop && !child->m_KeepsAccelerator) {
        if (CJWindow* field = child->NextTabStop()) chosen = field;
      }
      if (chosen->m_Enabled) {
        if (IsShownOnScreen()) BringChildToFront(chosen);
        chosen->OnAccelerator();
        return true;
      }
      disabledMatch = true;
    }
    if (modal) break;
    child = next;
  }
  if (disabledMatch) {
    PlayErrorSound();
    return true;
  }
  return false;
}

// ---- Focus ----

CJWindow* CJWindow::NextTabStop() {
  if (m_Parent == nullptr) return nullptr;
  for (CJWindow* w = m_NextSibling; w != nullptr; w = w->m_NextSibling)
    if (w->m_TabStop && w->m_Visible) return w;
  for (CJWindow* w = m_Parent->m_FirstChild; w != nullptr && w != this; w = w->m_NextSibling)
    if (w->m_TabStop && w->m_Visible) return w;
  return nullptr;
}

CJWindow* CJWindow::PreviousTabStop() {
  if (m_Parent == nullptr) return nullptr;
  for (CJWindow* w = m_PreviousSibling; w != nullptr; w = w->m_PreviousSibling)
    if (w->m_TabStop && w->m_Visible) return w;
  for (CJWindow* w = m_Parent->m_LastChild; w != nullptr && w != this; w = w->m_PreviousSibling)
    if (w->m_TabStop && w->m_Visible) return w;
  return nullptr;
}

bool CJWindow::FocusNextChild() {
  if (m_FirstChild == nullptr) return false;
  CUiContext::Current().m_Input.keyboardNavigation = true;
  CJWindow* target = m_FirstChild->NextTabStop();
  if (target == nullptr) return false;
  BringChildToFront(target);
  return true;
}

bool CJWindow::FocusPreviousChild() {
  if (m_FirstChild == nullptr) return false;
  CUiContext::Current().m_Input.keyboardNavigation = true;
  CJWindow* target = m_FirstChild->PreviousTabStop();
  if (target == nullptr) return false;
  BringChildToFront(target);
  return true;
}

// ---- Capture ----

void CJWindow::CancelCapture() {
  // Without a capture the capture start is stale: the pointer stays.
  if (m_CapturedButtons == 0) return;
  // Moves the engine's mouse position and the system pointer together.
  GetMouse().SetPosition(m_CaptureStart.x, m_CaptureStart.y);
  // The tree hears of the pointer's jump at once, while the capture still
  // holds: the dragging window is moved back to where it began.
  if (auto* root = dynamic_cast<CScreenWindow*>(GetScreenWindow())) root->RunMouseMoveStep();
  OnCaptureCancelled(m_CapturedButtons);
  m_CapturedButtons = 0;
}

bool CJWindow::PassedDragThreshold(SPoint point, SPoint delta, SPoint* outDelta, uint32_t threshold) {
  if (m_LargestDragDistance >= threshold) {
    *outDelta = delta;
    return delta.x != 0 || delta.y != 0;
  }
  const int64_t dx = static_cast<int64_t>(point.x) - m_CaptureStart.x;
  const int64_t dy = static_cast<int64_t>(point.y) - m_CaptureStart.y;
  const uint64_t squared = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
  const uint32_t distance = squared > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(squared);
  if (distance > m_LargestDragDistance) m_LargestDragDistance = distance;
  if (m_LargestDragDistance >= threshold) {
    *outDelta = SPoint{static_cast<int32_t>(dx), static_cast<int32_t>(dy)};
    return true;
  }
  *outDelta = SPoint{};
  return false;
}

// ---- Clipboard commands ----

namespace {

// The first visible child, front to back, that acts; never past a modal
// child.
template <typename Command>
bool OfferToChildren(CJWindow* first, Command command) {
  for (CJWindow* child = first; child != nullptr;) {
    CJWindow* next = child->GetNextSibling();
    const bool modal = child->IsModal();
    if (child->IsVisible() && command(child)) return true;
    if (modal) break;
    child = next;
  }
  return false;
}

}  // namespace

bool CJWindow::Cut(bool doIt) {
  return OfferToChildren(m_FirstChild, [doIt](CJWindow* child) { return child->Cut(doIt); });
}

bool CJWindow::Copy(bool doIt) {
  return OfferToChildren(m_FirstChild, [doIt](CJWindow* child) { return child->Copy(doIt); });
}

bool CJWindow::Paste(bool doIt) {
  return OfferToChildren(m_FirstChild, [doIt](CJWindow* child) { return child->Paste(doIt); });
}

bool CJWindow::Delete(bool doIt) {
  return OfferToChildren(m_FirstChild, [doIt](CJWindow* child) { return child->Delete(doIt); });
}
