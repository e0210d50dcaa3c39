#include "editor/editor_context.h"

#include "editor/clipboard/object_clipboard.h"
#include "editor/property_window/property_window.h"
#include "graphics/colour/palette.h"

CEditorContext::CEditorContext() : m_Texts(kEditorTextRows) {}

CEditorContext::~CEditorContext() {
  // What the clipboard's object deletes asks the property windows of this
  // context.
  m_Clipboard.reset();
  m_PropertyWindows.history.reset();
}
