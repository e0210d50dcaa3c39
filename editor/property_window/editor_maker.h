// The editor layer's CPropertyEditorMaker: the row editor of every property
// kind of the object model and of the colour kind. SetUpEditor
// (editor_setup.h) registers it.
//
// Threads: main thread only.
#pragma once

#include "objects/properties/editing/property_editor_maker.h"

// The one maker, built on first use.
CPropertyEditorMaker& GetEditorLayerMaker();
