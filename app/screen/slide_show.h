// CSlideShow: full-screen still pictures, one after the other.
//
// Model
//   - A slide is a plain in-memory frame centred on the screen frame: it
//     lands at ((screen width - width) / 2, (screen height - height) / 2),
//     each quotient truncated toward zero, moved by the frame's own offset.
//   - Show fades the screen to black, draws the new slide and fades it in
//     (0.5 s); a slide whose frame carries a palette is shown by a palette
//     fade of 500 ms instead. EndSlide waits for the slide time, fades the
//     slide out (0.5 s, or the palette to black) and releases it. Every
//     drawing step is four passes of lock, Draw, unlock, flip, after which
//     the application's count of drawn frames goes up by one.
//   - WaitForSlideTime waits until the slide time (seconds; 3 by default, a
//     caller may set a much longer one so that only the user ends it) has
//     passed since the end of the previous wait, pumping the window messages
//     and sleeping between polls. A key press ends it (and reaches nothing
//     afterwards: the keyboard is reset), and so does a mouse button that
//     goes down during the wait; one already held when the wait began does
//     not, until it is released and pressed again. The first wait returns at
//     once.
//   - Overlays are drawn on a copy the slide show owns: the caller's frame is
//     never drawn on. The copy is a frame of the slide's class at the
//     screen's default depth (GetScreenBitDepth) with the slide drawn on it
//     at (0, 0) with "Normal"; a slide the show already owns at that depth is
//     drawn on directly. The overlays draw themselves with the arguments
//     (CFrameOverlayOptions::DrawOverlays) unless another SlideOverlayDrawer
//     is installed.
//   - ShowCatalogFrame shows a frame of the "Frames" catalog by name (the
//     company logo at start-up, the splash picture while resources load),
//     with the "Frame Overlay Options" item of the same name when there is
//     one. A name the catalog lacks, or a frame it cannot load, is a line in
//     the log and nothing else: the game starts without its pictures.
//   - A run-length compressed frame is a fatal report ("Fatal Error",
//     "CSlideShow frames must not be compressed!"); a frame without pixels is
//     ignored.
//
// Threads: main thread only; the waits and fades block the caller.
#pragma once

#include <cstdint>

#include "graphics/frame/rect.h"

class BlitType;
class CFrame;
class CFrameInterface;
class CFrameOverlayOptions;
class CScreenFrame;
class CStringPairArray;

// A slide: a frame and whether the slide show owns (and so deletes) it.
class CSlideHolder {
 public:
  CSlideHolder(CFrame* frame, bool owned) : m_Frame(frame), m_Owned(owned) {}
  ~CSlideHolder();
  CSlideHolder(const CSlideHolder&) = delete;
  CSlideHolder& operator=(const CSlideHolder&) = delete;

  CFrame* GetFrame() const { return m_Frame; }
  bool IsOwned() const { return m_Owned; }

 private:
  CFrame* m_Frame;
  bool m_Owned;
};

class CSlideShow {
 public:
  CSlideShow();
  // Releases the current slide without fading.
  ~CSlideShow();
  CSlideShow(const CSlideShow&) = delete;
  CSlideShow& operator=(const CSlideShow&) = delete;

  // Shows a frame the caller keeps owning.
  void ShowFrame(CFrame* frame, CFrameOverlayOptions* overlays, CStringPairArray* arguments);
  // Shows the "Frames" item of that name with its overlays (see above).
  // False when there is no such frame.
  bool ShowCatalogFrame(const char* name, CStringPairArray* arguments = nullptr);
  // The common road of ShowFrame; takes the holder (null does nothing).
  void Show(CSlideHolder* holder, CFrameOverlayOptions* overlays, CStringPairArray* arguments);
  void EndSlide();
  void WaitForSlideTime();
  // Clears the screen and blits the current slide centred with "Normal";
  // the blit's result (false without a slide).
  bool Draw(CScreenFrame& screen);

  CSlideHolder* GetCurrentSlide() const { return m_CurrentSlide; }
  const Rect& GetSourceRect() const { return m_SourceRect; }
  const Rect& GetDestinationRect() const { return m_DestinationRect; }

  // Seconds a slide stays before the next may replace it.
  float m_SlideTime = 3.0f;

 private:
  // Four passes of lock, Draw, unlock, flip, then one drawn frame counted.
  void DrawPasses(CScreenFrame& screen);
  void ReleaseSlide();

  uint32_t m_SlideStart = 0;
  Rect m_SourceRect;
  Rect m_DestinationRect;
  BlitType* m_BlitType = nullptr;
  CSlideHolder* m_CurrentSlide = nullptr;
};

// Draws the overlays, with their text arguments, onto a frame; null
// restores the overlays' own drawing.
using SlideOverlayDrawer = void (*)(CFrameOverlayOptions& overlays, CFrameInterface& frame,
                                    CStringPairArray* arguments);
void SetSlideOverlayDrawer(SlideOverlayDrawer drawer);
