// A temporary game folder as the current folder, with its data folder
// "Data" mounted as the game mounts it; the classes of the layers up to the
// bricks are registered once per test process.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "platform/process.h"
#include "bricks/brick_classes.h"
#include "game/game_classes.h"
#include "graphics/graphics_classes.h"
#include "objects/classes/class_registry.h"
#include "tests/support/temp_dir.h"

class GameFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    static const bool s_Registered = [] {
      RegisterObjectsClasses();
      RegisterGraphicsClasses();
      RegisterGameClasses();
      RegisterBricksClasses();
      return true;
    }();
    (void)s_Registered;
    m_SavedFolder = platform::CurrentFolder();
    m_SavedBase.AssignText(GetBaseFolder());
    ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
  }
  void TearDown() override {
    UnmountZipArchives();
    SetBaseFolder(m_SavedBase.GetText());
    platform::SetCurrentFolder(m_SavedFolder);
  }
  void Mount() { MountZipArchives("Data"); }
  void Data(const std::string& name, const std::string& text) { m_Game.WriteFile("Data/" + name, text); }

  testsupport::TempDir m_Game;
  std::string m_SavedFolder;
  CString m_SavedBase;
};
