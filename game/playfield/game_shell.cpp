#include "game/playfield/game_shell.h"

#include "foundation/text/localization.h"
#include "game/gameplay_context.h"
#include "game/gameplay_texts.h"
#include "game/glimmerbox_display.h"
#include "graphics/images/screenshot_file.h"

namespace {

// This file's state, held by the gameplay context.
struct FileState {
  CGameShell* shell = nullptr;
  CIdleGameShell idle;
};
FileState& S() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use<FileState>(context.m_GameShell);
}

}  // namespace

CString CGameShell::SaveScreenshot(const char* pattern, CFrame* frame) {
  CString name;
  if (!frame) frame = GetScreenUpdateFrame();
  if (!frame || !SaveScreenshotFile(*frame, pattern, &name)) return CString();
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) {
    display->ShowText(GetGameplayText(GameplayText::kScreenshotSaved), 1, 4.0f, false);
    display->AddText(name, 0);
  }
  return name;
}

void SetGameShell(CGameShell* shell) { S().shell = shell; }

CGameShell& GetGameShell() { return S().shell ? *S().shell : S().idle; }
