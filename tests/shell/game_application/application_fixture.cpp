/*
 * Runs the whole game application inside a test, on its own copy of the game's data. Set-up resets
 * the process-wide devices and lists, fills a private folder, makes it current and then starts the
 * application, unless the test asked to start it itself. From there the test drives the game by
 * hand: nothing moves until it calls for an update or a draw, and the remaining helpers read back
 * what those calls did. Tear-down deletes the application, resets the same globals again and
 * returns to the saved folders, so one case leaves little for the next to trip over.
 */
#include "tests/shell/game_application/application_fixture.h"

#include <filesystem>

#include "app/application/game_base.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "bricks/brick_catalogs.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/files/read_ahead.h"
#include "foundation/system/system.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/fonts/font_files.h"
#include "graphics/graphics_context.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "platform/host/process.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "shell/demo_recorder.h"
#include "shell/game_application/start_up/resource_loading.h"
#include "shell/game_application/start_up/typed_codes.h"
#include "shell/menu/main_menu_options.h"
#include "shell/scoreboard/ui_layout.h"
#include "shell/shell_catalogs.h"
#include "shell/stats/stats.h"
#include "shell/tutorials/tutorial_records.h"
#include "tests/app/app_state.h"
#include "tests/shell/game_data_copy.h"
#include "ui/typed_words.h"
#include "ui/window/window.h"

namespace gameapp {

namespace {

namespace fs = std::filesystem;

const fs::path kGameFolder = CASKWEL_GAME_FOLDER;
const fs::path kSources = fs::path(CASKWEL_SOURCE_DIR) / "data";

CGameApplication* MakeTraced(CSlideShow* slideShow) { return new CTracedApplication(slideShow); }

// The flag is set before the start-up code receives the object, so it already holds for whatever
// the start does with windows.
CGameApplication* MakeTracedWithWindows(CSlideShow* slideShow) {
  auto* application = new CTracedApplication(slideShow);
  application->realWindows = true;
  return application;
}

// Buttons up, nothing typed or clicked waiting, no key held.
void ResetInputDevices() {
  CMouse& mouse = GetMouse();
  mouse.ReleaseButtons(0xFF);
  // The answers of this call and the wheel call below are dropped; they are made to use up what is
  // still waiting.
  mouse.WasDoubleClicked(0xFF);
  mouse.TakeWheelClicks();
  mouse.UpdatePosition(100, 100);
  GetKeyboard().Reset();
}

// Runs both before and after each test, so a case begins from the same state whichever case ran
// before it.
void ResetProcessState() {
  apptest::FreshAppEntry();
  apptest::FreshAppScreen();
  platform::ResetNullScreen();
  platform::ClearNullEvents();
  apptest::FreshAppShutdown();
  // The next listing reads this case's folder, whatever an earlier case listed.
  CGraphicsContext::Current().m_Registries.fontFilesListed = false;
  CJWindow::ResetGlobals();
  ResetInputDevices();
  GetTypedWordList().Clear();
  GetTypedWordList().Disable();
  SetCommandLineString("");
}

}  // namespace

void GameApplicationTest::SetUp() {
  // The static's initializer runs once per process, so the tables are built by the first test
  // only, while the steps below repeat for each one.
  static const bool s_Ready = [] {
    BuildBlendTables();
    return true;
  }();
  (void)s_Ready;
  RegisterAllClasses();
  CClassRegistry::GetInstance().Sort();
  SetUpBlitTypes();
  ResetProcessState();
  PrepareFolder();
  // With a delayed start the test can change the prepared folder first, then calls one of the
  // start methods itself.
  if (!m_DelayStart) Start();
}

void GameApplicationTest::PrepareFolder() {
  ASSERT_TRUE(fs::is_directory(kGameFolder / "Data/Resources"))
      << kGameFolder << ": no assembled game folder (build the target game-folder)";
  testsupport::CopyGameData(kGameFolder, kSources / "Resources", m_Game.path(), {"Resources", "Sounds", "Music"});
  fs::copy_file(kSources / "Credits.txt", fs::path(m_Game.path()) / "Data/Credits.txt");
  // Both folders are noted before the current one changes, since tear-down needs the old values.
  m_SavedFolder = platform::CurrentFolder();
  m_SavedBase = GetBaseFolder();
  ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
}

void GameApplicationTest::Start() {
  // As the executable: the tutorial list registers itself first.
  GetTutorialList();
  // The downcast holds because both factory functions here make a CTracedApplication.
  m_App = static_cast<CTracedApplication*>(StartApplication(&MakeTraced));
  ASSERT_NE(m_App, nullptr);
  // What the start asked to be read ahead is read before the test goes on:
  // a sound a test plays does not wait on the reading's pace.
  FinishReadingAhead();
}

void GameApplicationTest::StartWithWindows() {
  GetTutorialList();
  m_App = static_cast<CTracedApplication*>(StartApplication(&MakeTracedWithWindows));
  ASSERT_NE(m_App, nullptr);
  // What the start asked to be read ahead is read before the test goes on:
  // a sound a test plays does not wait on the reading's pace.
  FinishReadingAhead();
}

testsupport::FatalReport GameApplicationTest::StartCapturingFatal() {
  GetTutorialList();
  // If the start ends in a fatal report, the assignment is not reached and m_App stays null;
  // tear-down then fetches the application through its global getter.
  return testsupport::CaptureFatal([&] { m_App = static_cast<CTracedApplication*>(StartApplication(&MakeTraced)); });
}

// Looks before each step, so a ball already held costs no update. With a limit of 3 it looks after
// 0, 1 and 2 steps.
bool GameApplicationTest::StepUntilBallOnShip(int limit) {
  for (int i = 0; i < limit; ++i) {
    CShipAI* ship = GetShipAI();
    if (ship && ship->GetHeldBall()) return true;
    Step();
  }
  return false;
}

void GameApplicationTest::TearDown() {
  // The recorder is a singleton that outlives the application, so it is stopped and loses its
  // callback before the application is deleted.
  CDemoRecorder& recorder = CDemoRecorder::GetInstance();
  if (recorder.GetState() == CDemoRecorder::kPlaying) recorder.StopPlaying();
  if (recorder.GetState() == CDemoRecorder::kRecording) recorder.StopRecording();
  recorder.SetEndCallback(nullptr);
  // A start that ended in a fatal report leaves its application behind.
  if (!m_App) m_App = static_cast<CTracedApplication*>(GetGameApplication());
  delete m_App;
  m_App = nullptr;
  CVirtualArrayRegistry::GetInstance().DisposeAll();
  UnmountZipArchives();
  ResetProcessState();
  SetBaseFolder(m_SavedBase.c_str());
  if (!m_SavedFolder.empty()) platform::SetCurrentFolder(m_SavedFolder);
}

void GameApplicationTest::Step(int count) {
  for (int i = 0; i < count; ++i) m_App->Update(kStep);
}

bool GameApplicationTest::DrawFrame() { return m_App->Draw(); }

// Clears the old trace first and records for one update only, so the result holds nothing from
// earlier steps. The caller gets a copy that later traces don't change.
std::vector<std::string> GameApplicationTest::TraceUpdate() {
  m_App->updates.clear();
  m_App->tracing = true;
  m_App->Update(kStep);
  m_App->tracing = false;
  return m_App->updates;
}

std::vector<std::string> GameApplicationTest::TraceDraw() {
  m_App->draws.clear();
  m_App->tracing = true;
  m_App->Draw();
  m_App->tracing = false;
  return m_App->draws;
}

// One update runs after each character, so "ab" takes two steps. The cast keeps characters above
// 127 from turning negative where char is signed.
void GameApplicationTest::Type(const std::string& text) {
  for (char c : text) {
    GetKeyboard().PutCharacter(static_cast<unsigned char>(c));
    Step();
  }
}

// A name the sound list doesn't find counts as 0 plays, so a misspelt name looks the same as a
// sound that was never played.
uint32_t GameApplicationTest::Plays(const char* name) {
  const int32_t index = GetSoundList().SoundReFinding(name);
  return index < 0 ? 0 : GetSoundList().GetItemUsage(static_cast<uint32_t>(index)).m_TotalUses;
}

// Drops spaces only; tabs and line breaks stay.
std::string NoBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// Lines are joined with no separator, so "BALL 1" and "LOST" give "BALL1LOST". Without a display
// the result is empty.
std::string GameApplicationTest::DisplayLines() const {
  std::string lines;
  CGlimmerboxDisplay* display = m_App->GetDisplay();
  for (int32_t i = 0; display && i < display->GetLineCount(); ++i) {
    lines += display->GetLine(i).GetText();
  }
  return NoBlanks(lines);
}

std::string GameApplicationTest::CurrentRoundName() const {
  CPlayfield& playfield = m_App->GetPlayfield();
  if (!GetCurrentRoundLayout(playfield)) return "";
  // A single layout by its catalog name; a round of the set by its place.
  if (playfield.m_SingleLayoutIndex >= 0)
    return GetBrickLayoutList().GetItemName(static_cast<uint32_t>(playfield.m_SingleLayoutIndex));
  // The index counts from 0, so index 0 reads "round 1 of the set".
  return "round " + std::to_string(playfield.m_RoundSetIndex + 1) + " of the set";
}

}  // namespace gameapp
