// The gameplay catalogs: power-up display names and the names a background
// definition takes from its item name.
#include <gtest/gtest.h>

#include <string>

#include "game/game_catalogs.h"
#include "game_folder.h"

namespace {

// Writes small text files into a temporary game folder, lets the real catalogs scan it, then
// checks the names they hand out. Files have to exist before a list's Setup, which fills the list
// from the folder. Both lists come from global getters and outlive a single test, so each test
// empties its list at the end.
class GameCatalogsTest : public GameFolderTest {};

TEST_F(GameCatalogsTest, APowerUpIsShownByItsNameElseByItsItemName) {
  Data("Resources/Power Ups/Balls/Big.PowerUp", "CPowerUpBase\r\n{\r\n\tName=Big Ball\r\n}\r\n");
  Data("Resources/Power Ups/Balls/Plain.PowerUp", "CPowerUpBase\r\n{\r\n}\r\n");
  Data("Resources/Power Ups/!None.PowerUp", "CPowerUpBase\r\n{\r\n\tName=\r\n}\r\n");
  Mount();
  CPowerUpCatalog& list = GetPowerUpList();
  list.Setup("PowerUp", "Resources/Power Ups", 0);
  ASSERT_EQ(list.GetCount(), 3u);

  // Entries stand in the order of their item names, "!None", "Balls/Big", "Balls/Plain", so index
  // 1 is the one shown as "Big Ball". The empty Name= of !None counts as no name at all.
  const char* const expected[] = {"!None", "Big Ball", "Balls/Plain"};
  CString out;
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(list.GetItemDisplayName(out, i).GetText(), expected[i]) << i;
    EXPECT_TRUE(list.IsItemLoaded(i)) << "the item is loaded for its display name";
  }
  EXPECT_STREQ(list.GetItemName(1), "Balls/Big");
  list.DeleteAllItems();
}

TEST_F(GameCatalogsTest, ABackgroundDefinitionIsNamedByItsFolderAndFile) {
  Data("Resources/Ember/Lava.Background", "CBackgroundDefinition\r\n{\r\n}\r\n");
  Data("Resources/Deep/Sea/Water/Reef.Background", "CBackgroundDefinition\r\n{\r\n}\r\n");
  Data("Resources/Purple Bricks/Night.Background", "CBackgroundDefinition\r\n{\r\n}\r\n");
  Data("Resources/Top.Background", "CBackgroundDefinition\r\n{\r\n}\r\n");
  Mount();
  auto& list = GetBackgroundList();
  list.Setup("Background Definition", "Resources", 0);

  struct Case {
    const char* item;
    const char* theme;
    const char* file;
  };
  const Case cases[] = {
      {"Ember/Lava", "Red", "Lava"},            // a former word replaced
      {"Deep/Sea/Water/Reef", "Yellow", "Reef"},  // the last folder only
      {"Purple Bricks/Night", "Purple Bricks", "Night"},
      {"Top", "", "Top"},                       // no folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The index depends on which other files the folder holds, so it is looked up; ASSERT_GE keeps
    // a failed search away from GetItem.
    const int32_t index = list.VirtualArray_Find(c.item);
    ASSERT_GE(index, 0);
    const CBackgroundDefinition* definition = list.GetItem(index);
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(definition->m_ThemeName.GetText(), c.theme);
    EXPECT_STREQ(definition->m_FileName.GetText(), c.file);
  }
  list.DeleteAllItems();
}

}  // namespace
