// make-caches GAMEFOLDER [PART/PARTS]
//
// Builds the caches the game builds on first use of its pictures: the
// ".Frame" copies and frame bodies of "Frames" and "User Interface
// Textures", the strip files and compiled sequences of "Sequences". The
// items are loaded through the game's catalogs, set up as the game sets
// them up (the screen's default depth, 16 bits; compression on; JPEG off
// when "Artist.txt" lies in the game folder), so the files are the ones the
// game would write, byte for byte. A frame body takes the time of its
// ".Frame" copy as it is built, so the game's first start judges every cache
// by the times alone and reads it as it is (the records are for a copy or
// an install that loses the times).
//
// PART/PARTS (1/4 .. 4/4) takes every PARTS-th item of the three catalogs
// in turn, starting with item PART: the data build runs the parts at once,
// one process each; no two parts write the same file. An item whose caches
// are current is only read.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "blit/blit_types.h"
#include "foundation/system/loading_messages.h"
#include "graphics/cache/cache_record.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "platform/host/process.h"
#include "shell/game_application/start_up/resource_loading.h"
#include "shell/shell_catalogs.h"
#include "tools/tool_contexts.h"
#include "tools/tool_support.h"

namespace {

constexpr const char kTool[] = "make-caches";
constexpr const char kUsage[] =
    "usage: make-caches GAMEFOLDER [PART/PARTS]\n"
    "  GAMEFOLDER: the game's folder, which holds \"Data\"; the caches go to Data/Cache\n"
    "  PART/PARTS: build only every PARTS-th item, starting with item PART (1/4 .. 4/4);\n"
    "              the parts may run at once\n"
    "Builds the frame and sequence caches the game builds on first use, through the\n"
    "game's loaders. Exit code 0 on success, 1 for a missing game folder or an item\n"
    "that does not load, 2 for a wrong command line.\n";

// The item being loaded, named when a fatal report ends the tool.
std::string g_loading;
int g_built = 0;

void NameTheItemOnExit(int) {
  if (!g_loading.empty()) std::fprintf(stderr, "%s: %s: a fatal report while it loaded\n", kTool, g_loading.c_str());
}

// Waits into the next whole second of the clock (with a margin for the
// file system's coarser clock). The pictures and text sources were written
// before this tool started; an install or a copy keeps file times only to
// the whole second, and a source of its cache's very second would call the
// cache out of date there and have its record read at every start.
void WaitPastTheSourcesSecond() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  std::this_thread::sleep_until(ceil<seconds>(now) + milliseconds(20));
}

// The loaders' messages are counted, not shown: each build says "Building".
int32_t CountBuilds(const char* text, bool, int32_t) {
  if (text && std::string(text).rfind("Building", 0) == 0) ++g_built;
  return 0;
}

bool ParsePart(const char* text, int* part, int* parts) {
  errno = 0;
  char* end = nullptr;
  const long p = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '/') return false;
  const char* rest = end + 1;
  const long n = std::strtol(rest, &end, 10);
  if (errno != 0 || end == rest || *end != '\0' || n < 1 || n > 64 || p < 1 || p > n) return false;
  *part = static_cast<int>(p);
  *parts = static_cast<int>(n);
  return true;
}

struct Item {
  CVirtualArrayList* catalog;
  const char* listName;
  uint32_t index;
  bool frame;
};

}  // namespace

int main(int argc, char** argv) {
  tools::Contexts contexts;
  if (int rc = tools::StartTool(argc, argv, argc == 3 ? 2 : 1, kUsage); rc >= 0) return rc;
  int part = 1, parts = 1;
  if (argc == 3 && !ParsePart(argv[2], &part, &parts)) {
    std::fprintf(stderr, "%s: %s: PART/PARTS must be two whole numbers, 1 <= PART <= PARTS <= 64\n", kTool, argv[2]);
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!tools::EnterGameFolder(kTool, argv[1])) return 1;
  platform::SetExitInterceptor(&NameTheItemOnExit);

  // The engine as the game starts it, up to its catalogs.
  RegisterAllClasses();
  CClassRegistry::GetInstance().Sort();
  SetUpBlitTypes();
  CLoadingMessages::SetPrinter(&CountBuilds);
  // Each cache gets the record of what it was made from, so that the game
  // keeps it current wherever the folder is copied or installed to.
  SetCacheRecordsWritten(true);
  tools::MountGameArchives(kTool);
  ReadFrameCacheSwitches("");
  if (!IsFrameCompressionOn()) SetSequenceCompression(false);
  InitColorTables("Palettes", "GamePalette");
  SetScreenBitDepth(16);
  SetFrameCacheMode(16, false);
  GetFrameList().Setup("Frames", "Resources", 0);
  GetFrameOverlayList().Setup("Frame Overlay Options", "Resources", 0);
  EnumerateFontFiles();
  GetFontList().Setup("Fonts", "Resources|Fonts", 0);
  SetUpUserInterfaceTextureList();
  GetSequenceList().Setup("Sequences", "Resources", 0);
  CVirtualArrayRegistry::GetInstance().EnumerateAll();

  // This part's items: every parts-th of the three catalogs in turn.
  std::vector<Item> items;
  uint32_t all = 0;
  auto take = [&](CVirtualArrayList& catalog, const char* listName, bool frame) {
    for (uint32_t i = 0; i < catalog.GetCount(); ++i, ++all)
      if (static_cast<int>(all % static_cast<uint32_t>(parts)) == part - 1) items.push_back({&catalog, listName, i, frame});
  };
  take(GetFrameList(), "Frames", true);
  take(GetUserInterfaceTextureList(), "User Interface Textures", true);
  take(GetSequenceList(), "Sequences", false);

  WaitPastTheSourcesSecond();
  std::vector<std::string> failures;
  for (const Item& item : items) {
    g_loading = std::string(item.listName) + " \"" + item.catalog->GetItemName(item.index) + "\"";
    CObject* loaded = item.catalog->GetItemObject(item.index);
    bool ok = loaded != nullptr;
    if (ok && !item.frame) ok = static_cast<CSequence*>(loaded)->GetFrameCount() > 0;
    if (!ok) failures.push_back(g_loading);
  }
  g_loading.clear();

  for (const std::string& failure : failures) std::fprintf(stderr, "%s: %s: does not load\n", kTool, failure.c_str());
  std::printf("%s: part %d/%d: %zu of %u items, %d built\n", kTool, part, parts, items.size(), all, g_built);
  return failures.empty() ? 0 : 1;
}
