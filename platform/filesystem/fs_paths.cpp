#include "platform/filesystem/fs.h"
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
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
namespace fs_internal {

// ---------------------------------------------------------------------------
// Text helpers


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

// A name or path read from the file system, as engine text. A name that is
// not UTF-8 (another system's Latin-1, say) is taken byte for byte, so it
// neither loses its letters to "?" nor names another file; the listings
// find it again under the UTF-8 form of those bytes.
std::string ToEngineText(const std::string& os_text) {
  return IsUtf8(os_text) ? Utf8ToCp1252(os_text) : os_text;
}

// The folder for a path prefix that ends with "/" or is empty.
std::string FolderOrDot(const std::string& prefix) { return prefix.empty() ? std::string(".") : prefix; }

// ---------------------------------------------------------------------------
// Times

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


// Attributes of an OS path (already resolved), following links; `stamp`,
// when given, receives what its access depends on.
bool StatOsPath(const std::string& os_path, FileInfo* info, AccessStamp* stamp) {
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
bool StatPath(const std::string& os_path, FileInfo* info, AccessStamp* stamp) {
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
  for (const std::string& name : listing->names) {
    listing->by_folded.emplace(FoldName(name), name);
    // A name that is not UTF-8 comes to the engine byte for byte, and back
    // as the UTF-8 form of those bytes.
    if (!IsUtf8(name)) listing->by_folded.emplace(FoldName(Cp1252ToUtf8(name)), name);
  }
  // A name holding letters the engine's 8-bit text has no form for reaches
  // the engine with "?" in their place: that name finds it again, unless a
  // file is really called so (or an earlier name took it).
  for (const std::string& name : listing->names) {
    if (!IsUtf8(name)) continue;
    const std::string engine = Cp1252ToUtf8(Utf8ToCp1252(name));
    if (engine != name) listing->by_folded.emplace(FoldName(engine), name);
  }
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
    // Listings of folders removed since stay under their old keys until the
    // cache is full: then it starts again.
    if (cache.folders.size() >= kMaxCachedListings) cache.folders.clear();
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

size_t CachedListingCount() {
  ListingCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.folders.size();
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
  // A path that names something as given resolves to itself (every folder
  // on the way matched as spelled): one lookup instead of one per component.
  struct stat whole{};
  if (!in.empty() && lstat(in.c_str(), &whole) == 0) return in;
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

}  // namespace fs_internal

using namespace fs_internal;

// ---------------------------------------------------------------------------
// Public resolution and the lookup scope

std::string ResolvePath(std::string_view path) noexcept { return ToEngineText(Resolve(ReadPath(path))); }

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
uint64_t DiskChangeCount() noexcept { return g_disk_changes.load(std::memory_order_acquire); }
}  // namespace detail

}  // namespace platform
