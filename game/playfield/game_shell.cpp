#include "game/playfield/game_shell.h"

namespace {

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

void SetGameShell(CGameShell* shell) { g_Shell = shell; }

CGameShell& GetGameShell() {
  static CIdleGameShell s_Idle;
  return g_Shell ? *g_Shell : s_Idle;
}
