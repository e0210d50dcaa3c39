// The line readers over random bytes: the 8-bit readers of the disk and
// memory streams, the 16-bit reader of the memory stream, and CFile's line
// reads on top of them. Every reader ends, never hands out a line end, and
// loses no other byte (or unit): the lines read, joined, are the input
// without its line-end characters.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "foundation/files/file.h"
#include "foundation/files/streams/file_stream.h"
#include "tests/support/temp_dir.h"

namespace {

// 8-bit text made mostly of line ends and byte-order mark bytes; zero bytes
// only when asked for (a CString line ends at its first zero, so such input
// only shows that the readers end).
std::string RandomText(std::mt19937& rng, bool withZeros) {
  static const uint8_t kPicks[] = {'\r', '\n', 0xFF, 0xFE, 'a', ' ', '\t'};
  std::string bytes;
  for (int n = static_cast<int>(rng() % 200); n > 0; --n) {
    uint8_t b = rng() % 3 ? kPicks[rng() % sizeof(kPicks)] : static_cast<uint8_t>(rng());
    if (b == 0 && !withZeros) b = 'z';
    bytes += static_cast<char>(b);
  }
  return bytes;
}

// 16-bit text after its mark: units that are mostly line ends, marks, 8-bit
// and wider characters, never a zero unit; now and then a last odd byte.
std::string RandomUnits(std::mt19937& rng) {
  static const uint16_t kPicks[] = {'\r', '\n', 0xFEFF, 'a', ' ', 0x00E9, 0x4E2D, 0x0D0A, 0x0A0D};
  std::string bytes = "\xFF\xFE";
  for (int n = static_cast<int>(rng() % 100); n > 0; --n) {
    uint16_t unit = rng() % 3 ? kPicks[rng() % std::size(kPicks)] : static_cast<uint16_t>(rng());
    if (unit == 0) unit = 'z';
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  if (rng() % 4 == 0) bytes += static_cast<char>(rng());
  return bytes;
}

std::string Without(const std::string& bytes, size_t from, size_t unit) {
  std::string out;
  for (size_t at = from; at + unit <= bytes.size(); at += unit) {
    const unsigned value =
        unit == 2 ? static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 : static_cast<uint8_t>(bytes[at]);
    if (value != '\r' && value != '\n') out += bytes.substr(at, unit);
  }
  return out;
}

std::string BytesOf(const CString& line) {
  if (!line.IsWide()) return std::string(line.GetText(), static_cast<size_t>(line.GetLength()));
  std::string out;
  for (int i = 0; i < line.GetLength(); ++i) {
    const char16_t c = line.CharAt(i);
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

std::unique_ptr<CMemoryStream> MemoryOf(const std::string& bytes) {
  auto stream = std::make_unique<CMemoryStream>();
  if (!bytes.empty()) stream->Write(bytes.data(), bytes.size());
  stream->Seek(0);
  return stream;
}

// Reads every line with `read` (at most one call per byte, plus the final
// one) and answers the lines joined.
template <class Read>
std::string ReadAll(Read read, size_t size, size_t unit) {
  std::string joined;
  CString line;
  size_t calls = 0;
  while (read(line)) {
    EXPECT_LE(++calls, size + 1) << "the reader does not end";
    if (calls > size + 1) break;
    for (int i = 0; i < line.GetLength(); ++i) {
      EXPECT_NE(line.CharAt(i), u'\r');
      EXPECT_NE(line.CharAt(i), u'\n');
    }
    std::string bytes = BytesOf(line);
    if (unit == 2 && !line.IsWide()) {  // a narrowed 16-bit line: back to units
      std::string units;
      for (char c : bytes) units += std::string{c, '\0'};
      bytes = units;
    }
    joined += bytes;
  }
  return joined;
}

TEST(LineReaderDamage, StreamReadersEndAndLoseNoByte) {
  testsupport::TempDir dir;
  std::mt19937 rng(8086);
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = RandomText(rng, false);
    SCOPED_TRACE("round " + std::to_string(round));

    auto memory = MemoryOf(bytes);
    EXPECT_EQ(ReadAll([&](CString& l) { return memory->ReadLine(l); }, bytes.size(), 1), Without(bytes, 0, 1));

    dir.WriteFile("lines.bin", bytes);
    CFileStream disk;
    ASSERT_TRUE(disk.OpenDisk((dir / "lines.bin").c_str(), FILE_READ));
    EXPECT_EQ(ReadAll([&](CString& l) { return disk.ReadLine(l); }, bytes.size(), 1), Without(bytes, 0, 1));

    // 16-bit units from any whole unit; a last odd byte belongs to no line.
    const std::string units = RandomUnits(rng);
    const size_t start = 2 * (rng() % (units.size() / 2 + 2));
    auto wide = MemoryOf(units);
    wide->Seek(static_cast<int32_t>(start));
    std::string expected = start < units.size() ? Without(units, start, 2) : "";
    const std::string got = ReadAll([&](CString& l) { return wide->ReadLine16(l); }, units.size(), 2);
    // Marks skipped at line starts are the only units the reader may drop.
    for (size_t at = 0; at + 2 <= expected.size();) {
      if (at + 2 <= got.size() && got.compare(at, 2, expected, at, 2) == 0) {
        at += 2;
      } else {
        ASSERT_EQ(expected.compare(at, 2, "\xFF\xFE"), 0) << "unit at " << at;
        expected.erase(at, 2);
      }
    }
    EXPECT_EQ(got, expected);

    // From an odd position the units are nonsense, zeros among them; the
    // reader still ends.
    auto odd = MemoryOf(units);
    odd->Seek(static_cast<int32_t>(start + 1));
    ReadAll([&](CString& l) { return odd->ReadLine16(l); }, units.size(), 2);
  }
}

TEST(LineReaderDamage, FileLineReadsEndInEveryWidth) {
  testsupport::TempDir dir;
  std::mt19937 rng(6502);
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = round % 2 ? RandomUnits(rng) : RandomText(rng, true);
    SCOPED_TRACE("round " + std::to_string(round));
    dir.WriteFile("lines.txt", bytes);
    const std::string path = dir / "lines.txt";

    for (const uint32_t flags : {FILE_READ | FILE_DISK_ONLY, FILE_READ | FILE_DISK_ONLY | FILE_IN_MEMORY}) {
      CFile file;
      ASSERT_TRUE(file.Open(path.c_str(), flags));
      CString line;
      size_t calls = 0;
      while (file.ReadNonBlankLine(line)) {
        ASSERT_LE(++calls, bytes.size());
        EXPECT_FALSE(line.IsBlank());
      }
      EXPECT_FALSE(file.ReadLine(line));

      ASSERT_TRUE(file.Seek(0));
      char buffer[24];
      std::memset(buffer, '#', sizeof buffer);
      const size_t size = 1 + rng() % 8;
      calls = 0;
      while (calls++ <= bytes.size() && file.ReadLineToBuffer(buffer + 8, size)) {
        EXPECT_LT(std::strlen(buffer + 8), size);
      }
      for (size_t i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], '#');
      for (size_t i = 8 + size; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#');
      ASSERT_LE(calls, bytes.size() + 1);
    }
  }
}

}  // namespace
