// catalog-ls GAMEFOLDER FOLDER KINDS
//
// Mounts the archives of a game folder as the game does at start-up and
// prints what a catalog set up with FOLDER (a folder below the data folder;
// "A|B" names items below A and searches A/B) and KINDS (comma-separated file
// kinds without ".", as "TGA,RLA") would hold: one line per item, its name
// and the file it loads from, in the catalog's order. Nothing is loaded, so
// no file is written back. When the folder holds nothing, the catalog's
// fallback (kind "property" below "Cache") is what is listed.
#include <cstdio>
#include <string>

#include "foundation/archives/archive_tree.h"
#include "objects/catalogs/catalog.h"
#include "objects/classes/object.h"
#include "tools/tool_contexts.h"
#include "tools/tool_support.h"

namespace {

constexpr const char kUsage[] =
    "usage: catalog-ls GAMEFOLDER FOLDER KINDS\n"
    "  GAMEFOLDER: the game's folder, which holds \"Data\"\n"
    "  FOLDER: the catalog's folder below the data folder (\"Resources\", \"Resources|Fonts\")\n"
    "  KINDS: file kinds without the dot, separated by commas (\"Background\", \"TGA,RLA\")\n"
    "Exit code 0 on success, 1 for a missing or wrong game folder, 2 for a wrong command line.\n";

}  // namespace

int main(int argc, char** argv) {
  tools::Contexts contexts;
  if (const int code = tools::StartTool(argc, argv, 3, kUsage); code >= 0) return code;
  if (!tools::EnterGameFolder("catalog-ls", argv[1])) return 1;
  tools::MountGameArchives("catalog-ls");

  {
    CVirtualArrayOf<CObject> catalog(argv[3]);
    catalog.Setup(nullptr, argv[2], 0);
    const uint32_t count = catalog.GetCount();
    CString path;
    for (uint32_t i = 0; i < count; ++i) {
      catalog.GetItemFilePath(i, path);
      std::printf("%s\t%s\n", catalog.GetItemName(i), path.GetText());
    }
    std::fprintf(stderr, "# %u items in \"%s\", searched in \"%s\"\n", count, catalog.GetFolder(),
                 catalog.GetSearchFolder().GetText());
  }
  UnmountZipArchives();
  return 0;
}
