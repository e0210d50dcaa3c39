// CWindowFadeIn, CWindowFadeOut: animators that change the opacity of the
// window they are added to as a child.
//
// Model
// - An animator is an empty window without size; its parent is the window
//   it fades (add it with kPlaceNoGrow so the window keeps its size).
//   Each Update moves the parent's opacity by the elapsed time times the
//   rate (1 / seconds, negative for a fade-out), kept within 0 to 1, and
//   counts the remaining time down.
// - A fade-in closes itself when its time is up; the window stays.
// - A fade-out closes its window as soon as the opacity would reach 0, and
//   at the latest when its time is up, so rounding that leaves the opacity
//   just above 0 never keeps the window open; it closes itself then too.
// - Without a parent only the time runs.
//
// Threads: main thread only.
#pragma once

#include "ui/window/window.h"

class CWindowFadeIn : public CJWindow {
 public:
  // The parent's opacity rises from where it is to 1 over the seconds.
  explicit CWindowFadeIn(float seconds);
  void Update(float seconds) override;

 private:
  float m_Rate;
  float m_Remaining;
};

class CWindowFadeOut : public CJWindow {
 public:
  // The parent's opacity falls to 0 over the seconds, then the parent
  // closes.
  explicit CWindowFadeOut(float seconds);
  void Update(float seconds) override;

 private:
  float m_Rate;
  float m_Remaining;
};
