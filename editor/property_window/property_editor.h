// The two kinds of editor a property window drives: the row editor
// CPropertyEditor, one per shown property (or per element, count and add
// row of an array), and the custom editor CPropertyWindowExtra, which an
// object adds to a page of its own window.
//
// Model
// - A row edits one field: object data (the record: the edited object, an
//   embedded member, an array element or a dynamic-value block) plus its
//   descriptor's offset. The row descriptor chooses the page (its
//   category); for nested rows it is the outermost property, so that every
//   row of one property sits on one page.
// - The window owns its rows and deletes them when it closes; a row's
//   controls are children of its page and die with it.
// - CreateControls places the controls right of the row's label (placement
//   code 14, each right of the one before); controls that change the value
//   are enabled only when the row is. Events of every control reach every
//   row through OnEvent, which answers true only for its own controls:
//   code 0 is a click or a final choice, code 1 a committed change. The
//   window also sends (itself, 1) to every row when the focused row
//   changes.
// - The four clipboard commands: with testOnly they only answer whether
//   they would act. The shared forms below move the value's text form
//   (ToString / FromString) through the system clipboard's text, for kinds
//   whose IsEditable is true; every one is refused while IsEditable is
//   false, also when only asked.
// - A row whose change alters which rows exist asks the window to reopen
//   (ReopenWindow): a new window for the same object and owner replaces it
//   at once, and the old one (this row with it) is hidden and deleted at
//   its next update, so the control whose event asked may still return
//   through its own code.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/window/window.h"

class CJWindow;
class CObject;
class CProperty;
class CPropertyWindow;

class CPropertyEditor {
 public:
  // ---- Construction ----
  // No label yet: CPropertyWindow::AddProperty sets it.
  CPropertyEditor(CProperty* descriptor, const CProperty* rowDescriptor, CPropertyWindow* window, void* objectData);
  CPropertyEditor(const CPropertyEditor&) = delete;
  CPropertyEditor& operator=(const CPropertyEditor&) = delete;
  // The controls belong to the page and stay.
  virtual ~CPropertyEditor();

  // ---- The row's operations ----
  // Makes the controls on the category page (see the header comment) and
  // shows the current value.
  virtual void CreateControls(bool enabled) = 0;
  // True when the source is one of this row's controls and the event was
  // handled.
  virtual bool OnEvent(CJWindow* source, int code) = 0;
  // IsEditable and Copy (testOnly), then Delete (testOnly); true.
  virtual bool Cut(bool testOnly);
  // The text form to the clipboard as text; refused for an empty text.
  virtual bool Copy(bool testOnly);
  // The clipboard's text through FromString, then Refresh; refused
  // without text.
  virtual bool Paste(bool testOnly);
  // The empty text through FromString, then Refresh; refused when the text
  // form is empty already.
  virtual bool Delete(bool testOnly);
  // Whether the clipboard commands act on this row; false here.
  virtual bool IsEditable() { return false; }
  // Enables or disables the controls that change the value.
  virtual void SetEnabled(bool enabled) = 0;
  // Shows the field's value without reporting a change.
  virtual void Refresh() = 0;

  // ---- Shared helpers ----
  // FromString of the descriptor with the text and no file.
  void SetValueFromText(const CString& text);
  // Replaces the window by a new one for the same object and owner (see
  // the header comment); the new window, null without a window.
  CPropertyWindow* ReopenWindow();
  // The page of the row descriptor's category.
  CJWindow* GetCategoryPage();

  // ---- Fields ----
  CJWindow* GetLabel() const { return m_Label; }
  void SetLabel(CJWindow* label) { m_Label = label; }
  CPropertyWindow* GetWindow() const { return m_Window; }
  void* GetObjectData() const { return m_ObjectData; }
  CProperty* GetDescriptor() const { return m_Descriptor; }
  const CProperty* GetRowDescriptor() const { return m_RowDescriptor; }

 protected:
  // The descriptor's text form of the field.
  CString ValueText();

  CJWindow* m_Label = nullptr;
  CPropertyWindow* m_Window;
  void* m_ObjectData;
  CProperty* m_Descriptor;
  const CProperty* m_RowDescriptor;
};

class CPropertyWindowExtra {
 public:
  // The page the editor goes on: null or empty means "General". The text
  // is static and not owned.
  explicit CPropertyWindowExtra(const char* category) : m_Category(category) {}
  CPropertyWindowExtra(const CPropertyWindowExtra&) = delete;
  CPropertyWindowExtra& operator=(const CPropertyWindowExtra&) = delete;
  virtual ~CPropertyWindowExtra() = default;

  // Called at once by CPropertyWindow::AddCustomEditor with the page of
  // the category, the last row label on it (null when none), the edited
  // object and the window's owner object.
  virtual void Create(CJWindow* page, CJWindow* lastLabel, CObject* object, CObject* owner) = 0;
  // Offered every control event before the rows; true when taken.
  virtual bool OnEvent(CJWindow* source, int code) = 0;

  const char* GetCategory() const { return m_Category; }

 private:
  const char* m_Category;
};

// Text and placement shared by the row editors.
namespace propertyrows {

// Adds the control to the page right of the page's last child.
void AddRight(CJWindow* page, CJWindow* control, int code = placecodes::kRightOfPreviousTop);
// Hides the control at once and deletes it at the page's next update: a
// control may be replaced from inside its own event.
void Retire(CJWindow* control);

}  // namespace propertyrows
