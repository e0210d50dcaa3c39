// The file system's parts share these: path text at the system boundary,
// the cached folder listings that resolve names without letter case, the
// lookup scope's kept answers, and the write overlay's routing of a path.
//
// Model
//   - fs_paths.cpp resolves a path: "\\" to "/", Windows-1252 to UTF-8, each
//     component matched without letter case against its folder's cached
//     listing; a lookup scope keeps what it read until anything changes.
//   - fs_overlay.cpp routes a path through the write overlay: a lookup reads
//     the upper copy when there is one, a change goes to the upper folder
//     (copying a lower file up first when the change keeps its bytes); it
//     also removes the leftovers of saves cut short.
//   - fs_wildcards.cpp matches names against wildcards, orders listings and
//     finds the files a pattern names.
//   - fs_files.cpp is the rest of fs.h: times, attributes, folders and files.
//
// Only the file system's own sources include this header.
#pragma once

#include "platform/filesystem/fs.h"

#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::fs_internal {

// ---- Path text ----------------------------------------------------------------

inline unsigned char FoldByte(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

std::string FoldName(std::string_view name);
// Engine text (Windows-1252, "\\" or "/") to an OS path (UTF-8, "/").
std::string WithSlashes(std::string_view path);
// A name or path read from the file system, as engine text.
std::string ToEngineText(const std::string& os_text);
// The folder for a path prefix that ends with "/" or is empty.
std::string FolderOrDot(const std::string& prefix);
// Splits a resolved-or-not path into its folder part (ending with "/", or
// empty) and its last component.
void SplitLast(const std::string& path, std::string* folder, std::string* name);

// ---- Times --------------------------------------------------------------------

constexpr int64_t kUnitsPerSecond = 10000000;

FileTime FromTimespec(const struct timespec& ts);
struct timespec ToTimespec(FileTime time);
FileTime NowFileTime();

// ---- Attributes and the lookup scope -------------------------------------------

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
bool StatOsPath(const std::string& os_path, FileInfo* info, AccessStamp* stamp = nullptr);

// ---- The keeper of the player's own files ---------------------------------------

// A save landed at `os_target` (the file a save replaces, links followed),
// its new file as `saved` gives it: the keeper notes it as the file its
// names lead to (own_files.cpp).
void NoteOwnSaveLanded(const std::string& os_target, const struct stat& saved);

struct Listing {
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
  int64_t listed_ns = 0;
  std::vector<std::string> names;                          // listing order
  std::unordered_map<std::string, std::string> by_folded;  // folded -> first in order
};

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

// This thread's open scope, its kept answers dropped when anything changed
// since they were read; null outside a scope.
ScopeState* ActiveScope();
// Attributes of an OS path, kept for the rest of an open scope.
bool StatPath(const std::string& os_path, FileInfo* info, AccessStamp* stamp = nullptr);
// Whether the file at an OS path, just stat'ed with `stamp`, opens for
// reading (kept by path while the file's stamp stays as it was).
bool CheckReadable(const std::string& os_path, const AccessStamp& stamp);

// ---- Resolution -----------------------------------------------------------------

// The current listing of a folder (an OS path), checked against the disk
// once per lookup scope; null when it cannot be read.
std::shared_ptr<const Listing> GetListing(std::string_view folder);
// The listings kept, at most kMaxCachedListings (a program that makes and
// removes folders all the time would otherwise keep every one it listed).
constexpr size_t kMaxCachedListings = 4096;
size_t CachedListingCount();
// Drops the cached listing of the folder that holds an OS path.
void ForgetFolderOf(const std::string& os_path);
// Resolution of one component inside a resolved folder prefix ("" or ending
// with "/"). Returns the name to use.
std::string ResolveComponent(const std::string& prefix, std::string_view component, bool* exists);
// An engine path resolved to the OS path that names it.
std::string Resolve(std::string_view path);
// The resolution of an OS path that named nothing as given.
std::string ResolveMiss(const std::string& given);
// What an earlier miss of the path as given resolved to, while the folder's
// listing is still the one that answered it; false when that is not known.
bool RecallMiss(const std::string& given, std::string* resolved);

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

// ---- The write overlay -----------------------------------------------------------

// Both folders are engine text, absolute, with "." and ".." folded away and
// no trailing "/". Set once and never changed while in use: a new overlay is
// a new object.
struct Overlay {
  std::string lower;
  std::string upper;
};

std::shared_ptr<const Overlay> CurrentOverlay();
// The part of `path` below the lower folder ("" for the folder itself);
// false when the path lies outside it.
bool BelowLower(const Overlay& overlay, std::string_view path, std::string* rest);
std::string Join(const std::string& folder, const std::string& rest);
// Whether something is at an engine path (resolved as every lookup is).
bool ExistsAt(const std::string& path, FileInfo* info = nullptr);
bool FolderAt(const std::string& path);
// For a lookup: the upper copy's path when the upper folder holds the name,
// else the path as given.
std::string ReadPath(std::string_view path);
// True when the upper folder holds a link to nothing by the path's name.
bool UpperIsLinkToNothing(std::string_view path);
// The upper copy of a path below the lower folder, when there is one.
bool UpperCopy(std::string_view path, std::string* upper, bool* below);
// For a change: where it goes (the upper folder below the lower one, with a
// lower file first copied up when `copy_up`); elsewhere the path as given.
std::string WritePath(std::string_view path, bool copy_up);

// ---- Saves -----------------------------------------------------------------------

// A save's new file beside `target` (an OS path, links already followed):
// ".NAME.~PID-N.tmp" in its folder (".save.~PID-N.tmp" for a long name),
// what RemoveSaveLeftovers sweeps once its process is gone, opened for
// reading and writing, with the permission bits `mode` (none: -1). From the
// open to the close the end's watch knows a save of `target` under way; a
// forced end says of it `cut_short` after its name (empty: that it was
// being saved and keeps its last whole copy). A closed File on failure
// (LastFileError says why).
File OpenSaveTemporary(const std::string& target, int mode, const std::string& cut_short) noexcept;

}  // namespace platform::fs_internal
