// Walks of the real game over an installed game folder, each in a process
// of its own: the game folder assembled by the data build, copied with
// "Installed.txt" (so the start lays the player's data folder over it, as
// over an installed game), and a player's folders below a home of the
// test's own ($XDG_DATA_HOME is home/data, $XDG_CONFIG_HOME home/config).
// A run is a copy of the test program, forked before anything starts; its
// walk makes the real start-up on the null back-end (the probe that lays
// the overlay, the application with its windows) and goes on as a player
// does, saying each step on its error output ("walk: ..."), which the test
// reads when the run has ended. A walk that loses its way ends with a code
// of its own; the game's own ends give 0, 1 and 255.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/editor/support/level_editor_fixture.h"
#include "ui/root_window/screen_window.h"

namespace editortest {

// The game folder as the install lays it out: the data folder with its
// caches (times kept), the manual and the editor's page, and the mark of an
// installed game. Made once for a test program's runs (the game never
// writes it) and removed by the test program, never by a run's process.
class InstalledCopy {
 public:
  InstalledCopy();
  ~InstalledCopy();
  InstalledCopy(const InstalledCopy&) = delete;
  InstalledCopy& operator=(const InstalledCopy&) = delete;
  const std::filesystem::path& Path() const { return m_Folder; }

 private:
  int m_Owner;
  std::filesystem::path m_Folder;
};

// Exit codes of a walk that lost its way, and of one that ended its checks
// (kWalkDone: the walk stops there, without the game's own end).
constexpr int kWalkDone = 70;
constexpr int kWalkLost = 80;
constexpr int kWalkThrew = 90;

class InstalledGameWalk : public LevelEditorFixture {
 protected:
  InstalledGameWalk() { m_DelayStart = true; }

 public:
  struct Run {
    int status = 0;
    bool hung = false;
    std::string hungHow;    // when hung: what the watch saw, for the failure
    long long seconds = 0;  // how long the run went
    std::string told;       // the error output
    bool EndedWith(int code) const;
  };

  // A run counts as hung when it has not moved for its stall limit (its
  // error output did not grow and it took no processor time), or at the
  // latest after this outer limit: a busy machine slows a run, it never
  // stops one.
  static constexpr std::chrono::seconds kOuterRunLimit{900};

 protected:
  // The player's data folder of a home.
  static std::filesystem::path PlayersFolder(const std::filesystem::path& home);

  // `walk` in a copy of this process, as a player with the folders below
  // `home` starts the installed game; killed once it has not moved for
  // `stall`, or after kOuterRunLimit.
  Run RunGame(const std::filesystem::path& installed, const std::filesystem::path& home,
              const std::function<void()>& walk, std::chrono::seconds stall = std::chrono::seconds(120));

  // ---- Inside a run ----
 public:
  static void Say(const std::string& line);
  // The boxes the game showed through the platform, named in the log.
  static void SayBoxes();
  [[noreturn]] static void Lost(const std::string& why);
  // With an exit code of the walk's own, to tell where it lost its way.
  [[noreturn]] static void Lost(int code, const std::string& why);

 protected:
  // The start as the executable makes it, over the installed folder, to the
  // main menu with the boxes in front of it closed. With m_Overlay set, the
  // overlay laid must be that folder.
  void StartInstalled(const std::filesystem::path& installed);
  std::filesystem::path m_Overlay;
  CScreenWindow* Root() const;
  // The first window of the kind in the root's tree, depth first.
  template <class T>
  T* Find(CJWindow* below = nullptr) const {
    for (CJWindow* w = (below ? below : Root())->GetFirstChild(); w != nullptr; w = w->GetNextSibling()) {
      if (auto* found = dynamic_cast<T*>(w)) return found;
      if (T* inside = Find<T>(w)) return inside;
    }
    return nullptr;
  }
  // Steps with the clock moving as it would.
  void Tick(int count = 1);
  void Click(CJWindow* window, const char* what);
  // Boxes in the game's own windows: named in the log and closed with their
  // OK, as a player closes them. The label goes as it is, lines and all, so
  // that a file a box names stands at the start of a line of the log.
  void CloseMessageBoxes();
  // The menu's Exit, which ends the run with the game's own code; `step`
  // is the line said before the click, `lostCode` the walk's end when the
  // game goes on.
  [[noreturn]] void ExitByTheMenu(const std::string& step = "Exit", int lostCode = kWalkLost);
};

}  // namespace editortest
