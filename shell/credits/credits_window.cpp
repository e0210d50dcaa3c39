// The credits control and the credits dialog.
#include "shell/credits/credits_window.h"

#include "graphics/fonts/font.h"
#include "graphics/proxies/proxy_frame.h"
#include "shell/shell_texts.h"
#include "ui/controls/button.h"

namespace {

constexpr int kDoneButtonGap = 8;  // fifths of the font height

constexpr int kAllSides = 15;
constexpr int32_t kTextInset = 2;
constexpr int32_t kWidthUnits = 320;
constexpr int32_t kHeightUnits = 200;

}  // namespace

// ---- The control ----

CJCreditsControl::CJCreditsControl(CJWindow* parent, bool border, const char* fileName, CFrameCatalog* frames)
    : CJWindow(parent, "~CJCreditsControl"), m_Text(fileName, GetFont(), frames), m_Border(border) {
  const int32_t unit = GetFontHeight() / 5;
  SetSize(unit * kWidthUnits, unit * kHeightUnits);
}

void CJCreditsControl::Draw(COffsetClippedProxyFrame* frame) {
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  if (m_Border) DrawBevelBorder(GetFont(), frame, Rect{0, 0, width, height}, false, kAllSides, false);
  const Rect inner{kTextInset, kTextInset, width - kTextInset, height - kTextInset};
  if (!inner.IsEmpty()) {
    // The text draws in a frame of its own whose origin is the inner
    // area's corner and whose size is the inner area, so its layout does
    // not depend on how much of the control can be seen.
    COffsetClippedProxyFrame area(frame);
    area.SetOffset(-inner.left, -inner.top);
    Rect clip{0, 0, inner.Width(), inner.Height()};
    area.SetClipRect(&clip);
    if (m_Border) {
      const Color background = GetBackgroundColor();
      area.FillRect(&clip, &background);
    }
    m_Text.Draw(area);
  }
  CJWindow::Draw(frame);
}

// ---- The dialog ----

CJCreditsDialog::CJCreditsDialog(CJWindow* parent, const char* fileName, CFrameCatalog* frames)
    : CJDialog(parent, GetShellText(ShellText::kCreditsCredits).GetText()) {
  m_Control = new CJCreditsControl(this, true, fileName, frames);
  AddChild(m_Control, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_DoneButton = new CJButton(this, GetShellText(ShellText::kCreditsDone).GetText());
  AddChild(m_DoneButton, placecodes::kBelowPreviousCentred, nullptr, 0, kDoneButtonGap, 0);
  BringChildToFront(m_DoneButton);
  SetDefaultButton(m_DoneButton);
  SetCancelButton(m_DoneButton);

  // The button shows no focus mark until the keyboard moves the focus.
  SetKeyboardNavigation(false);
}

void CJCreditsDialog::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && source == m_DoneButton) {
    RequestClose();
    return;
  }
  CJDialog::OnEvent(source, code);
}
