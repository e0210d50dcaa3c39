// The end of a game and the suspended game as the game shell answers the
// playfield: totals and bests, the ranking and its messages, the listed
// game in the statistics window, suspending and resuming, and saves that
// fail without touching "Stats.dat".
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/string_pair_array.h"
#include "platform/filesystem/fs.h"
#include "shell/stats/high_score_ranking.h"
#include "shell/stats/statistics_window.h"
#include "shell/stats/stats.h"
#include "tests/shell/players/screens_fixture.h"
#include "tests/shell/shell_world.h"
#include "tests/support/own_entries.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"

namespace screentest {
namespace {

class HighScoresTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    MakeStandardSet(35);
  }

  // A listed game of the player (index) in the set in use.
  static void ListGame(int32_t player, int32_t points, int32_t difficulty) {
    CStats& stats = GetStats();
    const int32_t current = stats.GetCurrentPlayerIndex();
    stats.SetCurrentPlayer(player);
    stats.GetCurrentGame()->ResetToDefaults();
    stats.GetCurrentGame()->m_PointsScored = points;
    stats.GetCurrentGame()->m_LevelOfDifficulty = difficulty;
    ASSERT_NE(stats.AddCurrentGameToHistory(), nullptr);
    stats.SetCurrentPlayer(current);
  }

  // A game of the current player at the difficulty, scoring the points,
  // losing the balls, cheated or not, ended by the playfield's game over.
  void PlayAndEnd(uint32_t difficulty, int32_t points, uint32_t ballsLost = 0, bool cheat = false) {
    m_Shell->playing = true;
    m_Playfield->StartGame(3, difficulty, false, false, false, false);
    if (cheat) m_Playfield->FlagCheating(false);
    m_Playfield->AddScore(points);
    GetGameShell().GetCurrentGame().ballsLost = ballsLost;
    m_Playfield->m_RoundSetIndex = 7;
    m_Shell->playing = false;
    m_Playfield->ShowGameOverReport();
  }

  CStatisticsWindow* Window() const { return Front<CStatisticsWindow>(); }
  static size_t Listed() { return Record().m_AllGamesPlayed.GetCount(); }
};

TEST_F(HighScoresTest, AGameWithoutPointsReturnsToTheMenuAndChangesNothing) {
  ASSERT_TRUE(SaveStats());
  const std::string before = m_Game.ReadFile("Stats.dat");

  PlayAndEnd(1, 0);

  EXPECT_EQ(m_Shell->mainMenus, 1);
  EXPECT_EQ(m_Shell->betweenStates, 0);
  EXPECT_EQ(OpenWindows(), 0);
  EXPECT_EQ(Record().m_CareerTotals.m_GamesFinished, 0);
  EXPECT_EQ(Listed(), 0u);
  EXPECT_EQ(m_Game.ReadFile("Stats.dat"), before);
}

// Keys of "Stats.dat" that this game does not know (a later version's, the
// player's own notes), at the top, in every player and in every round-set
// record (one with a block), stay where they stood through a game over's
// save: in the player the game changed and in the one whose kept block the
// save takes as it is.
TEST_F(HighScoresTest, AGameOverKeepsTheKeysThisGameDoesNotKnow) {
  AddPlayer("Other");
  ListGame(0, 100, 1);
  AddPlayer("Me");
  Record();
  ASSERT_TRUE(SaveStats());
  auto textOf = [this] {
    CFile file;
    std::string text;
    if (!file.Open((m_Game / "Stats.dat").c_str(), FILE_DISK_ONLY | FILE_COMPRESSED | FILE_READ | FILE_IN_MEMORY))
      return text;
    text.resize(static_cast<size_t>(file.GetSize()));
    text.resize(file.Read(text.data(), text.size()));
    return text;
  };
  std::string text = textOf();
  // Each key on the line after the first line holding `after`, at its
  // depth; the pair of lines looked for later.
  std::vector<std::string> kept;
  auto insertAfterEvery = [&](const std::string& after, const std::string& key) {
    for (size_t at = text.find(after); at != std::string::npos; at = text.find(after, at + 1)) {
      const size_t start = text.rfind('\n', at) + 1;
      const size_t end = text.find('\n', at) + 1;
      const std::string depth = text.substr(start, text.find_first_not_of('\t', start) - start);
      std::string lines = depth + key + "\r\n";
      if (key.find("Record") != std::string::npos) lines += depth + "{\r\n" + depth + "\tInner=1\r\n" + depth + "}\r\n";
      kept.push_back(text.substr(start, end - start) + lines);
      text.insert(end, lines);
      at = end + lines.size() - 1;
    }
  };
  const std::string top = "CStats\r\n{\r\n";
  ASSERT_EQ(text.rfind(top, 0), 0u) << text;
  text.insert(top.size(), "\tMy Future Stats Key=kept?\r\n");
  kept.push_back(top + "\tMy Future Stats Key=kept?\r\n");
  insertAfterEvery("\tName=", "My Future Player Key=42");
  insertAfterEvery("Round Set Name=", "My Future Record Key=7");
  ASSERT_EQ(kept.size(), 1u + 3u + 2u) << text;  // the top, three players, two records
  m_Game.WriteFile("Stats.dat", text);
  testsupport::ReadStatsAgain();
  ASSERT_STREQ(GetStats().GetCurrentPlayer()->m_Name.GetText(), "Me");

  PlayAndEnd(1, 5000);
  FinishStatsSaves();
  ASSERT_FALSE(DidLastStatsSaveFail());
  const std::string saved = textOf();
  EXPECT_NE(saved.find("Points Scored=5000"), std::string::npos) << "the game over's save did not land";
  for (const std::string& lines : kept) EXPECT_NE(saved.find(lines), std::string::npos) << lines << "in\n" << saved;
}

// A "Stats.dat" holding what no save writes back where it stood (a line of
// the player's without "=", a key of a dynamic properties' block this game
// does not know): the first game over's save keeps the file as it was
// beside it, byte for byte, and says where once; a later save keeps no
// second copy.
TEST_F(HighScoresTest, AGameOverKeepsAStatsFileItWouldCutAsItWasBesideIt) {
  AddPlayer("Me");
  Record();
  ASSERT_TRUE(SaveStats());
  // The text the save wrote (unpacked), with the player's lines put in.
  std::string text;
  CFile file;
  ASSERT_TRUE(file.Open((m_Game / "Stats.dat").c_str(), FILE_DISK_ONLY | FILE_COMPRESSED | FILE_READ | FILE_IN_MEMORY));
  text.assign(static_cast<size_t>(file.GetSize()), '\0');
  text.resize(file.Read(text.data(), text.size()));
  file.Close();
  const std::string top = "CStats\r\n{\r\n";
  ASSERT_EQ(text.rfind(top, 0), 0u) << text;
  text.insert(top.size(),
              "\tMy notes: Me beat 5000 on a Sunday\r\n\tDynamic Properties=1\r\n\t{\r\n\t\tMy Future Key=1\r\n\t}\r\n");
  m_Game.WriteFile("Stats.dat", text);
  testsupport::ReadStatsAgain();
  // Boxes of the statistics that name the copy, closed.
  auto boxesNamingTheCopy = [this] {
    int count = 0;
    for (CJWindow* w = Root()->GetFirstChild(); w;) {
      CJWindow* next = w->GetNextSibling();
      if (auto* box = dynamic_cast<CJMessageBox*>(w)) {
        std::string said = box->GetLabel()->GetText();
        std::replace(said.begin(), said.end(), '\n', ' ');
        if (said.find("Stats.dat as it was 00") != std::string::npos) ++count;
        box->Close();
      }
      w = next;
    }
    Step();
    return count;
  };

  PlayAndEnd(1, 5000);
  FinishStatsSaves();
  ASSERT_FALSE(DidLastStatsSaveFail());
  EXPECT_EQ(m_Game.ReadFile("Stats.dat as it was 00"), text);
  EXPECT_EQ(boxesNamingTheCopy(), 1);

  PlayAndEnd(1, 6000);
  FinishStatsSaves();
  ASSERT_FALSE(DidLastStatsSaveFail());
  EXPECT_EQ(boxesNamingTheCopy(), 0);
  EXPECT_FALSE(m_Game.Exists("Stats.dat as it was 01"));
  EXPECT_EQ(m_Game.ReadFile("Stats.dat as it was 00"), text);
}

// A game over writes "Stats.dat" once, its totals and its listing
// together: a disk with room for one file of that size, and not for two,
// takes the save. The other players make the file large beside what one
// game adds to it.
TEST_F(HighScoresTest, AGameOverSavesTheStatisticsOnce) {
  for (int i = 0; i < 40; ++i) AddPlayer(("Player " + std::to_string(i)).c_str());
  for (int i = 0; i < 40; ++i) ListGame(i, 100 + i, 1);
  ASSERT_TRUE(SaveStats());
  const auto size = static_cast<int64_t>(m_Game.ReadFile("Stats.dat").size());
  platform::SimulateDiskFullAfter(size + size / 2);
  PlayAndEnd(1, 5000);
  // Written in the background (with the disk as it was at the game over).
  FinishStatsSaves();
  platform::SimulateDiskFullAfter(-1);
  EXPECT_FALSE(DidLastStatsSaveFail());
  auto saved = std::make_unique<CStats>();
  saved->ResetToDefaults();
  ASSERT_TRUE(LoadStatsFile(*saved, kStatsFileName));
  const CPlayerStatsForRoundSet* record = saved->GetCurrentRoundSetStats();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_CareerTotals.m_GamesFinished, 1);
  ASSERT_EQ(record->m_AllGamesPlayed.GetCount(), 2u) << "the listed game written with the totals";
  EXPECT_EQ(record->m_AllGamesPlayed[1].Get()->m_PointsScored, 5000);
}

TEST_F(HighScoresTest, RankingDecidesTheMessageAndWhetherTheGameIsListed) {
  struct Case {
    const char* name;
    int ownBetter;     // the player's own listed games above the new score
    int othersBetter;  // other players' listed games above it
    bool cheat;
    const char* message;
    bool listed;
  };
  const Case cases[] = {
      {"first, ties do not count", 0, 0, false,
       "Your score of 5,000 ranks number 1 in the high scores list and is your personal best.", true},
      {"best 50 and best 25 both missed", 25, 25, false,
       "Your score of 5,000 is not high enough to qualify you for the high scores list.", false},
      {"within the player's own 25", 24, 26, false, "Your score of 5,000 ranks number 51 in the high scores list.",
       true},
      {"within the best 50 of all", 30, 10, false, "Your score of 5,000 ranks number 41 in the high scores list.",
       true},
      {"cheated", 0, 0, true, "Your score of 5,000 does not qualify you for the high scores list because you cheated.",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case's save lands first.
    FinishStatsSaves();
    std::filesystem::remove(m_Game / "Stats.dat");
    MakeStandardSet(35);
    AddPlayer("Other");
    CPlayerStats* ann = AddPlayer("Ann");  // players [Other, Ann, guest], Ann current
    const int32_t annIndex = GetStats().GetCurrentPlayerIndex();
    // Equal scores at the same difficulty and better ones at another never
    // count.
    ListGame(annIndex, 5000, 2);
    ListGame(0, 5000, 2);
    ListGame(0, 9000, 1);
    for (int i = 0; i < c.ownBetter; ++i) ListGame(annIndex, 6000 + i, 2);
    for (int i = 0; i < c.othersBetter; ++i) ListGame(0, 7000 + i, 2);
    const size_t listedBefore = Listed();
    m_Shell->betweenStates = 0;

    PlayAndEnd(2, 5000, 0, c.cheat);

    EXPECT_EQ(m_Shell->betweenStates, 1);
    EXPECT_EQ(Listed(), listedBefore + (c.listed ? 1 : 0));
    // Cheated or not, the game is in the totals.
    EXPECT_EQ(Record().m_CareerTotals.m_GamesFinished, 1);
    EXPECT_EQ(GetStats().m_AllPlayersTotals.m_GamesFinished, 1);
    EXPECT_EQ(Record().m_CareerTotals.m_UsedCheat, c.cheat ? 1 : 0);

    CStatisticsWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTabs()->GetSelection(), 4) << "the page of Hard";
    CHighScoresPage* hard = window->GetHighScoresPage(4);
    ASSERT_NE(hard->GetMessage(), nullptr);
    EXPECT_STREQ(hard->GetMessage()->GetText(), c.message);
    if (c.listed) {
      ASSERT_GE(hard->GetSelectedGameRow(), 0);
      const ListElement selected = hard->GetList()->GetSelectedId();
      EXPECT_EQ(selected, static_cast<ListElement>(hard->GetSelectedGameRow()));
      EXPECT_EQ(hard->GetRows().GetValue(static_cast<uint32_t>(selected)), annIndex);
      EXPECT_EQ(Record().m_AllGamesPlayed[static_cast<uint32_t>(Listed() - 1)]->m_PointsScored, 5000);
    } else {
      EXPECT_EQ(hard->GetList()->GetSelectedRow(), -1);
    }
    (void)ann;
    CloseWindows();
  }
}

TEST_F(HighScoresTest, FinishedGamesAddUpAndKeepTheirBests) {
  PlayAndEnd(3, 1200, 3);
  CloseWindows();
  PlayAndEnd(0, 800, 1);
  CloseWindows();

  for (const CGameStats* totals : {&Record().m_CareerTotals, &GetStats().m_AllPlayersTotals}) {
    EXPECT_EQ(totals->m_GamesFinished, 2);
    EXPECT_EQ(totals->m_PointsScored, 2000);
    EXPECT_EQ(totals->m_BallsLost, 4);
    EXPECT_EQ(totals->m_StartingRoundNumber, 0);
    EXPECT_EQ(totals->m_LevelOfDifficulty, 0);
    EXPECT_EQ(totals->m_EndingRoundNumber, 7);
  }
  for (const CGameStats* best : {&Record().m_CareerBest, &GetStats().m_AllPlayersBest}) {
    EXPECT_EQ(best->m_BallsLost, 3) << "the best of balls lost is the most";
    EXPECT_EQ(best->m_PointsScored, 1200);
    EXPECT_EQ(best->m_LevelOfDifficulty, 3);
    EXPECT_EQ(best->m_GamesFinished, 2);
  }
  // Both games are listed and the file holds them.
  FinishStatsSaves();
  auto saved = std::make_unique<CStats>();
  saved->ResetToDefaults();
  ASSERT_TRUE(LoadStatsFile(*saved, kStatsFileName));
  EXPECT_EQ(saved->GetCurrentRoundSetStats()->m_AllGamesPlayed.GetCount(), 2u);
  EXPECT_EQ(saved->GetCurrentRoundSetStats()->m_CareerBest.m_BallsLost, 3);
}

TEST_F(HighScoresTest, TheCompletedGameSummaryReadsTheRoundSetsRecords) {
  AddPlayer("Ann");
  Record().RecordRingsFound(3, 5);
  Record().RecordRingsFound(4, 2);
  PlayAndEnd(2, 1500, 2);
  CloseWindows();
  Record().m_CareerBest.m_SecondsPlayed = 75.0f;
  m_Playfield->StartGame(0, 3, false, false, false, false);

  const CompletedGameSummary summary = GetGameShell().GetCompletedGameSummary();
  EXPECT_STREQ(summary.roundSetName.GetText(), "Caskwel Tessaline Standard");
  EXPECT_STREQ(summary.difficultyName.GetText(), "Insane") << "the game being played";
  EXPECT_STREQ(summary.playerName.GetText(), "Ann");
  EXPECT_EQ(summary.ringsFound, 7);
  EXPECT_EQ(summary.totalRings, 35 * 5);
  EXPECT_EQ(summary.careerPoints, 1500);
  EXPECT_EQ(summary.careerBallsLost, 2u);
  EXPECT_EQ(summary.careerGames, 1u);
  EXPECT_EQ(summary.bestSecondsPlayed, 75.0f);
  EXPECT_FALSE(summary.currentDate.IsEmpty());
}

TEST_F(HighScoresTest, BestsKeepTheHigherScoreAndTheLongerGame) {
  CGameStats best;
  best.ResetToDefaults();
  best.m_SecondsPlayed = 90.5f;
  best.m_PointsScored = 10;
  CGameStats huge;
  huge.ResetToDefaults();
  huge.m_PointsScored = 0x7FFFFFFF;  // the largest score
  huge.m_SecondsPlayed = 30.0f;
  huge.m_UsedCheat = 1;
  huge.m_StartTime = 77;
  best.TakeBestOf(huge);
  EXPECT_EQ(best.m_PointsScored, 0x7FFFFFFF);
  EXPECT_EQ(best.m_SecondsPlayed, 90.5f);
  EXPECT_EQ(best.m_UsedCheat, 1);
  EXPECT_EQ(best.m_StartTime, 0) << "times stay";
}

// A "Stats.dat" whose counts are at the largest a file holds: the next
// game over, and the summary of a finished set, stop there instead of
// wrapping.
TEST_F(HighScoresTest, CountsAtTheLargestAFileHoldsStopThereAtTheNextGame) {
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  CPlayerStatsForRoundSet& record = Record();
  record.m_ConsecutiveGameOversOnSameCheckPoint = kMost;
  for (int i = 0; i < 20; ++i) record.RecordRingsFound(i, 5);
  CGameStats& totals = record.m_CareerTotals;
  totals.m_PointsScored = kMost;
  totals.m_BricksDestroyed = kMost;
  totals.m_BallsLost = kMost;
  totals.m_GamesFinished = kMost;
  totals.m_SecondsPlayed = std::numeric_limits<float>::max();
  ASSERT_TRUE(SaveStats());
  testsupport::ReadStatsAgain();

  EXPECT_EQ(GetGameShell().AddConsecutiveGameOverOnCheckPoint(), static_cast<uint32_t>(kMost));
  EXPECT_EQ(Record().m_ConsecutiveGameOversOnSameCheckPoint, kMost);

  m_Shell->playing = true;
  m_Playfield->StartGame(3, 1, false, false, false, false);
  m_Playfield->AddScore(1500);
  GetGameShell().GetCurrentGame().bricksDestroyed = 40;
  GetGameShell().GetCurrentGame().ballsLost = 2;
  GetGameShell().GetCurrentGame().secondsPlayed = std::numeric_limits<float>::max();
  CStringPairArray texts;
  m_Playfield->FillGameSummaryTexts(texts);
  const CString shown = texts.Apply(CString("%s[careerScore] %s[bricksDestroyed] %s[ballsLost] %s[totalGames]"));
  EXPECT_STREQ(shown.GetText(), "2,147,483,647 2,147,483,647 2,147,483,647 2,147,483,647");

  m_Playfield->m_RoundSetIndex = 7;
  m_Shell->playing = false;
  m_Playfield->ShowGameOverReport();
  EXPECT_EQ(Record().m_CareerTotals.m_PointsScored, kMost);
  EXPECT_EQ(Record().m_CareerTotals.m_GamesFinished, kMost);
  EXPECT_EQ(Record().m_CareerTotals.m_SecondsPlayed, std::numeric_limits<float>::max());
  // What was saved reads again whole (the time as its text gives it).
  FinishStatsSaves();
  auto saved = std::make_unique<CStats>();
  saved->ResetToDefaults();
  ASSERT_TRUE(LoadStatsFile(*saved, kStatsFileName));
  EXPECT_GT(saved->GetCurrentRoundSetStats()->m_CareerTotals.m_SecondsPlayed, 3e38f);
  EXPECT_EQ(saved->GetCurrentRoundSetStats()->m_CareerTotals.m_GamesFinished, kMost);
}

// ---- The suspended game ----

class SuspendedGameTest : public HighScoresTest {
 protected:
  // A Normal game reaching round index `round` with `balls` balls at its
  // start and 300 points scored before it.
  void ReachRound(int32_t round, uint32_t balls) {
    m_Shell->playing = true;
    m_Playfield->StartGame(round - 1, 1, false, false, false, false);
    m_Playfield->AddScore(300);
    m_Playfield->m_Lives = balls;
    m_Playfield->AdvanceToNextRound();
  }
  static const CSuspendedGameStats* Stored() { return Record().m_SuspendedGame.Get(); }
};

TEST_F(SuspendedGameTest, ASuspendedRoundResumesFromItsStartWithTheBallsOfItsStart) {
  const struct {
    uint32_t livesAtSuspend;
    int32_t ballsStored;
  } cases[] = {{2, 2}, {3, 3}, {5, 3}};  // one lost; none lost; two gained in the round
  for (const auto& c : cases) {
    SCOPED_TRACE(c.livesAtSuspend);
    ReachRound(12, 3);
    m_Playfield->AddScore(500);  // scored in the suspended round: not kept
    m_Playfield->m_Lives = c.livesAtSuspend;
    m_Playfield->SuspendGame();
    ASSERT_NE(Stored(), nullptr);
    EXPECT_EQ(Stored()->m_EndingRoundNumber, 12);
    EXPECT_EQ(Stored()->m_BallsLeft, c.ballsStored);
    EXPECT_EQ(Stored()->m_PointsScored, 300);

    // Another game in between; then the resume takes the stored one up.
    m_Playfield->StartGame(0, 3, false, false, false, false);
    ASSERT_TRUE(m_Playfield->ResumeSuspendedGame());
    EXPECT_EQ(m_Playfield->m_RoundSetIndex, 12);
    EXPECT_EQ(m_Playfield->m_Lives, static_cast<uint32_t>(c.ballsStored));
    EXPECT_EQ(m_Playfield->GetDifficulty(), 1u);
    EXPECT_EQ(m_Playfield->GetCurrentGameScore(), 300);
    EXPECT_EQ(GetStats().GetSuspendedGame()->m_BallsLeft, c.ballsStored) << "the snapshot of the resumed round";
    EXPECT_EQ(Stored(), nullptr) << "a resume consumes it";
    EXPECT_FALSE(m_Playfield->ResumeSuspendedGame());
  }
}

TEST_F(SuspendedGameTest, TimeBeforeTheSuspendedRoundCountsWhenTheResumedGameEnds) {
  m_Shell->playing = true;
  m_Playfield->StartGame(11, 1, false, false, false, false);
  m_Playfield->AddScore(300);
  GetGameShell().GetCurrentGame().secondsPlayed = 40.0f;
  m_Playfield->AdvanceToNextRound();
  GetGameShell().GetCurrentGame().secondsPlayed = 55.0f;  // the suspended round restarts: not kept
  m_Playfield->SuspendGame();
  EXPECT_EQ(Record().m_CareerTotals.m_SecondsPlayed, 0.0f) << "a suspended game is no finished game";

  ASSERT_TRUE(m_Playfield->ResumeSuspendedGame());
  GetGameShell().GetCurrentGame().secondsPlayed += 20.0f;
  m_Shell->playing = false;
  m_Playfield->ShowGameOverReport();
  EXPECT_EQ(Record().m_CareerTotals.m_SecondsPlayed, 60.0f);
  EXPECT_EQ(GetStats().m_AllPlayersTotals.m_SecondsPlayed, 60.0f);
}

TEST_F(SuspendedGameTest, TheLastSuspensionIsKeptAndSurvivesTheFile) {
  ReachRound(12, 3);
  m_Playfield->SuspendGame();
  m_Playfield->AdvanceToNextRound();
  m_Playfield->m_Lives = 1;
  m_Playfield->SuspendGame();
  ASSERT_NE(Stored(), nullptr);
  EXPECT_EQ(Stored()->m_EndingRoundNumber, 13);
  EXPECT_EQ(Stored()->m_BallsLeft, 1);

  // The file written by the suspension, read by a new start.
  testsupport::ReadStatsAgain();
  ASSERT_NE(Stored(), nullptr);
  EXPECT_EQ(Stored()->m_EndingRoundNumber, 13);
  EXPECT_EQ(Stored()->m_BallsLeft, 1);
  EXPECT_EQ(Stored()->m_LevelOfDifficulty, 1);
  ASSERT_TRUE(m_Playfield->ResumeSuspendedGame());
  EXPECT_EQ(m_Playfield->m_RoundSetIndex, 13);
  EXPECT_EQ(m_Playfield->m_Lives, 1u);

  // The resume's save leaves no suspended game in the file.
  testsupport::ReadStatsAgain();
  EXPECT_EQ(Stored(), nullptr);
}

// A suspended game whose counts are at the largest "Stats.dat" holds: after
// the resume, the next lost ball and the game over keep the game's counts
// and the totals at the largest, instead of a count one past it that the
// statistics read as the lowest and that lowers every total.
TEST_F(SuspendedGameTest, AResumedGameAtTheLargestCountsKeepsThemAndTheTotals) {
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  ReachRound(12, 3);
  m_Playfield->SuspendGame();
  CSuspendedGameStats* stored = Record().m_SuspendedGame.Get();
  ASSERT_NE(stored, nullptr);
  stored->m_BallsLost = kMost;
  stored->m_BricksDestroyed = kMost;
  stored->m_CoinsCollected = kMost;
  Record().m_CareerTotals.m_BallsLost = 100;
  GetStats().m_AllPlayersTotals.m_BallsLost = 100;
  ASSERT_TRUE(SaveStats());
  testsupport::ReadStatsAgain();

  ASSERT_TRUE(m_Playfield->ResumeSuspendedGame());
  m_Playfield->ResetBall(true);
  m_Shell->playing = false;
  m_Playfield->ShowGameOverReport();
  const CGameStats& game = *GetStats().GetCurrentGame();
  EXPECT_EQ(game.m_BallsLost, kMost);
  EXPECT_EQ(game.m_BricksDestroyed, kMost);
  EXPECT_EQ(game.m_CoinsCollected, kMost);
  EXPECT_EQ(Record().m_CareerTotals.m_BallsLost, kMost);
  EXPECT_EQ(Record().m_CareerBest.m_BallsLost, kMost);
  EXPECT_EQ(GetStats().m_AllPlayersTotals.m_BallsLost, kMost);
  EXPECT_EQ(GetStats().m_AllPlayersTotals.m_BricksDestroyed, kMost);
}

// ---- Saves that fail ----

TEST_F(SuspendedGameTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  const std::string notSaved =
      "Statistics not saved: The statistics could not be written to \"Stats.dat\" (No space left on device), which "
      "keeps what it held before. "
      "They are written again, whole, at the next save and when you quit.";
  ReachRound(12, 3);
  ASSERT_TRUE(SaveStats());
  const std::string before = m_Game.ReadFile("Stats.dat");
  const std::vector<std::string> names = {"suspend", "game over", "player save"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    m_Display->Clear();
    CStatisticsWindow* window = nullptr;
    platform::SimulateDiskFullAfter(0);
    if (name == "suspend") {
      m_Playfield->SuspendGame();
    } else if (name == "game over") {
      m_Playfield->ShowGameOverReport();
      window = Window();
      // Its save is written in the background: its answer comes later.
      EXPECT_EQ(DisplayLines(), std::vector<std::string>{});
      FinishStatsSaves();
    } else {
      GetStats().GetCurrentPlayer()->m_Name = CString("Renamed");
      EXPECT_FALSE(SaveStats());
    }
    platform::SimulateDiskFullAfter(-1);
    EXPECT_EQ(m_Game.ReadFile("Stats.dat"), before);
    EXPECT_EQ(DisplayLines(), std::vector<std::string>{"Statistics not saved"});
    if (name == "game over") {
      // The player reads the result under the list; the failure, found
      // after the window opened, comes in a box in front of it.
      ASSERT_NE(window, nullptr);
      ASSERT_NE(FrontMessageBox(), nullptr);
      EXPECT_EQ(FrontMessageBox()->GetNextSibling(), window);
      CJStaticText* message = window->GetHighScoresPage(3)->GetMessage();
      ASSERT_NE(message, nullptr);
      EXPECT_EQ(std::string(message->GetText()),
                "Your score of 300 ranks number 1 in the high scores list and is your personal best.");
      EXPECT_EQ(MessageText(), notSaved);
      EXPECT_TRUE(DidLastStatsSaveFail());
    } else if (name == "suspend") {
      // The pause window says it over the main menu it opens next.
      EXPECT_EQ(FrontMessageBox(), nullptr);
      EXPECT_TRUE(DidLastStatsSaveFail());
    } else {
      EXPECT_EQ(MessageText(), notSaved);
    }
    CloseWindows();
  }
  // Nothing of the failed saves is left beside the file.
  for (const auto& entry : std::filesystem::directory_iterator(m_Game.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  // The next save that works writes everything.
  ASSERT_TRUE(SaveStats());
  testsupport::ReadStatsAgain();
  EXPECT_STREQ(GetStats().GetPlayer(0)->m_Name.GetText(), "Renamed");
  EXPECT_NE(Stored(), nullptr);
  EXPECT_EQ(Record().m_CareerTotals.m_GamesFinished, 1);
  EXPECT_EQ(Record().m_CareerBest.m_PointsScored, 300);
  ASSERT_EQ(Listed(), 1u);
  EXPECT_EQ(Record().m_AllGamesPlayed[0]->m_PointsScored, 300);
}

TEST_F(HighScoresTest, AGameOverAfterASaveThatFailedSaysNothingWhenItsOwnSaveWorks) {
  platform::SimulateDiskFullAfter(0);
  EXPECT_FALSE(SaveStats());
  platform::SimulateDiskFullAfter(-1);
  CloseWindows();

  PlayAndEnd(1, 700);
  ASSERT_NE(Window(), nullptr);
  EXPECT_STREQ(Window()->GetHighScoresPage(3)->GetMessage()->GetText(),
               "Your score of 700 ranks number 1 in the high scores list and is your personal best.");
}

// ---- The save written in the background ----

// What another program or the player puts at "Stats.dat" while the game
// runs, between the file this run saved and a game over's save (written
// on the writer's thread): nothing outside the player's folder is written
// through a link, and nothing that stood there is lost: what is no
// statistics file is moved aside as it stood, a statistics file that is
// not the one this run saved is kept "as it was" beside it, each told once.
TEST_F(HighScoresTest, WhatIsPutAtStatsDatBeforeAGameOverIsKeptAndNeverWrittenThrough) {
  namespace fs = std::filesystem;
  const fs::path file = m_Game / "Stats.dat";
  const fs::path notes = fs::path(m_Game.path()) / "Elsewhere" / "notes.txt";
  const auto linkToNotes = [&](fs::perms mode) {
    fs::remove(file);
    fs::permissions(notes, mode);
    fs::create_symlink(notes, file);
  };
  const auto statsText = [](const char* name) {
    return std::string("CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tPlayer=CPlayerStats\r\n") +
           "\t\t{\r\n\t\t\tName=" + name + "\r\n\t\t}\r\n\t}\r\n}\r\n";
  };
  struct Row {
    const char* what;
    std::function<void()> put;
    const char* keptAs;
  };
  const Row rows[] = {
      {"a link to a notes file", [&] { linkToNotes(fs::perms::owner_read | fs::perms::owner_write); }, "damaged 00"},
      // Nothing is wrong with what it leads to: kept aside as read-only.
      {"a link to a read-only notes file", [&] { linkToNotes(fs::perms::owner_read); }, "read-only 00"},
      {"another statistics file",
       [&] {
         fs::remove(file);
         std::ofstream(file, std::ios::binary) << statsText("From another computer");
       },
       "as it was 00"},
      {"a pipe",
       [&] {
         fs::remove(file);
         ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
       },
       "damaged 00"},
      {"a folder",
       [&] {
         fs::remove(file);
         fs::create_directories(file / "inside");
       },
       "damaged 00"},
      {"a link to /proc/self/pagemap",
       [&] {
         fs::remove(file);
         fs::create_symlink("/proc/self/pagemap", file);
       },
       "damaged 00"},
      {"a hand edit of the same file",
       [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << statsText("Edited by hand"); }, "as it was 00"},
  };
  int32_t points = 700;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::create_directories(notes.parent_path());
    fs::permissions(notes.parent_path(), fs::perms::owner_all);
    std::ofstream(notes, std::ios::binary | std::ios::trunc) << "My notes: buy milk.\n";
    ASSERT_TRUE(SaveStats());
    row.put();
    const std::string before = testsupport::DescribeEntry(file);

    testing::internal::CaptureStderr();
    PlayAndEnd(1, ++points);
    FinishStatsSaves();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(DidLastStatsSaveFail()) << told;

    std::ifstream in(notes, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "My notes: buy milk.\n")
        << told;
    const std::string keptAs = "Stats.dat " + std::string(row.keptAs);
    EXPECT_EQ(testsupport::DescribeEntry(m_Game / keptAs), before) << told;
    size_t tellings = 0;
    for (size_t at = told.find(keptAs); at != std::string::npos; at = told.find(keptAs, at + 1)) ++tellings;
    EXPECT_EQ(tellings, 1u) << told;
    // The game over's save landed at the name, whole and newest.
    EXPECT_FALSE(fs::is_symlink(file));
    ASSERT_TRUE(GetStats().SaveToFile("Direct.dat", FILE_DISK_ONLY | FILE_COMPRESSED));
    EXPECT_TRUE(m_Game.ReadFile("Stats.dat") == m_Game.ReadFile("Direct.dat")) << told;

    CloseWindows();
    fs::remove_all(m_Game / keptAs);
  }
}

// Saves asked for while one is being written are written after it, the
// newest state last, whether the game's frames take the answers or an end
// waits for them.
TEST_F(HighScoresTest, SavesAskedWhileOneIsWrittenEndWithTheNewestState) {
  // Enough players that the first write is still under way at the second.
  for (int i = 0; i < 200; ++i) AddPlayer(("Player " + std::to_string(i)).c_str());
  for (const bool byFrames : {true, false}) {
    SCOPED_TRACE(byFrames ? "the frames take the answers" : "an end waits for them");
    CPlayerStats* player = GetStats().GetCurrentPlayer();
    player->m_Name = CString("First");
    ASSERT_TRUE(SaveStatsInBackground());
    player->m_Name = CString("Second");
    ASSERT_TRUE(SaveStatsInBackground());
    player->m_Name = CString("Newest");
    ASSERT_TRUE(SaveStatsInBackground());
    if (byFrames) {
      auto saved = std::make_unique<CStats>();
      for (int frame = 0; frame < 1000; ++frame) {
        PollStatsSaves();
        saved->ResetToDefaults();
        if (LoadStatsFile(*saved, kStatsFileName) &&
            std::string(saved->GetCurrentPlayer()->m_Name.GetText()) == "Newest")
          break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    FinishStatsSaves();
    EXPECT_FALSE(DidLastStatsSaveFail());
    auto saved = std::make_unique<CStats>();
    saved->ResetToDefaults();
    ASSERT_TRUE(LoadStatsFile(*saved, kStatsFileName));
    EXPECT_STREQ(saved->GetCurrentPlayer()->m_Name.GetText(), "Newest");
    EXPECT_EQ(saved->GetPlayerCount(), GetStats().GetPlayerCount());
  }
  for (const auto& entry : std::filesystem::directory_iterator(m_Game.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Every save of the shared statistics, written in the background or here,
// holds the bytes a save by SaveToFile writes of the same statistics, with
// few players or many, whatever changed since the save before: a save
// takes the kept text of the players it did not change, and only theirs.
// A change to a player who is not current is noted, as the game's own code
// notes it (the game over's save compares only the players noted and the
// current one).
TEST_F(HighScoresTest, SavesWriteWhatADirectSaveOfTheSameStatisticsWrites) {
  const auto sameAsDirectSave = [&](const std::string& step, bool inBackground) {
    SCOPED_TRACE(step);
    if (inBackground) {
      ASSERT_TRUE(SaveStatsInBackground());
      FinishStatsSaves();
    } else {
      ASSERT_TRUE(SaveStats());
    }
    ASSERT_FALSE(DidLastStatsSaveFail());
    ASSERT_TRUE(GetStats().SaveToFile("Direct.dat", FILE_DISK_ONLY | FILE_COMPRESSED));
    const std::string saved = m_Game.ReadFile("Stats.dat");
    EXPECT_FALSE(saved.empty());
    EXPECT_TRUE(saved == m_Game.ReadFile("Direct.dat")) << "the files differ";
  };
  // A change to some player, or to the list, between two saves.
  struct Change {
    const char* what;
    void (*make)(CStats& stats);
  };
  static const Change kChanges[] = {
      {"nothing", [](CStats&) {}},
      {"the first player's name",
       [](CStats& s) {
         s.GetPlayer(0)->m_Name = CString("Renamed");
         s.NotePlayerChanged(s.GetPlayer(0));
       }},
      {"a listed game's points",
       [](CStats& s) {
         auto& games = s.GetPlayer(s.GetPlayerCount() - 1)->GetRoundSetStats(-1)->m_AllGamesPlayed;
         if (games.GetCount() > 0) games[games.GetCount() - 1]->m_PointsScored += 1;
         s.NotePlayerChanged(s.GetPlayer(s.GetPlayerCount() - 1));
       }},
      {"seconds played from 0 to -0",
       [](CStats& s) {
         s.GetPlayer(0)->GetRoundSetStats(-1)->m_CareerBest.m_SecondsPlayed = -0.0f;
         s.NotePlayerChanged(s.GetPlayer(0));
       }},
      {"the last player's ship",
       [](CStats& s) {
         CPlayerStats* last = s.GetPlayer(s.GetPlayerCount() - 1);
         last->m_ShipArt = (last->m_ShipArt + 1) % static_cast<int32_t>(GetSequenceList().GetCount());
         s.NotePlayerChanged(last);
       }},
      {"a rings count",
       [](CStats& s) {
         s.GetPlayer(s.GetPlayerCount() / 2)->GetRoundSetStats(-1)->RecordRingsFound(4, 3);
         s.NotePlayerChanged(s.GetPlayer(s.GetPlayerCount() / 2));
       }},
      {"a suspended game",
       [](CStats& s) {
         auto* suspended = new CSuspendedGameStats;
         suspended->ResetToDefaults();
         suspended->m_BallsLeft = 2;
         s.GetPlayer(0)->GetRoundSetStats(-1)->m_SuspendedGame.Reset(suspended);
         s.NotePlayerChanged(s.GetPlayer(0));
       }},
      {"a player changed while current, then another made current",
       [](CStats& s) {
         s.SetCurrentPlayer(0);
         s.GetCurrentPlayer()->m_LastSelectedDifficulty = 3;
         s.SetCurrentPlayer(s.GetPlayerCount() - 1);
       }},
      {"a player added before the guest",
       [](CStats& s) {
         auto* player = new CPlayerStats;
         player->ResetToDefaults();
         player->m_Name = CString("Added");
         s.AddPlayer(player);
       }},
      {"the first player deleted", [](CStats& s) { s.DeletePlayer(0); }},
      {"a game over",
       [](CStats& s) {
         s.GetCurrentGame()->ResetToDefaults();
         s.GetCurrentGame()->m_PointsScored = 4321;
         s.GetCurrentGame()->m_SecondsPlayed = 61.5f;
         s.FoldInFinishedGame();
         s.AddCurrentGameToHistory();
       }},
  };
  for (const int players : {1, 13, 1000}) {
    while (GetStats().GetPlayerCount() < players) {
      AddPlayer(("Player " + std::to_string(GetStats().GetPlayerCount())).c_str());
      for (int g = 0; g < 5; ++g) ListGame(GetStats().GetCurrentPlayerIndex(), 100 + g * 37, g % 4);
    }
    int step = 0;
    for (const Change& change : kChanges) {
      change.make(GetStats());
      // Every other one here: both saves take the kept text.
      sameAsDirectSave(std::to_string(players) + " players, after " + change.what, ++step % 2 != 0);
    }
  }
}

// Game overs in a row, each saved as the game saves it (in the background,
// only the noted players compared, the last save's plan written over in
// place), with players made current, deleted (every later one a place
// earlier) and added between them: each save holds what a direct save of
// the same statistics writes.
TEST_F(HighScoresTest, GameOverSavesInARowWriteWhatADirectSaveWrites) {
  for (int i = 0; i < 40; ++i) {
    AddPlayer(("Player " + std::to_string(i)).c_str());
    for (int g = 0; g < 3; ++g) ListGame(GetStats().GetCurrentPlayerIndex(), 200 + i * 13 + g * 7, g % 4);
  }
  ASSERT_TRUE(SaveStats());
  struct Step {
    const char* what;
    std::function<void()> make;
  };
  int points = 100;
  const auto gameOver = [&] {
    points = (points * 7 + 1234) % 25000 + 100;
    PlayAndEnd(1, points);
    CloseWindows();
  };
  const auto makeCurrent = [](int32_t index) { GetStats().SetCurrentPlayer(index); };
  const std::vector<Step> steps = {
      {"a game over", gameOver},
      {"a second game over", gameOver},
      {"a third game over", gameOver},
      {"another player made current, a game over",
       [&] {
         makeCurrent(5);
         gameOver();
       }},
      {"the first player deleted, a game over",
       [&] {
         GetStats().DeletePlayer(0);
         gameOver();
       }},
      {"a game over after the delete", gameOver},
      {"a player added before the guest, a game over",
       [&] {
         AddPlayer("Added");
         gameOver();
       }},
      {"the guest's game over",
       [&] {
         makeCurrent(GetStats().GetPlayerCount() - 1);
         gameOver();
       }},
      {"a player in the middle deleted, the first made current, a game over",
       [&] {
         GetStats().DeletePlayer(GetStats().GetPlayerCount() / 2);
         makeCurrent(0);
         gameOver();
       }},
      {"a last game over", gameOver},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.make();
    FinishStatsSaves();
    ASSERT_FALSE(DidLastStatsSaveFail());
    ASSERT_TRUE(GetStats().SaveToFile("Direct.dat", FILE_DISK_ONLY | FILE_COMPRESSED));
    const std::string saved = m_Game.ReadFile("Stats.dat");
    EXPECT_FALSE(saved.empty());
    EXPECT_TRUE(saved == m_Game.ReadFile("Direct.dat")) << "the files differ";
  }
}

// The high-score lists as a walk over every player's listed games of the set
// in use makes them: each player in list order, each listed game in order,
// then a stable sort by points, the highest first.
std::vector<RankedGame> WalkedOrder(int32_t filter) {
  CStats& stats = GetStats();
  std::vector<RankedGame> rows;
  for (int32_t i = 0; i < stats.GetPlayerCount(); ++i) {
    const CPlayerStatsForRoundSet* record = stats.GetPlayer(i)->FindRoundSetStats(stats.GetRoundSet());
    if (!record) continue;
    for (uint32_t g = 0; g < record->m_AllGamesPlayed.GetCount(); ++g) {
      const CGameStats* game = record->m_AllGamesPlayed[g].Get();
      if (filter != -1 && game->m_LevelOfDifficulty != filter) continue;
      rows.push_back(RankedGame{game, stats.GetPlayer(i)->m_Name, i, game->m_PointsScored, game->m_LevelOfDifficulty,
                                game->m_StartingRoundNumber, game->m_EndingRoundNumber, game->m_SecondsPlayed});
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const RankedGame& a, const RankedGame& b) { return a.points > b.points; });
  return rows;
}

std::string Described(const std::vector<RankedGame>& rows) {
  std::string text;
  for (const RankedGame& r : rows)
    text += std::string(r.name.GetText()) + "#" + std::to_string(r.player) + ":" + std::to_string(r.points) + "/" +
            std::to_string(r.difficulty) + (r.game ? "" : "(no game)") + " ";
  return text;
}

// The ranking kept between game overs, updated for one player at a time,
// is the order a walk over every player makes, after each change of a
// table of them; the counts of better games (the rank a game over tells)
// are the walk's, and a page that shows an order keeps it as it was.
TEST_F(HighScoresTest, TheKeptRankingIsTheOrderOfAWalkOverEveryPlayerAfterEachChange) {
  for (const char* name : {"Ann", "Bob", "Cy", "Di"}) AddPlayer(name);
  // Player 0 .. 3 are Ann .. Di; the guest is last.
  struct Change {
    const char* what;
    void (*make)();
  };
  static const Change kChanges[] = {
      {"a first game", [] { ListGame(1, 500, 1); }},
      {"a tie with a later player", [] { ListGame(3, 500, 1); }},
      {"a tie with an earlier and a later player", [] { ListGame(2, 500, 1); }},
      {"the same player ties its own game", [] { ListGame(2, 500, 1); }},
      {"a new best", [] { ListGame(0, 9000, 1); }},
      {"a new worst", [] { ListGame(3, 0, 1); }},
      {"other difficulties", [] {
         ListGame(0, 700, 0);
         ListGame(1, 700, 2);
         ListGame(2, 700, 3);
       }},
      {"a difficulty out of range (listed, on no difficulty's page)", [] { ListGame(1, 650, 7); }},
      {"points below zero", [] { ListGame(0, -5, 1); }},
      {"the guest's game", [] { ListGame(GetStats().GetPlayerCount() - 1, 500, 1); }},
      {"a player added before the guest", [] {
         AddPlayer("Eve");
         ListGame(GetStats().GetCurrentPlayerIndex(), 500, 1);
       }},
      {"a player deleted", [] { GetStats().DeletePlayer(1); }},
      {"a player renamed", [] {
         GetStats().GetPlayer(0)->m_Name = CString("Annie");
         GetStats().ForgetRanking();
       }},
      {"games after the rebuild", [] {
         ListGame(0, 500, 1);
         ListGame(2, 501, 1);
       }},
  };
  CStats& stats = GetStats();
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.what);
    stats.GetRanking();  // kept from before the change, updated by it
    change.make();
    for (int32_t filter = -1; filter < 4; ++filter) {
      SCOPED_TRACE("filter " + std::to_string(filter));
      const std::shared_ptr<const RankedGames> kept = stats.GetRanking().GetOrder(filter);
      ASSERT_NE(kept, nullptr);
      EXPECT_EQ(Described(*kept), Described(WalkedOrder(filter)));
      const std::vector<RankedGame> walked = WalkedOrder(filter);
      ASSERT_EQ(kept->size(), walked.size());
      for (size_t i = 0; i < walked.size(); ++i) EXPECT_EQ((*kept)[i].game, walked[i].game) << "row " << i;
    }
    for (int32_t difficulty : {0, 1, 2, 3, 7}) {
      for (int32_t points : {-10, -5, 0, 499, 500, 501, 700, 9000, 10000}) {
        uint32_t walked = 0;
        for (int32_t i = 0; i < stats.GetPlayerCount(); ++i)
          if (const CPlayerStatsForRoundSet* record = stats.GetPlayer(i)->FindRoundSetStats(stats.GetRoundSet()))
            walked += record->CountBetterGames(points, difficulty);
        EXPECT_EQ(stats.CountBetterGamesOfAllPlayers(points, difficulty), walked)
            << points << " points at difficulty " << difficulty;
      }
    }
  }

  // A page's order stays as it showed it while the ranking takes a game.
  const std::shared_ptr<const RankedGames> shown = stats.GetRanking().GetOrder(1);
  const std::string before = Described(*shown);
  ListGame(0, 100000, 1);
  EXPECT_EQ(Described(*shown), before);
  EXPECT_EQ(stats.GetRanking().GetOrder(1)->front().points, 100000);
}

// A game over whose save cannot be written ("Stats.dat" has become a
// folder that cannot be moved aside): the failure and its reason come as
// the frames take the answer, in the words of a save made here.
TEST_F(HighScoresTest, AGameOverSaveThatCannotBeWrittenSaysWhyWhenItsAnswerComes) {
  // A folder at the name with every name it could be moved aside to taken.
  std::filesystem::remove(m_Game / "Stats.dat");
  std::filesystem::create_directory(m_Game / "Stats.dat");
  for (int number = 0; number < 100; ++number)
    std::ofstream(m_Game / ("Stats.dat damaged " + std::string(number < 10 ? "0" : "") + std::to_string(number)));
  EXPECT_FALSE(SaveStats());
  const std::string saidHere = MessageText();
  EXPECT_NE(saidHere.find("could not be moved aside"), std::string::npos) << saidHere;
  CloseWindows();
  m_Display->Clear();

  PlayAndEnd(1, 900);
  CStatisticsWindow* window = Window();
  ASSERT_NE(window, nullptr);
  for (int frame = 0; frame < 6000 && FrontMessageBox() == nullptr; ++frame) {
    PollStatsSaves();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(DidLastStatsSaveFail());
  EXPECT_EQ(DisplayLines(), std::vector<std::string>{"Statistics not saved"});
  EXPECT_EQ(MessageText(), saidHere);
  ASSERT_NE(FrontMessageBox(), nullptr);
  EXPECT_EQ(FrontMessageBox()->GetNextSibling(), window) << "in front of the statistics window";
  EXPECT_TRUE(std::filesystem::is_directory(m_Game / "Stats.dat"));
}

}  // namespace
}  // namespace screentest
