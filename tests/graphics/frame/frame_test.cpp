#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/palette_holder.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/object_pointer_property.h"
#include "tests/graphics/support/test_blit_types.h"
#include "tests/support/fatal_capture.h"
#include "tests/graphics/support/scoped_palettes.h"

namespace {

uint16_t Pixel16(const CFrame& frame, int32_t x, int32_t y) {
  uint16_t value;
  std::memcpy(&value, frame.GetPixels() + 2 * (frame.GetRowOffsets()[y] + x), 2);
  return value;
}

// A 16-bit frame whose pixel (x, y) holds 0x100 * (y + 1) + x + 1.
void MakeNumbered(CFrame& frame, int32_t width, int32_t height) {
  frame.Create(width, height, 16);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const auto value = static_cast<uint16_t>(0x100 * (y + 1) + x + 1);
      std::memcpy(frame.GetPixels() + 2 * (y * width + x), &value, 2);
    }
}

uint16_t Numbered(int32_t x, int32_t y) { return static_cast<uint16_t>(0x100 * (y + 1) + x + 1); }

// A frame of the given flags and size that holds a (dummy) pixel buffer, as
// a run-length frame would; its buffers are borrowed from the fixture.
struct FlaggedFrame {
  uint8_t bytes[64] = {};
  int32_t rows[4] = {};
  CFrame frame;
  FlaggedFrame(uint32_t flags, int32_t width, int32_t height) {
    frame.SetFormatFlags(flags | kFrameBorrowed);
    frame.SetSize(width, height);
    frame.SetBuffers(0, bytes, rows);
  }
};

std::ostream& PrintRect(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

}  // namespace

static std::ostream& operator<<(std::ostream& out, const Rect& r) { return PrintRect(out, r); }

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { RoutineCalls().clear(); }
};

TEST_F(FrameTest, CreateSizesDepthsAndRowTables) {
  CFrame frame;
  frame.Create(0, 0, 16);
  EXPECT_EQ(frame.GetFormatFlags(), kFrame16Bit);
  EXPECT_EQ(frame.GetPixels(), nullptr);
  EXPECT_EQ(frame.GetRowOffsets(), nullptr);
  EXPECT_EQ(frame.GetPitch(), 0);

  frame.Create(5, 1, 8);
  ASSERT_NE(frame.GetRowOffsets(), nullptr);
  EXPECT_EQ(frame.GetRowOffsets()[0], 0);
  EXPECT_EQ(frame.GetRowOffsets()[1], 5);
  EXPECT_EQ(frame.GetPitch(), 5);
  EXPECT_EQ(frame.GetBitDepth(), 8);
  EXPECT_EQ(frame.GetBytesPerPixel(), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frame.GetPixels()[i], 0);

  frame.Create(10, 10, 15);
  EXPECT_EQ(frame.GetWidth(), 10);
  EXPECT_EQ(frame.GetHeight(), 10);
  EXPECT_EQ(frame.GetPixels(), nullptr);
  EXPECT_EQ(frame.GetFormatFlags() & kFrameDepthMask, 0u);
  EXPECT_EQ(frame.GetBitDepth(), 0);

  const struct {
    int32_t width, height, depth, widthShift, heightShift, bytes;
  } sizes[] = {{1, 1, 32, 0, 0, 4}, {2, 3, 24, 1, 1, 18}, {100, 33, 32, 6, 5, 13200}, {64, 65, 16, 6, 6, 8320}};
  for (const auto& s : sizes) {
    frame.SetOffset(3, 4);
    frame.Create(s.width, s.height, s.depth);
    EXPECT_EQ(frame.GetWidthShift(), s.widthShift) << s.width;
    EXPECT_EQ(frame.GetHeightShift(), s.heightShift) << s.height;
    EXPECT_EQ(frame.GetXOffset(), 0);
    EXPECT_EQ(frame.GetRowOffsets()[s.height - 1], (s.height - 1) * s.width);
    EXPECT_EQ(frame.GetInstanceSize(), CFrame::SGetClassInfo()->GetInstanceSize() + s.bytes);
  }

  // Sizes are held to 0..65535.
  frame.Create(-4, 70000, 8);
  EXPECT_EQ(frame.GetWidth(), 0);
  EXPECT_EQ(frame.GetHeight(), 65535);
  EXPECT_EQ(frame.GetPixels(), nullptr);
}

TEST_F(FrameTest, AllocatePixelsKeepsAMatchingBuffer) {
  CFrame frame;
  frame.Create(4, 3, 16);
  uint8_t* pixels = frame.GetPixels();
  pixels[5] = 0x77;
  EXPECT_EQ(frame.AllocatePixels(4, 3, 16), 4);
  EXPECT_EQ(frame.GetPixels(), pixels);
  EXPECT_EQ(pixels[5], 0x77) << "kept, not cleared";
  frame.Create(4, 3, 32);
  EXPECT_EQ(frame.GetPixels()[5], 0) << "a new depth makes a new zeroed buffer";
  EXPECT_EQ(frame.AllocatePixels(4, 3, 12), 0);
  EXPECT_EQ(frame.GetPixels(), nullptr);
  EXPECT_EQ(frame.GetWidth(), 4);
}

// The storage serial: every call that changes buffers, row tables, size or
// format draws a new one; pixel writes and offsets leave it; a frame made at
// the address of a destroyed one never takes over its serial.
TEST_F(FrameTest, EveryStorageChangeDrawsANewSerial) {
  CFrame frame;
  frame.Create(4, 3, 16);
  struct Step {
    const char* what;
    void (*change)(CFrame&);
    bool draws;
  };
  const Step steps[] = {
      {"pixel writes", [](CFrame& f) { f.GetPixels()[3] = 9; }, false},
      {"a fill", [](CFrame& f) { f.FillBytes(0x11); }, false},
      {"the offset", [](CFrame& f) { f.SetOffset(-2, -1); }, false},
      {"AllocatePixels keeping its buffer", [](CFrame& f) { f.AllocatePixels(4, 3, 16); }, true},
      {"Create at the same size", [](CFrame& f) { f.Create(4, 3, 16); }, true},
      {"Create at another size", [](CFrame& f) { f.Create(5, 3, 16); }, true},
      {"SetSize", [](CFrame& f) { f.SetSize(5, 2); }, true},
      {"SetBitDepthFlags", [](CFrame& f) { f.SetBitDepthFlags(8); }, true},
      {"SetFormatFlags", [](CFrame& f) { f.SetFormatFlags(f.GetFormatFlags()); }, true},
      {"InitGeometry", [](CFrame& f) { f.InitGeometry(5, 1); }, true},
      {"SetBuffers", [](CFrame& f) { f.SetBuffers(1, nullptr, nullptr); }, true},
      {"CopyRectFrom itself", [](CFrame& f) {
         const Rect part{0, 0, 2, 2};
         f.CopyRectFrom(f, &part);
       }, true},
      {"FreeStorage", [](CFrame& f) { f.FreeStorage(); }, true},
  };
  for (const Step& step : steps) {
    const uint64_t before = frame.GetStorageSerial();
    step.change(frame);
    EXPECT_EQ(frame.GetStorageSerial() != before, step.draws) << step.what;
    EXPECT_NE(frame.GetStorageSerial(), 0u) << step.what;
  }

  // A copy into another frame changes that one only.
  CFrame source;
  source.Create(2, 2, 16);
  const uint64_t sourceSerial = source.GetStorageSerial();
  CFrame copy;
  const uint64_t copySerial = copy.GetStorageSerial();
  copy.CopyFrom(source);
  EXPECT_NE(copy.GetStorageSerial(), copySerial);
  EXPECT_EQ(source.GetStorageSerial(), sourceSerial);

  // Frames made one after another at one address.
  alignas(CFrame) unsigned char place[sizeof(CFrame)];
  auto* first = new (place) CFrame;
  first->Create(4, 4, 16);
  const uint64_t firstSerial = first->GetStorageSerial();
  first->~CFrame();
  auto* second = new (place) CFrame;
  second->Create(4, 4, 16);
  EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(place));
  EXPECT_NE(second->GetStorageSerial(), firstSerial);
  EXPECT_NE(second->GetStorageSerial(), frame.GetStorageSerial());
  second->~CFrame();
}

TEST_F(FrameTest, BorrowedBuffersAreNeverFreed) {
  // Buffers inside another object: freeing any of them would be caught.
  FlaggedFrame borrowed(kFrame16Bit, 4, 2);
  uint8_t stream[8] = {};
  int32_t streamRows[2] = {};
  borrowed.frame.SetBuffers(4, stream, streamRows);
  borrowed.frame.SetOffset(-2, -3);
  EXPECT_EQ(borrowed.frame.GetPitch(), 0) << "entry 1 of the borrowed table";
  borrowed.frame.FreeStorage();
  EXPECT_EQ(borrowed.frame.GetFormatFlags(), 0u);
  EXPECT_EQ(borrowed.frame.GetPixels(), nullptr);
  EXPECT_EQ(borrowed.frame.GetStream4(), nullptr);
  EXPECT_EQ(borrowed.frame.GetWidth(), 0);
  EXPECT_EQ(borrowed.frame.GetXOffset(), -2) << "the offset stays";
  EXPECT_EQ(borrowed.frame.GetWidthShift(), 2) << "the shifts stay";

  // A borrowed buffer of the right size is not written into: the frame
  // makes its own.
  FlaggedFrame again(kFrame8Bit, 8, 8);
  again.frame.Create(8, 8, 8);
  EXPECT_NE(again.frame.GetPixels(), again.bytes);
  EXPECT_EQ(again.frame.GetFormatFlags(), kFrame8Bit);

  // A one-row borrowed table has no entry 1: the width is the pitch.
  FlaggedFrame row(kFrame8Bit, 8, 1);
  EXPECT_EQ(row.frame.GetPitch(), 8);
}

TEST_F(FrameTest, InstanceSizeOfRunLengthFrames) {
  CFrame frame;
  frame.SetFormatFlags(kFrame16Bit | kFrameKindRle16);
  frame.SetSize(10, 6);
  auto* main = new uint8_t[8]{40, 1, 0, 0};  // length word 296
  auto* stream3 = new uint8_t[4]{7, 0, 0, 0};
  frame.SetBuffers(0, main, new int32_t[6]());
  frame.SetBuffers(3, stream3, new int32_t[6]());
  EXPECT_EQ(frame.GetInstanceSize(), CFrame::SGetClassInfo()->GetInstanceSize() + 296 + 7 + 6 * 4);
  EXPECT_EQ(frame.GetStream3(), stream3);
}

TEST_F(FrameTest, BlitAtWithAnOffsetTarget) {
  CopyBlitType copy;
  CFrame target;
  target.Create(20, 20, 16);
  target.SetOffset(-10, -5);
  CFrame source;
  MakeNumbered(source, 4, 4);
  EXPECT_TRUE(target.BlitAt(source, 0, 0, &copy));
  ASSERT_EQ(RoutineCalls().size(), 1u);
  EXPECT_EQ(RoutineCalls()[0].target, (Rect{10, 5, 14, 9}));
  EXPECT_EQ(RoutineCalls()[0].source, (Rect{0, 0, 4, 4}));
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const bool inside = x >= 10 && x <= 13 && y >= 5 && y <= 8;
      ASSERT_EQ(Pixel16(target, x, y), inside ? Numbered(x - 10, y - 5) : 0) << x << "," << y;
    }
}

TEST_F(FrameTest, ClippedBlitMovesTheSourceWithTheTarget) {
  CopyBlitType copy;
  CFrame target;
  target.Create(20, 20, 16);
  CFrame source;
  MakeNumbered(source, 10, 10);
  source.SetOffset(-1, -1);  // hot spot (1, 1)

  // Source bounds (-1, -1, 9, 9) drawn with its hot spot at (-2, -1): the
  // target rectangle (-3, -2, 7, 8) loses three columns and two rows.
  Rect sourceRect{-1, -1, 9, 9};
  Rect targetRect{-3, -2, 7, 8};
  EXPECT_TRUE(target.Blit(source, &sourceRect, &targetRect, &copy));
  EXPECT_EQ(sourceRect, (Rect{3, 2, 10, 10})) << "pixel coordinates of the source";
  EXPECT_EQ(targetRect, (Rect{0, 0, 7, 8}));
  EXPECT_EQ(Pixel16(target, 0, 0), Numbered(3, 2));
  EXPECT_EQ(Pixel16(target, 6, 7), Numbered(9, 9));
  EXPECT_EQ(Pixel16(target, 7, 7), 0);
  EXPECT_EQ(Pixel16(target, 6, 8), 0);

  // Entirely outside: false, no routine call.
  sourceRect = Rect{0, 0, 10, 10};
  targetRect = Rect{30, 0, 40, 10};
  EXPECT_FALSE(target.Blit(source, &sourceRect, &targetRect, &copy));
  EXPECT_EQ(RoutineCalls().size(), 1u);

  // No pixels, or no blit type: nothing.
  CFrame empty;
  sourceRect = Rect{0, 0, 10, 10};
  targetRect = sourceRect;
  EXPECT_FALSE(empty.Blit(source, &sourceRect, &targetRect, &copy));
  EXPECT_FALSE(target.Blit(source, &sourceRect, &targetRect, nullptr));
  EXPECT_EQ(RoutineCalls().size(), 1u);
}

// A source of no pixels (a glyph cut from a strip of one row, say) has no
// row table: drawing it well inside the target must not reach a routine.
TEST_F(FrameTest, EmptySourcesDrawNothing) {
  CopyBlitType copy;
  CFrame target;
  target.Create(20, 20, 32);
  for (const auto& [width, height] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 5}}) {
    CFrame source;
    source.Create(width, height, 32);
    EXPECT_FALSE(target.BlitAt(source, 8, 8, &copy)) << width << " x " << height;
  }
  EXPECT_TRUE(RoutineCalls().empty());
}

TEST_F(FrameTest, SourceRectanglesPastTheSourceAreCut) {
  CFrame target;
  target.Create(32, 32, 16);
  CFrame source;
  MakeNumbered(source, 4, 4);

  // An unscaled type reads only inside the source; the target follows.
  CopyBlitType copy;
  Rect sourceRect{-2, -2, 6, 7};
  Rect targetRect{10, 10, 18, 19};
  EXPECT_TRUE(target.Blit(source, &sourceRect, &targetRect, &copy));
  EXPECT_EQ(sourceRect, (Rect{0, 0, 4, 4}));
  EXPECT_EQ(targetRect, (Rect{12, 12, 16, 16}));
  EXPECT_EQ(Pixel16(target, 12, 12), Numbered(0, 0));
  EXPECT_EQ(Pixel16(target, 15, 15), Numbered(3, 3));
  EXPECT_EQ(Pixel16(target, 16, 15), 0);

  // Entirely beside the source: nothing.
  sourceRect = Rect{4, 0, 8, 4};
  targetRect = Rect{0, 0, 4, 4};
  EXPECT_FALSE(target.Blit(source, &sourceRect, &targetRect, &copy));
  EXPECT_EQ(RoutineCalls().size(), 1u);

  // Wrap and tile types, and stretching types, get their rectangles as the
  // caller gave them (after the target cut).
  class UnboundedType : public BlitType {
   public:
    UnboundedType() {
      SetTraits(kBlitSourceUnbounded);
      AddRoutine(16, 0, 16, 0, &RecordOnly);
    }
    ~UnboundedType() override = default;
  } unbounded;
  sourceRect = Rect{-2, -2, 6, 7};
  targetRect = Rect{10, 10, 18, 19};
  EXPECT_TRUE(target.Blit(source, &sourceRect, &targetRect, &unbounded));
  EXPECT_EQ(RoutineCalls().back().source, (Rect{-2, -2, 6, 7}));
  ScaledRecordingBlitType scaled;
  sourceRect = Rect{-2, -2, 6, 7};
  targetRect = Rect{-4, 0, 28, 40};
  EXPECT_TRUE(target.Blit(source, &sourceRect, &targetRect, &scaled));
  EXPECT_EQ(RoutineCalls().back().source, (Rect{2, -2, 6, -1}));
  EXPECT_EQ(RoutineCalls().back().target, (Rect{0, 0, 28, 32}));
}

TEST_F(FrameTest, NoRoutineForThePair) {
  CopyBlitType copy;
  CFrame source;
  source.Create(4, 4, 32);

  // A plain target: nothing drawn, nothing reported.
  CFrame plain;
  plain.Create(8, 8, 8);
  testsupport::FatalReport report = testsupport::CaptureFatal([&] { EXPECT_TRUE(plain.BlitAt(source, 0, 0, &copy)); });
  EXPECT_FALSE(report.exited);
  EXPECT_TRUE(report.boxes.empty());
  EXPECT_TRUE(RoutineCalls().empty());

  // A run-length target ends the program.
  FlaggedFrame compressed(kFrame16Bit | kFrameKindRle16, 8, 8);
  report = testsupport::CaptureFatal([&] { compressed.frame.BlitAt(source, 0, 0, &copy); });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_NE(report.caption.find("Blitting To A Compressed Frame Error"), std::string::npos);
  EXPECT_EQ(report.text,
            "The game is trying to Blit to a compressed frame.\nThis is possiblly a programming issue, but just as "
            "likely a problem in the settings of a CFrames' property file.");
}

namespace {

std::string g_Message;
void KeepMessage(const char* text) { g_Message = text; }
bool NameTheBand(CObject*, CString& fileName) {
  fileName.AssignText("Resources/Band.tga");
  return true;
}

}  // namespace

TEST_F(FrameTest, WrappingACompressedSourceIsReported) {
  class WrapType : public BlitType {
   public:
    WrapType() { SetTraits(kBlitSourceUnbounded | kBlitWrapsTexture); }
    ~WrapType() override = default;
  } wrap;
  class TileType : public BlitType {
   public:
    TileType() { SetTraits(kBlitSourceUnbounded); }
    ~TileType() override = default;
  } tile;
  FlaggedFrame band(kFrame16Bit | kFrameKindRle16, 8, 8);
  CFrame target;
  target.Create(16, 16, 16);
  const std::string text =
      "The game is trying to Blit Wrapped (tile) a compressed frame.  This is possiblly a programming issue, but "
      "just as likely a problem in the settings of a CFrames' property file.";

  g_Message.clear();
  target.BlitAt(band.frame, 0, 0, &wrap);  // no route yet: the message goes nowhere
  SetApplicationMessageRoute(&KeepMessage);
  target.BlitAt(band.frame, 0, 0, &tile);
  EXPECT_EQ(g_Message, "") << "only the wrapping type reports";
  target.BlitAt(band.frame, 0, 0, &wrap);
  EXPECT_EQ(g_Message, text);
  RegisterObjectFileFinder(&NameTheBand);
  target.BlitAt(band.frame, 0, 0, &wrap);
  EXPECT_EQ(g_Message, text + "  The frame with the problem is Resources/Band.tga");
  // Nothing removes a finder: ours is taken out of the list by hand, or it
  // would name every object later tests save.
  CDynamicArray<ObjectFileFinder>& finders = ObjectFileFinders();
  std::vector<ObjectFileFinder> others;
  for (uint32_t i = 0; i < finders.GetCount(); ++i)
    if (finders[i] != &NameTheBand) others.push_back(finders[i]);
  finders.RemoveAll();
  for (ObjectFileFinder finder : others) finders.Add(finder);
}

TEST_F(FrameTest, CopyRectFrom) {
  CopyBlitType normal;
  ASSERT_EQ(GetBlitTypeList().Add("Normal", &normal), kBlitTypeNormal);

  CFrame source;
  MakeNumbered(source, 6, 5);
  source.SetOffset(-2, -1);
  // The alpha plane of a plain 16-bit frame: one byte per pixel.
  auto* plane = new uint8_t[30];
  for (int i = 0; i < 30; ++i) plane[i] = static_cast<uint8_t>(100 + i);
  source.SetBuffers(4, plane, nullptr);
  Palette palette;
  palette.SetKind(1);
  palette.SetEntry(1, 9, 8, 7);
  source.SetPalette(&palette);

  CFrame copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.GetWidth(), 6);
  EXPECT_EQ(copy.GetHeight(), 5);
  EXPECT_EQ(copy.GetXOffset(), -2);
  EXPECT_EQ(copy.GetYOffset(), -1);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) ASSERT_EQ(Pixel16(copy, x, y), Numbered(x, y));
  ASSERT_NE(copy.GetStream4(), nullptr);
  EXPECT_EQ(copy.GetStream4()[29], 129);
  ASSERT_NE(copy.GetPalette(), nullptr);
  uint8_t r, g, b;
  copy.GetPalette()->GetEntry(1, &r, &g, &b);
  EXPECT_EQ(r, 9);

  // A rectangle reaching past the source: the outside stays clear.
  const Rect partial{-3, 1, 1, 3};  // source pixels (-1..2, 2..3)
  copy.CopyRectFrom(source, &partial);
  EXPECT_EQ(copy.GetXOffset(), 0);
  EXPECT_EQ(copy.GetWidth(), 4);
  EXPECT_EQ(copy.GetHeight(), 2);
  EXPECT_EQ(Pixel16(copy, 0, 0), 0);
  EXPECT_EQ(Pixel16(copy, 1, 0), Numbered(0, 2));
  EXPECT_EQ(Pixel16(copy, 3, 1), Numbered(2, 3));
  EXPECT_EQ(copy.GetStream4()[0], 0);
  EXPECT_EQ(copy.GetStream4()[1], 100 + 2 * 6);

  // A part of itself.
  const Rect inner{1, 0, 3, 1};
  copy.CopyRectFrom(copy, &inner);
  EXPECT_EQ(copy.GetWidth(), 2);
  EXPECT_EQ(Pixel16(copy, 0, 0), Numbered(0, 2));
  EXPECT_EQ(Pixel16(copy, 1, 0), Numbered(1, 2));

  // Zero width: no pixels, the source's depth and the rectangle's height.
  const Rect thin{4, 0, 4, 3};
  copy.CopyRectFrom(source, &thin);
  EXPECT_EQ(copy.GetPixels(), nullptr);
  EXPECT_EQ(copy.GetFormatFlags(), kFrame16Bit);
  EXPECT_EQ(copy.GetHeight(), 3);
  EXPECT_EQ(copy.GetWidth(), 0);
  EXPECT_EQ(copy.GetStream4(), nullptr);
}

// CopyPixelsAt places and clips the source as BlitAt does; a plain 32-bit
// source lands on a plain 32-bit frame byte for byte, its alpha included
// (where "Normal" would blend it and keep the target's alpha), and every
// other pair is drawn by the registered "Normal".
TEST_F(FrameTest, CopyPixelsAtCopiesEveryByteOf32BitPixels) {
  CopyBlitType normal;
  ASSERT_EQ(GetBlitTypeList().Add("Normal", &normal), kBlitTypeNormal);

  // Source pixel (x, y): blue x, green y, red 7, alpha 0 in column 0 and
  // 40 * x elsewhere; its hot spot is (1, 1).
  CFrame source;
  source.Create(4, 3, 32);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      uint8_t* p = source.GetPixels() + 4 * (y * 4 + x);
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 7;
      p[3] = static_cast<uint8_t>(40 * x);
    }
  source.SetOffset(-1, -1);
  CFrame target;
  target.Create(5, 5, 32);
  std::memset(target.GetPixels(), 0xEE, 5 * 5 * 4);

  // The hot spot at (3, 3): source column 0 lands on x 2, the last column
  // falls past the right edge.
  EXPECT_TRUE(target.CopyPixelsAt(source, 3, 3));
  EXPECT_TRUE(RoutineCalls().empty()) << "no blit routine draws a 32-bit copy";
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) {
      const uint8_t* p = target.GetPixels() + 4 * (y * 5 + x);
      const bool inside = x >= 2 && y >= 2;
      const uint8_t expected[4] = {static_cast<uint8_t>(inside ? x - 2 : 0xEE),
                                   static_cast<uint8_t>(inside ? y - 2 : 0xEE), static_cast<uint8_t>(inside ? 7 : 0xEE),
                                   static_cast<uint8_t>(inside ? 40 * (x - 2) : 0xEE)};
      ASSERT_EQ(std::memcmp(p, expected, 4), 0) << x << "," << y;
    }
  EXPECT_FALSE(target.CopyPixelsAt(source, 40, 0)) << "wholly outside";

  // A 16-bit pair is drawn by "Normal".
  CFrame narrow, wide;
  MakeNumbered(narrow, 3, 2);
  wide.Create(4, 4, 16);
  EXPECT_TRUE(wide.CopyPixelsAt(narrow, 1, 1));
  ASSERT_EQ(RoutineCalls().size(), 1u);
  EXPECT_EQ(RoutineCalls()[0].target, (Rect{1, 1, 4, 3}));
  EXPECT_EQ(Pixel16(wide, 3, 2), Numbered(2, 1));
}

TEST_F(FrameTest, PaletteHolder) {
  ScopedEmptyPalettes palettes;  // no game palette loaded
  CFrame frame;
  EXPECT_EQ(frame.GetPalette(), nullptr);
  frame.SetPalette(&GetGamePalette());  // no table: an empty holder
  ASSERT_NE(frame.GetPalette(), nullptr);
  EXPECT_EQ(frame.GetPalette()->GetTable(), nullptr);
  CPaletteHolder* holder = frame.EnsurePaletteHolder();
  EXPECT_EQ(&holder->GetPalette(), frame.GetPalette());

  // Something that is not a holder is replaced.
  FramePaletteProperty()->SetDynamicValue(&frame, new CFrame);
  EXPECT_EQ(frame.GetPalette(), nullptr);
  frame.EnsurePaletteHolder();
  EXPECT_NE(frame.GetPalette(), nullptr);
  frame.RemovePaletteHolder();
  EXPECT_EQ(frame.GetPalette(), nullptr);
  frame.RemovePaletteHolder();

  Palette remap;
  remap.SetKind(2);
  frame.SetPalette(&remap);
  EXPECT_EQ(frame.GetPalette()->GetKind(), 2);  // destroyed with the frame
}

TEST_F(FrameTest, ClassRecordsAndTheDefaultDepth) {
  RegisterGraphicsClasses();
  CClassInfo* info = CFrame::SGetClassInfo();
  EXPECT_STREQ(info->GetName(), "CFrame");
  EXPECT_EQ(info->GetBase(), CFrameInterface::SGetClassInfo());
  EXPECT_TRUE(info->CanCreate());
  EXPECT_TRUE(info->GetPropertyList()->Contains(FramePaletteProperty()));
  EXPECT_TRUE(CStandAloneFrame::SGetClassInfo()->GetPropertyList()->Contains(FramePaletteProperty()));
  EXPECT_STREQ(FramePaletteProperty()->GetName(), "Palette");
  EXPECT_EQ(FramePaletteProperty()->GetBaseClass(), CPaletteHolder::SGetClassInfo());
  std::unique_ptr<CObject> created(info->Create());
  EXPECT_TRUE(created->IsKindOf(CFrameInterface::SGetClassInfo()));

  SetScreenBitDepth(0);  // as a program starts: none set
  EXPECT_EQ(GetScreenBitDepth(), 8);
  SetScreenBitDepth(16);
  EXPECT_EQ(GetScreenBitDepth(), 16);
  SetScreenBitDepth(0);
  EXPECT_EQ(GetScreenBitDepth(), 8);
}
