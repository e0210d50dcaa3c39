// CMenuHost: what the main menu, the pause window and the option windows ask
// of the game application, which lies above them. The application installs
// one (SetMenuHost) at start-up and removes it (null) at shut-down; tests
// install a substitute.
//
// Model
// - Without a host the menu is not up, pattern requests start nothing and a
//   new detail level changes nothing.
// - The rest of what these windows need of the application goes through
//   the gameplay seam (GetGameShell: the controllers, going to the main
//   menu, the detail level in use) and the application base
//   (GetApplication: opening windows, the named events).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CMenuHost {
 public:
  virtual ~CMenuHost() = default;

  // Application state 1: the main menu is up.
  virtual bool IsInMainMenu() = 0;
  // The main menu's background switches to a pattern round whose name holds
  // the word (none: any pattern); "Main Menu Start" when none qualifies.
  virtual void StartMenuPattern(const char* word) = 0;
  // Stores and saves the background detail level (0 no image, 1 still, 2
  // animated) and applies it to the round being shown at once.
  virtual void SetBackgroundDetailLevel(int32_t level) = 0;
  // Opens the level editor from any state: nothing (false) while a window
  // other than the main menu is in front; a scoring game asks first.
  virtual bool EnterEditMode() = 0;
};

// Installs the host (not owned); null removes it.
void SetMenuHost(CMenuHost* host);
// The installed host, or null.
CMenuHost* GetMenuHost();
