// The sequence as data: look-ups by index, clock and fraction, bounds, the
// render offset, the rebuild options and the binary form.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/system.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/sequences/sequence.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/save_hooks.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/support/fatal_capture.h"

namespace {

// Checks a sequence without any image files: frames are made in memory, added, and then looked up
// by index, clock or fraction, moved by the render offset, or sent through the text and binary
// forms. SetUp registers the classes and blit type names that the object readers need and fixes
// the screen depth at 16 bits. Frames are told apart by pointer through IndexOf. Some tests lean
// on process-wide state, namely the fake clock, the registered finder with its counter, and the
// observer messages, so they measure from a value they set themselves.
class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    // The list outlives a single test, so it is filled just once. Null objects will do because
    // these tests use the types by index and draw nothing.
    if (GetBlitTypeList().GetCount() == 0)
      for (const char* name : kRegisteredBlitTypeNames) GetBlitTypeList().Add(name, nullptr);
    SetScreenBitDepth(16);
  }

  // A frame of the size whose upper-left offset is (x, y).
  static CFrame* MakeFrame(int32_t width, int32_t height, int32_t x = 0, int32_t y = 0) {
    auto* frame = new CFrame;
    frame->Create(width, height, 16);
    // Two bytes a pixel at 16 bits. The width is added so that frames of different widths hold
    // different bytes.
    for (int32_t i = 0; i < width * height * 2; ++i) frame->GetPixels()[i] = static_cast<uint8_t>(i * 7 + width);
    frame->SetOffset(x, y);
    return frame;
  }
  // n frames of widths 1..n.
  static void Fill(CSequence& sequence, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) sequence.AddFrame(MakeFrame(static_cast<int32_t>(i + 1), 2));
  }
  // Compares pointers, so a null argument finds the first null slot. In a sequence made by Fill
  // there is none, and a failed look-up shows up as -1.
  static int32_t IndexOf(const CSequence& sequence, const CFrame* frame) {
    for (uint32_t i = 0; i < sequence.GetFrameCount(); ++i)
      if (sequence.GetFrame(i) == frame) return static_cast<int32_t>(i);
    return -1;
  }
};

// Counts the saves a rebuild starts (the rebuild saves through the finders).
int g_FinderCalls = 0;
bool CountingFinder(CObject*, CString&) {
  // Returning false offers no file name, so the finder does nothing but count.
  ++g_FinderCalls;
  return false;
}

// Constructing one is enough to receive messages, as the offset test makes no other call to
// connect it. It has to exist before the change it is meant to see.
class OffsetObserver : public CVirtualArrayObserver {
 public:
  bool ReceiveMessage(CMessage& message) override {
    if (message.m_Type == CChangedAntiAliasingMessage::TypeId()) ++m_Count;
    return false;
  }
  int m_Count = 0;
};

}  // namespace

TEST_F(SequenceTest, NewSequenceHasTheConstructorValuesAndResetGivesTheDefaults) {
  CSequence sequence;
  EXPECT_EQ(sequence.GetFrameCount(), 0u);
  // The constructor and ResetToDefaults do not agree: flags and blit type get their default values
  // only from the reset, which is why many tests call it first.
  EXPECT_EQ(sequence.GetFlags(), kSequenceCentreHotSpot);
  EXPECT_EQ(sequence.GetBlitTypeIndex(), -1);
  EXPECT_FLOAT_EQ(sequence.GetFramesPerSecond(), 15.0f);

  sequence.ResetToDefaults();
  EXPECT_EQ(sequence.GetFlags(), kDefaultSequenceFlags);
  EXPECT_EQ(sequence.GetBlitTypeIndex(), kBlitTypeTransparentMask);
  EXPECT_EQ(sequence.GetUseEvery(), 1);
  EXPECT_EQ(sequence.GetJPEGQuality(), 80);
  EXPECT_FALSE(sequence.GetAlwaysIncludeLastFrame());
  EXPECT_FALSE(sequence.IsLoading());
  // Version 120 plus seven per own property, no base.
  EXPECT_EQ(CSequence::SGetClassInfo()->GetSignature(), 225.0f);
  // These 15 properties account for the signature above: 120 + 15 * 7 = 225.
  EXPECT_EQ(CSequence::SGetClassInfo()->GetCount(), 15u);
}

// The reset covers the options; the frame array and its count are left alone.
TEST_F(SequenceTest, ResetKeepsTheFramesAndTheirCount) {
  CSequence sequence;
  Fill(sequence, 3);
  sequence.ResetToDefaults();
  EXPECT_EQ(sequence.GetFrameCount(), 3u);
  EXPECT_NE(sequence.GetFrame(2), nullptr);
}

TEST_F(SequenceTest, FractionPicksTheFrameAndClampsToTheLast) {
  CSequence sequence;
  Fill(sequence, 10);
  // The fraction is multiplied by the 10 frames and cut towards zero: 0.55 gives 5, and -0.05
  // gives -0.5 and so 0. Whatever then lies outside 0 to 9 goes to the last frame, not the first,
  // and that includes negative results such as -5 as well as NaN.
  const struct {
    float fraction;
    int32_t frame;
  } cases[] = {{0.0f, 0},  {0.55f, 5},  {0.999f, 9}, {1.0f, 9},
               {-0.5f, 9}, {-0.05f, 0}, {7.0f, 9},   {std::numeric_limits<float>::quiet_NaN(), 9},
               {1e30f, 9}, {-1e30f, 9}};
  for (const auto& c : cases)
    EXPECT_EQ(IndexOf(sequence, sequence.GetFrameByFraction(c.fraction)), c.frame) << c.fraction;
}

TEST_F(SequenceTest, ClockPicksTheFrameOfTheTickCountAtTheRate) {
  CSequence sequence;
  sequence.ResetToDefaults();
  Fill(sequence, 4);
  // Move the fake clock to tick 1000 of the 24-bit count.
  platform::AdvanceFakeClock((0x1000000u - (GetTickCount24() % 0x1000000u) + 1000u) % 0x1000000u);
  // The clock is moved forward only, so the step above goes round the 24-bit range when needed:
  // from tick 5000 it is 16777216 - 5000 + 1000 = 16773216 ticks.
  ASSERT_EQ(GetTickCount24(), 1000u);
  // 1000 ms at 15 frames a second is frame 15, and 15 modulo 4 is slot 3.
  EXPECT_EQ(IndexOf(sequence, sequence.GetFrameByClock()), 15 % 4);

  // 7.5 frames a second (Use Every 2) at tick 1400 is 10.5, rounded to even.
  sequence.SetLoading(true);
  // Allowed without a rebuild because loading is on. The rate is divided by this value, 15 / 2 =
  // 7.5.
  sequence.SetUseEvery(2);
  EXPECT_FLOAT_EQ(sequence.GetFrameRate(), 7.5f);
  platform::AdvanceFakeClock(400);
  EXPECT_EQ(IndexOf(sequence, sequence.GetFrameByClock()), 10 % 4);

  // A negative rate counts backwards through the frames.
  sequence.SetFramesPerSecond(-15.0f);
  // Use Every is still 2, so the rate is -7.5 and -10.5 rounds to -10. The modulo is taken on the
  // unsigned value, 4294967286 modulo 4, which is slot 2 and never a negative index.
  EXPECT_EQ(IndexOf(sequence, sequence.GetFrameByClock()), static_cast<int32_t>(static_cast<uint32_t>(-10) % 4));
}

TEST_F(SequenceTest, EmptySequenceAnswersNullEverywhere) {
  CSequence sequence;
  sequence.ResetToDefaults();
  EXPECT_EQ(sequence.GetFrame(0), nullptr);
  // The look-up by clock takes a modulo of the frame count, so a count of zero has to be answered
  // before that step.
  EXPECT_EQ(sequence.GetFrameByClock(), nullptr);
  EXPECT_EQ(sequence.GetFrameByFraction(0.5f), nullptr);
  EXPECT_EQ(sequence.GetFrameByFraction(-1.0f), nullptr);
  sequence.ComputeBounds();
  Rect bounds;
  EXPECT_EQ(sequence.GetBounds(bounds), kEmptySequenceBounds);

  // Null entries alone give the same bounds and null look-ups.
  sequence.AddFrame(nullptr);
  sequence.AddFrame(nullptr);
  // Null entries count as slots even though they add nothing to the bounds.
  EXPECT_EQ(sequence.GetFrameCount(), 2u);
  EXPECT_EQ(sequence.GetBounds(bounds), kEmptySequenceBounds);
  EXPECT_EQ(sequence.GetFrameByFraction(0.9f), nullptr);
  // One past the last slot answers null as well.
  EXPECT_EQ(sequence.GetFrame(2), nullptr);
}

TEST_F(SequenceTest, BoundsAreTheUnionOfTheFrames) {
  CSequence sequence;
  sequence.AddFrame(MakeFrame(4, 3, -2, -1));
  sequence.AddFrame(nullptr);
  sequence.AddFrame(MakeFrame(2, 8, 1, -5));
  Rect bounds;
  // Right and bottom are offset plus size. The frames cover (-2, -1, 2, 2) and (1, -5, 3, 3), and
  // the null entry is passed over.
  EXPECT_EQ(sequence.GetBounds(bounds), (Rect{-2, -5, 3, 3}));
}

TEST_F(SequenceTest, AddFrameCentresTheHotSpotThenCrops) {
  CSequence sequence;
  auto* frame = new CFrame;
  frame->Create(6, 4, 32);
  // Clears the alpha too, so that the crop finds everything but the one pixel transparent.
  std::memset(frame->GetPixels(), 0, 6 * 4 * 4);
  // One visible pixel at (4, 1).
  uint8_t* pixel = frame->GetPixels() + (1 * 6 + 4) * 4;
  pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
  // Centring has to come before cropping. The other way round, the frame would already be 1 x 1
  // when it is centred, and the pixel's place in the original picture would be lost.
  sequence.AddFrame(frame, true, true);
  // The crop works on the frame that was handed over; the sequence does not put a new object in
  // its place.
  ASSERT_EQ(sequence.GetFrame(0), frame);
  EXPECT_EQ(frame->GetWidth(), 1);
  EXPECT_EQ(frame->GetHeight(), 1);
  // Centred on (3, 2) first, so the pixel at (4, 1) lies at (1, -1).
  EXPECT_EQ(frame->GetXOffset(), 1);
  EXPECT_EQ(frame->GetYOffset(), -1);
  Rect bounds;
  EXPECT_EQ(sequence.GetBounds(bounds), (Rect{1, -1, 2, 0}));
}

TEST_F(SequenceTest, SettingTheOffsetMovesTheFramesAndBackRestoresThem) {
  // Declared before the setters run, so that it sees each of their messages.
  OffsetObserver observer;
  CSequence sequence;
  sequence.AddFrame(MakeFrame(4, 3, -2, -1));
  sequence.AddFrame(MakeFrame(2, 2, 3, 4));
  sequence.SetXOffset(5);
  // The render offset is subtracted from the frame's own: -2 - 5 = -7.
  EXPECT_EQ(sequence.GetFrame(0)->GetXOffset(), -7);
  EXPECT_EQ(sequence.GetFrame(1)->GetXOffset(), -2);
  EXPECT_EQ(sequence.GetFrame(1)->GetYOffset(), 4);
  Rect bounds;
  // The bounds follow the moved frames: (-7, -1, -3, 2) joined with (-2, 4, 0, 6).
  EXPECT_EQ(sequence.GetBounds(bounds), (Rect{-7, -1, 0, 6}));
  sequence.SetYOffset(-3);
  EXPECT_EQ(sequence.GetFrame(0)->GetYOffset(), 2);
  // One message for each setter call, however many frames it moved.
  EXPECT_EQ(observer.m_Count, 2);

  // The value is absolute and not a further step, so 0 brings back the frames' own offsets.
  sequence.SetXOffset(0);
  sequence.SetYOffset(0);
  EXPECT_EQ(sequence.GetFrame(0)->GetXOffset(), -2);
  EXPECT_EQ(sequence.GetFrame(0)->GetYOffset(), -1);
  EXPECT_EQ(sequence.GetFrame(1)->GetXOffset(), 3);
  EXPECT_EQ(sequence.GetBounds(bounds), (Rect{-2, -1, 5, 6}));
  EXPECT_EQ(observer.m_Count, 4);
}

// Offsets at the ends of the int range (a file's values) move the frames'
// 16-bit offsets without overflow, keeping the low 16 bits, and back again.
TEST_F(SequenceTest, OffsetsAtTheEndsOfTheIntRangeMoveTheFramesWithoutOverflow) {
  CSequence sequence;
  sequence.AddFrame(MakeFrame(4, 3, 32767, -32768));
  for (const int32_t offset : {INT32_MAX, INT32_MIN, INT32_MAX - 1, 65536}) {
    SCOPED_TRACE(offset);
    sequence.SetXOffset(offset);
    sequence.SetYOffset(offset);
    // Subtracts as unsigned, where wrapping is defined, and keeps the low 16 bits. For 32767 and
    // INT32_MAX that is 0x7FFF - 0x7FFFFFFF = 0x80008000, so -32768. An offset of 65536 has no low
    // bits and moves nothing.
    const auto expected = [offset](int32_t own) {
      return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(own) - static_cast<uint32_t>(offset)));
    };
    EXPECT_EQ(sequence.GetFrame(0)->GetXOffset(), expected(32767));
    EXPECT_EQ(sequence.GetFrame(0)->GetYOffset(), expected(-32768));
    // Back to 0 after each round, which both checks the return and gives the next offset the same
    // start.
    sequence.SetXOffset(0);
    sequence.SetYOffset(0);
    EXPECT_EQ(sequence.GetFrame(0)->GetXOffset(), 32767);
    EXPECT_EQ(sequence.GetFrame(0)->GetYOffset(), -32768);
  }
}

TEST_F(SequenceTest, RebuildOptionsCallTheRebuildOnlyForAChangeOutsideLoading) {
  RegisterObjectFileFinder(&CountingFinder);
  CSequence sequence;
  sequence.ResetToDefaults();
  // Zeroed after the reset to defaults, so that the count covers the setters below and nothing
  // earlier.
  g_FinderCalls = 0;
  // These four calls repeat the default values, and a setter given the value it already holds must
  // not rebuild.
  sequence.SetUseEvery(1);
  sequence.SetFlag(kSequenceDither, true);
  sequence.SetBlitType(kBlitTypeTransparentMask);
  sequence.SetJPEGQuality(80);
  EXPECT_EQ(g_FinderCalls, 0) << "unchanged values";

  sequence.SetLoading(true);
  // A real change, from 1 to 3, that is stored without a rebuild while loading is on. It also
  // makes the later 2 a change.
  sequence.SetUseEvery(3);
  EXPECT_EQ(sequence.GetUseEvery(), 3);
  EXPECT_EQ(g_FinderCalls, 0) << "while loading";

  sequence.SetLoading(false);
  // The unary plus turns each lambda into a plain function pointer; a braced list needs one common
  // type, and lambdas each have their own.
  for (auto change : {+[](CSequence& s) { s.SetUseEvery(2); }, +[](CSequence& s) { s.SetFlag(kSequenceCrop, false); },
                      +[](CSequence& s) { s.SetBlitType(kBlitTypeNormal); },
                      +[](CSequence& s) { s.SetJPEGQuality(20); }}) {
    g_FinderCalls = 0;
    change(sequence);
    // At least one call is asked for, since how often a single rebuild asks the finders is not
    // part of the rule.
    EXPECT_GT(g_FinderCalls, 0);
  }
  EXPECT_EQ(sequence.GetUseEvery(), 2);
  EXPECT_FALSE(sequence.HasFlag(kSequenceCrop));
  EXPECT_EQ(sequence.GetJPEGQuality(), 20);
}

TEST_F(SequenceTest, LoadBlackBiasSelectsBlendBlackBiasUntilALaterBlitTypeLine) {
  // Lines take effect in the order they stand. A non-zero Load Black Bias, 7 as well as 1,
  // replaces the blit type read so far, a later Blit Type line replaces it in turn, and 0 changes
  // nothing. Property names match in either case.
  const struct {
    const char* lines;
    int32_t blitType;
  } cases[] = {
      {"\tBlit Type=Normal\r\n\tLoad Black Bias=1\r\n", kBlitTypeBlendBlackBias},
      {"\tLoad Black Bias=1\r\n\tBlit Type=Normal\r\n", kBlitTypeNormal},
      {"\tBlit Type=Normal\r\n\tLOAD BLACK BIAS=0\r\n", kBlitTypeNormal},
      {"\tLoad Black Bias=7\r\n", kBlitTypeBlendBlackBias},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("CSequence\r\n{\r\n") + c.lines + "}\r\n";
    std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
    ASSERT_NE(object, nullptr) << c.lines;
    EXPECT_EQ(static_cast<CSequence*>(object.get())->GetBlitTypeIndex(), c.blitType) << c.lines;
  }
}

TEST_F(SequenceTest, TextFormNamesTheOptionsAndNeverTheCount) {
  CSequence sequence;
  sequence.ResetToDefaults();
  Fill(sequence, 2);
  // Keeps the next setter from starting a rebuild.
  sequence.SetLoading(true);
  sequence.SetUseEvery(4);
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = sequence.WriteTextToMemory(&size);
  const std::string written(reinterpret_cast<const char*>(text.get()), size);
  // rfind with position 0 can match at the very start only, so this tests the prefix.
  EXPECT_EQ(written.rfind("CSequence\r\n{", 0), 0u) << written;
  EXPECT_NE(written.find("Use Every=4"), std::string::npos) << written;
  // A property without a name would be written as a tab directly followed by the equals sign.
  EXPECT_EQ(written.find("\t=", 0), std::string::npos) << written;

  std::unique_ptr<CObject> again(CreateObjectFromText(written.data(), size));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(static_cast<CSequence*>(again.get())->GetUseEvery(), 4);
  // The source held 2 frames; the text carries options alone, so the copy starts without any.
  EXPECT_EQ(static_cast<CSequence*>(again.get())->GetFrameCount(), 0u);
}

namespace {

std::string WriteBinary(CSequence& sequence) {
  CObjectFile file;
  // Opened for reading as well, because the bytes are fetched back from the same file.
  EXPECT_TRUE(file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ));
  sequence.WriteCompiled(file);
  const int32_t size = file.GetSize();
  std::string bytes(static_cast<size_t>(size), '\0');
  // The position is at the end after writing and has to go back before the read.
  file.Seek(0);
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

// Reads the bytes from an owned in-memory file, as the compiled loader does.
bool ReadBinary(CSequence& sequence, const std::string& bytes) {
  auto stream = std::make_unique<CMemoryStream>();
  stream->Write(bytes.data(), bytes.size());
  // Rewound before the stream is handed over, or the reader would start at its end.
  stream->Seek(0);
  CObjectFile file;
  if (!file.OpenMemory(std::move(stream), FILE_READ)) return false;
  return CObject_ReadBin(&sequence, file);
}

}  // namespace

TEST_F(SequenceTest, BinaryFormRoundTripsFramesAndAbsentEntries) {
  CSequence sequence;
  sequence.ResetToDefaults();
  sequence.AddFrame(MakeFrame(4, 3, -2, -1));
  sequence.AddFrame(nullptr);
  sequence.AddFrame(new CFrame);  // no pixels: stored as absent
  sequence.AddFrame(MakeFrame(1, 5, 0, 2));
  const std::string bytes = WriteBinary(sequence);

  CSequence again;
  ASSERT_TRUE(ReadBinary(again, bytes));
  ASSERT_EQ(again.GetFrameCount(), 4u);
  EXPECT_EQ(again.GetFrame(1), nullptr);
  // The frame without pixels turns into a null slot here, whereas the strip form gives back an
  // empty frame.
  EXPECT_EQ(again.GetFrame(2), nullptr);
  for (uint32_t i : {0u, 3u}) {
    const CFrame* a = sequence.GetFrame(i);
    const CFrame* b = again.GetFrame(i);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetWidth(), a->GetWidth());
    EXPECT_EQ(b->GetXOffset(), a->GetXOffset());
    EXPECT_EQ(b->GetYOffset(), a->GetYOffset());
    EXPECT_EQ(0, std::memcmp(a->GetPixels(), b->GetPixels(), static_cast<size_t>(a->GetWidth() * a->GetHeight() * 2)));
  }
  Rect bounds, againBounds;
  EXPECT_EQ(again.GetBounds(againBounds), sequence.GetBounds(bounds));
  EXPECT_EQ(again.GetBlitTypeIndex(), kBlitTypeTransparentMask);
}

TEST_F(SequenceTest, DamagedBinaryFormFailsAndLeavesNoFrames) {
  CSequence sequence;
  sequence.ResetToDefaults();
  Fill(sequence, 3);
  const std::string bytes = WriteBinary(sequence);

  // Every cut short of the whole file fails.
  for (size_t length = 0; length < bytes.size(); length += (length < 80 ? 1 : 7)) {
    CSequence again;
    EXPECT_FALSE(ReadBinary(again, bytes.substr(0, length))) << length;
    // A failed read must also give up frames it had already read before the cut.
    EXPECT_EQ(again.GetFrameCount(), 0u) << length;
    EXPECT_EQ(again.GetFrame(0), nullptr);
  }
  // A count far beyond the bytes, and a present byte other than 0 or 1.
  std::string huge = bytes;
  const uint32_t count = 0x7FFFFFFF;
  // The frame count stands at byte 8. The reader has to refuse a number the remaining bytes cannot
  // hold.
  std::memcpy(huge.data() + 8, &count, 4);
  CSequence a;
  EXPECT_FALSE(ReadBinary(a, huge));
  EXPECT_EQ(a.GetFrameCount(), 0u);

  std::string present = bytes;
  // Adds up the fields in front of the first frame's present byte, 76 bytes in all. A change to
  // the binary form has to be followed here.
  const size_t firstPresent = 8 + 4 + 4 + 4 + 16 + 4 + 4 + 4 + 1 + 7 + 4 + 16;
  // Guards the computed position: should the layout move, the test stops here and does not damage
  // some other byte.
  ASSERT_EQ(present[firstPresent], 1);
  present[firstPresent] = 2;
  CSequence b;
  EXPECT_FALSE(ReadBinary(b, present));
  EXPECT_EQ(b.GetFrameCount(), 0u);

  // A plain frame's row table other than y x pitch: the writer would size
  // the block from it.
  std::string rows = bytes;
  // Past the present byte and 36 bytes of frame fields come the pixels of the 1 x 2 frame, 1 * 2 *
  // 2 = 4 bytes, then the 4-byte entry of row 0. That puts the entry of row 1 at 76 + 1 + 36 + 4 +
  // 4 = 121.
  const size_t secondRow = firstPresent + 1 + 36 + 1 * 2 * 2 + 4;
  int32_t row = 0;
  std::memcpy(&row, rows.data() + secondRow, 4);
  // Row 1 with a pitch of 1 must hold 1; the 0 written next makes it point at row 0.
  ASSERT_EQ(row, 1);
  row = 0;
  std::memcpy(rows.data() + secondRow, &row, 4);
  CSequence c;
  EXPECT_FALSE(ReadBinary(c, rows));
  EXPECT_EQ(c.GetFrameCount(), 0u);
}
