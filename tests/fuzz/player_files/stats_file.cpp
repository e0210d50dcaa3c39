// "Stats.dat" loaded as the shell loads it (LoadStatsFile: plain object text
// or the compressed form): the input as the file's bytes, and the input
// compressed as the game writes the file. The statistics that result (read,
// or the defaults and the guest) are saved as the game saves them, and what
// was saved must load again to the same text.
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "shell/stats/stats.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/game_data.h"

namespace {

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// Loads the file, saves what it gave and loads the save.
void LoadSaveAndLoad(const std::string& path) {
  CStats stats;
  stats.ResetToDefaults();
  LoadStatsFile(stats, path.c_str());
  for (int32_t i = 0; i < stats.GetPlayerCount(); ++i) {
    if (CPlayerStats* player = stats.GetPlayer(i)) player->GetRoundSetCount();
  }
  stats.GetCurrentPlayer();

  const std::string saved = fuzzsupport::GameFile("Saved Stats.dat");
  if (!SaveStatsFile(stats, saved.c_str())) return;
  CStats again;
  again.ResetToDefaults();
  if (!LoadStatsFile(again, saved.c_str())) fuzzsupport::Fail("stats_file: saved statistics do not load again");
  if (TextOf(again) != TextOf(stats)) fuzzsupport::Fail("stats_file: saved statistics load again otherwise");
}

// The damaged copies a failed load keeps go, so every input starts alike.
void RemoveDamagedCopies() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(fuzzsupport::GameFile("Players"), error)) {
    if (entry.path().filename().string().find(" damaged ") != std::string::npos) std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace

void SetUpFuzzTarget() {
  fuzzsupport::SetUpGameData();
  std::filesystem::create_directories(fuzzsupport::GameFile("Players"));
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::GameFile("Players/Stats.dat");
  fuzzsupport::WriteScratchFile("Players/Stats.dat", data, size);
  LoadSaveAndLoad(path);
  RemoveDamagedCopies();

  CFile compressed;
  if (compressed.Open(path.c_str(), FILE_DISK_ONLY | FILE_CREATE | FILE_WRITE | FILE_COMPRESSED)) {
    compressed.Write(data, size);
    if (compressed.Close()) LoadSaveAndLoad(path);
  }
  RemoveDamagedCopies();
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  for (const char* fixture : {"stats-players-item-count-2e9.txt", "stats-rings-item-count-2e9.txt",
                              "stats-item-count-3-of-2-players.txt"})
    seeds.Add(fixture, fuzzsupport::ReadWholeFile(fuzzsupport::SourceFile(std::string("tests/shell/fixtures/") + fixture)));
  for (const char* fixture : {"stats-null-player-entry.txt", "stats-ending-round-int-max.txt",
                              "stats-plain-cut-in-half.txt"}) {
    const std::string bytes = fuzzsupport::ReadWholeFile(fuzzsupport::SourceFile(std::string("tests/fuzz/player_files/seeds/") + fixture));
    if (!bytes.empty()) seeds.Add(fixture, bytes);
  }

  // New statistics with a player, as the game saves them (compressed) and
  // as text.
  CStats stats;
  stats.ResetToDefaults();
  stats.EnsurePlayers();
  const std::string path = fuzzsupport::GameFile("Players/Seed Stats.dat");
  if (SaveStatsFile(stats, path.c_str())) seeds.Add("new-compressed", fuzzsupport::ReadWholeFile(path));
  seeds.Add("new-text", TextOf(stats));
}
