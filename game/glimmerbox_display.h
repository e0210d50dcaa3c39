// CGlimmerboxDisplay: the scoreboard's small message screen. It shows up to
// ten word-wrapped lines of text in one of three fonts, or an image above
// them, for a number of seconds, fades them out over the last half second
// and can make them blink.
//
// Model
// - The content is an optional image (not owned) and up to kMaxLines lines,
//   each with its font. The text height is the sum of the lines' point
//   sizes; a line is added only while it keeps the text height within the
//   display's height. Text that does not fit is dropped.
// - Time left: above 0 the content goes when it runs out (Update clears
//   it); 0 or less means no time limit and no fading.
// - Wrapping walks the text one line at a time by the count of characters
//   the font fits in the display's width, breaking between words. A word
//   wider than the display is cut where it no longer fits, and the walk
//   always moves on by at least one character, so every text ends.
// - Drawing: fade opacity a = 2 x time left during the last half second,
//   else 1. Blinking advances a phase by 1/60 s per draw in a 1.5 s cycle:
//   0.75 s shown, 0.25 s fading out linearly, 0.5 s dark. The image and the
//   first line take the blink opacity, the other lines the fade opacity.
//   Opacity is set on the blit types "Transparent Mask", "Normal" and
//   "Blend Black Bias" (which fonts and the image use) and put back to 1
//   afterwards. The content is centred: the image's centre and the lines'
//   middles at the middle of the rectangle, the block of lines (below half
//   the image) vertically centred.
// - Construction shows the start-up message "Glimmerbox BIOS v4.31"
//   (localizable) in font 1 for 4 seconds.
// - The game application owns one display and installs it
//   (SetGlimmerboxDisplay); gameplay reaches it through
//   GetGlimmerboxDisplay.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CFont;
class CFrame;
class CFrameInterface;

class CGlimmerboxDisplay {
 public:
  static constexpr int32_t kMaxLines = 10;

  // Ten empty lines, no image, not blinking; then the start-up message in
  // font 1, shown for 4 seconds. The fonts are not owned and must outlive
  // the display.
  CGlimmerboxDisplay(CFont* font0, CFont* font1, CFont* font2, int32_t left, int32_t top, int32_t width,
                     int32_t height);
  CGlimmerboxDisplay(const CGlimmerboxDisplay&) = delete;
  CGlimmerboxDisplay& operator=(const CGlimmerboxDisplay&) = delete;

  // ---- Content ----
  // Replaces the content with the text: the blink flag is set, the blink
  // phase restarts, image and lines go, the text is added (AddText) and the
  // time left becomes `seconds`.
  void ShowText(const CString& text, int32_t fontIndex, float seconds, bool blinking);
  // Replaces the content with the frame (not owned; it must stay alive
  // while shown): blink flag, phase, no lines, the time left.
  void ShowImage(CFrame* image, float seconds, bool blinking);
  // Appends the text's wrapped lines. Font index 0 is font 0, 2 is font 2,
  // anything else font 1. An empty text adds nothing.
  void AddText(const CString& text, int32_t fontIndex);
  // Renders the glyphs the text needs in the font of that index (measuring
  // renders them) without showing it, so that showing it later in play
  // renders none.
  void PrepareText(const CString& text, int32_t fontIndex);
  // Appends a line of one blank in font 0 when a line is free and it fits.
  void AddBlankLine();
  // The time left becomes the larger of itself and `seconds`.
  void ExtendTime(float seconds);
  // No image, no lines, text height 0; time and blinking unchanged.
  void Clear();

  // ---- Per tick ----
  // While the time left is above 0 it goes down by `elapsed`; when it falls
  // below 0 the display is cleared and the time left becomes 0.
  void Update(float elapsed);
  // Draws the content into the target (see the model). Advances the blink
  // phase when blinking.
  void Draw(CFrameInterface& target);

  // ---- State ----
  int32_t GetLineCount() const { return m_LineCount; }
  // The line's text; empty past the line count.
  CString GetLine(int32_t index) const;
  CFont* GetLineFont(int32_t index) const;
  CFrame* GetImage() const { return m_Image; }
  float GetTimeLeft() const { return m_TimeLeft; }
  int32_t GetTextHeight() const { return m_TextHeight; }
  bool IsBlinking() const { return m_Blinking; }
  float GetBlinkPhase() const { return m_BlinkPhase; }
  int32_t GetLeft() const { return m_Left; }
  int32_t GetTop() const { return m_Top; }
  int32_t GetRight() const { return m_Right; }
  int32_t GetBottom() const { return m_Bottom; }

  // The fade opacity for a time left, and the blink opacity for a phase and
  // fade opacity (see the model).
  static float FadeOpacity(float timeLeft);
  static float BlinkOpacity(float phase, float fade);

 private:
  CFont* FontOf(int32_t fontIndex) const;
  // Appends the line when one is free and its font still fits in the
  // height; false when it was dropped.
  bool AppendLine(const CString& line, CFont* font);

  int32_t m_Left;
  int32_t m_Top;
  int32_t m_Right;
  int32_t m_Bottom;
  CFrame* m_Image = nullptr;
  CString m_Lines[kMaxLines];
  CFont* m_LineFonts[kMaxLines] = {};
  int32_t m_LineCount = 0;
  CFont* m_Fonts[3];
  float m_TimeLeft = 0.0f;
  int32_t m_TextHeight = 0;
  bool m_Blinking = false;
  float m_BlinkPhase = 0.0f;
};

// The display the game application installed; null before that. Not owned.
CGlimmerboxDisplay* GetGlimmerboxDisplay();
void SetGlimmerboxDisplay(CGlimmerboxDisplay* display);
