// The "Configure Video" window: the screen brightness and the background
// detail on its "General" page, and on its "Info" page the pixel format
// and the back-buffer arrangement of the display.
//
// Model
// - CVideoInfoWindow is the window with the brightness slider and the
//   "Info" page; CVideoSettingsWindow adds the background detail combo box
//   to "General". The options dialog opens the settings window.
// - Brightness: the slider's 100 positions stand for 1.00 to 1.99 (position
//   x 0.01 + 1); a move writes "Screen Brightness" (section "Options" of
//   the settings file), sets the screen's brightness and hands the
//   application a CChangedGammaMessage, which redraws the whole screen.
//   The slider starts at (brightness - 1) x 100, cut to an integer. Its
//   positions are the range of "Screen Brightness" in the one list of
//   setting ranges (foundation/system/setting_ranges.h), in steps of 0.01.
// - Background detail: the combo box lists "No Background Image" (0),
//   "Still Background Image" (1) and "Animated Background" (2) and starts
//   at the level in use (GetGameShell); a choice goes to the application
//   (CMenuHost::SetBackgroundDetailLevel), which saves it and applies it to
//   the round being shown.
// - "Info": on a 16-bit screen "Pixel Format:" with "565" or "555" (and "
//   Legacy Mode" while "Use Legacy Color Mode" is set); on any screen
//   "Back Buffers:" with the count and where the surfaces live ("In Video
//   memory" when the renderer is accelerated, else "In System memory").
// - " Done " is the default and the cancel button: Enter, Escape and its
//   click close the window.
//
// Threads: main thread only.
#pragma once

#include "foundation/lists/name_value_list.h"
#include "ui/dialogs/dialog.h"

class CJButton;
class CJComboBox;
class CJSlider;
class CJStaticText;
class CJTabControl;

// The background detail names, ids 0 to 2 = the level; filled on first use.
CNameValueList& GetBackgroundDetailNames();

class CVideoInfoWindow : public CJDialog {
 public:
  explicit CVideoInfoWindow(CJWindow* parent);

  CJWindow* GetGeneralPage() const { return m_General; }
  CJWindow* GetInfoPage() const { return m_Info; }
  CJTabControl* GetTabs() const { return m_Tabs; }
  CJSlider* GetBrightnessSlider() const { return m_BrightnessSlider; }
  // None when the screen is not 16-bit.
  CJStaticText* GetPixelFormatText() const { return m_PixelFormat; }
  CJStaticText* GetBackBuffersText() const { return m_BackBuffers; }
  CJButton* GetDoneButton() const { return m_Done; }

  // A slider move sets the brightness; " Done " closes the window; every
  // event then goes to the frame window.
  void OnEvent(CJWindow* source, int code) override;

 private:
  CJStaticText* m_BrightnessLabel = nullptr;
  CJSlider* m_BrightnessSlider = nullptr;
  CJTabControl* m_Tabs = nullptr;
  CJWindow* m_General = nullptr;
  CJWindow* m_Info = nullptr;
  CJStaticText* m_BackBuffersLabel = nullptr;
  CJStaticText* m_BackBuffers = nullptr;
  CJStaticText* m_PixelFormatLabel = nullptr;
  CJStaticText* m_PixelFormat = nullptr;
  CJButton* m_Done = nullptr;
};

class CVideoSettingsWindow : public CVideoInfoWindow {
 public:
  explicit CVideoSettingsWindow(CJWindow* parent);

  CJComboBox* GetDetailBox() const { return m_DetailBox; }

  // A choice in the combo box sets the detail level; then the base's
  // handling.
  void OnEvent(CJWindow* source, int code) override;

 private:
  CJStaticText* m_DetailLabel = nullptr;
  CJComboBox* m_DetailBox = nullptr;
};
