// The records of the tutorial pages: a player's record of pages shown, kept
// in "Stats.dat" under "Tutorial History", and the display options with
// their defaults and the look-up that must find them.
#include "shell/tutorials/tutorial_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "shell/shell_catalogs.h"
#include "shell/stats/stats.h"
#include "tests/shell/tutorials/tutorial_fixture.h"

namespace tutorialtest {
namespace {

std::vector<int32_t> Indices(const CTutorialHistory& history) {
  std::vector<int32_t> indices;
  for (uint32_t i = 0; i < history.GetCount(); ++i) indices.push_back(history.GetAt(i));
  return indices;
}

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

using TutorialRecordsTest = TutorialTest;

TEST_F(TutorialRecordsTest, AnyObjectGetsOneRecordOnFirstUseAndKeepsIt) {
  CGameStats game;  // any class carries the dynamic property
  game.ResetToDefaults();
  EXPECT_EQ(TutorialHistoryProperty()->GetDynamicValue(&game), nullptr);
  CTutorialHistory& history = GetTutorialHistory(game);
  EXPECT_EQ(TutorialHistoryProperty()->GetDynamicValue(&game), &history);
  EXPECT_FALSE(history.HasEntries());
  history.Add(3);
  history.Add(1);
  history.Add(3);
  EXPECT_EQ(&GetTutorialHistory(game), &history);
  EXPECT_EQ(Indices(history), (std::vector<int32_t>{3, 1}));
  EXPECT_TRUE(history.Contains(1));
  EXPECT_FALSE(history.Contains(2));
}

// The record's descriptor belongs to the object model it was entered in:
// every fresh model (a new objects context) enters its own, once, and its
// drop takes it along.
TEST_F(TutorialRecordsTest, EveryObjectModelEntersItsOwnRecordPropertyOnce) {
  for (int model = 0; model < 2; ++model) {
    SCOPED_TRACE(model);
    CObjectsContext objects;
    CObjectPointerProperty* property = TutorialHistoryProperty();
    EXPECT_EQ(TutorialHistoryProperty(), property);
    EXPECT_TRUE(CObject::SGetClassInfo()->GetPropertyList()->Contains(property));
    CGameStats game;
    game.ResetToDefaults();
    GetTutorialHistory(game).Add(2);
    EXPECT_EQ(property->GetDynamicValue(&game), &GetTutorialHistory(game));
    EXPECT_EQ(Indices(GetTutorialHistory(game)), (std::vector<int32_t>{2}));
  }
}

TEST_F(TutorialRecordsTest, TheRecordTravelsWithThePlayerInTheStatisticsFile) {
  const std::string path = m_Game / "Stats.dat";
  {
    CStats stats;
    stats.ResetToDefaults();
    stats.EnsurePlayers();
    CTutorialHistory& history = GetTutorialHistory(*stats.GetCurrentPlayer());
    for (const char* name : {"Coins", "Removed", "Starfish"}) history.Add(Tutorial(name));
    const std::string text = TextOf(stats);
    EXPECT_NE(text.find("Tutorial History=CTutorialHistory"), std::string::npos) << text;
    EXPECT_NE(text.find("Has Been Displayed=Removed"), std::string::npos) << "entries are written by name";
    ASSERT_TRUE(SaveStatsFile(stats, path.c_str()));
  }

  // "Removed" leaves the data set: the pages after it move down one index
  // and the saved entry naming it reads as no page.
  ASSERT_TRUE(RemoveFile("Resources/Removed.Tutorial.txt", 0));
  GetTutorialList().DeleteAllItems();
  GetTutorialList().Setup(nullptr, "Resources", 0);
  ASSERT_EQ(GetTutorialList().GetCount(), 4u);

  CStats loaded;
  loaded.ResetToDefaults();
  ASSERT_TRUE(LoadStatsFile(loaded, path.c_str()));
  CTutorialHistory& history = GetTutorialHistory(*loaded.GetCurrentPlayer());
  EXPECT_EQ(Indices(history), (std::vector<int32_t>{Tutorial("Coins"), 0, Tutorial("Starfish")}));

  // A player who never saw a page writes no record at all.
  CPlayerStats fresh;
  fresh.ResetToDefaults();
  EXPECT_EQ(TextOf(fresh).find("Tutorial History"), std::string::npos);
}

TEST_F(TutorialRecordsTest, DisplayOptionsDefaultsAndFileOrder) {
  CTutorialDisplayOptions options;
  options.ResetToDefaults();
  EXPECT_EQ(options.m_SkinTheme, 0);
  EXPECT_STREQ(options.m_ContinueText.translation.GetText(), "Click mouse or press any key to continue");
  EXPECT_EQ(options.m_ContinueDelay, 1.0f);
  EXPECT_EQ(options.m_MaximumTextWidth, 500);
  EXPECT_EQ(options.m_HorizontalCenter, 300);
  EXPECT_EQ(options.m_VerticalCenter, 300);
  EXPECT_EQ(options.m_FadeInTime, 0.3f);
  EXPECT_EQ(options.m_OpenSound, 0);
  EXPECT_EQ(options.m_FadeOutTime, 0.3f);
  EXPECT_EQ(options.m_CloseSound, 0);

  const std::vector<std::string> order = {
      "JWindow Skin Theme",       "Continue Text", "Continue Delay", "Maximum Text Width", "Horizontal Center Position",
      "Vertical Center Position", "Fade In Time",  "Open Sound",     "Fade Out Time",      "Close Sound"};
  CClassInfo* info = CTutorialDisplayOptions::SGetClassInfo();
  std::vector<std::string> names;
  for (uint32_t i = info->GetInheritedCount(); i < info->GetCount(); ++i) names.emplace_back(info->GetItemName(i));
  EXPECT_EQ(names, order);

  // The fixture's object names its skin and sounds; the rest stays default.
  CTutorialDisplayOptions& used = GetTutorialDisplayOptions();
  EXPECT_EQ(used.m_SkinTheme, 1);
  EXPECT_EQ(used.m_OpenSound, 2);
  EXPECT_EQ(used.m_CloseSound, 1);
  EXPECT_EQ(used.m_MaximumTextWidth, 500);
  EXPECT_EQ(&GetTutorialDisplayOptions(), &used);
}

TEST_F(TutorialRecordsTest, DisplayOptionsThatAreMissingOrOfAnotherClassEndTheProgram) {
  struct Case {
    const char* file;  // the object's text; null: no such object
    const char* expected;
  } cases[] = {{nullptr, "Tutorial Display Options"},
               {"CTutorialHistory\r\n{\r\n}\r\n", "is a CTutorialHistory, not a CTutorialDisplayOptions"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const char* name = "Resources/Tutorial Display Options.Object.txt";
    if (c.file) {
      Data(name, c.file);
    } else {
      ASSERT_TRUE(RemoveFile(name, 0));
    }
    GetObjectList().DeleteAllItems();
    GetObjectList().Setup("General Objects", "Resources", 0);
    ResetTutorialDisplayOptionsIndex();
    const testsupport::FatalReport report = testsupport::CaptureFatal([] { GetTutorialDisplayOptions(); });
    EXPECT_TRUE(report.exited);
    EXPECT_NE(report.text.find(c.expected), std::string::npos) << report.text;
    if (c.file) {
      EXPECT_NE(report.text.find("Tutorial Display Options.Object.txt"), std::string::npos) << report.text;
    }
  }
}

}  // namespace
}  // namespace tutorialtest
