#include "platform/platform_context.h"

#include <atomic>

namespace {

// Read by the threads of the program (the clock, the boxes), set on the main
// thread.
std::atomic<CPlatformContext*> g_Current{nullptr};

}  // namespace

CPlatformContext::CPlatformContext() : m_Replaced(g_Current.exchange(this)) {}

CPlatformContext::~CPlatformContext() { g_Current.store(m_Replaced); }

CPlatformContext& CPlatformContext::Current() {
  if (CPlatformContext* current = g_Current.load()) return *current;
  static CPlatformContext* s_Default = new CPlatformContext();
  return *s_Default;
}

namespace platform::null_backend {

State& Null() { return CPlatformContext::Current().m_Null; }

}  // namespace platform::null_backend
