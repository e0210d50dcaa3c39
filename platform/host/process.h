// The running process and the processes it starts.
//
// Model:
//   - Paths: the executable's path comes from procfs; its folder is that path
//     cut after the last "/" (the "/" kept). The temporary folder is $TMPDIR,
//     else the C library's P_tmpdir, always ending with "/".
//   - Command line: argv[1..] as 8-bit engine text joined by single blanks,
//     an argument holding a blank or tab wrapped in double quotes, so a
//     quoted value reads back whole.
//   - Starting programs: posix_spawn with an argument vector, never through
//     a shell. Without the raw flag the arguments travel as one argv element;
//     with it they are split at blanks, double quotes grouping. A name
//     without "/" is looked up on PATH; a path, and the working folder,
//     resolve with letter case ignored (platform/filesystem/fs.h). Program, arguments
//     and folder are 8-bit engine text and reach the OS as UTF-8. The process id is the handle; 0 means
//     nothing started. Every descriptor this layer opens is close-on-exec, so
//     a child inherits none of them.
//   - Watching: IsProcessRunning reaps an ended child and remembers it, so
//     every later call for it answers false.
//   - Shell open: a document or address goes to the desktop's handler:
//     xdg-open, started without a shell, whose answer is waited for a
//     moment so that a missing or failing opener is known. Local files become
//     file:// URLs of their absolute path, resolved with letter case ignored
//     and percent-encoded. A target starting
//     with "-" is refused, so it can never be read as an option.
//   - Single instance: an exclusive flock on a lock file in the folder it
//     guards, held while its holder lives. Taking it never waits, and
//     nothing put at the lock file's name (a FIFO, a folder, a link, a file
//     that cannot be opened) passes for a lock: the answer is then that the
//     lock cannot be had, and why. Only the process that took it holds it:
//     a message box's child process lets go of its copy at its birth
//     (platform/host/box_child.h), so the lock goes when its holder goes.
//   - Ending on a signal: once WatchEndSignals has run, SIGTERM, SIGINT and
//     SIGHUP (the terminal closed; not when started ignoring it, as nohup
//     does) ask the program to end at any moment. The pump hands the
//     request on as a Close event (PollEvent), so the program ends as a
//     window close ends it, with its saves at exit. A watch gives it the
//     time it takes while it moves (the main thread runs, a save writes or
//     waits inside a system call on the disk: platform/host/end_watch.h),
//     however slow the machine or the disk: the process is ended there,
//     without running (more) exit handlers, only when nothing has moved
//     for kEndStallMilliseconds (a stall: a wait that never ends outside
//     any save) or kEndOuterLimitMilliseconds after the signal (work that
//     never ends, a disk that never answers). It then ends with code 0, the
//     end asked for, when every exit handler registered after
//     WatchEndSignals (the saves at exit) had run; else with 128 + the
//     signal's number, an end cut short, said on the error output with why
//     and the files that were being saved. A second signal ends it at once
//     with 128 + its number, said the same way (0 when the saves at exit
//     were done).
//     Once a signal came nothing waits for a person: a message box is said
//     on the error output alone (platform/desktop/dialog.h), one already
//     up is closed (platform/host/box_child.h), and the end goes on.
//     Files stay whole either way: every write goes to a temporary file
//     that replaces the old one only when complete, and what a cut-short
//     write leaves beside it goes at the next start.
//   - Exit: ExitProcess ends the process through std::exit, so exit handlers
//     run. Tests may intercept it (see SetExitInterceptor).
//
// Under the null back-end spawns and shell requests are recorded instead of
// run, and their results are scripted (platform/null/null_backend.h). The
// posix namespace gives the real spawning code under either back-end.
// Paths, the lock and exit are the same code in both back-ends.
// No exception leaves this layer (an interceptor installed by a test is the
// test's own business).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// --- Paths of the running process -------------------------------------------

// Absolute path of the running executable (from procfs), or empty.
std::string ExecutablePath();
// The executable's folder, ending with "/"; empty when the path is unknown.
std::string ExecutableFolder();
// The folder part of `path`: cut after its last "/", keeping it; a path
// without "/" is answered whole.
std::string FolderOfPath(std::string_view path);

// The current directory, or empty when it cannot be read.
std::string CurrentFolder();
// Makes `path` the current directory; false when it cannot.
bool SetCurrentFolder(const std::string& path);

// $TMPDIR when set and not empty, else P_tmpdir; always ends with "/".
std::string TempFolder();

// --- Command line -----------------------------------------------------------

// The command line as one string of 8-bit engine text: the arguments after
// the program name joined by single blanks, each argument that holds a blank
// or tab wrapped in double quotes. Set once by main.
void SetCommandLine(int argc, const char* const* argv);
const std::string& CommandLine();

// --- Starting and watching programs -----------------------------------------

using ProcessId = int;  // 0: no process

// Starts `program` (8-bit path, "\" read as "/") as a new process without
// waiting for it. `arguments` absent: the program alone; present: one argv
// element, or split by SplitRawArguments when `raw`. `workingFolder` empty:
// the current one. A relative program path is taken from the current
// folder, whatever the working folder. Answers the process id, or 0 when nothing started (no such
// program, not executable, no such folder).
ProcessId SpawnProcess(const std::string& program, const std::optional<std::string>& arguments, bool raw,
                       const std::string& workingFolder);

// True while the process has not ended; false once it ended (it is reaped
// then and remembered) and for an id that is not a child of ours.
bool IsProcessRunning(ProcessId pid);

// The raw argument rule: blanks (space, tab) separate arguments outside
// double quotes; a double quote toggles quoting and is dropped; "" alone
// gives an empty argument.
std::vector<std::string> SplitRawArguments(std::string_view arguments);

// The real POSIX implementation, what the SDL back-end runs; reachable under
// the null back-end so tests can start real programs.
namespace posix {
ProcessId SpawnProcess(const std::string& program, const std::optional<std::string>& arguments, bool raw,
                       const std::string& workingFolder);
bool IsProcessRunning(ProcessId pid);
// Hands the URL (UTF-8) to the desktop's opener, "xdg-open" found on PATH,
// and waits up to `wait_ms` for its answer. False when the opener cannot
// be started (not installed) or ends with a failure code within that time;
// true when it ends with 0 or is still busy opening (it is then reaped in
// the background).
bool OpenWithDesktopOpener(const std::string& url, uint32_t wait_ms);
}  // namespace posix

// --- Shell open -------------------------------------------------------------

// Asks the desktop to open a document or address (8-bit text). False when the
// target is refused (empty, starts with "-") or, under the SDL back-end, when
// a local file does not exist or the desktop's opener ("xdg-open") is
// missing or reports a failure. The null back-end records the target
// instead (its answer is scripted).
bool OpenWithShell(const std::string& target);

// What `target` names, for messages: an address as given, a local file as
// its absolute path (engine text, names resolved with letter case ignored).
// Empty for a refused target.
std::string ShellTargetDisplayName(const std::string& target);

// The URL handed to the desktop for `target`, or empty when it is refused.
// "scheme:..." (a scheme of two characters or more) passes unchanged; any
// other target is a local file: "\" becomes "/", a relative path is taken
// from the current folder, the names resolve with letter case ignored, and
// the result is "file://" + the absolute path,
// UTF-8, with every byte outside A-Z a-z 0-9 - . _ ~ / percent-encoded.
std::string ShellTargetToUrl(const std::string& target);

// --- Single instance --------------------------------------------------------

enum class InstanceLock {
  Acquired,        // this process now holds the lock
  AlreadyRunning,  // another holder has it
  Unavailable,     // the lock cannot be had (see AcquireSingleInstanceLock); nothing is known
};

// A lock that AcquireSingleInstanceLock took: held while this object lives
// (or the process runs), let go when it is destroyed or assigned anew. An
// empty one holds nothing.
class HeldInstanceLock {
 public:
  HeldInstanceLock() = default;
  ~HeldInstanceLock();
  HeldInstanceLock(HeldInstanceLock&& other) noexcept;
  HeldInstanceLock& operator=(HeldInstanceLock&& other) noexcept;
  HeldInstanceLock(const HeldInstanceLock&) = delete;
  HeldInstanceLock& operator=(const HeldInstanceLock&) = delete;
  bool IsHeld() const { return fd_ >= 0; }

 private:
  friend InstanceLock AcquireSingleInstanceLock(const std::string& folder, const std::string& name,
                                                HeldInstanceLock* held, std::string* reason);
  int fd_ = -1;
};

// The lock file of `name` in `folder`: ".<name>.lock" in that folder ("/"
// and "\" in the name become "_"), engine text, the folder's names
// resolved with letter case ignored.
std::string InstanceLockPath(const std::string& folder, const std::string& name);

// Locks the file InstanceLockPath(folder, name), made when missing. One lock
// per folder, whatever the environment says: every copy that keeps its files
// in the same folder asks for the same file. Acquired, the lock goes to
// `held` (which lets go of any it held before); asking again while it is
// held, from this process or another, answers AlreadyRunning. It never
// waits: Unavailable at once, with `reason` (when given) saying why in a
// player's words, when what is at that name is not a regular file ("it is
// a folder", "it is a link", "it is not a regular file": a FIFO, a device)
// or the system refuses it (its reason: "Permission denied", "No such file
// or directory" for a folder that is not there). What is at the name is
// left as it is.
InstanceLock AcquireSingleInstanceLock(const std::string& folder, const std::string& name, HeldInstanceLock* held,
                                       std::string* reason = nullptr);

// --- Ending on a signal ------------------------------------------------------

// Nothing moved for this long after an end signal: the end is forced.
inline constexpr int kEndStallMilliseconds = 10000;
// The end is forced this long after the signal whatever moves.
inline constexpr int kEndOuterLimitMilliseconds = 300000;

// Installs the handlers of SIGTERM, SIGINT and SIGHUP and the thread that
// ends a process which does not end on its own (see the model). Called
// once, by the program's main thread, before anything registers an exit
// handler that saves; a later call answers as the first did. False, with
// the system's reason in `why` (when given), when the watch cannot be made
// (the system gives no thread or no pipe): nothing is installed then.
bool WatchEndSignals(std::string* why = nullptr);

// The signal that asked for the end, once: true (with the signal's number
// in `number` when given) the first time it is asked after a signal came,
// false before and after. The pump asks on every poll.
bool TakeEndRequest(int* number = nullptr);

// The main thread has begun to end (its shut-down runs): a forced end says
// its saves at exit were cut short rather than never begun.
void NoteEndUnderWay();
// Whether it has (whatever asked for the end): what the program would show
// in its own windows from then on is never seen.
bool EndUnderWay();

// --- Exit -------------------------------------------------------------------

// Ends the process with `code` through std::exit (exit handlers run; shells
// see -1 as 255). With an interceptor installed the interceptor is called
// first; should it return, the process still exits, so callers may rely on
// this never returning.
[[noreturn]] void ExitProcess(int code);

// Test hook: `fn` is called with the code instead of a silent exit. A test
// either throws from it (the exception unwinds the caller back to the test;
// nothing between may be noexcept) or lets it return and runs the code in a
// death test (EXPECT_EXIT). Null removes it.
using ExitInterceptor = void (*)(int code);
void SetExitInterceptor(ExitInterceptor fn);

}  // namespace platform
