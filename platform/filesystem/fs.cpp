#include "platform/filesystem/fs.h"
#include "platform/filesystem/change_stamp.h"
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
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// Text helpers

inline unsigned char FoldByte(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

std::string FoldName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
  return out;
}

// Engine text is Windows-1252; the file system's names are UTF-8. Every path
// crosses the boundary here: "\\" becomes "/" and the bytes become UTF-8
// (plain ASCII is unchanged).
std::string WithSlashes(std::string_view path) {
  // Plain ASCII, the usual path, is the same in both encodings.
  const bool ascii = std::all_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string out = ascii ? std::string(path) : Cp1252ToUtf8(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// A name or path read from the file system, as engine text.
std::string ToEngineText(const std::string& os_text) { return Utf8ToCp1252(os_text); }

// The folder for a path prefix that ends with "/" or is empty.
std::string FolderOrDot(const std::string& prefix) { return prefix.empty() ? std::string(".") : prefix; }

// ---------------------------------------------------------------------------
// Times

constexpr int64_t kUnitsPerSecond = 10000000;

FileTime FromTimespec(const struct timespec& ts) {
  return FileTimeFromUnix(static_cast<int64_t>(ts.tv_sec), static_cast<int64_t>(ts.tv_nsec));
}

struct timespec ToTimespec(FileTime time) {
  int64_t s = 0, ns = 0;
  FileTimeToUnix(time, &s, &ns);
  struct timespec ts{};
  ts.tv_sec = static_cast<time_t>(s);
  ts.tv_nsec = static_cast<long>(ns);
  return ts;
}

FileTime NowFileTime() {
  struct timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return FromTimespec(ts);
}

// What decides whether a file opens for reading, besides who asks: which
// file it is, its owner, group and mode, and its change time (which every
// change of owner, mode or access list moves).
struct AccessStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint32_t mode = 0;
  uint32_t uid = 0;
  uint32_t gid = 0;
  int64_t ctime_ns = 0;

  bool operator==(const AccessStamp&) const = default;
};

// Attributes of an OS path (already resolved), following links; `stamp`,
// when given, receives what its access depends on.
bool StatOsPath(const std::string& os_path, FileInfo* info, AccessStamp* stamp = nullptr) {
  struct statx sx{};
  if (statx(AT_FDCWD, os_path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
    auto from = [](const struct statx_timestamp& t) {
      return FileTimeFromUnix(static_cast<int64_t>(t.tv_sec), static_cast<int64_t>(t.tv_nsec));
    };
    info->is_folder = S_ISDIR(sx.stx_mode);
    info->read_only = (sx.stx_mode & S_IWUSR) == 0;
    info->size = info->is_folder ? 0 : static_cast<uint64_t>(sx.stx_size);
    info->write_time = from(sx.stx_mtime);
    info->access_time = from(sx.stx_atime);
    info->creation_time = (sx.stx_mask & STATX_BTIME) ? from(sx.stx_btime) : info->write_time;
    if (stamp) {
      stamp->device = (static_cast<uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
      stamp->inode = sx.stx_ino;
      stamp->mode = sx.stx_mode;
      stamp->uid = sx.stx_uid;
      stamp->gid = sx.stx_gid;
      stamp->ctime_ns = static_cast<int64_t>(sx.stx_ctime.tv_sec) * 1000000000 + sx.stx_ctime.tv_nsec;
    }
    return true;
  }
  if (errno != ENOSYS) return false;
  struct stat st{};
  if (stat(os_path.c_str(), &st) != 0) return false;
  info->is_folder = S_ISDIR(st.st_mode);
  info->read_only = (st.st_mode & S_IWUSR) == 0;
  info->size = info->is_folder ? 0 : static_cast<uint64_t>(st.st_size);
  info->write_time = FromTimespec(st.st_mtim);
  info->access_time = FromTimespec(st.st_atim);
  info->creation_time = info->write_time;
  if (stamp) {
    stamp->device = static_cast<uint64_t>(st.st_dev);
    stamp->inode = static_cast<uint64_t>(st.st_ino);
    stamp->mode = st.st_mode;
    stamp->uid = st.st_uid;
    stamp->gid = st.st_gid;
    stamp->ctime_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Folder listing cache

using detail::RealtimeNowNs;
using detail::TakenWellAfterChange;
using detail::TimespecNs;

struct Listing {
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
  int64_t listed_ns = 0;
  std::vector<std::string> names;                          // listing order
  std::unordered_map<std::string, std::string> by_folded;  // folded -> first in order
};

using FolderKey = std::pair<dev_t, ino_t>;

// A path that named nothing as given, looked up in its folder's listing:
// what it resolved to (itself when no variant exists) and the listing that
// said so. While the folder's listing stays that same object, the answer
// holds without asking the system again.
struct Miss {
  std::string folder;
  std::string resolved;
  std::shared_ptr<const Listing> listing;
};

constexpr size_t kMaxMisses = 4096;

// A path's answer to the read-access check, with the stamp of the file it
// was asked of and when it was asked. It stands while the path names a file
// of that same stamp, once the question lies well after the file's last
// change (a change inside the same timestamp tick leaves the stamp as it
// was, so an answer taken that close is asked again on every use).
struct AccessCheck {
  AccessStamp stamp;
  int64_t checked_ns = 0;
  bool readable = false;
};

constexpr size_t kMaxAccessChecks = 4096;

struct ListingCache {
  std::mutex mutex;
  std::map<FolderKey, std::shared_ptr<const Listing>> folders;
  std::unordered_map<std::string, Miss> misses;           // by the path as given
  std::unordered_map<std::string, AccessCheck> accesses;  // by OS path
};

ListingCache& Cache() {
  static ListingCache* cache = new ListingCache;  // never destroyed: usable from exit handlers
  return *cache;
}

// Changes made through this file (any thread); see NoteDiskChange.
std::atomic<uint64_t> g_disk_changes{0};

// What a lookup scope has read: each folder's checked listing by the folder
// as asked, and each path's attributes (and, once asked, whether it opens
// for reading) by OS path. Only successful reads are kept: a path that
// names nothing goes through the miss records, which the kept listing
// answers.
struct Probe {
  FileInfo info;
  AccessStamp stamp;
  int readable = -1;  // -1: not asked yet
};

// A scope decides one thing from a handful of paths in a few folders, so
// its answers are kept in short lists searched in order.
struct ScopeState {
  int depth = 0;
  uint64_t changes = 0;  // g_disk_changes when the kept answers were read
  std::vector<std::pair<std::string, std::shared_ptr<const Listing>>> listings;
  std::vector<std::pair<std::string, Probe>> probes;

  std::shared_ptr<const Listing>* FindListing(std::string_view folder) {
    for (auto& entry : listings)
      if (entry.first == folder) return &entry.second;
    return nullptr;
  }
  Probe* FindProbe(std::string_view os_path) {
    for (auto& entry : probes)
      if (entry.first == os_path) return &entry.second;
    return nullptr;
  }
};

thread_local ScopeState t_scope;

// This thread's open scope, its kept answers dropped when anything changed
// since they were read; null outside a scope.
ScopeState* ActiveScope() {
  if (t_scope.depth == 0) return nullptr;
  const uint64_t changes = g_disk_changes.load(std::memory_order_acquire);
  if (changes != t_scope.changes) {
    t_scope.listings.clear();
    t_scope.probes.clear();
    t_scope.changes = changes;
  }
  return &t_scope;
}

// Attributes of an OS path, kept for the rest of an open scope.
bool StatPath(const std::string& os_path, FileInfo* info, AccessStamp* stamp = nullptr) {
  ScopeState* scope = ActiveScope();
  if (scope) {
    if (const Probe* probe = scope->FindProbe(os_path)) {
      *info = probe->info;
      if (stamp) *stamp = probe->stamp;
      return true;
    }
  }
  AccessStamp read;
  if (!StatOsPath(os_path, info, &read)) return false;
  if (stamp) *stamp = read;
  if (scope) scope->probes.emplace_back(os_path, Probe{*info, read, -1});
  return true;
}

// Whether the file at an OS path, just stat'ed with `stamp`, opens for
// reading: the permission an open needs, checked as open checks it
// (effective ids, access lists), without opening, so a pipe is not waited
// on. The answer is kept by path while the file's stamp stays as it was.
bool CheckReadable(const std::string& os_path, const AccessStamp& stamp) {
  ListingCache& cache = Cache();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.accesses.find(os_path);
    if (it != cache.accesses.end() && it->second.stamp == stamp &&
        TakenWellAfterChange(it->second.checked_ns, stamp.ctime_ns, stamp.ctime_ns))
      return it->second.readable;
  }
  const int64_t asked_ns = RealtimeNowNs();
  const bool readable = faccessat(AT_FDCWD, os_path.c_str(), R_OK, AT_EACCESS) == 0;
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.accesses.size() >= kMaxAccessChecks) cache.accesses.clear();
  cache.accesses[os_path] = AccessCheck{stamp, asked_ns, readable};
  return readable;
}

bool NameLess(const std::string& a, const std::string& b) { return CompareNamesForListing(a, b) < 0; }

std::shared_ptr<const Listing> ReadFolder(const std::string& folder, const struct stat& st) {
  auto listing = std::make_shared<Listing>();
  listing->listed_ns = RealtimeNowNs();
  listing->mtime_ns = TimespecNs(st.st_mtim);
  listing->ctime_ns = TimespecNs(st.st_ctim);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return nullptr;
  }
  while (struct dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    listing->names.emplace_back(name);
  }
  closedir(dir);
  std::sort(listing->names.begin(), listing->names.end(), NameLess);
  for (const std::string& name : listing->names) listing->by_folded.emplace(FoldName(name), name);
  return listing;
}

// The current listing of a folder (an OS path) as the disk has it; null
// when it cannot be read.
std::shared_ptr<const Listing> GetListingFromDisk(const std::string& folder) {
  struct stat st{};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  FolderKey key{st.st_dev, st.st_ino};
  ListingCache& cache = Cache();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.folders.find(key);
    if (it != cache.folders.end()) {
      const Listing& l = *it->second;
      if (l.mtime_ns == TimespecNs(st.st_mtim) && l.ctime_ns == TimespecNs(st.st_ctim) &&
          TakenWellAfterChange(l.listed_ns, l.mtime_ns, l.ctime_ns))
        return it->second;
      cache.folders.erase(it);
    }
  }
  std::shared_ptr<const Listing> listing = ReadFolder(folder, st);
  if (listing) {
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.folders[key] = listing;
  }
  return listing;
}

// The current listing of a folder (an OS path), checked against the disk
// once per lookup scope; null when it cannot be read.
std::shared_ptr<const Listing> GetListing(std::string_view folder) {
  ScopeState* scope = ActiveScope();
  if (scope) {
    if (std::shared_ptr<const Listing>* kept = scope->FindListing(folder)) return *kept;
  }
  const std::string os_folder(folder);
  std::shared_ptr<const Listing> listing = GetListingFromDisk(os_folder);
  if (scope && listing) scope->listings.emplace_back(os_folder, listing);
  return listing;
}

// Drops the cached listing of the folder that holds an OS path.
void ForgetFolderOf(const std::string& os_path) {
  detail::NoteDiskChange();
  std::string folder;
  size_t slash = os_path.find_last_of('/');
  if (slash == std::string::npos)
    folder = ".";
  else if (slash == 0)
    folder = "/";
  else
    folder = os_path.substr(0, slash);
  struct stat st{};
  if (stat(folder.c_str(), &st) != 0) return;
  ListingCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.folders.erase(FolderKey{st.st_dev, st.st_ino});
}

// Resolution of one component inside a resolved folder prefix ("" or ending
// with "/"). Returns the name to use.
std::string ResolveComponent(const std::string& prefix, std::string_view component, bool* exists) {
  std::string candidate = prefix;
  candidate.append(component);
  struct stat st{};
  if (lstat(candidate.c_str(), &st) == 0) {
    *exists = true;
    return std::string(component);
  }
  std::shared_ptr<const Listing> listing = GetListing(FolderOrDot(prefix));
  if (listing) {
    auto it = listing->by_folded.find(FoldName(component));
    if (it != listing->by_folded.end()) {
      *exists = true;
      return it->second;
    }
  }
  *exists = false;
  return std::string(component);
}

// Resolution of a path already in OS text with "/" separators.
std::string ResolveOs(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  bool exists = true;  // the folder so far exists, so lookups are worth doing
  size_t pos = 0;
  while (pos <= in.size()) {
    size_t slash = in.find('/', pos);
    size_t end = slash == std::string::npos ? in.size() : slash;
    std::string_view component(in.data() + pos, end - pos);
    if (component.empty() || component == "." || component == ".." || !exists)
      out.append(component);
    else
      out += ResolveComponent(out, component, &exists);
    if (slash == std::string::npos) break;
    out += '/';
    pos = slash + 1;
  }
  return out;
}

std::string Resolve(std::string_view path) { return ResolveOs(WithSlashes(path)); }

// The resolution of an OS path that named nothing as given. When its folder
// exists as given (every component of it matched exactly), only the last
// component is looked up, in the folder's cached listing.
std::string ResolveMiss(const std::string& given) {
  const size_t slash = given.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : given.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return ResolveOs(given);
  std::shared_ptr<const Listing> listing = GetListing(FolderOrDot(folder));
  if (!listing) return ResolveOs(given);
  if (std::binary_search(listing->names.begin(), listing->names.end(), name, NameLess)) return given;
  auto it = listing->by_folded.find(FoldName(name));
  std::string resolved = it == listing->by_folded.end() ? given : folder + it->second;
  ListingCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.misses.size() >= kMaxMisses) cache.misses.clear();
  cache.misses[given] = Miss{folder, resolved, std::move(listing)};
  return resolved;
}

// What an earlier miss of the path as given resolved to, while the folder's
// listing is still the one that answered it; false when that is not known.
bool RecallMiss(const std::string& given, std::string* resolved) {
  // The miss's folder is the given path up to its last "/" (or "." without
  // one), so only the listing and, for a variant, its name are copied out.
  std::shared_ptr<const Listing> listing;
  bool nothing_there = false;
  {
    ListingCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.misses.find(given);
    if (it == cache.misses.end()) return false;
    listing = it->second.listing;
    nothing_there = it->second.resolved == given;
    if (!nothing_there) *resolved = it->second.resolved;
  }
  const size_t slash = given.find_last_of('/');
  const std::string_view folder =
      slash == std::string::npos ? std::string_view(".") : std::string_view(given).substr(0, slash + 1);
  if (GetListing(folder) != listing) {
    // The folder changed: the answer is looked up afresh (and noted again
    // if the path still misses).
    ListingCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.misses.erase(given);
    return false;
  }
  if (nothing_there) *resolved = given;
  return true;
}

// Runs a read-only operation on the path as given and, when that finds
// nothing there, on the path's resolution if it differs. `op` answers
// false with errno set on failure.
template <class Op>
bool OnResolvedPath(std::string_view path, Op&& op) {
  const std::string given = WithSlashes(path);
  // A path that missed before, in a folder that has not changed since: the
  // listing's answer stands (nothing there, or the variant to use).
  std::string recalled;
  if (RecallMiss(given, &recalled)) {
    if (recalled == given) {
      errno = ENOENT;
      return false;
    }
    if (op(recalled)) return true;
  }
  if (op(given)) return true;
  if (errno != ENOENT && errno != ENOTDIR) return false;
  const std::string resolved = ResolveMiss(given);
  return resolved != given && op(resolved);
}

// Splits a resolved-or-not path into its folder part (ending with "/", or
// empty) and its last component.
void SplitLast(const std::string& path, std::string* folder, std::string* name) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder->clear();
    *name = path;
  } else {
    *folder = path.substr(0, slash + 1);
    *name = path.substr(slash + 1);
  }
}

bool MatchFrom(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0;
  size_t star = std::string_view::npos, star_n = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      star_n = ni;
    } else if (pi < p.size() &&
               (p[pi] == '?' || FoldByte(static_cast<unsigned char>(p[pi])) ==
                                    FoldByte(static_cast<unsigned char>(n[ni])))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++star_n;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}


// ---------------------------------------------------------------------------
// Write overlay: routing of paths (see the model in fs.h)

// Both folders are engine text, absolute, with "." and ".." folded away and
// no trailing "/". Set once and never changed while in use: a new overlay is
// a new object.
struct Overlay {
  std::string lower;
  std::string upper;
};

std::mutex g_overlay_mutex;
std::shared_ptr<const Overlay> g_overlay;  // guarded by g_overlay_mutex
// Lets the usual case, no overlay, skip the mutex.
std::atomic<bool> g_overlay_on{false};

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
bool ExistsAt(const std::string& path, FileInfo* info = nullptr) {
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
  if (!overlay || !BelowLower(*overlay, path, &rest)) return std::string(path);
  std::string upper = Join(overlay->upper, rest);
  return ExistsAt(upper) ? upper : std::string(path);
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
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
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
// Names and wildcards

std::string ResolvePath(std::string_view path) noexcept { return ToEngineText(Resolve(ReadPath(path))); }

bool HasWildcards(std::string_view text) noexcept { return text.find_first_of("*?") != std::string_view::npos; }

bool MatchWildcard(std::string_view pattern, std::string_view name) noexcept {
  // "x.*": the ".*" may also match nothing at the end of a name.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    if (MatchFrom(pattern, name)) return true;
    return MatchFrom(pattern.substr(0, pattern.size() - 2), name) &&
           name.find('.') == std::string_view::npos;
  }
  // "x.": names matching x that hold no more dots than x spells out.
  if (!pattern.empty() && pattern.back() == '.' && (pattern.size() < 2 || pattern[pattern.size() - 2] != '.')) {
    std::string_view stem = pattern.substr(0, pattern.size() - 1);
    auto dots = [](std::string_view s) { return std::count(s.begin(), s.end(), '.'); };
    return MatchFrom(stem, name) && dots(name) <= dots(stem);
  }
  return MatchFrom(pattern, name);
}

int CompareNamesForListing(std::string_view a, std::string_view b) noexcept {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = FoldByte(static_cast<unsigned char>(a[i]));
    unsigned char y = FoldByte(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);  // same letters: the bytes decide
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Times

FileTime FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) noexcept {
  int64_t units = (seconds + kFileTimeEpochOffsetSeconds) * kUnitsPerSecond + nanoseconds / 100;
  return units < 0 ? 0 : static_cast<FileTime>(units);
}

void FileTimeToUnix(FileTime time, int64_t* seconds, int64_t* nanoseconds) noexcept {
  *seconds = static_cast<int64_t>(time / kUnitsPerSecond) - kFileTimeEpochOffsetSeconds;
  *nanoseconds = static_cast<int64_t>(time % kUnitsPerSecond) * 100;
}

FileTime GetCurrentFileTime() noexcept { return NowFileTime(); }

DosDateTime FileTimeToDosDateTime(FileTime time) noexcept {
  int64_t s = 0, ns = 0;
  FileTimeToUnix(time, &s, &ns);
  time_t t = static_cast<time_t>(s);
  struct tm tm{};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return DosDateTime{static_cast<uint16_t>((1 << 5) | 1), 0};
  if (tm.tm_year > 207)
    return DosDateTime{static_cast<uint16_t>((127 << 9) | (12 << 5) | 31),
                       static_cast<uint16_t>((23 << 11) | (59 << 5) | 29)};
  DosDateTime d;
  d.date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  d.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return d;
}

FileTime DosDateTimeToFileTime(DosDateTime stamp) noexcept {
  struct tm tm{};
  tm.tm_year = ((stamp.date >> 9) & 0x7F) + 80;
  tm.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  tm.tm_mday = stamp.date & 0x1F;
  tm.tm_hour = (stamp.time >> 11) & 0x1F;
  tm.tm_min = (stamp.time >> 5) & 0x3F;
  tm.tm_sec = (stamp.time & 0x1F) * 2;
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  return FileTimeFromUnix(static_cast<int64_t>(t), 0);
}

DosDateTime GetCurrentDosDateTime() noexcept { return FileTimeToDosDateTime(NowFileTime()); }

// ---------------------------------------------------------------------------
// Attributes

bool GetFileInfo(std::string_view path, FileInfo* info) noexcept {
  FileInfo found;
  if (!OnResolvedPath(ReadPath(path), [&](const std::string& os) { return StatPath(os, &found); })) return false;
  if (info) *info = found;
  return true;
}

bool IsReadableFile(std::string_view path) noexcept {
  std::string found;
  FileInfo info;
  AccessStamp stamp;
  auto stat_path = [&](const std::string& os) {
    if (!StatPath(os, &info, &stamp)) return false;
    found = os;
    return true;
  };
  if (!OnResolvedPath(ReadPath(path), stat_path) || info.is_folder) return false;
  ScopeState* scope = ActiveScope();
  Probe* probe = scope ? scope->FindProbe(found) : nullptr;
  if (probe && probe->readable >= 0) return probe->readable != 0;
  const bool readable = CheckReadable(found, stamp);
  if (probe) probe->readable = readable ? 1 : 0;
  return readable;
}

bool PathExists(std::string_view path) noexcept { return GetFileInfo(path, nullptr); }

bool IsFolder(std::string_view path) noexcept {
  FileInfo info;
  return GetFileInfo(path, &info) && info.is_folder;
}

bool SetFileTimes(std::string_view path, const FileTime* access_time, const FileTime* write_time) noexcept {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = times[0];
  if (access_time) times[0] = ToTimespec(*access_time);
  if (write_time) times[1] = ToTimespec(*write_time);
  const bool ok = utimensat(AT_FDCWD, Resolve(WritePath(path, true)).c_str(), times, 0) == 0;
  detail::NoteDiskChange();
  return ok;
}

bool IsReadOnly(std::string_view path) noexcept {
  FileInfo info;
  return GetFileInfo(path, &info) && info.read_only;
}

bool SetReadOnly(std::string_view path, bool read_only) noexcept {
  std::string os = Resolve(WritePath(path, true));
  struct stat st{};
  if (stat(os.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  mode = read_only ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  const bool ok = chmod(os.c_str(), mode) == 0;
  detail::NoteDiskChange();
  return ok;
}

// ---------------------------------------------------------------------------
// Folders

namespace {

// FindFiles within one folder tree (no overlay).
std::vector<FolderEntry> FindFilesIn(std::string_view pattern) {
  std::vector<FolderEntry> out;
  std::string in = WithSlashes(pattern), folder, name;
  SplitLast(in, &folder, &name);
  if (name.empty()) return out;
  folder = Resolve(folder);
  if (!HasWildcards(name)) {
    bool exists = false;
    std::string found = ResolveComponent(folder, name, &exists);
    FolderEntry e;
    if (exists && StatOsPath(folder + found, &e.info)) {
      e.name = ToEngineText(found);
      out.push_back(std::move(e));
    }
    return out;
  }
  std::shared_ptr<const Listing> listing = GetListing(FolderOrDot(folder));
  if (!listing) return out;
  std::string engine_pattern = ToEngineText(name);
  for (const std::string& entry : listing->names) {
    std::string engine_name = ToEngineText(entry);
    if (!MatchWildcard(engine_pattern, engine_name)) continue;
    FolderEntry e;
    if (!StatOsPath(folder + entry, &e.info)) continue;
    e.name = std::move(engine_name);
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

std::vector<FolderEntry> FindFiles(std::string_view pattern) noexcept {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  if (!overlay) return FindFilesIn(pattern);
  std::string in(pattern), folder, name;
  std::replace(in.begin(), in.end(), '\\', '/');
  SplitLast(in, &folder, &name);
  std::string rest;
  if (name.empty() || !BelowLower(*overlay, folder.empty() ? std::string_view(".") : std::string_view(folder), &rest))
    return FindFilesIn(pattern);
  std::vector<FolderEntry> out = FindFilesIn(Join(overlay->upper, rest) + "/" + name);
  if (out.empty()) return FindFilesIn(pattern);
  // The upper entry of a name wins; the lower folder adds the rest.
  std::unordered_map<std::string, bool> taken;
  for (const FolderEntry& e : out) taken.emplace(FoldName(e.name), true);
  for (FolderEntry& e : FindFilesIn(pattern)) {
    if (taken.count(FoldName(e.name)) == 0) out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return CompareNamesForListing(a.name, b.name) < 0; });
  return out;
}

bool CanListFolder(std::string_view path) noexcept {
  std::string os = Resolve(ReadPath(path));
  DIR* dir = opendir(os.empty() ? "." : os.c_str());
  if (!dir) return false;
  closedir(dir);
  return true;
}

std::string FolderListingError(std::string_view path) noexcept {
  std::string os = Resolve(ReadPath(path));
  DIR* dir = opendir(os.empty() ? "." : os.c_str());
  if (dir) {
    closedir(dir);
    return {};
  }
  const int error = errno;
  if (error == ENOENT) return {};
  return std::strerror(error);
}

bool MakeFolder(std::string_view path) noexcept {
  std::string upper;
  bool below = false;
  // A folder the lower folder holds exists already.
  if (!UpperCopy(path, &upper, &below) && below && ExistsAt(std::string(path))) return false;
  std::string os = Resolve(WritePath(path, false));
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  if (mkdir(os.c_str(), 0777) != 0) return false;
  ForgetFolderOf(os);
  return true;
}

bool RemoveFolder(std::string_view path) noexcept {
  std::string upper;
  bool below = false;
  const bool upper_copy = UpperCopy(path, &upper, &below);
  if (below && !upper_copy) return false;  // only the lower folder holds it
  std::string os = Resolve(below ? upper : std::string(path));
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  if (rmdir(os.c_str()) != 0) return false;
  ForgetFolderOf(os);
  return true;
}

std::string GetCurrentFolder() noexcept {
  std::string buf(256, '\0');
  for (;;) {
    if (getcwd(buf.data(), buf.size())) {
      buf.resize(std::char_traits<char>::length(buf.c_str()));
      return ToEngineText(buf);
    }
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

bool SetCurrentFolder(std::string_view path) noexcept {
  std::string os = Resolve(path);
  return chdir(os.empty() ? "." : os.c_str()) == 0;
}

std::string GetTempFolder() noexcept {
  const char* env = std::getenv("TMPDIR");
  std::string folder = (env && *env) ? env : P_tmpdir;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return ToEngineText(folder);
}

std::string MakeTempFile(std::string_view folder, std::string_view prefix) noexcept {
  // The folder as a change to a name inside it sees it.
  std::string routed = WritePath(std::string(folder.empty() ? std::string_view(".") : folder) + "/x", false);
  routed.resize(routed.size() - 2);
  std::string path = Resolve(routed);
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(Cp1252ToUtf8(prefix));
  path += "XXXXXX";
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return {};
  close(fd);
  ForgetFolderOf(path);
  return ToEngineText(path);
}

// ---------------------------------------------------------------------------
// Files

bool RemoveFile(std::string_view path) noexcept {
  std::string upper;
  bool below = false;
  const bool upper_copy = UpperCopy(path, &upper, &below);
  if (below && !upper_copy) return false;  // only the lower folder holds it
  std::string os = Resolve(below ? upper : std::string(path));
  if (unlink(os.c_str()) != 0) return false;
  ForgetFolderOf(os);
  return true;
}

bool RenamePath(std::string_view from, std::string_view to) noexcept {
  std::string upper;
  bool below = false;
  const bool upper_copy = UpperCopy(from, &upper, &below);
  if (below && !upper_copy) return false;  // only the lower folder holds it
  std::string src = Resolve(below ? upper : std::string(from));
  std::string dst = Resolve(WritePath(to, false));
  if (dst == src) {
    // The target is the source itself in another spelling: take the spelling.
    std::string given = WithSlashes(to), folder, name, src_folder, src_name;
    SplitLast(given, &folder, &name);
    SplitLast(src, &src_folder, &src_name);
    dst = src_folder + name;
    if (dst == src) return true;
  }
  if (rename(src.c_str(), dst.c_str()) != 0) return false;
  ForgetFolderOf(src);
  ForgetFolderOf(dst);
  return true;
}

namespace {

constexpr size_t kReadBufferSize = 64 * 1024;
constexpr size_t kSmallestReadBuffer = 4 * 1024;

// A file smaller than the read buffer gets a buffer of its length and one
// byte (its first read takes it whole and sees its end), so small files
// cost no more memory to read than they hold. A file that grows after the
// open still reads whole, a buffer at a time.
size_t ReadBufferSizeFor(const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_size < 0 || static_cast<uint64_t>(st.st_size) >= kReadBufferSize) return kReadBufferSize;
  return std::max(kSmallestReadBuffer, static_cast<size_t>(st.st_size) + 1);
}

// Bytes the disk takes before it acts as full; negative: no limit.
std::atomic<int64_t> g_bytes_until_full{-1};

// The file a save of `os_path` replaces: symbolic links followed to the end
// of their chain (a relative link target counts from the link's folder).
// Empty for a chain longer than 40 links or a link that cannot be read.
std::string FollowLinks(std::string os_path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (lstat(os_path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return os_path;
    std::string target(PATH_MAX, '\0');
    ssize_t n = readlink(os_path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return {};
    target.resize(static_cast<size_t>(n));
    if (target.front() != '/') {
      size_t slash = os_path.rfind('/');
      target.insert(0, slash == std::string::npos ? std::string() : os_path.substr(0, slash + 1));
    }
    os_path = std::move(target);
  }
  return {};
}

// Makes a rename in the folder of `os_path` reach the disk.
void SyncFolderOf(const std::string& os_path) {
  size_t slash = os_path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : os_path.substr(0, slash + 1);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

File OpenFile(std::string_view path, OpenMode mode) noexcept {
  File f;
  if (mode == OpenMode::Read) {
    int fd = -1;
    auto open_path = [&](const std::string& os) {
      fd = open(os.c_str(), O_RDONLY | O_CLOEXEC);
      return fd >= 0;
    };
    if (!OnResolvedPath(ReadPath(path), open_path)) return f;
    struct stat st{};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {  // a folder is not a file
      close(fd);
      return f;
    }
    f.fd_ = fd;
    f.seekable_ = S_ISREG(st.st_mode) || S_ISBLK(st.st_mode);
    f.opened_write_time_ = FromTimespec(st.st_mtim);
    f.read_capacity_ = ReadBufferSizeFor(st);
    return f;
  }
  std::string os = Resolve(WritePath(path, mode == OpenMode::Update || mode == OpenMode::Append));
  if (mode == OpenMode::Replace) {
    std::string target = FollowLinks(os);
    if (target.empty()) return f;
    struct stat st{};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return f;  // folders, devices, pipes and sockets stay as they are
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      // Long names fall back to a short one that still fits the folder's name limit.
      const std::string stem = name.size() <= 200 ? "." + name : std::string(".save");
      temp = folder + stem + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
      fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) return f;
    }
    if (fd < 0) return f;
    if ((exists && fchmod(fd, st.st_mode & 07777) != 0) || !(f.file_ = fdopen(fd, "w+b"))) {
      close(fd);
      unlink(temp.c_str());
      return f;
    }
    ForgetFolderOf(temp);
    f.replace_target_ = std::move(target);
    f.replace_temp_ = std::move(temp);
    return f;
  }
  const char* how = "rbe";
  switch (mode) {
    case OpenMode::Read: how = "rbe"; break;
    case OpenMode::Update: how = "r+be"; break;
    case OpenMode::Create: how = "w+be"; break;
    case OpenMode::Append: how = "a+be"; break;
    case OpenMode::Replace: break;
  }
  bool may_create = mode == OpenMode::Create || mode == OpenMode::Append;
  bool existed = may_create && access(os.c_str(), F_OK) == 0;
  f.file_ = std::fopen(os.c_str(), how);
  if (!f.file_) return f;
  detail::NoteDiskChange();  // a create or an emptied file
  struct stat st{};
  if (fstat(fileno(f.file_), &st) != 0 || S_ISDIR(st.st_mode)) {
    f.Close();  // a folder is not a file
    return f;
  }
  if (may_create && !existed) ForgetFolderOf(os);
  return f;
}

bool ReplaceFileContents(std::string_view path, const void* data, size_t size) noexcept {
  File file = OpenFile(path, OpenMode::Replace);
  if (!file.IsOpen()) return false;
  if (size != 0 && file.Write(data, size) != size) {
    file.Discard();
    return false;
  }
  return file.Close();
}

LookupScope::LookupScope() noexcept {
  if (t_scope.depth++ == 0) {
    t_scope.listings.clear();
    t_scope.probes.clear();
    t_scope.changes = g_disk_changes.load(std::memory_order_acquire);
  }
}

LookupScope::~LookupScope() {
  if (--t_scope.depth == 0) {
    t_scope.listings.clear();
    t_scope.probes.clear();
  }
}

namespace detail {
void NoteDiskChange() noexcept { g_disk_changes.fetch_add(1, std::memory_order_acq_rel); }
}  // namespace detail

void SimulateDiskFullAfter(int64_t bytes) noexcept { g_bytes_until_full.store(bytes < 0 ? -1 : bytes); }

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      seekable_(other.seekable_),
      read_buffer_(std::move(other.read_buffer_)),
      buffer_start_(std::exchange(other.buffer_start_, 0)),
      buffer_end_(std::exchange(other.buffer_end_, 0)),
      buffer_pos_(std::exchange(other.buffer_pos_, 0)),
      read_capacity_(other.read_capacity_),
      opened_write_time_(std::exchange(other.opened_write_time_, 0)),
      file_(std::exchange(other.file_, nullptr)),
      last_(other.last_),
      write_failed_(other.write_failed_),
      replace_target_(std::move(other.replace_target_)),
      replace_temp_(std::move(other.replace_temp_)) {
  other.replace_target_.clear();
  other.replace_temp_.clear();
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    seekable_ = other.seekable_;
    read_buffer_ = std::move(other.read_buffer_);
    buffer_start_ = std::exchange(other.buffer_start_, 0);
    buffer_end_ = std::exchange(other.buffer_end_, 0);
    buffer_pos_ = std::exchange(other.buffer_pos_, 0);
    read_capacity_ = other.read_capacity_;
    opened_write_time_ = std::exchange(other.opened_write_time_, 0);
    file_ = std::exchange(other.file_, nullptr);
    last_ = other.last_;
    write_failed_ = other.write_failed_;
    replace_target_ = std::move(other.replace_target_);
    replace_temp_ = std::move(other.replace_temp_);
    other.replace_target_.clear();
    other.replace_temp_.clear();
  }
  return *this;
}

bool File::PrepareFor(LastOp op) noexcept {
  if (!file_) return false;
  // The C library needs a positioning call between a read and a write.
  if (last_ != LastOp::None && last_ != op && std::fseek(file_, 0, SEEK_CUR) != 0) return false;
  last_ = op;
  return true;
}

namespace {

// One read at `offset` (a plain read where the file cannot seek); the count
// moved, 0 at the end or on failure.
size_t ReadFd(int fd, bool seekable, void* data, size_t count, int64_t offset) {
  for (;;) {
    const ssize_t got = seekable ? pread(fd, data, count, static_cast<off_t>(offset)) : read(fd, data, count);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return 0;
  }
}

}  // namespace

size_t File::ReadOnlyRead(void* data, size_t count) noexcept {
  auto* out = static_cast<unsigned char*>(data);
  size_t done = 0;
  for (;;) {
    const size_t buffered = std::min(buffer_end_ - buffer_pos_, count - done);
    if (buffered != 0) {
      std::memcpy(out + done, read_buffer_.get() + buffer_pos_, buffered);
      buffer_pos_ += buffered;
      done += buffered;
    }
    if (done == count) return done;
    // The buffer is used up: large reads go straight to the caller.
    const int64_t position = buffer_start_ + static_cast<int64_t>(buffer_pos_);
    const size_t wanted = count - done;
    if (!read_buffer_ && wanted < read_capacity_)
      read_buffer_.reset(new (std::nothrow) unsigned char[read_capacity_]);
    if (wanted >= read_capacity_ || !read_buffer_) {
      const size_t got = ReadFd(fd_, seekable_, out + done, wanted, position);
      buffer_start_ = position + static_cast<int64_t>(got);
      buffer_end_ = buffer_pos_ = 0;
      done += got;
      if (got == 0 || done == count) return done;
      continue;
    }
    const size_t got = ReadFd(fd_, seekable_, read_buffer_.get(), read_capacity_, position);
    buffer_start_ = position;
    buffer_end_ = got;
    buffer_pos_ = 0;
    if (got == 0) return done;
  }
}

size_t File::Read(void* data, size_t count) noexcept {
  if (fd_ >= 0) return count == 0 ? 0 : ReadOnlyRead(data, count);
  if (count == 0 || !PrepareFor(LastOp::Read)) return 0;
  return std::fread(data, 1, count, file_);
}

size_t File::ReadAt(int64_t offset, void* data, size_t count) noexcept {
  if (count == 0 || offset < 0) return 0;
  if (fd_ < 0) {
    const int64_t position = Tell();
    if (position < 0 || !Seek(offset)) return 0;
    const size_t got = Read(data, count);
    Seek(position);
    return got;
  }
  if (offset >= buffer_start_ && offset + static_cast<int64_t>(count) <= buffer_start_ + static_cast<int64_t>(buffer_end_)) {
    std::memcpy(data, read_buffer_.get() + (offset - buffer_start_), count);
    return count;
  }
  if (!seekable_) return 0;
  auto* out = static_cast<unsigned char*>(data);
  size_t done = 0;
  while (done < count) {
    const size_t got = ReadFd(fd_, true, out + done, count - done, offset + static_cast<int64_t>(done));
    if (got == 0) break;
    done += got;
  }
  return done;
}

size_t File::Write(const void* data, size_t count) noexcept {
  if (fd_ >= 0) {
    if (count != 0) write_failed_ = true;  // opened for reading only
    return 0;
  }
  if (count == 0 || !PrepareFor(LastOp::Write)) return 0;
  size_t allowed = count;
  const int64_t left = g_bytes_until_full.load(std::memory_order_relaxed);
  if (left >= 0) {
    allowed = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(count)));
    g_bytes_until_full.store(left - static_cast<int64_t>(allowed), std::memory_order_relaxed);
  }
  const size_t done = allowed == 0 ? 0 : std::fwrite(data, 1, allowed, file_);
  detail::NoteDiskChange();
  if (done < count) write_failed_ = true;
  return done;
}

bool File::Seek(int64_t offset, SeekFrom from) noexcept {
  if (fd_ >= 0) {
    if (!seekable_) return false;
    int64_t target = offset;
    if (from == SeekFrom::Current) target += Tell();
    if (from == SeekFrom::End) {
      struct stat st{};
      if (fstat(fd_, &st) != 0) return false;
      target += static_cast<int64_t>(st.st_size);
    }
    if (target < 0) return false;
    if (target >= buffer_start_ && target <= buffer_start_ + static_cast<int64_t>(buffer_end_)) {
      buffer_pos_ = static_cast<size_t>(target - buffer_start_);
    } else {
      buffer_start_ = target;
      buffer_end_ = buffer_pos_ = 0;
    }
    return true;
  }
  if (!file_) return false;
  int whence = from == SeekFrom::Begin ? SEEK_SET : (from == SeekFrom::Current ? SEEK_CUR : SEEK_END);
  if (fseeko(file_, static_cast<off_t>(offset), whence) != 0) return false;
  last_ = LastOp::None;
  return true;
}

int64_t File::Tell() noexcept {
  if (fd_ >= 0) return buffer_start_ + static_cast<int64_t>(buffer_pos_);
  if (!file_) return -1;
  return static_cast<int64_t>(ftello(file_));
}

int64_t File::Size() noexcept {
  if (fd_ >= 0) {
    struct stat st{};
    return fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  }
  if (!file_) return 0;
  if (last_ == LastOp::Write) std::fflush(file_);
  struct stat st{};
  if (fstat(fileno(file_), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size);
}

bool File::Truncate(int64_t size) noexcept {
  if (fd_ >= 0) return false;  // opened for reading only
  if (!file_ || size < 0) return false;
  if (last_ == LastOp::Write && std::fflush(file_) != 0) return false;
  // Drop read-ahead so that later reads see the new length.
  int64_t pos = Tell();
  const bool truncated = pos >= 0 && ftruncate(fileno(file_), static_cast<off_t>(size)) == 0;
  detail::NoteDiskChange();
  return truncated && Seek(pos);
}

bool File::Flush() noexcept {
  if (fd_ >= 0) return true;
  if (!file_) return false;
  if (last_ != LastOp::Write) return true;
  const bool ok = std::fflush(file_) == 0;
  detail::NoteDiskChange();
  return ok;
}

bool File::CloseStream() noexcept {
  bool ok = std::fclose(file_) == 0;  // writes what was buffered
  detail::NoteDiskChange();
  file_ = nullptr;
  last_ = LastOp::None;
  write_failed_ = false;
  return ok;
}

bool File::Close() noexcept {
  if (fd_ >= 0) {
    const bool ok = close(fd_) == 0;
    fd_ = -1;
    opened_write_time_ = 0;
    read_buffer_.reset();
    buffer_start_ = 0;
    buffer_end_ = buffer_pos_ = 0;
    write_failed_ = false;
    return ok;
  }
  if (!file_) return true;
  if (replace_temp_.empty()) return CloseStream();
  // The bytes reach the disk before the new file takes the target's name.
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && !write_failed_ && fsync(fileno(file_)) == 0;
  ok = CloseStream() && ok;
  ok = ok && rename(replace_temp_.c_str(), replace_target_.c_str()) == 0;
  if (ok)
    SyncFolderOf(replace_target_);
  else
    unlink(replace_temp_.c_str());
  ForgetFolderOf(replace_temp_);
  ForgetFolderOf(replace_target_);
  replace_temp_.clear();
  replace_target_.clear();
  return ok;
}

void File::Discard() noexcept {
  if (fd_ >= 0) {
    Close();
    return;
  }
  if (!file_) return;
  if (replace_temp_.empty()) {
    CloseStream();
    return;
  }
  CloseStream();
  unlink(replace_temp_.c_str());
  ForgetFolderOf(replace_temp_);
  replace_temp_.clear();
  replace_target_.clear();
}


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
  g_overlay_on.store(true, std::memory_order_release);
  detail::NoteDiskChange();
  return true;
}

void ClearWriteOverlay() noexcept {
  std::lock_guard<std::mutex> lock(g_overlay_mutex);
  g_overlay.reset();
  g_overlay_on.store(false, std::memory_order_release);
  detail::NoteDiskChange();
}

std::string WriteOverlayFolder() noexcept {
  std::shared_ptr<const Overlay> overlay = CurrentOverlay();
  return overlay ? overlay->upper : std::string();
}

int RemoveSaveLeftovers(std::string_view folder, bool subfolders) noexcept {
  std::string os = Resolve(folder.empty() ? std::string_view(".") : folder);
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  return RemoveLeftoversIn(os, subfolders, 0);
}

}  // namespace platform
