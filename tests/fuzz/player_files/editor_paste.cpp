// The level editor's paste, with the game's data: the input as the object
// text on the clipboard (this program's, and another running copy's), read
// as the editor reads it (CObjectClipboard::Paste, which refuses what a data
// file would end the program with), then used as the editor uses it: the
// bricks of a pasted selection cloned into a round, a pasted plug-in (or a
// brick's or selection's plug-ins) put on a brick. The round that results
// must be written and read again as the editor saves and opens it.
#include <memory>
#include <string>

#include "app/app_context.h"
#include "blit/blit_context.h"
#include "bricks/base/brick_base.h"
#include "bricks/plugins/brick_plug_in.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "editor/clipboard/object_clipboard.h"
#include "editor/editor_context.h"
#include "editor/editor_setup.h"
#include "editor/level_editor/selected_bricks.h"
#include "foundation/foundation_context.h"
#include "foundation/system/clipboard.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_context.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "platform/desktop/clipboard.h"
#include "platform/null/null_backend.h"
#include "platform/platform_context.h"
#include "shell/shell_context.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/game_data.h"
#include "ui/ui_context.h"

namespace {

constexpr char kMarker[] = "CObject-Clipboard 1\n";

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// What the editor does with the pasted object.
void UsePasted(CObject& read) {
  CBrickLayout round;
  round.ResetToDefaults();
  if (read.IsKindOf(CSelectedBricks::SGetClassInfo())) {
    const auto& source = static_cast<const CSelectedBricks&>(read);
    for (uint32_t i = 0; i < source.GetCount(); ++i) {
      const CBrickBase* brick = source.Get(i);
      CObject* clone = brick ? brick->Clone() : nullptr;
      if (clone) round.AddBrick(static_cast<CBrickBase*>(clone));
    }
  }
  CObject* plugIns = nullptr;
  if (read.IsKindOf(CBrickPlugIn::SGetClassInfo())) {
    plugIns = &read;
  } else if (read.IsKindOf(CBrickBase::SGetClassInfo())) {
    plugIns = &static_cast<CBrickBase&>(read).GetPlugIns();
  } else if (read.IsKindOf(CSelectedBricks::SGetClassInfo())) {
    if (CBrickBase* first = static_cast<CSelectedBricks&>(read).Get(0)) plugIns = &first->GetPlugIns();
  }
  if (plugIns && round.GetBrickCount() > 0) {
    if (CBrickBase* target = round.GetBrick(0)) target->ReplacePlugIns(static_cast<CBrickPlugIn*>(plugIns->Clone()));
  }

  const std::string text = TextOf(round);
  std::unique_ptr<CObject> again(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  if (!again) fuzzsupport::Fail("editor_paste: a round with pasted bricks does not read again:\n" + text);
}

void PasteAndUse() {
  std::unique_ptr<CObject> read(CObjectClipboard::GetInstance().Paste(false));
  if (read) UsePasted(*read);
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CEditorContext)
FUZZ_PLAYER_FILE_TARGET()

void SetUpFuzzTarget() {
  fuzzsupport::SetUpGameData();
  SetUpEditor();
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  GetClipboard().SetData("CObject", data, static_cast<uint32_t>(size));
  PasteAndUse();
  platform::SetNullDesktopClipboardText(kMarker + bytes);
  PasteAndUse();
  platform::ClipboardPut("Nothing Here", "");
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  // Bricks of the shipped "Template" round, as the editor copies a
  // selection of them, and the first one's plug-ins.
  CVirtualArrayOf<CBrickLayout>& rounds = GetBrickLayoutList();
  const int32_t index = rounds.VirtualArray_Find("Template");
  CBrickLayout* round = index >= 0 ? rounds.GetItem(index) : nullptr;
  if (!round) fuzzsupport::Fail("editor_paste: the game folder has no \"Template\" round");
  CSelectedBricks selection(false);
  for (uint32_t i = 0; i < round->GetBrickCount() && selection.GetCount() < 3; ++i) {
    if (CBrickBase* brick = round->GetBrick(i)) selection.Append(brick);
  }
  seeds.Add("selection", TextOf(selection));
  if (selection.GetCount() > 0) {
    seeds.Add("brick", TextOf(*selection.Get(0)));
    seeds.Add("plug-ins", TextOf(selection.Get(0)->GetPlugIns()));
  }
}
