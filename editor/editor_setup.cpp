/*
 * Connects the editor to the layers below it by registering its classes and handing over function
 * pointers for them to call. SetUpEditor does the whole job and runs InstallEditorHooks as one
 * step, so the shell and editor contexts must be current before either is called.
 */
#include "editor/editor_setup.h"

#include "editor/browsers/catalog_browsers/asset_dependency_browser.h"
#include "editor/browsers/image_browser.h"
#include "editor/browsers/image_viewers.h"
#include "editor/clipboard/object_clipboard.h"
#include "editor/level_editor/level_editor.h"
#include "editor/level_editor/selected_bricks.h"
#include "editor/polygon/brick_polygon_tool.h"
#include "editor/polygon/polygon_points.h"
#include "editor/property_window/editor_maker.h"
#include "editor/property_window/property_window.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/editing/property_editor_maker.h"
#include "objects/properties/object_pointer_property.h"

namespace {

CLevelEditorTool* MakeBrickPolygonTool(CLevelEditor* editor) { return new CBrickPolygonTool(editor); }

}  // namespace

void SetUpEditor() {
  RegisterClassInfo(&CStringWrappedInAnObject::SGetClassInfo);
  RegisterClassInfo(&CSelectedBricks::SGetClassInfo);
  RegisterClassInfo(&CPolygonPoints::SGetClassInfo);
  InstallEditorHooks();
  SetPropertyEditorMaker(&GetEditorLayerMaker());
  SetPointeeDeletionHook(&CPropertyWindow::ForgetObject);
  InstallImageViewers();
}

void InstallEditorHooks() {
  CLevelEditor::InstallHooks();
  // The maker and the opener set next are kept in the current editor context, where both start as
  // null, so a fresh context has neither until this runs.
  CLevelEditor::SetPolygonToolMaker(&MakeBrickPolygonTool);
  CImageBrowser::SetDependencyBrowserOpener(&CAssetDependencyBrowser::OpenOnCatalogItem);
}
