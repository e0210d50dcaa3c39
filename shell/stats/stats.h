// Statistics of every player: the records and the statistics file.
//
// Model
// - One CStats object holds everything: the players (each with one record
//   per round set they used), the totals and bests over all players, the
//   round set in use, the game in progress and a working suspended game.
// - The game in progress is counted by gameplay into a plain record of play
//   (GameInProgressStats) that CStats holds beside its saved "Current
//   Game". The saved record is brought up to date from it
//   (StoreGameInProgress, points kept at 0 or more) before the shared
//   statistics are saved and wherever the game shell folds, lists or
//   copies the current game; taking up a suspended game goes the other way
//   (TakeUpGameInProgress).
//   GetStats builds it on first use from "Stats.dat" in the current folder
//   (disk only, compressed or plain text), keeps it in the current shell
//   context (shell/shell_context.h) and saves it again at process exit; a
//   context that is dropped drops its statistics unsaved.
// - Ownership: CStats owns its players, a player owns its round-set records,
//   a round-set record owns its listed games and its suspended game.
// - After a load there is at least one player (a guest named
//   "Anonymous Guest" is made for an empty list) and the current player
//   index is below the player count. New players go in before the last
//   entry, so the first player ever made stays last.
// - High scores exist per round set: the listed games of every player's
//   record for the round set in use are the lists. A finished game is
//   folded into the totals and bests (RecordFinishedGame) and listed when
//   it qualifies (AddCurrentGameToHistory); "Points Scored" is compared
//   as a signed count: a score below 0 never ranks above one of 0 or more,
//   and gameplay keeps it at 0 or more. The lists' order is kept between
//   game overs (GetRanking, high_score_ranking.h): built with the load, a
//   game over ranks its game and puts it in its place without going over
//   every player.
// - Bad input: a missing, unreadable or damaged file leaves the defaults
//   plus the guest, whatever part of it was read. Whatever stands at the
//   name and is not read (a damaged file, a link to a file that is no
//   statistics, a folder, a pipe, a link to nothing or to a device, a file
//   past the size limit) is moved aside as it is by the keeper of the
//   player's own files (platform/filesystem/own_files.h: a link as the
//   link, its target never copied nor written) to "Stats.dat damaged NN",
//   named on the error output and, once, to the player
//   (TakeDamagedStatsNotice); the saves then land at "Stats.dat". A link to
//   good statistics kept elsewhere is read and saved through. When the
//   entry cannot be moved (a device named itself, every number taken), the
//   player is told why; no save replaces it, each save tries to move it
//   again, and the game keeps the statistics while it runs. A file that
//   reads has its values brought into their ranges as it is read
//   (KeepLoadedValuesInRange): no empty entries, counts and scores not
//   below 0, round numbers from 0 to kMaxRoundIndex, difficulties 0 to 3.
//   A suspended game is kept as read: one that play could not have left is
//   refused whole when its player is chosen (suspended_game_check.h).
//   A stored ship or round-set name that its catalog does not hold reads as
//   the default item. Saves clear the file's read-only attribute first and
//   write a new file beside the old one, renamed over it only when every
//   byte arrived: a failed save leaves the old file as it was, and the
//   records stay in memory, so the next save that works writes everything
//   the failed one held. SaveStats says so on the scoreboard's message
//   display ("Statistics not saved"), in a message box over the windows
//   and on the error output. Where windows open after the save, the caller
//   says it instead (SaveFailureNotice::kCallerTells, DidLastStatsSaveFail):
//   the game-over statistics window under its list, the pause window over
//   the main menu it opens after a suspension.
// - The game over's save is written in the background (SaveStatsInBackground):
//   every save writes every player, more than a frame's time with many
//   players. The main thread takes only a plan of the file's text: the
//   players' blocks of it are kept between saves and made again only for
//   the players that changed (stats_text.h; all of them once, with the
//   load); the game over's plan compares only the current player and those
//   noted as changed (NotePlayerChanged), every other save every player; the
//   last plan's memory is taken again by the next. A thread of its own
//   has the keeper of the player's own files judge what stands at
//   "Stats.dat" (own_files.h: an entry that is not the file this run read
//   or last saved is moved aside unless it reads as statistics, and one
//   that reads is kept "as it was" beside it), then puts the text together,
//   compresses it and saves it whole. What the judging did, and a failure
//   it finds later, come in a box in front of the windows when the answer
//   is taken. Every other save, and the save at exit, waits for it
//   first, and writes from the kept blocks too.
//
// Threads: main thread only; DescribeStatsFileProblem any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/string.h"
#include "game/playfield/game_shell.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"

class CHighScoreRanking;

// ---- Game record ----

// The statistics of one game, or a sum or a best over games.
class CGameStats : public CObject {
  DECLARE_CLASS_INFO(CGameStats)
 public:
  int32_t m_StartingRoundNumber = 0;  // "Starting Round Number" (zero-based)
  int32_t m_EndingRoundNumber = 0;    // "Ending Round Number" (zero-based)
  int32_t m_BricksDestroyed = 0;      // "Bricks Destroyed"
  int32_t m_CoinsCollected = 0;       // "Coins Collected"
  int32_t m_BallsLost = 0;            // "Balls Lost"
  int32_t m_PointsScored = 0;         // "Points Scored"; compared signed
  float m_SecondsPlayed = 0.0f;       // "Seconds Played"
  int64_t m_StartTime = 0;            // "Start Time", 100 ns units since 1601
  int64_t m_EndTime = 0;              // "End Time", same unit
  int32_t m_LevelOfDifficulty = 0;    // "Level Of Difficulty", 0 Easy .. 3 Insane
  uint8_t m_UsedCheat = 0;            // "Used Cheat"
  int32_t m_GamesFinished = 0;        // "Games Finished"

  // The round numbers as shown (GetRoundNumberText).
  CString GetStartingRoundText() const;
  CString GetEndingRoundText() const;

  // ---- Totals and bests ----
  // Adds a finished game to this sum: the round numbers become 0 and the
  // larger ending round, bricks, rings, balls, points, games and seconds
  // are added (the counts stop at the largest int32_t), the difficulty
  // becomes 0, the cheat flags are or-ed; the times stay.
  void AddToTotals(const CGameStats& game);
  // The per-field best: starting round 0; ending round, bricks, rings,
  // balls lost, points and difficulty the larger (compared signed, so a
  // score below 0 never wins over one of 0 or more; the best of "Balls
  // Lost" is the most); seconds the larger; the cheat flags or-ed; games
  // added; the times stay.
  void TakeBestOf(const CGameStats& other);

  // Values read from a file into their ranges: round numbers 0 to
  // kMaxRoundIndex, counts and points 0 or more, seconds a finite number
  // of 0 or more, a difficulty outside 0..3 Normal (the level its name
  // shows), the cheat flag 0 or 1.
  void KeepInRange();
};

// No round set holds this many rounds: a round index read from a file is
// kept at most this, so that it shows as a number plus one without overflow.
inline constexpr int32_t kMaxRoundIndex = 99999;

// A suspended game: a game record and the balls that were left.
class CSuspendedGameStats : public CGameStats {
  DECLARE_CLASS_INFO(CSuspendedGameStats)
 public:
  int32_t m_BallsLeft = 0;  // "Balls Left"
};

// ---- Round-set record ----

// One player's progress in one round set.
class CPlayerStatsForRoundSet : public CObject {
  DECLARE_CLASS_INFO(CPlayerStatsForRoundSet)
 public:
  // A check point covers the ten rounds whose index divided by 10 equals it.
  static constexpr int32_t kRoundsPerCheckPoint = 10;
  // A round holds five rings; more found never counts for more.
  static constexpr int32_t kRingsPerRound = 5;

  // True when the highest round completed is at least `round` (unsigned).
  bool HasCompletedRound(int32_t round) const;
  // Raises the highest round completed to `round`; never lowers it.
  void RaiseHighestRoundCompleted(int32_t round);
  // Grows the list with zeros up to `round` and raises its entry to `count`.
  // A negative round is ignored.
  void RecordRingsFound(int32_t round, int32_t count);
  // The entry of `round`; 0 outside the list.
  int32_t GetRingsFound(int32_t round) const;
  // The entry of `round` is 5 or more; false outside the list.
  bool AllRingsFound(int32_t round) const;
  // The sum over the list, each entry counted as at most 5.
  int32_t GetTotalRingsFound() const;
  // Stores a different check point and clears the game-over run.
  void SetLastSelectedCheckPoint(int32_t checkPoint);
  // The listed games with more points (compared signed) at that difficulty.
  uint32_t CountBetterGames(int32_t points, int32_t difficulty) const;
  // Values read from a file into their ranges: empty entries of the listed
  // games removed, the games and bests kept in range (CGameStats), the
  // round numbers 0 to kMaxRoundIndex, the other counts 0 or more.
  void KeepInRange();

  CString m_RoundSetName;                                     // "Round Set Name": the key
  int32_t m_LastSelectedStartingRound = 0;                    // "Last Selected Starting Round"
  int32_t m_ConsecutiveGameOversOnSameCheckPoint = 0;         // "Consecutive Game Overs On Same Check Point"
  CPropertyArray<COwnedObject<CGameStats>> m_AllGamesPlayed;  // "All Games Played" ("Game Stats")
  CGameStats m_CareerTotals;                                  // "Career Totals"
  CGameStats m_CareerBest;                                    // "Career Best"
  COwnedObject<CSuspendedGameStats> m_SuspendedGame;          // "Suspended Game", or none
  CPropertyArray<int32_t> m_MostRingFoundPerRound;            // "Most Rings Found Each Round"
  int32_t m_HighestRoundCompleted = 0;                        // "Highest Round Completed"
  int32_t m_LastSelectedCheckPoint = 0;                       // "Last Selected Check Point"
};

// ---- Player ----

class CPlayerStats : public CObject {
  DECLARE_CLASS_INFO(CPlayerStats)
 public:
  // The record of a round set (an index of the round-set catalog; -1: the
  // round set of GetStats), made and appended when missing. Records match
  // by the file-name part of the catalog item name, letter case ignored.
  CPlayerStatsForRoundSet* GetRoundSetStats(int32_t roundSetIndex);
  // The record GetRoundSetStats answers, when there is one; none is made.
  const CPlayerStatsForRoundSet* FindRoundSetStats(int32_t roundSetIndex) const;

  uint32_t GetRoundSetCount() const { return m_RoundSets.GetCount(); }
  // Values read from a file into their ranges: empty round-set entries
  // removed, each record kept in range, a difficulty outside 0..3 Normal.
  void KeepInRange();

  CString m_Name;                                                     // "Name"
  int32_t m_ShipArt = 0;                                              // "Ship Art": index in the sequence catalog
  int32_t m_LastSelectedDifficulty = 1;                               // "Last Selected Difficulty"
  CPropertyArray<COwnedObject<CPlayerStatsForRoundSet>> m_RoundSets;  // "Stats For Round Sets" ("Round Set")
};

// ---- All statistics ----

class CStats : public CObject {
  DECLARE_CLASS_INFO(CStats)
 public:
  // The player at "Current Player"; null when the index is outside the list.
  CPlayerStats* GetCurrentPlayer() const { return GetPlayer(m_CurrentPlayer); }
  // Sets the index without a check; the players current before and after
  // are noted as changed (NotePlayerChanged).
  void SetCurrentPlayer(int32_t index);
  int32_t GetCurrentPlayerIndex() const { return m_CurrentPlayer; }
  // Null outside the list.
  CPlayerStats* GetPlayer(int32_t index) const;
  int32_t GetPlayerCount() const { return static_cast<int32_t>(m_Players.GetCount()); }
  // Takes ownership; an empty list takes it as entry 0, otherwise it goes in
  // before the last entry. It becomes the current player. Nothing is saved.
  void AddPlayer(CPlayerStats* player);
  // Destroys the player and removes the entry (an index outside the list
  // removes nothing) and moves the current index with the list: a deleted
  // current player makes entry 0 current. Nothing is saved.
  void DeletePlayer(int32_t index);
  // The current player's record of the round set in use; null without a
  // current player.
  CPlayerStatsForRoundSet* GetCurrentRoundSetStats();

  CGameStats* GetCurrentGame() { return &m_CurrentGame; }
  // The working suspended game: never saved.
  CSuspendedGameStats* GetSuspendedGame() { return &m_SuspendedGame; }
  // Both records of the current game return to their defaults.
  void ResetCurrentGame();
  // The record of play gameplay counts into (never saved itself).
  GameInProgressStats& GetGameInProgress() { return m_GameInProgress; }
  // "Current Game" takes the record of play's fields ("Games Finished"
  // stays); points below 0 are stored as 0.
  void StoreGameInProgress();
  // The record of play takes "Current Game"'s fields.
  void TakeUpGameInProgress();

  // The round set in use: an index of the round-set catalog.
  int32_t GetRoundSet() const { return m_RoundSet; }
  void SetRoundSet(int32_t index) { m_RoundSet = index; }

  // The invariants a load ends with: no empty player entry, a guest when
  // there is no player, and a current index below the player count.
  void EnsurePlayers();
  // Every value read from a file brought into its range (KeepInRange of
  // every record; launches since the version check 0 or more).
  void KeepLoadedValuesInRange();

  // ---- Finished games and high scores ----
  // The current game becomes a finished game ("Games Finished" 1) and is
  // added to the totals and bests of the current player's record for the
  // round set in use and of all players. Nothing is saved.
  void FoldInFinishedGame();
  // CountBetterGames over every player's record for the round set in use
  // (records are made on the way when missing), from the kept ranking.
  uint32_t CountBetterGamesOfAllPlayers(int32_t points, int32_t difficulty);
  // Appends a copy of the current game to the current player's listed
  // games for the round set in use; the copy, or null without a current
  // player. The kept ranking takes it in its place.
  CGameStats* AddCurrentGameToHistory();
  // The listed games of the round set in use in the high-score lists'
  // order (high_score_ranking.h), kept between calls: built when first
  // asked for, and again after the players or the round set in use
  // changed, a load, or ForgetRanking.
  CHighScoreRanking& GetRanking();
  // The kept ranking is built again when next asked for: a change it does
  // not follow (a player's name edited, records read anew).
  void ForgetRanking() { m_Ranking.reset(); }

  // ---- Players changed since the last plan of the file's text ----
  // (stats_text.h: the game over's save compares only these with what it
  // wrote before.) AddPlayer and SetCurrentPlayer note the players they
  // touch, GetRoundSetStats a player it makes a record for; code that
  // changes a player that is not current notes it.
  void NotePlayerChanged(const CPlayerStats* player);
  void NoteEveryPlayerChanged() { m_EveryPlayerNoted = true; }
  // Noted, or the current player.
  bool MayHaveChanged(const CPlayerStats& player) const;
  // The players noted (every player may have changed when IsEveryPlayerNoted).
  const std::vector<const CPlayerStats*>& GetNotedPlayers() const { return m_NotedPlayers; }
  bool IsEveryPlayerNoted() const { return m_EveryPlayerNoted; }
  void ClearChangeNotes();

  CGameStats m_AllPlayersTotals;                         // "All Players Totals"
  CGameStats m_AllPlayersBest;                           // "All Players Best"
  int32_t m_ProgramLaunchesSinceVersionCheck = 3;        // "Program Launches Since Version Check"
  int32_t m_RoundSet = 0;                                // "Round Set"
  CGameStats m_CurrentGame;                              // "Current Game"
  CSuspendedGameStats m_SuspendedGame;                   // not saved
  GameInProgressStats m_GameInProgress;                  // not saved
  CPropertyArray<COwnedObject<CPlayerStats>> m_Players;  // "Players" ("Player")
  int32_t m_CurrentPlayer = 0;                           // "Current Player"

 private:
  std::shared_ptr<CHighScoreRanking> m_Ranking;  // not saved
  std::vector<const CPlayerStats*> m_NotedPlayers;
  bool m_EveryPlayerNoted = false;
};

// ---- The statistics file ----

inline constexpr char kStatsFileName[] = "Stats.dat";

// Resets `stats` and reads the named disk file into it (compressed or plain
// object text), brings the values read into range and keeps the invariants
// (EnsurePlayers). False when the file could not be read; `stats` then holds
// the defaults and the guest, nothing of what was read before the fault.
bool LoadStatsFile(CStats& stats, const char* fileName);
// Why the disk file at `path` does not read as statistics, in a player's
// words; empty when it does: the head of its text (packed, or plain as
// LoadStatsFile also takes it) names the statistics' class. Reads a few
// kilobytes at most and touches nothing of the game, so that the keeper of
// the player's own files runs it on the writer's thread: the statistics'
// read check in its kinds table (the shell context gives it).
std::string DescribeStatsFileProblem(const std::string& path);
// Writes `stats` compressed to the named disk file, clearing its read-only
// attribute first. False when the save failed, or was refused because the
// file is one that did not read and still cannot be moved aside.
bool SaveStatsFile(CStats& stats, const char* fileName);

// The current shell context's CStats, loaded from "Stats.dat" on the first
// call; saved to it again and destroyed at process exit.
CStats& GetStats();
// Who tells the player that a save failed: SaveStats with a message box
// over the windows, or the caller (the game-over statistics window, which
// opens over any box).
enum class SaveFailureNotice { kMessageBox, kCallerTells };

// Saves GetStats to "Stats.dat", the record of play stored first
// (StoreGameInProgress). False when the save failed: the old file stays,
// "Statistics not saved" is shown on the scoreboard's message display (when
// one is installed), the file is named on the error output and, unless the
// caller tells it, a message box over the application's windows says it
// (GetStatsNotSavedText).
bool SaveStats(SaveFailureNotice notice = SaveFailureNotice::kMessageBox);
// FoldInFinishedGame on GetStats, then SaveStats; whether the save worked.
bool RecordFinishedGame(SaveFailureNotice notice = SaveFailureNotice::kMessageBox);
// SaveStats without the wait: the plan of the file's text is taken now, and
// the text put together, compressed and written on a thread of its own (platform/host/background_work.h) while
// the game goes on; when no thread can be made it saves here as SaveStats
// does.
// One such save runs at a time: one asked for while another runs is written
// when that one ends (PollStatsSaves), from the memory as it is then, so the
// newest state wins and every file lands whole. False when the save failed
// at once (a damaged file that still cannot be moved aside, or a failed
// save here), told as SaveStats tells it with `notice`; true when it is
// written or under way. The answer of a save under way is taken by
// PollStatsSaves or FinishStatsSaves, and a failure told then as SaveStats
// tells it with a message box (what opened with the save is open by then).
bool SaveStatsInBackground(SaveFailureNotice notice = SaveFailureNotice::kMessageBox);
// Once a frame: takes the answer of the save under way when it has come,
// and starts the one asked for meanwhile.
void PollStatsSaves();
// Waits for the save under way and writes the one asked for meanwhile:
// "Stats.dat" holds the newest state asked for. SaveStats and the save at
// exit do the same first.
void FinishStatsSaves();
// Whether the last save of GetStats failed; a save that works clears it.
bool DidLastStatsSaveFail();
// "Statistics not saved" and the sentence that explains it to the player,
// with the system's reason for the last failed save when it gave one ("No
// space left on device").
const CString& GetStatsNotSavedTitle();
CString GetStatsNotSavedText();
// Once: the text that tells the player "Stats.dat" did not read and names
// the copy kept aside; empty afterwards, and when the file read or was
// missing.
CString TakeDamagedStatsNotice();
// TakeDamagedStatsNotice, when there is one, in a message box titled
// "Statistics" over the application's windows; the start-up runs it once
// the main menu is open.
void ShowDamagedStatsNotice();

// A zero-based round index as shown: plus one, in decimal.
CString GetRoundNumberText(int32_t round);

// ---- Difficulty names ----

// The localized "Easy", "Normal", "Hard" or "Insane" of levels 0 to 3;
// "Normal" for any other level.
const CString& GetDifficultyName(int32_t level);
// The level whose current name equals `name` exactly; 1 for any other text.
int32_t GetDifficultyFromName(const CString& name);

// Registers the statistics classes.
void RegisterStatsClasses();
