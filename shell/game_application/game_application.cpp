/*
 * Builds the application's parts, moves it between menu, play and the state between games, and
 * advances them in a fixed order of update steps. The constructor makes the playfield and the
 * shell, publishes them through global pointers and starts the menu music; the destructor
 * withdraws each pointer before its object goes. The transitions set m_State first and then start
 * a round on the playfield. Update reads that state to choose between play, with music mix,
 * scrolling title and pause, and the menu's own round. Steps go through RunUpdateStep, so each can
 * be named and run singly.
 */
#include "shell/game_application/game_application.h"
#include "shell/game_application/level_editor_link.h"

#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/sound_list.h"
#include "app/sound/streaming/music_player.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/messages/message.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "game/deferred_call_queue.h"
#include "game/glimmerbox_display.h"
#include "game/player_controller.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "graphics/fonts/font.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/screen_message.h"
#include "platform/host/cpu.h"
#include "shell/commercials/commercial.h"
#include "shell/demo_recorder.h"
#include "shell/game_application/application_shell.h"
#include "shell/music/music_mixer.h"
#include "shell/options/controls_config_window.h"
#include "shell/round_windows/round_set_window.h"
#include "shell/scoreboard/advertisement_channel.h"
#include "shell/scoreboard/ui_layout.h"
#include "shell/shell_context.h"
#include "shell/shell_texts.h"
#include "shell/stats/stats.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

namespace {

constexpr const char kDetailLevelKey[] = "Background Detail Level";
constexpr const char kMenuSong[] = "Theme.ogg";
constexpr const char kMenuRound[] = "Main Menu Start";
// Starting below zero delays the wrap: at one per update, the offset needs 99 updates to reach 0.
constexpr int32_t kRoundTitleStartOffset = -99;

bool IsDemoPlaying() { return CDemoRecorder::GetInstance().GetState() == CDemoRecorder::kPlaying; }

// Speed classes 1 to 5 get level 1. Everything else, class 0 included, gets level 2. It matters
// only while no level is stored in the settings.
int32_t DefaultDetailLevel() {
  const int speedClass = platform::GetCPUInfo().GetSpeedClass();
  return speedClass >= 1 && speedClass <= 5 ? 1 : 2;
}

}  // namespace

// Gives null before an application is constructed and again after the current one is destroyed.
CGameApplication* GetGameApplication() { return CShellContext::Current().m_Application.game; }

// ---- Steps by name --------------------------------------------------------------

const char* CGameApplication::GetStepName(UpdateStep step) {
  // There is no default case, so a compiler can warn when a new step is added without a name. A
  // value outside the enumeration falls through to the question mark.
  switch (step) {
    case UpdateStep::kBeginTiming:
      return "begin update timing";
    case UpdateStep::kDeferredCalls:
      return "deferred calls";
    case UpdateStep::kCursorAnimation:
      return "cursor animation";
    case UpdateStep::kCommercialCaptions:
      return "commercial captions";
    case UpdateStep::kControllers:
      return "controllers";
    case UpdateStep::kAdvertisement:
      return "advertisement channel";
    case UpdateStep::kScreenMessage:
      return "screen message";
    case UpdateStep::kScoreboardDisplay:
      return "scoreboard display";
    case UpdateStep::kMusicMix:
      return "music mix";
    case UpdateStep::kRoundTitleScroll:
      return "round title scroll";
    case UpdateStep::kPlayfieldPaused:
      return "playfield paused";
    case UpdateStep::kPlayfield:
      return "playfield";
    case UpdateStep::kStopPlayback:
      return "stop playback";
    case UpdateStep::kPause:
      return "pause";
    case UpdateStep::kMenuMusic:
      return "menu music";
    case UpdateStep::kMenuRound:
      return "menu round";
    case UpdateStep::kStatisticsSave:
      return "statistics save";
    case UpdateStep::kMusicMixer:
      return "music mixer";
    case UpdateStep::kBaseUpdate:
      return "base update";
  }
  return "?";
}

// The names are string literals, valid for the whole run and not to be freed by the caller.
const char* CGameApplication::GetStepName(DrawStep step) {
  switch (step) {
    case DrawStep::kInvalidateForFade:
      return "invalidate for fade";
    case DrawStep::kInvalidateForBuffers:
      return "invalidate for buffers";
    case DrawStep::kPresentScreen:
      return "present screen";
    case DrawStep::kRestoreTiles:
      return "restore tiles";
    case DrawStep::kCursorVisibility:
      return "cursor visibility";
    case DrawStep::kBeginTiming:
      return "begin draw timing";
    case DrawStep::kPlayDemoFrame:
      return "play demo frame";
    case DrawStep::kPlaybackDisplay:
      return "playback display";
    case DrawStep::kPlayfield:
      return "playfield";
    case DrawStep::kScoreboard:
      return "scoreboard";
    case DrawStep::kPlayfieldOverlays:
      return "playfield overlays";
    case DrawStep::kScreenMessage:
      return "screen message";
    case DrawStep::kEndDemoFrame:
      return "end demo frame";
    case DrawStep::kWindows:
      return "windows";
    case DrawStep::kCursor:
      return "cursor";
    case DrawStep::kCopyToScreen:
      return "copy to screen";
    case DrawStep::kBaseDraw:
      return "base draw";
    case DrawStep::kNextBuffer:
      return "next buffer";
  }
  return "?";
}

// ---- Construction and destruction -------------------------------------------------

CGameApplication::CGameApplication(CSlideShow* slideShow)
    : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, slideShow, "Intro.wav") {
  // Registered before anything else is built, so code reached during the rest of construction can
  // already find the application.
  CShellContext::Current().m_Application.game = this;
  m_BackgroundDetailLevel = ReadSettingInt(SettingId::kBackgroundDetail, DefaultDetailLevel());
  // In this state Update runs neither the play steps nor the menu steps, so the playfield stands
  // still until a transition is made.
  m_State = kBetween;
  m_ScreenUpdateFrame.SetBackgroundFrame(&m_StaticBackground);

  // The playfield comes first because the content is installed into it and the shell answers for
  // it. The global instance is a plain pointer; ownership stays with m_Playfield.
  m_Playfield = std::make_unique<CPlayfield>();
  CPlayfield::SetInstance(m_Playfield.get());
  m_Content.Install(*m_Playfield);
  m_Shell = std::make_unique<CApplicationShell>(*this);
  SetGameShell(m_Shell.get());
  SetMenuHost(this);

  SelectMenuMusic();
  // An update of zero seconds lets the mixer act on the selection at once without moving its time
  // forward.
  CMusicMixer::GetInstance()->Update(0.0f);
  // No pass runs until the loading that follows has ended: the song's open,
  // made off the main thread, is taken now, so it plays over the loading.
  CMusicMixer::GetInstance()->GetStream().FinishOpening();
}

CGameApplication::~CGameApplication() {
  // The editor saves its round and gives the layout's bricks back while the
  // playfield still holds them.
  CloseLevelEditorThroughLink();
  // From here on each global pointer is cleared before the object behind it is destroyed, so
  // nothing can reach a dead object through it.
  SetMenuHost(nullptr);
  m_AdvertisementChannel.reset();
  SetGlimmerboxDisplay(nullptr);
  m_Display.reset();
  // The playfield's sprites carry behaviours of the game's actors, so they
  // go before the actors are taken off.
  m_Content.Remove(*m_Playfield);
  // The content has been removed by now, which needed a living playfield. The shell goes after the
  // playfield, so it can still answer while the playfield is torn down.
  CPlayfield::SetInstance(nullptr);
  m_Playfield.reset();
  SetGameShell(nullptr);
  m_Shell.reset();
  for (auto& controller : m_Controllers) controller.reset();
  // The skin made the default theme goes with the catalogs the base
  // disposes: windows made later get the classic theme.
  CJWindow::SetDefaultTheme(nullptr);
  CGameApplication*& current = CShellContext::Current().m_Application.game;
  // An application registered in the meantime keeps its place; only this one's own entry is
  // removed.
  if (current == this) current = nullptr;
}

// ---- Named events -------------------------------------------------------------

bool CGameApplication::HandleMessage(CMessage& message) {
  // The named types are looked up once, at the first message.
  CShellContext::Application& types = CShellContext::Current().m_Application;
  // A negative number means not looked up yet. One field stands for all three, so they must be
  // filled in together.
  if (types.fullScreenWindowOpen < 0) {
    types.fullScreenWindowOpen = MessageTypeFromName("Full Screen Window Open");
    types.fullScreenWindowNotOpen = MessageTypeFromName("Full Screen Window Not Open");
    types.statsWindowClosing = MessageTypeFromName("Stats Window Closing");
  }
  const int32_t type = message.m_Type;
  // A change of gamma or of a full-screen window can leave the static background out of date, so
  // all of it is marked for repainting.
  if (type == CChangedGammaMessage::TypeId() || type == types.fullScreenWindowOpen ||
      type == types.fullScreenWindowNotOpen) {
    InvalidateScreen();
    return true;
  }
  if (type == types.statsWindowClosing) {
    // The menu opens only from the state between games. In play or in the menu the message is
    // still reported as handled, but nothing changes.
    if (m_State == kBetween) OpenMainMenu();
    return true;
  }
  return false;
}

// ---- Transitions ---------------------------------------------------------------

void CGameApplication::OpenMainMenu() {
  // The state is set before the next draw, because PresentScreen adds the version line only in the
  // menu state. The menu window is opened before the notices, so that they come in front of it.
  m_State = kMainMenu;
  InvalidateScreen();
  OpenMainMenuWindow();
  // A player's round set that did not read at the start is named in front
  // of the menu, once.
  ShowUnreadableRoundSets(GetScreenWindow());
  // So is a player's copy of an installed file that gave way to it.
  ShowPlayersCopiesPassedOver(GetScreenWindow());
  m_Playfield->SetBackground(nullptr);
  const int32_t round = GetBrickLayoutList().FindOrFail(kMenuRound);
  // Unlike StartNewGame, this call passes true as its last argument, for the round that runs
  // behind the menu.
  m_Playfield->StartGame(round, 1, false, false, false, true);
}

void CGameApplication::GoToMainMenu() {
  // The test keeps a second request from opening the menu again and restarting its round.
  if (m_State != kMainMenu) OpenMainMenu();
}

void CGameApplication::ReturnToMainMenu() {
  if (m_State != kMainMenu) OpenMainMenu();
  // The display is cleared even when the menu was already open, which is the one difference from
  // GoToMainMenu.
  if (m_Display) m_Display->Clear();
}

// Play stops advancing here. When the statistics window closes in this state, HandleMessage opens
// the main menu.
void CGameApplication::EnterBetweenState() { m_State = kBetween; }

void CGameApplication::StartNewGame(uint32_t difficulty, int32_t roundIndex) {
  m_State = kPlaying;
  InvalidateScreen();
  m_Playfield->SetBackground(nullptr);
  m_Playfield->StartGame(roundIndex, difficulty, false, false, false, false);
}

void CGameApplication::ResumeSuspendedGame() {
  // The state is set to playing in advance; if nothing can be resumed, OpenMainMenu sets it to the
  // menu again.
  m_State = kPlaying;
  InvalidateScreen();
  m_Playfield->SetBackground(nullptr);
  // Nothing to resume (none, or one that play could not have left): the
  // main menu.
  if (!m_Playfield->ResumeSuspendedGame()) OpenMainMenu();
}

// ---- Update -------------------------------------------------------------------

bool CGameApplication::IsPlayerButtonDown(int button) const {
  // An empty first slot reads as a button that is not pressed.
  return m_Controllers[0] && m_Controllers[0]->IsButtonDown(button);
}

// The controllers are updated before the state is looked at, so play, pause and the end of a
// playback all react to this update's buttons. The base update comes last.
void CGameApplication::Update(float seconds) {
  RunUpdateStep(UpdateStep::kBeginTiming, seconds);
  RunUpdateStep(UpdateStep::kDeferredCalls, seconds);
  RunUpdateStep(UpdateStep::kCursorAnimation, seconds);
  if (m_CurrentCommercial) RunUpdateStep(UpdateStep::kCommercialCaptions, seconds);
  RunUpdateStep(UpdateStep::kControllers, seconds);
  RunUpdateStep(UpdateStep::kAdvertisement, seconds);
  RunUpdateStep(UpdateStep::kScreenMessage, seconds);
  RunUpdateStep(UpdateStep::kScoreboardDisplay, seconds);
  // The state is read only now, so a deferred call that changed it above takes effect in this same
  // update.
  switch (m_State) {
    case kPlaying:
      RunUpdateStep(UpdateStep::kMusicMix, seconds);
      RunUpdateStep(UpdateStep::kRoundTitleScroll, seconds);
      // An open window replaces the normal playfield update with the paused one, while the music
      // mix and the title scroll go on.
      RunUpdateStep(IsWindowOpen(0) ? UpdateStep::kPlayfieldPaused : UpdateStep::kPlayfield, seconds);
      if (IsDemoPlaying() && (IsPlayerButtonDown(kTimeoutButton) || IsPlayerButtonDown(kShootButton)))
        RunUpdateStep(UpdateStep::kStopPlayback, seconds);
      // A playback stopped just now may have gone back to the main menu.
      if (IsPlayerButtonDown(kTimeoutButton) && m_State != kMainMenu) RunUpdateStep(UpdateStep::kPause, seconds);
      break;
    case kMainMenu:
      RunUpdateStep(UpdateStep::kMenuMusic, seconds);
      RunUpdateStep(UpdateStep::kMenuRound, seconds);
      break;
    // Between games only the common steps before and after this switch run.
    default:
      break;
  }
  RunUpdateStep(UpdateStep::kStatisticsSave, seconds);
  RunUpdateStep(UpdateStep::kMusicMixer, seconds);
  RunUpdateStep(UpdateStep::kBaseUpdate, seconds);
}

void CGameApplication::RunUpdateStep(UpdateStep step, float seconds) {
  switch (step) {
    case UpdateStep::kBeginTiming:
      BeginUpdateTiming();
      break;
    case UpdateStep::kDeferredCalls:
      GetDeferredCallQueue().Tick(seconds);
      break;
    case UpdateStep::kCursorAnimation:
      GetMouse().AnimateCursor(seconds);
      break;
    case UpdateStep::kCommercialCaptions:
      if (m_CurrentCommercial) m_CurrentCommercial->Tick(seconds);
      break;
    case UpdateStep::kControllers: {
      // A binding button that captures holds the root window's input, so
      // nothing in the window tree steps it: it is stepped from here,
      // before the controllers take the keys pressed since the last pump.
      StepControlCapture();
      // Asked once, so that all controllers get the same answer within one update.
      const bool windowOpen = IsWindowOpen(0);
      for (auto& controller : m_Controllers) {
        if (controller) controller->Update(windowOpen);
      }
      break;
    }
    case UpdateStep::kAdvertisement:
      if (m_AdvertisementChannel) m_AdvertisementChannel->Update(seconds);
      break;
    case UpdateStep::kScreenMessage:
      GetScreenMessage().Update(seconds);
      break;
    case UpdateStep::kScoreboardDisplay:
      if (m_Display) m_Display->Update(seconds);
      break;
    case UpdateStep::kMusicMix:
      UpdateMusicMix();
      break;
    case UpdateStep::kRoundTitleScroll:
      ScrollRoundTitle();
      break;
    case UpdateStep::kPlayfieldPaused:
      m_Playfield->UpdateWhilePaused();
      break;
    case UpdateStep::kPlayfield:
    // The menu's round advances by the same call as a game, but without the window test, since the
    // main menu window itself would otherwise hold it still.
    case UpdateStep::kMenuRound:
      m_Playfield->Update(seconds);
      break;
    case UpdateStep::kStopPlayback:
      // The key must not act a second time (as the pause, or in the menu).
      ResetKeyboardAfterPump();
      // The keyboard is reset first, because stopping may already lead back to the main menu,
      // where the same key could be read again.
      CDemoRecorder::GetInstance().StopPlaying();
      break;
    case UpdateStep::kPause:
      GetSoundList().PlayByName("Timeout.wav");
      OpenPauseWindow();
      break;
    case UpdateStep::kMenuMusic:
      // Repeated on each update in the menu, so the menu's song and mix come back after a game
      // without a step of their own.
      SelectMenuMusic();
      break;
    case UpdateStep::kStatisticsSave:
      // Runs in every state, so a save begun in a game is still followed up in the menu.
      PollStatsSaves();
      break;
    case UpdateStep::kMusicMixer:
      CMusicMixer::GetInstance()->Update(seconds);
      break;
    case UpdateStep::kBaseUpdate:
      CGameBase::Update(seconds);
      break;
  }
}

// ---- Music ------------------------------------------------------------------

int32_t CGameApplication::ChooseMusicMix(bool windowOpen, bool shipHasGun, uint32_t ballCount, int32_t speedReading) {
  // The order of the tests decides. An open window wins over everything; then a gun, a second ball
  // or a speed above 120 gives the full mix. With one ball and no gun, 69 gives ambient, 70 to 120
  // medium and 121 full. A reading of 0 is not treated as slow and gives medium.
  if (windowOpen) return CMusicMixer::kAmbientMix;
  if (shipHasGun || ballCount > 1 || speedReading > 120) return CMusicMixer::kFullMix;
  if (speedReading < 70 && speedReading != 0) return CMusicMixer::kAmbientMix;
  return CMusicMixer::kMediumMix;
}

void CGameApplication::UpdateMusicMix() {
  if (IsDemoPlaying()) return;
  // A playback empties the lists and leaves no ship: the mix stays.
  CShipAI* ship = GetShipAI();
  if (!ship) return;
  // Any accessory on the ship counts as a gun. The speed is the scoreboard's reading of the last
  // speed, not the raw value.
  const int32_t mix = ChooseMusicMix(IsWindowOpen(0), ship->GetAccessory() != nullptr, m_Playfield->m_BallList.Count(),
                                     ScoreBoardSpeed(m_Playfield->m_LastSpeed));
  CMusicMixer::GetInstance()->ChangeMix(mix);
}

void CGameApplication::SelectMenuMusic() {
  CMusicMixer* mixer = CMusicMixer::GetInstance();
  // Without the song the menu is silent rather than broken.
  const int32_t song = GetMusicPlayer()->GetList().Find(kMenuSong);
  // A negative index means the song is not in the list. The mixer then keeps its song and only the
  // mix is changed.
  if (song >= 0) mixer->SetSong(CMusicMixer::kAmbientMix, song);
  mixer->ChangeMix(CMusicMixer::kAmbientMix);
}

// ---- The round title -----------------------------------------------------------

void CGameApplication::UpdateRoundTitle() {
  CString number;
  CPlayfield::FormatOneBasedNumber(number, m_Playfield->m_RoundSetIndex);
  CBrickLayout* layout = GetCurrentRoundLayout(*m_Playfield);
  // A missing layout and a round without a name both end in an empty string, and so share the
  // substitute name below.
  CString name = layout ? layout->m_DisplayName.translation : CString();
  if (name.IsEmpty()) name = GetShellText(ShellText::kApplicationRoundWithNoName);
  CString title;
  title.Format("%s %s: %s   ", GetShellText(ShellText::kApplicationRound).GetText(), number.GetText(), name.GetText());

  // The width is that of one copy, trailing spaces included, as it is the distance after which the
  // scroll repeats. It stays 0 without a layout or a font.
  m_RoundTitleWidth = 0;
  if (CScoreBoardLayout* scoreboard = GetScoreBoardLayout()) {
    CFontCatalog& fonts = GetFontList();
    if (CFont* font = fonts.GetCount() > 0 ? fonts.GetItem(scoreboard->m_RoundNameFont) : nullptr)
      m_RoundTitleWidth = font->GetTextWidth(title);
  }
  m_RoundTitleOffset = kRoundTitleStartOffset;
  // The title is stored twice in a row, so the second copy follows while the first scrolls out.
  // The three spaces at the end of each copy keep them apart.
  m_RoundTitle.Format("%s%s", title.GetText(), title.GetText());
}

// Moves by one per call, whatever time has passed. With a width of 200, offset 201 becomes 1,
// which looks the same because the text repeats every 200.
void CGameApplication::ScrollRoundTitle() {
  ++m_RoundTitleOffset;
  if (m_RoundTitleOffset > m_RoundTitleWidth) {
    m_RoundTitleOffset -= m_RoundTitleWidth;
    // One subtraction is not enough when the width is 0: offset 1 stays 1 and is set to 0, so the
    // title rests there.
    if (m_RoundTitleOffset > m_RoundTitleWidth) m_RoundTitleOffset = 0;
  }
}

// ---- Background detail -----------------------------------------------------------

void CGameApplication::SetBackgroundDetailLevel(int32_t level) {
  // The level is kept and written to the settings even if no round is loaded; only the rebuilding
  // below needs a layout.
  m_BackgroundDetailLevel = level;
  WriteIniInt(GetSettingsFile().GetText(), GetSettingsSection().GetText(), kDetailLevelKey, level);
  CBrickLayout* layout = GetCurrentRoundLayout(*m_Playfield);
  if (!layout) return;
  // Both lists are emptied before the theme is applied again, so sprites made for the old level do
  // not stay among the new ones.
  m_Playfield->m_BackgroundSpriteList.DeleteAll();
  m_Playfield->m_ForegroundList.DeleteAll();
  CBrickLayout::ApplyBackgroundTheme(m_Playfield.get(), layout->m_BackgroundType, false);
  InvalidateScreen();
}

// ---- Activation, screen mode, controllers ------------------------------------------

bool CGameApplication::SetActive(bool active) {
  // The playfield pointer is tested because it is null early in construction and late in
  // destruction.
  if (active && m_Playfield) m_Playfield->UpdateWhilePaused();
  const bool changed = CGameBase::SetActive(active);
  // The tiles are marked after the base has switched, and only on a real change with frames
  // already made.
  if (changed && m_FramesCreated) m_ScreenUpdateFrame.InvalidateAll();
  return changed;
}

void CGameApplication::OnScreenModeChanged() {
  CScreenFrame* screen = GetScreenFrame();
  // The frame takes the size and depth of the screen, so this has to run after the mode has
  // changed.
  m_ScreenUpdateFrame.Create(screen->GetWidth(), screen->GetHeight(), screen->GetBitDepth());
  // Computed the same way as in Draw, so the next draw finds no difference and does not invalidate
  // a second time.
  m_LastBufferCount = screen->GetBackBufferCount() + 1;
  m_ScreenUpdateFrame.SetBufferCount(m_LastBufferCount);
  m_ScreenUpdateFrame.InvalidateAll();
}

CPlayerController* CGameApplication::GetPlayerController(int32_t index) {
  // Valid indexes are 0 to 2. Null also stands for an empty slot, so callers must test the result;
  // the controller stays owned by the application.
  return index >= 0 && index < 3 ? m_Controllers[index].get() : nullptr;
}
