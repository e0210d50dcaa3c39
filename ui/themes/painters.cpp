#include "ui/themes/painters.h"

#include <cstdint>

#include "blit/wrap/wrap_blit_types.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color.h"
#include "graphics/colour/palette.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "ui/controls/button.h"
#include "ui/window/window.h"

namespace {

// Opacity of a disabled button's images.
constexpr float kDisabledImageOpacity = 0.4f;
// Opacities of the two glyph blit types in the disabled look.
constexpr float kFadedMaskOpacity = 0.4f;
constexpr float kFadedBlackBiasOpacity = 0.6f;
// All four sides of a bevel.
constexpr int kAllSides = 15;
// The etched line under a frame window's title: dark row, then light row;
// on 8-bit displays the lightness levels of the bevel shades.
constexpr Color kEtchDark = Color::Constant(0, 0, 0, 128);
constexpr Color kEtchLight = Color::Constant(255, 255, 255, 24);
constexpr int32_t kEtchDarkLevel = 80;
constexpr int32_t kEtchLightLevel = 200;

BlitType* NormalBlitType() { return GetBlitTypeList().GetValue(kBlitTypeNormal); }

int32_t LineAdvance(CFont* font) { return font ? font->GetLineAdvance() : 0; }

int32_t TextWidth(CFont* font, const char* text) {
  if (!font) return 0;
  return font->GetCStringWidth(text && *text ? text : "XXX");
}

// A row remapped through the game palette's shade of the lightness level
// (8-bit displays have no alpha).
void RemapRow(CFrameInterface* frame, int32_t left, int32_t top, int32_t right, int32_t level) {
  Palette shade;
  shade.BuildLightnessRemap(GetGamePalette(), level, 1, 255, 1, 255, nullptr);
  if (shade.GetTable()) frame->RemapRectCoords(left, top, right, top + 1, shade.GetTable());
}

}  // namespace

// ---- Painter family ----

CFont* CFrameWindowPainter::GetTitleFont() { return m_Window->GetFont(); }

// ---- Classic button painter ----

CClassicButtonPainter::CClassicButtonPainter(CJButton* button, CSkinTheme* theme)
    : CButtonPainter(button), m_Button(button), m_Theme(theme) {}

void CClassicButtonPainter::Draw(CFrameInterface* frame) {
  CJButton* button = m_Button;
  const int32_t w = button->GetWidth();
  const int32_t h = button->GetHeight();
  const int32_t b = button->GetBevelSize();
  CFont* font = button->GetFont();
  const bool shownPressed = button->IsShownPressed();
  const int32_t p = shownPressed ? 1 : 0;
  CFrame* normal = button->GetNormalImage();
  CFrame* pressed = button->GetPressedImage();

  if (!button->IsTransparent() && (normal == nullptr || b == 0)) {
    if (CFrame* texture = button->GetWindowTexture()) {
      // The source is the button's place in its parent, so the pattern
      // continues the parent's.
      const Rect place = button->GetRect();
      Rect source{place.left, place.top, place.left + w - p, place.top + h - p};
      Rect target{p, p, w, h};
      frame->Blit(*texture, &source, &target, GetWrapBlitType());
    }
  }

  if (normal != nullptr || pressed != nullptr) {
    BlitType* blit = NormalBlitType();
    if (!button->IsEnabledInParent()) {
      if (CFrame* disabled = button->GetDisabledImage()) frame->BlitAt(*disabled, b, b, blit);
      if (blit) blit->SetOpacity(kDisabledImageOpacity);
    }
    if (pressed != nullptr) {
      if (shownPressed) frame->BlitAt(*pressed, b, b, blit);
    } else if (button->IsImageCentred()) {
      // The image's hot spot lands on the centre.
      frame->BlitAt(*normal, w / 2 + p, h / 2 + p, blit);
    } else {
      frame->BlitAt(*normal, b + p, b + p, blit);
    }
    if (blit) blit->SetOpacity(1.0f);
  }

  if (normal == nullptr || button->HasTextWithImage()) {
    // A button lower than a line puts the text out of sight rather than
    // above the button.
    const int32_t y = static_cast<int32_t>(static_cast<uint32_t>(h - LineAdvance(font)) >> 1) + p;
    const int justification = button->GetTextJustification();
    if (justification == kButtonJustifyLeft) {
      button->DrawText(frame, b + p + 1, y, justification);
    } else if (justification == kButtonJustifyCentre) {
      button->DrawText(frame, w / 2 + p, y, justification);
    } else if (justification == kButtonJustifyRight) {
      button->DrawText(frame, w - b + p - 1, y, justification);
    }
  }

  if (pressed == nullptr) {
    if (CFrame* frameImage = button->GetFrameImage()) {
      frame->BlitAt(*frameImage, b, b, NormalBlitType());
    } else {
      CJWindow::DrawBevelBorder(font, frame, Rect{0, 0, w, h}, !shownPressed, kAllSides, false);
    }
  }
}

void CClassicButtonPainter::FitToContent() {
  CFont* font = m_Button->GetFont();
  const int32_t b = m_Button->GetBevelSize();
  // 16-bit text is measured by its characters, not its bytes.
  const CString& text = m_Button->GetTextString();
  const int32_t width = font && text.IsWide() ? font->GetTextWidth(text) : TextWidth(font, m_Button->GetText());
  m_Button->SetSize(width + 2 * b + 2, LineAdvance(font) + 2 * b + 2);
}

// ---- Classic frame-window painter ----

void CClassicFrameWindowPainter::Draw(CFrameInterface* frame) {
  CJWindow* window = m_Window;
  const int32_t w = window->GetWidth();
  const int32_t h = window->GetHeight();
  CFont* font = GetTitleFont();
  const int32_t height = font ? font->GetHeight() : 0;
  const int32_t e = height + (height / 5) * 4;
  const bool transparent = window->IsTransparent();

  if (!transparent) {
    if (CFrame* texture = window->GetWindowTexture()) {
      Rect source{0, 0, w, h};
      Rect target{0, 0, w, h};
      frame->Blit(*texture, &source, &target, GetWrapBlitType());
    }
  }
  CJWindow::DrawBevelBorder(font, frame, Rect{0, 0, w, h}, true, kAllSides, false);

  const char* title = window->GetText();
  if (title == nullptr || *title == 0) return;

  CFrame* tile = CJWindow::GetToolkitTexture(window->IsActive(), true);
  if (tile != nullptr && 3 < w - 3 && 3 < e && !transparent) {
    Rect source{0, 0, w - 6, e - 3};
    Rect target{3, 3, w - 3, e};
    frame->Blit(*tile, &source, &target, GetWrapBlitType());
  }
  if (font) font->DrawCString(*frame, w / 2, (height / 5) * 2 + 1, title, 1, 0);

  if (GetScreenBitDepth() == 8) {
    RemapRow(frame, 1, e + 1, w, kEtchDarkLevel);
    RemapRow(frame, 1, e + 2, w, kEtchLightLevel);
  } else {
    frame->FillRectCoords(1, e + 1, w, e + 2, &kEtchDark);
    frame->FillRectCoords(1, e + 2, w, e + 3, &kEtchLight);
  }
}

// ---- Faded drawing ----

CFadedGlyphLook::CFadedGlyphLook(bool faded) {
  if (!faded) return;
  m_Mask = GetBlitTypeList().GetValue(kBlitTypeTransparentMask);
  m_BlackBias = GetBlitTypeList().GetValue(kBlitTypeBlendBlackBias);
  if (m_Mask) {
    m_MaskOpacity = m_Mask->GetOpacity();
    m_Mask->SetOpacity(kFadedMaskOpacity);
  }
  if (m_BlackBias) {
    m_BlackBiasOpacity = m_BlackBias->GetOpacity();
    m_BlackBias->SetOpacity(kFadedBlackBiasOpacity);
  }
}

CFadedGlyphLook::~CFadedGlyphLook() {
  if (m_Mask) m_Mask->SetOpacity(m_MaskOpacity);
  if (m_BlackBias) m_BlackBias->SetOpacity(m_BlackBiasOpacity);
}
