#include "platform/filesystem/fs_internal.h"
#include "platform/filesystem/outside_files.h"

#include <sys/stat.h>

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

using namespace fs_internal;

namespace {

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


}  // namespace

// ---------------------------------------------------------------------------
// Names and wildcards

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
  // The upper entry of a name wins; the lower folder adds the rest. An
  // upper entry of another kind than the lower one (a player's folder where
  // the installed game has a file) does not hide the installed entry.
  std::unordered_map<std::string, size_t> taken;
  for (size_t i = 0; i < out.size(); ++i) taken.emplace(FoldName(out[i].name), i);
  for (FolderEntry& e : FindFilesIn(pattern)) {
    auto at = taken.find(FoldName(e.name));
    if (at == taken.end())
      out.push_back(std::move(e));
    else if (out[at->second].info.is_folder != e.info.is_folder)
      out[at->second] = std::move(e);
  }
  std::sort(out.begin(), out.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return CompareNamesForListing(a.name, b.name) < 0; });
  return out;
}

std::vector<std::string> FindEntriesThatAreNoFiles(std::string_view pattern) noexcept {
  std::vector<std::string> out;
  std::string in = WithSlashes(pattern), folder, name;
  SplitLast(in, &folder, &name);
  if (name.empty()) return out;
  // Below the game's folder with the overlay on, the player's folder alone
  // holds the player's entries.
  std::string look = folder;
  if (std::shared_ptr<const Overlay> overlay = CurrentOverlay()) {
    std::string rest;
    if (BelowLower(*overlay, folder.empty() ? std::string_view(".") : std::string_view(folder), &rest))
      look = Join(overlay->upper, rest) + "/";
  }
  const std::string os_folder = Resolve(look);
  std::shared_ptr<const Listing> listing = GetListing(FolderOrDot(os_folder));
  if (!listing) return out;
  const std::string engine_pattern = ToEngineText(name);
  for (const std::string& entry : listing->names) {
    std::string engine_name = ToEngineText(entry);
    if (!MatchWildcard(engine_pattern, engine_name)) continue;
    const std::string os_path = os_folder + entry;
    struct stat st{};
    if (lstat(os_path.c_str(), &st) != 0) continue;
    // A link is looked through once: to a folder, to nothing, or into a
    // loop of links (stat fails); never walked.
    if (S_ISLNK(st.st_mode) && stat(os_path.c_str(), &st) != 0) {
      out.push_back(folder + engine_name);
      continue;
    }
    if (S_ISDIR(st.st_mode)) out.push_back(folder + engine_name);
  }
  return out;
}

}  // namespace platform
