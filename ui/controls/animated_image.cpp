/*
 * Plays a sequence by turning elapsed seconds into a fractional frame position, and themes a plain
 * window from the skin catalogue. Update moves and wraps the position, and Draw asks GetShownFrame
 * for the rounded index, so both share one rounding rule and the wrap test matches what is drawn.
 */
#include "ui/controls/animated_image.h"

#include <cmath>
#include <cstdint>

#include "graphics/frame/frame.h"
#include "graphics/proxies/proxy_frame.h"
#include "graphics/sequences/sequence.h"
#include "ui/skin_catalog.h"

namespace {

// The nearest whole frame, a half to the even neighbour.
int32_t RoundToFrame(float position) { return static_cast<int32_t>(std::nearbyint(position)); }

}  // namespace

// ---- CJAnimatedImage ----

CJAnimatedImage::CJAnimatedImage(CJWindow* parent, CSequence* sequence, const char* text)
    : CJWindow(parent, text), m_Sequence(sequence) {
  SetEnabled(false);
  m_Position = 0.0f;
  m_Speed = sequence ? sequence->GetFrameRate() : 0.0f;
  if (sequence) {
    Rect bounds;
    sequence->GetBounds(bounds);
    SetSize(bounds.right, bounds.bottom);
  }
}

void CJAnimatedImage::Update(float seconds) {
  const int32_t count = m_Sequence ? static_cast<int32_t>(m_Sequence->GetFrameCount()) : 0;
  if (count > 0) {
    // The wrap tests the rounded frame, not the raw position: with 10 frames, 9.6 rounds to 10 and
    // becomes -0.4, which rounds to frame 0. A slightly negative position is therefore normal
    // here.
    m_Position += seconds * m_Speed;
    while (RoundToFrame(m_Position) >= count) m_Position -= static_cast<float>(count);
  }
  if (m_CloseRequested) {
    // Cleared before TryClose, so one request leads to one attempt.
    m_CloseRequested = false;
    TryClose();
  }
}

int32_t CJAnimatedImage::GetShownFrame() const { return RoundToFrame(m_Position); }

void CJAnimatedImage::Draw(COffsetClippedProxyFrame* frame) {
  if (m_Sequence == nullptr) return;
  const int32_t index = GetShownFrame();
  if (index < 0) return;
  CFrame* shown = m_Sequence->GetFrame(static_cast<uint32_t>(index));
  if (shown != nullptr) frame->BlitAt(*shown, 0, 0, m_Sequence->GetBlitType());
}

bool CJAnimatedImage::UpdateToolTip(SPoint point) {
  if (m_ToolTipText.IsEmpty()) return CJWindow::UpdateToolTip(point);
  ShowToolTip(1, m_ToolTipText.GetText(), -1, -1);
  return true;
}

// ---- CJSkinnedWindow ----

CJSkinnedWindow::CJSkinnedWindow(int32_t skin) : CJWindow(nullptr, nullptr) {
  CSkinCatalogue& skins = CSkinCatalogue::GetInstance();
  // The fallback to skin 0 below needs at least one entry.
  if (skins.GetCount() == 0) return;
  // A number past the end (a stale setting, a removed skin file) takes the
  // first skin rather than none.
  if (skin < 0 || static_cast<uint32_t>(skin) >= skins.GetCount()) skin = 0;
  CSkinTheme* theme = skins.GetItem(skin);
  if (theme == nullptr) return;
  SetTheme(theme);
  theme->ApplyToWindow(this, nullptr);
}
