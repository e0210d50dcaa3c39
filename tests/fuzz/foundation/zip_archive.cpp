// Zip archives: the directory reader, look-ups, listings and member reads of
// an archive held in memory; an archive that reads is then rewritten on disk
// (one member replaced) and must read again with the new member. The input
// is also the player's archive laid over the game's, mounted as the game
// mounts it and its members read through the file layer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/archives/archive_tree.h"
#include "foundation/archives/zip.h"
#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/files/listings/file_name_list.h"
#include "foundation/files/listings/file_spec.h"
#include "foundation/files/listings/folder_file_list.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "platform/host/process.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

constexpr const char kPrefix[] = "Data/";

// Reads the member whole, in pieces, and tries the seeks its stream refuses.
void ReadMember(CFileStream& stream) {
  uint8_t piece[512];
  while (stream.Read(piece, sizeof piece) == sizeof piece) {
  }
  const int32_t size = stream.GetSize();
  stream.Seek(size / 2);
  stream.Read(piece, 7);
  stream.SeekRelative(-3);
  stream.Seek(size + 1);
  stream.SeekRelative(-size - 10);
  stream.Read(piece, sizeof piece);
}

void ListAll(CZipArchive& archive) {
  CFileSpec files;
  files.Set(kPrefix, "");
  files.m_recursionMode = CFileSpec::kWalkAll;
  CFileNameCounter counter;
  archive.ListFiles(&counter, files);
  files.Set(kPrefix, "txt");
  files.AddExtension("zip");
  files.m_recursionMode = CFileSpec::kWalkSkipDash;
  files.SetNameMode(CFileSpec::kBareNames);
  archive.ListFiles(&counter, files);

  CFileSpec folders;
  folders.SetFolders(kPrefix, false);
  for (const int mode : {CFileSpec::kWalkAll, CFileSpec::kWalkSkipDash, CFileSpec::kThisFolderOnly}) {
    folders.m_recursionMode = mode;
    archive.ListFiles(&counter, folders);
  }
  // Names longer than the receiver's slots are a fatal report, so the slots
  // take what the zip format allows.
  static char s_Names[8][70000];
  CFixedFileNameList fixed(69999, &s_Names[0][0], nullptr, 8, 70000);
  files.Set(kPrefix, "");
  archive.ListFiles(&fixed, files);
}

// Replaces the first member of an archive that read, on disk, and reads the
// result back.
void RewriteFirstMember(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::WriteScratchFile("Rewrite.zip", data, size);
  CZipArchive archive;
  if (!archive.Init(path.c_str(), true, kPrefix, false, FILE_DISK_ONLY))
    fuzzsupport::Fail("zip_archive: the archive read from memory but not from disk");
  if (archive.GetEntryCount() == 0) return;
  const std::string name = archive.GetEntryByName(0).name.GetText();
  const uint32_t count = archive.GetEntryCount();
  {
    std::unique_ptr<CFileStream> stream = archive.OpenEntry(name.c_str(), FILE_WRITE | FILE_CREATE);
    if (!stream) return;  // refused: e.g. a member whose data runs up to the 2 GiB bound
    static const char kNew[] = "the member's new text";
    if (stream->Write(kNew, sizeof kNew) != sizeof kNew)
      fuzzsupport::Fail("zip_archive: the rewrite stream took fewer bytes");
    if (!stream->Close()) fuzzsupport::Fail("zip_archive: the rewrite did not complete");
  }
  CZipArchive again;
  if (!again.Init(path.c_str(), false, kPrefix, false, FILE_DISK_ONLY))
    fuzzsupport::Fail("zip_archive: the rewritten archive does not read");
  if (again.GetEntryCount() != count) fuzzsupport::Fail("zip_archive: the rewrite changed the member count");
  std::unique_ptr<CFileStream> stream = again.OpenEntry(name.c_str(), FILE_READ);
  if (!stream || stream->GetSize() != 22) {
    fuzzsupport::Fail("zip_archive: the rewritten member \"" + name + "\" is not there whole (size " +
                      std::to_string(stream ? stream->GetSize() : -1) + ")");
  }
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CFoundationContext)

void SetUpFuzzTarget() {}

// Reads every file the data folder lists, the members of the mounted
// archives among them, as the game's loads read a file: each in a load that
// gives way to the installed files, whole and in memory. A read never yields
// more than the file's size says.
void ReadListedFiles() {
  CFileSpec spec;
  spec.Set("", "");
  spec.m_recursionMode = CFileSpec::kWalkAll;
  spec.m_nameMode = CFileSpec::kRelativeNames;
  CFileNameCatalog found;
  found.Fill(spec, 0);
  constexpr uint32_t kMostRead = 64;
  for (uint32_t i = 0; i < found.GetCount() && i < kMostRead; ++i) {
    const CString name = found.GetName(i);
    LoadGivingWayToInstalled([&] {
      CFile file;
      if (!file.Open(name.GetText(), FILE_READ)) return false;
      const int32_t size = file.GetSize();
      uint8_t piece[4096];
      int64_t got = 0;
      for (size_t n = 0; got <= size && (n = file.Read(piece, sizeof piece)) > 0;) got += static_cast<int64_t>(n);
      if (got > size) fuzzsupport::Fail("zip_archive: a member read more bytes than its size says");
      CFile whole;
      if (whole.Open(name.GetText(), FILE_READ | FILE_IN_MEMORY) && whole.GetSize() != size && got == size)
        fuzzsupport::Fail("zip_archive: a member read into memory is of another size");
      return got == size;
    });
  }
  TakePlayersCopiesPassedOver();
}

// The input as archives of the player's folder laid over the game's, mounted
// at the start as the game mounts them ("Data.ZIP", an add-on, an archive of
// the data folder), and their members read: one that does not read is named
// and left out, never the end of the program.
void MountLaidOver(const uint8_t* data, size_t size) {
  const fuzzsupport::PlayersFolder folder;
  folder.Installed("Data/Readme.txt", "installed", 9);
  folder.Players("Data.ZIP", data, size);
  folder.Players("Extra.QMD", data, size);
  folder.Players("Data/Extra.zip", data, size);
  const std::string before = platform::CurrentFolder();
  const CString base(GetBaseFolder());
  platform::SetCurrentFolder(folder.Game());
  fuzzsupport::ReadAsPlayersFile([] {
    MountZipArchives("Data");
    ReadListedFiles();
  });
  UnmountZipArchives();
  SetBaseFolder(base.GetText());
  platform::SetCurrentFolder(before);
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  MountLaidOver(data, size);
  const CString file = GetMemoryFileName(fuzzsupport::MemoryStreamOf(data, size).release(), "Fuzz.zip");
  CZipArchive archive;
  const bool read = archive.Init(file.GetText(), false, kPrefix, false, 0);
  DeleteMemoryFileStream(file.GetText());  // when the archive never took it
  if (!read) return;

  ListAll(archive);
  for (uint32_t i = 0; i < archive.GetEntryCount(); ++i) {
    const CString name = archive.GetEntryByName(i).name;
    if (archive.FindEntry(name.GetText()) == nullptr) fuzzsupport::Fail("zip_archive: a listed name is not found");
    archive.Contains(name.GetText());
    archive.GetEntryTime(name.GetText());
    if (std::unique_ptr<CFileStream> stream = archive.OpenEntry(name.GetText(), FILE_READ)) ReadMember(*stream);
  }
  archive.OpenEntry("Data/missing.txt", FILE_READ);
  RewriteFirstMember(data, size);
}

// ---- Seeds ----

namespace {

std::string MakeArchive(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& members,
                        uint32_t signature) {
  std::string end(22, '\0');
  for (int i = 0; i < 4; ++i) end[i] = static_cast<char>(signature >> (8 * i));
  const std::string path = fuzzsupport::WriteScratchFile(relative, end.data(), end.size());
  for (const auto& [name, bytes] : members) {
    std::unique_ptr<CFileStream> stream = OpenZipAppendStream(path.c_str(), name.c_str());
    if (!stream || stream->Write(bytes.data(), bytes.size()) != bytes.size() || !stream->Close()) {
      std::fprintf(stderr, "could not append %s\n", name.c_str());
      std::exit(1);
    }
  }
  return path;
}

}  // namespace

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  const std::string objectText = "CObject\r\n{\r\n\tComment=made in an archive\r\n}\r\n";
  const std::string empty = MakeArchive("empty.zip", {}, kZipEndSignature);
  seeds.Add("empty", fuzzsupport::ReadWholeFile(empty));
  const std::string one = MakeArchive("one.zip", {{"Object.txt", objectText}}, kZipEndSignature);
  seeds.Add("one-member", fuzzsupport::ReadWholeFile(one));
  const std::string tree = MakeArchive("tree.zip",
                                       {{"Resources/Bricks/Red/Object.txt", objectText},
                                        {"Resources/-Hidden/Object.txt", objectText},
                                        {"Music/", ""},
                                        {"Music/Theme.ogg", std::string(300, '\x55')},
                                        {"Levels/Set.zip", "nested"},
                                        {"readme.TXT", "Read me\r\n"}},
                                       kZipEndSignature);
  seeds.Add("folders", fuzzsupport::ReadWholeFile(tree));
  const std::string alternative =
      MakeArchive("alternative.zip", {{"a.txt", "first"}, {"b/c.txt", "second"}}, kZipAlternativeEndSignature);
  seeds.Add("alternative-end", fuzzsupport::ReadWholeFile(alternative));

  // A member rewritten through the archive: moved to the end, directory
  // written back.
  CZipArchive archive;
  if (archive.Init(tree.c_str(), true, "", false, FILE_DISK_ONLY)) {
    if (std::unique_ptr<CFileStream> stream = archive.OpenEntry("Music/Theme.ogg", FILE_WRITE | FILE_CREATE)) {
      stream->Write("rewritten", 9);
      stream->Close();
    }
  }
  archive.Init("", false, "", true, 0);
  seeds.Add("rewritten", fuzzsupport::ReadWholeFile(tree));
}
