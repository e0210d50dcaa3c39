/*
 * Holds the screenshot routine shared by shells and the access to the shell of the current
 * gameplay context.
 */
#include "game/playfield/game_shell.h"

#include "foundation/text/localization.h"
#include "game/gameplay_context.h"
#include "game/gameplay_texts.h"
#include "game/glimmerbox_display.h"
#include "graphics/images/screenshot_file.h"

CString CGameShell::SaveScreenshot(const char* pattern, CFrame* frame) {
  CString name;
  if (!frame) frame = GetScreenUpdateFrame();
  // Without a frame, as with the default GetScreenUpdateFrame, nothing is written.
  if (!frame || !SaveScreenshotFile(*frame, pattern, &name)) return CString();
  // The file already exists here, so a missing display only drops the message.
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) {
    display->ShowText(GetGameplayText(GameplayText::kScreenshotSaved), 1, 4.0f, false);
    display->AddText(name, 0);
  }
  return name;
}

void SetGameShell(CGameShell* shell) { CGameplayContext::Current().m_GameShell.installed = shell; }

CGameShell& GetGameShell() {
  CGameplayContext::GameShell& shell = CGameplayContext::Current().m_GameShell;
  return shell.installed ? *shell.installed : shell.idle;
}
