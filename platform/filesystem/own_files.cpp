#include "platform/filesystem/own_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>

#include "platform/filesystem/fs_internal.h"
#include "platform/host/end_watch.h"
#include "platform/platform_context.h"

namespace platform {

using namespace fs_internal;

namespace {

// What is asked for past a plain file's size to tell one that goes on (a
// file of /proc says 0 and reads only in aligned pieces).
constexpr size_t kPastSizeProbe = 4096;
// The copy kept as it was: its word, and the piece it is read in.
constexpr const char* kAsItWas = " as it was";
constexpr size_t kCopyPiece = 256 * 1024;

std::mutex g_hook_mutex;
std::function<void(const std::string&)> g_before_rename;

// The OS path of the player's entry at `path`: below the overlay's lower
// folder, the name in the player's folder (an installed file of the name is
// no entry of his); empty for a name passed over.
std::string EntryOsPath(std::string_view path) {
  std::string upper;
  bool below = false;
  UpperCopy(path, &upper, &below);
  if (!below) return Resolve(path);
  const std::string written = WritePath(path, false);
  return written.empty() ? std::string() : Resolve(written);
}

std::string SystemText(int error) { return std::strerror(error); }

// The rename of `from` to `to` that refuses an existing `to`: 0, or errno.
int RenameNoReplace(const std::string& from, const std::string& to, bool folder) {
#ifdef SYS_renameat2
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  // A file system without that rename: the new name taken first in a way
  // that fails on an existing name, then the entry moved onto it.
  if (folder) {
    if (mkdir(to.c_str(), 0700) != 0) return errno;
    // Onto the empty folder just made: a folder renamed onto a folder that
    // is not empty fails, so nothing put there meanwhile is replaced.
    if (rename(from.c_str(), to.c_str()) == 0) return 0;
    const int error = errno;
    rmdir(to.c_str());
    return error;
  }
  // A second name for the entry itself (a link is not followed).
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  if (unlink(from.c_str()) == 0) return 0;
  const int error = errno;
  unlink(to.c_str());
  return error;
}

// "every name from "<file><word> 00" to 99 is taken" (`file` its last
// component).
std::string TakenReason(std::string_view file, const char* word) {
  const size_t slash = file.find_last_of("/\\");
  const std::string name(file.substr(slash == std::string_view::npos ? 0 : slash + 1));
  return "every name from \"" + name + word + " 00\" to 99 is taken";
}

// Renames `from` to "<os><word> NN", the first number from 00 to 99 at
// which nothing stands (`os` the entry's OS path; `from` itself when not
// given), by the rename that never replaces: a name taken meanwhile gives
// the next number. `path` names the entry in the failure.
KeptAside RenameToFreeNumber(const std::string& from, std::string_view path, const char* word, bool folder,
                             const std::string& os = std::string()) {
  KeptAside kept;
  const std::string& base = os.empty() ? from : os;
  for (int number = 0; number < 100; ++number) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%s %02d", word, number);
    const std::string aside = base + suffix;
    {
      std::lock_guard<std::mutex> lock(g_hook_mutex);
      if (g_before_rename) g_before_rename(ToEngineText(aside));
    }
    const int error = RenameNoReplace(from, aside, folder);
    if (error == EEXIST || error == ENOTEMPTY) continue;
    if (error != 0) {
      kept.failure = SystemText(error);
      return kept;
    }
    ForgetFolderOf(from);
    ForgetFolderOf(aside);
    kept.name = ToEngineText(aside);
    return kept;
  }
  kept.failure = TakenReason(path, word);
  return kept;
}

using OwnFiles = CPlatformContext::OwnFiles;

// The memory of the player's own files; null when no platform context
// stands (a tool, an exit handler after the contexts went).
OwnFiles* Memory() {
  CPlatformContext* context = CPlatformContext::CurrentIfAny();
  return context ? &context->m_OwnFiles : nullptr;
}

// `os` with its folder made absolute and free of links, its last component
// as it stands: one key for a name however it was spelled.
std::string NameKey(const std::string& os) {
  const size_t slash = os.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : os.substr(0, slash + 1);
  char real[PATH_MAX];
  if (realpath(folder.c_str(), real) == nullptr) return os;
  return std::string(real) + "/" + (slash == std::string::npos ? os : os.substr(slash + 1));
}

// The file a save at the name replaces: a link's target (made, when it is
// not there yet, by the save that follows the link), else the name.
std::string TargetKey(const std::string& os) {
  std::string at = os;
  for (int step = 0; step < 40; ++step) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char text[PATH_MAX];
    const ssize_t length = readlink(at.c_str(), text, sizeof text - 1);
    if (length <= 0) break;
    const std::string target(text, static_cast<size_t>(length));
    const size_t slash = at.find_last_of('/');
    at = target.front() == '/' || slash == std::string::npos ? target : at.substr(0, slash + 1) + target;
  }
  return NameKey(at);
}

bool IdentityOf(const struct stat& st, OwnFiles::Identity* identity) {
  if (!S_ISREG(st.st_mode)) return false;
  identity->device = st.st_dev;
  identity->inode = st.st_ino;
  identity->size = st.st_size;
  identity->mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// The file the name leads to now (a link followed), when it is a plain one.
bool IdentityAt(const std::string& os, OwnFiles::Identity* identity) {
  struct stat st {};
  return stat(os.c_str(), &st) == 0 && IdentityOf(st, identity);
}

// A save's settings file is read again by the save itself, which writes
// back what stands with its change (lines it does not know too): a change
// made meanwhile, or a file this run never read, is kept in it.
bool SaveKeepsWhatStands(OutsideFileKind kind) { return kind == OutsideFileKind::kSettings; }

// The kind's check, run outside the lock (it may read through the gate,
// which notes a read here).
std::string KindSaysNotRead(OutsideFileKind kind, const std::string& path) {
  OwnFileReadCheck check;
  if (OwnFiles* memory = Memory()) {
    std::lock_guard<std::mutex> lock(memory->mutex);
    auto found = memory->readChecks.find(static_cast<int>(kind));
    if (found != memory->readChecks.end()) check = found->second;
  }
  if (!check) return DoesNotReadReason();
  return check(path);
}

// The entry at the name went aside: nothing there is the run's now (a save
// that lands there is noted still).
void ForgetEntry(const std::string& os) {
  OwnFiles* memory = Memory();
  if (!memory) return;
  std::lock_guard<std::mutex> lock(memory->mutex);
  auto found = memory->entries.find(NameKey(os));
  if (found != memory->entries.end()) found->second.known = false;
}

}  // namespace

OwnFileReadCheck SetOwnKindReadCheck(OutsideFileKind kind, OwnFileReadCheck check) noexcept {
  OwnFiles* memory = Memory();
  if (!memory) return OwnFileReadCheck();
  std::lock_guard<std::mutex> lock(memory->mutex);
  OwnFileReadCheck& slot = memory->readChecks[static_cast<int>(kind)];
  OwnFileReadCheck old = std::move(slot);
  slot = std::move(check);
  return old;
}

void NoteOwnEntryRead(std::string_view path) noexcept {
  OwnFiles* memory = Memory();
  const std::string os = EntryOsPath(path);
  OwnFiles::Identity identity;
  if (!memory || os.empty() || !IdentityAt(os, &identity)) return;
  const std::string key = NameKey(os);
  const std::string target = TargetKey(os);
  std::lock_guard<std::mutex> lock(memory->mutex);
  OwnFiles::Entry& entry = memory->entries[key];
  if (entry.known) return;
  entry.known = true;
  entry.identity = identity;
  entry.target = target;
}

void ForgetOwnEntryRead(std::string_view path) noexcept {
  const std::string os = EntryOsPath(path);
  if (!os.empty()) ForgetEntry(os);
}

namespace fs_internal {

void NoteOwnSaveLanded(const std::string& os_target, const struct stat& saved) {
  OwnFiles* memory = Memory();
  OwnFiles::Identity identity;
  if (!memory || !IdentityOf(saved, &identity)) return;
  const std::string landed = TargetKey(os_target);
  std::lock_guard<std::mutex> lock(memory->mutex);
  for (auto& [name, entry] : memory->entries) {
    if (name != landed && entry.target != landed) continue;
    entry.known = true;
    entry.identity = identity;
  }
}

}  // namespace fs_internal

std::vector<OutsideFileKind> PlayersOwnKinds() noexcept {
  std::vector<OutsideFileKind> kinds;
  for (int kind = 0; kind <= static_cast<int>(OutsideFileKind::kClipboardText); ++kind)
    if (IsPlayersOwnKind(static_cast<OutsideFileKind>(kind))) kinds.push_back(static_cast<OutsideFileKind>(kind));
  return kinds;
}

OwnEntry JudgeOwnEntry(OutsideFileKind kind, std::string_view path) noexcept {
  OwnEntry entry;
  const std::string os = EntryOsPath(path);
  struct stat st{};
  if (os.empty() || lstat(os.c_str(), &st) != 0) return entry;
  entry.there = true;
  entry.link = S_ISLNK(st.st_mode);
  if (entry.link && stat(os.c_str(), &st) != 0) {
    if (errno == ELOOP)
      entry.refusal = "it is a loop of links that leads to no file";
    else if (errno == ENOENT || errno == ENOTDIR)
      entry.refusal = NotAFileReason(PathKind::kLinkToNothing);
    else
      entry.refusal = UnreadableReason(SystemText(errno));
    return entry;
  }
  if (S_ISDIR(st.st_mode)) {
    entry.refusal = NotAFileReason(PathKind::kFolder);
    return entry;
  }
  if (!S_ISREG(st.st_mode)) {
    entry.refusal = NotAFileReason(PathKind::kOther);
    return entry;
  }
  const int64_t limit = OutsideFileSizeLimit(kind);
  if (st.st_size > limit) {
    entry.refusal = TooLargeReason(st.st_size, limit);
    return entry;
  }
  const int fd = open(os.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    entry.refusal = UnreadableReason(SystemText(errno));
    return entry;
  }
  // A file that yields bytes past its size (/proc) is no file to keep.
  char probe[kPastSizeProbe];
  const ssize_t past = pread(fd, probe, sizeof probe, st.st_size);
  close(fd);
  if (past > 0) {
    entry.refusal = GoesOnPastSizeReason(st.st_size);
    return entry;
  }
  if (!entry.link) return entry;
  // A save through the link replaces its target beside itself: the target
  // and its folder must take it.
  char target[PATH_MAX];
  if (realpath(os.c_str(), target) == nullptr) {
    entry.refusal = UnreadableReason(SystemText(errno));
    return entry;
  }
  std::string folder(target);
  folder.erase(folder.find_last_of('/') + 1);
  // Read-only by the game's rule (the owner's write bit clear) counts too:
  // the game clears that bit on its own files, never on one a link leads to.
  if ((st.st_mode & S_IWUSR) == 0) {
    entry.refusal = "the file it links to is read-only";
    entry.read_only = true;
  } else if (access(target, W_OK) != 0 || access(folder.c_str(), W_OK | X_OK) != 0)
    entry.refusal = "the file it links to cannot be written (" + SystemText(errno) + ")";
  return entry;
}

std::string EveryAsideNameTakenReason(std::string_view file) noexcept { return TakenReason(file, " damaged"); }

KeptAside MoveOwnEntryAside(std::string_view path, AsideWhy why) noexcept {
  KeptAside kept;
  const std::string os = EntryOsPath(path);
  struct stat st{};
  if (os.empty() || lstat(os.c_str(), &st) != 0) {
    kept.failure = SystemText(os.empty() ? EPERM : errno);
    return kept;
  }
  // A device or a socket named itself is the system's, never a player's.
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode)) {
    kept.failure = "it is a device of the system's, which the game never moves";
    return kept;
  }
  KeptAside moved =
      RenameToFreeNumber(os, path, why == AsideWhy::kReadOnly ? " read-only" : " damaged", S_ISDIR(st.st_mode));
  moved.read_only = why == AsideWhy::kReadOnly;
  if (!moved.name.empty()) ForgetEntry(os);
  return moved;
}

KeptAside KeepOwnFileAsItWas(std::string_view path) noexcept {
  KeptAside kept;
  const std::string os = EntryOsPath(path);
  struct stat st{};
  if (os.empty() || lstat(os.c_str(), &st) != 0) {
    // Nothing at the name: nothing to keep, and no failure.
    if (!os.empty() && errno == ENOENT) return kept;
    kept.failure = SystemText(os.empty() ? EPERM : errno);
    return kept;
  }
  // The bytes the name gives (through a link the judge took), read whole;
  // an entry that is no plain file now is not waited on nor copied.
  const int source = open(os.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (source < 0) {
    kept.failure = SystemText(errno);
    return kept;
  }
  struct stat from{};
  if (fstat(source, &from) != 0 || !S_ISREG(from.st_mode)) {
    kept.failure = "it is no longer a plain file";
    close(source);
    return kept;
  }
  // A save's new file beside the entry (the temporary a start sweeps when
  // this is cut short), written whole and flushed as every save is, then
  // given its name by the rename that never replaces.
  const std::string copy = os + kAsItWas;
  ClearLastFileError();
  File target = OpenSaveTemporary(copy, static_cast<int>(from.st_mode & 07777),
                                  "was being copied from the file beside it and is not kept; that file is unchanged");
  if (!target.IsOpen()) {
    kept.failure = LastFileError();
    close(source);
    return kept;
  }
  int error = 0;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyPiece]);
  if (!buffer) error = ENOMEM;
  while (error == 0) {
    ssize_t got = 0;
    {
      // The reading is the copy's too: it may wait on a slow disk.
      const detail::SaveInSystemCall reading;
      got = read(source, buffer.get(), kCopyPiece);
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    if (target.Write(buffer.get(), static_cast<size_t>(got)) != static_cast<size_t>(got)) error = -1;
  }
  close(source);
  if (error != 0) {
    target.Discard();
    kept.failure = error > 0 ? SystemText(error) : LastFileError();
    return kept;
  }
  const bool named = target.CloseNamedBy([&](const std::string& written) {
    kept = RenameToFreeNumber(written, path, kAsItWas, false, os);
    return !kept.name.empty();
  });
  if (!named && kept.failure.empty()) kept.failure = LastFileError();
  return kept;
}

OwnSaveWay ClearWayForOwnSave(OutsideFileKind kind, std::string_view path) noexcept {
  OwnSaveWay way;
  const std::string os = EntryOsPath(path);
  const OwnEntry entry = JudgeOwnEntry(kind, path);
  way.refusal = entry.refusal;
  OwnFiles::Entry before;
  OwnFiles::Identity now;
  OwnFiles* memory = Memory();
  if (memory && !os.empty()) {
    // The name is one a save lands at from now on: the landing is noted.
    std::lock_guard<std::mutex> lock(memory->mutex);
    OwnFiles::Entry& noted = memory->entries[NameKey(os)];
    before = noted;
    noted.target = TargetKey(os);
  }
  if (!entry.there) return way;
  if (way.refusal.empty()) {
    if (before.known && IdentityAt(os, &now) && now == before.identity) return way;
    // A save that keeps what stands loses nothing of a plain file there;
    // through a link it would write outside, so the link's file must read.
    if (SaveKeepsWhatStands(kind) && !entry.link) return way;
    way.refusal = KindSaysNotRead(kind, std::string(path));
    if (way.refusal.empty()) {
      // Another file of the kind where this run read or saved one: what
      // another hand wrote there is kept before the save replaces it.
      if (!before.known || SaveKeepsWhatStands(kind)) return way;
      way.asItWas = KeepOwnFileAsItWas(path);
      way.clear = way.asItWas.failure.empty();
      return way;
    }
  }
  way.aside = MoveOwnEntryAside(path, entry.read_only ? AsideWhy::kReadOnly : AsideWhy::kDamaged);
  way.clear = !way.aside.name.empty();
  return way;
}

void SetBeforeMoveAsideRenameForTesting(std::function<void(const std::string& aside)> hook) noexcept {
  std::lock_guard<std::mutex> lock(g_hook_mutex);
  g_before_rename = std::move(hook);
}

}  // namespace platform
