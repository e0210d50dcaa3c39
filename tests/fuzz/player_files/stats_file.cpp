// "Stats.dat" loaded as the shell loads it (LoadStatsFile: plain object text
// or the compressed form), the input as the file's bytes; the seeds hold
// both forms. The statistics that result (read,
// or the defaults and the guest) must have a current player that is one of
// the players, no empty entries and every value in its range (a suspended
// game keeps what was read: a value out of range must be one the check
// before a resumption refuses); they are saved
// as the game saves them, and what was saved must load again to the same
// text.
//
// As plain text, the input is first held to the round-trip oracle of the
// object text (support/text_round_trip.h).
//
// Then the file is used as the game uses it: the shell's statistics read it
// at first use (GetStats), the playfield resumes the player's suspended
// game of the selected set when there is one (else starts a game), plays a
// few ticks without bricks, loses its last ball (the game-over count of the
// check point), fills the completed-game texts from the career records and
// ends the game (totals, bests, ranking, the listed game), and every save
// on the way goes to "Stats.dat" in the scratch copy of the game folder.
// The game over's save is the game's own (written at once here rather than
// beside the game): from the text kept of the players, only those the game
// may have changed compared again. What it lands must load again to the
// statistics the game holds (the same text, unknown keys kept where they
// stood).
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "blit/blit_context.h"
#include "bricks/brick_catalogs.h"
#include "foundation/foundation_context.h"
#include "game/gameplay_context.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_context.h"
#include "graphics/overlays/string_pair_array.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "shell/shell_context.h"
#include "shell/stats/statistics_answers.h"
#include "shell/stats/stats.h"
#include "shell/stats/suspended_game_check.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/game_data.h"
#include "tests/fuzz/support/text_round_trip.h"
#include "ui/ui_context.h"

namespace {

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// The first field of a game's record out of its range; null when none is.
const char* FieldOutOfRange(const CGameStats& game) {
  if (game.m_StartingRoundNumber < 0 || game.m_StartingRoundNumber > kMaxRoundIndex) return "Starting Round Number";
  if (game.m_EndingRoundNumber < 0 || game.m_EndingRoundNumber > kMaxRoundIndex) return "Ending Round Number";
  if (game.m_BricksDestroyed < 0) return "Bricks Destroyed";
  if (game.m_CoinsCollected < 0) return "Coins Collected";
  if (game.m_BallsLost < 0) return "Balls Lost";
  if (game.m_PointsScored < 0) return "Points Scored";
  if (!std::isfinite(game.m_SecondsPlayed) || game.m_SecondsPlayed < 0.0f) return "Seconds Played";
  if (game.m_LevelOfDifficulty < 0 || game.m_LevelOfDifficulty > 3) return "Level Of Difficulty";
  if (game.m_UsedCheat > 1) return "Used Cheat";
  if (game.m_GamesFinished < 0) return "Games Finished";
  return nullptr;
}

void CheckGame(const CGameStats& game, const char* what) {
  if (const char* field = FieldOutOfRange(game))
    fuzzsupport::Fail(std::string("stats_file: ") + what + ": \"" + field + "\" out of range after a load");
}

// What every load leaves, read or not: a current player among the players,
// no empty entries, the values in their ranges (a suspended game's as the
// check before a resumption sees them) and the named items found.
void CheckLoaded(CStats& stats) {
  if (stats.GetPlayerCount() < 1) fuzzsupport::Fail("stats_file: no player after a load");
  if (!stats.GetCurrentPlayer()) fuzzsupport::Fail("stats_file: the current player is not one of the players");
  if (stats.m_RoundSet < 0 || static_cast<uint32_t>(stats.m_RoundSet) >= GetRoundSetList().GetCount())
    fuzzsupport::Fail("stats_file: the round set in use is not in the round-set list");
  CheckGame(stats.m_AllPlayersTotals, "All Players Totals");
  CheckGame(stats.m_AllPlayersBest, "All Players Best");
  CheckGame(stats.m_CurrentGame, "Current Game");
  for (int32_t i = 0; i < stats.GetPlayerCount(); ++i) {
    CPlayerStats* player = stats.GetPlayer(i);
    if (!player) fuzzsupport::Fail("stats_file: an empty player entry after a load");
    if (player->m_ShipArt < 0 || static_cast<uint32_t>(player->m_ShipArt) >= GetSequenceList().GetCount())
      fuzzsupport::Fail("stats_file: a player's ship is not in the sequence list");
    if (player->m_LastSelectedDifficulty < 0 || player->m_LastSelectedDifficulty > 3)
      fuzzsupport::Fail("stats_file: a player's last difficulty out of range after a load");
    for (uint32_t r = 0; r < player->GetRoundSetCount(); ++r) {
      const CPlayerStatsForRoundSet* record = player->m_RoundSets[r].Get();
      if (!record) fuzzsupport::Fail("stats_file: an empty round-set record after a load");
      if (record->m_LastSelectedStartingRound < 0 || record->m_LastSelectedStartingRound > kMaxRoundIndex ||
          record->m_HighestRoundCompleted < 0 || record->m_HighestRoundCompleted > kMaxRoundIndex ||
          record->m_LastSelectedCheckPoint < 0 ||
          record->m_LastSelectedCheckPoint > kMaxRoundIndex / CPlayerStatsForRoundSet::kRoundsPerCheckPoint ||
          record->m_ConsecutiveGameOversOnSameCheckPoint < 0)
        fuzzsupport::Fail("stats_file: a round-set record's rounds out of range after a load");
      for (uint32_t g = 0; g < record->m_AllGamesPlayed.GetCount(); ++g) {
        const CGameStats* game = record->m_AllGamesPlayed[g].Get();
        if (!game) fuzzsupport::Fail("stats_file: an empty listed game after a load");
        CheckGame(*game, "All Games Played");
      }
      CheckGame(record->m_CareerTotals, "Career Totals");
      CheckGame(record->m_CareerBest, "Career Best");
      if (const CSuspendedGameStats* suspended = record->m_SuspendedGame.Get()) {
        // Kept as read: a value out of range is one the check before a
        // resumption names, whatever the round set.
        const SuspendedGameLimits widest{kMaxRoundIndex + 1, std::numeric_limits<int32_t>::max()};
        const char* field = FieldOutOfRange(*suspended);
        if (!field && suspended->m_BallsLeft < 0) field = "Balls Left";
        if (field && FindImpossibleSuspendedValue(*suspended, widest).IsEmpty())
          fuzzsupport::Fail(std::string("stats_file: a suspended game's \"") + field +
                            "\" out of range passes the check before a resumption");
      }
      for (uint32_t k = 0; k < record->m_MostRingFoundPerRound.GetCount(); ++k)
        if (record->m_MostRingFoundPerRound[k] < 0) fuzzsupport::Fail("stats_file: a ring count below 0 after a load");
    }
  }
}

// Loads the file, checks and saves what it gave and loads the save.
void LoadSaveAndLoad(const std::string& path) {
  CStats stats;
  stats.ResetToDefaults();
  LoadStatsFile(stats, path.c_str());
  CheckLoaded(stats);

  const std::string saved = fuzzsupport::GameFile("Saved Stats.dat");
  if (!SaveStatsFile(stats, saved.c_str())) return;
  CStats again;
  again.ResetToDefaults();
  if (!LoadStatsFile(again, saved.c_str())) fuzzsupport::Fail("stats_file: saved statistics do not load again");
  if (TextOf(again) != TextOf(stats)) fuzzsupport::Fail("stats_file: saved statistics load again otherwise");
}

// The game over's save, once it has landed, loads again to what the game
// holds.
void CheckGameOverSave() {
  if (DidLastStatsSaveFail()) fuzzsupport::Fail("stats_file: the game over's save failed");
  CStats landed;
  landed.ResetToDefaults();
  if (!LoadStatsFile(landed, kStatsFileName)) fuzzsupport::Fail("stats_file: the game over's save does not load");
  if (TextOf(landed) != TextOf(GetStats()))
    fuzzsupport::Fail("stats_file: the game over's save loads to other statistics than the game holds");
}

// The game application's part of the shell: playing, asking nothing of
// windows.
class CPlayingShell : public CIdleGameShell {
 public:
  bool IsPlaying() override { return playing; }
  bool playing = true;
};

CAnswersStatistics<CPlayingShell>* g_Shell = nullptr;
CPlayfield* g_Playfield = nullptr;

// The statistics file as a game uses it: read by the shell, a suspended game
// resumed (or a new game), played, lost and ended.
void PlayAGame() {
  // The next use reads "Stats.dat" again, as a new start does.
  CShellContext::Current().m_Statistics = CShellContext::Statistics();
  CShellContext::Current().m_Statistics.writeInBackground = false;
  struct Stop {
    ~Stop() { g_Playfield->DeleteAllSprites(); }
  } stop;
  GetStats();
  g_Shell->playing = true;
  if (!g_Playfield->ResumeSuspendedGame()) g_Playfield->StartGame(0, 1, false, false, false, false);
  for (int tick = 0; tick < 4 && !g_Playfield->m_GameOver; ++tick) g_Playfield->Update(1.0f / 60.0f);
  g_Playfield->AddScore(1500);
  CGameShell& shell = GetGameShell();
  shell.RecordRingsFound(g_Playfield->m_RoundSetIndex, 3);
  shell.RaiseHighestRoundCompleted(g_Playfield->m_RoundSetIndex);
  // The last ball lost: the game over and its count on the check point.
  g_Playfield->m_Lives = 0;
  g_Playfield->m_BallList.DeleteAll();
  g_Playfield->CheckBallLoss();
  // The count of game overs on the check point, whichever way the round
  // went (a round without bricks may be won at once).
  shell.AddConsecutiveGameOverOnCheckPoint();
  CStringPairArray texts;
  g_Playfield->FillGameSummaryTexts(texts);
  g_Shell->playing = false;
  // A game that scored nothing saves nothing.
  const bool saves = shell.GetCurrentGame().pointsScored != 0;
  g_Playfield->ShowGameOverReport();
  if (saves) CheckGameOverSave();
  // A game suspended and deleted again, as the pause window and the resume
  // prompt do.
  shell.SuspendGame(g_Playfield->m_RoundSetIndex, 2);
  shell.DeleteSuspendedGame();
}

// The copies the game keeps go, so every input starts alike: a failed
// load's "damaged NN" and the "as it was NN" kept before a save over text it
// does not write back (numbered up to 99 and then none is made).
void RemoveKeptCopies(const char* folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(fuzzsupport::GameFile(folder), error)) {
    const std::string name = entry.path().filename().string();
    if (name.find(" damaged ") != std::string::npos || name.find(" as it was ") != std::string::npos)
      std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CShellContext)
FUZZ_PLAYER_FILE_TARGET()

void SetUpFuzzTarget() {
  fuzzsupport::SetUpGameData();
  std::filesystem::create_directories(fuzzsupport::GameFile("Players"));
  // Kept for the whole process, as the game keeps them.
  g_Shell = new CAnswersStatistics<CPlayingShell>;
  SetGameShell(g_Shell);
  g_Playfield = new CPlayfield;
  CPlayfield::SetInstance(g_Playfield);
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::CheckTextRoundTrip("stats_file", data, size,
                                  {CStats::SGetClassInfo(), CPlayerStats::SGetClassInfo(),
                                   CPlayerStatsForRoundSet::SGetClassInfo(), CGameStats::SGetClassInfo()});
  const std::string path = fuzzsupport::GameFile("Players/Stats.dat");
  fuzzsupport::WriteScratchFile("Players/Stats.dat", data, size);
  LoadSaveAndLoad(path);
  RemoveKeptCopies("Players");

  // The shell's own file, in the game folder copy (its current folder).
  fuzzsupport::WriteScratchFile(kStatsFileName, data, size);
  PlayAGame();
  RemoveKeptCopies(".");
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  for (const char* fixture : {"stats-players-item-count-2e9.txt", "stats-rings-item-count-2e9.txt",
                              "stats-item-count-3-of-2-players.txt"})
    seeds.Add(fixture, fuzzsupport::ReadWholeFile(fuzzsupport::SourceFile(std::string("tests/shell/fixtures/") + fixture)));
  for (const char* fixture :
       {"stats-null-player-entry.txt", "stats-ending-round-int-max.txt", "stats-plain-cut-in-half.txt",
        "stats-unknown-keys.txt", "stats-scoped-keys.txt", "stats-line-without-equals.txt", "stats-text-in-arrays.txt",
        "stats-blank-lines-in-arrays.txt"}) {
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
  seeds.Add("new-text-scoped-keys", fuzzsupport::WithScopedKeys(TextOf(stats)));
}
