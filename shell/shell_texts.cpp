/*
 * Holds the shell's built-in texts as one constant table and hands them out by id. Each row pairs
 * a ShellText number with its English text and an optional note for translators. The CShellContext
 * constructor builds its m_Texts from these rows, so every context has a text table of its own,
 * and GetShellText then picks an entry from the current context's table by position alone. That
 * works only while rows and ids stand in the same order, which a compile-time check enforces. A
 * context must therefore exist before a text is asked for.
 */
#include "shell/shell_texts.h"

#include "shell/shell_context.h"

namespace {

// Gives the plain number a row starts with, the same number GetShellText later uses as its index.
// It has to be constexpr because the constexpr table calls it in its initializers; as an ordinary
// function it would keep the table, and the check below it, from being worked out at compile time.
// It stays in the unnamed namespace as a helper for the rows alone, while the table stands outside
// because the CShellContext constructor in another source file uses it.
constexpr int Id(ShellText text) { return static_cast<int>(text); }

}  // namespace

// The rows stay in the order of the ids (checked below); texts and notes are
// the keys of the localization file and change only with it.
constexpr LocalizedTextRow kShellTextRows[] = {
    // shell/game_application/game_application.cpp
    {Id(ShellText::kApplicationRound), "Round", "Means level or stage as in Round 5"},
    {Id(ShellText::kApplicationRoundWithNoName), "Round with no name",
     "The scoreboard's round title for a round without a name"},
    // shell/game_application/key_commands.cpp
    {Id(ShellText::kKeysRecordingDemo), "Recording Demo", "Shown on the scoreboard while a demo is recorded"},
    {Id(ShellText::kKeysDemoMode), "Demo Mode", "Shown on the scoreboard while a demo or commercial plays"},
    {Id(ShellText::kKeysPressAnyKey), "Press any key to exit", "Second line on the scoreboard while a demo plays"},
    {Id(ShellText::kKeysScreenshotNotSaved), "Screenshot not saved",
     "Shown on the scoreboard when a screenshot file could not be written"},
    {Id(ShellText::kKeysDemoNotSaved), "Demo not saved",
     "Shown on the scoreboard when the demo file could not be written"},
    {Id(ShellText::kKeysDemoSavedOldKept), "Demo saved, what stood there kept as",
     "Shown on the scoreboard when what stood at the demo's name was no demo file and was moved aside; the next line "
     "is the name it is kept under"},
    {Id(ShellText::kKeysRecordingNotPlayedTitle), "Recording Not Played",
     "Title of the box naming a demo or commercial clip that does not read"},
    {Id(ShellText::kKeysRecordingNotPlayedIntro),
     "A recording could not be played to its end:", "Box naming a demo or commercial clip that does not read"},
    {Id(ShellText::kKeysRecordingNotPlayedOutro), "The file is damaged; it is kept as it is.",
     "Box naming a demo or commercial clip that does not read"},
    // shell/stats/suspended_game_check.cpp
    {Id(ShellText::kSuspendedNotResumedTitle), "Suspended Game Not Resumed",
     "Title of the box that says a suspended game kept in Stats.dat is damaged"},
    {Id(ShellText::kSuspendedNotResumedText),
     "The suspended game kept in \"Stats.dat\" cannot be resumed: %s.  It is removed, and a new game starts; "
     "everything else in the file is kept.",
     "Box when the suspended game of Stats.dat holds values play could not have left; %s says which"},
    // shell/game_application/start_up/typed_codes.cpp
    {Id(ShellText::kCodeControlsReversed), "Controls reversed", "Scoreboard message of a typed code"},
    {Id(ShellText::kCodeCrazyPoints), "Crazy points display", "Scoreboard message of a typed code"},
    {Id(ShellText::kCodeNormalPoints), "Normal points display", "Scoreboard message of a typed code"},
    {Id(ShellText::kCodeBallSpeedOn), "Ball speed display activated", "Scoreboard message of a typed code"},
    {Id(ShellText::kCodeAllCheckPoints), "All Checkpoints Unlocked", "Scoreboard message of a typed code"},
    // shell/options/sound_options_dialog.cpp
    {Id(ShellText::kSoundTitle), "Sound Options", nullptr},
    {Id(ShellText::kSoundMasterVolume), "Master Volume", nullptr},
    {Id(ShellText::kSoundMute), "Mute", nullptr},
    {Id(ShellText::kSoundSfxVolume), "Sfx Volume", "sound effects volume"},
    {Id(ShellText::kSoundMusicVolume), "Music Volume", nullptr},
    {Id(ShellText::kSoundDone), "DONE", nullptr},
    // Listed for the translators; no window shows these.
    {Id(ShellText::kSoundVoiceovers), "Voiceovers", "should the voiceovers play during gameplay"},
    {Id(ShellText::kSoundOn), "On", nullptr},
    {Id(ShellText::kSoundOff), "Off", nullptr},
    {Id(ShellText::kSoundStereoSelection), "Stereo", "stereo/monophonic selection"},
    {Id(ShellText::kSoundStereo), "Stereo", "Stereophonic"},
    {Id(ShellText::kSoundMono), "Mono", "monophonic"},
    {Id(ShellText::kSoundSoundMixing), "Sound Mixing", "Sound mixing quality selection"},
    {Id(ShellText::kSoundBest), "Best", "more accurate, but more sluggish"},
    {Id(ShellText::kSoundFaster), "Faster", "less accurate, but less sluggish"},
    // shell/options/options_dialog.cpp
    {Id(ShellText::kOptionsTitle), "Options", nullptr},
    {Id(ShellText::kOptionsSound), "Configure &Sound", nullptr},
    {Id(ShellText::kOptionsVideo), "Configure &Video", nullptr},
    {Id(ShellText::kOptionsControls), "Configure &Controls", nullptr},
    {Id(ShellText::kOptionsManual), "&User Manual", nullptr},
    {Id(ShellText::kOptionsManualCaption), "User Manual",
     "Caption of the box that says the user manual could not be opened"},
    {Id(ShellText::kOptionsEditRound), "Edit Round (&F6&)", nullptr},
    {Id(ShellText::kOptionsCredits), "&Credits", nullptr},
    {Id(ShellText::kOptionsDone), "&Done", nullptr},
    // shell/options/video_settings_window.cpp
    {Id(ShellText::kVideoTitle), "Configure Video", nullptr},
    {Id(ShellText::kVideoGeneral), "General", nullptr},
    {Id(ShellText::kVideoInfo), "Info", nullptr},
    {Id(ShellText::kVideoBrightness), "   Brightness:", nullptr},
    {Id(ShellText::kVideoPixelFormat), "Pixel Format:", nullptr},
    {Id(ShellText::kVideoLegacyMode), " Legacy Mode", nullptr},
    {Id(ShellText::kVideoBackBuffers), "Back Buffers:", nullptr},
    {Id(ShellText::kVideoVideoMemory), "In Video memory", nullptr},
    {Id(ShellText::kVideoSystemMemory), "In System memory", nullptr},
    {Id(ShellText::kVideoDone), " Done ", nullptr},
    {Id(ShellText::kVideoBackground), "Background:", nullptr},
    {Id(ShellText::kVideoNoBackground), "No Background Image", nullptr},
    {Id(ShellText::kVideoStillBackground), "Still Background Image", nullptr},
    {Id(ShellText::kVideoAnimatedBackground), "Animated Background", nullptr},
    // shell/options/controls_config_window.cpp
    {Id(ShellText::kControlsTitle), "Controls Configuration", nullptr},
    {Id(ShellText::kControlsJoystickSetup), " Joystick Setup and Calibration ", nullptr},
    {Id(ShellText::kControlsReset), "Reset To Default Controls", nullptr},
    {Id(ShellText::kControlsOk), "    OK    ", nullptr},
    {Id(ShellText::kControlsCancel), " CANCEL ", nullptr},
    {Id(ShellText::kControlsController), "Controller:", nullptr},
    {Id(ShellText::kControlsMouse), "Mouse", nullptr},
    {Id(ShellText::kControlsJoystickNumber), "Joystick #", nullptr},
    {Id(ShellText::kControlsLoseChanges), "Do you really want to lose your changes?", nullptr},
    {Id(ShellText::kControlsYes), " Yes ", nullptr},
    {Id(ShellText::kControlsNo), " No ", nullptr},
    {Id(ShellText::kControlsJoystickSettings),
     "Joysticks and game controllers are set up and calibrated in the desktop's own settings.  Choose yours in the "
     "\"Controller:\" list once it is set up there.",
     "Shown by the joystick set-up button of the controls window"},
    // shell/stats/stats.cpp
    {Id(ShellText::kStatsEasy), "Easy", "Level of difficulty"},
    {Id(ShellText::kStatsNormal), "Normal", "Level of difficulty"},
    {Id(ShellText::kStatsHard), "Hard", "Level of difficulty"},
    {Id(ShellText::kStatsInsane), "Insane", "Level of difficulty"},
    {Id(ShellText::kStatsAnonymousGuest), "Anonymous Guest", "Name of the player made when there is none"},
    {Id(ShellText::kStatsNotSaved), "Statistics not saved", "Scoreboard message when Stats.dat could not be written"},
    {Id(ShellText::kStatsNotSavedText),
     "The statistics could not be written to \"Stats.dat\", which keeps what it held before. They are written "
     "again, whole, at the next save and when you quit.",
     "Message box when Stats.dat could not be written"},
    {Id(ShellText::kStatsNotSavedBecauseText),
     "The statistics could not be written to \"Stats.dat\" (%r), which keeps what it held before. They are "
     "written again, whole, at the next save and when you quit.",
     "Message box when Stats.dat could not be written; %r is the system's reason"},
    {Id(ShellText::kStatsNotSavedWhileKeptText),
     "The statistics could not be written to \"Stats.dat\": what stands there could not be read and could not be "
     "moved aside, so it is left as it is. The game keeps the statistics while it runs and saves them at the first "
     "save after it is moved away or put right; they are lost if you quit before.",
     "Message box when Stats.dat is not written because the file there did not read and stays as it is"},
    {Id(ShellText::kStatsStatisticsTitle), "Statistics", "Title of the box that says Stats.dat did not read"},
    {Id(ShellText::kStatsNotAFile),
     "The statistics file \"Stats.dat\" could not be read: %r, and it could not be moved aside: %w. The game "
     "starts with new statistics and leaves \"Stats.dat\" as it is; it keeps them while it runs and saves them at "
     "the first save after the file is moved away or put right; they are lost if you quit before.",
     "Message box when Stats.dat did not read and could not be moved aside; %r says why it did not read, %w why it "
     "could not be moved"},
    {Id(ShellText::kStatsMovedAside),
     "The statistics file \"Stats.dat\" could not be read: %r. It is kept as \"%s\", and the game starts with new "
     "statistics, saved to \"Stats.dat\".",
     "Message box when what stands at Stats.dat did not read and was moved aside; %r says why, %s is the name it is "
     "kept under"},
    {Id(ShellText::kStatsKeptAsItWas),
     "The statistics file \"Stats.dat\" holds something this game does not write back (%r). Before the statistics "
     "were saved over it, the file as it was was kept beside it as \"%s\".",
     "Message box before the first save over a Stats.dat holding text the game drops; %r says what, %s is the "
     "copy's name"},
    {Id(ShellText::kStatsChangedKeptAsItWas),
     "The statistics file \"Stats.dat\" was changed or replaced since the game read it. Before the statistics were "
     "saved over it, the file as it was was kept beside it as \"%s\".",
     "Message box before a save over a Stats.dat that another program or the player changed while the game ran; %s "
     "is the copy's name"},
    {Id(ShellText::kStatsReadOnlyKeptAside),
     "The statistics file \"Stats.dat\" is a link to a file that is read-only, which the game does not save over. "
     "It is kept as \"%s\", and the statistics are saved to \"Stats.dat\".",
     "Message box when Stats.dat was a link to a read-only file and was moved aside before a save; %s is the name it "
     "is kept under"},
    // shell/stats/statistics_window.cpp
    {Id(ShellText::kStatsWindowStatistics), "Statistics", "Title of the statistics window"},
    {Id(ShellText::kStatsWindowPlayers), "Players", "Statistics page of the players"},
    {Id(ShellText::kStatsWindowHighScores), "High Scores", "Statistics page of every difficulty's high scores"},
    {Id(ShellText::kStatsWindowClose), "Close", "Button of the statistics window"},
    {Id(ShellText::kStatsWindowEditPlayer), "Edit Player", "Button, and title of the player dialog opened by it"},
    {Id(ShellText::kStatsWindowDeletePlayer), "Delete Player",
     "Button, and the confirming button of the delete question"},
    {Id(ShellText::kStatsWindowDeleteConfirmation), "Delete Confirmation", "Title of the delete question"},
    {Id(ShellText::kStatsWindowDeleteQuestion),
     "Are you sure you want to permanently delete \"%s\" and all associated scores?", "%s is the player's name"},
    {Id(ShellText::kStatsWindowCancel), "Cancel", "Button of the delete question"},
    {Id(ShellText::kStatsWindowColumnPlayer), "Player", "Statistics column"},
    {Id(ShellText::kStatsWindowColumnGames), "Games", "Statistics column"},
    {Id(ShellText::kStatsWindowColumnTotalTime), "Total Time", "Statistics column"},
    {Id(ShellText::kStatsWindowColumnRounds), "Rounds", "Statistics column"},
    {Id(ShellText::kStatsWindowColumnRings), "Rings", "Statistics column"},
    {Id(ShellText::kStatsWindowColumnBestScore), "Best Score", "Statistics column"},
    {Id(ShellText::kStatsWindowColumnScore), "Score", "Statistics column"},
    {Id(ShellText::kStatsWindowColumnDifficulty), "Difficulty", "Statistics column"},
    {Id(ShellText::kStatsWindowColumnTime), "Time", "Statistics column"},
    {Id(ShellText::kStatsWindowColumnStart), "Start", "Statistics column: starting round"},
    {Id(ShellText::kStatsWindowColumnEnd), "End", "Statistics column: ending round"},
    // shell/players/player_windows.cpp
    {Id(ShellText::kPlayerSelectPlayer), "Select Player", "Title of the player selection"},
    {Id(ShellText::kPlayerNewPlayerButton), "New Player", "Button of the player selection"},
    {Id(ShellText::kPlayerNewPlayerTitle), "New Player", "Title of the player dialog for a new player"},
    {Id(ShellText::kPlayerName), "Name:", "Player dialog"},
    {Id(ShellText::kPlayerResetTutorial), "Reset Tutorial", "Player dialog"},
    {Id(ShellText::kPlayerResetTutorialTip),
     "Click to re-start the tutorial from the beginning and show each tutorial lesson the next time it is relevant.",
     "Tooltip of Reset Tutorial"},
    {Id(ShellText::kPlayerSave), "Save", "Player dialog"},
    {Id(ShellText::kPlayerCancel), "Cancel", "Player dialog"},
    {Id(ShellText::kPlayerIncompletePlayer), "Incomplete Player", "Title of the missing-name message"},
    {Id(ShellText::kPlayerNeedName), "You must enter a name for the new player.", "The missing-name message"},
    // shell/players/new_game_window.cpp
    {Id(ShellText::kNewGameNewGameOptions), "New Game Options", "Title of the new-game dialogs"},
    {Id(ShellText::kNewGameDifficultyLabel), "&Difficulty:", "New game options"},
    {Id(ShellText::kNewGameRoundSetSizing), "Round Set: Xxxx xxx Xxx", "Sizes the round-set text; never shown"},
    {Id(ShellText::kNewGameRoundSetPrefix), "Round Set: ", "Followed by the round set's name"},
    {Id(ShellText::kNewGameChange), "Change", "Button that chooses another round set"},
    {Id(ShellText::kNewGameChangeTip),
     "Click to select a different set of rounds to play.  Use this to access expansion packs and user made rounds.",
     "Tooltip of Change"},
    {Id(ShellText::kNewGameInstruction), "Click on the image of the round you would like to start from",
     "New game options"},
    {Id(ShellText::kNewGameNotEnabledTitle), "Round not enabled yet", "Title of the locked check point's message"},
    {Id(ShellText::kNewGameNotEnabledText),
     "You cannot start from that round because you have not progressed that far in the game.  Each time you beat a "
     "set of ten rounds, you earn the right to start future games at the beginning of the next set of rounds.",
     "The locked check point's message"},
    {Id(ShellText::kNewGameAllRingsInSet), "Every ring in this round set was collected", "Check point's ring picture"},
    {Id(ShellText::kNewGameAllRingsInRound), "Every ring on this round was collected", "Round's ring picture"},
    {Id(ShellText::kNewGameOneRing), "Only 1 ring collected", "Ring picture"},
    {Id(ShellText::kNewGameSomeRings), "Only %d[Rings] rings collected", "Ring picture; %d[Rings] is the count"},
    {Id(ShellText::kNewGameResumeGame), "Resume Game", "Title of the resume prompt"},
    {Id(ShellText::kNewGameResumeText),
     "The selected player has a previously suspended game.  Press \"Resume Play\" to resume the previous game.",
     "The resume prompt"},
    {Id(ShellText::kNewGameCancel), "&Cancel", "Button of the resume prompt"},
    {Id(ShellText::kNewGameResumePlay), "&Resume Play", "Button of the resume prompt"},
    // shell/round_windows/power_up_weights_dialog.cpp
    {Id(ShellText::kWeightsTitle), "Power Up Weights", "Title of the power-up weights dialog"},
    {Id(ShellText::kWeightsSummary), "Good %d%% - %d%% - %d%% Bad", "Power-up weights: good, neutral and bad shares"},
    // shell/round_windows/round_set_window.cpp
    {Id(ShellText::kRoundSetSelectRoundSet), "Select Round Set", "Title of the round-set window"},
    {Id(ShellText::kRoundSetSelect), "Select", "Round-set window"},
    {Id(ShellText::kRoundSetNew), "New", "Round-set window"},
    {Id(ShellText::kRoundSetNewTip), "Create your own set of rounds", "Tooltip of New"},
    {Id(ShellText::kRoundSetDownload), "Download", "Round-set window: the additional-levels button"},
    {Id(ShellText::kRoundSetAdditionalLevelsTip),
     "Round sets made by other players go in the \"Rounds\" folder beside the game.  Put a set's file there and it "
     "shows in this list.",
     "Tooltip of the additional-levels button, also its message"},
    {Id(ShellText::kRoundSetColumnName), "Name", "Round-set column"},
    {Id(ShellText::kRoundSetColumnRounds), "Rounds", "Round-set column"},
    {Id(ShellText::kRoundSetColumnCompleted), "Completed", "Round-set column"},
    {Id(ShellText::kRoundSetNotCounted), "?", "Round-set list: the rounds of a large set not read yet"},
    {Id(ShellText::kRoundSetNewRoundSet), "New Round Set", "Title of the new-set dialog"},
    {Id(ShellText::kRoundSetError), "Error", "Title of the new-set dialog's refusals"},
    {Id(ShellText::kRoundSetExists), "Can not create file.  File with same name already exists.", "New-set refusal"},
    {Id(ShellText::kRoundSetNoName), "You must specify a file name.", "New-set refusal"},
    {Id(ShellText::kRoundSetBadName),
     "A round set's name can not hold / \\ : ; * ? \" < > | or control characters, and can not be \".\" or \"..\".",
     "New-set refusal"},
    {Id(ShellText::kRoundSetNotReadTitle), "Round Set Not Read",
     "Title of the box naming a round set file that does not read"},
    {Id(ShellText::kRoundSetNotReadIntro), "A round set of your own could not be read:", "Box naming round set files"},
    {Id(ShellText::kRoundSetNotReadOutro),
     "It is left out of the round set lists until its file reads again; the file is kept as it is.",
     "Box naming round set files"},
    {Id(ShellText::kRoundSetNotReadMore), "... and %d more, named on the error output.",
     "Box naming round set files: the end of a list too long for the screen; %d is the count left out"},
    {Id(ShellText::kPlayersCopyNotReadTitle), "File Not Read",
     "Title of the box naming a player's copy of an installed file that does not read"},
    {Id(ShellText::kPlayersCopyNotReadIntro),
     "A file in your game data, laid over the installed game, could not be read:",
     "Box naming player's copies of installed files"},
    {Id(ShellText::kPlayersCopyNotReadOutro),
     "Your file is kept as it is. Remove it, or put it right, to stop this message.",
     "Box naming player's copies of installed files"},
    {Id(ShellText::kPlayersCopyNotReadMore), "... and %d more, named on the error output.",
     "Box naming player's copies of installed files: the end of a list too long for the screen; %d is the count "
     "left out"},
    {Id(ShellText::kPlayersCopyLeftOutTitle), "Files Left Out This Start",
     "Title of the box naming good player's copies of installed files the start had no room to read"},
    {Id(ShellText::kPlayersCopyLeftOutIntro),
     "Files in your game data, laid over the installed game, were left out this start:",
     "Box naming player's copies left out for the start's budget"},
    {Id(ShellText::kPlayersCopyLeftOutOutro),
     "The game reads only so much of your files while it starts; the installed files are used this time. Your "
     "files are kept as they are.",
     "Box naming player's copies left out for the start's budget"},
    // shell/menu/main_menu_window.cpp
    {Id(ShellText::kMenuLevelEditor), "Level Editor", nullptr},
    // shell/menu/pause_window.cpp: each confirmation box has its own "&Suspend Game", so a translation may word
    // them apart.
    {Id(ShellText::kPausePause), "Pause", nullptr},
    {Id(ShellText::kPauseTimeout), "Timeout", nullptr},
    {Id(ShellText::kPauseRingRecord), "Your historic best ring count for this round is %d[MostRings] rings.", nullptr},
    {Id(ShellText::kPauseOptions), "&Options", nullptr},
    {Id(ShellText::kPauseAbort), "&Abort Game", nullptr},
    {Id(ShellText::kPauseSuspend), "&Suspend Game", nullptr},
    {Id(ShellText::kPauseContinue), "&Continue", nullptr},
    {Id(ShellText::kPauseEndTitle), "End Game Confirmation", nullptr},
    {Id(ShellText::kPauseEndText), "Would you like to suspend this game so it can be continued later?", nullptr},
    {Id(ShellText::kPauseKeepPlaying), "Keep &Playing", nullptr},
    {Id(ShellText::kPauseSuspendInEndBox), "&Suspend Game", nullptr},
    {Id(ShellText::kPauseEndGame), "&End Game", nullptr},
    {Id(ShellText::kPauseSuspendTitle), "Suspend Game Confirmation", nullptr},
    {Id(ShellText::kPauseSuspendText),
     "This option will stop the game in progress and allow you to continue playing it at a later time.  When you "
     "continue later, you will have to re-start from the beginning of this round.  Your score and the number of Riz "
     "Izidada and rings will be reset to the number you had when this round began.",
     nullptr},
    {Id(ShellText::kPauseSuspendInSuspendBox), "&Suspend Game", nullptr},
    {Id(ShellText::kPauseSuspendedTitle), "Game Suspended", nullptr},
    {Id(ShellText::kPauseSuspendedText),
     "Your game has been suspended.  Use the \"Play Game\" option to resume it at any time.", nullptr},
    // shell/credits/credits_window.cpp
    {Id(ShellText::kCreditsCredits), "Credits", nullptr},
    {Id(ShellText::kCreditsDone), " DONE ", nullptr},
};

// Guards the lookup by position, which never compares a row's own id. If the neighbouring "Master
// Volume" and "Mute" rows changed places, GetShellText(ShellText::kSoundMute) would answer "Master
// Volume" with no error at run time; here the build stops instead. A new text needs its enumerator
// before kCount and its row at the same place in the table, both in one change. The check covers
// ids only: a wrong text or note under the right id still compiles, and so does a text that no
// longer matches its key in the localization file.
static_assert(FirstRowOutOfPlace(kShellTextRows) == static_cast<std::size_t>(ShellText::kCount),
              "each row of kShellTextRows names its ShellText, in their order");

// Takes the id rather than the English text, since the text alone does not tell rows apart:
// "&Suspend Game" stands in three rows, and "New Player" is both a button and a title. The id must
// be one that has a row; kCount is the number of rows, one past the last, and not a text. The
// answer is a reference into the table of the context that is current at the call, so don't hold
// it beyond that context's life. Placeholders such as %s or %d[Rings] are not filled in here; that
// is left to the caller.
const CLocalizedString& GetShellText(ShellText id) {
  // The id's value is the index: kApplicationRound, the first row, is entry 0 and
  // kApplicationRoundWithNoName is entry 1. No search is made and the id is not tested here, so a
  // number cast to ShellText from elsewhere must be checked by whoever casts it. The context is
  // asked for anew at each call instead of being remembered in a static, because a test fixture
  // drops its context and makes another, and a remembered one would then point at a destroyed
  // table.
  return CShellContext::Current().m_Texts[static_cast<std::size_t>(id)];
}
