// The game shell's user-visible texts: one table per shell context.
//
// Model
// - Every text the shell shows is one row of a constant list: its id, its
//   English text and its translator note. The localization file knows it by
//   the key made of those two, as for every CLocalizedString, so a row keeps
//   the English text and the note exactly as the file has them.
// - A text table (CLocalizedTextTable) holds one CLocalizedString per row,
//   built in the order of the rows. Each registers with the localization
//   table when it is built and leaves it when it dies, so a table made
//   before the localization file is loaded is translated by the load.
// - The shell context (shell/shell_context.h) owns the shell's table; the
//   program makes that context before the application starts, so the texts
//   exist when the application base loads "Local.txt". A context made later
//   (a test's) keeps its texts English. GetShellText answers from the
//   current shell context.
// - The editor keeps its own texts the same way (editor/editor_context.h).
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "foundation/text/localization.h"

// ---- The table of a layer ----

// One row of a layer's constant list of texts.
struct LocalizedTextRow {
  int id;               // the row's id, the same as its place in the list
  const char* english;  // the English text (static)
  const char* note;     // the translator note, or null
};

// True when every row's id is its place: the list and its ids agree.
template <std::size_t N>
constexpr bool RowsFollowTheirIds(const LocalizedTextRow (&rows)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (rows[i].id != static_cast<int>(i)) return false;
  return true;
}

// The texts of one list, built in its order; not copyable.
template <std::size_t N>
class CLocalizedTextTable {
 public:
  explicit CLocalizedTextTable(const LocalizedTextRow (&rows)[N])
      : CLocalizedTextTable(rows, std::make_index_sequence<N>()) {}
  CLocalizedTextTable(const CLocalizedTextTable&) = delete;
  CLocalizedTextTable& operator=(const CLocalizedTextTable&) = delete;

  const CLocalizedString& operator[](std::size_t index) const { return m_Texts[index]; }
  static constexpr std::size_t size() { return N; }

 private:
  template <std::size_t... I>
  CLocalizedTextTable(const LocalizedTextRow (&rows)[N], std::index_sequence<I...>)
      : m_Texts{CLocalizedString(rows[I].english, rows[I].note)...} {}

  CLocalizedString m_Texts[N];
};

// ---- The shell's texts ----

// The shell's texts by the file that shows them.
enum class ShellText : int {
  // shell/game_application/game_application.cpp
  kApplicationRound,
  kApplicationRoundWithNoName,
  // shell/game_application/key_commands.cpp
  kKeysRecordingDemo,
  kKeysDemoMode,
  kKeysPressAnyKey,
  kKeysScreenshotNotSaved,
  kKeysDemoNotSaved,
  kKeysRecordingNotPlayedTitle,
  kKeysRecordingNotPlayedIntro,
  kKeysRecordingNotPlayedOutro,
  // shell/stats/suspended_game_check.cpp
  kSuspendedNotResumedTitle,
  kSuspendedNotResumedText,
  // shell/game_application/start_up/typed_codes.cpp
  kCodeControlsReversed,
  kCodeCrazyPoints,
  kCodeNormalPoints,
  kCodeBallSpeedOn,
  kCodeAllCheckPoints,
  // shell/options/sound_options_dialog.cpp
  kSoundTitle,
  kSoundMasterVolume,
  kSoundMute,
  kSoundSfxVolume,
  kSoundMusicVolume,
  kSoundDone,
  kSoundVoiceovers,
  kSoundOn,
  kSoundOff,
  kSoundStereoSelection,
  kSoundStereo,
  kSoundMono,
  kSoundSoundMixing,
  kSoundBest,
  kSoundFaster,
  // shell/options/options_dialog.cpp
  kOptionsTitle,
  kOptionsSound,
  kOptionsVideo,
  kOptionsControls,
  kOptionsManual,
  kOptionsManualCaption,
  kOptionsEditRound,
  kOptionsCredits,
  kOptionsDone,
  // shell/options/video_settings_window.cpp
  kVideoTitle,
  kVideoGeneral,
  kVideoInfo,
  kVideoBrightness,
  kVideoPixelFormat,
  kVideoLegacyMode,
  kVideoBackBuffers,
  kVideoVideoMemory,
  kVideoSystemMemory,
  kVideoDone,
  kVideoBackground,
  kVideoNoBackground,
  kVideoStillBackground,
  kVideoAnimatedBackground,
  // shell/options/controls_config_window.cpp
  kControlsTitle,
  kControlsJoystickSetup,
  kControlsReset,
  kControlsOk,
  kControlsCancel,
  kControlsController,
  kControlsMouse,
  kControlsJoystickNumber,
  kControlsLoseChanges,
  kControlsYes,
  kControlsNo,
  kControlsJoystickSettings,
  // shell/stats/stats.cpp
  kStatsEasy,
  kStatsNormal,
  kStatsHard,
  kStatsInsane,
  kStatsAnonymousGuest,
  kStatsNotSaved,
  kStatsNotSavedText,
  kStatsNotSavedBecauseText,
  kStatsStatisticsTitle,
  kStatsDamagedKept,
  kStatsDamagedNotKept,
  kStatsNotAFile,
  // shell/stats/statistics_window.cpp
  kStatsWindowStatistics,
  kStatsWindowPlayers,
  kStatsWindowHighScores,
  kStatsWindowClose,
  kStatsWindowEditPlayer,
  kStatsWindowDeletePlayer,
  kStatsWindowDeleteConfirmation,
  kStatsWindowDeleteQuestion,
  kStatsWindowCancel,
  kStatsWindowColumnPlayer,
  kStatsWindowColumnGames,
  kStatsWindowColumnTotalTime,
  kStatsWindowColumnRounds,
  kStatsWindowColumnRings,
  kStatsWindowColumnBestScore,
  kStatsWindowColumnScore,
  kStatsWindowColumnDifficulty,
  kStatsWindowColumnTime,
  kStatsWindowColumnStart,
  kStatsWindowColumnEnd,
  // shell/players/player_windows.cpp
  kPlayerSelectPlayer,
  kPlayerNewPlayerButton,
  kPlayerNewPlayerTitle,
  kPlayerName,
  kPlayerResetTutorial,
  kPlayerResetTutorialTip,
  kPlayerSave,
  kPlayerCancel,
  kPlayerIncompletePlayer,
  kPlayerNeedName,
  // shell/players/new_game_window.cpp
  kNewGameNewGameOptions,
  kNewGameDifficultyLabel,
  kNewGameRoundSetSizing,
  kNewGameRoundSetPrefix,
  kNewGameChange,
  kNewGameChangeTip,
  kNewGameInstruction,
  kNewGameNotEnabledTitle,
  kNewGameNotEnabledText,
  kNewGameAllRingsInSet,
  kNewGameAllRingsInRound,
  kNewGameOneRing,
  kNewGameSomeRings,
  kNewGameResumeGame,
  kNewGameResumeText,
  kNewGameCancel,
  kNewGameResumePlay,
  // shell/round_windows/power_up_weights_dialog.cpp
  kWeightsTitle,
  kWeightsSummary,
  // shell/round_windows/round_set_window.cpp
  kRoundSetSelectRoundSet,
  kRoundSetSelect,
  kRoundSetNew,
  kRoundSetNewTip,
  kRoundSetDownload,
  kRoundSetAdditionalLevelsTip,
  kRoundSetColumnName,
  kRoundSetColumnRounds,
  kRoundSetColumnCompleted,
  kRoundSetNewRoundSet,
  kRoundSetError,
  kRoundSetExists,
  kRoundSetNoName,
  kRoundSetBadName,
  kRoundSetNotReadTitle,
  kRoundSetNotReadIntro,
  kRoundSetNotReadOutro,
  kRoundSetNotReadMore,
  kPlayersCopyNotReadTitle,
  kPlayersCopyNotReadIntro,
  kPlayersCopyNotReadOutro,
  // shell/menu/main_menu_window.cpp
  kMenuLevelEditor,
  // shell/menu/pause_window.cpp
  kPausePause,
  kPauseTimeout,
  kPauseRingRecord,
  kPauseOptions,
  kPauseAbort,
  kPauseSuspend,
  kPauseContinue,
  kPauseEndTitle,
  kPauseEndText,
  kPauseKeepPlaying,
  kPauseSuspendInEndBox,
  kPauseEndGame,
  kPauseSuspendTitle,
  kPauseSuspendText,
  kPauseSuspendInSuspendBox,
  kPauseSuspendedTitle,
  kPauseSuspendedText,
  // shell/credits/credits_window.cpp
  kCreditsCredits,
  kCreditsDone,
  kCount
};

using CShellTextTable = CLocalizedTextTable<static_cast<std::size_t>(ShellText::kCount)>;

// The constant list the shell's table is built from.
extern const LocalizedTextRow kShellTextRows[static_cast<std::size_t>(ShellText::kCount)];

// The text of the current shell context: English until a translation is
// loaded into it.
const CLocalizedString& GetShellText(ShellText id);
