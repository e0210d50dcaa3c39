/*
 * Shows a skin by building a small real window with it and drawing that window on request. Build
 * replaces the sample and restarts the countdown; Update calls it again when the time has run out.
 * The preview owns the sample, and Draw lends it to the screen window only for the length of one
 * call.
 */
#include "ui/themes/skin_preview.h"

#include "graphics/proxies/proxy_frame.h"
#include "ui/controls/animated_image.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/frames/frame_window.h"
#include "ui/root_window/screen_window.h"
#include "ui/skin_catalog.h"

namespace {

// Seconds between rebuilds of the sample.
constexpr float kRebuildSeconds = 0.25f;
// Room around the sample for highlights that stand out of it.
constexpr int32_t kBoundsMargin = 50;
// Place codes of the sample's children.

}  // namespace

CSkinPreview::CSkinPreview(CVirtualArrayOfBase& catalog, int32_t index)
    : CAssetPreview(catalog, index), m_SkinIndex(index) {
  Build();
}

CSkinPreview::~CSkinPreview() { delete m_Sample; }

CAssetPreview* CSkinPreview::Create(CListModel*, int32_t index) {
  return new CSkinPreview(CSkinCatalogue::GetInstance(), index);
}

void CSkinPreview::Build() {
  delete m_Sample;
  m_Sample = nullptr;
  CJSkinnedWindow skinned(m_SkinIndex);
  auto* sample = new CJFrameWindow(&skinned, "Window");
  auto* button = new CJButton(sample, "Button", nullptr);
  // The button is also the anchor of the static text below. The check box and the edit box are
  // placed by the child added just before them, so the order of these calls makes the layout.
  sample->AddChild(button, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  sample->AddChild(new CJCheckBox(sample, "Check Box"), placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault,
                   0);
  sample->AddChild(new CJStaticText(sample, "Static Text"), placecodes::kBelowGivenLeft, button, kPlaceDefault,
                   kPlaceDefault, 0);
  sample->AddChild(new CJEditBox(sample, "Text Edit"), placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Sample = sample;
  m_Countdown = kRebuildSeconds;
}

void CSkinPreview::Update(float elapsedSeconds) {
  m_Countdown -= elapsedSeconds;
  // Updates of 0.1 seconds leave 0.15, 0.05 and -0.05, so the third rebuilds. Build sets the full
  // 0.25 again and drops the overshoot.
  if (m_Countdown <= 0.0f) Build();
  if (m_Sample != nullptr) m_Sample->Update(elapsedSeconds);
}

void CSkinPreview::Draw(CFrameInterface& frame, int32_t x, int32_t y) {
  if (m_Sample == nullptr) return;
  COffsetClippedProxyFrame proxy(&frame);
  proxy.SetOffset(-x, -y);
  CScreenWindow* screen = CScreenWindow::GetInstance();
  if (screen != nullptr) screen->AddChild(m_Sample, placecodes::kNone, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  // Comes after AddChild, which was given default places, so that the point has the last word.
  m_Sample->MoveTo(x, y);
  m_Sample->Draw(&proxy);
  // The screen must not keep the sample, because the next Build deletes it.
  if (screen != nullptr) screen->RemoveChild(m_Sample);
}

// Without a sample, out is left untouched. A sample of 200 by 120 gives -50, -50, 250, 170.
void CSkinPreview::GetBounds(Rect* out) {
  if (m_Sample == nullptr) return;
  *out =
      Rect{-kBoundsMargin, -kBoundsMargin, m_Sample->GetWidth() + kBoundsMargin, m_Sample->GetHeight() + kBoundsMargin};
}
