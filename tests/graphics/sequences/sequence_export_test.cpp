// Exporting a sequence: the numbered bitmaps, the script, and starting the
// converter only when it is there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/images/frame_image_io.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_export.h"
#include "objects/object_files/save_hooks.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "tests/graphics/support/test_blit_types.h"
#include "tests/support/temp_dir.h"

namespace {

// Exports small hand-built sequences into a temporary folder and checks the bitmap bytes, the
// script text and the recorded spawn requests. FindKnown gives a path only to the object held in
// g_Known, and that path decides the output folder under AVIs, so a test points g_Known at its
// sequence before calling CSequence_SaveAsAVI. The fixture registers what the export needs and
// drops old spawn requests, so each count starts from zero.
CObject* g_Known = nullptr;
bool FindKnown(CObject* object, CString& fileName) {
  if (object != g_Known) return false;
  fileName = "Resources/Explosions/-Big/Properties.txt";
  return true;
}

// A file that cannot be opened yields an empty string, so callers check the size before they index
// into the result.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the bytes because a header field may sit at an unaligned offset, such as 2 or 10. The
// value is in host byte order, which matches the bitmap's fields on a little-endian machine.
uint32_t Load32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// A 24-bit frame of one colour (blue, green, red) with its hot spot at
// (hotX, hotY).
CFrame* Solid(int32_t width, int32_t height, uint8_t blue, uint8_t green, uint8_t red, int32_t hotX, int32_t hotY) {
  auto* frame = new CFrame;
  frame->Create(width, height, 24);
  // Pixels are written as one packed run of three bytes each, with no gap between rows: a 4 x 2
  // frame takes 24 bytes.
  for (int32_t p = 0; p < width * height; ++p) {
    frame->GetPixels()[p * 3] = blue;
    frame->GetPixels()[p * 3 + 1] = green;
    frame->GetPixels()[p * 3 + 2] = red;
  }
  // The offset is the hot spot negated: a hot spot of (1, 1) puts the top left corner at (-1, -1).
  frame->SetOffset(-hotX, -hotY);
  return frame;
}

class SequenceExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    // Static because the blit type list is shared by the whole process and holds this pointer
    // after the test that added it has ended.
    static CopyBlitType s_Normal;
    // Only the first test to run fills the shared list; without the check later tests would add
    // every name again.
    if (GetBlitTypeList().GetCount() == 0)
      for (const char* name : kRegisteredBlitTypeNames)
        GetBlitTypeList().Add(name, std::string(name) == "Normal" ? &s_Normal : nullptr);
    RegisterObjectFileFinder(&FindKnown);
    platform::TakeSpawnRequests();
  }
  // The test's sequence is a local and already destroyed here, so the pointer must not stay behind
  // to match a later object at the same address.
  void TearDown() override { g_Known = nullptr; }
  testsupport::TempDir dir;
};

}  // namespace

// The rate is cut to a whole number but kept at 1 or more: 0.5 gives 1 and 7.9 gives 7. A quote in
// the name closes the quoted text, adds an escaped quote and opens it again. The *.BMP pattern
// stays outside the quotes so that the shell expands it.
TEST(SequenceExportScript, NamesTheConverterTheRateAndTheOutput) {
  const struct {
    float rate;
    const char* last;
    const char* expected;
  } cases[] = {
      {0.5f, "-Big", "'/opt/g/BMP2AVI' -f 1 -o '../-Big'\nrm -f '../-Big'/*.BMP\n"},
      {7.9f, "-Big", "'/opt/g/BMP2AVI' -f 7 -o '../-Big'\nrm -f '../-Big'/*.BMP\n"},
      {15.0f, "-It's", "'/opt/g/BMP2AVI' -f 15 -o '../-It'\\''s'\nrm -f '../-It'\\''s'/*.BMP\n"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(MakeSequenceExportScript("/opt/g/BMP2AVI", c.rate, c.last).GetText(), c.expected) << c.rate;
}

TEST_F(SequenceExportTest, WritesNumberedBitmapsAndAScriptAndStartsNothingWithoutTheConverter) {
  CSequence sequence;
  sequence.ResetToDefaults();
  sequence.AddFrame(Solid(4, 2, 10, 20, 30, 0, 0));
  // The empty slot still takes number 0001, so picture numbers stay equal to frame indices.
  sequence.AddFrame(nullptr);
  sequence.AddFrame(Solid(2, 3, 40, 50, 60, 1, 1));  // covers (-1, -1) to (1, 2)
  g_Known = &sequence;
  ASSERT_TRUE(CSequence_SaveAsAVI(sequence, dir.path().c_str()));

  const std::string folder = dir.path() + "/AVIs/Resources/Explosions/-Big/";
  // Bounds (-1, -1, 4, 2): 5 x 3 pictures.
  for (const char* name : {"0000.BMP", "0001.BMP", "0002.BMP"}) {
    const std::string bmp = ReadFile(folder + name);
    // 54 is the 14-byte file header plus the 40-byte info header. Five pixels of three bytes make
    // 15, padded to 16, and three rows make 48, so each file has 102 bytes.
    ASSERT_EQ(bmp.size(), 54u + 3 * 16) << name;  // rows of 15 bytes padded to 16
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Load32(bmp, 2), bmp.size());
    EXPECT_EQ(Load32(bmp, 10), 54u);
    EXPECT_EQ(Load32(bmp, 18), 5u);
    EXPECT_EQ(Load32(bmp, 22), 3u);
    EXPECT_EQ(static_cast<uint8_t>(bmp[28]), 24);
  }
  // Frame 0 fills x 1..4 of rows 1 and 2 (the bottom two, stored first);
  // the top row and column 0 stay black.
  const std::string first = ReadFile(folder + "0000.BMP");
  // Takes y from the top while the file stores the bottom row first, hence 2 - y. Pixel (4, 2) is
  // at 54 + 0 * 16 + 12 = 66.
  const auto pixel = [&first](int x, int y) { return first.substr(54 + (2 - y) * 16 + x * 3, 3); };
  EXPECT_EQ(pixel(1, 1), std::string("\x0A\x14\x1E", 3));
  EXPECT_EQ(pixel(4, 2), std::string("\x0A\x14\x1E", 3));
  EXPECT_EQ(pixel(0, 1), std::string(3, '\0'));
  EXPECT_EQ(pixel(2, 0), std::string(3, '\0'));
  EXPECT_EQ(ReadFile(folder + "0001.BMP").substr(54), std::string(48, '\0')) << "a null slot is all black";

  // The expected rate of 15 is the one ResetToDefaults leaves, as the test sets none.
  EXPECT_EQ(ReadFile(folder + "MakeAVI.sh"),
            std::string(MakeSequenceExportScript((dir.path() + "/BMP2AVI").c_str(), 15.0f, "-Big").GetText()));
  EXPECT_TRUE(platform::TakeSpawnRequests().empty());

  // With the converter beside the program the script runs in the folder.
  std::ofstream(dir.path() + "/BMP2AVI") << "#!/bin/sh\n";
  // The temporary stream above closes at the end of its statement, so the converter file exists
  // before this second export looks for it.
  ASSERT_TRUE(CSequence_SaveAsAVI(sequence, dir.path().c_str()));
  const auto requests = platform::TakeSpawnRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].program, "/bin/sh");
  EXPECT_EQ(requests[0].arguments.value_or(""), folder + "MakeAVI.sh");
  // The working folder matters because the script names its output relative to it, as '../-Big'.
  EXPECT_EQ(requests[0].workingFolder + "/", folder);
}

TEST_F(SequenceExportTest, BitmapsReadInAnotherTool) {
  std::string python;
  // Takes the first interpreter that can import Pillow; with none the test is skipped, not failed.
  for (const char* candidate : {"/usr/bin/python3", "python3"})
    if (std::system((std::string(candidate) + " -c 'import PIL' >/dev/null 2>&1").c_str()) == 0) {
      python = candidate;
      break;
    }
  if (python.empty()) GTEST_SKIP() << "Python Pillow (python3-pil) is not installed";
  CSequence sequence;
  sequence.ResetToDefaults();
  sequence.AddFrame(Solid(4, 2, 10, 20, 30, 0, 0));
  sequence.AddFrame(Solid(2, 3, 40, 50, 60, 1, 1));
  g_Known = &sequence;
  ASSERT_TRUE(CSequence_SaveAsAVI(sequence, dir.path().c_str()));

  // Pillow prints each picture's mode, size and the colours (red, green,
  // blue) of its corners and of a covered pixel.
  const std::string folder = dir.path() + "/AVIs/Resources/Explosions/-Big";
  const std::string script = dir.path() + "/read.py";
  std::ofstream(script) << "import sys\n"
                           "from PIL import Image\n"
                           "out = open(sys.argv[2], 'w')\n"
                           "for name in ('0000.BMP', '0001.BMP'):\n"
                           "  im = Image.open(sys.argv[1] + '/' + name)\n"
                           "  im.load()\n"
                           "  out.write('%s %dx%d %s %s %s\\n' % (im.mode, im.width, im.height,\n"
                           "            im.getpixel((0, 0)), im.getpixel((4, 2)), im.getpixel((1, 1))))\n";
  const std::string result = dir.path() + "/read.txt";
  ASSERT_EQ(std::system((python + " " + script + " '" + folder + "' '" + result + "'").c_str()), 0);
  // Bounds (-1, -1, 4, 2): frame 0 covers x 1..4 of rows 1..2, frame 1
  // x 0..1 of rows 0..2.
  EXPECT_EQ(ReadFile(result),
            "RGB 5x3 (0, 0, 0) (30, 20, 10) (30, 20, 10)\n"
            "RGB 5x3 (60, 50, 40) (0, 0, 0) (60, 50, 40)\n");
}

TEST_F(SequenceExportTest, NothingToExportWritesNothing) {
  CSequence empty;
  empty.ResetToDefaults();
  g_Known = &empty;
  EXPECT_FALSE(CSequence_SaveAsAVI(empty, dir.path().c_str()));

  CSequence unnamed;
  unnamed.ResetToDefaults();
  unnamed.AddFrame(Solid(2, 2, 1, 2, 3, 0, 0));
  // g_Known still points at the empty sequence, so the finder has no path for this one even though
  // it has a frame.
  EXPECT_FALSE(CSequence_SaveAsAVI(unnamed, dir.path().c_str()));

  // Null slots are exported beside a real frame, but alone they give no bounds and so no picture
  // size.
  CSequence onlyNull;
  onlyNull.ResetToDefaults();
  onlyNull.AddFrame(nullptr);
  g_Known = &onlyNull;
  EXPECT_FALSE(CSequence_SaveAsAVI(onlyNull, dir.path().c_str()));
  std::ifstream none(dir.path() + "/AVIs/Resources/Explosions/-Big/MakeAVI.sh");
  EXPECT_FALSE(none.good());
  EXPECT_TRUE(platform::TakeSpawnRequests().empty());
}

TEST(BitmapWriter, IsFoundForWritingButNeverListedForReading) {
  RegisterGraphicsClasses();
  for (int32_t i = 0; i < GetFrameImageIOCount(); ++i)
    EXPECT_STRNE(GetFrameImageIOExtension(i), ".BMP");
  // The lower-case request must still find the writer that calls itself ".BMP".
  std::unique_ptr<CFrameImageIO> writer(CreateFrameImageIO(nullptr, "x", ".bmp"));
  ASSERT_NE(writer, nullptr);
  EXPECT_STREQ(writer->GetExtension(), ".BMP");
  CFrame sixteen;
  sixteen.Create(2, 2, 16);
  testsupport::TempDir dir;
  EXPECT_FALSE(writer->Save(sixteen, (dir.path() + "/a.BMP").c_str(), 0x20)) << "24- and 32-bit frames only";
}
