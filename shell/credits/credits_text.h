// The credits text: the lines of a text file that scroll slowly upward,
// with images between them, underlined headings and lines aligned on a
// marker character, fading in at the bottom and out at the top.
//
// Model
// - The file is read line by line when the text is built. Lines that begin
//   with "//" are comments and are dropped. "FRAME:name" names a frame of
//   the frame catalog, shown centred; when the catalog has no such frame the
//   name is kept as a text line. A text line with a "~" after its first
//   character is drawn with that first "~" on the centre line; one that
//   begins with "_" or "+" is a heading (the rest centred, underlined in red
//   or green); anything else is centred text (an empty line is a gap).
// - The scroll position depends on the tick clock only: the text moves
//   20 pixels per second whatever the frame rate. It starts with the first
//   line fully visible at the bottom and, once the last line has left the
//   top, starts again from the bottom.
// - Every line is followed by a gap of 2 pixels. A text line is as high as
//   the font's point size, an image line as its frame.
// - A missing file, or one holding only comments, gives a text without
//   lines, which draws nothing.
// - Drawing changes the opacity of the shared "Transparent Mask" and
//   "Blend Black Bias" blit types for the fades and sets both back to 1.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/string.h"

class CFont;
class CFrame;
class CFrameCatalog;
class CFrameInterface;

// One loaded line: its text (for a shown frame, the frame's name), the
// frame (the catalog's, not owned; none for text) and its height in pixels.
struct CCreditsLine {
  CString text;
  CFrame* frame = nullptr;
  int32_t height = 0;
};

class CCreditsText {
 public:
  // Pixels per millisecond.
  static constexpr float kSpeed = 0.02f;
  // Pixels between two lines.
  static constexpr int32_t kLineGap = 2;

  // ---- Construction ----
  // Reads the file through the normal search order with the font (not
  // owned; it must outlive the text). Frames are looked up in the catalog;
  // none means the game's frame catalog.
  CCreditsText(const char* fileName, CFont* font, CFrameCatalog* frames = nullptr);

  // ---- Lines ----
  // Builds a line from one line of the file (not a comment) and appends it.
  void AddLine(const CString& line);
  uint32_t GetLineCount() const { return static_cast<uint32_t>(m_Lines.size()); }
  const CCreditsLine& GetLine(uint32_t index) const { return m_Lines[index]; }

  // ---- Scrolling ----
  // The tick from which the scroll is measured.
  uint32_t GetStartTick() const { return m_StartTick; }
  // Starts the text again with the first line's bottom on the bottom edge.
  void Restart();

  // ---- Drawing ----
  // Draws the lines that can be seen into the frame, whose whole bounds are
  // the scrolling area; restarts the text when every line has left the top.
  void Draw(CFrameInterface& frame);

 private:
  // The heading's one-pixel underline below the text at y.
  void DrawUnderline(CFrameInterface& frame, const CCreditsLine& line, int32_t cx, int32_t y, float opacity);

  std::vector<CCreditsLine> m_Lines;
  uint32_t m_StartTick = 0;
  CFont* m_Font = nullptr;
  CFrameCatalog* m_Frames = nullptr;
};
