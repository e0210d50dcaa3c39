/*
 * Drives CFile and its helpers through real files in a temporary folder, with a counterpart layer
 * of fake archives for the search order. A test mostly writes known bytes, opens them with chosen
 * flags, and compares what comes back or what is left on disk. The small byte helpers build and
 * take apart file contents independently of the code under test. The base folder, the archive
 * hooks and the simulated disk limit are process-wide state, so fixtures and guards set them and
 * put them back. Files being written are closed before their bytes on disk are compared.
 */
#include "foundation/files/file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/streams/compressed_block.h"
#include "platform/filesystem/fs.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds the four bytes by hand, lowest first, so the expected contents do not depend on the
// machine or on CFile. 5 becomes 05 00 00 00.
std::string Int32Bytes(int32_t value) {
  std::string bytes(4, '\0');
  // The value is made unsigned before the shift so that negative numbers give their two's
  // complement bytes: -2 becomes FE FF FF FF.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
  return bytes;
}

int32_t Int32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended and setting the
  // higher bits of the result.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

std::string Deflate(const std::string& data) {
  // compressBound gives the worst-case length for the buffer. compress2 then replaces it with the
  // length really used, and the string is cut to that.
  uLongf length = compressBound(data.size());
  std::string out(length, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()), data.size(), 6);
  out.resize(length);
  return out;
}

std::string ReadAll(CFile& file) {
  std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
  file.Seek(0);
  // A short read shortens the result, so a comparison with the expected text fails instead of
  // passing over trailing zero bytes. The file is rewound first and is left where the read ended.
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  return bytes;
}

// Every test works below its own base folder, restored afterwards.
class FileTest : public testing::Test {
 protected:
  // dir is a member, so it exists before this body runs. On the way out the destructor body resets
  // the base folder before dir is destroyed.
  FileTest() { SetBaseFolder(dir.path().c_str()); }
  ~FileTest() override { SetBaseFolder("."); }

  testsupport::TempDir dir;
};

TEST_F(FileTest, CompressedWriteThenReadRoundTripsAndStartsWithTheHeader) {
  std::string payload;
  for (int i = 0; i < 5000; ++i) payload += "line " + std::to_string(i % 37) + "\r\n";
  {
    CFile file;
    ASSERT_TRUE(file.Open("Cache/data.bin", FILE_WRITE | FILE_CREATE | FILE_COMPRESSED | FILE_CREATE_FOLDERS));
    file.Write(payload.data(), payload.size());
    EXPECT_FALSE(dir.Exists("Cache/data.bin"));  // nothing on disk before Close
    EXPECT_TRUE(file.Close());
  }
  const std::string stored = dir.ReadFile("Cache/data.bin");
  ASSERT_GE(stored.size(), 9u);
  // The stored block is a marker byte of 1, the compressed length at offset 1, the unpacked size
  // at offset 5 and the packed data from offset 9.
  EXPECT_EQ(stored[0], 1);
  const int32_t compressed = Int32At(stored, 1);
  EXPECT_EQ(Int32At(stored, 5), static_cast<int32_t>(payload.size()));
  EXPECT_EQ(stored.size(), 9u + compressed);
  // The payload repeats the same 37 lines, so it must shrink to less than a quarter. This shows
  // that the data was really packed and not merely given a header.
  EXPECT_LT(compressed, static_cast<int32_t>(payload.size()) / 4);

  CFile file;
  ASSERT_TRUE(file.Open("Cache/data.bin", FILE_READ | FILE_COMPRESSED));
  EXPECT_TRUE(file.GetStream()->IsMemory());
  EXPECT_EQ(file.GetOpenFlags(), FILE_READ | FILE_COMPRESSED);
  EXPECT_EQ(ReadAll(file), payload);

  // An empty compressed file is a block too.
  CFile empty;
  ASSERT_TRUE(empty.Open("empty.bin", FILE_WRITE | FILE_CREATE | FILE_COMPRESSED));
  EXPECT_TRUE(empty.Close());
  ASSERT_TRUE(empty.Open("empty.bin", FILE_READ | FILE_COMPRESSED));
  // Size 0 after a successful open means a valid block with no contents; a damaged block would
  // fail the open instead.
  EXPECT_EQ(empty.GetSize(), 0);
}

TEST_F(FileTest, DamagedCompressedBlocksFailTheOpen) {
  const std::string data = "some data worth compressing, some data worth compressing";
  const std::string packed = Deflate(data);
  const int32_t c = static_cast<int32_t>(packed.size());
  const int32_t u = static_cast<int32_t>(data.size());
  // The entries vary the block layout one fault at a time, so a failure points at one check. The c
  // * 2000 entry relies on deflate expanding by at most about 1032 to 1: a larger claim can be
  // turned down from the header alone. The sizes u + 1 and u - 1 are plausible and show up only
  // once the data is unpacked.
  const std::map<std::string, std::string> damaged = {
      {"header cut short", std::string("\x01", 1) + Int32Bytes(c)},
      {"compressed length past the end", std::string("\x01", 1) + Int32Bytes(c + 1) + Int32Bytes(u) + packed},
      {"negative compressed length", std::string("\x01", 1) + Int32Bytes(-5) + Int32Bytes(u) + packed},
      {"zero compressed length", std::string("\x01", 1) + Int32Bytes(0) + Int32Bytes(u) + packed},
      {"negative size", std::string("\x01", 1) + Int32Bytes(c) + Int32Bytes(-1) + packed},
      {"size beyond the cap", std::string("\x01", 1) + Int32Bytes(c) + Int32Bytes(0x7FFFFFFF) + packed},
      {"size zlib cannot reach", std::string("\x01", 1) + Int32Bytes(c) + Int32Bytes(c * 2000) + packed},
      {"size larger than the data", std::string("\x01", 1) + Int32Bytes(c) + Int32Bytes(u + 1) + packed},
      {"size smaller than the data", std::string("\x01", 1) + Int32Bytes(c) + Int32Bytes(u - 1) + packed},
      {"not a zlib stream", std::string("\x01", 1) + Int32Bytes(c) + Int32Bytes(u) + std::string(packed.size(), 'x')},
  };
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    dir.WriteFile("bad.bin", bytes);
    CFile file;
    EXPECT_FALSE(file.Open("bad.bin", FILE_READ | FILE_COMPRESSED));
    // A failed open must leave the file closed, and a read on it then gives 0 bytes instead of
    // touching a missing stream.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(nullptr, 0), 0u);
  }
  // The same bytes with a sound header do open.
  dir.WriteFile("good.bin", std::string("\x01", 1) + Int32Bytes(c) + Int32Bytes(u) + packed);
  CFile file;
  ASSERT_TRUE(file.Open("good.bin", FILE_READ | FILE_COMPRESSED));
  EXPECT_EQ(ReadAll(file), data);
}

TEST_F(FileTest, CompressedReadOfAPlainFileGivesThePlainBytesFromTheStart) {
  dir.WriteFile("plain.txt", "Name = Value\r\nOther = 2\r\n");
  CFile file;
  ASSERT_TRUE(file.Open("plain.txt", FILE_READ | FILE_COMPRESSED));
  // The first byte is 'N' and not the marker 1, so the file is taken as plain. Position 0 shows
  // that looking for the marker used up nothing.
  EXPECT_EQ(file.Tell(), 0);
  CString line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_STREQ(line.GetText(), "Name = Value");
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_STREQ(line.GetText(), "Other = 2");
  EXPECT_FALSE(file.ReadLine(line));
  // The failed read at the end does not add to the line count.
  EXPECT_EQ(file.GetLineCount(), 2u);
}

TEST_F(FileTest, FailedSavesAnswerFalseAndLeaveTheOldFileAlone) {
  // "blocker" is a regular file, so nothing can be created below it, even
  // by root.
  dir.WriteFile("blocker", "old content");
  for (uint32_t extra : {0u, FILE_CREATE_FOLDERS}) {
    CFile plain;
    EXPECT_FALSE(plain.Open("blocker/save.dat", FILE_WRITE | FILE_CREATE | extra));

    CFile compressed;
    // This open succeeds where the plain one fails, because a compressed save stays in memory
    // until Close. Close is therefore the first place that can report the bad path, and callers
    // must check its result.
    ASSERT_TRUE(compressed.Open("blocker/save.dat", FILE_WRITE | FILE_CREATE | FILE_COMPRESSED | extra));
    compressed.WriteTextLine("data that cannot be stored");
    EXPECT_FALSE(compressed.Close());
    // Even a failed Close leaves the file closed, so there is no second attempt with the same
    // data.
    EXPECT_FALSE(compressed.IsOpen());

    EXPECT_FALSE(CopyFileByName("blocker", 0, "blocker/copy.dat", extra));
  }
  EXPECT_EQ(dir.ReadFile("blocker"), "old content");
}

// /dev/full accepts the open and refuses every byte (ENOSPC), as a full disk
// does: each way of saving must say it failed.
TEST_F(FileTest, SavesOntoAFullDiskAnswerFalseAndKeepTheOldFile) {
  // The limit is process-wide. Tying it to a scope lifts it even when an ASSERT leaves the test
  // early, so later file writes are not affected.
  struct DiskFull {
    DiskFull() { platform::SimulateDiskFullAfter(10); }
    ~DiskFull() { platform::SimulateDiskFullAfter(-1); }
  };
  dir.WriteFile("target.txt", "old");
  dir.WriteFile("small.txt", "a few bytes more than ten");
  dir.WriteFile("large.bin", std::string(700000, 'x'));  // more than one piece
  {
    DiskFull full;
    CFile compressed;
    ASSERT_TRUE(compressed.Open("target.txt", FILE_WRITE | FILE_CREATE | FILE_COMPRESSED));
    compressed.WriteTextLine("data that cannot be stored");
    EXPECT_FALSE(compressed.Close());
  }
  {
    DiskFull full;
    CFile plain;
    // The open and the buffered write both succeed here; the lack of space first shows when Close
    // flushes the line.
    ASSERT_TRUE(plain.Open("target.txt", FILE_WRITE | FILE_CREATE));
    plain.WriteTextLine("a line that stays in the buffer until the close");
    EXPECT_FALSE(plain.Close());
  }
  {
    DiskFull full;
    // small.txt holds 25 bytes, so the limit of 10 is hit within the first piece.
    EXPECT_FALSE(CopyFileByName("small.txt", 0, "target.txt", 0));
  }
  {
    DiskFull full;
    EXPECT_FALSE(CopyFileByName("large.bin", 0, "target.txt", 0));
  }
  // Four saves have failed by now, two of them opened with FILE_CREATE, and the old three bytes
  // are still there. A save must not empty its target before the new bytes are stored.
  EXPECT_EQ(dir.ReadFile("target.txt"), "old");

  // A device is no file to save over: the open itself is refused.
  CFile device;
  EXPECT_FALSE(device.Open("/dev/full", FILE_WRITE | FILE_CREATE));
  EXPECT_FALSE(CopyFileByName("small.txt", 0, "/dev/full", 0));
}

TEST_F(FileTest, CopyToReportsShortWritesAndTellsProgress) {
  std::string content(1300000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  dir.WriteFile("big.bin", content);

  std::vector<float> progress;
  ASSERT_TRUE(CopyFileByName("big.bin", 0, "copy.bin", 0, [&](float f) { progress.push_back(f); }));
  EXPECT_EQ(dir.ReadFile("copy.bin"), content);
  // Pieces are 524288 bytes, so 1300000 bytes take three: two full ones and a last one of 251424.
  // The reports are 0, about 0.403, about 0.807 and 1.
  ASSERT_EQ(progress.size(), 4u);  // start, before pieces 2 and 3, end
  EXPECT_EQ(progress.front(), 0.0f);
  EXPECT_FLOAT_EQ(progress[1], 524288.0f / 1300000.0f);
  EXPECT_FLOAT_EQ(progress[2], 2 * 524288.0f / 1300000.0f);
  EXPECT_EQ(progress.back(), 1.0f);

  // A destination opened for reading takes no bytes: the copy says so.
  CFile source;
  ASSERT_TRUE(source.Open("big.bin", FILE_READ));
  CFile read_only;
  ASSERT_TRUE(read_only.Open("copy.bin", FILE_READ));
  EXPECT_FALSE(source.CopyTo(read_only));

  CFile closed;
  EXPECT_FALSE(source.CopyTo(closed));
}

// A counted text is a 32-bit length followed by that many bytes with no terminator. The length has
// to be checked against what is left in the file before memory is reserved or bytes are copied.
TEST_F(FileTest, CountedTextRefusesLengthsTheFileCannotHold) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"fits", Int32Bytes(5) + "hello" + "tail", true, "hello"},
      {"empty", Int32Bytes(0), true, ""},
      {"exactly the rest", Int32Bytes(3) + "abc", true, "abc"},
      {"one past the end", Int32Bytes(4) + "abc", false, nullptr},
      {"huge", Int32Bytes(0x7FFFFFF0) + "abc", false, nullptr},
      {"negative", Int32Bytes(-1) + "abc", false, nullptr},
      {"length cut short", std::string("\x05\x00", 2), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.WriteFile("counted.bin", c.bytes);
    CFile file;
    ASSERT_TRUE(file.Open("counted.bin", FILE_READ));
    // The pointer starts out owning a block so that the replacement can be seen. On success the
    // caller owns the new text and frees it; on failure the pointer is null, which makes the free
    // below harmless.
    char* text = static_cast<char*>(std::malloc(4));  // freed by the read
    EXPECT_EQ(file.ReadCountedText(&text), c.ok);
    if (c.ok) {
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
    std::free(text);

    // Six bytes are just enough for "hello" and its terminator.
    char buffer[6] = "-----";
    file.Seek(0);
    file.ReadCountedTextInto(buffer, sizeof buffer);
    // errno is the result channel of this call, so a success has to set it to 0. Otherwise the
    // ERANGE of an earlier case would still be seen.
    EXPECT_EQ(errno, c.ok ? 0 : ERANGE);
    if (c.ok) {
      EXPECT_STREQ(buffer, c.text);
    }
  }
  // Fits the file but not the buffer.
  dir.WriteFile("counted.bin", Int32Bytes(5) + "hello");
  CFile file;
  ASSERT_TRUE(file.Open("counted.bin", FILE_READ));
  // Five letters need six bytes with the terminator, so a buffer of five is refused and stays
  // untouched instead of getting a cut text.
  char small[5] = "----";
  file.ReadCountedTextInto(small, sizeof small);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_STREQ(small, "----");

  CFile closed;
  char* text = nullptr;
  EXPECT_FALSE(closed.ReadCountedText(&text));
}

TEST_F(FileTest, TypedValuesAreLittleEndianAndExact) {
  {
    CFile file;
    ASSERT_TRUE(file.Open("typed.bin", FILE_WRITE | FILE_CREATE));
    file.WriteByte(0xAB).WriteInt32(-2).Write64(0x0102030405060708LL).WriteCountedText("hi");
    EXPECT_EQ(file.PutChar('!'), 1u);
  }
  // The 20 bytes are 1 for the byte, 4 for -2, 8 for the wide value, 4 for the text length, 2 for
  // "hi" and 1 for the last character. The length is passed explicitly because the literal
  // contains zero bytes.
  EXPECT_EQ(dir.ReadFile("typed.bin"), std::string("\xAB\xFE\xFF\xFF\xFF\x08\x07\x06\x05\x04\x03\x02\x01"
                                                   "\x02\x00\x00\x00hi!",
                                                   20));
  CFile file;
  ASSERT_TRUE(file.Open("typed.bin", FILE_READ));
  uint8_t byte = 0;
  int32_t value = 0;
  int64_t wide = 0;
  file.ReadByte(&byte).ReadInt32(&value).Read64(&wide);
  EXPECT_EQ(byte, 0xAB);
  EXPECT_EQ(value, -2);
  EXPECT_EQ(wide, 0x0102030405060708LL);
  // Offset 18 is the 'i' of "hi": the numbers take 13 bytes, the text length 4 and the 'h' one
  // more.
  file.Seek(18);
  file.ReadInt32(&value);  // two bytes left: the rest reads as 0
  // The missing high bytes count as 0, so the value is 0x2169 and nothing of the earlier -2
  // remains.
  EXPECT_EQ(value, 'i' | '!' << 8);
}

TEST_F(FileTest, IndentationIsWrittenEagerlyAndTakenBack) {
  {
    CFile file;
    ASSERT_TRUE(file.Open("indent.txt", FILE_WRITE | FILE_CREATE));
    file.WriteTextLine("Object");
    file.Indent();
    file.Indent();
    file.WriteLine(CString("Deep"));
    // The line end of "Deep" has already put two tabs down for the next line. Unindent has to
    // remove one of them from the file, which is why "Back" ends up with one tab.
    file.Unindent();
    file.WriteTextLine("Back");
    file.Unindent();
    EXPECT_EQ(file.WriteTextLine("End"), 4u);
    file.Unindent();  // at depth 0: nothing
    EXPECT_EQ(file.GetIndentDepth(), 0u);

    file.DisableIndent();
    file.Indent();
    file.WriteTextLine(nullptr);
    // While indentation is disabled, Indent neither writes a tab nor raises the depth. The null
    // text still gives a bare line end.
    EXPECT_EQ(file.GetIndentDepth(), 0u);
  }
  EXPECT_EQ(dir.ReadFile("indent.txt"), "Object\r\n\t\tDeep\r\n\tBack\r\nEnd\r\n\r\n");
}

TEST_F(FileTest, SixteenBitFilesAreDetectedReadAndWrittenInUnits) {
  // FF FE is the little-endian byte order mark. The loop below then adds each 16-bit unit with its
  // low byte first.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : std::u16string(u"Caf\u00E9\r\n\u4E2D\u6587\r\n")) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  dir.WriteFile("wide.txt", bytes);

  CFile file;
  ASSERT_TRUE(file.Open("wide.txt", FILE_READ | FILE_IN_MEMORY));
  EXPECT_TRUE(file.IsSixteenBitText());
  // Detection leaves the position at 0, in front of the mark, yet the first line comes back
  // without it. Reading a line from the start therefore has to step over the mark.
  EXPECT_EQ(file.Tell(), 0);
  CString line;
  ASSERT_TRUE(file.ReadLine(line));
  // Width is decided line by line. The first line has nothing above U+00E9 and comes back as 8-bit
  // text, while the next one has characters that need 16 bits.
  EXPECT_FALSE(line.IsWide());  // every character fits 8 bits
  EXPECT_STREQ(line.GetText(), "Caf\xE9");
  ASSERT_TRUE(file.ReadLine(line));
  ASSERT_TRUE(line.IsWide());
  EXPECT_EQ(std::u16string(line.GetWideText()), u"\u4E2D\u6587");
  EXPECT_FALSE(file.ReadLine(line));

  // A plain open detects it too, without moving.
  CFile disk;
  ASSERT_TRUE(disk.Open("wide.txt", FILE_READ));
  EXPECT_TRUE(disk.IsSixteenBitText());
  EXPECT_EQ(disk.Tell(), 0);

  // Writing into such a file keeps its width: text, line ends and tabs.
  dir.WriteFile("out.txt", "\xFF\xFE");
  {
    CFile out;
    // Without FILE_CREATE the existing file is updated in place, so its mark survives and sets the
    // width of what is written.
    ASSERT_TRUE(out.Open("out.txt", FILE_WRITE));
    ASSERT_TRUE(out.IsSixteenBitText());
    // Writing starts behind the two bytes of the mark, which would otherwise be overwritten.
    out.Seek(2);
    out.Indent();
    // A tab takes two bytes in this file, and taking back just one would leave a stray byte and
    // shift all units after it.
    out.Unindent();
    out.WriteLine(CString(u"\u4E2Da"));
  }
  // The ten bytes are 2 for the mark, 4 for the two characters and 4 for the line end, which is
  // written in 16-bit units too.
  EXPECT_EQ(dir.ReadFile("out.txt"), std::string("\xFF\xFE\x2D\x4E\x61\x00\x0D\x00\x0A\x00", 10));

  dir.WriteFile("narrow.txt", "\xFF");
  CFile narrow;
  ASSERT_TRUE(narrow.Open("narrow.txt", FILE_READ));
  // Half a mark does not make a file 16-bit, and checking a file shorter than the mark must not
  // fail the open.
  EXPECT_FALSE(narrow.IsSixteenBitText());
}

TEST_F(FileTest, EscapedAndNarrowedTextInEightBitFiles) {
  {
    CFile file;
    ASSERT_TRUE(file.Open("text.txt", FILE_WRITE | FILE_CREATE));
    file.DisableIndent();
    file.WriteEscapedLine(CString(u"\u4E2D"));
    file.WriteLine(CString(u"a\u4E2D"));
    file.WriteEscapedLine(CString("plain"));
  }
  // The expected text comes from the string class's own encoder, so this test checks that the file
  // uses it without fixing the form of the escape.
  CString expected_escape;
  CString(u"\u4E2D").EncodeUnicodeHex(expected_escape);
  // The unescaped line turns the character that does not fit 8 bits into an asterisk. Plain text
  // passes through the escaped write unchanged.
  EXPECT_EQ(dir.ReadFile("text.txt"), std::string(expected_escape.GetText()) + "\r\na*\r\nplain\r\n");
}

TEST_F(FileTest, LineReadingThroughTheFile) {
  dir.WriteFile("lines.txt", "first\r\n\r\n  \t \nlast");
  CFile file;
  ASSERT_TRUE(file.Open("lines.txt", FILE_READ));
  CString line;
  ASSERT_TRUE(file.ReadNonBlankLine(line));
  EXPECT_STREQ(line.GetText(), "first");
  ASSERT_TRUE(file.ReadNonBlankLine(line));
  EXPECT_STREQ(line.GetText(), "last");
  // Skipped lines count as well: "first", the empty line, the one with blanks and a tab, and
  // "last" make 4. The last one has no line end and still counts.
  EXPECT_EQ(file.GetLineCount(), 4u);
  EXPECT_FALSE(file.ReadNonBlankLine(line));

  file.Seek(0);
  char buffer[6];
  EXPECT_TRUE(file.ReadLineToBuffer(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "first");
  file.Seek(0);
  // "first" needs five bytes and a terminator, so a size of 5 gives false where 6 was enough.
  EXPECT_FALSE(file.ReadLineToBuffer(buffer, 5));

  CFile closed;
  EXPECT_FALSE(closed.ReadLine(line));
}

TEST_F(FileTest, SameContentsAndMovingBlocks) {
  std::string content(200000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  dir.WriteFile("a.bin", content);
  dir.WriteFile("b.bin", content);
  std::string changed = content;
  // One flipped bit far into a file of equal length: a comparison of sizes or of the first part
  // alone would miss it.
  changed[150000] ^= 1;
  dir.WriteFile("c.bin", changed);
  dir.WriteFile("d.bin", content.substr(1));

  CFile a, b, c, d;
  ASSERT_TRUE(a.Open("a.bin", FILE_READ | FILE_WRITE));
  ASSERT_TRUE(b.Open("b.bin", FILE_READ));
  ASSERT_TRUE(c.Open("c.bin", FILE_READ));
  ASSERT_TRUE(d.Open("d.bin", FILE_READ));
  EXPECT_TRUE(a.HasSameContents(b));
  EXPECT_FALSE(a.HasSameContents(c));
  EXPECT_FALSE(a.HasSameContents(d));

  // The arguments are the destination, the source and the count. Moving a block onto itself and
  // moving 0 bytes both succeed.
  EXPECT_TRUE(a.MoveBlock(10, 10, 5000));
  EXPECT_TRUE(a.MoveBlock(0, 100, 0));
  // Moves towards the end are refused. Copying front to back in pieces, such a move could
  // overwrite source bytes that have not been read yet.
  EXPECT_FALSE(a.MoveBlock(100, 10, 5));
  EXPECT_FALSE(a.MoveBlock(0, 199990, 20));  // short read
  // Overlapping, longer than one piece, towards the start.
  ASSERT_TRUE(a.MoveBlock(3, 1003, 150000));
  a.Close();
  std::string moved = content;
  std::memmove(moved.data() + 3, moved.data() + 1003, 150000);
  // The first three bytes must still be the original ones. This also shows that the short move to
  // offset 0 above wrote nothing.
  EXPECT_EQ(dir.ReadFile("a.bin"), moved);

  CFile closed;
  EXPECT_FALSE(closed.MoveBlock(0, 1, 1));
}

TEST_F(FileTest, Crc32OfAStream) {
  CMemoryStream stream;
  stream.Write("123456789", 9);
  // 0xCBF43926 is the well-known CRC-32 check value for these nine digits. The write left the
  // stream at its end, so the sum has to start from the beginning by itself and not from the
  // current position.
  EXPECT_EQ(ComputeStreamCrc32(stream), 0xCBF43926u);
  EXPECT_EQ(stream.Tell(), 9);
  CMemoryStream empty;
  EXPECT_EQ(ComputeStreamCrc32(empty), 0u);
}

TEST_F(FileTest, InMemoryFilesHandOutPointersAndTheirBlock) {
  dir.WriteFile("frame.bin", "0123456789");
  CFile file;
  ASSERT_TRUE(file.Open("frame.bin", FILE_READ | FILE_IN_MEMORY));
  EXPECT_TRUE(file.GetStream()->CanHandOutPointers());
  file.SetDirectReadAllowed(true);
  const uint8_t* p = file.GetReadPointer(4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "0123", 4), 0);
  // The first request moved the position to 4, which leaves 6 bytes, so 7 cannot be given.
  EXPECT_EQ(file.GetReadPointer(7), nullptr);
  // The total is 4 + 7: a request that was refused is counted too.
  EXPECT_EQ(file.GetDirectReadTotal(), 11u);
  // Ownership of the block passes to the caller, and the file is left with size 0.
  std::unique_ptr<uint8_t[]> block = file.DetachBuffer();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block.get(), "0123456789", 10), 0);
  EXPECT_EQ(file.GetSize(), 0);

  // The next open starts over.
  ASSERT_TRUE(file.Open("frame.bin", FILE_READ));
  EXPECT_FALSE(file.IsDirectReadAllowed());
  EXPECT_EQ(file.GetDirectReadTotal(), 0u);
  // A file read from disk has no block in memory to point into, so callers must be ready for null
  // and fall back to Read.
  EXPECT_EQ(file.GetReadPointer(1), nullptr);

  std::unique_ptr<CMemoryStream> loaded = LoadFileToMemoryStream("frame.bin", FILE_READ);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetSize(), 10);
  EXPECT_EQ(loaded->Tell(), 0);
  EXPECT_TRUE(loaded->OwnsData());
  EXPECT_EQ(LoadFileToMemoryStream("missing.bin", FILE_READ), nullptr);
  CFile missing;
  EXPECT_FALSE(missing.Open("missing.bin", FILE_READ | FILE_IN_MEMORY));
}

// Reads at a position give the bytes there and leave the position alone,
// for a disk file (its own positional read) and for an in-memory file (the
// stream's seek, read and seek back); short at the end, nothing past it.
TEST_F(FileTest, ReadAtLeavesThePositionWhereItWas) {
  dir.WriteFile("letters.bin", "abcdefghijklmnopqrstuvwxyz");
  for (uint32_t flags : {FILE_READ, FILE_READ | FILE_IN_MEMORY}) {
    SCOPED_TRACE(flags);
    CFile file;
    ASSERT_TRUE(file.Open("letters.bin", flags));
    ASSERT_TRUE(file.Seek(3));
    char got[8] = {};
    EXPECT_EQ(file.ReadAt(20, got, 4), 4u);
    EXPECT_EQ(std::string(got, 4), "uvwx");
    // The file has 26 bytes, so 3 are left from offset 23. Positions past the end or below 0 give
    // 0 bytes.
    EXPECT_EQ(file.ReadAt(23, got, 8), 3u);
    EXPECT_EQ(std::string(got, 3), "xyz");
    EXPECT_EQ(file.ReadAt(40, got, 2), 0u);
    EXPECT_EQ(file.ReadAt(-1, got, 2), 0u);
    EXPECT_EQ(file.Tell(), 3);
    // Reading on from offset 3 gives "de", which shows that the real read position was kept and
    // not just the value Tell reports.
    EXPECT_EQ(file.Read(got, 2), 2u);
    EXPECT_EQ(std::string(got, 2), "de");
  }
  CFile closed;
  char byte = 0;
  EXPECT_EQ(closed.ReadAt(0, &byte, 1), 0u);
}

TEST_F(FileTest, MemoryFileNamesOpenTheirStreamOnceAndBogusOnesFallThrough) {
  // The raw stream belongs to the first file that opens its name; closing that file deletes it.
  // Nothing here may use the pointer after that scope.
  auto* stream = new CMemoryStream;
  stream->Write("from memory", 11);
  const CString name = GetMemoryFileName(stream, "Sounds/Hit.wav");
  {
    CFile file;
    ASSERT_TRUE(file.Open(name.GetText(), FILE_READ));
    EXPECT_EQ(file.GetStream(), stream);
    EXPECT_EQ(file.Tell(), 11);  // the stream is taken as it stands
    EXPECT_EQ(ReadAll(file), "from memory");
  }  // the file deleted the stream
  CFile again;
  // The name stopped being valid with its stream. If it were still honoured, this open would reach
  // deleted memory.
  EXPECT_FALSE(again.Open(name.GetText(), FILE_READ));

  // A name of the same shape that no stream registered is an ordinary name.
  const std::string bogus = std::string(kMemoryFileNamePrefix) + "00000000/a.txt";
  EXPECT_FALSE(again.Open(bogus.c_str(), FILE_READ));
  dir.WriteFile(bogus, "on disk");
  ASSERT_TRUE(again.Open(bogus.c_str(), FILE_READ));
  EXPECT_FALSE(again.GetStream()->IsMemory());
  EXPECT_EQ(ReadAll(again), "on disk");
  // A nonzero number in the name must not be taken for a stream either. The digits alone prove
  // nothing, so the name is looked up on disk like the one before.
  const std::string forged = std::string(kMemoryFileNamePrefix) + "DEADBEEF/a.txt";
  dir.WriteFile(forged, "also on disk");
  ASSERT_TRUE(again.Open(forged.c_str(), FILE_READ));
  EXPECT_EQ(ReadAll(again), "also on disk");
}

TEST_F(FileTest, OpenFlagsOnTheDisk) {
  CFile file;
  EXPECT_FALSE(file.Open("", FILE_READ));
  EXPECT_FALSE(file.Open(nullptr, FILE_READ));
  // Flags that ask for neither reading nor writing open nothing.
  EXPECT_FALSE(file.Open("x.txt", 0));

  // Writing without FILE_CREATE needs an existing file and updates it.
  EXPECT_FALSE(file.Open("update.txt", FILE_WRITE));
  dir.WriteFile("update.txt", "abcdef");
  ASSERT_TRUE(file.Open("update.txt", FILE_WRITE));
  file.WriteText("XY");
  EXPECT_TRUE(file.Close());
  // The update starts at offset 0 and does not shorten the file, so two bytes are replaced and the
  // other four remain.
  EXPECT_EQ(dir.ReadFile("update.txt"), "XYcdef");

  ASSERT_TRUE(file.Open("update.txt", FILE_WRITE | FILE_APPEND));
  file.WriteText("++");
  file.Close();
  EXPECT_EQ(dir.ReadFile("update.txt"), "XYcdef++");

  // Missing folders are made only when asked for.
  EXPECT_FALSE(file.Open("Deep/Er/new.txt", FILE_WRITE | FILE_CREATE));
  ASSERT_TRUE(file.Open("Deep/Er/new.txt", FILE_WRITE | FILE_CREATE | FILE_CREATE_FOLDERS));
  file.Close();
  EXPECT_TRUE(dir.Exists("Deep/Er/new.txt"));

  // A read-only file is written only after its attribute is cleared.
  dir.WriteFile("locked.txt", "old");
  ASSERT_TRUE(platform::SetReadOnly((dir / "locked.txt").c_str(), true));
  ASSERT_TRUE(file.Open("locked.txt", FILE_WRITE | FILE_CREATE | FILE_CLEAR_READ_ONLY));
  file.WriteText("new");
  file.Close();
  EXPECT_EQ(dir.ReadFile("locked.txt"), "new");
  // Clearing the attribute is lasting: it is not set again after the save.
  EXPECT_FALSE(platform::IsReadOnly((dir / "locked.txt").c_str()));

  // An empty name leaves the open file as it was.
  ASSERT_TRUE(file.Open("locked.txt", FILE_READ));
  // The empty name is turned down before the current file is closed. Reusing a CFile with a bad
  // name therefore does not lose what it had open.
  EXPECT_FALSE(file.Open("", FILE_READ));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_STREQ(file.GetName().GetText(), "locked.txt");
}

TEST_F(FileTest, DiskPathNamesAndTheCurrentFolderFallback) {
  // Names that are disk paths skip the base folder.
  const std::string absolute = dir / "abs.txt";
  dir.WriteFile("abs.txt", "absolute");
  CFile file;
  ASSERT_TRUE(file.Open(absolute.c_str(), FILE_READ));
  // The open adds FILE_DISK_ONLY by itself when the name is a disk path, so the stored flags can
  // differ from those passed in.
  EXPECT_EQ(file.GetOpenFlags() & FILE_DISK_ONLY, FILE_DISK_ONLY);
  EXPECT_EQ(ReadAll(file), "absolute");

  // A relative name missing below the base folder is tried as given.
  testsupport::TempDir other;
  other.WriteFile("fallback.txt", "current folder");
  const std::string here = platform::GetCurrentFolder();
  // The current folder belongs to the whole process. It is put back below, before the temporary
  // folder it points at goes away.
  ASSERT_TRUE(platform::SetCurrentFolder(other.path()));
  EXPECT_TRUE(file.Open("fallback.txt", FILE_READ));
  EXPECT_TRUE(file.Open("./fallback.txt", FILE_READ));
  EXPECT_TRUE(file.Open("fallback.txt", FILE_READ | FILE_DISK_ONLY));
  file.Close();
  ASSERT_TRUE(platform::SetCurrentFolder(here));
}

// A mounted archive layer that answers from a table of members.
struct FakeArchives {
  // The table is static because the hooks are plain functions without an object. The fixture
  // refills it for each test.
  static std::map<std::string, std::string> members;
  static std::map<std::string, bool> enumerated;
  static std::vector<std::string> asked;

  static bool IsMounted() { return true; }
  static std::unique_ptr<CFileStream> Open(const char* name, uint32_t flags) {
    // The request is noted before the lookup, so misses show up in the list and tests can check
    // the order of the search.
    asked.push_back(std::string(name) + ((flags & FILE_PRE_ENUMERATED) ? " (enumerated)" : ""));
    auto it = members.find(name);
    if (it == members.end()) return nullptr;
    // In the enumerated pass a member is given out just when it has been marked as reported. A
    // name not yet in the map is added as false by the lookup.
    if ((flags & FILE_PRE_ENUMERATED) && !enumerated[name]) return nullptr;
    auto stream = std::make_unique<CMemoryStream>();
    stream->Write(it->second.data(), it->second.size());
    // Writing left the stream at its end, and a file starts reading where its stream stands.
    stream->Seek(0);
    return stream;
  }
  static bool Exists(const char* name, uint32_t) { return members.count(name) != 0; }
};
std::map<std::string, std::string> FakeArchives::members;
std::map<std::string, bool> FakeArchives::enumerated;
std::vector<std::string> FakeArchives::asked;

class ArchiveSearchTest : public FileTest {
 protected:
  ArchiveSearchTest() {
    ArchiveHooks hooks;
    hooks.is_mounted = &FakeArchives::IsMounted;
    SetArchiveHooks(&hooks);
    ArchiveStreamHooks streams;
    streams.open_member = &FakeArchives::Open;
    streams.exists = &FakeArchives::Exists;
    SetArchiveStreamHooks(&streams);
    // both.txt exists as a member and on disk with different contents, so the text that comes back
    // tells which one was opened.
    FakeArchives::members = {{"both.txt", "member"}, {"only.txt", "member only"}};
    FakeArchives::enumerated = {};
    FakeArchives::asked.clear();
    dir.WriteFile("both.txt", "disk");
  }
  ~ArchiveSearchTest() override {
    // This body runs before the base fixture's destructor, so no fake layer is left for tests that
    // expect none.
    SetArchiveStreamHooks(nullptr);
    SetArchiveHooks(nullptr);
  }

  std::string Contents(const char* name, uint32_t flags) {
    CFile file;
    if (!file.Open(name, flags)) return "<not found>";
    return ReadAll(file);
  }
};

TEST_F(ArchiveSearchTest, ReadOrderEnumeratedMembersThenDiskThenAnyMember) {
  EXPECT_EQ(Contents("both.txt", FILE_READ), "disk");
  EXPECT_EQ(Contents("only.txt", FILE_READ), "member only");
  // For both.txt the enumerated pass misses and the disk answers, so the archives are asked once.
  // For only.txt the disk misses too, which brings the second request without the flag.
  EXPECT_EQ(FakeArchives::asked,
            (std::vector<std::string>{"both.txt (enumerated)", "only.txt (enumerated)", "only.txt"}));

  // An enumeration reported the member (no disk file was there then).
  FakeArchives::enumerated["both.txt"] = true;
  // Once marked as enumerated, the member wins over the disk file of the same name.
  EXPECT_EQ(Contents("both.txt", FILE_READ), "member");

  EXPECT_EQ(Contents((dir / "both.txt").c_str(), FILE_READ | FILE_DISK_ONLY), "disk");
  EXPECT_EQ(Contents("only.txt", FILE_READ | FILE_DISK_ONLY), "<not found>");
  EXPECT_EQ(Contents("missing.txt", FILE_READ | FILE_ARCHIVES_ONLY), "<not found>");
  FakeArchives::enumerated["both.txt"] = false;
  // Limited to the archives, the open reaches a member that was not enumerated, although a disk
  // file of that name exists.
  EXPECT_EQ(Contents("both.txt", FILE_READ | FILE_ARCHIVES_ONLY), "member");

  EXPECT_TRUE(ExistsInZipArchives("only.txt", 0));
  EXPECT_FALSE(ExistsInZipArchives("both.TXT", 0));
}

TEST_F(ArchiveSearchTest, DiskPathNamesNeverReachTheArchives) {
  // The members are registered under the very names opened below, so a search that did reach the
  // archives would find them and return "member".
  FakeArchives::members[dir / "both.txt"] = "member";
  FakeArchives::members["./only.txt"] = "member";
  EXPECT_EQ(Contents((dir / "both.txt").c_str(), FILE_READ), "disk");
  EXPECT_EQ(Contents("./only.txt", FILE_READ), "<not found>");
  // A leading backslash makes a name a disk path, just as "./" does.
  EXPECT_EQ(Contents("\\only.txt", FILE_READ), "<not found>");
  EXPECT_TRUE(FakeArchives::asked.empty());
}

TEST_F(ArchiveSearchTest, WritesRewriteMembersOrGoToDisk) {
  {
    CFile file;
    ASSERT_TRUE(file.Open("only.txt", FILE_WRITE | FILE_CREATE));
    // Writing to a name that is a member goes to the stream from the archive layer, so no loose
    // file of that name appears on disk.
    EXPECT_TRUE(file.GetStream()->IsMemory());  // the member's stream
  }
  EXPECT_FALSE(dir.Exists("only.txt"));
  {
    CFile file;
    ASSERT_TRUE(file.Open("new.txt", FILE_WRITE | FILE_CREATE));
    file.WriteText("fresh");
    EXPECT_FALSE(file.GetStream()->IsMemory());
  }
  EXPECT_EQ(dir.ReadFile("new.txt"), "fresh");
  CFile file;
  // No member has this name and the disk is ruled out, so the open fails instead of quietly making
  // a disk file.
  EXPECT_FALSE(file.Open("other.txt", FILE_WRITE | FILE_CREATE | FILE_ARCHIVES_ONLY));
  EXPECT_FALSE(file.Open("both.txt", FILE_WRITE | FILE_ARCHIVES_ONLY));
  EXPECT_FALSE(dir.Exists("other.txt"));
}

TEST_F(FileTest, ArchiveStepsFindNothingWithoutALayer) {
  EXPECT_FALSE(ExistsInZipArchives("anything", 0));
  // An append names an archive file on disk; a missing one is no archive.
  CFile file;
  EXPECT_FALSE(file.Open("a.zip;member.txt", FILE_WRITE | FILE_CREATE));
  // A failed append must leave neither an archive nor a file that has the whole combined name.
  EXPECT_FALSE(dir.Exists("a.zip;member.txt"));
  EXPECT_FALSE(dir.Exists("a.zip"));
}

TEST_F(FileTest, WriteCompressedBlockAtItsLevelAndReadItBack) {
  const std::string data(10000, 'z');
  CFile file;
  ASSERT_TRUE(file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE));
  ASSERT_TRUE(WriteCompressedBlock(file, data.data(), static_cast<uint32_t>(data.size()), 9));
  // Zero bytes from a null pointer still make a full block. Reading it back gives a non-null
  // pointer with size 0, so null is kept for failure.
  ASSERT_TRUE(WriteCompressedBlock(file, nullptr, 0, 9));
  file.WriteByte(7);
  file.Seek(0);
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> block = ReadCompressedBlock(file, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.get()), size), data);
  block = ReadCompressedBlock(file, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 0u);
  CompressedBlockResult result = CompressedBlockResult::Ok;
  EXPECT_EQ(ReadCompressedBlock(file, &size, &result), nullptr);
  // The byte 7 is not the marker 1, so this is reported as no block at all. That differs from a
  // block that is damaged, and callers can treat the data as plain.
  EXPECT_EQ(result, CompressedBlockResult::NotABlock);
  EXPECT_EQ(file.Tell(), file.GetSize());  // the marker byte was consumed

  EXPECT_FALSE(file.Attach(nullptr, FILE_READ));
  // Attaching null fails and also lets go of the stream the file had, unlike an open with an empty
  // name, which keeps it.
  EXPECT_FALSE(file.IsOpen());
}

}  // namespace
