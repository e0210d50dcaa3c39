// What the application-base tests share: a folder of the test's own as the
// current folder (the start-up writes its settings and probes there), and a
// bare game application over CGameBase.
#pragma once

#include <string>

#include "app/application/game_base.h"
#include "platform/host/process.h"
#include "tests/support/temp_dir.h"

namespace apptest {

// The current folder is a fresh temporary folder while the object lives.
class ScopedAppFolder {
 public:
  ScopedAppFolder() : old_(platform::CurrentFolder()) { platform::SetCurrentFolder(dir_.path()); }
  ~ScopedAppFolder() { platform::SetCurrentFolder(old_); }
  ScopedAppFolder(const ScopedAppFolder&) = delete;
  ScopedAppFolder& operator=(const ScopedAppFolder&) = delete;

  const testsupport::TempDir& dir() const { return dir_; }

 private:
  testsupport::TempDir dir_;
  std::string old_;
};

// The game's constants; no slide show and no intro music unless given.
class TestApplication : public CGameBase {
 public:
  explicit TestApplication(CSlideShow* slideShow = nullptr, const char* introMusic = nullptr)
      : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, slideShow, introMusic) {}
  bool IsMainMenuUp() override { return false; }
};

}  // namespace apptest
