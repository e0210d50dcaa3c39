/*
 * Builds stored zip archives in a temporary folder and checks what CZipArchive and
 * OpenZipAppendStream make of them. Fixtures start as a bare end record that the append stream
 * then fills, or come from the zip command when it is installed. Tests then read, patch, truncate,
 * rewrite, append to or list the result, and judge it through the archive object, the raw bytes
 * and the unzip command. Failures that would end the process run inside CaptureFatal, which hands
 * back the exit code and the message boxes. Several tests rely on the order and sizes of the
 * shared three members, so a change to those shifts their expectations.
 */
#include "foundation/archives/zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/listings/file_spec.h"
#include "foundation/system/system.h"
#include "platform/desktop/dialog.h"
#include "platform/null/null_backend.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// ---- Helpers ---------------------------------------------------------------

uint32_t Get32(const std::string& bytes, size_t at) {
  // Zip fields are little-endian, so the loop goes from the highest byte down: 50 4B 05 06 gives
  // 0x06054B50. The cast to uint8_t keeps bytes of 0x80 and above from sign-extending into the
  // upper bits. The caller must make sure that four bytes exist at the position.
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
  return v;
}
uint16_t Get16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}
// Overwrites bytes that must already exist and never grows the string, so offsets worked out
// before a patch still hold after it.
void Put32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}
void Put16(std::string& bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<char>(v);
  bytes[at + 1] = static_cast<char>(v >> 8);
}

// Rewinds first, so the stream's earlier position does not matter, and stops at the first read
// that returns nothing. A failed seek gives a marker text, which then shows up in the failed
// comparison.
std::string ReadAll(CFileStream& stream) {
  std::string out;
  if (!stream.Seek(0)) return "<seek failed>";
  char buffer[37];  // odd size: several reads per member
  // The 3003-byte member takes 81 full reads and a last one of 6 bytes, so both full and partial
  // buffers are exercised.
  size_t got = 0;
  while ((got = stream.Read(buffer, sizeof buffer)) > 0) out.append(buffer, got);
  return out;
}

// The member's bytes through a shared stream, or "<missing>".
std::string ReadMember(CZipArchive& archive, const char* name, uint32_t flags = FILE_READ) {
  // The stream is destroyed on return, so by the time the caller goes on the archive has no stream
  // left from this read. The checks that a lazy archive closes its file depend on that.
  std::unique_ptr<CFileStream> stream = archive.OpenEntry(name, flags);
  if (stream == nullptr) return "<missing>";
  return ReadAll(*stream);
}

// The shell's exit status decides, and both outputs are discarded to keep the test log readable.
// Callers skip or shorten their test when this is false.
bool HaveTool(const char* tool) {
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// An outside judge of the archive: unzip walks the directory and checks the CRC of the data. A
// mere warning also gives a nonzero status and so counts as failure. The path goes into single
// quotes and must not hold one itself.
bool UnzipTestPasses(const std::string& archive) {
  const std::string command = "unzip -tq '" + archive + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Member names and data used by most fixtures; the first one has a
// different letter case pattern from its look-ups.
using Members = std::vector<std::pair<std::string, std::string>>;

// The static list is built once and lives on, so references to its strings stay valid throughout a
// test. The first member needs its explicit length because it holds a zero byte; 18 is the 17
// visible characters and escapes plus the literal's closing zero. One name holds a space and one
// has no folder.
const Members& ThreeMembers() {
  static const Members members = {
      {"Sounds/Bang.wav", std::string("RIFF\0\1\2 bang data", 18)},
      {"readme.txt", "line one\r\nline two\r\n"},
      {"Levels/Round 7.dat", std::string(3000, 'x') + "end"},
  };
  return members;
}

// An archive with no members: its end record alone.
void WriteEmptyArchive(const testsupport::TempDir& dir, const std::string& relative,
                       uint32_t signature = kZipEndSignature) {
  // With the rest zero, the record states no entries, a directory of size 0 at offset 0 and no
  // comment, which is exactly true of a file that holds nothing else.
  std::string bytes(kZipEndRecordSize, '\0');
  Put32(bytes, 0, signature);
  dir.WriteFile(relative, bytes);
}

// The archive must already exist with a valid end record. False means that the stream was refused,
// the write came up short or the close failed; the close counts because it is the last step that
// can still go wrong.
bool AppendMember(const std::string& archive, const std::string& member, const std::string& data) {
  std::unique_ptr<CFileStream> stream = OpenZipAppendStream(archive.c_str(), member.c_str());
  if (stream == nullptr) return false;
  CFile file;
  file.Attach(std::move(stream), FILE_CREATE | FILE_WRITE);
  if (file.Write(data.data(), data.size()) != data.size()) return false;
  return file.Close();
}

// The three members written by the engine's own writer.
std::string MakeEngineArchive(const testsupport::TempDir& dir, const std::string& relative,
                              uint32_t signature = kZipEndSignature, const Members& members = ThreeMembers()) {
  // Starting from a fresh end record makes repeated calls with the same name independent of what
  // an earlier round did to the file.
  WriteEmptyArchive(dir, relative, signature);
  const std::string path = dir / relative;
  // EXPECT is used since the ASSERT macros return without a value and so do not compile in a
  // function that returns a string.
  for (const auto& [name, data] : members) EXPECT_TRUE(AppendMember(path, name, data));
  return path;
}

// The three members stored by the zip tool (with its usual extra fields,
// whose local and directory lengths differ), or "" when the tool is missing.
std::string MakeToolArchive(const testsupport::TempDir& dir, const std::string& relative,
                            const char* options = "-0", const Members& members = ThreeMembers()) {
  if (!HaveTool("zip")) return "";
  // The source folder carries the archive's name, so the members of two tool archives in one test
  // do not mix.
  const std::string source = "src-" + relative;
  std::string names;
  for (const auto& [name, data] : members) {
    dir.WriteFile(source + "/" + name, data);
    // Naming the files one by one, instead of recursing, fixes their order and adds no folder
    // entries, so the archive holds as many entries as there are members. The quotes keep
    // "Levels/Round 7.dat" one argument.
    names += " '" + name + "'";
  }
  // Changing into the source folder makes the stored names relative to it. The options go in
  // unquoted, so they may hold several switches or even a shell redirection. If the archive
  // already exists, zip updates it: members of the same name are replaced and the count stays the
  // same.
  const std::string command =
      "cd '" + (dir / source) + "' && zip -q " + options + " '" + (dir / relative) + "'" + names + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";
  return dir / relative;
}

// Receiver for ListFiles. The two lists grow together, so sizes[i] belongs to names[i]. Contains
// ignores letter case, and a listing leaves out a name that is already held here, which lets a
// test act as if an earlier source had supplied it.
class NameCollector : public CFileNameList {
 public:
  int Count() override { return static_cast<int>(names.size()); }
  void Add(const char* name, const FileNameInfo& info) override {
    names.push_back(name);
    sizes.push_back(info.size);
  }
  bool Contains(const char* name) override {
    for (const std::string& held : names) {
      if (CompareTextNoCase(held.c_str(), name) == 0) return true;
    }
    return false;
  }
  std::vector<std::string> names;
  std::vector<uint32_t> sizes;
};

// ---- CRC-32 ----------------------------------------------------------------

TEST(ZipCrc, EqualsZlibAndContinuesAcrossPieces) {
  // The bytes come from a fixed seed, so a failure repeats exactly. Unsigned overflow wraps by
  // definition, and bits 16 to 23 are taken because the low bits of such a generator repeat after
  // short cycles.
  std::string data(100000, '\0');
  uint32_t seed = 12345;
  for (char& c : data) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  // Length 0 must give 0, the small lengths end at odd positions, and the last covers the whole
  // buffer.
  for (size_t length : {size_t{0}, size_t{1}, size_t{9}, size_t{255}, data.size()}) {
    const uLong expected = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(length));
    EXPECT_EQ(Crc32(data.data(), length), expected) << "length " << length;
  }
  // The well-known check value for the nine digits ties the result to the standard CRC-32 without
  // going through zlib.
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  // Without the complements a running value continues over pieces.
  uint32_t running = 0xFFFFFFFFu;
  // Crc32Update works on the raw register: the caller starts it at all ones and complements once
  // at the very end. Splitting at 777 makes the second piece start at an odd offset.
  running = Crc32Update(running, data.data(), 777);
  running = Crc32Update(running, data.data() + 777, data.size() - 777);
  EXPECT_EQ(~running, Crc32(data.data(), data.size()));
}

// ---- Reading ---------------------------------------------------------------

class ZipArchiveTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so the folder is not carried from one test to
  // the next and simple names such as a.zip can recur.
  testsupport::TempDir dir;
};

// Runs the same look-ups over both archive sources, since the tool's archives have a layout the
// engine's own writer does not produce.
TEST_F(ZipArchiveTest, ReadsEveryMemberOfEngineAndToolArchivesWithLetterCaseIgnored) {
  std::vector<std::string> archives = {MakeEngineArchive(dir, "engine.zip")};
  const std::string tool = MakeToolArchive(dir, "tool.zip");
  if (!tool.empty()) {
    // The fixture has what made the fault show: local extra fields longer
    // than the directory's.
    const std::string bytes = dir.ReadFile("tool.zip");
    // The directory's offset stands 16 bytes into the 22-byte end record, hence 6 bytes before the
    // end of the file. This holds only while the archive has no comment.
    const uint32_t directory = Get32(bytes, bytes.size() - 6);
    // Offset 28 is the extra length in the first local header, which starts the file; offset 30 of
    // a directory entry is the extra length there. Data begins after 30 header bytes, the name and
    // the local extra field, so a reader that used the directory's length would start at the wrong
    // byte.
    EXPECT_NE(Get16(bytes, 28), Get16(bytes, directory + 30));
    archives.push_back(tool);
  }
  for (const std::string& path : archives) {
    SCOPED_TRACE(path);
    CZipArchive archive;
    // The second argument allows rewriting and the fourth puts off reading the directory until
    // first use; both are off here. The prefix "/" acts like no prefix, as the members are found
    // under their bare names.
    ASSERT_TRUE(archive.Init(path.c_str(), false, "/", false, 0));
    EXPECT_EQ(archive.GetEntryCount(), 3u);
    for (const auto& [name, data] : ThreeMembers()) EXPECT_EQ(ReadMember(archive, name.c_str()), data) << name;
    EXPECT_EQ(ReadMember(archive, "SOUNDS/bang.WAV"), ThreeMembers()[0].second);
    EXPECT_EQ(ReadMember(archive, "levels/round 7.DAT"), ThreeMembers()[2].second);
    EXPECT_TRUE(archive.Contains("README.TXT"));
    // Near misses: a name one character too long, one that stops before the extension, and an
    // empty one. None may match on a common beginning.
    EXPECT_FALSE(archive.Contains("readme.txt2"));
    EXPECT_EQ(ReadMember(archive, "Sounds/Bang"), "<missing>");
    EXPECT_EQ(ReadMember(archive, ""), "<missing>");
  }
}

// The prefix is part of the name a caller uses and is compared without regard to letter case. A
// name outside it does not belong to this archive at all, which is a different answer from a
// missing member inside it.
TEST_F(ZipArchiveTest, NamesLiveBehindThePrefixTheArchiveIsMountedAt) {
  const std::string path = MakeEngineArchive(dir, "Music.zip");
  CZipArchive archive;
  ASSERT_TRUE(archive.Init(path.c_str(), false, "Music/", true, 0));
  EXPECT_FALSE(archive.IsDirectoryRead());  // lazy
  EXPECT_EQ(ReadMember(archive, "music/readme.txt"), ThreeMembers()[1].second);
  EXPECT_TRUE(archive.IsDirectoryRead());
  EXPECT_FALSE(archive.IsFileOpen());  // a lazy archive closes its file when no stream uses it
  EXPECT_EQ(ReadMember(archive, "MUSIC/Sounds/Bang.wav"), ThreeMembers()[0].second);
  EXPECT_EQ(ReadMember(archive, "readme.txt"), "<missing>");
  // Shorter than the prefix by one letter, so a partial match of the prefix must not be enough.
  EXPECT_FALSE(archive.Contains("Musi/readme.txt"));
  // Outside the prefix the time is 0. Inside it, a name that is no member gets the last write time
  // of the archive file itself.
  EXPECT_EQ(archive.GetEntryTime("Other/readme.txt"), 0u);
  EXPECT_EQ(archive.GetEntryTime("Music/missing.txt"), GetDiskFileTime(path.c_str(), kFileTimeLastWrite));
  bool writable = true;
  // The return value says that the member exists, the second result whether it may be written. The
  // flag starts as true so that the false below is known to have been set by the call.
  EXPECT_TRUE(archive.CanWrite("Music/README.TXT", &writable));
  EXPECT_FALSE(writable);  // mounted read-only
}

TEST_F(ZipArchiveTest, IsNewerComparesTheArchiveFileWithinItsPrefix) {
  // The archive by its full path, the reference relative to the base folder.
  const std::string path = MakeEngineArchive(dir, "Music.zip");
  dir.WriteFile("ref.txt", "r");
  const std::string reference = dir / "ref.txt";
  // The base folder is global state. The destructor puts it back even when an ASSERT leaves the
  // test early, and the old value is saved here, before SetBaseFolder replaces it.
  struct BaseFolder {
    CString saved{GetBaseFolder()};
    ~BaseFolder() { SetBaseFolder(saved.GetText()); }
  } restore;
  SetBaseFolder(dir.path().c_str());
  // File times count units of 100 nanoseconds, so ten million make a second. The stamps used are
  // whole seconds, which keeps their order on file systems that drop finer parts.
  constexpr uint64_t kSecond = 10'000'000;
  constexpr uint64_t kTime = 132'000'000'000'000'000;
  // The archive stands 2 seconds after the base time and the reference 1 second, so the archive is
  // newer. Later the reference moves to 3 seconds and the answer turns round.
  ASSERT_TRUE(SetDiskFileTime(path.c_str(), kTime + 2 * kSecond, kSetWriteTime));
  ASSERT_TRUE(SetDiskFileTime(reference.c_str(), kTime + kSecond, kSetWriteTime));
  CZipArchive archive;
  ASSERT_TRUE(archive.Init(path.c_str(), false, "Music/", true, 0));
  EXPECT_TRUE(archive.IsNewer("Music/readme.txt", "ref.txt"));
  EXPECT_TRUE(archive.IsNewer("music/not-a-member.txt", "ref.txt"));  // the file decides
  EXPECT_FALSE(archive.IsNewer("Other/readme.txt", "ref.txt"));
  // The archive is not opened again, so the reference's time has to be looked up at the call and
  // not remembered from the earlier one.
  ASSERT_TRUE(SetDiskFileTime(reference.c_str(), kTime + 3 * kSecond, kSetWriteTime));
  EXPECT_FALSE(archive.IsNewer("Music/readme.txt", "ref.txt"));
}

// Checks the limits of a member in the middle of the file, where a stream that ignored them would
// run into the neighbouring headers and data.
TEST_F(ZipArchiveTest, EntryStreamsKeepToTheirMemberAndReadLines) {
  const std::string path = MakeEngineArchive(dir, "a.zip");
  CZipArchive archive;
  ASSERT_TRUE(archive.Init(path.c_str(), false, "", false, 0));
  std::unique_ptr<CFileStream> stream = archive.OpenEntry("readme.txt", FILE_READ);
  ASSERT_NE(stream, nullptr);
  // Two lines of 8 characters, each with CR and LF, make 20 bytes. Seek accepts 0 to 20, the end
  // included, and refuses 21 and -1.
  const int32_t size = static_cast<int32_t>(ThreeMembers()[1].second.size());
  EXPECT_EQ(stream->GetSize(), size);
  EXPECT_TRUE(stream->Seek(size));
  EXPECT_FALSE(stream->Seek(size + 1));
  EXPECT_FALSE(stream->Seek(-1));
  char byte = 0;
  EXPECT_EQ(stream->Read(&byte, 1), 0u);  // nothing past the member, though the file goes on
  // From 18 a relative move of 2 would land on 20, which SeekRelative refuses although Seek allows
  // it. The move of 1 then reaches 19, which shows that the refusal left the position alone, and a
  // move of -20 from there would end at -1.
  EXPECT_TRUE(stream->Seek(size - 2));
  EXPECT_FALSE(stream->SeekRelative(2));  // at the end is refused
  EXPECT_TRUE(stream->SeekRelative(1));
  EXPECT_FALSE(stream->SeekRelative(-size));
  EXPECT_EQ(stream->Write("x", 1), 0u);  // a reading stream does not write
  EXPECT_FALSE(stream->Truncate(1));

  CFile file;
  ASSERT_TRUE(file.Attach(std::move(stream), FILE_READ));
  // The moves above left the stream at 19, so the lines can be read only after going back to the
  // start.
  file.Seek(0);
  CString line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_STREQ(line.GetText(), "line one");
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_STREQ(line.GetText(), "line two");
  // The CR and LF after "line two" end that line and do not begin an empty third one.
  EXPECT_FALSE(file.ReadLine(line));
  // Passing the stream to the CFile keeps it counted as shared; only closing it releases the
  // member and the count.
  EXPECT_EQ(archive.GetSharedStreamCount(), 1);
  file.Close();
  EXPECT_EQ(archive.GetSharedStreamCount(), 0);
  EXPECT_FALSE(archive.GetEntryByName(0).open);
}

// The difference lies in the file handle: a stream with FILE_OWN_HANDLE does not depend on the
// archive's, while a shared one ends with the archive.
TEST_F(ZipArchiveTest, OwnHandleStreamsOutliveTheArchiveSharedOnesAreClosedWithIt) {
  const std::string path = MakeEngineArchive(dir, "a.zip");
  auto archive = std::make_unique<CZipArchive>();
  ASSERT_TRUE(archive->Init(path.c_str(), false, "", true, 0));
  std::unique_ptr<CFileStream> own = archive->OpenEntry("Levels/Round 7.dat", FILE_READ | FILE_OWN_HANDLE);
  std::unique_ptr<CFileStream> shared = archive->OpenEntry("readme.txt", FILE_READ);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(archive->GetOwnHandleStreamCount(), 1);
  EXPECT_EQ(archive->GetSharedStreamCount(), 1);
  // Both stream objects are still held here and are destroyed after the archive, so the shared one
  // must not reach back into it. It answers as closed, with no bytes read and a position of -1.
  archive.reset();
  EXPECT_EQ(ReadAll(*own), ThreeMembers()[2].second);
  char byte = 0;
  EXPECT_EQ(shared->Read(&byte, 1), 0u);
  EXPECT_EQ(shared->Tell(), -1);
  EXPECT_TRUE(own->Close());
}

// ---- Refusals --------------------------------------------------------------

TEST_F(ZipArchiveTest, CompressedMemberEndsTheProcessWithItsReport) {
  if (!HaveTool("zip")) GTEST_SKIP() << "zip not installed";
  // Option -9 asks for compression. The long run of x in the third member shrinks, so at least one
  // entry is not stored even if the tiny ones stay as they are.
  const std::string path = MakeToolArchive(dir, "packed.zip", "-9");
  ASSERT_FALSE(path.empty());
  CZipArchive archive;
  // Init would end the process here, so it runs inside the capture and the report is examined
  // afterwards.
  const testsupport::FatalReport report =
      testsupport::CaptureFatal([&] { archive.Init(path.c_str(), false, "", false, 0); });
  EXPECT_EQ(report.code, -1);
  const std::vector<platform::CapturedBox>& boxes = report.boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, FatalReportCaption("Compressed Zip File Found").GetText());
  EXPECT_EQ(boxes[0].text, path +
                               " has been created using an unsupported type of compression.  All zip archives must be "
                               "created with compression set to none or a type of compression supported by the game "
                               "engine.");
}

TEST_F(ZipArchiveTest, EncryptedMemberEndsTheProcessWithItsReport) {
  // The engine's archive with the encryption flag set on its second member,
  // and, when the tool is there, a real password-protected stored archive.
  std::vector<std::pair<std::string, std::string>> archives;  // path, encrypted member
  // ReadFile takes a name relative to the folder, so the folder and one separator are cut from the
  // full path.
  std::string bytes = dir.ReadFile(MakeEngineArchive(dir, "flagged.zip").substr(dir.path().size() + 1));
  // The first match is the first directory entry; searching again one byte further on finds the
  // second. Entries follow the order of appending, so this is readme.txt. The fixture's data holds
  // no such signature.
  const size_t second = bytes.find("PK\x01\x02", bytes.find("PK\x01\x02") + 1);
  ASSERT_NE(second, std::string::npos);
  // Offset 8 of a directory entry holds the flags, and bit 0 marks encryption. Only the
  // directory's copy is changed, so the refusal has to come from reading the directory, before any
  // member is opened.
  Put16(bytes, second + 8, static_cast<uint16_t>(Get16(bytes, second + 8) | 1));
  dir.WriteFile("flagged.zip", bytes);
  archives.emplace_back(dir / "flagged.zip", ThreeMembers()[1].first);
  if (HaveTool("zip")) {
    // The member is stored as well as encrypted, so that the report about compression does not
    // come first.
    const std::string tool = MakeToolArchive(dir, "secret.zip", "-0 -P secret", {{"Secret.txt", "hidden text"}});
    if (!tool.empty()) archives.emplace_back(tool, "Secret.txt");
  }
  for (const auto& [path, member] : archives) {
    SCOPED_TRACE(path);
    CZipArchive archive;
    const testsupport::FatalReport report =
        testsupport::CaptureFatal([&] { archive.Init(path.c_str(), false, "", false, 0); });
    EXPECT_EQ(report.code, -1);
    ASSERT_EQ(report.boxes.size(), 1u);
    EXPECT_EQ(report.caption, FatalReportCaption("Encrypted Zip File Found").GetText());
    EXPECT_EQ(report.text, path + " holds the encrypted member \"" + member +
                               "\".  The game cannot read encrypted members: all zip archives must be created "
                               "without a password and with compression set to none.");
  }
}

TEST_F(ZipArchiveTest, LazyArchiveFoundDamagedOnFirstUseEndsTheProcess) {
  // The text is 52 bytes, longer than an end record, so it is not turned down just for being too
  // short.
  dir.WriteFile("bad.zip", "not an archive at all, just text that is long enough");
  CZipArchive archive;
  // A lazy Init succeeds without looking at the directory, so the damage surfaces only at the
  // first look-up. Contains could only answer true or false, which would pass off a broken archive
  // as one without the member; hence the fatal report.
  ASSERT_TRUE(archive.Init((dir / "bad.zip").c_str(), true, "", true, 0));
  const testsupport::FatalReport report = testsupport::CaptureFatal([&] { archive.Contains("x.txt"); });
  EXPECT_EQ(report.code, -1);
  const std::vector<platform::CapturedBox>& boxes = report.boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, FatalReportCaption("FATAL ERROR IN ZIP").GetText());
  EXPECT_EQ(boxes[0].text,
            "There is something wrong with " + (dir / "bad.zip") + ".  It may be an empty or damaged archive.");
}

// Byte patches of the engine archive, each of which must make it refused.
TEST_F(ZipArchiveTest, DamagedDirectoriesAreRefused) {
  const std::string path = MakeEngineArchive(dir, "good.zip");
  const std::string good = dir.ReadFile("good.zip");
  // The engine's archive has no comment, so the end record is the last thing in the file.
  const size_t end = good.size() - kZipEndRecordSize;
  const uint32_t directory = Get32(good, end + 16);
  // An entry is its fixed part followed by the name, as the engine's writer adds no extra field or
  // comment here. The first name has 15 characters, so the second entry starts 46 + 15 = 61 bytes
  // after the first.
  const uint32_t second_entry = directory + kZipDirectoryEntrySize +
                                static_cast<uint32_t>(ThreeMembers()[0].first.size());
  // The patches are lambdas without captures, since only those convert to a plain function
  // pointer. That is why the positions are passed in as arguments.
  struct Case {
    const char* what;
    void (*patch)(std::string& bytes, size_t end, uint32_t directory, uint32_t second_entry);
  };
  // In the end record, offset 10 is the entry count, 12 the directory's size and 16 its offset. In
  // a directory entry, 20 and 24 are the stored and full sizes, 28 the name length, 42 the local
  // header's offset and 46 the start of the name. Offsets 0 and 28 of the file are the first local
  // header's signature and extra length.
  const Case cases[] = {
      {"comment after the end record", [](std::string& b, size_t, uint32_t, uint32_t) { b += "comment"; }},
      {"directory offset 0xFFFFFFFF", [](std::string& b, size_t e, uint32_t, uint32_t) { Put32(b, e + 16, ~0u); }},
      {"directory past the end", [](std::string& b, size_t e, uint32_t d, uint32_t) { Put32(b, e + 16, d + 40); }},
      {"directory size past the end",
       [](std::string& b, size_t e, uint32_t, uint32_t) { Put32(b, e + 12, 0x7FFFFFF0u); }},
      {"more entries than the directory holds",
       [](std::string& b, size_t e, uint32_t, uint32_t) { Put16(b, e + 10, 60000); }},
      {"entry signature", [](std::string& b, size_t, uint32_t, uint32_t s) { b[s + 2] = 9; }},
      {"name length past the directory", [](std::string& b, size_t, uint32_t d, uint32_t) { Put16(b, d + 28, 5000); }},
      {"local header past the directory",
       [](std::string& b, size_t, uint32_t d, uint32_t) { Put32(b, d + 42, d - 10); }},
      {"local header offset far away",
       [](std::string& b, size_t, uint32_t d, uint32_t) { Put32(b, d + 42, 0xFFFFFF00u); }},
      {"local header signature", [](std::string& b, size_t, uint32_t, uint32_t) { b[1] = 'X'; }},
      {"data past the directory", [](std::string& b, size_t, uint32_t d, uint32_t) {
         // Both sizes get the same value, so the check that a stored member's sizes agree passes
         // and only the range check can refuse it. The whole file is only a few thousand bytes.
         Put32(b, d + 20, 100000);
         Put32(b, d + 24, 100000);
       }},
      {"sizes that disagree", [](std::string& b, size_t, uint32_t d, uint32_t) { Put32(b, d + 24, 3); }},
      {"members that overlap", [](std::string& b, size_t, uint32_t d, uint32_t s) { Put32(b, s + 42, Get32(b, d + 42)); }},
      {"local extra length past the data", [](std::string& b, size_t, uint32_t, uint32_t) { Put16(b, 28, 60000); }},
      {"name with a zero byte", [](std::string& b, size_t, uint32_t d, uint32_t) { b[d + 46 + 2] = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Patching a fresh copy keeps the cases independent, so a refusal can come only from the one
    // change that was made.
    std::string bytes = good;
    c.patch(bytes, end, directory, second_entry);
    dir.WriteFile("bad.zip", bytes);
    CZipArchive archive;
    EXPECT_FALSE(archive.Init((dir / "bad.zip").c_str(), false, "", false, 0));
    // A failed Init must also let go of the file, not merely report failure.
    EXPECT_FALSE(archive.IsFileOpen());
  }
  CZipArchive archive;
  // The control: without it the refusals above could come from a fixture that never opened at all.
  EXPECT_TRUE(archive.Init(path.c_str(), false, "", false, 0));  // the unpatched bytes open
}

// Every truncation of small archives, and every single-byte corruption, is
// either refused or read within the file.
TEST_F(ZipArchiveTest, TruncatedAndCorruptedArchivesFailCleanly) {
  // The members are tiny because the loops write and open the archive twice for each of its bytes.
  const Members small = {{"a.txt", "alpha"}, {"Sub/b.txt", "bravo"}, {"c", "charlie"}};
  MakeEngineArchive(dir, "engine.zip", kZipEndSignature, small);
  std::vector<std::string> sources = {dir.ReadFile("engine.zip")};
  if (!MakeToolArchive(dir, "tool.zip", "-0", small).empty()) sources.push_back(dir.ReadFile("tool.zip"));
  const std::string path = dir / "cut.zip";
  for (const std::string& good : sources) {
    // Starts with an empty file and ends one byte short of the whole. The end record closes the
    // file, so a cut of any length damages or removes it.
    for (size_t length = 0; length < good.size(); ++length) {
      dir.WriteFile("cut.zip", good.substr(0, length));
      CZipArchive archive;
      EXPECT_FALSE(archive.Init(path.c_str(), false, "", false, 0)) << "length " << length;
    }
    for (size_t at = 0; at < good.size(); ++at) {
      std::string bytes = good;
      // XOR with a nonzero value changes the byte whatever it was, and here it flips four of its
      // bits.
      bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
      dir.WriteFile("cut.zip", bytes);
      // A corrupted method field reports a compressed member and exits.
      testsupport::CaptureFatal([&] {
        CZipArchive archive;
        // Both outcomes are allowed: a changed signature is refused, while a changed data byte or
        // time stamp may well open. What counts is that the reads afterwards stay within bounds.
        if (!archive.Init(path.c_str(), false, "", false, 0)) return;
        for (uint32_t i = 0; i < archive.GetEntryCount(); ++i) {
          // The name is taken from the archive as it was read, so a member whose name was
          // corrupted is still looked up. Its data can never be longer than the file that holds
          // it.
          const std::string data = ReadMember(archive, archive.GetEntryByName(i).name.GetText());
          EXPECT_LE(data.size(), good.size());
        }
      });
    }
  }
}

// ---- Rewriting in place ----------------------------------------------------

TEST_F(ZipArchiveTest, RewritingTheFirstOfThreeKeepsAllThreeAndTheArchiveValid) {
  // The old data is 18 bytes. The replacements are empty, shorter at 5 bytes and longer at 5010,
  // so the result must not depend on whether the new data would fit the old place.
  const std::string replacements[] = {"", "short", std::string(5000, 'R') + "\r\nnew tail"};
  for (const char* source : {"engine", "tool"}) {
    for (const std::string& replacement : replacements) {
      SCOPED_TRACE(std::string(source) + " archive, new size " + std::to_string(replacement.size()));
      // The archive is built anew for each size, because the round before has already rewritten
      // its first member.
      const std::string path = std::string(source) == "engine" ? MakeEngineArchive(dir, "e.zip")
                                                               : MakeToolArchive(dir, "t.zip");
      if (path.empty()) continue;  // no zip tool
      {
        CZipArchive archive;
        ASSERT_TRUE(archive.Init(path.c_str(), true, "", true, 0));
        // Declared after the archive and so destroyed before it, which matters if an ASSERT leaves
        // the block while the stream is still open.
        CFile file;
        ASSERT_TRUE(file.Attach(archive.OpenEntry("sounds/bang.wav", FILE_CREATE | FILE_WRITE), FILE_WRITE));
        // Opening for rewriting already marks the directory as changed. Closing the stream writes
        // it back and clears the mark, and since this archive is lazy and has no other stream, its
        // file is closed too.
        EXPECT_TRUE(archive.IsDirectoryChanged());
        EXPECT_EQ(file.Write(replacement.data(), replacement.size()), replacement.size());
        EXPECT_TRUE(file.Close());
        EXPECT_FALSE(archive.IsDirectoryChanged());
        EXPECT_FALSE(archive.IsFileOpen());
        // The same archive object reads the new state too.
        EXPECT_EQ(ReadMember(archive, "Sounds/Bang.wav"), replacement);
        EXPECT_EQ(ReadMember(archive, "readme.txt"), ThreeMembers()[1].second);
      }
      CZipArchive reopened;
      ASSERT_TRUE(reopened.Init(path.c_str(), false, "", false, 0));
      ASSERT_EQ(reopened.GetEntryCount(), 3u);
      EXPECT_EQ(ReadMember(reopened, "Sounds/Bang.wav"), replacement);
      EXPECT_EQ(ReadMember(reopened, "readme.txt"), ThreeMembers()[1].second);
      EXPECT_EQ(ReadMember(reopened, "Levels/Round 7.dat"), ThreeMembers()[2].second);
      // Points into the reopened archive and is used only while that object lives.
      const CZipEntry* moved = reopened.FindEntry("Sounds/Bang.wav");
      ASSERT_NE(moved, nullptr);
      EXPECT_EQ(moved->crc, Crc32(replacement.data(), replacement.size()));
      // It now stands last in the data.
      for (uint32_t i = 0; i < reopened.GetEntryCount(); ++i) {
        // The loop also meets the moved member itself, so equality has to pass.
        EXPECT_LE(reopened.GetEntryByName(i).localHeaderOffset, moved->localHeaderOffset);
      }
      if (HaveTool("unzip")) {
        EXPECT_TRUE(UnzipTestPasses(path));
      }
    }
  }
}

// A name held by two members (appended twice, or "a" and "A") reads as the
// newer one, the later in the file. The older one was found before, so an
// append or a rewrite of the name was not what a read then gave (found by
// fuzzing the rewrite).
TEST_F(ZipArchiveTest, NameHeldTwiceReadsAsTheNewerMember) {
  const std::string path = MakeEngineArchive(dir, "twice.zip");
  // Appending does not look for an existing name: it adds a fourth entry even though README.TXT
  // and readme.txt are the same to a look-up.
  ASSERT_TRUE(AppendMember(path, "README.TXT", "appended"));
  {
    CZipArchive archive;
    ASSERT_TRUE(archive.Init(path.c_str(), true, "", false, 0));
    ASSERT_EQ(archive.GetEntryCount(), 4u);
    EXPECT_EQ(ReadMember(archive, "readme.txt"), "appended");
    CFile file;
    // The rewrite must pick the same one of the two members that a read picks. If it changed the
    // older one, the next read would still give "appended".
    ASSERT_TRUE(file.Attach(archive.OpenEntry("readme.txt", FILE_CREATE | FILE_WRITE), FILE_WRITE));
    file.Write("rewritten", 9);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadMember(archive, "readme.txt"), "rewritten");
  }
  CZipArchive reopened;
  ASSERT_TRUE(reopened.Init(path.c_str(), false, "", false, 0));
  // A rewrite replaces its entry instead of adding one, so the count stays at four.
  ASSERT_EQ(reopened.GetEntryCount(), 4u);
  EXPECT_EQ(ReadMember(reopened, "readme.txt"), "rewritten");
}

TEST_F(ZipArchiveTest, AlternativeEndSignatureOpensAndSurvivesARewrite) {
  // The three appends that fill this fixture already have to carry the signature along; the next
  // check confirms that they did, before the rewrite is tried.
  const std::string path = MakeEngineArchive(dir, "alt.zip", kZipAlternativeEndSignature);
  EXPECT_EQ(Get32(dir.ReadFile("alt.zip"), dir.ReadFile("alt.zip").size() - 22), kZipAlternativeEndSignature);
  CZipArchive archive;
  ASSERT_TRUE(archive.Init(path.c_str(), true, "", false, 0));
  EXPECT_EQ(archive.GetEndSignature(), kZipAlternativeEndSignature);
  {
    // The inner block ends the CFile before the raw bytes are read back below. The archive object
    // itself is still open at that point.
    CFile file;
    ASSERT_TRUE(file.Attach(archive.OpenEntry("readme.txt", FILE_CREATE | FILE_WRITE), FILE_WRITE));
    file.WriteText("rewritten");
  }  // closing through the destructor writes the directory back too
  const std::string bytes = dir.ReadFile("alt.zip");
  EXPECT_EQ(Get32(bytes, bytes.size() - 22), kZipAlternativeEndSignature);
  CZipArchive reopened;
  ASSERT_TRUE(reopened.Init(path.c_str(), false, "", false, 0));
  EXPECT_EQ(ReadMember(reopened, "readme.txt"), "rewritten");
  EXPECT_EQ(ReadMember(reopened, "Sounds/Bang.wav"), ThreeMembers()[0].second);
}

// Goes through the refusals one at a time: archive mounted read-only, own handle asked for,
// writing without FILE_CREATE, no such member, and a reader still open, whether shared or with its
// own handle.
TEST_F(ZipArchiveTest, RewritesAreRefusedWhereTheyCouldNotEndConsistently) {
  const std::string path = MakeEngineArchive(dir, "a.zip");
  {
    CZipArchive read_only;
    ASSERT_TRUE(read_only.Init(path.c_str(), false, "", false, 0));
    EXPECT_EQ(read_only.OpenEntry("readme.txt", FILE_CREATE | FILE_WRITE), nullptr);
  }
  // Taken before the refused calls so that the file can be compared byte for byte afterwards.
  const std::string before = dir.ReadFile("a.zip");
  CZipArchive archive;
  ASSERT_TRUE(archive.Init(path.c_str(), true, "", false, 0));
  EXPECT_EQ(archive.OpenEntry("readme.txt", FILE_CREATE | FILE_WRITE | FILE_OWN_HANDLE), nullptr);
  EXPECT_EQ(archive.OpenEntry("readme.txt", FILE_WRITE), nullptr);  // no update in place
  // A rewrite needs an existing member; new ones are added only through the append stream.
  EXPECT_EQ(archive.OpenEntry("missing.txt", FILE_CREATE | FILE_WRITE), nullptr);
  {
    // The open reader is on another member, so any open stream blocks the rewrite and not just one
    // on the same name. The block closes it again so that the next case stands alone.
    std::unique_ptr<CFileStream> reader = archive.OpenEntry("Levels/Round 7.dat", FILE_READ);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(archive.OpenEntry("readme.txt", FILE_CREATE | FILE_WRITE), nullptr);
  }
  {
    std::unique_ptr<CFileStream> reader = archive.OpenEntry("Levels/Round 7.dat", FILE_READ | FILE_OWN_HANDLE);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(archive.OpenEntry("readme.txt", FILE_CREATE | FILE_WRITE), nullptr);
  }
  // Nothing was changed by the refusals.
  EXPECT_FALSE(archive.IsDirectoryChanged());
  EXPECT_EQ(dir.ReadFile("a.zip"), before);
  bool writable = false;
  // The readers are gone by now, so the member counts as writable. For a missing member the return
  // value itself is false.
  EXPECT_TRUE(archive.CanWrite("README.txt", &writable));
  EXPECT_TRUE(writable);
  EXPECT_FALSE(archive.CanWrite("missing.txt", &writable));
}

// ---- Appending -------------------------------------------------------------

TEST_F(ZipArchiveTest, AppendedMemberReadsBackWithItsCrcAndStamp) {
  std::vector<std::string> archives = {MakeEngineArchive(dir, "engine.zip")};
  const std::string tool = MakeToolArchive(dir, "tool.zip");
  if (!tool.empty()) archives.push_back(tool);
  const std::string data = "appended\r\ndata " + std::string(700, 'q');
  for (const std::string& path : archives) {
    SCOPED_TRACE(path);
    // Taken before the member is written, so that it is a lower bound for the stamp checked below.
    const uint64_t before = GetCurrentFileTime();
    // Through the file object's "archive;member" names, with no archive
    // mounted.
    ASSERT_FALSE(AreArchivesMounted());
    {
      CFile file;
      // The text after the semicolon names the member to add to the archive before it.
      ASSERT_TRUE(file.Open((path + ";Extra/New.txt").c_str(), FILE_CREATE | FILE_WRITE));
      file.Write(data.data(), data.size());
      EXPECT_TRUE(file.Close());
    }
    const std::string bytes = dir.ReadFile(path.substr(dir.path().size() + 1));
    EXPECT_EQ(Get32(bytes, bytes.size() - 22), kZipEndSignature);  // the archive's own signature stays

    CZipArchive archive;
    ASSERT_TRUE(archive.Init(path.c_str(), false, "", false, 0));
    ASSERT_EQ(archive.GetEntryCount(), 4u);
    EXPECT_EQ(ReadMember(archive, "extra/new.txt"), data);
    for (const auto& [name, member] : ThreeMembers()) EXPECT_EQ(ReadMember(archive, name.c_str()), member);
    const CZipEntry* entry = archive.FindEntry("Extra/New.txt");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->crc, Crc32(data.data(), data.size()));
    // The stamp is the current local time (DOS stamps count 2 seconds).
    const uint64_t stamp = archive.GetEntryTime("Extra/New.txt");
    // The allowance is 3 seconds. A stamp with steps of 2 seconds can lie almost that far from the
    // true time: 12:00:05.9 rounded down becomes 12:00:04, which is 1.9 seconds early.
    EXPECT_GE(stamp + 30'000'000ull, before);
    EXPECT_LE(stamp, GetCurrentFileTime() + 30'000'000ull);
    if (HaveTool("unzip")) {
      EXPECT_TRUE(UnzipTestPasses(path));
    }
  }
}

TEST_F(ZipArchiveTest, AppendKeepsTheAlternativeSignatureAndRefusesNonArchives) {
  const std::string path = MakeEngineArchive(dir, "alt.zip", kZipAlternativeEndSignature);
  const std::string bytes = dir.ReadFile("alt.zip");
  EXPECT_EQ(Get32(bytes, bytes.size() - 22), kZipAlternativeEndSignature);

  dir.WriteFile("plain.txt", std::string(100, 'p'));
  // A file without an end record is refused and, as the next check shows, left untouched. A
  // missing archive is likewise not created by an append.
  EXPECT_EQ(OpenZipAppendStream((dir / "plain.txt").c_str(), "m.txt"), nullptr);
  EXPECT_EQ(dir.ReadFile("plain.txt"), std::string(100, 'p'));
  EXPECT_EQ(OpenZipAppendStream((dir / "missing.zip").c_str(), "m.txt"), nullptr);
  EXPECT_FALSE(dir.Exists("missing.zip"));
  EXPECT_EQ(OpenZipAppendStream(path.c_str(), ""), nullptr);
  // Names may have 1 to 255 characters: 256 is refused here, and 255 is accepted below and then
  // found again in the other letter case.
  EXPECT_EQ(OpenZipAppendStream(path.c_str(), std::string(256, 'n').c_str()), nullptr);
  EXPECT_TRUE(AppendMember(path, std::string(255, 'n'), "long name"));
  CZipArchive archive;
  ASSERT_TRUE(archive.Init(path.c_str(), false, "", false, 0));
  EXPECT_EQ(ReadMember(archive, std::string(255, 'N').c_str()), "long name");
}

TEST_F(ZipArchiveTest, AppendStreamPositionsAreRelativeToTheNewMember) {
  // Position 0 is the first byte of the new member, although the stream writes behind the members
  // already in the archive.
  const std::string path = MakeEngineArchive(dir, "a.zip");
  std::unique_ptr<CFileStream> stream = OpenZipAppendStream(path.c_str(), "n.bin");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Write("0123456789", 10), 10u);
  EXPECT_EQ(stream->Tell(), 10);
  EXPECT_EQ(stream->GetSize(), 10);
  // Writing "ab" at 2 turns 0123456789 into 01ab456789, and cutting to 6 leaves 01ab45. Truncate
  // only shortens, so 7 is refused once the size is 6.
  EXPECT_TRUE(stream->Seek(2));
  EXPECT_EQ(stream->Write("ab", 2), 2u);
  EXPECT_TRUE(stream->Truncate(6));
  EXPECT_FALSE(stream->Truncate(7));
  EXPECT_EQ(ReadAll(*stream), "01ab45");
  EXPECT_TRUE(stream->Close());
  CZipArchive archive;
  ASSERT_TRUE(archive.Init(path.c_str(), false, "", false, 0));
  EXPECT_EQ(ReadMember(archive, "n.bin"), "01ab45");
  // Twelve bytes were written but six remain, so the stored CRC must cover the final contents and
  // not the sequence of writes. This is where a wrong one would show.
  if (HaveTool("unzip")) {
    EXPECT_TRUE(UnzipTestPasses(path));
  }
}

// ---- Listing ---------------------------------------------------------------

class ZipListingTest : public ::testing::Test {
 protected:
  // An ASSERT that fails in SetUp keeps gtest from running the test body, so the listings never
  // start from a half-built archive.
  void SetUp() override {
    WriteEmptyArchive(dir, "list.zip");
    // The names cover nested folders, a dash folder, an extension in capitals, another extension
    // and a file outside a/. There are no folder entries, so folders can only be derived from
    // these paths. The data of a member is its own name, which makes its size predictable.
    for (const char* name : {"a/b/c.txt", "a/d.TXT", "a/-x/e.txt", "a/f.dat", "a/b/g/h.txt", "z.txt"}) {
      ASSERT_TRUE(AppendMember(dir / "list.zip", name, name));
    }
    ASSERT_TRUE(archive.Init((dir / "list.zip").c_str(), false, "Pack/", true, 0));
  }
  // A new collector for each listing, because names held from an earlier one would be left out of
  // the next.
  std::vector<std::string> List(const CFileSpec& spec) {
    NameCollector collector;
    archive.ListFiles(&collector, spec);
    return collector.names;
  }
  testsupport::TempDir dir;
  CZipArchive archive;
};

TEST_F(ZipListingTest, FilesByExtensionRecursionAndNameMode) {
  using Names = std::vector<std::string>;
  CFileSpec spec;
  spec.Set("Pack/a/", "txt");
  spec.m_recursionMode = CFileSpec::kWalkSkipDash;
  // The order follows the names without regard to letter case, not the order of appending. The
  // file in the dash folder, the dat file and z.txt, which is outside the folder, are missing.
  EXPECT_EQ(List(spec), (Names{"Pack/a/b/c.txt", "Pack/a/b/g/h.txt", "Pack/a/d.TXT"}));
  spec.m_recursionMode = CFileSpec::kThisFolderOnly;  // does not narrow archive listings
  EXPECT_EQ(List(spec), (Names{"Pack/a/-x/e.txt", "Pack/a/b/c.txt", "Pack/a/b/g/h.txt", "Pack/a/d.TXT"}));
  spec.SetNameMode(CFileSpec::kBareNames);
  spec.AddExtension("dat");
  // The order is still that of the full names, which is why e.txt, from the -x folder, comes
  // before c.txt.
  EXPECT_EQ(List(spec), (Names{"e.txt", "c.txt", "h.txt", "d.TXT", "f.dat"}));
  // A folder that the prefix rules out, and one above the prefix.
  spec.Set("Other/", "txt");
  EXPECT_TRUE(List(spec).empty());
  spec.Set("", "txt");
  spec.SetNameMode(CFileSpec::kRelativeNames);
  // A folder above the prefix takes in the whole archive: the four txt files under a/ and z.txt.
  // Setting the spec again dropped the dat extension.
  EXPECT_EQ(List(spec).size(), 5u);
}

TEST_F(ZipListingTest, FoldersAreReportedOncePerComponent) {
  using Names = std::vector<std::string>;
  CFileSpec spec;
  spec.SetFolders("Pack/a/", false);
  spec.m_recursionMode = CFileSpec::kThisFolderOnly;
  // Here the mode does narrow the result, unlike in a listing of files: b/g is left out until
  // kWalkAll. Two members lie under a/b, yet it is reported once.
  EXPECT_EQ(List(spec), (Names{"Pack/a/-x", "Pack/a/b"}));
  spec.m_recursionMode = CFileSpec::kWalkAll;
  EXPECT_EQ(List(spec), (Names{"Pack/a/-x", "Pack/a/b", "Pack/a/b/g"}));
  spec.SetNameMode(CFileSpec::kBareNames);
  EXPECT_EQ(List(spec), (Names{"-x", "b", "g"}));
  spec.SetFolders("Pack/", true);  // dash folders only
  spec.SetNameMode(CFileSpec::kRelativeNames);
  spec.m_recursionMode = CFileSpec::kWalkSkipDash;
  // The dash folder itself is still reported in the mode that skips dash folders, since the spec
  // asks for exactly those.
  EXPECT_EQ(List(spec), (Names{"Pack/a/-x"}));
}

TEST_F(ZipListingTest, OnlyMembersTheReceiverTookOpenPreEnumerated) {
  // No listing has run yet, so no member counts as enumerated and the flag alone makes the open
  // fail.
  EXPECT_EQ(archive.OpenEntry("Pack/a/d.txt", FILE_READ | FILE_PRE_ENUMERATED), nullptr);
  NameCollector collector;
  collector.Add("Pack/a/f.dat", FileNameInfo{});  // as if a disk file came first
  CFileSpec spec;
  spec.Set("Pack/a/", "txt");
  spec.AddExtension("dat");
  archive.ListFiles(&collector, spec);
  EXPECT_NE(archive.OpenEntry("Pack/a/d.txt", FILE_READ | FILE_PRE_ENUMERATED), nullptr);
  // The collector already held this name, so the listing did not hand it over and it stays
  // unmarked. Without the flag it opens as usual.
  EXPECT_EQ(archive.OpenEntry("Pack/a/f.dat", FILE_READ | FILE_PRE_ENUMERATED), nullptr);
  EXPECT_NE(archive.OpenEntry("Pack/a/f.dat", FILE_READ), nullptr);
  // The name added by hand plus c.txt, h.txt and d.TXT; a new spec passes over the dash folder.
  // Index 1 is therefore the first name the archive supplied, with a size of 9.
  ASSERT_EQ(collector.names.size(), 4u);
  EXPECT_EQ(collector.sizes[1], std::strlen("a/b/c.txt"));  // sizes are the member sizes
}

// ---- Forms standard tools write ---------------------------------------------

// The three members stored by the zip tool with `options` and an archive
// comment ("zip -z", the comment read from `comment`), or "" when the tool
// is missing.
std::string MakeCommentedToolArchive(const testsupport::TempDir& dir, const std::string& relative,
                                     const std::string& options, const std::string& comment) {
  // The tool reads the comment from its standard input, so the redirection travels inside the
  // options string, which MakeToolArchive puts unquoted into the shell command.
  dir.WriteFile("comment.txt", comment);
  return MakeToolArchive(dir, relative, (options + " -z < '" + (dir / "comment.txt") + "'").c_str());
}

TEST_F(ZipArchiveTest, CommentedAndZip64ArchivesOfTheToolReadAndTakeAppendsAndRewrites) {
  if (!HaveTool("zip")) GTEST_SKIP() << "zip not installed";
  // A comment that holds an end signature of its own must not be taken for
  // the end record. (The tool breaks comment lines longer than 256
  // characters, so this one stays shorter.)
  const std::string comment = std::string("made by hand, PK\5\6 inside, ") + std::string(200, 'c');
  struct Form {
    const char* name;
    std::string path;
    bool commented;
  };
  // Option -fz makes the tool write Zip64 records even for small archives. The three forms cover a
  // comment alone, Zip64 alone and both together.
  const Form forms[] = {
      {"comment.zip", MakeCommentedToolArchive(dir, "comment.zip", "-0", comment), true},
      {"zip64.zip", MakeToolArchive(dir, "zip64.zip", "-0 -fz"), false},
      {"both.zip", MakeCommentedToolArchive(dir, "both.zip", "-0 -fz", comment), true},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    ASSERT_FALSE(form.path.empty());
    {
      CZipArchive archive;
      ASSERT_TRUE(archive.Init(form.path.c_str(), false, "Data/", false, 0));
      EXPECT_EQ(archive.GetEntryCount(), 3u);
      for (const auto& [name, data] : ThreeMembers()) EXPECT_EQ(ReadMember(archive, ("Data/" + name).c_str()), data);
    }
    // An appended member reads back, the others stay, and the tool still
    // reads the archive, comment and all.
    const auto endsWithComment = [&] {
      const std::string bytes = dir.ReadFile(form.name);
      // The size is tested first because the subtraction is unsigned and would wrap round for a
      // shorter file.
      return bytes.size() > comment.size() && bytes.compare(bytes.size() - comment.size(), comment.size(), comment) == 0;
    };
    EXPECT_EQ(endsWithComment(), form.commented);
    // This signature marks the Zip64 end record, so the check confirms that the tool produced the
    // form under test. Making one side a std::string compares the text and not two pointers.
    EXPECT_EQ(dir.ReadFile(form.name).find("PK\x06\x06") != std::string::npos, form.name != std::string("comment.zip"));
    ASSERT_TRUE(AppendMember(form.path, "new.txt", "appended"));
    EXPECT_EQ(endsWithComment(), form.commented);
    {
      CZipArchive archive;
      ASSERT_TRUE(archive.Init(form.path.c_str(), true, "", false, 0));
      EXPECT_EQ(archive.GetEntryCount(), 4u);
      EXPECT_EQ(ReadMember(archive, "new.txt"), "appended");
      EXPECT_EQ(ReadMember(archive, "Levels/Round 7.dat"), ThreeMembers()[2].second);
      // A member rewritten in place.
      CFile file;
      // The CFile goes out of scope before the archive does, so the rewrite is completed while the
      // archive still exists, and both are gone when it is reopened.
      ASSERT_TRUE(file.Attach(archive.OpenEntry("readme.txt", FILE_CREATE | FILE_WRITE), FILE_WRITE));
      file.WriteText("rewritten");
    }
    CZipArchive reopened;
    ASSERT_TRUE(reopened.Init(form.path.c_str(), false, "", false, 0));
    EXPECT_EQ(ReadMember(reopened, "readme.txt"), "rewritten");
    EXPECT_EQ(ReadMember(reopened, "Sounds/Bang.wav"), ThreeMembers()[0].second);
    EXPECT_TRUE(UnzipTestPasses(form.path));
  }
}

TEST_F(ZipArchiveTest, Zip64RecordsThatPointAstrayAreDamageAndHugeArchivesNameTheirForm) {
  if (!HaveTool("zip")) GTEST_SKIP() << "zip not installed";
  const std::string path = MakeToolArchive(dir, "z.zip", "-0 -fz");
  ASSERT_FALSE(path.empty());
  const std::string good = dir.ReadFile("z.zip");
  const size_t end = good.size() - kZipEndRecordSize;
  // The Zip64 locator is 20 bytes long and stands directly before the end record, which itself
  // ends the file as there is no comment.
  const size_t locator = end - 20;
  ASSERT_EQ(Get32(good, locator), 0x07064B50u);
  // The locator holds a 64-bit offset. Its low half is enough for a file this small.
  const size_t record = Get32(good, locator + 8);
  ASSERT_EQ(Get32(good, record), 0x06064B50u);

  // Damage: the locator points past the record, the record lost its
  // signature, the directory it names runs into the end records.
  std::vector<std::string> damaged(3, good);
  // The first case points at the ordinary end record, where the expected signature is not found.
  // In the third, offset 40 is the low half of the directory's size; a directory as long as the
  // whole file cannot fit before the end records.
  Put32(damaged[0], locator + 8, static_cast<uint32_t>(end));
  Put32(damaged[1], record, 0x12345678u);
  Put32(damaged[2], record + 40, static_cast<uint32_t>(good.size()));
  for (size_t i = 0; i < damaged.size(); ++i) {
    dir.WriteFile("bad.zip", damaged[i]);
    CZipArchive archive;
    EXPECT_FALSE(archive.Init((dir / "bad.zip").c_str(), false, "", false, 0)) << "case " << i;
  }

  // A directory past 2 GB is a form the game cannot read: the report says so.
  std::string huge = good;
  // The offset starts at 48, so a 1 in its upper half adds 4 GB. The report must name the size
  // limit and not call the archive damaged, although such an offset also lies far beyond this
  // small file.
  Put32(huge, record + 52, 1);  // the high half of the directory's offset
  dir.WriteFile("huge.zip", huge);
  const testsupport::FatalReport report = testsupport::CaptureFatal([&] {
    CZipArchive archive;
    archive.Init((dir / "huge.zip").c_str(), false, "", false, 0);
  });
  EXPECT_EQ(report.code, -1);
  ASSERT_EQ(report.boxes.size(), 1u);
  EXPECT_EQ(report.boxes[0].caption, FatalReportCaption("FATAL ERROR IN ZIP").GetText());
  EXPECT_EQ(report.boxes[0].text, dir / "huge.zip" +
                                      " is an archive of 2 GB or more, which the game cannot read.  Archives must hold "
                                      "less than 2 GB, with their members stored.");
}

TEST_F(ZipArchiveTest, FolderEntriesOfToolArchivesAreNotListedAsFiles) {
  if (!HaveTool("zip")) GTEST_SKIP() << "zip not installed";
  dir.WriteFile("src/a/b/c.txt", "c");
  // Recursing with -r makes the tool add an entry for each folder, with a name that ends in a
  // slash. The other fixtures name their files one by one and so have none.
  const std::string command = "cd '" + (dir / "src") + "' && zip -q -0 -r '" + (dir / "r.zip") + "' a >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  CZipArchive archive;
  ASSERT_TRUE(archive.Init((dir / "r.zip").c_str(), false, "", false, 0));
  EXPECT_EQ(archive.GetEntryCount(), 3u);  // a/, a/b/, a/b/c.txt
  NameCollector collector;
  CFileSpec spec;
  spec.SetFolder("a/");
  spec.AddExtension("");
  archive.ListFiles(&collector, spec);
  // The archive counts the folder entries, but a listing of files must pass them over and give
  // only the real file.
  EXPECT_EQ(collector.names, std::vector<std::string>{"a/b/c.txt"});
}

}  // namespace
