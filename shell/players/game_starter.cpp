#include "shell/players/game_starter.h"

namespace {

CGameStarter* g_Starter = nullptr;

}  // namespace

void SetGameStarter(CGameStarter* starter) { g_Starter = starter; }

CGameStarter* GetGameStarter() { return g_Starter; }
