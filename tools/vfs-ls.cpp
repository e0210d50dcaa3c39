// vfs-ls GAMEFOLDER FOLDER EXT
//
// Mounts the archives of a game folder as the game does at start-up and
// prints what the game sees in one data folder: every name with the
// extension ("*" for every name) below FOLDER ("." for the data folder
// itself), loose files first, then archive members, each name once. Each
// line is the name, its size and where a read takes it from ("disk" or the
// archive file). The mounted archives are listed on stderr first, and so is
// every main or add-on archive that the game would skip as damaged.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/files/file_enumeration.h"
#include "foundation/files/file_spec.h"
#include "tools/tool_support.h"

namespace {

constexpr const char kUsage[] =
    "usage: vfs-ls GAMEFOLDER FOLDER EXT\n"
    "  GAMEFOLDER: the game's folder, which holds \"Data\"\n"
    "  FOLDER: a folder below the data folder, \".\" for the data folder itself\n"
    "  EXT: an extension without the dot, \"*\" for every name\n"
    "Exit code 0 on success, 1 for a missing or wrong game folder, 2 for a wrong command line.\n";

class Listing : public CFileNameList {
 public:
  struct Entry {
    std::string name;
    uint32_t size;
  };
  int Count() override { return static_cast<int>(m_Entries.size()); }
  void Add(const char* name, const FileNameInfo& info) override {
    m_Entries.push_back({name, info.size});
    m_Seen.insert(Folded(name));
  }
  bool Contains(const char* name) override { return m_Seen.count(Folded(name)) != 0; }
  const std::vector<Entry>& Entries() const { return m_Entries; }

 private:
  static std::string Folded(const char* name) {
    std::string s(name);
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  }
  std::vector<Entry> m_Entries;
  std::unordered_set<std::string> m_Seen;
};

void PrintArchives(const CZipArchiveTreeNode& node, int layer) {
  if (node.archive)
    std::fprintf(stderr, "# layer %d: %s at \"%s\"\n", layer, node.archive->GetPath().GetText(),
                 node.archive->GetNamePrefix().IsEmpty() ? "/" : node.archive->GetNamePrefix().GetText());
  for (const auto& child : node.children) PrintArchives(*child, layer);
}

}  // namespace

int main(int argc, char** argv) {
  if (const int code = tools::StartTool(argc, argv, 3, kUsage); code >= 0) return code;
  if (!tools::EnterGameFolder("vfs-ls", argv[1])) return 1;

  tools::MountGameArchives("vfs-ls");
  CZipArchiveTree& tree = GetZipArchiveTree();
  for (int i = 0; i < tree.GetLayerCount(); ++i) PrintArchives(*tree.GetLayer(i), i);
  std::fflush(stderr);

  std::string folder = argv[2];
  if (folder == "." || folder == "/") folder.clear();
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  const char* extension = std::strcmp(argv[3], "*") == 0 ? "" : argv[3];
  CFileSpec spec;
  spec.Set(folder.c_str(), extension);

  Listing listing;
  EnumerateFiles(&listing, spec, 0);
  for (const Listing::Entry& e : listing.Entries()) {
    const char* source = "disk";
    CString archive_path;
    if (!DiskFileExists(GetDiskPath(e.name.c_str(), 0).GetText())) {
      if (const CZipArchive* archive = tree.FindHolder(e.name.c_str())) {
        archive_path = GetDiskPath(archive->GetPath().GetText(), archive->GetOpenFlags());
        source = archive_path.GetText();
      }
    }
    std::printf("%s\t%u\t%s\n", e.name.c_str(), e.size, source);
  }
  UnmountZipArchives();
  return 0;
}
