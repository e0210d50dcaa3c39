#include "app/application/game_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/application/window_toolkit.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_player.h"
#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/settings.h"
#include "foundation/system/system.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_context.h"
#include "platform/clock/time.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/host/cpu.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "tests/app/application/test_application.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/zip_fixture.h"

namespace {

using apptest::ScopedAppFolder;
using apptest::TestApplication;

constexpr uint64_t kUnitsPerSecond = 10000000;  // the performance counter's
constexpr float kStep = CGameBase::kGameStep;

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Counts what the time step runs.
class CountingApplication : public TestApplication {
 public:
  void Update(float seconds) override {
    steps.push_back(seconds);
    TestApplication::Update(seconds);
  }
  bool Draw() override {
    ++draws;
    return TestApplication::Draw();
  }
  // The updates and draws of one pass after `units` of the clock.
  void Pass(uint64_t units) {
    steps.clear();
    draws = 0;
    platform::AdvanceFakeClockUnits(units);
    answer = Tick();
  }

  std::vector<float> steps;
  int draws = 0;
  float answer = 0.0f;
};

class GameBaseTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::ResetNullScreen();
    platform::ClearNullEvents();
    // Each case's start-up lists the fonts of its own folder.
    CGraphicsContext::Current().m_Registries.fontFilesListed = false;
    // As in the screen tests, blits stay "Normal" at every brightness.
    SetScreenBlitTypeSource(nullptr);
  }
  const char* Settings() const { return GetSettingsFile().GetText(); }

  // Made first and dropped last: the application pointer, the flags, the
  // screen, the sound device and the toolkit's link of this case alone.
  CAppContext app_;
  ScopedAppFolder folder_;
};

// ---- The fixed time step --------------------------------------------------------

TEST_F(GameBaseTest, TickRunsWholeStepsAndCarriesTheRest) {
  CountingApplication app;

  // The first pass counts as the largest elapsed time: five whole steps.
  app.Pass(0);
  EXPECT_EQ(app.steps, std::vector<float>(5, kStep));
  EXPECT_EQ(app.draws, 1);
  EXPECT_LT(app.GetLeftover(), 1e-6f);

  // 10 ms: nothing runs and the time carries to the next pass, whose wait
  // answer is the time still missing for a step.
  app.Pass(kUnitsPerSecond / 100);
  EXPECT_TRUE(app.steps.empty());
  EXPECT_EQ(app.draws, 0);
  EXPECT_NEAR(app.GetLeftover(), 0.010f, 1e-6f);
  EXPECT_NEAR(app.answer, kStep - 0.010f, 1e-6f);
  app.Pass(kUnitsPerSecond / 100);  // 20 ms together: one step
  EXPECT_EQ(app.steps, std::vector<float>{kStep});
  EXPECT_EQ(app.draws, 1);
  EXPECT_NEAR(app.GetLeftover(), 0.020f - kStep, 1e-6f);

  // Passes every 1/60 s: one update and one draw each.
  app.Pass(kUnitsPerSecond / 60);  // settles the leftover
  for (int i = 0; i < 30; ++i) {
    app.Pass(kUnitsPerSecond / 60 + 1);
    EXPECT_EQ(app.steps.size(), 1u) << i;
    EXPECT_EQ(app.draws, 1) << i;
  }
  // Passes every 1/30 s (rounded up to the clock's unit): two and one.
  for (int i = 0; i < 30; ++i) {
    app.Pass(kUnitsPerSecond / 30 + 1);
    EXPECT_EQ(app.steps.size(), 2u) << i;
    EXPECT_EQ(app.draws, 1) << i;
  }

  // A pause of 5 s runs exactly five updates of one step and drops the rest.
  const double before = app.GetGameTime();
  const uint32_t updates = app.GetUpdateCount();
  app.Pass(5 * kUnitsPerSecond);
  EXPECT_EQ(app.steps, std::vector<float>(5, kStep));
  EXPECT_EQ(app.draws, 1);
  EXPECT_EQ(app.GetUpdateCount(), updates + 5);
  EXPECT_NEAR(app.GetGameTime() - before, 5.0 * kStep, 1e-6);
  EXPECT_LT(app.GetLeftover(), 1e-6f);
  EXPECT_EQ(app.GetDrawCount(), static_cast<uint32_t>(1 + 1 + 1 + 30 + 30 + 1));
}

TEST_F(GameBaseTest, MainLoopWaitsForTheNextUpdateInsteadOfSpinning) {
  CountingApplication app;
  MainWindowProc(platform::ActivateEvent(true, false));
  const uint64_t start = platform::GetPerformanceCounter();
  for (int pass = 0; pass < 120; ++pass) RunMainLoopPass();
  // Every pass after the first found one step due: no pass was idle, and
  // the clock moved by about the time the updates covered.
  EXPECT_EQ(app.GetDrawCount(), 120u);
  EXPECT_EQ(app.GetUpdateCount(), 5u + 119u);
  const double seconds = static_cast<double>(platform::GetPerformanceCounter() - start) / kUnitsPerSecond;
  EXPECT_NEAR(seconds, 120.0 / 60.0, 0.01);
  EXPECT_TRUE(app.IsWindowActive());

  // An inactive window does not tick, so nothing is waited for either.
  MainWindowProc(platform::ActivateEvent(false, false));
  const uint32_t draws = app.GetDrawCount();
  RunMainLoopPass();
  EXPECT_EQ(app.GetDrawCount(), draws);
  EXPECT_FALSE(app.IsWindowActive());
}

// ---- Start-up and shut-down -----------------------------------------------------

TEST_F(GameBaseTest, StartUpReadsItsSettingsBeforeTheScreenAndSetsEverythingUp) {
  const testsupport::TempDir& dir = folder_.dir();
  // The settings file the start-up chooses in a writable folder.
  dir.WriteFile("Caskwel Tessaline.CFG",
                "[Options]\r\nScreen Width=640\r\nScreen Height=480\r\nDisplay FPS=1\r\nScreen Brightness=1.5\r\n");
  // The data folder: music with the intro track, and a main archive.
  dir.WriteFile("Data/Music/Intro.wav", soundfix::PcmWave(1, 22050, 16, std::string(4000, '\0')));
  testsupport::MakeZip(dir, "Data.ZIP", {{"Readme.txt", "data"}});
  SetCommandLineString("/ScreenWidth 1024 /ScreenHeight 768");

  {
    TestApplication app(nullptr, "intro.WAV");
    EXPECT_EQ(GetApplication(), &app);
    EXPECT_STREQ(Settings(), GetSettingsFileName("Caskwel Tessaline", true).GetText());
    EXPECT_FALSE(dir.Exists("TestSave.dat"));
    EXPECT_TRUE(ZipArchivesMounted());
    // The screen: the switches' size; the settings keep their own.
    ASSERT_TRUE(IsScreenCreated());
    EXPECT_EQ(GetScreenFrame()->GetWidth(), 1024);
    EXPECT_EQ(GetScreenFrame()->GetHeight(), 768);
    EXPECT_EQ(ReadIniInt(Settings(), "Options", "Screen Width", 0), 640);
    EXPECT_EQ(GetScreenBitDepth(), 16);
    EXPECT_FLOAT_EQ(GetScreenFrame()->GetBrightness(), 1.5f);
    EXPECT_EQ(ReadIniInt(Settings(), "Options", "Screen Height", 0), 480);
    EXPECT_FALSE(GetMouse().IsCursorVisible());
    // The intro track, asked for by a name of other letter case, plays at
    // once in a writable folder.
    EXPECT_TRUE(GetMusicPlayer()->IsEnabled());
    EXPECT_TRUE(GetMusicPlayer()->GetStream().IsPlaying());
    ASSERT_NE(GetMusicPlayer()->GetList().GetLastPlayed(), nullptr);
    EXPECT_NE(std::string(GetMusicPlayer()->GetList().GetLastPlayed()).find("Intro.wav"), std::string::npos);
    EXPECT_TRUE(app.GetDisplayFPS());
    EXPECT_TRUE(app.GetShowOverlaysInEditor());
    // The C runtime's generator was seeded with 34695.
    const int drawn = std::rand();
    std::srand(34695);
    EXPECT_EQ(drawn, std::rand());

    app.SetDisplayFPS(false);
    EXPECT_EQ(ReadIniInt(Settings(), "Options", "Display FPS", 9), 0);
  }
  EXPECT_EQ(GetApplication(), nullptr);
  EXPECT_TRUE(IsShuttingDown());
  EXPECT_FALSE(ZipArchivesMounted());
  SetCommandLineString("");
}

// The intro is asked for at the start-up, and the loading that follows holds
// the main thread for as long as it takes, with no pass of the main loop:
// the track is opened off the main thread, yet it is playing when the
// start-up returns and the audio device hears it over the loading.
TEST_F(GameBaseTest, TheIntroAskedForAtTheStartIsHeardOverTheLoading) {
  const testsupport::TempDir& dir = folder_.dir();
  dir.WriteFile("Data/Music/Intro.wav",
                soundfix::PcmWave(2, 44100, 16, soundfix::Bytes16(soundfix::Tone(44100, 2, 44100, 440))));
  TestApplication app(nullptr, "Intro.wav");
  ASSERT_TRUE(GetMusicPlayer()->GetStream().HasState());

  // About half a second of what the device plays, the refill timer firing
  // as it would, and nothing of the main loop.
  constexpr uint32_t kFrames = 1024;
  std::vector<int16_t> heard;
  for (int period = 0; period < 20; ++period) {
    platform::FireNullTimers();
    std::vector<int16_t> out(2 * kFrames);
    platform::PullAudio(out.data(), kFrames);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  const auto sounding = std::count_if(heard.begin(), heard.end(), [](int16_t s) { return s != 0; });
  EXPECT_GT(static_cast<size_t>(sounding), heard.size() / 2) << "of " << heard.size() << " samples";
  EXPECT_NE(std::string(GetMusicPlayer()->GetStream().GetTrackName().GetText()).find("Intro.wav"), std::string::npos);
}

// An intro that does not open silences the player before the loading, as a
// failed start does: the menu's music, which takes its volume, stays silent
// too.
TEST_F(GameBaseTest, AnIntroThatDoesNotOpenSilencesThePlayerAtTheStart) {
  folder_.dir().WriteFile("Data/Music/Intro.wav", "no sound at all");
  TestApplication app(nullptr, "Intro.wav");
  EXPECT_EQ(GetMusicPlayer()->m_volume, -3333);
  EXPECT_FALSE(GetMusicPlayer()->GetStream().IsPlaying());
}

TEST_F(GameBaseTest, AScreenModeTheDisplayLacksIsFatal) {
  platform::SetNullDisplaySizes({{640, 480}});
  testsupport::FatalReport report = testsupport::CaptureFatal([] { TestApplication app; });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_EQ(report.caption, FatalReportCaption("FATAL ERROR").GetText());
  EXPECT_EQ(report.text, "Couldn't set resolution");
}

std::vector<std::string> g_events;

class Queued : public CReleasable {
 public:
  explicit Queued(std::string name) : m_Name(std::move(name)) {}
  ~Queued() override { g_events.push_back("delete " + m_Name); }
  void Release() override { g_events.push_back("release " + m_Name); }

 private:
  std::string m_Name;
};

std::string MountedText() { return ZipArchivesMounted() ? " (archives mounted)" : " (archives gone)"; }

void RecordSoundShutdown() { g_events.push_back("sound shutdown callbacks" + MountedText()); }

// A toolkit that records what the application base asks of it.
class RecordingToolkit : public WindowToolkitLink {
 public:
  void SetDefaults(CFont* font, CFrameCatalog* frames, CFrameCatalog* textures) override {
    defaultFont = font;
    frameCatalog = frames;
  }
  CScreenWindow* CreateScreenWindow(CFrameInterface* frame, CFont* font) override {
    drawingFrame = frame;
    return reinterpret_cast<CScreenWindow*>(&root);
  }
  void DestroyScreenWindow(CScreenWindow* window) override {
    g_events.push_back("root window deleted" + MountedText());
  }
  void Update(CScreenWindow*, float seconds) override { updates.push_back(seconds); }
  void Draw(CScreenWindow*) override { ++draws; }
  bool HasOpenWindow(CScreenWindow*) override { return open; }
  bool GetFrontChildOpacity(CScreenWindow*, float* value) override {
    *value = opacity;
    return hasFrontChild;
  }
  void OpenPopup(CScreenWindow*, CJWindow* window, int placement) override { placements.push_back(placement); }

  int root = 0;
  CFont* defaultFont = nullptr;
  CFrameCatalog* frameCatalog = nullptr;
  CFrameInterface* drawingFrame = nullptr;
  std::vector<float> updates;
  int draws = 0;
  bool open = false;
  bool hasFrontChild = false;
  float opacity = 0.0f;
  std::vector<int> placements;
};

TEST_F(GameBaseTest, UpdateEmptiesTheQueueAndShutDownRunsInOrder) {
  testsupport::MakeZip(folder_.dir(), "Data.ZIP", {{"Readme.txt", "data"}});
  RecordingToolkit toolkit;
  SetWindowToolkitLink(&toolkit);
  g_events.clear();
  {
    TestApplication app;
    app.InitWindowSystem(GetScreenFrame(), nullptr, nullptr, nullptr, nullptr);
    GetSoundDevice()->AddShutdownCallback(&RecordSoundShutdown);

    // The queue empties at the next update from the front: release, delete.
    app.QueueForDeletion(new Queued("a"));
    app.QueueForDeletion(new Queued("b"));
    app.Update(kStep);
    EXPECT_EQ(g_events, (std::vector<std::string>{"release a", "delete a", "release b", "delete b"}));
    EXPECT_EQ(toolkit.updates, std::vector<float>{kStep});
    EXPECT_EQ(app.GetDeletionQueueLength(), 0u);

    // What is still queued at the end is deleted first, the last first and
    // without a release; then the sound callbacks while the archives are
    // still mounted, and the root window after they are gone.
    g_events.clear();
    app.QueueForDeletion(new Queued("c"));
    app.QueueForDeletion(new Queued("d"));
  }
  EXPECT_EQ(g_events, (std::vector<std::string>{"delete d", "delete c", "sound shutdown callbacks (archives mounted)",
                                                "root window deleted (archives gone)"}));
  EXPECT_EQ(GetApplication(), nullptr);
}

TEST_F(GameBaseTest, OnlyAWholeRemoveArgumentEndsTheProgram) {
  const struct {
    const char* line;
    bool ends;
  } cases[] = {
      {"REMOVE", true},
      {"/NoJPEG REMOVE /exit", true},
      {"\"REMOVE\"", true},
      {"/Folder=C:\\REMOVED", false},
      {"\"My REMOVE Folder\"", false},
      {"remove", false},
      {"XREMOVE", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasRemoveArgument(c.line), c.ends) << c.line;

  // Ending: code 0, and nothing else happens, not even the settings probe.
  SetCommandLineString("/x REMOVE");
  testsupport::FatalReport report = testsupport::CaptureFatal([] { TestApplication app; });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, 0);
  EXPECT_TRUE(report.boxes.empty());
  EXPECT_EQ(GetApplication(), nullptr);
  EXPECT_FALSE(IsScreenCreated());
  EXPECT_FALSE(folder_.dir().Exists("Caskwel Tessaline.CFG"));
  SetCommandLineString("");
}

// ---- Activation, listeners and windows --------------------------------------------

class ListeningApplication : public TestApplication {
 public:
  void OnProgrammingError(const CString& text) override { notices.push_back("error: " + std::string(text.GetText())); }
  void OnBlitWarning(const CString& text) override { notices.push_back("warning: " + std::string(text.GetText())); }
  std::vector<std::string> notices;
  bool OnCharacterTyped(int character) override {
    typed.push_back(character);
    return character == 'y';
  }
  bool HandleMessage(CMessage& message) override {
    ++messages;
    return false;
  }
  std::vector<int> typed;
  int messages = 0;
};

TEST_F(GameBaseTest, SetActiveChangesOnlyOnANewValue) {
  TestApplication app;
  EXPECT_TRUE(app.IsActive());
  GetKeyboard().OnKeyDown(57);
  EXPECT_FALSE(app.SetActive(true));
  EXPECT_TRUE(GetKeyboard().IsKeyDown(57)) << "the same value changes nothing";

  EXPECT_TRUE(app.SetActive(false));
  EXPECT_FALSE(GetKeyboard().IsKeyDown(57));
  EXPECT_TRUE(GetMouse().IsInSystemCursorMode());
  EXPECT_FALSE(app.SetActive(false));
  EXPECT_TRUE(app.SetActive(true));
  EXPECT_FALSE(GetMouse().IsInSystemCursorMode());
}

TEST_F(GameBaseTest, BroadcastsReachTheListenersAndTheApplication) {
  ListeningApplication app;
  CCharacterTypedMessage n('n');
  CCharacterTypedMessage y('y');
  EXPECT_FALSE(BroadcastMessage(n));
  EXPECT_TRUE(BroadcastMessage(y));
  EXPECT_EQ(app.typed, (std::vector<int>{'n', 'y'}));
  // A sound request is taken whether or not the sound exists.
  CPlaySoundMessage sound(CString("UI/Button Action.wav"));
  EXPECT_TRUE(BroadcastMessage(sound));
  EXPECT_EQ(app.messages, 3);
  EXPECT_EQ(app.typed.size(), 2u);
}

TEST_F(GameBaseTest, NoticesReachTheRunningApplication) {
  NotifyApplicationProgrammingError("lost");  // no application: nothing happens
  {
    ListeningApplication app;
    NotifyApplicationProgrammingError("bad key");
    NotifyApplicationBlitWarning("no routine");
    NotifyApplicationBlitWarning(nullptr);
    EXPECT_EQ(app.notices, (std::vector<std::string>{"error: bad key", "warning: no routine", "warning: "}));
  }
  NotifyApplicationBlitWarning("gone");
}

TEST_F(GameBaseTest, UsageMarksOfEveryCatalogAreCleared) {
  folder_.dir().WriteFile("Data/Resources/Logo.tga", "");
  TestApplication app;
  const int32_t logo = GetFrameList().VirtualArray_Find("Logo");
  ASSERT_GE(logo, 0);
  GetFrameList().SetItemMark(static_cast<uint32_t>(logo), true);
  ASSERT_TRUE(GetFrameList().GetItemMark(static_cast<uint32_t>(logo)));
  app.ClearCatalogUsageMarks();
  EXPECT_FALSE(GetFrameList().GetItemMark(static_cast<uint32_t>(logo)));
}

TEST_F(GameBaseTest, WindowCountsAndTheRootWindowQuestions) {
  RecordingToolkit toolkit;  // outlives the application, which deletes its root window
  TestApplication app;
  // Without a toolkit there is no window to ask about.
  EXPECT_FALSE(app.IsWindowOpen(0));
  app.AddWindowCount(true);
  EXPECT_TRUE(app.IsWindowCountBlocking());
  app.RemoveWindowCount(true);
  EXPECT_FALSE(app.IsWindowCountBlocking());
  app.AddWindowCount(false);
  EXPECT_TRUE(app.IsWindowCountBlocking());
  EXPECT_EQ(app.GetWindowCount(false), 1);
  app.RemoveWindowCount(false);

  SetWindowToolkitLink(&toolkit);
  CFont* font = reinterpret_cast<CFont*>(&toolkit);  // never used as a font here
  app.InitWindowSystem(nullptr, nullptr, nullptr, font, nullptr);
  EXPECT_EQ(app.GetFPSFont(), font);
  EXPECT_EQ(toolkit.defaultFont, font);
  EXPECT_EQ(app.GetScreenWindow(), nullptr);
  app.InitWindowSystem(GetScreenFrame(), nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(app.GetScreenWindow(), nullptr);
  EXPECT_EQ(toolkit.drawingFrame, GetScreenFrame());

  toolkit.open = true;
  EXPECT_TRUE(app.IsWindowOpen(0));
  const struct {
    bool front;
    float opacity;
    bool open;
  } fronts[] = {{false, 1.0f, false}, {true, 0.333f, false}, {true, 0.34f, true}};
  for (const auto& f : fronts) {
    toolkit.hasFrontChild = f.front;
    toolkit.opacity = f.opacity;
    EXPECT_EQ(app.IsWindowOpen(1), f.open) << f.front << " " << f.opacity;
  }
  EXPECT_FALSE(app.IsWindowOpen(2));
  app.OpenWindow(nullptr, true);
  app.OpenWindow(nullptr, false);
  EXPECT_EQ(toolkit.placements, (std::vector<int>{6, 0}));
  app.DrawJWindows();
  EXPECT_EQ(toolkit.draws, 1);
}

// ---- The FPS line -----------------------------------------------------------------

TEST_F(GameBaseTest, FpsLineFormatFactorAndColourRule) {
  EXPECT_STREQ(FormatFpsLine(60.0f, 1234.56f, 5.0f, 59.94f).GetText(),
               "U:60.0 D:1234.6 P:5.0 A:59.9 FPS");

  const struct {
    unsigned family, model, stepping;
    float factor;
  } rows[] = {{5, 2, 4, 0.37593985f}, {6, 8, 1, 2.8195488f}, {6, 8, 3, 2.8195488f}, {6, 8, 2, 1.0f},
              {15, 2, 9, 11.552631f}, {25, 33, 0, 1.0f}};
  for (const auto& r : rows)
    EXPECT_FLOAT_EQ(ProcessorFpsFactor(r.family, r.model, r.stepping), r.factor) << r.family << "/" << r.model;

  struct Case {
    float pass, factor;
    uint32_t blink;
    uint8_t red, green, blue;
  };
  const Case cases[] = {
      {30.0f, 1.0f, 0, 0, 0, 1},     // fast enough: the dark blue
      {25.0f, 1.0f, 0, 127, 0, 0},   // (30 - 25) x 255 / 10 = 127.5, truncated
      {20.0f, 1.0f, 1, 255, 0, 0},   // at the lower threshold, still the red ramp
      {19.9f, 1.0f, 1, 255, 255, 0}, // below: yellow on odd draws...
      {19.9f, 1.0f, 2, 255, 0, 0},   // ...and red on even ones
      {50.0f, 2.0f, 0, 127, 0, 0},   // the thresholds scale with the factor
      {60.0f, 2.0f, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const Color colour = FpsBackgroundColor(c.pass, c.factor, c.blink);
    EXPECT_EQ(colour.red, c.red) << c.pass << " " << c.factor;
    EXPECT_EQ(colour.green, c.green) << c.pass << " " << c.factor;
    EXPECT_EQ(colour.blue, c.blue) << c.pass << " " << c.factor;
    EXPECT_EQ(colour.alpha, 255);
  }
}

// The value of a pixel of the last presented 16-bit picture.
uint16_t Shown16(int x, int y) {
  const platform::NullScreenRecord& record = platform::GetNullScreenRecord();
  uint16_t value = 0;
  std::memcpy(&value, record.lastPicture.data() + (static_cast<size_t>(y) * record.width + x) * 2, 2);
  return value;
}

TEST_F(GameBaseTest, FpsLineIsDrawnCentredOnItsBackgroundOnceTheMetersKnowARate) {
  const std::string sans = ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(sans.empty()) << "fonts-dejavu-core is not installed";
  folder_.dir().WriteFile("Data/Resources/!default.ttf", sans);
  SetUpBlitTypes();
  CountingApplication app;
  app.LoadResources(nullptr);  // the colour tables the glyphs blend with
  app.SetWindowActive(true);
  CFont font;
  font.ResetToDefaults();
  app.InitWindowSystem(nullptr, nullptr, nullptr, &font, nullptr);
  ASSERT_EQ(app.GetFPSFont(), &font);

  // Draws 1/25 s apart: the pass meter reads 25 per second, in the red ramp
  // for a processor factor of 1 (this machine's, as no current processor is
  // in the factor table).
  ASSERT_FLOAT_EQ(ProcessorFpsFactor(platform::GetCPUInfo().GetFamily(), platform::GetCPUInfo().GetModel(),
                                     platform::GetCPUInfo().GetStepping()),
                  1.0f);
  auto drawFor = [&](int draws) {
    for (int i = 0; i < draws; ++i) {
      platform::AdvanceFakeClockUnits(kUnitsPerSecond / 25);
      app.Draw();
    }
  };
  app.SetDisplayFPS(false);
  drawFor(40);
  EXPECT_EQ(Shown16(400, 1), 0) << "no line while \"Display FPS\" is off";

  app.SetDisplayFPS(true);
  drawFor(1);
  const CString line = FormatFpsLine(0.0f, 25.0f, 25.0f, 25.0f);
  const int32_t width = font.GetCharWidth('X') * line.GetLength();
  const int32_t left = 400 - width / 2;
  const int32_t right = 400 + width / 2;
  const uint16_t red127 = Color(127, 0, 0, 255).packed;  // (30 - 25) x 255 / 10 = 127
  for (int y : {0, font.GetPointSize() - 1}) {
    EXPECT_EQ(Shown16(left, y), red127) << y;
    EXPECT_EQ(Shown16(right - 1, y), red127) << y;
    EXPECT_EQ(Shown16(left - 1, y), 0) << y;
    EXPECT_EQ(Shown16(right, y), 0) << y;
  }
  EXPECT_EQ(Shown16(left, font.GetPointSize()), 0);
}

TEST_F(GameBaseTest, DrawPresentsOnlyWhileTheWindowIsActive) {
  CountingApplication app;
  app.SetWindowActive(false);
  const int presents = platform::GetNullScreenRecord().presents;
  EXPECT_FALSE(app.Draw());
  EXPECT_EQ(platform::GetNullScreenRecord().presents, presents);
  app.SetWindowActive(true);
  EXPECT_TRUE(app.Draw());
  EXPECT_EQ(platform::GetNullScreenRecord().presents, presents + 1);
  EXPECT_EQ(app.GetDrawCount(), 2u);
}

}  // namespace
