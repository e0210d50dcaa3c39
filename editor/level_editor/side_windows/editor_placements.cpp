#include "editor/level_editor/side_windows/editor_placements.h"

#include <iterator>

#include "foundation/files/disk.h"
#include "foundation/system/settings.h"
#include "ui/window/window.h"

namespace {

// The playfield's middle is (318, 305); bricks stand mostly above it and
// the ship's lane below, so the windows go to the bottom: the property
// window (445 wide) at the left, the colour picker (302 x 256) at the
// right. The brick-name picker (about 500 wide) shows while the property
// window hides; it stands over the playfield's lower half, wholly on the
// screen, so its "OK" can be reached. The palette keeps its own place at
// the top right, over the scoreboard.
constexpr EditorPlacement kPlacements[] = {
    {"Property Window", 0, 336},
    {"ColorPickerWindow", 498, 344},
    {"Select Layer Part", 70, 336},
    {"Image Browser", 0, 320},
    {"List Browser", 0, 320},
    {"Asset Dependency Browser", 0, 320},
};

}  // namespace

const EditorPlacement* GetDefaultEditorPlacements(uint32_t* count) {
  *count = static_cast<uint32_t>(std::size(kPlacements));
  return kPlacements;
}

bool WriteDefaultEditorPlacements() {
  const char* file = CJWindow::GetPlacementFileName();
  if (file == nullptr || *file == 0 || FileExists(file, FILE_DISK_ONLY)) return false;
  bool written = true;
  for (const EditorPlacement& placement : kPlacements) {
    written &= WriteIniInt(file, placement.section, "Position X", placement.x);
    written &= WriteIniInt(file, placement.section, "Position Y", placement.y);
    written &= WriteIniInt(file, placement.section, "Show Window", 1);
    written &= WriteIniInt(file, placement.section, "Transparent Window", 0);
  }
  return written;
}
