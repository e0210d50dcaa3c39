/*
 * Passes progress text to a printer callback that is kept, with its on/off switch, in the current
 * foundation context, so a change of either applies to that context and not to the whole process.
 */
#include "foundation/system/loading_messages.h"

#include "foundation/foundation_context.h"

int32_t CLoadingMessages::Print(const char* text, bool lineEnd, int32_t xShift) {
  const auto& state = CFoundationContext::Current().m_System;
  if (!state.loadingPrinter || !state.loadingMessages || !text) return 0;
  return state.loadingPrinter(text, lineEnd, xShift);
}

void CLoadingMessages::SetPrinter(Printer printer) { CFoundationContext::Current().m_System.loadingPrinter = printer; }
void CLoadingMessages::SetEnabled(bool enabled) { CFoundationContext::Current().m_System.loadingMessages = enabled; }
bool CLoadingMessages::IsEnabled() { return CFoundationContext::Current().m_System.loadingMessages; }
