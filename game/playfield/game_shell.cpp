#include "game/playfield/game_shell.h"

#include "foundation/text/localization.h"
#include "game/messages/glimmerbox_display.h"
#include "graphics/images/screenshot_file.h"

namespace {

CLocalizedString s_ScreenshotSaved("Screenshot saved", "Shown on the scoreboard after a screenshot was written");

// Answers as an application that is not playing; keeps the statistics so
// that a playfield without a shell still counts its score.
class CIdleGameShell : public CGameShell {
 public:
  bool IsPlaying() override { return false; }
  CPlayerController* GetPlayerController(uint32_t) override { return nullptr; }
  uint32_t GetBackgroundDetailLevel() override { return 2; }
  void InvalidateScreen() override {}
  void OnRoundStarted() override {}
  void DrawChannelLogo(CFrameInterface&) override {}
  void PlayBackgroundMusic(const CBackgroundDefinition&) override {}
  uint32_t GetClockMilliseconds() override { return 0; }
  int64_t GetTimeNow() override { return 0; }
  int32_t GetPointsDisplayMultiplier() override { return 1; }
  void StartExtraLifeAnimation() override {}
  GameInProgressStats& GetCurrentGame() override { return m_Game; }
  void ResetCurrentGame() override { m_Game = GameInProgressStats(); }
  void UpdateWorkingSuspendedGame(uint32_t) override {}
  void SuspendGame(int32_t, uint32_t) override {}
  bool TakeUpSuspendedGame(int32_t*, uint32_t*, uint32_t*) override { return false; }
  void DeleteSuspendedGame() override {}

 private:
  GameInProgressStats m_Game;
};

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
