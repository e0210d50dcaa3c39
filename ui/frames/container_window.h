// CJContainerWindow: a window that keeps clipboard commands and tooltips
// inside itself. Frame windows and menus build on it.
//
// Model
// - Cut, Copy, Paste and Delete go to the front (focused) child only, never
//   to the children behind it; without children nothing acts (false).
// - A tooltip query that reaches the container (no child under the pointer
//   had a tooltip) hides the root's tooltip and ends there (true), so the
//   tooltips of the windows behind or around it never show through it.
// - It adds no state; without a root window the tooltip query only answers.
//
// Threads: main thread only.
#pragma once

#include "foundation/text/string.h"
#include "ui/window/window.h"

class CJContainerWindow : public CJWindow {
 public:
  // The window construction; nothing more.
  CJContainerWindow(CJWindow* parent, const char* text) : CJWindow(parent, text) {}
  CJContainerWindow(CJWindow* parent, const CString& text) : CJWindow(parent, text) {}

  // ---- Clipboard commands: the front child's answer, false without one ----
  bool Cut(bool doIt) override;
  bool Copy(bool doIt) override;
  bool Paste(bool doIt) override;
  bool Delete(bool doIt) override;

  // ---- Tooltips ----
  // Asks the root for the empty tooltip of mode 0 and answers true.
  bool UpdateToolTip(SPoint point) override;
};
