/*
 * Edits a text field in one box, which CreateControls fills from the field's text and OnEvent
 * writes back when a change is committed.
 */
#include "editor/property_window/value_rows/text_editors.h"

#include "foundation/text/localization.h"
#include "objects/properties/property.h"
#include "ui/controls/text_controls/edit_box.h"

CTextPropertyEditor::CTextPropertyEditor(CProperty& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window,
                                         void* objectData)
    : CPropertyEditor(&descriptor, rowDescriptor, window, objectData) {}

void CTextPropertyEditor::CreateControls(bool enabled) {
  CJWindow* page = GetCategoryPage();
  const CString text = ValueText();
  if (!text.IsEmpty()) {
    // The box is built with the text already in it, so no Refresh is needed at the end.
    m_EditBox = new CJEditBox(page, text);
    m_EditBox->ShrinkToText(kWidthSample);
  } else {
    m_EditBox = new CJEditBox(page, kEmptyWidthSample);
    m_EditBox->ClearText();
  }
  m_EditBox->SetEnabled(enabled);
  propertyrows::AddRight(page, m_EditBox);
}

bool CTextPropertyEditor::OnEvent(CJWindow* source, int code) {
  if (source == nullptr || source != m_EditBox || code != 1) return false;
  // The earlier state is remembered and put back, so a check that was already off stays off.
  const bool checking = CLocalizationTable::IsTokenCheckEnabled();
  CLocalizationTable::SetTokenCheckEnabled(false);
  SetValueFromText(m_EditBox->GetTextString());
  CLocalizationTable::SetTokenCheckEnabled(checking);
  return true;
}

void CTextPropertyEditor::SetEnabled(bool enabled) {
  if (m_EditBox) m_EditBox->SetEnabled(enabled);
}

void CTextPropertyEditor::Refresh() {
  // Replaces the text only; the width chosen in CreateControls is not worked out again here.
  if (m_EditBox) m_EditBox->SetText(ValueText());
}
