// Background definitions: theme names and their look-up, the saved form,
// the sprite generators at each detail level and the editor preview.
#include "game/backgrounds/background_definition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/creatures/ambient_creatures.h"
#include "game/creatures/flocking_simulation.h"
#include "game/creatures/sea_weed.h"
#include "game/game_catalogs.h"
#include "graphics/frame/frame.h"
#include "objects/object_files/object_file.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace {

using playfieldtest::PlayfieldTest;

// The theme is the folder directly before the item's own name, with either slash as separator, and
// is then looked up as a whole word in the rename table. A folder that the table does not rename,
// such as "Deep", comes back as it is.
TEST(BackgroundThemeName, TheLastFolderThroughTheRenameTable) {
  struct Case {
    const char* item;
    const char* theme;
  };
  const Case cases[] = {
      {"Water/Reef", "Yellow"},
      {"water/Reef", "Yellow"},  // the former word, any case
      {"Ember/Lava", "Red"},
      {"SPACE/Stars", "Chrome Blue"},
      {"Tech/Grid", "Purple Bricks"},
      {"Purple Bricks/Night", "Purple Bricks"},
      {"Deep/Sea/Water/Reef", "Yellow"},
      {"Water/Deep/Reef", "Deep"},  // only the last folder counts
      {"Backgrounds\\Red\\Lava", "Red"},
      {"Top", ""},                     // no folder: no theme
      {"Waterfall/One", "Waterfall"},  // whole words only
  };
  for (const Case& c : cases) EXPECT_STREQ(ThemeNameFromItemName(CString(c.item)).GetText(), c.theme) << c.item;
}

class BackgroundTest : public PlayfieldTest {
 protected:
  // The background list is shared by the whole program. Emptying it here keeps one test's entries
  // from answering another test's look-up.
  void TearDown() override {
    GetBackgroundList().DeleteAllItems();
    PlayfieldTest::TearDown();
  }

  // A definition read back from the text another one wrote.
  static std::unique_ptr<CBackgroundDefinition> RoundTrip(CBackgroundDefinition& definition) {
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> text = definition.WriteTextToMemory(&size);
    std::unique_ptr<CObject> object(CreateObjectFromText(text.get(), size));
    // Ownership moves only when the cast succeeds. If the text read as another class, `object`
    // keeps and frees it and the caller gets null.
    auto* read = dynamic_cast<CBackgroundDefinition*>(object.get());
    if (read) object.release();
    return std::unique_ptr<CBackgroundDefinition>(read);
  }

  // A generator of `count` copies of the behaviour on the layer.
  static void AddGenerator(CBackgroundDefinition& definition, CSpriteAIBackground* type, int32_t count, int32_t layer) {
    CClassInfo* info = CBackgroundDefinition::SGetClassInfo();
    // The array grows through its property, the same way a reader reaches it by name, and not
    // through the member itself.
    auto* array = static_cast<CObjectArrayProperty*>(info->FindProperty("Sprite Generators"));
    // A failed assertion leaves only this helper; the calling test goes on without the generator.
    ASSERT_NE(array, nullptr);
    const uint32_t index = definition.m_SpriteGenerators.GetCount();
    array->SetCount(&definition, index + 1);
    // Taken after SetCount, because growing may replace the elements and would leave an earlier
    // reference dangling.
    CBackgroundSpriteGenerator& generator = definition.m_SpriteGenerators[index];
    // The generator owns the behaviour from here on. Null is accepted and stands for a generator
    // without one.
    generator.m_Type.Reset(type);
    generator.m_Count = count;
    generator.m_Layer = layer;
  }
};

// "Zed/purple bricks" is a decoy: its file name matches the first word, but its theme is its
// folder, Zed. The unloaded check shows that the search works from item names and does not open
// each background to find a match.
TEST_F(BackgroundTest, AThemeWordFindsTheFirstDefinitionOfThatThemeWithoutLoadingIt) {
  auto& list = GetBackgroundList();
  for (const char* name : {"Ember/Lava", "Purple Bricks/Night", "Zed/purple bricks", "Top", "Water/Reef"})
    list.AddEntry(name);
  struct Case {
    const char* word;
    const char* item;  // null: none
  };
  const Case cases[] = {
      {"purple bricks", "Purple Bricks/Night"},  // case ignored; the first of the theme
      {"RED", "Ember/Lava"},                     // through the rename table
      {"Ember", nullptr},                        // ... so the former word finds nothing
      {"yellow", "Water/Reef"},
      {"Night", nullptr},  // a file name is not a theme
      {"Zed", "Zed/purple bricks"},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const int32_t index = FindBackgroundForTheme(CString(c.word));
    // A null item means that no definition may match, which the function reports as -1; the loop
    // goes on since there is no index to look into.
    if (!c.item) {
      EXPECT_EQ(index, -1) << c.word;
      continue;
    }
    ASSERT_GE(index, 0) << c.word;
    EXPECT_STREQ(list.GetItemName(static_cast<uint32_t>(index)), c.item) << c.word;
    EXPECT_FALSE(list.IsItemLoaded(static_cast<uint32_t>(index))) << c.word;
  }
}

TEST_F(BackgroundTest, ANewDefinitionHasItsDefaultsAndTheSavedFormKeepsEverything) {
  CBackgroundDefinition fresh;
  EXPECT_EQ(fresh.m_DrawShadows, 0);
  EXPECT_EQ(fresh.m_ShadowOffset.x, 10);
  EXPECT_EQ(fresh.m_ShadowOffset.y, 10);
  EXPECT_EQ(fresh.m_ShowScoreboard, 1);
  ASSERT_TRUE(fresh.m_MusicTracks);
  EXPECT_FLOAT_EQ(fresh.m_MusicTracks->m_NumSecondsToSwitch, 5.0f);
  EXPECT_EQ(fresh.m_MusicTracks->m_FullMixSong, 0);
  EXPECT_EQ(fresh.m_SpriteGenerators.GetCount(), 0u);

  // Every value set here differs from the default checked above (offset 4,6 against 10,10, switch
  // time 2.5 against 5), so a key lost in writing or reading would show as the default.
  CBackgroundDefinition definition;
  definition.m_DrawShadows = 1;
  definition.m_ShadowOffset = SIntPoint{4, 6};
  definition.m_ShowScoreboard = 0;
  definition.m_MusicTracks->m_NumSecondsToSwitch = 2.5f;
  auto* fish = new CFishAI();
  fish->m_MaximumSpeed = 80.0f;
  AddGenerator(definition, fish, 3, CBackgroundSpriteGenerator::kBackgroundSprites);
  auto* flock = new CFlockingSimulationAI();
  // The boids themselves are counted after the read, so this checks that reading the number also
  // builds the flock and does not just store a figure.
  flock->m_Flock.SetNumBoids(4);
  AddGenerator(definition, flock, 1, CBackgroundSpriteGenerator::kForegroundSprites);

  std::unique_ptr<CBackgroundDefinition> read = RoundTrip(definition);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->m_DrawShadows, 1);
  EXPECT_EQ(read->m_ShadowOffset.y, 6);
  EXPECT_EQ(read->m_ShowScoreboard, 0);
  EXPECT_FLOAT_EQ(read->m_MusicTracks->m_NumSecondsToSwitch, 2.5f);
  ASSERT_EQ(read->m_SpriteGenerators.GetCount(), 2u);
  // The cast checks that the generator's behaviour came back as its own class; a plain base object
  // would fail here before its speed is looked at.
  auto* readFish = dynamic_cast<CFishAI*>(read->m_SpriteGenerators[0].m_Type.Get());
  ASSERT_NE(readFish, nullptr);
  EXPECT_FLOAT_EQ(readFish->m_MaximumSpeed, 80.0f);
  EXPECT_EQ(read->m_SpriteGenerators[0].m_Count, 3);
  EXPECT_EQ(read->m_SpriteGenerators[0].m_Layer, 1);
  auto* readFlock = dynamic_cast<CFlockingSimulationAI*>(read->m_SpriteGenerators[1].m_Type.Get());
  ASSERT_NE(readFlock, nullptr);
  EXPECT_EQ(readFlock->m_Flock.GetBoids().size(), 4u);
}

// Two generators are usable and three must add nothing: one without a behaviour, one with count 0
// and one with a negative count. The two sprite lists should therefore hold exactly 3 and 2.
TEST_F(BackgroundTest, GeneratorsMakeUnrecordedClonesOnlyAtTheHighestDetailLevel) {
  CBackgroundDefinition definition;
  AddGenerator(definition, new CFishAI(), 3, CBackgroundSpriteGenerator::kBackgroundSprites);
  AddGenerator(definition, new CPlanktonAI(), 2, CBackgroundSpriteGenerator::kForegroundSprites);
  AddGenerator(definition, nullptr, 5, CBackgroundSpriteGenerator::kForegroundSprites);  // no behaviour
  AddGenerator(definition, new CPlanktonAI(), 0, CBackgroundSpriteGenerator::kForegroundSprites);
  AddGenerator(definition, new CPlanktonAI(), -4, CBackgroundSpriteGenerator::kBackgroundSprites);

  // Both lower levels run on the same definition and leave the lists empty, so the sprites counted
  // later come from the level 2 call alone.
  for (uint32_t level : {0u, 1u}) {
    m_Shell.detailLevel = level;
    definition.GenerateSprites(m_Playfield);
    EXPECT_EQ(m_Playfield.GetList(CPlayfield::kBackgroundSpriteList)->Count(), 0u) << level;
    EXPECT_EQ(m_Playfield.GetList(CPlayfield::kForegroundList)->Count(), 0u) << level;
  }

  m_Shell.detailLevel = 2;
  definition.GenerateSprites(m_Playfield);
  CSpriteList* back = m_Playfield.GetList(CPlayfield::kBackgroundSpriteList);
  CSpriteList* front = m_Playfield.GetList(CPlayfield::kForegroundList);
  ASSERT_EQ(back->Count(), 3u);
  ASSERT_EQ(front->Count(), 2u);
  // The templates as the definition holds them now (growing the generator
  // array may have replaced the ones added first).
  std::vector<CSpriteAI*> templates;
  // Gathered only after the last AddGenerator. The pointers returned by `new` above may no longer
  // be the ones the array holds.
  for (uint32_t i = 0; i < definition.m_SpriteGenerators.GetCount(); ++i)
    templates.push_back(definition.m_SpriteGenerators[i].m_Type.Get());
  for (CSpriteList* list : {back, front}) {
    for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->m_Next) {
      EXPECT_TRUE(sprite->HasFlags(CSprite::kNotRecorded));
      ASSERT_NE(sprite->GetAI(), nullptr);
      // A sprite running the template itself would share its state with its siblings and delete an
      // object that the definition still owns.
      EXPECT_EQ(std::count(templates.begin(), templates.end(), sprite->GetAI()), 0) << "a clone, never the template";
      EXPECT_FLOAT_EQ(sprite->m_Damping, 1.0f) << "attached: OnAttach ran";
    }
  }
  EXPECT_NE(dynamic_cast<CFishAI*>(back->GetHead()->GetAI()), nullptr);
  EXPECT_NE(dynamic_cast<CPlanktonAI*>(front->GetHead()->GetAI()), nullptr);

  // A count no theme needs is held to the generator's limit.
  m_Playfield.DeleteAllSprites();
  CBackgroundDefinition crowded;
  // Fifty million sprites would exhaust time or memory; the generator has to cut the count to
  // kMaxCount before it makes any.
  AddGenerator(crowded, new CPlanktonAI(), 50000000, CBackgroundSpriteGenerator::kBackgroundSprites);
  crowded.GenerateSprites(m_Playfield);
  EXPECT_EQ(back->Count(), static_cast<uint32_t>(CBackgroundSpriteGenerator::kMaxCount));
}

// No sprites are generated here: RunSpriteGenerators draws straight from the generators' own
// behaviours into the frame.
TEST_F(BackgroundTest, ThePreviewDrawsTheTemplatesOfOneLayer) {
  CBackgroundDefinition definition;
  auto* flock = new CFlockingSimulationAI();
  flock->m_IsActiveProbability = 0.0f;  // the preview ignores activation
  flock->m_Flock.SetNumBoids(3);
  flock->m_Flock.SetScreenHeight(600);
  AddGenerator(definition, flock, 1, CBackgroundSpriteGenerator::kBackgroundSprites);

  CFrame target;
  target.Create(800, 600, 16);
  // Counts the set pixels of the whole 800 by 600 frame, so a drawing anywhere is noticed.
  auto lit = [&target] {
    int count = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) count += target.IsPixelSet(x, y) ? 1 : 0;
    return count;
  };
  // The layer without generators must come first. The frame is not cleared between the calls, so
  // pixels from the other layer would spoil the zero.
  definition.RunSpriteGenerators(target, CBackgroundSpriteGenerator::kForegroundSprites);
  EXPECT_EQ(lit(), 0);
  definition.RunSpriteGenerators(target, CBackgroundSpriteGenerator::kBackgroundSprites);
  EXPECT_GT(lit(), 0);
}

}  // namespace
