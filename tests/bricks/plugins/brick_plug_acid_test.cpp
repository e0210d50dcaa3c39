// The acid's dissolve on a brick: what the acid does to the brick's sprite,
// the dissolving picture at three times (stored in
// tests/bricks/plugins/golden/acid_dissolve.txt), the drawing at the other
// display depths, the end of the dissolve decided by the update alone, and
// the work frames kept between draws.
//
// After an intended change of the drawing, run the test once with
// CASKWEL_UPDATE_GOLDEN=1 in the environment: it writes the file anew (and
// passes); review the change with `git diff` before committing it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "blit/blit_types.h"
#include "blit/dissolve_blit_type.h"
#include "bricks/plugins/brick_plug_acid.h"
#include "foundation/messages/message_stream.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/rle/rle_coder.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "tests/bricks/base/brick_fixtures.h"
#include "tests/support/stored_picture.h"

namespace bricktest {
namespace {

const char kSheet[] = "CBaseTestStyleSheet\r\n{\r\n\tScore=50\r\n}\r\n";

// ---- Test images ----

// A 32-bit frame of the size, centred on its hot spot, filled by f(x, y)
// giving blue, green, red, alpha.
template <typename F>
CFrame* MakeFrame32(int32_t width, int32_t height, F f) {
  auto* frame = new CFrame();
  frame->Create(width, height, 32);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint32_t bgra = f(x, y);
      std::memcpy(frame->GetPixels() + (static_cast<size_t>(y) * width + x) * 4, &bgra, 4);
    }
  frame->SetOffset(-width / 2, -height / 2);
  return frame;
}

uint32_t Bgra(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16 |
         static_cast<uint32_t>(a) << 24;
}

// Coded as the game codes sprites for a 16-bit display: an opaque layer
// and a translucent layer with its alpha plane.
CFrame* AsRle16(CFrame* frame) {
  const int32_t x = frame->GetXOffset(), y = frame->GetYOffset();
  EncodeRunLengthFrame(*frame, kRleAlphaCoding, 16, false);
  ConvertFrameTo16Bit(*frame, false);
  frame->SetOffset(x, y);
  return frame;
}

// The brick: 24 x 12, orange with a darker stripe, its right column half
// transparent.
CFrame* BrickFrame() {
  return AsRle16(MakeFrame32(24, 12, [](int32_t x, int32_t) {
    const uint8_t alpha = x == 23 ? 128 : 255;
    return x % 6 == 0 ? Bgra(160, 60, 0, alpha) : Bgra(255, 140, 40, alpha);
  }));
}

// Mask frame i of 4: 16 x 10, white, with a hole that grows from the middle
// and a soft rim.
CFrame* MaskFrame(int32_t i) {
  return AsRle16(MakeFrame32(16, 10, [i](int32_t x, int32_t y) {
    const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 4.5f);
    const float r = 2.0f * static_cast<float>(i);
    const uint8_t alpha = d < r ? 0 : d < r + 1.5f ? 128 : 255;
    return Bgra(255, 255, 255, alpha);
  }));
}

// Overlay frame i: 8 x 6 of green bubbles that move with the frame.
CFrame* OverlayFrame(int32_t i) {
  return AsRle16(MakeFrame32(8, 6, [i](int32_t x, int32_t y) {
    if ((x + y + i) % 3 != 0) return Bgra(0, 0, 0, 0);
    return (x + i) % 2 ? Bgra(60, 230, 40, 255) : Bgra(120, 255, 80, 96);
  }));
}

// A plain frame of small solid squares (timing only).
CFrame* Square() {
  auto* frame = new CFrame();
  frame->Create(2, 2, 16);
  std::memset(frame->GetPixels(), 0x5A, 8);
  return frame;
}

bool BuildAcidSequence(CSequence* sequence, const char*, const char* fileName) {
  const std::string name = fileName;
  const auto endsWith = [&name](const char* tail) {
    return name.size() >= std::strlen(tail) &&
           name.compare(name.size() - std::strlen(tail), std::string::npos, tail) == 0;
  };
  sequence->SetFramesPerSecond(15.0f);
  if (endsWith("Acid Brick")) {
    sequence->AddFrame(BrickFrame());
  } else if (endsWith("Acid Mask")) {
    for (int32_t i = 0; i < 4; ++i) sequence->AddFrame(MaskFrame(i));
  } else if (endsWith("Acid Overlay")) {
    for (int32_t i = 0; i < 4; ++i) sequence->AddFrame(OverlayFrame(i));
  } else if (endsWith("Long Mask")) {
    for (int32_t i = 0; i < 30; ++i) sequence->AddFrame(Square());
  } else if (endsWith("Long Overlay")) {
    for (int32_t i = 0; i < 40; ++i) sequence->AddFrame(Square());
  } else if (endsWith("Short Overlay")) {
    for (int32_t i = 0; i < 3; ++i) sequence->AddFrame(Square());
  } else if (endsWith("Still Overlay")) {
    sequence->AddFrame(Square());
    sequence->SetFramesPerSecond(0.0f);
  } else {
    sequence->AddFrame(Square());
  }
  return true;
}

// A test brick that keeps the destroy record's quiet mark.
class CAcidTestBrick : public CBaseTestBrick {
 public:
  int32_t OnDestroyed(CBrickDestroyInfo& info) override {
    quiet = info.quiet;
    return CBaseTestBrick::OnDestroyed(info);
  }
  bool quiet = false;
};

// The pixel value at (x, y) counted from the frame's first pixel.
uint32_t At(const CFrame& frame, int32_t x, int32_t y) {
  return frame.GetPixelValue(x + frame.GetXOffset(), y + frame.GetYOffset());
}

// The frame as text: a legend of the distinct pixel values, then one
// character per pixel.
std::string FrameAsText(const CFrame& frame) {
  static const char kSymbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::map<uint32_t, char> legend;
  std::string rows;
  for (int32_t y = 0; y < frame.GetHeight(); ++y) {
    for (int32_t x = 0; x < frame.GetWidth(); ++x) {
      const uint32_t value = At(frame, x, y);
      auto [it, added] = legend.emplace(value, '?');
      if (added) it->second = legend.size() <= sizeof(kSymbols) - 1 ? kSymbols[legend.size() - 1] : '?';
      rows += it->second;
    }
    rows += '\n';
  }
  std::ostringstream out;
  out << "size " << frame.GetWidth() << " x " << frame.GetHeight() << ", " << frame.GetBitDepth() << "-bit\n";
  for (const auto& [value, symbol] : legend) {
    char line[32];
    std::snprintf(line, sizeof(line), "%c %04X\n", symbol, value);
    out << line;
  }
  return out.str() + rows;
}

std::string GoldenPath() { return std::string(CASKWEL_SOURCE_DIR) + "/tests/bricks/plugins/golden/acid_dissolve.txt"; }

class AcidTest : public BrickTest {
 protected:
  // The brick's hot spot lands on pixel (24, 16) of the 48 x 32 targets.
  static constexpr Vector2F kBrickPosition{100.0f - 34.0f, 100.0f - 23.0f};
  static constexpr int32_t kTargetLeft = 76, kTargetTop = 84;

  void SetUp() override {
    BrickTest::SetUp();
    SetUpBlitTypes();
    BuildBlendTables();
    SetSequenceLoadRoute(&BuildAcidSequence);
    for (const char* name : {"!None", "Acid Brick", "Acid Mask", "Acid Overlay", "Long Mask", "Long Overlay",
                             "Short Overlay", "Still Overlay"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    SetUpStyles({{"Scored", kSheet}});
  }
  void TearDown() override {
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }

  static int32_t Sequence(const char* name) { return GetSequenceList().VirtualArray_Find(name); }

  CAcidTestBrick* AddAcidBrick() {
    auto* brick = new CAcidTestBrick();
    AddToPlayfield(brick, kBrickPosition, 0);
    static_cast<CLayeredSprite*>(brick->GetSprite())->AddLayer(GetSequenceList().GetItem(Sequence("Acid Brick")));
    return brick;
  }
  static CBrickPlugAcid* AcidOf(CBrickBase* brick) {
    auto& plugIns = brick->GetPlugIns();
    for (uint32_t i = 0; i < plugIns.GetChildCount(); ++i)
      if (auto* acid = dynamic_cast<CBrickPlugAcid*>(plugIns.GetChild(i))) return acid;
    return nullptr;
  }
  static void Tick(CBrickBase* brick) { brick->Update(brick->GetSprite(), 0); }

  // A target of the depth at the brick's place, filled with a dark blue.
  static void MakeTarget(CFrame& target, int32_t depth) {
    target.Create(48, 32, depth);
    Color blue(0, 0, 96, 255);
    target.Fill(&blue);
    target.SetOffset(kTargetLeft, kTargetTop);
  }
};

// ---------------------------------------------------------------------------
// The brick under acid

TEST_F(AcidTest, TheAcidMakesTheBrickGhostlyUnrecordedAndShadowless) {
  CClassInfo* info = CClassRegistry::GetInstance().FindClass("CBrickPlugAcid");
  ASSERT_EQ(info, CBrickPlugAcid::SGetClassInfo());
  EXPECT_TRUE(info->IsAbstract()) << "made by the acid ball, never loaded";
  EXPECT_EQ(info->GetBase(), CBrickPlugIn::SGetClassInfo());
  CAcidTestBrick* brick = AddAcidBrick();
  CSprite* sprite = brick->GetSprite();
  BlitType* before = sprite->m_BlitType;
  AttachAcidDissolve(*brick, Sequence("Acid Mask"), Sequence("Acid Overlay"), 4, 2);

  CBrickPlugAcid* acid = AcidOf(brick);
  ASSERT_NE(acid, nullptr);
  EXPECT_EQ(acid->GetOwner(), brick);
  EXPECT_FALSE(sprite->m_Flags & CSprite::kSolid);
  EXPECT_TRUE(sprite->m_Flags & CSprite::kNotRecorded);
  EXPECT_TRUE(sprite->m_Flags & CSprite::kNoShadow);
  EXPECT_TRUE(sprite->m_Flags & CSprite::kVisible);
  EXPECT_EQ(sprite->m_BlitType, &acid->GetDissolve());
  CollisionMotion motion{};
  EXPECT_TRUE(sprite->CanPassThrough(nullptr, motion)) << "balls and shots pass a dissolving brick";

  CFrame target;
  MakeTarget(target, 16);
  const std::string clean = FrameAsText(target);
  sprite->DrawShadow(target);
  EXPECT_EQ(FrameAsText(target), clean) << "no shadow while dissolving";

  // A demo being recorded gets nothing of the dissolving brick.
  CMessageStream out;
  out.SelectHandlers(3);
  SetDrawStreamRecording(&out);
  sprite->Draw(target);
  SetDrawStreamRecording(nullptr);
  EXPECT_EQ(out.GetLength(), 0u);
  EXPECT_NE(FrameAsText(target), clean) << "yet it is drawn";

  // A plug-in removed before its brick gives the sprite its blit type back.
  brick->ReplacePlugIns(nullptr);
  EXPECT_EQ(sprite->m_BlitType, before);
}

TEST_F(AcidTest, TheDissolvingBrickMatchesTheStoredPicturesAtThreeTimes) {
  CAcidTestBrick* brick = AddAcidBrick();
  AttachAcidDissolve(*brick, Sequence("Acid Mask"), Sequence("Acid Overlay"), 4, 2);
  CBrickPlugAcid* acid = AcidOf(brick);
  ASSERT_NE(acid, nullptr);

  std::string drawn;
  int32_t ticks = 0;
  // Mask frames 0, 2 and 3 of 4 at 15 frames per second.
  for (int32_t until : {0, 8, 14}) {
    for (; ticks < until; ++ticks) Tick(brick);
    ASSERT_FALSE(brick->IsDestroyed());
    CFrame target;
    MakeTarget(target, 16);
    brick->GetSprite()->Draw(target);
    drawn += "elapsed " + std::to_string(ticks) + " ticks\n" + FrameAsText(target);

    // The parts of the brick outside the mask's rectangle are gone from
    // the first draw: the brick's left end lies left of the mask.
    EXPECT_EQ(At(target, 13, 11), At(target, 0, 0));
  }

  testsupport::ExpectStoredText(GoldenPath(), drawn);
}

TEST_F(AcidTest, TheDissolveDrawsAtEveryDisplayDepth) {
  // Inside the mask and clear of the overlay the brick looks as it does
  // undissolved; outside the mask's rectangle the background stays.
  for (int32_t depth : {16, 24, 32}) {
    SCOPED_TRACE(depth);
    CAcidTestBrick* brick = AddAcidBrick();
    CFrame reference;
    MakeTarget(reference, depth);
    brick->GetSprite()->m_BlitType = GetBlitTypeList().GetValue(kBlitTypeNormal);
    brick->GetSprite()->Draw(reference);
    brick->GetSprite()->m_BlitType = GetBlitTypeList().GetValue(kBlitTypeTransparentMask);

    AttachAcidDissolve(*brick, Sequence("Acid Mask"), Sequence("Acid Overlay"), 4, 2);
    CFrame target;
    MakeTarget(target, depth);
    const uint32_t background = At(target, 0, 0);
    brick->GetSprite()->Draw(target);
    // Full coverage at 16 bits blends by 31/32 (blue, red) and 63/64
    // (green) of the 5-6-5 fields; the deeper targets take the colour.
    uint32_t expected = At(reference, 21, 14);
    if (depth == 16) {
      const auto field = [&](int32_t shift, int32_t mask, int32_t weight, int32_t bits) {
        const int32_t sf = static_cast<int32_t>(expected >> shift) & mask;
        const int32_t df = static_cast<int32_t>(background >> shift) & mask;
        return static_cast<uint32_t>(df + (((sf - df) * weight) >> bits)) << shift;
      };
      expected = field(0, 31, 31, 5) | field(5, 63, 63, 6) | field(11, 31, 31, 5);
    }
    EXPECT_EQ(At(target, 21, 14), expected);
    EXPECT_NE(At(target, 21, 14), background);
    EXPECT_EQ(At(target, 14, 12), background);
    brick->GetSprite()->Kill();
  }

  // 8-bit: palette indexes are not blended; a pixel is taken where the
  // coverage is at least half. The mask is drawn at its own depth.
  CFrame brickFrame;
  brickFrame.Create(24, 12, 8);
  std::memset(brickFrame.GetPixels(), 7, 24 * 12);
  brickFrame.SetOffset(-12, -6);
  for (int32_t mask : {Sequence("Acid Mask"), -1}) {
    DissolveBlitType dissolve(mask, -1, 4, 2);
    CFrame target;
    target.Create(48, 32, 8);
    target.FillBytes(3);
    target.SetOffset(kTargetLeft, kTargetTop);
    target.BlitAt(brickFrame, 100, 100, &dissolve);
    EXPECT_EQ(At(target, 21, 14), mask >= 0 ? 7u : 3u) << "without a mask nothing is drawn";
    EXPECT_EQ(At(target, 14, 12), 3u);
  }
}

// ---------------------------------------------------------------------------
// The end of the dissolve

TEST_F(AcidTest, TheUpdateEndsTheDissolveOnTimeDrawnOrNot) {
  struct Case {
    const char* what;
    const char* mask;
    const char* overlay;
    int32_t earliest, latest;  // the tick of destruction
  };
  const Case cases[] = {
      {"a 30-frame mask at 15 fps lasts two seconds", "Long Mask", "Long Overlay", 120, 121},
      {"a shorter overlay ends it first", "Long Mask", "Short Overlay", 12, 13},
      {"an overlay that does not play leaves the timing to the mask", "Long Mask", "Still Overlay", 120, 121},
      {"without sequences it ends at once", nullptr, nullptr, 1, 1},
  };
  for (const Case& c : cases) {
    for (int32_t mode = 0; mode < 3; ++mode) {  // not drawn, drawn at 16 bits, drawn at 32 bits off the target
      SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
      Journal().clear();
      const uint32_t destroyedBefore = m_Shell.game.bricksDestroyed;
      CAcidTestBrick* brick = AddAcidBrick();
      AttachAcidDissolve(*brick, c.mask ? Sequence(c.mask) : -1, c.overlay ? Sequence(c.overlay) : -1, 0, 0);
      CFrame target;
      MakeTarget(target, mode == 2 ? 32 : 16);
      if (mode == 2) target.SetOffset(1000, 1000);  // the brick is clipped away entirely
      int32_t tick = 0;
      while (!brick->IsDestroyed() && tick < 400) {
        ++tick;
        Tick(brick);
        if (mode != 0 && !brick->IsDestroyed()) brick->GetSprite()->Draw(target);
      }
      EXPECT_GE(tick, c.earliest);
      EXPECT_LE(tick, c.latest);
      EXPECT_TRUE(brick->quiet) << "no destroyed sound, animation or particles";
      EXPECT_EQ(m_Shell.game.bricksDestroyed, destroyedBefore + 1) << "counted like any destroyed brick";
      EXPECT_EQ(brick->destroyedCalls, 1);
    }
  }
}

TEST_F(AcidTest, TheWorkFramesAreKeptBetweenDraws) {
  CAcidTestBrick* brick = AddAcidBrick();
  AttachAcidDissolve(*brick, Sequence("Acid Mask"), Sequence("Acid Overlay"), 4, 2);
  DissolveBlitType& dissolve = AcidOf(brick)->GetDissolve();
  CFrame target;
  MakeTarget(target, 16);
  brick->GetSprite()->Draw(target);
  const uint8_t* pixels = dissolve.GetColourWorkFrame().GetPixels();
  const uint8_t* plane = dissolve.GetColourWorkFrame().GetStream4();
  ASSERT_NE(pixels, nullptr);
  for (int32_t i = 0; i < 3; ++i) {
    Tick(brick);
    brick->GetSprite()->Draw(target);
  }
  EXPECT_EQ(dissolve.GetColourWorkFrame().GetPixels(), pixels);
  EXPECT_EQ(dissolve.GetColourWorkFrame().GetStream4(), plane);
}

}  // namespace
}  // namespace bricktest
