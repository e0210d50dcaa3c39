/*
 * Checks that frames survive a trip through JPEG and that bad input, short writes and failed saves
 * are reported without harm to what was there. Most tests stay in memory: a gradient or noise
 * frame is encoded into a CFile over a memory stream, its bytes are copied out, altered if need
 * be, and decoded through a second CFile. Warnings arrive as message boxes that the platform layer
 * captures in a shared list, and taking the list empties it, so a test must drain it before
 * counting its own. The disk tests work in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <jpeglib.h>

#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/images/jpeg_io.h"
#include "platform/clock/time.h"
#include "platform/desktop/dialog.h"
#include "platform/filesystem/fs.h"
#include "platform/null/null_backend.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A stream that takes only the first `limit` bytes written to it.
class ShortStream : public CMemoryStream {
 public:
  explicit ShortStream(size_t limit) : m_Left(limit) {}
  // Reports a short count on the call that crosses the limit and 0 after that, as a full disk
  // would. With 100 left, a write of 4096 stores 100 bytes and returns 100.
  size_t Write(const void* data, size_t count) override {
    const size_t taken = std::min(count, m_Left);
    m_Left -= taken;
    return taken ? CMemoryStream::Write(data, taken) : 0;
  }

 private:
  size_t m_Left;
};

void OpenMemory(CFile& file, const Bytes& bytes = {}) {
  auto stream = std::make_unique<CMemoryStream>();
  if (!bytes.empty()) stream->Write(bytes.data(), bytes.size());
  // Writing leaves the position at the end, and decoding starts at the current position, so
  // without the rewind a reader would find no data.
  stream->Seek(0);
  file.Attach(std::move(stream), FILE_READ | FILE_WRITE);
}

// The cast holds just for files attached to a CMemoryStream or a class derived from it, such as
// ShortStream. The copy takes the whole stream, wherever the file's position is.
Bytes Contents(CFile& file) {
  auto* stream = static_cast<CMemoryStream*>(file.GetStream());
  return Bytes(stream->GetData(), stream->GetData() + stream->GetSize());
}

// A 24-bit frame of smooth colours.
void MakeGradient(CFrame& frame, int32_t width, int32_t height) {
  frame.Create(width, height, 24);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = frame.GetPixels() + 3 * (y * width + x);
      // The cast wraps large values: blue passes 255 at x = 54 and green at y = 25. The colour
      // comparison uses 16 by 8, where blue ends at 100 and green at 116; the larger gradients are
      // not compared by colour.
      p[0] = static_cast<uint8_t>(40 + 4 * x);   // blue
      p[1] = static_cast<uint8_t>(60 + 8 * y);   // green
      p[2] = static_cast<uint8_t>(200 - 2 * x);  // red
    }
}

Bytes EncodeGradient(int32_t width, int32_t height, int32_t quality = 90) {
  CFrame frame;
  MakeGradient(frame, width, height);
  CFile file;
  OpenMemory(file);
  EXPECT_TRUE(EncodeFrameAsJPEG(frame, file, quality, true));
  return Contents(file);
}

// The caller owns the returned array and must release it with delete[], hence the
// unique_ptr<uint8_t[]> around the calls. A failed decode returns null.
uint8_t* Decode(const Bytes& bytes, int32_t* width, int32_t* height) {
  CFile file;
  OpenMemory(file, bytes);
  return DecodeJPEGStream(file, width, height);
}

// A greyscale JPEG made with the library directly: sample (x, y) = 16 x.
Bytes MakeGreyJPEG(int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  // Starting from null makes jpeg_mem_dest allocate the buffer itself and replace it as the data
  // grows, so the final pointer and size are known after jpeg_finish_compress.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on in_color_space, so it must be set first; the quality call must follow,
  // because the defaults would overwrite it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width));
  // Widths up to 16 keep the samples within a byte: the last column is 240.
  for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<JSAMPLE>(16 * x);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(out, out + size);
  // The library took this buffer with malloc and jpeg_destroy_compress does not release it, so it
  // is freed here, after the copy.
  std::free(out);
  return bytes;
}

class JPEGTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    platform::TakeCapturedBoxes();
  }
};

}  // namespace

TEST_F(JPEGTest, EncodedFramesDecodeToTheirColours) {
  const Bytes bytes = EncodeGradient(16, 8);
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);

  CFile file;
  OpenMemory(file, bytes);
  CFrame frame;
  // A non-zero offset set beforehand shows that loading puts it back to 0.
  frame.SetOffset(4, 4);
  ASSERT_TRUE(LoadJPEGFromFile(frame, file));
  EXPECT_EQ(frame.GetBitDepth(), 24);
  EXPECT_EQ(frame.GetWidth(), 16);
  EXPECT_EQ(frame.GetHeight(), 8);
  EXPECT_EQ(frame.GetXOffset(), 0);
  CFrame original;
  MakeGradient(original, 16, 8);
  // JPEG is lossy, so channels are compared within 12 steps rather than exactly.
  for (int i = 0; i < 16 * 8 * 3; ++i)
    EXPECT_NEAR(frame.GetPixels()[i], original.GetPixels()[i], 12) << i;
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());

  // The same picture at 32 bits (opaque) and plain 24 bits code alike.
  CFrame deep;
  deep.Create(16, 8, 32);
  for (int i = 0; i < 16 * 8; ++i) {
    std::memcpy(deep.GetPixels() + 4 * i, original.GetPixels() + 3 * i, 3);
    deep.GetPixels()[4 * i + 3] = 255;
  }
  CFile deepFile;
  OpenMemory(deepFile);
  ASSERT_TRUE(EncodeFrameAsJPEG(deep, deepFile, 90, true));
  EXPECT_EQ(Contents(deepFile), bytes);

  // Without the outside converter and without the built-in encoder: no JPEG.
  CFile refused;
  OpenMemory(refused);
  EXPECT_FALSE(EncodeFrameAsJPEG(original, refused, 90, false));
  EXPECT_TRUE(Contents(refused).empty());
}

TEST_F(JPEGTest, GreyscaleGivesEqualChannels) {
  int32_t width = 0, height = 0;
  std::unique_ptr<uint8_t[]> pixels(Decode(MakeGreyJPEG(16, 4), &width, &height));
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(width, 16);
  ASSERT_EQ(height, 4);
  for (int i = 0; i < 16 * 4; ++i) {
    EXPECT_EQ(pixels[3 * i], pixels[3 * i + 1]);
    EXPECT_EQ(pixels[3 * i], pixels[3 * i + 2]);
    // Rows are 16 pixels wide, so i % 16 is the column whose sample was 16 times its number.
    EXPECT_NEAR(pixels[3 * i], 16 * (i % 16), 6) << i;
  }
}

TEST_F(JPEGTest, ShortDataWarnsOnceAndEmptyDataGivesNothing) {
  const Bytes whole = EncodeGradient(64, 48);
  // Half the data still holds the headers, so the size is known and a picture comes back, with the
  // loss reported in a box.
  const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
  int32_t width = 0, height = 0;
  std::unique_ptr<uint8_t[]> pixels(Decode(cut, &width, &height));
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  const auto boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "JPEG Error");
  EXPECT_EQ(boxes[0].text, "Premature end of JPEG file");
  EXPECT_EQ(boxes[0].kind, platform::BoxKind::Warning);

  for (const Bytes& nothing : {Bytes{}, Bytes{'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'}}) {
    // Starting from 7 proves that the failed decode itself sets both sizes to 0.
    width = height = 7;
    EXPECT_EQ(Decode(nothing, &width, &height), nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
  }
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());

  // Data after the file's current position only.
  CFile file;
  Bytes prefixed{1, 2, 3};
  prefixed.insert(prefixed.end(), whole.begin(), whole.end());
  OpenMemory(file, prefixed);
  file.Seek(3);
  CFrame frame;
  EXPECT_TRUE(LoadJPEGFromFile(frame, file));
  EXPECT_EQ(frame.GetWidth(), 64);
}

TEST_F(JPEGTest, AShortWriteFailsTheEncode) {
  CFrame noisy;
  noisy.Create(64, 64, 24);
  // Noise compresses badly, which pushes the output past 4096 bytes, and the fixed seed repeats
  // the same picture on each run.
  std::mt19937 rng(5);
  for (int i = 0; i < 64 * 64 * 3; ++i) noisy.GetPixels()[i] = static_cast<uint8_t>(rng());
  CFile whole;
  whole.Attach(std::make_unique<ShortStream>(1 << 20), FILE_WRITE);
  EXPECT_TRUE(EncodeFrameAsJPEG(noisy, whole, 90, true));
  const size_t size = Contents(whole).size();
  ASSERT_GT(size, 4096u);
  // Short inside the first block, at its end, and at the last byte.
  for (size_t limit : {size_t{100}, size_t{4095}, size - 1}) {
    CFile file;
    file.Attach(std::make_unique<ShortStream>(limit), FILE_WRITE);
    EXPECT_FALSE(EncodeFrameAsJPEG(noisy, file, 90, true)) << limit;
  }
  EXPECT_FALSE(WriteJPEGData(whole, nullptr, 4, 4, 90));
  const uint8_t pixel[3] = {};
  EXPECT_FALSE(WriteJPEGData(whole, pixel, 0, 1, 90));
}

TEST_F(JPEGTest, FilesOnDisk) {
  testsupport::TempDir dir;
  CFrame frame;
  MakeGradient(frame, 8, 8);
  const std::string path = dir / "shot.jpg";
  ASSERT_TRUE(SaveFrameAsJPEGFile(frame, path.c_str(), 90, FILE_CREATE | FILE_WRITE | FILE_DISK_ONLY, true));
  CFrame loaded;
  ASSERT_TRUE(loaded.LoadJPEG(path.c_str(), FILE_DISK_ONLY));
  EXPECT_EQ(loaded.GetWidth(), 8);
  CFrame missing;
  EXPECT_FALSE(missing.LoadJPEG((dir / "none.jpg").c_str(), FILE_DISK_ONLY));
  EXPECT_EQ(missing.GetPixels(), nullptr);
  EXPECT_FALSE(SaveFrameAsJPEGFile(frame, (dir / "no/such/folder.jpg").c_str(), 90,
                                   FILE_CREATE | FILE_WRITE | FILE_DISK_ONLY, true));
}

// An encoding that does not happen (no converter, and the built-in encoder
// not allowed) or that the disk cuts short leaves the file that was there.
TEST_F(JPEGTest, AFailedEncodingLeavesTheOldFile) {
  testsupport::TempDir dir;
  CFrame frame;
  MakeGradient(frame, 64, 64);
  dir.WriteFile("shot.jpg", "the old picture");
  const std::string path = dir / "shot.jpg";
  EXPECT_FALSE(SaveFrameAsJPEGFile(frame, path.c_str(), 90, FILE_CREATE | FILE_WRITE | FILE_DISK_ONLY, false));
  EXPECT_EQ(dir.ReadFile("shot.jpg"), "the old picture");
  // The limit belongs to the platform layer, not to this file, so it is lifted with -1 before
  // anything else is written.
  platform::SimulateDiskFullAfter(100);
  EXPECT_FALSE(SaveFrameAsJPEGFile(frame, path.c_str(), 90, FILE_CREATE | FILE_WRITE | FILE_DISK_ONLY, true));
  platform::SimulateDiskFullAfter(-1);
  EXPECT_EQ(dir.ReadFile("shot.jpg"), "the old picture");
}

TEST_F(JPEGTest, DamagedDataDecodesOrFailsCleanly) {
  const Bytes good = EncodeGradient(24, 16, 75);
  // The frame size in the start-of-frame segment, raised far past what the
  // data could describe: refused before any pixel buffer is made.
  Bytes huge = good;
  for (size_t i = 2; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // After the two marker bytes come a two-byte length and one byte of precision, so i + 5 to i
      // + 8 hold height and width. Both become 0xFDFD = 65,021, which is under libjpeg's own limit
      // of 65,500, so the library would not refuse the size by itself.
      huge[i + 5] = huge[i + 6] = huge[i + 7] = huge[i + 8] = 0xFD;
      break;
    }
  int32_t width = 0, height = 0;
  EXPECT_EQ(Decode(huge, &width, &height), nullptr);

  // The cuts run from no data upwards in steps of 7 bytes. Either outcome is accepted, but a
  // picture must have the true width, as the header bytes are unchanged.
  for (size_t n = 0; n < good.size(); n += 7) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    std::unique_ptr<uint8_t[]> pixels(Decode(cut, &width, &height));
    if (pixels) {
      EXPECT_EQ(width, 24);
    }
  }
  std::mt19937 rng(4242);
  int decoded = 0;
  for (int round = 0; round < 300; ++round) {
    Bytes bytes = good;
    const int changes = 1 + static_cast<int>(rng() % 6);
    // One to six random bytes are replaced; two changes may hit the same place, or write the value
    // already there.
    for (int i = 0; i < changes; ++i) bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
    std::unique_ptr<uint8_t[]> pixels(Decode(bytes, &width, &height));
    if (pixels) {
      ++decoded;
      EXPECT_GT(width, 0);
      // A decoded picture may have at most 2048 pixels per byte of input, so 1,000 bytes allow
      // 2,048,000. The 64-bit product keeps large sizes from overflowing.
      EXPECT_LE(static_cast<int64_t>(width) * height, int64_t{2048} * static_cast<int64_t>(bytes.size()));
    }
  }
  // If no damaged copy decoded, the size checks above would not have run at all.
  EXPECT_GT(decoded, 0);
  platform::TakeCapturedBoxes();
}

TEST_F(JPEGTest, WaitingForAProgramGivesUp) {
  ProcessHandle process = 0;
  ASSERT_TRUE(RunProgram("converter", nullptr, 1, &process, nullptr, false));
  const uint32_t start = platform::GetTickCount();
  EXPECT_FALSE(WaitForProcessEnd(process, 500));
  // Unsigned subtraction gives the right elapsed time even if the tick count wraps in between. The
  // two bounds show that the wait lasted its full 500 ms and ended soon after.
  EXPECT_GE(platform::GetTickCount() - start, 500u);
  EXPECT_LT(platform::GetTickCount() - start, 600u);
  platform::EndNullProcess(process);
  // The same call with the same timeout now succeeds, so the earlier false came from the process
  // still running.
  EXPECT_TRUE(WaitForProcessEnd(process, 500));
}
