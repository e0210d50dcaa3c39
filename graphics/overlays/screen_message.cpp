/*
 * Keeps one timed message and paints it over a frame. Show fixes the wrapped text and its box,
 * Update runs the clock down, and Draw uses both to paint the box and the lines. The font must be
 * set before Show for the text to be wrapped and placed, which GetScreenMessage sees to on each
 * call.
 */
#include "graphics/overlays/screen_message.h"

#include "graphics/blit_types/blit_type.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_context.h"

ScreenMessage::ScreenMessage() { m_Background.SetRGBA(0, 0, 0, 128); }

void ScreenMessage::Show(const CString& text, float seconds, int32_t y) {
  if (text.IsBlank()) {
    m_TimeLeft = 0.0f;
    m_Text.Empty();
    return;
  }
  m_TimeLeft = seconds == -1.0f ? kDefaultSeconds : seconds;
  // Without a font nothing can be measured: the text is kept unwrapped and the box stays as it
  // was.
  if (!m_Font) {
    m_Text = text;
    return;
  }
  // The string forms keep 16-bit text whole (its bytes hold zeros).
  const int32_t areaWidth = m_Area.right - m_Area.left;
  m_Text = m_Font->WrapText(text, areaWidth);
  const int32_t h = m_Font->GetTextHeight(m_Text, kLineSpacing);
  const int32_t w = m_Font->GetMultiLineTextWidth(m_Text);
  if (y == -1) y = (m_Area.bottom - m_Area.top) / 2;
  // In an area 480 high with top 0, y = -1 becomes 240, and a text 40 high gets its top at 220.
  m_TextBox.top = m_Area.top + y - h / 2;
  m_TextBox.left = m_Area.left + (areaWidth - w) / 2;
  m_TextBox.right = m_TextBox.left + w;
  m_TextBox.bottom = m_TextBox.top + h;
}

void ScreenMessage::Prepare(const CString& text) {
  if (m_Font && !text.IsBlank()) m_Font->GetTextWidth(text);
}

void ScreenMessage::Update(float elapsedSeconds) {
  m_TimeLeft -= elapsedSeconds;
  if (m_TimeLeft < 0.0f) {
    m_Text.Empty();
    m_TimeLeft = 0.0f;
  }
}

void ScreenMessage::Draw(CFrameInterface& frame) {
  if (!m_Font || !(m_TimeLeft > 0.0f)) return;
  if (m_Area.right == m_Area.left) frame.GetBounds(&m_Area);

  BlitType* blitType = m_Font->GetBlitType();
  float fade = 1.0f;
  if (m_TimeLeft < kFadeSeconds) {
    // With 0.25 seconds left, fade is 0.5 and a background alpha of 128 is drawn as 64.
    fade = m_TimeLeft / kFadeSeconds;
    if (blitType) blitType->SetOpacity(fade);
  }
  Color box = m_Background;
  box.SetRGBA(m_Background.red, m_Background.green, m_Background.blue,
              static_cast<uint8_t>(static_cast<float>(m_Background.alpha) * fade));
  Rect boxRect{m_TextBox.left - kBoxMargin, m_TextBox.top - kBoxMargin, m_TextBox.right + kBoxMargin,
               m_TextBox.bottom + kBoxMargin};
  frame.FillRect(&boxRect, &box);
  m_Font->DrawMultiLineText(frame, m_TextBox.left + (m_TextBox.right - m_TextBox.left) / 2, m_TextBox.top, m_Text,
                            kLineSpacing, kJustifyCenter, nullptr);
  // The blit type comes from the font, so a faded opacity left in it would carry over to later
  // text drawn with it.
  if (blitType) blitType->SetOpacity(1.0f);
}

ScreenMessage& GetScreenMessage() {
  std::unique_ptr<ScreenMessage>& message = CGraphicsContext::Current().m_Caches.screenMessage;
  if (!message) message = std::make_unique<ScreenMessage>();
  CFontCatalog& fonts = GetFontList();
  message->SetFont(fonts.GetItem(fonts.FindIndexOrFail(CString("Big White"))));
  return *message;
}
