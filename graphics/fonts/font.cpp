/*
 * Turns character codes into cached glyph frames and uses those frames to measure and draw text.
 * GetGlyph is the centre: it opens the face when needed, renders a missing glyph, stores it in the
 * table and runs it through a filter chain shared by the fonts of one graphics context. Measuring
 * goes through it as well, so even a width query can open a font file and fill the table. Changes
 * of family, size or capitals empty the table, and the next request builds it again.
 */
#include "graphics/fonts/font.h"

#include "foundation/files/outside_file.h"

#include <cmath>

#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color_property.h"
#include "graphics/context_list_property.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/fonts/font_face.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {


constexpr uint32_t kFirstDrawnCode = 20;
constexpr uint32_t kLargestGlyphCode = 0xFFFF;
constexpr char kDefaultFontFile[] = "!default.ttf";

const StaticTableRow kJustificationRows[] = {
    {kJustifyLeft, "Justify Left", nullptr},
    {kJustifyCenter, "Justify Center", nullptr},
    {kJustifyRight, "Justify Right", nullptr},
    {0, nullptr, nullptr},
};

// The lines of a text, split at line feeds (an empty text is one empty line).
std::vector<CString> SplitLines(const CString& text) {
  std::vector<CString> lines;
  const int length = text.GetLength();
  int start = 0;
  // The loop runs one step past the last character so that the end of the text closes the final
  // line: "ab\nc" gives "ab" and "c", and "ab\n" gives "ab" and an empty line.
  for (int i = 0; i <= length; ++i) {
    if (i == length || text.CharAt(i) == u'\n') {
      CString line;
      if (text.IsWide()) {
        line.AssignWideChars(text.GetWideText() + start, i - start);
      } else {
        line.AssignChars(text.GetText() + start, i - start);
      }
      lines.push_back(line);
      start = i + 1;
    }
  }
  return lines;
}

}  // namespace

CStaticTableArray& GetJustificationList() {
  // The list belongs to the current graphics context and is built on first use, so the returned
  // reference must not outlive that context's registries.
  std::unique_ptr<CStaticTableArray>& list = CGraphicsContext::Current().m_Registries.justifications;
  if (!list) list = std::make_unique<CStaticTableArray>(kJustificationRows);
  return *list;
}

void SetFontPreviewEditorMaker(FontPreviewEditorMaker maker) { CGraphicsContext::Current().m_Hooks.fontPreviewEditor = maker; }

bool ApplyGlyphFilters(CFrame& glyph) {
  // Every glyph made at one screen depth goes through the same chain, so it
  // is kept and made again only when the screen depth has changed (its
  // bit-depth node takes the depth when it is made). A chain that could not
  // be made whole is made again for the next glyph.
  CGraphicsContext::Caches& caches = CGraphicsContext::Current().m_Caches;
  if (!caches.glyphFilters) caches.glyphFilters = std::make_unique<FrameFilter>(kFilterHead);
  FrameFilter* chain = caches.glyphFilters.get();
  const int32_t depth = GetScreenBitDepth();
  if (depth != caches.glyphFiltersDepth) {
    ClearFrameFilters(chain);
    const bool whole = AddFrameFilter(chain, kFilterBitDepth) && AddFrameFilter(chain, kFilterRunLength);
    // A chain that is not whole is still applied to this glyph. The stored -1 differs from any
    // real depth, so the test above fails next time and the chain is rebuilt.
    caches.glyphFiltersDepth = whole ? depth : -1;
  }
  return ApplyFrameFilters(chain, glyph);
}

// ---- Class record ----

IMPLEMENT_CLASS_INFO(CFont, CObject, 13.0f)
void CFont::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CContextListReferenceProperty("Font Family", PROPERTY_FIELD(CFont, m_FamilyIndex),
                                                     FontFileCatalogOfContext, EDIT_EDITABLE, kDefaultFontFile,
                                                     SetterOf<&CFont::SetFontFamily>));
  info.AddProperty(new CContextListReferenceProperty("Blit Type", PROPERTY_FIELD(CFont, m_BlitTypeIndex),
                                                     BlitTypeListOfContext, EDIT_EDITABLE,
                                                     kRegisteredBlitTypeNames[kBlitTypeTransparentMask],
                                                     SetterOf<&CFont::SetBlitTypeIndex>));
  auto* colour = new CColorProperty("Generated Color", PROPERTY_FIELD(CFont, m_GeneratedColor), EDIT_EDITABLE, 255,
                                    255, 255, 255);
  colour->SetFlag(1);
  info.AddProperty(colour);
  info.AddProperty(new CFloatProperty("Point Size", PROPERTY_FIELD(CFont, m_PointSize), EDIT_EDITABLE, 12.0f,
                                      SetterOf<&CFont::SetPointSizeValue>, 3.0f, 72.0f, 1.0f));
  info.AddProperty(new CByteProperty("Generate All Caps", PROPERTY_FIELD(CFont, m_AllCaps), EDIT_EDITABLE, 0,
                                     SetterOf<&CFont::SetAllCaps>));
}

void RegisterFontProperties() {
  // Entered once into the class record, which keeps it.
  if (CFont::SGetClassInfo()->GetPropertyList()->Find("OriginalPointSize")) return;
  auto* property = new CFloatProperty("OriginalPointSize", "Points", 0, static_cast<int32_t>(sizeof(float)),
                                      EDIT_EDITABLE, 12.0f, nullptr, 0.0f, 200.0f, 1.0f);
  AddDynamicProperty(CFont::SGetClassInfo(), property, 0, nullptr);
}

// ---- Life ----

CFont::CFont() : m_Glyphs(256, nullptr) {
  const int32_t family = GetFontFileCatalog().FindIndex(CString(kDefaultFontFile));
  m_FamilyIndex = family > 0 ? family : 0;
  // Drawing uses only the m_BlitType pointer, so it has to follow m_BlitTypeIndex;
  // ResetToDefaults, OnLoaded and SetBlitTypeIndex repeat this lookup for the same reason.
  m_BlitType = GetBlitTypeList().GetValue(static_cast<uint32_t>(m_BlitTypeIndex));
}

CFont::~CFont() { UnloadGlyphsAndFace(); }

void CFont::ResetToDefaults() {
  CObject::ResetToDefaults();
  m_BlitType = GetBlitTypeList().GetValue(static_cast<uint32_t>(m_BlitTypeIndex));
}

void CFont::OnLoaded(CObjectResultSlot* slot) {
  CObject::OnLoaded(slot);
  // Binary reads store the index directly.
  m_BlitType = GetBlitTypeList().GetValue(static_cast<uint32_t>(m_BlitTypeIndex));
}

void CFont::AddEditorExtras(CPropertyWindow* window) {
  if (CGraphicsContext::Current().m_Hooks.fontPreviewEditor) CGraphicsContext::Current().m_Hooks.fontPreviewEditor(window, this);
  // GetGlyph opens the face again at the next code that is not cached; codes already in the table
  // are served without it.
  delete m_Face;
  m_Face = nullptr;
}

// ---- Settings ----

void CFont::SetFontFamily(int32_t index) {
  // Unload is virtual, so a derived font can drop its own glyph state here too. It runs even when
  // the index does not change.
  Unload();
  m_FamilyIndex = index;
}

void CFont::SetBlitTypeIndex(int32_t index) {
  m_BlitTypeIndex = index;
  m_BlitType = GetBlitTypeList().GetValue(static_cast<uint32_t>(index));
}

// A null pointer leaves the colour unchanged. Glyphs already in the table need an Unload before
// they show the new colour.
void CFont::SetGeneratedColor(const Color* color) {
  if (color) m_GeneratedColor = *color;
}

void CFont::SetPointSizeValue(float size) {
  Unload();
  m_PointSize = size;
}

void CFont::SetAllCaps(bool on) {
  Unload();
  m_AllCaps = on ? 1 : 0;
}

// ---- Glyphs ----

void CFont::EnsureGlyphEntry(uint32_t code) {
  // Existing entries keep their place and new ones start empty: a request for code 8364 grows a
  // table of 256 entries to 8365.
  if (code >= m_Glyphs.size()) m_Glyphs.resize(static_cast<size_t>(code) + 1, nullptr);
}

// The table takes ownership of the glyph, and null simply empties the entry. The glyph must not be
// the one already stored under this code, because the old entry is deleted before the new one is
// written.
void CFont::SetGlyphEntry(uint32_t code, CFrame* glyph) {
  EnsureGlyphEntry(code);
  delete m_Glyphs[code];
  m_Glyphs[code] = glyph;
}

CFrame* CFont::GetGlyph(uint32_t code) {
  // The C library's upper-case mapping in the default locale changes only
  // 'a'..'z'.
  if (m_AllCaps && code >= 'a' && code <= 'z') code -= 'a' - 'A';
  // A code past 16 bits would grow the table without bound and render the
  // glyph of its low 16 bits.
  if (code > kLargestGlyphCode) return nullptr;
  EnsureGlyphEntry(code);
  if (m_Glyphs[code]) return m_Glyphs[code];

  // Glyphs are rendered in an opaque colour. The member itself is changed, not a copy, so
  // GetGeneratedColor reports alpha 255 afterwards.
  m_GeneratedColor.SetRGBA(m_GeneratedColor.red, m_GeneratedColor.green, m_GeneratedColor.blue, 255);
  if (!m_Face) {
    // A face file of the player's folder that does not read whole and right
    // gives way to the installed one; without one the font draws nothing.
    const CString path = GetFontFileCatalog().GetName(static_cast<uint32_t>(m_FamilyIndex));
    LoadGivingWayToInstalled([&] {
      m_Face = CFontFace::Open(path.GetText(), m_PointSize);
      return m_Face != nullptr;
    });
    // The failure is not remembered; m_Face stays null and the next request for a missing glyph
    // tries to open the file again.
    if (!m_Face) return nullptr;
  }
  auto* glyph = new CFrame;
  if (!m_Face->RenderGlyph(*glyph, code, m_GeneratedColor)) {
    delete glyph;
    return nullptr;
  }
  m_Glyphs[code] = glyph;
  // The answer is ignored on purpose of the 24- and 32-bit depths, where the run-length step
  // answers false and the plain glyph is the wanted result.
  ApplyGlyphFilters(*glyph);
  return glyph;
}

void CFont::UnloadGlyphsAndFace() {
  delete m_Face;
  m_Face = nullptr;
  // The height came from the face just closed; 0 makes GetHeight find it again.
  m_HeightWithoutDescenders = 0;
  for (CFrame*& glyph : m_Glyphs) {
    delete glyph;
    glyph = nullptr;
  }
}

void CFont::Unload() { UnloadGlyphsAndFace(); }

CFrame* CFont::GetGlyphOrNull(uint32_t code) { return code < kFirstDrawnCode ? nullptr : GetGlyph(code); }

// ---- Measuring ----

int32_t CFont::GetCharWidth(uint32_t code) {
  if (code < kFirstDrawnCode) return 0;
  CFrame* glyph = GetGlyph(code);
  return glyph ? glyph->GetWidth() : 0;
}

int32_t CFont::GetTextWidth(const CString& text, int32_t count) {
  const int32_t length = text.GetLength();
  // Any negative count, or one past the end, means the whole text. A zero character inside the
  // text also ends the measuring.
  const int32_t end = count < 0 || count > length ? length : count;
  int32_t width = 0;
  for (int32_t i = 0; i < end; ++i) {
    const uint32_t code = text.CharAt(i);
    if (code == 0) break;
    width += GetCharWidth(code);
  }
  return width;
}

int32_t CFont::GetCStringWidth(const char* text, int32_t count) {
  if (!text) return 0;
  int32_t width = 0;
  // The count is tested before the character is read, so text limited by a count needs no
  // terminator. The cast matters where char is signed: byte 0xE9 would otherwise become
  // 0xFFFFFFE9, which is above the largest glyph code and would measure 0.
  for (int32_t i = 0; (count < 0 || i < count) && text[i]; ++i) width += GetCharWidth(static_cast<unsigned char>(text[i]));
  return width;
}

int32_t CFont::GetHeight() {
  if (m_HeightWithoutDescenders == 0) {
    // Requested for its side effects: making 'A' opens the face, and a derived GetGlyph may set
    // the height itself, hence the second test for 0. Without a face the answer is 0 and the next
    // call tries again.
    GetGlyph8('A');
    if (m_HeightWithoutDescenders == 0 && m_Face) m_HeightWithoutDescenders = m_Face->GetRecordedAscender();
  }
  return m_HeightWithoutDescenders;
}

int32_t CFont::GetLineAdvance() {
  // The scan goes in code order and stops at the first cached glyph: with height 12 and an offset
  // of 3 on that glyph the advance is 15. Caching a glyph with a lower code can change the answer.
  for (CFrame* glyph : m_Glyphs) {
    if (glyph) return GetHeight() + glyph->GetYOffset();
  }
  return GetHeight();
}

int32_t CFont::GetPointSize() const { return static_cast<int32_t>(std::ceil(m_PointSize)); }

int32_t CFont::GetTextHeight(const CString& text, int32_t spacing) {
  int32_t lines = 1;
  // A final line feed counts here: "a\nb\n" makes 3 lines, although DrawMultiLineText draws 2.
  for (int i = 0; i < text.GetLength(); ++i) lines += text.CharAt(i) == u'\n' ? 1 : 0;
  return lines * (GetLineAdvance() + spacing);
}

int32_t CFont::GetTextHeight(const char* text, int32_t spacing) { return GetTextHeight(CString(text), spacing); }

int32_t CFont::GetMultiLineTextWidth(const CString& text) {
  int32_t widest = 0;
  for (const CString& line : SplitLines(text)) {
    const int32_t width = GetTextWidth(line);
    if (width > widest) widest = width;
  }
  return widest;
}

int32_t CFont::GetMultiLineTextWidth(const char* text) { return GetMultiLineTextWidth(CString(text)); }

// ---- Drawing ----

void CFont::DrawText(CFrameInterface& frame, int32_t x, int32_t y, const CString& text, int32_t justification,
                     uint32_t fixedWidthCode) {
  // A cell width of 0 means proportional spacing. That is also the result when the glyph of the
  // fixed-width code cannot be made.
  int32_t cellWidth = 0;
  if (fixedWidthCode >= kFirstDrawnCode) {
    CFrame* cell = GetGlyph(fixedWidthCode);
    cellWidth = cell ? cell->GetWidth() : 0;
  }
  const int32_t length = text.GetLength();
  if (length == 0) return;
  const bool wide = text.IsWide();

  int32_t cx = x;
  // Only centred and right-aligned text needs its extent before drawing. In the proportional case
  // this pass already makes the glyphs, so the drawing loop finds them in the table.
  if (justification == kJustifyCenter || justification == kJustifyRight) {
    int32_t extent = 0;
    if (cellWidth) {
      int32_t drawn = 0;
      for (int32_t i = 0; i < length; ++i) drawn += text.CharAt(i) >= 32 ? 1 : 0;
      extent = cellWidth * drawn;
    } else {
      for (int32_t i = 0; i < length; ++i) {
        const uint32_t code = text.CharAt(i);
        if (code < kFirstDrawnCode) continue;
        CFrame* glyph = GetGlyph(code);
        extent += glyph ? glyph->GetWidth() : 0;
      }
    }
    // With x 100 and an extent of 31, centred text starts at 85 (31 / 2 is 15) and right-aligned
    // text at 69.
    cx = justification == kJustifyCenter ? x - extent / 2 : x - extent;
  }

  for (int32_t i = 0; i < length; ++i) {
    const uint32_t code = text.CharAt(i);
    CFrame* glyph = nullptr;
    if (!wide) {
      // 8-bit text fetches the glyph before the test, so control codes get
      // table entries too.
      glyph = GetGlyph8(code);
      if (code < kFirstDrawnCode) continue;
    } else {
      if (code < kFirstDrawnCode) continue;
      glyph = GetGlyph16(code);
    }
    if (cellWidth) {
      // A glyph 7 wide in a cell of 10 starts 1 pixel in. One 13 wide starts 1 pixel before the
      // cell, since -3 / 2 rounds towards zero.
      if (glyph) frame.BlitAt(*glyph, cx + (cellWidth - glyph->GetWidth()) / 2, y, m_BlitType);
      // The cell is used up even when the glyph is missing, which keeps columns aligned; in
      // proportional text a missing glyph takes no room.
      cx += cellWidth;
    } else if (glyph) {
      frame.BlitAt(*glyph, cx, y, m_BlitType);
      cx += glyph->GetWidth();
    }
  }
}

void CFont::DrawCString(CFrameInterface& frame, int32_t x, int32_t y, const char* text, int32_t justification,
                        uint32_t fixedWidthCode) {
  DrawText(frame, x, y, CString(text), justification, fixedWidthCode);
}

void CFont::DrawNumber(CFrameInterface& frame, int32_t x, int32_t y, int32_t value, int32_t justification) {
  CString text;
  text.Format("%d", value);
  // The last argument, 0, is below the first drawn code and so selects proportional spacing.
  DrawText(frame, x, y, text, justification, 0);
}

int32_t CFont::DrawMultiLineText(CFrameInterface& frame, int32_t x, int32_t y, const CString& text, int32_t spacing,
                                 int32_t justification, int32_t* endY) {
  int32_t drawn = 0;
  if (!text.IsEmpty()) {
    std::vector<CString> lines = SplitLines(text);
    // A text that ends with a line feed has no further line after it.
    if (text.CharAt(text.GetLength() - 1) == u'\n') lines.pop_back();
    for (const CString& line : lines) {
      DrawText(frame, x, y, line, justification, 0);
      // The advance is asked for after the line is drawn, so glyphs which that line has just added
      // to the table take part in it.
      y += GetLineAdvance() + spacing;
      ++drawn;
    }
  }
  // For an empty text this hands back the starting y, and the answer is 0 lines.
  if (endY) *endY = y;
  return drawn;
}

int32_t CFont::DrawMultiLineText(CFrameInterface& frame, int32_t x, int32_t y, const char* text, int32_t spacing,
                                 int32_t justification, int32_t* endY) {
  return DrawMultiLineText(frame, x, y, CString(text), spacing, justification, endY);
}
