// CJTutorialPageWindow: one tutorial page on screen, a modal frame window
// that fades in, waits, shows its continue line and fades out on the next
// press.
//
// Model
// - Built from a theme source (a window whose theme the page takes; it is
//   not linked to it) and a tutorial, with the look and timing of
//   GetTutorialDisplayOptions. Building plays "Open Sound" and lays the page
//   out: the tutorial's "Art" (a "Sequences" index; 0 for none) as a
//   browsable image at the top left, then the text wrapped at "Maximum Text
//   Width" below it (at the top left without art), then the hidden
//   "Continue Text" centred below the text; the page grows around each (and
//   widens for a continue line wider than itself, which is centred again)
//   and the picture is centred across the finished page. The page is then
//   centred on ("Horizontal Center Position", "Vertical Center Position");
//   the caller opens it where it stands.
// - The window's opacity carries the fades: from 0 up to 1 over "Fade In
//   Time" while open, down from where it stands over "Fade Out Time" once
//   closing; a fade time of 0 (or less) completes within one update. The
//   page closes itself in the update whose fade-out reaches 0.
// - The remaining delay starts at "Continue Delay" (a negative or unreadable
//   delay counts as 0) and runs down with the updates alongside the fade-in;
//   the update that ends it shows the continue line. A delay of 0 never
//   shows it.
// - Every update hides the mouse cursor and puts the mouse back where it was
//   when the page was built, so nothing behind the page (the ship) follows
//   the mouse; every draw hides the cursor again after the frame window's
//   drawing.
// - Every key and every mouse press that reaches the page is taken. Once the
//   delay has run out, the first one plays "Close Sound" and starts the
//   fade-out; presses during the delay or the fade-out do nothing else.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "ui/frames/frame_window.h"

class CJStaticText;
class CTutorial;
class CWindowedBrowsableImage;

class CJTutorialPageWindow : public CJFrameWindow {
 public:
  // ---- Construction ----
  // The page of the tutorial in the theme of the theme source (see Model).
  CJTutorialPageWindow(CJWindow* themeSource, CTutorial* tutorial);

  // ---- Overrides of the window ----
  // The fades, the mouse, the delay, then the children and a requested
  // close (which deletes the page).
  void Update(float seconds) override;
  // The frame window's drawing, then the cursor hidden.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // Both take every event; see Model for what a press does.
  bool OnKey(int key) override;
  bool OnMouseDown(int button, SPoint point) override;

  // ---- State ----
  CWindowedBrowsableImage* GetPicture() const { return m_Picture; }
  CJStaticText* GetTextLabel() const { return m_TextLabel; }
  CJStaticText* GetContinueLabel() const { return m_ContinueLabel; }
  // Seconds before a press may close the page; 0 once it may.
  float GetRemainingDelay() const { return m_RemainingDelay; }
  bool IsClosing() const { return m_Closing != 0; }
  SPoint GetPinnedMousePosition() const { return SPoint{m_PinnedMouseX, m_PinnedMouseY}; }

 private:
  // A press or key: closing starts when the page is ready for it.
  void Dismiss();

  CWindowedBrowsableImage* m_Picture = nullptr;
  CJStaticText* m_TextLabel = nullptr;
  CJStaticText* m_ContinueLabel = nullptr;
  float m_RemainingDelay = 0.0f;
  int32_t m_PinnedMouseX = 0;
  int32_t m_PinnedMouseY = 0;
  uint8_t m_Closing = 0;
};
