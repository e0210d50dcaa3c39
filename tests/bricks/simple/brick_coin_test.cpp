// The rings: coins collected by a ball passing through them, the fifth
// ring's bonus and its rings one a second, the extra life bought with 25
// rings (one ring back a second, the life at 27 s), a coin collected while a
// pay-out runs, rounds that do not score, coins that nothing else removes,
// and the completed ring game with its win screen and numbered screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/screen/slide_show.h"
#include "blit/blit_types.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "bricks/simple/brick_coin.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "game/playfield/game_shell.h"
#include "game/powerups/power_up_text.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/images/jpeg_io.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/overlays/frame_overlay_options.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"
#include "tests/app/app_state.h"
#include "tests/bricks/round_flow/headless_game.h"

namespace headless {
namespace {

// Out of the first ball's path: the left half of the field.
constexpr Vector2F kAside{60.0f, 300.0f};
// In the path of the ball leaving the paddle (see the round-flow tests).
constexpr Vector2F kInThePath{426.0f, 200.0f};

const char* const kSounds[] = {"Pickup.wav", "All Rings.wav", "Count Up.wav",           "Ion.wav",
                               "Redeem.wav", "Life.wav",      "Completed Ring Game.wav"};

std::string CoinSheet(const std::string& lines) {
  return "CBrickStyleSheetCoin\r\n{\r\n\tScore=3\r\n\tPrimary Sequence=Glow\r\n\tPickup Sound=Pickup.wav\r\n"
         "\tBonus Count Up Sound=Count Up.wav\r\n\tGot All Coins On Level Sound=All Rings.wav\r\n"
         "\tExtra Life Sound=Ion.wav\r\n\tRedeem Coins Count Down Sound=Redeem.wav\r\n"
         "\tReceived Extra Life Sound=Life.wav\r\n" +
         lines + "}\r\n";
}

// The overlays the win screen was drawn with, and its texts.
struct OverlayCall {
  CFrameOverlayOptions* overlays;
  std::vector<std::string> keys;
};
std::vector<OverlayCall> g_OverlayCalls;
void MarkOverlays(CFrameOverlayOptions& overlays, CFrameInterface&, CStringPairArray* texts) {
  OverlayCall call{&overlays, {}};
  for (uint32_t i = 0; texts && i < texts->GetCount(); ++i) call.keys.push_back(texts->GetAt(i).key.GetText());
  g_OverlayCalls.push_back(call);
}

// The player's round-set selection.
class CSelection : public CRoundSetStatistics {
 public:
  int32_t GetSelectedRoundSet() override { return selected; }
  uint32_t GetHighestRoundCompleted(int32_t) override { return 0; }
  void SetHighestRoundCompleted(int32_t, uint32_t) override {}
  bool SaveStats() override { return true; }
  int32_t selected = 0;
};

class RingTest : public HeadlessGameTest {
 protected:
  void SetUp() override {
    // Written before the fixture sets its catalogs up: the coin styles sort
    // after its two, which keep indexes 0 and 1.
    Data("Resources/Brick Style Sheets/Ring Coin.BrickStyleSheet", CoinSheet(""));
    Data("Resources/Brick Style Sheets/Ring Custom.BrickStyleSheet",
         CoinSheet("\tCoins Per Level=2\r\n\tGot All Coins Bonus Coins=7\r\n"
                   "\tGot All Coins On Level Message 2=%d[BonusAmount] + %d[BonusAmount]\r\n"
                   "\tCoins Needed For Extra Life=3\r\n\tExtra Life Message 1=Bought\r\n"
                   "\tExtra Life Message 2=%d[Quantity]/%d[Quantity] rings\r\n"));
    for (const char* sound : kSounds) Data(std::string("Sounds/") + sound, "not decoded unless played");
    HeadlessGameTest::SetUp();
    m_Coin = GetBrickStyleSheetList().VirtualArray_Find("Ring Coin");
    m_Custom = GetBrickStyleSheetList().VirtualArray_Find("Ring Custom");
    ASSERT_GT(m_Coin, 1);
    ASSERT_GT(m_Custom, 1);
  }
  void TearDown() override {
    SetSlideOverlayDrawer(nullptr);
    HeadlessGameTest::TearDown();
    GetRoundSetList().DeleteAllItems();
    GetBrickLayoutList().DeleteAllItems();
    GetFrameList().DeleteAllItems();
    GetFrameOverlayList().DeleteAllItems();
  }

  // A game of `rounds` rounds, each with one normal brick out of the way,
  // from the round index, run until the ball rests on the paddle.
  void StartGame(int32_t rounds = 1, int32_t round = 0, bool singleLayout = false) {
    m_Rounds.rounds.assign(static_cast<size_t>(rounds), {{false, kAside}});
    m_Playfield.StartGame(round, 1, false, false, false, singleLayout);
    // A single layout gets no ball from the brick layer.
    ASSERT_TRUE(RunUntil([&] { return !m_Rounds.placing && (singleLayout || FirstBall()); }));
  }
  CBrickCoin* AddCoin(Vector2F center, int32_t style) {
    auto* coin = new CBrickCoin();
    coin->m_Position = center - CBrickBase::kCenterOffset;
    coin->m_StyleSheetIndex = style;
    auto* sprite = new CLayeredSprite();
    m_Playfield.m_BrickList.Add(sprite);
    coin->AttachToSprite(sprite);
    sprite->RememberPosition();
    return coin;
  }
  // A coin touched as a ball would touch it.
  void Collect(int32_t style = -1) {
    CBrickCoin* coin = AddCoin(Vector2F{300.0f, 150.0f}, style < 0 ? m_Coin : style);
    coin->OnHit(nullptr, Vector2F{0.0f, 1.0f});
    ASSERT_TRUE(coin->GetSprite()->IsDead());
  }
  uint32_t Held() const { return m_Shell.game.coinsCollected; }
  // Runs until the game time since `from` reaches the seconds.
  void RunUntilSecond(int64_t from, float seconds) {
    const int64_t target = from + static_cast<int64_t>(seconds * 60.0f);
    while (m_Shell.tick < target) Tick();
  }
  std::vector<std::string> FloatingTexts() const {
    std::vector<std::string> texts;
    for (CSprite* sprite = m_Playfield.m_ForegroundList.GetHead(); sprite; sprite = sprite->m_Next) {
      if (auto* text = dynamic_cast<CPrintPowerUpTextAI*>(sprite->GetAI())) texts.push_back(text->m_Text.GetText());
    }
    return texts;
  }

  int32_t m_Coin = -1;
  int32_t m_Custom = -1;
};

// ---------------------------------------------------------------------------
// The coin and its style

TEST_F(RingTest, CoinStylesHaveTheirRingNumbersAndOutlinesAndOnlyCollectingRemovesACoin) {
  CBrickStyleSheetCoin sheet;
  sheet.ResetToDefaults();
  EXPECT_EQ(sheet.m_CoinsPerLevel, 5);
  EXPECT_EQ(sheet.m_BonusCoins, 5);
  EXPECT_EQ(sheet.m_BonusPoints, 5000);
  EXPECT_EQ(sheet.m_CoinsForExtraLife, 25);
  EXPECT_EQ(sheet.m_BonusCountUpSeconds, 1.0f);
  EXPECT_EQ(sheet.m_RedeemSeconds, 1.0f);
  EXPECT_STREQ(sheet.m_GotAllMessage2.translation.GetText(), "%d[BonusAmount] bonus rings awarded");
  EXPECT_STREQ(sheet.m_ExtraLifeMessage1.translation.GetText(), "Ion Sphere");
  EXPECT_EQ(sheet.m_CollisionPoly.GetBounds(), (Rect{-12, -11, 12, 11}));
  EXPECT_EQ(sheet.m_GridPolygon.GetBounds(), (Rect{-21, -20, 21, 20}));
  // The other styles keep the base's outline.
  CBrickStyleSheetNormal normal;
  normal.ResetToDefaults();
  EXPECT_EQ(normal.m_CollisionPoly.GetBounds(), (Rect{-20, -11, 20, 11}));
  EXPECT_EQ(sheet.GetBrickClass(), CBrickCoin::SGetClassInfo());

  StartGame();
  CBrickCoin* coin = AddCoin(Vector2F{300.0f, 150.0f}, m_Coin);
  CSprite* sprite = coin->GetSprite();
  EXPECT_FALSE(coin->CountsForCompletion());
  EXPECT_FALSE(coin->TakesPartInPushing());
  EXPECT_FALSE(coin->IsDestroyedByShip());
  AcidTouchRecord acid;
  coin->OnAcidTouch(acid);
  EXPECT_TRUE(acid.refused);

  // Blasts, a destroy by a script and a delayed destroy all leave it.
  EXPECT_FALSE(coin->Destroy(CBrickDestroyInfo()));
  EXPECT_FALSE(coin->DestroyWithBlast(1.1f, 0.0f));
  ExplodeBricksInArea(sprite, 100.0f, 100.0f, 0.0f);
  coin->DestroyAfterDelay(0.01f);
  Run(3);
  EXPECT_FALSE(sprite->IsDead());
  EXPECT_EQ(Held(), 0u);
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 0u);

  // Collected, it goes with its score and counts as a destroyed brick; a
  // second touch in the same pass counts nothing.
  const int32_t score = Score();
  EXPECT_TRUE(coin->OnHit(nullptr, Vector2F{0.0f, 1.0f}));
  EXPECT_TRUE(sprite->IsDead());
  EXPECT_EQ(coin->GetHitResponse(nullptr, Vector2F{0.0f, 1.0f}), kHitNothing);
  EXPECT_EQ(Held(), 1u);
  EXPECT_EQ(m_Playfield.m_RingsThisRound, 1u);
  EXPECT_EQ(Score(), score + 3);
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 1u);
  EXPECT_EQ(SoundUses("Pickup.wav"), 1u);
  EXPECT_EQ(m_Shell.ringsAnimations, 1);
  EXPECT_EQ(m_Shell.ringsThisRoundAnimations, 1);
  EXPECT_EQ(m_Shell.ringsFound[0], 1);
}

TEST_F(RingTest, ABallFliesThroughACoinAndCollectsIt) {
  StartGame();
  CBrickCoin* coin = AddCoin(kInThePath, m_Coin);
  Shoot();
  ASSERT_TRUE(RunUntil([&] { return coin->GetSprite()->IsDead(); }, 600)) << "the ball missed the coin";
  EXPECT_EQ(Held(), 1u);
  EXPECT_EQ(SoundUses("Pickup.wav"), 1u);
  ASSERT_NE(FirstBall(), nullptr);
  EXPECT_LT(FirstBall()->m_Velocity.y, 0.0f) << "the ball bounced off the coin";
  EXPECT_FALSE(m_Playfield.m_RoundWon) << "coins do not hold a round open, nor close it";
}

// ---------------------------------------------------------------------------
// The all-rings bonus

TEST_F(RingTest, TheFifthRingPaysItsPointsAndItsBonusRingsOneASecond) {
  StartGame();
  for (int i = 0; i < 4; ++i) Collect();
  EXPECT_FALSE(Shows("All Rings Collected"));
  const int32_t score = Score();

  Collect();
  const int64_t t = m_Shell.tick;
  EXPECT_TRUE(Shows("All Rings Collected"));
  EXPECT_TRUE(Shows("5 bonus rings awarded"));
  EXPECT_EQ(Score(), score + 3 + 5000);
  EXPECT_EQ(SoundUses("All Rings.wav"), 1u);
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"5 bonus rings awarded"});
  EXPECT_EQ(Held(), 5u);

  // One bonus ring each second, five in all.
  for (uint32_t second = 0; second <= 6; ++second) {
    RunUntilSecond(t, static_cast<float>(second) + 0.5f);
    EXPECT_EQ(Held(), 5u + std::min(second, 5u)) << "at " << second << ".5 s";
  }
  EXPECT_EQ(SoundUses("Count Up.wav"), 5u);

  // More coins than the round's count never pay again.
  Collect();
  EXPECT_EQ(Held(), 11u);
  Run(120);
  EXPECT_EQ(Held(), 11u);
  EXPECT_EQ(SoundUses("All Rings.wav"), 1u);
}

TEST_F(RingTest, TheAwardTextsCarryTheirNumbersAtEveryPlaceholder) {
  StartGame();
  Collect(m_Custom);
  EXPECT_FALSE(Shows("7 + 7"));
  Collect(m_Custom);  // the second ring of the round pays this style's bonus
  EXPECT_TRUE(Shows("All Rings Collected"));
  EXPECT_TRUE(Shows("7 + 7"));
  // Three rings held buy this style's life at once.
  Collect(m_Custom);
  EXPECT_TRUE(Shows("Bought"));
  EXPECT_TRUE(Shows("3/3 rings"));
  const std::vector<std::string> texts = FloatingTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "7 + 7"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "3/3 rings"), texts.end());
}

// ---------------------------------------------------------------------------
// The extra life

TEST_F(RingTest, TheTwentyFifthRingTakesOneRingBackASecondAndAddsTheLifeAt27Seconds) {
  StartGame();
  m_Shell.game.coinsCollected = 24;  // from earlier rounds
  const uint32_t lives = m_Playfield.m_Lives;
  Collect();
  const int64_t t = m_Shell.tick;
  EXPECT_TRUE(Shows("Ion Sphere"));
  EXPECT_TRUE(Shows("25 Rings Redeemed for Additional Ion Sphere"));
  EXPECT_EQ(SoundUses("Ion.wav"), 1u);
  EXPECT_EQ(Held(), 25u);

  for (uint32_t second : {0u, 1u, 2u, 12u, 24u, 25u, 26u}) {
    RunUntilSecond(t, static_cast<float>(second) + 0.5f);
    EXPECT_EQ(Held(), 25u - std::min(second, 25u)) << "at " << second << ".5 s";
    EXPECT_EQ(m_Playfield.m_Lives, lives) << "at " << second << ".5 s";
  }
  EXPECT_EQ(SoundUses("Redeem.wav"), 25u);
  EXPECT_EQ(SoundUses("Life.wav"), 0u);
  RunUntilSecond(t, 27.5f);
  EXPECT_EQ(m_Playfield.m_Lives, lives + 1);
  EXPECT_EQ(SoundUses("Life.wav"), 1u);
  EXPECT_FALSE(GetDeferredCallQueue().AnyPending());
}

// A resumed game whose counts are at the largest the statistics hold: the
// next ring and destroyed brick leave them there, never one past (which the
// statistics would read as the lowest count).
TEST_F(RingTest, CountsAtTheLargestStayThereWhenARingIsCollected) {
  StartGame();
  m_Shell.game.coinsCollected = kMostGameCount;
  m_Shell.game.bricksDestroyed = kMostGameCount;
  Collect();
  EXPECT_EQ(Held(), kMostGameCount);
  EXPECT_EQ(m_Shell.game.bricksDestroyed, kMostGameCount);
  EXPECT_EQ(kMostGameCount, static_cast<uint32_t>(std::numeric_limits<int32_t>::max()));
}

TEST_F(RingTest, RingsHeldNeverDropBelowZeroDuringACountDown) {
  StartGame();
  m_Shell.game.coinsCollected = 24;
  Collect();
  const int64_t t = m_Shell.tick;
  RunUntilSecond(t, 3.5f);
  EXPECT_EQ(Held(), 22u);
  m_Shell.game.coinsCollected = 2;  // spent elsewhere
  RunUntilSecond(t, 10.5f);
  EXPECT_EQ(Held(), 0u);
  EXPECT_EQ(SoundUses("Redeem.wav"), 5u);
}

TEST_F(RingTest, ACoinCollectedDuringAPayOutCompletesItFirst) {
  StartGame();
  // A redemption is running: 10 of 25 rings taken back.
  m_Shell.game.coinsCollected = 24;
  const uint32_t lives = m_Playfield.m_Lives;
  Collect();
  const int64_t t = m_Shell.tick;
  RunUntilSecond(t, 10.5f);
  EXPECT_EQ(Held(), 15u);

  // The next coin takes back the other 15 and adds the life at once, then
  // its own ring stays.
  Collect();
  EXPECT_EQ(Held(), 1u);
  EXPECT_EQ(m_Playfield.m_Lives, lives + 1);
  EXPECT_FALSE(GetDeferredCallQueue().AnyPending());
  RunUntilSecond(t, 30.5f);
  EXPECT_EQ(m_Playfield.m_Lives, lives + 1) << "the life came once";
  EXPECT_EQ(Held(), 1u);

  // A count-up running when a coin comes pays its remaining rings at once.
  Collect();
  Collect();
  Collect();  // the fifth of the round
  EXPECT_EQ(Held(), 4u);
  const int64_t bonus = m_Shell.tick;
  RunUntilSecond(bonus, 2.5f);
  EXPECT_EQ(Held(), 6u);
  Collect();
  EXPECT_EQ(Held(), 10u);
  EXPECT_FALSE(GetDeferredCallQueue().AnyPending());
}

// ---------------------------------------------------------------------------
// Rounds that do not score

TEST_F(RingTest, ACoinInARoundThatDoesNotScoreGoesWithItsSoundButCountsNothing) {
  StartGame(1, 0, true);
  ASSERT_TRUE(m_Playfield.IsNonScoringRound());
  const int32_t score = Score();
  for (int i = 0; i < 5; ++i) Collect();
  EXPECT_EQ(SoundUses("Pickup.wav"), 5u);
  EXPECT_EQ(Held(), 0u);
  EXPECT_EQ(m_Playfield.m_RingsThisRound, 0u);
  EXPECT_EQ(Score(), score);
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 0u);
  EXPECT_TRUE(m_Shell.ringsFound.empty());
  EXPECT_FALSE(Shows("All Rings Collected"));
  EXPECT_FALSE(GetDeferredCallQueue().AnyPending());
  EXPECT_EQ(m_Shell.ringsAnimations, 0);
}

TEST_F(RingTest, ACheatedGameCountsRingsButRecordsNoBest) {
  StartGame();
  m_Shell.game.usedCheat = true;
  Collect();
  EXPECT_EQ(Held(), 1u);
  EXPECT_EQ(m_Playfield.m_RingsThisRound, 1u);
  EXPECT_TRUE(m_Shell.ringsFound.empty());
}

// ---------------------------------------------------------------------------
// Screenshots

TEST_F(RingTest, ScreenshotsAreNumberedPastExistingFilesAndToldOnTheScoreboard) {
  CFrame* frame = m_Shell.GetScreenUpdateFrame();
  reinterpret_cast<uint16_t*>(frame->GetPixels())[0] = 0x07E0;
  m_Game.WriteFile("Caskwel Screen Shot 00.TGA", "an earlier one");
  EXPECT_STREQ(m_Shell.SaveScreenshot("Vantorel Screen Shot %02d.TGA", nullptr).GetText(),
               "Caskwel Screen Shot 01.TGA");
  EXPECT_TRUE(Shows("Screenshot saved"));
  EXPECT_TRUE(Shows("Caskwel Screen Shot 01.TGA"));
  // A 32-bit TGA whatever the frame's depth.
  CFile file;
  ASSERT_TRUE(file.Open("Caskwel Screen Shot 01.TGA", FILE_READ | FILE_DISK_ONLY));
  uint8_t header[18] = {};
  ASSERT_EQ(file.Read(header, sizeof(header)), sizeof(header));
  EXPECT_EQ(header[16], 32);
  EXPECT_STREQ(m_Shell.SaveScreenshot("Vantorel Screen Shot %02d.jpg", nullptr).GetText(),
               "Caskwel Screen Shot 00.jpg");
  EXPECT_STREQ(m_Shell.SaveScreenshot("Vantorel Screen Shot %02d.jpg", nullptr).GetText(),
               "Caskwel Screen Shot 01.jpg");
  EXPECT_EQ(m_Game.ReadFile("Caskwel Screen Shot 00.TGA"), "an earlier one");

  // A shell without a screen-update frame writes nothing.
  SetGameShell(nullptr);
  EXPECT_EQ(GetGameShell().SaveScreenshot("Vantorel Screen Shot %02d.jpg", nullptr).GetLength(), 0);
  EXPECT_FALSE(std::filesystem::exists("Caskwel Screen Shot 02.jpg"));
  SetGameShell(&m_Shell);
}

// ---------------------------------------------------------------------------
// The ring game

class RingGameTest : public RingTest {
 protected:
  void SetUp() override {
    RingTest::SetUp();
    apptest::FreshAppEntry();
    platform::ClearNullEvents();
    // The window is active, so the pump delivers the key that ends the wait.
    MainWindowProc(platform::ActivateEvent(true, false));

    // Three rounds; the first has no rings to find.
    for (int i = 0; i < 3; ++i) {
      const std::string note = i == 0 ? "\tNote 1=NO RINGS on the first round\r\n" : "";
      Data("Resources/Rounds/R0" + std::to_string(i) + ".Vantorel",
           "CBrickLayout\r\n{\r\n" + note + "\tBricks=Array\r\n\t{\r\n\t}\r\n}\r\n");
    }
    const std::string rounds =
        "\tRound List=Array\r\n\t{\r\n\t\tRound=Rounds/R00\r\n\t\tRound=Rounds/R01\r\n"
        "\t\tRound=Rounds/R02\r\n\t}\r\n";
    Data("Resources/Other.VantorelKV", "CRoundSetSeparateFiles\r\n{\r\n" + rounds + "}\r\n");
    Data("Resources/Vantorel Tessaline Standard.VantorelKV", "CRoundSetSeparateFiles\r\n{\r\n" + rounds + "}\r\n");
    GetBrickLayoutList().Setup("Rounds", "Resources", 0);
    GetRoundSetList().Setup("Round Sets", "Resources", 0);
    m_Selection.selected = GetStandardRoundSetIndex();
    ASSERT_GE(m_Selection.selected, 0);
    SetRoundSetStatistics(&m_Selection);

    // The two win screens: plain red pictures, and their overlays.
    SetFrameCompression(false);
    for (const char* name : {"Completed Ring Game", "Splash"}) {
      if (!WantsScreens()) break;
      CFrame image;
      image.Create(200, 100, 32);
      for (int i = 0; i < 200 * 100; ++i) {
        uint8_t* pixel = image.GetPixels() + i * 4;
        pixel[0] = 0;
        pixel[1] = 0;
        pixel[2] = 255;
        pixel[3] = 255;
      }
      CTGAFileIO writer;
      ASSERT_TRUE(writer.Save(image, (std::string("Resources/") + name + ".tga").c_str(), 0));
      Data(std::string("Resources/") + name + ".txt",
           "CStandAloneFrame\r\n{\r\n\tRun Length Encode=0\r\n\tCrop Color 0=0\r\n}\r\n");
    }
    for (const char* name : {"Completed Ring Game", "Completed Ring Generic"})
      Data(std::string("Resources/") + name + ".FOO", "CFrameOverlayOptions\r\n{\r\n}\r\n");
    GetFrameList().Setup("Frames", "Resources", 0);
    GetFrameOverlayList().Setup("Frame Overlay Options", "Resources", 0);
    g_OverlayCalls.clear();
    SetSlideOverlayDrawer(&MarkOverlays);
  }

  virtual bool WantsScreens() const { return true; }
  CFrameOverlayOptions* Overlays(const char* name) {
    const int32_t index = GetFrameOverlayList().VirtualArray_Find(name);
    return index >= 0 ? GetFrameOverlayList().GetItem(index) : nullptr;
  }
  // The player ends the win screen's wait with a key.
  static void PressAKeySoon() { platform::QueueNullEvent(platform::KeyDownEvent(30, platform::vk::LetterA)); }
  static bool OnDisk(const char* name) { return std::filesystem::exists(name); }

  CSelection m_Selection;
};

TEST_F(RingGameTest, TheLastRoundsFifthRingOpensTheWinScreenAndKeepsANumberedScreenshot) {
  m_Shell.ringsFound[1] = 5;  // round 1 was done in an earlier game
  StartGame(3, 2);
  ASSERT_EQ(m_Playfield.m_RoundSetIndex, 2);
  for (int i = 0; i < 4; ++i) Collect();
  EXPECT_EQ(m_Shell.TickOf("pause window"), -1);
  EXPECT_TRUE(g_OverlayCalls.empty());

  PressAKeySoon();
  Collect();
  const std::vector<std::string> requests = m_Shell.Requests();
  const auto pause = std::find(requests.begin(), requests.end(), "pause window");
  ASSERT_NE(pause, requests.end());
  EXPECT_EQ(*(pause - 1), "rings found 2 5");
  EXPECT_EQ(*(pause + 1), "screenshot Caskwel Win Screen 00.jpg");
  EXPECT_EQ(SoundUses("Completed Ring Game.wav"), 1u);
  ASSERT_EQ(g_OverlayCalls.size(), 1u);
  EXPECT_EQ(g_OverlayCalls[0].overlays, Overlays("Completed Ring Game"));
  const std::vector<std::string>& keys = g_OverlayCalls[0].keys;
  EXPECT_NE(std::find(keys.begin(), keys.end(), "%s[Rings]"), keys.end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), "%s[score]"), keys.end());

  // The screen's picture went to the screen-update frame and the file: the
  // red slide centred on black.
  const auto* pixels = reinterpret_cast<const uint16_t*>(m_Shell.screenUpdateFrame.GetPixels());
  EXPECT_EQ(pixels[300 * 800 + 400], 0xF800);
  EXPECT_EQ(pixels[10 * 800 + 10], 0);
  ASSERT_TRUE(OnDisk("Caskwel Win Screen 00.jpg"));
  CFile file;
  ASSERT_TRUE(file.Open("Caskwel Win Screen 00.jpg", FILE_READ | FILE_DISK_ONLY));
  CFrame shot;
  ASSERT_TRUE(LoadJPEGFromFile(shot, file));
  EXPECT_EQ(shot.GetWidth(), 800);
  EXPECT_EQ(shot.GetHeight(), 600);
  const uint8_t* centre = shot.GetPixels() + (300 * 800 + 400) * 3;  // blue, green, red
  EXPECT_GT(centre[2], 200);
  EXPECT_LT(centre[1], 60);

  // Every later record raise shows it again, numbered on; another round
  // set shows the generic screen.
  m_Selection.selected = GetRoundSetList().VirtualArray_Find("Other");
  PressAKeySoon();
  Collect();
  EXPECT_EQ(m_Shell.journal.back().substr(m_Shell.journal.back().find(": ") + 2),
            "screenshot Caskwel Win Screen 01.jpg");
  ASSERT_EQ(g_OverlayCalls.size(), 2u);
  EXPECT_EQ(g_OverlayCalls[1].overlays, Overlays("Completed Ring Generic"));
  EXPECT_TRUE(OnDisk("Caskwel Win Screen 00.jpg"));
  EXPECT_TRUE(OnDisk("Caskwel Win Screen 01.jpg"));
}

TEST_F(RingGameTest, TheFirstRoundCountsUnlessItsNoteSaysItHasNoRings) {
  m_Shell.ringsFound[1] = 5;
  StartGame(3, 2);
  // Without the note, the first round's missing rings keep the game open.
  CRoundSet* set = GetCurrentRoundSet();
  ASSERT_NE(set, nullptr);
  set->GetRound(0)->m_Notes[0] = CString("No Ring here");
  for (int i = 0; i < 5; ++i) Collect();
  EXPECT_EQ(m_Shell.ringsFound[2], 5);
  EXPECT_EQ(m_Shell.TickOf("pause window"), -1);
  EXPECT_FALSE(IsRingGameComplete());

  // With it (letter case ignored), the next record raise completes it.
  set->GetRound(0)->m_Notes[0] = CString("no rings");
  PressAKeySoon();
  Collect();
  EXPECT_NE(m_Shell.TickOf("pause window"), -1);
  EXPECT_TRUE(OnDisk("Caskwel Win Screen 00.jpg"));
}

class RingGameWithoutScreensTest : public RingGameTest {
 protected:
  bool WantsScreens() const override { return false; }
};

TEST_F(RingGameWithoutScreensTest, AMissingWinScreenIsALineInTheLog) {
  m_Shell.ringsFound[1] = 5;
  m_Shell.ringsFound[2] = 4;
  StartGame(3, 2);
  for (int i = 0; i < 4; ++i) Collect();
  testing::internal::CaptureStderr();
  Collect();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("\"Completed Ring Game\""), std::string::npos) << log;
  EXPECT_NE(m_Shell.TickOf("pause window"), -1);
  EXPECT_EQ(m_Shell.TickOf("screenshot"), -1);
  EXPECT_FALSE(OnDisk("Caskwel Win Screen 00.jpg"));
}

}  // namespace
}  // namespace headless
