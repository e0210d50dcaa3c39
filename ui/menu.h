// Menus: a horizontal menu bar placed inside a window (CJMenuBar), vertical
// popup menus opened on top of the screen (CJPopupMenu), and their entries:
// CJMenuItem (a text with a command callback, an optional shortcut key and
// an optional sub-menu) and CJMenuSeparator.
//
// Model
// - Menus and entries are ordinary windows. A menu's children are its
//   entries; the front (focused) entry is the one the keys act on. The
//   bar's and the popup's text is "Menu" and is never drawn; both have
//   margin 2, spacing 0 and bevel size 0.
// - Menus are container windows: clipboard commands go to the front entry
//   only, and no tooltip of a window behind shows through a menu.
// - A popup is modal: while it is the front window every press reaches it,
//   and a press outside it closes the chain of open menus.
// - A sub-menu belongs to its entry. Closed, the entry owns it and it is in
//   no window tree; activating the entry opens it on top of the screen (the
//   topmost ancestor) with the entry as its owner; closing hands it back to
//   the entry, not deleted, so it opens again as the same window. A popup
//   without an owner entry (a context menu) is deleted when it closes.
// - An entry owns its command callback. Choosing a command hides the popup
//   that holds it, runs the command when its enabled query allows (a
//   command without a query counts as enabled) and closes every popup of
//   the chain up to the bar, which never closes. A command whose query
//   answers false is not run, but the menus still close. Nothing is
//   reported.
// - Menus refresh the enabled state of their entries from the commands'
//   queries whenever their focus changes.
// - The chain closes after the command has run, so a command must leave
//   the menu that holds its entry alive (a context popup without an owner
//   is deleted by the chain itself). Each menu of the chain reads its owner
//   entry before it closes, since closing may delete it.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/frames/container_window.h"
#include "ui/window/window.h"

class CCallback;
class CJMenuEntry;
class CJPopupMenu;

// ---- Menus ----

// The base of the bar and the popup.
class CJMenu : public CJContainerWindow {
 public:
  // Text "Menu", margin 2, spacing 0, bevel size 0, no owner entry.
  explicit CJMenu(CJWindow* parent);
  // An open sub-menu deleted with the window tree drops out of its entry.
  ~CJMenu() override;

  // The window texture over the whole menu unless its background is
  // transparent, a raised bevel around it, then the entries.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // With an owner entry: hands the menu back to the entry, removed from its
  // parent but not deleted; true. Without one: Close (deleted); true.
  bool TryClose() override;
  // Enter activates the front entry; other keys go to the base.
  bool OnKey(int key) override;
  // Refreshes every entry's enabled state first, then the base.
  void SetFocus(bool focused) override;

  // Opens the sub-menu on top of this menu's parent, to the right of the
  // entry (or on the left side when it does not fit), its bottom aligned
  // with the entry's when it does not fit below; the sub-menu gets the
  // focus. Without a parent the sub-menu goes straight back to its entry.
  virtual void OpenSubMenu(CJMenuEntry* entry, CJMenu* menu);
  // Links and places the entry after the last one.
  virtual void AddItem(CJMenuEntry* entry) = 0;
  // Closes this menu and, through its owner entry, the menus that lead to
  // it, up to one that refuses. True when the whole chain closed (a menu
  // without an owner ends it); false when this menu has no parent or
  // refused.
  virtual bool CloseChain();
  // What the menu does before a command of its entries runs: nothing.
  virtual void HideAfterCommand() {}

  // A separator after the last entry, unless the menu is empty or already
  // ends with one.
  void AddSeparator();
  // The entry that opened this menu as its sub-menu, or none.
  CJMenuEntry* GetOwnerEntry() const { return m_OwnerEntry; }
  void SetOwnerEntry(CJMenuEntry* entry) { m_OwnerEntry = entry; }
  // The front entry, or none when the front child is not an entry.
  CJMenuEntry* GetFrontEntry() const;

 protected:
  CJMenuEntry* m_OwnerEntry = nullptr;
};

// The horizontal bar: entries side by side, drop-downs below them.
class CJMenuBar : public CJMenu {
 public:
  explicit CJMenuBar(CJWindow* parent);

  // Always refuses: the bar stays while its window lives.
  bool TryClose() override { return false; }
  // The base, then taken: presses on the bar never reach what lies behind.
  bool OnMouseDown(int button, SPoint point) override;
  // Left and Right move the focus to the previous or next entry that is a
  // tab stop, wrapping; Enter activates the front entry.
  bool OnKey(int key) override;
  // Below the entry, or above it when the root window is too short; the
  // sub-menu is added on top of the root window.
  void OpenSubMenu(CJMenuEntry* entry, CJMenu* menu) override;
  // The first entry at the top left of the client area, every further one
  // right of the previous, tops aligned.
  void AddItem(CJMenuEntry* entry) override;
};

// The vertical popup: entries one below the other, equally wide.
class CJPopupMenu : public CJMenu {
 public:
  // Modal.
  explicit CJPopupMenu(CJWindow* parent);

  // The base (entries take presses inside them); a press inside the popup
  // is taken, a press outside closes the chain and is taken too.
  bool OnMouseDown(int button, SPoint point) override;
  // Up and Down move the focus to the previous or next tab-stop entry,
  // wrapping; Enter activates the front entry; Escape closes this popup
  // only (it goes back to its owner entry; the menus behind stay open).
  bool OnKey(int key) override;
  // The first entry at the top left, every further one below the previous,
  // left-aligned; then every entry gets the width of the widest.
  void AddItem(CJMenuEntry* entry) override;
  // Hides the popup at once, notifying its parent.
  void HideAfterCommand() override;
};

// ---- Entries ----

// The base of items and separators.
class CJMenuEntry : public CJWindow {
 public:
  CJMenuEntry(CJWindow* parent, const char* text);
  // Deletes the command and the closed sub-menu; an open sub-menu only
  // forgets its owner.
  ~CJMenuEntry() override;

  // Press (left or right button): after the base, an entry with a closed
  // sub-menu that is focused, a tab stop, enabled and under the point is
  // activated, so the sub-menu opens at the press.
  bool OnMouseDown(int button, SPoint point) override;
  // Release (left or right button): after the base, an entry that is
  // focused, a tab stop, enabled and under the point is activated.
  bool OnMouseUp(int button, SPoint point) override;
  // Over a tab-stop entry (enabled or not): highlighted and brought to the
  // front of its menu (taking the focus); taken. Elsewhere the highlight
  // goes; not taken.
  bool OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) override;
  // The base search; when it finds nothing, the closed sub-menu refreshes
  // its enabled states and the search goes on inside it.
  bool OnAltKey(int key) override;
  // Activates the entry; true.
  bool OnAccelerator() override;
  // The command's enabled query, when it has one, sets the enabled flag;
  // then the base.
  void UpdateState() override;

  // Asks the parent menu's CloseChain; false without a parent menu.
  virtual bool CloseMenus();
  // False; separators answer true.
  virtual bool IsSeparator() { return false; }

  // With a closed sub-menu: opens it through the parent menu. Otherwise the
  // parent menu's HideAfterCommand, the command when it is enabled, then
  // CloseMenus.
  void Activate();
  // Deletes the previous closed sub-menu, keeps this one as the closed
  // sub-menu (no longer open when it was) and stores the arrow flag.
  void SetSubMenu(CJPopupMenu* menu, bool arrow);
  // Takes a sub-menu back from the window tree as the closed sub-menu,
  // deleting any other closed one.
  void TakeBackSubMenu(CJMenu* menu);
  // An open sub-menu that goes away on its own.
  void ForgetOpenSubMenu(CJMenu* menu);
  // Replaces (and deletes) the command.
  void SetCommand(CCallback* command);

  CJMenu* GetOpenSubMenu() const { return m_OpenSubMenu; }
  CJMenu* GetClosedSubMenu() const { return m_ClosedSubMenu; }
  bool IsHighlighted() const { return m_Highlighted; }
  bool HasArrow() const { return m_Arrow; }
  // The menu that holds the entry, or none.
  CJMenu* GetParentMenu() const;

 protected:
  bool m_Highlighted = false;
  CJMenu* m_OpenSubMenu = nullptr;
  CCallback* m_Command = nullptr;
  CJMenu* m_ClosedSubMenu = nullptr;
  bool m_Arrow = false;
};

// A text entry with a command.
class CJMenuItem : public CJMenuEntry {
 public:
  // A tab stop that hovers while disabled; owns the command (none allowed).
  // A non-zero shortcut key is shown in the text (SetShortcutKey).
  CJMenuItem(CJWindow* parent, const char* text, CCallback* command, int shortcutKey);

  // Shaded when focused and highlighted; the text at (s, s) with its
  // accelerator underlined; the children; with the arrow, a right-pointing
  // pointer ending at (width - s, s). s = the bevel size.
  void Draw(COffsetClippedProxyFrame* frame) override;
  // Stores the text and sizes the entry to it: text width + 2 s by font
  // height + 2 s.
  void SetText(const CString& text) override;
};

// A line between groups of entries.
class CJMenuSeparator : public CJMenuEntry {
 public:
  // Not a tab stop, disabled, hovers while disabled; 1 x 4 pixels (a popup
  // widens it to its entries).
  explicit CJMenuSeparator(CJWindow* parent);

  // A sunken bevel over the whole separator.
  void Draw(COffsetClippedProxyFrame* frame) override;
  bool IsSeparator() override { return true; }
};
