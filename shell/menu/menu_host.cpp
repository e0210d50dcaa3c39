#include "shell/menu/menu_host.h"

namespace {

CMenuHost* g_Host = nullptr;

}  // namespace

void SetMenuHost(CMenuHost* host) { g_Host = host; }

CMenuHost* GetMenuHost() { return g_Host; }
