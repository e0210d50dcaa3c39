// Which requests show a tutorial page and what they record: index 0 and
// indices the catalog does not hold, pages seen before, forcing and Shift,
// pages by name, the scripted action and the game shell's answers for the
// current player.
#include "shell/tutorials/tutorial_pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "app/sound/sound_list.h"
#include "foundation/files/read_ahead.h"
#include "game/playfield/game_shell.h"
#include "objects/catalogs/general_objects.h"
#include "objects/object_files/object_file.h"
#include "platform/filesystem/fs.h"
#include "shell/shell_catalogs.h"
#include "shell/stats/stats.h"
#include "shell/tutorials/tutorial_page_window.h"
#include "shell/tutorials/tutorial_records.h"
#include "tests/shell/tutorials/tutorial_fixture.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/root_window/screen_window.h"
#include "ui/skin_catalog.h"

namespace tutorialtest {
namespace {

class TutorialPagesTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    m_Player.ResetToDefaults();
  }

  // The page shown for the fixture's player; the record it leaves.
  void Show(int32_t index, bool forced = false) { ShowTutorialPageFor(m_Player, index, forced); }
  std::vector<int32_t> Record() {
    CTutorialHistory& history = GetTutorialHistory(m_Player);
    std::vector<int32_t> indices;
    for (uint32_t i = 0; i < history.GetCount(); ++i) indices.push_back(history.GetAt(i));
    return indices;
  }

  CPlayerStats m_Player;
};

TEST_F(TutorialPagesTest, NoPageForIndexZeroOrAnIndexTheCatalogDoesNotHold) {
  const int32_t count = static_cast<int32_t>(GetTutorialList().GetCount());
  for (int32_t index : {0, -1, count, count + 7}) {
    for (bool forced : {false, true}) {
      Show(index, forced);
      EXPECT_EQ(OpenWindows(), 0) << index << (forced ? " forced" : "");
    }
  }
  EXPECT_FALSE(GetTutorialHistory(m_Player).HasEntries());
  EXPECT_EQ(Plays("Open.wav"), 0u);
  EXPECT_EQ(Plays("!None.wav"), 0u);
}

TEST_F(TutorialPagesTest, APageShowsOnceAndIsRecordedBeforeItIsBuilt) {
  const int32_t coins = Tutorial("Coins");
  Show(coins);
  CJTutorialPageWindow* page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Record(), std::vector<int32_t>{coins});
  EXPECT_EQ(Plays("Open.wav"), 1u);

  CloseWindows();
  Show(coins);
  EXPECT_EQ(OpenWindows(), 0) << "seen before";
  EXPECT_EQ(Plays("Open.wav"), 1u);

  // Another page joins the record behind the first.
  const int32_t starfish = Tutorial("Starfish");
  Show(starfish);
  EXPECT_NE(Page(), nullptr);
  EXPECT_EQ(Record(), (std::vector<int32_t>{coins, starfish}));
}

TEST_F(TutorialPagesTest, ForcingOrEitherShiftKeyShowsASeenPageWithoutASecondEntry) {
  const int32_t coins = Tutorial("Coins");
  Show(coins);
  CloseWindows();

  struct Case {
    const char* what;
    bool forced;
    int shiftKey;  // 0: none held
  } cases[] = {{"forced", true, 0}, {"left Shift", false, kLeftShift}, {"right Shift", false, kRightShift}};
  for (const Case& c : cases) {
    if (c.shiftKey) GetKeyboard().OnKeyDown(c.shiftKey);
    Show(coins, c.forced);
    if (c.shiftKey) GetKeyboard().OnKeyUp(c.shiftKey);
    GetKeyboard().EndInputStep();  // the next case comes in a later step
    EXPECT_NE(Page(), nullptr) << c.what;
    EXPECT_EQ(OpenWindows(), 1) << c.what;
    EXPECT_EQ(Record(), std::vector<int32_t>{coins}) << c.what;
    CloseWindows();
  }
  EXPECT_EQ(Plays("Open.wav"), 4u);
}

TEST_F(TutorialPagesTest, ClearEmptiesTheRecordAndEveryPageShowsAgain) {
  const int32_t coins = Tutorial("Coins");
  const int32_t starfish = Tutorial("Starfish");
  Show(coins);
  Show(starfish);
  CloseWindows();
  CTutorialHistory& history = GetTutorialHistory(m_Player);
  ASSERT_TRUE(history.HasEntries());

  history.Clear();
  EXPECT_FALSE(history.HasEntries());
  EXPECT_EQ(history.GetCount(), 0u);
  EXPECT_EQ(history.m_TutorialIndexesHaveBeenDisplayed.GetData(), nullptr) << "the storage went back";

  for (int32_t index : {starfish, coins}) {
    Show(index);
    EXPECT_NE(Page(), nullptr) << index;
    CloseWindows();
  }
  EXPECT_EQ(Record(), (std::vector<int32_t>{starfish, coins}));
}

TEST_F(TutorialPagesTest, APageTakesItsSkinFromTheDisplayOptions) {
  Show(Tutorial("Coins"));
  CJTutorialPageWindow* page = Page();
  ASSERT_NE(page, nullptr);
  CSkinCatalogue& skins = CSkinCatalogue::GetInstance();
  EXPECT_EQ(page->GetTheme(), skins.GetItem(skins.FindIndex(CString("Vantorel"))));
  EXPECT_EQ(page->GetMargin(), 6);
  EXPECT_EQ(page->GetTextLabel()->GetTheme(), page->GetTheme());
}

// (A name the catalog holds is shown in the child process of the test below.)
TEST_F(TutorialPagesTest, APageNameTheCatalogLacksEndsTheProgram) {
  const testsupport::FatalReport report = testsupport::CaptureFatal([] { ShowTutorialPageByName("Editor"); });
  EXPECT_TRUE(report.exited);
  EXPECT_NE(report.text.find("Editor"), std::string::npos) << report.text;
}

// The game's own path: the current player of the statistics keeps the
// record, the shell answers the gameplay's and the bricks' requests, and a
// script's action shows its page. Run in a child process, whose exit saves
// "Stats.dat" in the game folder.
TEST_F(TutorialPagesTest, TheGameAsksThroughTheShellAndTheCurrentPlayerKeepsTheRecord) {
  testing::FLAGS_gtest_death_test_style = "fast";
  const int32_t coins = Tutorial("Coins");
  const int32_t brickHit = Tutorial("Brick Hit");
  EXPECT_EXIT(
      {
        // Each step must open exactly the pages it names; the exit code says
        // which one did not.
        auto opened = [this](int expected, int failure) {
          if (OpenWindows() != expected) std::_Exit(failure);
          CloseWindows();
        };
        {
          CAnswersTutorialPages<CIdleGameShell> shell;
          SetGameShell(&shell);
          GetGameShell().ShowTutorialPage(coins, false);
          opened(1, 10);
          GetGameShell().ShowTutorialPage(coins, false);
          opened(0, 11);
          ShowBrickTutorialPage(brickHit, false);
          opened(1, 12);
          GetGameShell().ShowTutorialPageByName("Starfish");
          opened(1, 13);
          SetGameShell(nullptr);
        }
        // Without the answering shell the bricks' requests go nowhere.
        ShowBrickTutorialPage(Tutorial("Removed"), false);
        opened(0, 14);

        // A script's action, run twice, shows its page once.
        const std::string text = "CActionDisplayTutialPage\r\n{\r\n\tTutorial=Removed\r\n}\r\n";
        std::unique_ptr<CObject> action(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
        auto* display = dynamic_cast<CActionDisplayTutialPage*>(action.get());
        if (display == nullptr || display->m_Tutorial != Tutorial("Removed")) std::_Exit(15);
        display->Execute(nullptr);
        opened(1, 16);
        display->Execute(nullptr);
        opened(0, 17);
        m_App.reset();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");

  auto stats = std::make_unique<CStats>();
  stats->ResetToDefaults();
  ASSERT_TRUE(LoadStatsFile(*stats, (m_Game / "Stats.dat").c_str()));
  CTutorialHistory& history = GetTutorialHistory(*stats->GetCurrentPlayer());
  std::vector<int32_t> record;
  for (uint32_t i = 0; i < history.GetCount(); ++i) record.push_back(history.GetAt(i));
  EXPECT_EQ(record, (std::vector<int32_t>{coins, brickHit, Tutorial("Starfish"), Tutorial("Removed")}));
}

// The pages and their display options read ahead on another thread, as
// the start asks once the menu is up: a page then shows, its look read and
// its sound played, without the main thread opening a file; the bytes were
// taken from the read ahead (the files are gone from the disk by then).
TEST_F(TutorialPagesTest, APageReadAheadShowsWithoutTheMainThreadOpeningAFile) {
  // The page's theme is the menu windows' own, loaded before play.
  CSkinCatalogue& skins = CSkinCatalogue::GetInstance();
  ASSERT_NE(skins.GetItem(skins.VirtualArray_Find("Vantorel")), nullptr);
  // The files as the data build ships them, in their normal form (a load
  // writes no other back): each loaded once, which writes it so, and
  // unloaded.
  const int32_t coins = Tutorial("Coins");
  ASSERT_NE(GetTutorialList().GetItem(coins), nullptr);
  GetTutorialList().UnloadItem(static_cast<uint32_t>(coins));
  CVirtualArrayOf<CObject>& objects = GetObjectList();
  const int32_t options = objects.VirtualArray_Find(kTutorialDisplayOptionsName);
  ASSERT_NE(objects.GetItem(options), nullptr);
  objects.UnloadItem(static_cast<uint32_t>(options));
  GetSoundList().ReadAhead();
  ReadTutorialPagesAhead();
  FinishReadingAhead();
  for (const char* file : {"Data/Resources/Coins.Tutorial.txt", "Data/Resources/Tutorial Display Options.Object.txt"})
    ASSERT_TRUE(std::filesystem::remove(m_Game / file)) << file;

  const uint64_t opened = platform::FilesOpenedOnThisThread();
  Show(coins);
  CJTutorialPageWindow* page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Plays("Open.wav"), 1u);
  EXPECT_EQ(platform::FilesOpenedOnThisThread(), opened);
  CJStaticText* text = page->GetTextLabel();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text->GetText()), "Rings.");
}

}  // namespace
}  // namespace tutorialtest
