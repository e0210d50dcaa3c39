// A commercial file loaded as the game loads it when the commercial key is
// pressed: the last item of the "Commercial" catalog, read from its file
// (the input), then the paths of its clips taken from the clip list as the
// recorder is handed them, and its caption clock run over its lines. A clip
// the clip list does not hold ends in the list's report, never a fault; a
// file that does not read is refused and named, never the end of the game.
//
// The clips themselves are not played: they are the game's own demos, read
// by the demo target, and loading them again for every input would take
// most of its time.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "blit/blit_context.h"
#include "foundation/files/disk.h"
#include "foundation/files/listings/folder_file_list.h"
#include "foundation/files/file_flags.h"
#include "foundation/foundation_context.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_context.h"
#include "graphics/overlays/screen_message.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "shell/commercials/commercial.h"
#include "shell/shell_catalogs.h"
#include "shell/shell_context.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/game_data.h"
#include "ui/ui_context.h"

namespace {

int32_t g_Index = -1;
CString g_ItemPath;   // as the catalog names the file
CString g_EntryPath;  // the entry's path below the catalog's folder, without its kind
std::string g_Path;  // on the disk

}  // namespace

FUZZ_TARGET_CONTEXTS(CShellContext)
FUZZ_PLAYER_FILE_TARGET()

void SetUpFuzzTarget() {
  fuzzsupport::SetUpGameData();
  CCommercialCatalog& commercials = GetCommercialList();
  g_Index = static_cast<int32_t>(commercials.GetCount()) - 1;
  if (g_Index < 0) fuzzsupport::Fail("commercial: the game folder holds no commercial");
  commercials.GetItemFilePath(static_cast<uint32_t>(g_Index), g_ItemPath);
  g_EntryPath = commercials.GetFolder();
  g_EntryPath.AppendPathText(commercials.GetItemName(static_cast<uint32_t>(g_Index)));
  g_Path = GetDiskPath(g_ItemPath.GetText(), 0).GetText();
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(g_Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  struct Holder {
    CObject* object = nullptr;
    ~Holder() { delete object; }
  } stop;
  // The catalog's load of the item (its loader: one read through the gate
  // for files from outside, the file written back when it reads), without
  // the entry's bookkeeping: a report that ends an input would leave the
  // entry loading for the next. A file that does not read gives no item and
  // a reason, which the "#" key names.
  CCommercialCatalog& commercials = GetCommercialList();
  CString folder;
  CString name;
  CString::SplitPath(g_EntryPath, &folder, &name);
  stop.object = commercials.LoadItemFromFile(folder.GetText(), name.GetText(), &stop.object);
  commercials.TakeLoadProblem();
  if (!stop.object || !stop.object->IsKindOf(CCommercial::SGetClassInfo())) return;
  auto* commercial = static_cast<CCommercial*>(stop.object);
  // The clips' paths, as the recorder is handed them.
  const CFolderFileList& clips = GetDemoClipList();
  for (uint32_t i = 0; i < commercial->m_DemoClipArray.GetCount(); ++i)
    clips.GetPath(static_cast<uint32_t>(commercial->m_DemoClipArray[i]));
  ScreenMessage message;
  for (int tick = 0; tick < 40; ++tick) commercial->Tick(0.5f, message);
  commercial->Tick(1e30f, message);
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  seeds.Add("shipped", fuzzsupport::ReadWholeFile(g_Path));
  CCommercial empty;
  empty.ResetToDefaults();
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = empty.WriteTextToMemory(&size);
  seeds.Add("empty", text.get(), size);
}
