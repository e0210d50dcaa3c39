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

#include <filesystem>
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

// Copies the named folders of gameFolder/Data into to/Data, puts the
// gameplay sources (data/Resources of the source tree) over the copy's
// Resources, and makes an empty Data/Cache.
inline void CopyGameData(const std::filesystem::path& gameFolder, const std::filesystem::path& sources,
                         const std::filesystem::path& to, std::initializer_list<const char*> folders) {
  namespace fs = std::filesystem;
  fs::create_directories(to / "Data");
  for (const char* folder : folders)
    fs::copy(gameFolder / "Data" / folder, to / "Data" / folder, fs::copy_options::recursive);
  const fs::path resources = to / "Data/Resources";
  std::vector<fs::path> stale;
  for (const auto& entry : fs::recursive_directory_iterator(resources)) {
    if (!entry.is_regular_file() || !IsGameplayDataFile(entry.path().filename().string())) continue;
    if (!fs::exists(sources / fs::relative(entry.path(), resources))) stale.push_back(entry.path());
  }
  for (const fs::path& path : stale) fs::remove(path);
  fs::copy(sources, resources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::create_directories(to / "Data/Cache");
}

}  // namespace testsupport
