// Start-up and resource loading on the real game folder: the catalogs in
// their order, "/exit", a missing layout, the loading indicator's pace, the
// typed codes and the players' default bindings.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/input/mouse.h"
#include "app/sound/sound_list.h"
#include "bricks/brick_catalogs.h"
#include "foundation/system/system.h"
#include "game/game_catalogs.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/sprite.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "platform/desktop/screen.h"
#include "platform/clock/time.h"
#include "shell/game_application/application_shell.h"
#include "shell/game_application/start_up/resource_loading.h"
#include "shell/game_application/start_up/typed_codes.h"
#include "shell/modules/module_records.h"
#include "shell/settings/registry_values.h"
#include "shell/shell_catalogs.h"
#include "tests/shell/game_application/application_fixture.h"
#include "ui/skin_catalog.h"
#include "ui/typed_words.h"
#include "ui/window/window.h"

namespace gameapp {
namespace {

namespace fs = std::filesystem;

class StartUpTest : public GameApplicationTest {};

// Each test has a catalog registry of its own (tests/shell/shell_world.h),
// so the registry shows the order of this start-up alone.
class StartUpOrderTest : public GameApplicationTest {};

// The start is run by the test itself.
class StartUpFailureTest : public GameApplicationTest {
 protected:
  StartUpFailureTest() { m_DelayStart = true; }
};

}  // namespace

TEST_F(StartUpOrderTest, LoadsTheCatalogsInOrderAndOpensTheMenu) {
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  // The registry keeps a list's first entry: nothing before this start-up
  // registered the catalogs of loading.
  for (uint32_t i = 0; i < m_App->catalogsBeforeLoading; ++i)
    ASSERT_NE(std::string(registry.GetItemName(i)), "General Objects");
  std::vector<std::string> loaded;
  for (uint32_t i = m_App->catalogsBeforeLoading; i < registry.GetCount(); ++i) {
    const std::string name = registry.GetItemName(i);
    if (!name.empty()) loaded.push_back(name);
  }
  // The sound catalog of the base, then loading's own in its order.
  const std::vector<std::string> order = {"General Objects",
                                          "User Interface Textures",
                                          "Commercial",
                                          "Module Info",
                                          "PowerUp",
                                          "BrickStyleSheet",
                                          "Sequences",
                                          "Brick Info",
                                          "Background Definition",
                                          "Rounds",
                                          "Skin Themes",
                                          "Round Sets",
                                          "Particle Generators"};
  size_t next = 0;
  for (const std::string& name : loaded) {
    if (next < order.size() && name == order[next]) ++next;
  }
  EXPECT_EQ(next, order.size()) << "loading registered: " << testing::PrintToString(loaded);

  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  EXPECT_EQ(m_App->menuOpens, 1);
  EXPECT_TRUE(GetTypedWordList().IsEnabled());
  CSkinCatalogue& skins = CSkinCatalogue::GetInstance();
  EXPECT_EQ(CJWindow::GetDefaultTheme(), skins.GetItem(skins.FindOrFail("Vantorel")));
  EXPECT_NE(m_App->GetAdvertisementChannel(), nullptr);
  // "No Power-Up" names "!None"; the programmer names name the two style sheets.
  EXPECT_EQ(GetPowerUpList().VirtualArray_Find("No Power-Up"), GetPowerUpList().VirtualArray_Find("!None"));
  EXPECT_GE(GetBrickStyleSheetList().VirtualArray_Find("Programmer/AcceleratorExample"), 0);

  CModuleInfo* game = StampRunningModuleInfo();
  ASSERT_NE(game, nullptr);
  bool found = false;
  const CString installPath = RegReadString(kGameRegistryKey, kInstallPathValue, found);
  EXPECT_TRUE(found);
  EXPECT_FALSE(installPath.IsEmpty());
  EXPECT_NE(installPath.CharAt(installPath.GetLength() - 1), '/');
}

TEST_F(StartUpFailureTest, ExitSwitchEndsTheProcessAfterLoading) {
  SetCommandLineString("/exit");
  const testsupport::FatalReport report = StartCapturingFatal();
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, 0);
  EXPECT_TRUE(report.boxes.empty());
  // The application was taken down before the exit.
  EXPECT_EQ(GetGameApplication(), nullptr);
}

TEST_F(StartUpFailureTest, AMissingLayoutIsTheNotFoundReport) {
  fs::remove(fs::path(m_Game.path()) / "Data/Resources/UI Layout.Object.txt");
  const testsupport::FatalReport report = StartCapturingFatal();
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code & 0xFF, 255);  // -1 as the process ends
  EXPECT_NE(report.text.find("\"UI Layout\""), std::string::npos) << report.text;
}

// The indicator draws onto the screen and flips: never twice within 50
// milliseconds, also where the tick count wraps.
TEST_F(StartUpFailureTest, TheLoadingIndicatorKeepsItsPaceAcrossTheClocksWrap) {
  m_Game.WriteFile("Data/Resources/Loading Feedback Display Options.Object.txt",
                   "CLoadingFeedbackDisplayOptions\r\n{\r\n\tSequence To Use=Loading Feedback\r\n"
                   "\tX Positon=380\r\n\tY Positon=280\r\n}\r\n");
  Start();
  ResetLoadingFeedback();
  std::vector<uint32_t> flips;
  auto run = [&](uint32_t milliseconds) {
    for (uint32_t t = 0; t < milliseconds; ++t) {
      const int before = platform::GetNullScreenRecord().presents;
      ShowLoadingFeedback();
      if (platform::GetNullScreenRecord().presents != before) flips.push_back(platform::GetTickCount());
      platform::AdvanceFakeClock(1);
    }
  };
  run(1500);
  const size_t beforeWrap = flips.size();
  ASSERT_GE(beforeWrap, 2u) << "the indicator never drew";
  platform::AdvanceFakeClock(0xFFFFFFFFu - platform::GetTickCount() - 300u);
  run(1500);
  EXPECT_GT(flips.size(), beforeWrap + 1) << "the indicator stopped at the wrap";
  for (size_t i = 1; i < flips.size(); ++i) {
    if (i == beforeWrap) continue;  // the clock jumped between the runs
    EXPECT_GE(flips[i] - flips[i - 1], 51u) << "flips " << i - 1 << " and " << i;
  }
}

// ---- Typed codes ------------------------------------------------------------------

TEST_F(StartUpTest, CodesMatchInAnyCaseAndABrokenWordStartsOver) {
  const uint32_t scores = Plays("Score.wav");
  Type("TTrickmolv");
  EXPECT_EQ(GetPointsDisplayMultiplier(), 1);
  Type("tRiCkMoLv");
  EXPECT_EQ(GetPointsDisplayMultiplier(), 57);
  EXPECT_EQ(DisplayLines(), NoBlanks("Crazy points display"));
  Type("TRICKMOLV");
  EXPECT_EQ(GetPointsDisplayMultiplier(), 1);
  EXPECT_EQ(DisplayLines(), NoBlanks("Normal points display"));
  EXPECT_EQ(Plays("Score.wav"), scores + 2);

  // ("Trickmolv" ends with the "v" that "viewKPT" begins with: that "v"
  // took "viewKPT" one letter on, so the next "v" breaks it.)
  Type("viewKPT");
  EXPECT_FALSE(IsBallSpeedDisplayOn());
  Type("viewKPT");
  EXPECT_TRUE(IsBallSpeedDisplayOn());
  EXPECT_EQ(DisplayLines(), NoBlanks("Ball speed display activated"));
}

TEST_F(StartUpTest, EveryCodeIsSafeWithoutAShipOrABall) {
  m_App->StartNewGame(1, 0);
  Step();
  // What a playback leaves: no sprites at all.
  m_App->GetPlayfield().DeleteAllSprites();
  for (const char* code : {"ZlqueXltmxra", "swapbd", "testdexter", "testsinis", "Trickmolv", "viewRTE", "viewKPT",
                           "ProbeHopz", "ProbeOpenGates", "DropMyOrb"}) {
    SCOPED_TRACE(code);
    Type(code);
    EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
    EXPECT_EQ(m_App->GetPlayfield().m_BallList.Count(), 0u);
    EXPECT_FALSE(m_App->GetShell().GetCurrentGame().usedCheat);
  }
  EXPECT_EQ(m_App->GetPlayfield().m_RoundSetIndex, 0);
}

TEST_F(StartUpTest, RoundSkipsStopAtTheLastRoundOfTheSet) {
  CPlayfield& playfield = m_App->GetPlayfield();
  m_App->StartNewGame(1, 0);
  Step(10);
  const uint32_t rounds = playfield.GetCurrentRoundSetRoundCount();
  ASSERT_GT(rounds, 1u);
  Type("ProbeHopz");
  EXPECT_EQ(playfield.m_RoundSetIndex, 1);
  EXPECT_TRUE(m_App->GetShell().GetCurrentGame().usedCheat);

  m_App->StartNewGame(1, static_cast<int32_t>(rounds - 1));
  Step(10);
  const uint32_t scores = Plays("Score.wav");
  Type("ProbeHopz");
  EXPECT_EQ(playfield.m_RoundSetIndex, static_cast<int32_t>(rounds - 1));
  EXPECT_FALSE(m_App->GetShell().GetCurrentGame().usedCheat);
  EXPECT_EQ(Plays("Score.wav"), scores + 1);
}

TEST_F(StartUpTest, BallCodesMoveTheFirstBallUnlessTheShipHoldsIt) {
  m_App->StartNewGame(1, 0);
  ASSERT_TRUE(StepUntilBallOnShip());
  CSprite* ball = m_App->GetPlayfield().m_BallList.GetHead();
  ASSERT_NE(ball, nullptr);
  const Vector2F held = ball->m_Position;
  Type("DropMyOrb");
  EXPECT_EQ(ball->m_Position.x, held.x);
  EXPECT_EQ(ball->m_Position.y, held.y);

  // A click launches it (the default bindings), then the codes act on it.
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  GetMouse().ReleaseButtons(CMouse::kLeft);
  Step();
  ASSERT_EQ(GetShipAI()->GetHeldBall(), nullptr) << "a click did not launch the ball";
  const float speed = std::hypot(ball->m_Velocity.x, ball->m_Velocity.y);
  ASSERT_GT(speed, 0.0f);
  Type("testsinis");
  EXPECT_NEAR(ball->m_Velocity.x, -speed, speed * 0.01f);
  EXPECT_FLOAT_EQ(ball->m_Velocity.y, 0.02f);
  EXPECT_TRUE(m_App->GetShell().GetCurrentGame().usedCheat);

  DropFirstBall();
  EXPECT_EQ(ball->m_Position.x, 320.0f);
  EXPECT_EQ(ball->m_Position.y, 600.0f);
}

}  // namespace gameapp
