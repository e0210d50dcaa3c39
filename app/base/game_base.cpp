/*
 * Keeps two file-local globals, the application pointer and the shutting-down flag, which the
 * constructor, destructor and free functions share.
 */
#include "app/base/game_base.h"

namespace {
CGameBase* g_application = nullptr;
bool g_shuttingDown = false;
}  // namespace

CGameBase::CGameBase() { g_application = this; }

CGameBase::~CGameBase() {
  // A later object may have replaced the pointer; its registration survives this one's end.
  if (g_application == this) g_application = nullptr;
}

bool CGameBase::SetActive(bool active) {
  // m_Active starts true, so a first SetActive(true) answers false.
  if (active == m_Active) return false;
  m_Active = active;
  return true;
}

float CGameBase::Tick() { return 0.0f; }

void CGameBase::ResetFrameRates() {}

CGameBase* GetApplication() { return g_application; }
void ClearApplicationPointer() { g_application = nullptr; }

void SetShuttingDown() { g_shuttingDown = true; }
bool IsShuttingDown() { return g_shuttingDown; }
