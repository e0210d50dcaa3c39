/*
 * Both functions work on one pointer in the current shell context, without ownership.
 */
#include "shell/players/game_starter.h"

#include "shell/shell_context.h"

void SetGameStarter(CGameStarter* starter) { CShellContext::Current().m_Application.gameStarter = starter; }

CGameStarter* GetGameStarter() { return CShellContext::Current().m_Application.gameStarter; }
