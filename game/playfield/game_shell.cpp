#include "game/playfield/game_shell.h"

#include "foundation/text/localization.h"
#include "game/glimmerbox_display.h"
#include "graphics/images/screenshot_file.h"

namespace {

CLocalizedString s_ScreenshotSaved("Screenshot saved", "Shown on the scoreboard after a screenshot was written");

CGameShell* g_Shell = nullptr;

}  // namespace

CString CGameShell::SaveScreenshot(const char* pattern, CFrame* frame) {
  CString name;
  if (!frame) frame = GetScreenUpdateFrame();
  if (!frame || !SaveScreenshotFile(*frame, pattern, &name)) return CString();
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) {
    display->ShowText(s_ScreenshotSaved, 1, 4.0f, false);
    display->AddText(name, 0);
  }
  return name;
}

void SetGameShell(CGameShell* shell) { g_Shell = shell; }

CGameShell& GetGameShell() {
  static CIdleGameShell s_Idle;
  return g_Shell ? *g_Shell : s_Idle;
}
