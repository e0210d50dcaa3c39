// A copy of the assembled game folder's data for one test or benchmark run.
// The game writes caches, settings and round thumbnails beside its data, so
// a run that plays or loads the data works on a copy and leaves the build's
// game folder, which other tests read, as it was.
//
// The copy holds the data set's gameplay sources as they are now: a
// gameplay file that an earlier build copied into the game folder but the
// sources no longer hold (a renamed round, say) is left out, and the
// sources are copied over the rest.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

// Whether the file is gameplay or shell data by its kind (as opposed to
// art).
inline bool IsGameplayDataFile(const std::string& name) {
  for (const char* kind : {".PGen", ".PowerUp", ".BrickStyleSheet", ".Background", ".Object.txt", ".Vantorel",
                           ".VantorelKV", ".Brick", ".JWindowSkin", ".Tutorial.txt", ".modinfo"}) {
    const std::string k = kind;
    if (name.size() > k.size() && name.compare(name.size() - k.size(), k.size(), k) == 0) return true;
  }
  return false;
}

// Copies a folder tree, each file and folder keeping its write time: the
// caches' validity is a matter of file times. The copy is the run's own to
// write: files the data build leaves read-only (the shipped round sets) are
// writable in it, as a developer's checkout has them.
inline void CopyKeepingTimes(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::vector<fs::path> folders;
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    if (entry.is_directory()) {
      folders.push_back(entry.path());
      continue;
    }
    const fs::path copy = to / fs::relative(entry.path(), from);
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    fs::last_write_time(copy, fs::last_write_time(entry.path()));
  }
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
    fs::last_write_time(to / fs::relative(*folder, from), fs::last_write_time(*folder));
}

// Whether two files hold the same bytes.
inline bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
  if (!left || !right) return false;
  return std::equal(std::istreambuf_iterator<char>(left), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(right), std::istreambuf_iterator<char>());
}

// Copies the named folders of gameFolder/Data into to/Data and the data
// build's Data/Cache beside them, file times kept (the caches stay
// current, so a round's start reads them instead of building them), and
// puts the gameplay sources (data/Resources of the source tree) over the
// copy's Resources where their bytes differ.
inline void CopyGameData(const std::filesystem::path& gameFolder, const std::filesystem::path& sources,
                         const std::filesystem::path& to, std::initializer_list<const char*> folders) {
  namespace fs = std::filesystem;
  fs::create_directories(to / "Data");
  for (const char* folder : folders) CopyKeepingTimes(gameFolder / "Data" / folder, to / "Data" / folder);
  const fs::path resources = to / "Data/Resources";
  std::vector<fs::path> stale;
  for (const auto& entry : fs::recursive_directory_iterator(resources)) {
    if (!entry.is_regular_file() || !IsGameplayDataFile(entry.path().filename().string())) continue;
    if (!fs::exists(sources / fs::relative(entry.path(), resources))) stale.push_back(entry.path());
  }
  for (const fs::path& path : stale) fs::remove(path);
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    const fs::path target = resources / fs::relative(entry.path(), sources);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else if (!fs::exists(target) || !SameBytes(entry.path(), target)) {
      fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    }
  }
  if (fs::exists(gameFolder / "Data/Cache")) CopyKeepingTimes(gameFolder / "Data/Cache", to / "Data/Cache");
  fs::create_directories(to / "Data/Cache");
}

// The game folder as a player's first start finds it after the data build:
// the named folders of gameFolder/Data and its Cache copied into to/Data,
// times kept (the caches stay current), nothing put over them.
inline void CopyAssembledGameData(const std::filesystem::path& gameFolder, const std::filesystem::path& to,
                                  std::initializer_list<const char*> folders) {
  namespace fs = std::filesystem;
  fs::create_directories(to / "Data");
  for (const char* folder : folders) CopyKeepingTimes(gameFolder / "Data" / folder, to / "Data" / folder);
  CopyKeepingTimes(gameFolder / "Data" / "Cache", to / "Data" / "Cache");
}

}  // namespace testsupport
