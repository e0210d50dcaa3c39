/*
 * Turns one object's descriptors into labelled rows on tabbed pages, then routes events and
 * clipboard commands to those rows. The constructor works in passes: rows and labels first, then
 * label widths, then controls, and last the pages enter the tab control; each pass relies on the
 * one before. Replacing a window retires the old one before the new one is built, and the old one
 * stays alive until a later update, so a handler still running in it can finish.
 */
#include "editor/properties/property_window.h"

#include <algorithm>

#include "app/input/keyboard.h"
#include "editor/properties/property_editor.h"
#include "graphics/fonts/font.h"
#include "objects/classes/class_info.h"
#include "objects/classes/object.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/property.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

// Not an owner. Retire and the destructor clear it only while it still names their window, so a
// replaced window deleted later leaves its successor current.
CPropertyWindow* g_Current = nullptr;

constexpr int kLeftShiftScanCode = 42;
constexpr int kRightShiftScanCode = 54;

// Placement codes: the parent's top-left corner; below the reference,
// left edges aligned.
constexpr int kPlaceTopLeft = 1;
constexpr int kPlaceBelowReference = 7;
constexpr int kRightAligned = 2;

bool ShiftHeld() {
  const CKeyboard& keyboard = GetKeyboard();
  return keyboard.IsKeyDown(kLeftShiftScanCode) || keyboard.IsKeyDown(kRightShiftScanCode);
}

// Applied before pages are looked up or named, so an empty category and an explicit "General"
// share one page.
CString PageName(const CString& category) { return category.IsEmpty() ? CString("General") : category; }

}  // namespace

// ---- Pages ----

CPropertyPage::CPropertyPage(CJWindow* parent, const CString& category) : CJContainerWindow(parent, category) {}

// ---- Construction ----

CPropertyWindow::CPropertyWindow(CJWindow* parent, CObject* object, CObject* owner)
    : CJFrameWindow(parent, object->GetClassInfo()->GetName()), m_Object(object), m_Owner(owner) {
  SetTransparent(false);
  AddCloseButton();
  AddTransparencyToggle();
  AddResizeControl();
  // Set before any row is made, so GetCurrent and FindProperty already reach this window from
  // CreateEditor and the later hooks.
  g_Current = this;

  // Sampled once: releasing Shift later changes nothing. It must precede the row loop, because
  // AddProperty reads m_Editable.
  m_Editable = ShiftHeld() || CanSaveObject(owner);
  // Half the toolkit's margin around the pages; the pages keep the full one.
  SetMargin(2 * (GetFontHeight() / 5));

  // Must exist before the rows, since GetPage makes it the parent of each new page.
  m_TabControl = new CJTabControl(this);

  CClassInfo* info = object->GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (property->IsShownInEditor()) property->CreateEditor(this, object, property, property->GetNameString());
  }

  // The labels of a page are all its children so far: one width for all.
  for (const auto& record : m_Pages) {
    // A page whose rows all came without a label text has no labels to equalize.
    if (record->firstLabel != nullptr) record->page->EqualizeSizes(record->firstLabel, record->lastLabel, 0);
    record->page->AssignAcceleratorKeys();
  }

  for (const auto& row : m_Rows) {
    // Read-only on either descriptor disables the row, even in an editable window.
    const bool rowEnabled =
        m_Editable && !row->GetRowDescriptor()->IsReadOnlyInEditor() && !row->GetDescriptor()->IsReadOnlyInEditor();
    // The label goes to the end of its page's children, so the row's
    // controls, each placed right of the last child, follow it.
    if (CJWindow* label = row->GetLabel()) {
      label->GetParent()->SendChildToBack(label);
      label->SetEnabled(rowEnabled);
    }
    row->CreateControls(rowEnabled);
  }
  for (const auto& record : m_Pages) record->page->AssignAcceleratorKeys();

  // Runs while m_Built is still false, so pages first asked for here are added by the loop below.
  object->AddEditorExtras(this);

  for (const auto& record : m_Pages) m_TabControl->AddPage(record->page);
  // Keeps each page from entering the tab control twice: earlier pages were added by the loop
  // above, later ones are added by GetPage itself.
  m_Built = true;
  if (!m_Pages.empty()) m_TabControl->SelectPage(0);
  AddChild(m_TabControl, kPlaceTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // Has to follow AddChild, because FitTabControl measures from the tab control's placed top edge.
  FitTabControl();

  SetVisible(true, false);
  BringChildToFront(m_TabControl);
  object->OnEditorOpened(this);
  // A second walk over the same descriptors: all rows and controls exist now, so a hook may look
  // up the rows of other properties.
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (property->IsShownInEditor()) property->AfterEditorsCreated(this, object);
  }
}

CPropertyWindow::~CPropertyWindow() {
  // The hook runs before the save, so its changes are in place when SaveObject runs, and while the
  // rows still exist. For a retired window all this happens after the successor was built, so the
  // old object's OnEditorClosed follows the new object's OnEditorOpened.
  if (!m_Reopening) m_Object->OnEditorClosed();
  SaveObject(m_Owner);
  m_CustomEditors.clear();
  m_Rows.clear();
  m_LastFocused = nullptr;
  if (g_Current == this) g_Current = nullptr;
}

// ---- Opening and closing ----

CPropertyWindow* CPropertyWindow::GetCurrent() { return g_Current; }

CPropertyWindow* CPropertyWindow::Open(CJWindow* parent, CObject* object, CObject* owner) {
  // Must come before the construction, which overwrites g_Current and with it the only pointer to
  // the old window here.
  if (g_Current != nullptr) g_Current->Retire(false);
  auto* window = new CPropertyWindow(parent, object, owner);
  parent->AddChildOnTop(window, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  return window;
}

CPropertyWindow* CPropertyWindow::Reopen() {
  CJWindow* parent = GetParent();
  if (parent == nullptr) return nullptr;
  // This window is only marked for deletion, so m_Object, m_Owner and m_Rect can still be read
  // below.
  Retire(true);
  auto* window = new CPropertyWindow(parent, m_Object, m_Owner);
  parent->AddChildOnTop(window, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // The new window takes this one's place on the screen.
  window->MoveTo(m_Rect.left, m_Rect.top);
  return window;
}

CPropertyWindow* CPropertyWindow::OpenFor(CObject* object, CObject* owner) {
  CJWindow* parent = GetParent();
  if (parent == nullptr || object == nullptr) return nullptr;
  // Passes false even when the object is the one already shown, so OnEditorClosed still runs,
  // unlike in Reopen.
  Retire(false);
  auto* window = new CPropertyWindow(parent, object, owner);
  parent->AddChildOnTop(window, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  window->MoveTo(m_Rect.left, m_Rect.top);
  return window;
}

void CPropertyWindow::Retire(bool reopening) {
  // Stored rather than acted on, because the hook is decided only when the destructor runs.
  m_Reopening = reopening;
  SetVisible(false, false);
  RequestClose();
  if (g_Current == this) g_Current = nullptr;
}

// ---- Rows and pages ----

void CPropertyWindow::AddProperty(CPropertyEditor* editor, const char* labelText) {
  m_Rows.emplace_back(editor);
  // Looked up before the return below, so a row without a label still gets its page made in order
  // of first use.
  CPropertyPageRecord& record = GetPage(editor->GetRowDescriptor()->GetCategory());
  if (labelText == nullptr) return;

  CString text(labelText);
  // "Size" becomes "Size:". An empty text still makes a label, which GetFocusedProperty needs to
  // find the row; a row without one is never reported as focused.
  text.AppendText(text.IsEmpty() ? " " : ":");
  auto* label = new CJStaticText(record.page, text);
  label->SetTextJustification(kRightAligned);
  // Provisional for rows made during construction: the constructor sets it again once read-only
  // descriptors are taken into account.
  label->SetEnabled(m_Editable);
  const CString& help = editor->GetDescriptor()->GetHelpText();
  if (!help.IsEmpty()) label->SetToolTip(help.GetText(), 1, 0);
  if (CFont* font = GetFont()) {
    // A cap, not a fixed width: shorter labels keep their own width until EqualizeSizes. Without a
    // font there is no cap.
    const int32_t widest = font->GetCStringWidth(kLabelWidthSample);
    if (label->GetWidth() > widest) label->SetWidth(widest);
  }
  if (record.lastLabel == nullptr) {
    record.page->AddChild(label, kPlaceTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
    record.firstLabel = label;
  } else {
    record.page->AddChild(label, kPlaceBelowReference, record.lastLabel, 0, record.page->GetMargin(), kPlacePixels);
  }
  record.lastLabel = label;
  editor->SetLabel(label);
}

void CPropertyWindow::AddCustomEditor(CPropertyWindowExtra* extra) {
  m_CustomEditors.emplace_back(extra);
  const char* category = extra->GetCategory();
  CPropertyPageRecord& record = GetPage(CString(category != nullptr ? category : ""));
  // The last label is null on a page without labels, so Create must accept that.
  extra->Create(record.page, record.lastLabel, m_Object, m_Owner);
}

// The first spelling met is kept: "Physics" followed by "physics" gives one page named "Physics".
// Records are held by pointer, so a returned reference stays valid when m_Pages grows.
CPropertyPageRecord& CPropertyWindow::GetPage(const CString& category) {
  const CString name = PageName(category);
  for (const auto& record : m_Pages)
    if (record->category.CompareNoCase(name) == 0) return *record;
  auto record = std::make_unique<CPropertyPageRecord>();
  record->category = name;
  record->page = new CPropertyPage(m_TabControl, name);
  // Once the window stands, a new page joins the tab control at once,
  // behind the page shown.
  if (m_Built) {
    const int shown = m_TabControl->GetSelection();
    m_TabControl->AddPage(record->page);
    m_TabControl->SelectPage(shown);
  }
  m_Pages.push_back(std::move(record));
  return *m_Pages.back();
}

CJWindow* CPropertyWindow::GetPageWindow(const CPropertyEditor* editor) {
  return GetPage(editor->GetRowDescriptor()->GetCategory()).page;
}

CPropertyEditor* CPropertyWindow::GetRow(int index) const {
  return index >= 0 && index < GetRowCount() ? m_Rows[static_cast<size_t>(index)].get() : nullptr;
}

CPropertyEditor* CPropertyWindow::RowOfLabel(const CJWindow* label) const {
  for (const auto& row : m_Rows)
    if (row->GetLabel() == label) return row.get();
  return nullptr;
}

CPropertyEditor* CPropertyWindow::GetFocusedProperty() {
  if (m_TabControl == nullptr) return nullptr;
  CJWindow* page = m_TabControl->GetPage(m_TabControl->GetSelection());
  if (page == nullptr) return nullptr;
  // With children A, a1, B, b1 (labels in capitals), focusing a1 rotates them to a1, B, b1, A, so
  // the backward walk meets label A first and returns its row.
  for (CJWindow* child = page->GetLastChild(); child != nullptr; child = child->GetPreviousSibling())
    if (CPropertyEditor* row = RowOfLabel(child)) return row;
  return nullptr;
}

void CPropertyWindow::FocusProperty(CPropertyEditor* row) {
  if (row == nullptr || m_TabControl == nullptr) return;
  CJWindow* page = GetPageWindow(row);
  m_TabControl->SelectPageWindow(page);
  BringChildToFront(m_TabControl);
  CJWindow* label = row->GetLabel();
  if (label == nullptr || label->GetParent() != page) return;
  // The controls follow the label in the page's children, wrapping round.
  for (CJWindow* child = label->GetNextSibling() ? label->GetNextSibling() : page->GetFirstChild();
       child != nullptr && child != label;
       child = child->GetNextSibling() ? child->GetNextSibling() : page->GetFirstChild()) {
    if (child->IsTabStop() && child->IsVisible()) {
      page->BringChildToFront(child);
      return;
    }
  }
}

CPropertyEditor* CPropertyWindow::FindProperty(const void* objectData, const CProperty* descriptor, int n) {
  if (g_Current == nullptr) return nullptr;
  for (const auto& row : g_Current->m_Rows) {
    if (row->GetObjectData() != objectData || row->GetDescriptor() != descriptor) continue;
    // n is spent on matches only: with n = 1 the first match lowers it to 0 and the second is
    // returned. A negative n finds nothing.
    if (n-- == 0) return row.get();
  }
  return nullptr;
}

// ---- Overrides ----

void CPropertyWindow::Update(float seconds) {
  // A window on its way out only closes: its rows may describe fields that
  // its replacement has changed already.
  if (!m_CloseRequested) {
    CPropertyEditor* focused = GetFocusedProperty();
    if (focused != m_LastFocused) {
      m_LastFocused = focused;
      // Results are ignored here, unlike in OnEvent, so no editor can keep the change from the
      // others.
      for (const auto& extra : m_CustomEditors) extra->OnEvent(this, 1);
      for (const auto& row : m_Rows) row->OnEvent(this, 1);
    }
  }
  CJFrameWindow::Update(seconds);
}

void CPropertyWindow::OnEvent(CJWindow* source, int code) {
  // A handler may replace this window; deferred deletion keeps both lists alive until the loop is
  // left.
  for (const auto& extra : m_CustomEditors)
    if (extra->OnEvent(source, code)) return;
  for (const auto& row : m_Rows)
    if (row->OnEvent(source, code)) return;
  CJFrameWindow::OnEvent(source, code);
}

bool CPropertyWindow::OnKey(int key) {
  if (CJFrameWindow::OnKey(key)) return true;
  if (key != windowkeys::kEscape) return false;
  // No successor takes over here, so clearing g_Current is left to the destructor.
  RequestClose();
  return true;
}

bool CPropertyWindow::Cut(bool doIt) {
  if (CJFrameWindow::Cut(doIt)) return true;
  CPropertyEditor* row = GetFocusedProperty();
  // The row's flag has the opposite sense: the query Cut(false) arrives as row->Cut(true). Passing
  // doIt unchanged would cut on a mere query. Copy, Paste and Delete follow the same rule.
  return row != nullptr && row->Cut(!doIt);
}

bool CPropertyWindow::Copy(bool doIt) {
  if (CJFrameWindow::Copy(doIt)) return true;
  CPropertyEditor* row = GetFocusedProperty();
  return row != nullptr && row->Copy(!doIt);
}

bool CPropertyWindow::Paste(bool doIt) {
  if (CJFrameWindow::Paste(doIt)) return true;
  CPropertyEditor* row = GetFocusedProperty();
  return row != nullptr && row->Paste(!doIt);
}

bool CPropertyWindow::Delete(bool doIt) {
  if (CJFrameWindow::Delete(doIt)) return true;
  CPropertyEditor* row = GetFocusedProperty();
  return row != nullptr && row->Delete(!doIt);
}

void CPropertyWindow::SetRect(const Rect& rect) {
  CJFrameWindow::SetRect(rect);
  FitTabControl();
}

void CPropertyWindow::FitTabControl() {
  // SetRect can come before the tab control is made or placed; there is nothing to fit then.
  if (m_TabControl == nullptr || m_TabControl->GetParent() != this) return;
  const int32_t margin = GetMargin();
  const Rect tab = m_TabControl->GetRect();
  const int32_t width = std::max(GetWidth() - 2 * margin, 0);
  // A window 300 high with its tab control at 30 and a margin of 4 leaves 266. A window too small
  // for its margins gives 0, not a negative size.
  const int32_t height = std::max(GetHeight() - tab.top - margin, 0);
  if (width != tab.Width() || height != tab.Height()) m_TabControl->SetSize(width, height);
}
