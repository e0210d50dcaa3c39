// The game shell's user-visible texts: one table per shell context.
//
// Model
// - Every text the shell shows is one row of kShellTextRows (its id, its
//   English text and its translator note), built into a text table
//   (foundation/text/localized_text_table.h), which says how the rows are
//   checked against their ids and how the texts are translated.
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

#include "foundation/text/localized_text_table.h"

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
  kKeysDemoSavedOldKept,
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
  kStatsNotSavedWhileKeptText,
  kStatsStatisticsTitle,
  kStatsNotAFile,
  kStatsMovedAside,
  kStatsKeptAsItWas,
  kStatsChangedKeptAsItWas,
  kStatsReadOnlyKeptAside,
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
  kRoundSetNotCounted,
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
  kPlayersCopyNotReadMore,
  kPlayersCopyLeftOutTitle,
  kPlayersCopyLeftOutIntro,
  kPlayersCopyLeftOutOutro,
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
