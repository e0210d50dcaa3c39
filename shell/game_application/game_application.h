// CGameApplication: the game's one application object. It holds the
// playfield, the frames the whole screen is drawn through, the three player
// controllers, the scoreboard's message display and advertisement channel
// and the scrolling round title; it switches between the main menu, a game
// and the playback of demos and commercials, and runs the fixed step's
// update and the frame's draw in a fixed order.
//
// Model
// - States: 0 playing (a game, a demo or a commercial), 1 main menu, 2
//   between (after construction, after a game that scored while its
//   statistics are shown, and for a moment while a playback starts from the
//   menu). Transitions:
//     GoToMainMenu           not in 1        -> 1, procedure M
//     ReturnToMainMenu       not in 1        -> 1, procedure M; in every
//                                               state the display is cleared
//     "Stats Window Closing" in 2            -> 1, procedure M
//     EnterBetweenState                      -> 2
//     StartNewGame, ResumeSuspendedGame      -> 0, screen invalidated, no
//                                               background, the game starts
//                                               (a suspended game that is
//                                               not taken up: procedure M)
//     a playback (demo, commercial)          -> 0, procedure P
//   M: state 1, screen invalidated, the main menu window opens
//   (OpenMainMenuWindow), no background, the round "Main Menu Start" plays
//   behind the menu as a single layout. P: the menu closes, the sprites go,
//   the clips play into the screen-update frame, the display shows "Demo
//   Mode" and "Press any key to exit", and the end of the playback returns
//   to the menu. A playback that does not start returns to the menu at once.
//   A recording damaged inside, or a commercial whose file does not read,
//   is named in a "Recording Not Played" box in front of the menu (the
//   file and what did not read); the game goes on.
// - Update, in this order: update timing, deferred calls, cursor animation,
//   the current commercial's captions, the three controllers (mouse buttons
//   ignored while a window is open), the advertisement channel, the screen
//   message, the scoreboard display; then by state: 0 the music mix, the
//   round title's scroll, the playfield (its paused update while a window is
//   open), a playback stopped by player 0's Shoot or Timeout, the pause by
//   Timeout; 1 the menu music and the menu round; 2 nothing. Then the
//   answer of a statistics save written in the background (PollStatsSaves),
//   the music mixer and the application base.
// - Draw, in this order: the whole frame invalidated while the screen fades
//   (and once when the fade ends) and when the screen's buffer count
//   changes; PresentScreen; the dirty tiles restored from the static
//   background; the cursor shown only while a window is open; draw timing;
//   the next demo frame; during a playback the display and the screen
//   message, otherwise the playfield, the scoreboard (when the background
//   shows it), the playfield's overlays and the screen message; the end of
//   the recorded frame; the windows; the cursor; the changed tiles copied to
//   the locked screen; the application base's draw, and the next buffer when
//   that showed the frame.
// - The dirty rectangle of the static background grows by UnionRect (the
//   all-zero rectangle is nothing). PresentScreen redraws it (black, the
//   background pictures, the scoreboard frame when the background shows the
//   scoreboard, the version line in the main menu only) and hands it to the
//   screen-update frame, unless it has no width: then it waits, untouched,
//   for a later union to widen it.
// - Each step of Update and Draw runs through RunUpdateStep / RunDrawStep,
//   so a test can watch the order; the conditions that choose the steps are
//   read in Update and Draw themselves.
// - Music: the menu plays "Theme.ogg" as mix 2 (no song when the music list
//   lacks it), from the constructor on (its open waited for there, so that
//   it plays over the loading); a game's background hands its song set to
//   the mixer, and UpdateMusicMix picks the mix from the play
//   (ChooseMusicMix).
// - The application is also the game shell of the playfield (its
//   CApplicationShell) and the menus' host (CMenuHost: the menu's state,
//   its background patterns, the detail level), both installed while it
//   lives.
// - The shell's windows (application_menus.cpp): procedure M opens the
//   main menu centred, procedure P closes it; F1 opens the controls window
//   of player 0 centred; Escape and "Timeout" open the pause window, one
//   at a time. Resting on a menu button and a cleared menu round ask for
//   the next background pattern (CMenuPatterns).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "app/application/game_base.h"
#include "game/playfield/game_content.h"
#include "foundation/text/string.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/rect.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "shell/menu/menu_host.h"
#include "shell/menu/menu_patterns.h"
#include "shell/scoreboard/scoreboard_drawing.h"

class CAdvertisementChannel;
class CApplicationShell;
class CCommercial;
class CGlimmerboxDisplay;
class CJWindow;
class CPlayfield;
class CPlayerController;

class CGameApplication : public CGameBase, public CMenuHost {
 public:
  enum State : int32_t { kPlaying = 0, kMainMenu = 1, kBetween = 2 };

  // The steps of Update (see the model), in their order.
  enum class UpdateStep {
    kBeginTiming,
    kDeferredCalls,
    kCursorAnimation,
    kCommercialCaptions,
    kControllers,
    kAdvertisement,
    kScreenMessage,
    kScoreboardDisplay,
    kMusicMix,
    kRoundTitleScroll,
    kPlayfieldPaused,
    kPlayfield,
    kStopPlayback,
    kPause,
    kMenuMusic,
    kMenuRound,
    kStatisticsSave,
    kMusicMixer,
    kBaseUpdate,
  };
  // The steps of Draw (see the model), in their order.
  enum class DrawStep {
    kInvalidateForFade,
    kInvalidateForBuffers,
    kPresentScreen,
    kRestoreTiles,
    kCursorVisibility,
    kBeginTiming,
    kPlayDemoFrame,
    kPlaybackDisplay,
    kPlayfield,
    kScoreboard,
    kPlayfieldOverlays,
    kScreenMessage,
    kEndDemoFrame,
    kWindows,
    kCursor,
    kCopyToScreen,
    kBaseDraw,
    kNextBuffer,
  };
  static const char* GetStepName(UpdateStep step);
  static const char* GetStepName(DrawStep step);

  // The application base with the game's time constants, the slide show
  // (may be null) and the start sound "Intro.wav"; then the fields of the
  // model: state 2, "Background Detail Level" (default 1 on processors of
  // speed class 1 to 5, else 2), the empty frames, the playfield with the
  // game's rounds and actors, the shell installed, and the menu song
  // "Theme.ogg" as mix 2, stepped once.
  explicit CGameApplication(CSlideShow* slideShow);
  // The advertisement channel, the display, the frames, the playfield and
  // the controllers go, then the application base.
  ~CGameApplication() override;

  // ---- CGameBase ----
  // The four named events (see HandleMessage below); false for any other.
  bool HandleMessage(CMessage& message) override;
  // Resource loading (resource_loading.cpp).
  void LoadResources(CSlideShow* slideShow) override;
  void Update(float seconds) override;
  bool Draw() override;
  // The screen-update frame made again at the screen's size and depth, all
  // of it dirty; the static background keeps its size.
  void OnScreenModeChanged() override;
  // Becoming active first gives the playfield its paused update (the balls
  // restart slowly); a change marks the whole screen-update frame dirty.
  bool SetActive(bool active) override;
  // The key commands (key_commands.cpp).
  bool OnCharacterTyped(int character) override;
  bool IsMainMenuUp() override { return IsInMainMenu(); }
  // Players 0 to 2; null for any other index or before resource loading.
  CPlayerController* GetPlayerController(int32_t index) override;

  // ---- State ----
  int32_t GetState() const { return m_State; }
  virtual bool IsPlaying() { return m_State == kPlaying; }
  bool IsInMainMenu() override { return m_State == kMainMenu; }

  // ---- Transitions (see the model) ----
  void GoToMainMenu();
  void ReturnToMainMenu();
  void EnterBetweenState();
  // A game of the current round set from the round index (zero-based).
  void StartNewGame(uint32_t difficulty, int32_t roundIndex);
  void ResumeSuspendedGame();
  // Opens the level editor from any state: nothing (false) while a window
  // other than the main menu is in front; in a game that scored (not the
  // editor's test play) the box "End Game Confirmation" asks first
  // ("&Edit" opens the editor); in a game without points at once; outside
  // a game the menu closes, round 0 of the current round set starts at the
  // player's "Last Selected Difficulty" and the editor opens (false).
  bool EnterEditMode() override;
  // Whether a window other than the main menu is in front (a pause window,
  // a question, a dialog): the keys that leave the game or the menu for
  // the editor or a playback then do nothing.
  bool HasWindowBeforeTheMenu();

  // ---- The screen ----
  // Adds the static background's bounds to the dirty rectangle.
  virtual void InvalidateScreen();
  void InvalidateRect(const Rect& rect);
  const Rect& GetDirtyRect() const { return m_DirtyRect; }
  // Redraws the dirty rectangle of the static background and hands it to
  // the screen-update frame (see the model).
  void PresentScreen();
  // The scoreboard's fixed parts: the advertisement picture, the frame
  // "Score Board Frame" ("Transparent Mask") and the six labels of the
  // layout, right-aligned at their positions in its label font.
  void DrawScoreBoardFrame(CFrameInterface& frame);
  CDirtyRectFrame& GetScreenUpdateFrame() { return m_ScreenUpdateFrame; }
  CFrame& GetStaticBackgroundFrame() { return m_StaticBackground; }
  // Whether resource loading has created the two frames.
  bool AreFramesCreated() const { return m_FramesCreated; }

  // ---- Background detail ----
  int32_t GetBackgroundDetailLevel() const { return m_BackgroundDetailLevel; }
  // Stores and saves the level; with a current round the background and
  // foreground sprites go, the round's background theme is applied again
  // in full and the screen is invalidated.
  void SetBackgroundDetailLevel(int32_t level) override;

  // ---- The main menu's background patterns (CMenuPatterns) ----
  void StartMenuPattern(const char* word) override { m_MenuPatterns.StartMenuPattern(word); }
  void StartMenuRound(int32_t roundIndex) { m_MenuPatterns.StartMenuRound(roundIndex); }
  void ShuffleMenuPatterns() { m_MenuPatterns.ShuffleMenuPatterns(); }
  const CMenuPatterns& GetMenuPatterns() const { return m_MenuPatterns; }

  // ---- The round title ----
  // "Round <n>: <name>   " (the localized word, the one-based round, the
  // round's display name or "Round with no name"), kept twice in a row; its
  // width in the layout's round name font; the offset -99.
  void UpdateRoundTitle();
  const CString& GetRoundTitle() const { return m_RoundTitle; }
  int32_t GetRoundTitleWidth() const { return m_RoundTitleWidth; }
  int32_t GetRoundTitleOffset() const { return m_RoundTitleOffset; }
  // One step of the scroll: +1, wrapped by the width.
  void ScrollRoundTitle();

  // ---- Music ----
  // The mix for the play: a window open 2; else a gun on the ship, more
  // than one ball or a reading above 120: 0; else a reading below 70 and
  // not 0: 2; else 1. The reading is the ball speed in pixels per second
  // times 0.24509804, cut to an integer.
  static int32_t ChooseMusicMix(bool windowOpen, bool shipHasGun, uint32_t ballCount, int32_t speedReading);
  // The mixer takes the mix of the play; nothing during a playback or
  // without a ship.
  void UpdateMusicMix();
  // The menu song "Theme.ogg" as mix 2, selected; nothing but the selection
  // when the music list lacks it.
  static void SelectMenuMusic();

  // ---- Key commands and screenshots (key_commands.cpp) ----
  // Writes the frame (the screen-update frame when null) under the first
  // free name of the pattern ("Vantorel" becomes "Caskwel") and reports it
  // on the display: "Screenshot saved" and the name, or "Screenshot not
  // saved" when the file could not be written. The name; empty on failure.
  CString SaveScreenshot(const char* pattern, CFrame* frame);
  // Procedure P with the last commercial of the catalog, or the demo file
  // "Demo.Demo" of the game folder. A recording in progress is stopped and
  // saved first. Their keys ("#", "@") call them from the main menu only:
  // during a game, and with a window in front, the keys do nothing.
  void PlayCommercial();
  void PlayDemoFile();
  CCommercial* GetCurrentCommercial() const { return m_CurrentCommercial; }

  // ---- Parts ----
  CPlayfield& GetPlayfield() { return *m_Playfield; }
  CGameContent& GetGameContent() { return m_Content; }
  CApplicationShell& GetShell() { return *m_Shell; }
  CGlimmerboxDisplay* GetDisplay() const { return m_Display.get(); }
  CAdvertisementChannel* GetAdvertisementChannel() const { return m_AdvertisementChannel.get(); }
  CScoreBoardFlashes& GetScoreBoardFlashes() { return m_Flashes; }

  // ---- Windows of the shell (application_menus.cpp) ----
  // The main menu opens centred (procedure M); it closes (procedure P).
  virtual void OpenMainMenuWindow();
  virtual void CloseMainMenuWindow();
  // Player 0's controls window, editable, centred; nothing without the
  // controller.
  virtual void OpenControlsWindow();
  // A pause window on the root window (it centres itself), and the
  // on-screen message taken away; nothing while one is open already.
  virtual void OpenPauseWindow();
  // The main menu's window while it is open; null otherwise.
  virtual CJWindow* GetMainMenuWindow();

 protected:
  // One step each; tests override them to watch the order.
  virtual void RunUpdateStep(UpdateStep step, float seconds);
  virtual bool RunDrawStep(DrawStep step);

  // The resource loader's steps that build the application's own parts.
  void CreateDisplay();
  void CreateFrames();
  void CreateControllers();
  void CreateAdvertisementChannel();

 private:
  // Procedures M and P.
  void OpenMainMenu();
  // Leaves the menu for a playback: the state 1 -> 2, the menu closed.
  void LeaveMenuForPlayback();
  // The playback's display lines and its end callback.
  void ShowPlaybackLines();
  void SetPlaybackEnd();
  // The end callback: back to the main menu, and a recording that did not
  // read named in a box in front of it.
  void EndPlayback();
  // The box naming a recording that does not read (a file and what did not
  // read), over the windows.
  void ShowRecordingNotPlayed(const CString& problem);
  // "!": the recording stops and is saved, or starts.
  void ToggleRecording();
  void StopAndSaveRecording();
  // Player 0's button is down.
  bool IsPlayerButtonDown(int button) const;

  std::unique_ptr<CAdvertisementChannel> m_AdvertisementChannel;
  CDirtyRectFrame m_ScreenUpdateFrame;
  int32_t m_BackgroundDetailLevel = 1;
  CFrame m_StaticBackground;
  Rect m_DirtyRect{0, 0, 0, 0};
  std::unique_ptr<CPlayfield> m_Playfield;
  std::unique_ptr<CGlimmerboxDisplay> m_Display;
  std::unique_ptr<CPlayerController> m_Controllers[3];
  int32_t m_State = kBetween;
  CCommercial* m_CurrentCommercial = nullptr;  // the catalog's; never cleared
  CString m_RoundTitle;
  int32_t m_RoundTitleWidth = 0;
  int32_t m_RoundTitleOffset = 0;

  CGameContent m_Content;
  std::unique_ptr<CApplicationShell> m_Shell;
  CScoreBoardFlashes m_Flashes;
  CMenuPatterns m_MenuPatterns{*this};
  bool m_FramesCreated = false;
  // The back-buffer count plus one the screen-update frame was last set to.
  uint32_t m_LastBufferCount = 1;
  // The screen's fade had not reached 1.0 at the last draw.
  bool m_FadeWasRunning = false;
};

// The application object; null while none exists.
CGameApplication* GetGameApplication();
