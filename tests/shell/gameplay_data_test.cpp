// The gameplay data set of data/Resources, loaded through the game's own
// catalogs from a copy of the assembled game folder: every item loads
// without a fatal report, every item is in the object writer's normal form
// (so a first run rewrites no file), the names the game looks up exist,
// the standard round set is whole, and every creatable class of the
// gameplay and brick layers is used by at least one data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_classes.h"
#include "app/sound/sound_list.h"
#include "app/sound/streaming/music_player.h"
#include "blit/blit_types.h"
#include "bricks/base/brick_base.h"
#include "bricks/brick_catalogs.h"
#include "bricks/brick_classes.h"
#include "bricks/rounds/brick_layout.h"
#include "game/playfield/game_content.h"
#include "bricks/rounds/round_content.h"
#include "bricks/rounds/round_set.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "game/game_catalogs.h"
#include "game/game_classes.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_up_base.h"
#include "game/sprites/sprite.h"
#include "graphics/fonts/font_files.h"
#include "graphics/graphics_classes.h"
#include "objects/catalogs/catalog.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/objects_context.h"
#include "platform/host/process.h"
#include "shell/shell_catalogs.h"
#include "tests/shell/game_data_copy.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/game_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kGameFolder = CASKWEL_GAME_FOLDER;
const fs::path kSources = fs::path(CASKWEL_SOURCE_DIR) / "data/Resources";

// Classes that no shipped data file holds, each for its reason: the
// floating text of a collected power-up, and the shots of the ball laser
// and of the ball-splitter gun, are made by the game at run time from the
// sequences their owners name; the older brick record is kept only so that
// old files still load; a user-made round set is what the round-set window
// creates for a player; the big-gun power-up class adds nothing to the
// common power-up part (the "Big Gun" item reaches the ship as an
// accessory power-up carrying the big gun).
const char* const kNotInData[] = {"CPrintPowerUpTextAI", "CShotBallLaser",    "CShotGunBallSplitter",
                                  "CFloatingBrick",      "CRoundSetUserMade", "CPowerUpBigGun"};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The class names an object text names: its class line and the value of
// every key line that opens a block (an owned object).
void CollectClasses(const std::string& text, std::set<std::string>& out) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.erase(0, line.find_first_not_of('\t'));
    lines.push_back(line);
  }
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i + 1] != "{") continue;
    const size_t equals = lines[i].find('=');
    out.insert(equals == std::string::npos ? lines[i] : lines[i].substr(equals + 1));
  }
}

// The game shell as far as a running game asks it: always playing, every
// ambient creature made (detail level 2), nothing shown or saved.
class CPlainShell : public CIdleGameShell {
 public:
  bool IsPlaying() override { return true; }
  GameInProgressStats& GetCurrentGame() override { return game; }
  void ResetCurrentGame() override { game = GameInProgressStats(); }
  void OnBackgroundRoundCleared() override { ++cleared; }

  GameInProgressStats game;
  int cleared = 0;
};

// The standard set selected, no round completed yet.
class CStandardSetSelected : public CRoundSetStatistics {
 public:
  int32_t GetSelectedRoundSet() override { return GetRoundSetList().VirtualArray_Find("Vantorel Tessaline Standard"); }
  uint32_t GetHighestRoundCompleted(int32_t) override { return 0; }
  void SetHighestRoundCompleted(int32_t, uint32_t) override {}
  bool SaveStats() override { return true; }
};

class GameplayDataTest : public testing::Test {
 protected:
  // Class names of the gameplay and brick layers: those registered by
  // those layers beyond what the layers below them register.
  static std::set<std::string>& LayerClasses() {
    static std::set<std::string> s_Classes;
    return s_Classes;
  }

  void SetUp() override {
    if (LayerClasses().empty()) {
      // Counted in an object model of its own, where nothing registered
      // before stands among the classes of the layers below.
      CObjectsContext counting;
      RegisterObjectsClasses();
      RegisterGraphicsClasses();
      RegisterAppClasses();
      CClassRegistry& registry = CClassRegistry::GetInstance();
      std::set<std::string> below;
      for (uint32_t i = 0; i < registry.GetCount(); ++i) below.insert(registry.GetItemName(i));
      RegisterGameClasses();
      RegisterBricksClasses();
      for (uint32_t i = 0; i < registry.GetCount(); ++i) {
        const CClassInfo* info = registry.GetAt(i);
        if (!below.count(registry.GetItemName(i)) && !info->IsAbstract() && info->CanCreate())
          LayerClasses().insert(registry.GetItemName(i));
      }
    }
    RegisterAllClasses();
    CClassRegistry::GetInstance().Sort();
    SetUpBlitTypes();
    ASSERT_TRUE(fs::is_directory(kGameFolder + "/Data/Resources"))
        << kGameFolder << ": no assembled game folder (build the target game-folder)";
    // A copy, so that whatever a load writes stays in the test's folder.
    testsupport::CopyGameData(kGameFolder, kSources, m_Game.path(), {"Resources", "Sounds", "Music"});
    m_Game.Mount();
    GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
    EnumerateFontFiles();
    SetUpCatalogs();
  }

  void TearDown() override {
    for (CVirtualArrayList* list : Catalogs()) static_cast<CVirtualArrayOfBase*>(list)->DeleteAllItems();
  }

  // The catalogs whose items are gameplay data of this data set.
  static std::vector<CVirtualArrayList*> Catalogs() {
    return {&GetParticleGeneratorList(), &GetPowerUpList(),      &GetBrickStyleSheetList(), &GetBackgroundList(),
            &GetObjectList(),            &GetBrickLayoutList(),  &GetRoundSetList(),        &GetBrickInfoList()};
  }

  testsupport::GameFolder m_Game;
  testsupport::FatalExitGuard m_Guard;  // a fatal report fails the test instead of ending it
};

// Every item loads, is written back exactly as its source file holds it
// (the writer's normal form: a first run rewrites nothing) and names its
// classes; then every source file is still byte for byte in the copy.
TEST_F(GameplayDataTest, EveryItemLoadsInNormalFormAndEveryLayerClassIsUsed) {
  std::set<std::string> used;
  size_t items = 0;
  for (CVirtualArrayList* list : Catalogs()) {
    auto* catalog = static_cast<CVirtualArrayOfBase*>(list);
    for (uint32_t i = 0; i < catalog->GetCount(); ++i) {
      CString path;
      catalog->GetItemFilePath(i, path);
      std::string relative = path.GetText();
      SCOPED_TRACE(relative);
      const size_t at = relative.find("Resources/");
      ASSERT_NE(at, std::string::npos) << "an item outside the data set's Resources folder";
      relative = relative.substr(at + std::string("Resources/").size());
      const std::string source = ReadBytes((kSources / relative).string());
      ASSERT_FALSE(source.empty()) << "no source file in data/Resources for the item";

      CObject* item = nullptr;
      try {
        item = catalog->GetItem(static_cast<int32_t>(i));
      } catch (const testsupport::ExitCalled& exit) {
        FAIL() << "the item ended the program with a fatal report (code " << exit.code << ")";
      }
      ASSERT_NE(item, nullptr) << "the item does not load";
      uint32_t size = 0;
      std::unique_ptr<uint8_t[]> text = item->WriteTextToMemory(&size);
      const std::string written(reinterpret_cast<const char*>(text.get()), size);
      EXPECT_EQ(written, source) << "not in the writer's normal form: the game would rewrite it "
                                    "(tools/objtool normalize --game <build folder> shows the normal form)";
      CollectClasses(written, used);
      ++items;
    }
  }
  EXPECT_GT(items, 60u);

  // No load wrote to a source file's copy.
  for (const auto& entry : fs::recursive_directory_iterator(kSources)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), kSources).string();
    EXPECT_EQ(ReadBytes(m_Game / ("Data/Resources/" + relative)), ReadBytes(entry.path().string()))
        << relative << ": rewritten by the game";
  }

  std::vector<std::string> unused;
  for (const std::string& name : LayerClasses()) {
    const bool runTime = std::find_if(std::begin(kNotInData), std::end(kNotInData), [&](const char* c) {
                           return name == c;
                         }) != std::end(kNotInData);
    if (!used.count(name) && !runTime) unused.push_back(name);
  }
  std::string list;
  for (const std::string& name : unused) list += "\n  " + name;
  EXPECT_TRUE(unused.empty()) << unused.size() << " creatable classes of the gameplay and brick layers are used by "
                              << "no data file:" << list;
  EXPECT_GT(LayerClasses().size(), 80u);
}

// The items the game looks up by name exist, each catalog starts with its
// "!None" placeholder, and the power-ups spread over the three karma types
// with at least one level breaker.
TEST_F(GameplayDataTest, TheNamedItemsOfTheGameExist) {
  for (CVirtualArrayList* list : Catalogs()) {
    if (list == &GetObjectList() || list == &GetRoundSetList()) continue;
    EXPECT_STREQ(list->GetItemName(0), "!None") << "a catalog without its placeholder first";
  }
  struct Need {
    CVirtualArrayList* list;
    const char* name;
  };
  const Need needs[] = {
      {&GetParticleGeneratorList(), "Ball Hit Wall"},  {&GetParticleGeneratorList(), "Ball Hit Wall Small"},
      {&GetParticleGeneratorList(), "Ball Hit Brick"}, {&GetParticleGeneratorList(), "Ball Hit Brick Small"},
      {&GetParticleGeneratorList(), "Ball Hit Ship"},  {&GetParticleGeneratorList(), "Ball Hit Ship Small"},
      {&GetParticleGeneratorList(), "Ship Thruster"},  {&GetParticleGeneratorList(), "brick layer"},
      {&GetPowerUpList(), "Extra Ball"},               {&GetPowerUpList(), "Bomb Ball"},
      {&GetBrickStyleSheetList(), "Ball Accelerator"}, {&GetBrickStyleSheetList(), "Ball Decelerator"},
      {&GetObjectList(), "Brick Layer"},               {&GetObjectList(), "Ball Count Down Display Options"},
      {&GetObjectList(), "Power Up Text Display Options"},
      {&GetBrickLayoutList(), "Template"},             {&GetBrickLayoutList(), "Main Menu Start"},
      {&GetRoundSetList(), "Vantorel Tessaline Standard"},
  };
  for (const Need& need : needs) EXPECT_GE(need.list->VirtualArray_Find(need.name), 0) << need.name;

  bool patterns = false;
  for (uint32_t i = 0; i < GetBrickLayoutList().GetCount(); ++i)
    patterns |= std::string(GetBrickLayoutList().GetItemName(i)).find("/Main Menu Brick Patterns/") != std::string::npos;
  EXPECT_TRUE(patterns) << "no round under \"/Main Menu Brick Patterns/\"";

  std::map<int32_t, int> karma;
  int breakers = 0;
  CPowerUpCatalog& powerUps = GetPowerUpList();
  for (uint32_t i = 1; i < powerUps.GetCount(); ++i) {
    const CPowerUpBase* powerUp = powerUps.GetItem(static_cast<int32_t>(i));
    ASSERT_NE(powerUp, nullptr) << powerUps.GetItemName(i);
    ++karma[powerUp->GetKarmaType()];
    breakers += powerUp->m_IsALevelBreaker ? 1 : 0;
  }
  EXPECT_GE(karma[0], 3) << "neutral power-ups";
  EXPECT_GE(karma[1], 3) << "good power-ups";
  EXPECT_GE(karma[2], 3) << "bad power-ups";
  EXPECT_GE(breakers, 1) << "no level breaker";
}

// Every song a shipped background names is in the music list of the data
// folder, spelt as the list spells it (so a load writes the name back
// unchanged): a name the list does not hold falls back to the list's first
// song without a word.
TEST_F(GameplayDataTest, EveryBackgroundsSongsAreInTheMusicList) {
  CMusicList music;
  ASSERT_GT(music.FillFromMusicFolder(), 0);
  size_t songs = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSources)) {
    if (entry.path().extension() != ".Background") continue;
    std::istringstream in(ReadBytes(entry.path().string()));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t key = line.find("Song=");
      if (key == std::string::npos) continue;
      const std::string song = line.substr(key + 5);
      ++songs;
      const int32_t index = music.Find(song.c_str());
      EXPECT_TRUE(index >= 0 && song == music.GetName(static_cast<uint32_t>(index)))
          << entry.path().filename() << ": \"" << song << "\"";
    }
  }
  EXPECT_GT(songs, 0u);
}

// The standard set: at least 30 rounds, each with bricks that count for
// completion and a background, and a first round without rings.
TEST_F(GameplayDataTest, TheStandardSetIsWhole) {
  const int32_t index = GetRoundSetList().VirtualArray_Find("Vantorel Tessaline Standard");
  ASSERT_GE(index, 0);
  CRoundSet* set = GetRoundSetList().GetItem(index);
  ASSERT_NE(set, nullptr);
  ASSERT_GE(set->GetRoundCount(), 30u);
  std::set<const CBrickLayout*> distinct;
  for (uint32_t i = 0; i < set->GetRoundCount(); ++i) {
    SCOPED_TRACE(i);
    const CBrickLayout* round = set->GetRound(i);
    ASSERT_NE(round, nullptr);
    distinct.insert(round);
    EXPECT_GT(round->GetBrickCount(), 0u);
    EXPECT_FALSE(round->m_DisplayName.translation.IsEmpty());
  }
  EXPECT_EQ(distinct.size(), set->GetRoundCount()) << "a round listed twice";
  EXPECT_EQ(set->GetMaxRings(), 5 * set->GetRoundCount() - 5) << "the first round's note starts \"No Rings\"";
}

// Every round of the standard set, played in order through the real round
// content, brick layer, ball, ship and background: each round lays its
// bricks (skipped with Enter), runs its scripts and creatures for eleven
// seconds with bricks left that count for completion, and once those are
// destroyed the next round follows. The last round, whose background hides
// the scoreboard, tells the game application when it is cleared.
TEST_F(GameplayDataTest, EveryRoundOfTheStandardSetIsLaidRunsAndCanBeWon) {
  CPlainShell shell;
  CStandardSetSelected statistics;
  CRoundContent content;
  CGameActors actors;
  SetGameShell(&shell);
  SetRoundSetStatistics(&statistics);
  auto* playfield = new CPlayfield();
  CPlayfield::SetInstance(playfield);
  playfield->SetRounds(&content);
  playfield->SetActors(&actors);
  // Falling power-ups are taken away before the ship can catch them: a bomb
  // would cost lives, and no round may be lost on the way.
  auto run = [&](int ticks) {
    for (int i = 0; i < ticks && !playfield->m_GameOver; ++i) {
      playfield->Update(1.0f / 60.0f);
      playfield->m_PowerUpList.DeleteAll();
    }
  };
  auto counting = [&] {
    int count = 0;
    for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
      if (CBrickBase* brick = GetBrickOfSprite(sprite); brick && !sprite->IsDead() && brick->CountsForCompletion())
        ++count;
    return count;
  };

  const uint32_t rounds = content.GetRoundCount();
  ASSERT_GE(rounds, 30u);
  try {
    playfield->StartGame(0, 1, false, false, false, false);
    for (uint32_t round = 0; round < rounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round + 1));
      ASSERT_FALSE(playfield->m_GameOver);
      ASSERT_EQ(playfield->m_RoundSetIndex, static_cast<int32_t>(round));
      run(3);
      if (playfield->IsPlacingBricks()) playfield->OnKeyTyped(13);
      ASSERT_FALSE(playfield->IsPlacingBricks());
      run(660);
      ASSERT_FALSE(playfield->m_GameOver);
      EXPECT_GT(counting(), 0) << "the round is won before the player did anything";
      if (playfield->IsNonScoringRound()) {
        // A round without the scoreboard scores nothing and is never won
        // in the set: clearing it tells the game application, which
        // decides what follows, so it can only be the set's last round.
        EXPECT_EQ(round + 1, rounds) << "a round without the scoreboard before the end of the set";
        for (int pass = 0; pass < 20 && shell.cleared == 0; ++pass) {
          for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
            if (CBrickBase* brick = GetBrickOfSprite(sprite); brick && !sprite->IsDead() && brick->CountsForCompletion())
              brick->Destroy(CBrickDestroyInfo());
          run(1);
        }
        EXPECT_GT(shell.cleared, 0) << "the game application is not told that the round was cleared";
        EXPECT_FALSE(playfield->m_RoundWon);
        break;
      }
      for (int pass = 0; pass < 300 && !playfield->m_RoundWon; ++pass) {
        for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
          if (CBrickBase* brick = GetBrickOfSprite(sprite); brick && !sprite->IsDead() && brick->CountsForCompletion())
            brick->Destroy(CBrickDestroyInfo());
        run(1);
      }
      if (!playfield->m_RoundWon) {
        // A starfish goal falls only to a ball that carries the starfish
        // there; the play-through takes the goals away instead.
        bool onlyGoals = true;
        for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
          if (CBrickBase* brick = GetBrickOfSprite(sprite); brick && !sprite->IsDead() && brick->CountsForCompletion())
            onlyGoals &= std::string(brick->GetClassInfo()->GetName()) == "CBrickStarfishGoal";
        if (onlyGoals) {
          for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
            if (CBrickBase* brick = GetBrickOfSprite(sprite); brick && brick->CountsForCompletion())
              sprite->m_Flags |= CSprite::kDead;
          run(2);
        }
      }
      ASSERT_TRUE(playfield->m_RoundWon) << counting() << " bricks that count for completion are left";
      // The round-complete moment, the bonus and the pause before the next.
      for (int i = 0; i < 3000 && !playfield->m_GameOver &&
                      playfield->m_RoundSetIndex == static_cast<int32_t>(round);
           ++i)
        run(1);
    }
    EXPECT_TRUE(playfield->m_GameOver || shell.cleared > 0) << "the game goes on after the last round";
  } catch (const testsupport::ExitCalled& exit) {
    ADD_FAILURE() << "a fatal report ended the game (code " << exit.code << ")";
  }
  playfield->DeleteAllSprites();
  CPlayfield::SetInstance(nullptr);
  delete playfield;
  SetRoundSetStatistics(nullptr);
  SetGameShell(nullptr);
}

}  // namespace
