/*
 * Shows the screen's brightness, pixel format and back buffers on two tabbed pages, and lets the
 * player change the brightness and the background detail. CVideoInfoWindow builds both pages and
 * the tab control; CVideoSettingsWindow then adds its detail row to the finished general page. A
 * slider move goes to the settings file, the screen and the application, in that order, while a
 * detail choice goes to the menu host. Each OnEvent deals with its own controls and then passes
 * the event to its base class, handled or not.
 */
#include "shell/options/video_settings_window.h"

#include <cmath>

#include "app/application/game_base.h"
#include "app/screen/screen_frame.h"
#include "foundation/lists/name_value_list.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "game/playfield/game_shell.h"
#include "shell/menu/menu_host.h"
#include "shell/shell_context.h"
#include "shell/shell_texts.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/scrolling/slider.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

constexpr int kJustifyRight = 2;
constexpr int kDoneGap = 6;  // fifths of the font height

// Position p stands for the range's lowest value plus p hundredths. This factor and the next are
// inverses and must be changed together, or the slider would open at another place than it was
// left.
constexpr float kBrightnessPerStep = 0.01f;
constexpr float kBrightnessSteps = 100.0f;  // steps per unit of brightness

const SettingRange& Brightness() { return GetSettingRange(SettingId::kScreenBrightness); }

// Slider positions 0 .. 99: the brightness setting's range in steps.
int32_t BrightnessPositions() {
  // Both ends of the range are positions, hence the 1 added: a range 0.99 wide gives 99 steps and
  // 100 positions. It rounds because the floating-point product can fall just below the whole
  // number, which a plain cast would cut to 98.
  const SettingRange& range = Brightness();
  return static_cast<int32_t>(std::lround((range.highest - range.lowest) * kBrightnessSteps)) + 1;
}
// The combo box's list is never cut short.
constexpr int32_t kUnlimited = 999999;

}  // namespace

// The list is made on first use and belongs to the shell context, so the reference is good only as
// long as that context keeps it. Names are added only while the list is empty; otherwise each
// opening of the window would add them again. The ids 0 to 2 are the detail levels themselves.
CNameValueList& GetBackgroundDetailNames() {
  std::unique_ptr<CNameValueList>& list = CShellContext::Current().m_BackgroundDetailNames;
  if (!list) list = std::make_unique<CNameValueList>();
  CNameValueList& names = *list;
  if (names.GetCount() == 0) {
    names.AddString(GetShellText(ShellText::kVideoNoBackground), 0);
    names.AddString(GetShellText(ShellText::kVideoStillBackground), 1);
    names.AddString(GetShellText(ShellText::kVideoAnimatedBackground), 2);
  }
  return names;
}

// ---- CVideoInfoWindow ----

CVideoInfoWindow::CVideoInfoWindow(CJWindow* parent) : CJDialog(parent, GetShellText(ShellText::kVideoTitle)) {
  m_General = new CJWindow(this, GetShellText(ShellText::kVideoGeneral));
  m_Info = new CJWindow(this, GetShellText(ShellText::kVideoInfo));

  CScreenFrame* screen = GetScreenFrame();
  m_BrightnessLabel = new CJStaticText(m_General, GetShellText(ShellText::kVideoBrightness));
  m_General->AddChild(m_BrightnessLabel, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_BrightnessLabel->SetTextJustification(kJustifyRight);
  m_BrightnessSlider = new CJSlider(m_General, BrightnessPositions(), 0);
  m_General->AddChild(m_BrightnessSlider, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // The screen's brightness is within the setting's range (it is read so);
  // cut again, as a float far out would not convert to a position at all.
  const float brightness = BringIntoRange(Brightness(), screen->GetBrightness());
  // Counts the hundredths above the lowest value: a brightness 0.25 above it gives position 25.
  m_BrightnessSlider->SetPosition(
      static_cast<int32_t>((brightness - static_cast<float>(Brightness().lowest)) * kBrightnessSteps), true);
  m_BrightnessSlider->SetWidth(m_BrightnessLabel->GetWidth());

  // The pixel format row is built only at a depth of 16 bits. The null test on its label further
  // down decides whether the back buffer row goes below it or takes the top left corner.
  if (screen->GetBitDepth() == 16) {
    m_PixelFormatLabel = new CJStaticText(m_Info, GetShellText(ShellText::kVideoPixelFormat));
    m_Info->AddChild(m_PixelFormatLabel, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
    m_PixelFormatLabel->SetTextJustification(kJustifyRight);
    // The placeholder fixes the text's size before the real value.
    m_PixelFormat = new CJStaticText(m_Info, "xxxxxxxxx");
    m_Info->AddChild(m_PixelFormat, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
    CString format(screen->Is565() ? "565" : "555");
    if (ReadSettingInt(SettingId::kLegacyColorMode) != 0) format.Append(GetShellText(ShellText::kVideoLegacyMode));
    m_PixelFormat->SetTextOnly(format);
  }

  m_BackBuffersLabel = new CJStaticText(m_Info, GetShellText(ShellText::kVideoBackBuffers));
  if (m_PixelFormatLabel != nullptr) {
    m_Info->AddChild(m_BackBuffersLabel, placecodes::kBelowGivenRight, m_PixelFormatLabel, kPlaceDefault, kPlaceDefault, 0);
  } else {
    m_Info->AddChild(m_BackBuffersLabel, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  }
  m_BackBuffersLabel->SetTextJustification(kJustifyRight);
  CString buffers;
  // Count and kind of memory share one text, such as "2 " followed by the localized name. %s needs
  // a plain character pointer, hence GetText on the chosen string.
  buffers.Format("%u %s", screen->GetBackBufferCount(),
                 (screen->IsVideoMemory() ? GetShellText(ShellText::kVideoVideoMemory)
                                          : GetShellText(ShellText::kVideoSystemMemory))
                     .GetText());
  m_BackBuffers = new CJStaticText(m_Info, buffers);
  m_Info->AddChild(m_BackBuffers, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_Tabs = new CJTabControl(this);
  m_Info->AssignAcceleratorKeys();
  // The general page goes in first, which makes it the page 0 selected below.
  m_Tabs->AddPage(m_General);
  m_Tabs->AddPage(m_Info);
  m_Tabs->SelectPage(0);
  AddChild(m_Tabs, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_Done = new CJButton(this, GetShellText(ShellText::kVideoDone));
  AddChild(m_Done, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kDoneGap, 0);
  // One button takes both roles, as there is nothing to confirm or undo: a brightness change is
  // applied and saved when it is made.
  SetDefaultButton(m_Done);
  SetCancelButton(m_Done);
  AssignAcceleratorKeys();
}

void CVideoInfoWindow::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && source == m_BrightnessSlider && code == 1) {
    // Reverses the constructor's conversion: position 40 gives 0.4 above the lowest value.
    const float brightness = static_cast<float>(m_BrightnessSlider->GetPosition()) * kBrightnessPerStep +
                             static_cast<float>(Brightness().lowest);
    WriteIniFloat(GetSettingsFile().GetText(), GetSettingsSection().GetText(), "Screen Brightness", brightness);
    GetScreenFrame()->SetBrightness(brightness);
    // Sent once the screen has the new value, so the application hears of a change already made.
    // Without an application the message is simply dropped.
    CChangedGammaMessage changed(brightness);
    if (CGameBase* application = GetApplication()) application->HandleMessage(changed);
  } else if (source != nullptr && source == m_Done && code == 0) {
    RequestClose();
  }
  CJDialog::OnEvent(source, code);
}

// ---- CVideoSettingsWindow ----

CVideoSettingsWindow::CVideoSettingsWindow(CJWindow* parent) : CVideoInfoWindow(parent) {
  // The base constructor has already run, and the brightness slider was the last control it added
  // to this page, so the detail row lands below it.
  CJWindow* general = GetGeneralPage();
  m_DetailLabel = new CJStaticText(general, GetShellText(ShellText::kVideoBackground));
  general->AddChild(m_DetailLabel, placecodes::kBelowPreviousRight, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_DetailBox = new CJComboBox(general, &GetBackgroundDetailNames(), kUnlimited, nullptr);
  general->AddChild(m_DetailBox, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // The level doubles as the entry's id in the list: level 1 selects the still background.
  m_DetailBox->SelectItem(static_cast<ListElement>(GetGameShell().GetBackgroundDetailLevel()), true);
}

void CVideoSettingsWindow::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && source == m_DetailBox && code == CJComboBox::kSelectionChangedEvent) {
    // With nothing selected the id is kNoListElement, which is no detail level and must not reach
    // the host.
    const ListElement id = m_DetailBox->GetSelectedId();
    CMenuHost* host = GetMenuHost();
    if (id != kNoListElement && host != nullptr) host->SetBackgroundDetailLevel(static_cast<int32_t>(id));
  }
  CVideoInfoWindow::OnEvent(source, code);
}
