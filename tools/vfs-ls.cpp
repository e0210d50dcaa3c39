// vfs-ls GAMEFOLDER FOLDER EXT
//
// Mounts the archives of a game folder as the game does at start-up and
// prints what the game sees in one data folder: every name with the
// extension ("*" for every name) below FOLDER ("." for the data folder
// itself), loose files first, then archive members, each name once. Each
// line is the name, its size and where a read takes it from ("disk" or the
// archive file). The mounted archives are listed on stderr first, and so is
// every main or add-on archive that the game would skip as damaged. A FOLDER
// that the game does not see (neither on disk nor in an archive) is an
// error.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/files/listings/file_spec.h"
#include "foundation/text/text.h"
#include "tools/tool_contexts.h"
#include "tools/tool_support.h"

namespace {

constexpr const char kUsage[] =
    "usage: vfs-ls GAMEFOLDER FOLDER EXT\n"
    "  GAMEFOLDER: the game's folder, which holds \"Data\"\n"
    "  FOLDER: a folder below the data folder, \".\" for the data folder itself\n"
    "  EXT: an extension without the dot, \"*\" for every name\n"
    "Exit code 0 on success (also for a folder without such names), 1 for a missing or wrong game\n"
    "folder or a FOLDER the game does not see, 2 for a wrong command line. An archive below \"Data\"\n"
    "that the game would stop on ends the tool with the game's report and exit code 255.\n";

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

// Whether a mount point of the tree lies at or below `folder` (full path,
// ending with "/"): an archive mounted there makes the folder exist.
bool MountedAtOrBelow(const CZipArchiveTreeNode& node, const std::string& folder) {
  if (node.archive) {
    const CString& prefix = node.archive->GetNamePrefix();
    if (static_cast<size_t>(prefix.GetLength()) >= folder.size() &&
        CompareTextNoCaseN(prefix.GetText(), folder.c_str(), folder.size()) == 0)
      return true;
  }
  for (const auto& child : node.children)
    if (MountedAtOrBelow(*child, folder)) return true;
  return false;
}

// Whether the game sees `folder` (below the data folder, ending with "/"):
// on disk, as a mount point, or as a folder of archive members.
bool GameSeesFolder(const std::string& folder) {
  if (folder.empty() || platform::IsFolder(GetDiskPath(folder.c_str(), 0).GetText())) return true;
  CZipArchiveTree& tree = GetZipArchiveTree();
  for (int i = 0; i < tree.GetLayerCount(); ++i)
    if (MountedAtOrBelow(*tree.GetLayer(i), folder)) return true;
  CFileSpec everything;
  everything.Set(folder.c_str(), "");
  everything.m_recursionMode = CFileSpec::kWalkAll;
  Listing below;
  EnumerateFiles(&below, everything, 0);
  return !below.Entries().empty();
}

void PrintArchives(const CZipArchiveTreeNode& node, int layer) {
  if (node.archive)
    std::fprintf(stderr, "# layer %d: %s at \"%s\"\n", layer, node.archive->GetPath().GetText(),
                 node.archive->GetNamePrefix().IsEmpty() ? "/" : node.archive->GetNamePrefix().GetText());
  for (const auto& child : node.children) PrintArchives(*child, layer);
}

}  // namespace

int main(int argc, char** argv) {
  tools::Contexts contexts;
  if (const int code = tools::StartTool(argc, argv, 3, kUsage); code >= 0) return code;
  if (!tools::EnterGameFolder("vfs-ls", argv[1])) return 1;

  tools::MountGameArchives("vfs-ls");
  CZipArchiveTree& tree = GetZipArchiveTree();
  for (int i = 0; i < tree.GetLayerCount(); ++i) PrintArchives(*tree.GetLayer(i), i);
  std::fflush(stderr);

  std::string folder = argv[2];
  if (folder == "." || folder == "/") folder.clear();
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  if (!GameSeesFolder(folder)) {
    std::fprintf(stderr, "vfs-ls: %s: no such folder in the data folder (neither on disk nor in an archive)\n",
                 argv[2]);
    UnmountZipArchives();
    return 1;
  }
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
