// The window base's own drawing (window.h): its focus rectangle, colours,
// text, bevel border, window textures, cursor table and client drawing
// rectangle, and the drawing globals' reset (window_globals.h). Drawing
// the children is the tree's walk (window.cpp).
#include <cstdint>
#include <cstring>

#include "foundation/text/string.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color.h"
#include "graphics/colour/palette.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "ui/skin_catalog.h"
#include "ui/themes/painters.h"
#include "ui/ui_context.h"
#include "ui/window/window.h"
#include "ui/window/window_globals.h"

namespace {

constexpr int kCursorCount = CUiContext::kCursorCount;

// Lightness levels of the 8-bit bevel shades, out of 128 (128 changes
// nothing): light plain, light strong, dark plain, dark strong.
constexpr int32_t kShadeLevels[4] = {200, 245, 80, 40};

using DrawingGlobals = CUiContext::Drawing;

DrawingGlobals& Globals() { return CUiContext::Current().m_Drawing; }

// The bevel colours of displays other than 8-bit: light plain, light
// strong, dark plain, dark strong.
constexpr Color kShadeColours[4] = {Color::Constant(255, 255, 255, 24), Color::Constant(255, 255, 255, 48),
                                    Color::Constant(0, 0, 0, 128), Color::Constant(0, 0, 0, 160)};

// The catalog's frame of the name; none when the catalog or the name is
// missing.
CFrame* FindTexture(CFrameCatalog* catalog, const char* name) {
  if (!catalog) return nullptr;
  const int32_t index = catalog->VirtualArray_Find(name);
  return index >= 0 ? catalog->GetItem(index) : nullptr;
}

// The shading tables of the game palette, built over its entries 1 to 254
// (0 and 255 keep their colour).
void MakeShades(DrawingGlobals& globals) {
  if (globals.shadesMade) return;
  for (int i = 0; i < 4; ++i)
    globals.shades[i].BuildLightnessRemap(GetGamePalette(), kShadeLevels[i], 1, 255, 1, 255, nullptr);
  globals.shadesMade = true;
}

BlitType* GlyphBlitType(int32_t index) { return GetBlitTypeList().GetValue(index); }

// The small glyphs some buttons carry instead of a label; false for any
// other text.
bool DrawGlyphText(CFrameInterface* frame, const char* text, int32_t x, int32_t y, const Color* colour) {
  if (std::strcmp(text, "/\\") == 0) {  // up arrow
    for (int32_t dy = -2; dy <= 1; ++dy) frame->PlotPixel(x, y + dy, colour);
    frame->PlotPixel(x - 1, y - 1, colour);
    frame->PlotPixel(x + 1, y - 1, colour);
    return true;
  }
  if (std::strcmp(text, "\\/") == 0) {  // down arrow
    for (int32_t dy = -2; dy <= 1; ++dy) frame->PlotPixel(x, y + dy, colour);
    frame->PlotPixel(x - 1, y, colour);
    frame->PlotPixel(x + 1, y, colour);
    return true;
  }
  if (std::strcmp(text, "><") == 0) {  // cross
    frame->DrawLine(x - 3, y - 2, x + 1, y + 2, colour);
    frame->DrawLine(x + 1, y - 2, x - 3, y + 2, colour);
    return true;
  }
  return false;
}

}  // namespace

void CJWindow::DrawText(CFrameInterface* frame, int32_t x, int32_t y, int justification) {
  // Disabled text (the window or its parent, one level) is faded; the
  // window itself may also ask for faded text.
  const bool faded = !IsEnabledInParent() || IsDimmed();
  const CFadedGlyphLook fade(faded);

  // 16-bit text (characters past 255, such as arrows) is measured and
  // drawn character by character, never as its bytes.
  const bool wide = m_Text.IsWide();
  const char* text = m_Text.GetText();
  if (wide ? m_Text.IsEmpty() : (!text || !*text)) return;
  if (!wide && DrawGlyphText(frame, text, x, y, &m_HighlightColor)) return;
  if (!m_Font) return;

  if (justification == kJustifyCenter) {
    x -= (wide ? m_Font->GetMultiLineTextWidth(m_Text) : m_Font->GetMultiLineTextWidth(text)) / 2;
  } else if (justification == kJustifyRight) {
    x -= wide ? m_Font->GetTextWidth(m_Text) : m_Font->GetCStringWidth(text);
  }

  if (m_AcceleratorPosition != 255 && !faded) {
    const int32_t before =
        wide ? m_Font->GetTextWidth(m_Text, m_AcceleratorPosition) : m_Font->GetCStringWidth(text, m_AcceleratorPosition);
    const int32_t underlined = wide ? m_Font->GetTextWidth(m_Text.MidFrom(m_AcceleratorPosition), m_AcceleratorLength)
                                    : m_Font->GetCStringWidth(text + m_AcceleratorPosition, m_AcceleratorLength);
    int32_t row = y + m_Font->GetLineAdvance() + m_BevelSize / 2;
    // The underline stays inside the window even when the label fills it.
    if (row > GetHeight() - 1) row = GetHeight() - 1;
    // Its alpha follows the glyphs' current opacity, so it fades with them.
    const BlitType* mask = GlyphBlitType(kBlitTypeTransparentMask);
    const float opacity = mask ? mask->GetOpacity() : 1.0f;
    const Color colour(m_HighlightColor.red, m_HighlightColor.green, m_HighlightColor.blue,
                       static_cast<uint8_t>(opacity * 255.0f));
    frame->FillRectCoords(x + before + 1, row, x + before + underlined - 1, row + 1, &colour);
  }
  if (wide)
    m_Font->DrawMultiLineText(*frame, x, y, m_Text, 0, kJustifyLeft, nullptr);
  else
    m_Font->DrawMultiLineText(*frame, x, y, text, 0, kJustifyLeft, nullptr);
}

void CJWindow::DrawBevelBorder(CFont* font, CFrameInterface* frame, const Rect& rect, bool raised, int sides,
                               bool strong) {
  DrawingGlobals& globals = Globals();
  const bool paletted = GetScreenBitDepth() == 8;
  int32_t l = rect.left;
  int32_t t = rect.top;
  int32_t r = rect.right;
  int32_t b = rect.bottom;
  if (!paletted && (l >= r || t >= b)) return;
  const int32_t rings = font ? font->GetHeight() / 5 : 0;
  if (rings == 0) return;

  // Shade indexes into kShadeLevels and kShadeColours.
  const int light = strong ? 1 : 0;
  const int dark = strong ? 3 : 2;
  const int topLeft = raised ? light : dark;
  const int bottomRight = raised ? dark : light;
  if (paletted) MakeShades(globals);

  auto shade = [&](int32_t left, int32_t top, int32_t right, int32_t bottom, int which) {
    if (paletted) {
      frame->RemapRectCoords(left, top, right, bottom, globals.shades[which].GetTable());
    } else {
      frame->FillRectCoords(left, top, right, bottom, &kShadeColours[which]);
    }
  };
  for (int32_t ring = 0; ring < rings; ++ring) {
    if (sides & 2) shade(l, t, r, t + 1, topLeft);
    if (sides & 1) shade(l, t, l + 1, b, topLeft);
    if (sides & 4) shade(r - 1, t + 1, r, b - 1, bottomRight);
    if (sides & 8) shade(l + 1, b - 1, r, b, bottomRight);
    if (r - l <= 2 || b - t <= 2) break;
    ++l;
    ++t;
    --r;
    --b;
  }
}

CFrame* CJWindow::GetToolkitTexture(bool active, bool titleTile) {
  const DrawingGlobals& globals = Globals();
  if (titleTile) return active ? globals.titleTile : globals.inactiveTitleTile;
  return active ? globals.windowTexture : globals.inactiveWindowTexture;
}

CFrame* CJWindow::GetWindowTexture() {
  if (m_Theme) {
    if (CFrame* texture = m_Theme->GetWindowTexture(this)) return texture;
  }
  return GetToolkitTexture(IsActive(), false);
}

void CJWindow::EnsureDrawingResources() {
  DrawingGlobals& globals = Globals();
  if (globals.resourcesMade) return;
  globals.resourcesMade = true;
  CFrameCatalog* catalog = GetWindowTextureCatalog();
  globals.windowTexture = FindTexture(catalog, "Window Texture");
  globals.inactiveWindowTexture = FindTexture(catalog, "Inactive Window Texture");
  if (!globals.inactiveWindowTexture) globals.inactiveWindowTexture = globals.windowTexture;
  globals.titleTile = FindTexture(catalog, "Window Title Tile");
  globals.inactiveTitleTile = FindTexture(catalog, "Inactive Window Title Tile");
  if (!globals.inactiveTitleTile) globals.inactiveTitleTile = globals.titleTile;
  // The bevel colours are constants; the shading tables are only needed,
  // and only meaningful, on a paletted display.
  if (GetScreenBitDepth() == 8) MakeShades(globals);
}

void CJWindow::RegisterCursor(int index, const char* name, CSequenceCatalog* catalog) {
  if (index < 0 || index >= kCursorCount) return;
  if (!catalog) catalog = &GetSequenceList();
  // A cursor the data names must exist: the find ends the program
  // otherwise.
  const int32_t item = catalog->FindOrFail(name);
  Globals().cursors[index] = catalog->GetItem(item);
}

const CSequence* CJWindow::GetCursorFrame(int index) {
  const DrawingGlobals& globals = Globals();
  const CSequence* cursor = index >= 0 && index < kCursorCount ? globals.cursors[index] : nullptr;
  return cursor ? cursor : globals.cursors[0];
}

const CSequence* CJWindow::GetCursor(SPoint point) { return GetCursorFrame(0); }

bool CJWindow::GetClientDrawRect(int32_t mx, int32_t my, Rect* out) {
  const bool verticalBar = m_Scroll && m_Scroll->verticalBar;
  const bool horizontalBar = m_Scroll && m_Scroll->horizontalBar;
  const Rect client{m_AbsoluteRect.left + GetLeftInset(), m_AbsoluteRect.top + GetTopInset(),
                    m_AbsoluteRect.right - (verticalBar ? kScrollBarSize : 0),
                    m_AbsoluteRect.bottom - (horizontalBar ? kScrollBarSize : 0)};
  Rect area{client.left + mx, client.top + my, client.right - mx, client.bottom - my};
  if (!IntersectRect(&m_VisibleRect, &area) || area.IsEmpty()) return false;
  area.Offset(GetScrollX() - client.left, GetScrollY() - client.top);
  *out = area;
  return true;
}

namespace windowglobals {

void ResetDrawing() {
  DrawingGlobals& globals = Globals();
  globals.resourcesMade = false;
  globals.windowTexture = nullptr;
  globals.inactiveWindowTexture = nullptr;
  globals.titleTile = nullptr;
  globals.inactiveTitleTile = nullptr;
  for (Palette& shade : globals.shades) shade.Free();
  globals.shadesMade = false;
  for (const CSequence*& cursor : globals.cursors) cursor = nullptr;
}

}  // namespace windowglobals

// ---- Focus rectangle and colours ----

void CJWindow::DrawFocusRect(CFrameInterface* frame, const Color* color) {
  Rect outline = m_Rect;
  outline.left -= 1;
  outline.top -= 1;
  outline.right += 1;
  outline.bottom += 1;
  frame->DrawRectOutline(&outline, color);
}

void CJWindow::SetBackgroundRGB(uint8_t red, uint8_t green, uint8_t blue) {
  m_BackgroundColor = Color(red, green, blue, 255);
}

void CJWindow::SetLineRGB(uint8_t red, uint8_t green, uint8_t blue) { m_LineColor = Color(red, green, blue, 255); }

void CJWindow::SetFocusRGB(uint8_t red, uint8_t green, uint8_t blue) { m_FocusColor = Color(red, green, blue, 255); }

void CJWindow::SetSelectRGB(uint8_t red, uint8_t green, uint8_t blue) { m_SelectColor = Color(red, green, blue, 255); }

void CJWindow::SetOutlineRGB(uint8_t red, uint8_t green, uint8_t blue) {
  m_OutlineColor = Color(red, green, blue, 255);
}
