// The main menu: its layout from "Main Menu Options", the hover words and
// their start-up delay, the background patterns, balls launched from the
// background, the power-up hot spots, the channel logo, and opening and
// closing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/input/mouse.h"
#include "bricks/special/brick_switch_teleporter.h"
#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "game/ball/ball_ai.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/images/jpeg_io.h"
#include "objects/catalogs/general_objects.h"
#include "platform/desktop/window.h"
#include "shell/menu/main_menu_options.h"
#include "shell/menu/main_menu_window.h"
#include "shell/options/options_dialog.h"
#include "shell/options/sound_options_dialog.h"
#include "tests/shell/menu/menu_fixture.h"
#include "tests/support/fatal_capture.h"

namespace menutest {
namespace {

using MainMenu = MenuTest;

// The window's rectangle on screen as "left,top WxH".
std::string Placed(CJWindow* window) {
  // One string holds position and size, so a single comparison checks all four numbers and a
  // failure shows the whole rectangle.
  const Rect& r = window->GetAbsoluteRect();
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height());
}

// The point is in screen coordinates, the same ones the tests pass to MoveTo and to the mouse.
// Integer division may put it half a pixel off the true centre, which still lies inside the
// window.
SPoint Middle(CJWindow* window) {
  const Rect& r = window->GetAbsoluteRect();
  return SPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// ---------------------------------------------------------------------------
// Layout

TEST_F(MainMenu, ButtonsStandCentredOnTheFirstButtonPositionOneUnitApart) {
  struct Case {
    bool stretch;
    const char* playLabel;
    const char* shown;  // with its shortcut
  };
  // Labels of different lengths, so the widths differ and some are odd:
  // the half of an odd width is cut toward zero.
  for (const Case& c : {Case{false, "Play The Game", "Play The Game"}, Case{true, "Play The Game", "Play The Game"},
                        Case{false, "Go", "Go (P)"}}) {
    SCOPED_TRACE(std::string(c.playLabel) + (c.stretch ? ", stretched" : ""));
    CMainMenuOptions& options = CMainMenuOptions::GetInstance();
    // The options object is shared, and each setting is written before OpenMenu, because the menu
    // is expected to lay itself out from these values. Each pass sets all three again, so nothing
    // carries over from the case before.
    options.m_StretchButtons = c.stretch ? 1 : 0;
    options.m_PlayGame.translation = CString(c.playLabel);
    options.m_FirstButtonPosition = {401, 300};
    CMainMenuWindow* menu = OpenMenu();
    EXPECT_EQ(Placed(menu), "0,0 800x600");

    CJButton* const buttons[] = {menu->GetPlayGameButton(), menu->GetHighScoresButton(),
                                 menu->GetLevelEditorButton(), menu->GetOptionsButton(), menu->GetExitButton()};
    bool anyOdd = false;
    std::set<int32_t> widths;
    // Running value: the top expected of the next button. It begins at the y of
    // m_FirstButtonPosition and moves on from each button's real bottom, so one wrong height does
    // not fail the buttons below it.
    int32_t top = 300;
    for (CJButton* button : buttons) {
      const Rect& r = button->GetAbsoluteRect();
      widths.insert(r.Width());
      anyOdd = anyOdd || r.Width() % 2 != 0;
      // The x of the position is the centre line, not the left edge. A button 75 wide would start
      // at 401 - 37 = 364.
      EXPECT_EQ(r.left, 401 - r.Width() / 2) << button->GetText();
      EXPECT_EQ(r.top, top) << button->GetText();
      top = r.bottom + kFontHeight / 5;
    }
    // Stretched buttons share one width, so the set holds a single value. Unstretched ones have to
    // differ, or the centring check above would prove little.
    EXPECT_EQ(widths.size() == 1, c.stretch);
    if (!c.stretch) {
      EXPECT_TRUE(anyOdd) << "the case should give an odd width";
    }

    EXPECT_STREQ(buttons[0]->GetText(), c.shown) << "a key missing from the label is added to it";
    EXPECT_STREQ(buttons[1]->GetText(), "High Scores");
    EXPECT_STREQ(buttons[2]->GetText(), "Level Editor");
    EXPECT_STREQ(buttons[3]->GetText(), "Options");
    EXPECT_STREQ(buttons[4]->GetText(), "Exit");
    EXPECT_FALSE(menu->GetLevelEditorButton()->IsEnabled()) << "no level editor is installed";
    EXPECT_EQ(menu->GetDefaultButton(), menu->GetPlayGameButton());
    EXPECT_EQ(menu->GetCancelButton(), nullptr);
    EXPECT_EQ(menu->GetFirstChild(), menu->GetPlayGameButton());

    EXPECT_EQ(Placed(menu->GetLogoButton()), "37,544 76x26");
    ASSERT_EQ(menu->GetPowerupButtons().size(), 1u);
    EXPECT_EQ(Placed(menu->GetPowerupButtons()[0]), "700,40 30x20");
    // The next case needs a menu built from its own settings, so this one has to go first.
    CloseWindows();
  }
}

TEST_F(MainMenu, KeysPressTheButtons) {
  CMainMenuWindow* menu = OpenMenu();
  EXPECT_EQ(menu->GetPlayGameButton()->GetAcceleratorKey(), 'P');
  EXPECT_EQ(menu->GetHighScoresButton()->GetAcceleratorKey(), 'S');
  EXPECT_EQ(menu->GetLevelEditorButton()->GetAcceleratorKey(), 'E');
  EXPECT_EQ(menu->GetOptionsButton()->GetAcceleratorKey(), 'O');
  EXPECT_EQ(menu->GetExitButton()->GetAcceleratorKey(), 'X');

  // The key is typed in lower case while the accelerator is stored as 'O', so this also covers
  // matching without regard to case.
  Type('o');
  Step();
  auto* options = Front<COptionsDialog>();
  ASSERT_NE(options, nullptr) << "O opens the options";
  EXPECT_EQ(GetMainMenu(), menu);
  // GetMainMenu still returns the menu here: being hidden takes it out of the window tree without
  // destroying it.
  EXPECT_EQ(menu->GetParent(), nullptr) << "hidden behind its sub-dialog";

  // 27 is the Escape character.
  Type(27);
  Step();
  EXPECT_EQ(Front<CMainMenuWindow>(), menu) << "the options closed, the menu came back";
  EXPECT_EQ(OpenWindows(), 1);
}

TEST_F(MainMenu, ExitClosesTheMenuAndAsksTheGameWindowToClose) {
  CMainMenuWindow* menu = OpenMenu();
  // The count is taken before the click and compared as a difference, so events already waiting do
  // not matter.
  const size_t waiting = platform::NullEventsWaiting();
  Click(menu->GetExitButton());
  Step();
  EXPECT_EQ(GetMainMenu(), nullptr);
  EXPECT_EQ(OpenWindows(), 0);
  EXPECT_EQ(platform::NullEventsWaiting(), waiting + 1) << "the close request is queued";
  // The queued close request is dropped here so that it cannot reach whatever runs after this
  // test.
  platform::ClearNullEvents();
}

TEST_F(MainMenu, CloseMainMenuAlsoClosesTheDialogsItHidesBehind) {
  CloseMainMenu();  // nothing open: nothing happens

  // Open: it goes at once.
  OpenMenu();
  CloseMainMenu();
  EXPECT_EQ(GetMainMenu(), nullptr);
  EXPECT_EQ(OpenWindows(), 0);

  // Behind the options and the sound dialog: the whole chain goes, and no
  // dialog is left to bring back a deleted menu.
  CMainMenuWindow* menu = OpenMenu();
  Click(menu->GetOptionsButton());
  Click(Front<COptionsDialog>()->GetSoundButton());
  ASSERT_NE(Front<CSoundOptionsDialog>(), nullptr);
  CloseMainMenu();
  // This step gives a dialog that was wrongly left behind the chance to bring the menu back before
  // the checks run.
  Step();
  EXPECT_EQ(GetMainMenu(), nullptr);
  EXPECT_EQ(OpenWindows(), 0);
}

// ---------------------------------------------------------------------------
// Hover and patterns

TEST_F(MainMenu, RestingOnAButtonGivesItsWordOnceAfterATenthOfASecond) {
  // A rest on a button also asks for a brick pattern, and without a matching one the request falls
  // back to "Main Menu Start". That round has to exist, since its absence ends in a fatal report.
  SetUpRounds({"Main Menu Start"});
  CMainMenuWindow* menu = OpenMenu();
  struct Case {
    CJWindow* window;
    const char* word;  // none: no request
  };
  // The last two rows are the ones without a word: the power-up hot spot and, with a null window,
  // the bare background. The level editor button is expected to give its word too, although the
  // layout test finds it disabled.
  const Case cases[] = {{menu->GetPlayGameButton(), "Start"},    {menu->GetHighScoresButton(), "Score"},
                        {menu->GetLevelEditorButton(), "Other Games"}, {menu->GetOptionsButton(), "Options"},
                        {menu->GetExitButton(), "Exit"},         {menu->GetLogoButton(), "Quillmora"},
                        {menu->GetPowerupButtons()[0], nullptr}, {nullptr, nullptr}};
  Step(10);  // past the start-up delay, the pointer on the background
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word ? c.word : "no word");
    // The host collects the words, so the list is emptied for each case and must then hold exactly
    // the expected ones.
    m_Host.words.clear();
    const SPoint point = c.window ? Middle(c.window) : SPoint{250, 100};
    MoveTo(point.x, point.y);
    // Sixty steps make a second, so a tenth is six steps: after four the list must be empty, after
    // two more the word is due, and the thirty that follow would show a repeat.
    Step(4);
    EXPECT_TRUE(m_Host.words.empty()) << "not yet a tenth of a second";
    Step(2);
    Step(30);
    const std::vector<std::string> expected = c.word ? std::vector<std::string>{c.word} : std::vector<std::string>{};
    EXPECT_EQ(m_Host.words, expected) << "once, after six steps of rest";
    MoveTo(250, 100);  // off again
  }
}

TEST_F(MainMenu, TheButtonUnderThePointerAtOpeningWaitsUntilThePointerLeftIt) {
  SetUpRounds({"Main Menu Start"});
  OpenMenu();
  CMainMenuWindow* menu = GetMainMenu();
  const SPoint options = Middle(menu->GetOptionsButton());
  // The pointer is put on the button before this test takes its first step, so the menu finds it
  // there when it starts up.
  GetMouse().UpdatePosition(options.x, options.y);
  Step(60);
  EXPECT_TRUE(m_Host.words.empty()) << "a second on it gives nothing";

  // Leaving the button once ends the wait. The return then counts as a normal hover, and ten steps
  // are more than the six it needs.
  MoveTo(250, 100);
  MoveTo(options.x, options.y);
  Step(10);
  EXPECT_EQ(m_Host.words, std::vector<std::string>{"Options"});
}

TEST_F(MainMenu, NoHoverWhileADialogIsOpenOverTheMenu) {
  SetUpRounds({"Main Menu Start"});
  CMainMenuWindow* menu = OpenMenu();
  // The start-up delay has to be over first, otherwise the silence checked below could come from
  // the delay and not from the dialog.
  Step(10);
  // The point is worked out while the menu is still on screen, because opening the options takes
  // the menu out of the window tree.
  const SPoint exit = Middle(menu->GetExitButton());
  Click(menu->GetOptionsButton());
  ASSERT_NE(Front<COptionsDialog>(), nullptr);
  MoveTo(exit.x, exit.y);
  Step(30);
  EXPECT_TRUE(m_Host.words.empty());
}

TEST_F(MainMenu, RestingOnOptionsSwitchesToAPatternNamedWithOptions) {
  // Only "Options Grid" is both in the pattern folder and named with the word. "Options Elsewhere"
  // has the word but lies in another folder, so choosing it would fail the test.
  SetUpRounds({"Main Menu Start", "Main Menu/Main Menu Brick Patterns/Start Arch",
               "Main Menu/Main Menu Brick Patterns/Options Grid", "Main Menu/Main Menu Brick Patterns/Score Waves",
               "Elsewhere/Options Elsewhere"});
  CMainMenuWindow* menu = OpenMenu();
  Step(10);
  const SPoint options = Middle(menu->GetOptionsButton());
  MoveTo(options.x, options.y);
  Step(10);
  EXPECT_EQ(m_Playfield->m_SingleLayoutIndex, RoundIndex("Main Menu/Main Menu Brick Patterns/Options Grid"));
  EXPECT_EQ(m_Playfield->m_RoundSetIndex, -1) << "a single layout, which scores nothing";
}

TEST_F(MainMenu, PatternRequestsFallBackToMainMenuStart) {
  struct Case {
    const char* name;
    std::vector<std::string> rounds;
    const char* shown;  // the round already shown, or none
    const char* word;
  };
  const std::string patterns = "Main Menu/Main Menu Brick Patterns/";
  // A null word accepts any pattern. "Other/Start Here" matches "Start" but is outside the pattern
  // folder, so it does not count. In the third case the only pattern is ruled out because it is
  // already shown, and in the fourth neither name contains "Score".
  const Case cases[] = {
      {"no pattern rounds", {"Main Menu Start", "Other/Start Here"}, nullptr, nullptr},
      {"no pattern rounds, a word", {"Main Menu Start", "Other/Start Here"}, nullptr, "Start"},
      {"the only pattern is shown", {"Main Menu Start", patterns + "Start Arch"}, "Start Arch", nullptr},
      {"no pattern matches the word", {"Main Menu Start", patterns + "Start Arch", patterns + "Exit Stairs"}, nullptr,
       "Score"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpRounds(c.rounds);
    CMenuPatterns patternList(m_Host);
    if (c.shown) patternList.StartMenuRound(RoundIndex((patterns + c.shown).c_str()));
    patternList.StartMenuPattern(c.word);
    EXPECT_EQ(m_Playfield->m_SingleLayoutIndex, RoundIndex("Main Menu Start"));
    // The round files are removed so that the next case works only with the rounds it lists.
    for (const std::string& round : c.rounds) std::filesystem::remove(m_Game / ("Data/Resources/" + round + ".Vantorel"));
  }
}

TEST_F(MainMenu, PatternsComeInShuffledTurnsWithoutRepeatingTheRoundShown) {
  const std::string folder = "Main Menu/Main Menu Brick Patterns/";
  SetUpRounds({"Main Menu Start", folder + "A", folder + "B", folder + "C", "Elsewhere/D"});
  CMenuPatterns patternList(m_Host);
  std::set<int32_t> seen;
  // No round has index -1, so the first request is also checked for showing a layout at all.
  int32_t previous = -1;
  // Sixty requests over three patterns cross many turn boundaries, where the last pattern of one
  // turn could meet itself as the first of the next.
  for (int i = 0; i < 60; ++i) {
    patternList.StartMenuPattern(nullptr);
    const int32_t shown = m_Playfield->m_SingleLayoutIndex;
    EXPECT_NE(shown, previous) << "request " << i;
    seen.insert(shown);
    previous = shown;
  }
  // Comparing whole sets checks both ways: each of the three patterns came up, and neither
  // "Elsewhere/D" nor the fallback round did.
  EXPECT_EQ(seen, (std::set<int32_t>{RoundIndex((folder + "A").c_str()), RoundIndex((folder + "B").c_str()),
                                     RoundIndex((folder + "C").c_str())}));
  EXPECT_EQ(patternList.GetPatterns().size(), 3u);

  // Outside the main menu nothing starts.
  m_Host.inMainMenu = false;
  // 42 is just a marker: if either call below started a layout, it would be overwritten.
  m_Playfield->m_SingleLayoutIndex = 42;
  patternList.StartMenuPattern(nullptr);
  patternList.StartMenuRound(0);
  EXPECT_EQ(m_Playfield->m_SingleLayoutIndex, 42);
}

TEST_F(MainMenu, AMissingMainMenuStartIsReportedByName) {
  SetUpRounds({"Something Else"});
  CMenuPatterns patternList(m_Host);
  // The only round is neither a pattern nor the fallback, so the request ends fatally.
  // CaptureFatal runs it in a way that lets the test go on and read the message.
  const testsupport::FatalReport report = testsupport::CaptureFatal([&] { patternList.StartMenuPattern(nullptr); });
  EXPECT_TRUE(report.exited);
  EXPECT_NE(report.text.find("Main Menu Start"), std::string::npos) << report.text;
}

// ---------------------------------------------------------------------------
// Balls from the background

TEST_F(MainMenu, ABackgroundClickLaunchesABallFromAnExitTowardThePoint) {
  CMainMenuWindow* menu = OpenMenu();
  AddTeleporter("Entrance", 100.0f, 100.0f);
  CBrickTeleporter* exit = AddTeleporter("Exit", 300.0f, 400.0f);
  const Vector2F from = exit->GetSprite()->m_Position;

  // The offset (30, -40) has length 50, so the direction is (0.6, -0.8). Times the base speed
  // 5.4166665 that gives a velocity of about (3.25, -4.33), as checked below. The entrance is
  // there to show that the ball does not start from it.
  ClickAt(static_cast<int32_t>(from.x) + 30, static_cast<int32_t>(from.y) - 40);
  ASSERT_EQ(m_Playfield->m_BallList.Count(), 1u);
  auto* ball = static_cast<CLayeredSprite*>(m_Playfield->m_BallList.GetHead());
  EXPECT_EQ(ball->GetPreviousPosition(), from);
  auto* ai = dynamic_cast<CBallAI*>(ball->GetAI());
  ASSERT_NE(ai, nullptr);
  EXPECT_FLOAT_EQ(ai->m_BaseSpeed, 5.4166665f);
  EXPECT_FLOAT_EQ(ball->m_Velocity.x, 0.6f * 5.4166665f);
  EXPECT_FLOAT_EQ(ball->m_Velocity.y, -0.8f * 5.4166665f);
  EXPECT_TRUE(exit->IsActivated());

  // A right click, and a click on a button, launch nothing.
  ClickAt(200, 200, 1);
  Click(menu->GetLogoButton());
  EXPECT_EQ(m_Playfield->m_BallList.Count(), 1u);
}

TEST_F(MainMenu, AClickOnTheExitItselfLaunchesAStandingBall) {
  OpenMenu();
  CBrickTeleporter* exit = AddTeleporter("Exit", 300.0f, 400.0f);
  const Vector2F from = exit->GetSprite()->m_Position;
  GetMouse().UpdatePosition(static_cast<int32_t>(from.x), static_cast<int32_t>(from.y));
  // Target and start coincide, so the direction has length zero. Dividing by that length would
  // give NaN, which equals nothing, and the comparison below would fail.
  GetMainMenu()->LaunchBall(SPoint{static_cast<int32_t>(from.x), static_cast<int32_t>(from.y)});
  ASSERT_EQ(m_Playfield->m_BallList.Count(), 1u);
  EXPECT_EQ(m_Playfield->m_BallList.GetHead()->m_Velocity, (Vector2F{0.0f, 0.0f})) << "no direction, no number lost";
}

TEST_F(MainMenu, WithEightBallsALaunchTakesTheOldestAway) {
  CMainMenuWindow* menu = OpenMenu();
  AddTeleporter("Exit", 300.0f, 400.0f);
  // LaunchBall is called directly with no step in between, so the list is not updated and keeps
  // every ball.
  for (int i = 0; i < 8; ++i) menu->LaunchBall(SPoint{100, 100});
  // New balls join at the tail, so the head is the oldest.
  CSprite* oldest = m_Playfield->m_BallList.GetHead();
  EXPECT_FALSE(oldest->IsDead());
  menu->LaunchBall(SPoint{100, 100});
  EXPECT_TRUE(oldest->IsDead()) << "flagged, gone at the list's next update";
  // 8 + 1 = 9: the flagged ball still counts until the list is updated.
  EXPECT_EQ(m_Playfield->m_BallList.Count(), 9u);
}

TEST_F(MainMenu, WithoutAnExitTeleporterBackgroundClicksDoNothing) {
  OpenMenu();
  // An entrance alone must not serve as a starting point for balls.
  AddTeleporter("Entrance", 300.0f, 400.0f);
  ClickAt(200, 200);
  EXPECT_EQ(m_Playfield->m_BallList.Count(), 0u);
}

// ---------------------------------------------------------------------------
// Power-up hot spots

TEST_F(MainMenu, APowerUpHotSpotGivesThePowerUpToTheBackgroundShip) {
  CMainMenuWindow* menu = OpenMenu();
  CInvisibleButton* hotSpot = menu->GetPowerupButtons()[0];

  // No ship yet: nothing to give it to.
  Click(hotSpot);
  EXPECT_EQ(Plays("Zap.wav"), 0u);

  // A sprite in the ship list that is no ship.
  m_Playfield->m_ShipList.Add(new CLayeredSprite());
  Click(hotSpot);
  EXPECT_EQ(Plays("Zap.wav"), 0u);
  // The plain sprite has to leave the list, so that its head is the real ship once the background
  // game starts.
  m_Playfield->m_ShipList.DeleteAll();

  StartBackgroundGame();
  ASSERT_NE(m_Playfield->m_ShipList.GetHead(), nullptr);
  Click(hotSpot);
  // The count runs over the whole test, so 1 also confirms that the two earlier clicks gave
  // nothing.
  EXPECT_EQ(Plays("Zap.wav"), 1u) << "the power-up's activation";
}

// ---------------------------------------------------------------------------
// The channel logo

// The filler gives the logo its size; it shows only without the picture.
TEST_F(MainMenu, TheChannelLogoIsTheFillerOrThePictureWithTheOverlay) {
  // Pixels are 16 bits wide: five bits red at the top, six green (mask 0x07E0), five blue at the
  // bottom.
  const uint16_t kRed = 0xF800;
  const uint16_t kBlue = 0x001F;
  // The pass without the picture comes first, because the file written in the second pass stays on
  // disk.
  for (bool withPicture : {false, true}) {
    SCOPED_TRACE(withPicture ? "with channelm.jpg" : "without channelm.jpg");
    if (withPicture) {
      // A green picture of 10 x 4, narrower and lower than the 20 x 10
      // filler.
      std::vector<uint8_t> rgb(10 * 4 * 3);
      // Three bytes per pixel in the order red, green, blue. The vector starts out as zeros, so
      // only the green byte is set.
      for (size_t i = 0; i < rgb.size(); i += 3) rgb[i + 1] = 255;
      CFile file;
      ASSERT_TRUE(file.Open((m_Game.path() + "/Data/channelm.jpg").c_str(), FILE_CREATE | FILE_WRITE | FILE_DISK_ONLY));
      ASSERT_TRUE(WriteJPEGData(file, rgb.data(), 10, 4, 95));
      // The file has to be closed before the options read it further down.
      file.Close();
    }
    // The logo is composed once per options object: a fresh read composes
    // it again.
    GetObjectList().DeleteAllItems();
    // The list is filled again after being emptied, and the remembered index is reset, so that
    // GetInstance finds the newly read object. References from an earlier pass are no longer
    // valid, which is why the options are fetched anew.
    GetObjectList().Setup("General Objects", "Resources", 0);
    ResetMainMenuOptionsIndex();
    CMainMenuOptions& options = CMainMenuOptions::GetInstance();

    CFrame target;
    target.Create(100, 100, 16);
    // Black background: a pixel that reads 0 below was not painted.
    target.FillBytes(0);
    options.m_ChannelLogoPosition = {50, 60};
    options.DrawChannelLogo(target);
    // Takes coordinates relative to the logo's top left corner at (50, 60).
    auto at = [&](int32_t x, int32_t y) { return static_cast<uint16_t>(target.GetPixelValue(50 + x, 60 + y)); };
    EXPECT_EQ(at(1, 1), kBlue) << "the overlay at the corner";
    const uint16_t middle = at(10, 5);
    if (withPicture) {
      EXPECT_EQ(middle & 0xF800, 0) << "a green picture in the middle";
      // JPEG is lossy, so the green is tested against a limit and not for an exact value: 0x0600
      // is 48 of the 63 green levels.
      EXPECT_GT(middle & 0x07E0, 0x0600);
      // A 10 x 4 picture centred in 20 x 10 starts at column (20 - 10) / 2 = 5 and row (10 - 4) /
      // 2 = 3. Row 2 and column 4 are therefore still empty, and row 3 and column 5 are the first
      // painted.
      EXPECT_EQ(at(10, 2), 0) << "centred: 3 rows above it";
      EXPECT_EQ(at(4, 5), 0) << "centred: 5 columns left of it";
      EXPECT_NE(at(10, 3), 0);
      EXPECT_NE(at(5, 5), 0);
    } else {
      EXPECT_EQ(middle, kRed);
      EXPECT_EQ(at(2, 8), kRed);
    }
    EXPECT_EQ(target.GetPixelValue(49, 60), 0u) << "nothing left of the position";
    // The logo is 20 wide from x = 50, so its last column is 69 and 70 is the first one outside.
    EXPECT_EQ(target.GetPixelValue(70, 60), 0u) << "nothing right of the logo";
  }
}

}  // namespace
}  // namespace menutest
