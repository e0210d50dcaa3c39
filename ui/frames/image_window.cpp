#include "ui/frames/image_window.h"

#include <cstdint>

#include "foundation/files/listings/folder_tree.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color.h"
#include "graphics/previews/asset_preview.h"
#include "graphics/proxies/proxy_frame.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"

namespace {

// Below this a bounds' right or bottom means the preview knows no size;
// GetBounds leaves an untouched rectangle at the sentinel.
constexpr int32_t kUnknownBound = -9998;
constexpr int32_t kUnknownSentinel = -9999;
// The window of a preview without a size.
constexpr int32_t kUnsizedSide = 300;

}  // namespace

CWindowedBrowsableImage::CWindowedBrowsableImage(CJWindow* parent) : CJWindow(parent, "~CWindowedBrowsableImage") {
  m_BackgroundColor = Color::Constant(0, 0, 0, 0);
}

CWindowedBrowsableImage::CWindowedBrowsableImage(CJWindow* parent, CVirtualArrayList* catalog, int32_t index)
    : CWindowedBrowsableImage(parent) {
  if (catalog == nullptr) return;
  CVirtualArrayRegistry::Entry* entry = CVirtualArrayRegistry::GetInstance().FindEntry(catalog);
  if (entry == nullptr || entry->previewFactory == nullptr) return;
  SetPreview(entry->previewFactory(catalog->GetFolderTree(), index));
}

CWindowedBrowsableImage::~CWindowedBrowsableImage() { delete m_Preview; }

void CWindowedBrowsableImage::SetPreview(CAssetPreview* preview) {
  delete m_Preview;
  m_Preview = preview;
  if (preview == nullptr) return;

  Rect bounds{kUnknownSentinel, kUnknownSentinel, kUnknownSentinel, kUnknownSentinel};
  preview->GetBounds(&bounds);
  if (bounds.right < kUnknownBound || bounds.bottom < kUnknownBound) {
    // The bounds are taken as the window around the reference point, so
    // centring keeps the point in the middle however the window is sized.
    const int32_t half = kUnsizedSide / 2;
    m_Bounds = Rect{-half, -half, half, half};
    m_OffsetX = half;
    m_OffsetY = half;
    SetSize(kUnsizedSide, kUnsizedSide);
    return;
  }
  m_Bounds = bounds;
  m_OffsetX = -bounds.left;
  m_OffsetY = -bounds.top;
  SetSize(bounds.Width(), bounds.Height());
}

SPoint CWindowedBrowsableImage::GetReferencePoint() const {
  if (m_Fixed) return SPoint{m_FixedX, m_FixedY};
  // Integer division drops the fraction toward zero, also for a window
  // smaller than the preview.
  const int32_t x = m_CentreHorizontally ? (GetWidth() + m_Bounds.left - m_Bounds.right) / 2 : 0;
  const int32_t y = m_CentreVertically ? (GetHeight() + m_Bounds.top - m_Bounds.bottom) / 2 : 0;
  return SPoint{x + m_OffsetX, y + m_OffsetY};
}

void CWindowedBrowsableImage::SetCaption(const char* text, int mode) {
  m_Caption = CString(text);
  m_CaptionMode = mode;
}

void CWindowedBrowsableImage::Update(float seconds) {
  if (m_Preview != nullptr) m_Preview->Update(seconds);
}

void CWindowedBrowsableImage::Draw(COffsetClippedProxyFrame* frame) {
  if (m_BackgroundColor.alpha != 0)
    frame->FillRectCoords(0, 0, GetClientWidth(), GetClientHeight(), &m_BackgroundColor);
  if (m_Preview != nullptr) {
    const SPoint at = GetReferencePoint();
    m_Preview->Draw(*frame, at.x, at.y);
  }
  // Previews fade themselves through the shared blit types; what they leave
  // there must not reach the windows drawn after.
  BlitTypeList& types = GetBlitTypeList();
  if (BlitType* normal = types.GetValue(kBlitTypeNormal)) normal->SetOpacity(1.0f);
  if (BlitType* mask = types.GetValue(kBlitTypeTransparentMask)) mask->SetOpacity(1.0f);
}

bool CWindowedBrowsableImage::OnMouseDown(int button, SPoint point) {
  if (CJWindow::OnMouseDown(button, point)) return true;
  if (m_Preview != nullptr) {
    const SPoint at = GetReferencePoint();
    const int32_t x = point.x - m_AbsoluteRect.left + GetScrollX() - at.x;
    const int32_t y = point.y - m_AbsoluteRect.top + GetScrollY() - at.y;
    if (m_Preview->Click(static_cast<uint32_t>(button), x, y)) return true;
  }
  if (m_ClickNotifies && button == 0) {
    Notify(0);
    return true;
  }
  return false;
}

bool CWindowedBrowsableImage::UpdateToolTip(SPoint point) {
  if (m_Caption.IsEmpty()) return CJWindow::UpdateToolTip(point);
  ShowToolTipEx(m_CaptionMode, -1, m_Caption.GetText(), -1, -1, 1);
  return true;
}
