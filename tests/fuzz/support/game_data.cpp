/*
 * Builds one process-wide copy of the game's data in the scratch folder and loads the catalogs
 * from it. The first call of SetUpGameData does all the work. GameFile only joins a path onto the
 * same folder, so it names a copied file once that call has run.
 */
#include "tests/fuzz/support/game_data.h"

#include <filesystem>

#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_registry.h"
#include "platform/host/process.h"
#include "shell/shell_catalogs.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/shell/game_data_copy.h"

namespace fuzzsupport {

namespace fs = std::filesystem;

void SetUpGameData() {
  static bool s_Done = false;
  if (s_Done) return;
  s_Done = true;

  RegisterAllClasses();
  CClassRegistry::GetInstance().Sort();
  SetUpBlitTypes();

  const fs::path game = CASKWEL_FUZZ_GAME_FOLDER;
  // Fail aborts the process, so a missing folder stops the target before anything is copied.
  if (!fs::is_directory(game / "Data/Resources"))
    Fail(game.string() + ": no assembled game folder (build the target game-folder)");
  const fs::path copy = ScratchFolder();
  testsupport::CopyGameData(game, fs::path(CASKWEL_SOURCE_DIR) / "data/Resources", copy, {"Resources", "Sounds"});
  // "Data" below is a relative path, so the copy must be the current folder before the archives
  // are mounted.
  platform::SetCurrentFolder(copy.string());
  MountZipArchives("Data");
  InitColorTables("Palettes", "GamePalette");
  SetScreenBitDepth(16);
  SetFrameCacheMode(16, false);
  GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
  EnumerateFontFiles();
  SetUpCatalogs();
}

std::string GameFile(const std::string& relative) { return ScratchFolder() + "/" + relative; }

}  // namespace fuzzsupport
