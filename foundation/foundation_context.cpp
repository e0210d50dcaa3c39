#include "foundation/foundation_context.h"

namespace {

CFoundationContext* g_Current = nullptr;

}  // namespace

CFoundationContext::Stack::Stack(CFoundationContext* context) : replaced(g_Current) { g_Current = context; }

CFoundationContext::Stack::~Stack() { g_Current = replaced; }

CFoundationContext::CFoundationContext() : m_Stack(this) {}

CFoundationContext::~CFoundationContext() = default;

CFoundationContext& CFoundationContext::Current() {
  if (!g_Current) {
    // Never dropped: static objects of tools and of the layers above may
    // still reach the layer's state at exit.
    static CFoundationContext* s_Default = new CFoundationContext();
    return *s_Default;
  }
  return *g_Current;
}
