#include "platform/filesystem/change_stamp.h"
#include "platform/filesystem/fs_internal.h"
#include "platform/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
namespace {

std::mutex g_overlay_mutex;
std::shared_ptr<const fs_internal::Overlay> g_overlay;  // guarded by g_overlay_mutex
// Lets the usual case, no overlay, skip the mutex.
std::atomic<bool> g_overlay_on{false};
// The player's files passed over (PassOverPlayersFile): their paths below
// the lower folder, in lower case. Guarded by g_overlay_mutex; emptied when
// the overlay changes.
std::set<std::string> g_passed_over;
std::atomic<bool> g_any_passed_over{false};

std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool IsPassedOver(const std::string& rest) {
  if (!g_any_passed_over.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(g_overlay_mutex);
  return g_passed_over.count(LowerCase(rest)) != 0;
}

}  // namespace

namespace fs_internal {

// ---------------------------------------------------------------------------
// Write overlay: routing of paths (see the model in fs.h)

std::shared_ptr<const Overlay> CurrentOverlay() {
  if (!g_overlay_on.load(std::memory_order_acquire)) return nullptr;
  std::lock_guard<std::mutex> lock(g_overlay_mutex);
  return g_overlay;
}

// An absolute engine path ("/" separators) with empty and "." components
// dropped and ".." taking the component before it away.
std::string FoldDots(std::string_view absolute) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos <= absolute.size()) {
    size_t slash = absolute.find('/', pos);
    size_t end = slash == std::string_view::npos ? absolute.size() : slash;
    std::string_view part = absolute.substr(pos, end - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out.append(part);
  }
  return out.empty() ? std::string("/") : out;
}

std::string CurrentEngineFolder() {
  std::string buf(PATH_MAX, '\0');
  if (!getcwd(buf.data(), buf.size())) return {};
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return ToEngineText(buf);
}

// The absolute, dot-folded form of an engine path.
std::string AbsoluteEnginePath(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  if (text.empty() || text[0] != '/') {
    const std::string cwd = CurrentEngineFolder();
    if (cwd.empty()) return {};
    text = cwd + "/" + text;
  }
  return FoldDots(text);
}

// The part of `path` below the lower folder ("" for the folder itself);
// false when the path lies outside it.
bool BelowLower(const Overlay& overlay, std::string_view path, std::string* rest) {
  const std::string absolute = AbsoluteEnginePath(path);
  const std::string& lower = overlay.lower;
  if (absolute == lower) {
    rest->clear();
    return true;
  }
  if (absolute.size() > lower.size() && absolute.compare(0, lower.size(), lower) == 0 &&
      absolute[lower.size()] == '/') {
    *rest = absolute.substr(lower.size() + 1);
    return true;
  }
  return false;
}

std::string Join(const std::string& folder, const std::string& rest) {
  return rest.empty() ? folder : folder + "/" + rest;
}

// Whether something is at an engine path (resolved as every lookup is).
bool ExistsAt(const std::string& path, FileInfo* info) {
  FileInfo found;
  if (!OnResolvedPath(path, [&](const std::string& os) { return StatPath(os, &found); })) return false;
  if (info) *info = found;
  return true;
}

bool FolderAt(const std::string& path) {
  FileInfo info;
  return ExistsAt(path, &info) && info.is_folder;
}

// For a lookup: the upper copy's path when the upper folder holds the name,
// else the path as given.
std::string ReadPath(std::string_view path) {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  std::string rest;
  if (!overlay || !BelowLower(*overlay, path, &rest) || IsPassedOver(rest))
    return std::string(path);
  std::string upper = Join(overlay->upper, rest);
  return ExistsAt(upper) ? upper : std::string(path);
}

// True when the upper folder holds a symbolic link by the path's name whose
// target is missing (lookups pass over it to the lower file).
bool UpperIsLinkToNothing(std::string_view path) {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  std::string rest;
  if (!overlay || !BelowLower(*overlay, path, &rest) || rest.empty() || IsPassedOver(rest))
    return false;
  const std::string upper = Resolve(Join(overlay->upper, rest));
  struct stat st{};
  return lstat(upper.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(upper.c_str(), &st) != 0;
}

// The upper copy of a path below the lower folder, when there is one.
bool UpperCopy(std::string_view path, std::string* upper, bool* below) {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  std::string rest;
  *below = overlay && BelowLower(*overlay, path, &rest);
  if (!*below) return false;
  *upper = Join(overlay->upper, rest);
  return ExistsAt(*upper);
}

// Copies a lower file up whole: bytes, mode and times. Nothing when the
// upper copy exists or the lower path is no regular file.
void CopyUp(const std::string& lower, const std::string& upper) {
  if (ExistsAt(upper)) return;
  const std::string from = Resolve(lower);
  // A pipe or a device below is not waited on: it is no file to copy.
  int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return;
  struct stat st{};
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return;
  }
  const std::string to = Resolve(upper);
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    close(in);
    return;
  }
  bool ok = true;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    ssize_t got = read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        ok = false;
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ok = ok && fchmod(out, st.st_mode & 07777) == 0 && futimens(out, times) == 0;
  ok = close(out) == 0 && ok;
  close(in);
  if (!ok) unlink(to.c_str());
  ForgetFolderOf(to);
}

// For a change: where it goes. Below the lower folder that is the upper
// folder, with the path spelled as the lower folder spells it and the
// folders it needs made there when the lower folder has them; with
// `copy_up` a lower file is first copied up. Elsewhere the path as given.
std::string WritePath(std::string_view path, bool copy_up) {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  std::string rest;
  if (!overlay || !BelowLower(*overlay, path, &rest)) return std::string(path);
  if (rest.empty()) return overlay->upper;
  // A player's file passed over is kept as it is: the change goes nowhere.
  if (IsPassedOver(rest)) return std::string();
  const std::string lower_path = overlay->lower + "/" + rest;
  const std::string spelled = ToEngineText(Resolve(lower_path));
  const std::string lower_prefix = overlay->lower + "/";
  if (spelled.size() > lower_prefix.size() && spelled.compare(0, lower_prefix.size(), lower_prefix) == 0)
    rest = spelled.substr(lower_prefix.size());
  for (size_t slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/', slash + 1)) {
    const std::string part = rest.substr(0, slash);
    const std::string upper_folder = overlay->upper + "/" + part;
    if (FolderAt(upper_folder)) continue;
    if (!FolderAt(overlay->lower + "/" + part)) break;
    const std::string os = Resolve(upper_folder);
    if (mkdir(os.c_str(), 0777) != 0 && errno != EEXIST) break;
    ForgetFolderOf(os);
  }
  const std::string upper = overlay->upper + "/" + rest;
  if (copy_up) CopyUp(lower_path, upper);
  return upper;
}

}  // namespace fs_internal

using namespace fs_internal;

namespace {

// ---------------------------------------------------------------------------
// Leftovers of saves cut short

// ".NAME.~PID-N.tmp": the temporary name a save gives its new file.
bool IsSaveLeftoverName(std::string_view name, pid_t* pid) {
  constexpr std::string_view kTail = ".tmp";
  if (name.size() < 2 + 2 + 3 + kTail.size() || name[0] != '.' ||
      name.substr(name.size() - kTail.size()) != kTail)
    return false;
  const size_t tilde = name.rfind(".~");
  if (tilde == std::string_view::npos || tilde < 2) return false;
  const std::string_view numbers = name.substr(tilde + 2, name.size() - kTail.size() - tilde - 2);
  const size_t dash = numbers.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == numbers.size() || dash > 9) return false;
  auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(numbers.substr(0, dash)) || !digits(numbers.substr(dash + 1))) return false;
  *pid = static_cast<pid_t>(std::strtol(std::string(numbers.substr(0, dash)).c_str(), nullptr, 10));
  return *pid > 0;
}

bool ProcessRuns(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH; }

int RemoveLeftoversIn(const std::string& os_folder, bool subfolders, int depth) {
  if (depth > 64) return 0;
  int fd = open(os_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return 0;
  }
  std::vector<std::string> folders;
  std::vector<std::string> leftovers;
  while (struct dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = os_folder + "/" + std::string(name);
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st{};
      if (lstat(path.c_str(), &st) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
    }
    pid_t pid = 0;
    if (type == DT_DIR) {
      if (subfolders) folders.push_back(path);
    }
    else if (type == DT_REG && IsSaveLeftoverName(name, &pid) && !ProcessRuns(pid))
      leftovers.push_back(path);
  }
  closedir(dir);
  int removed = 0;
  for (const std::string& path : leftovers) {
    if (unlink(path.c_str()) == 0) ++removed;
  }
  if (!leftovers.empty()) ForgetFolderOf(leftovers.front());
  for (const std::string& folder : folders) removed += RemoveLeftoversIn(folder, true, depth + 1);
  return removed;
}

}  // namespace

// ---------------------------------------------------------------------------
// Write overlay

bool SetWriteOverlay(std::string_view lower, std::string_view upper) noexcept {
  ClearWriteOverlay();
  auto absolute = [](std::string_view p) { return !p.empty() && (p[0] == '/' || p[0] == '\\'); };
  if (!absolute(lower) || !absolute(upper)) return false;
  auto overlay = std::make_shared<Overlay>();
  overlay->lower = AbsoluteEnginePath(lower);
  overlay->upper = AbsoluteEnginePath(upper);
  auto inside = [](const std::string& outer, const std::string& inner) {
    return outer == "/" || inner == outer ||
           (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/');
  };
  if (inside(overlay->lower, overlay->upper) || inside(overlay->upper, overlay->lower)) return false;
  for (size_t slash = overlay->upper.find('/', 1); ; slash = overlay->upper.find('/', slash + 1)) {
    const std::string level = overlay->upper.substr(0, slash);
    if (!FolderAt(level)) {
      const std::string os = Resolve(level);
      if (mkdir(os.c_str(), 0777) != 0 && errno != EEXIST) return false;
      ForgetFolderOf(os);
    }
    if (slash == std::string::npos) break;
  }
  if (!FolderAt(overlay->upper)) return false;
  std::lock_guard<std::mutex> lock(g_overlay_mutex);
  g_overlay = std::move(overlay);
  g_passed_over.clear();
  g_any_passed_over.store(false, std::memory_order_release);
  g_overlay_on.store(true, std::memory_order_release);
  detail::NoteDiskChange();
  return true;
}

void ClearWriteOverlay() noexcept {
  std::lock_guard<std::mutex> lock(g_overlay_mutex);
  g_overlay.reset();
  g_passed_over.clear();
  g_any_passed_over.store(false, std::memory_order_release);
  g_overlay_on.store(false, std::memory_order_release);
  detail::NoteDiskChange();
}

std::string WriteOverlayFolder() noexcept {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  return overlay ? overlay->upper : std::string();
}

bool IsPlayersCopyOverInstalled(std::string_view path) noexcept {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  std::string rest;
  if (!overlay || !BelowLower(*overlay, path, &rest) || rest.empty()) return false;
  if (!ExistsAt(Join(overlay->lower, rest))) return false;
  // A link to nothing in the upper folder is a copy too: one that does
  // not read.
  return ExistsAt(Join(overlay->upper, rest)) || UpperIsLinkToNothing(path);
}

bool IsInPlayersFolder(std::string_view path) noexcept {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  std::string rest;
  if (!overlay || !BelowLower(*overlay, path, &rest) || rest.empty() || IsPassedOver(rest))
    return false;
  return ExistsAt(Join(overlay->upper, rest)) || UpperIsLinkToNothing(path);
}

void PassOverPlayersFile(std::string_view path) noexcept {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  std::string rest;
  if (!overlay || !BelowLower(*overlay, path, &rest) || rest.empty()) return;
  {
    std::lock_guard<std::mutex> lock(g_overlay_mutex);
    if (g_overlay != overlay) return;
    g_passed_over.insert(LowerCase(rest));
    g_any_passed_over.store(true, std::memory_order_release);
  }
  detail::NoteDiskChange();
}

std::string PlayersPathOf(std::string_view path) noexcept {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  std::string rest;
  if (!overlay || !BelowLower(*overlay, path, &rest)) return std::string(path);
  return Join(overlay->upper, rest);
}

int RemoveSaveLeftovers(std::string_view folder, bool subfolders) noexcept {
  std::string os = Resolve(folder.empty() ? std::string_view(".") : folder);
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  return RemoveLeftoversIn(os, subfolders, 0);
}

}  // namespace platform
