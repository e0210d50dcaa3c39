// What the headless tests of the shell's windows share (the main menu and
// its windows, the screens before and after a game, the tutorial pages):
// a temporary game folder as the current folder, the application over the
// application base with the window toolkit's root window over a 16-bit
// screen frame, windows drawing with a block font, and the input that
// reaches them.
//
// Model
// - A fixture derives from ShellWindowTest<App> (App: its application,
//   derived from CGameBase), writes its data and sets its catalogs up
//   itself. Its SetUp calls StartFresh first, then OpenWindowSystem once
//   the data is written; its TearDown calls CloseApplication once it has
//   taken down what it installed over the application, then EndFresh last.
// - StartFresh: the engine set up once per process, the entry, the screen,
//   the null back-end's screen and events, the font files and the
//   toolkit's globals as a fresh start has them, the input devices at
//   rest, frames kept uncompressed. EndFresh puts the same state back (and
//   compression on); the folder and the base folder come back when the
//   game folder goes.
// - At rest the mouse's buttons are up with no clicks or wheel waiting,
//   the pointer at the fixture's rest point with the cursor shown and no
//   cursor sequence, and no key is down (either Shift included).
// - The block font: glyphs made instead of rendered, a white block 7
//   pixels high and one pixel narrower than its cell, the blank a cell of
//   nothing; height 10. They go through the fonts' own filter chain, so
//   they draw as real glyphs do.
//
// Threads: main thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/application/game_base.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/game_folder.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

namespace testsupport {

inline constexpr int32_t kBlockFontHeight = 10;
// One fixed step of the application.
inline constexpr float kWindowTestStep = 1.0f / 60.0f;
// The keyboard's codes of the two Shift keys, which its reset leaves as
// they were.
inline constexpr int kLeftShiftKey = 42;
inline constexpr int kRightShiftKey = 54;

class CBlockFont : public CFont {
 public:
  explicit CBlockFont(int32_t cellWidth);
  CFrame* GetGlyph(uint32_t code) override;
  void Unload() override {}

 private:
  int32_t m_CellWidth;
};

// A one-colour 32-bit picture written as a TGA file; a failure of the
// test when it is not written.
void WritePicture(const std::string& path, int32_t width, int32_t height, uint8_t blue, uint8_t green, uint8_t red);

// A skin of a dark blue face edged light and dark, margins of 6 and
// spacing of 4 (the text of a ".JWindowSkin" file).
extern const char kBlueFaceSkin[];

// The screen the windows are tested on.
struct WindowTestScreen {
  int32_t width;
  int32_t height;
  int32_t glyphWidth;  // the block font's cell
  int32_t restX;       // where the pointer rests
  int32_t restY;
};

class ShellWindowTestBase : public testing::Test {
 protected:
  explicit ShellWindowTestBase(const WindowTestScreen& screen) : m_Layout(screen) {}

  // ---- Set-up and tear-down (see the model) ----
  void StartFresh();
  // The window toolkit installed, the application made by `make`, the
  // screen frame and the block font made and the application's window
  // system opened over them; fails the test without a root window.
  void OpenWindowSystem(const std::function<CGameBase*()>& make);
  void EndFresh();
  // The input devices at rest.
  void ResetInputDevices() const;

  // ---- The game folder ----
  void Data(const std::string& name, const std::string& text) { m_Game.Data(name, text); }

  // ---- The running application ----
  virtual CGameBase* Application() const = 0;
  CScreenWindow* Root() const { return Application()->GetScreenWindow(); }
  // Fixed steps of the application (input, windows).
  void Step(int count = 1);
  // The windows drawn once into the screen frame.
  void Draw();
  // Opens the window on the root, centred, in front.
  template <class T>
  T* Open(T* window) {
    Root()->AddChildOnTop(window, 6, nullptr, kPlaceDefault, kPlaceDefault, 0);
    return window;
  }
  // The root's front window as T, or none.
  template <class T>
  T* Front() const {
    return dynamic_cast<T*>(Root()->GetFirstChild());
  }
  // The front window's text when it is a message box (line ends as
  // blanks: the box wraps long texts at blanks), else "".
  std::string FrontMessageText() const;
  // The number of windows open on the root.
  int OpenWindows() const;
  // Closes every window on the root (none without an application).
  void CloseWindows();
  // A press and release of the button (0 the left) at the middle of the
  // window's visible part or at a screen point, one step each.
  void Click(CJWindow* window, int button = 0);
  void ClickAt(int32_t x, int32_t y, int button = 0);
  // A typed character, delivered by one step.
  void Type(int character);
  // How often the sound of that name was played.
  static uint32_t Plays(const char* name);

  testsupport::GameFolder m_Game;
  testsupport::FatalExitGuard m_Guard;
  CFrame m_Screen;
  std::unique_ptr<CFont> m_Font;

 private:
  WindowTestScreen m_Layout;
};

template <class App>
class ShellWindowTest : public ShellWindowTestBase {
 protected:
  using ShellWindowTestBase::ShellWindowTestBase;

  void OpenWindowSystem() {
    ShellWindowTestBase::OpenWindowSystem([this] {
      m_App = std::make_unique<App>();
      return m_App.get();
    });
  }
  // The application gone and the toolkit's link with it.
  void CloseApplication();
  CGameBase* Application() const override { return m_App.get(); }

  std::unique_ptr<App> m_App;
};

// The link removed from the toolkit once its application is gone.
void UnlinkWindowToolkit();

template <class App>
void ShellWindowTest<App>::CloseApplication() {
  m_App.reset();
  UnlinkWindowToolkit();
}

}  // namespace testsupport
