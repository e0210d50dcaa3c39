// The "Controls Configuration" dialog, in which a player rebinds the
// buttons of one player controller and chooses its device; the binding
// button that captures a new binding; and the question asked when the
// player cancels changes.
//
// Model
// - The dialog shows one page per button category, each with a binding
//   button per controller button (its name) and beside it the binding's
//   text. Below them the device list: "Mouse", then every joystick that
//   is present or is the controller's own, as "N: " and its name, or
//   "Joystick #N" when it gives none.
// - The dialog takes a snapshot of the bindings when it opens. "    OK    "
//   saves the bindings when they changed since and closes; " CANCEL " and
//   Escape close at once without changes, and otherwise ask "Do you really
//   want to lose your changes?": " Yes " puts the snapshot back and closes
//   both, " No " (the default, also Escape) keeps the dialog with the new
//   bindings. "Reset To Default Controls" puts the controller's defaults
//   back; a device chosen in the box becomes the controller's at once.
// - " Joystick Setup and Calibration " explains in a message box that
//   joysticks are set up in the desktop's settings: the game has no
//   calibration of its own.
// - Capture: clicking a binding button of a dialog that may edit (an
//   editable one) starts recording what the player presses next. The root
//   window then stops handing out input (windows neither get events nor
//   update, and the pointer is hidden) until the capture ends, and the
//   button blinks (bit 9 of the tick count, a period of 1024 ms). Because
//   nothing in the window tree updates meanwhile, the capture is stepped
//   from outside it: StepControlCapture, which the game application calls
//   once per update. The capture ends as the controller decides (keys,
//   joystick or mouse recorded; Escape cancels; Delete unbinds); input
//   comes back, the text is refreshed and, unless cancelled, the focus
//   moves to the next control. Delete or Backspace typed on a binding
//   button unbinds it.
// - A button destroyed while it captures gives the input back.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/lists/name_value_list.h"
#include "ui/controls/button.h"
#include "ui/dialogs/dialog.h"

class CConfirmLoseChangesWindow;
class CJComboBox;
class CJStaticText;
class CJTabControl;
class CPlayerController;

// ---- The binding button ----

class CControlBindingButton : public CJButton {
 public:
  // Labelled with the button's display name; the binding text is set with
  // SetBindingText.
  CControlBindingButton(CJWindow* parent, CPlayerController* controller, int buttonIndex, bool editable);
  // Gives the input back when it still captures.
  ~CControlBindingButton() override;

  void SetBindingText(CJStaticText* text) { m_BindingText = text; }
  CJStaticText* GetBindingText() const { return m_BindingText; }
  // Points the button at a controller's button again and labels it anew.
  void Rebind(CPlayerController* controller, int buttonIndex);
  // The binding text shows the controller's binding now.
  void RefreshBindingText();
  bool IsCapturing() const { return m_Capturing; }
  int GetButtonIndex() const { return m_ButtonIndex; }

  // One step of the capture (see Model).
  void StepCapture();

  // ---- Overrides ----
  // An editable button bound to a controller starts capturing, then
  // clicks as a button does.
  void Click() override;
  // While capturing the pressed look blinks.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // Delete and Backspace unbind an editable button.
  bool OnKey(int key) override;

 private:
  void EndCapture(bool cancelled);

  CJStaticText* m_BindingText = nullptr;
  CPlayerController* m_Controller = nullptr;
  int m_ButtonIndex = 0;
  bool m_Capturing = false;
  bool m_Editable = false;
};

// The capturing binding button, when there is one, takes one step. The game
// application calls it once per update.
void StepControlCapture();
// The binding button that captures; none when none does.
CControlBindingButton* GetCapturingBindingButton();

// ---- The dialog ----

class CControlsConfigWindow : public CJDialog {
 public:
  static constexpr int32_t kMaxTabsHeight = 300;

  // The controller (not owned) must outlive the dialog. `editable` lets
  // the binding buttons capture.
  CControlsConfigWindow(CJWindow* parent, CPlayerController* controller, bool editable);
  // Closes an open question first.
  ~CControlsConfigWindow() override;

  // Every binding text from the controller.
  void RefreshBindingTexts();
  // Escape and " CANCEL ": see Model.
  void OnCancel();

  CPlayerController* GetController() const { return m_Controller; }
  const std::vector<CControlBindingButton*>& GetBindingButtons() const { return m_BindingButtons; }
  CJTabControl* GetTabs() const { return m_Tabs; }
  CJComboBox* GetDeviceBox() const { return m_DeviceBox; }
  const CNameValueList& GetDeviceList() const { return m_DeviceList; }
  CJButton* GetJoystickSetupButton() const { return m_JoystickSetup; }
  CJButton* GetResetButton() const { return m_Reset; }
  CJButton* GetOkButton() const { return m_Ok; }
  CJButton* GetCancelButtonOfWindow() const { return m_Cancel; }
  CConfirmLoseChangesWindow* GetQuestion() const { return m_Question; }
  // The question tells the dialog when it goes.
  void ForgetQuestion() { m_Question = nullptr; }

  // ---- Overrides ----
  // A joystick plugged in or out relabels the buttons; then the dialog's
  // update.
  void Update(float seconds) override;
  // The buttons and the device box.
  void OnEvent(CJWindow* source, int code) override;

 private:
  void FillDeviceList();

  CPlayerController* m_Controller = nullptr;
  bool m_Editable = false;
  std::vector<CControlBindingButton*> m_BindingButtons;
  CJTabControl* m_Tabs = nullptr;
  CNameValueList m_DeviceList;  // values: joystick ids, -1 for "Mouse"
  int32_t m_SelectedDevice = 0;
  CJComboBox* m_DeviceBox = nullptr;
  CJButton* m_JoystickSetup = nullptr;
  CJButton* m_Reset = nullptr;
  CJButton* m_Ok = nullptr;
  CJButton* m_Cancel = nullptr;
  CConfirmLoseChangesWindow* m_Question = nullptr;
};

// ---- The question ----

class CConfirmLoseChangesWindow : public CJDialog {
 public:
  explicit CConfirmLoseChangesWindow(CControlsConfigWindow* owner);
  ~CConfirmLoseChangesWindow() override;

  CJButton* GetYesButton() const { return m_Yes; }
  CJButton* GetNoButton() const { return m_No; }

  // " Yes " and " No ".
  void OnEvent(CJWindow* source, int code) override;

 private:
  CControlsConfigWindow* m_Owner = nullptr;
  CJButton* m_Yes = nullptr;
  CJButton* m_No = nullptr;
};
