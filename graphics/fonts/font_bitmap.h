// CFontBitmap: a font whose glyphs for a range of codes are cut from one
// image strip of the "Frames" catalog.
//
// Model
// - Class record "CFontBitmap" (base CFont, version 3.0). Saved after the
//   font's own: "Bitmap/First ASCII" (32) and "Bitmap/Last ASCII" (125),
//   0..255; "Load/Fixed Width" (byte); "Height Without Decenders" (hidden).
// - The strip is the frame named by the font's object file name less its
//   last 9 characters (".FONT.TXT"); a missing frame ends the program with
//   the catalog's not-found report. A font without a file name (made in
//   the editor and not saved yet) has no strip: it has no glyphs at all and
//   measures as an empty font.
// - The strip is cut once, on the first glyph request, into glyphs for the
//   codes first..last, left to right:
//     fixed width: cells of strip width / (last - first + 1) pixels (the
//       remainder dropped), the full strip height; the height without
//       descenders is the strip height;
//     separator strip: column 0 and the bottom row are markers. In column
//       0 the first pixel with alpha in the upper half marks the top row d
//       of the glyphs (none: d = 0), the next one below marks the height
//       without descenders (none: strip height - 1). In the bottom row a
//       marked pixel ends a cell; a marker column is skipped as the next
//       cell's first column. The glyphs are the rows above the bottom row.
//   Once the strip is used up the remaining codes get empty frames (cell
//   width x rows, the strip's depth). Cut glyphs are 32-bit copies run
//   through the glyph filter chain, with vertical offset -d.
// - Other codes are rendered from "Font Family" at "Point Size" like any
//   font. Unload does nothing: cut glyphs stay until the font goes.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/fonts/font.h"

class CFrameInterface;

class CFontBitmap : public CFont {
  DECLARE_CLASS_INFO(CFontBitmap)
 public:
  CFontBitmap() = default;

  // Cuts the strip on the first request, then CFont::GetGlyph.
  CFrame* GetGlyph(uint32_t code) override;
  // Nothing: the cut glyphs and the settings stay.
  void Unload() override {}

  // Cuts the strip into the glyph table (see the model); from then on the
  // font's glyph requests are answered from it, with or without a file
  // name. True.
  bool CutGlyphs(CFrameInterface& strip);

  int32_t GetFirstCode() const { return m_FirstCode; }
  int32_t GetLastCode() const { return m_LastCode; }
  bool IsFixedWidth() const { return m_FixedWidth != 0; }
  void SetCodeRange(int32_t first, int32_t last) {
    m_FirstCode = first;
    m_LastCode = last;
  }
  void SetFixedWidth(bool on) { m_FixedWidth = on ? 1 : 0; }
  bool AreGlyphsCut() const { return m_GlyphsCut != 0; }

 private:
  int32_t m_FirstCode = 32;
  int32_t m_LastCode = 125;
  uint8_t m_FixedWidth = 0;
  uint8_t m_GlyphsCut = 0;
  uint8_t m_HasStrip = 0;
};
