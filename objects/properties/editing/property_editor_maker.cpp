/*
 * Finds the editor maker through the current objects context, and walks an embedded object's shown
 * descriptors, in class order, to make their rows or to run their follow-up hooks.
 */
#include "objects/properties/editing/property_editor_maker.h"

#include "objects/classes/class_info.h"
#include "objects/classes/object.h"
#include "objects/properties/property.h"
#include "objects/objects_context.h"

namespace {
}  // namespace

CPropertyEditorMaker* GetPropertyEditorMaker() { return CObjectsContext::Current().m_Hooks.editorMaker; }

void SetPropertyEditorMaker(CPropertyEditorMaker* maker) { CObjectsContext::Current().m_Hooks.editorMaker = maker; }

void CreateMemberEditors(CPropertyWindow* window, CObject* object, const CProperty* page, const CString& label) {
  CClassInfo* info = object->GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (!property->IsShownInEditor()) continue;
    // Starts afresh from the label for each row, so names don't pile up: "Pos" with property "X"
    // gives "Pos X".
    CString inner = label;
    if (!inner.IsEmpty()) inner.AppendText(" ");
    inner.Append(property->GetNameString());
    property->CreateEditor(window, object, page, inner);
  }
}

void NotifyMemberEditorsCreated(CPropertyWindow* window, CObject* object) {
  object->OnEditorOpened(window);
  CClassInfo* info = object->GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    // The same test as in CreateMemberEditors, so a descriptor skipped there gets no call here.
    if (property->IsShownInEditor()) property->AfterEditorsCreated(window, object);
  }
}
