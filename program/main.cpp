// The game executable: brings up the platform layer and runs program entry
// with the application the game shell will replace. Until then the
// executable runs a stand-in game application over the application base
// that starts a game of the standard round set at once:
//   - the rounds of the selected (standard) round set are laid by the
//     brick layer and played with the real ball, ship, bricks and
//     power-ups; the ship follows the mouse, keyboard or joystick, the
//     first button (mouse button, space bar) launches the ball and skips
//     the laying;
//   - the scoreboard's place on the right shows the points, the lives and
//     the game's messages;
//   - when the game ends (game over, or the last round won) the report
//     goes to the log and a new game starts from the first round;
//   - Alt+Enter switches between full screen and a window; closing the
//     window ends the game;
//   - the window toolkit's root window lies over the drawing, updated and
//     drawn every step, with no windows on it yet; typed keys reach the
//     game through it.
// With TESSALINE_TEST_PATTERN=1 it shows the display test's pattern
// instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/app_classes.h"
#include "app/application/game_base.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/screen/slide_show.h"
#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "bricks/rounds/game_content.h"
#include "editor/editor_setup.h"
#include "foundation/text/string.h"
#include "game/deferred_call_queue.h"
#include "game/player_controller.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "shell/shell_catalogs.h"
#include "foundation/system/loading_messages.h"
#include "foundation/system/system.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "objects/classes/class_registry.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "ui/root_window/toolkit_link.h"

namespace {

// Loading messages go to the log; each character counts 8 pixels, so a
// counter that moves back over itself still measures right.
int32_t PrintLoadingMessage(const char* text, bool lineEnd, int32_t) {
  std::fprintf(stderr, lineEnd ? "%s\n" : "%s", text ? text : "");
  return text ? static_cast<int32_t>(std::strlen(text)) * 8 : 0;
}

// What the game asks of the shell, answered as a shell without menus
// would: the game in progress is kept here, requests that would open a
// window or a menu are logged, and a game that ends (the between state or
// the main menu) is replaced by a new one on the next update.
class CStandInShell : public CIdleGameShell {
 public:
  // ---- Application ----
  bool IsPlaying() override { return !m_GameEnded; }
  CPlayerController* GetPlayerController(uint32_t index) override { return index == 0 ? m_Controller : nullptr; }
  void InvalidateScreen() override { m_ScreenInvalid = true; }
  uint32_t GetClockMilliseconds() override { return m_ClockMilliseconds; }
  int64_t GetTimeNow() override { return m_ClockMilliseconds / 1000; }

  // ---- Round flow and game end ----
  void GoToMainMenu() override { m_GameEnded = true; }
  void EnterBetweenState() override { m_GameEnded = true; }
  uint32_t GetLastSelectedDifficulty() override { return 1; }
  void OpenGameOverStatsWindow(uint32_t, CGameStats*, const CString& text) override {
    std::fprintf(stderr, "game over: %s\n", text.GetText());
  }
  bool IsStandardRoundSet() override { return true; }

  // ---- The stand-in's side ----
  void SetController(CPlayerController* controller) { m_Controller = controller; }
  void AdvanceClock(uint32_t milliseconds) { m_ClockMilliseconds += milliseconds; }
  // Whether the game ended since the last new game; clears the flag.
  bool TakeGameEnded() {
    const bool ended = m_GameEnded;
    m_GameEnded = false;
    return ended;
  }
  // Whether the static background must be drawn anew; clears the flag.
  bool TakeScreenInvalid() {
    const bool invalid = m_ScreenInvalid;
    m_ScreenInvalid = false;
    return invalid;
  }

 private:
  CPlayerController* m_Controller = nullptr;
  uint32_t m_ClockMilliseconds = 0;
  bool m_GameEnded = false;
  bool m_ScreenInvalid = true;
};

// The stand-in game application (see the top of this file).
class CStandInApplication : public CGameBase {
 public:
  CStandInApplication() : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, nullptr, "Intro.wav") {}
  ~CStandInApplication() override {
    m_Content.Remove(m_Playfield);
    CPlayfield::SetInstance(nullptr);
    SetGlimmerboxDisplay(nullptr);
    SetGameShell(nullptr);
  }

  // Called once the catalogs are set up: the playfield gets the game and
  // the first game starts.
  void StartPlaying(CFont* font) {
    m_Font = font;
    SetUpGameButtons(m_Controller);
    m_Shell.SetController(&m_Controller);
    SetGameShell(&m_Shell);
    if (font) {
      m_Display = std::make_unique<CGlimmerboxDisplay>(font, font, font, 636, 200, 154, 380);
      SetGlimmerboxDisplay(m_Display.get());
    }
    CPlayfield::SetInstance(&m_Playfield);
    m_Content.Install(m_Playfield);
    StartGame();
  }

  bool IsMainMenuUp() override { return false; }
  CPlayerController* GetPlayerController(int32_t index) override { return index == 0 ? &m_Controller : nullptr; }
  // The frame every pass draws into; the root window draws there too. It
  // takes the screen's size on the first pass.
  CFrameInterface* GetDrawingFrame() { return &m_Frame; }

  // A typed Enter or space skips the laying of the bricks.
  bool OnCharacterTyped(int character) override {
    return m_Playfield.OnKeyTyped(static_cast<uint32_t>(character)) || CGameBase::OnCharacterTyped(character);
  }

  void Update(float seconds) override {
    BeginUpdateTiming();
    m_Shell.AdvanceClock(static_cast<uint32_t>(seconds * 1000.0f + 0.5f));
    if (m_Shell.TakeGameEnded() && !m_ToldNoRounds) StartGame();
    m_Controller.Update(false);
    GetDeferredCallQueue().Tick(seconds);
    if (m_Display) m_Display->Update(seconds);
    if (!m_ToldNoRounds && m_Shell.IsPlaying()) m_Playfield.Update(seconds);
    CGameBase::Update(seconds);
  }

  bool Draw() override {
    BeginDrawTiming();
    CScreenFrame& screen = *GetScreenFrame();
    screen.Lock();
    const int32_t width = screen.GetWidth();
    const int32_t height = screen.GetHeight();
    if (m_Frame.GetWidth() != width || m_Frame.GetHeight() != height) {
      m_Frame.Create(width, height, 16);
      m_Static.Create(width, height, 16);
      m_Frame.SetBackgroundFrame(&m_Static);
      m_Shell.InvalidateScreen();
    }
    if (m_Shell.TakeScreenInvalid()) {
      const Color black(0, 0, 0, 255);
      m_Static.Fill(&black);
      m_Playfield.DrawStaticBackground(m_Static);
      m_Frame.InvalidateAll();
    }
    m_Frame.Clear();
    m_Playfield.Draw(m_Frame);
    DrawScoreboard();
    m_Playfield.DrawOverlays(m_Frame);
    DrawJWindows();
    m_Frame.CopyChangesTo(screen, GetBlitTypeList().GetValue(kBlitTypeNormal));
    screen.Unlock();
    const bool flipped = CGameBase::Draw();
    if (flipped) m_Frame.AdvanceBuffer();
    return flipped;
  }

 private:
  // Without a round set in the data there is nothing to play: the field
  // stays empty and the log says why, once.
  void StartGame() {
    m_Shell.InvalidateScreen();
    if (m_Content.GetRounds().GetRoundCount() == 0) {
      std::fprintf(stderr, "tessaline: the data set holds no round set to play\n");
      m_ToldNoRounds = true;
      return;
    }
    m_Playfield.StartGame(0, m_Shell.GetLastSelectedDifficulty(), false, false, false, false);
  }

  // The points and lives, and the message display, on the right of the
  // play area.
  void DrawScoreboard() {
    const Rect board{626, 0, m_Frame.GetWidth(), m_Frame.GetHeight()};
    const Color dark(16, 24, 48, 255);
    Rect fill = board;
    m_Frame.FillRect(&fill, &dark);
    if (!m_Font) return;
    const int32_t centre = (board.left + board.right) / 2;
    const int32_t line = m_Font->GetPointSize() + 4;
    CString points;
    points.Format("Points %d", m_Playfield.GetCurrentGameScore());
    CString lives;
    lives.Format("Lives %u", m_Playfield.m_Lives);
    m_Font->DrawCString(m_Frame, centre, 40, points.GetText(), kJustifyCenter, 0);
    m_Font->DrawCString(m_Frame, centre, 40 + line, lives.GetText(), kJustifyCenter, 0);
    if (m_Display) m_Display->Draw(m_Frame);
  }

  CStandInShell m_Shell;
  CPlayerController m_Controller{false, 0, 0, kGameButtonCount};
  CPlayfield m_Playfield;
  CGameContent m_Content;
  std::unique_ptr<CGlimmerboxDisplay> m_Display;
  CFont* m_Font = nullptr;
  bool m_ToldNoRounds = false;
  CDirtyRectFrame m_Frame;
  CFrame m_Static;
};

// The display test's application (TESSALINE_TEST_PATTERN=1, see
// tests/app/screen_under_xvfb.sh): an 800 by 600 16-bit screen showing four
// quadrants, red, green, blue and white from the top left, drawn again
// whenever the window procedure reports the activation (which it also does
// after Alt+Enter re-creates the screen).
class CTestPatternApplication : public CGameBase {
 public:
  CTestPatternApplication() : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, nullptr, nullptr) {
    SetScreenBitDepth(16);
    int32_t width = 800;
    int32_t height = 600;
    if (!GetScreenFrame()->SetScreenMode(&width, &height, 16, 16))
      ReportFatalDataErrorAndExit("FATAL ERROR", "Couldn't set resolution");
    DrawPattern();
  }
  bool IsMainMenuUp() override { return false; }
  bool SetActive(bool active) override {
    const bool changed = CGameBase::SetActive(active);
    DrawPattern();
    return changed;
  }
  // The pattern stays as drawn: no pass draws over it.
  bool Draw() override { return false; }

 private:
  static void DrawPattern() {
    CScreenFrame& screen = *GetScreenFrame();
    const int32_t w = screen.GetWidth() / 2;
    const int32_t h = screen.GetHeight() / 2;
    const Color colours[4] = {Color(255, 0, 0, 255), Color(0, 255, 0, 255), Color(0, 0, 255, 255),
                              Color(255, 255, 255, 255)};
    for (int i = 0; i < 4; ++i) {
      Rect rect{(i % 2) * w, (i / 2) * h, (i % 2 + 1) * w, (i / 2 + 1) * h};
      screen.FillRect(&rect, &colours[i]);
    }
    screen.Flip();
  }
};

CGameBase* StartApplication() {
  RegisterAllClasses();
  SetUpEditor();
  SetUpBlitTypes();
  CLoadingMessages::SetPrinter(&PrintLoadingMessage);

  const char* pattern = std::getenv("TESSALINE_TEST_PATTERN");
  if (pattern && std::strcmp(pattern, "1") == 0) return new CTestPatternApplication();

  // The tutorial list registers itself before the application's catalogs.
  GetTutorialList();
  auto* application = new CStandInApplication();
  application->LoadResources(nullptr);
  SetUpResourceCatalogs();
  CFontCatalog& fonts = GetFontList();
  CFont* font = fonts.GetCount() > 0 ? fonts.GetItem(0) : nullptr;
  // The toolkit's root window lies over the drawing frame; no window is
  // open on it yet.
  InstallWindowToolkit();
  application->InitWindowSystem(application->GetDrawingFrame(), &GetFrameList(), nullptr, font, nullptr);
  application->StartPlaying(font);
  return application;
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  if (!platform::Startup()) {
    std::fprintf(stderr, "tessaline: the platform layer could not start\n");
    return 1;
  }
  return WinMain(platform::CommandLine().c_str(), &StartApplication);
}
