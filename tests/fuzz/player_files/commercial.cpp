// A commercial file loaded as the game loads it when the commercial key is
// pressed: the last item of the "Commercial" catalog, read from its file
// (the input), then its caption clock run over its lines and its clips
// started in the demo recorder and stopped again. A clip the clip list does
// not hold ends in the list's report, never a fault.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "graphics/overlays/screen_message.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "shell/commercials/commercial.h"
#include "shell/demo_recorder.h"
#include "objects/object_files/object_file.h"
#include "shell/shell_catalogs.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/game_data.h"

namespace {

int32_t g_Index = -1;
CString g_ItemPath;  // as the catalog names the file
std::string g_Path;  // on the disk
CDirtyRectFrame* g_Frame = nullptr;

}  // namespace

void SetUpFuzzTarget() {
  fuzzsupport::SetUpGameData();
  CVirtualArrayOf<CCommercial>& commercials = GetCommercialList();
  g_Index = static_cast<int32_t>(commercials.GetCount()) - 1;
  if (g_Index < 0) fuzzsupport::Fail("commercial: the game folder holds no commercial");
  commercials.GetItemFilePath(static_cast<uint32_t>(g_Index), g_ItemPath);
  g_Path = GetDiskPath(g_ItemPath.GetText(), 0).GetText();
  g_Frame = new CDirtyRectFrame;
  g_Frame->Create(64, 48, 16);
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(g_Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  struct Stop {
    CObject* object = nullptr;
    ~Stop() {
      CDemoRecorder& recorder = CDemoRecorder::GetInstance();
      recorder.SetEndCallback(nullptr);
      if (recorder.GetState() == CDemoRecorder::kPlaying) recorder.StopPlaying();
      delete object;
    }
  } stop;
  // The catalog's load of the item (its loader, with the file written back
  // when it reads), without the entry's bookkeeping: a report that ends an
  // input would leave the entry loading for the next.
  stop.object = LoadObjectFromFile(g_ItemPath.GetText(), static_cast<uint32_t>(GetCommercialList().GetOpenFlags()),
                                   true, &stop.object);
  if (!stop.object || !stop.object->IsKindOf(CCommercial::SGetClassInfo())) return;
  auto* commercial = static_cast<CCommercial*>(stop.object);
  ScreenMessage message;
  commercial->PlayClips(g_Frame);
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
