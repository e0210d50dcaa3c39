/*
 * Passes gameplay's requests on to the application, the music mixer, the main menu options and the
 * clock, and turns requests from the player screens into started or resumed games. Most methods
 * are one call to the application, which keeps the state; this object holds only a reference to it
 * and so must not outlive it. The completed-game picture is the exception: it runs a slide show of
 * its own, saves a screenshot while the slide is up, and then has everything drawn again.
 */
#include "shell/game_application/application_shell.h"

#include <cstdio>

#include "app/screen/screen_frame.h"
#include "app/screen/slide_show.h"
#include "foundation/files/disk.h"
#include "game/backgrounds/background_definition.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/graphics_catalogs.h"
#include "platform/clock/time.h"
#include "shell/game_application/game_application.h"
#include "shell/game_application/level_editor_link.h"
#include "shell/game_application/start_up/typed_codes.h"
#include "shell/menu/main_menu_options.h"
#include "shell/music/music_mixer.h"

namespace {

constexpr const char kWinScreenPattern[] = "Vantorel Win Screen %02d.jpg";
constexpr float kCompletedGameSlideSeconds = 3.0f;

}  // namespace

// Only the game starter is registered here. The application installs the object as game shell
// itself, after construction.
CApplicationShell::CApplicationShell(CGameApplication& application) : m_Application(application) {
  SetGameStarter(this);
}

CApplicationShell::~CApplicationShell() {
  // The registration is cleared only if it still points here, so a starter installed later by
  // someone else stays in place.
  if (GetGameStarter() == this) SetGameStarter(nullptr);
}

bool CApplicationShell::IsPlaying() { return m_Application.IsPlaying(); }

CPlayerController* CApplicationShell::GetPlayerController(uint32_t index) {
  // The application checks the range, so an index of 3 or more gives null, as does a slot without
  // a controller.
  return m_Application.GetPlayerController(static_cast<int32_t>(index));
}

uint32_t CApplicationShell::GetBackgroundDetailLevel() {
  const int32_t level = m_Application.GetBackgroundDetailLevel();
  // A negative level becomes 0. Cast directly, -1 would turn into 4294967295 and read as an
  // enormous detail level.
  return level < 0 ? 0u : static_cast<uint32_t>(level);
}

void CApplicationShell::InvalidateScreen() { m_Application.InvalidateScreen(); }

void CApplicationShell::OnRoundStarted() { m_Application.UpdateRoundTitle(); }

void CApplicationShell::PlayBackgroundMusic(const CBackgroundDefinition& background) {
  // A background without tracks leaves the mixer's present data alone, so the earlier music
  // carries on.
  if (const CMusicMixerData* tracks = background.m_MusicTracks.Get()) CMusicMixer::GetInstance()->SetMixerData(*tracks);
}

void CApplicationShell::DrawChannelLogo(CFrameInterface& target) {
  CMainMenuOptions::GetInstance().DrawChannelLogo(target);
}

uint32_t CApplicationShell::GetClockMilliseconds() { return platform::GetTickCount(); }

int64_t CApplicationShell::GetTimeNow() { return static_cast<int64_t>(GetCurrentFileTime()); }

// The leading colons pick the free function; without them the method would call itself without
// end.
int32_t CApplicationShell::GetPointsDisplayMultiplier() { return ::GetPointsDisplayMultiplier(); }

void CApplicationShell::StartExtraLifeAnimation() { m_Application.GetScoreBoardFlashes().StartExtraLifeAnimation(); }

void CApplicationShell::StartSpeedChangeAnimation() {
  m_Application.GetScoreBoardFlashes().StartSpeedChangeAnimation();
}

void CApplicationShell::StartRingsAnimation() { m_Application.GetScoreBoardFlashes().StartRingsAnimation(); }

void CApplicationShell::StartRingsThisRoundAnimation() {
  m_Application.GetScoreBoardFlashes().StartRingsThisRoundAnimation();
}

void CApplicationShell::OpenPauseWindow() { m_Application.OpenPauseWindow(); }

CFrame* CApplicationShell::GetScreenUpdateFrame() { return &m_Application.GetScreenUpdateFrame(); }

CString CApplicationShell::SaveScreenshot(const char* pattern, CFrame* frame) {
  return m_Application.SaveScreenshot(pattern, frame);
}

void CApplicationShell::GoToMainMenu() { m_Application.GoToMainMenu(); }

void CApplicationShell::OpenLevelEditor() { OpenLevelEditorThroughLink(); }

void CApplicationShell::EnterBetweenState() { m_Application.EnterBetweenState(); }

void CApplicationShell::OnBackgroundRoundCleared() { m_Application.StartMenuPattern(nullptr); }

void CApplicationShell::StartNewGame(uint32_t difficulty, int32_t roundIndex) {
  m_Application.StartNewGame(difficulty, roundIndex);
}

void CApplicationShell::ResumeSuspendedGame() { m_Application.ResumeSuspendedGame(); }

void CApplicationShell::ShowCompletedGamePicture(const char* frameName, const char* overlayName,
                                                 CStringPairArray& texts) {
  CFrameCatalog& frames = GetFrameList();
  const int32_t frameIndex = frames.VirtualArray_Find(frameName);
  // The name is looked up first because a negative index marks a missing frame, which must not
  // reach GetItem.
  CFrame* frame = frameIndex >= 0 ? frames.GetItem(frameIndex) : nullptr;
  if (!frame) {
    std::fprintf(stderr, "Game completed: the \"Frames\" catalog has no frame \"%s\"\n", frameName);
    return;
  }
  CFrameOverlayCatalog& overlays = GetFrameOverlayList();
  const int32_t overlayIndex = overlays.VirtualArray_Find(overlayName);
  // A missing overlay is no error: the slide is then shown with a null overlay.
  CFrameOverlayOptions* overlay = overlayIndex >= 0 ? overlays.GetItem(overlayIndex) : nullptr;

  CSlideShow show;
  show.m_SlideTime = kCompletedGameSlideSeconds;
  show.ShowFrame(frame, overlay, &texts);
  // The screenshot is taken of the picture the player sees.
  CScreenFrame* screen = GetScreenFrame();
  CFrame& update = m_Application.GetScreenUpdateFrame();
  // The copy is skipped when there is no screen or the screen-update frame has no size yet.
  if (screen && update.GetWidth() > 0) {
    screen->Lock();
    update.BlitAt(*screen, 0, 0, GetBlitTypeList().GetValue(kBlitTypeNormal));
    screen->Unlock();
  }
  // The save has to follow the copy above, since the picture is taken from the screen-update
  // frame.
  m_Application.SaveScreenshot(kWinScreenPattern, nullptr);
  show.WaitForSlideTime();
  // What the slide covered is drawn again.
  m_Application.InvalidateScreen();
  // The copy overwrote the screen-update frame with the slide, so all its tiles are marked as well
  // as the static background.
  m_Application.GetScreenUpdateFrame().InvalidateAll();
}
