#include "editor/editor_context.h"

#include <new>

#include "editor/clipboard/object_clipboard.h"
#include "editor/property_window/property_window.h"
#include "graphics/colour/palette.h"

namespace {

// The current context; null until the first is made or asked for.
CEditorContext* g_CurrentEditorContext = nullptr;

}  // namespace

CEditorContext::CEditorContext() : m_Texts(kEditorTextRows), m_Previous(g_CurrentEditorContext) {
  g_CurrentEditorContext = this;
}

CEditorContext::~CEditorContext() {
  // Dropped while still current: what the clipboard's object deletes asks
  // the property windows of this context.
  m_Clipboard.reset();
  m_PropertyWindows.history.reset();
  if (g_CurrentEditorContext == this) g_CurrentEditorContext = m_Previous;
}

CEditorContext& CEditorContext::Current() {
  if (!g_CurrentEditorContext) {
    // Tools and tests that make no context share this one. It is never
    // dropped: exit handlers and static destructors of lower layers may
    // still reach it, and what it holds watches lists those destructors
    // take down first.
    alignas(CEditorContext) static unsigned char s_Default[sizeof(CEditorContext)];
    new (s_Default) CEditorContext();
  }
  return *g_CurrentEditorContext;
}

CEditorContext* CEditorContext::PeekCurrent() { return g_CurrentEditorContext; }
