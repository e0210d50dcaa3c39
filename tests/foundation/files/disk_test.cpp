/*
 * Exercises the disk file functions on real files: name lookup that ignores letter case, folder
 * creation, time stamps, path text, numbered and temporary names, writability and the archive
 * hooks. Tests that use base-relative names share a fixture, which builds a temporary tree and
 * makes it the base folder before the test body runs. A test then usually writes files through the
 * tree helper, asks the engine function under a differently cased name, and checks the result on
 * disk. The base folder, the hooks, the TZ variable and the fake archive's mounted flag are
 * process-wide state, so each is put back for the tests that follow.
 */
#include "foundation/files/disk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/filesystem/fs.h"
#include "tests/support/temp_dir.h"

namespace {

// One second is 10,000,000 units, so a unit is 100 nanoseconds and 90 * kSecond is a minute and a
// half.
constexpr uint64_t kSecond = 10000000;  // file-time units

// A temporary tree that is the base folder for the test; the base folder and
// the archive hooks are put back afterwards.
class DiskTest : public ::testing::Test {
 protected:
  // Members are built before the body runs, so saved_base_ captures the old base folder before
  // SetBaseFolder replaces it.
  DiskTest() : saved_base_(GetBaseFolder()) { SetBaseFolder(dir_.path().c_str()); }
  // The body runs before dir_ is destroyed, so the base folder has already left the temporary tree
  // when that goes away. Clearing the hooks lets the next test start with no archives, which the
  // archive test checks first.
  ~DiskTest() override {
    SetBaseFolder(saved_base_.c_str());
    SetArchiveHooks(nullptr);
  }
  // Gives the full disk name with the letter case exactly as passed, so a test can ask for a name
  // in the wrong case on purpose.
  std::string Disk(const std::string& relative) const { return dir_ / relative; }

  testsupport::TempDir dir_;
  std::string saved_base_;
};

// ---------------------------------------------------------------------------
// Names resolve with letter case ignored through the engine functions.

TEST_F(DiskTest, BaseRelativeNamesResolveWithCaseIgnored) {
  dir_.WriteFile("Resources/foo.txt", "hello");
  EXPECT_TRUE(FileExists("RESOURCES/FOO.TXT", 0));
  EXPECT_TRUE(FileExists("resources\\Foo.Txt", 0));
  EXPECT_FALSE(FileExists("RESOURCES/BAR.TXT", 0));
  EXPECT_FALSE(FileExists("RESOURCES", 0)) << "a folder does not open as a file";
  EXPECT_TRUE(FolderExists("RESOURCES/", 0));
  // A name whose last part is a file still answers true, so true does not prove that the whole
  // name is a folder.
  EXPECT_TRUE(FolderExists("resources/FOO.TXT", 0));
  EXPECT_FALSE(FolderExists("Missing/", 0));
  EXPECT_NE(GetFileTimeByName("RESOURCES/FOO.TXT", 0, kFileTimeLastWrite), 0u);
  EXPECT_TRUE(CanWriteFile("RESOURCES/FOO.TXT", 0));
  // The last part may hold a wildcard: F*.TXT finds foo.txt, again with case ignored.
  EXPECT_TRUE(DiskFileExists(Disk("RESOURCES/F*.TXT").c_str()));

  // FILE_DISK_ONLY takes the name as given, without the base folder.
  EXPECT_FALSE(FileExists("RESOURCES/FOO.TXT", FILE_DISK_ONLY));
  // The flag drops only the base folder; letter case is still ignored in the full name.
  EXPECT_TRUE(FileExists(Disk("RESOURCES/FOO.TXT").c_str(), FILE_DISK_ONLY));
  EXPECT_STREQ(GetDiskPath("a/b", FILE_DISK_ONLY).GetText(), "a/b");
  EXPECT_EQ(std::string(GetDiskPath("a/b", 0).GetText()), Disk("a/b"));

  EXPECT_TRUE(RemoveFile("RESOURCES/FOO.TXT", 0));
  EXPECT_FALSE(dir_.Exists("Resources/foo.txt"));
  EXPECT_FALSE(RemoveFile("RESOURCES/FOO.TXT", 0));
}

TEST_F(DiskTest, CreateFolderTakesAbsoluteNamesAsGiven) {
  EXPECT_TRUE(CreateFolder("One/Two/", 0));
  EXPECT_TRUE(platform::IsFolder(Disk("One/Two")));
  // This differs from CreateFolderPath, which answers false when the whole path is already there.
  EXPECT_TRUE(CreateFolder("ONE/TWO", 0)) << "an existing folder answers true";
  // An absolute name is not joined with the base folder.
  EXPECT_TRUE(CreateFolder((Disk("Abs/Path") + "/").c_str(), 0));
  EXPECT_TRUE(platform::IsFolder(Disk("Abs/Path")));
}

// ---------------------------------------------------------------------------
// Folder paths

TEST_F(DiskTest, CreateFolderPathMakesEveryMissingLevelOnce) {
  std::string path = Disk("l1/l2/l3");
  EXPECT_TRUE(CreateFolderPath(path.c_str()));
  EXPECT_TRUE(platform::IsFolder(path));
  // False therefore covers both "nothing to make" and "could not be made"; a caller that needs to
  // know which must look at the disk.
  EXPECT_FALSE(CreateFolderPath(path.c_str())) << "an existing path answers false";
  EXPECT_FALSE(CreateFolderPath((path + "/").c_str()));

  // Mixed separators: every level is still made.
  std::string mixed = Disk("m1\\m2/m3\\m4/");
  EXPECT_TRUE(CreateFolderPath(mixed.c_str()));
  EXPECT_TRUE(platform::IsFolder(Disk("m1/m2/m3/m4")));

  // A level that is a file cannot become a folder.
  dir_.WriteFile("file", "x");
  EXPECT_FALSE(CreateFolderPath(Disk("file/sub/deeper").c_str()));
  EXPECT_FALSE(CreateFolderPath(""));
  EXPECT_FALSE(CreateFolderPath(nullptr));
}

// ---------------------------------------------------------------------------
// DOS stamps

// The current stamp read back is the current time, to the stamp's two-second
// resolution, whatever the time zone.
void ExpectCurrentStampRoundTrips(const char* zone) {
  SCOPED_TRACE(zone);
  // The clock is read on both sides of the stamp, so the stamp's true time lies between before and
  // after.
  uint64_t before = GetCurrentFileTime();
  uint16_t date = 0, time = 0;
  GetCurrentDosDateTime(&date, &time);
  uint64_t after = GetCurrentFileTime();
  uint64_t read = DosDateTimeToFileTime64(date, time);
  // Packing drops the odd second and the fraction: 13:45:39.9 is stored as 13:45:38 and reads back
  // 1.9 seconds early. Two seconds of slack cover that, while the upper bound has none because a
  // stamp must not round up into the future.
  EXPECT_GE(read + 2 * kSecond, before);
  EXPECT_LE(read, after);

  // A stamp read and packed again is the same stamp.
  platform::DosDateTime again = platform::FileTimeToDosDateTime(read);
  EXPECT_EQ(again.date, date);
  EXPECT_EQ(again.time, time);
  // A fixed stamp: 2003-07-14 13:45:38.
  uint16_t d = (23 << 9) | (7 << 5) | 14, t = (13 << 11) | (45 << 5) | 19;
  // The date packs years since 1980, month and day: 23, 7 and 14 give 0x2EEE. The time packs
  // hours, minutes and half seconds: 13, 45 and 19 give 0x6DB3, where 19 stands for 38 seconds. An
  // even second is needed for the value to survive exactly.
  platform::DosDateTime fixed = platform::FileTimeToDosDateTime(DosDateTimeToFileTime64(d, t));
  EXPECT_EQ(fixed.date, d);
  EXPECT_EQ(fixed.time, t);
}

TEST(DosStamp, RoundTripIsExactInEveryZone) {
  const char* old = std::getenv("TZ");
  // The text is copied because the pointer from getenv may no longer be valid once setenv changes
  // the variable.
  std::string saved = old ? old : "";
  ExpectCurrentStampRoundTrips(old ? old : "(no TZ)");
  // In POSIX zone text the sign is reversed: XST-5:30 is five and a half hours ahead of UTC and
  // YST+9 is nine hours behind. The list covers both sides of UTC, a half-hour offset and a zone
  // with daylight saving.
  for (const char* zone : {"XST-5:30", "YST+9", "UTC0", "Australia/Adelaide"}) {
    setenv("TZ", zone, 1);
    // The C library takes up the changed TZ here; without this call the conversions could go on
    // using the previous zone.
    tzset();
    ExpectCurrentStampRoundTrips(zone);
  }
  // A variable that was not set before has to be removed, since giving it some value would not be
  // the same state.
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// ---------------------------------------------------------------------------
// Path text

TEST(PathText, PartsExtensionsAndJoins) {
  // In every row stripped followed by name_part gives back path, for example "a/b/" and "c.txt".
  // The extension includes its dot and is sought only after the last separator of either kind, so
  // "dir.v2/name" has none.
  struct Case {
    const char* path;
    const char* name_part;
    const char* stripped;
    const char* extension;
  };
  const Case cases[] = {
      {"a/b/c.txt", "c.txt", "a/b/", ".txt"},
      {"a\\b\\c.txt", "c.txt", "a\\b\\", ".txt"},
      {"a/b\\c", "c", "a/b\\", ""},
      {"dir.v2/name", "name", "dir.v2/", ""},
      {"dir.v2\\name", "name", "dir.v2\\", ""},
      {"x.tar.gz", "x.tar.gz", "", ".gz"},
      {"bare", "bare", "", ""},
      {"folder/", "", "folder/", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(GetFileNamePart(c.path), c.name_part);
    EXPECT_STREQ(GetExtension(c.path), c.extension);
    // StripFileNamePart cuts the text in place, so it needs a writable copy instead of the table's
    // literal.
    char buffer[kPathBufferSize];
    std::strcpy(buffer, c.path);
    StripFileNamePart(buffer);
    EXPECT_STREQ(buffer, c.stripped);
  }
  // Null yields a fixed text, not a null pointer, so a caller cannot detect the case by testing
  // the result for null.
  EXPECT_STREQ(GetFileNamePart(static_cast<const char*>(nullptr)), "In Path Name Null!");
  EXPECT_STREQ(GetExtension(static_cast<const char*>(nullptr)), "");
  StripFileNamePart(nullptr);

  // The extension pointer is into the path itself.
  const char* path = "dir.v2/name";
  // With no extension the result points at the path's own terminator, here path + 11, and not at a
  // separate empty string.
  EXPECT_EQ(GetExtension(path), path + std::strlen(path));

  // A separator is added only when the folder is not empty and does not already end in one of
  // either kind. Separators already present are kept, so "a/b" and "c/d" joined with a backslash
  // give the mixed "a/b\c/d".
  struct Join {
    const char* folder;
    const char* name;
    const char* joined;
    const char* backslashed;
  };
  const Join joins[] = {
      {"", "name", "name", "name"},
      {"a", "name", "a/name", "a\\name"},
      {"a/", "name", "a/name", "a/name"},
      {"a\\", "name", "a\\name", "a\\name"},
      {"a/b", "c/d", "a/b/c/d", "a/b\\c/d"},
  };
  for (const Join& j : joins) {
    SCOPED_TRACE(std::string(j.folder) + " + " + j.name);
    char out[kPathBufferSize];
    JoinPath(out, j.folder, j.name);
    EXPECT_STREQ(out, j.joined);
    // The append functions extend the text already in the buffer, so the folder is copied in
    // afresh before each call.
    std::strcpy(out, j.folder);
    AppendPath(out, j.name);
    EXPECT_STREQ(out, j.joined);
    std::strcpy(out, j.folder);
    AppendPathBackslash(out, j.name);
    EXPECT_STREQ(out, j.backslashed);
  }

  char name[kPathBufferSize] = "dir.v2/file.tga";
  EXPECT_TRUE(ReplaceExtension(name, ".Frame"));
  EXPECT_STREQ(name, "dir.v2/file.Frame");
  char plain[kPathBufferSize] = "dir.v2/file";
  // With no extension to replace, the new one is appended; the dot in the folder name is not
  // mistaken for one.
  EXPECT_TRUE(ReplaceExtension(plain, ".txt"));
  EXPECT_STREQ(plain, "dir.v2/file.txt");

  // Buffers are never overrun.
  char small[8] = "ab.c";
  // "ab.longer" needs 10 bytes with its terminator and only 8 are there, so the call fails and
  // leaves the old name whole. "ab.def" needs 7 and fits.
  EXPECT_FALSE(ReplaceExtension(small, ".longer", sizeof small));
  EXPECT_STREQ(small, "ab.c");
  EXPECT_TRUE(ReplaceExtension(small, ".def", sizeof small));
  EXPECT_STREQ(small, "ab.def");
  char cut[8];
  // JoinPath cuts where ReplaceExtension refuses: "folder/" and its terminator fill all 8 bytes,
  // so nothing of the name remains.
  JoinPath(cut, "folder", "name", sizeof cut);
  EXPECT_STREQ(cut, "folder/");

  // A leading separator counts only when something follows it, so "/" alone is relative. "./x" is
  // absolute here, but "../x" and ".x/y" are not.
  for (const char* absolute : {"/x", "\\x", "C:x", "./x", "//"}) EXPECT_TRUE(IsAbsoluteFileName(absolute)) << absolute;
  for (const char* relative : {"/", ".", "x", "x/y", ".x/y", "../x", ""}) {
    EXPECT_FALSE(IsAbsoluteFileName(relative)) << relative;
  }
  EXPECT_STREQ(GetCacheFolderName(), "Cache");
}

// ---------------------------------------------------------------------------
// Numbered and temporary names

TEST_F(DiskTest, NumberedNamesSkipExistingFiles) {
  dir_.WriteFile("Shots/Shot00.tga", "");
  dir_.WriteFile("Shots/shot01.TGA", "");
  dir_.WriteFile("Shots/shot03.tga", "");
  char out[kPathBufferSize];
  // Numbers 00, 01 and 03 are taken in various letter cases, so the first gap is 02. The answer
  // keeps the pattern's own spelling, not that of the files on disk.
  EXPECT_TRUE(MakeUniqueFileName(out, "shots/shot%02d.tga", 0));
  EXPECT_STREQ(out, "shots/shot02.tga") << "answered relative to the base folder";
  EXPECT_FALSE(dir_.Exists("Shots/shot02.tga")) << "the name is not created";
  EXPECT_TRUE(MakeUniqueFileName(out, "new%d.txt", 0));
  EXPECT_STREQ(out, "new0.txt");

  std::string disk = Disk("Shots/shot%02d.tga");
  EXPECT_TRUE(FindFreeNumberedName(out, disk.c_str()));
  EXPECT_EQ(std::string(out), Disk("Shots/shot02.tga"));
  EXPECT_TRUE(MakeUniqueFileName(out, disk.c_str(), FILE_DISK_ONLY));
  EXPECT_EQ(std::string(out), Disk("Shots/shot02.tga"));

  // Patterns that do not take exactly one integer are refused.
  for (const char* bad : {"plain", "%s", "%d-%d", "%ld", "%*d", "%n", "100%"}) {
    // The junk shows that a refusal empties the buffer, so an earlier name cannot be mistaken for
    // an answer. Among the refused patterns, "%ld" wants a long, "%*d" takes a second integer for
    // the width, and "100%" ends in an incomplete conversion.
    std::strcpy(out, "junk");
    EXPECT_FALSE(FindFreeNumberedName(out, bad)) << bad;
    EXPECT_STREQ(out, "") << bad;
  }
  // "%%" is a literal percent sign and takes no argument, so exactly one integer conversion is
  // left. Flags, a width and hexadecimal are accepted, and 0 prints as 00000.
  EXPECT_TRUE(FindFreeNumberedName(out, Disk("100%%-%+05x").c_str()));
  EXPECT_EQ(std::string(out), Disk("100%-00000"));
  // A name that does not fit is refused.
  char small[8];
  // "longname0" needs 10 bytes with its terminator, against 8 available.
  EXPECT_FALSE(FindFreeNumberedName(small, "longname%d", sizeof small));
}

TEST_F(DiskTest, NumberedNamesUnderABaseFolderHoldingPercent) {
  dir_.WriteFile("odd%d/take0.txt", "");
  // The base folder's own "%d" must stay plain text. If it were read as part of the pattern there
  // would be two conversions, and the name would be refused like "%d-%d".
  SetBaseFolder(Disk("odd%d").c_str());
  char out[kPathBufferSize];
  EXPECT_TRUE(MakeUniqueFileName(out, "take%d.txt", 0));
  EXPECT_STREQ(out, "take1.txt");
}

TEST(TempNames, NewEmptyFileInTheTemporaryFolder) {
  char out[kPathBufferSize];
  // The call creates the file as well as naming it. The assertion stops the test on failure, since
  // the checks below use the name.
  ASSERT_TRUE(GetTempFileNameIn(out, "dsk"));
  std::string made(out);
  std::string expected = platform::GetTempFolder() + "dsk";
  EXPECT_EQ(made.compare(0, expected.size(), expected), 0) << made;
  platform::FileInfo info;
  ASSERT_TRUE(platform::GetFileInfo(made, &info));
  EXPECT_EQ(info.size, 0u);
  char second[kPathBufferSize];
  // The first file is still on disk at this point, so the second call has to find another name.
  ASSERT_TRUE(GetTempFileNameIn(second, "dsk"));
  EXPECT_STRNE(out, second);
  // There is no fixture tree to clean up here, so the test removes both files itself.
  EXPECT_TRUE(platform::RemoveFile(made));
  EXPECT_TRUE(platform::RemoveFile(second));

  // Four bytes hold just "dsk" and a terminator, leaving no room for the folder in front.
  char small[4];
  EXPECT_FALSE(GetTempFileNameIn(small, "dsk", sizeof small));
}

// ---------------------------------------------------------------------------
// Times, read-only and writability

TEST_F(DiskTest, FileTimesSetAndRead) {
  dir_.WriteFile("t.dat", "1234");
  std::string path = Disk("T.DAT");
  // The fraction is a whole number of file-time units, 1234567 of 100 nanoseconds each, so the
  // time read back can be compared for exact equality.
  const uint64_t when = platform::FileTimeFromUnix(1200000000, 123456700);
  EXPECT_TRUE(SetDiskFileTime(path.c_str(), when, kSetWriteTime));
  EXPECT_EQ(GetDiskFileTime(path.c_str(), kFileTimeLastWrite), when);
  EXPECT_EQ(GetDiskFileTime(path.c_str(), 0), when) << "any other selector is the last write";
  EXPECT_NE(GetDiskFileTime(path.c_str(), kFileTimeLastAccess), when);

  const uint64_t later = when + 90 * kSecond;
  EXPECT_TRUE(SetFileTimeByName("t.dat", later, 0, kSetAccessTime | kSetWriteTime | kSetCreationTime));
  EXPECT_EQ(GetFileTimeByName("T.dat", 0, kFileTimeLastAccess), later);
  EXPECT_EQ(GetFileTimeByName("T.dat", 0, kFileTimeLastWrite), later);
  // The creation time is only required to be present; the test does not demand that it equals the
  // time just set.
  EXPECT_NE(GetDiskFileTime(path.c_str(), kFileTimeCreation), 0u);

  // Zero is the answer for "no time", both for a missing file and for a folder.
  EXPECT_EQ(GetDiskFileTime(Disk("missing").c_str(), 4), 0u);
  EXPECT_EQ(GetDiskFileTime(dir_.path().c_str(), 4), 0u) << "a folder has no file time";
  EXPECT_FALSE(SetDiskFileTime(Disk("missing").c_str(), when, kSetWriteTime));
  EXPECT_FALSE(SetDiskFileTime(dir_.path().c_str(), when, kSetWriteTime));
  EXPECT_EQ(GetFileTimeByName("missing", 0, 4), 0u);
}

TEST_F(DiskTest, ReadOnlyBitAndWritability) {
  dir_.WriteFile("Locked.txt", "x");
  std::string path = Disk("locked.TXT");
  EXPECT_FALSE(IsReadOnlyFile(path.c_str()));
  EXPECT_TRUE(IsWritableOnDisk(path.c_str()));
  EXPECT_TRUE(SetReadOnlyFile(path.c_str(), true));
  EXPECT_TRUE(IsReadOnlyFile(path.c_str()));
  EXPECT_FALSE(IsWritableOnDisk(path.c_str()));
  EXPECT_FALSE(CanWriteFile("LOCKED.txt", 0));
  EXPECT_TRUE(SetReadOnlyFile(path.c_str(), false));
  EXPECT_FALSE(IsReadOnlyFile(path.c_str()));
  EXPECT_TRUE(CanWriteFile("LOCKED.txt", 0));

  // False also covers a file that is not there, so it does not prove that the file exists.
  EXPECT_FALSE(IsReadOnlyFile(Disk("missing").c_str()));
  EXPECT_FALSE(SetReadOnlyFile(Disk("missing").c_str(), true));
  // A missing file is writable when its folder can be listed.
  EXPECT_TRUE(IsWritableOnDisk(Disk("new.txt").c_str()));
  EXPECT_TRUE(CanWriteFile("new.txt", 0));
  EXPECT_FALSE(IsWritableOnDisk(Disk("NoFolder/new.txt").c_str()));
  EXPECT_FALSE(CanWriteFile("NoFolder/new.txt", 0));
  // A bare name has no folder part, and it is judged against the current folder.
  EXPECT_TRUE(IsWritableOnDisk("no-such-file-in-the-current-folder"));
}

// ---------------------------------------------------------------------------
// Newer test

TEST_F(DiskTest, AnyFileNewerThanTheReference) {
  const uint64_t base = platform::FileTimeFromUnix(1500000000, 0);
  auto make = [&](const std::string& name, int64_t offset_seconds) {
    // The file is written before its time is set, because writing would move the last write time
    // to now. A negative offset wraps in unsigned arithmetic and the sum still comes out right:
    // -10 gives base minus 100,000,000 units.
    dir_.WriteFile(name, "x");
    ASSERT_TRUE(SetDiskFileTime(Disk(name).c_str(), base + offset_seconds * kSecond, kSetWriteTime));
  };
  make("ref.bin", 0);
  make("a.dat", -10);
  make("b.dat", 10);
  make("c.dat", -20);
  make(".hidden.dat", 100);
  make("old.tga", -5);

  // Only b.dat, ten seconds later, beats the reference; one match is enough although a.dat and
  // c.dat are older.
  EXPECT_TRUE(IsAnyFileNewer(Disk("*.DAT").c_str(), Disk("REF.BIN").c_str()));
  EXPECT_FALSE(IsAnyFileNewer(Disk("a.dat").c_str(), Disk("ref.bin").c_str()));
  EXPECT_TRUE(IsAnyFileNewer(Disk("B.dat").c_str(), Disk("ref.bin").c_str()));
  EXPECT_FALSE(IsAnyFileNewer(Disk("*.tga").c_str(), Disk("ref.bin").c_str()));
  EXPECT_FALSE(IsAnyFileNewer(Disk("?.dat").c_str(), Disk("b.dat").c_str())) << "equal is not newer";
  EXPECT_FALSE(IsAnyFileNewer(Disk(".hidden.dat").c_str(), Disk("ref.bin").c_str())) << "dot names are skipped";
  // No reference: any file is newer than time 0.
  EXPECT_TRUE(IsAnyFileNewer(Disk("c.dat").c_str(), Disk("missing.bin").c_str()));
  // Even against time 0 the answer is false when the pattern matches no file.
  EXPECT_FALSE(IsAnyFileNewer(Disk("*.none").c_str(), Disk("missing.bin").c_str()));
  // A folder is never the file compared.
  dir_.WriteFile("sub.dat/inner", "x");
  // The folder was made just now and so is later than the reference; the answer is false only
  // because it is a folder.
  EXPECT_FALSE(IsAnyFileNewer(Disk("sub.dat").c_str(), Disk("ref.bin").c_str()));
}

// ---------------------------------------------------------------------------
// The archive seam

struct FakeArchives {
  // The members are static so that their addresses can be put into the hooks as ordinary
  // functions. This flag lets the test unmount the archives without replacing the hooks.
  static bool mounted;
  static bool IsMounted() { return mounted; }
  static bool Exists(const char* name, uint32_t) { return std::strcmp(name, "packed/member.txt") == 0; }
  // The return value says whether the archive has an opinion, and *writable carries it. On false
  // *writable is left untouched and the disk decides.
  static bool CanWrite(const char* name, bool* writable) {
    if (std::strncmp(name, "packed/", 7) != 0) return false;
    *writable = false;
    return true;
  }
  static const char* FindArchivePath(const char* name) {
    return std::strcmp(name, "packed/member.txt") == 0 ? "Data/packed.zip" : nullptr;
  }
  static uint64_t EntryTime(const char* name, uint32_t) {
    return std::strcmp(name, "packed/member.txt") == 0 ? 777 : 0;
  }
};
bool FakeArchives::mounted = true;

TEST_F(DiskTest, ArchiveAnswersComeThroughTheHooks) {
  EXPECT_FALSE(AreArchivesMounted());
  EXPECT_FALSE(FileExists("packed/member.txt", 0));
  // The packed folder does not exist on disk yet, so the test only requires that both functions
  // agree while no hooks are set.
  EXPECT_TRUE(CanWriteFile("packed/new.txt", 0) == IsWritableOnDisk(Disk("packed/new.txt").c_str()));

  ArchiveHooks hooks;
  hooks.is_mounted = &FakeArchives::IsMounted;
  hooks.exists = &FakeArchives::Exists;
  hooks.can_write = &FakeArchives::CanWrite;
  hooks.find_archive_path = &FakeArchives::FindArchivePath;
  hooks.get_entry_time = &FakeArchives::EntryTime;
  SetArchiveHooks(&hooks);
  FakeArchives::mounted = true;
  ASSERT_TRUE(AreArchivesMounted());

  // Nothing of this name is on disk, so a true answer can only come from the hook.
  EXPECT_TRUE(FileExists("packed/member.txt", 0));
  EXPECT_FALSE(FileExists("packed/member.txt", FILE_DISK_ONLY));
  EXPECT_FALSE(FileExists("./packed/member.txt", 0)) << "an absolute name never reaches the archives";
  dir_.WriteFile("packed/new.txt", "x");
  EXPECT_FALSE(CanWriteFile("packed/new.txt", 0)) << "the archive decides";
  // CanWrite returns false for names outside packed/, so the disk check is used, and a new file in
  // the base folder is writable.
  EXPECT_TRUE(CanWriteFile("loose.txt", 0));
  EXPECT_STREQ(GetSourcePath("packed/member.txt", 0).GetText(), "Data/packed.zip");
  EXPECT_EQ(std::string(GetSourcePath("loose.txt", 0).GetText()), Disk("loose.txt"));
  // No such file exists on disk, so the entry time from the hook is the answer.
  EXPECT_EQ(GetFileTimeByName("packed/member.txt", 0, 4), 777u);
  EXPECT_NE(GetFileTimeByName("packed/new.txt", 0, 4), 777u) << "the disk time comes first";

  // Nothing is asked while no archive is mounted.
  FakeArchives::mounted = false;
  EXPECT_FALSE(AreArchivesMounted());
  EXPECT_FALSE(FileExists("packed/member.txt", 0));
  // The same name was refused above; with the archives unmounted the writable file on disk settles
  // it.
  EXPECT_TRUE(CanWriteFile("packed/new.txt", 0));
  EXPECT_EQ(GetFileTimeByName("packed/member.txt", 0, 4), 0u);
  // The flag is static and outlives the test, so it goes back to its initial value.
  FakeArchives::mounted = true;
}

}  // namespace
