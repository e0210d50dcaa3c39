// CPropertyWindow: the editor's object inspector. It shows every saved
// property of one object as a labelled row, grouped into pages by
// category, and lets the user change them.
//
// Model
// - Rows: every descriptor of the object's class whose editor mode is not
//   0 makes its rows through its CreateEditor (the kinds reach their editors
//   through the editor layer's maker), each row calling AddProperty. After
//   every row exists, each shown descriptor's AfterEditorsCreated runs.
// - Labels: AddProperty makes a right-aligned label "<text>:" (" " for an
//   empty text) with the descriptor's help text as its tooltip, cut to the
//   width of "Max Name Length 1234567890:", stacked below the page's
//   previous label; the labels of one page then share the widest width and
//   each row's controls are placed right of its label.
// - Pages: one per category in order of first use, categories compared
//   with ASCII case ignored; an empty category is "General". The pages are
//   the pages of a tab control.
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
// - One window is current at a time (GetCurrent). Opening a window for an
//   object replaces the current one at once: the new window is built and
//   becomes current, and the old one is hidden and deleted at its next
//   update, so the control whose event asked for the change returns safely.
//   Closing runs the object's OnEditorClosed hook (not when the window
//   closes to reopen itself) and saves the owner (SaveObject).
// - The window does not own the object or the owner; they must outlive it.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/string.h"
#include "ui/frames/container_window.h"
#include "ui/frames/frame_window.h"

class CJTabControl;
class CObject;
class CProperty;
class CPropertyEditor;
class CPropertyWindowExtra;

// A page of the window: a plain container named after its category.
class CPropertyPage : public CJContainerWindow {
 public:
  CPropertyPage(CJWindow* parent, const CString& category);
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

class CPropertyWindow : public CJFrameWindow {
 public:
  // The label text every label is cut to.
  static constexpr const char* kLabelWidthSample = "Max Name Length 1234567890:";

  // ---- Opening and closing ----
  // Builds the whole window for the object, whose file is the owner's,
  // and makes it current. The caller adds it to the parent (Open does).
  CPropertyWindow(CJWindow* parent, CObject* object, CObject* owner);
  // OnEditorClosed (unless reopening), SaveObject of the owner, the rows
  // and custom editors deleted; no longer current.
  ~CPropertyWindow() override;

  // The current window, or null.
  static CPropertyWindow* GetCurrent();
  // Replaces the current window (see the Model) by a new one for the
  // object, added on top of the parent; the new window.
  static CPropertyWindow* Open(CJWindow* parent, CObject* object, CObject* owner);
  // A new window for the same object and owner replaces this one, without
  // this one's OnEditorClosed hook.
  CPropertyWindow* Reopen();
  // A new window for another object (owner as given) replaces this one.
  CPropertyWindow* OpenFor(CObject* object, CObject* owner);
  // Whether this window is on its way out (replaced or asked to close).
  bool IsClosing() const { return m_CloseRequested; }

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

  // ---- What the window shows ----
  CObject* GetObject() const { return m_Object; }
  CObject* GetOwner() const { return m_Owner; }
  bool IsEditable() const { return m_Editable; }
  int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
  CPropertyEditor* GetRow(int index) const;
  int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
  const CPropertyPageRecord& GetPageRecord(int index) const { return *m_Pages[static_cast<size_t>(index)]; }
  CJTabControl* GetTabControl() const { return m_TabControl; }

  // ---- Overrides of the window ----
  // A change of the focused row is announced, then the frame window's
  // update.
  void Update(float seconds) override;
  // Custom editors, then rows, then the frame window.
  void OnEvent(CJWindow* source, int code) override;
  // Escape not used by a child closes the window.
  bool OnKey(int key) override;
  bool Cut(bool doIt) override;
  bool Copy(bool doIt) override;
  bool Paste(bool doIt) override;
  bool Delete(bool doIt) override;
  // The tab control keeps the client width and height.
  void SetRect(const Rect& rect) override;

 private:
  // Hides the window and has it deleted at its next update; it stops being
  // current. `reopening` skips the OnEditorClosed hook.
  void Retire(bool reopening);
  // The row whose label is the window, or null.
  CPropertyEditor* RowOfLabel(const CJWindow* label) const;
  // The tab control's size from the window's client area.
  void FitTabControl();

  CObject* m_Object;
  CObject* m_Owner;
  bool m_Editable = false;
  bool m_Reopening = false;
  bool m_Built = false;  // the pages are in the tab control
  std::vector<std::unique_ptr<CPropertyEditor>> m_Rows;
  std::vector<std::unique_ptr<CPropertyWindowExtra>> m_CustomEditors;
  std::vector<std::unique_ptr<CPropertyPageRecord>> m_Pages;
  CPropertyEditor* m_LastFocused = nullptr;
  CJTabControl* m_TabControl = nullptr;
};
