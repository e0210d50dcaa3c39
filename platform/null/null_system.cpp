// The null back-end's desktop services: a clipboard text in memory, boxes
// captured, spawns and shell requests recorded with scripted results.
#include <mutex>
#include <set>

#include "platform/null/null_backend.h"
#include "platform/null/null_parts.h"

namespace platform {
namespace null_backend {
namespace {

std::mutex g_clipboard_mutex;
std::string g_desktop_text;

std::mutex g_box_mutex;
std::vector<CapturedBox> g_boxes;

std::mutex g_process_mutex;
std::vector<SpawnRequest> g_spawn_requests;
// Fake ids start above the kernel's largest possible pid (PID_MAX_LIMIT), so
// they never shadow a real child a test started.
std::set<ProcessId> g_issued;
std::set<ProcessId> g_running;
ProcessId g_next_pid = 1 << 23;
bool g_spawn_fails = false;
std::vector<std::string> g_shell_requests;
bool g_shell_fails = false;

ProcessId Spawn(const std::string& program, const std::optional<std::string>& arguments, bool raw,
                const std::string& working_folder) {
  std::lock_guard<std::mutex> lock(g_process_mutex);
  g_spawn_requests.push_back({program, arguments, raw, working_folder});
  if (g_spawn_fails) return 0;
  ProcessId pid = g_next_pid++;
  g_issued.insert(pid);
  g_running.insert(pid);
  return pid;
}

bool IsRunning(ProcessId pid) {
  {
    std::lock_guard<std::mutex> lock(g_process_mutex);
    if (g_issued.count(pid)) return g_running.count(pid) != 0;
  }
  // Real children a test started through posix::SpawnProcess.
  return posix::IsProcessRunning(pid);
}

bool OpenWithShell(const ShellTarget& request) {
  std::lock_guard<std::mutex> lock(g_process_mutex);
  g_shell_requests.push_back(request.target);
  return !g_shell_fails;
}

}  // namespace

void FillSystemOps(BackendOps& ops) {
  ops.desktop_clipboard_available = [] { return true; };
  ops.read_desktop_clipboard = [] {
    std::lock_guard<std::mutex> lock(g_clipboard_mutex);
    return g_desktop_text;
  };
  ops.write_desktop_clipboard = [](const std::string& utf8) {
    std::lock_guard<std::mutex> lock(g_clipboard_mutex);
    g_desktop_text = utf8;
    return true;
  };
  // Captured, not seen: the caption and text go to stderr as well.
  ops.show_box = [](BoxKind kind, const std::string& caption, const std::string& text) {
    std::lock_guard<std::mutex> lock(g_box_mutex);
    g_boxes.push_back({kind, caption, text});
    return false;
  };
  ops.spawn_process = &Spawn;
  ops.is_process_running = &IsRunning;
  ops.open_with_shell = &OpenWithShell;
}

}  // namespace null_backend

std::string NullDesktopClipboardText() {
  std::lock_guard<std::mutex> lock(null_backend::g_clipboard_mutex);
  return null_backend::g_desktop_text;
}

void SetNullDesktopClipboardText(std::string_view utf8) {
  std::lock_guard<std::mutex> lock(null_backend::g_clipboard_mutex);
  null_backend::g_desktop_text = std::string(utf8);
}

std::vector<CapturedBox> TakeCapturedBoxes() {
  std::lock_guard<std::mutex> lock(null_backend::g_box_mutex);
  std::vector<CapturedBox> out;
  out.swap(null_backend::g_boxes);
  return out;
}

std::vector<SpawnRequest> TakeSpawnRequests() {
  std::lock_guard<std::mutex> lock(null_backend::g_process_mutex);
  std::vector<SpawnRequest> out;
  out.swap(null_backend::g_spawn_requests);
  return out;
}

void SetNullSpawnFails(bool fail) {
  std::lock_guard<std::mutex> lock(null_backend::g_process_mutex);
  null_backend::g_spawn_fails = fail;
}

void EndNullProcess(ProcessId pid) {
  std::lock_guard<std::mutex> lock(null_backend::g_process_mutex);
  null_backend::g_running.erase(pid);
}

std::vector<std::string> TakeShellRequests() {
  std::lock_guard<std::mutex> lock(null_backend::g_process_mutex);
  std::vector<std::string> out;
  out.swap(null_backend::g_shell_requests);
  return out;
}

void SetNullShellFails(bool fail) {
  std::lock_guard<std::mutex> lock(null_backend::g_process_mutex);
  null_backend::g_shell_fails = fail;
}

}  // namespace platform
