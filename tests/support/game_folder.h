// A game folder as the current folder for one test.
//
// EnteredFolder makes a folder the current one for its life; when it dies,
// the archives mounted meanwhile are unmounted and the base folder and the
// current folder are what they were before. GameFolder is a temporary
// folder entered so: tests write their data files below it and mount
// "Data" as the game does at start.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/text/string.h"
#include "platform/host/process.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class EnteredFolder {
 public:
  explicit EnteredFolder(const std::string& folder) : saved_folder_(platform::CurrentFolder()) {
    saved_base_.AssignText(GetBaseFolder());
    if (!platform::SetCurrentFolder(folder)) ADD_FAILURE() << "cannot enter " << folder;
  }
  ~EnteredFolder() {
    UnmountZipArchives();
    SetBaseFolder(saved_base_.GetText());
    platform::SetCurrentFolder(saved_folder_);
  }
  EnteredFolder(const EnteredFolder&) = delete;
  EnteredFolder& operator=(const EnteredFolder&) = delete;

  // The current folder before this one, where a test may leave pictures for
  // people to look at.
  const std::string& saved_folder() const { return saved_folder_; }

 private:
  std::string saved_folder_;
  CString saved_base_;
};

class GameFolder : public TempDir {
 public:
  GameFolder() : entered_(path()) {}

  // Mounts the data folder as the game does at start.
  void Mount(const char* folder = "Data") const { MountZipArchives(folder); }
  // Writes a file below the data folder.
  void Data(const std::string& name, const std::string& bytes) const { WriteFile("Data/" + name, bytes); }
  const std::string& saved_folder() const { return entered_.saved_folder(); }

 private:
  EnteredFolder entered_;
};

}  // namespace testsupport
