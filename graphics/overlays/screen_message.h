// ScreenMessage: one short message at a time over the game picture: the
// text word-wrapped to an area and centred in it, drawn in the "Big White"
// font over a translucent black box, shown for some seconds and faded out
// during its last half second.
//
// Model
// - One instance (GetScreenMessage), built on first use; every call of the
//   accessor takes the "Big White" font of the "Fonts" catalog again (a
//   missing font ends the program with the catalog's not-found report).
// - Show wraps the text to the area's width once and places its box:
//   horizontally centred in the area, vertically centred on y (-1: the
//   area's middle) below the area's top. A blank text clears the message;
//   seconds -1 means 4 seconds.
// - Prepare renders the glyphs a text needs in the font (measuring renders
//   them), so that a later Show of that text and its drawing make none:
//   what play is about to show is made before play.
// - Update counts the time down; below 0 the message is gone.
// - Draw shows the message while its time is above 0: the box grown by 5
//   pixels on each side filled with the background colour (black, alpha
//   128), then the lines centred, 2 pixels apart. In the last half second
//   the box alpha and the font's blit type opacity follow the time left
//   (opacity time / 0.5); the blit type's opacity is 1.0 again afterwards.
//   An area without width becomes the frame's bounds at the first draw.
// - The text keeps its width: 16-bit text is wrapped, measured and drawn
//   as 16-bit text.
//
// Threads: main thread only.
#pragma once

#include "foundation/text/string.h"
#include "graphics/colour/color.h"
#include "graphics/frame/rect.h"

class CFont;
class CFrameInterface;

class ScreenMessage {
 public:
  static constexpr float kDefaultSeconds = 4.0f;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr int32_t kLineSpacing = 2;
  static constexpr int32_t kBoxMargin = 5;

  // Empty text, no font, time 0, area all 0, background black alpha 128.
  ScreenMessage();

  void SetFont(CFont* font) { m_Font = font; }
  void SetArea(const Rect& area) { m_Area = area; }
  // Replaces the shown message at once.
  void Show(const CString& text, float seconds, int32_t y);
  // Renders the text's glyphs now; shows nothing.
  void Prepare(const CString& text);
  void Update(float elapsedSeconds);
  void Draw(CFrameInterface& frame);

  CFont* GetFont() const { return m_Font; }
  const CString& GetText() const { return m_Text; }
  float GetTimeLeft() const { return m_TimeLeft; }
  const Rect& GetArea() const { return m_Area; }
  const Rect& GetTextBox() const { return m_TextBox; }
  const Color& GetBackground() const { return m_Background; }

 private:
  CFont* m_Font = nullptr;  // not owned
  CString m_Text;
  float m_TimeLeft = 0.0f;
  Rect m_Area{0, 0, 0, 0};
  Rect m_TextBox{0, 0, 0, 0};
  Color m_Background;
};

// The instance, with its font set to "Big White".
ScreenMessage& GetScreenMessage();
