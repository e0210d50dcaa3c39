/*
 * Checks the TGA writer, the TGA reader and the load path built on them, from single packets up to
 * files on disk. Headers and pixel bytes are mostly built by hand, so the expected results do not
 * come from the code under test. Decoding mostly goes through a helper that turns a fatal report
 * into -2, apart from 0 for a refused file and the image width for a good one. The load tests use
 * registered readers instead, so they rely on the fixture's registration and on its folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "graphics/colour/palette.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/images/frame_image_io.h"
#include "graphics/images/tga_file_io.h"
#include "platform/filesystem/fs.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::CaptureFatal;

// Fills the 18 bytes that start a TGA file; the rest stays zero. Sizes are stored low byte first,
// so a width of 300 puts 0x2C in byte 12 and 0x01 in byte 13. idLength only announces the ID: the
// caller must append that many bytes.
Bytes Header(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor = 0,
             uint8_t idLength = 0) {
  Bytes h(18, 0);
  h[0] = idLength;
  h[2] = type;
  h[12] = static_cast<uint8_t>(width);
  h[13] = static_cast<uint8_t>(width >> 8);
  h[14] = static_cast<uint8_t>(height);
  h[15] = static_cast<uint8_t>(height >> 8);
  h[16] = depth;
  h[17] = descriptor;
  return h;
}

Bytes Encode(const Bytes& row, int32_t pixelBytes) {
  Bytes out;
  // The row size must be a multiple of pixelBytes, since the division drops any rest: 12 bytes at
  // 3 per pixel make 4 pixels.
  EncodeTGARow(row.data(), static_cast<int32_t>(row.size()) / pixelBytes, pixelBytes, out);
  return out;
}

// A 32-bit frame whose pixel (x, y) is (x, y, x + y, 255 - x).
void MakeNumbered32(CFrame& frame, int32_t width, int32_t height) {
  frame.Create(width, height, 32);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Rows follow each other without padding, and the bytes of a pixel run blue, green, red,
      // alpha. As x is the first byte, neighbours differ and a row has no run unless a test paints
      // one over it.
      uint8_t* p = frame.GetPixels() + 4 * (y * width + x);
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x + y);
      p[3] = static_cast<uint8_t>(255 - x);
    }
}

Bytes FrameBytes(const CFrame& frame) {
  const size_t size = static_cast<size_t>(frame.GetWidth()) * frame.GetHeight() * frame.GetBytesPerPixel();
  return Bytes(frame.GetPixels(), frame.GetPixels() + size);
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  // The stream closes when the function returns, so the file is complete before a reader opens it.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Decodes with a fresh reader; the answer, or -2 for a fatal report.
int32_t DecodeOrFatal(const Bytes& bytes, CFrame& frame, int32_t depth = 32) {
  CTGAFileIO reader;
  int32_t result = 0;
  // result is set only if Decode returns. A refusal gives 0 without a report, so the separate -2
  // keeps the two failures distinct.
  const auto report = CaptureFatal([&] { result = reader.Decode(frame, bytes.data(), bytes.size(), "t.tga", depth); });
  return report.exited ? -2 : result;
}

// An empty chain: loads keep the decoded pixels as they are.
struct EmptyChain {
  FrameFilter head{kFilterHead};
};

// GoogleTest builds a new fixture for each test, so the files written to dir belong to one test
// alone.
class TGATest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterGraphicsClasses(); }
  testsupport::TempDir dir;
};

}  // namespace

// The top bit of a packet's first byte marks a run; the low seven bits hold the pixel count less
// one. So 0x81, 2, 2, 2 is one 24-bit pixel twice, and 0x01, 5, 5 is two raw 8-bit pixels. The
// table pins two choices of the writer: 8-bit pixels need three equals to make a run, and a raw
// packet leaves the row's last pixel to a packet of its own.
TEST_F(TGATest, WriterPackets) {
  const struct {
    const char* what;
    Bytes row;
    int32_t pixelBytes;
    Bytes packets;
  } cases[] = {
      {"one pixel", {1, 2, 3, 4}, 4, {0x00, 1, 2, 3, 4}},
      {"raw stops before a run, last pixel alone",
       {1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3},
       3,
       {0x00, 1, 1, 1, 0x81, 2, 2, 2, 0x00, 3, 3, 3}},
      {"8-bit pair stays raw", {5, 5, 6}, 1, {0x01, 5, 5, 0x00, 6}},
      {"8-bit triple runs", {7, 7, 7, 8}, 1, {0x82, 7, 0x00, 8}},
      {"8-bit raw takes all but the last", {1, 2, 3, 3, 3}, 1, {0x03, 1, 2, 3, 3, 0x00, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(Encode(c.row, c.pixelBytes), c.packets) << c.what;

  // 200 equal pixels: 128 then 72.
  Bytes same;
  // One packet holds at most 128 pixels, hence the split: 0xFF is 0x80 + 127 and 0xC7 is 0x80 +
  // 71.
  for (int i = 0; i < 200; ++i) same.insert(same.end(), {9, 8, 7, 6});
  EXPECT_EQ(Encode(same, 4), (Bytes{0xFF, 9, 8, 7, 6, 0xC7, 9, 8, 7, 6}));
}

TEST_F(TGATest, FilesOfWidthOneAndTheGreyRamp) {
  CFrame narrow;
  MakeNumbered32(narrow, 1, 3);
  ASSERT_TRUE(WriteTGAFile(narrow, (dir / "narrow.tga").c_str(), FILE_DISK_ONLY));
  Bytes expected = Header(10, 1, 3, 32);
  // File rows start at the frame's bottom, so y counts down. A row of one pixel is one raw packet:
  // row 2 gives 0x00, then 0, 2, 2, 255.
  for (int y = 2; y >= 0; --y) {
    const auto v = static_cast<uint8_t>(y);
    expected.insert(expected.end(), {0x00, 0, v, v, 255});
  }
  EXPECT_EQ(ReadBytes(dir / "narrow.tga"), expected);

  // 8-bit: type 9, a grey ramp whatever the palette, rows bottom up.
  CFrame indexed;
  indexed.Create(2, 2, 8);
  const uint8_t pixels[] = {1, 2, 3, 3};
  std::memcpy(indexed.GetPixels(), pixels, 4);
  Palette red;
  red.SetKind(1);
  for (uint32_t i = 0; i < 256; ++i) red.SetEntry(i, 255, 0, 0);
  indexed.SetPalette(&red);
  ASSERT_TRUE(WriteTGAFile(indexed, (dir / "indexed.tga").c_str(), FILE_DISK_ONLY));
  const Bytes file = ReadBytes(dir / "indexed.tga");
  // The sum is the header, 256 palette entries of 3 bytes, and two packets of 2 bytes for each of
  // the two rows. The first packet therefore starts at 18 + 768 = 786.
  ASSERT_EQ(file.size(), 18u + 768 + 4 + 4);
  // Bytes 5 and 6 hold the palette length low byte first, 0 and 1 for 256; byte 7 is the 24 bits
  // of an entry.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0, 1, 9, 0, 0, 0, 1, 24}));
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(Bytes(file.begin() + 18 + 3 * i, file.begin() + 21 + 3 * i), Bytes(3, static_cast<uint8_t>(i))) << i;
  EXPECT_EQ(Bytes(file.begin() + 786, file.end()), (Bytes{0x00, 3, 0x00, 3, 0x00, 1, 0x00, 2}));

  // The reader takes only true colour: the 8-bit file is refused.
  CTGAFileIO reader;
  EXPECT_EQ(reader.GetFileBitDepth(file.data(), file.size()), 0);
  CFrame frame;
  EXPECT_EQ(DecodeOrFatal(file, frame), 0);
  EXPECT_EQ(frame.GetPixels(), nullptr);

  CFrame empty;
  // A frame that was never created has no pixels to write: the answer is false and no file is left
  // behind.
  EXPECT_FALSE(WriteTGAFile(empty, (dir / "empty.tga").c_str(), FILE_DISK_ONLY));
  EXPECT_FALSE(dir.Exists("empty.tga"));
}

TEST_F(TGATest, WrittenFilesReadBackAtEveryDepth) {
  CFrame source;
  MakeNumbered32(source, 37, 5);
  // Row 2 is the middle of five, so it keeps its place when the row order is turned round below.
  for (int i = 0; i < 37; ++i) std::memset(source.GetPixels() + 4 * (37 * 2 + i), 0x44, 4);  // a run row
  ASSERT_TRUE(WriteTGAFile(source, (dir / "a.tga").c_str(), FILE_DISK_ONLY));
  const Bytes file = ReadBytes(dir / "a.tga");
  CFrame back;
  ASSERT_EQ(DecodeOrFatal(file, back, 32), 37);
  EXPECT_EQ(back.GetBitDepth(), 32);
  EXPECT_EQ(FrameBytes(back), FrameBytes(source));
  // The same packets marked top-down land in the other row order.
  Bytes flipped = file;
  flipped[17] = 0x20;
  CFrame upside;
  ASSERT_EQ(DecodeOrFatal(flipped, upside, 32), 37);
  for (int32_t y = 0; y < 5; ++y)
    EXPECT_EQ(std::memcmp(upside.GetPixels() + 4 * 37 * y, source.GetPixels() + 4 * 37 * (4 - y), 4 * 37), 0) << y;

  // 32 -> 24 and 16 on reading: alpha dropped, colours packed.
  CFrame deep;
  ASSERT_EQ(DecodeOrFatal(file, deep, 24), 37);
  EXPECT_EQ(deep.GetBitDepth(), 24);
  EXPECT_EQ(Bytes(deep.GetPixels() + 3 * 38, deep.GetPixels() + 3 * 39), (Bytes{1, 1, 2}));
  CFrame wide;
  ASSERT_EQ(DecodeOrFatal(file, wide, 16), 37);
  uint16_t v;
  std::memcpy(&v, wide.GetPixels() + 2 * 38, 2);
  // The arguments go red, green, blue, the reverse of the byte order in the frame, so the source
  // bytes 1, 1, 2 of pixel (1, 1) become (2, 1, 1).
  EXPECT_EQ(v, PackColor565(2, 1, 1));

  // A 16-bit frame is written as 24-bit.
  CFrame sixteen;
  sixteen.Create(2, 1, 16);
  // Full red and full green in 5-6-5 bits. Each must widen to a full 255, not to 248 or 252, and
  // is written blue first.
  const uint16_t values[] = {0xF800, 0x07E0};
  std::memcpy(sixteen.GetPixels(), values, 4);
  ASSERT_TRUE(WriteTGAFile(sixteen, (dir / "s.tga").c_str(), FILE_DISK_ONLY));
  const Bytes s = ReadBytes(dir / "s.tga");
  EXPECT_EQ(s[16], 24);
  EXPECT_EQ(Bytes(s.begin() + 18, s.end()), (Bytes{0x00, 0, 0, 255, 0x00, 0, 255, 0}));
}

TEST_F(TGATest, RowOrderAndRawFiles) {
  // Raw 24-bit rows (0, 0, 1) then (0, 0, 2): bottom-up by default, top-down
  // with descriptor bit 0x20; other bits, the origin and the ID are skipped.
  for (uint8_t descriptor : {uint8_t{0x00}, uint8_t{0x20}, uint8_t{0x0F}, uint8_t{0x28}}) {
    // Both types get the same unpacked bytes and must give the same pixels, so type 9 at 24 bits
    // is read as raw rows here.
    for (uint8_t type : {uint8_t{2}, uint8_t{9}}) {
      Bytes file = Header(type, 1, 2, 24, descriptor, 3);
      file[8] = 7;  // x origin
      file.insert(file.end(), {'a', 'b', 'c', 0, 0, 1, 0, 0, 2});
      CFrame frame;
      ASSERT_EQ(DecodeOrFatal(file, frame, 24), 1);
      // Byte 2 is the red of the top frame row, byte 5 that of the bottom one. With 0x20 set they
      // are 1 and 2, otherwise 2 and 1, so the second is 3 - first in both cases.
      const uint8_t first = (descriptor & 0x20) ? 1 : 2;
      EXPECT_EQ(frame.GetPixels()[2], first) << int(descriptor);
      EXPECT_EQ(frame.GetPixels()[5], 3 - first);
    }
  }
}

TEST_F(TGATest, TwentyFourBitsIntoThirtyTwoMakeBlackClear) {
  Bytes file = Header(10, 4, 1, 24);
  // A run of two black pixels, then a raw pair. Alpha 0 needs all three colours to be zero: the
  // nearly black 0, 0, 1 still gets 255.
  file.insert(file.end(), {0x81, 0, 0, 0, 0x01, 0, 0, 1, 5, 6, 7});
  CFrame frame;
  ASSERT_EQ(DecodeOrFatal(file, frame, 32), 4);
  EXPECT_EQ(FrameBytes(frame), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 255, 5, 6, 7, 255}));
  EXPECT_EQ(frame.GetXOffset(), 0);
}

TEST_F(TGATest, DamagedDataIsOneFatalReportWithTheFrameRow) {
  // Four rows of width 2, bottom-up: file row i is frame row 3 - i. Each
  // damage is met in file row 2 (frame row 1): a run of three past the row
  // end, the file cut inside the row (run-length and raw), the raw file
  // one pixel short.
  auto rle = [](Bytes packets, size_t keep = SIZE_MAX) {
    Bytes file = Header(10, 2, 4, 24);
    file.insert(file.end(), packets.begin(), packets.begin() + std::min(keep, packets.size()));
    return file;
  };
  // Each row is one run of 4 bytes, so keeping 10 leaves two whole rows, the third packet's first
  // byte and one byte of its pixel.
  const Bytes good{0x81, 1, 1, 1, 0x81, 2, 2, 2, 0x81, 3, 3, 3, 0x81, 4, 4, 4};
  Bytes raw = Header(2, 2, 4, 24);
  // A raw row takes 2 * 3 = 6 bytes, 24 in all. Taking off 9 leaves two rows and one pixel; taking
  // off 12 leaves exactly two rows, so the third has no data at all.
  raw.resize(raw.size() + 2 * 4 * 3, 9);
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"packet past the row end", rle({0x81, 1, 1, 1, 0x81, 2, 2, 2, 0x82, 3, 3, 3, 0x81, 4, 4, 4})},
      {"run-length file cut in the row", rle(good, 10)},
      {"raw file cut in the row", Bytes(raw.begin(), raw.end() - 9)},
      {"raw file cut at the row start", Bytes(raw.begin(), raw.end() - 12)},
  };
  for (const Case& c : cases) {
    CFrame frame;
    const auto report = CaptureFatal([&] {
      CTGAFileIO reader;
      reader.Decode(frame, c.bytes.data(), c.bytes.size(), "Art/x.tga", 32);
    });
    EXPECT_TRUE(report.exited) << c.what;
    EXPECT_EQ(report.code, -1) << c.what;
    EXPECT_NE(report.caption.find("FATAL ERROR"), std::string::npos) << c.what;
    EXPECT_EQ(report.text, "The TGA you loaded 'Art/x.tga' is corrupt (line 1).") << c.what;
    // Two file rows were good before the damage, yet nothing of them may reach the caller's frame.
    EXPECT_EQ(frame.GetPixels(), nullptr) << c.what;
  }
  // The whole files read.
  CFrame whole;
  EXPECT_EQ(DecodeOrFatal(rle(good), whole), 2);
  EXPECT_EQ(DecodeOrFatal(raw, whole), 2);
}

// Where a picture may be missing, a damaged one is named once and does not
// load; the program goes on. Outside such a place it is fatal again.
TEST_F(TGATest, ADamagedPictureThatMayBeMissingIsNamedOnceAndLeftOut) {
  // The two rows are stored bottom-up, so the bad second one is frame row 0, which is the line
  // named in the report.
  Bytes file = Header(10, 2, 2, 24);
  file.insert(file.end(), {0x81, 1, 1, 1, 0x83, 2, 2, 2});  // the second row's run is too long
  WriteBytes(dir / "Advert.tga", file);
  std::unique_ptr<CFrameImageIO> reader(CreateFrameImageIO(dir.path().c_str(), "Advert", ".TGA"));
  ASSERT_NE(reader, nullptr);
  const std::string named =
      std::string("The TGA you loaded '") + reader->GetFileName().GetText() + "' is corrupt (line 0).";
  {
    // The permission lasts as long as this object, so the closing brace is what makes the last
    // load fatal again.
    CPictureMayBeMissing mayBeMissing;
    for (int load = 0; load < 2; ++load) {
      CFrame frame;
      const auto report = CaptureFatal([&] { EXPECT_FALSE(reader->LoadFrame(frame, nullptr, FILE_DISK_ONLY)); });
      EXPECT_FALSE(report.exited) << load;
      EXPECT_EQ(frame.GetPixels(), nullptr) << load;
      // Named the first time only.
      if (load == 0)
        EXPECT_NE(report.text.find(named), std::string::npos) << report.text;
      else
        EXPECT_EQ(report.text, "");
    }
  }
  CFrame frame;
  EXPECT_TRUE(CaptureFatal([&] { reader->LoadFrame(frame, nullptr, FILE_DISK_ONLY); }).exited);
}

TEST_F(TGATest, DamagedFilesFailCleanly) {
  CFrame source;
  MakeNumbered32(source, 9, 4);
  std::memset(source.GetPixels() + 4 * 9, 0x30, 4 * 9);
  ASSERT_TRUE(WriteTGAFile(source, (dir / "good.tga").c_str(), FILE_DISK_ONLY));
  const Bytes good = ReadBytes(dir / "good.tga");
  Bytes raw = Header(2, 9, 4, 32);
  raw.insert(raw.end(), source.GetPixels(), source.GetPixels() + 9 * 4 * 4);

  // Every truncation of both forms changes nothing in the frame: a short
  // header is refused, short data is the damage report.
  for (const Bytes* whole : {&good, static_cast<const Bytes*>(&raw)}) {
    for (size_t n = 0; n < whole->size(); ++n) {
      const Bytes cut(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(n));
      CFrame frame;
      // The frame starts with a size of its own: had a failed decode created it anew, its width
      // would be 9 and not 2.
      frame.Create(2, 2, 24);
      EXPECT_EQ(DecodeOrFatal(cut, frame), n < kTGAHeaderSize ? 0 : -2) << n;
      EXPECT_EQ(frame.GetWidth(), 2) << n;
    }
  }

  // Headers that claim more than the data holds (damage), odd depths and
  // types (refused).
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t answer;
  } cases[] = {
      {"huge run-length image", Header(10, 65535, 65535, 32), -2},
      {"huge raw image", [] { Bytes b = Header(2, 65535, 65535, 24); b.resize(4096); return b; }(), -2},
      {"ID past the end", [] { Bytes b = Header(2, 1, 1, 24, 0, 200); b.resize(30); return b; }(), -2},
      {"16-bit pixels", [] { Bytes b = Header(2, 1, 1, 16); b.resize(20); return b; }(), 0},
      {"colour-mapped", [] { Bytes b = Header(1, 1, 1, 24); b.resize(21); return b; }(), 0},
      {"zero width", [] { Bytes b = Header(2, 0, 5, 24); b.resize(40); return b; }(), 0},
  };
  // The ID case claims 18 + 200 bytes and has 30. The huge images would take over 12 and 17
  // billion bytes of pixels, more than 32 bits can count, and must be reported without a frame
  // being created.
  for (const Case& c : cases) {
    CFrame frame;
    EXPECT_EQ(DecodeOrFatal(c.bytes, frame), c.answer) << c.what;
    EXPECT_EQ(frame.GetPixels(), nullptr) << c.what;
  }

  // Seeded byte changes and noise: an image, a refusal or the overrun
  // report, never a read outside the bytes.
  std::mt19937 rng(3003);
  int decoded = 0, fatal = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes bytes = round % 2 ? good : raw;
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < changes; ++i) bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
    // Multiples of ten are even, so only raw files are shortened as well; the new length may be 0.
    if (round % 10 == 0) bytes.resize(rng() % bytes.size());
    CFrame frame;
    // Odd rounds decode the packed file to 32 bits, even rounds the raw one to 24.
    const int32_t result = DecodeOrFatal(bytes, frame, 24 + 8 * (round % 2));
    if (result > 0) {
      ++decoded;
      EXPECT_NE(frame.GetPixels(), nullptr);
    }
    if (result == -2) ++fatal;
  }
  // These guard the loop itself: without both outcomes it would no longer test what it is for.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(fatal, 0);
}

TEST_F(TGATest, LoadRewritesAnUncompressedFileBesideItself) {
  CFrame source;
  MakeNumbered32(source, 6, 3);
  Bytes raw = Header(2, 6, 3, 32, 0x20);
  raw.insert(raw.end(), source.GetPixels(), source.GetPixels() + 6 * 3 * 4);
  WriteBytes(dir / "Plain.tga", raw);

  // The name is found although its case differs from the file's. The caller owns the reader it
  // gets, hence the unique_ptr below.
  CFrameImageIO* reader = FindFrameImageFile(dir.path().c_str(), "plain", 0);
  ASSERT_NE(reader, nullptr);
  std::unique_ptr<CFrameImageIO> owned(reader);
  EmptyChain chain;
  CFrame frame;
  ASSERT_TRUE(reader->LoadFrame(frame, &chain.head, 0));
  EXPECT_EQ(FrameBytes(frame), FrameBytes(source));
  const Bytes rewritten = ReadBytes(dir / "Plain.tga");
  ASSERT_GE(rewritten.size(), 18u);
  // Byte 2 is the image type. It was written as 2 and is now 10, so the load itself packed the
  // file.
  EXPECT_EQ(rewritten[2], 10);
  EXPECT_FALSE(dir.Exists("Plain.tga.~new"));
  EXPECT_FALSE(reader->NeedsCompressedResave(reader->GetFileName().GetText(), 0));

  // The next load reads the run-length file as it is.
  CFrame again;
  ASSERT_TRUE(reader->LoadFrame(again, &chain.head, 0));
  EXPECT_EQ(FrameBytes(again), FrameBytes(source));
  EXPECT_EQ(ReadBytes(dir / "Plain.tga"), rewritten);

  // A file that is not a TGA fails the load and leaves the frame's pixels.
  WriteBytes(dir / "Bad.tga", Bytes{1, 2, 3});
  std::unique_ptr<CFrameImageIO> bad(CreateFrameImageIO(dir.path().c_str(), "Bad", ".tga"));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(std::string(bad->GetFileName().GetText()), dir / "Bad.TGA");
  EXPECT_FALSE(bad->LoadFrame(again, &chain.head, 0));
  EXPECT_EQ(FrameBytes(again), FrameBytes(source));
  EXPECT_EQ(ReadBytes(dir / "Bad.tga"), (Bytes{1, 2, 3}));
}

// With a player's folder laid over the game, no load rewrites a picture:
// the player's uncompressed copy over an installed one is used as it is
// and left byte for byte, and an installed one is not copied, packed, into
// the player's folder.
TEST_F(TGATest, NoPictureIsRewrittenWhileAPlayersFolderIsLaidOver) {
  testsupport::TempDir game, player;
  CFrame installedPicture, playersPicture;
  MakeNumbered32(installedPicture, 4, 2);
  MakeNumbered32(playersPicture, 6, 3);
  auto raw32 = [](const CFrame& frame) {
    Bytes bytes =
        Header(2, static_cast<uint16_t>(frame.GetWidth()), static_cast<uint16_t>(frame.GetHeight()), 32, 0x28);
    bytes.insert(bytes.end(), frame.GetPixels(), frame.GetPixels() + frame.GetWidth() * frame.GetHeight() * 4);
    return bytes;
  };
  const Bytes installedBytes = raw32(installedPicture);
  const Bytes playersBytes = raw32(playersPicture);
  // Splash lies in both folders, Plain only in the game's. The pictures are 4 by 2 and 6 by 3, so
  // the decoded bytes tell which copy was loaded.
  WriteBytes(game / "Splash.tga", installedBytes);
  WriteBytes(game / "Plain.tga", installedBytes);
  WriteBytes(player / "Splash.tga", playersBytes);
  ASSERT_TRUE(platform::SetWriteOverlay(game.path(), player.path()));
  struct Case {
    const char* name;
    const CFrame& drawn;
  };
  for (const Case& c : {Case{"Splash", playersPicture}, Case{"Plain", installedPicture}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CFrameImageIO> reader(FindFrameImageFile(game.path().c_str(), c.name, 0));
    ASSERT_NE(reader, nullptr);
    EmptyChain chain;
    CFrame frame;
    ASSERT_TRUE(reader->LoadFrame(frame, &chain.head, 0));
    EXPECT_EQ(FrameBytes(frame), FrameBytes(c.drawn));
  }
  // The overlay is set and cleared by free functions and is not tied to an object, so it has to be
  // taken off by hand once the loads are done.
  platform::ClearWriteOverlay();
  EXPECT_EQ(ReadBytes(player / "Splash.tga"), playersBytes);
  EXPECT_EQ(ReadBytes(game / "Splash.tga"), installedBytes);
  EXPECT_EQ(ReadBytes(game / "Plain.tga"), installedBytes);
  EXPECT_FALSE(player.Exists("Plain.tga"));
  EXPECT_FALSE(player.Exists("Splash.tga.~new"));
}

TEST_F(TGATest, FindingImageFiles) {
  // This has to come before the second reader is registered below, which raises the count.
  EXPECT_EQ(GetFrameImageIOCount(), 1);
  EXPECT_STREQ(GetFrameImageIOExtension(0), ".TGA");
  EXPECT_EQ(FindFrameImageFile(dir.path().c_str(), "missing", 0), nullptr);
  EXPECT_EQ(CreateFrameImageIO(nullptr, "x", ".PNG"), nullptr);

  // A second reader whose extension also exists for the name is fatal.
  class CFakeIO : public CTGAFileIO {
   public:
    const char* GetExtension() const override { return ".RLA"; }
  };
  WriteBytes(dir / "Twice.tga", Bytes{0});
  WriteBytes(dir / "Twice.rla", Bytes{0});
  EXPECT_EQ(RegisterFrameImageIO(new CFakeIO), 2);
  const auto report = CaptureFatal([&] { delete FindFrameImageFile(dir.path().c_str(), "Twice", 0); });
  EXPECT_TRUE(report.exited);
  EXPECT_NE(report.caption.find("Fatal Error loading a frame"), std::string::npos);
  // The text is compared whole, so its wording, spelling included, must stay the same here and in
  // the program.
  EXPECT_EQ(report.text, "\"" + (dir / "Twice.TGA") +
                             "\" has more than one image file of the same name saved in the same directior.  The game "
                             "cannont tell which one you want.  Please delete or more one of them.");
}

TEST_F(TGATest, ReadsFilesOfAnotherTool) {
  // Pillow writes a run-length 32-bit TGA (top-down, with an alpha-bit
  // count) and a raw 24-bit one; both must read back as written.
  std::string python;
  for (const char* candidate : {"/usr/bin/python3", "python3"})
    if (std::system((std::string(candidate) + " -c 'import PIL' >/dev/null 2>&1").c_str()) == 0) {
      python = candidate;
      break;
    }
  if (python.empty()) GTEST_SKIP() << "Python Pillow (python3-pil) is not installed";
  const std::string script = dir / "make.py";
  // The unnamed stream is closed at the end of this statement, so the script is on disk before
  // Python starts.
  std::ofstream(script) << "import sys\n"
                           "from PIL import Image\n"
                           "im = Image.new('RGBA', (5, 3))\n"
                           "for y in range(3):\n"
                           "  for x in range(5):\n"
                           "    im.putpixel((x, y), (10 * x, 20 * y, 7, 255 if x != 2 else 9))\n"
                           "im.save(sys.argv[1] + '/rle.tga', compression='tga_rle')\n"
                           "im.convert('RGB').save(sys.argv[1] + '/raw.tga')\n";
  ASSERT_EQ(std::system((python + " " + script + " " + dir.path()).c_str()), 0);
  for (const char* name : {"rle.tga", "raw.tga"}) {
    const Bytes file = ReadBytes(dir / name);
    CFrame frame;
    ASSERT_EQ(DecodeOrFatal(file, frame, 32), 5) << name;
    // The raw file lost its alpha in the conversion to RGB, so all its pixels come back at 255.
    // Blue is 7 everywhere, so none is black and made clear.
    const bool alpha = std::string(name) == "rle.tga";
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const uint8_t* p = frame.GetPixels() + 4 * (y * 5 + x);
        EXPECT_EQ(Bytes(p, p + 4), (Bytes{7, static_cast<uint8_t>(20 * y), static_cast<uint8_t>(10 * x),
                                          static_cast<uint8_t>(alpha && x == 2 ? 9 : 255)}))
            << name << " " << x << "," << y;
      }
  }
}

TEST_F(TGATest, AWriteProtectedUncompressedFileIsFatal) {
  Bytes raw = Header(2, 1, 1, 24);
  raw.insert(raw.end(), {1, 2, 3});
  WriteBytes(dir / "Locked.tga", raw);
  // Loading an uncompressed file normally rewrites it packed; the protection, set before the load,
  // turns that into a fatal report.
  ASSERT_TRUE(SetReadOnlyFile((dir / "Locked.tga").c_str(), true));
  std::unique_ptr<CFrameImageIO> reader(CreateFrameImageIO(dir.path().c_str(), "Locked", ".TGA"));
  EmptyChain chain;
  CFrame frame;
  const auto report = CaptureFatal([&] { reader->LoadFrame(frame, &chain.head, 0); });
  EXPECT_TRUE(report.exited);
  EXPECT_NE(report.caption.find("Fatal Error loading a frame"), std::string::npos);
  EXPECT_EQ(report.text, "'" + (dir / "Locked.TGA") +
                             "' is an uncompressed TGA and is write protected.  The game automatically creates "
                             "compressed TGAs when it finds uncompressed ones.  This TGA was checked into source safe "
                             "without being run in the game.  You need to check it out and re-run the game.");
  // Taken off before the fixture's folder goes, since Windows refuses to delete a read-only file.
  SetReadOnlyFile((dir / "Locked.tga").c_str(), false);
  EXPECT_EQ(ReadBytes(dir / "Locked.tga"), raw);
}
