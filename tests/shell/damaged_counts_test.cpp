// Player files whose arrays declare more (or fewer) items than follow them:
// a statistics file or a round set read with the shipped data is refused as
// damaged, naming the array and the line of its count, and nothing of it is
// kept or written back (the phantom players and rounds a believed count
// made would otherwise be saved).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/files/file_flags.h"
#include "objects/object_files/object_file.h"
#include "shell/stats/stats.h"
#include "tests/shell/shell_data_fixture.h"

namespace shelldata {
namespace {

const fs::path kFixtures = fs::path(CASKWEL_SOURCE_DIR) / "tests/shell/fixtures";

class DamagedCountsTest : public ShellDataFolderTest {
 protected:
  // The fixture copied into the game folder under `name`.
  std::string Place(const char* fixture, const std::string& name) {
    const fs::path target = m_Game / name;
    fs::create_directories(target.parent_path());
    fs::copy_file(kFixtures / fixture, target, fs::copy_options::overwrite_existing);
    return target.string();
  }
};

TEST_F(DamagedCountsTest, StatisticsFilesWithWrongPlayerOrRingCountsDoNotRead) {
  struct Case {
    const char* fixture;
    const char* problem;
  };
  const Case cases[] = {
      {"stats-players-item-count-2e9.txt", ": line 5: the array \"Players\" declares 2000000000 items, but 2 follow"},
      {"stats-item-count-3-of-2-players.txt", ": line 67: the array \"All Games Played\" declares 3 items, but 2 follow"},
      {"stats-rings-item-count-2e9.txt",
       ": line 102: the array \"Most Rings Found Each Round\" declares 2147483647 items, but 3 follow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = Place(c.fixture, "Stats.dat");
    const std::string before = ReadBytes(path);
    CStats stats;
    EXPECT_FALSE(stats.LoadFromFile(path.c_str(), FILE_READ | FILE_DISK_ONLY | FILE_IN_MEMORY | FILE_COMPRESSED));
    EXPECT_EQ(std::string(DescribeObjectFileProblem(path.c_str(), FILE_DISK_ONLY).GetText()), path + c.problem);
    EXPECT_EQ(ReadBytes(path), before);
  }
}

TEST_F(DamagedCountsTest, RoundSetsWithWrongRoundCountsDoNotReadAndAreNotWrittenBack) {
  struct Case {
    const char* fixture;
    const char* problem;
  };
  const Case cases[] = {
      {"roundset-item-count-2e9.VantorelKV", ": line 7: the array \"Round List\" declares 2000000000 items, but 2 follow"},
      {"roundset-item-count-3-of-2-rounds.VantorelKV", ": line 7: the array \"Round List\" declares 3 items, but 2 follow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = Place(c.fixture, "Rounds/Evil Set.VantorelKV");
    const std::string before = ReadBytes(path);
    // As a catalog loads its items: with the file written back on success.
    std::unique_ptr<CObject> set(LoadObjectFromFile(path.c_str(), FILE_DISK_ONLY, true));
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(std::string(DescribeObjectFileProblem(path.c_str(), FILE_DISK_ONLY).GetText()), path + c.problem);
    EXPECT_EQ(ReadBytes(path), before) << "a damaged set is kept byte for byte";
  }
}

}  // namespace
}  // namespace shelldata
