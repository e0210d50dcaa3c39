// A copy of the assembled game folder with every catalog set up as start-up
// sets it up, for the tests that load the shell's data set and the shipped
// rounds: the art, sounds and gameplay data of the build's game folder with
// the data set's sources over them, "Credits.txt" beside them, a 16-bit
// screen's frame loading, and a fatal report turned into a test failure.
// Everything loaded is unloaded again when a test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "platform/host/process.h"
#include "shell/shell_catalogs.h"
#include "tests/shell/game_data_copy.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace shelldata {

namespace fs = std::filesystem;

inline const std::string kGameFolder = CASKWEL_GAME_FOLDER;
inline const fs::path kSourceData = fs::path(CASKWEL_SOURCE_DIR) / "data";
inline const fs::path kSources = kSourceData / "Resources";

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class ShellDataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterAllClasses();
    CClassRegistry::GetInstance().Sort();
    SetUpBlitTypes();
    ASSERT_TRUE(fs::is_directory(kGameFolder + "/Data/Resources"))
        << kGameFolder << ": no assembled game folder (build the target game-folder)";
    testsupport::CopyGameData(kGameFolder, kSources, m_Game.path(), {"Resources", "Sounds"});
    fs::copy_file(kSourceData / "Credits.txt", m_Game / "Data/Credits.txt");
    m_SavedFolder = platform::CurrentFolder();
    m_SavedBase.AssignText(GetBaseFolder());
    ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
    MountZipArchives("Data");
    InitColorTables("Palettes", "GamePalette");
    SetScreenBitDepth(16);
    SetFrameCacheMode(16, false);
    GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
    EnumerateFontFiles();
    SetUpCatalogs();
  }

  void TearDown() override {
    CVirtualArrayRegistry::GetInstance().DisposeAll();
    UnmountZipArchives();
    SetBaseFolder(m_SavedBase.GetText());
    platform::SetCurrentFolder(m_SavedFolder);
  }

  testsupport::TempDir m_Game;
  std::string m_SavedFolder;
  CString m_SavedBase;
  testsupport::FatalExitGuard m_Guard;  // a fatal report fails the test instead of ending it
};

}  // namespace shelldata
