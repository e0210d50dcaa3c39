// CJWindowClassicTheme: the grey bevelled look that needs no data files, the
// fallback theme of the whole toolkit.
//
// Model
// - One default instance, built on first use and destroyed at exit; windows
//   built without a parent before any other default theme is set take it,
//   and it becomes the default theme then. The level editor sets it on
//   itself to keep the classic look whatever skin the game uses.
// - A window built with a parent takes the parent's font from it; nothing
//   else changes, so the window keeps its default colours and spacing.
// - It makes the classic painters: bevelled buttons, labels that draw
//   themselves, frame windows with a title tile and an etched line.
//
// Class record "CJWindowClassicTheme" 0 on "CSkinTheme", creatable, no saved
// properties.
//
// Threads: main thread only.
#pragma once

#include "ui/skin_catalog.h"

class CJWindowClassicTheme : public CSkinTheme {
  DECLARE_CLASS_INFO(CJWindowClassicTheme)
 public:
  // The one default instance.
  static CJWindowClassicTheme* GetDefault();

  // With a parent: the window takes the parent's font.
  void ApplyToWindow(CJWindow* window, CJWindow* parent) override;
  // A new CClassicButtonPainter, CClassicLabelPainter or
  // CClassicFrameWindowPainter (ui/themes/painters.h).
  CButtonPainter* CreateButtonPainter(CJButton* button) override;
  CLabelPainter* CreateLabelPainter(CJWindow* label) override;
  CFrameWindowPainter* CreateFrameWindowPainter(CJWindow* frameWindow) override;
};
