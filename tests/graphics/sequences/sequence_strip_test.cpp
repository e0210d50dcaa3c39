// Strip files: the geometry of the strip, null slots, the round trip of the
// frames and damaged strips.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_build.h"
#include "graphics/sequences/sequence_strip.h"
#include "objects/object_files/object_file.h"
#include "tests/graphics/support/test_blit_types.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds small sequences of 32-bit frames, writes them as strips into memory and checks them from
// two sides. Strip and Load go through the code under test, while Parse takes the same bytes apart
// by hand: a compressed text block holding the sequence and then its frame list, followed by the
// packed picture if there is one. SetUp changes process-wide state (blit types, base folder,
// screen depth, frame compression) and TearDown puts back the base folder. The later tests damage
// the bytes, the list or the file on disk and check what a load leaves behind.
class SequenceStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    // The list receives the address of this object and is filled only while it is empty, so the
    // object has to outlive the test that happened to fill it.
    static CopyBlitType s_Normal;
    if (GetBlitTypeList().GetCount() == 0)
      for (const char* name : kRegisteredBlitTypeNames)
        GetBlitTypeList().Add(name, std::string(name) == "Normal" ? &s_Normal : nullptr);
    // Must come before SetBaseFolder, or TearDown would restore the temporary folder instead of
    // the earlier one.
    savedBase.AssignText(GetBaseFolder());
    SetBaseFolder(dir.path().c_str());
    SetScreenBitDepth(16);
    // With compression off here, the read-back test can show that run-length frames come from the
    // strip's own flag.
    SetFrameCompression(false);
  }
  // The folder is removed with the test.
  void TearDown() override { SetBaseFolder(savedBase.GetText()); }
  CString savedBase;

  // A 32-bit frame with opaque, position-dependent colours.
  static CFrame* MakeFrame(int32_t width, int32_t height, int32_t x, int32_t y) {
    // The raw pointer goes straight into AddFrame in these tests, and no caller deletes it.
    auto* frame = new CFrame;
    frame->Create(width, height, 32);
    for (int32_t p = 0; p < width * height; ++p) {
      uint8_t* pixel = frame->GetPixels() + p * 4;
      // The cast keeps the low 8 bits. Adding the width gives frames of different widths different
      // first bytes: the 20 x 12 frame starts with 20, 0, 188, 255 and the 10 x 8 one with 10, 0,
      // 192, 255.
      pixel[0] = static_cast<uint8_t>(p * 9 + width);
      pixel[1] = static_cast<uint8_t>(p * 5);
      pixel[2] = static_cast<uint8_t>(200 - height);
      pixel[3] = 255;
    }
    frame->SetOffset(x, y);
    return frame;
  }
  static void Defaults(CSequence& sequence) {
    sequence.ResetToDefaults();
    // An option changed outside loading starts a rebuild, which saves through the file finders, so
    // the flag is set between the two SetLoading calls. Lossless matters because pixels are
    // compared byte for byte later.
    sequence.SetLoading(true);
    sequence.SetFlag(kSequenceLossless, true);
    sequence.SetLoading(false);
  }

  // The strip written into memory.
  static std::string Strip(CSequence& sequence, bool wasRunLength) {
    CFile file;
    file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
    // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns void.
    EXPECT_TRUE(CSequence_SaveStrip(sequence, file, 80, true, wasRunLength));
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    // Writing left the position at the end of the stream; without the seek the read would start
    // there.
    file.Seek(0);
    file.Read(bytes.data(), bytes.size());
    return bytes;
  }
  static bool Load(CSequence& sequence, const std::string& bytes) {
    CFile file;
    auto stream = std::make_unique<CMemoryStream>();
    stream->Write(bytes.data(), bytes.size());
    // The loader reads from the current position, which the write has moved to the end.
    stream->Seek(0);
    file.Attach(std::move(stream), FILE_READ);
    return CSequence_LoadStrip(sequence, file);
  }
  // The list and the strip image of the bytes.
  static void Parse(const std::string& bytes, CSequenceFrameInfoList& list, CFrame& image, bool* hasImage) {
    CFile file;
    auto stream = std::make_unique<CMemoryStream>();
    stream->Write(bytes.data(), bytes.size());
    stream->Seek(0);
    file.Attach(std::move(stream), FILE_READ);
    uint32_t size = 0;
    // Unpacks the text and leaves the file position just behind the block, which is where the
    // picture starts. The test for hasImage below relies on that position.
    std::unique_ptr<uint8_t[]> text = ReadCompressedBlock(file, &size);
    // A failed ASSERT leaves Parse but not the calling test, which goes on with the list and
    // hasImage as they were.
    ASSERT_NE(text, nullptr);
    CObjectFile objects;
    // release() gives up the array, so from here on the stream holds it and the unique_ptr no
    // longer frees it.
    objects.OpenMemory(std::make_unique<CMemoryStream>(text.release(), size, true), FILE_READ);
    CSequence sequence;
    sequence.ResetToDefaults();
    list.ResetToDefaults();
    // The sequence stands before the list in the text, so the two reads cannot be swapped. This
    // reader does not reset its object, hence the two explicit resets above.
    ASSERT_TRUE(Object_ReadAsciiNoReset(&sequence, objects, false));
    ASSERT_TRUE(Object_ReadAsciiNoReset(&list, objects, false));
    *hasImage = file.Tell() < file.GetSize();
    if (*hasImage) {
      ASSERT_TRUE(ReadPackedImage(image, file));
    }
  }

  // As a member it is created before SetUp and destroyed after TearDown, so the base folder no
  // longer points at the directory when it is removed.
  testsupport::TempDir dir;
};

}  // namespace

// Left edges are the running sum of the widths before them: 0, then 10, then 10 + 20 = 30, which
// makes the strip 35 wide. Its height is that of the tallest frame, 12. The null slot takes an
// entry in the list but no width.
TEST_F(SequenceStripTest, FramesStandSideBySideAndNullSlotsKeepTheirPlace) {
  CSequence sequence;
  Defaults(sequence);
  sequence.AddFrame(MakeFrame(10, 8, -5, -4));
  sequence.AddFrame(nullptr);
  sequence.AddFrame(MakeFrame(20, 12, 0, 0));
  sequence.AddFrame(MakeFrame(5, 3, 2, -1));
  CSequenceFrameInfoList list;
  CFrame image;
  bool hasImage = false;
  Parse(Strip(sequence, true), list, image, &hasImage);

  ASSERT_EQ(list.GetCount(), 4u);
  EXPECT_EQ(list.GetAt(1), nullptr);
  const struct {
    uint32_t slot;
    int32_t left, right, bottom, x, y;
  } expected[] = {{0, 0, 10, 8, -5, -4}, {2, 10, 30, 12, 0, 0}, {3, 30, 35, 3, 2, -1}};
  for (const auto& e : expected) {
    const CFrameInfo* info = list.GetAt(e.slot);
    ASSERT_NE(info, nullptr) << e.slot;
    EXPECT_EQ(info->m_Left, e.left);
    // Frames are aligned to the top edge, so the bottom equals the frame's height.
    EXPECT_EQ(info->m_Top, 0);
    EXPECT_EQ(info->m_Right, e.right);
    EXPECT_EQ(info->m_Bottom, e.bottom);
    EXPECT_EQ(info->m_UpperLeftXOffset, e.x);
    EXPECT_EQ(info->m_UpperLeftYOffset, e.y);
  }
  EXPECT_EQ(list.m_WasRLE, 1);
  EXPECT_EQ(list.m_Flags, sequence.GetFlags());
  EXPECT_EQ(list.m_BlitType, kBlitTypeTransparentMask);
  EXPECT_EQ(list.m_FPS, 15.0f);

  ASSERT_TRUE(hasImage);
  EXPECT_EQ(image.GetWidth(), 35);
  EXPECT_EQ(image.GetHeight(), 12);
  // The second frame's first pixel at (10, 0); below the short frames the
  // strip is transparent black.
  EXPECT_EQ(0, std::memcmp(image.GetPixels() + 10 * 4, sequence.GetFrame(2)->GetPixels(), 4));
  const uint8_t clear[4] = {};
  // Row 11, column 0 lies under the first frame, which is 8 high.
  EXPECT_EQ(0, std::memcmp(image.GetPixels() + (11 * 35 + 0) * 4, clear, 4));
  // Column 32 belongs to the last frame (30 to 35), and row 5 is below its 3 rows.
  EXPECT_EQ(0, std::memcmp(image.GetPixels() + (5 * 35 + 32) * 4, clear, 4));
}

TEST_F(SequenceStripTest, FramesReadBackAtTheScreenDepthWithTheirOffsets) {
  CSequence sequence;
  Defaults(sequence);
  // Holds off the rebuild that a new blit type or flag would start. The values differ from the
  // defaults, such as 24 frames a second against 15, so a load that kept the defaults would be
  // noticed.
  sequence.SetLoading(true);
  sequence.SetBlitType(kBlitTypeNormal);
  sequence.SetFramesPerSecond(24.0f);
  sequence.SetFlag(kSequenceDither, false);
  sequence.SetLoading(false);
  sequence.AddFrame(MakeFrame(6, 4, -3, -2));
  sequence.AddFrame(nullptr);
  sequence.AddFrame(MakeFrame(3, 7, 1, 1));
  // The same frames are saved with both values of the run-length flag; the flag decides the format
  // of the loaded frames, while everything else must agree.
  for (const bool runLength : {false, true}) {
    const std::string bytes = Strip(sequence, runLength);
    CSequence again;
    again.ResetToDefaults();
    ASSERT_TRUE(Load(again, bytes));
    EXPECT_FALSE(again.IsLoading());
    ASSERT_EQ(again.GetFrameCount(), 3u);
    EXPECT_EQ(again.GetFrame(1), nullptr);
    EXPECT_EQ(again.GetBlitTypeIndex(), kBlitTypeNormal);
    EXPECT_EQ(again.GetFramesPerSecond(), 24.0f);
    EXPECT_EQ(again.GetFlags(), sequence.GetFlags());
    for (uint32_t i : {0u, 2u}) {
      const CFrame* frame = again.GetFrame(i);
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->GetWidth(), sequence.GetFrame(i)->GetWidth());
      EXPECT_EQ(frame->GetHeight(), sequence.GetFrame(i)->GetHeight());
      EXPECT_EQ(frame->GetXOffset(), sequence.GetFrame(i)->GetXOffset());
      EXPECT_EQ(frame->GetYOffset(), sequence.GetFrame(i)->GetYOffset());
      EXPECT_EQ(frame->GetBitDepth(), 16);
      EXPECT_EQ(IsRunLengthKind(frame->GetFormatFlags()), runLength);
    }
    // Run-length frames lay out their pixels differently, so the byte comparison is made for plain
    // frames alone.
    if (!runLength) {
      // Undithered, the pixels are the original's converted directly.
      CFrame direct;
      direct.CopyFrom(*sequence.GetFrame(2));
      // Takes the 32-bit source through the loader's conversion to 16 bits; 3 x 7 pixels of 2
      // bytes make the 42 bytes compared.
      ASSERT_TRUE(ConvertLoadedFrame(direct, false, false, 16));
      EXPECT_EQ(0, std::memcmp(direct.GetPixels(), again.GetFrame(2)->GetPixels(), 3 * 7 * 2));
    }
    Rect a, b;
    // Both sides give the union of (-3, -2, 3, 2) and (1, 1, 4, 8), which is (-3, -2, 4, 8).
    EXPECT_EQ(again.GetBounds(a), sequence.GetBounds(b));
  }
}

TEST_F(SequenceStripTest, AllNullSequenceWritesTheTextOnlyAndReadsBackAsNullSlots) {
  CSequence sequence;
  Defaults(sequence);
  for (int i = 0; i < 3; ++i) sequence.AddFrame(nullptr);
  const std::string bytes = Strip(sequence, false);
  CSequenceFrameInfoList list;
  CFrame image;
  // Starts as true, so the false expected below must have been set by Parse.
  bool hasImage = true;
  Parse(bytes, list, image, &hasImage);
  EXPECT_FALSE(hasImage);
  EXPECT_EQ(list.GetCount(), 3u);

  CSequence again;
  ASSERT_TRUE(Load(again, bytes));
  EXPECT_EQ(again.GetFrameCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(again.GetFrame(i), nullptr);
}

// Frames that are all empty rectangles: the strip has no picture, and
// they read back as they were saved, empty frames with their offsets in
// their slots (not as null slots).
TEST_F(SequenceStripTest, AllEmptyFramesReadBackAsSaved) {
  CSequence sequence;
  Defaults(sequence);
  const int32_t offsets[][2] = {{3, -2}, {0, 0}, {-7, 5}};
  for (int i = 0; i < 3; ++i) {
    // The null goes in before the second frame, so the slots become frame, null, frame, frame.
    if (i == 1) sequence.AddFrame(nullptr);
    auto* frame = new CFrame;
    frame->SetOffset(offsets[i][0], offsets[i][1]);
    sequence.AddFrame(frame);
  }
  const std::string bytes = Strip(sequence, false);
  CSequenceFrameInfoList list;
  CFrame image;
  bool hasImage = true;
  Parse(bytes, list, image, &hasImage);
  EXPECT_FALSE(hasImage);
  ASSERT_EQ(list.GetCount(), 4u);

  CSequence again;
  ASSERT_TRUE(Load(again, bytes));
  ASSERT_EQ(again.GetFrameCount(), 4u);
  EXPECT_EQ(again.GetFrame(1), nullptr);
  for (uint32_t slot : {0u, 2u, 3u}) {
    const CFrame* frame = again.GetFrame(slot);
    ASSERT_NE(frame, nullptr) << slot;
    // Skips the null slot to get back to the table: slot 0 is row 0, slot 2 is row 1 and slot 3 is
    // row 2.
    const int i = slot == 0 ? 0 : static_cast<int>(slot) - 1;
    // An empty frame comes back as an object without pixels, and that is what tells it from a null
    // slot.
    EXPECT_EQ(frame->GetPixels(), nullptr) << slot;
    EXPECT_EQ(frame->GetXOffset(), sequence.GetFrame(slot)->GetXOffset()) << slot;
    EXPECT_EQ(frame->GetYOffset(), sequence.GetFrame(slot)->GetYOffset()) << slot;
    // Comparing with the table as well catches a save that changed the offsets of the source
    // sequence itself.
    EXPECT_EQ(frame->GetXOffset(), offsets[i][0]) << slot;
  }
}

TEST_F(SequenceStripTest, DamagedStripImageLeavesNullSlotsDamagedTextFails) {
  CSequence sequence;
  Defaults(sequence);
  sequence.AddFrame(MakeFrame(4, 4, 0, 0));
  sequence.AddFrame(MakeFrame(2, 2, 0, 0));
  const std::string bytes = Strip(sequence, false);

  // The picture cut short: the slots stay, without frames.
  CSequence cut;
  // The last 3 bytes belong to the picture, so the text block is still whole. The load then counts
  // as successful and keeps the slot count from the list.
  ASSERT_TRUE(Load(cut, bytes.substr(0, bytes.size() - 3)));
  EXPECT_EQ(cut.GetFrameCount(), 2u);
  EXPECT_EQ(cut.GetFrame(0), nullptr);

  // The text part damaged or missing: false, nothing held, not loading.
  std::string text = bytes;
  // An exclusive or with a non-zero value changes the byte whatever it held.
  text[9] = static_cast<char>(text[9] ^ 0x55);
  for (const std::string& bad : {text, std::string("not a strip"), std::string()}) {
    CSequence again;
    // A frame is put in first to show that a failed load also drops what the sequence held before.
    again.AddFrame(MakeFrame(1, 1, 0, 0));
    EXPECT_FALSE(Load(again, bad));
    EXPECT_EQ(again.GetFrameCount(), 0u);
    EXPECT_FALSE(again.IsLoading());
  }
}

TEST_F(SequenceStripTest, StripFileWritesTheMissingCacheOnlyAfterAGoodRead) {
  CSequence sequence;
  Defaults(sequence);
  sequence.AddFrame(MakeFrame(4, 4, 0, 0));
  ASSERT_TRUE(sequence.SaveStripFile("Resources", "Spin", 80, true, true));
  EXPECT_TRUE(FileExists("Cache/Resources/Spin.Sequence", 0));

  CSequence again;
  ASSERT_TRUE(again.LoadStripFile("Resources", "Spin"));
  EXPECT_EQ(again.GetFrameCount(), 1u);
  // Saving wrote the strip alone; the .seq16 file is made by the load that succeeded.
  EXPECT_TRUE(FileExists("Cache/Resources/Spin.seq16", 0));
  // Reading the new cache through its own loader shows that it is usable and not merely present.
  CSequence compiled;
  ASSERT_TRUE(compiled.LoadCompiled("Resources", "Spin"));
  EXPECT_EQ(compiled.GetFrameCount(), 1u);

  // A damaged strip: false and no cache.
  RemoveFile("Cache/Resources/Spin.seq16", 0);
  CFile damaged;
  ASSERT_TRUE(damaged.Open("Cache/Resources/Spin.Sequence", FILE_CREATE | FILE_WRITE));
  damaged.Write("damaged", 7);
  // Closed before the load, so that the bytes are written out and the file is free to be opened
  // again.
  ASSERT_TRUE(damaged.Close());
  CSequence bad;
  EXPECT_FALSE(bad.LoadStripFile("Resources", "Spin"));
  EXPECT_FALSE(FileExists("Cache/Resources/Spin.seq16", 0));
  // No strip at all.
  EXPECT_FALSE(bad.LoadStripFile("Resources", "Missing"));
}

TEST_F(SequenceStripTest, CutOrChangedStripsReadCleanly) {
  CSequence sequence;
  Defaults(sequence);
  sequence.AddFrame(MakeFrame(5, 3, -1, 0));
  sequence.AddFrame(nullptr);
  sequence.AddFrame(MakeFrame(2, 4, 0, -2));
  const std::string bytes = Strip(sequence, true);
  // Short prefixes cut the text block and fail; longer ones cut just the picture and may succeed
  // with null slots. The frame count is therefore checked for failed loads only, and the loading
  // flag for both.
  for (size_t length = 0; length < bytes.size(); length += 5) {
    CSequence again;
    const bool ok = Load(again, bytes.substr(0, length));
    EXPECT_FALSE(again.IsLoading());
    if (!ok) {
      EXPECT_EQ(again.GetFrameCount(), 0u) << length;
    }
  }
  for (size_t at = 0; at < bytes.size(); at += 3) {
    // Starts from the whole strip again, so that one byte at a time is wrong.
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0xA5);
    CSequence again;
    // The result is ignored because either answer is allowed. What must hold is that a changed
    // byte never yields more than the 3 saved slots.
    Load(again, changed);
    EXPECT_LE(again.GetFrameCount(), 3u) << at;
  }
}

TEST_F(SequenceStripTest, RectanglesOutsideThePictureAreCutToIt) {
  CSequence sequence;
  Defaults(sequence);
  sequence.AddFrame(MakeFrame(4, 3, 0, 0));
  sequence.AddFrame(MakeFrame(2, 2, 0, 0));
  CSequenceFrameInfoList list;
  CFrame image;
  bool hasImage = false;
  Parse(Strip(sequence, false), list, image, &hasImage);
  ASSERT_TRUE(hasImage);
  ASSERT_EQ(list.GetCount(), 2u);
  // A damaged list: one rectangle far past the 6 x 3 picture, one upside
  // down and left of it.
  list.GetAt(0)->m_Left = 3;
  list.GetAt(0)->m_Right = 60000;
  list.GetAt(0)->m_Bottom = 60000;
  list.GetAt(1)->m_Left = -50;
  list.GetAt(1)->m_Right = -60;
  list.GetAt(1)->m_Top = 2;
  list.GetAt(1)->m_Bottom = 1;

  // SaveStrip takes no frame list, so a strip with altered rectangles has to be put together by
  // hand from the same parts.
  CFile file;
  file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  CObjectFile text;
  text.OpenMemory(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  // Sequence first, list second: the order in which the loader expects them.
  sequence.WriteText(text, true);
  list.WriteText(text, true);
  // The cast fits because the object file was opened on a CMemoryStream just above.
  const auto* stream = static_cast<const CMemoryStream*>(text.GetStream());
  WriteCompressedBlock(file, stream->GetData(), static_cast<uint32_t>(text.GetSize()), 9);
  WritePackedImage(image, file, 80, true);
  std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
  file.Seek(0);
  file.Read(bytes.data(), bytes.size());

  CSequence again;
  ASSERT_TRUE(Load(again, bytes));
  ASSERT_EQ(again.GetFrameCount(), 2u);
  ASSERT_NE(again.GetFrame(0), nullptr);
  // Left 3 stays, right 60000 is cut to 6 and bottom 60000 to 3, which leaves 3 x 3.
  EXPECT_EQ(again.GetFrame(0)->GetWidth(), 3);
  EXPECT_EQ(again.GetFrame(0)->GetHeight(), 3);
  // A rectangle with nothing left inside the picture gives an empty frame, not a null slot.
  ASSERT_NE(again.GetFrame(1), nullptr);
  EXPECT_EQ(again.GetFrame(1)->GetWidth(), 0);
  EXPECT_EQ(again.GetFrame(1)->GetHeight(), 0);
}
