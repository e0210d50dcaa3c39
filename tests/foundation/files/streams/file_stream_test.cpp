/*
 * Checks one stream interface over two backings, a block in memory and a file on disk: splitting
 * into lines, positions and sizes, growth, ownership of the block and lookup by a generated name.
 * The line tests fill a stream or a temporary file, then drain it from the start and compare the
 * whole list of lines. Reading and writing share one position, so a memory stream must be sought
 * back before what was written can be read. Streams registered under a memory file name are plain
 * heap pointers until a lookup hands them back as owned ones, or until they are deleted.
 */
#include "foundation/files/streams/file_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "tests/support/temp_dir.h"

namespace {

// Reads from the stream's current position until ReadLine answers false. Each line is copied out
// because the one CString is reused for the next.
std::vector<std::string> ReadAllLines(CFileStream& stream) {
  std::vector<std::string> lines;
  CString line;
  while (stream.ReadLine(line)) lines.emplace_back(line.GetText());
  return lines;
}

// The stream comes back rewound, since writing leaves the position at the end. The caller owns the
// raw pointer and must delete it, wrap it, or register it under a name and have it taken or
// deleted by that name.
CMemoryStream* NewMemoryStreamOf(const std::string& bytes) {
  auto* stream = new CMemoryStream;
  stream->Write(bytes.data(), bytes.size());
  stream->Seek(0);
  return stream;
}

// The bytes are measured with strlen, so a case cannot hold a zero byte. The two lists are kept
// apart because the readers split some line ends differently.
struct LineCase {
  const char* bytes;
  std::vector<std::string> memory_lines;
  std::vector<std::string> disk_lines;
};

// Both 8-bit readers over the same bytes: they agree on CR, LF, CR LF and on
// a last line without an end; the disk reader also takes CR CR LF and CR LF
// LF as one end.
TEST(StreamLines, EightBitLineTablesOfBothReaders) {
  // LF CR also splits the readers: in "ab\n\rcd" the memory reader ends "ab" at LF and an empty
  // line at CR, while the disk reader takes the pair as one end. Two whole CR LF pairs still give
  // two empty lines in both, so the disk reader's merging must not swallow real blank lines.
  const std::vector<LineCase> cases = {
      {"ab\r\ncd", {"ab", "cd"}, {"ab", "cd"}},
      {"ab\ncd\n", {"ab", "cd"}, {"ab", "cd"}},
      {"ab\rcd\r", {"ab", "cd"}, {"ab", "cd"}},
      {"ab\n\rcd", {"ab", "", "cd"}, {"ab", "cd"}},
      {"a\r", {"a"}, {"a"}},
      {"", {}, {}},
      {"\r\n\r\n", {"", ""}, {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}, {"a", "b"}},
      {"a\r\n\nb", {"a", "", "b"}, {"a", "b"}},
      // A character between CR and LF is text, never part of the line end.
      {"a\rb\nc", {"a", "b", "c"}, {"a", "b", "c"}},
      {"last line", {"last line"}, {"last line"}},
  };
  testsupport::TempDir dir;
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    CMemoryStream memory;
    memory.Write(c.bytes, std::strlen(c.bytes));
    memory.Seek(0);
    EXPECT_EQ(ReadAllLines(memory), c.memory_lines);

    dir.WriteFile("lines.txt", c.bytes);
    CFileStream disk;
    ASSERT_TRUE(disk.OpenDisk((dir / "lines.txt").c_str(), FILE_READ));
    EXPECT_EQ(ReadAllLines(disk), c.disk_lines);
  }
}

// Lines longer than the first read window, and line ends that straddle the
// window's edge, come out whole.
TEST(StreamLines, DiskReaderLongLinesAndWindowEdges) {
  testsupport::TempDir dir;
  // The lengths slide the line end a byte at a time: with 79 the CR is at offset 79 and the LF at
  // 80, with 80 they are at 80 and 81. The "next" line after it shows that reading resumes at the
  // right byte.
  for (size_t length : {77u, 78u, 79u, 80u, 81u, 300u}) {
    const std::string text(length, 'x');
    dir.WriteFile("long.txt", text + "\r\n" + "next\r\n");
    CFileStream disk;
    ASSERT_TRUE(disk.OpenDisk((dir / "long.txt").c_str(), FILE_READ));
    EXPECT_EQ(ReadAllLines(disk), (std::vector<std::string>{text, "next"})) << length;
  }
}

TEST(StreamLines, ReadingAtTheEndLeavesTheTextAlone) {
  CMemoryStream memory;
  memory.Write("a", 1);
  memory.Seek(0);
  CString line;
  ASSERT_TRUE(memory.ReadLine(line));
  // A failed read keeps the previous text, so the end must be told from the answer and not from an
  // empty line.
  EXPECT_FALSE(memory.ReadLine(line));
  EXPECT_STREQ(line.GetText(), "a");
}

// Writes each 16-bit unit low byte first, whatever the byte order of the host.
std::string Utf16(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

TEST(StreamLines, SixteenBitLinesSkipMarksAndEndLikeEightBit) {
  // The mark is skipped at the start of the text and again after a line end. LF CR counts as two
  // ends here, giving the empty line between "x" and "y", and "y" counts although nothing ends it.
  const std::string bytes = Utf16(u"\uFEFFab\r\n\uFEFF\u4E2D\nx\n\ry");
  CMemoryStream memory;
  memory.Write(bytes.data(), bytes.size());
  memory.Seek(0);
  std::vector<std::u16string> lines;
  CString line;
  while (memory.ReadLine16(line)) {
    // An empty line need not be held as wide text, so it is let through.
    EXPECT_TRUE(line.IsWide() || line.IsEmpty());
    lines.emplace_back(line.GetWideText());
  }
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"ab", u"\u4E2D", u"x", u"", u"y"}));

  // A last odd byte is no unit: it ends the text without a line of its own.
  CMemoryStream odd;
  // The length is given outright because the text holds a zero byte. The three bytes make one
  // unit, "a", and one byte left over.
  odd.Write("a\0b", 3);
  odd.Seek(0);
  ASSERT_TRUE(odd.ReadLine16(line));
  EXPECT_EQ(std::u16string(line.GetWideText()), u"a");
  EXPECT_FALSE(odd.ReadLine16(line));

  CFileStream disk;
  EXPECT_FALSE(disk.ReadLine16(line));
}

TEST(MemoryStream, GrowthSequenceFromEmpty) {
  CMemoryStream stream;
  std::vector<uint32_t> capacities;
  for (int i = 0; i < 41; ++i) {
    const uint8_t byte = static_cast<uint8_t>(i);
    ASSERT_EQ(stream.Write(&byte, 1), 1u);
    if (capacities.empty() || capacities.back() != stream.GetCapacity()) capacities.push_back(stream.GetCapacity());
  }
  // Each step adds half the capacity, rounded down, but at least 4: 8 + 4 = 12, 12 + 6 = 18, 27 +
  // 13 = 40. The 41st byte is the first that does not fit in 40, which brings the last step to 60.
  EXPECT_EQ(capacities, (std::vector<uint32_t>{4, 8, 12, 18, 27, 40, 60}));
  EXPECT_EQ(stream.GetSize(), 41);
  for (int i = 0; i < 41; ++i) EXPECT_EQ(stream.GetData()[i], i);
}

TEST(MemoryStream, WritesReadsAndSeeks) {
  CMemoryStream stream;
  stream.Write("12345", 5);
  stream.Write("abcdefghij", 10);
  EXPECT_EQ(stream.GetSize(), 15);

  // Writing inside keeps the size; writing past the end leaves zeros between.
  stream.Seek(2);
  stream.Write("XY", 2);
  EXPECT_EQ(stream.GetSize(), 15);
  stream.Seek(18);
  // The size was 15, so writing at 18 fills offsets 15 to 17 with zeros and makes the size 19.
  stream.Write("Z", 1);
  EXPECT_EQ(stream.GetSize(), 19);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), 19),
            std::string("12XY5abcdefghij\0\0\0Z", 19));

  char buffer[8] = {};
  stream.Seek(100);
  EXPECT_EQ(stream.Read(buffer, 4), 0u);
  // Two bytes remain from 17, so the read is cut short and stops at the end, where a read from 100
  // gave nothing.
  stream.Seek(17);
  EXPECT_EQ(stream.Read(buffer, 4), 2u);
  EXPECT_EQ(stream.Tell(), 19);

  // 19 - 20 would fall before the start, so the seek is refused and the position stays; -19 lands
  // exactly on 0.
  EXPECT_FALSE(stream.SeekRelative(-20));
  EXPECT_EQ(stream.Tell(), 19);
  EXPECT_TRUE(stream.SeekRelative(-19));
  EXPECT_FALSE(stream.Seek(-1));
  EXPECT_EQ(stream.Tell(), 0);
}

TEST(MemoryStream, WrappedBlockIsNeverGrownNorFreed) {
  uint8_t block[4] = {'a', 'b', 'c', 'd'};
  // The last argument leaves the block with the caller. Here it lives on the stack, so freeing or
  // reallocating it would be fatal.
  CMemoryStream stream(block, 4, false);
  stream.Seek(2);
  EXPECT_EQ(stream.Write("XY", 2), 2u);
  // Past the capacity: refused whole, the block untouched.
  EXPECT_EQ(stream.Write("Q", 1), 0u);
  EXPECT_EQ(stream.GetSize(), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "abXY");
  EXPECT_EQ(stream.GetData(), block);
  // The block is not the stream's to hand out.
  EXPECT_EQ(stream.DetachBuffer(), nullptr);
  EXPECT_EQ(stream.GetData(), block);

  stream.Attach(block + 1, 2);
  EXPECT_EQ(stream.GetSize(), 2);
  EXPECT_FALSE(stream.OwnsData());
}

TEST(MemoryStream, ReadPointersOnlyForBytesThatRemain) {
  CMemoryStream stream;
  stream.Write("abcdef", 6);
  stream.Seek(1);
  const uint8_t* p = stream.GetReadPointer(3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "bcd", 3), 0);
  EXPECT_EQ(stream.Tell(), 4);
  // From 4, three bytes would run past the size of 6, and the refusal must not move the position.
  // The two that do remain are still given.
  EXPECT_EQ(stream.GetReadPointer(3), nullptr);
  EXPECT_EQ(stream.Tell(), 4);
  EXPECT_NE(stream.GetReadPointer(2), nullptr);
  stream.Seek(50);
  // Past the end even a request for no bytes gets null.
  EXPECT_EQ(stream.GetReadPointer(0), nullptr);

  CFileStream disk;
  EXPECT_EQ(disk.GetReadPointer(0), nullptr);
}

TEST(MemoryStream, DetachEqualityCopyAndEmpty) {
  CMemoryStream a;
  a.Write("same bytes", 10);
  CMemoryStream b;
  // The larger reserve must not count: equality goes by the content, not by the capacity.
  b.Reserve(100);
  b.Write("same bytes", 10);
  EXPECT_TRUE(a.IsEqual(b));
  b.Seek(0);
  b.Write("S", 1);
  EXPECT_FALSE(a.IsEqual(b));

  CMemoryStream empty_a;
  CMemoryStream empty_b;
  EXPECT_FALSE(empty_a.IsEqual(empty_b));  // no blocks at all
  empty_a.Reserve(1);
  empty_b.Reserve(8);
  EXPECT_TRUE(empty_a.IsEqual(empty_b));

  CMemoryStream copy;
  copy.Write("old content here", 16);
  // The longer old text must leave nothing behind: the size drops from 16 to 10, and the position
  // ends after the copied bytes.
  copy.CopyFrom(a);
  EXPECT_EQ(copy.GetSize(), 10);
  EXPECT_EQ(copy.Tell(), 10);
  EXPECT_TRUE(copy.IsEqual(a));

  std::unique_ptr<uint8_t[]> block = a.DetachBuffer();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block.get(), "same bytes", 10), 0);
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.GetData(), nullptr);

  const uint32_t capacity = copy.GetCapacity();
  copy.Empty();
  EXPECT_EQ(copy.GetSize(), 0);
  EXPECT_EQ(copy.GetCapacity(), capacity);
}

TEST(MemoryFileNames, NameCarriesIdLowByteFirstAndIsTakenOnce) {
  auto* stream = NewMemoryStreamOf("payload");
  const CString name = GetMemoryFileName(stream, "Sounds/Hit.wav");
  const std::string text = name.GetText();
  ASSERT_EQ(text.rfind(kMemoryFileNamePrefix, 0), 0u);
  EXPECT_EQ(text.substr(std::strlen(kMemoryFileNamePrefix) + 8), "/Sounds/Hit.wav");

  // The first lookup removes the entry and passes ownership to the caller. The stream is still
  // alive at the second lookup, so null there comes from the entry being gone.
  std::unique_ptr<CFileStream> taken = GetStreamFromMemoryFileName(name.GetText());
  EXPECT_EQ(taken.get(), stream);
  EXPECT_EQ(GetStreamFromMemoryFileName(name.GetText()), nullptr);
}

TEST(MemoryFileNames, UnknownAndMalformedNamesFindNothing) {
  auto* stream = NewMemoryStreamOf("x");
  const CString name = GetMemoryFileName(stream, "a");
  std::string forged = name.GetText();
  forged[std::strlen(kMemoryFileNamePrefix)] ^= 1;  // another id
  for (const std::string& bogus :
       {std::string("~CFileBuf 0x00000000/a"), std::string("~CFileBuf 0x12345678/a"), std::string("~CFileBuf 0x1234"),
        std::string("~CFileBuf 0xZZZZZZZZ/a"), std::string("CFileBuf 0x01000000/a"), forged}) {
    // A lookup that wrongly found the stream would own and destroy it at the end of this
    // statement, and the delete below would then free it twice.
    EXPECT_EQ(GetStreamFromMemoryFileName(bogus.c_str()), nullptr) << bogus;
  }
  EXPECT_EQ(GetStreamFromMemoryFileName(nullptr), nullptr);

  // A stream that dies while registered leaves no entry behind.
  delete stream;
  EXPECT_EQ(GetStreamFromMemoryFileName(name.GetText()), nullptr);

  auto* other = NewMemoryStreamOf("y");
  const CString other_name = GetMemoryFileName(other, "b");
  DeleteMemoryFileStream(other_name.GetText());  // deletes it (the leak checker would tell)
  EXPECT_EQ(GetStreamFromMemoryFileName(other_name.GetText()), nullptr);
}

TEST(DiskStream, PositionsSizeTruncateAndClosedAnswers) {
  testsupport::TempDir dir;
  const std::string path = dir / "data.bin";
  CFileStream stream;
  ASSERT_TRUE(stream.OpenDisk(path.c_str(), FILE_WRITE | FILE_CREATE));
  EXPECT_EQ(stream.Write("0123456789", 10), 10u);
  EXPECT_EQ(stream.GetSize(), 10);
  EXPECT_EQ(stream.Tell(), 10);
  EXPECT_TRUE(stream.Seek(4));
  EXPECT_TRUE(stream.SeekRelative(-2));
  char buffer[4] = {};
  EXPECT_EQ(stream.Read(buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "234");
  // The cut goes by the length given, not by the position, which is 5 after reading three bytes
  // from 2.
  EXPECT_TRUE(stream.Truncate(6));
  EXPECT_EQ(stream.GetSize(), 6);
  EXPECT_TRUE(stream.Close());
  EXPECT_EQ(dir.ReadFile("data.bin"), "012345");

  EXPECT_FALSE(stream.HasHandle());
  EXPECT_EQ(stream.Write("x", 1), 0u);
  EXPECT_EQ(stream.Read(buffer, 1), 0u);
  // On a closed stream Tell answers -1 while GetSize answers 0, so a size of 0 does not tell an
  // empty file from a closed one.
  EXPECT_EQ(stream.Tell(), -1);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_FALSE(stream.Seek(0));
  EXPECT_FALSE(stream.SeekRelative(0));

  // Append mode writes at the end; update mode needs an existing file.
  ASSERT_TRUE(stream.OpenDisk(path.c_str(), FILE_WRITE | FILE_APPEND));
  stream.Write("AB", 2);
  stream.Close();
  EXPECT_EQ(dir.ReadFile("data.bin"), "012345AB");
  EXPECT_FALSE(stream.OpenDisk((dir / "missing.bin").c_str(), FILE_WRITE));
  EXPECT_FALSE(stream.OpenDisk((dir / "missing.bin").c_str(), FILE_READ));
  EXPECT_FALSE(dir.Exists("missing.bin"));
}

}  // namespace

// A disk stream opened for reading tells the path it opened and the file's
// write time at the open; streams opened for writing and memory streams tell
// nothing.
TEST(DiskStream, OpenedTimeAndPathOnlyForReading) {
  testsupport::TempDir dir;
  dir.WriteFile("Data/file.bin", "abc");
  const std::string path = dir / "Data/file.bin";
  const uint64_t time = GetDiskFileTime(path.c_str(), kFileTimeLastWrite);
  // A time of 0 would equal the starting value of the variable filled below and hide an answer
  // that was never set.
  ASSERT_NE(time, 0u);

  CFileStream reader;
  ASSERT_TRUE(reader.OpenDisk(path.c_str(), FILE_READ));
  CString opened;
  uint64_t told = 0;
  ASSERT_TRUE(reader.GetOpenedDiskTime(&opened, &told));
  EXPECT_STREQ(opened.GetText(), path.c_str());
  EXPECT_EQ(told, time);
  reader.Close();
  EXPECT_FALSE(reader.GetOpenedDiskTime(&opened, &told));

  // The file already exists, so plain FILE_WRITE opens too. The path and time still hold the
  // reader's values, so the answer alone is checked.
  for (uint32_t flags : {FILE_WRITE, FILE_WRITE | FILE_CREATE, FILE_WRITE | FILE_APPEND}) {
    CFileStream writer;
    ASSERT_TRUE(writer.OpenDisk(path.c_str(), flags)) << flags;
    EXPECT_FALSE(writer.GetOpenedDiskTime(&opened, &told)) << flags;
  }
  std::unique_ptr<CMemoryStream> memory(NewMemoryStreamOf("abc"));
  EXPECT_FALSE(memory->GetOpenedDiskTime(&opened, &told));
}
