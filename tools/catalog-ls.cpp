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
#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace {

// Fatal reports are captured by the null back-end; show them before leaving.
void PrintReportsAndLeave(int code) {
  for (const platform::CapturedBox& box : platform::TakeCapturedBoxes())
    std::fprintf(stderr, "%s\n%s\n", box.caption.c_str(), box.text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: catalog-ls GAMEFOLDER FOLDER KINDS\n"
                         "  FOLDER: the catalog's folder below the data folder (\"Resources\", \"Resources|Fonts\")\n"
                         "  KINDS: file kinds without the dot, separated by commas (\"Background\", \"TGA,RLA\")\n");
    return 2;
  }
  platform::InstallNullBackend();
  platform::SetCommandLine(argc, argv);
  platform::SetExitInterceptor(&PrintReportsAndLeave);
  if (!platform::SetCurrentFolder(std::string(argv[1]))) {
    std::fprintf(stderr, "catalog-ls: cannot enter the game folder \"%s\"\n", argv[1]);
    return 1;
  }
  MountZipArchives("Data");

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
