#include "shell/tutorials/tutorial_page_window.h"

#include "app/input/mouse.h"
#include "app/sound/sound_list.h"
#include "graphics/graphics_catalogs.h"
#include "shell/shell_catalogs.h"
#include "shell/tutorials/tutorial_records.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/frames/image_window.h"

namespace {

// Place codes: top left of the client area, below the previous child with
// left edges aligned, below the previous child centred in the page.
// The labels' horizontal offset, in fifths of the font height.
constexpr int kLabelOffset = 10;

// The opacity after a fade step of `seconds` over a fade of `fadeTime`
// seconds; a fade of no length ends at once.
float FadeStep(float seconds, float fadeTime) { return fadeTime > 0.0f ? seconds / fadeTime : 2.0f; }

float Clamp01(float value) { return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }

}  // namespace

CJTutorialPageWindow::CJTutorialPageWindow(CJWindow* themeSource, CTutorial* tutorial)
    : CJFrameWindow(themeSource, "") {
  SetModal(true);
  const CTutorialDisplayOptions& options = GetTutorialDisplayOptions();
  GetSoundList().PlayByIndex(options.m_OpenSound);

  SetOpacity(0.0f);
  // A delay below zero (or not a number) would never run out, and the page
  // could never be closed.
  m_RemainingDelay = options.m_ContinueDelay > 0.0f ? options.m_ContinueDelay : 0.0f;
  GetMouse().GetPositionXY(m_PinnedMouseX, m_PinnedMouseY);

  if (tutorial->m_Art != 0) {
    m_Picture = new CWindowedBrowsableImage(this, &GetSequenceList(), tutorial->m_Art);
    AddChild(m_Picture, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  }

  m_TextLabel = new CJStaticText(this, tutorial->m_Text.translation);
  m_TextLabel->SetWrapSize(options.m_MaximumTextWidth, -1);
  AddChild(m_TextLabel, m_Picture != nullptr ? placecodes::kBelowPreviousLeft : placecodes::kTopLeft, nullptr, kLabelOffset,
           kPlaceDefault, 0);

  m_ContinueLabel = new CJStaticText(this, options.m_ContinueText.translation);
  m_ContinueLabel->SetVisible(false, false);
  AddChild(m_ContinueLabel, placecodes::kBelowPreviousCentred, nullptr, kLabelOffset, kPlaceDefault, 0);
  // Centred in a page narrower than itself, the line would hang out of the
  // page's left edge and be cut off there: the page widens to hold it within
  // its margins and the line is centred again.
  const int32_t neededWidth = m_ContinueLabel->GetWidth() + 2 * GetMargin();
  if (GetWidth() < neededWidth) {
    SetWidth(neededWidth);
    m_ContinueLabel->CentreHorizontally();
  }

  if (m_Picture != nullptr) m_Picture->CentreHorizontally();
  MoveTo(options.m_HorizontalCenter - GetWidth() / 2, options.m_VerticalCenter - GetHeight() / 2);
}

void CJTutorialPageWindow::Update(float seconds) {
  const CTutorialDisplayOptions& options = GetTutorialDisplayOptions();
  if (m_Closing) {
    const float opacity = GetOpacity() - FadeStep(seconds, options.m_FadeOutTime);
    if (opacity <= 0.0f) {
      RequestClose();
    } else {
      SetOpacity(Clamp01(opacity));
    }
  } else if (GetOpacity() < 1.0f) {
    SetOpacity(Clamp01(GetOpacity() + FadeStep(seconds, options.m_FadeInTime)));
  }

  // The ship follows the mouse; while the page is up the mouse stays put.
  CMouse& mouse = GetMouse();
  mouse.SetCursorVisible(false);
  mouse.SetPosition(m_PinnedMouseX, m_PinnedMouseY);

  if (m_RemainingDelay > 0.0f) {
    m_RemainingDelay -= seconds;
    if (m_RemainingDelay <= 0.0f) {
      m_RemainingDelay = 0.0f;
      m_ContinueLabel->SetVisible(true, false);
    }
  }

  // Last: a requested close deletes the page here.
  CJWindow::Update(seconds);
}

void CJTutorialPageWindow::Draw(COffsetClippedProxyFrame* frame) {
  CJFrameWindow::Draw(frame);
  // The application shows the cursor while a window is open; the page keeps
  // it hidden.
  GetMouse().SetCursorVisible(false);
}

bool CJTutorialPageWindow::OnKey(int) {
  Dismiss();
  return true;
}

bool CJTutorialPageWindow::OnMouseDown(int, SPoint) {
  Dismiss();
  return true;
}

void CJTutorialPageWindow::Dismiss() {
  if (m_RemainingDelay != 0.0f || m_Closing) return;
  GetSoundList().PlayByIndex(GetTutorialDisplayOptions().m_CloseSound);
  m_Closing = 1;
}
