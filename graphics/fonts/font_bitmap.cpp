/*
 * Turns one image strip into the glyph frames of a bitmap font. The first glyph request derives
 * the strip's name from the font's file name, finds it in the frame catalog and hands it to the
 * cutter, which fills the glyph table that CFont then answers from. Code range and fixed-width
 * mode are read during the cut, so they must be set before it; changing them later leaves existing
 * glyphs as they are.
 */
#include "graphics/fonts/font_bitmap.h"

#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The length of "." and the font catalog's file kind "FONT.TXT".
constexpr int kFontFileKindLength = 9;

// Whether the strip's pixel has a non-zero alpha. Plain 32-bit strips are
// read directly; other formats answer through the frame's GetPixel.
bool HasAlpha(const CFrameInterface& frame, int32_t x, int32_t y) {
  // Pixels outside the strip count as clear, so the marker scans need no bounds checks of their
  // own.
  if (x < 0 || y < 0 || x >= frame.GetWidth() || y >= frame.GetHeight()) return false;
  const int32_t* rows = frame.GetRowOffsets();
  // Row offsets count pixels, not bytes: with rows[y] = 200 and x = 5 the alpha is byte 205 * 4 +
  // 3 = 823.
  if (!IsRunLengthKind(frame.GetFormatFlags()) && frame.GetBitDepth() == 32 && frame.GetPixels() && rows)
    return frame.GetPixels()[(static_cast<size_t>(rows[y]) + x) * 4 + 3] != 0;
  Color colour(0, 0, 0, 0);
  return frame.GetPixel(x, y, &colour) && colour.alpha != 0;
}

}  // namespace

IMPLEMENT_CLASS_INFO(CFontBitmap, CFont, 3.0f)
void CFontBitmap::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CNamedIntProperty("Bitmap/First ASCII", PROPERTY_FIELD(CFontBitmap, m_FirstCode),
                                         EDIT_EDITABLE, 32, nullptr, 0, 255));
  info.AddProperty(new CNamedIntProperty("Bitmap/Last ASCII", PROPERTY_FIELD(CFontBitmap, m_LastCode), EDIT_EDITABLE,
                                         125, nullptr, 0, 255));
  info.AddProperty(new CByteProperty("Load/Fixed Width", PROPERTY_FIELD(CFontBitmap, m_FixedWidth), EDIT_EDITABLE));
  info.AddProperty(new CNamedIntProperty("Height Without Decenders",
                                         PROPERTY_FIELD(CFontBitmap, m_HeightWithoutDescenders), EDIT_HIDDEN));
}

CFrame* CFontBitmap::GetGlyph(uint32_t code) {
  if (!m_GlyphsCut) {
    // Set before the lookup, so a font without a usable file name is tried once and then keeps
    // returning null until CutGlyphs is called directly.
    m_GlyphsCut = 1;
    CString fileName;
    if (FindObjectFileName(this, fileName) && fileName.GetLength() > kFontFileKindLength) {
      CString stripName;
      // "Menu.FONT.TXT" has 13 characters, so the first 4 remain: "Menu".
      stripName.AssignLeft(fileName, fileName.GetLength() - kFontFileKindLength);
      CFrameCatalog& frames = GetFrameList();
      const int32_t index = frames.FindIndexOrFail(stripName);
      m_HasStrip = 1;
      if (CFrame* strip = frames.GetItem(index)) CutGlyphs(*strip);
    }
  }
  // Without a strip there is nothing to draw with.
  if (!m_HasStrip) return nullptr;
  return CFont::GetGlyph(code);
}

bool CFontBitmap::CutGlyphs(CFrameInterface& strip) {
  const int32_t stripWidth = strip.GetWidth();
  const int32_t stripHeight = strip.GetHeight();
  // A strip cut by hand counts as the font's own: later requests find its
  // glyphs in the table and do not look for the strip by file name.
  m_GlyphsCut = 1;
  m_HasStrip = 1;
  const int32_t first = m_FirstCode < 0 ? 0 : m_FirstCode;
  const int32_t last = m_LastCode > 0xFFFF ? 0xFFFF : m_LastCode;
  // An empty range leaves here, which also keeps the divisor below at 1 or more.
  if (stripHeight < 1 || first > last) return true;

  int32_t rows = stripHeight;
  // A 950-pixel strip for codes 32..125 gives 950 / 94 = 10 pixels per cell.
  const int32_t cellWidth = static_cast<int32_t>(static_cast<uint32_t>(stripWidth) /
                                                 static_cast<uint32_t>(last - first + 1));
  int32_t start = 0;
  int32_t end = 0;
  int32_t top = 0;
  if (m_FixedWidth) {
    m_HeightWithoutDescenders = stripHeight;
  } else {
    rows = stripHeight - 1;
    start = 1;
    end = 1;
    const int32_t lastRow = stripHeight - 1;
    int32_t r = 0;
    while (!HasAlpha(strip, 0, r) && r < lastRow / 2) ++r;
    // With height 21, alpha at rows 3 and 16 gives top 3 and height 16, counted from the strip's
    // row 0. The scan resumes below the first marker so that it is not found twice.
    int32_t scan = r;
    if (HasAlpha(strip, 0, r)) {
      top = r;
      scan = r + 1;
    }
    while (!HasAlpha(strip, 0, scan) && scan < lastRow) ++scan;
    m_HeightWithoutDescenders = scan;
  }

  for (int32_t code = first; code <= last; ++code) {
    auto* glyph = new CFrame;
    // Reached when fewer cells than codes exist; every remaining code still gets a table entry.
    if (start >= stripWidth - 1) {
      glyph->Create(cellWidth, rows, strip.GetBitDepth());
    } else {
      if (m_FixedWidth) {
        end += cellWidth;
      } else {
        int32_t x = end;
        while (x < stripWidth && !HasAlpha(strip, x, stripHeight - 1)) ++x;
        end = x;
      }
      glyph->Create(end - start, rows, 32);
      glyph->CopyPixelsAt(strip, -start, 0);
      ApplyGlyphFilters(*glyph);
    }
    SetGlyphEntry(static_cast<uint32_t>(code), glyph);
    glyph->SetOffset(0, -top);
    start = end;
    // Steps past the marker just found, or the next search would stop on it at once. Markers at 6
    // and 11 give columns 1..5, then 6..10.
    if (!m_FixedWidth) ++end;
  }
  return true;
}
