// CFont: a TrueType font at one size and colour that turns characters into
// glyph frames on demand, measures text and draws it.
//
// Model
// - Saved object, class record "CFont" (base CObject, version 13.0). Saved
//   properties in file order: "Font Family" (item of the font file
//   catalog, default "!default.ttf"), "Blit Type" (item of BlitTypeList,
//   default "Transparent Mask"), "Generated Color" (colour with alpha,
//   default white), "Point Size" (3..72, default 12), "Generate All Caps"
//   (byte). Changing the family, size or all-caps setting unloads the font
//   first (every glyph goes and the face closes), so the next request
//   rebuilds glyphs with the new setting; a new blit type or colour keeps
//   the cached glyphs (a colour shows only in glyphs made afterwards).
//   The dynamic property "OriginalPointSize" (RegisterFontProperties) may
//   appear in font files; the font never reads it.
// - Glyph table: one owned frame (or none) per character code, 256 entries
//   at construction, grown to code + 1 by a request past the end (codes
//   above 0xFFFF make no glyph). A glyph is rendered once by the face
//   (CFontFace, opened on the first request on the catalog's file at the
//   point size), then run through the load-time filter chain: bit depth to
//   the screen depth, then run-length coding (the chain runs the coder
//   first, for the screen depth). On 8- and 16-bit screens glyphs are
//   run-length coded frames of the screen depth; the coder does not code
//   for 24 and 32 bits, where glyphs stay plain 32-bit frames with alpha.
//   A glyph that cannot be rendered stays empty.
// - With all caps, 'a'..'z' ask for the 'A'..'Z' entries.
// - Every width is the glyph frame's width; codes below 20 have no glyph
//   and width 0 for measuring and drawing. A missing glyph measures 0 and
//   draws nothing.
// - Drawing blits each glyph with the font's blit type through
//   CFrameInterface::BlitAt at the glyph's own offset (its hot spot on the
//   line's top); nothing is clipped beyond what the frame's blit clips.
//   Justification: 0 left, 1 centre, 2 right (JustificationList); any other
//   value draws as left. A fixed-width code of 20 or more sets a cell as
//   wide as its glyph and centres each glyph in its cell.
// - Layout (word wrap, justified paragraphs, the layout cache) measures
//   through the glyph widths only; it renders nothing new beyond the glyphs
//   it measures.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/lists/virtual_array.h"
#include "foundation/text/string.h"
#include "graphics/colour/color.h"
#include "graphics/graphics_context.h"
#include "objects/classes/object.h"

class BlitType;
class CFontFace;
class CFrame;
class CFrameInterface;

// Justification values of every text operation.
enum TextJustification : int32_t { kJustifyLeft = 0, kJustifyCenter = 1, kJustifyRight = 2 };

// The three (value, name) rows "Justify Left", "Justify Center", "Justify
// Right"; other classes' "Justification" properties refer to it.
CStaticTableArray& GetJustificationList();

// What the paragraph layout remembers of its last text.
struct FontLayoutCache {
  const void* textIdentity = nullptr;  // none: empty cache
  CString text;
  int32_t width = 0;
  int32_t spacing = 0;
  int32_t firstJustification = 0;
  int32_t firstLeftMargin = 0;
  int32_t firstRightMargin = 0;
  int32_t justification = 0;
  int32_t leftMargin = 0;
  int32_t rightMargin = 0;
  int32_t totalHeight = 0;
  int32_t widestLine = 0;
};

class CFont : public CObject {
  DECLARE_CLASS_INFO(CFont)
 public:
  // No face, 256 empty entries, height 0, fields at their defaults (the
  // family index of "!default.ttf" when the catalog has it, else 0), blit
  // type "Transparent Mask".
  CFont();
  // The font's own unload (not an override's), then the table.
  ~CFont() override;

  // ---- Object model ----
  // Resets, then takes the blit type of the index.
  void ResetToDefaults() override;
  void OnLoaded(CObjectResultSlot* slot) override;
  // The property-window hook: adds the font preview page (when the editor
  // has installed its maker), then closes the face; glyphs and height stay.
  void AddEditorExtras(CPropertyWindow* window) override;

  // ---- Glyphs ----
  CFrame* GetGlyph8(uint32_t code) { return GetGlyph(code & 0xFF); }
  CFrame* GetGlyph16(uint32_t code) { return GetGlyph(code & 0xFFFF); }
  // The glyph of the code, made when missing; none when it cannot be made.
  virtual CFrame* GetGlyph(uint32_t code);
  // Closes the face, height 0, deletes every glyph; the table keeps its size.
  virtual void Unload();
  // None below 20, else GetGlyph.
  CFrame* GetGlyphOrNull(uint32_t code);

  // ---- Measuring ----
  int32_t GetCharWidth(uint32_t code);
  // The first `count` characters (-1: all), stopping at the end.
  int32_t GetTextWidth(const CString& text, int32_t count = -1);
  int32_t GetCStringWidth(const char* text, int32_t count = -1);
  // The height without descenders; makes glyph 'A' (and takes the face's
  // ascender) while it is 0.
  int32_t GetHeight();
  // GetHeight plus the vertical offset of the lowest-coded cached glyph;
  // GetHeight alone while no glyph is cached.
  int32_t GetLineAdvance();
  // The point size rounded up.
  int32_t GetPointSize() const;
  // (line feeds + 1) x (line advance + spacing).
  int32_t GetTextHeight(const CString& text, int32_t spacing);
  int32_t GetTextHeight(const char* text, int32_t spacing);
  // The widest line-feed-separated line; 0 for an empty text.
  int32_t GetMultiLineTextWidth(const CString& text);
  int32_t GetMultiLineTextWidth(const char* text);

  // ---- Drawing ----
  // One line with its top at y; x is its left end, centre or right end.
  void DrawText(CFrameInterface& frame, int32_t x, int32_t y, const CString& text, int32_t justification,
                uint32_t fixedWidthCode);
  void DrawCString(CFrameInterface& frame, int32_t x, int32_t y, const char* text, int32_t justification,
                   uint32_t fixedWidthCode);
  void DrawNumber(CFrameInterface& frame, int32_t x, int32_t y, int32_t value, int32_t justification);
  // Each line-feed-separated line, y growing by line advance + spacing; an
  // ending line feed adds no line. The number of lines; *endY (optional)
  // gets y after the last line.
  int32_t DrawMultiLineText(CFrameInterface& frame, int32_t x, int32_t y, const CString& text, int32_t spacing,
                            int32_t justification, int32_t* endY);
  int32_t DrawMultiLineText(CFrameInterface& frame, int32_t x, int32_t y, const char* text, int32_t spacing,
                            int32_t justification, int32_t* endY);

  // ---- Layout (text_layout.cpp) ----
  // Words are a single blank, or the characters up to a blank or a line
  // feed with that separator; a word's width counts a trailing blank, not a
  // trailing line feed. Widths compare as unsigned 32-bit numbers, so a
  // negative width takes everything, and a line is always strictly narrower
  // than the width.
  //
  // The number of characters of the text that make its next line: whole
  // words while they fit, up to and including a line feed. When no word
  // fits and no line feed was met, `force` cuts the first word at the last
  // character that still fits; without it the answer is 0. With `line`, the
  // line's characters are appended to it and its trailing blanks, tabs and
  // line ends removed.
  int32_t FitLine(const CString& text, int32_t maximumWidth, CString* line, bool force);
  // The text with "\n" between lines that fit the width (empty lines kept).
  // Wrapping stops at the first line that takes nothing; the rest is left
  // out.
  CString WrapText(const CString& text, int32_t width);
  CString WrapText(const char* text, int32_t width);
  // The lines WrapText would make, up to the first that takes nothing.
  int32_t CountWrappedLines(const CString& text, int32_t width);
  int32_t CountWrappedLines(const char* text, int32_t width);
  // Wraps and, with a frame, draws each line at (x, y + height so far) with
  // the justification; leading blanks of a line are skipped. The total
  // height (line advance + spacing per line).
  int32_t DrawWrappedText(CFrameInterface* frame, int32_t x, int32_t y, const CString& text, int32_t width,
                          int32_t spacing, int32_t justification);
  // One paragraph (no line feeds): the first line with its own
  // justification and margins, the rest with the following ones. Lines are
  // placed in the box of their margins: left at its left edge, centre on its
  // middle, right at its right edge. A first line narrower than the rest
  // that takes nothing is an empty line. Adds the height to *y; the number
  // of lines.
  int32_t DrawParagraph(CFrameInterface* frame, int32_t x, int32_t* y, const CString& paragraph, int32_t width,
                        int32_t spacing, int32_t firstJustification, int32_t firstLeftMargin, int32_t firstRightMargin,
                        int32_t justification, int32_t leftMargin, int32_t rightMargin);
  // Every line-feed-separated paragraph (a final line feed adds none), each
  // starting again with the first-line settings. The number of lines.
  int32_t DrawJustifiedText(CFrameInterface& frame, int32_t x, int32_t y, const CString& text, int32_t width,
                            int32_t spacing, int32_t firstJustification, int32_t firstLeftMargin,
                            int32_t firstRightMargin, int32_t justification, int32_t leftMargin, int32_t rightMargin);
  // The height (lines x line advance + (lines - 1) x spacing; -spacing for
  // no lines) and the widest line extent of the justified layout. One
  // layout is remembered per font: the same text object with the same
  // content and parameters answers from it.
  int32_t GetLayoutHeight(const CString* text, int32_t width, int32_t spacing, int32_t firstJustification,
                          int32_t firstLeftMargin, int32_t firstRightMargin, int32_t justification, int32_t leftMargin,
                          int32_t rightMargin);
  int32_t GetLayoutWidth(const CString* text, int32_t width, int32_t spacing, int32_t firstJustification,
                         int32_t firstLeftMargin, int32_t firstRightMargin, int32_t justification, int32_t leftMargin,
                         int32_t rightMargin);
  // Layouts computed so far (the cache's misses).
  uint32_t GetLayoutCount() const { return m_LayoutCount; }

  // ---- Settings (the property setters) ----
  void SetFontFamily(int32_t index);
  void SetBlitTypeIndex(int32_t index);
  void SetGeneratedColor(const Color* color);
  void SetPointSizeValue(float size);
  void SetAllCaps(bool on);
  int32_t GetFontFamily() const { return m_FamilyIndex; }
  int32_t GetBlitTypeIndex() const { return m_BlitTypeIndex; }
  BlitType* GetBlitType() const { return m_BlitType; }
  const Color& GetGeneratedColor() const { return m_GeneratedColor; }
  float GetPointSizeValue() const { return m_PointSize; }
  bool GetAllCaps() const { return m_AllCaps != 0; }

  // ---- State ----
  uint32_t GetGlyphTableSize() const { return static_cast<uint32_t>(m_Glyphs.size()); }
  // The cached entry without making it (none past the end).
  CFrame* GetCachedGlyph(uint32_t code) const { return code < m_Glyphs.size() ? m_Glyphs[code] : nullptr; }
  CFontFace* GetFace() const { return m_Face; }
  FontLayoutCache& GetLayoutCache() { return m_Layout; }

 protected:
  // Replaces the entry (growing the table), deleting the old glyph.
  void SetGlyphEntry(uint32_t code, CFrame* glyph);
  void SetHeightWithoutDescenders(int32_t height) { m_HeightWithoutDescenders = height; }
  // The font's own unload, shared by Unload and the destructor.
  void UnloadGlyphsAndFace();
  // Grows the table to code + 1 entries when it is shorter.
  void EnsureGlyphEntry(uint32_t code);

  CFontFace* m_Face = nullptr;
  std::vector<CFrame*> m_Glyphs;
  int32_t m_HeightWithoutDescenders = 0;
  BlitType* m_BlitType = nullptr;
  int32_t m_BlitTypeIndex = 1;
  float m_PointSize = 12.0f;
  int32_t m_FamilyIndex = 0;
  uint8_t m_AllCaps = 0;
  Color m_GeneratedColor{255, 255, 255, 255};
  FontLayoutCache m_Layout;
  uint32_t m_LayoutCount = 0;

 private:
  // The layout cache's answer, recomputed unless it holds this request.
  const FontLayoutCache& Layout(const CString* text, const int32_t (&parameters)[8]);
};

// The glyph filter chain: bit depth to the screen depth, then run-length
// coding. Answers the chain's answer.
bool ApplyGlyphFilters(CFrame& glyph);

// The editor's maker of the font preview page.
void SetFontPreviewEditorMaker(FontPreviewEditorMaker maker);

// Enters "OriginalPointSize" (float, "Points", default 12, 0..200, step 1)
// as a dynamic property of CFont. Safe to call more than once.
void RegisterFontProperties();
