/*
 * Holds the text by which a script points at bricks, lets the editor edit it through a brick-name
 * row, and compares it with a brick's own name.
 */
#include "bricks/scripts/script_reference.h"

#include "bricks/base/brick_base.h"
#include "objects/classes/class_info.h"
#include "objects/properties/editing/property_editor_maker.h"

IMPLEMENT_CLASS_INFO(CScriptReferenceToTarget, CObject, 1.0f)
void CScriptReferenceToTarget::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CBrickNameProperty("Name", PROPERTY_FIELD(CScriptReferenceToTarget, m_Name), EDIT_EDITABLE));
}

void CBrickNameProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page,
                                      const CString& label) {
  // Without a maker no row is created.
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker())
    maker->MakeBrickNameEditor(window, record, *this, page, label);
}

bool CScriptReferenceToTarget::Matches(const CBrickBase* brick) const {
  // Two empty names compare equal here; IsEmpty is the separate test.
  return brick && brick->m_BrickName.CompareNoCase(m_Name) == 0;
}
