// The pixel operations of CFrame: clears, fills, lines, single pixels and
// remaps.
#include "graphics/frame/frame.h"

#include <cstring>

void CFrame::Clear() {
  if (!m_Pixels || IsRunLengthKind(m_FormatFlags)) return;
  std::memset(m_Pixels, 0, static_cast<size_t>(GetPitch()) * m_Height * GetBytesPerPixel());
}

// Not written yet: the operations below answer as a frame without pixels
// does and draw nothing.

void CFrame::ClearRect(Rect*) {}

void CFrame::Fill(const Color*) {}

void CFrame::FillBytes(uint8_t) {}

void CFrame::FillRect(Rect*, const Color*) {}

void CFrame::DrawLine(int32_t, int32_t, int32_t, int32_t, const Color*) {}

void CFrame::DrawLineF(float, float, float, float, const Color*) {}

bool CFrame::GetPixel(int32_t, int32_t, Color* color) const {
  color->SetRGBA(0, 0, 0, 0);
  return false;
}

uint32_t CFrame::GetPixelValue(int32_t, int32_t) const { return 0; }

void CFrame::PlotPixel(int32_t, int32_t, const Color*) {}

bool CFrame::IsPixelSet(int32_t, int32_t) const { return false; }

void CFrame::RemapRect(Rect*, const uint8_t*) {}
