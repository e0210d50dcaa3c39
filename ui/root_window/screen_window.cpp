#include "ui/root_window/screen_window.h"

#include <vector>

#include "app/input/keyboard.h"
#include "app/input/modifier_keys.h"
#include "app/input/mouse.h"
#include "foundation/messages/engine_messages.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/proxies/proxy_frame.h"
#include "graphics/sequences/sequence.h"
#include "platform/clock/time.h"
#include "ui/ui_context.h"

namespace {


// Control characters of the clipboard keys.
constexpr int kCtrlC = 3;
constexpr int kCtrlD = 4;
constexpr int kCtrlV = 22;
constexpr int kCtrlX = 24;

// Line spacing of tooltip text.
constexpr int32_t kToolTipLineSpacing = 2;
// How far below the pointer a tooltip goes when there is no cursor image.
constexpr int32_t kNoCursorHeight = 20;
// Gaps a tooltip box keeps from the root's edges.
constexpr int32_t kToolTipRightGap = 3;
constexpr int32_t kToolTipBottomGap = 3;
constexpr int32_t kToolTipLeftGap = 2;

SPoint MousePosition() {
  SPoint point;
  GetMouse().GetPositionXY(point.x, point.y);
  return point;
}

uint32_t SecondsToMilliseconds(float seconds) { return static_cast<uint32_t>(seconds * 1000.0f + 0.5f); }

// The height of the cursor's first image; none without a cursor.
bool CursorHeight(int32_t* height) {
  const CSequence* cursor = GetMouse().GetCursorSequence();
  if (cursor == nullptr || cursor->GetFrameCount() == 0) return false;
  const CFrame* image = cursor->GetFrame(0);
  if (image == nullptr) return false;
  *height = image->GetHeight();
  return true;
}

// The screen window a window's tree hangs from; none when its topmost
// ancestor is not one.
CScreenWindow* ScreenWindowOf(CJWindow* window) { return dynamic_cast<CScreenWindow*>(window->GetScreenWindow()); }

}  // namespace

// ---- Construction ----

CScreenWindow::CScreenWindow(CFrameInterface* target, CFont* font)
    : CJWindow(nullptr, "~CScreenWindow"), m_Target(target) {
  if (CUiContext::Current().m_ScreenWindow == nullptr) CUiContext::Current().m_ScreenWindow = this;

  CMouse& mouse = GetMouse();
  m_SavedEngineCursorMode = !mouse.IsInSystemCursorMode();
  mouse.LeaveSystemCursorMode();
  // Presses made before the root existed were nobody's.
  mouse.ForgetButtonChanges();

  // The root draws with the font too: windows built on it take their
  // parent's font.
  if (font != nullptr) {
    SetDefaultFont(font);
    SetFont(font);
  }
  SetFocus(true);
  GetKeyboard().Reset();

  m_DrawFrame = new COffsetClippedProxyFrame(target);
  Rect bounds;
  if (target != nullptr) target->GetBounds(&bounds);
  SetRect(Rect{0, 0, bounds.Width(), bounds.Height()});
  m_LastInputTime = platform::GetTickCount();
}

CScreenWindow::~CScreenWindow() {
  CMouse& mouse = GetMouse();
  if (m_SavedEngineCursorMode)
    mouse.LeaveSystemCursorMode();
  else
    mouse.EnterSystemCursorMode();
  GetKeyboard().Reset();
  delete m_DrawFrame;
  m_DrawFrame = nullptr;
  if (CUiContext::Current().m_ScreenWindow == this) CUiContext::Current().m_ScreenWindow = nullptr;
  // The window destructor closes every window after this; they no longer
  // find a screen window (IsScreenWindow answers the base's false by then).
}

CScreenWindow* CScreenWindow::GetInstance() { return CUiContext::Current().m_ScreenWindow; }

// ---- Update ----

void CScreenWindow::Update(float seconds) {
  CMouse& mouse = GetMouse();
  if (!m_InputEnabled) {
    mouse.ForgetButtonChanges();
    GetKeyboard().EndInputStep();
    return;
  }
  const uint32_t now = platform::GetTickCount();

  auto buttonDown = [&](int button, SPoint at) {
    RepeatRecord& record = m_Repeats[button];
    m_PreviousHeld |= 1 << button;
    m_LastInputTime = now;
    SetKeyboardNavigation(false);
    m_CurrentButton = button;
    record.window = nullptr;
    record.repeated = false;
    OnMouseDown(button, at);
    RefreshCursor();
  };
  auto buttonUp = [&](int button, SPoint at) {
    m_PreviousHeld &= ~(1 << button);
    m_CurrentButton = button;
    m_LastInputTime = now;
    OnMouseUp(button, at);
    RefreshCursor();
    m_Repeats[button].window = nullptr;
  };
  auto indexOf = [](int bit) {
    int button = 0;
    while (button < kButtonCount - 1 && (1 << button) != bit) ++button;
    return button;
  };

  // Every press and release since the last step, in the order they came,
  // each where it was made: the pointer's move there comes first, so a
  // click made between two steps is still a press and then a release on
  // the window it was made on, and a drag runs from its press to its
  // release, wherever the pointer went on before this step.
  const int heldBefore = m_PreviousHeld;
  int changed = 0;
  int pressedByDoubleClick = 0;
  CMouse::ButtonChange changes[CMouse::kMaxButtonChanges];
  const int count = mouse.TakeButtonChanges(changes);
  for (int i = 0; i < count; ++i) {
    const CMouse::ButtonChange& change = changes[i];
    const int button = indexOf(change.bit);
    changed |= change.bit;
    const SPoint at{change.x, change.y};
    MoveStep(at, now);
    if (change.down) {
      if ((m_PreviousHeld & change.bit) != 0) continue;
      if (change.doubleClick && mouse.WasDoubleClicked(change.bit)) {
        // Reading the double click lets go of the button; a window that
        // takes it whole gets no press.
        bool alsoPress = false;
        if (OnDoubleClick(button, at, &alsoPress) && !alsoPress) continue;
        pressedByDoubleClick |= change.bit;
      }
      buttonDown(button, at);
    } else if ((m_PreviousHeld & change.bit) != 0) {
      pressedByDoubleClick &= ~change.bit;
      buttonUp(button, at);
    }
  }
  // A press delivered with its double click is still held.
  mouse.HoldButtons(pressedByDoubleClick);

  // Then where the pointer is now; the wheel, the held buttons and their
  // repeats are read there.
  MouseMoveStep(now);
  const SPoint position = m_LastMousePosition;

  const int notches = mouse.TakeWheelClicks();
  if (notches != 0) OnMouseWheel(notches, position);

  // A double click the pump reported without a press of its own.
  for (int button = 0; button < kButtonCount; ++button) {
    const int bit = 1 << button;
    const bool held = (mouse.GetButtons() & bit) != 0;
    if (!mouse.WasDoubleClicked(bit)) continue;
    bool alsoPress = false;
    const bool taken = OnDoubleClick(button, position, &alsoPress) && !alsoPress;
    // Put back only what was held: a double click released within the
    // same step must not leave the button stuck down.
    if (!taken && held) mouse.HoldButtons(bit);
  }

  // What the held bits say beyond the changes (changes dropped while too
  // many waited), and the repeats of buttons held on through the step.
  const int held = mouse.GetButtons();
  for (int button = 0; button < kButtonCount; ++button) {
    const int bit = 1 << button;
    RepeatRecord& record = m_Repeats[button];
    if ((held & bit) != 0 && (m_PreviousHeld & bit) == 0) {
      buttonDown(button, position);
    } else if ((held & bit) == 0 && (m_PreviousHeld & bit) != 0) {
      buttonUp(button, position);
    } else if ((held & bit) != 0 && (heldBefore & bit) != 0 && (changed & bit) == 0) {
      if (record.window == nullptr || !platform::TickAfter(now, record.nextTick)) continue;
      if (!Contains(record.window)) {
        record.window = nullptr;
        continue;
      }
      // The timing runs on while the pointer is off the window; only the
      // delivery waits for it to come back.
      if (record.window->GetVisibleRect().Contains(position.x, position.y)) {
        m_CurrentButton = button;
        record.window->OnMouseRepeat(button, position);
      }
      record.nextTick = now + record.interval;
      record.repeated = true;
    }
  }

  CKeyboard& keyboard = GetKeyboard();
  while (const int key = keyboard.GetCharacter()) {
    m_LastInputTime = now;
    if (modifierkeys::AltHeld() && OnAltKey(key)) continue;
    OnKey(key);
    RefreshCursor();
  }

  CJWindow::Update(seconds);
  // After every window's update: a window reading the modifiers as it
  // follows a press of this step still sees them.
  keyboard.EndInputStep();
}

void CScreenWindow::RunMouseMoveStep() { MouseMoveStep(platform::GetTickCount()); }

void CScreenWindow::MouseMoveStep(uint32_t now) { MoveStep(MousePosition(), now); }

void CScreenWindow::MoveStep(SPoint position, uint32_t now) {
  if (position == m_LastMousePosition) return;
  const SPoint delta{position.x - m_LastMousePosition.x, position.y - m_LastMousePosition.y};
  CMouse& mouse = GetMouse();
  const CSequence* cursor = mouse.GetCursorSequence();
  OnMouseMove(position, delta, &cursor);
  if (cursor != mouse.GetCursorSequence()) mouse.SetCursorSequence(cursor, true, false);
  m_LastMousePosition = position;
  m_LastInputTime = now;
}

void CScreenWindow::RefreshCursor() {
  const CSequence* cursor = nullptr;
  OnMouseMove(m_LastMousePosition, SPoint{}, &cursor);
  CMouse& mouse = GetMouse();
  if (cursor != nullptr && cursor != mouse.GetCursorSequence()) mouse.SetCursorSequence(cursor, true, false);
}

bool CScreenWindow::Contains(CJWindow* window) const {
  // Walked from the root down: the window itself may be gone, so its own
  // links cannot be read.
  std::vector<const CJWindow*> pending{this};
  while (!pending.empty()) {
    const CJWindow* next = pending.back();
    pending.pop_back();
    if (next == window) return true;
    for (CJWindow* child = next->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
      pending.push_back(child);
  }
  return false;
}

void CScreenWindow::SetInputEnabled(bool enabled) {
  if (enabled == m_InputEnabled) return;
  m_InputEnabled = enabled;
  if (enabled) {
    GetMouse().LeaveSystemCursorMode();
    // Keys typed while input was off belong to whoever switched it off.
    GetKeyboard().Reset();
  } else {
    GetMouse().EnterSystemCursorMode();
  }
}

// ---- Keys ----

bool CScreenWindow::OnKey(int key) {
  // A letter nobody took as a key may still name an accelerator, Alt or
  // not.
  if (CJWindow::OnKey(key) || OnAltKey(key)) return true;

  CCharacterTypedMessage typed(key);
  if (BroadcastMessage(typed)) return true;

  const bool shift = modifierkeys::ShiftHeld();
  const bool ctrl = modifierkeys::CtrlHeld();
  switch (key) {
    case kCtrlC:
    case kCtrlD:
      return Copy(true);
    case kCtrlV:
      return Paste(true);
    case kCtrlX:
      return Cut(true);
    case windowkeys::kInsert:
      if (shift) return Paste(true);
      if (ctrl) return Copy(true);
      return false;
    case windowkeys::kDelete:
      return shift ? Cut(true) : Delete(true);
    default:
      return false;
  }
}

// ---- Held-button repeats ----

void CScreenWindow::RequestMouseRepeat(CJWindow* window, uint32_t delayMs, uint32_t intervalMs) {
  RepeatRecord& record = m_Repeats[m_CurrentButton];
  // A window's OnMouseRepeat runs its OnMouseDown, which asks again: the
  // running timing stays.
  if (record.window == window) return;
  if (delayMs == 0) delayMs = SecondsToMilliseconds(GetKeyboardRepeatDelay());
  if (intervalMs == 0) intervalMs = SecondsToMilliseconds(GetKeyboardRepeatInterval());
  record.window = window;
  record.interval = intervalMs;
  record.nextTick = platform::GetTickCount() + delayMs;
}

bool CScreenWindow::IsMouseRepeating() const { return m_Repeats[m_CurrentButton].repeated; }

// ---- Tooltips ----

bool CScreenWindow::UpdateToolTip(SPoint point) {
  ClearToolTip();
  return true;
}

void CScreenWindow::SetToolTipTarget(CJWindow* window, bool takesAll) {
  m_ToolTipTarget = window;
  m_TargetTakesAll = takesAll;
}

void CScreenWindow::ShowToolTipAt(int mode, CJWindow* window, const char* text, int32_t x, int32_t y) {
  ShowToolTip(mode, window, -1, text, x, y, 0);
}

void CScreenWindow::ClearToolTip() { ShowToolTipAt(1, this, "", 0, 0); }

void CScreenWindow::ShowToolTip(int mode, CJWindow* window, int underlineStart, const char* text, int32_t x, int32_t y,
                                int length) {
  const CString wanted(text != nullptr ? text : "");
  if (window == nullptr) window = this;

  // While the level editor is open a hidden target leaves tooltips to the
  // boxes.
  if (m_ToolTipTarget != nullptr && (mode == 0 || m_TargetTakesAll) &&
      (m_ToolTipTarget->IsShownOnScreen() || !IsLevelEditorOpen())) {
    m_ToolTipTarget->SetTextString(wanted.GetText());
    m_ToolTipText.Empty();
    m_ToolTipLines.Empty();
    return;
  }

  // The same text again keeps its box: tooltips do not follow the pointer,
  // and the text is not laid out again.
  if (wanted.IsNotEmpty() && wanted.Compare(m_ToolTipText) == 0) return;

  m_UnderlineOn = false;
  m_ToolTipText.Empty();
  m_ToolTipLines.Empty();
  if (wanted.IsEmpty()) return;

  m_ToolTipText = wanted;
  m_ToolTipFont = window->GetFont();
  m_ToolTipFillColor = window->GetBackgroundColor();
  if (m_ToolTipFillColor.alpha == 0)
    m_ToolTipFillColor = Color(m_ToolTipFillColor.red, m_ToolTipFillColor.green, m_ToolTipFillColor.blue, 255);
  m_ToolTipOutlineColor = window->GetHighlightColor();

  if (x == -1) {
    const SPoint pointer = MousePosition();
    int32_t below = kNoCursorHeight;
    CursorHeight(&below);
    x = pointer.x;
    y = pointer.y + below;
  }

  CFont* font = m_ToolTipFont;
  int32_t width = 0;
  int32_t height = 0;
  if (font != nullptr) {
    m_ToolTipLines = font->WrapText(wanted, static_cast<int32_t>(static_cast<float>(GetWidth()) * 0.8f));
    width = font->GetMultiLineTextWidth(m_ToolTipLines);
    height = font->GetTextHeight(m_ToolTipLines, kToolTipLineSpacing);
  } else {
    m_ToolTipLines = wanted;
  }
  m_ToolTipBox = Rect{x, y, x + width, y + height};

  if (underlineStart != -1 && font != nullptr) {
    m_UnderlineOn = true;
    m_UnderlineRow = font->GetHeight() + 1;
    m_UnderlineFrom = font->GetTextWidth(wanted, underlineStart);
    m_UnderlineTo = font->GetTextWidth(wanted, underlineStart + length);
    if (m_ToolTipBox.Height() < m_UnderlineRow + 2) m_ToolTipBox.bottom = m_ToolTipBox.top + m_UnderlineRow + 2;
  }

  // Kept on screen; a box taller than the screen keeps its bottom edge in
  // and lets the top go.
  const int32_t rightLimit = GetWidth() - kToolTipRightGap;
  if (m_ToolTipBox.right > rightLimit) m_ToolTipBox.Offset(rightLimit - m_ToolTipBox.right, 0);
  if (m_ToolTipBox.left < kToolTipLeftGap) m_ToolTipBox.Offset(kToolTipLeftGap - m_ToolTipBox.left, 0);
  const int32_t bottomLimit = GetHeight() - kToolTipBottomGap;
  if (m_ToolTipBox.bottom > bottomLimit) m_ToolTipBox.Offset(0, bottomLimit - m_ToolTipBox.bottom);
}

// ---- Drawing ----

void CScreenWindow::DrawAll() {
  if (IsVisible() && m_DrawFrame != nullptr) Draw(m_DrawFrame);
}

void CScreenWindow::Draw(COffsetClippedProxyFrame* frame) {
  if (m_Target != nullptr && m_Target->GetWidth() != GetWidth()) {
    SetRect(Rect{0, 0, m_Target->GetWidth(), m_Target->GetHeight()});
    m_DrawFrame->SetTarget(m_Target);
  }
  CJWindow::Draw(frame);

  frame->SetOffset(-m_AbsoluteRect.left, -m_AbsoluteRect.top);
  const Rect clip{0, 0, GetVirtualClientWidth(), GetVirtualClientHeight()};
  frame->SetClipRect(&clip);
  DrawToolTip(frame);
}

void CScreenWindow::DrawToolTip(COffsetClippedProxyFrame* frame) {
  if (m_ToolTipText.IsEmpty()) return;
  const Rect& box = m_ToolTipBox;
  Rect fill{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
  frame->FillRect(&fill, &m_ToolTipFillColor);
  const Rect outline{box.left - 2, box.top - 2, box.right + 2, box.bottom + 2};
  frame->DrawRectOutline(&outline, &m_ToolTipOutlineColor);
  if (m_ToolTipFont != nullptr)
    m_ToolTipFont->DrawMultiLineText(*frame, box.left, box.top, m_ToolTipLines, kToolTipLineSpacing, kJustifyLeft,
                                     nullptr);
  if (m_UnderlineOn) {
    const Color highlight = GetHighlightColor();
    const int32_t row = box.top + m_UnderlineRow;
    frame->DrawLine(box.left + m_UnderlineFrom, row, box.left + m_UnderlineTo, row, &highlight);
  }
}

// ---- The window-side forms ----

void CJWindow::ShowToolTip(int mode, const char* text, int32_t x, int32_t y) {
  if (CScreenWindow* root = ScreenWindowOf(this)) root->ShowToolTipAt(mode, this, text, x, y);
}

void CJWindow::ShowToolTipEx(int mode, int underlineStart, const char* text, int32_t x, int32_t y, int length) {
  if (CScreenWindow* root = ScreenWindowOf(this)) root->ShowToolTip(mode, this, underlineStart, text, x, y, length);
}

void CJWindow::RequestMouseRepeat(uint32_t delayMs, uint32_t intervalMs) {
  if (CScreenWindow* root = ScreenWindowOf(this)) root->RequestMouseRepeat(this, delayMs, intervalMs);
}

bool CJWindow::IsMouseRepeating() {
  CScreenWindow* root = ScreenWindowOf(this);
  return root != nullptr && root->IsMouseRepeating();
}
