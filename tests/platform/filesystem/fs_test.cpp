#include "platform/filesystem/fs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/filesystem/fs_internal.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileTime;

std::vector<std::string> Names(const std::vector<platform::FolderEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

std::vector<std::string> DiskNames(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string ReadAll(platform::File& f) {
  std::string out;
  char buf[64];
  while (size_t n = f.Read(buf, sizeof buf)) out.append(buf, n);
  return out;
}

// Sets a folder's modification time an hour back, so its cached listing is
// trusted until the folder changes again.
void AgeFolder(const std::string& folder) {
  fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Sets TZ for one test and restores it afterwards.
class TimeZone {
 public:
  explicit TimeZone(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~TimeZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

// ---------------------------------------------------------------------------
// Names

TEST(PlatformFsNames, ComponentsResolveIgnoringCase) {
  testsupport::TempDir dir;
  dir.WriteFile("Resources/foo.txt", "hello");
  EXPECT_EQ(platform::ResolvePath(dir / "RESOURCES/FOO.TXT"), dir / "Resources/foo.txt");
  EXPECT_EQ(platform::ResolvePath(dir.path() + "\\resources\\Foo.Txt"), dir / "Resources/foo.txt");
  // Missing parts keep their spelling, so a create makes them as written.
  EXPECT_EQ(platform::ResolvePath(dir / "RESOURCES/New/Bar.TXT"), dir / "Resources/New/Bar.TXT");

  platform::File f = platform::OpenFile(dir / "RESOURCES/FOO.TXT", platform::OpenMode::Read);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(ReadAll(f), "hello");
}

TEST(PlatformFsNames, ExactSpellingWinsThenFirstInListingOrder) {
  testsupport::TempDir dir;
  dir.WriteFile("foo", "lower");
  dir.WriteFile("FOO", "upper");
  dir.WriteFile("Foo", "mixed");
  EXPECT_EQ(platform::ResolvePath(dir / "foo"), dir / "foo");
  EXPECT_EQ(platform::ResolvePath(dir / "Foo"), dir / "Foo");
  EXPECT_EQ(platform::ResolvePath(dir / "fOO"), dir / "FOO");  // "FOO" < "Foo" < "foo"
}

TEST(PlatformFsNames, CreateReusesAnExistingCaseVariant) {
  testsupport::TempDir dir;
  dir.WriteFile("Stats.dat", "old contents");
  {
    platform::File f = platform::OpenFile(dir / "stats.dat", platform::OpenMode::Create);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Write("new", 3), 3u);
  }
  EXPECT_EQ(DiskNames(dir.path()), std::vector<std::string>{"Stats.dat"});
  EXPECT_EQ(dir.ReadFile("Stats.dat"), "new");

  ASSERT_TRUE(platform::RenamePath(dir / "STATS.DAT", dir / "other.dat"));
  dir.WriteFile("Target.dat", "replaced");
  ASSERT_TRUE(platform::RenamePath(dir / "Other.DAT", dir / "TARGET.DAT"));
  EXPECT_EQ(DiskNames(dir.path()), std::vector<std::string>{"Target.dat"});
  EXPECT_EQ(dir.ReadFile("Target.dat"), "new");

  // A rename to another spelling of the same name takes that spelling.
  ASSERT_TRUE(platform::RenamePath(dir / "target.dat", dir / "TARGET.dat"));
  EXPECT_EQ(DiskNames(dir.path()), std::vector<std::string>{"TARGET.dat"});
}

// A program that lists ever new folders (the fuzzing support makes a fresh
// game folder per input) keeps a bounded number of listings.
TEST(PlatformFsNames, ListingCacheKeepsAtMostItsLimitOfFolders) {
  testsupport::TempDir dir;
  const size_t folders = platform::fs_internal::kMaxCachedListings + 100;
  for (size_t i = 0; i < folders; ++i) {
    const std::string folder = dir / ("F" + std::to_string(i));
    fs::create_directory(folder);
    { std::ofstream(fs::path(folder) / "Name.txt") << "x"; }
    // Another spelling is looked up in the folder's listing.
    ASSERT_TRUE(platform::PathExists(folder + "/NAME.TXT")) << folder;
    ASSERT_LE(platform::fs_internal::CachedListingCount(), platform::fs_internal::kMaxCachedListings);
  }
}

TEST(PlatformFsNames, ListingCacheSeesOtherProgramsAndOurOwnChanges) {
  testsupport::TempDir dir;
  dir.WriteFile("Data/keep.txt", "k");
  std::string data = dir / "Data";
  AgeFolder(data);
  // Fills the cache: the name is not there in any spelling.
  EXPECT_FALSE(platform::PathExists(dir / "DATA/NEW.TXT"));

  // Another program adds a file.
  { std::ofstream(data + "/new.txt") << "outside"; }
  EXPECT_TRUE(platform::PathExists(dir / "DATA/NEW.TXT"));

  // Our own create, remove and new folder.
  AgeFolder(data);
  EXPECT_FALSE(platform::PathExists(dir / "data/MINE.BIN"));
  ASSERT_TRUE(platform::OpenFile(dir / "data/Mine.bin", platform::OpenMode::Create).IsOpen());
  EXPECT_TRUE(platform::PathExists(dir / "data/MINE.BIN"));
  AgeFolder(data);
  ASSERT_TRUE(platform::RemoveFile(dir / "DATA/mine.BIN"));
  EXPECT_FALSE(platform::PathExists(dir / "data/MINE.BIN"));
  AgeFolder(data);
  ASSERT_TRUE(platform::MakeFolder(dir / "data/Sub"));
  EXPECT_TRUE(platform::IsFolder(dir / "DATA/SUB"));
  EXPECT_FALSE(platform::MakeFolder(dir / "data/SUB"));  // exists in another spelling
  ASSERT_TRUE(platform::RemoveFolder(dir / "DATA/sub"));
  EXPECT_FALSE(platform::PathExists(dir / "data/Sub"));

  // A name removed by another program is gone at once.
  AgeFolder(data);
  EXPECT_TRUE(platform::PathExists(dir / "data/KEEP.TXT"));
  fs::remove(data + "/keep.txt");
  EXPECT_FALSE(platform::PathExists(dir / "data/KEEP.TXT"));
}

TEST(PlatformFsNames, WildcardsFollowWindowsRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "README", true},        {"*.*", "a.b.c", true},       {"*.*", ".hidden", true},
      {"*", "anything.at.all", true}, {"*.", "Sub", true},          {"*.", "file.txt", false},
      {"*.", "-Folder", true},        {"*.TGA", "ball.tga", true},  {"*.TGA", "Ball.TGA", true},
      {"*.TGA", "ball.tgax", false},  {"*.TGA", "tga", false},      {"*.tga", "a.b.TGA", true},
      {"*.htm", "page.html", false},  {"?", "a", true},             {"?", "", false},
      {"?", "ab", false},             {"a?c", "ABC", true},         {"a?c", "ac", false},
      {"-*.*", "-Set", true},         {"-*.*", "Set", false},       {"Fo*o.*", "FOO", true},
      {"*a*b", "xaxxb", true},        {"*a*b", "xaxxbc", false},    {"Credits.txt", "CREDITS.TXT", true},
      {"name.", "NAME", true},        {"name.", "name.txt", false}, {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  EXPECT_TRUE(platform::HasWildcards("a*.b"));
  EXPECT_TRUE(platform::HasWildcards("a?"));
  EXPECT_FALSE(platform::HasWildcards("plain.txt"));
}

// ---------------------------------------------------------------------------
// Lookup scopes

FileTime WriteTimeOf(const std::string& path) {
  platform::FileInfo info;
  return platform::GetFileInfo(path, &info) ? info.write_time : 0;
}

// Inside a scope each change this process makes is seen by the very next
// lookup, though the scope already read the old state of that name.
TEST(PlatformFsLookupScope, OwnChangesShowAtOnceInsideAScope) {
  testsupport::TempDir dir;
  dir.WriteFile("Data/old.txt", "old");
  dir.WriteFile("Data/gone.txt", "gone");
  const std::string data = dir / "Data";
  AgeFolder(data);
  const FileTime hour_ago = WriteTimeOf(dir / "Data/old.txt") - FileTime{36000000000};

  platform::LookupScope scope;
  // The old state, read once into the scope: misses, a case variant, sizes
  // and times.
  EXPECT_FALSE(platform::PathExists(dir / "DATA/NEW.TXT"));
  EXPECT_FALSE(platform::PathExists(dir / "data/Moved.txt"));
  EXPECT_FALSE(platform::IsFolder(dir / "data/SUB"));
  EXPECT_TRUE(platform::IsReadableFile(dir / "data/GONE.TXT"));
  platform::FileInfo before;
  ASSERT_TRUE(platform::GetFileInfo(dir / "DATA/OLD.TXT", &before));
  EXPECT_EQ(before.size, 3u);

  struct Step {
    const char* what;
    bool (*change)(const testsupport::TempDir&);
    bool (*seen)(const testsupport::TempDir&);
  };
  static FileTime s_hour_ago;
  s_hour_ago = hour_ago;
  const Step steps[] = {
      {"create", [](const testsupport::TempDir& d) { return platform::ReplaceFileContents(d / "Data/New.txt", "n", 1); },
       [](const testsupport::TempDir& d) { return platform::PathExists(d / "DATA/NEW.TXT"); }},
      {"write",
       [](const testsupport::TempDir& d) {
         platform::File f = platform::OpenFile(d / "data/old.TXT", platform::OpenMode::Update);
         return f.IsOpen() && f.Seek(0, platform::SeekFrom::End) && f.Write("er", 2) == 2 && f.Close();
       },
       [](const testsupport::TempDir& d) {
         platform::FileInfo info;
         return platform::GetFileInfo(d / "DATA/OLD.TXT", &info) && info.size == 5;
       }},
      {"set time",
       [](const testsupport::TempDir& d) {
         return platform::SetFileTimes(d / "Data/old.txt", nullptr, &s_hour_ago);
       },
       [](const testsupport::TempDir& d) { return WriteTimeOf(d / "DATA/OLD.TXT") == s_hour_ago; }},
      {"rename",
       [](const testsupport::TempDir& d) { return platform::RenamePath(d / "Data/new.txt", d / "Data/moved.TXT"); },
       [](const testsupport::TempDir& d) {
         return platform::PathExists(d / "data/Moved.txt") && !platform::PathExists(d / "DATA/NEW.TXT");
       }},
      {"remove", [](const testsupport::TempDir& d) { return platform::RemoveFile(d / "Data/gone.txt"); },
       [](const testsupport::TempDir& d) { return !platform::IsReadableFile(d / "data/GONE.TXT"); }},
      {"new folder", [](const testsupport::TempDir& d) { return platform::MakeFolder(d / "Data/Sub"); },
       [](const testsupport::TempDir& d) { return platform::IsFolder(d / "data/SUB"); }},
      {"read-only", [](const testsupport::TempDir& d) { return platform::SetReadOnly(d / "Data/old.txt", true); },
       [](const testsupport::TempDir& d) { return platform::IsReadOnly(d / "DATA/OLD.TXT"); }},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(step.change(dir)) << step.what;
    EXPECT_TRUE(step.seen(dir)) << step.what;
  }
}

// Another program's changes are not looked for inside a scope, but the
// first lookup after it ends sees them.
TEST(PlatformFsLookupScope, OtherProgramsChangesShowOnceTheScopeEnds) {
  testsupport::TempDir dir;
  dir.WriteFile("Data/old.txt", "old");
  const std::string data = dir / "Data";
  AgeFolder(data);
  const FileTime old_time = WriteTimeOf(dir / "Data/old.txt");
  {
    platform::LookupScope scope;
    EXPECT_FALSE(platform::PathExists(dir / "DATA/NEW.TXT"));
    EXPECT_EQ(WriteTimeOf(dir / "DATA/OLD.TXT"), old_time);
    { std::ofstream(data + "/new.txt") << "outside"; }
    fs::last_write_time(data + "/old.txt", fs::file_time_type::clock::now() - std::chrono::hours(2));
    // Nested scopes share the outer one's answers.
    platform::LookupScope inner;
    EXPECT_FALSE(platform::PathExists(dir / "DATA/NEW.TXT"));
    EXPECT_EQ(WriteTimeOf(dir / "DATA/OLD.TXT"), old_time);
  }
  EXPECT_TRUE(platform::PathExists(dir / "DATA/NEW.TXT"));
  EXPECT_NE(WriteTimeOf(dir / "DATA/OLD.TXT"), old_time);

  // A new scope starts from the disk as it is.
  AgeFolder(data);
  platform::LookupScope scope;
  EXPECT_TRUE(platform::PathExists(dir / "data/new.txt"));
  fs::remove(data + "/new.txt");
  platform::LookupScope next;  // nested: still the outer scope's answer
  EXPECT_TRUE(platform::PathExists(dir / "data/new.txt"));
}

// A change made through this layer on another thread ends the reuse in an
// open scope too.
TEST(PlatformFsLookupScope, ChangesOnOtherThreadsShowAtOnce) {
  testsupport::TempDir dir;
  dir.WriteFile("Data/keep.txt", "k");
  AgeFolder(dir / "Data");
  platform::LookupScope scope;
  EXPECT_FALSE(platform::PathExists(dir / "data/FROM-THREAD.txt"));
  EXPECT_TRUE(platform::PathExists(dir / "data/KEEP.TXT"));
  std::thread writer([&] {
    platform::ReplaceFileContents(dir / "Data/From-Thread.txt", "t", 1);
    platform::RemoveFile(dir / "Data/keep.txt");
  });
  writer.join();
  EXPECT_TRUE(platform::PathExists(dir / "data/FROM-THREAD.txt"));
  EXPECT_FALSE(platform::PathExists(dir / "data/KEEP.TXT"));
}

// The write time an open file reports is the one its bytes had when it was
// opened; files opened for writing report none.
TEST(PlatformFsFiles, OpenedWriteTimeIsTheTimeAtTheOpen) {
  testsupport::TempDir dir;
  dir.WriteFile("Data/file.bin", "abc");
  const FileTime time = WriteTimeOf(dir / "Data/file.bin");
  ASSERT_NE(time, 0u);
  platform::File file = platform::OpenFile(dir / "DATA/FILE.BIN", platform::OpenMode::Read);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.OpenedWriteTime(), time);
  const FileTime later = time + FileTime{10000000};
  ASSERT_TRUE(platform::SetFileTimes(dir / "Data/file.bin", nullptr, &later));
  EXPECT_EQ(file.OpenedWriteTime(), time);
  platform::File moved = std::move(file);
  EXPECT_EQ(moved.OpenedWriteTime(), time);
  EXPECT_EQ(platform::OpenFile(dir / "Data/file.bin", platform::OpenMode::Read).OpenedWriteTime(), later);
  moved.Close();
  EXPECT_EQ(moved.OpenedWriteTime(), 0u);
  for (platform::OpenMode mode : {platform::OpenMode::Update, platform::OpenMode::Append,
                                  platform::OpenMode::Create, platform::OpenMode::Replace}) {
    platform::File writable = platform::OpenFile(dir / "Data/file.bin", mode);
    ASSERT_TRUE(writable.IsOpen());
    EXPECT_EQ(writable.OpenedWriteTime(), 0u);
    writable.Discard();
  }
}

// ---------------------------------------------------------------------------
// Listings

TEST(PlatformFsListing, SortedIgnoringCaseWithTiesByBytes) {
  testsupport::TempDir dir;
  for (const char* name : {"b", "B", "a_", "A", "_x", "a.txt", "Zed"}) dir.WriteFile(std::string("L/") + name, "x");
  fs::create_directory(dir / "L/sub");
  // Letters count as lower case, so "_" sorts before them.
  EXPECT_EQ(Names(platform::FindFiles(dir / "L/*")),
            (std::vector<std::string>{"_x", "A", "a.txt", "a_", "B", "b", "sub", "Zed"}));
  EXPECT_EQ(Names(platform::FindFiles(dir.path() + "\\l\\*.")),
            (std::vector<std::string>{"_x", "A", "a_", "B", "b", "sub", "Zed"}));
  EXPECT_EQ(Names(platform::FindFiles(dir / "L/*.TXT")), std::vector<std::string>{"a.txt"});
  EXPECT_TRUE(platform::FindFiles(dir / "L/*.none").empty());
  EXPECT_TRUE(platform::FindFiles(dir / "Missing/*").empty());
  EXPECT_LT(platform::CompareNamesForListing("_", "a"), 0);
  EXPECT_LT(platform::CompareNamesForListing("B", "b"), 0);
  EXPECT_EQ(platform::CompareNamesForListing("same", "same"), 0);
}

TEST(PlatformFsListing, EntriesCarryKindSizeAndTimes) {
  testsupport::TempDir dir;
  dir.WriteFile("F/Ball.TGA", "12345");
  fs::create_directory(dir / "F/Sub");
  auto entries = platform::FindFiles(dir / "f/*");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Ball.TGA");
  EXPECT_FALSE(entries[0].info.is_folder);
  EXPECT_EQ(entries[0].info.size, 5u);
  EXPECT_NE(entries[0].info.write_time, 0u);
  EXPECT_NE(entries[0].info.creation_time, 0u);
  EXPECT_TRUE(entries[1].info.is_folder);

  // Without wildcards: the one entry the name resolves to.
  auto one = platform::FindFiles(dir / "F/ball.tga");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].name, "Ball.TGA");
  EXPECT_TRUE(platform::FindFiles(dir / "F/none.tga").empty());

  EXPECT_TRUE(platform::CanListFolder(dir / "F"));
  EXPECT_FALSE(platform::CanListFolder(dir / "Nope"));
  EXPECT_FALSE(platform::CanListFolder(dir / "F/Ball.TGA"));
}

// ---------------------------------------------------------------------------
// Times

TEST(PlatformFsTimes, FileTimeFormula) {
  EXPECT_EQ(platform::FileTimeFromUnix(0, 0), 116444736000000000ull);
  EXPECT_EQ(platform::FileTimeFromUnix(1, 250), 116444736000000000ull + 10000000ull + 2ull);
  int64_t s = 0, ns = 0;
  platform::FileTimeToUnix(platform::FileTimeFromUnix(1623740696, 123456700), &s, &ns);
  EXPECT_EQ(s, 1623740696);
  EXPECT_EQ(ns, 123456700);
  FileTime now = platform::GetCurrentFileTime();
  FileTime expected = platform::FileTimeFromUnix(static_cast<int64_t>(std::time(nullptr)), 0);
  EXPECT_LE(expected, now + 10000000ull);
  EXPECT_LE(now, expected + 20000000ull);
}

TEST(PlatformFsTimes, TimesSetAndReadBackExactly) {
  testsupport::TempDir dir;
  dir.WriteFile("T.dat", "x");
  FileTime write = platform::FileTimeFromUnix(1600000000, 123456700);
  FileTime access = platform::FileTimeFromUnix(1500000000, 987654300);
  ASSERT_TRUE(platform::SetFileTimes(dir / "t.DAT", nullptr, &write));
  platform::FileInfo info;
  ASSERT_TRUE(platform::GetFileInfo(dir / "T.DAT", &info));
  EXPECT_EQ(info.write_time, write);
  ASSERT_TRUE(platform::SetFileTimes(dir / "T.dat", &access, nullptr));
  ASSERT_TRUE(platform::GetFileInfo(dir / "T.dat", &info));
  EXPECT_EQ(info.access_time, access);
  EXPECT_EQ(info.write_time, write);  // left alone
  EXPECT_EQ(info.size, 1u);
  EXPECT_FALSE(info.is_folder);
  EXPECT_FALSE(platform::SetFileTimes(dir / "missing", &access, &write));
  EXPECT_FALSE(platform::GetFileInfo(dir / "missing", &info));
}

TEST(PlatformFsTimes, DosStampsAreLocalTimeBothWays) {
  for (const char* tz : {"IST-5:30", "EST5EDT,M3.2.0,M11.1.0", "UTC0", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
    TimeZone zone(tz);
    SCOPED_TRACE(tz);
    // Stamp -> file time -> stamp is exact.
    for (platform::DosDateTime stamp : {platform::DosDateTime{21199, 25692}, platform::DosDateTime{(1 << 5) | 1, 0},
                                        platform::DosDateTime{(44 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
                                        platform::DosDateTime{(20 << 9) | (7 << 5) | 4, (3 << 11) | (7 << 5) | 5}}) {
      platform::DosDateTime back = platform::FileTimeToDosDateTime(platform::DosDateTimeToFileTime(stamp));
      EXPECT_EQ(back.date, stamp.date);
      EXPECT_EQ(back.time, stamp.time);
    }
    // The current stamp is the local wall clock, and reads back within the
    // stamp's two-second resolution.
    FileTime before = platform::GetCurrentFileTime();
    platform::DosDateTime now = platform::GetCurrentDosDateTime();
    FileTime back = platform::DosDateTimeToFileTime(now);
    EXPECT_LE(back, before + 10000000ull);
    EXPECT_LE(before, back + 30000000ull);
  }
  {
    TimeZone zone("IST-5:30");
    // 2021-06-15 07:04:56 UTC is 12:34:56 in UTC+5:30.
    platform::DosDateTime d = platform::FileTimeToDosDateTime(platform::FileTimeFromUnix(1623740696, 0));
    EXPECT_EQ(d.date, 21199);  // 2021-06-15
    EXPECT_EQ(d.time, 25692);  // 12:34:56
    EXPECT_EQ(platform::DosDateTimeToFileTime(d), platform::FileTimeFromUnix(1623740696, 0));
    // Before 1980 the earliest stamp is used.
    platform::DosDateTime early = platform::FileTimeToDosDateTime(platform::FileTimeFromUnix(0, 0));
    EXPECT_EQ(early.date, (1 << 5) | 1);
    EXPECT_EQ(early.time, 0);
  }
}

// ---------------------------------------------------------------------------
// Attributes, folders, temporary files

TEST(PlatformFsAttributes, ReadOnlyIsTheOwnerWriteBit) {
  testsupport::TempDir dir;
  dir.WriteFile("Stats.dat", "x");
  fs::permissions(dir / "Stats.dat", fs::perms(0664));
  EXPECT_FALSE(platform::IsReadOnly(dir / "STATS.DAT"));
  ASSERT_TRUE(platform::SetReadOnly(dir / "stats.dat", true));
  EXPECT_EQ(fs::status(dir / "Stats.dat").permissions(), fs::perms(0444));
  EXPECT_TRUE(platform::IsReadOnly(dir / "Stats.dat"));
  ASSERT_TRUE(platform::SetReadOnly(dir / "stats.dat", false));
  EXPECT_EQ(fs::status(dir / "Stats.dat").permissions(), fs::perms(0644));
  EXPECT_FALSE(platform::IsReadOnly(dir / "Stats.dat"));
  EXPECT_FALSE(platform::IsReadOnly(dir / "missing"));
  EXPECT_FALSE(platform::SetReadOnly(dir / "missing", true));
}

TEST(PlatformFsFolders, CurrentFolderAndTemporaryFiles) {
  testsupport::TempDir dir;
  fs::create_directory(dir / "Work");
  std::string before = platform::GetCurrentFolder();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(platform::SetCurrentFolder(dir / "WORK"));
  EXPECT_EQ(fs::canonical(platform::GetCurrentFolder()), fs::canonical(dir / "Work"));
  dir.WriteFile("Work/Config.INI", "x");
  EXPECT_TRUE(platform::PathExists(".\\config.ini"));
  EXPECT_FALSE(platform::SetCurrentFolder(dir / "Nowhere"));
  ASSERT_TRUE(platform::SetCurrentFolder(before));

  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  EXPECT_EQ(platform::GetTempFolder(), dir.path() + "/");
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(platform::GetTempFolder().back(), '/');
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");

  std::string a = platform::MakeTempFile(dir / "work", "pre");
  std::string b = platform::MakeTempFile(dir / "Work/", "pre");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  for (const std::string& t : {a, b}) {
    EXPECT_EQ(fs::path(t).parent_path(), fs::path(dir / "Work"));
    EXPECT_EQ(fs::path(t).filename().string().rfind("pre", 0), 0u);
    EXPECT_EQ(fs::file_size(t), 0u);
  }
  EXPECT_TRUE(platform::MakeTempFile(dir / "Nowhere", "pre").empty());
}

// ---------------------------------------------------------------------------
// File handles

TEST(PlatformFsFile, ReadWriteSeekTruncateAndAppend) {
  testsupport::TempDir dir;
  platform::File f = platform::OpenFile(dir / "data.bin", platform::OpenMode::Create);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Write("abcdef", 6), 6u);
  EXPECT_EQ(f.Tell(), 6);
  EXPECT_EQ(f.Size(), 6);  // buffered data counts
  ASSERT_TRUE(f.Seek(2));
  char two[2];
  ASSERT_EQ(f.Read(two, 2), 2u);
  EXPECT_EQ(std::string(two, 2), "cd");
  // A write right after a read, with no seek between.
  EXPECT_EQ(f.Write("XY", 2), 2u);
  ASSERT_TRUE(f.Seek(-1, platform::SeekFrom::Current));
  EXPECT_EQ(f.Tell(), 5);
  ASSERT_TRUE(f.Seek(0, platform::SeekFrom::End));
  EXPECT_EQ(f.Tell(), 6);
  ASSERT_TRUE(f.Truncate(3));
  EXPECT_EQ(f.Size(), 3);
  ASSERT_TRUE(f.Seek(0));
  EXPECT_EQ(ReadAll(f), "abc");
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(dir.ReadFile("data.bin"), "abc");

  platform::File app = platform::OpenFile(dir / "DATA.BIN", platform::OpenMode::Append);
  ASSERT_TRUE(app.IsOpen());
  ASSERT_TRUE(app.Seek(0));
  EXPECT_EQ(app.Write("++", 2), 2u);  // appended wherever the position was
  app = platform::File();             // closing by assignment flushes
  EXPECT_EQ(dir.ReadFile("data.bin"), "abc++");

  platform::File up = platform::OpenFile(dir / "Data.Bin", platform::OpenMode::Update);
  ASSERT_TRUE(up.IsOpen());
  EXPECT_EQ(up.Write("Z", 1), 1u);
  platform::File moved = std::move(up);
  EXPECT_FALSE(up.IsOpen());
  EXPECT_EQ(moved.Size(), 5);
  moved.Close();
  EXPECT_EQ(dir.ReadFile("data.bin"), "Zbc++");
  EXPECT_EQ(DiskNames(dir.path()), std::vector<std::string>{"data.bin"});

  EXPECT_FALSE(platform::OpenFile(dir / "missing", platform::OpenMode::Read).IsOpen());
  EXPECT_FALSE(platform::OpenFile(dir / "missing", platform::OpenMode::Update).IsOpen());
  EXPECT_FALSE(platform::OpenFile(dir / "NoFolder/x", platform::OpenMode::Create).IsOpen());
  fs::create_directory(dir / "Folder");
  EXPECT_FALSE(platform::OpenFile(dir / "folder", platform::OpenMode::Read).IsOpen());
  platform::File closed;
  char c;
  EXPECT_EQ(closed.Read(&c, 1), 0u);
  EXPECT_EQ(closed.Write("x", 1), 0u);
  EXPECT_EQ(closed.Tell(), -1);
  EXPECT_EQ(closed.Size(), 0);
  EXPECT_FALSE(closed.Seek(0));
  EXPECT_TRUE(closed.Close());
}

// A file opened for reading keeps its own buffer: reads across the buffer's
// end, reads larger than it, seeks inside and outside it and past the end
// all give the bytes at the position, as the plain stream did.
TEST(PlatformFsFile, ReadOnlyFilesReadSeekAndTellAcrossTheirBuffer) {
  testsupport::TempDir dir;
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
  dir.WriteFile("big.bin", bytes);
  platform::File f = platform::OpenFile(dir / "BIG.BIN", platform::OpenMode::Read);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Size(), 200000);

  struct Step {
    int64_t seek;  // -1: read on from where the last read ended
    size_t count;
  };
  const Step steps[] = {
      {-1, 36},      {-1, 65500},   {-1, 100},  // the first buffer's end is crossed
      {10, 5},       {-1, 70000},               // back inside, then more than a buffer
      {199990, 50},                             // only 10 bytes are left
      {65536, 1},    {0, 200000},               // a buffer boundary; the whole file
  };
  int64_t at = 0;
  for (const Step& step : steps) {
    if (step.seek >= 0) {
      ASSERT_TRUE(f.Seek(step.seek));
      at = step.seek;
    }
    std::string got(step.count, '\0');
    const size_t n = f.Read(got.data(), step.count);
    const size_t expected = std::min<size_t>(step.count, bytes.size() - static_cast<size_t>(at));
    ASSERT_EQ(n, expected) << "at " << at;
    EXPECT_EQ(got.substr(0, n), bytes.substr(static_cast<size_t>(at), n)) << "at " << at;
    at += static_cast<int64_t>(n);
    EXPECT_EQ(f.Tell(), at);
  }
  ASSERT_TRUE(f.Seek(-4, platform::SeekFrom::End));
  char tail[8];
  EXPECT_EQ(f.Read(tail, 8), 4u);
  EXPECT_EQ(std::string(tail, 4), bytes.substr(199996));
  ASSERT_TRUE(f.Seek(-100, platform::SeekFrom::Current));
  EXPECT_EQ(f.Tell(), 199900);
  EXPECT_FALSE(f.Seek(-1));
  EXPECT_TRUE(f.Seek(300000));  // past the end: reads give nothing
  EXPECT_EQ(f.Read(tail, 8), 0u);
  // Reading only: writes and truncation are refused.
  EXPECT_EQ(f.Write("x", 1), 0u);
  EXPECT_FALSE(f.Truncate(0));
  platform::File moved = std::move(f);
  EXPECT_FALSE(f.IsOpen());
  ASSERT_TRUE(moved.Seek(3));
  EXPECT_EQ(moved.Read(tail, 2), 2u);
  EXPECT_EQ(std::string(tail, 2), bytes.substr(3, 2));
  EXPECT_TRUE(moved.Close());
  EXPECT_FALSE(moved.IsOpen());
}

// Only regular files open, in every mode but a save's (which refuses such a
// target by itself): a pipe without a writer, a device (a link to one, or
// the device itself) and a folder are refused at once, not waited on, read
// or emptied, and the refusal says why; a link to a regular file opens.
TEST(PlatformFsFile, OnlyRegularFilesOpenAndNothingElseIsWaitedOn) {
  testsupport::TempDir dir;
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "to-zero");
  fs::create_symlink("/dev/null", dir / "to-null");
  fs::create_directory(dir / "folder");
  dir.WriteFile("file.txt", "bytes");
  fs::create_symlink("file.txt", dir / "to-file");
  EXPECT_FALSE(platform::IsReadableFile(pipe + "x"));
  EXPECT_TRUE(platform::IsReadableFile(pipe));  // the probe does not wait for a writer

  testsupport::HangGuard guard(std::chrono::seconds(30), "an open of a pipe or a device");
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case refused[] = {
      {pipe, "Not a regular file"},
      {dir / "to-zero", "Not a regular file"},
      {dir / "to-null", "Not a regular file"},
      {"/dev/null", "Not a regular file"},
      {dir / "folder", "Is a directory"},
  };
  const platform::OpenMode modes[] = {platform::OpenMode::Read, platform::OpenMode::Update,
                                      platform::OpenMode::Append, platform::OpenMode::Create};
  for (const Case& c : refused) {
    for (platform::OpenMode mode : modes) {
      SCOPED_TRACE(c.path + ", mode " + std::to_string(static_cast<int>(mode)));
      platform::ClearLastFileError();
      EXPECT_FALSE(platform::OpenFile(c.path, mode).IsOpen());
      EXPECT_EQ(platform::LastFileError(), c.reason);
    }
  }
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_symlink(dir / "to-zero"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  for (platform::OpenMode mode : {platform::OpenMode::Read, platform::OpenMode::Update}) {
    platform::File f = platform::OpenFile(dir / "to-file", mode);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(ReadAll(f), "bytes");
  }
  // A missing file says so; a success leaves the last failure as it was.
  platform::ClearLastFileError();
  EXPECT_FALSE(platform::OpenFile(dir / "missing", platform::OpenMode::Read).IsOpen());
  EXPECT_EQ(platform::LastFileError(), "No such file or directory");
  EXPECT_TRUE(platform::OpenFile(dir / "file.txt", platform::OpenMode::Read).IsOpen());
  EXPECT_EQ(platform::LastFileError(), "No such file or directory");
}

// A positional read gives the bytes at its offset and leaves the position
// and the next plain read alone: from inside the read buffer, across its
// end, longer than it, near and past the end of the file. A file opened for
// updating seeks, reads and seeks back.
TEST(PlatformFsFile, ReadAtGivesTheBytesThereAndKeepsThePosition) {
  testsupport::TempDir dir;
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
  dir.WriteFile("big.bin", bytes);
  platform::File f = platform::OpenFile(dir / "big.bin", platform::OpenMode::Read);
  ASSERT_TRUE(f.IsOpen());
  char first[10];
  ASSERT_EQ(f.Read(first, 10), 10u);  // the buffer now holds the file's start
  struct Case {
    int64_t offset;
    size_t count;
  };
  const Case cases[] = {
      {0, 4},        {65000, 536},    {65000, 1000},  // inside the buffer, to its end, across it
      {100000, 70000}, {199990, 50},  {200000, 4},    {300000, 1}, {-1, 4},
  };
  for (const Case& c : cases) {
    std::string got(c.count, '\x5A');
    const size_t n = f.ReadAt(c.offset, got.data(), c.count);
    const size_t expected =
        c.offset < 0 || c.offset >= 200000 ? 0 : std::min<size_t>(c.count, bytes.size() - static_cast<size_t>(c.offset));
    ASSERT_EQ(n, expected) << "at " << c.offset;
    if (n) {
      EXPECT_EQ(got.substr(0, n), bytes.substr(static_cast<size_t>(c.offset), n)) << "at " << c.offset;
    }
    EXPECT_EQ(f.Tell(), 10);
  }
  char next[5];
  ASSERT_EQ(f.Read(next, 5), 5u);
  EXPECT_EQ(std::string(next, 5), bytes.substr(10, 5));

  platform::File update = platform::OpenFile(dir / "big.bin", platform::OpenMode::Update);
  ASSERT_TRUE(update.IsOpen());
  ASSERT_TRUE(update.Seek(7));
  char some[6];
  ASSERT_EQ(update.ReadAt(150000, some, 6), 6u);
  EXPECT_EQ(std::string(some, 6), bytes.substr(150000, 6));
  EXPECT_EQ(update.Tell(), 7);
  ASSERT_EQ(update.Read(some, 3), 3u);
  EXPECT_EQ(std::string(some, 3), bytes.substr(7, 3));

  platform::File closed;
  EXPECT_EQ(closed.ReadAt(0, some, 1), 0u);
}

// Files smaller than the read buffer get a buffer of their own length: every
// size around the buffer's edges reads the same bytes in any piece size,
// and a file that grows after the open still reads to its new end.
TEST(PlatformFsFile, SmallFilesReadTheSameThroughTheirSmallerBuffer) {
  testsupport::TempDir dir;
  const size_t sizes[] = {0, 1, 36, 4095, 4096, 4097, 18852, 65534, 65535, 65536, 65537};
  const size_t pieces[] = {1, 36, 4096, 5000, 70000};
  for (size_t size : sizes) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7) ^ (i >> 8));
    dir.WriteFile("f.bin", bytes);
    for (size_t piece : pieces) {
      platform::File f = platform::OpenFile(dir / "F.BIN", platform::OpenMode::Read);
      ASSERT_TRUE(f.IsOpen());
      std::string got;
      std::string chunk(piece, '\0');
      while (size_t n = f.Read(chunk.data(), piece)) got.append(chunk, 0, n);
      EXPECT_EQ(got, bytes) << size << " in pieces of " << piece;
      if (size > 10) {  // back into the buffer, then past the end
        ASSERT_TRUE(f.Seek(static_cast<int64_t>(size) - 10));
        EXPECT_EQ(f.Read(chunk.data(), std::min<size_t>(piece, 4)), std::min<size_t>(piece, 4));
        EXPECT_EQ(chunk.substr(0, std::min<size_t>(piece, 4)), bytes.substr(size - 10, std::min<size_t>(piece, 4)));
      }
    }
  }

  dir.WriteFile("grows.bin", "start");
  platform::File f = platform::OpenFile(dir / "grows.bin", platform::OpenMode::Read);
  ASSERT_TRUE(f.IsOpen());
  char first[3];
  ASSERT_EQ(f.Read(first, 3), 3u);
  const std::string more(10000, 'm');
  { std::ofstream(dir / "grows.bin", std::ios::app) << more; }
  EXPECT_EQ(ReadAll(f), "rt" + more);
}

// Probes and reads take the path as given when it names something, else its
// case-blind resolution; a folder is never a readable file.
TEST(PlatformFsNames, ProbesAndReadsFindCaseVariantsAndIgnoreFolders) {
  testsupport::TempDir dir;
  dir.WriteFile("Data/Ball.tga", "image");
  fs::create_directory(dir / "Data/Sub");
  struct Case {
    const char* path;
    bool exists;
    bool readable;
  };
  for (const Case& c : {Case{"Data/Ball.tga", true, true}, Case{"DATA/ball.TGA", true, true},
                        Case{"data/Ball.tga", true, true}, Case{"Data/-Ball.tga", false, false},
                        Case{"Data/sub", true, false}, Case{"Nowhere/Ball.tga", false, false}}) {
    EXPECT_EQ(platform::PathExists(dir / c.path), c.exists) << c.path;
    EXPECT_EQ(platform::IsReadableFile(dir / c.path), c.readable) << c.path;
    EXPECT_EQ(platform::OpenFile(dir / c.path, platform::OpenMode::Read).IsOpen(), c.readable) << c.path;
  }
  // A variant made by another program after a miss is seen (the folder
  // changed, so its listing is read again).
  EXPECT_FALSE(platform::PathExists(dir / "Data/NEW.txt"));
  dir.WriteFile("Data/new.TXT", "x");
  EXPECT_TRUE(platform::PathExists(dir / "Data/NEW.txt"));
}

// Whether a file opens for reading is kept once the file has rested; another
// program's change of its mode, a new file put in its place or a rename to
// another spelling is seen by the next probe. The steps run in `root`, which
// the caller can write; the answer lists what failed, a line a step.
std::string ReadableAnswersFollowChangesToFilesAtRest(const std::string& root) {
  std::string failed;
  const std::string ball = root + "/Data/Ball.tga";
  auto expect = [&](const char* what, bool readable) {
    const bool probe = platform::IsReadableFile(root + "/data/BALL.tga");
    const bool opens = platform::OpenFile(root + "/DATA/ball.TGA", platform::OpenMode::Read).IsOpen();
    if (probe != readable || opens != readable)
      failed += std::string(what) + ": probe " + std::to_string(probe) + ", open " + std::to_string(opens) + "\n";
  };
  auto write = [&](const std::string& path, mode_t mode) {
    std::ofstream(path) << "image";
    if (chmod(path.c_str(), mode) != 0) failed += "chmod " + path + "\n";
  };
  fs::create_directory(root + "/Data");
  write(ball, 0644);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  expect("at rest", true);
  expect("at rest, asked again", true);
  if (chmod(ball.c_str(), 0) != 0) failed += "chmod\n";
  expect("mode cleared", false);
  if (chmod(ball.c_str(), 0644) != 0) failed += "chmod\n";
  expect("mode restored", true);
  write(root + "/Data/next.tmp", 0);
  fs::rename(root + "/Data/next.tmp", ball);
  expect("replaced by an unreadable file", false);
  if (chmod(ball.c_str(), 0644) != 0) failed += "chmod\n";
  fs::rename(ball, root + "/Data/BALL.TGA");
  expect("renamed to another spelling", true);
  fs::remove(root + "/Data/BALL.TGA");
  expect("removed", false);
  return failed;
}

// Whether this process may become the ordinary user "nobody" (a container
// or user namespace may refuse the switch even to root).
bool CanBecomeNobody() {
  const pid_t child = fork();
  if (child == 0) _exit(setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PlatformFsAccessDeathTest, ReadableAnswersFollowChangesToFilesAtRest) {
  testsupport::TempDir dir;
  if (geteuid() != 0) {
    EXPECT_EQ(ReadableAnswersFollowChangesToFilesAtRest(dir.path()), "");
    return;
  }
  if (!CanBecomeNobody()) GTEST_SKIP() << "root here cannot switch to an ordinary user, and root reads any file";
  // Root reads whatever the mode says: the steps run as an ordinary user.
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  EXPECT_EXIT(
      {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const std::string failed = ReadableAnswersFollowChangesToFilesAtRest(dir.path());
        std::fputs(failed.c_str(), stderr);
        _exit(failed.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(PlatformFsFile, DescriptorsAreCloseOnExec) {
  testsupport::TempDir dir;
  dir.WriteFile("f", "x");
  platform::File f = platform::OpenFile(dir / "F", platform::OpenMode::Read);
  ASSERT_TRUE(f.IsOpen());
  int checked = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    if (fs::read_symlink(e.path(), ec) != fs::path(dir / "f")) continue;
    std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
    std::string key, flags;
    while (info >> key >> flags && key != "flags:") {
    }
    ASSERT_EQ(key, "flags:");
    EXPECT_NE(std::stoul(flags, nullptr, 8) & 02000000ul, 0ul);
    ++checked;
  }
  EXPECT_EQ(checked, 1);
}

}  // namespace

// Engine names are Windows-1252; on disk they are UTF-8, and listings come
// back as engine text.
TEST(PlatformFsNames, EngineTextIsUtf8OnDisk) {
  testsupport::TempDir dir;
  {
    platform::File f = platform::OpenFile(dir / "Caf\xE9.txt", platform::OpenMode::Create);
    ASSERT_TRUE(f.IsOpen());
  }
  EXPECT_TRUE(dir.Exists("Caf\xC3\xA9.txt"));
  auto found = platform::FindFiles(dir / "caf?.TXT");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Caf\xE9.txt");
  EXPECT_TRUE(platform::PathExists(dir / "CAF\xE9.TXT"));
  EXPECT_EQ(platform::ResolvePath(dir / "cAf\xE9.txt"), platform::ResolvePath(dir.path()) + "/Caf\xE9.txt");
}

// A name with letters Windows-1252 has no form for comes back with "?" for
// each, and that name reads and replaces the file itself; a file really
// called so, or an earlier name that comes back the same, keeps the name.
TEST(PlatformFsNames, NamesWithLettersTheEngineTextCannotHoldAreFoundByTheirEngineForm) {
  testsupport::TempDir dir;
  dir.WriteFile("Snow \u2603 Man.txt", "snow");
  dir.WriteFile("Emoji \U0001F600.txt", "emoji");
  dir.WriteFile("Star \u2605.txt", "star");
  dir.WriteFile("Star ?.txt", "a file called so");
  dir.WriteFile("Two \u2603.txt", "first");
  dir.WriteFile("Two \u2605.txt", "second");
  EXPECT_EQ(Names(platform::FindFiles(dir / "*.txt")),
            (std::vector<std::string>{"Emoji ?.txt", "Snow ? Man.txt", "Star ?.txt", "Star ?.txt", "Two ?.txt",
                                      "Two ?.txt"}));
  const struct {
    const char* engine;
    const char* bytes;
  } rows[] = {
      {"Snow ? Man.txt", "snow"},
      {"snow ? MAN.TXT", "snow"},
      {"Emoji ?.txt", "emoji"},
      {"Star ?.txt", "a file called so"},
      {"Two ?.txt", "first"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.engine);
    platform::File f = platform::OpenFile(dir / row.engine, platform::OpenMode::Read);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(ReadAll(f), row.bytes);
  }
  ASSERT_TRUE(platform::ReplaceFileContents(dir / "Snow ? Man.txt", "melted", 6));
  EXPECT_EQ(dir.ReadFile("Snow \u2603 Man.txt"), "melted");
  EXPECT_FALSE(dir.Exists("Snow ? Man.txt")) << "no second file by the engine's name";
}

// ---------------------------------------------------------------------------
// Saving

namespace {

// Undoes a simulated full disk however the test leaves.
struct DiskFullSimulation {
  explicit DiskFullSimulation(int64_t bytes) { platform::SimulateDiskFullAfter(bytes); }
  ~DiskFullSimulation() { platform::SimulateDiskFullAfter(-1); }
};

}  // namespace

TEST(PlatformFsSave, ReplacesTheWholeFileKeepingItsModeAndLeavesNothingBeside) {
  testsupport::TempDir dir;
  dir.WriteFile("a.txt", "the old, longer text");
  fs::permissions(dir / "a.txt", fs::perms(0640));
  ASSERT_TRUE(platform::ReplaceFileContents(dir / "A.TXT", "new", 3));  // resolved like every name
  EXPECT_EQ(dir.ReadFile("a.txt"), "new");
  EXPECT_EQ(fs::status(dir / "a.txt").permissions(), fs::perms(0640));
  EXPECT_EQ(DiskNames(dir.path()), std::vector<std::string>{"a.txt"});

  // A new file gets 0666 less the umask; an empty save makes an empty file.
  const mode_t mask = umask(022);
  ASSERT_TRUE(platform::ReplaceFileContents(dir / "b.txt", "", 0));
  umask(mask);
  EXPECT_EQ(fs::status(dir / "b.txt").permissions(), fs::perms(0644));
  EXPECT_EQ(fs::file_size(dir / "b.txt"), 0u);

  // The new bytes are invisible until Close, and a discarded save leaves
  // the old file.
  {
    platform::File f = platform::OpenFile(dir / "a.txt", platform::OpenMode::Replace);
    ASSERT_TRUE(f.IsOpen());
    ASSERT_EQ(f.Write("abc", 3), 3u);
    ASSERT_TRUE(f.Seek(0));
    EXPECT_EQ(ReadAll(f), "abc");
    EXPECT_EQ(dir.ReadFile("a.txt"), "new");
    f.Discard();
  }
  EXPECT_EQ(dir.ReadFile("a.txt"), "new");
  EXPECT_EQ(DiskNames(dir.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(PlatformFsSave, LinksAreFollowedAndStayLinks) {
  testsupport::TempDir dir;
  dir.WriteFile("real/settings.ini", "old");
  fs::permissions(dir / "real/settings.ini", fs::perms(0600));
  fs::create_directory(dir / "links");
  // links/direct -> ../real/settings.ini (relative); links/chain -> direct
  fs::create_symlink("../real/settings.ini", dir / "links/direct");
  fs::create_symlink(dir / "links/direct", dir / "links/chain");

  for (const char* name : {"links/direct", "links/chain"}) {
    SCOPED_TRACE(name);
    const std::string text = std::string("through ") + name;
    ASSERT_TRUE(platform::ReplaceFileContents(dir / name, text.data(), text.size()));
    EXPECT_TRUE(fs::is_symlink(dir / "links/direct"));
    EXPECT_TRUE(fs::is_symlink(dir / "links/chain"));
    EXPECT_EQ(dir.ReadFile("real/settings.ini"), text);
    EXPECT_EQ(fs::status(dir / "real/settings.ini").permissions(), fs::perms(0600));
  }
  EXPECT_EQ(DiskNames(dir / "real"), std::vector<std::string>{"settings.ini"});
  EXPECT_EQ(DiskNames(dir / "links"), (std::vector<std::string>{"chain", "direct"}));

  // A link to a file that does not exist yet creates that file.
  fs::create_symlink("../real/new.ini", dir / "links/dangling");
  ASSERT_TRUE(platform::ReplaceFileContents(dir / "links/dangling", "n", 1));
  EXPECT_TRUE(fs::is_symlink(dir / "links/dangling"));
  EXPECT_EQ(dir.ReadFile("real/new.ini"), "n");
}

TEST(PlatformFsSave, TargetsThatAreNotRegularFilesAreRefusedAndKept) {
  testsupport::TempDir dir;
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir / "to-device");
  for (const std::string& target : {dir / "folder", dir / "pipe", dir / "to-device", std::string("/dev/null")}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(platform::ReplaceFileContents(target, "x", 1));
    EXPECT_FALSE(platform::OpenFile(target, platform::OpenMode::Replace).IsOpen());
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(fs::is_symlink(dir / "to-device"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(DiskNames(dir.path()), (std::vector<std::string>{"folder", "pipe", "to-device"}));
}

TEST(PlatformFsSave, AFullDiskLeavesTheOldFile) {
  testsupport::TempDir dir;
  dir.WriteFile("a.txt", "old");
  const std::string text(5000, 'n');
  for (int64_t room : {0, 1, 4096, 4999}) {
    SCOPED_TRACE(room);
    DiskFullSimulation full(room);
    platform::ClearLastFileError();
    EXPECT_FALSE(platform::ReplaceFileContents(dir / "a.txt", text.data(), text.size()));
    EXPECT_EQ(platform::LastFileError(), "No space left on device");
    EXPECT_EQ(dir.ReadFile("a.txt"), "old");
    EXPECT_EQ(DiskNames(dir.path()), std::vector<std::string>{"a.txt"});
  }
  {
    DiskFullSimulation full(5000);
    platform::ClearLastFileError();
    EXPECT_TRUE(platform::ReplaceFileContents(dir / "a.txt", text.data(), text.size()));
    EXPECT_EQ(platform::LastFileError(), "");
  }
  EXPECT_EQ(dir.ReadFile("a.txt"), text);
}
