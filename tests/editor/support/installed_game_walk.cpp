/*
 * Runs a walk through the game in a forked child while the parent watches from outside. The child
 * sends its output to a log in the home folder, starts the game over the installed copy, runs the
 * walk and leaves with an exit code. The parent polls the log's size and the child's processor
 * time, kills the child when neither changes for too long, and returns the status with the log's
 * text. Inside the child, Tick drives the game on a fake clock, and the helpers that click and
 * close boxes are built on it.
 */
#include "tests/editor/support/installed_game_walk.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "app/entry.h"
#include "app/input/mouse.h"
#include "foundation/text/localization.h"
#include "platform/clock/time.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "shell/menu/main_menu_window.h"
#include "tests/shell/game_data_copy.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"

namespace editortest {

namespace fs = std::filesystem;

namespace {

const fs::path kGameFolder = CASKWEL_GAME_FOLDER;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The processor time a process has taken so far, in clock ticks (user and
// system, from /proc/<pid>/stat), or -1 once it is gone.
long long ProcessorTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command's name, which may hold spaces and brackets.
  const size_t name_end = stat.rfind(')');
  // A process that is gone has no stat file, so the text is empty and holds no bracket.
  if (name_end == std::string::npos) return -1;
  // Skipping the bracket and the space after it makes the first field read number 3.
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  long long user = 0, system = 0;
  // state is field 3; utime and stime are fields 14 and 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) user = std::atoll(field.c_str());
    if (number == 15) system = std::atoll(field.c_str());
  }
  return user + system;
}

// The game's own end: what it showed, then the exit as it asked for it.
void SayTheEnd(int code) {
  InstalledGameWalk::SayBoxes();
  std::fprintf(stderr, "walk: the game ends with code %d\n", code);
  std::fflush(stderr);
}

}  // namespace

// The process id is kept because a forked run inherits this object; the destructor compares it so
// that only the maker deletes the folder.
InstalledCopy::InstalledCopy() : m_Owner(getpid()) {
  // mkdtemp replaces the six X characters in this buffer, so afterwards the string is the real
  // path. If it fails, m_Folder stays empty and the destructor removes nothing.
  std::string name = (fs::temp_directory_path() / "caskwel-installed-XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) return;
  m_Folder = name;
  testsupport::CopyKeepingTimes(kGameFolder / "Data", m_Folder / "Data");
  for (const char* page : {"readme.htm", "editor.htm"})
    if (fs::exists(kGameFolder / page)) fs::copy_file(kGameFolder / page, m_Folder / page);
  std::ofstream(m_Folder / kInstalledMarkerName, std::ios::binary) << "installed\n";
}

InstalledCopy::~InstalledCopy() {
  std::error_code error;
  if (getpid() == m_Owner && !m_Folder.empty()) fs::remove_all(m_Folder, error);
}

bool InstalledGameWalk::Run::EndedWith(int code) const {
  return !hung && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// Has to agree with the XDG_DATA_HOME that RunGame sets: for a home /h and a title T this is
// /h/data/T.
fs::path InstalledGameWalk::PlayersFolder(const fs::path& home) {
  CString title;
  GetProductTitle(title);
  return home / "data" / title.GetText();
}

InstalledGameWalk::Run InstalledGameWalk::RunGame(const fs::path& installed, const fs::path& home,
                                                  const std::function<void()>& walk, std::chrono::seconds stall) {
  Run run;
  const fs::path log = home / "run.log";
  // Text still buffered at the fork would be copied into the child and printed a second time.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "no fork";
    return run;
  }
  if (child == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    // The folders are set before the start, so that what the game looks up from then on lies below
    // the test's home.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    // Installed before the start, so an exit during start-up is written to the log too.
    platform::SetExitInterceptor(&SayTheEnd);
    try {
      StartInstalled(installed);
      walk();
    } catch (...) {
      std::fprintf(stderr, "walk: an exception left the walk\n");
      std::_Exit(kWalkThrew);
    }
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers, so the child leaves alone what it shares with
    // the parent test program.
    std::_Exit(kWalkDone);
  }
  const auto began = std::chrono::steady_clock::now();
  auto moved = began;
  std::error_code ignored;
  uintmax_t said = 0;
  long long worked = 0;
  // With WNOHANG the call gives 0 while the child runs; once it has ended, the same call collects
  // it and fills in the status.
  while (waitpid(child, &run.status, WNOHANG) == 0) {
    const auto now = std::chrono::steady_clock::now();
    const uintmax_t saying = fs::file_size(log, ignored);
    const long long working = ProcessorTicks(child);
    // Either sign of life resets the watch. A size of -1 means the log could not be read and does
    // not count as output.
    if ((saying != static_cast<uintmax_t>(-1) && saying != said) || working != worked) moved = now;
    said = saying;
    worked = working;
    // The stall is measured from the last movement, not from the start: with a limit of 120 s and
    // the last output at 40 s, the run is killed at the first poll after 160 s.
    if (now - moved > stall)
      run.hungHow = "nothing moved for " + std::to_string(stall.count()) + " s (no output, no processor time)";
    else if (now - began > kOuterRunLimit)
      run.hungHow = "still going after the outer limit of " + std::to_string(kOuterRunLimit.count()) + " s";
    if (!run.hungHow.empty()) {
      kill(child, SIGKILL);
      // Waits for the killed child to be collected, so no dead process is left behind and the log
      // is complete when it is read below.
      waitpid(child, &run.status, 0);
      run.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  run.seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
  run.told = ReadBytes(log);
  if (run.hung) run.told += "(the run was killed after " + std::to_string(run.seconds) + " s: " + run.hungHow + ")\n";
  return run;
}

void InstalledGameWalk::Say(const std::string& line) {
  std::fprintf(stderr, "walk: %s\n", line.c_str());
  std::fflush(stderr);
}

void InstalledGameWalk::SayBoxes() {
  for (const platform::CapturedBox& box : platform::TakeCapturedBoxes())
    std::fprintf(stderr, "box%s: %s: %s\n", box.kind == platform::BoxKind::Error ? " (error)" : "", box.caption.c_str(),
                 box.text.c_str());
  std::fflush(stderr);
}

void InstalledGameWalk::Lost(const std::string& why) { Lost(kWalkLost, why); }

// Ends the whole process at once, so it belongs inside a run; called in the parent it would end
// the test program. The boxes are printed first and so stand above the reason in the log.
void InstalledGameWalk::Lost(int code, const std::string& why) {
  SayBoxes();
  Say("lost: " + why);
  std::_Exit(code);
}

// Each check ends the run through Lost, so the lines after it can rely on what it tested. The main
// menu is looked for only after the message boxes are closed.
void InstalledGameWalk::StartInstalled(const fs::path& installed) {
  if (!platform::SetCurrentFolder(installed.string())) Lost("cannot enter the installed folder");
  if (!ProbeWritableFolder()) Lost("the probe found no place to write");
  if (platform::WriteOverlayFolder().empty()) Lost("the player's folder is not laid over the installed folder");
  if (!m_Overlay.empty()) {
    if (fs::path(platform::WriteOverlayFolder()) != m_Overlay)
      Lost("the overlay is " + platform::WriteOverlayFolder() + ", not the player's folder");
    Say("the player's folder is laid over the installed folder");
  }
  StartWithWindows();
  if (m_App == nullptr) Lost("no application");
  Tick(10);
  CloseMessageBoxes();
  if (GetMainMenu() == nullptr || m_App->GetState() != CGameApplication::kMainMenu)
    Lost("no main menu after the start");
  Say("the main menu");
}

CScreenWindow* InstalledGameWalk::Root() const { return m_App->GetScreenWindow(); }

// Each step moves the fake clock by 17, so Tick(10) moves it by 170. The frame is drawn and the
// boxes are logged once, after the last step.
void InstalledGameWalk::Tick(int count) {
  for (int i = 0; i < count; ++i) {
    platform::AdvanceFakeClock(17);
    Step();
  }
  DrawFrame();
  SayBoxes();
}

// Presses at the middle of the visible rectangle: edges at 100 and 140 give 120. The Tick between
// press and release lets the game take a step with the button down. A null window ends the run.
void InstalledGameWalk::Click(CJWindow* window, const char* what) {
  if (window == nullptr) Lost(std::string("no ") + what + " to click");
  const Rect& r = window->GetVisibleRect();
  CMouse& mouse = GetMouse();
  mouse.UpdatePosition((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  platform::AdvanceFakeClock(300);
  mouse.PressButtons(CMouse::kLeft);
  Tick();
  mouse.ReleaseButtons(CMouse::kLeft);
  Tick();
}

// Searches anew in each round, since closing one box may bring up another. The limit of 50 rounds
// keeps a box that will not close from holding the walk forever; the method then returns without a
// failure, and the caller has to check what it needs.
void InstalledGameWalk::CloseMessageBoxes() {
  for (int i = 0; i < 50; ++i) {
    CJMessageBox* box = Find<CJMessageBox>();
    if (box == nullptr) return;
    Say(std::string("a box in front: ") + box->GetText() + ": " + (box->GetLabel() ? box->GetLabel()->GetText() : ""));
    if (box->GetOkButton() != nullptr)
      Click(box->GetOkButton(), "OK");
    else
      box->RequestClose();
    Tick(5);
  }
}

// Needs the main menu to be there. On success the process ends during the click or the loop below,
// so reaching the last line means that the game went on through all 100 rounds.
void InstalledGameWalk::ExitByTheMenu(const std::string& step, int lostCode) {
  Tick(30);
  Say(step);
  Click(GetMainMenu()->GetExitButton(), "Exit");
  for (int i = 0; i < 100; ++i) {
    ProcessSystemEvents();
    Tick();
  }
  Lost(lostCode, "the menu's Exit did not end the game");
}

}  // namespace editortest
