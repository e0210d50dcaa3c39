// Every round the game ships (the standard set, the menu rounds and
// "Template"), loaded from a copy of the assembled game folder: where its
// bricks' pictures land on the screen, and what the main menu needs of its
// background rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "bricks/special/brick_switch_teleporter.h"
#include "game/backgrounds/background_definition.h"
#include "game/game_catalogs.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "tests/shell/shell_data_fixture.h"

namespace shelldata {
namespace {

// The play area between the walls, under the top wall and left of the
// scoreboard; a background that hides the scoreboard plays on the whole
// screen.
constexpr Rect kPlayArea{11, 10, 626, 600};
constexpr Rect kWholeScreen{0, 0, 800, 600};

bool ContainsNoCase(std::string text, std::string word) {
  for (std::string* s : {&text, &word})
    std::transform(s->begin(), s->end(), s->begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text.find(word) != std::string::npos;
}

struct PlacedBrick {
  const CBrickBase* brick;
  Rect art;  // the first picture of its style, where the game draws it
};

class ShippedRoundsTest : public ShellDataFolderTest {
 protected:
  // The round's bricks with their pictures' rectangles: the sprite stands
  // at the brick's position plus (34, 23), rounded, and the picture hangs
  // from the sprite by its hot spot.
  std::vector<PlacedBrick> Place(const CBrickLayout& round) {
    std::vector<PlacedBrick> out;
    for (uint32_t i = 0; i < round.GetBrickCount(); ++i) {
      const CBrickBase* brick = round.GetBrick(i);
      if (!brick) continue;
      CBrickStyleSheet* sheet = brick->GetStyleSheet();
      EXPECT_NE(sheet, nullptr);
      if (!sheet) continue;
      CSequence* sequence = GetSequenceList().GetItem(sheet->GetPrimarySequence());
      CFrameInterface* picture = sequence ? sequence->GetFrame(0) : nullptr;
      EXPECT_NE(picture, nullptr) << "a style without a picture";
      if (!picture) continue;
      Rect bounds;
      picture->GetBounds(&bounds);
      const auto x = static_cast<int32_t>(std::lround(brick->m_Position.x + 34.0f));
      const auto y = static_cast<int32_t>(std::lround(brick->m_Position.y + 23.0f));
      out.push_back({brick, Rect{bounds.left + x, bounds.top + y, bounds.right + x, bounds.bottom + y}});
    }
    return out;
  }

  static bool HidesScoreboard(const CBrickLayout& round) {
    const CBackgroundDefinition* background =
        round.m_BackgroundType > 0 ? GetBackgroundList().GetItem(round.m_BackgroundType) : nullptr;
    return background && !background->m_ShowScoreboard;
  }

  static bool IsMenuRound(const std::string& name) {
    return name == "Main Menu Start" || ContainsNoCase(name, "/Main Menu Brick Patterns/");
  }
};

// Each brick's picture lies inside the play area (the whole screen where
// the background hides the scoreboard), and every full row of fifteen
// bricks is centred between the walls, to the pixel that an odd margin
// leaves over.
TEST_F(ShippedRoundsTest, BricksLieInsideThePlayAreaAndFullRowsAreCentred) {
  CVirtualArrayOf<CBrickLayout>& rounds = GetBrickLayoutList();
  ASSERT_GT(rounds.GetCount(), 50u);
  int fullRows = 0;
  for (uint32_t r = 1; r < rounds.GetCount(); ++r) {
    const std::string name = rounds.GetItemName(r);
    SCOPED_TRACE(name);
    CBrickLayout* round = nullptr;
    try {
      round = rounds.GetItem(static_cast<int32_t>(r));
    } catch (const testsupport::ExitCalled& exit) {
      FAIL() << "a fatal report while it loaded (code " << exit.code << ")";
    }
    ASSERT_NE(round, nullptr);
    const Rect area = HidesScoreboard(*round) ? kWholeScreen : kPlayArea;
    const std::vector<PlacedBrick> placed = Place(*round);
    std::map<int32_t, std::vector<Rect>> rows;
    for (const PlacedBrick& p : placed) {
      EXPECT_TRUE(p.art.left >= area.left && p.art.top >= area.top && p.art.right <= area.right &&
                  p.art.bottom <= area.bottom)
          << p.brick->GetClassInfo()->GetName() << " at " << p.brick->m_Position.x << ", " << p.brick->m_Position.y
          << ": picture (" << p.art.left << ", " << p.art.top << ") - (" << p.art.right << ", " << p.art.bottom << ")";
      if (p.art.Width() == 40) rows[p.art.top].push_back(p.art);
    }
    for (auto& [top, row] : rows) {
      std::sort(row.begin(), row.end(), [](const Rect& a, const Rect& b) { return a.left < b.left; });
      if (row.size() != 15 || row.back().left - row.front().left != 14 * 40) continue;
      ++fullRows;
      const int32_t leftGap = row.front().left - kPlayArea.left, rightGap = kPlayArea.right - row.back().right;
      EXPECT_LE(std::abs(leftGap - rightGap), 1) << "row at " << top << ": " << leftGap << " pixels from the left "
                                                 << "wall, " << rightGap << " from the right";
    }
  }
  EXPECT_GE(fullRows, 20) << "the standard set has many full rows";
}

// Behind the main menu: "Main Menu Start" and the pattern rounds hide the
// scoreboard, show the maker's logo under the menu's logo hot spot (76 x 26
// at (37, 544)) and each has an exit teleporter for the balls a click on the
// background launches; each button's word finds a pattern by the menu's
// rule (the name holds "/Main Menu Brick Patterns/" and the word).
TEST_F(ShippedRoundsTest, MenuRoundsHaveExitsAndEveryHoverWordFindsAPattern) {
  CVirtualArrayOf<CBrickLayout>& rounds = GetBrickLayoutList();
  std::vector<std::string> patterns;
  int menuRounds = 0;
  for (uint32_t r = 0; r < rounds.GetCount(); ++r) {
    const std::string name = rounds.GetItemName(r);
    if (!IsMenuRound(name)) continue;
    SCOPED_TRACE(name);
    ++menuRounds;
    if (name != "Main Menu Start") patterns.push_back(name);
    CBrickLayout* round = rounds.GetItem(static_cast<int32_t>(r));
    ASSERT_NE(round, nullptr);
    EXPECT_TRUE(HidesScoreboard(*round));
    const CBackgroundDefinition* background = GetBackgroundList().GetItem(round->m_BackgroundType);
    CFrame* picture = background ? GetFrameList().GetItem(background->m_BackgroundImage) : nullptr;
    ASSERT_NE(picture, nullptr) << "a background without a picture";
    CFrame screen;
    screen.Create(800, 600, 16);
    screen.BlitAt(*picture, 0, 0, GetBlitTypeList().GetValue(kBlitTypeNormal));
    // The logo's light strokes stand out of the dark water round them.
    auto lit = [&](int32_t left, int32_t top) {
      int count = 0;
      for (int32_t y = top; y < top + 26; ++y)
        for (int32_t x = left; x < left + 76; ++x) {
          const uint32_t p = screen.GetPixelValue(x, y);
          count += ((p >> 5) & 63) > 40 ? 1 : 0;  // green above 160 of 255
        }
      return count;
    };
    EXPECT_GT(lit(37, 544), 60) << "no logo under the hot spot";
    EXPECT_LT(lit(37, 500), 10) << "the water above the logo";
    int exits = 0;
    for (uint32_t i = 0; i < round->GetBrickCount(); ++i) {
      const CBrickBase* brick = round->GetBrick(i);
      auto* sheet = brick ? dynamic_cast<CBrickStyleSheetTeleporter*>(brick->GetStyleSheet()) : nullptr;
      if (sheet && sheet->m_Type == kTeleporterExit) ++exits;
    }
    EXPECT_GT(exits, 0) << "no exit teleporter";
  }
  EXPECT_EQ(menuRounds, 7);
  for (const char* word : {"Start", "Score", "Other Games", "Options", "Exit", "Quillmora"}) {
    const auto found = std::count_if(patterns.begin(), patterns.end(),
                                     [&](const std::string& name) { return ContainsNoCase(name, word); });
    EXPECT_GE(found, 1) << "no pattern for \"" << word << "\"";
  }
}

// The data build takes every shipped round's thumbnail as the game takes
// it: a player's game, playing the shipped rounds, finds each current and
// has nothing to save, so it never writes a copy of a shipped round into
// the player's folder (where the copy would hide a later package's round).
TEST_F(ShippedRoundsTest, TheDataBuildLeavesEveryStandardRoundItsCurrentThumbnail) {
  // The rounds as the data build left them in the game folder, not their
  // sources.
  const fs::path built = fs::path(kGameFolder) / "Data/Resources/Vantorel Tessaline Standard";
  const fs::path copy = m_Game / "Data/Resources/Vantorel Tessaline Standard";
  for (const auto& entry : fs::directory_iterator(built)) {
    const fs::path target = copy / entry.path().filename();
    fs::remove(target);
    fs::copy_file(entry.path(), target);
  }
  CRoundSet* set = GetCurrentRoundSet();
  ASSERT_NE(set, nullptr);
  ASSERT_GT(set->GetRoundCount(), 0u);
  for (uint32_t i = 0; i < set->GetRoundCount(); ++i) {
    CBrickLayout* round = set->GetRound(i);
    ASSERT_NE(round, nullptr) << "round " << i + 1;
    SCOPED_TRACE(round->m_DisplayName.translation.GetText());
    // The game takes none of a round whose background hides the scoreboard.
    if (!round->m_AutomaticThumbnail || HidesScoreboard(*round)) continue;
    EXPECT_EQ(static_cast<uint32_t>(round->m_CrcAtLastCapture), round->ComputeLayoutCrc())
        << "the game would take its thumbnail again and save the round";
    EXPECT_GT(round->m_ThumbnailByteCount, 0);
    EXPECT_TRUE(round->DecodeThumbnail());
  }
}

}  // namespace
}  // namespace shelldata
