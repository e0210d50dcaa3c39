// The start of the game over a "Stats.dat" that does not read: the file is
// kept aside and the player is told so over the main menu, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/input/mouse.h"
#include "graphics/frame/rect.h"
#include "shell/menu/main_menu_window.h"
#include "shell/stats/stats.h"
#include "tests/shell/game_application/application_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DamagedStatsStartTest : public GameApplicationTest {
 protected:
  DamagedStatsStartTest() { m_DelayStart = true; }

  CJMessageBox* FrontBox() const { return dynamic_cast<CJMessageBox*>(m_App->GetScreenWindow()->GetFirstChild()); }
  // The box's message with its line ends as blanks.
  static std::string BoxText(CJMessageBox* box) {
    std::string text = box->GetLabel()->GetText();
    for (char& c : text)
      if (c == '\n') c = ' ';
    return text;
  }
};

TEST_F(DamagedStatsStartTest, TheKeptCopyIsNamedOverTheMenuOnce) {
  // The file written at exit by an older game, cut short.
  const std::string damaged =
      FileBytes(fs::path(CASKWEL_SOURCE_DIR) / "tests/shell/stats/files/stats-plain-cut-in-half.txt");
  ASSERT_FALSE(damaged.empty());
  m_Game.WriteFile("Stats.dat", damaged);
  StartWithWindows();

  EXPECT_EQ(FileBytes(fs::path(m_Game.path()) / "Stats.dat damaged 00"), damaged);
  CJMessageBox* box = FrontBox();
  ASSERT_NE(box, nullptr) << "the box is in front of the main menu";
  EXPECT_STREQ(box->GetText(), "Statistics");
  EXPECT_NE(BoxText(box).find("\"Stats.dat damaged 00\""), std::string::npos) << BoxText(box);
  Step(2);
  DrawFrame();
  ASSERT_EQ(FrontBox(), box);
  EXPECT_TRUE(box->IsShownOnScreen());

  // Its button closes it, the menu is there, and nothing says it again.
  CJButton* ok = box->GetOkButton();
  ASSERT_NE(ok, nullptr);
  const Rect& visible = ok->GetVisibleRect();
  GetMouse().UpdatePosition((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2);
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  GetMouse().ReleaseButtons(CMouse::kLeft);
  Step(2);
  EXPECT_EQ(FrontBox(), nullptr);
  EXPECT_NE(dynamic_cast<CMainMenuWindow*>(m_App->GetScreenWindow()->GetFirstChild()), nullptr);
  EXPECT_TRUE(TakeDamagedStatsNotice().IsEmpty());
}

// What would have ended the game from a data file ends nothing from
// "Stats.dat": the file is damaged like any other, kept aside and told.
TEST_F(DamagedStatsStartTest, AClassOfTheWrongKindAnUnknownClassOrAStrayBraceIsKeptAsideAndTold) {
  const std::string players = "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tPlayer=";
  m_Game.WriteFile("Stats.dat", players + "CGameStats\r\n\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n");
  m_Game.WriteFile("Stats.dat damaged 00", players + "CNoSuchClass\r\n\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n");
  const std::string wrongKind = m_Game.ReadFile("Stats.dat");
  StartWithWindows();
  EXPECT_EQ(m_Game.ReadFile("Stats.dat damaged 01"), wrongKind);
  CJMessageBox* box = FrontBox();
  ASSERT_NE(box, nullptr);
  EXPECT_NE(BoxText(box).find("\"Stats.dat damaged 01\""), std::string::npos) << BoxText(box);
  EXPECT_EQ(GetStats().GetPlayerCount(), 1) << "new statistics and the guest";
}

TEST_F(DamagedStatsStartTest, AFolderInItsPlaceIsMovedAsideToldAndTheSavesLand) {
  const fs::path game(m_Game.path());
  fs::create_directories(game / "Stats.dat" / "inside");
  StartWithWindows();
  CJMessageBox* box = FrontBox();
  ASSERT_NE(box, nullptr) << "not taken for a missing file";
  EXPECT_NE(BoxText(box).find("could not be read: it is a folder, not a file"), std::string::npos) << BoxText(box);
  EXPECT_NE(BoxText(box).find("\"Stats.dat damaged 00\""), std::string::npos) << BoxText(box);
  EXPECT_TRUE(SaveStats(SaveFailureNotice::kCallerTells));
  EXPECT_TRUE(fs::is_directory(game / "Stats.dat damaged 00" / "inside"));
  EXPECT_TRUE(fs::is_regular_file(game / "Stats.dat"));
}

}  // namespace
}  // namespace gameapp
