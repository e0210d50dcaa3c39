// CJTabControl: one of several page windows shown at a time under a row of
// tabs labelled with the pages' texts. Dialogs with pages fill it with
// pages; a click on a tab or Ctrl+Tab switches pages with the switch sound.
//
// Model
// - The pages are ordinary children of the control, kept besides in the
//   order they were added; the control only shows one, hides the others
//   and draws the tabs. Deleting the control deletes them as children.
// - Each page sits below the tab row (at the tab height; at the top when
//   the tabs are not shown) and is as large as the control's client area
//   less the tab row; SetRect keeps them so.
// - The tabs are laid out from the left, each as wide as its page's text
//   plus the bevel on both sides; when they do not fit the client width
//   they overlap evenly so that the last one ends at the right edge. A
//   later tab covers an earlier one, and the selected tab covers both its
//   neighbours.
// - The selected index changes only through SetSelection, which plays
//   "UI/Button Switch.wav" unless asked to be quiet. Nothing changes when
//   the index is already selected or names no page.
// - Switching pages sends no window event: pages are shown and hidden
//   without notification, and the new page is brought to the front, which
//   gives it the focus when the control has it.
// - Adding a page hides only the page added just before it, so a page that
//   was selected earlier stays shown as well.
// - A page that closes itself or is removed leaves the page list, so the
//   control never keeps a page it no longer holds.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/frame/rect.h"
#include "ui/window/window.h"

class CJTabControl : public CJWindow {
 public:
  // ---- Construction ----
  // Tabs shown, no pages, margin 0, a tab stop; the text "~CJTabControl"
  // is never drawn. The parent only lends its theme.
  explicit CJTabControl(CJWindow* parent);
  // The page list goes; the pages die as children.
  ~CJTabControl() override;

  // ---- Pages ----
  // Adds the page as a child below the tab row, hides the page added just
  // before it, selects it (quietly), lays the tabs out and gives every
  // child the widest width. Answers the page's index.
  int AddPage(CJWindow* page);
  // SetSelection without sound.
  void SelectPage(int index);
  // SelectPage of that page's index; nothing when it is not a page.
  void SelectPageWindow(CJWindow* page);
  // Shows the page of the index (without notification) and brings it to
  // the front, hides the page shown before and stores the index; unless
  // quiet, plays the switch sound first. Nothing when the index is already
  // selected or out of range.
  void SetSelection(int index, bool quiet);
  // The first child whose text equals the text; none when absent.
  CJWindow* FindPage(const char* text);
  // Grows the control to fit each child in turn, with its own margin.
  void GrowToFitPages();
  // Shows or hides the tab row; the tab height becomes 0 without it. Pages
  // added later are placed at the new tab height.
  void SetShowTabs(bool show);

  int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
  // None out of range.
  CJWindow* GetPage(int index) const;
  int GetSelection() const { return m_Selected; }
  // Font height + twice the bevel size + 2 with tabs, else 0.
  int32_t GetTabHeight() const { return m_TabHeight; }
  // How far neighbouring tabs overlap; 0 when they fit.
  int32_t GetTabOverlap() const { return m_TabOverlap; }
  // The tab's rectangle in the control's coordinates; empty out of range
  // or while the tabs are hidden and were never laid out.
  Rect GetTabRect(int index) const;

  // ---- CJWindow ----
  // The tabs, then the shown page, then the bevel round the page area,
  // open under the selected tab.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // A left press in the tab row selects the tab under it (the later tab
  // where two overlap), with the sound, and is taken.
  bool OnMouseDown(int button, SPoint point) override;
  // Ctrl+Tab selects the next page, Ctrl+Shift+Tab the previous one, both
  // wrapping round, with the sound; taken.
  bool OnKey(int key) override;
  // The base SetRect; then the tabs are laid out again and every page gets
  // the client size less the tab row.
  void SetRect(const Rect& rect) override;
  // A page that leaves (closed or taken away) leaves the page list too; when
  // it was the selected one, the page now at its index (or the last one) is
  // selected quietly.
  void RemoveChild(CJWindow* child) override;

 private:
  // The tab rectangles and the overlap from the pages' text widths.
  void LayoutTabs();
  // The index of a page window; -1 when it is not one.
  int IndexOf(CJWindow* page) const;

  bool m_ShowTabs = true;
  std::vector<CJWindow*> m_Pages;
  std::vector<Rect> m_TabRects;
  int32_t m_TabHeight = 0;
  int m_Selected = 0;
  int32_t m_TabOverlap = 0;
};
