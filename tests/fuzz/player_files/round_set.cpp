// A round set file in the player's "Rounds" folder, loaded as the game and
// the editor load it: by the round-set catalog's loader, after the catalog
// listed the set while it read (a set that no longer reads is refused and
// named as the catalog names it, never a set of phantom rounds nor the end
// of the game), then asked
// what the round lists and the game ask of it. A set that reads is saved as
// the editor saves it, and what was saved must load again. Then it is
// played: it becomes the selected set, the catalog loads it as the game
// does, and a game starts on one of its rounds (chosen by the input's
// length) through the real round content and actors: the round's bricks go
// onto the playfield, its power-up weights are taken, a few power-ups drop
// by them, and the playfield runs some ticks.
//
// As plain text of a set, a round or a brick, the input is first held to
// the round-trip oracle of the object text (support/text_round_trip.h).
//
// Kept light for the fuzzer: a few ticks, not a round, and the shell is a
// plain one that keeps the game in progress in memory.
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "blit/blit_context.h"
#include "bricks/base/brick_base.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "bricks/rounds/round_set.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "foundation/files/file_flags.h"
#include "foundation/foundation_context.h"
#include "foundation/system/random.h"
#include "game/game_catalogs.h"
#include "game/gameplay_context.h"
#include "game/playfield/game_content.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_context.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "shell/shell_context.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/game_data.h"
#include "tests/fuzz/support/text_round_trip.h"
#include "ui/ui_context.h"

FUZZ_TARGET_CONTEXTS(CShellContext)
FUZZ_PLAYER_FILE_TARGET()

namespace {

constexpr char kEntry[] = "./Rounds/Fuzz Set";
constexpr int kTicks = 12;
constexpr int kDrops = 4;

// The game application's part of the shell: always playing, the game in
// progress in memory.
class CPlayingShell : public CIdleGameShell {
 public:
  bool IsPlaying() override { return true; }
  GameInProgressStats& GetCurrentGame() override { return game; }
  void ResetCurrentGame() override { game = GameInProgressStats(); }
  GameInProgressStats game;
};

// The fuzzed set selected, nothing completed.
class CFuzzSetSelected : public CRoundSetStatistics {
 public:
  int32_t GetSelectedRoundSet() override { return index; }
  uint32_t GetHighestRoundCompleted(int32_t) override { return 0; }
  void SetHighestRoundCompleted(int32_t, uint32_t) override {}
  bool SaveStats() override { return true; }
  int32_t index = -1;
};

CPlayingShell* g_Shell = nullptr;
CFuzzSetSelected* g_Statistics = nullptr;
CRoundContent* g_Content = nullptr;
CGameActors* g_Actors = nullptr;
CPlayfield* g_Playfield = nullptr;

// Plays the set the catalog entry holds now: a game on one of its rounds.
void PlaySet(size_t size) {
  CRoundSetCatalog& sets = GetRoundSetList();
  struct Stop {
    ~Stop() {
      // A report that ended the input leaves sprites and the loaded set.
      g_Playfield->DeleteAllSprites();
      g_Playfield->m_GameOver = 1;
      GetRoundSetList().UnloadItem(static_cast<uint32_t>(g_Statistics->index));
    }
  } stop;
  CRoundSet* set = sets.GetItem(g_Statistics->index);
  if (!set || set->GetRoundCount() == 0) return;
  const auto round = static_cast<int32_t>(size % set->GetRoundCount());
  g_Playfield->StartGame(round, static_cast<uint32_t>(size % 4), false, false, false, false);
  RandomGeneratorA() = CRandom(1);
  RandomGeneratorB() = CRandom(2);
  for (int tick = 0; tick < kTicks && !g_Playfield->m_GameOver; ++tick) {
    g_Playfield->Update(1.0f / 60.0f);
    // Enter skips the laying of the bricks, as a player may.
    if (g_Playfield->IsPlacingBricks()) g_Playfield->OnKeyTyped(13);
    CSprite* ship = g_Playfield->m_ShipList.GetHead();
    if (tick < kDrops && ship) g_Playfield->SpawnPowerUp(*ship, 0, false, nullptr);
  }
}

// The copies the game keeps of the set (a load that refuses it moves it
// aside to "damaged NN", numbered up to 99 and then none is made) go
// before the next input, so every input is moved aside alike.
void RemoveKeptCopies() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(fuzzsupport::GameFile("Rounds"), error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Fuzz Set.VantorelKV ", 0) == 0) std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace

void SetUpFuzzTarget() {
  fuzzsupport::SetUpGameData();
  std::filesystem::create_directories(fuzzsupport::GameFile("Rounds"));
  // A set that reads is there when the catalog first looks (it leaves out
  // a player's set that does not read), so it has an entry.
  const std::string empty = "CRoundSetUserMade\r\n{\r\n}\r\n";
  fuzzsupport::WriteScratchFile("Rounds/Fuzz Set.VantorelKV", empty.data(), empty.size());
  g_Statistics = new CFuzzSetSelected;  // kept for the whole process, as the game keeps them
  g_Statistics->index = GetRoundSetList().VirtualArray_Find(kEntry);
  if (g_Statistics->index < 0) fuzzsupport::Fail("round_set: the catalog has no entry for the fuzzed set");
  g_Shell = new CPlayingShell;
  g_Content = new CRoundContent;
  g_Actors = new CGameActors;
  SetGameShell(g_Shell);
  SetRoundSetStatistics(g_Statistics);
  g_Playfield = new CPlayfield;
  CPlayfield::SetInstance(g_Playfield);
  g_Playfield->SetRounds(g_Content);
  g_Playfield->SetActors(g_Actors);
  LoadWhatPlayUses();
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::CheckTextRoundTrip(
      "round_set", data, size,
      {CRoundSet::SGetClassInfo(), CBrickLayout::SGetClassInfo(), CBrickBase::SGetClassInfo()});
  CRoundSetCatalog& sets = GetRoundSetList();
  RemoveKeptCopies();
  fuzzsupport::WriteScratchFile("Rounds/Fuzz Set.VantorelKV", data, size);
  // The catalog's load of the entry, without its bookkeeping (a report
  // that ends an input would leave the entry loading for the next): the
  // object is held from the moment it exists; a set that does not read is
  // named as the catalog names it.
  struct Holder {
    CObject* object = nullptr;
    ~Holder() { delete object; }
  } holder;
  holder.object = sets.LoadItemFromFile("./Rounds", "Fuzz Set", &holder.object);
  TakeUnreadableRoundSetReports();
  if (!holder.object) return;
  if (!holder.object->IsKindOf(CRoundSet::SGetClassInfo())) return;
  CRoundSet* set = static_cast<CRoundSet*>(holder.object);

  CString name;
  set->GetDisplayName(name);
  set->GetMaxRings();
  set->FirstRoundHasNoRings();
  for (uint32_t i = 0; i < set->GetRoundCount(); ++i) {
    CBrickLayout* round = set->GetRound(i);
    if (!round) continue;
    for (uint32_t b = 0; b < round->GetBrickCount(); ++b) round->GetBrick(b);
  }

  // The editor's save, and the next start's load of what it saved.
  const std::string saved = fuzzsupport::GameFile("Rounds/Fuzz Saved.VantorelKV");
  if (!set->SaveToFile(saved.c_str(), FILE_DISK_ONLY)) return;
  std::unique_ptr<CObject> again(LoadObjectFromFile(saved.c_str(), FILE_DISK_ONLY | FILE_COMPRESSED, false));
  if (!again) fuzzsupport::Fail("round_set: a saved set does not load again");

  // The set as the game plays it, from its entry in the catalog.
  PlaySet(size);
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  for (const char* fixture : {"roundset-item-count-2e9.VantorelKV", "roundset-item-count-3-of-2-rounds.VantorelKV"})
    seeds.Add(fixture, fuzzsupport::ReadWholeFile(fuzzsupport::SourceFile(std::string("tests/shell/fixtures/") + fixture)));

  // A new set of one round as the editor makes it, compressed and as text.
  CRoundSetUserMade set;
  set.ResetToDefaults();
  set.m_DisplayName = "Seed Set";
  set.InsertRound(0);
  const std::string path = fuzzsupport::GameFile("Rounds/Seed.VantorelKV");
  if (set.SaveToFile(path.c_str(), FILE_DISK_ONLY | FILE_CREATE_FOLDERS))
    seeds.Add("new-set-compressed", fuzzsupport::ReadWholeFile(path));
  uint32_t textSize = 0;
  std::unique_ptr<uint8_t[]> text = set.WriteTextToMemory(&textSize);
  seeds.Add("new-set-text", text.get(), textSize);

  // A player's set of the standard set's first rounds, bricks and all, as
  // text: what the playing part of the target starts from.
  CRoundSetCatalog& sets = GetRoundSetList();
  const int32_t standard = sets.VirtualArray_Find("Vantorel Tessaline Standard");
  CRoundSet* shipped = standard >= 0 ? sets.GetItem(standard) : nullptr;
  if (!shipped) fuzzsupport::Fail("round_set: the game folder has no standard set");
  CRoundSetUserMade copy;
  copy.ResetToDefaults();
  copy.m_DisplayName = "Seed Copy";
  for (uint32_t i = 0; i < shipped->GetRoundCount() && i < 3; ++i)
    if (CBrickLayout* round = shipped->GetRound(i)) copy.AddRound(static_cast<CBrickLayout*>(round->Clone()));
  text = copy.WriteTextToMemory(&textSize);
  const std::string rounds(reinterpret_cast<const char*>(text.get()), textSize);
  seeds.Add("standard-rounds-text", rounds);
  seeds.Add("standard-rounds-scoped-keys", fuzzsupport::WithScopedKeys(rounds));
  // A round and a brick alone, with scoped keys: the oracle's other roots.
  if (CBrickLayout* round = copy.GetRound(0)) {
    text = round->WriteTextToMemory(&textSize);
    seeds.Add("standard-round-scoped-keys",
              fuzzsupport::WithScopedKeys(std::string(reinterpret_cast<const char*>(text.get()), textSize)));
    if (round->GetBrickCount() > 0 && round->GetBrick(0)) {
      text = round->GetBrick(0)->WriteTextToMemory(&textSize);
      seeds.Add("standard-brick-scoped-keys",
                fuzzsupport::WithScopedKeys(std::string(reinterpret_cast<const char*>(text.get()), textSize)));
    }
  }
}
