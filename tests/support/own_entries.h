// What may stand at the name of a file of the player's own, for tables of
// cases over every entry: a good file, a damaged one, links to files kept
// elsewhere (good, of another kind writable and read-only), a link to
// nothing, a loop of links, a pipe, a folder, a link to /proc/self/pagemap,
// a file past its kind's limit. With a description of an entry that a test
// compares before and after (a link as the link and its target's bytes).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

enum class OwnEntryRow {
  kGood,
  kDamaged,
  kLinkToGood,
  kLinkToOtherWritable,
  kLinkToOtherReadOnly,
  kLinkToNothing,
  kLinkLoop,
  kPipe,
  kFolder,
  kLinkToPagemap,
  kPastLimit,
};

inline std::vector<OwnEntryRow> EveryOwnEntryRow() {
  return {OwnEntryRow::kGood,
          OwnEntryRow::kDamaged,
          OwnEntryRow::kLinkToGood,
          OwnEntryRow::kLinkToOtherWritable,
          OwnEntryRow::kLinkToOtherReadOnly,
          OwnEntryRow::kLinkToNothing,
          OwnEntryRow::kLinkLoop,
          OwnEntryRow::kPipe,
          OwnEntryRow::kFolder,
          OwnEntryRow::kLinkToPagemap,
          OwnEntryRow::kPastLimit};
}

inline const char* OwnEntryRowName(OwnEntryRow row) {
  switch (row) {
    case OwnEntryRow::kGood:
      return "a good file";
    case OwnEntryRow::kDamaged:
      return "a damaged file";
    case OwnEntryRow::kLinkToGood:
      return "a link to a good file elsewhere";
    case OwnEntryRow::kLinkToOtherWritable:
      return "a link to a file of another kind elsewhere";
    case OwnEntryRow::kLinkToOtherReadOnly:
      return "a link to a read-only file of another kind elsewhere";
    case OwnEntryRow::kLinkToNothing:
      return "a link to nothing";
    case OwnEntryRow::kLinkLoop:
      return "a loop of links";
    case OwnEntryRow::kPipe:
      return "a pipe";
    case OwnEntryRow::kFolder:
      return "a folder";
    case OwnEntryRow::kLinkToPagemap:
      return "a link to /proc/self/pagemap";
    case OwnEntryRow::kPastLimit:
      return "a file past the limit";
  }
  return "";
}

// Whether the entry is the player's file to use where it stands (read, and
// saved at, or through, it).
inline bool OwnEntryRowIsKeptInPlace(OwnEntryRow row) {
  return row == OwnEntryRow::kGood || row == OwnEntryRow::kLinkToGood;
}

// The word of the name a save that refuses the row's entry keeps it aside
// under ("<name> damaged 00"): " read-only" for a link to a read-only file,
// which is not damaged.
inline std::string OwnEntryRowAsideWord(OwnEntryRow row) {
  return row == OwnEntryRow::kLinkToOtherReadOnly ? " read-only" : " damaged";
}

// Puts the row's entry at `path`: `good` and `damaged` are bytes of the
// kind that read and do not; a file a link leads to lies in `elsewhere`
// (made); `limit` is the kind's size limit.
inline void PutOwnEntry(const std::filesystem::path& path, OwnEntryRow row, const std::string& good,
                        const std::string& damaged, const std::filesystem::path& elsewhere, int64_t limit) {
  namespace fs = std::filesystem;
  fs::create_directories(path.parent_path());
  fs::create_directories(elsewhere);
  auto write = [](const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; };
  const fs::path target = elsewhere / (path.filename().string() + " kept here");
  switch (row) {
    case OwnEntryRow::kGood:
      write(path, good);
      return;
    case OwnEntryRow::kDamaged:
      write(path, damaged);
      return;
    case OwnEntryRow::kLinkToGood:
      write(target, good);
      fs::create_symlink(target, path);
      return;
    case OwnEntryRow::kLinkToOtherWritable:
    case OwnEntryRow::kLinkToOtherReadOnly:
      write(target, "My notes: buy milk.\nNot the game's.\n");
      if (row == OwnEntryRow::kLinkToOtherReadOnly)
        fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      fs::create_symlink(target, path);
      return;
    case OwnEntryRow::kLinkToNothing:
      fs::create_symlink(elsewhere / "nowhere at all", path);
      return;
    case OwnEntryRow::kLinkLoop:
      fs::create_symlink(path.filename().string() + " loop", path);
      fs::create_symlink(path.filename(), path.parent_path() / (path.filename().string() + " loop"));
      return;
    case OwnEntryRow::kPipe:
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
      return;
    case OwnEntryRow::kFolder:
      fs::create_directories(path / "inside");
      write(path / "inside" / "kept", "mine");
      return;
    case OwnEntryRow::kLinkToPagemap:
      fs::create_symlink("/proc/self/pagemap", path);
      return;
    case OwnEntryRow::kPastLimit:
      write(path, good);
      fs::resize_file(path, static_cast<uintmax_t>(limit) + 1);
      return;
  }
}

// What stands at a path, comparable: a link as its text and what its
// target holds, a folder with what it holds, a pipe, a file's bytes (a
// large one by its size).
inline std::string DescribeEntry(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || !fs::exists(status)) return "nothing";
  auto bytes = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  if (fs::is_symlink(status)) {
    const fs::path target = fs::read_symlink(path);
    std::string text = "link to " + target.string();
    const fs::path full = target.is_absolute() ? target : path.parent_path() / target;
    std::error_code target_error;
    if (target.string().rfind("/proc/", 0) != 0 && fs::is_regular_file(fs::symlink_status(full, target_error)))
      text += " holding \"" + bytes(full) + "\" mode " +
              std::to_string(static_cast<int>(fs::status(full).permissions() & fs::perms::all));
    return text;
  }
  if (fs::is_directory(status)) {
    std::string text = "folder holding";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
      text += " " + fs::relative(entry.path(), path).string();
    return text;
  }
  if (fs::is_fifo(status)) return "pipe";
  if (fs::file_size(path) > 1024 * 1024) return "file of " + std::to_string(fs::file_size(path)) + " bytes";
  return "file: " + bytes(path);
}

}  // namespace testsupport
