/*
 * Combines a digits-only edit box and two auto-repeating arrow buttons into one number field that
 * steps, clamps and reports its value. The value lives as the edit box's text: Step reads it back
 * as a number, adds the delta, clamps the sum and writes it again. Arrow clicks, the Up and Down
 * keys and the wheel go through the buttons and return as click events in OnEvent, while a
 * right-button drag calls Step directly. Typed changes arrive in OnEvent as code 1 and skip Step,
 * so the field's own range does not clamp them.
 */
#include "ui/controls/text_controls/number_edit.h"

#include "foundation/messages/callback.h"
#include "foundation/messages/engine_messages.h"
#include "graphics/fonts/font.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/edit_box.h"

namespace {

constexpr int kClickCode = 0;
constexpr int kChangedCode = 1;
constexpr int kRightButtonMask = 2;
constexpr int kMovingYCursor = 10;
// Placement codes: right of the previous child with tops aligned, and
// below it.

constexpr char16_t kUpTriangle = 0x25B2;
constexpr char16_t kDownTriangle = 0x25BC;

void PlayErrorSound() {
  CPlaySoundMessage sound(CString("Player Error.wav"));
  BroadcastMessage(sound);
}

}  // namespace

// ---- Construction ----

CJNumberEdit::CJNumberEdit(CJWindow* parent) : CJWindow(parent, "") { Initialise("19999"); }

CJNumberEdit::CJNumberEdit(CJWindow* parent, const char* text, const char* sample) : CJWindow(parent, text) {
  Initialise(sample);
}

CJNumberEdit::CJNumberEdit(CJWindow* parent, const CString& text, const char* sample) : CJWindow(parent, text) {
  Initialise(sample);
}

void CJNumberEdit::Initialise(const char* sample) {
  SetMargin(0);
  SetTabStop(true);
  SetOutlined(true);
  m_Step = 1.0f;
  m_ChangeCallback = nullptr;

  m_EditBox = new CJEditBox(this);
  // The field itself is the tab stop, so its parts must not be, or Tab would halt several times in
  // one control.
  m_EditBox->SetTabStop(false);
  m_EditBox->SetOutlined(false);
  m_EditBox->SetDigitsOnly(true);
  const int32_t sampleWidth = m_Font != nullptr ? m_Font->GetCStringWidth(sample ? sample : "") : 0;
  m_EditBox->SetWidth(sampleWidth + 4);
  m_EditBox->MoveTo(0, 0);
  AddChild(m_EditBox, 0, nullptr, 0, 0, 0);

  // The arrows share the box's height between them; the pair reaches one
  // pixel or two below it.
  const int32_t h = GetHeight();
  const int32_t arrowWidth = 3 * h / 4;
  // A height of 20 gives arrows 15 wide and 11 high, 22 for the pair; a height of 21 also gives
  // 11, so the pair overshoots by 1.
  const int32_t arrowHeight = (h + 2) / 2;
  m_UpButton = new CJButton(this, CString(kUpTriangle, 1));
  m_DownButton = new CJButton(this, CString(kDownTriangle, 1));
  for (CJButton* button : {m_UpButton, m_DownButton}) {
    button->SetSize(arrowWidth, arrowHeight);
    button->SetTabStop(false);
    button->SetOutlined(false);
    button->SetAutoRepeat(true);
  }
  // No gaps: the arrows sit against the box and against each other.
  AddChild(m_UpButton, placecodes::kRightOfPreviousTop, nullptr, 0, 0, 0);
  // Each placement is relative to the child added before it, so the order edit box, up arrow, down
  // arrow has to stay.
  AddChild(m_DownButton, placecodes::kBelowPreviousLeft, nullptr, 0, 0, 0);

  m_Minimum = 0.0f;
  m_Maximum = 0.0f;
  m_Step = 1.0f;
  m_EditBox->SetRange(0.0f, 0.0f);
  BringChildToFront(m_EditBox);
}

CJNumberEdit::~CJNumberEdit() {
  delete m_ChangeCallback;
  m_ChangeCallback = nullptr;
}

// ---- Setup ----

void CJNumberEdit::SetChangeCallback(CCallback* callback) {
  // Setting the same callback again must return here, or the delete below would leave the field
  // holding a freed object.
  if (callback == m_ChangeCallback) return;
  delete m_ChangeCallback;
  m_ChangeCallback = callback;
}

void CJNumberEdit::SetToolTip(const char* text, int mode) {
  m_ToolTipText = CString(text);
  m_ToolTipMode = mode;
}

// ---- Text ----

void CJNumberEdit::SetText(const CString& text) {
  // The base constructor stores the field's own text before the box exists.
  if (m_EditBox == nullptr) {
    CJWindow::SetText(text);
    return;
  }
  m_EditBox->SetText(text);
}

const char* CJNumberEdit::GetText() { return m_EditBox ? m_EditBox->GetText() : CJWindow::GetText(); }

CString CJNumberEdit::GetTextString() { return m_EditBox ? m_EditBox->GetTextString() : CJWindow::GetTextString(); }

float CJNumberEdit::GetTextFloat() { return m_EditBox ? m_EditBox->GetTextFloat() : CJWindow::GetTextFloat(); }

void CJNumberEdit::SetTextFloat(float value) {
  CString text;
  // "%g" keeps six significant digits, so 0.1f shows as 0.1; the next Step starts from this
  // rounded text.
  text.Format("%g", static_cast<double>(value));
  SetText(text);
}

// ---- Stepping ----

void CJNumberEdit::Step(float delta) {
  // With a range of 0 to 10, a text of 9.5 and a delta of 1, the sum 10.5 plays the sound and
  // becomes 10. The callback and the notification follow even when clamping leaves the value as it
  // was.
  float value = m_EditBox->GetTextFloat() + delta;
  if (m_Minimum != 0.0f || m_Maximum != 0.0f) {
    if (value < m_Minimum) {
      PlayErrorSound();
      value = m_Minimum;
    } else if (value > m_Maximum) {
      PlayErrorSound();
      value = m_Maximum;
    }
  }
  SetTextFloat(value);
  if (m_ChangeCallback) m_ChangeCallback->Invoke();
  Notify(kChangedCode);
}

// ---- Events and input ----

void CJNumberEdit::OnEvent(CJWindow* source, int code) {
  if (source == m_EditBox && m_EditBox != nullptr) {
    if (code == kChangedCode) {
      if (m_ChangeCallback) m_ChangeCallback->Invoke();
      Notify(kChangedCode);
    } else {
      CJWindow::OnEvent(source, code);
    }
    return;
  }
  if (code != kClickCode) return;
  if (source == m_UpButton && m_UpButton != nullptr) {
    Step(m_Step);
  } else if (source == m_DownButton && m_DownButton != nullptr) {
    Step(-m_Step);
  }
}

void CJNumberEdit::BringChildToFront(CJWindow* child) {
  // Whichever child is asked for, the edit box is raised instead, so clicking an arrow does not
  // take its place.
  CJWindow::BringChildToFront(m_EditBox != nullptr ? m_EditBox : child);
}

bool CJNumberEdit::OnKey(int key) {
  // OnAccelerator clicks with the click sound, as a press would.
  if (key == windowkeys::kUp && m_UpButton) return m_UpButton->OnAccelerator();
  if (key == windowkeys::kDown && m_DownButton) return m_DownButton->OnAccelerator();
  return CJWindow::OnKey(key);
}

bool CJNumberEdit::OnMouseWheel(int notches, SPoint point) {
  // Only the sign counts: a turn of three notches is still one click.
  CJButton* arrow = notches > 0 ? m_UpButton : m_DownButton;
  if (arrow) arrow->OnAccelerator();
  return true;
}

bool CJNumberEdit::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) {
  if ((buttonMask & kRightButtonMask) == 0) return false;
  if (cursor != nullptr) *cursor = GetCursorFrame(kMovingYCursor);
  // Screen y grows downward, hence the minus: a delta.y of -3 with a step of 0.5 adds 1.5. A
  // purely sideways drag is consumed without a change.
  if (delta.y != 0) Step(-static_cast<float>(delta.y) * m_Step);
  return true;
}

bool CJNumberEdit::UpdateToolTip(SPoint point) {
  if (m_ToolTipText.IsEmpty()) return CJWindow::UpdateToolTip(point);
  ShowToolTipEx(m_ToolTipMode, -1, m_ToolTipText.GetText(), -1, -1, 1);
  return true;
}
