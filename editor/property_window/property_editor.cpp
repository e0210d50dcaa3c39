/*
 * Carries a row's value to and from the clipboard as text. Reading goes through ValueText, writing
 * through SetValueFromText and then Refresh, so the controls show what the field holds afterwards.
 * Cut joins Copy and Delete.
 */
#include "editor/property_window/property_editor.h"

#include "editor/property_window/property_window.h"
#include "foundation/system/clipboard.h"
#include "objects/properties/property.h"
#include "ui/window/window.h"

CPropertyEditor::CPropertyEditor(CProperty* descriptor, const CProperty* rowDescriptor, CPropertyWindow* window,
                                 void* objectData)
    : m_Window(window), m_ObjectData(objectData), m_Descriptor(descriptor), m_RowDescriptor(rowDescriptor) {}

CPropertyEditor::~CPropertyEditor() = default;

// ---- Clipboard commands over the text form ----

CString CPropertyEditor::ValueText() {
  CString text;
  m_Descriptor->ToString(m_ObjectData, text);
  return text;
}

bool CPropertyEditor::Cut(bool testOnly) {
  // Copy runs first, so a value with empty text ends the cut before anything is cleared.
  if (!IsEditable() || !Copy(testOnly)) return false;
  Delete(testOnly);
  return true;
}

bool CPropertyEditor::Copy(bool testOnly) {
  if (!IsEditable()) return false;
  const CString text = ValueText();
  if (text.IsEmpty()) return false;
  if (!testOnly) GetClipboard().SetText(text);
  return true;
}

bool CPropertyEditor::Paste(bool testOnly) {
  if (!IsEditable()) return false;
  CString text;
  if (!GetClipboard().GetText(text)) return false;
  if (!testOnly) {
    SetValueFromText(text);
    Refresh();
  }
  // True means the text was handed to FromString, not that the field accepted it.
  return true;
}

bool CPropertyEditor::Delete(bool testOnly) {
  if (!IsEditable() || ValueText().IsEmpty()) return false;
  if (!testOnly) {
    SetValueFromText(CString());
    Refresh();
  }
  return true;
}

// ---- Shared helpers ----

void CPropertyEditor::SetValueFromText(const CString& text) { m_Descriptor->FromString(m_ObjectData, text, nullptr); }

// Null also when the window has no parent; nothing is retired then.
CPropertyWindow* CPropertyEditor::ReopenWindow() { return m_Window ? m_Window->Reopen() : nullptr; }

// GetPage makes the category's page if none exists yet.
CJWindow* CPropertyEditor::GetCategoryPage() { return m_Window ? m_Window->GetPageWindow(this) : nullptr; }

namespace propertyrows {

// Call order gives the order from left to right, so the row's label must be the page's last child
// before the first call.
void AddRight(CJWindow* page, CJWindow* control, int code) {
  page->AddChild(control, code, nullptr, kPlaceDefault, kPlaceDefault, 0);
}

void Retire(CJWindow* control) {
  if (control == nullptr) return;
  control->SetVisible(false, false);
  control->RequestClose();
}

}  // namespace propertyrows
