/*
 * Checks how the layout objects get from a text file to the getters that hand them out. The
 * fixture writes object files into a temporary game folder, Load mounts that folder and fills the
 * object catalog, and the getters then find the parts of the "UI Layout" item there. A test that
 * goes through the getters has to write its files first, then call Load, then look up. The catalog
 * and the kept index outlive a single test, so the fixture resets them around each one. The format
 * and property order tests work on a layout object of their own and load nothing.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_info.h"
#include "objects/properties/property.h"
#include "platform/host/process.h"
#include "shell/scoreboard/ui_layout.h"
#include "shell/shell_catalogs.h"
#include "tests/shell/shell_engine.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/game_folder.h"

namespace {

// A pair has comparison and printing built into the test library, so a failed check shows both
// coordinates.
std::pair<int32_t, int32_t> P(const SIntPoint& p) { return {p.x, p.y}; }

// Copied into a std::string so that checks compare the characters and not two pointers.
std::string Text(const CString& s) { return s.GetText(); }

// A game folder whose generic objects are the files given; the catalog and
// the kept "UI Layout" index are emptied again afterwards.
class UILayoutTest : public testing::Test {
 protected:
  // An index kept from an earlier test would refer to a catalog that has since been emptied.
  void SetUp() override {
    testsupport::SetUpShellEngine();
    ResetUILayoutIndex();
  }
  // Runs before m_Game is destroyed, so the catalog lets go of its items while the folder still
  // exists.
  void TearDown() override {
    ResetUILayoutIndex();
    GetObjectList().Setup(nullptr, "Resources", 0);
    GetObjectList().DeleteAllItems();
  }
  // The name becomes the file name and is also what the catalog lookup uses, so "UI Layout" has to
  // be spelled exactly so. The text starts with the class to create, followed by its properties in
  // braces.
  void Object(const std::string& name, const std::string& text) {
    m_Game.WriteFile("Data/Resources/" + name + ".Object.txt", text);
  }
  // The folder is mounted before the catalog is set up, so objects written after this call are not
  // part of the loaded set.
  void Load() {
    m_Game.Mount();
    GetObjectList().Setup(nullptr, "Resources", 0);
  }

  testsupport::GameFolder m_Game;
};

}  // namespace

TEST_F(UILayoutTest, AFileNamingOnlyTheScoreboardKeepsTheOtherLayoutsAtTheirDefaults) {
  // A second scoreboard layout, all defaults, under another name. If the lookup went by class and
  // picked this one, the balls label would read "Riz Izidada" and the flash would last 2.5
  // seconds.
  Object("Other", "CScoreBoardLayout\r\n{\r\n}\r\n");
  Object("UI Layout",
         "CUILayout\r\n{\r\n"
         "\tScoreBoard Layout=CScoreBoardLayout\r\n\t{\r\n"
         "\t\tScore Position=700,250\r\n"
         "\t\tBalls Label=Balls\r\n"
         "\t\tNumbers Flash Duration=1.5\r\n"
         "\t\tChanged Effect Offset=-3,4\r\n"
         "\t}\r\n"
         "}\r\n");
  Load();

  CScoreBoardLayout* board = GetScoreBoardLayout();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(P(board->m_ScorePosition), std::make_pair(700, 250));
  EXPECT_EQ(Text(board->m_BallsLabel.translation), "Balls");
  EXPECT_FLOAT_EQ(board->m_NumbersFlashDuration, 1.5f);
  EXPECT_EQ(P(board->m_ChangedEffectOffset), std::make_pair(-3, 4));
  // What the file leaves out keeps its default.
  EXPECT_EQ(P(board->m_TimeLabelPosition), std::make_pair(780, 191));
  EXPECT_EQ(Text(board->m_ScoreLabel.translation), "Score");
  EXPECT_EQ(P(board->m_RoundNameBoxSize), std::make_pair(119, 60));

  // The file never mentions this layout, so a non-null result with default values shows that
  // loading a CUILayout supplies the parts its text omits.
  CScoreBoardAdvertisementLayout* ad = GetAdvertisementLayout();
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(P(ad->m_Position), std::make_pair(649, 16));
  EXPECT_EQ(P(ad->m_Size), std::make_pair(144, 146));
  CGlimmerboxLayout* box = GetGlimmerboxLayout();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(P(box->m_Position), std::make_pair(648, 418));
  EXPECT_EQ(P(box->m_Size), std::make_pair(143, 166));

  // All three come from the one loaded "UI Layout" item, the same each call.
  EXPECT_EQ(GetScoreBoardLayout(), board);
  // The cast is unchecked; it holds because the first line of the file names CUILayout as the
  // class.
  auto* layout = static_cast<CUILayout*>(GetObjectList().GetItem(GetObjectList().Find("UI Layout")));
  ASSERT_NE(layout, nullptr);
  // Compares addresses, not values: the getters return the objects inside the loaded item, so a
  // copy would fail here.
  EXPECT_EQ(layout->m_ScoreBoard.Get(), board);
  EXPECT_EQ(layout->m_Glimmerbox.Get(), box);
}

TEST_F(UILayoutTest, EveryLayoutSurvivesAWriteAndReadWithItsValues) {
  CUILayout written;
  // Starts from known values, so only the four fields set below differ from the defaults and the
  // untouched advertisement size must come back as 144 x 146.
  written.ResetToDefaults();
  written.m_ScoreBoard->m_SpeedPosition = {11, 12};
  // Sets the source text, while formatting uses the translation. The "4 of 9" expected below
  // therefore also shows that reading the file fills in the translation.
  written.m_ScoreBoard->m_CoinsOnLevelFormat.source = CString("%d[PickedUpCount] of 9");
  written.m_Advertisement->m_Position = {1, 2};
  written.m_Glimmerbox->m_Size = {30, 40};
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = written.WriteTextToMemory(&size);
  // The length is passed along, so the text need not end in a zero byte.
  Object("UI Layout", std::string(reinterpret_cast<const char*>(bytes.get()), size));
  Load();

  EXPECT_EQ(P(GetScoreBoardLayout()->m_SpeedPosition), std::make_pair(11, 12));
  EXPECT_EQ(Text(GetScoreBoardLayout()->FormatCoinsOnLevel(4)), "4 of 9");
  EXPECT_EQ(P(GetAdvertisementLayout()->m_Position), std::make_pair(1, 2));
  EXPECT_EQ(P(GetAdvertisementLayout()->m_Size), std::make_pair(144, 146));
  EXPECT_EQ(P(GetGlimmerboxLayout()->m_Size), std::make_pair(30, 40));
}

TEST_F(UILayoutTest, TheRingsOfRoundFormatReplacesEveryPlaceholder) {
  struct Case {
    const char* format;
    int count;
    const char* shown;
  } cases[] = {
      {"%d[PickedUpCount]/5", 3, "3/5"},
      {"%d[PickedUpCount] + %d[PickedUpCount]", 2, "2 + 2"},
      {"Rings", 7, "Rings"},
      {"", 1, ""},
      {"%d[pickedupcount]!", 12, "12!"},  // letter case ignored
  };
  CScoreBoardLayout board;
  board.ResetToDefaults();
  EXPECT_EQ(Text(board.FormatCoinsOnLevel(4)), "4/5");  // the default format
  for (const Case& c : cases) {
    // The same board serves all cases; each one overwrites the translation directly, with no file
    // involved.
    board.m_CoinsOnLevelFormat.translation = CString(c.format);
    EXPECT_EQ(Text(board.FormatCoinsOnLevel(c.count)), c.shown) << c.format;
  }
}

TEST_F(UILayoutTest, TheDefaultsAndTheFileOrderOfTheScoreboard) {
  CClassInfo* info = CScoreBoardLayout::SGetClassInfo();
  const char* order[] = {"Time Label",
                         "Time Label Position",
                         "Time Position",
                         "Score Label",
                         "Score Label Position",
                         "Score Position",
                         "Speed Label",
                         "Speed Label Position",
                         "Speed Position",
                         "Balls Label",
                         "Balls Label Position",
                         "Balls Position",
                         "Coins Label",
                         "Coins Label Position",
                         "Coins Position",
                         "Coins On Level Label",
                         "Coins OnLevel Label Position",
                         "Coins On Level Format",
                         "Coins On Level Position",
                         "Round Name Print Position",
                         "Round Name Box Position",
                         "Round Name Box Size",
                         "Numbers Font",
                         "Label Font",
                         "Highlighted Numbers Font",
                         "Level Name Font",
                         "Number Changed Effect",
                         "Numbers Flash Duration",
                         "Changed Effect Offset"};
  // Properties the base class declares come first.
  uint32_t first = 0;
  while (info->GetProperty(first) && std::string(info->GetProperty(first)->GetName()) != order[0]) ++first;
  for (uint32_t i = 0; i < std::size(order); ++i) {
    CProperty* p = info->GetProperty(first + i);
    // Stops before the null pointer is used below. If "Time Label" were not found at all, the
    // search above would end on null and this would fail at 0.
    ASSERT_NE(p, nullptr) << i;
    EXPECT_STREQ(p->GetName(), order[i]) << i;
  }
  // Nothing may follow the last name, so a property added to the class also needs an entry in the
  // list above.
  EXPECT_EQ(info->GetProperty(first + static_cast<uint32_t>(std::size(order))), nullptr);
  CScoreBoardLayout board;
  board.ResetToDefaults();
  EXPECT_EQ(Text(board.m_BallsLabel.translation), "Riz Izidada");
  EXPECT_EQ(Text(board.m_CoinsOnLevelLabel.translation), "");
  EXPECT_EQ(P(board.m_CoinsOnLevelLabelPosition), std::make_pair(680, 348));
  EXPECT_EQ(P(board.m_CoinsOnLevelPosition), std::make_pair(680, 358));
  EXPECT_EQ(P(board.m_SpeedPosition), std::make_pair(780, 280));
  EXPECT_EQ(P(board.m_RoundNamePrintPosition), std::make_pair(664, 380));
  EXPECT_EQ(P(board.m_RoundNameBoxPosition), std::make_pair(661, 360));
  // At 2.5 seconds FlashDrawLimit gives 150 draws, the count the flash tests of the scoreboard
  // drawing build on.
  EXPECT_FLOAT_EQ(board.m_NumbersFlashDuration, 2.5f);
  EXPECT_EQ(P(board.m_ChangedEffectOffset), std::make_pair(-15, 8));
}

TEST_F(UILayoutTest, AMissingLayoutEndsTheProgramAtTheFirstLookUp) {
  // The right class under the wrong name: the lookup goes by name, so this object does not satisfy
  // it.
  Object("Something Else", "CGlimmerboxLayout\r\n{\r\n}\r\n");
  Load();
  // The lookup runs inside the capture, which records the exit and its message so that the test
  // can go on and check both.
  testsupport::FatalReport report = testsupport::CaptureFatal([] { GetGlimmerboxLayout(); });
  EXPECT_TRUE(report.exited);
  EXPECT_NE(report.text.find("UI Layout"), std::string::npos) << report.text;
}
