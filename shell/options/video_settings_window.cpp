#include "shell/options/video_settings_window.h"

#include "app/application/game_base.h"
#include "app/screen/screen_frame.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/settings.h"
#include "foundation/text/localization.h"
#include "game/playfield/game_shell.h"
#include "shell/menu/menu_host.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/scrolling/slider.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

CLocalizedString s_Title("Configure Video", nullptr);
CLocalizedString s_General("General", nullptr);
CLocalizedString s_Info("Info", nullptr);
CLocalizedString s_Brightness("   Brightness:", nullptr);
CLocalizedString s_PixelFormat("Pixel Format:", nullptr);
CLocalizedString s_LegacyMode(" Legacy Mode", nullptr);
CLocalizedString s_BackBuffers("Back Buffers:", nullptr);
CLocalizedString s_VideoMemory("In Video memory", nullptr);
CLocalizedString s_SystemMemory("In System memory", nullptr);
CLocalizedString s_Done(" Done ", nullptr);
CLocalizedString s_Background("Background:", nullptr);
CLocalizedString s_NoBackground("No Background Image", nullptr);
CLocalizedString s_StillBackground("Still Background Image", nullptr);
CLocalizedString s_AnimatedBackground("Animated Background", nullptr);

constexpr int kJustifyRight = 2;
constexpr int kDoneGap = 6;  // fifths of the font height

constexpr int32_t kBrightnessRange = 100;
constexpr float kBrightnessPerStep = 0.01f;
// The combo box's list is never cut short.
constexpr int32_t kUnlimited = 999999;

}  // namespace

CNameValueList& GetBackgroundDetailNames() {
  static CNameValueList s_Names;
  if (s_Names.GetCount() == 0) {
    s_Names.AddString(s_NoBackground, 0);
    s_Names.AddString(s_StillBackground, 1);
    s_Names.AddString(s_AnimatedBackground, 2);
  }
  return s_Names;
}

// ---- CVideoInfoWindow ----

CVideoInfoWindow::CVideoInfoWindow(CJWindow* parent) : CJDialog(parent, s_Title) {
  m_General = new CJWindow(this, s_General);
  m_Info = new CJWindow(this, s_Info);

  CScreenFrame* screen = GetScreenFrame();
  m_BrightnessLabel = new CJStaticText(m_General, s_Brightness);
  m_General->AddChild(m_BrightnessLabel, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_BrightnessLabel->SetTextJustification(kJustifyRight);
  m_BrightnessSlider = new CJSlider(m_General, kBrightnessRange, 0);
  m_General->AddChild(m_BrightnessSlider, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_BrightnessSlider->SetPosition(static_cast<int32_t>((screen->GetBrightness() - 1.0f) * 100.0f), true);
  m_BrightnessSlider->SetWidth(m_BrightnessLabel->GetWidth());

  if (screen->GetBitDepth() == 16) {
    m_PixelFormatLabel = new CJStaticText(m_Info, s_PixelFormat);
    m_Info->AddChild(m_PixelFormatLabel, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
    m_PixelFormatLabel->SetTextJustification(kJustifyRight);
    // The placeholder fixes the text's size before the real value.
    m_PixelFormat = new CJStaticText(m_Info, "xxxxxxxxx");
    m_Info->AddChild(m_PixelFormat, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
    CString format(screen->Is565() ? "565" : "555");
    if (ReadIniInt(GetSettingsFile().GetText(), GetSettingsSection().GetText(), "Use Legacy Color Mode", 0) != 0)
      format.Append(s_LegacyMode);
    m_PixelFormat->SetTextOnly(format);
  }

  m_BackBuffersLabel = new CJStaticText(m_Info, s_BackBuffers);
  if (m_PixelFormatLabel != nullptr) {
    m_Info->AddChild(m_BackBuffersLabel, placecodes::kBelowGivenRight, m_PixelFormatLabel, kPlaceDefault, kPlaceDefault, 0);
  } else {
    m_Info->AddChild(m_BackBuffersLabel, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  }
  m_BackBuffersLabel->SetTextJustification(kJustifyRight);
  CString buffers;
  buffers.Format("%u %s", screen->GetBackBufferCount(),
                 (screen->IsVideoMemory() ? s_VideoMemory : s_SystemMemory).GetText());
  m_BackBuffers = new CJStaticText(m_Info, buffers);
  m_Info->AddChild(m_BackBuffers, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_Tabs = new CJTabControl(this);
  m_Info->AssignAcceleratorKeys();
  m_Tabs->AddPage(m_General);
  m_Tabs->AddPage(m_Info);
  m_Tabs->SelectPage(0);
  AddChild(m_Tabs, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_Done = new CJButton(this, s_Done);
  AddChild(m_Done, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kDoneGap, 0);
  SetDefaultButton(m_Done);
  SetCancelButton(m_Done);
  AssignAcceleratorKeys();
}

void CVideoInfoWindow::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && source == m_BrightnessSlider && code == 1) {
    const float brightness = static_cast<float>(m_BrightnessSlider->GetPosition()) * kBrightnessPerStep + 1.0f;
    WriteIniFloat(GetSettingsFile().GetText(), GetSettingsSection().GetText(), "Screen Brightness", brightness);
    GetScreenFrame()->SetBrightness(brightness);
    CChangedGammaMessage changed(brightness);
    if (CGameBase* application = GetApplication()) application->HandleMessage(changed);
  } else if (source != nullptr && source == m_Done && code == 0) {
    RequestClose();
  }
  CJDialog::OnEvent(source, code);
}

// ---- CVideoSettingsWindow ----

CVideoSettingsWindow::CVideoSettingsWindow(CJWindow* parent) : CVideoInfoWindow(parent) {
  CJWindow* general = GetGeneralPage();
  m_DetailLabel = new CJStaticText(general, s_Background);
  general->AddChild(m_DetailLabel, placecodes::kBelowPreviousRight, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_DetailBox = new CJComboBox(general, &GetBackgroundDetailNames(), kUnlimited, nullptr);
  general->AddChild(m_DetailBox, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_DetailBox->SelectItem(static_cast<ListElement>(GetGameShell().GetBackgroundDetailLevel()), true);
}

void CVideoSettingsWindow::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && source == m_DetailBox && code == CJComboBox::kSelectionChangedEvent) {
    const ListElement id = m_DetailBox->GetSelectedId();
    CMenuHost* host = GetMenuHost();
    if (id != kNoListElement && host != nullptr) host->SetBackgroundDetailLevel(static_cast<int32_t>(id));
  }
  CVideoInfoWindow::OnEvent(source, code);
}
