// A small game with tutorial pages, headless (window_fixture.h): a
// temporary game folder as the current folder, a bare application over the application base with the window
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

#include <string>

#include "app/application/game_base.h"
#include "tests/shell/window_fixture.h"

class CJTutorialPageWindow;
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
inline constexpr int32_t kFontHeight = testsupport::kBlockFontHeight;
inline constexpr int32_t kGlyphWidth = 6;
inline constexpr float kStep = testsupport::kWindowTestStep;
inline constexpr int kLeftShift = testsupport::kLeftShiftKey;
inline constexpr int kRightShift = testsupport::kRightShiftKey;

class TutorialTest : public testsupport::ShellWindowTest<BareApplication> {
 protected:
  TutorialTest() : ShellWindowTest({kScreenWidth, kScreenHeight, kGlyphWidth, 150, 90}) {}
  void SetUp() override;
  void TearDown() override;

  // ---- The game folder ----
  // The catalog index of a tutorial by name (-1 when missing).
  static int32_t Tutorial(const char* name);
  // The display options in use (changes apply to the next page).
  static CTutorialDisplayOptions& Options();

  // ---- The running application ----
  // The front window of the root when it is a tutorial page, else none.
  CJTutorialPageWindow* Page() const;
};

}  // namespace tutorialtest
