// A round set file in the player's "Rounds" folder, loaded as the game and
// the editor load it: by the round-set catalog's loader (a set that does not
// read is described as the catalog describes it, never a set of phantom
// rounds), then asked
// what the round lists and the game ask of it. A set that reads is saved as
// the editor saves it, and what was saved must load again.
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "blit/blit_context.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "foundation/files/file_flags.h"
#include "foundation/foundation_context.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_context.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "shell/shell_context.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/game_data.h"
#include "ui/ui_context.h"

FUZZ_TARGET_CONTEXTS(CShellContext)

void SetUpFuzzTarget() {
  fuzzsupport::SetUpGameData();
  std::filesystem::create_directories(fuzzsupport::GameFile("Rounds"));
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  CRoundSetCatalog& sets = GetRoundSetList();
  fuzzsupport::WriteScratchFile("Rounds/Fuzz Set.VantorelKV", data, size);
  // The catalog's load of the entry, without its bookkeeping (a report
  // that ends an input would leave the entry loading for the next): the
  // object is held from the moment it exists, and a set that does not read
  // is described as the catalog describes it before its report.
  struct Holder {
    CObject* object = nullptr;
    ~Holder() { delete object; }
  } holder;
  holder.object = sets.LoadItemFromFile("./Rounds", "Fuzz Set", &holder.object);
  if (!holder.object) {
    DescribeObjectFileProblem("./Rounds/Fuzz Set.VantorelKV", static_cast<uint32_t>(sets.GetOpenFlags()));
    return;
  }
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
}
