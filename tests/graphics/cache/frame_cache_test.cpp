#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/file_hook.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/system/loading_messages.h"
#include "foundation/text/string.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/cache_record.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/images/jpeg_io.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/standalone_frame.h"
#include "platform/filesystem/fs.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::CaptureFatal;

std::vector<std::string>& Printed() {
  static std::vector<std::string> s_Lines;
  return s_Lines;
}

int32_t RecordMessage(const char* text, bool, int32_t) {
  Printed().push_back(text);
  return 0;
}

// Bytes written to a memory file by `write`.
template <class Write>
Bytes MemoryBytes(Write write) {
  CFile file;
  file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  write(file);
  file.Seek(0);
  Bytes bytes(static_cast<size_t>(file.GetSize()));
  if (!bytes.empty()) file.Read(bytes.data(), bytes.size());
  return bytes;
}

// A memory file holding a copy of the bytes (the file owns it).
void OpenBytes(CFile& file, const Bytes& bytes) {
  auto* block = new uint8_t[bytes.size() + 1];
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  file.Attach(std::make_unique<CMemoryStream>(block, static_cast<uint32_t>(bytes.size()), true), FILE_READ);
}

// A plain disk-like stream: not in memory, so the body is copied.
class PlainStream : public CMemoryStream {
 public:
  using CMemoryStream::CMemoryStream;
  bool IsMemory() const override { return false; }
  const uint8_t* GetReadPointer(size_t) override { return nullptr; }
};

void OpenPlainBytes(CFile& file, const Bytes& bytes) {
  auto* block = new uint8_t[bytes.size() + 1];
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  file.Attach(std::make_unique<PlainStream>(block, static_cast<uint32_t>(bytes.size()), true), FILE_READ);
}

Bytes PixelBytes(const CFrame& frame) {
  const size_t size = static_cast<size_t>(frame.GetWidth()) * frame.GetHeight() * frame.GetBytesPerPixel();
  return Bytes(frame.GetPixels(), frame.GetPixels() + size);
}

void Fill(CFrame& frame, uint32_t seed) {
  std::mt19937 random(seed);
  const size_t size = static_cast<size_t>(frame.GetWidth()) * frame.GetHeight() * frame.GetBytesPerPixel();
  for (size_t i = 0; i < size; ++i) frame.GetPixels()[i] = static_cast<uint8_t>(random());
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A run-length 16-bit frame of width 3, height 2 with a main stream, stream
// 4 and its alpha plane in stream 3, laid out as the coder lays them out.
// Main: row 0 a literal run of three, row 1 a skip of three. Stream 4:
// row 0 a literal run of two and a repeat run of one (three plane bytes),
// row 1 a literal pixel and a skip of two (one plane byte). Every block's
// length is a multiple of 4, so an in-memory body lends all of them.
void MakeStreamFrame(CFrame& frame) {
  frame.FreeStorage();
  frame.SetSize(3, 2);
  frame.SetFormatFlags(kFrame16Bit | kFrameKindRle16);
  auto* main = new uint8_t[12]{12, 0, 0, 0, 0x43, 1, 0, 2, 0, 3, 0, 0x83};
  auto* rows = new int32_t[2]{4, 11};
  frame.SetBuffers(0, main, rows);
  auto* soft = new uint8_t[16]{16, 0, 0, 0, 0x42, 7, 0, 8, 0, 0x01, 9, 0, 0x41, 5, 0, 0x82};
  auto* softRows = new int32_t[2]{4, 12};
  frame.SetBuffers(4, soft, softRows);
  auto* plane = new uint8_t[8]{8, 0, 0, 0, 100, 110, 120, 130};
  auto* planeRows = new int32_t[2]{4, 7};
  frame.SetBuffers(3, plane, planeRows);
  frame.SetOffset(-5, 7);
}
// Where the blocks of MakeStreamFrame's body start: main, stream 3, 4.
constexpr size_t kMainAt = 36, kPlaneAt = kMainAt + 12 + 8, kSoftAt = kPlaneAt + 8 + 8;

class FrameCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    if (GetBlitTypeList().GetCount() == 0)
      for (const char* name : kRegisteredBlitTypeNames) GetBlitTypeList().Add(name, nullptr);
    savedBase.AssignText(GetBaseFolder());
    SetBaseFolder(dir.path().c_str());
    SetScreenBitDepth(16);
    SetFrameCompression(true);
    SetFrameJPEGDisabled(false);
    Printed().clear();
    CLoadingMessages::SetPrinter(&RecordMessage);
    AddFrameFilter(&chain, kFilterBitDepth);
  }
  void TearDown() override {
    CLoadingMessages::SetPrinter(nullptr);
    // The folder is removed with the test; later tests resolve names from
    // the base folder they started with.
    SetBaseFolder(savedBase.GetText());
  }
  CString savedBase;

  // Resources/<name>.tga: a 32-bit image whose pixel (x, y) is
  // (x * 20, y * 30, 100 + x, 255).
  void WriteSource(const char* name, int32_t width = 5, int32_t height = 3) {
    CFrame image;
    image.Create(width, height, 32);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        uint8_t* p = image.GetPixels() + 4 * (y * width + x);
        p[0] = static_cast<uint8_t>(x * 20);
        p[1] = static_cast<uint8_t>(y * 30);
        p[2] = static_cast<uint8_t>(100 + x);
        p[3] = 255;
      }
    CreateFolder("Resources", 0);
    CTGAFileIO writer;
    ASSERT_TRUE(writer.Save(image, (std::string("Resources/") + name + ".tga").c_str(), 0));
  }

  bool Load(CFrame& frame, const char* name = "Ball") { return frame.Load("Resources", name, &chain, true, 0); }
  int Builds() const {
    int count = 0;
    for (const auto& line : Printed()) count += line == "Building Frame \"Ball\" from Source File";
    return count;
  }
  void SetTime(const char* name, uint64_t time) { ASSERT_TRUE(SetFileTimeByName(name, time, 0, kSetWriteTime)); }
  uint64_t Time(const char* name) { return GetFileTimeByName(name, 0, kFileTimeLastWrite); }

  static constexpr const char* kBody = "Cache/Resources/-Ball.frm16";
  static constexpr const char* kCompressed = "Cache/Resources/Ball.Frame";

  testsupport::TempDir dir;
  FrameFilter chain{kFilterHead};
};

}  // namespace

TEST_F(FrameCacheTest, FrameBodiesRoundTrip) {
  // A plain 8-bit 4 x 2 frame: header, 8 pixel bytes, 2 row offsets.
  CFrame small;
  small.Create(4, 2, 8);
  Fill(small, 1);
  small.SetOffset(3, -2);
  const Bytes body = MemoryBytes([&](CFile& file) { EXPECT_TRUE(WriteFrameBody(small, file)); });
  ASSERT_EQ(body.size(), 52u);
  EXPECT_EQ(body[0], '5');
  EXPECT_EQ(body[1], 8);
  EXPECT_EQ(body[2], 0xFD);  // hot spot x: -3
  EXPECT_EQ(body[4], 2);     // hot spot y: 2

  struct Case {
    const char* what;
    int32_t depth;
  };
  for (const Case& c : {Case{"8-bit", 8}, Case{"16-bit", 16}, Case{"24-bit", 24}, Case{"32-bit", 32}}) {
    CFrame frame;
    frame.Create(7, 5, c.depth);
    Fill(frame, static_cast<uint32_t>(c.depth));
    frame.SetOffset(-4, 9);
    const Bytes bytes = MemoryBytes([&](CFile& file) { WriteFrameBody(frame, file); });
    for (bool inMemory : {false, true}) {
      CFile file;
      inMemory ? OpenBytes(file, bytes) : OpenPlainBytes(file, bytes);
      CFrame back;
      ASSERT_TRUE(ReadFrameBody(back, file)) << c.what;
      EXPECT_EQ(back.GetBitDepth(), c.depth) << c.what;
      EXPECT_EQ(back.GetXOffset(), -4);
      EXPECT_EQ(back.GetYOffset(), 9);
      EXPECT_EQ(PixelBytes(back), PixelBytes(frame)) << c.what;
      EXPECT_EQ(back.GetRowOffsets()[4], 4 * 7);
      // Only an in-memory file with aligned tables lends its bytes.
      const bool aligned = (36 + 7 * 5 * c.depth / 8) % 4 == 0;
      EXPECT_EQ((back.GetFormatFlags() & kFrameBorrowed) != 0, inMemory && aligned) << c.what;
    }
  }

  // Streams: sizes are the length words; the borrowed main stream points
  // into the file's bytes.
  CFrame coded;
  MakeStreamFrame(coded);
  const Bytes bytes = MemoryBytes([&](CFile& file) { WriteFrameBody(coded, file); });
  ASSERT_EQ(bytes.size(), kSoftAt + 16 + 8);
  for (bool inMemory : {false, true}) {
    CFile file;
    inMemory ? OpenBytes(file, bytes) : OpenPlainBytes(file, bytes);
    CFrame back;
    ASSERT_TRUE(ReadFrameBody(back, file));
    EXPECT_EQ(back.GetStream4()[5], 7);
    EXPECT_EQ(back.GetStream4RowOffsets()[1], 12);
    EXPECT_EQ(back.GetStream3()[6], 120);
  }
  CFile file;
  OpenBytes(file, bytes);
  CFrame back;
  ASSERT_TRUE(ReadFrameBody(back, file));
  EXPECT_EQ(back.GetFormatFlags(), kFrame16Bit | kFrameKindRle16 | kFrameBorrowed);
  EXPECT_EQ(back.GetPixels()[4], 0x43);
  EXPECT_EQ(back.GetXOffset(), -5);
  back.FreeStorage();  // before the file's bytes go
}

TEST_F(FrameCacheTest, DamagedFrameBodiesAreRefused) {
  CFrame plain;
  plain.Create(4, 3, 16);
  Fill(plain, 5);
  const Bytes good = MemoryBytes([&](CFile& file) { WriteFrameBody(plain, file); });
  CFrame coded;
  MakeStreamFrame(coded);
  const Bytes goodCoded = MemoryBytes([&](CFile& file) { WriteFrameBody(coded, file); });

  struct Case {
    const char* what;
    const Bytes* base;
    size_t at;  // a 32-bit field to change, or SIZE_MAX
    uint32_t value;
    size_t keep;  // bytes kept, or SIZE_MAX
  };
  const size_t all = SIZE_MAX;
  const Case cases[] = {
      {"version", &good, all, 0, all},
      {"header cut", &good, all, 0, 20},
      {"pixels cut", &good, all, 0, 36 + 10},
      {"row table cut", &good, all, 0, good.size() - 1},
      {"plain size not a whole number of rows", &good, 16, 4 * 3 * 2 - 2, all},
      {"plain size below width x height", &good, 16, 3 * 3 * 2, all},
      {"plain frame with a stream", &good, 20, 4, all},
      {"no depth bit", &good, 12, 0, all},
      {"two depth bits", &good, 12, kFrame16Bit | kFrame32Bit, all},
      {"kind 6", &good, 12, kFrame16Bit | 6, all},
      {"width beyond the rows", &good, 4, 0xFFFF0000u, all},  // hot spot y 0, width 0xFFFF
      {"row past the pixels", &good, 36 + 24 + 8, 9, all},
      {"negative row", &good, 36 + 24 + 4, 0xFFFFFFFFu, all},
      {"no pixels", &good, 16, 0, all},
      {"stream length word", &goodCoded, kMainAt, 15, all},
      {"stream row past its end", &goodCoded, kMainAt + 12 + 4, 17, all},
      {"stream row in its length word", &goodCoded, kMainAt + 12, 2, all},
      {"stream size beyond the file", &goodCoded, 32, 9000, all},
      // The streams' codes: each row covers the width exactly and starts
      // where the row before it ended.
      {"stream row inside the row before", &goodCoded, kMainAt + 12 + 4, 9, all},
      {"stream row one byte late", &goodCoded, kSoftAt + 16 + 4, 13, all},
      {"literal run past the width", &goodCoded, all, 0x44, all},
      {"skip short of the width", &goodCoded, all, 0x82, all},
      {"code of no pixels", &goodCoded, all, 0x80, all},
      {"plane row of the wrong length", &goodCoded, kPlaneAt + 8 + 4, 6, all},
      {"plane without its stream", &goodCoded, 32, 0, all},
  };
  for (const Case& c : cases) {
    Bytes bytes = *c.base;
    if (c.at != all) Put32(bytes, c.at, c.value);
    // A changed code: the first of the main stream's rows, or its last.
    if (c.at == all && c.value == 0x44) bytes[kMainAt + 4] = 0x44;
    if (c.at == all && (c.value == 0x82 || c.value == 0x80)) bytes[kMainAt + 11] = static_cast<uint8_t>(c.value);
    if (std::strcmp(c.what, "version") == 0) bytes[0] = '4';
    if (c.keep != all) bytes.resize(c.keep);
    for (bool inMemory : {false, true}) {
      CFile file;
      inMemory ? OpenBytes(file, bytes) : OpenPlainBytes(file, bytes);
      CFrame frame;
      frame.Create(2, 2, 8);
      EXPECT_FALSE(ReadFrameBody(frame, file)) << c.what << (inMemory ? " (memory)" : "");
      EXPECT_EQ(frame.GetPixels(), nullptr) << c.what;
    }
  }

  // A size above 16,000,000 is the fatal report.
  Bytes huge = good;
  Put32(huge, 24, 16000001);
  CFile file;
  OpenBytes(file, huge);
  CFrame frame;
  const auto report = CaptureFatal([&] { ReadFrameBody(frame, file); });
  EXPECT_TRUE(report.exited);
  EXPECT_NE(report.caption.find("Fatal Error loading a frame"), std::string::npos);
  EXPECT_EQ(report.text, "The *.frm file is corrupt, change the FRAME_FILE_VERSION number.");
}

TEST_F(FrameCacheTest, SeededDamageOfFrameBodies) {
  CFrame plain;
  plain.Create(9, 4, 24);
  Fill(plain, 9);
  CFrame coded;
  MakeStreamFrame(coded);
  const Bytes bases[] = {MemoryBytes([&](CFile& file) { WriteFrameBody(plain, file); }),
                         MemoryBytes([&](CFile& file) { WriteFrameBody(coded, file); })};
  std::mt19937 random(31);
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes bytes = bases[round % 2];
    switch (random() % 3) {
      case 0: bytes.resize(random() % bytes.size()); break;
      case 1:
        for (int k = 0; k < 1 + static_cast<int>(random() % 4); ++k)
          bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        break;
      default:
        for (size_t i = 36; i < bytes.size(); ++i)
          if (random() % 8 == 0) bytes[i] = static_cast<uint8_t>(random());
        bytes[1 + random() % 35] ^= static_cast<uint8_t>(1u << (random() % 8));
        break;
    }
    for (bool inMemory : {false, true}) {
      CFile file;
      inMemory ? OpenBytes(file, bytes) : OpenPlainBytes(file, bytes);
      CFrame frame;
      bool ok = false;
      const auto report = CaptureFatal([&] { ok = ReadFrameBody(frame, file); });
      if (report.exited) {
        EXPECT_NE(report.caption.find("Fatal Error loading a frame"), std::string::npos);
        continue;
      }
      if (!ok) {
        ++refused;
        EXPECT_EQ(frame.GetPixels(), nullptr);
        continue;
      }
      // What reads is usable: every row of every block lies in its block.
      const int32_t* rows = frame.GetRowOffsets();
      ASSERT_NE(rows, nullptr);
      if (!IsRunLengthKind(frame.GetFormatFlags())) {
        for (int32_t y = 0; y < frame.GetHeight(); ++y) {
          const uint8_t* row = frame.GetPixels() + static_cast<size_t>(rows[y]) * frame.GetBytesPerPixel();
          volatile uint8_t last = row[frame.GetWidth() * frame.GetBytesPerPixel() - 1];
          (void)last;
        }
      }
      frame.FreeStorage();
    }
  }
  EXPECT_GT(refused, 100);
}

TEST_F(FrameCacheTest, PackedImages) {
  // Delta coding.
  uint8_t plane[] = {10, 12, 11};
  DeltaEncodePlane(plane, 3);
  EXPECT_EQ(Bytes(plane, plane + 3), (Bytes{10, 2, 255}));
  DeltaDecodePlane(plane, 3);
  EXPECT_EQ(Bytes(plane, plane + 3), (Bytes{10, 12, 11}));

  // The choice rule: lossy only when it saves more than about 5 % and 200 bytes.
  const struct {
    uint32_t lossless, lossy;
    bool lossyWins;
  } choices[] = {{1200, 950, false}, {1210, 950, false}, {1211, 950, true}, {1300, 950, true}, {200, 0, false},
                 {211, 0, true}};
  for (const auto& c : choices)
    EXPECT_EQ(PrefersLossyPackedImage(c.lossless, c.lossy), c.lossyWins) << c.lossless << " " << c.lossy;

  // Lossless round trip, and the lossless form whatever the switches say
  // while no outside converter makes the JPEG.
  CFrame image;
  image.Create(13, 6, 32);
  Fill(image, 3);
  for (bool jpegDisabled : {false, true}) {
    SetFrameJPEGDisabled(jpegDisabled);
    const Bytes bytes = MemoryBytes([&](CFile& file) { EXPECT_TRUE(WritePackedImage(image, file, 65, false)); });
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], 1);
    CFile file;
    OpenBytes(file, bytes);
    CFrame back;
    ASSERT_TRUE(ReadPackedImage(back, file));
    EXPECT_EQ(back.GetBitDepth(), 32);
    EXPECT_EQ(back.GetWidth(), 13);
    EXPECT_EQ(PixelBytes(back), PixelBytes(image));
  }
}

TEST_F(FrameCacheTest, PackedImageReaderChecksItsSizes) {
  // A lossy image made by hand: the JPEG colours and the alpha plane.
  const int32_t w = 8;
  const int32_t h = 4;
  Bytes rgb(static_cast<size_t>(w) * h * 3, 128);
  Bytes alpha(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<uint8_t>(i * 7);
  auto lossy = [&](size_t alphaSize) {
    return MemoryBytes([&](CFile& file) {
      file.WriteByte(0);
      file.WriteInt32(0);
      ASSERT_TRUE(WriteJPEGData(file, rgb.data(), w, h, 90));
      const int32_t end = file.Tell();
      file.Seek(1);
      file.WriteInt32(end - 1);
      file.Seek(end);
      Bytes plane(alpha.begin(), alpha.begin() + static_cast<long>(std::min(alphaSize, alpha.size())));
      plane.resize(alphaSize);
      DeltaEncodePlane(plane.data(), plane.size());
      WriteCompressedBlock(file, plane.data(), static_cast<uint32_t>(plane.size()), 9);
    });
  };
  {
    CFile file;
    OpenBytes(file, lossy(alpha.size()));
    CFrame back;
    ASSERT_TRUE(ReadPackedImage(back, file));
    ASSERT_EQ(back.GetBitDepth(), 32);
    ASSERT_EQ(back.GetWidth(), w);
    for (size_t i = 0; i < alpha.size(); ++i) ASSERT_EQ(back.GetPixels()[4 * i + 3], alpha[i]) << i;
    EXPECT_NEAR(back.GetPixels()[0], 128, 3);
  }
  auto lossless = [&](int32_t width, int32_t height, uint32_t size) {
    return MemoryBytes([&](CFile& file) {
      file.WriteByte(1);
      Bytes planes(size, 9);
      WriteCompressedBlock(file, planes.data(), size, 9);
      file.WriteInt32(width).WriteInt32(height);
    });
  };
  const struct {
    const char* what;
    Bytes bytes;
  } bad[] = {
      {"alpha plane short", lossy(alpha.size() - 1)},
      {"alpha plane long", lossy(alpha.size() + 5)},
      {"colour block short", lossless(4, 4, 4 * 4 * 4 - 4)},
      {"colour block long", lossless(4, 4, 4 * 4 * 4 + 4)},
      {"negative width", lossless(-4, -4, 64)},
      {"width past 65535", lossless(65536 * 4, 1, 64)},
      {"size missing", [&] { Bytes b = lossless(4, 4, 64); b.resize(b.size() - 5); return b; }()},
      {"jpeg length past the end", [&] { Bytes b = lossy(alpha.size()); Put32(b, 1, 100000); return b; }()},
      {"empty", {}},
  };
  for (const auto& c : bad) {
    CFile file;
    OpenBytes(file, c.bytes);
    CFrame back;
    EXPECT_FALSE(ReadPackedImage(back, file)) << c.what;
  }
}

TEST_F(FrameCacheTest, CacheNames) {
  const struct {
    int32_t depth;
    bool compression;
    bool cacheFolder;
    const char* name;
    const char* path;
    bool answer;
  } cases[] = {
      {8, true, true, "Ball", "Cache/Resources/Ball.frm", true},
      {16, true, true, "Ball", "Cache/Resources/-Ball.frm16", true},
      {16, false, true, "Ball", "Cache/Resources/Ball.frm16", true},
      {16, true, false, "Sub/Ball", "Resources/-Sub/Ball.frm16", true},
      {16, true, true, "Sub/Ball", "Cache/Resources/-Sub/Ball.frm16", true},
      {24, true, true, "Sub/Ball", "Cache/Resources/Sub/-Ball.frm24", true},
      {24, false, false, "Ball", "Resources/-Ball.frm24", true},
      {32, true, true, "Sub/Ball", "Cache/Resources/Sub/-Ball.frm32", false},
      {12, true, true, "Ball", "unchanged", true},
  };
  for (const auto& c : cases) {
    SetFrameCompression(c.compression);
    FrameFilter head(kFilterHead);
    head.SetTargetBitDepth(c.depth);
    CString path("unchanged");
    EXPECT_EQ(BuildFrameCachePath(path, "Resources", c.name, &head, c.cacheFolder), c.answer) << c.path;
    EXPECT_STREQ(path.GetText(), c.path);
  }
  // Without a chain: the screen depth.
  SetFrameCompression(true);
  CString path;
  BuildFrameCachePath(path, "Resources", "Ball", nullptr, true);
  EXPECT_STREQ(path.GetText(), "Cache/Resources/-Ball.frm16");
  EXPECT_STREQ(GetFrameCompressedCachePath("Resources", "Sub/Ball").GetText(), "Cache/Resources/Sub/Ball.Frame");
}

TEST_F(FrameCacheTest, SwitchesFromTheCommandLine) {
  ReadFrameCacheSwitches("game.exe /Windowed");
  EXPECT_TRUE(IsFrameCompressionOn());
  EXPECT_FALSE(IsFrameJPEGDisabled());
  ReadFrameCacheSwitches("game.exe /NoCompression");
  EXPECT_FALSE(IsFrameCompressionOn());
  EXPECT_FALSE(IsFrameJPEGDisabled());
  ReadFrameCacheSwitches("game.exe /NoJPEG");
  EXPECT_TRUE(IsFrameJPEGDisabled());
  SetFrameJPEGDisabled(false);
  dir.WriteFile("Artist.txt", "");
  ReadFrameCacheSwitches("");
  EXPECT_TRUE(IsFrameJPEGDisabled());
}

TEST_F(FrameCacheTest, LoadBuildsThenReadsTheCache) {
  WriteSource("Ball");
  CFrame first;
  ASSERT_TRUE(Load(first));
  EXPECT_EQ(Builds(), 1);
  EXPECT_TRUE(dir.Exists(kBody));
  EXPECT_TRUE(dir.Exists(kCompressed));
  ASSERT_EQ(first.GetBitDepth(), 16);
  ASSERT_EQ(first.GetWidth(), 5);
  // Pixel (2, 1) of the source, packed 5-6-5.
  uint16_t pixel;
  std::memcpy(&pixel, first.GetPixels() + 2 * (first.GetRowOffsets()[1] + 2), 2);
  EXPECT_EQ(pixel, PackColor565(102, 30, 40));

  // The body differs in time from the ".Frame": rebuilt from it once, then
  // read as it is.
  CFrame second;
  ASSERT_TRUE(Load(second));
  EXPECT_EQ(Builds(), 1);
  EXPECT_EQ(Time(kBody), Time(kCompressed));
  EXPECT_EQ(PixelBytes(second), PixelBytes(first));
  CFrame third;
  ASSERT_TRUE(Load(third));
  EXPECT_EQ(Builds(), 1);
  EXPECT_EQ(PixelBytes(third), PixelBytes(first));

  // The body got its record when it took the ".Frame" copy's time: a
  // source newer by its time alone keeps the body; a source of other
  // bytes, newer or of the body's very time, or a new side file rebuilds.
  ASSERT_TRUE(dir.Exists((std::string(kBody) + kCacheRecordExtension).c_str()));
  SetTime(kBody, Time("Resources/Ball.tga") - 50000000);
  ASSERT_TRUE(Load(third));
  EXPECT_EQ(Builds(), 1);
  WriteSource("Ball", 6, 3);
  SetTime("Resources/Ball.tga", Time(kBody));
  ASSERT_TRUE(Load(third));
  EXPECT_EQ(Builds(), 2);
  EXPECT_EQ(third.GetWidth(), 6);
  ASSERT_TRUE(Load(third));  // once more from the new ".Frame"
  EXPECT_EQ(Builds(), 2);
  dir.WriteFile("Resources/Ball.txt", "");
  SetTime("Resources/Ball.txt", Time(kBody) + 50000000);
  ASSERT_TRUE(Load(third));
  EXPECT_EQ(Builds(), 3);

  // Without compression the body is read as it is; no ".Frame" is made.
  SetFrameCompression(false);
  WriteSource("Plain");
  CFrame plain;
  ASSERT_TRUE(Load(plain, "Plain"));
  EXPECT_TRUE(dir.Exists("Cache/Resources/Plain.frm16"));
  EXPECT_FALSE(dir.Exists("Cache/Resources/Plain.Frame"));
  const size_t printed = Printed().size();
  ASSERT_TRUE(Load(plain, "Plain"));
  EXPECT_EQ(Printed().size(), printed);
}

// A body shipped with its record (as make-caches leaves it) stays current
// when a copy gives every file a time of its own, and is never rewritten;
// the record gives way when the source's bytes change, when the body is
// not the one it describes, and without a record the times decide as ever.
TEST_F(FrameCacheTest, ARecordKeepsAShippedCacheCurrentWhateverTheTimes) {
  WriteSource("Ball");
  SetCacheRecordsWritten(true);
  CFrame made;
  ASSERT_TRUE(Load(made));
  ASSERT_TRUE(Load(made));
  SetCacheRecordsWritten(false);
  const std::string record = std::string(kBody) + kCacheRecordExtension;
  ASSERT_TRUE(dir.Exists(record.c_str()));
  EXPECT_EQ(Builds(), 1);

  // A copy's times: the body older than its source (and side file), the
  // ".Frame" of another time than the body.
  dir.WriteFile("Resources/Ball.txt", "");
  auto scramble = [&] {
    SetTime(kBody, Time("Resources/Ball.tga") - 70000000);
    SetTime(kCompressed, Time(kBody) + 20000000);
  };
  // The side file was not there when the record was made: it fails.
  scramble();
  CFrame frame;
  ASSERT_TRUE(Load(frame));
  EXPECT_EQ(Builds(), 2);
  RemoveFile("Resources/Ball.txt", 0);
  SetCacheRecordsWritten(true);
  ASSERT_TRUE(Load(frame));
  ASSERT_TRUE(Load(frame));
  SetCacheRecordsWritten(false);
  ASSERT_EQ(Builds(), 2);

  scramble();
  const std::string body = dir.ReadFile(kBody);
  const uint64_t bodyTime = Time(kBody);
  Printed().clear();
  ASSERT_TRUE(Load(frame));
  EXPECT_EQ(PixelBytes(frame), PixelBytes(made));
  EXPECT_TRUE(Printed().empty());
  EXPECT_EQ(Time(kBody), bodyTime);
  EXPECT_EQ(dir.ReadFile(kBody), body);

  // Changed bytes in the source: built again.
  WriteSource("Ball", 6, 3);
  ASSERT_TRUE(Load(frame));
  EXPECT_EQ(Builds(), 1);
  EXPECT_EQ(frame.GetWidth(), 6);

  // The body just built got its record with its ".Frame" copy's time: a
  // copy's times leave it current too.
  scramble();
  ASSERT_TRUE(Load(frame));
  EXPECT_EQ(Builds(), 1);
  // A body the record does not describe and a body without a record follow
  // the times.
  dir.WriteFile(record.c_str(), std::string(kCacheRecordHeader) + "\n");
  scramble();
  ASSERT_TRUE(Load(frame));
  EXPECT_EQ(Builds(), 2);
  RemoveFile(record.c_str(), 0);
  scramble();
  ASSERT_TRUE(Load(frame));
  EXPECT_EQ(Builds(), 3);
}

// Once the folders have rested, warm loads answer most look-ups from what
// they kept (folder listings, the source's access); another program's
// changes still decide the next load: a source renamed to another letter
// case, made unreadable, or made newer under its new name.
TEST_F(FrameCacheTest, WarmLoadsSeeOtherProgramsChangesToRestingFolders) {
  namespace fs = std::filesystem;
  WriteSource("Ball");
  CFrame frame;
  ASSERT_TRUE(Load(frame));
  ASSERT_TRUE(Load(frame));
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  ASSERT_TRUE(Load(frame));
  ASSERT_TRUE(Load(frame));
  EXPECT_EQ(Builds(), 1);
  const std::string pixels = dir.ReadFile(kBody);
  const fs::file_time_type bodyTime = fs::last_write_time(dir / kBody);

  fs::rename(dir / "Resources/Ball.tga", dir / "Resources/BALL.TGA");
  ASSERT_TRUE(Load(frame));
  EXPECT_EQ(Builds(), 1);

  // Unreadable, the newer source is no source: the cache stays in use.
  const std::string source = dir / "Resources/BALL.TGA";
  fs::last_write_time(source, bodyTime + std::chrono::seconds(5));
  ASSERT_EQ(chmod(source.c_str(), 0), 0);
  if (geteuid() != 0) {
    ASSERT_TRUE(Load(frame));
    EXPECT_EQ(Builds(), 1);
    EXPECT_EQ(dir.ReadFile(kBody), pixels);
  }
  // Readable again, newer by its time alone: the body's record keeps it;
  // other bytes under the new name build it again.
  ASSERT_EQ(chmod(source.c_str(), 0644), 0);
  ASSERT_TRUE(Load(frame));
  EXPECT_EQ(Builds(), 1);
  EXPECT_EQ(frame.GetWidth(), 5);
  WriteSource("Wider", 6, 3);
  fs::copy_file(dir / "Resources/Wider.tga", source, fs::copy_options::overwrite_existing);
  fs::last_write_time(source, bodyTime + std::chrono::seconds(6));
  ASSERT_TRUE(Load(frame));
  EXPECT_EQ(Builds(), 2);
  EXPECT_EQ(frame.GetWidth(), 6);
}

TEST_F(FrameCacheTest, AMissingFrameCopyLeavesAGoodCacheAlone) {
  WriteSource("Ball");
  CFrame frame;
  ASSERT_TRUE(Load(frame));
  ASSERT_TRUE(Load(frame));
  const std::string body = dir.ReadFile(kBody);
  RemoveFile(kCompressed, 0);
  RemoveFile("Resources/Ball.tga", 0);
  CFrame again;
  ASSERT_TRUE(Load(again));
  EXPECT_EQ(again.GetWidth(), 5);
  EXPECT_EQ(dir.ReadFile(kBody), body);

  // Nothing at all: false, and no body is written.
  CFrame none;
  EXPECT_FALSE(Load(none, "Missing"));
  EXPECT_FALSE(dir.Exists("Cache/Resources/-Missing.frm16"));
  EXPECT_EQ(none.GetPixels(), nullptr);
}

// The player's copy of a current body (the game writes its caches to the
// player's folder) is read into memory by the gate where it is found; the
// frame takes its pixels into buffers of its own, since that copy goes
// with the load.
TEST_F(FrameCacheTest, APlayersBodyIsReadIntoTheFramesOwnBuffers) {
  WriteSource("Ball", 6, 3);  // rows of 12 bytes: the row table lies on a 4-byte boundary
  CFrame good;
  ASSERT_TRUE(Load(good));
  ASSERT_TRUE(Load(good));
  const std::string body = dir.ReadFile(kBody);
  const std::string compressed = dir.ReadFile(kCompressed);
  RemoveFile("Resources/Ball.tga", 0);
  testsupport::TempDir player;
  player.WriteFile(kBody, body);
  player.WriteFile(kCompressed, compressed);
  std::filesystem::last_write_time(player / kCompressed, std::filesystem::last_write_time(player / kBody));
  ASSERT_TRUE(platform::SetWriteOverlay(dir.path(), player.path()));
  CFrame frame;
  const bool loaded = Load(frame);
  platform::ClearWriteOverlay();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Builds(), 1);  // the body was read, not built again
  EXPECT_EQ(frame.GetFormatFlags() & kFrameBorrowed, 0u);
  EXPECT_EQ(PixelBytes(frame), PixelBytes(good));
}

// A player's body whose block sizes end its reader is refused part way
// through the frame object's load: the load gives way to the installed
// cache, and the object of the refused run goes (the sanitizer's leak check
// sees it otherwise).
TEST_F(FrameCacheTest, AFrameObjectOfARefusedLoadGoesWithIt) {
  WriteSource("Ball");
  CFrame good;
  ASSERT_TRUE(Load(good));
  ASSERT_TRUE(Load(good));
  RemoveFile("Resources/Ball.tga", 0);
  std::string body = dir.ReadFile(kBody);
  for (int i = 16; i < 20; ++i) body[static_cast<size_t>(i)] = '\x7F';  // a block past the largest
  testsupport::TempDir player;
  player.WriteFile(kBody, body);
  player.WriteFile(kCompressed, dir.ReadFile(kCompressed));
  std::filesystem::last_write_time(player / kCompressed, std::filesystem::last_write_time(player / kBody));
  ASSERT_TRUE(platform::SetWriteOverlay(dir.path(), player.path()));
  CFrame* frame = nullptr;
  const testsupport::FatalReport report = CaptureFatal([&] {
    LoadGivingWayToInstalled([&] {
      frame = LoadFrameObject("Resources", "Ball", &chain, true, 0, CStandAloneFrame::SGetClassInfo());
      return frame != nullptr;
    });
  });
  platform::ClearWriteOverlay();
  TakePlayersCopiesPassedOver();
  EXPECT_FALSE(report.exited) << report.text;
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetWidth(), good.GetWidth());
  EXPECT_EQ(frame->GetHeight(), good.GetHeight());
  delete frame;
}

TEST_F(FrameCacheTest, DamagedCachesRebuild) {
  WriteSource("Ball");
  CFrame good;
  ASSERT_TRUE(Load(good));
  ASSERT_TRUE(Load(good));
  const std::string body = dir.ReadFile(kBody);

  const struct {
    const char* what;
    size_t at;
    uint32_t value;
    size_t keep;
  } cases[] = {
      {"empty", 0, 0, 0},
      {"truncated header", SIZE_MAX, 0, 30},
      {"truncated pixels", SIZE_MAX, 0, 36 + 20},
      {"truncated rows", SIZE_MAX, 0, body.size() - 2},
      {"wrong plain size", 16, 5 * 3 * 2 + 2, SIZE_MAX},
      {"stream size in a plain frame", 24, 10, SIZE_MAX},
      {"row offset past the pixels", 36 + 30 + 8, 1000, SIZE_MAX},
      {"negative row offset", 36 + 30 + 4, 0x80000000u, SIZE_MAX},
      {"zero height", 8, 0, SIZE_MAX},
  };
  for (bool withSource : {true, false}) {
    if (!withSource) RemoveFile("Resources/Ball.tga", 0);
    for (const auto& c : cases) {
      std::string damaged = body;
      if (c.at != SIZE_MAX) {
        if (c.at == 8) {
          damaged[8] = 0;
          damaged[9] = 0;
        } else {
          for (int i = 0; i < 4; ++i) damaged[c.at + i] = static_cast<char>(c.value >> (8 * i));
        }
      }
      if (c.keep != SIZE_MAX) damaged.resize(c.keep);
      dir.WriteFile(kBody, damaged);
      SetTime(kBody, Time(kCompressed));  // current by its time
      const int builds = Builds();
      CFrame frame;
      ASSERT_TRUE(Load(frame)) << c.what;
      EXPECT_EQ(PixelBytes(frame), PixelBytes(good)) << c.what;
      // With the source it is built again; without, remade from the ".Frame".
      EXPECT_EQ(Builds(), builds + (withSource ? 1 : 0)) << c.what;
      if (!withSource) {
        EXPECT_EQ(dir.ReadFile(kBody), body) << c.what;
      }
      Load(frame);  // settle the times after a build
    }
  }

  // A damaged ".Frame" with no source and no body: false, nothing written.
  RemoveFile(kBody, 0);
  dir.WriteFile(kCompressed, std::string(8, '\0') + "\x01\x05");
  CFrame frame;
  EXPECT_FALSE(Load(frame));
  EXPECT_FALSE(dir.Exists(kBody));
}

// A run-length body with changed codes but its size and time, or an
// emptied ".Frame", is found when the frame loads and built again from the
// source, once; the loads after it are quiet.
TEST_F(FrameCacheTest, DamagedStreamsAndAnEmptiedFrameCopyAreBuiltAgain) {
  AddFrameFilter(&chain, kFilterRunLength);
  WriteSource("Ball", 9, 4);
  CFrame good;
  ASSERT_TRUE(Load(good));
  ASSERT_TRUE(Load(good));
  ASSERT_TRUE(IsRunLengthKind(good.GetFormatFlags()));
  const std::string body = dir.ReadFile(kBody);
  const size_t mainSize = static_cast<uint8_t>(body[16]) | static_cast<uint8_t>(body[17]) << 8;
  const size_t mainRows = 36 + mainSize;

  auto expectBuiltOnce = [&](const char* what) {
    const int builds = Builds();
    CFrame frame;
    ASSERT_TRUE(Load(frame)) << what;
    EXPECT_EQ(Builds(), builds + 1) << what;
    EXPECT_EQ(dir.ReadFile(kBody), body) << what;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Load(frame)) << what;  // remade from the ".Frame", then read
    EXPECT_EQ(Builds(), builds + 1) << what;
  };

  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  // Every row is one literal run of nine 16-bit pixels: 19 bytes.
  ASSERT_EQ(mainSize, 4u + 4 * 19);
  ASSERT_EQ(static_cast<uint8_t>(body[36 + 4]), 0x49);
  for (const Case& c : {Case{"a run past the width", 36 + 4, 0x4A}, Case{"a run short of the width", 36 + 4 + 19, 0x48},
                        Case{"a row table entry", mainRows + 4, static_cast<uint8_t>(body[mainRows + 4] + 1)}}) {
    std::string damaged = body;
    damaged[c.at] = static_cast<char>(c.value);
    ASSERT_NE(damaged, body) << c.what;
    dir.WriteFile(kBody, damaged);
    SetTime(kBody, Time(kCompressed));  // current by its time
    expectBuiltOnce(c.what);
  }

  dir.WriteFile(kCompressed, "");
  SetTime(kCompressed, Time(kBody) + 50000000);
  expectBuiltOnce("emptied .Frame");
  EXPECT_GT(dir.ReadFile(kCompressed).size(), 8u);
}

// The requested-file hook hears of the body's open only when the body is
// read: a load that builds or rebuilds it tells the files it reads and
// writes, never a read of the body.
TEST_F(FrameCacheTest, TheFileHookHearsOfTheBodyOnlyWhenItIsRead) {
  WriteSource("Ball");
  static std::vector<std::string> s_Told;
  s_Told.clear();
  ASSERT_EQ(SetRequestedFileHook([](const char* name, uint32_t flags) {
              s_Told.push_back(std::string(name) + "|" + std::to_string(flags));
            }),
            nullptr);
  const std::string bodyRead = std::string(kBody) + "|" + std::to_string(FILE_READ);
  const std::string bodyWrite =
      std::string(kBody) + "|" + std::to_string(FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS);
  const std::string frameRead = std::string(kCompressed) + "|" + std::to_string(FILE_READ);

  CFrame frame;
  ASSERT_TRUE(Load(frame));  // built from the source
  EXPECT_EQ(std::count(s_Told.begin(), s_Told.end(), bodyRead), 0);
  EXPECT_EQ(std::count(s_Told.begin(), s_Told.end(), bodyWrite), 1);
  s_Told.clear();
  ASSERT_TRUE(Load(frame));  // read as it is: the build gave it the ".Frame"'s time
  EXPECT_EQ(s_Told, std::vector<std::string>{bodyRead});
  s_Told.clear();
  // A ".Frame" of another time, no record: the body is remade from it.
  RemoveFile((std::string(kBody) + kCacheRecordExtension).c_str(), 0);
  SetTime(kCompressed, Time(kBody) + 20000000);
  ASSERT_TRUE(Load(frame));  // remade from the ".Frame"
  EXPECT_EQ(s_Told, (std::vector<std::string>{frameRead, bodyWrite}));
  s_Told.clear();
  ASSERT_TRUE(Load(frame));  // read as it is
  EXPECT_EQ(s_Told, std::vector<std::string>{bodyRead});
  SetRequestedFileHook(nullptr);
}

TEST_F(FrameCacheTest, LoadFrameObjectAndTheCatalogRoute) {
  WriteSource("Ball");
  CFrame* frame = LoadFrameObject("Resources", "Ball", &chain, true, 0, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetClassInfo(), CFrame::SGetClassInfo());
  EXPECT_FALSE(dir.Exists("Resources/Ball.txt"));
  delete frame;

  // A stand-alone frame writes its default options beside the image.
  frame = LoadFrameObject("Resources", "Ball", &chain, true, 0, CStandAloneFrame::SGetClassInfo());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsKindOf(CStandAloneFrame::SGetClassInfo()));
  EXPECT_TRUE(dir.Exists("Resources/Ball.txt"));
  delete frame;

  EXPECT_EQ(LoadFrameObject("Resources", "Missing", &chain, true, 0, CStandAloneFrame::SGetClassInfo()), nullptr);

  // The catalog's route: the side file's class.
  CObject* item = GetFrameList().LoadItemFromFile("Resources", "Ball", nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->IsKindOf(CStandAloneFrame::SGetClassInfo()));
  EXPECT_NE(static_cast<CFrame*>(item)->GetPixels(), nullptr);
  delete item;
}

TEST_F(FrameCacheTest, TheCatalogLoadsEveryItemThroughACopyOfItsOwnChain) {
  WriteSource("Ball");
  WriteSource("Cube");
  WriteSource("Cone");

  // Before any SetLoadFilters the first item fills the chain with the
  // default one; the stand-alone frame's options do not reach it.
  CFrameCatalog standAlone(CStandAloneFrame::SGetClassInfo());
  EXPECT_FALSE(standAlone.AreLoadFiltersSet());
  std::unique_ptr<CObject> item(standAlone.LoadItemFromFile("Resources", "Ball", nullptr));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(standAlone.AreLoadFiltersSet());
  std::vector<int32_t> codes;
  for (const FrameFilter* node = standAlone.GetLoadFilters()->GetNext(); node; node = node->GetNext())
    codes.push_back(node->GetTypeCode());
  EXPECT_EQ(codes, (std::vector<int32_t>{kFilterAlphaThreshold, kFilterCrop, kFilterUnpremultiply,
                                         kFilterRunLength, kFilterBitDepth}));

  // A chain set on the catalog reaches every item (plain frames here: no
  // side file changes the chain); a second chain adds only the types the
  // catalog's chain lacks.
  CFrameCatalog plain(CFrame::SGetClassInfo());
  FrameFilter first(kFilterHead);
  InsertFrameFilter(&first, new BitDepthFrameFilter(16, false));
  plain.SetLoadFilters(&first);
  FrameFilter second(kFilterHead);
  InsertFrameFilter(&second, new BitDepthFrameFilter(24, true));
  AddFrameFilter(&second, kFilterCentreHotSpot);
  plain.SetLoadFilters(&second);
  const FrameFilter* depth = FindFrameFilter(plain.GetLoadFilters(), kFilterBitDepth);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(static_cast<const BitDepthFrameFilter*>(depth)->GetDepth(), 16);
  EXPECT_FALSE(static_cast<const BitDepthFrameFilter*>(depth)->IsDithered());
  for (const char* name : {"Cube", "Cone"}) {
    std::unique_ptr<CObject> frame(plain.LoadItemFromFile("Resources", name, nullptr));
    ASSERT_NE(frame, nullptr) << name;
    // The 5 x 3 image with its hot spot in the middle.
    EXPECT_EQ(static_cast<CFrame*>(frame.get())->GetXOffset(), -2) << name;
    EXPECT_EQ(static_cast<CFrame*>(frame.get())->GetYOffset(), -1) << name;
  }
  EXPECT_EQ(static_cast<CFrame*>(item.get())->GetXOffset(), 0);  // the stand-alone default does not centre
  EXPECT_TRUE(HasFrameFilter(plain.GetLoadFilters(), kFilterCentreHotSpot));
}

TEST_F(FrameCacheTest, TheCatalogsCacheKindFollowsCompressionAndTheScreenDepth) {
  EXPECT_STREQ(GetFrameCacheExtension(), "FRAME");
  SetFrameCompression(false);
  struct Case {
    int32_t depth;
    const char* kind;
  };
  for (const Case& c : {Case{0, "frm"}, Case{8, "frm"}, Case{16, "frm16"}, Case{24, "frm24"}, Case{32, "frm32"},
                        Case{15, nullptr}}) {
    SetScreenBitDepth(c.depth);
    EXPECT_EQ(std::string(GetFrameCacheExtension() ? GetFrameCacheExtension() : "(null)"),
              c.kind ? c.kind : "(null)")
        << c.depth;
  }
  SetScreenBitDepth(16);
  SetFrameCompression(true);

  // A game that ships only the ".Frame" copies lists its frames from them
  // and builds each body from its copy.
  WriteSource("Ball");
  CFrame built;
  ASSERT_TRUE(Load(built));
  ASSERT_TRUE(RemoveFile("Resources/Ball.tga", 0));
  ASSERT_TRUE(RemoveFile(kBody, 0));
  CFrameCatalog catalog(CFrame::SGetClassInfo());
  catalog.Setup(nullptr, "Resources", 0);
  const int32_t index = catalog.VirtualArray_Find("Ball");
  ASSERT_GE(index, 0);
  CFrame* frame = catalog.GetItem(index);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetWidth(), built.GetWidth());
  EXPECT_TRUE(dir.Exists(kBody));
}

// A side file in the player's data laid over the game's folder that does
// not read as a frame's (damaged, another class, no plain file, past the
// size limit) gives way to the installed side file of its name, or without
// one to none: the frame loads, the player's file is named and kept as it
// was, and nothing ends the game.
TEST_F(FrameCacheTest, APlayersSideFileThatDoesNotReadGivesWayAndIsKept) {
  // The installed side file of "Ball": a stand-alone frame's options.
  WriteSource("Ball");
  delete LoadFrameObject("Resources", "Ball", &chain, true, 0, CStandAloneFrame::SGetClassInfo());
  ASSERT_TRUE(dir.Exists("Resources/Ball.txt"));
  const std::string installed = dir.ReadFile("Resources/Ball.txt");

  struct Row {
    const char* what;
    std::string text;  // the file's bytes, unless `make` puts something else there
    void (*make)(const std::string& path);
  };
  const std::vector<Row> rows = {
      {"an unknown class", "CNoSuchClass\r\n{\r\n}\r\n", nullptr},
      {"a stray brace", "CStandAloneFrame\r\n{\r\n\t{\r\n\t}\r\n}\r\n", nullptr},
      {"cut short", installed.substr(0, installed.size() / 2), nullptr},
      {"another class", "CSequence\r\n{\r\n}\r\n", nullptr},
      {"a folder", "", [](const std::string& path) { std::filesystem::create_directories(path + "/inside"); }},
      {"a link to nothing", "",
       [](const std::string& path) { std::filesystem::create_symlink(path + ".nowhere", path); }},
      {"a link to /dev/zero", "", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a pipe", "", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a sparse file past the limit", "",
       [](const std::string& path) {
         { std::ofstream(path.c_str()); }
         std::filesystem::resize_file(path, 257u * 1024u * 1024u);
       }},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Frames of their own per row: a run names each file once.
    const std::string ballName = "Ball " + std::to_string(index);
    const std::string cubeName = "Cube " + std::to_string(index++);
    WriteSource(ballName.c_str());
    WriteSource(cubeName.c_str());
    dir.WriteFile("Resources/" + ballName + ".txt", installed);
    testsupport::TempDir player;
    ASSERT_TRUE(platform::SetWriteOverlay(dir.path(), player.path()));
    TakePlayersCopiesPassedOver();
    std::filesystem::create_directories(player / "Resources");
    for (const std::string& name : {ballName, cubeName}) {
      const std::string path = player / ("Resources/" + name + ".txt");
      if (row.make) {
        row.make(path);
      } else {
        player.WriteFile("Resources/" + name + ".txt", row.text);
      }
    }
    auto snapshot = [&](const std::string& name) {
      const std::string path = player / ("Resources/" + name + ".txt");
      std::error_code error;
      const auto status = std::filesystem::symlink_status(path, error);
      if (std::filesystem::is_symlink(status)) return "link to " + std::filesystem::read_symlink(path).string();
      if (!std::filesystem::is_regular_file(status)) return std::string("not a file");
      return "file of " + std::to_string(std::filesystem::file_size(path)) +
             " bytes: " + (row.make ? std::string() : player.ReadFile("Resources/" + name + ".txt"));
    };
    const std::string ballBefore = snapshot(ballName);
    const std::string cubeBefore = snapshot(cubeName);

    CFrame* ball = nullptr;
    CFrame* cube = nullptr;
    const testsupport::FatalReport report = CaptureFatal([&] {
      // As the frames' catalog loads them: a load that gives way to the
      // installed files (foundation/files/outside_file.h).
      LoadGivingWayToInstalled([&] {
        ball = LoadFrameObject("Resources", ballName.c_str(), &chain, true, 0, nullptr);
        return ball != nullptr;
      });
      LoadGivingWayToInstalled([&] {
        cube = LoadFrameObject("Resources", cubeName.c_str(), &chain, true, 0, CStandAloneFrame::SGetClassInfo());
        return cube != nullptr;
      });
    });
    platform::ClearWriteOverlay();
    EXPECT_FALSE(report.exited) << report.caption << ": " << report.text;
    // "Ball" with the installed side file's class, "Cube" with the defaults.
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->IsKindOf(CStandAloneFrame::SGetClassInfo()));
    EXPECT_NE(ball->GetPixels(), nullptr);
    ASSERT_NE(cube, nullptr);
    EXPECT_NE(cube->GetPixels(), nullptr);
    delete ball;
    delete cube;
    EXPECT_EQ(snapshot(ballName), ballBefore);
    EXPECT_EQ(snapshot(cubeName), cubeBefore);
    EXPECT_EQ(dir.ReadFile("Resources/" + ballName + ".txt"), installed);
    const std::vector<CString> told = TakePlayersCopiesPassedOver();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(std::string(told[0].GetText()).find(ballName + ".txt: "), std::string::npos) << told[0].GetText();
    EXPECT_NE(std::string(told[0].GetText()).find("the installed file is used instead"), std::string::npos);
    EXPECT_NE(std::string(told[1].GetText()).find(cubeName + ".txt: "), std::string::npos) << told[1].GetText();
    EXPECT_NE(std::string(told[1].GetText()).find("it is left out"), std::string::npos);
  }
}
