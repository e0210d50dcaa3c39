// The null back-end's desktop services: a clipboard text in memory, boxes
// captured, spawns and shell requests recorded with scripted results.
#include <mutex>
#include <set>

#include "platform/null/null_backend.h"
#include "platform/null/null_parts.h"
#include "platform/null/null_state.h"

namespace platform {
namespace null_backend {
namespace {


// Replaces the clipboard, message boxes, process starts and shell with values in the context's
// state; the clipboard and the boxes have a mutex each, while spawns and shell requests share one.
// Boxes, spawns and shell requests are appended to lists that a test takes away whole, so no
// record is handed out twice. Fake process ids live in two sets, one of ids ever issued and one of
// those still running, and both are needed to say whether a process runs.
ProcessId Spawn(const std::string& program, const std::optional<std::string>& arguments, bool raw,
                const std::string& working_folder) {
  std::lock_guard<std::mutex> lock(Null().process_mutex);
  // Recorded before the failure check, so a spawn that is refused still appears among the
  // requests, though it uses up no id.
  Null().spawn_requests.push_back({program, arguments, raw, working_folder});
  if (Null().spawn_fails) return 0;
  // Ids count up and are not reused: the first is 1 << 23 = 8388608, the next 8388609.
  ProcessId pid = Null().next_pid++;
  Null().issued.insert(pid);
  Null().running.insert(pid);
  return pid;
}

// The issued set decides who answers: an ended fake id is still in it, so the answer is false
// without asking about a real process. The inner block ends the lock before the real lookup, which
// needs none of this state.
bool IsRunning(ProcessId pid) {
  {
    std::lock_guard<std::mutex> lock(Null().process_mutex);
    if (Null().issued.count(pid)) return Null().running.count(pid) != 0;
  }
  // Real children a test started through posix::SpawnProcess.
  return posix::IsProcessRunning(pid);
}

bool OpenWithShell(const ShellTarget& request) {
  std::lock_guard<std::mutex> lock(Null().process_mutex);
  Null().shell_requests.push_back(request.target);
  return !Null().shell_fails;
}

}  // namespace

void FillSystemOps(BackendOps& ops) {
  ops.desktop_clipboard_available = [] { return true; };
  ops.read_desktop_clipboard = [] {
    std::lock_guard<std::mutex> lock(Null().clipboard_mutex);
    return Null().desktop_text;
  };
  ops.write_desktop_clipboard = [](const std::string& utf8) {
    std::lock_guard<std::mutex> lock(Null().clipboard_mutex);
    Null().desktop_text = utf8;
    return true;
  };
  // Captured, not seen: the caption and text go to stderr as well.
  ops.show_box = [](BoxKind kind, const std::string& caption, const std::string& text) {
    std::lock_guard<std::mutex> lock(Null().box_mutex);
    Null().boxes.push_back({kind, caption, text});
    return false;
  };
  ops.spawn_process = &Spawn;
  ops.is_process_running = &IsRunning;
  ops.open_with_shell = &OpenWithShell;
}

}  // namespace null_backend

std::string NullDesktopClipboardText() {
  // The copy to return is made before the guard lets go, so a write from another thread cannot
  // change it halfway.
  std::lock_guard<std::mutex> lock(null_backend::Null().clipboard_mutex);
  return null_backend::Null().desktop_text;
}

void SetNullDesktopClipboardText(std::string_view utf8) {
  std::lock_guard<std::mutex> lock(null_backend::Null().clipboard_mutex);
  null_backend::Null().desktop_text = std::string(utf8);
}

std::vector<CapturedBox> TakeCapturedBoxes() {
  std::lock_guard<std::mutex> lock(null_backend::Null().box_mutex);
  std::vector<CapturedBox> out;
  // Swapping with an empty list takes the records and clears the store under one lock, so a box
  // shown meanwhile on another thread falls into this batch or the next, not between them.
  out.swap(null_backend::Null().boxes);
  return out;
}

std::vector<SpawnRequest> TakeSpawnRequests() {
  std::lock_guard<std::mutex> lock(null_backend::Null().process_mutex);
  std::vector<SpawnRequest> out;
  out.swap(null_backend::Null().spawn_requests);
  return out;
}

void SetNullSpawnFails(bool fail) {
  std::lock_guard<std::mutex> lock(null_backend::Null().process_mutex);
  null_backend::Null().spawn_fails = fail;
}

void EndNullProcess(ProcessId pid) {
  std::lock_guard<std::mutex> lock(null_backend::Null().process_mutex);
  // The id stays in the issued set so that IsRunning keeps answering for it. An unknown or already
  // ended id changes nothing.
  null_backend::Null().running.erase(pid);
}

std::vector<std::string> TakeShellRequests() {
  std::lock_guard<std::mutex> lock(null_backend::Null().process_mutex);
  std::vector<std::string> out;
  out.swap(null_backend::Null().shell_requests);
  return out;
}

void SetNullShellFails(bool fail) {
  std::lock_guard<std::mutex> lock(null_backend::Null().process_mutex);
  null_backend::Null().shell_fails = fail;
}

}  // namespace platform
