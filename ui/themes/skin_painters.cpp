/*
 * Draws buttons and frame windows from a skin's borders and fonts, and gives labels their font. A
 * painter asks its theme for the skin data at each use and copes with null, so no skin pointer is
 * kept between calls. Borders go through the theme's DrawBorder, which puts the face under the
 * frame; images and text are then laid on top. The button's images share one "Normal" blit type,
 * whose opacity is changed for a while and has to be put back before Draw ends.
 */
#include "ui/themes/skin_painters.h"

#include "foundation/messages/message.h"
#include "foundation/text/string.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/frames/frame_window.h"
#include "ui/themes/skin_theme.h"
#include "ui/window/window.h"

namespace {

// Opacity of a disabled button's images.
constexpr float kDisabledImageOpacity = 0.4f;
// Pixels between the lines of a button's text.
constexpr int32_t kButtonLineSpacing = 2;
// Wide enough that a button's text never wraps.
constexpr int32_t kNoWrapWidth = 9999999;
// The title's top below the window's top, after the skin's offset.
constexpr int32_t kTitleTop = 5;
// How far above the clip a title may reach.
constexpr int32_t kTitleReach = 100;

BlitType* NormalBlitType() { return GetBlitTypeList().GetValue(kBlitTypeNormal); }

}  // namespace

int32_t GetRemoveButtonBorderMessageType() {
  // Looked up by name on the first call and kept, so later messages cost an integer comparison.
  static const int32_t s_Type = MessageTypeFromName("Remove Button Border");
  return s_Type;
}

// ---- Button ----

CAlphaButtonPainter::CAlphaButtonPainter(CJButton* button, CJWindowAlphaTheme* theme)
    : CButtonPainter(button), m_Button(button), m_Theme(theme) {
  button->SetOutlined(false);
  // The bevel is read from the skin here only, whereas borders and the text offset are read at
  // each draw. Without a skin the button keeps the bevel it has.
  if (CAlphaSkinData* skin = theme->GetOptions()) button->SetBevelSize(skin->m_SpaceAroundText);
}

bool CAlphaButtonPainter::OnMessage(CMessage& message) {
  if (message.m_Type != GetRemoveButtonBorderMessageType()) return false;
  // Draw tests this flag before it looks for a border, and nothing sets it back to 0.
  m_BorderRemoved = 1;
  m_Button->SetTransparent(true);
  return true;
}

void CAlphaButtonPainter::Draw(CFrameInterface* frame) {
  CJButton* button = m_Button;
  CAlphaSkinData* skin = m_Theme->GetOptions();
  const int32_t w = button->GetWidth();
  const int32_t h = button->GetHeight();
  const int32_t b = button->GetBevelSize();
  CFont* font = button->GetFont();
  const bool shownPressed = button->IsShownPressed();
  // p moves the normal image whenever the button is shown pressed; the text has its own shift, t,
  // which the skin can switch off.
  const int32_t p = shownPressed ? 1 : 0;
  CFrame* normal = button->GetNormalImage();
  CFrame* pressed = button->GetPressedImage();
  CFrame* frameImage = button->GetFrameImage();

  if (!m_BorderRemoved && frameImage == nullptr && skin != nullptr) {
    // The plain border is the fallback for both states. Pressed is tested first, so a pressed
    // button under the mouse takes the plain border, not the hover one, when the skin has no
    // pressed border. A null result is fine, since DrawBorder ignores it.
    CSkinBorder* border = skin->GetButtonBorder();
    if (shownPressed) {
      if (CSkinBorder* pressedBorder = skin->GetPressedButtonBorder()) border = pressedBorder;
    } else if (button->IsMouseInside() && button->IsEnabled() && !button->IsDimmed()) {
      if (CSkinBorder* hover = skin->GetHoverButtonBorder()) border = hover;
    }
    m_Theme->DrawBorder(button, frame, Rect{0, 0, w, h}, border, !button->IsTransparent(), false);
  }

  if (normal != nullptr || pressed != nullptr) {
    BlitType* blit = NormalBlitType();
    if (!button->IsEnabledInParent() || button->IsDimmed()) {
      // The disabled image goes down before the opacity is lowered; the normal or pressed image is
      // then blended over it at 0.4.
      if (CFrame* disabled = button->GetDisabledImage()) frame->BlitAt(*disabled, b, b, blit);
      if (blit) blit->SetOpacity(kDisabledImageOpacity);
    }
    if (pressed != nullptr && shownPressed) frame->BlitAt(*pressed, b, b, blit);
    // The normal image also stands in for a missing pressed image. A button with only a pressed
    // image shows neither until it is pressed.
    if (normal != nullptr && (pressed == nullptr || !shownPressed)) {
      if (button->IsImageCentred()) {
        // Centred by the image's bounds, whatever its hot spot.
        Rect bounds;
        normal->GetBounds(&bounds);
        // With w 40 and bounds from 0 to 16, x is 20 - 8 = 12, or 13 while pressed. Bounds from -8
        // to 8 give 20, which again puts the left edge at 12.
        frame->BlitAt(*normal, w / 2 - (bounds.left + bounds.right) / 2 + p,
                      h / 2 - (bounds.top + bounds.bottom) / 2 + p, blit);
      } else {
        frame->BlitAt(*normal, b + p, b + p, blit);
      }
    }
    // The blit type comes from the shared list, so a leftover 0.4 would fade whatever else draws
    // through it, including the frame image below.
    if (blit) blit->SetOpacity(1.0f);
  }

  if (normal == nullptr || button->HasTextWithImage()) {
    const int32_t t = (shownPressed && skin != nullptr && skin->m_ApplyTextOffsetWhenPressed != 0) ? 1 : 0;
    // Without a font the height counts as 0. A height of 30 and a text of 14 give y = 8, plus t.
    const int32_t textHeight = font ? font->GetTextHeight(button->GetText(), kButtonLineSpacing) : 0;
    // A button lower than its text puts the text out of sight rather than
    // above the button.
    const int32_t y = static_cast<int32_t>(static_cast<uint32_t>(h - textHeight) >> 1) + t;
    // x is the anchor for the chosen justification. With w 80 and b 3 it is 4, 40 or 76, one more
    // when t is 1. Any other value draws no text.
    const int justification = button->GetTextJustification();
    if (justification == kButtonJustifyLeft) {
      button->DrawText(frame, b + t + 1, y, justification);
    } else if (justification == kButtonJustifyCentre) {
      button->DrawText(frame, w / 2 + t, y, justification);
    } else if (justification == kButtonJustifyRight) {
      button->DrawText(frame, w - b + t - 1, y, justification);
    }
  }

  // Drawn last, so it lies over the images and the text.
  if (frameImage != nullptr && button->IsMouseInside()) frame->BlitAt(*frameImage, b, b, NormalBlitType());
}

void CAlphaButtonPainter::FitToContent() {
  CFont* font = m_Button->GetFont();
  const int32_t b = m_Button->GetBevelSize();
  int32_t width = 0;
  int32_t height = 0;
  if (font != nullptr) {
    const CString text = m_Button->GetTextString();
    width = font->GetLayoutWidth(&text, kNoWrapWidth, kButtonLineSpacing, 0, 0, 0, 0, 0, 0);
    height = font->GetTextHeight(text, kButtonLineSpacing);
  }
  // The extra 2 is the one-pixel inset Draw leaves inside the bevel on either side. A text of 50
  // by 14 with bevel 3 gives 58 by 22; without a font the button shrinks to 8 by 8.
  m_Button->SetSize(width + 2 * b + 2, height + 2 * b + 2);
}

// ---- Label ----

CAlphaLabelPainter::CAlphaLabelPainter(CJWindow* label, CJWindowAlphaTheme* theme)
    : CLabelPainter(label), m_Theme(theme) {
  CAlphaSkinData* skin = theme->GetOptions();
  // Without a skin the label keeps the font it has.
  if (skin == nullptr) return;
  if (auto* text = dynamic_cast<CJStaticText*>(label)) {
    text->SetFontOnly(skin->GetStaticTextFont());
  } else {
    label->SetFont(skin->GetStaticTextFont());
  }
}

// ---- Frame window ----

void CAlphaFrameWindowPainter::Draw(CFrameInterface* frame) {
  CJWindow* window = m_Window;
  CAlphaSkinData* skin = m_Theme->GetOptions();
  if (skin == nullptr) return;
  const int32_t w = window->GetWidth();
  const int32_t h = window->GetHeight();
  auto* frameWindow = dynamic_cast<CJFrameWindow*>(window);
  // Passed on as DrawBorder's special flag; a window that is not a CJFrameWindow counts as having
  // no close button.
  const bool closeButton = frameWindow != nullptr && frameWindow->GetCloseButton() != nullptr;
  m_Theme->DrawBorder(window, frame, Rect{0, 0, w, h}, skin->GetWindowBorder(), !window->IsTransparent(), closeButton);

  const char* title = window->GetText();
  CFont* font = GetTitleFont();
  // The border is already drawn here, so an untitled window loses only its title.
  if (title == nullptr || *title == 0 || font == nullptr) return;
  // The title may stand above the window, into a heading plate.
  COffsetClippedProxyFrame* proxy = frame->IsKindOf(COffsetClippedProxyFrame::SGetClassInfo())
                                        ? static_cast<COffsetClippedProxyFrame*>(frame)
                                        : nullptr;
  Rect saved;
  if (proxy != nullptr) {
    proxy->GetClipRect(&saved);
    Rect raised = saved;
    // A clip top of 40 becomes -60 for the title alone. Other kinds of frame are drawn with their
    // clip as it stands.
    raised.top -= kTitleReach;
    proxy->SetClipRect(&raised);
  }
  font->DrawCString(*frame, w / 2, skin->m_HeadingOffset + kTitleTop, title, 1, 0);
  // The caller goes on using this proxy, so the old clip has to return before Draw ends.
  if (proxy != nullptr) proxy->SetClipRect(&saved);
}

CFont* CAlphaFrameWindowPainter::GetTitleFont() {
  CAlphaSkinData* skin = m_Theme->GetOptions();
  // Draw leaves early without a skin, so the window's own font matters only to other callers.
  return skin != nullptr ? skin->GetHeadingFont() : m_Window->GetFont();
}
