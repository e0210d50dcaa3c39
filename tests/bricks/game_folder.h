// A temporary game folder as the current folder, with its data folder
// "Data" mounted as the game mounts it; the classes of the layers up to the
// bricks are registered once per test process.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "app/sound/sound_list.h"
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
  // The sound list over "Data/Sounds" holding the named files (not decoded
  // unless played); "!None.wav" (index 0, silence) and "Pop Brick.wav", the
  // default of destroyed sounds, are always among them. Call after Mount.
  void LoadSounds(std::initializer_list<const char*> names = {}) {
    Data("Sounds/!None.wav", "not decoded unless played");
    Data("Sounds/Pop Brick.wav", "not decoded unless played");
    for (const char* name : names) Data(std::string("Sounds/") + name, "not decoded unless played");
    GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
  }
  // How often the sound list's entry of the name was played.
  uint32_t SoundUses(const char* name) {
    const int32_t index = GetSoundList().SoundReFinding(name);
    return index < 0 ? 0 : GetSoundList().GetItemUsage(static_cast<uint32_t>(index)).m_TotalUses;
  }

  testsupport::TempDir m_Game;
  std::string m_SavedFolder;
  CString m_SavedBase;
};
