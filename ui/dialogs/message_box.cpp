// Message boxes: the box's layout from its text, its buttons and their
// closing, and the window-side ShowMessageBox.
#include "ui/dialogs/message_box.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/text/localization.h"
#include "graphics/fonts/font.h"
#include "platform/host/process.h"
#include "platform/text.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/ui_context.h"

// ---- Construction ----

CJMessageBox::CJMessageBox(CJWindow* parent, const CString& title, const CString& text, CJWindow* openOn,
                           const char* buttonText, CCallback* callback)
    : CJFrameWindow(parent, title) {
  SetUp(text, openOn, buttonText, callback);
}

CJMessageBox::CJMessageBox(const char* title, const char* text, CJWindow* parent) : CJFrameWindow(parent, title) {
  SetUp(CString(text), parent, nullptr, nullptr);
}

void CJMessageBox::SetUp(const CString& text, CJWindow* openOn, const char* buttonText, CCallback* callback) {
  SetModal(true);
  // A box made once the program ends is never drawn: its words go to the
  // error output, as the desktop's boxes' do.
  if (platform::EndUnderWay()) {
    std::fprintf(stderr, "%s: %s\n", platform::Cp1252ToUtf8(GetText()).c_str(),
                 platform::Cp1252ToUtf8(text.GetText()).c_str());
    std::fflush(stderr);
  }
  CString shown = text;
  if (m_Font != nullptr && m_Font->GetTextWidth(text) > kMessageBoxWrapWidth)
    shown = m_Font->WrapText(text, kMessageBoxWrapWidth);

  m_Label = new CJStaticText(this, shown);
  // A message is shown as it is written: an "&" in it (a file name, say)
  // marks no accelerator.
  m_Label->SetAcceleratorMarks(false);
  m_Label->SetText(shown);
  AddChild(m_Label, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_OkButton = new CJButton(this, buttonText != nullptr ? buttonText : UiLiteral(UiText::kOk).GetText());
  if (callback != nullptr) m_OkButton->SetCallback(callback);
  AddChild(m_OkButton, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_OkButton->SetAcceleratorKey(static_cast<char>(windowkeys::kEnter));
  m_RowButtons.push_back(m_OkButton);

  if (openOn != nullptr) {
    openOn->AddChildOnTop(this, placecodes::kCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
    openOn->BringChildToFront(this);
  }
}

CJMessageBox* CJMessageBox::Show(CJWindow* opener, CJWindow* themeParent, const char* title, const char* text) {
  auto* box = new CJMessageBox(themeParent, CString(title), CString(text));
  opener->OpenModal(box, placecodes::kCentred);
  return box;
}

void CJWindow::ShowMessageBox(const char* title, const char* text) { CJMessageBox::Show(this, this, title, text); }

// ---- Buttons ----

CJButton* CJMessageBox::AddButton(const char* text, CCallback* callback) {
  auto* button = new CJButton(this, text);
  if (callback != nullptr) {
    // The user's action first; the box closes at its next Update, after the
    // action has finished with it.
    auto* list = new CCallbackList(callback);
    list->Add(new CMethodCallback<CJWindow>(this, &CJWindow::RequestClose));
    button->SetCallback(list);
  }
  AddChild(button, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_RowButtons.push_back(button);
  ArrangeButtons();
  return button;
}

void CJMessageBox::ArrangeButtons() {
  // The row is laid out from the list of buttons rather than by walking the
  // siblings: once the box has taken the focus its child list is rotated,
  // and the walk from OK would pass the label.
  if (m_RowButtons.empty()) return;
  int32_t widest = 0;
  for (CJButton* button : m_RowButtons) widest = std::max(widest, button->GetWidth());
  const int32_t spacing = GetSpacing();
  const int32_t count = static_cast<int32_t>(m_RowButtons.size());
  const int32_t rowWidth = count * widest + (count - 1) * spacing;
  if (rowWidth + 2 * GetMargin() > GetWidth()) SetWidth(rowWidth + 2 * GetMargin());
  int32_t x = (GetWidth() - rowWidth) / 2;
  const int32_t top = GetHeight() - GetMargin() - m_RowButtons.front()->GetHeight();
  for (CJButton* button : m_RowButtons) {
    button->SetRectXYWH(x, top, widest, button->GetHeight());
    x += widest + spacing;
  }
}

// ---- Overrides ----

bool CJMessageBox::OnKey(int key) {
  if (CJFrameWindow::OnKey(key)) return true;
  // A button may close the box: nothing of it is touched after.
  if (OnAltKey(key)) return true;
  if (key == windowkeys::kEnter || key == windowkeys::kEscape) {
    OnEvent(m_OkButton, 0);
    return true;
  }
  return false;
}

void CJMessageBox::OnEvent(CJWindow* source, int code) {
  if (code == 0) {
    // Deletes the box: nothing of it is touched after.
    TryClose();
    return;
  }
  CJFrameWindow::OnEvent(source, code);
}

void CJMessageBox::RemoveChild(CJWindow* child) {
  if (child == m_OkButton) m_OkButton = nullptr;
  if (child == m_Label) m_Label = nullptr;
  std::erase(m_RowButtons, child);
  CJFrameWindow::RemoveChild(child);
}
