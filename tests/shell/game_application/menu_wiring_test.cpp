// The shell's windows in the running application, on the real game folder:
// the main menu at start-up and after a suspended game, its background
// patterns, the pause window of Escape (and what it leaves of a round's
// name), the controls window of F1, and the detail level chosen in the
// video window.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "bricks/brick_catalogs.h"
#include "game/player_controller.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "graphics/overlays/screen_message.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"
#include "shell/demo_recorder.h"
#include "shell/game_application/application_shell.h"
#include "shell/menu/main_menu_window.h"
#include "shell/menu/pause_window.h"
#include "shell/options/controls_config_window.h"
#include "shell/options/options_dialog.h"
#include "shell/options/video_settings_window.h"
#include "shell/players/player_windows.h"
#include "tests/shell/game_application/application_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

constexpr int kF1 = 19;
constexpr int kEscape = 27;

class MenusInTheApplication : public GameApplicationTest {
 protected:
  void SetUp() override {
    m_DelayStart = true;
    GameApplicationTest::SetUp();
    if (HasFatalFailure()) return;
    StartWithWindows();
  }

  CScreenWindow* Root() const { return m_App->GetScreenWindow(); }
  template <class T>
  T* Front() const {
    return dynamic_cast<T*>(Root()->GetFirstChild());
  }
  // How many windows of the class are open on the root window.
  template <class T>
  int Count() const {
    int count = 0;
    for (CJWindow* child = Root()->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
      if (dynamic_cast<T*>(child) != nullptr) ++count;
    }
    return count;
  }
  static bool IsCentredOnTheScreen(CJWindow* window, CJWindow* root) {
    const Rect& r = window->GetRect();
    return r.left == (root->GetWidth() - r.Width()) / 2 && r.top == (root->GetHeight() - r.Height()) / 2;
  }
  // The pointer rests at the middle of the window for a while.
  void RestOn(CJWindow* window, int steps) {
    const Rect& r = window->GetAbsoluteRect();
    GetMouse().UpdatePosition((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Step(steps);
  }
  // Fixed steps, each followed by a drawn frame, as the game runs.
  void StepAndDraw(int count) {
    for (int i = 0; i < count; ++i) {
      Step();
      DrawFrame();
    }
  }
  // The screen-update frame's pixels inside the rectangle, row by row.
  std::vector<uint16_t> PixelsIn(const Rect& r) {
    CDirtyRectFrame& frame = m_App->GetScreenUpdateFrame();
    std::vector<uint16_t> pixels;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(frame.GetPixels() + frame.GetRowOffsets()[y] * 2);
      pixels.insert(pixels.end(), row + r.left, row + r.right);
    }
    return pixels;
  }
  // A game leaves the menu as the new-game window does: the menu goes,
  // then the game starts.
  void StartGame() {
    CloseMainMenu();
    Step();
    m_App->StartNewGame(1, 0);
    ASSERT_TRUE(StepUntilBallOnShip());
  }
};

}  // namespace

TEST_F(MenusInTheApplication, StartUpOpensTheMenuCentredOverMainMenuStart) {
  CMainMenuWindow* menu = GetMainMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetParent(), Root());
  EXPECT_EQ(Front<CMainMenuWindow>(), menu);
  EXPECT_TRUE(IsCentredOnTheScreen(menu, Root()));
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  EXPECT_EQ(CurrentRoundName(), "Main Menu Start");
  // The shipped options: the five labels, centred on one column.
  CJButton* const buttons[] = {menu->GetPlayGameButton(), menu->GetHighScoresButton(), menu->GetLevelEditorButton(),
                               menu->GetOptionsButton(), menu->GetExitButton()};
  for (CJButton* button : buttons) {
    const Rect& r = button->GetRect();
    EXPECT_LE(std::abs((r.left + r.right) / 2 - (buttons[0]->GetRect().left + buttons[0]->GetRect().right) / 2), 1)
        << button->GetText();
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, menu->GetWidth());
  }
  // Escape in the menu pauses nothing.
  Key(kEscape);
  EXPECT_EQ(GetPauseWindow(), nullptr);
}

TEST_F(MenusInTheApplication, RestingOnAButtonAndAClearedRoundStartPatterns) {
  CMainMenuWindow* menu = GetMainMenu();
  ASSERT_NE(menu, nullptr);
  Step(10);  // past the start-up delay, the pointer on the background
  RestOn(menu->GetOptionsButton(), 20);
  const std::string options = CurrentRoundName();
  EXPECT_NE(options.find("/Main Menu Brick Patterns/Options"), std::string::npos) << options;

  // A cleared background round gives way to another pattern.
  GetGameShell().OnBackgroundRoundCleared();
  const std::string next = CurrentRoundName();
  EXPECT_NE(next.find("/Main Menu Brick Patterns/"), std::string::npos) << next;
  EXPECT_NE(next, options);

  // Outside the menu the same request starts nothing.
  StartGame();
  const std::string game = CurrentRoundName();
  GetGameShell().OnBackgroundRoundCleared();
  EXPECT_EQ(CurrentRoundName(), game);
}

// A press and its release made between two steps (a tap, a fast click)
// is a click: on a menu button, on the menu's background, and in a game.
TEST_F(MenusInTheApplication, AClickMadeWithinOneStepStillCounts) {
  auto quickClickAt = [this](SPoint point) {
    GetMouse().UpdatePosition(point.x, point.y);
    GetMouse().PressButtons(CMouse::kLeft);
    GetMouse().ReleaseButtons(CMouse::kLeft);
  };
  CMainMenuWindow* menu = GetMainMenu();
  ASSERT_NE(menu, nullptr);
  Step(10);

  // The background launches a ball.
  const size_t balls = m_App->GetPlayfield().m_BallList.Count();
  quickClickAt(SPoint{400, 120});
  Step();
  EXPECT_EQ(m_App->GetPlayfield().m_BallList.Count(), balls + 1);

  // "Play Game" opens the player selection.
  const Rect& r = menu->GetPlayGameButton()->GetAbsoluteRect();
  quickClickAt(SPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Step();
  EXPECT_NE(Front<CSelectPlayerWindow>(), nullptr);

  // In a game the ship lets go of its ball.
  StartGame();
  ASSERT_NE(GetShipAI()->GetHeldBall(), nullptr);
  quickClickAt(SPoint{400, 300});
  Step();
  EXPECT_EQ(GetShipAI()->GetHeldBall(), nullptr);
}

// The game held up between two steps (a busy machine, a slow disk): the
// player clicks "Exit" and moves the pointer on to "Options" before the
// game catches up. The pump then takes the move, the click and the move on
// at once, and the step that follows gives the click to Exit, where it was
// made: the game is asked to close and no options dialog opens.
TEST_F(MenusInTheApplication, AClickMadeWhileTheStepWaitsLandsWhereItWasMade) {
  CMainMenuWindow* menu = GetMainMenu();
  ASSERT_NE(menu, nullptr);
  Step(10);
  MainWindowProc(platform::ActivateEvent(true, false));
  platform::ClearNullEvents();
  const auto middle = [](CJWindow* window) {
    const Rect& r = window->GetAbsoluteRect();
    return SPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  const SPoint exit = middle(menu->GetExitButton());
  const SPoint options = middle(menu->GetOptionsButton());
  platform::QueueNullEvents(
      {platform::MouseMoveEvent(exit.x, exit.y), platform::MouseButtonEvent(platform::MouseButton::Left, true),
       platform::MouseButtonEvent(platform::MouseButton::Left, false), platform::MouseMoveEvent(options.x, options.y)});
  ProcessSystemEvents();
  ASSERT_EQ(platform::NullEventsWaiting(), 0u);
  Step();
  EXPECT_EQ(GetMainMenu(), nullptr) << "Exit closed the menu";
  EXPECT_EQ(Count<COptionsDialog>(), 0) << "the click went to Options";
  EXPECT_EQ(platform::NullEventsWaiting(), 1u) << "the close request is queued";
  platform::ClearNullEvents();
  MainWindowProc(platform::ActivateEvent(false, false));
}

TEST_F(MenusInTheApplication, EscapeAndTimeoutPauseAGameWithOneWindow) {
  StartGame();
  ASSERT_EQ(GetMainMenu(), nullptr);
  EXPECT_FALSE(Key(kEscape));
  CPauseWindow* pause = GetPauseWindow();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->GetParent(), Root());
  // Asked again (a held Timeout, the key command once more): still one.
  Key(kEscape);
  GetGameShell().OpenPauseWindow();
  EXPECT_EQ(Count<CPauseWindow>(), 1);
  EXPECT_EQ(GetPauseWindow(), pause);

  // Typed, Escape reaches the window first and presses "&Continue".
  Step(12);  // faded in
  GetKeyboard().PutCharacter(kEscape);
  Step(30);
  EXPECT_EQ(GetPauseWindow(), nullptr);
  EXPECT_EQ(Count<CPauseWindow>(), 0);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
}

TEST_F(MenusInTheApplication, PausingWhileTheRoundsNameShowsLeavesNoPieceOfIt) {
  // The round is laid and its name comes up in the middle of the play area.
  StartGame();
  StepAndDraw(20);
  ScreenMessage& message = GetScreenMessage();
  ASSERT_EQ(std::string(message.GetText().GetText()), "First Light");
  const Rect text = message.GetTextBox();

  EXPECT_FALSE(Key(kEscape));
  StepAndDraw(15);  // faded in; the name would still have seconds to go
  CPauseWindow* pause = GetPauseWindow();
  ASSERT_NE(pause, nullptr);
  // The window covers the name's right end and leaves its left end (with
  // the box drawn round it) in view.
  const Rect& window = pause->GetAbsoluteRect();
  ASSERT_LT(text.left - ScreenMessage::kBoxMargin, window.left);
  ASSERT_GT(text.right, window.left);
  const Rect beside{text.left - ScreenMessage::kBoxMargin, text.top - ScreenMessage::kBoxMargin, window.left,
                    text.bottom + ScreenMessage::kBoxMargin};
  EXPECT_TRUE(message.GetText().IsEmpty());
  const std::vector<uint16_t> paused = PixelsIn(beside);

  // The paused game stands still, so the same frame drawn with no message
  // at all is what the player must see there.
  message.Show(CString(), 0.0f, -1);
  DrawFrame();
  EXPECT_TRUE(paused == PixelsIn(beside)) << "a piece of the round's name stays beside the pause window";

  // Continuing brings the game back without the name.
  GetKeyboard().PutCharacter(kEscape);
  StepAndDraw(30);
  EXPECT_EQ(GetPauseWindow(), nullptr);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
  EXPECT_TRUE(message.GetText().IsEmpty());
}

TEST_F(MenusInTheApplication, SuspendingFromThePauseComesBackToTheMenu) {
  StartGame();
  Key(kEscape);
  CPauseWindow* pause = GetPauseWindow();
  ASSERT_NE(pause, nullptr);
  pause->SuspendGame();
  Step(2);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  EXPECT_EQ(CurrentRoundName(), "Main Menu Start");
  ASSERT_NE(GetMainMenu(), nullptr);
  EXPECT_EQ(GetPauseWindow(), nullptr);
  auto* box = Front<CJMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->GetText(), "Game Suspended");
  EXPECT_EQ(Count<CMainMenuWindow>(), 1);
}

TEST_F(MenusInTheApplication, PlaybackKeysDoNothingUnderThePauseAndItsQuestion) {
  StartGame();
  // A demo to play: recorded from the game.
  Key('!');
  StepAndDraw(10);
  Key('!');
  ASSERT_TRUE(std::filesystem::exists("Demo.Demo"));
  m_App->GetShell().GetCurrentGame().pointsScored = 700;
  Key(kEscape);
  CPauseWindow* pause = GetPauseWindow();
  ASSERT_NE(pause, nullptr);
  StepAndDraw(12);
  pause->OnEvent(pause->GetAbortButton(), 0);
  auto* question = Front<CJMessageBox>();
  ASSERT_NE(question, nullptr);
  ASSERT_STREQ(question->GetText(), "End Game Confirmation");

  // Typed as the player types them: the question and the pause stay, and
  // the game with them.
  for (int key : {'@', '#'}) {
    GetKeyboard().PutCharacter(key);
    StepAndDraw(3);
    EXPECT_EQ(CDemoRecorder::GetInstance().GetState(), CDemoRecorder::kIdle) << static_cast<char>(key);
    EXPECT_EQ(Front<CJMessageBox>(), question) << static_cast<char>(key);
    EXPECT_EQ(GetPauseWindow(), pause) << static_cast<char>(key);
    EXPECT_EQ(GetMainMenu(), nullptr) << static_cast<char>(key);
    EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying) << static_cast<char>(key);
  }

  // Both still answer: "Keep Playing", then "&Continue".
  question->OnEvent(question->GetOkButton(), 0);
  StepAndDraw(3);
  EXPECT_EQ(Front<CPauseWindow>(), pause);
  GetKeyboard().PutCharacter(kEscape);
  StepAndDraw(30);
  EXPECT_EQ(GetPauseWindow(), nullptr);

  // With no window over the game the demo key does nothing either: the
  // game goes on. In the menu it plays the demo.
  GetKeyboard().PutCharacter('@');
  StepAndDraw(3);
  EXPECT_EQ(CDemoRecorder::GetInstance().GetState(), CDemoRecorder::kIdle);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
  m_App->GoToMainMenu();
  StepAndDraw(2);
  GetKeyboard().PutCharacter('@');
  StepAndDraw(3);
  EXPECT_EQ(CDemoRecorder::GetInstance().GetState(), CDemoRecorder::kPlaying);
}

TEST_F(MenusInTheApplication, F1OpensPlayerZerosControlsCentred) {
  EXPECT_FALSE(Key(kF1));
  auto* controls = Front<CControlsConfigWindow>();
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->GetController(), m_App->GetPlayerController(0));
  EXPECT_TRUE(IsCentredOnTheScreen(controls, Root()));
  // It may rebind.
  CControlBindingButton* first = controls->GetBindingButtons()[0];
  const Rect& r = first->GetAbsoluteRect();
  GetMouse().UpdatePosition((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  GetMouse().PressButtons(1);
  Step();
  GetMouse().ReleaseButtons(1);
  Step();
  EXPECT_TRUE(first->IsCapturing());
  EXPECT_FALSE(Root()->IsInputEnabled());
  // The application steps the capture: the next key pressed becomes the
  // binding and the windows get their input back.
  constexpr int kKeyZ = 44;
  Step();
  platform::QueueNullEvents({platform::KeyDownEvent(kKeyZ, 0)});
  ProcessSystemEvents();
  Step();
  platform::QueueNullEvents({platform::KeyUpEvent(kKeyZ, 0)});
  ProcessSystemEvents();
  Step();
  EXPECT_FALSE(first->IsCapturing());
  EXPECT_TRUE(Root()->IsInputEnabled());
  EXPECT_EQ(m_App->GetPlayerController(0)->GetBinding(0)->key, kKeyZ);
  platform::ClearNullEvents();
}

TEST_F(MenusInTheApplication, AltEnterAtTheMenuSwitchesTheModeAndPressesNoButton) {
  // The events the SDL back-end makes of Alt+Enter, a frame or two apart
  // as a hand makes them: the key-down with what it types, then the key-up
  // with Alt still held.
  constexpr int kEnterUsage = 40;
  constexpr int kEnterSlot = 0x1C;
  platform::KeyPress press;
  press.usage = kEnterUsage;
  press.layoutKey = 13;
  press.leftAlt = true;
  auto chord = [&] {
    platform::QueueNullEvents(platform::EventsForKeyDown(press));
    ProcessSystemEvents();
    Step(2);
    platform::QueueNullEvents({platform::KeyUpEvent(kEnterSlot, platform::vk::Return, press.leftAlt)});
    ProcessSystemEvents();
    Step(3);
  };
  ScreenLink* screen = GetScreenLink();
  const bool fullScreen = screen && screen->IsFullScreen();
  Step(10);  // the menu has settled and takes keys
  chord();
  EXPECT_EQ(Count<CSelectPlayerWindow>(), 0) << "Alt+Enter also pressed \"Play Game\"";
  EXPECT_EQ(Front<CMainMenuWindow>(), GetMainMenu());
  if (screen) {
    EXPECT_NE(screen->IsFullScreen(), fullScreen);
  }

  // Enter alone is the menu's default button.
  press.leftAlt = false;
  chord();
  EXPECT_EQ(Count<CSelectPlayerWindow>(), 1);
  platform::ClearNullEvents();
}

TEST_F(MenusInTheApplication, NoBackgroundImageInTheVideoWindowTakesTheSpritesAway) {
  ASSERT_FALSE(m_App->GetPlayfield().m_BackgroundSpriteList.IsEmpty()) << "the menu round shows its background";
  auto* video = new CVideoSettingsWindow(Root());
  m_App->OpenWindow(video, true);
  video->GetDetailBox()->SelectItem(0, false);
  EXPECT_EQ(m_App->GetBackgroundDetailLevel(), 0);
  EXPECT_TRUE(m_App->GetPlayfield().m_BackgroundSpriteList.IsEmpty());
}

}  // namespace gameapp
