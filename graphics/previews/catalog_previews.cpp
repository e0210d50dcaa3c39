/*
 * Draws small pictures of fonts and frame overlays and supplies the factory functions that make
 * them. A font preview looks its font up once, in the constructor, and asks it for the glyph at
 * each Draw and GetBounds. An overlay preview composes a frame of its own in Rebuild, which the
 * constructor runs and Update repeats on a countdown; Draw and GetBounds only read that frame.
 */
#include "graphics/previews/catalog_previews.h"

#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/frame_overlay_options.h"

// ---- CFontPreview ----

CFontPreview::CFontPreview(CVirtualArrayOfBase& catalog, int32_t index) : CAssetPreview(catalog, index) {
  if (index == 0) {
    const char* name = catalog.GetItemName(0);
    // Leaving here keeps m_Font null, the state in which Draw and GetBounds do nothing.
    if (name && CString(name).FindNoCaseText("none") >= 0) return;
  }
  CObject* item = catalog.GetItem(index);
  if (item && item->IsKindOf(CFont::SGetClassInfo())) m_Font = static_cast<CFont*>(item);
}

void CFontPreview::Draw(CFrameInterface& frame, int32_t x, int32_t y) {
  if (!m_Font) return;
  CFrame* glyph = m_Font->GetGlyphOrNull('A');
  if (glyph) frame.BlitAt(*glyph, x, y, m_Font->GetBlitType());
}

void CFontPreview::GetBounds(Rect* out) {
  if (!m_Font) return;
  CFrame* glyph = m_Font->GetGlyphOrNull('A');
  if (glyph) glyph->GetBounds(out);
}

// ---- CFrameOverlayPreview ----

CFrameOverlayPreview::CFrameOverlayPreview(CVirtualArrayOfBase& catalog, int32_t index)
    : CAssetPreview(catalog, index) {
  Rebuild();
}

CFrameOverlayPreview::~CFrameOverlayPreview() = default;

void CFrameOverlayPreview::Rebuild() {
  ++m_Rebuilds;
  // The frame is replaced before the lookup, so a missing picture leaves a new frame, not the
  // previous image.
  m_Preview = std::make_unique<CFrame>();

  CFrameCatalog& frames = GetFrameList();
  CString name;
  m_Catalog->GetItemNameString(name, static_cast<uint32_t>(m_Index));
  int32_t frameIndex = frames.FindIndex(name);
  if (frameIndex < 0) frameIndex = 0;
  CFrame* picture = frames.GetItem(frameIndex);
  if (!picture) return;

  m_Preview->Create(picture->GetWidth(), picture->GetHeight(), GetScreenBitDepth());
  Rect bounds;
  picture->GetBounds(&bounds);
  // Minus the bounds' corner brings the picture's top left to (0, 0): bounds that start at -5 are
  // copied at 5.
  m_Preview->CopyPixelsAt(*picture, -bounds.left, -bounds.top);

  CObject* item = m_Catalog->GetItem(m_Index);
  if (item && item->IsKindOf(CFrameOverlayOptions::SGetClassInfo()))
    static_cast<CFrameOverlayOptions*>(item)->DrawOverlays(*m_Preview, nullptr);
}

void CFrameOverlayPreview::Draw(CFrameInterface& frame, int32_t x, int32_t y) {
  if (!m_Preview || !m_Preview->GetPixels()) return;
  frame.BlitAt(*m_Preview, x, y, GetBlitTypeList().GetValue(kBlitTypeNormal));
}

void CFrameOverlayPreview::Update(float elapsedSeconds) {
  m_Countdown -= elapsedSeconds;
  if (m_Countdown > 0.0f) return;
  // A full period is set again and any overrun dropped, so one update of 1.0 second rebuilds once,
  // not three times.
  m_Countdown = kRefreshSeconds;
  Rebuild();
}

void CFrameOverlayPreview::GetBounds(Rect* out) {
  if (m_Preview) m_Preview->GetBounds(out);
}

// ---- Factories ----

CAssetPreview* MakeFontPreview(CListModel*, int32_t index) { return new CFontPreview(GetFontList(), index); }

CAssetPreview* MakeFrameOverlayPreview(CListModel*, int32_t index) {
  return new CFrameOverlayPreview(GetFrameOverlayList(), index);
}
