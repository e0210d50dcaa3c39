#include "foundation/files/listings/file_spec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/text/text.h"
#include "platform/filesystem/fs.h"
#include "tests/support/temp_dir.h"

namespace {

// Records every report. With `dedupe` it holds each name once (letter case
// ignored), like the real lists; without, it takes repeats like a counter.
class Recorder : public CFileNameList {
 public:
  explicit Recorder(bool dedupe = true) : dedupe_(dedupe) {}
  int Count() override { return static_cast<int>(names.size()); }
  void Add(const char* name, const FileNameInfo& info) override {
    names.emplace_back(name);
    infos.push_back(info);
  }
  bool Contains(const char* name) override {
    if (!dedupe_) return false;
    for (const std::string& held : names) {
      if (CompareTextNoCase(held.c_str(), name) == 0) return true;
    }
    return false;
  }

  std::vector<std::string> names;
  std::vector<FileNameInfo> infos;

 private:
  bool dedupe_;
};

// Data/
//   a.txt  b.TXT  c.dat  README  .hidden.txt
//   Sub/d.txt  Sub/Deep/e.txt
//   a.b/f.txt            never walked: the name holds a dot
//   -Seq/g.txt           walked in recursion mode 0 only
//   .git/h.txt           never walked
//   Cache/i.zip  j.zip  Sub/k.zip
class WalkTest : public ::testing::Test {
 protected:
  WalkTest() {
    for (const char* name : {"a.txt", "b.TXT", "c.dat", "README", ".hidden.txt", "Sub/d.txt", "Sub/Deep/e.txt",
                             "a.b/f.txt", "-Seq/g.txt", ".git/h.txt", "Cache/i.zip", "j.zip", "Sub/k.zip"}) {
      dir_.WriteFile(std::string("Data/") + name, "12345");
    }
    folder_ = dir_.path() + "/Data/";
    base_length_ = static_cast<int>(dir_.path().size()) + 1;
  }

  std::vector<std::string> Walk(const CFileSpec& spec, bool dedupe = true) {
    Recorder r(dedupe);
    EnumerateDiskFiles(&r, spec, base_length_);
    return r.names;
  }

  testsupport::TempDir dir_;
  std::string folder_;
  int base_length_ = 0;
};

using Names = std::vector<std::string>;

TEST_F(WalkTest, RecursionModes) {
  CFileSpec spec;
  spec.Set(folder_.c_str(), ".txt");
  EXPECT_EQ(spec.GetRecursionMode(), 1);
  EXPECT_EQ(Walk(spec), (Names{"Data/a.txt", "Data/b.TXT", "Data/Sub/d.txt", "Data/Sub/Deep/e.txt"}));

  spec.m_recursionMode = 0;
  EXPECT_EQ(Walk(spec), (Names{"Data/a.txt", "Data/b.TXT", "Data/-Seq/g.txt", "Data/Sub/d.txt", "Data/Sub/Deep/e.txt"}));

  spec.m_recursionMode = 2;
  EXPECT_EQ(Walk(spec), (Names{"Data/a.txt", "Data/b.TXT"}));
}

TEST_F(WalkTest, NameModesAndBaseLength) {
  CFileSpec spec;
  spec.Set(folder_.c_str(), "txt");
  spec.SetNameMode(1);
  EXPECT_EQ(Walk(spec), (Names{"a.txt", "b.TXT", "d.txt", "e.txt"}));

  // Base length 0 reports the walked folder text whole.
  spec.SetNameMode(0);
  spec.m_recursionMode = 2;
  Recorder r;
  EnumerateDiskFiles(&r, spec, 0);
  EXPECT_EQ(r.names, (Names{folder_ + "a.txt", folder_ + "b.TXT"}));
  // A base length past the folder text drops all of it.
  Recorder past;
  EnumerateDiskFiles(&past, spec, 10000);
  EXPECT_EQ(past.names, (Names{"a.txt", "b.TXT"}));

  // A folder without a trailing separator walks the folder that holds it.
  std::string no_slash = dir_.path() + "/Data/Sub";
  CFileSpec holder;
  holder.Set(no_slash.c_str(), "dat");
  holder.m_recursionMode = 2;
  EXPECT_EQ(Walk(holder), (Names{"Data/c.dat"}));
}

TEST_F(WalkTest, SizesAndTimesAreReported) {
  const uint64_t when = platform::FileTimeFromUnix(1300000000, 0);
  ASSERT_TRUE(SetDiskFileTime((folder_ + "c.dat").c_str(), when, kSetWriteTime));
  CFileSpec spec;
  spec.Set(folder_.c_str(), "dat");
  Recorder r;
  EnumerateDiskFiles(&r, spec, base_length_);
  ASSERT_EQ(r.names, (Names{"Data/c.dat"}));
  EXPECT_EQ(r.infos[0].size, 5u);
  EXPECT_EQ(r.infos[0].write_time, when);
}

TEST_F(WalkTest, ExtensionsRepeatsAndWildcards) {
  CFileSpec spec;
  spec.Set(folder_.c_str(), "txt");
  spec.AddExtension("");  // every name
  spec.m_recursionMode = 2;
  // a.txt is found under both extensions: reported twice, held once.
  EXPECT_EQ(Walk(spec, false), (Names{"Data/a.txt", "Data/b.TXT", "Data/a.txt", "Data/b.TXT", "Data/c.dat",
                                      "Data/j.zip", "Data/README"}));
  EXPECT_EQ(Walk(spec, true), (Names{"Data/a.txt", "Data/b.TXT", "Data/c.dat", "Data/j.zip", "Data/README"}));

  // No extension lists nothing, at any depth.
  CFileSpec none;
  none.SetFolder(folder_.c_str());
  none.m_recursionMode = 0;
  EXPECT_TRUE(Walk(none).empty());

  // Five extensions at most; a leading "." is dropped.
  CFileSpec many;
  for (const char* e : {".a", "b", ".c", "d", "e", "f"}) many.AddExtension(e);
  EXPECT_EQ(many.GetExtensionCount(), 5);
  EXPECT_STREQ(many.GetExtension(0).GetText(), "a");
  EXPECT_STREQ(many.GetExtension(4).GetText(), "e");
  EXPECT_STREQ(many.GetExtension(5).GetText(), "");

  // Set keeps the modes and replaces the extensions.
  many.m_recursionMode = 2;
  many.SetNameMode(1);
  many.Set("x/", "zip");
  EXPECT_EQ(many.GetExtensionCount(), 1);
  EXPECT_STREQ(many.GetExtension(0).GetText(), "zip");
  EXPECT_EQ(many.GetRecursionMode(), 2);
  EXPECT_EQ(many.GetNameMode(), 1);
  EXPECT_FALSE(many.GetListFolders());
}

TEST_F(WalkTest, ArchiveSpecSkipsTheCacheFolder) {
  CFileSpec zips;
  zips.Set(folder_.c_str(), "ZIP");
  zips.m_recursionMode = 0;
  EXPECT_EQ(Walk(zips), (Names{"Data/j.zip", "Data/Sub/k.zip"}));

  zips.AddExtension("none");
  EXPECT_EQ(Walk(zips), (Names{"Data/j.zip", "Data/Cache/i.zip", "Data/Sub/k.zip"}));

  CFileSpec other;
  other.Set(folder_.c_str(), "zipx");
  other.AddExtension("zip");
  EXPECT_EQ(Walk(other), (Names{"Data/j.zip", "Data/Cache/i.zip", "Data/Sub/k.zip"}));
}

TEST_F(WalkTest, ListFoldersAndPrefix) {
  CFileSpec spec;
  spec.SetFolders(folder_.c_str(), false);
  EXPECT_TRUE(spec.GetListFolders());
  EXPECT_STREQ(spec.GetNamePrefix(), "");
  ASSERT_EQ(spec.GetExtensionCount(), 1);
  EXPECT_STREQ(spec.GetExtension(0).GetText(), "");
  // "*.*" also matches folders without a dot; dot-started names never show.
  EXPECT_EQ(Walk(spec), (Names{"Data/-Seq", "Data/a.b", "Data/Cache", "Data/Sub", "Data/Sub/Deep"}));

  spec.m_recursionMode = 2;
  spec.SetNameMode(1);
  EXPECT_EQ(Walk(spec), (Names{"-Seq", "a.b", "Cache", "Sub"}));

  // The prefix limits the names reported, not the folders walked.
  dir_.WriteFile("Data/Sub/-Inner/x.txt", "");
  CFileSpec dashed;
  dashed.SetFolders(folder_.c_str(), true);
  EXPECT_STREQ(dashed.GetNamePrefix(), "-");
  EXPECT_EQ(Walk(dashed), (Names{"Data/-Seq", "Data/Sub/-Inner"}));
}

TEST_F(WalkTest, EmptyFolderIsTheCurrentFolder) {
  std::string saved = platform::GetCurrentFolder();
  ASSERT_TRUE(platform::SetCurrentFolder(folder_));
  CFileSpec spec;
  spec.Set("", "dat");
  Recorder r;
  EnumerateDiskFiles(&r, spec, 0);
  EXPECT_TRUE(platform::SetCurrentFolder(saved));
  EXPECT_EQ(r.names, (Names{"c.dat"}));
  CFileSpec null_folder;
  null_folder.AddExtension("dat");
  EXPECT_EQ(null_folder.GetFolder(), nullptr);
}

TEST(FileNameList, AddFileKeepsTheFirstReport) {
  Recorder r;
  EXPECT_TRUE(AddFile(&r, "Music/a.ogg", 10, 1));
  EXPECT_FALSE(AddFile(&r, "MUSIC/A.OGG", 20, 2));
  ASSERT_EQ(r.Count(), 1);
  EXPECT_EQ(r.infos[0].size, 10u);
  EXPECT_FALSE(AddFile(nullptr, "x", 0, 0));
  Recorder counter(false);
  EXPECT_TRUE(AddFile(&counter, "x", 0, 0));
  EXPECT_TRUE(AddFile(&counter, "x", 0, 0));
  EXPECT_EQ(counter.Count(), 2);
}

}  // namespace
