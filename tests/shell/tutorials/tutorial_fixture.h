// A small game with tutorial pages: a temporary game folder as the current
// folder, a bare application over the application base with the window
// toolkit's root window over a 16-bit frame, and in "Data":
//   - tutorials "!None" (0), "Brick Hit" (art "Fish"), "Coins", "Removed"
//     and "Starfish";
//   - the sequences "!None", "Default Player Ship" and "Fish" (one 24 x 16
//     frame), and the round set "Vantorel Tessaline Standard" (the
//     statistics' defaults);
//   - the skins "!Plain" (0) and "Vantorel" (a filled frame face);
//   - the sounds "!None.wav", "Close.wav" and "Open.wav";
//   - "Tutorial Display Options" naming "Vantorel", "Open.wav" and
//     "Close.wav" and centring pages on the screen (120, 80), otherwise at
//     its defaults.
// Windows draw with a font of height 10 whose glyphs are 6-pixel cells.
// The mouse and keyboard of the null back-end are at rest before and after
// every test, the mouse at (150, 90).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/application/game_base.h"
#include "foundation/text/string.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

class CJTutorialPageWindow;
class CScreenWindow;
class CTutorialDisplayOptions;

namespace tutorialtest {

// The game's application base with nothing of its own.
class BareApplication : public CGameBase {
 public:
  BareApplication() : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, nullptr, nullptr) {}
  bool IsMainMenuUp() override { return false; }
};

// The screen the root window covers.
inline constexpr int32_t kScreenWidth = 240;
inline constexpr int32_t kScreenHeight = 160;
inline constexpr int32_t kFontHeight = 10;
inline constexpr int32_t kGlyphWidth = 6;
inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr int kLeftShift = 42;
inline constexpr int kRightShift = 54;

class TutorialTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ---- The game folder ----
  void Data(const std::string& name, const std::string& text) { m_Game.WriteFile("Data/" + name, text); }
  // The catalog index of a tutorial by name (-1 when missing).
  static int32_t Tutorial(const char* name);
  // The display options in use (changes apply to the next page).
  static CTutorialDisplayOptions& Options();

  // ---- The running application ----
  // One fixed step of the application (input, windows).
  void Step(int count = 1);
  // The front window of the root when it is a tutorial page, else none.
  CJTutorialPageWindow* Page() const;
  // The number of windows open on the root.
  int OpenWindows() const;
  // Closes every window on the root.
  void CloseWindows();
  // A mouse press and release at the point, one step each.
  void Click(int32_t x, int32_t y);
  // A typed character, delivered by the next step.
  void Type(int character);
  // How often the sound of that name was played.
  static uint32_t Plays(const char* name);

  testsupport::TempDir m_Game;
  testsupport::FatalExitGuard m_Guard;
  std::unique_ptr<BareApplication> m_App;
  CFrame m_Screen;
  std::unique_ptr<CFont> m_Font;

 private:
  std::string m_SavedFolder;
  CString m_SavedBase;
};

}  // namespace tutorialtest
