// The game application started as the executable starts it, on the null
// back-end, over a copy of the assembled game folder (Resources, Sounds,
// Music and "Credits.txt" loose on disk) that is the current folder:
//   - StartApplication builds a CTracedApplication (the slide show, resource
//     loading, then the main menu), so a test begins in state 1 with the
//     round "Main Menu Start" behind the menu;
//   - the traced application records the steps of Update and Draw while
//     `tracing` is set, and counts the windows it would open; with
//     `realWindows` set (StartWithWindows) it opens them too;
//   - a fatal report fails the test instead of ending the program.
// Everything the start-up registers or loads is taken down again when a
// test ends (typed codes, catalog items, the demo recorder, the input
// devices, the statistics), so the tests do not see each other.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/catalogs/virtual_array_registry.h"
#include "shell/game_application/game_application.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace gameapp {

class CTracedApplication : public CGameApplication {
 public:
  // Notes how many catalogs the application base registered, so a test can
  // tell resource loading's own from them.
  explicit CTracedApplication(CSlideShow* slideShow)
      : CGameApplication(slideShow), catalogsBeforeLoading(CVirtualArrayRegistry::GetInstance().GetCount()) {}

  void OpenMainMenuWindow() override {
    ++menuOpens;
    if (realWindows) CGameApplication::OpenMainMenuWindow();
  }
  void CloseMainMenuWindow() override {
    ++menuCloses;
    if (realWindows) CGameApplication::CloseMainMenuWindow();
  }
  void OpenControlsWindow() override {
    ++controlsOpens;
    if (realWindows) CGameApplication::OpenControlsWindow();
  }
  void OpenPauseWindow() override {
    ++pauseOpens;
    if (realWindows) CGameApplication::OpenPauseWindow();
  }

  const uint32_t catalogsBeforeLoading;
  bool tracing = false;
  bool realWindows = false;
  std::vector<std::string> updates;
  std::vector<std::string> draws;
  int menuOpens = 0;
  int menuCloses = 0;
  int controlsOpens = 0;
  int pauseOpens = 0;

 protected:
  void RunUpdateStep(UpdateStep step, float seconds) override {
    if (tracing) updates.push_back(GetStepName(step));
    CGameApplication::RunUpdateStep(step, seconds);
  }
  bool RunDrawStep(DrawStep step) override {
    if (tracing) draws.push_back(GetStepName(step));
    return CGameApplication::RunDrawStep(step);
  }
};

inline constexpr float kStep = 1.0f / 60.0f;

// The text without its blanks.
std::string NoBlanks(const std::string& text);

class GameApplicationTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets up the data, then starts the application; the fixture's SetUp
  // does both unless a test suite delays the start (m_DelayStart).
  void PrepareFolder();
  void Start();
  // Start, with the shell's real windows in the application's places.
  void StartWithWindows();
  // StartApplication as Start runs it, through the fatal report's capture.
  testsupport::FatalReport StartCapturingFatal();

  // One fixed step; one drawn frame.
  void Step(int count = 1);
  bool DrawFrame();
  // The steps one Update (Draw) runs, by name.
  std::vector<std::string> TraceUpdate();
  std::vector<std::string> TraceDraw();
  // Steps (at most `limit`) until the ship holds a ball; false when it
  // never does.
  bool StepUntilBallOnShip(int limit = 1200);
  // A character as a key command (what the root window passes on).
  bool Key(int character) { return m_App->OnCharacterTyped(character); }
  // Characters through the keyboard, delivered by one step each.
  void Type(const std::string& text);
  // How often the sound of that name has been played.
  static uint32_t Plays(const char* name);
  // The scoreboard display's lines run together without blanks: it wraps
  // its text at its width, inside words too (compare with NoBlanks).
  std::string DisplayLines() const;
  // The round the playfield plays: a single layout by name, a round of the
  // set by its place ("round 3 of the set"); "" without one.
  std::string CurrentRoundName() const;

  testsupport::TempDir m_Game;
  testsupport::FatalExitGuard m_Guard;
  CTracedApplication* m_App = nullptr;
  bool m_DelayStart = false;

 private:
  std::string m_SavedFolder;
  std::string m_SavedBase;
};

}  // namespace gameapp
