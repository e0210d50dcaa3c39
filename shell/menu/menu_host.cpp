/*
 * Stores the host pointer per shell context, so switching contexts switches hosts.
 */
#include "shell/menu/menu_host.h"

#include "shell/shell_context.h"

void SetMenuHost(CMenuHost* host) { CShellContext::Current().m_Application.menuHost = host; }

CMenuHost* GetMenuHost() { return CShellContext::Current().m_Application.menuHost; }
