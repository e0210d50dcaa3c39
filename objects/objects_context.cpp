#include "objects/objects_context.h"

#include "objects/properties/editing/converters.h"

namespace {

CObjectsContext* g_Current = nullptr;

}  // namespace

CObjectsContext::CObjectsContext() : m_Replaced(g_Current) { g_Current = this; }

CObjectsContext::~CObjectsContext() { g_Current = m_Replaced; }

CObjectsContext& CObjectsContext::Current() {
  if (!g_Current) {
    // Never dropped: objects made before the program's own context (or in a
    // program that makes none) may still ask for their records at exit.
    static CObjectsContext* s_Default = new CObjectsContext();
    return *s_Default;
  }
  return *g_Current;
}
