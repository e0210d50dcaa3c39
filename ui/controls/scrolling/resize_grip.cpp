// The resize grip of frame windows.
#include "ui/controls/scrolling/resize_grip.h"

#include "foundation/text/string.h"
#include "graphics/fonts/font.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/frames/frame_window.h"

namespace {

constexpr char16_t kFractionSlash = 0x2044;
constexpr int kLeftButtonMask = 1;

// Cursor table entries.
constexpr int kCanResizeCursor = 11;
constexpr int kResizingCursor = 12;

}  // namespace

CJResizeGrip::CJResizeGrip(CJWindow* parent) : CJWindow(parent, "Resize Control") {
  const int32_t side = m_Font != nullptr ? m_Font->GetCharWidth(kFractionSlash) : 0;
  SetSize(side, side);
}

void CJResizeGrip::Draw(COffsetClippedProxyFrame* frame) {
  if (m_Font != nullptr) m_Font->DrawText(*frame, 0, 0, CString(kFractionSlash, 1), kJustifyLeft, 0);
}

bool CJResizeGrip::OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) {
  if ((buttonMask & kLeftButtonMask) == 0) return false;
  auto* frameWindow = dynamic_cast<CJFrameWindow*>(m_Parent);
  if (frameWindow == nullptr) return false;
  if (cursor != nullptr) *cursor = GetCursorFrame(kResizingCursor);

  // Measured from where the last step left the pointer: a refused step
  // puts the pointer back, and that jump is no movement of the user's.
  const bool starting = (m_CapturedButtons & kLeftButtonMask) == 0;
  const SPoint moved = starting ? SPoint{} : SPoint{point.x - m_DragPointer.x, point.y - m_DragPointer.y};
  Rect rect = frameWindow->GetRect();
  rect.right += moved.x;
  rect.bottom += moved.y;
  SPoint pointer = point;
  frameWindow->ResizeTo(rect, kEdgeRight | kEdgeBottom, &pointer);
  m_DragPointer = pointer;
  return true;
}

const CSequence* CJResizeGrip::GetCursor(SPoint point) { return GetCursorFrame(kCanResizeCursor); }
