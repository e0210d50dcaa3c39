// Statistics records: their saved text form, the statistics file and the
// operations on players and round-set records.
#include "shell/stats/stats.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "foundation/files/disk.h"
#include "graphics/graphics_catalogs.h"
#include "platform/filesystem/fs.h"
#include "shell/shell_catalogs.h"
#include "tests/shell/shell_engine.h"
#include "tests/support/own_entries.h"
#include "tests/support/temp_dir.h"

namespace {

// The index of the named entry, appended when the catalog lacks it.
template <class Catalog>
int32_t CatalogEntry(Catalog& list, const char* name) {
  const int32_t index = list.VirtualArray_Find(name);
  if (index >= 0) return index;
  return static_cast<int32_t>(list.AddEntry(name)) - 1;  // AddEntry answers the new count
}

// A statistics file of the fixture folder, byte for byte.
std::string Fixture(const char* name) {
  std::ifstream in(std::string(CASKWEL_SOURCE_DIR) + "/tests/shell/stats/files/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

class StatsTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpShellEngine();
    // The defaults of the item references must be in their catalogs.
    m_DefaultShip = CatalogEntry(GetSequenceList(), "Default Player Ship");
    m_OtherShip = CatalogEntry(GetSequenceList(), "Stats Test Ship");
    m_StandardSet = CatalogEntry(GetRoundSetList(), "Vantorel Tessaline Standard");
    m_OtherSet = CatalogEntry(GetRoundSetList(), "Stats Test/Second Set");
    m_StandardSetElsewhere = CatalogEntry(GetRoundSetList(), "Stats Test/VANTOREL TESSALINE STANDARD");
  }

  std::string Path() const { return m_Folder / "Stats.dat"; }

  // A fresh record object as the game builds it.
  static std::unique_ptr<CStats> NewStats() {
    auto stats = std::make_unique<CStats>();
    stats->ResetToDefaults();
    return stats;
  }

  static CPlayerStats* NewPlayer(const char* name) {
    auto* player = new CPlayerStats;
    player->ResetToDefaults();
    player->m_Name = name;
    return player;
  }

  static std::vector<std::string> PlayerNames(const CStats& stats) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < stats.GetPlayerCount(); ++i) names.emplace_back(stats.GetPlayer(i)->m_Name.GetText());
    return names;
  }

  static void FillGame(CGameStats& game, int32_t seed) {
    game.m_StartingRoundNumber = seed;
    game.m_EndingRoundNumber = seed + 7;
    game.m_BricksDestroyed = 1000 + seed;
    game.m_CoinsCollected = 12 + seed;
    game.m_BallsLost = 3;
    game.m_PointsScored = 0x7FFFFFF0 + seed;  // the largest scores
    game.m_SecondsPlayed = 754.25f;
    game.m_StartTime = 134100000000000000LL + seed;  // needs all 64 bits
    game.m_EndTime = 134100000012345678LL + seed;
    game.m_LevelOfDifficulty = 3;
    game.m_UsedCheat = 1;
    game.m_GamesFinished = 1;
  }

  testsupport::TempDir m_Folder;
  int32_t m_DefaultShip = -1;
  int32_t m_OtherShip = -1;
  int32_t m_StandardSet = -1;
  int32_t m_OtherSet = -1;
  int32_t m_StandardSetElsewhere = -1;
};

// ---- Defaults and the first start ----

TEST_F(StatsTest, FirstStartWithoutFileGivesTheGuestOnTheStandardRoundSet) {
  auto stats = NewStats();
  EXPECT_FALSE(LoadStatsFile(*stats, Path().c_str()));

  ASSERT_EQ(stats->GetPlayerCount(), 1);
  EXPECT_EQ(stats->GetCurrentPlayerIndex(), 0);
  CPlayerStats* guest = stats->GetCurrentPlayer();
  ASSERT_NE(guest, nullptr);
  EXPECT_STREQ(guest->m_Name.GetText(), "Anonymous Guest");
  EXPECT_EQ(guest->m_ShipArt, m_DefaultShip);
  EXPECT_EQ(guest->m_LastSelectedDifficulty, 1);
  EXPECT_EQ(stats->GetRoundSet(), m_StandardSet);
  EXPECT_EQ(stats->m_ProgramLaunchesSinceVersionCheck, 3);
  EXPECT_EQ(stats->GetCurrentGame()->m_PointsScored, 0);
  // Loading writes nothing.
  EXPECT_FALSE(m_Folder.Exists("Stats.dat"));
}

// ---- Text form and file ----

TEST_F(StatsTest, EveryFieldSurvivesASaveAndALoad) {
  auto stats = NewStats();
  stats->EnsurePlayers();
  CPlayerStats* player = NewPlayer("Ada");
  player->m_ShipArt = m_OtherShip;
  player->m_LastSelectedDifficulty = 2;
  stats->AddPlayer(player);
  stats->SetRoundSet(m_OtherSet);
  stats->m_ProgramLaunchesSinceVersionCheck = 0;
  FillGame(stats->m_AllPlayersTotals, 1);
  FillGame(stats->m_AllPlayersBest, 2);
  FillGame(*stats->GetCurrentGame(), 3);

  CPlayerStatsForRoundSet* record = stats->GetCurrentRoundSetStats();
  ASSERT_NE(record, nullptr);
  record->m_LastSelectedStartingRound = 21;
  record->SetLastSelectedCheckPoint(2);
  record->m_ConsecutiveGameOversOnSameCheckPoint = 4;
  record->RaiseHighestRoundCompleted(29);
  record->RecordRingsFound(0, 5);
  record->RecordRingsFound(3, 2);
  FillGame(record->m_CareerTotals, 4);
  FillGame(record->m_CareerBest, 5);
  auto* suspended = new CSuspendedGameStats;
  suspended->ResetToDefaults();
  FillGame(*suspended, 6);
  suspended->m_BallsLeft = 2;
  record->m_SuspendedGame.Reset(suspended);
  player->GetRoundSetStats(m_StandardSet)->RecordRingsFound(1, 1);

  CClassInfo* info = CPlayerStatsForRoundSet::SGetClassInfo();
  auto* games = static_cast<CArrayProperty*>(info->FindProperty("All Games Played"));
  for (int32_t seed : {7, 8}) {
    auto* game = new CGameStats;
    game->ResetToDefaults();
    FillGame(*game, seed);
    static_cast<COwnedObject<CGameStats>*>(games->Append(record))->Reset(game);
  }

  ASSERT_TRUE(SaveStatsFile(*stats, Path().c_str()));
  // Written compressed: the block marker comes first.
  const std::string bytes = m_Folder.ReadFile("Stats.dat");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes[0], '\x01');

  auto loaded = NewStats();
  ASSERT_TRUE(LoadStatsFile(*loaded, Path().c_str()));
  EXPECT_EQ(TextOf(*loaded), TextOf(*stats));
  EXPECT_TRUE(loaded->IsEqual(*stats));

  // Spot checks that the comparison above compared real values.
  EXPECT_EQ(PlayerNames(*loaded), (std::vector<std::string>{"Ada", "Anonymous Guest"}));
  EXPECT_EQ(loaded->GetCurrentPlayerIndex(), 0);
  EXPECT_EQ(loaded->GetRoundSet(), m_OtherSet);
  EXPECT_EQ(loaded->m_ProgramLaunchesSinceVersionCheck, 0);
  EXPECT_EQ(loaded->GetCurrentPlayer()->m_ShipArt, m_OtherShip);
  const CGameStats& current = *loaded->GetCurrentGame();
  EXPECT_EQ(current.m_PointsScored, 0x7FFFFFF3);
  EXPECT_EQ(current.m_StartTime, 134100000000000003LL);
  EXPECT_EQ(current.m_EndTime, 134100000012345681LL);
  EXPECT_FLOAT_EQ(current.m_SecondsPlayed, 754.25f);
  EXPECT_EQ(current.m_UsedCheat, 1);
  CPlayerStatsForRoundSet* back = loaded->GetCurrentRoundSetStats();
  ASSERT_EQ(loaded->GetCurrentPlayer()->GetRoundSetCount(), 2u);
  EXPECT_STREQ(back->m_RoundSetName.GetText(), "Second Set");
  EXPECT_EQ(back->m_LastSelectedCheckPoint, 2);
  EXPECT_EQ(back->m_ConsecutiveGameOversOnSameCheckPoint, 4);
  EXPECT_EQ(back->m_HighestRoundCompleted, 29);
  EXPECT_EQ(back->GetRingsFound(3), 2);
  ASSERT_EQ(back->m_AllGamesPlayed.GetCount(), 2u);
  EXPECT_EQ(back->m_AllGamesPlayed[1]->m_BricksDestroyed, 1008);
  ASSERT_TRUE(back->m_SuspendedGame);
  EXPECT_EQ(back->m_SuspendedGame->m_BallsLeft, 2);
  EXPECT_EQ(back->m_SuspendedGame->m_EndingRoundNumber, 13);
  // The working suspended game is never saved.
  EXPECT_EQ(loaded->GetSuspendedGame()->m_BallsLeft, 0);
}

TEST_F(StatsTest, SavedTextNamesEveryPropertyInRegistrationOrder) {
  auto stats = NewStats();
  stats->EnsurePlayers();
  CPlayerStatsForRoundSet* record = stats->GetCurrentRoundSetStats();
  // Values off their defaults, so that every line is written.
  record->m_LastSelectedCheckPoint = 1;
  record->m_ConsecutiveGameOversOnSameCheckPoint = 1;
  record->m_LastSelectedStartingRound = 1;
  auto* suspended = new CSuspendedGameStats;
  suspended->ResetToDefaults();
  suspended->m_BallsLeft = 1;
  record->m_SuspendedGame.Reset(suspended);
  record->m_HighestRoundCompleted = 1;
  record->RecordRingsFound(1, 3);
  stats->m_ProgramLaunchesSinceVersionCheck = 1;
  stats->SetCurrentPlayer(0);
  stats->GetCurrentPlayer()->m_LastSelectedDifficulty = 0;
  stats->SetRoundSet(m_OtherSet);
  FillGame(stats->m_AllPlayersTotals, 1);

  const std::string text = TextOf(*stats);
  ASSERT_EQ(text.rfind("CStats", 0), 0u) << text;
  const char* ordered[] = {"Players=",
                           "Player=CPlayerStats",
                           "Name=Anonymous Guest",
                           "Last Selected Difficulty=",
                           "Stats For Round Sets=",
                           "Round Set=CPlayerStatsForRoundSet",
                           "Round Set Name=Vantorel Tessaline Standard",
                           "Last Selected Check Point=1",
                           "Consecutive Game Overs On Same Check Point=1",
                           "Last Selected Starting Round=1",
                           "Suspended Game=CSuspendedGameStats",
                           "Balls Left=1",
                           "Highest Round Completed=1",
                           "Most Rings Found Each Round=",
                           "Most Rings Found=3",
                           "Program Launches Since Version Check=1",
                           "Round Set=Stats Test/Second Set",
                           "All Players Totals=",
                           "Starting Round Number=1",
                           "Ending Round Number=8",
                           "Bricks Destroyed=1001",
                           "Coins Collected=13",
                           "Balls Lost=3",
                           "Points Scored=",
                           "Seconds Played=",
                           "Start Time=134100000000000001",
                           "End Time=",
                           "Level Of Difficulty=3",
                           "Used Cheat=1",
                           "Games Finished=1"};
  size_t at = 0;
  for (const char* key : ordered) {
    const size_t found = text.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " missing after offset " << at << " in\n" << text;
    at = found;
  }
}

TEST_F(StatsTest, PlainTextFileIsReadAndRepairedOnLoad) {
  // Hand-written plain text: a current index past the list, a ship and a
  // round set that the catalogs do not hold.
  m_Folder.WriteFile("Stats.dat",
                     "CStats\r\n{\r\n"
                     "\tPlayers=Array\r\n\t{\r\n\t\tArray Count=3\r\n"
                     "\t\tPlayer=CPlayerStats\r\n\t\t{\r\n\t\t\tName=One\r\n\t\t\tShip Art=Gone Ship\r\n\t\t}\r\n"
                     "\t\tPlayer=CPlayerStats\r\n\t\t{\r\n\t\t\tName=Two\r\n\t\t}\r\n"
                     "\t\tPlayer=CPlayerStats\r\n\t\t{\r\n\t\t\tName=Three\r\n\t\t}\r\n"
                     "\t}\r\n"
                     "\tCurrent Player=7\r\n"
                     "\tRound Set=Gone Round Set\r\n"
                     "}\r\n");
  auto stats = NewStats();
  ASSERT_TRUE(LoadStatsFile(*stats, Path().c_str()));
  EXPECT_EQ(PlayerNames(*stats), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(stats->GetCurrentPlayerIndex(), 2);
  EXPECT_EQ(stats->GetPlayer(0)->m_ShipArt, m_DefaultShip);
  EXPECT_EQ(stats->GetRoundSet(), m_StandardSet);
  EXPECT_EQ(stats->m_ProgramLaunchesSinceVersionCheck, 3);
}

TEST_F(StatsTest, DamagedFileGivesTheGuestAndIsKeptAsideBeforeAnySave) {
  // The compressed block marker followed by sizes and data that do not inflate.
  const std::string damaged("\x01\x10\x00\x00\x00\x40\x00\x00\x00not zlib data at all", 29);
  m_Folder.WriteFile("Stats.dat", damaged);
  auto stats = NewStats();
  EXPECT_FALSE(LoadStatsFile(*stats, Path().c_str()));
  EXPECT_EQ(PlayerNames(*stats), (std::vector<std::string>{"Anonymous Guest"}));
  EXPECT_EQ(stats->GetCurrentPlayerIndex(), 0);
  EXPECT_FALSE(m_Folder.Exists("Stats.dat"));
  EXPECT_EQ(m_Folder.ReadFile("Stats.dat damaged 00"), damaged);

  // The save that follows lands at the name, the file aside stays; a
  // second damaged load takes the next number.
  ASSERT_TRUE(SaveStatsFile(*stats, Path().c_str()));
  EXPECT_EQ(m_Folder.ReadFile("Stats.dat damaged 00"), damaged);
  const std::string other = damaged + "and more";
  m_Folder.WriteFile("Stats.dat", other);
  auto again = NewStats();
  EXPECT_FALSE(LoadStatsFile(*again, Path().c_str()));
  EXPECT_EQ(m_Folder.ReadFile("Stats.dat damaged 01"), other);

  // A missing file is no damage: nothing is moved.
  RemoveFile(Path().c_str(), FILE_DISK_ONLY);
  auto fresh = NewStats();
  EXPECT_FALSE(LoadStatsFile(*fresh, Path().c_str()));
  EXPECT_EQ(m_Folder.ReadFile("Stats.dat damaged 02"), "");
}

// A damaged file that cannot be moved aside (every name from "Stats.dat
// damaged 00" to 99 taken) is never written over: the player is told why
// and that the statistics are kept while the game runs; every save fails
// until one can move it.
TEST_F(StatsTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
  const std::string damaged = "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n";  // no closing braces
  m_Folder.WriteFile("Stats.dat", damaged);
  for (int number = 0; number < 100; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "Stats.dat damaged %02d", number);
    m_Folder.WriteFile(name, "kept before");
  }
  TakeDamagedStatsNotice();

  auto stats = NewStats();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadStatsFile(*stats, Path().c_str()));
  std::string told = testing::internal::GetCapturedStderr();
  const std::string taken = "every name from \"Stats.dat damaged 00\" to 99 is taken";
  EXPECT_NE(told.find("could not be moved aside (" + taken + ")"), std::string::npos) << told;
  const std::string notice = TakeDamagedStatsNotice().GetText();
  EXPECT_NE(notice.find("could not be moved aside: " + taken + "."), std::string::npos) << notice;
  EXPECT_NE(notice.find("it keeps them while it runs"), std::string::npos) << notice;

  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveStatsFile(*stats, Path().c_str()));
  told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("not saved"), std::string::npos) << told;
  EXPECT_EQ(m_Folder.ReadFile("Stats.dat"), damaged);

  // A number free again: the next save moves the file there first.
  std::filesystem::remove(m_Folder / "Stats.dat damaged 42");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SaveStatsFile(*stats, Path().c_str()));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(m_Folder.ReadFile("Stats.dat damaged 42"), damaged);
  EXPECT_EQ(m_Folder.ReadFile("Stats.dat damaged 41"), "kept before");
  auto saved = NewStats();
  EXPECT_TRUE(LoadStatsFile(*saved, Path().c_str()));
  EXPECT_EQ(PlayerNames(*saved), (std::vector<std::string>{"Anonymous Guest"}));
}

TEST_F(StatsTest, AFileCutShortKeepsNothingOfWhatWasRead) {
  // Two players written whole, the file ends inside the second.
  const std::string cut = Fixture("stats-plain-cut-in-half.txt");
  m_Folder.WriteFile("Stats.dat", cut);
  auto stats = NewStats();
  EXPECT_FALSE(LoadStatsFile(*stats, Path().c_str()));
  EXPECT_EQ(PlayerNames(*stats), (std::vector<std::string>{"Anonymous Guest"}));
  EXPECT_EQ(stats->GetCurrentPlayerIndex(), 0);
  EXPECT_EQ(stats->GetPlayer(0)->GetRoundSetCount(), 0u);
  EXPECT_EQ(m_Folder.ReadFile("Stats.dat damaged 00"), cut);

  // The player is told, once, where the file went.
  const std::string notice = TakeDamagedStatsNotice().GetText();
  EXPECT_NE(notice.find("It is kept as \"Stats.dat damaged 00\", and the game starts with new statistics"),
            std::string::npos)
      << notice;
  EXPECT_TRUE(TakeDamagedStatsNotice().IsEmpty());

  ASSERT_TRUE(SaveStatsFile(*stats, Path().c_str()));
  auto saved = NewStats();
  ASSERT_TRUE(LoadStatsFile(*saved, Path().c_str()));
  EXPECT_EQ(PlayerNames(*saved), (std::vector<std::string>{"Anonymous Guest"}));
  EXPECT_EQ(saved->GetPlayer(0)->GetRoundSetCount(), 0u);
}

// "Stats.dat" as every entry that may stand at its name. A good file, or a
// link to one kept elsewhere, is read and the save lands in it (through the
// link). Every other entry is moved aside as it was, a link as the same
// link with its target byte for byte (never copied, never written), the
// player told once where it went and why, truly; the save lands at the
// name and reads back. A second damaged file later takes the next number.
TEST_F(StatsTest, EveryEntryAtItsNameIsReadOrKeptAsideAsItWasAndTheSaveLands) {
  const std::string good =
      "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tPlayer=CPlayerStats\r\n\t\t{\r\n"
      "\t\t\tName=Alice\r\n\t\t}\r\n\t}\r\n\tCurrent Player=0\r\n}\r\n";
  const std::string damaged = Fixture("stats-plain-cut-in-half.txt");
  for (testsupport::OwnEntryRow row : testsupport::EveryOwnEntryRow()) {
    SCOPED_TRACE(std::string("\"Stats.dat\" as ") + testsupport::OwnEntryRowName(row));
    testsupport::TempDir dir;
    const std::filesystem::path file = dir / "Stats.dat";
    const std::filesystem::path aside = dir / "Stats.dat damaged 00";
    testsupport::PutOwnEntry(file, row, good, damaged, dir / "elsewhere", 64 * 1024 * 1024);
    if (HasFatalFailure()) return;
    const std::string before = testsupport::DescribeEntry(file);
    TakeDamagedStatsNotice();

    auto stats = NewStats();
    testing::internal::CaptureStderr();
    const bool loaded = LoadStatsFile(*stats, file.c_str());
    const CString notice = TakeDamagedStatsNotice();
    const CString noticeAgain = TakeDamagedStatsNotice();
    stats->AddPlayer(NewPlayer("Saver"));
    const bool saved = SaveStatsFile(*stats, file.c_str());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(saved) << told;
    EXPECT_TRUE(noticeAgain.IsEmpty());
    auto again = NewStats();
    EXPECT_TRUE(LoadStatsFile(*again, file.c_str())) << told;
    const std::vector<std::string> names = PlayerNames(*again);
    EXPECT_NE(std::find(names.begin(), names.end(), "Saver"), names.end()) << told;

    if (testsupport::OwnEntryRowIsKeptInPlace(row)) {
      EXPECT_TRUE(loaded) << told;
      EXPECT_TRUE(notice.IsEmpty()) << notice.GetText();
      EXPECT_EQ(testsupport::DescribeEntry(aside), "nothing");
      EXPECT_EQ(std::filesystem::is_symlink(file), row == testsupport::OwnEntryRow::kLinkToGood);
      continue;
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(testsupport::DescribeEntry(aside), before) << told;
    EXPECT_FALSE(std::filesystem::is_symlink(file)) << "saved at the name, not through the link";
    EXPECT_NE(std::string(notice.GetText()).find("It is kept as \"Stats.dat damaged 00\""), std::string::npos)
        << notice.GetText();
    EXPECT_EQ(std::string(notice.GetText()).find("No such file"), std::string::npos) << notice.GetText();
    if (row == testsupport::OwnEntryRow::kLinkToPagemap) {
      EXPECT_NE(std::string(notice.GetText()).find("it holds more than the 0 bytes its size says"), std::string::npos)
          << notice.GetText();
    }
    EXPECT_EQ(testsupport::DescribeEntry(dir / "Stats.dat damaged 01"), "nothing") << told;

    // A second damaged file later: the next number, the first kept.
    dir.WriteFile("Stats.dat", damaged);
    auto later = NewStats();
    EXPECT_FALSE(LoadStatsFile(*later, file.c_str()));
    EXPECT_EQ(testsupport::DescribeEntry(aside), before);
    EXPECT_EQ(testsupport::DescribeEntry(dir / "Stats.dat damaged 01"), "file: " + damaged);
    EXPECT_NE(std::string(TakeDamagedStatsNotice().GetText()).find("\"Stats.dat damaged 01\""), std::string::npos);
  }
}

// A "Stats.dat" that is a link to a good statistics file kept read-only
// elsewhere reads; the save does not write through it: the link goes aside
// as what it is, "Stats.dat read-only 00" (not "damaged"), the file it leads
// to byte for byte, and the statistics land at the name.
TEST_F(StatsTest, ALinkToAReadOnlyStatisticsFileReadsAndGoesAsideAsReadOnlyAtTheSave) {
  const std::string good =
      "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tPlayer=CPlayerStats\r\n\t\t{\r\n"
      "\t\t\tName=Alice\r\n\t\t}\r\n\t}\r\n\tCurrent Player=0\r\n}\r\n";
  testsupport::TempDir dir;
  const std::filesystem::path file = dir / "Stats.dat";
  testsupport::PutOwnEntry(file, testsupport::OwnEntryRow::kLinkToGood, good, "", dir / "elsewhere", 1024 * 1024);
  const std::filesystem::path target = std::filesystem::read_symlink(file);
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  TakeDamagedStatsNotice();

  auto stats = NewStats();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadStatsFile(*stats, file.c_str()));
  EXPECT_TRUE(TakeDamagedStatsNotice().IsEmpty());
  stats->AddPlayer(NewPlayer("Saver"));
  EXPECT_TRUE(SaveStatsFile(*stats, file.c_str()));
  const std::string told = testing::internal::GetCapturedStderr();

  EXPECT_EQ(told, std::string(file) + ": the file it links to is read-only; it is kept as \"" + std::string(file) +
                      " read-only 00\" and the statistics are saved anew\n");
  EXPECT_EQ(told.find("damaged"), std::string::npos) << told;
  EXPECT_EQ(std::filesystem::read_symlink(dir / "Stats.dat read-only 00"), target);
  EXPECT_EQ(dir.ReadFile("elsewhere/Stats.dat kept here"), good);
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  auto again = NewStats();
  EXPECT_TRUE(LoadStatsFile(*again, file.c_str()));
  std::vector<std::string> names = PlayerNames(*again);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Alice", "Saver"}));
}

TEST_F(StatsTest, EmptyPlayerEntriesAreDroppedAndTheCurrentPlayerIsReal) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> players;
    int32_t current;
  };
  const Case cases[] = {
      {"the only entry empty", Fixture("stats-null-player-entry.txt"), {"Anonymous Guest"}, 0},
      {"an empty entry before the current player",
       "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=3\r\n"
       "\t\tPlayer=CPlayerStats\r\n\t\t{\r\n\t\t\tName=Ann\r\n\t\t}\r\n"
       "\t\tPlayer=\r\n"
       "\t\tPlayer=CPlayerStats\r\n\t\t{\r\n\t\t\tName=Bob\r\n\t\t}\r\n"
       "\t}\r\n\tCurrent Player=2\r\n}\r\n",
       {"Ann", "Bob"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_Folder.WriteFile("Stats.dat", c.text);
    auto stats = NewStats();
    EXPECT_TRUE(LoadStatsFile(*stats, Path().c_str()));
    ASSERT_NE(stats->GetCurrentPlayer(), nullptr);
    EXPECT_EQ(PlayerNames(*stats), c.players);
    EXPECT_EQ(stats->GetCurrentPlayerIndex(), c.current);
    EXPECT_NE(stats->GetCurrentRoundSetStats(), nullptr);
  }
}

TEST_F(StatsTest, ValuesReadFromAFileAreBroughtIntoTheirRanges) {
  // A career best that ended at round index 2147483647: shown plus one.
  m_Folder.WriteFile("Stats.dat", Fixture("stats-ending-round-int-max.txt"));
  auto stats = NewStats();
  ASSERT_TRUE(LoadStatsFile(*stats, Path().c_str()));
  const CGameStats& best = stats->GetCurrentRoundSetStats()->m_CareerBest;
  EXPECT_EQ(best.m_EndingRoundNumber, kMaxRoundIndex);
  EXPECT_STREQ(best.GetEndingRoundText().GetText(), "100000");

  // Other values no game writes.
  m_Folder.WriteFile("Stats.dat",
                     "CStats\r\n{\r\n\tProgram Launches Since Version Check=-4\r\n"
                     "\tAll Players Totals=CGameStats\r\n\t{\r\n"
                     "\t\tStarting Round Number=-3\r\n\t\tBricks Destroyed=-9\r\n\t\tSeconds Played=-1.5\r\n"
                     "\t\tLevel Of Difficulty=7\r\n\t\tUsed Cheat=9\r\n\t}\r\n}\r\n");
  auto odd = NewStats();
  ASSERT_TRUE(LoadStatsFile(*odd, Path().c_str()));
  EXPECT_EQ(odd->m_ProgramLaunchesSinceVersionCheck, 0);
  const CGameStats& totals = odd->m_AllPlayersTotals;
  EXPECT_EQ(totals.m_StartingRoundNumber, 0);
  EXPECT_EQ(totals.m_BricksDestroyed, 0);
  EXPECT_EQ(totals.m_SecondsPlayed, 0.0f);
  EXPECT_EQ(totals.m_LevelOfDifficulty, 1) << "the level its name shows";
  EXPECT_EQ(totals.m_UsedCheat, 1);
}

TEST_F(StatsTest, NegativeScoresNeverRankAbovePositiveOnes) {
  // A listed game, a career best and the best of all players of -50.
  m_Folder.WriteFile("Stats.dat", Fixture("stats-negative-scores.txt"));
  auto stats = NewStats();
  ASSERT_TRUE(LoadStatsFile(*stats, Path().c_str()));
  CPlayerStatsForRoundSet* record = stats->GetCurrentRoundSetStats();
  ASSERT_EQ(record->m_AllGamesPlayed.GetCount(), 1u);
  EXPECT_EQ(record->m_AllGamesPlayed[0]->m_PointsScored, 0);
  EXPECT_EQ(record->CountBetterGames(100, 1), 0u);
  CGameStats game;
  game.ResetToDefaults();
  game.m_PointsScored = 100;
  record->m_CareerBest.TakeBestOf(game);
  stats->m_AllPlayersBest.TakeBestOf(game);
  EXPECT_EQ(record->m_CareerBest.m_PointsScored, 100);
  EXPECT_EQ(stats->m_AllPlayersBest.m_PointsScored, 100);

  // Whatever a record holds, a score below 0 loses.
  record->m_AllGamesPlayed[0]->m_PointsScored = -50;
  EXPECT_EQ(record->CountBetterGames(100, 1), 0u);
  EXPECT_EQ(record->CountBetterGames(-60, 1), 1u);
  CGameStats held;
  held.ResetToDefaults();
  held.m_PointsScored = -50;
  held.TakeBestOf(game);
  EXPECT_EQ(held.m_PointsScored, 100);
}

TEST_F(StatsTest, SaveClearsTheReadOnlyAttributeAndReplacesTheFile) {
  m_Folder.WriteFile("Stats.dat", "CStats\r\n{\r\n}\r\n");
  ASSERT_TRUE(SetReadOnlyFile(Path().c_str(), true));
  ASSERT_TRUE(IsReadOnlyFile(Path().c_str()));

  auto stats = NewStats();
  stats->EnsurePlayers();
  stats->AddPlayer(NewPlayer("Writer"));
  ASSERT_TRUE(SaveStatsFile(*stats, Path().c_str()));
  EXPECT_FALSE(IsReadOnlyFile(Path().c_str()));

  auto loaded = NewStats();
  ASSERT_TRUE(LoadStatsFile(*loaded, Path().c_str()));
  EXPECT_EQ(PlayerNames(*loaded), (std::vector<std::string>{"Writer", "Anonymous Guest"}));
}

TEST_F(StatsTest, FailedSaveAnswersFalse) {
  auto stats = NewStats();
  stats->EnsurePlayers();
  EXPECT_FALSE(SaveStatsFile(*stats, (m_Folder / "missing folder/Stats.dat").c_str()));
}

// The one statistics object reads "Stats.dat" from the current folder on
// first use and writes it back at exit. Run in a child process, which the
// exit ends.
TEST_F(StatsTest, SharedStatsLoadOnFirstUseAndSaveAtExit) {
  m_Folder.WriteFile("Stats.dat",
                     "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tArray Count=1\r\n"
                     "\t\tPlayer=CPlayerStats\r\n\t\t{\r\n\t\t\tName=Saved\r\n\t\t}\r\n\t}\r\n}\r\n");
  // Forked, so that the child sees this test's folder.
  testing::FLAGS_gtest_death_test_style = "fast";
  EXPECT_EXIT(
      {
        if (!platform::SetCurrentFolder(m_Folder.path())) std::_Exit(2);
        CStats& stats = GetStats();
        if (&stats != &GetStats() || stats.GetPlayerCount() != 1) std::_Exit(3);
        stats.AddPlayer(NewPlayer("Added"));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");

  const std::string bytes = m_Folder.ReadFile("Stats.dat");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes[0], '\x01');
  auto loaded = NewStats();
  ASSERT_TRUE(LoadStatsFile(*loaded, Path().c_str()));
  EXPECT_EQ(PlayerNames(*loaded), (std::vector<std::string>{"Added", "Saved"}));
  EXPECT_EQ(loaded->GetCurrentPlayerIndex(), 0);
}

// An exit while a save is written in the background, and another asked
// for meanwhile, leaves the newest state whole: the exit waits for the
// writer before its own save.
TEST_F(StatsTest, AnExitWithASaveUnderWayLeavesTheNewestState) {
  testing::FLAGS_gtest_death_test_style = "fast";
  EXPECT_EXIT(
      {
        if (!platform::SetCurrentFolder(m_Folder.path())) std::_Exit(2);
        CStats& stats = GetStats();
        // Enough players that the write is still under way at the exit.
        for (int i = 0; i < 300; ++i) stats.AddPlayer(NewPlayer(("Player " + std::to_string(i)).c_str()));
        if (!SaveStatsInBackground()) std::_Exit(3);
        stats.AddPlayer(NewPlayer("Asked meanwhile"));
        if (!SaveStatsInBackground()) std::_Exit(4);
        stats.AddPlayer(NewPlayer("Newest"));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");

  auto loaded = NewStats();
  ASSERT_TRUE(LoadStatsFile(*loaded, Path().c_str()));
  ASSERT_EQ(loaded->GetPlayerCount(), 303);
  EXPECT_STREQ(loaded->GetCurrentPlayer()->m_Name.GetText(), "Newest");
  for (const auto& entry : std::filesystem::directory_iterator(m_Folder.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// A game killed (SIGKILL: nothing of it runs after) at any moment of its
// background saves, one after another, each asked for while the one before
// is written, leaves "Stats.dat" whole: the file it started from, or one of
// its saves, read without damage. The kills are spread over the saves'
// steps (the text made, compressed, written, renamed).
TEST_F(StatsTest, AKillDuringBackgroundSavesLeavesTheFileWhole) {
  {
    auto stats = NewStats();
    stats->EnsurePlayers();
    for (int i = 0; i < 100; ++i) stats->AddPlayer(NewPlayer(("Old " + std::to_string(i)).c_str()));
    ASSERT_TRUE(SaveStatsFile(*stats, Path().c_str()));
  }
  for (int k = 0; k < 10; ++k) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!platform::SetCurrentFolder(m_Folder.path())) std::_Exit(2);
      CStats& stats = GetStats();
      for (int i = 0;; ++i) {
        stats.AddPlayer(NewPlayer(("Player " + std::to_string(i)).c_str()));
        SaveStatsInBackground();
        PollStatsSaves();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + k * k * 1500));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    auto loaded = NewStats();
    ASSERT_TRUE(LoadStatsFile(*loaded, Path().c_str())) << "after kill " << k;
    EXPECT_GE(loaded->GetPlayerCount(), 101) << "after kill " << k;
  }
}

// ---- Players ----

TEST_F(StatsTest, NewPlayersGoBeforeTheGuestAndBecomeCurrent) {
  auto stats = NewStats();
  stats->AddPlayer(NewPlayer("First"));  // an empty list takes it as entry 0
  EXPECT_EQ(PlayerNames(*stats), (std::vector<std::string>{"First"}));
  EXPECT_EQ(stats->GetCurrentPlayerIndex(), 0);

  auto withGuest = NewStats();
  withGuest->EnsurePlayers();
  withGuest->AddPlayer(NewPlayer("New"));
  EXPECT_EQ(PlayerNames(*withGuest), (std::vector<std::string>{"New", "Anonymous Guest"}));
  EXPECT_EQ(withGuest->GetCurrentPlayerIndex(), 0);
  withGuest->AddPlayer(NewPlayer("Newer"));
  EXPECT_EQ(PlayerNames(*withGuest), (std::vector<std::string>{"New", "Newer", "Anonymous Guest"}));
  EXPECT_EQ(withGuest->GetCurrentPlayerIndex(), 1);
}

TEST_F(StatsTest, DeletingAPlayerKeepsTheCurrentIndexOnTheSamePlayer) {
  struct Case {
    int32_t current;
    int32_t deleted;
    std::vector<std::string> names;
    int32_t currentAfter;
  };
  const Case cases[] = {
      {2, 0, {"B", "Anonymous Guest"}, 1},       // above the deleted entry: moves down
      {1, 1, {"A", "Anonymous Guest"}, 0},       // the current entry: entry 0
      {0, 1, {"A", "Anonymous Guest"}, 0},       // below: unchanged
      {1, 5, {"A", "B", "Anonymous Guest"}, 1},  // outside the list: nothing removed
  };
  for (const Case& c : cases) {
    auto stats = NewStats();
    stats->EnsurePlayers();
    stats->AddPlayer(NewPlayer("A"));
    stats->AddPlayer(NewPlayer("B"));
    stats->SetCurrentPlayer(c.current);
    stats->DeletePlayer(c.deleted);
    EXPECT_EQ(PlayerNames(*stats), c.names) << "deleting " << c.deleted;
    EXPECT_EQ(stats->GetCurrentPlayerIndex(), c.currentAfter) << "deleting " << c.deleted;
  }
}

// ---- Round-set records ----

TEST_F(StatsTest, RoundSetRecordsAreKeyedByFileNameIgnoringCase) {
  CPlayerStats* player = NewPlayer("Keyed");
  std::unique_ptr<CPlayerStats> owner(player);
  CPlayerStatsForRoundSet* standard = player->GetRoundSetStats(m_StandardSet);
  ASSERT_NE(standard, nullptr);
  EXPECT_STREQ(standard->m_RoundSetName.GetText(), "Vantorel Tessaline Standard");
  EXPECT_EQ(player->GetRoundSetStats(m_StandardSetElsewhere), standard);
  CPlayerStatsForRoundSet* other = player->GetRoundSetStats(m_OtherSet);
  EXPECT_NE(other, standard);
  EXPECT_STREQ(other->m_RoundSetName.GetText(), "Second Set");
  EXPECT_EQ(player->GetRoundSetStats(m_OtherSet), other);
  EXPECT_EQ(player->GetRoundSetCount(), 2u);
}

TEST_F(StatsTest, RingsFoundPerRound) {
  CPlayerStatsForRoundSet record;
  record.ResetToDefaults();
  EXPECT_EQ(record.GetRingsFound(4), 0);
  EXPECT_FALSE(record.AllRingsFound(0));

  record.RecordRingsFound(4, 2);
  ASSERT_EQ(record.m_MostRingFoundPerRound.GetCount(), 5u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(record.m_MostRingFoundPerRound[i], 0) << i;
  EXPECT_EQ(record.GetRingsFound(4), 2);
  record.RecordRingsFound(4, 1);  // never lowered
  EXPECT_EQ(record.GetRingsFound(4), 2);
  EXPECT_FALSE(record.AllRingsFound(4));
  EXPECT_FALSE(record.AllRingsFound(9));

  // Entries 7, 3, 0: more than five rings in a round count as five.
  CPlayerStatsForRoundSet totals;
  totals.ResetToDefaults();
  totals.RecordRingsFound(0, 7);
  totals.RecordRingsFound(1, 3);
  totals.RecordRingsFound(2, 0);
  EXPECT_EQ(totals.m_MostRingFoundPerRound.GetCount(), 3u);
  EXPECT_EQ(totals.GetTotalRingsFound(), 8);
  EXPECT_TRUE(totals.AllRingsFound(0));
  EXPECT_FALSE(totals.AllRingsFound(1));
}

TEST_F(StatsTest, CompletedRoundsAndCheckPoints) {
  CPlayerStatsForRoundSet record;
  record.ResetToDefaults();
  EXPECT_TRUE(record.HasCompletedRound(0));
  EXPECT_FALSE(record.HasCompletedRound(1));
  EXPECT_FALSE(record.HasCompletedRound(-1));  // compared unsigned
  record.RaiseHighestRoundCompleted(12);
  record.RaiseHighestRoundCompleted(5);
  EXPECT_EQ(record.m_HighestRoundCompleted, 12);
  EXPECT_TRUE(record.HasCompletedRound(12));
  EXPECT_FALSE(record.HasCompletedRound(13));

  record.m_ConsecutiveGameOversOnSameCheckPoint = 3;
  record.SetLastSelectedCheckPoint(0);  // the same check point: the run goes on
  EXPECT_EQ(record.m_ConsecutiveGameOversOnSameCheckPoint, 3);
  record.SetLastSelectedCheckPoint(2);
  EXPECT_EQ(record.m_LastSelectedCheckPoint, 2);
  EXPECT_EQ(record.m_ConsecutiveGameOversOnSameCheckPoint, 0);
}

// ---- Texts ----

TEST_F(StatsTest, DifficultyNamesAndRoundTexts) {
  const char* names[] = {"Easy", "Normal", "Hard", "Insane"};
  for (int32_t level = 0; level < 4; ++level) {
    EXPECT_STREQ(GetDifficultyName(level).GetText(), names[level]);
    EXPECT_EQ(GetDifficultyFromName(CString(names[level])), level);
  }
  EXPECT_STREQ(GetDifficultyName(7).GetText(), "Normal");
  EXPECT_STREQ(GetDifficultyName(-1).GetText(), "Normal");
  EXPECT_EQ(GetDifficultyFromName(CString("Medium")), 1);
  EXPECT_EQ(GetDifficultyFromName(CString("easy")), 1);  // exact comparison

  CGameStats game;
  game.ResetToDefaults();
  game.m_StartingRoundNumber = 0;
  game.m_EndingRoundNumber = 46;
  EXPECT_STREQ(game.GetStartingRoundText().GetText(), "1");
  EXPECT_STREQ(game.GetEndingRoundText().GetText(), "47");
}

TEST_F(StatsTest, ResetCurrentGameRestoresTheDefaults) {
  auto stats = NewStats();
  FillGame(*stats->GetCurrentGame(), 9);
  stats->ResetCurrentGame();
  CGameStats fresh;
  fresh.ResetToDefaults();
  EXPECT_TRUE(stats->GetCurrentGame()->IsEqual(fresh));
}

}  // namespace
