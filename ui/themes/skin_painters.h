// The alpha painters: how a skin theme (CJWindowAlphaTheme) draws buttons,
// labels and frame windows with its skin data's borders and fonts.
//
// Model
// - Each painter keeps the painted window and the theme that made it,
//   neither owned, and reads the theme's skin data when it draws, so an
//   edited skin shows at the next draw.
// - Button: built, it clears the button's outline and sets its bevel to the
//   skin's "Space Around Text" fifths of the font height (which also
//   becomes the default bevel of later windows). It draws the button border
//   (the pressed border while shown pressed, the hover border while the
//   mouse is over an enabled, undimmed button, each when the skin has one),
//   its face only when the button is not transparent; then the images (a
//   disabled or dimmed button's at 40 % through "Normal", whose opacity is
//   1.0 afterwards), the text (moved by a pixel while pressed when the skin
//   says so) and, while the mouse is inside, the frame image. A button that
//   has a frame image draws no border. "Remove Button Border", once
//   received, takes the border away for good and makes the button and its
//   descendants transparent.
// - Label: built, it gives the label the skin's static-text font; nothing
//   afterwards.
// - Frame window: the window border (face unless transparent; the special
//   top-right piece when the window has a close button), then the title in
//   the heading font, centred, its top at "Window Heading Offset" + 5,
//   allowed to reach 100 pixels above the clip.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "ui/themes/painters.h"

class CJWindowAlphaTheme;

// The message type named "Remove Button Border".
int32_t GetRemoveButtonBorderMessageType();

class CAlphaButtonPainter : public CButtonPainter {
 public:
  CAlphaButtonPainter(CJButton* button, CJWindowAlphaTheme* theme);
  // Takes "Remove Button Border"; nothing else.
  bool OnMessage(CMessage& message) override;
  void Draw(CFrameInterface* frame) override;
  // The text's layout width (unwrapped) + 2 x bevel + 2 by its height with
  // 2 pixels between lines + 2 x bevel + 2.
  void FitToContent() override;
  CJWindowAlphaTheme* GetTheme() const { return m_Theme; }
  bool IsBorderRemoved() const { return m_BorderRemoved != 0; }

 private:
  CJButton* m_Button;
  CJWindowAlphaTheme* m_Theme;
  uint8_t m_BorderRemoved = 0;
};

class CAlphaLabelPainter : public CLabelPainter {
 public:
  CAlphaLabelPainter(CJWindow* label, CJWindowAlphaTheme* theme);
  CJWindowAlphaTheme* GetTheme() const { return m_Theme; }

 private:
  CJWindowAlphaTheme* m_Theme;
};

class CAlphaFrameWindowPainter : public CFrameWindowPainter {
 public:
  CAlphaFrameWindowPainter(CJWindow* frameWindow, CJWindowAlphaTheme* theme)
      : CFrameWindowPainter(frameWindow), m_Theme(theme) {}
  void Draw(CFrameInterface* frame) override;
  // The skin's heading font.
  CFont* GetTitleFont() override;
  CJWindowAlphaTheme* GetTheme() const { return m_Theme; }

 private:
  CJWindowAlphaTheme* m_Theme;
};
