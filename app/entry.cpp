#include "app/entry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/app_context.h"
#include "app/application/game_base.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/sound/mixing/sound_device.h"
#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/profiler.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "platform/clock/time.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/profile.h"
#include "platform/host/process.h"

namespace {

constexpr char kInstanceLockName[] = "QorCurrentlyRunningMutex";
constexpr char kAlreadyRunningCaption[] = "Program Already Running";
constexpr char kAlreadyRunningText[] =
    "This program is already running.  Switch to its window with your desktop's window list.";
constexpr char kNoLockCaption[] = "Error";
constexpr char kNoLockText[] =
    "The game cannot make sure that no other copy of it is running over its files: its lock \"%s\" cannot be used "
    "(%s).  Two copies at once would lose each other's saves, so the game does not start.  Remove that lock, and "
    "start the game again.";
// The probe's name begins so; the rest is new each time (MakeTempFile).
constexpr char kProbeFilePrefix[] = ".TestDestinationReadibility.txt.";
constexpr char kNotWritableCaption[] = "Error";
constexpr char kNotWritableText[] =
    "Executable path is not writable.  Neither could the game keep its files in \"%s\".  Make that folder "
    "writable, or set XDG_DATA_HOME to a folder you can write, and start the game again.";
// The data folder below the game folder (MountZipArchives mounts it).
constexpr char kDataFolder[] = "Data";
// The player's own round sets, below the game folder.
constexpr char kRoundsFolder[] = "Rounds";
constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;
constexpr uint32_t kInactiveSleepMs = 100;
// The main loop never waits longer than this between passes.
constexpr float kLongestWaitSeconds = 0.1f;

CAppContext::Entry& State() { return CAppContext::Current().m_Entry; }

// The pump's busy flag for one call; cleared however the call ends.
class PumpBusyScope {
 public:
  PumpBusyScope() { State().pumpBusy = true; }
  ~PumpBusyScope() { State().pumpBusy = false; }
  PumpBusyScope(const PumpBusyScope&) = delete;
  PumpBusyScope& operator=(const PumpBusyScope&) = delete;
};

int ButtonBit(platform::MouseButton button) {
  switch (button) {
    case platform::MouseButton::Left: return CMouse::kLeft;
    case platform::MouseButton::Right: return CMouse::kRight;
    case platform::MouseButton::Middle: return CMouse::kMiddle;
    case platform::MouseButton::Extra1: return CMouse::kExtra1;
    case platform::MouseButton::Extra2: return CMouse::kExtra2;
  }
  return 0;
}

// Feeds the keyboard and the mouse before the window procedure sees the
// event.
void RouteToInput(const platform::Event& e) {
  using platform::EventType;
  CKeyboard& keyboard = GetKeyboard();
  switch (e.type) {
    case EventType::KeyDown:
      keyboard.PutCharacter(TranslateKeyToCharacter(e.virtualKey));
      keyboard.OnKeyDown(e.key);
      break;
    case EventType::KeyUp: keyboard.OnKeyUp(e.key); break;
    case EventType::Character: keyboard.PutCharacter(e.character & 0xFF); break;
    case EventType::ContextMenu: keyboard.PutCharacter(18); break;
    case EventType::MouseMove: GetMouse().UpdatePosition(e.x < 0 ? 0 : e.x, e.y < 0 ? 0 : e.y); break;
    case EventType::MouseButtonDown: {
      int bit = ButtonBit(e.button);
      if (e.doubleClick) GetMouse().AddDoubleClicks(bit);
      GetMouse().PressButtons(bit);
      break;
    }
    case EventType::MouseButtonUp: GetMouse().ReleaseButtons(ButtonBit(e.button)); break;
    case EventType::MouseWheel: GetMouse().AddWheel(e.wheel); break;
    default: break;
  }
}

bool ActiveAndShown() {
  const CAppContext::Entry& state = State();
  return state.windowActive && !state.windowMinimised;
}

void TellApplicationActive() {
  if (CGameBase* app = GetApplication()) app->SetActive(ActiveAndShown());
}

// Alt+Enter: full screen to a window and back.
void SwitchScreenMode() {
  ScreenLink* screen = State().screen;
  if (screen->IsFullScreen()) {
    ApplyWindowedWindowStyle();
    screen->SetFullScreen(false);
  } else {
    ApplyFullScreenWindowStyle();
    screen->SetFullScreen(true);
  }
  TellApplicationActive();
}

[[noreturn]] void ShutDown() {
  // The end is under way: a watch that must force a signal's end says the
  // saves at exit were cut short, not never begun.
  platform::NoteEndUnderWay();
  Sound_StopAllSounds();
  SetShuttingDown();
  // An application object still being built (its start-up pumps the events
  // once) cannot be deleted: the process ends without its tear-down.
  if (CGameBase* app = GetApplication(); app && !State().startingApplication) delete app;
  ClearApplicationPointer();
  // The music refill timer and the audio callback run on threads of their
  // own: they are stopped before exit destroys the mixer they write into
  // (the application's tear-down does this too, but one still starting is
  // not torn down). A second shut-down of the device does nothing.
  GetSoundDevice()->Shutdown();
  platform::ExitProcess(0);
}

// Whether a probe file can be created (and is removed again) in the
// current folder, through the write overlay when one is laid. Its name is
// new each time and made exclusively: nothing already in the folder (a
// folder or a file of the probe's name, the probe of another copy starting
// at the same moment) can answer for the folder.
bool CanCreateProbeFile() {
  const std::string probe = platform::MakeTempFile("", kProbeFilePrefix);
  if (probe.empty()) return false;
  platform::RemoveFile(probe);
  return true;
}

}  // namespace

// ---- Entry -------------------------------------------------------------------

int WinMain(const char* commandLine, StartApplicationFunction startApplication) {
  CAppContext::Entry& state = State();
  state.rawCommandLine = commandLine ? commandLine : "";
  SetCommandLineString(state.rawCommandLine.c_str());
  InternEngineMessageTypes();

  CString title;
  GetProductTitle(title);
  if (!platform::InitVideo()) {
    // No box can show without a display: one line says why.
    const std::string noDisplay = platform::NoDisplayReason();
    if (!noDisplay.empty()) {
      std::fprintf(stderr, "%s: no display found (%s)\n", title.GetText(), noDisplay.c_str());
      std::fflush(stderr);
      platform::ExitProcess(kNoDisplayExitCode);
    }
    ReportFatalDataErrorAndExit("FATAL ERROR", "Can't register my game class");
  }

  // The place the game writes is chosen first: one copy of the game at a
  // time keeps its files there, whatever the environment says, so the lock
  // lives in that folder. A second copy says so before it opens a window.
  SetCurrentDirectoryToProgramFolder();
  if (!ProbeWritableFolder()) return kNotWritableExitCode;
  std::string noLock;
  switch (platform::AcquireSingleInstanceLock(WritePlaceFolder(), kInstanceLockName, &state.instanceLock, &noLock)) {
    case platform::InstanceLock::Acquired: break;
    case platform::InstanceLock::AlreadyRunning: ShowMessageBox(kAlreadyRunningCaption, kAlreadyRunningText); return -1;
    case platform::InstanceLock::Unavailable: {
      // Never unlocked: a second copy over the same files would run beside
      // this one, and the later save of the two would undo the other's.
      CString text;
      text.Format(kNoLockText, platform::InstanceLockPath(WritePlaceFolder(), kInstanceLockName).c_str(),
                  noLock.c_str());
      ShowMessageBox(kNoLockCaption, text.GetText());
      return kNoInstanceLockExitCode;
    }
  }

  if (!platform::CreateGameWindow(title.GetText()))
    ReportFatalDataErrorAndExit("FATAL ERROR", "Can't allocate my window");

  if (startApplication) {
    state.startingApplication = true;
    startApplication();
    state.startingApplication = false;
  }

  if (state.screen && !state.screen->IsFullScreen()) ApplyWindowedWindowStyle();

  for (;;) RunMainLoopPass();
}

void RunMainLoopPass() {
  Profiler_BeginFrame();
  ProcessSystemEvents();
  bool active = ActiveAndShown();
  CGameBase* app = GetApplication();
  if (app) app->SetWindowActive(active);
  float wait = 0.0f;
  if (active && app) wait = app->Tick();
  Profiler_EndFrame();
  // Until the next update is due nothing would run: wait for it (at most
  // one pass of the longest wait) instead of polling again at once.
  if (wait > 0.0f) {
    const float microseconds = std::min(wait, kLongestWaitSeconds) * 1.0e6f;
    platform::SleepMicroseconds(static_cast<uint32_t>(std::ceil(microseconds)));
  }
}

bool ProbeWritableFolder() {
  // Saves cut short by a kill leave their new file beside the old one, in
  // every folder the game writes: the game folder (settings, statistics,
  // screenshots, demos), the data folder (rounds saved with new thumbnails,
  // the picture cache), the player's round sets, and the settings folder
  // in the user's home, which gets the profile writes.
  const std::string settingsFolder = platform::FolderOfPath(platform::ProfileFilePath("x"));
  if (!IsInstalledGameFolder() && CanCreateProbeFile()) {
    platform::RemoveSaveLeftovers("", false);
    platform::RemoveSaveLeftovers(kDataFolder, true);
    platform::RemoveSaveLeftovers(kRoundsFolder, true);
    platform::RemoveSaveLeftovers(settingsFolder, false);
    return true;
  }
  // An installed game (or a folder that cannot be written): its folder is
  // read, and what it writes goes to the user's data folder laid over it.
  CString title;
  GetProductTitle(title);
  const std::string gameFolder = platform::CurrentFolder();
  const std::string dataFolder = platform::UserDataFolder(title.GetText());
  if (platform::SetWriteOverlay(gameFolder, dataFolder)) {
    if (CanCreateProbeFile()) {
      // Everything the game writes lands below the user's data folder.
      platform::RemoveSaveLeftovers(dataFolder, true);
      platform::RemoveSaveLeftovers(settingsFolder, false);
      std::fprintf(stderr, "%s: %s cannot be written: the game keeps what it writes in %s\n", title.GetText(),
                   gameFolder.c_str(), dataFolder.c_str());
      return true;
    }
    platform::ClearWriteOverlay();
  }
  CString text;
  text.Format(kNotWritableText, dataFolder.c_str());
  ShowMessageBox(kNotWritableCaption, text.GetText());
  return false;
}

bool IsInstalledGameFolder() {
  // Looked for on the disk itself: the game folder as installed, never a
  // data folder laid over it.
  platform::FileInfo info;
  return platform::GetFileInfo(platform::CurrentFolder() + "/" + kInstalledMarkerName, &info);
}

std::string WritePlaceFolder() {
  const std::string overlay = platform::WriteOverlayFolder();
  return overlay.empty() ? platform::CurrentFolder() : overlay;
}

const char* GetRawCommandLine() { return State().rawCommandLine.c_str(); }

// ---- Pump and window procedure -------------------------------------------------

void ProcessSystemEvents() {
  CAppContext& context = CAppContext::Current();
  if (context.m_Entry.pumpBusy) return;
  PumpBusyScope busy;
  ProfileScope profile(context.m_Profiler.pump);
  for (;;) {
    platform::Event e;
    bool got;
    if (ActiveAndShown()) {
      got = platform::PollEvent(e);
    } else {
      platform::Sleep(kInactiveSleepMs);
      got = platform::PollEvent(e);
      context.m_Entry.windowMinimised = platform::IsGameWindowMinimised();
    }
    if (!got) break;
    RouteToInput(e);
    MainWindowProc(e);
  }
}

bool IsPumpBusy() { return State().pumpBusy; }

void ClearPressedKeysAfterPump() {
  ProcessSystemEvents();
  GetKeyboard().ClearPressed();
}

void ResetKeyboardAfterPump() {
  CKeyboard& keyboard = GetKeyboard();
  ProcessSystemEvents();
  keyboard.ClearPressed();
  ProcessSystemEvents();
  keyboard.ClearHeld();
  ProcessSystemEvents();
  keyboard.ClearTypedCharacters();
}

void MainWindowProc(const platform::Event& e) {
  using platform::EventType;
  switch (e.type) {
    case EventType::Close: ShutDown();
    case EventType::Size:
      State().windowMinimised = platform::IsGameWindowMinimised();
      TellApplicationActive();
      break;
    case EventType::Activate:
      State().windowActive = e.active;
      State().windowMinimised = e.minimised;
      if (CGameBase* app = GetApplication()) {
        app->SetActive(ActiveAndShown());
        GetKeyboard().Reset();
        GetKeyboard().ClearPressed();
        GetKeyboard().ClearHeld();
        app->ResetFrameRates();
      }
      break;
    case EventType::Expose:
      if (ScreenLink* screen = State().screen; screen && !screen->IsFullScreen()) screen->Flip();
      break;
    case EventType::KeyUp:
      if (e.system && e.virtualKey == platform::vk::Return && State().screen) SwitchScreenMode();
      break;
    default: break;
  }
}

int TranslateKeyToCharacter(int virtualKey) {
  namespace vk = platform::vk;
  const CKeyboard& keyboard = GetKeyboard();
  bool control = keyboard.IsKeyDown(29) || keyboard.IsKeyDown(285);
  switch (virtualKey) {
    case vk::Tab: return control ? 9 : 0;
    case vk::Prior: return 7;
    case vk::Next: return 15;
    case vk::End: return 14;
    case vk::Home: return 5;
    case vk::Left: return 11;
    case vk::Up: return 6;
    case vk::Right: return 12;
    case vk::Down: return 10;
    case vk::Insert: return 16;
    case vk::Delete: return 17;
    case vk::F1: return 19;
    case vk::F1 + 1: return 30;
    case vk::F1 + 3: return 20;
    case vk::F1 + 4: return 2;
    case vk::F1 + 5: return 28;
    case vk::F1 + 6: return 21;
    case vk::F1 + 7: return 23;
    case vk::F1 + 8: return 29;
    case vk::F1 + 9: return 25;
    case vk::F1 + 10: return 26;
    default: break;
  }
  if (control && virtualKey >= vk::Digit0 && virtualKey <= vk::Digit0 + 9) return virtualKey;
  return 0;
}

void ApplyFullScreenWindowStyle() { platform::ApplyFullScreenStyle(); }

void ApplyWindowedWindowStyle() {
  const ScreenLink* screen = State().screen;
  int width = screen ? screen->GetWidth() : kGameWidth;
  int height = screen ? screen->GetHeight() : kGameHeight;
  platform::ApplyWindowedStyle(width, height);
}

bool IsWindowActive() { return State().windowActive; }
bool IsWindowMinimised() { return State().windowMinimised; }

void SetScreenLink(ScreenLink* screen) { State().screen = screen; }
ScreenLink* GetScreenLink() { return State().screen; }
