#include "editor/editor_setup.h"

#include "editor/clipboard/object_clipboard.h"
#include "editor/properties/editor_maker.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/property_editor_maker.h"

void SetUpEditor() {
  RegisterClassInfo(&CStringWrappedInAnObject::SGetClassInfo);
  SetPropertyEditorMaker(&GetEditorLayerMaker());
}
