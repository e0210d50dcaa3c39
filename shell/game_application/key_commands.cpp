// The application's key commands: the characters no window took.
#include <cstdio>
#include <string>

#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/sound/sound_list.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/playfield.h"
#include "platform/filesystem/fs.h"
#include "shell/commercials/commercial.h"
#include "shell/demo_recorder.h"
#include "shell/game_application/application_shell.h"
#include "shell/game_application/game_application.h"
#include "shell/shell_catalogs.h"
#include "shell/shell_texts.h"
#include "ui/callback_kinds.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

namespace {

constexpr const char kDemoFile[] = "Demo.Demo";
constexpr const char kScreenshotTGA[] = "Vantorel Screen Shot %02d.TGA";
constexpr const char kScreenshotJPEG[] = "Vantorel Screen Shot %02d.jpg";
constexpr float kPlaybackSeconds = 999.0f;
constexpr float kNoticeSeconds = 4.0f;

CDemoRecorder& Recorder() { return CDemoRecorder::GetInstance(); }

void PlaySound(const char* name) { GetSoundList().PlayByName(name); }

}  // namespace

bool CGameApplication::OnCharacterTyped(int character) {
  if (m_Playfield && m_Playfield->OnKeyTyped(static_cast<uint32_t>(character))) return true;
  // Any character that reaches the application ends a demo or commercial.
  if (Recorder().GetState() == CDemoRecorder::kPlaying) {
    Recorder().StopPlaying();
    ResetKeyboardAfterPump();
    return true;
  }

  switch (character) {
    case windowkeys::kF5:
      SetBackgroundDetailLevel(m_BackgroundDetailLevel == 0 ? 2 : m_BackgroundDetailLevel - 1);
      PlaySound("Button Switch.wav");
      break;
    case windowkeys::kF1:
      OpenControlsWindow();
      break;
    case windowkeys::kF6:
    case windowkeys::kF7:
      // Inside the editor the editor's own keys take them first.
      return EnterEditMode();
    case windowkeys::kF10:
    case windowkeys::kF11:
      PlaySound(SaveScreenshot(character == windowkeys::kF10 ? kScreenshotTGA : kScreenshotJPEG, nullptr).IsEmpty()
                    ? "Player Error.wav"
                    : "Score.wav");
      break;
    case windowkeys::kEscape:
      if (m_State != kMainMenu) {
        PlaySound("Timeout.wav");
        OpenPauseWindow();
      }
      break;
    case windowkeys::kF9:
      if (CBrickLayout* layout = GetCurrentRoundLayout(*m_Playfield)) {
        layout->CaptureThumbnail(true, m_ScreenUpdateFrame);
        PlaySound("Score.wav");
      }
      break;
    case '!':
      ToggleRecording();
      break;
    case '#':
    case '@':
      // A playback takes the place of the menu only. In a game it would
      // throw the game away unrecorded, one key from every player's hand,
      // so there the keys do nothing: the player ends the game (Escape,
      // "Abort Game") and plays from the menu. Nor does a playback take
      // the place of a window in front: a pause window and its question
      // would stay over the menu with no game left to act on.
      if (m_State == kPlaying || HasWindowBeforeTheMenu()) break;
      if (character == '#') {
        PlayCommercial();
      } else {
        PlayDemoFile();
      }
      break;
    case '~':
      ResetFrameRates();
      break;
    default:
      break;
  }
  return false;
}

// ---- Screenshots -------------------------------------------------------------------

CString CGameApplication::SaveScreenshot(const char* pattern, CFrame* frame) {
  const CString name = m_Shell->WriteScreenshot(pattern, frame ? frame : &m_ScreenUpdateFrame);
  if (name.IsEmpty()) {
    std::fprintf(stderr, "The screenshot could not be saved\n");
    if (m_Display) m_Display->ShowText(GetShellText(ShellText::kKeysScreenshotNotSaved), 1, kNoticeSeconds, false);
  }
  return name;
}

// ---- Demos and commercials -----------------------------------------------------------

void CGameApplication::StopAndSaveRecording() {
  if (m_Display) m_Display->Clear();
  Recorder().StopRecording();
  // A failed save leaves the demo that was there before as it was, and
  // says the system's reason under "Demo not saved". What stood at the name
  // and was no demo file to save to is moved aside first, said once with
  // where it is kept; the recording then lands at the name.
  platform::ClearLastFileError();
  platform::OwnSaveWay way;
  const bool saved = Recorder().SaveRecording(kDemoFile, FILE_DISK_ONLY, &way);
  // A demo that another hand put there since this run read or saved its
  // own is kept as it was, said the same way.
  const std::string& kept = way.asItWas.name.empty() ? way.aside.name : way.asItWas.name;
  if (!kept.empty()) {
    if (way.asItWas.name.empty())
      std::fprintf(stderr, "%s: %s; it is kept as \"%s\" and the recording is saved at its name\n", kDemoFile,
                   way.refusal.c_str(), kept.c_str());
    else
      std::fprintf(stderr,
                   "%s: it changed since the game read or saved it; the file as it was is kept as \"%s\" and the "
                   "recording is saved at its name\n",
                   kDemoFile, kept.c_str());
    if (m_Display && saved) {
      m_Display->ShowText(GetShellText(ShellText::kKeysDemoSavedOldKept), 1, kNoticeSeconds, false);
      m_Display->AddText(CString(GetFileNamePart(kept.c_str())), 0);
    }
  }
  if (saved) return;
  // The scoreboard has room for the reason alone; the error output says it
  // whole.
  const bool notKept = !way.asItWas.failure.empty();
  const std::string reason =
      way.clear ? platform::LastFileError() : (notKept ? way.asItWas.failure : way.aside.failure);
  const std::string whole =
      way.clear ? reason
      : notKept
          ? "it changed since the game read or saved it, and the file as it was could not be kept beside it: " + reason
          : way.refusal + ", and it could not be moved aside: " + reason;
  std::fprintf(stderr, "The demo could not be saved to \"%s\"%s; the recording is kept until the next one starts\n",
               kDemoFile, whole.empty() ? "" : (" (" + whole + ")").c_str());
  if (m_Display) {
    m_Display->ShowText(GetShellText(ShellText::kKeysDemoNotSaved), 1, kNoticeSeconds, false);
    m_Display->AddText(CString(reason.c_str()), 0);
  }
}

void CGameApplication::ToggleRecording() {
  if (Recorder().GetState() == CDemoRecorder::kRecording) {
    StopAndSaveRecording();
    return;
  }
  if (m_Display) m_Display->ShowText(GetShellText(ShellText::kKeysRecordingDemo), 1, kPlaybackSeconds, true);
  Recorder().StartRecording();
  // The recording begins with the round's background, so a replay shows it.
  if (CBrickLayout* layout = GetCurrentRoundLayout(*m_Playfield))
    CBrickLayout::ApplyBackgroundTheme(m_Playfield.get(), layout->m_BackgroundType, false);
}

void CGameApplication::LeaveMenuForPlayback() {
  // A recording would take the playback in as if it were play.
  if (Recorder().GetState() == CDemoRecorder::kRecording) StopAndSaveRecording();
  if (m_State == kMainMenu) m_State = kBetween;
  CloseMainMenuWindow();
}

void CGameApplication::ShowPlaybackLines() {
  if (!m_Display) return;
  m_Display->ShowText(GetShellText(ShellText::kKeysDemoMode), 1, kPlaybackSeconds, true);
  m_Display->AddText(GetShellText(ShellText::kKeysPressAnyKey), 1);
}

void CGameApplication::SetPlaybackEnd() {
  Recorder().SetEndCallback(MakeCallback(this, &CGameApplication::EndPlayback));
}

void CGameApplication::EndPlayback() {
  ReturnToMainMenu();
  const CString problem = Recorder().TakePlaybackProblem();
  if (!problem.IsEmpty()) ShowRecordingNotPlayed(problem);
}

void CGameApplication::ShowRecordingNotPlayed(const CString& problem) {
  CScreenWindow* root = GetScreenWindow();
  if (!root) return;
  CString text(GetShellText(ShellText::kKeysRecordingNotPlayedIntro).GetText());
  text.AppendText("\n\n");
  text.Append(problem);
  text.AppendText("\n\n");
  text.AppendText(GetShellText(ShellText::kKeysRecordingNotPlayedOutro).GetText());
  root->ShowMessageBox(GetShellText(ShellText::kKeysRecordingNotPlayedTitle).GetText(), text.GetText());
}

void CGameApplication::PlayCommercial() {
  if (Recorder().GetState() == CDemoRecorder::kPlaying) return;
  CCommercialCatalog& commercials = GetCommercialList();
  const uint32_t count = commercials.GetCount();
  // A file that does not read gives no item, and is named.
  CCommercial* commercial = count > 0 ? commercials.GetItem(static_cast<int32_t>(count - 1)) : nullptr;
  const CString problem = commercial ? CString() : commercials.TakeLoadProblem();
  LeaveMenuForPlayback();
  m_State = kPlaying;
  m_Playfield->DeleteAllSprites();
  bool playing = false;
  if (commercial) {
    m_CurrentCommercial = commercial;
    playing = commercial->PlayClips(&m_ScreenUpdateFrame);
  }
  // Without a clip that plays there is nothing to watch: back to the menu.
  if (!playing) {
    ReturnToMainMenu();
    if (!problem.IsEmpty()) {
      std::fprintf(stderr, "%s\n  The commercial is not played.\n", problem.GetText());
      ShowRecordingNotPlayed(problem);
    }
    return;
  }
  ShowPlaybackLines();
  SetPlaybackEnd();
}

void CGameApplication::PlayDemoFile() {
  if (Recorder().GetState() == CDemoRecorder::kPlaying) return;
  LeaveMenuForPlayback();
  ShowPlaybackLines();
  m_State = kPlaying;
  m_Playfield->DeleteAllSprites();
  // The demo lives in the game folder on disk, never in an archive.
  if (!Recorder().PlayFile(&m_ScreenUpdateFrame, kDemoFile, FILE_DISK_ONLY)) {
    ReturnToMainMenu();
    // A demo that is there but was refused (a folder, a pipe, too large) is
    // named; a missing one says nothing, as before.
    const CString problem = Recorder().TakePlaybackProblem();
    if (!problem.IsEmpty()) ShowRecordingNotPlayed(problem);
    return;
  }
  SetPlaybackEnd();
}
