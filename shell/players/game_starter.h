// CGameStarter: what the player screens ask of the game application when
// the player starts a game. The application installs one (SetGameStarter)
// at start-up and removes it (null) at shut-down; tests install a substitute.
// Without one, a start closes the screens and nothing begins.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CGameStarter {
 public:
  virtual ~CGameStarter() = default;

  // A new game of the current round set: the application enters play and
  // starts the game at the round index with the difficulty (0..3).
  virtual void StartNewGame(uint32_t difficulty, int32_t roundIndex) = 0;
  // The current player's suspended game of the current round set goes on.
  virtual void ResumeSuspendedGame() = 0;
};

// Installs the starter (not owned); null removes it.
void SetGameStarter(CGameStarter* starter);
// The installed starter, or null.
CGameStarter* GetGameStarter();
