#include "app/entry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/application/game_base.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "platform/clock/time.h"
#include "platform/desktop/dialog.h"
#include "platform/desktop/window.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/profile.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Event;
using platform::EventType;
using platform::MouseButton;
namespace vk = platform::vk;

constexpr int kLeftCtrl = 29;
constexpr int kRightCtrl = 285;

// Every test starts with the window inactive, the pump idle, no screen and
// an empty event queue; the lock file lives in a folder of the test's own.
class Entry : public testing::Test {
 protected:
  void SetUp() override {
    platform::ClearNullEvents();
    platform::SetNullWindowMinimised(false);
    platform::SetNullWindowFailures(false, false);
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    // The application object's start-up writes its settings and probes into
    // the current folder: one of the test's own.
    oldFolder_ = platform::CurrentFolder();
    platform::SetCurrentFolder(runtime_.path());
  }
  void TearDown() override {
    delete GetApplication();
    // WinMain leaves its window to the process's end; the next case (or a
    // death test's child forked from this process) must not find it.
    platform::DestroyGameWindow();
    platform::ClearNullEvents();
    platform::SetCurrentFolder(oldFolder_);
    // WinMain stored its command line with the lower layers, for the
    // process: a later case's screen would take its switches.
    SetCommandLineString("");
  }

  // Pumps with the window active.
  void PumpActive(const std::vector<Event>& events) {
    MainWindowProc(platform::ActivateEvent(true, false));
    platform::QueueNullEvents(events);
    ProcessSystemEvents();
  }

  // Made first and dropped last: the entry's flags, the keyboard and the
  // mouse of this case alone.
  CAppContext app_;
  testsupport::TempDir runtime_;
  std::string oldFolder_;
};

// An application object that records what the entry tells it.
class RecordingApp : public CGameBase {
 public:
  RecordingApp() : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, nullptr, nullptr) {}
  ~RecordingApp() override { ++destroyed; }
  bool IsMainMenuUp() override { return false; }
  bool SetActive(bool active) override {
    activeCalls.push_back(active);
    if (onSetActive) onSetActive();
    return CGameBase::SetActive(active);
  }

  static inline int destroyed = 0;
  std::vector<bool> activeCalls;
  void (*onSetActive)() = nullptr;
};

// ---- Typed characters of special keys ----------------------------------------

TEST_F(Entry, SpecialKeysTranslateToControlCharacters) {
  struct Row {
    int virtualKey;
    int ctrlSlot;  // 0: no Control key held
    int expected;
  };
  const Row rows[] = {
      {vk::Space, 0, 0},          {vk::Delete, 0, 17},        {vk::Prior, 0, 7},
      {vk::Next, 0, 15},          {vk::End, 0, 14},           {vk::Home, 0, 5},
      {vk::Left, 0, 11},          {vk::Up, 0, 6},             {vk::Right, 0, 12},
      {vk::Down, 0, 10},          {vk::Insert, 0, 16},        {vk::F1, 0, 19},
      {vk::F1 + 1, 0, 30},        {vk::F1 + 2, 0, 0},         {vk::F1 + 3, 0, 20},
      {vk::F1 + 4, 0, 2},         {vk::F1 + 5, 0, 28},        {vk::F1 + 6, 0, 21},
      {vk::F1 + 7, 0, 23},        {vk::F1 + 8, 0, 29},        {vk::F1 + 9, 0, 25},
      {vk::F1 + 10, 0, 26},       {vk::F1 + 11, 0, 0},        {vk::Tab, 0, 0},
      {vk::Tab, kLeftCtrl, 9},    {'5', 0, 0},                {'5', kLeftCtrl, '5'},
      {'0', kRightCtrl, '0'},     {'9', kRightCtrl, '9'},     {'A', kLeftCtrl, 0},
      {vk::Numpad0 + 5, kLeftCtrl, 0},  // keypad digits are not digit keys
      {vk::Numpad0 + 9, 0, 0},    {vk::Return, 0, 0},         {vk::Escape, 0, 0},
  };
  for (const Row& row : rows) {
    GetKeyboard().Reset();
    if (row.ctrlSlot) GetKeyboard().OnKeyDown(row.ctrlSlot);
    EXPECT_EQ(TranslateKeyToCharacter(row.virtualKey), row.expected)
        << "virtual key " << row.virtualKey << " ctrl slot " << row.ctrlSlot;
  }
}

TEST_F(Entry, KeypadKeysWithoutNumLockTypeLikeTheCursorKeys) {
  // Keypad 9 and keypad point, as the platform names them with Num Lock off
  // and on (USB usages 97 and 99).
  platform::KeyIdentity pageUp = platform::IdentifyKey(97, 0, false);
  platform::KeyIdentity nine = platform::IdentifyKey(97, 0, true);
  platform::KeyIdentity del = platform::IdentifyKey(99, 0, false);
  EXPECT_EQ(pageUp.key, 73);
  EXPECT_EQ(nine.key, 73);
  PumpActive({platform::KeyDownEvent(pageUp.key, pageUp.virtualKey), platform::KeyUpEvent(pageUp.key, pageUp.virtualKey),
              platform::KeyDownEvent(nine.key, nine.virtualKey), platform::KeyDownEvent(del.key, del.virtualKey)});
  EXPECT_EQ(GetKeyboard().GetCharacter(), 7);
  EXPECT_EQ(GetKeyboard().GetCharacter(), 17);
  EXPECT_EQ(GetKeyboard().GetCharacter(), 0);
}

TEST_F(Entry, PumpQueuesTheSpecialCharacterBeforeTheKeyAndTypedText) {
  PumpActive({
      platform::KeyDownEvent(0x1E, 'A'),  // a letter's key-down types nothing itself
      platform::CharacterEvent('a'),
      platform::KeyDownEvent(329, vk::Prior),
      platform::KeyUpEvent(329, vk::Prior),  // the key-up adds nothing
      platform::KeyDownEvent(kLeftCtrl, vk::Control),
      platform::KeyDownEvent(0x06, '5'),  // Ctrl+5, with the Control key held
      platform::CharacterEvent(0x1E9),    // only the low byte is queued
      platform::SimpleEvent(EventType::ContextMenu),
  });
  std::vector<int> typed;
  while (int c = GetKeyboard().GetCharacter()) typed.push_back(c);
  EXPECT_EQ(typed, (std::vector<int>{'a', 7, '5', 0xE9, 18}));
  EXPECT_TRUE(GetKeyboard().IsKeyDown(0x1E));
  EXPECT_FALSE(GetKeyboard().IsKeyDown(329));
  EXPECT_TRUE(GetKeyboard().IsKeyDown(kLeftCtrl));
}

// ---- Mouse routing -------------------------------------------------------------

TEST_F(Entry, MouseMotionBelowZeroIsClampedPerAxis) {
  struct Row {
    int x, y, wantX, wantY;
  };
  for (const Row& r : {Row{-5, 10, 0, 10}, Row{3, -1, 3, 0}, Row{-32768, -2, 0, 0}, Row{799, 599, 799, 599}}) {
    PumpActive({platform::MouseMoveEvent(r.x, r.y)});
    int x = -1, y = -1;
    GetMouse().GetPositionXY(x, y);
    EXPECT_EQ(x, r.wantX) << r.x << "," << r.y;
    EXPECT_EQ(y, r.wantY) << r.x << "," << r.y;
  }
}

TEST_F(Entry, EachButtonHasItsOwnBit) {
  struct Row {
    MouseButton button;
    int bit;
  };
  const Row rows[] = {{MouseButton::Left, 1},
                      {MouseButton::Right, 2},
                      {MouseButton::Middle, 4},
                      {MouseButton::Extra1, 8},
                      {MouseButton::Extra2, 16}};
  int all = 0;
  for (const Row& r : rows) {
    PumpActive({platform::MouseButtonEvent(r.button, true)});
    all |= r.bit;
    EXPECT_EQ(GetMouse().GetButtons(), all) << "after pressing bit " << r.bit;
  }
  EXPECT_EQ(GetMouse().GetDoubleClicks(), 0);
  // Releasing the second extra button leaves the left button held.
  PumpActive({platform::MouseButtonEvent(MouseButton::Extra2, false)});
  EXPECT_EQ(GetMouse().GetButtons(), 1 | 2 | 4 | 8);
  for (const Row& r : rows) PumpActive({platform::MouseButtonEvent(r.button, false)});
  EXPECT_EQ(GetMouse().GetButtons(), 0);
}

TEST_F(Entry, DoubleClickSetsItsBitAndTheHeldBit) {
  PumpActive({platform::MouseButtonEvent(MouseButton::Left, true), platform::MouseButtonEvent(MouseButton::Left, false),
              platform::MouseButtonEvent(MouseButton::Left, true, true)});
  EXPECT_EQ(GetMouse().GetDoubleClicks(), 1);
  EXPECT_EQ(GetMouse().GetButtons(), 1);
  PumpActive({platform::MouseButtonEvent(MouseButton::Extra2, true, true)});
  EXPECT_EQ(GetMouse().GetDoubleClicks(), 1 | 16);
  EXPECT_EQ(GetMouse().GetButtons(), 1 | 16);
}

TEST_F(Entry, WheelNotchesAccumulate) {
  PumpActive({platform::MouseWheelEvent(1.0f), platform::MouseWheelEvent(1.0f), platform::MouseWheelEvent(0.5f)});
  EXPECT_EQ(GetMouse().TakeWheelClicks(), 2);
  EXPECT_FLOAT_EQ(GetMouse().GetWheel(), 0.5f);
  PumpActive({platform::MouseWheelEvent(-1.0f), platform::MouseWheelEvent(-1.0f)});
  EXPECT_EQ(GetMouse().TakeWheelClicks(), -1);
  EXPECT_FLOAT_EQ(GetMouse().GetWheel(), -0.5f);
}

// ---- The pump ------------------------------------------------------------------

TEST_F(Entry, NestedPumpReturnsAtOnceAndLeavesTheRestToTheOuterCall) {
  auto* app = new RecordingApp;
  static size_t waitingInside;
  static bool busyInside;
  waitingInside = 99;
  app->onSetActive = [] {
    ProcessSystemEvents();
    waitingInside = platform::NullEventsWaiting();
    busyInside = IsPumpBusy();
  };
  platform::QueueNullEvents({platform::ActivateEvent(true, false), platform::CharacterEvent('x'),
                             platform::CharacterEvent('y')});
  ProcessSystemEvents();
  EXPECT_EQ(waitingInside, 2u);  // the nested call took nothing
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(IsPumpBusy());
  EXPECT_EQ(platform::NullEventsWaiting(), 0u);
  EXPECT_EQ(GetKeyboard().GetCharacter(), 'x');
  EXPECT_EQ(GetKeyboard().GetCharacter(), 'y');
}

TEST_F(Entry, InactivePumpSleepsBeforeEveryPoll) {
  // Inactive: three events and the empty poll after them cost four sleeps.
  platform::QueueNullEvents(
      {platform::CharacterEvent('a'), platform::CharacterEvent('b'), platform::MouseMoveEvent(1, 1)});
  uint32_t before = platform::GetTickCount();
  ProcessSystemEvents();
  EXPECT_EQ(platform::GetTickCount() - before, 400u);

  // Active: no sleep at all.
  MainWindowProc(platform::ActivateEvent(true, false));
  platform::QueueNullEvents({platform::CharacterEvent('c')});
  before = platform::GetTickCount();
  ProcessSystemEvents();
  EXPECT_EQ(platform::GetTickCount() - before, 0u);

  // Minimised while sleeping: the pump notices and keeps sleeping.
  platform::SetNullWindowMinimised(true);
  platform::QueueNullEvents({platform::SimpleEvent(EventType::Size), platform::CharacterEvent('d')});
  before = platform::GetTickCount();
  ProcessSystemEvents();
  EXPECT_TRUE(IsWindowMinimised());
  EXPECT_EQ(platform::GetTickCount() - before, 200u);  // Size was taken at once; 'd' and the empty poll slept
}

// ---- Window procedure ------------------------------------------------------------

TEST_F(Entry, ActivationTellsTheApplicationAndResetsTheKeyboard) {
  auto* app = new RecordingApp;
  GetKeyboard().OnKeyDown(57);
  GetKeyboard().PutCharacter('q');
  MainWindowProc(platform::ActivateEvent(true, false));
  EXPECT_TRUE(IsWindowActive());
  EXPECT_FALSE(GetKeyboard().IsKeyDown(57));
  EXPECT_EQ(GetKeyboard().GetCharacter(), 0);

  MainWindowProc(platform::ActivateEvent(true, true));  // active but minimised
  platform::SetNullWindowMinimised(false);
  MainWindowProc(platform::SimpleEvent(EventType::Size));  // restored
  MainWindowProc(platform::ActivateEvent(false, false));
  EXPECT_EQ(app->activeCalls, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(IsWindowActive());
}

class FakeScreen : public ScreenLink {
 public:
  bool IsFullScreen() const override { return fullScreen; }
  void SetFullScreen(bool on) override {
    fullScreen = on;
    ++switches;
  }
  void Flip() override { ++flips; }
  int GetWidth() const override { return 640; }
  int GetHeight() const override { return 480; }

  bool fullScreen = true;
  int switches = 0;
  int flips = 0;
};

TEST_F(Entry, AltEnterSwitchesTheScreenModeAndExposeRepaintsAWindow) {
  FakeScreen screen;
  const Event altEnterUp = platform::KeyUpEvent(28, vk::Return, true);
  MainWindowProc(altEnterUp);  // no screen yet: nothing happens

  SetScreenLink(&screen);
  MainWindowProc(platform::SimpleEvent(EventType::Expose));
  EXPECT_EQ(screen.flips, 0);  // full screen only validates
  MainWindowProc(altEnterUp);
  EXPECT_FALSE(screen.fullScreen);
  MainWindowProc(platform::SimpleEvent(EventType::Expose));
  EXPECT_EQ(screen.flips, 1);
  MainWindowProc(platform::KeyUpEvent(28, vk::Return, false));  // Enter without Alt
  MainWindowProc(platform::KeyDownEvent(28, vk::Return, false, true));  // the key-down switches nothing
  EXPECT_EQ(screen.switches, 1);
  MainWindowProc(altEnterUp);
  EXPECT_TRUE(screen.fullScreen);
  EXPECT_EQ(screen.switches, 2);
}

TEST_F(Entry, CloseDeletesTheApplicationAndExitsWithZero) {
  RecordingApp::destroyed = 0;
  new RecordingApp;
  testsupport::FatalReport report = testsupport::CaptureFatal([] {
    platform::QueueNullEvent(platform::SimpleEvent(EventType::Close));
    ProcessSystemEvents();
  });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, 0);
  EXPECT_EQ(RecordingApp::destroyed, 1);
  EXPECT_EQ(GetApplication(), nullptr);
  EXPECT_TRUE(IsShuttingDown());
  EXPECT_FALSE(IsPumpBusy());
}

// An application whose start-up pumps the events once, as the intro music's
// start does.
class PumpingApp : public RecordingApp {
 public:
  PumpingApp() { ProcessSystemEvents(); }
};

TEST_F(Entry, CloseDuringStartUpEndsWithoutDeletingTheHalfBuiltApplication) {
  RecordingApp::destroyed = 0;
  testsupport::FatalReport report = testsupport::CaptureFatal([] {
    WinMain("", [] () -> CGameBase* {
      platform::QueueNullEvent(platform::SimpleEvent(EventType::Close));
      return new PumpingApp;
    });
  });
  // Deleting the object from inside its own construction would destroy it
  // twice once the construction unwinds (here, through the captured exit):
  // AddressSanitizer would stop the test.
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, 0);
  EXPECT_LE(RecordingApp::destroyed, 1);
  EXPECT_EQ(GetApplication(), nullptr);
  EXPECT_TRUE(IsShuttingDown());
}

// ---- WinMain ---------------------------------------------------------------------

std::vector<bool> g_activeCalls;

TEST_F(Entry, WinMainRunsTheLoopUntilTheWindowCloses) {
  RecordingApp::destroyed = 0;
  g_activeCalls.clear();
  // The application closes the window when it is first made active, as the
  // main menu's exit would.
  platform::QueueNullEvents({platform::CharacterEvent('x'), platform::ActivateEvent(true, false)});
  testsupport::FatalReport report = testsupport::CaptureFatal([] {
    WinMain("/ScreenWidth 1024", [] () -> CGameBase* {
      auto* app = new RecordingApp;
      app->onSetActive = [] {
        g_activeCalls.push_back(IsWindowActive());
        platform::PostCloseMessage();
      };
      return app;
    });
  });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, 0);
  EXPECT_TRUE(report.boxes.empty());
  EXPECT_EQ(RecordingApp::destroyed, 1);
  EXPECT_EQ(g_activeCalls, std::vector<bool>{true});
  EXPECT_STREQ(GetCommandLineString(), "/ScreenWidth 1024");
  EXPECT_STREQ(GetRawCommandLine(), "/ScreenWidth 1024");
  EXPECT_EQ(GetCommandLineInt("/ScreenWidth", 0), 1024);
  EXPECT_TRUE(platform::HasGameWindow());
  // The program's folder became the current one.
  EXPECT_EQ(platform::CurrentFolder() + "/", platform::ExecutableFolder());
}

TEST_F(Entry, WindowFailuresAreFatalWithANonZeroCode) {
  struct Row {
    bool videoFails, windowFails;
    const char* text;
  };
  for (const Row& r : {Row{true, false, "Can't register my game class"}, Row{false, true, "Can't allocate my window"}}) {
    platform::SetNullWindowFailures(r.videoFails, r.windowFails);
    testsupport::FatalReport report = testsupport::CaptureFatal([] { WinMain("", nullptr); });
    EXPECT_TRUE(report.exited) << r.text;
    EXPECT_EQ(report.code, -1) << r.text;
    EXPECT_EQ(report.text, r.text);
    EXPECT_EQ(report.caption, FatalReportCaption("FATAL ERROR").GetText());
    // The lock of this run is still held by the context; the next run of
    // this process takes it afresh.
    CAppContext::Current().m_Entry.instanceLock = platform::HeldInstanceLock();
  }
}

// The lock lives in the folder the game writes to (here the program's own
// folder), whatever the environment: a second process with another runtime
// folder, or none, finds it taken, shows the box and answers -1 without
// opening a window.
TEST_F(Entry, SecondProcessOnTheSameFolderEndsWhileTheFirstHoldsTheLock) {
  platform::HeldInstanceLock first;
  ASSERT_EQ(platform::AcquireSingleInstanceLock(platform::ExecutableFolder(), "QorCurrentlyRunningMutex", &first),
            platform::InstanceLock::Acquired);
  testsupport::TempDir elsewhere;
  for (const char* runtime : {elsewhere.path().c_str(), static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(runtime ? "another runtime folder" : "no runtime folder");
    EXPECT_EXIT(
        {
          if (runtime) setenv("XDG_RUNTIME_DIR", runtime, 1);
          else unsetenv("XDG_RUNTIME_DIR");
          int code = WinMain("", nullptr);
          std::exit(platform::HasGameWindow() ? 1 : code);
        },
        testing::ExitedWithCode(255),
        "Program Already Running: This program is already running.  Switch to its window with your desktop's "
        "window list\\.");
  }
}

// Where the game writes: its own folder when it can and it is not an
// installed one, else the user's data folder laid over it, else nowhere
// (the box and false). Root writes anywhere, so the game folder is made one
// the game must not write by the installed folder's mark, and the data
// folder unwritable by a regular file in its path.
TEST_F(Entry, WritablePlaceIsTheGameFolderElseTheUserDataFolderElseTheBox) {
  testsupport::TempDir game, home;
  const std::string old = platform::CurrentFolder();
  const char* oldDataHome = std::getenv("XDG_DATA_HOME");
  const std::string keptDataHome = oldDataHome ? oldDataHome : "";
  ASSERT_TRUE(platform::SetCurrentFolder(game.path()));
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  CString title;
  GetProductTitle(title);
  const std::string dataFolder = home / ("data/" + std::string(title.GetText()));
  platform::TakeCapturedBoxes();

  const char* oldConfigHome = std::getenv("XDG_CONFIG_HOME");
  const std::string keptConfigHome = oldConfigHome ? oldConfigHome : "";
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  const std::string settingsFolder = platform::FolderOfPath(platform::ProfileFilePath("x"));
  ASSERT_EQ(settingsFolder.rfind(home / "config", 0), 0u) << settingsFolder;
  ASSERT_TRUE(std::filesystem::create_directories(settingsFolder));

  // A writable game folder: nothing changes, nothing is laid over it, and
  // left-overs of cut-short saves of ended processes go from every folder
  // the game writes; a save of this process, under way, and names that
  // only look like a left-over stay.
  const std::string own = std::to_string(getpid());
  struct Leftover {
    std::string path;
    bool removed;
  };
  const std::vector<Leftover> leftovers = {
      {game / ".Stats.dat.~999999999-1.tmp", true},
      {game / "Data/.Round.txt.~999999999-2.tmp", true},
      {game / "Rounds/.Mine.VantorelKV.~999999999-3.tmp", true},
      {game / "Rounds/Old Sets/.Mine.VantorelKV.~999999999-4.tmp", true},
      {settingsFolder + "/.Caskwel Editor.ini.~999999999-5.tmp", true},
      {game / ("Rounds/.Mine.VantorelKV.~" + own + "-6.tmp"), false},
      {game / "Rounds/Mine.VantorelKV.~999999999-7.tmp", false},
      {game / "Rounds/.Mine.VantorelKV.~999999999-8.tmp.keep", false},
      {game / "Rounds/Mine.VantorelKV", false},
  };
  for (const Leftover& l : leftovers) {
    std::filesystem::create_directories(std::filesystem::path(l.path).parent_path());
    std::ofstream(l.path) << "x";
  }
  // A folder (or a file) of the probe's old fixed name is no reason to
  // think the folder unwritable, and stays as it is.
  game.WriteFile("TestDestinationReadibility.txt/keep", "mine");
  game.WriteFile(".TestDestinationReadibility.txt.", "mine");
  EXPECT_TRUE(ProbeWritableFolder());
  EXPECT_EQ(game.ReadFile("TestDestinationReadibility.txt/keep"), "mine");
  EXPECT_EQ(game.ReadFile(".TestDestinationReadibility.txt."), "mine");
  for (const Leftover& l : leftovers) EXPECT_EQ(std::filesystem::exists(l.path), !l.removed) << l.path;
  EXPECT_EQ(platform::WriteOverlayFolder(), "");
  EXPECT_EQ(WritePlaceFolder(), platform::CurrentFolder());
  EXPECT_FALSE(home.Exists("data"));
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());
  // The probe leaves nothing behind.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(game.path())) ++entries;
  EXPECT_EQ(entries, 4u) << "the two of the player's, Data and Rounds";

  // An installed game folder, writable or not (root writes anywhere): the
  // data folder is made and laid over it, and what the game writes lands
  // there; the left-overs of saves go from every folder below it and from
  // the settings folder.
  game.WriteFile(kInstalledMarkerName, "installed");
  const std::vector<Leftover> upper = {
      {dataFolder + "/.Stats.dat.~999999999-1.tmp", true},
      {dataFolder + "/Rounds/.Mine.VantorelKV.~999999999-2.tmp", true},
      {settingsFolder + "/.Caskwel Editor.ini.~999999999-3.tmp", true},
      {dataFolder + "/Rounds/Mine.VantorelKV", false},
  };
  for (const Leftover& l : upper) {
    std::filesystem::create_directories(std::filesystem::path(l.path).parent_path());
    std::ofstream(l.path) << "x";
  }
  EXPECT_TRUE(ProbeWritableFolder());
  EXPECT_EQ(platform::WriteOverlayFolder(), dataFolder);
  EXPECT_EQ(WritePlaceFolder(), dataFolder);
  for (const Leftover& l : upper) EXPECT_EQ(std::filesystem::exists(l.path), !l.removed) << l.path;
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());
  EXPECT_TRUE(platform::ReplaceFileContents("Stats.dat", "stats", 5));
  EXPECT_EQ(home.ReadFile("data/" + std::string(title.GetText()) + "/Stats.dat"), "stats");
  EXPECT_FALSE(game.Exists("Stats.dat"));
  platform::ClearWriteOverlay();

  // Neither can be written: the box names the data folder, nothing is laid
  // over the game folder, and the answer is false.
  setenv("XDG_DATA_HOME", (home / "file/data").c_str(), 1);
  home.WriteFile("file", "a file, not a folder");
  EXPECT_FALSE(ProbeWritableFolder());
  EXPECT_EQ(platform::WriteOverlayFolder(), "");
  std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "Executable path is not writable.  Neither could the game keep its files in \"" +
                               home.path() + "/file/data/" + title.GetText() +
                               "\".  Make that folder writable, or set XDG_DATA_HOME to a folder you can write, and "
                               "start the game again.");

  if (oldDataHome) setenv("XDG_DATA_HOME", keptDataHome.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  if (oldConfigHome) setenv("XDG_CONFIG_HOME", keptConfigHome.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  platform::SetCurrentFolder(old);
}

// No display: one line on stderr with the window system's reason and a
// non-zero code, before any window or box.
TEST_F(Entry, NoDisplayEndsWithOneLineAndANonZeroCode) {
  // A child started afresh: one forked from this process would inherit what
  // earlier cases left for the leak checker, whose report at exit would add
  // lines to stderr.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::SetNullNoDisplay("x11 not available");
  EXPECT_EXIT(
      {
        WinMain("", nullptr);
        std::exit(0);
      },
      testing::ExitedWithCode(255), "^[^\n]*: no display found \\(x11 not available\\)\n$");
  platform::SetNullNoDisplay("");
}

}  // namespace
