#include "editor/level_editor/side_windows/editor_placements.h"

#include <iterator>

#include "foundation/files/disk.h"
#include "foundation/system/settings.h"
#include "ui/window/window.h"

namespace {

// The playfield's middle is (318, 305); bricks stand mostly above it and
// the ship's lane below, so the property window (445 wide) goes to the
// bottom left. A window taller than the room below 336 is pulled up until
// it lies on the screen when it opens.
constexpr EditorPlacement kPlacements[] = {
    {"Property Window", 0, 336},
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
