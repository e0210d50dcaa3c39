// CPropertyWindow: the editor's object inspector. It shows every saved
// property of one object as a labelled row, grouped into pages by
// category, and lets the user change them.
//
// Model
// - Building, in order: the frame (named after the object's class; close
//   button, "T" toggle and resize grip; transparency off) and the current
//   window; the history entry; whether it is editable; margins of
//   2 x (font height / 5); the menu bar; the tab control; the rows; the
//   labels of each page equalised; accelerators before and after the
//   controls; the object's AddEditorExtras; pages taller than the screen
//   window's height - 40 cut to it with a vertical scroll bar; the restored
//   page and offset; the Back button; shown, OnEditorOpened, each
//   descriptor's AfterEditorsCreated; the title "<name> : <class>" from the
//   owner's file; a window taller than that height cut to it.
// - Rows: every descriptor of the object's class whose editor mode is not
//   0 makes its rows through its CreateEditor (the kinds reach their editors
//   through the editor layer's maker), each row calling AddProperty.
// - Labels: AddProperty makes a right-aligned label "<text>:" (" " for an
//   empty text) with the descriptor's help text as its tooltip, cut to the
//   width of "Max Name Length 1234567890:", stacked below the page's
//   previous label; the labels of one page then share the widest width and
//   each row's controls are placed right of its label.
// - Pages: one per category in order of first use, categories compared
//   with ASCII case ignored; an empty category is "General". The pages are
//   the pages of a tab control. A left press in a row's band (the label's
//   height plus half the page margin above and below, any x) focuses the
//   row; the focused row's band is shaded while its page has the focus.
// - Editing: the window is editable when a Shift key is held while it is
//   built, or when the owner's file can be saved (CanSaveObject). A row is
//   enabled when the window is editable and its descriptor's editor mode is
//   not 3.
// - Events of controls go to the custom editors, then to the rows, in
//   order, until one takes them; the rest are the frame window's. Each
//   update, a change of the focused row is sent to every row and custom
//   editor as (the window, 1).
// - Clipboard commands go to the focused control first; when it does not
//   act, to the focused row's editor (its test-only flag the inverse of
//   do-it). Without a focused row they are refused.
// - History: one for the program, up to 100 entries (object, owner, page,
//   scroll offset). A window opened without continuing the history starts
//   it anew; one for the object on top of it pushes nothing and restores
//   the page and offset kept there; any other pushes an entry, dropping the
//   oldest when full. Closing keeps the page and offset in the top entry
//   when it is this window's object. With two entries or more the window
//   has "Back" (Left arrow, or the first extra mouse button): the top entry
//   goes and the window reopens for the one below. ForgetObject empties the
//   history when an object about to be deleted, or anything inside it, is
//   an entry's object or owner, and retires any window that shows it.
// - Menus: "Edit" with "Brows Asset Dependencies" (enabled for an item of
//   a registered catalog; it opens the asset dependency browser on that
//   catalog and item, on top of the window's parent) and "Insert Property   " (the dynamic
//   properties of the class the object does not hold, listing mode 0
//   enabled, 1 disabled, others left out; choosing one adds it at its
//   default and reopens the window); "SourceSafe", empty.
// - One window is current at a time (GetCurrent). Opening a window for an
//   object replaces the current one at once: the new window is built and
//   becomes current, and the old one is hidden and deleted at its next
//   update, so the control whose event asked for the change returns safely.
//   Closing runs the object's OnEditorClosed hook (not when the window
//   closes to reopen itself) and commits the edits (Commit). Every
//   property window shares the placement section "Property Window"
//   (position, shown state, transparency; not the size).
// - Saving: an edit changes the object at once; it reaches the owner's
//   file when the window commits it, which it does as it closes. One call,
//   CommitOwner, writes an owner's file for the window, the editor's menu
//   and the level editor alike, and says when it could not: a box on the
//   screen window names the file and the system's reason ("No space left
//   on device") when it gave one, and the edits stay in memory. A window
//   that its own user closes (close button, Escape) and whose edits could
//   not be saved stays open with its values; one that is replaced or
//   closed with the editor goes, after saying so.
// - The window is kept inside the screen window where it opens, and the
//   wheel over a page that scrolls scrolls it as its bar would.
// - The window does not own the object or the owner; they must outlive it
//   or be forgotten (ForgetObject) before they are deleted.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/string.h"
#include "ui/frames/container_window.h"
#include "ui/frames/frame_window.h"

class CJButton;
class CJMenuBar;
class CJScrollBar;
class CJTabControl;
class CObject;
class CProperty;
class CPropertyEditor;
class CPropertyWindow;
class CPropertyWindowExtra;

// A page of the window: a plain container named after its category. A left
// press that no child takes inside a row's band focuses that row, and the
// focused row's band is shaded while the page has the focus.
class CPropertyPage : public CJContainerWindow {
 public:
  CPropertyPage(CPropertyWindow* window, const CString& category);

  // The vertical bar of a page taller than the screen allows (none
  // otherwise); it follows the page's height.
  void SetScrollBar(CJScrollBar* bar) { m_ScrollBar = bar; }
  CJScrollBar* GetScrollBar() const { return m_ScrollBar; }
  // The band of the row whose label is given, in the page's own
  // coordinates.
  Rect BandOf(CJWindow* label);

  void Draw(COffsetClippedProxyFrame* frame) override;
  bool OnMouseDown(int button, SPoint point) override;
  // On a page with a bar the wheel moves the bar, unless the focused
  // control under the pointer takes it; other pages as any window.
  bool OnMouseWheel(int notches, SPoint point) override;
  void SetRect(const Rect& rect) override;
  void RemoveChild(CJWindow* child) override;

 private:
  CPropertyWindow* m_Window;
  CJScrollBar* m_ScrollBar = nullptr;
};

// One page: its category (as first met), its first and last row labels
// (null until a label is added) and its window, which belongs to the tab
// control once the window is built.
struct CPropertyPageRecord {
  CString category;
  CJWindow* firstLabel = nullptr;
  CJWindow* lastLabel = nullptr;
  CPropertyPage* page = nullptr;
};

// The program's one history of property windows.
struct PropertyWindowHistoryEntry {
  CObject* object = nullptr;
  CObject* owner = nullptr;
  int32_t page = 0;     // selected page index
  int32_t scrollY = 0;  // that page's vertical scroll offset, pixels
};

class PropertyWindowHistory {
 public:
  static constexpr int kCapacity = 100;
  int GetCount() const { return m_Count; }
  const PropertyWindowHistoryEntry& Get(int index) const { return m_Entries[static_cast<size_t>(index)]; }
  PropertyWindowHistoryEntry& Get(int index) { return m_Entries[static_cast<size_t>(index)]; }
  PropertyWindowHistoryEntry* Top() { return m_Count > 0 ? &m_Entries[static_cast<size_t>(m_Count - 1)] : nullptr; }
  void Clear() { m_Count = 0; }
  void Pop() {
    if (m_Count > 0) --m_Count;
  }
  // Appends the entry; when full, the oldest is dropped first.
  void Push(const PropertyWindowHistoryEntry& entry);

 private:
  PropertyWindowHistoryEntry m_Entries[kCapacity];
  int m_Count = 0;
};

class CPropertyWindow : public CJFrameWindow {
 public:
  // The label text every label is cut to.
  static constexpr const char* kLabelWidthSample = "Max Name Length 1234567890:";
  // The placement section every property window shares.
  static constexpr const char* kPlacementSection = "Property Window";
  // Pages and windows stay this many pixels shorter than the screen window.
  static constexpr int32_t kScreenHeightAllowance = 40;
  // The mouse button that acts as Back: the first extra button.
  static constexpr int kBackMouseButton = 3;

  // ---- Opening and closing ----
  // Builds the whole window for the object, whose file is the owner's,
  // and makes it current (see the Model for the order). Without
  // continueHistory the history starts anew. The caller adds it to the
  // parent (Open does).
  CPropertyWindow(CJWindow* parent, CObject* object, CObject* owner, bool continueHistory);
  // OnEditorClosed (unless reopening or the object was forgotten), the
  // page and offset kept in the history, the rows and custom editors
  // deleted; no longer current. Nothing here saves: Close committed the
  // edits.
  ~CPropertyWindow() override;

  // The current window, or null.
  static CPropertyWindow* GetCurrent();
  // Replaces the current window (see the Model) by a new one for the
  // object, added on top of the parent at the saved placement; the new
  // window.
  static CPropertyWindow* Open(CJWindow* parent, CObject* object, CObject* owner, bool continueHistory = true);
  // A new window for the same object and owner replaces this one, without
  // this one's OnEditorClosed hook; history continued.
  CPropertyWindow* Reopen();
  // A new window for another object (owner as given) replaces this one;
  // history continued.
  CPropertyWindow* OpenFor(CObject* object, CObject* owner);
  // Back: with two entries or more and the window visible, the top entry
  // goes and a window for the entry below replaces this one (its page and
  // offset restored). The new window, or null when nothing happened.
  CPropertyWindow* GoBack();
  // Closes the window from inside its own events: hidden at once, no
  // longer current, deleted at its next update. `reopening` skips the
  // OnEditorClosed hook.
  void Retire(bool reopening);
  // Whether this window is on its way out (replaced or asked to close).
  bool IsClosing() const { return m_CloseRequested; }

  // ---- Saving ----
  // The title of the box that says a save failed.
  static constexpr const char* kNotSavedTitle = "Not Saved";
  // Writes the file that holds the owner (SaveObject). True when it was
  // written or was already as the owner is, and when no file holds the
  // owner (there is nothing to write). A set of the player's own has the way
  // cleared first (ClearWayForRoundSetSave, round_set.h): an entry moved
  // aside is said once in a box, one that cannot be moved is why the save
  // is not made. Otherwise false, and a message box
  // on the screen window names the file; the owner in memory keeps every
  // change. An owner noted on disk (below) that is unchanged since is not
  // written at all: nothing is said of a file that cannot be written until
  // a change cannot be saved.
  static bool CommitOwner(CObject* owner);
  // Notes the owner as its file holds it: its text now, unless it was noted
  // before (an owner whose changes could not be saved stays changed). A
  // commit that writes the owner notes it again. The level editor notes
  // the owner of each round it opens on.
  static void NoteOwnerOnDisk(CObject* owner);
  // Commits this window's edits: the owner's file, for a window that took
  // edits (an editable one) and whose owner has not been forgotten. A
  // window opened with Shift on a file that cannot be written commits only
  // when the owner changed while it was open. True when nothing was left
  // unsaved.
  bool Commit();

  // ---- History ----
  static PropertyWindowHistory& GetHistory();
  // Called before the object is deleted: see the Model.
  static void ForgetObject(CObject* object);

  // ---- Rows and pages ----
  // Appends the row; with a label text, makes its label (see the Model)
  // on the row's page. Called by the editors while the window is built.
  void AddProperty(CPropertyEditor* editor, const char* labelText);
  // Appends the custom editor (owned) and calls its Create with its page.
  void AddCustomEditor(CPropertyWindowExtra* extra);
  // The page of a category, made on first use.
  CPropertyPageRecord& GetPage(const CString& category);
  // The page of the row descriptor's category of the editor.
  CJWindow* GetPageWindow(const CPropertyEditor* editor);
  // The row that holds the focus on the selected page, or null: the last
  // child of the page (searching towards the first) that is a row's label
  // names it, since giving a control the focus rotates the page's children
  // so that the label before it comes last.
  CPropertyEditor* GetFocusedProperty();
  // Selects the row's page and gives the focus to the first tab stop after
  // the row's label.
  void FocusProperty(CPropertyEditor* row);
  // In the current window, the n-th row (from 0) of the object data and
  // descriptor; null when there is none.
  static CPropertyEditor* FindProperty(const void* objectData, const CProperty* descriptor, int n);
  // The row whose label is the window, or null.
  CPropertyEditor* RowOfLabel(const CJWindow* label) const;

  // ---- What the window shows ----
  CObject* GetObject() const { return m_Object; }
  CObject* GetOwner() const { return m_Owner; }
  bool IsEditable() const { return m_Editable; }
  int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
  CPropertyEditor* GetRow(int index) const;
  int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
  const CPropertyPageRecord& GetPageRecord(int index) const { return *m_Pages[static_cast<size_t>(index)]; }
  CJTabControl* GetTabControl() const { return m_TabControl; }
  CJMenuBar* GetMenuBar() const { return m_MenuBar; }
  CJButton* GetBackButton() const { return m_BackButton; }

  // ---- Overrides of the window ----
  // A change of the focused row is announced, then the frame window's
  // update.
  void Update(float seconds) override;
  // Back (code 0), then custom editors, then rows, then the frame window.
  void OnEvent(CJWindow* source, int code) override;
  // Escape not used by a child closes the window.
  bool OnKey(int key) override;
  // Closing by the window's own user: the edits are committed first; when
  // they cannot be saved the window stays open (false). A window that was
  // replaced closes whatever the save answers.
  bool TryClose() override;
  // Commits the edits (saying when they could not be saved), then goes.
  void Close() override;
  // Over a page that scrolls, the wheel the page's children leave moves
  // its bar; the wheel over the window never reaches the windows behind.
  bool OnMouseWheel(int notches, SPoint point) override;
  // The first extra mouse button is Back; the rest is the frame window's.
  bool OnMouseDown(int button, SPoint point) override;
  bool Cut(bool doIt) override;
  bool Copy(bool doIt) override;
  bool Paste(bool doIt) override;
  bool Delete(bool doIt) override;
  // The menu bar keeps the width less two margins; the tab control that
  // width and the height below its top less one margin.
  void SetRect(const Rect& rect) override;
  // A child leaving the window is forgotten.
  void RemoveChild(CJWindow* child) override;

 private:
  // The menus of step 5.
  void BuildMenus();
  // "Insert Property   ": adds the dynamic property and reopens.
  void InsertDynamicProperty(CProperty* property);
  // "Brows Asset Dependencies": an asset dependency browser on the
  // object's catalog and item, on top of this window's parent.
  void BrowseAssetDependencies();
  // Pages taller than the limit get their bar; then into the tab control.
  void AddPagesToTabControl(int32_t heightLimit);
  // The title "<name> : <class>" from the owner's file.
  void MakeTitle();
  // The height pages and the window are cut to.
  int32_t HeightLimit() const;
  // Records the page and offset in the top entry when it is this window's.
  void KeepPlaceInHistory();
  // Adds a newly built window to the parent at the saved placement, or at
  // `at` (parent coordinates) when given, inside the screen window.
  static void Attach(CJWindow* parent, CPropertyWindow* window, const SPoint* at = nullptr);
  // Moves the window so that all of it lies inside the screen window (its
  // top-left corner when it is larger than the screen).
  void KeepInsideScreen();
  // Whether the forgotten object is, or holds, what this window shows.
  void Forget(const std::vector<CObject*>& gone);
  // The tab control's size from the window's client area.
  void FitControls();

  CJWindow* m_Host;  // the parent the window was built for
  CObject* m_Object;
  CObject* m_Owner;
  bool m_Editable = false;
  bool m_Reopening = false;
  bool m_ObjectGone = false;  // forgotten: no hooks on the object
  bool m_OwnerGone = false;   // forgotten: the owner is not saved
  bool m_PlaceKept = false;   // the history has this window's page
  bool m_Committed = false;   // the edits have gone to the owner's file
  // The owner's text when the window opened, kept only for a window opened
  // with Shift on a file that cannot be written.
  std::unique_ptr<uint8_t[]> m_OwnerAtOpen;
  uint32_t m_OwnerAtOpenSize = 0;
  bool m_Retired = false;     // replaced or forgotten: goes at its next update
  bool m_Built = false;       // the pages are in the tab control
  int32_t m_RestorePage = 0;
  int32_t m_RestoreScrollY = 0;
  std::vector<std::unique_ptr<CPropertyEditor>> m_Rows;
  std::vector<std::unique_ptr<CPropertyWindowExtra>> m_CustomEditors;
  std::vector<std::unique_ptr<CPropertyPageRecord>> m_Pages;
  CPropertyEditor* m_LastFocused = nullptr;
  CJMenuBar* m_MenuBar = nullptr;
  CJButton* m_BackButton = nullptr;
  CJTabControl* m_TabControl = nullptr;
};
