/*
 * Folder and placeholder previews look up their graphics by name once, on construction, and keep a
 * bare pointer to the catalog's item. Drawing and measuring then test only that pointer, so a
 * failed lookup draws nothing and leaves the caller's rectangle untouched. The found items must
 * outlive the previews that point to them.
 */
#include "editor/browsers/browser_previews.h"

#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"

namespace {

// The catalog's item of that name, or none; a missing name must not end
// the program as the required finds would.
template <class Catalog>
auto* FindItem(Catalog& catalog, const char* name) {
  const int32_t index = catalog.FindIndex(CString(name));
  return index >= 0 ? catalog.GetItem(index) : nullptr;
}

}  // namespace

CAssetPreview* MakePlainItemPreview(CListModel*, int32_t index) { return new CPlainItemPreview(index); }

// ---- Folder ----

CFolderPreview::CFolderPreview(ListElement folder, bool parent) : m_Folder(folder) {
  m_Frame = FindItem(GetFrameList(), parent ? kParentFolderFrame : kFolderFrame);
}

void CFolderPreview::Draw(CFrameInterface& frame, int32_t x, int32_t y) {
  if (m_Frame != nullptr) frame.BlitAt(*m_Frame, x, y, GetBlitTypeList().GetValue(kBlitTypeTransparentMask));
}

void CFolderPreview::GetBounds(Rect* out) {
  if (m_Frame != nullptr) m_Frame->GetBounds(out);
}

// ---- Not loaded ----

CNotLoadedPreview::CNotLoadedPreview(int32_t index) {
  m_Index = index;
  CFontCatalog& fonts = GetFontList();
  m_Font = FindItem(fonts, "Character Dialog");
  if (m_Font == nullptr) m_Font = FindItem(fonts, "Med Gold");
  // Both named fonts may be missing. Index 1 exists only from two fonts on, so a catalog with a
  // single font leaves the pointer null.
  if (m_Font == nullptr && fonts.GetCount() > 1) m_Font = fonts.GetItem(1);
}

void CNotLoadedPreview::Draw(CFrameInterface& frame, int32_t x, int32_t y) {
  if (m_Font != nullptr) m_Font->DrawCString(frame, x, y, kText, 0, 0);
}

void CNotLoadedPreview::GetBounds(Rect* out) {
  // The rectangle starts at the origin: a text 80 pixels wide in a 12 point font gives {0, 0, 80,
  // 12}.
  if (m_Font != nullptr) *out = Rect{0, 0, m_Font->GetCStringWidth(kText), m_Font->GetPointSize()};
}

// ---- Single frame ----

void CSingleFramePreview::Draw(CFrameInterface& frame, int32_t x, int32_t y) {
  if (m_Frame != nullptr) frame.BlitAt(*m_Frame, x, y, GetBlitTypeList().GetValue(kBlitTypeNormal));
}

void CSingleFramePreview::GetBounds(Rect* out) {
  if (m_Frame != nullptr) m_Frame->GetBounds(out);
}
