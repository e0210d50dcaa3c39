// Start-up enumeration of a catalog: 5000 object files in 200 folders below
// "Resources", once as loose files and once as members of the main archive.
// Each iteration arms the catalog and counts it (enumeration, name cleaning,
// sort and merge, folder tree). The peer is a plain recursive directory walk
// of the loose tree that collects, strips and sorts the same names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/archives/zip.h"
#include "objects/catalogs/catalog.h"
#include "objects/classes/object.h"
#include "platform/host/process.h"

namespace {

namespace fs = std::filesystem;

// Works like strcmp: negative, zero or positive. Where one name is a prefix of the other, the
// shorter sorts first, so "Item1" against "item10" agrees for five characters and then gives -1.
// The casts to unsigned char matter because tolower is undefined for negative values.
int CompareNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// 200 folders of 25 files make 5000 names. The total has to stay below 65536, since the zip's end
// record holds the member count in 16 bits.
constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 25;
const std::string kText = "CObject\n{\n}\n";

// Appends the low 16 bits, low byte first as zip requires; higher bits are dropped silently.
void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04, the "PK" mark of a local
// header.
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A zip of stored members.
void WriteStoredZip(const fs::path& path, const std::vector<std::string>& names, const std::string& data) {
  std::string zip;
  // The central directory grows alongside the members and is appended once they are all written.
  std::string directory;
  // One checksum serves every member because they all hold the same data.
  const uint32_t crc = Crc32(data.data(), data.size());
  for (const std::string& name : names) {
    // Taken before the header is appended, so it points at the header's first byte; the member's
    // directory entry repeats it below.
    const auto offset = static_cast<uint32_t>(zip.size());
    Put32(zip, 0x04034b50);
    Put16(zip, 10);
    Put16(zip, 0);
    Put16(zip, 0);  // stored
    Put16(zip, 0);
    // The DOS date 1 January 1980 (day 1, month 1, year 0), as a zero month or day would be no
    // valid date.
    Put16(zip, 0x21);
    Put32(zip, crc);
    // Compressed and uncompressed size are equal because stored data is not packed.
    Put32(zip, static_cast<uint32_t>(data.size()));
    Put32(zip, static_cast<uint32_t>(data.size()));
    Put16(zip, static_cast<uint32_t>(name.size()));
    Put16(zip, 0);
    zip += name;
    zip += data;

    Put32(directory, 0x02014b50);
    Put16(directory, 20);
    Put16(directory, 10);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0x21);
    Put32(directory, crc);
    Put32(directory, static_cast<uint32_t>(data.size()));
    Put32(directory, static_cast<uint32_t>(data.size()));
    Put16(directory, static_cast<uint32_t>(name.size()));
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, offset);
    directory += name;
  }
  // Has to be read before the directory is appended, while the size still marks where it begins.
  const auto directoryOffset = static_cast<uint32_t>(zip.size());
  zip += directory;
  Put32(zip, 0x06054b50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, static_cast<uint32_t>(names.size()));
  Put16(zip, static_cast<uint32_t>(names.size()));
  Put32(zip, static_cast<uint32_t>(directory.size()));
  Put32(zip, directoryOffset);
  Put16(zip, 0);
  // The temporary stream closes at the end of the statement, so the archive is complete on return.
  std::ofstream(path, std::ios::binary) << zip;
}

// Two game folders under one temporary root, removed at exit.
struct Trees {
  fs::path root;
  fs::path loose;
  fs::path zipped;

  Trees() {
    root = fs::temp_directory_path() / ("caskwel-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(root);
    loose = root / "loose";
    zipped = root / "zipped";
    std::vector<std::string> names;
    for (int f = 0; f < kFolders; ++f) {
      char folder[64];
      std::snprintf(folder, sizeof folder, "Resources/Folder%03d", f);
      fs::create_directories(loose / "Data" / folder);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        char name[96];
        // Numbers run on across folders, so no two items share one: folder 3, file 4 gives
        // Item0079.
        std::snprintf(name, sizeof name, "%s/Item%04d.Thing", folder, f * kFilesPerFolder + i);
        std::ofstream(loose / "Data" / name, std::ios::binary) << kText;
        names.push_back(name);
      }
    }
    // Also creates the zipped folder itself, which the archive is written into. Data stays empty,
    // so the items exist in the archive only.
    fs::create_directories(zipped / "Data");
    WriteStoredZip(zipped / "Data.ZIP", names, kText);
  }
  ~Trees() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Built on the first call and shared by all three benchmarks, which call it before their timed
// loops.
Trees& GetTrees() {
  static Trees trees;
  return trees;
}

void EnumerateCatalog(benchmark::State& state, const fs::path& game) {
  const std::string saved = platform::CurrentFolder();
  // The current folder belongs to the whole process and the paths below are relative to it, so it
  // is set before mounting and restored at the end.
  platform::SetCurrentFolder(game.string());
  MountZipArchives("Data");
  {
    // The inner scope destroys the catalog before the archives are unmounted.
    CVirtualArrayOf<CObject> catalog("Thing");
    for (auto _ : state) {
      catalog.Setup(nullptr, "Resources", 0);
      benchmark::DoNotOptimize(catalog.GetCount());
    }
    if (catalog.GetCount() != kFolders * kFilesPerFolder) state.SkipWithError("wrong item count");
  }
  UnmountZipArchives();
  platform::SetCurrentFolder(saved);
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

void BM_CatalogLoose(benchmark::State& state) { EnumerateCatalog(state, GetTrees().loose); }
void BM_CatalogZipped(benchmark::State& state) { EnumerateCatalog(state, GetTrees().zipped); }

void BM_DirectoryWalk(benchmark::State& state) {
  const fs::path resources = GetTrees().loose / "Data" / "Resources";
  // The trailing slash makes substr below drop the separator along with the folder.
  const std::string prefix = resources.string() + "/";
  size_t count = 0;
  for (auto _ : state) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
      if (!entry.is_regular_file() || CompareNoCase(entry.path().extension().string(), ".Thing") != 0) continue;
      std::string name = entry.path().string().substr(prefix.size());
      // Cuts the six characters of ".Thing", which the extension test has already established:
      // "Folder003/Item0079.Thing" becomes "Folder003/Item0079".
      name.resize(name.size() - 6);
      names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    // Kept outside the loop so that the check of the total runs untimed.
    count = names.size();
    benchmark::DoNotOptimize(names.data());
  }
  if (count != kFolders * kFilesPerFolder) state.SkipWithError("wrong item count");
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

BENCHMARK(BM_CatalogLoose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogZipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectoryWalk)->Unit(benchmark::kMillisecond);

BENCH_RATIO(BM_CatalogLoose, BM_DirectoryWalk);
BENCH_RATIO(BM_CatalogZipped, BM_DirectoryWalk);

}  // namespace
