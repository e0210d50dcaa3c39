/*
 * Lets the player rebind a controller's buttons, pick its device and keep or drop the edits. Edits
 * go straight into the controller; the window takes a snapshot on opening, OK saves the bindings,
 * and Cancel asks before the snapshot is restored. A clicked binding button takes the shared
 * capture slot and turns off the root window's input. StepControlCapture then polls the controller
 * until the capture ends, and EndCapture or the button's destructor frees the slot and turns input
 * on again.
 */
#include "shell/options/controls_config_window.h"

#include <algorithm>

#include "app/input/joystick.h"
#include "game/player_controller.h"
#include "platform/clock/time.h"
#include "platform/desktop/joystick.h"
#include "shell/shell_context.h"
#include "shell/shell_texts.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

namespace {

// Gives each binding text its width when it is created; the real text replaces it afterwards.
constexpr char kTextSizer[] = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

constexpr int kResetGap = 6;  // fifths of the font height
constexpr int kOkGap = 8;

// The blink of a capturing button: bit 9 of the tick count.
constexpr uint32_t kBlinkBit = 1u << 9;

// The button that captures input, at most one, in the current shell context.
CControlBindingButton*& Capturing() { return CShellContext::Current().m_Windows.capturingBinding; }

CScreenWindow* Root() { return CScreenWindow::GetInstance(); }

// Empty text counts as blank too, so a device without a usable name gets a numbered entry.
bool IsBlank(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t ch = text.GetAt(i);
    if (ch != ' ' && ch != '\t') return false;
  }
  return true;
}

}  // namespace

// ---- CControlBindingButton ----

CControlBindingButton::CControlBindingButton(CJWindow* parent, CPlayerController* controller, int buttonIndex,
                                             bool editable)
    : CJButton(parent, controller ? controller->GetButtonDisplayName(buttonIndex) : CString()),
      m_Controller(controller),
      m_ButtonIndex(buttonIndex),
      m_Editable(editable) {}

CControlBindingButton::~CControlBindingButton() {
  // A button destroyed in mid-capture has to give input back, or the root window would stay deaf
  // and the slot would point at a dead button.
  if (Capturing() == this) {
    Capturing() = nullptr;
    if (CScreenWindow* root = Root()) root->SetInputEnabled(true);
  }
}

void CControlBindingButton::Rebind(CPlayerController* controller, int buttonIndex) {
  m_Controller = controller;
  m_ButtonIndex = buttonIndex;
  if (controller) SetText(controller->GetButtonDisplayName(buttonIndex));
  RefreshBindingText();
}

void CControlBindingButton::RefreshBindingText() {
  // The text control is attached after construction through SetBindingText, so a refresh before
  // that does nothing.
  if (m_BindingText == nullptr || m_Controller == nullptr) return;
  CString text;
  m_Controller->GetBindingText(m_ButtonIndex, text);
  m_BindingText->SetTextOnly(text);
}

void CControlBindingButton::Click() {
  // A capture starts only when no other button holds the slot, which keeps a single button polling
  // the controller.
  if (m_Editable && m_Controller != nullptr && !m_Capturing && Capturing() == nullptr) {
    SetKeyboardNavigation(true);
    m_Capturing = true;
    Capturing() = this;
    // With root input off, the key or button being captured does not also work the windows. It
    // also means the capture gets no window events and must be driven by StepControlCapture.
    if (CScreenWindow* root = Root()) root->SetInputEnabled(false);
  }
  CJButton::Click();
}

void CControlBindingButton::StepCapture() {
  if (!m_Capturing || m_Controller == nullptr) return;
  bool cancelled = false;
  // True means the capture is over, either with a new binding or cancelled. Until then the text is
  // refreshed on each step so that it follows the controller.
  if (m_Controller->CaptureBinding(m_ButtonIndex, cancelled)) {
    EndCapture(cancelled);
  } else {
    RefreshBindingText();
  }
}

void CControlBindingButton::EndCapture(bool cancelled) {
  m_Capturing = false;
  if (Capturing() == this) Capturing() = nullptr;
  if (CScreenWindow* root = Root()) root->SetInputEnabled(true);
  // The blink in Draw may have left the button checked, so the state is reset.
  SetChecked(false);
  RefreshBindingText();
  // After a successful capture the focus moves on, so several buttons can be bound in a row. After
  // a cancel it stays for another attempt.
  if (!cancelled) {
    if (CJWindow* parent = GetParent()) parent->FocusNextChild();
  }
}

void CControlBindingButton::Draw(COffsetClippedProxyFrame* frame) {
  // Unchecked for ticks 0 to 511, checked for 512 to 1023, and so on: one full blink takes 1024
  // ticks.
  if (m_Capturing) SetChecked((platform::GetTickCount() & kBlinkBit) != 0);
  CJButton::Draw(frame);
}

bool CControlBindingButton::OnKey(int key) {
  // Delete and Backspace replace the binding with zeros and are consumed. On a button that is not
  // editable they go to the base class like other keys.
  if ((key == windowkeys::kDelete || key == windowkeys::kBackspace) && m_Editable && m_Controller != nullptr) {
    m_Controller->Bind(m_ButtonIndex, 0, 0, 0, 0);
    RefreshBindingText();
    return true;
  }
  return CJButton::OnKey(key);
}

void StepControlCapture() {
  if (Capturing() != nullptr) Capturing()->StepCapture();
}

CControlBindingButton* GetCapturingBindingButton() { return Capturing(); }

// ---- CControlsConfigWindow ----

CControlsConfigWindow::CControlsConfigWindow(CJWindow* parent, CPlayerController* controller, bool editable)
    : CJDialog(parent, GetShellText(ShellText::kControlsTitle)), m_Controller(controller), m_Editable(editable) {
  // Taken before anything can be edited, as both the change test and the restore on Cancel compare
  // with this state. The controller must not be null.
  controller->SaveSnapshot();

  m_Tabs = new CJTabControl(this);
  // The pages in the order their categories first appear, each with its
  // binding buttons in controller order.
  std::vector<CString> categories;
  std::vector<CJWindow*> pages;
  // Runs parallel to categories and pages: the same index means the same tab in all three.
  std::vector<std::vector<CControlBindingButton*>> pageButtons;
  for (unsigned i = 0; i < controller->GetButtonCount(); ++i) {
    const CString category = controller->GetButtonCategory(static_cast<int>(i));
    size_t pageIndex = 0;
    while (pageIndex < categories.size() && categories[pageIndex].Compare(category) != 0) ++pageIndex;
    // A page is created only for a button about to go on it, so no page is empty. Buttons of
    // categories A, B, A give pages A and B, with the third button below the first on page A.
    if (pageIndex == categories.size()) {
      categories.push_back(category);
      pages.push_back(new CJWindow(this, category));
      pageButtons.emplace_back();
    }
    CJWindow* page = pages[pageIndex];
    auto* button = new CControlBindingButton(page, controller, static_cast<int>(i), editable);
    std::vector<CControlBindingButton*>& onPage = pageButtons[pageIndex];
    if (onPage.empty()) {
      page->AddChild(button, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
    } else {
      // The button above is named explicitly, because the next button of a category may come after
      // buttons of other pages.
      page->AddChild(button, placecodes::kBelowGivenLeft, onPage.back(), kPlaceDefault, kPlaceDefault, 0);
    }
    onPage.push_back(button);
    m_BindingButtons.push_back(button);
  }
  for (size_t pageIndex = 0; pageIndex < pages.size(); ++pageIndex) {
    CJWindow* page = pages[pageIndex];
    std::vector<CControlBindingButton*>& onPage = pageButtons[pageIndex];
    // Equal widths first, so the texts beside them line up.
    page->EqualizeSizes(onPage.front(), onPage.back(), 0);
    for (CControlBindingButton* button : onPage) {
      auto* text = new CJStaticText(page, kTextSizer);
      page->AddChild(text, placecodes::kRightOfGivenTop, button, kPlaceDefault, kPlaceDefault, 0);
      button->SetBindingText(text);
      button->RefreshBindingText();
    }
    // The scroll extent is taken from the full page, before the tab control's height is limited
    // below, so rows beyond the limit can still be scrolled to.
    page->SetScrollExtent(page->GetWidth(), page->GetHeight());
    page->EnableScrollBars(true);
    m_Tabs->AddPage(page);
  }
  if (m_Tabs->GetHeight() > kMaxTabsHeight) m_Tabs->SetHeight(kMaxTabsHeight);
  m_Tabs->SelectPage(0);
  AddChild(m_Tabs, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);

  auto* label = new CJStaticText(this, GetShellText(ShellText::kControlsController));
  AddChild(label, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  FillDeviceList();
  m_DeviceBox = new CJComboBox(this, &m_DeviceList, 999999, nullptr);
  AddChild(m_DeviceBox, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // The search is by joystick id but gives a list row, and m_SelectedDevice holds rows. With only
  // joystick id 2 listed after the mouse, id 2 is row 1. An id that is not found falls back to row
  // 0, the mouse.
  const int32_t current = m_DeviceList.FindValue(controller->GetJoystickId());
  m_SelectedDevice = current >= 0 ? current : 0;
  m_DeviceBox->SelectItem(static_cast<ListElement>(m_SelectedDevice), true);
  const int32_t tabsRight = m_Tabs->GetRect().right;
  // Stretches the box until its right edge meets that of the tabs: tabs ending at 400 and a box
  // starting at 120 give a width of 280. A box that starts at or beyond the tabs' edge keeps its
  // width.
  if (tabsRight > m_DeviceBox->GetRect().left) m_DeviceBox->SetWidth(tabsRight - m_DeviceBox->GetRect().left);

  m_JoystickSetup = new CJButton(this, GetShellText(ShellText::kControlsJoystickSetup));
  AddChild(m_JoystickSetup, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Reset = new CJButton(this, GetShellText(ShellText::kControlsReset));
  AddChild(m_Reset, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kResetGap, 0);
  m_Ok = new CJButton(this, GetShellText(ShellText::kControlsOk));
  AddChild(m_Ok, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kOkGap, 0);
  m_Cancel = new CJButton(this, GetShellText(ShellText::kControlsCancel));
  AddChild(m_Cancel, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  SetDefaultButton(m_Ok);
  SetCancelButton(m_Cancel);

  controller->RefreshJoystick();
  RefreshBindingTexts();
}

CControlsConfigWindow::~CControlsConfigWindow() {
  if (CConfirmLoseChangesWindow* question = m_Question) {
    // Cleared before the close, so that the question's destructor no longer finds itself here and
    // does not call back into this window.
    m_Question = nullptr;
    question->Close();
  }
}

void CControlsConfigWindow::FillDeviceList() {
  m_DeviceList.Clear();
  m_DeviceList.AddString(GetShellText(ShellText::kControlsMouse), -1);
  const int count = platform::JoystickCount();
  for (int id = 0; id < count; ++id) {
    // The joystick the controller is set to stays listed even when it is unplugged, so that the
    // current choice can be shown. Other absent ones are skipped, which is why rows and ids
    // differ.
    if (id != m_Controller->GetJoystickId() && !IsJoystickPresent(static_cast<unsigned>(id))) continue;
    CString name;
    CString entry;
    if (HasJoystickOEMName(static_cast<unsigned>(id), name) && !IsBlank(name)) {
      // Players see numbers from 1: id 0 is shown as "1: " and its name, while the entry's value
      // stays 0.
      entry.Format("%d: ", id + 1);
      entry.Append(name);
    } else {
      entry = GetShellText(ShellText::kControlsJoystickNumber);
      entry.AppendFormat("%d", id + 1);
    }
    m_DeviceList.AddString(entry, id);
  }
}

void CControlsConfigWindow::RefreshBindingTexts() {
  for (CControlBindingButton* button : m_BindingButtons) button->RefreshBindingText();
}

void CControlsConfigWindow::OnCancel() {
  // A second Cancel while the question is open must not open another one.
  if (m_Question != nullptr) return;
  if (!m_Controller->HasChangedSinceSnapshot()) {
    RequestClose();
    return;
  }
  m_Question = new CConfirmLoseChangesWindow(this);
  OpenModal(m_Question, 6);
}

void CControlsConfigWindow::Update(float seconds) {
  if (m_Controller->CheckJoystick()) {
    m_Controller->RefreshJoystick();
    // Each button keeps its index but reads its name and binding again, as both may differ once
    // the joystick has changed.
    for (CControlBindingButton* button : m_BindingButtons) button->Rebind(m_Controller, button->GetButtonIndex());
  }
  CJDialog::Update(seconds);
}

void CControlsConfigWindow::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && source == m_DeviceBox && code == CJComboBox::kSelectionChangedEvent) {
    const ListElement selected = m_DeviceBox->GetSelectedId();
    // Choosing the row already in use does nothing, so the controller does not select the same
    // device again.
    if (selected != kNoListElement && static_cast<int32_t>(selected) != m_SelectedDevice) {
      m_SelectedDevice = static_cast<int32_t>(selected);
      m_Controller->SelectJoystick(m_DeviceList.GetValue(static_cast<uint32_t>(selected)));
      RefreshBindingTexts();
    }
    return;
  }
  if (code == 0 && source != nullptr) {
    if (source == m_JoystickSetup) {
      ShowMessageBox(GetShellText(ShellText::kControlsTitle).GetText(),
                     GetShellText(ShellText::kControlsJoystickSettings).GetText());
      return;
    }
    if (source == m_Ok) {
      if (m_Controller->HasChangedSinceSnapshot()) m_Controller->SaveBindings(nullptr);
      RequestClose();
      return;
    }
    if (source == m_Cancel) {
      OnCancel();
      return;
    }
    if (source == m_Reset) {
      // The snapshot is not taken again here, so Cancel can still bring back the bindings from
      // before the reset.
      m_Controller->RestoreDefaults();
      RefreshBindingTexts();
      return;
    }
    // A binding button's own click: its capture has begun.
    for (CControlBindingButton* button : m_BindingButtons) {
      // The click is consumed here, so the base dialog does not act on it.
      if (source == button) return;
    }
  }
  CJDialog::OnEvent(source, code);
}

// ---- CConfirmLoseChangesWindow ----

CConfirmLoseChangesWindow::CConfirmLoseChangesWindow(CControlsConfigWindow* owner)
    : CJDialog(owner, ""), m_Owner(owner) {
  auto* text = new CJStaticText(this, GetShellText(ShellText::kControlsLoseChanges));
  AddChild(text, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Yes = new CJButton(this, GetShellText(ShellText::kControlsYes));
  AddChild(m_Yes, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_No = new CJButton(this, GetShellText(ShellText::kControlsNo));
  AddChild(m_No, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  SetDefaultButton(m_No);
  // No is both the default and the cancel button, so neither Enter nor Escape discards the edits.
  SetCancelButton(m_No);
  BringChildToFront(m_No);
  AssignAcceleratorKeys();
}

CConfirmLoseChangesWindow::~CConfirmLoseChangesWindow() {
  // Makes the owner forget the question so that a later Cancel can ask again. The comparison skips
  // this when the owner has already let go of it.
  if (m_Owner != nullptr && m_Owner->GetQuestion() == this) m_Owner->ForgetQuestion();
}

void CConfirmLoseChangesWindow::OnEvent(CJWindow* source, int code) {
  if (code == 0 && source != nullptr && (source == m_Yes || source == m_No)) {
    RequestClose();
    if (source == m_Yes && m_Owner != nullptr) {
      // The snapshot goes back into the controller before the owner is asked to close, and the
      // texts are refreshed to match. No closes just the question and leaves the edits in place.
      m_Owner->GetController()->RestoreSnapshot();
      m_Owner->RefreshBindingTexts();
      m_Owner->RequestClose();
    }
    return;
  }
  CJDialog::OnEvent(source, code);
}
