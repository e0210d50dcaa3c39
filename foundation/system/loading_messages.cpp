#include "foundation/system/loading_messages.h"

namespace {

CLoadingMessages::Printer g_Printer = nullptr;
bool g_Enabled = true;

}  // namespace

int32_t CLoadingMessages::Print(const char* text, bool lineEnd, int32_t xShift) {
  if (!g_Printer || !g_Enabled || !text) return 0;
  return g_Printer(text, lineEnd, xShift);
}

void CLoadingMessages::SetPrinter(Printer printer) { g_Printer = printer; }
void CLoadingMessages::SetEnabled(bool enabled) { g_Enabled = enabled; }
bool CLoadingMessages::IsEnabled() { return g_Enabled; }
