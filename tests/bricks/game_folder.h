// A temporary game folder as the current folder, with its data folder
// "Data" mounted as the game mounts it; the engine up to the bricks is set
// up once per test process.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "app/sound/sound_list.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "tests/bricks/bricks_engine.h"
#include "tests/game/game_engine.h"
#include "tests/support/game_folder.h"
#include "tests/support/text_forms.h"

class GameFolderTest : public testing::Test {
 protected:
  testsupport::GameplayWorld m_World;  // made first, dropped last
  void SetUp() override { testsupport::SetUpBricksEngine(); }
  void Mount() { m_Game.Mount(); }
  void Data(const std::string& name, const std::string& text) { m_Game.Data(name, text); }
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

  testsupport::GameFolder m_Game;
};

// The text as one compressed block, as the game saves a player's set.
using testsupport::Packed;
