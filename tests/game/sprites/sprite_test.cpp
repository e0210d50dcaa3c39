// The sprite: motion per tick, lifetime, drawing and shadows, the behaviour
// chain, the one-shot frame player and the image-overlap test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "game/sprites/sprite.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/rle/rle_coder.h"
#include "graphics/blit_types/blit_type_list.h"
#include "sprite_fixtures.h"
#include "tests/graphics/support/recording_frame.h"

// Behaviours that log their ticks under a name; the classes derive from
// one another so that detaching by class can match a subclass.
class CLogAI : public CSpriteAI {
  DECLARE_CLASS_INFO(CLogAI)
 public:
  CLogAI() = default;
  CLogAI(std::vector<std::string>* log, std::string name, bool forward = false)
      : m_Log(log), m_Name(std::move(name)), m_Forward(forward) {}
  void OnAttach(CSprite*) override {
    if (m_Log) m_Log->push_back("attach " + m_Name);
  }
  void Update(CSprite* sprite, int32_t reserved) override {
    if (m_Log) m_Log->push_back(m_Name);
    if (m_Forward && GetNext()) GetNext()->Update(sprite, reserved);
  }
  void DrawAfter(CSprite*, CFrameInterface&) override {
    if (m_Log) m_Log->push_back("after " + m_Name);
  }
  void DrawShadowAfter(CSprite*, CFrameInterface&) override {
    if (m_Log) m_Log->push_back("shadow after " + m_Name);
  }
  void CheckDeterminism() override { CheckDeterminismValue(42); }

  std::vector<std::string>* m_Log = nullptr;
  std::string m_Name;
  bool m_Forward = false;
};
IMPLEMENT_CLASS_INFO(CLogAI, CSpriteAI, 1.0f)
void CLogAI::DeclareProperties(CClassInfo&) {}

class CMarkedAI : public CLogAI {
  DECLARE_CLASS_INFO(CMarkedAI)
 public:
  using CLogAI::CLogAI;
};
IMPLEMENT_CLASS_INFO(CMarkedAI, CLogAI, 1.0f)
void CMarkedAI::DeclareProperties(CClassInfo&) {}

class CSpecialMarkedAI : public CMarkedAI {
  DECLARE_CLASS_INFO(CSpecialMarkedAI)
 public:
  using CMarkedAI::CMarkedAI;
};
IMPLEMENT_CLASS_INFO(CSpecialMarkedAI, CMarkedAI, 1.0f)
void CSpecialMarkedAI::DeclareProperties(CClassInfo&) {}

namespace {

using spritetest::MakeFrame;
using spritetest::MakeSequence;
using spritetest::SpriteTest;

// A target that records blits with the blit type's name.
class CBlitLog : public CRecordingFrame {
 public:
  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override {
    const BlitTypeList& list = GetBlitTypeList();
    std::string type = "?";
    for (uint32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetValue(i) == blitType) type = list.GetItemName(i);
    calls.push_back(type + " " + Text(targetRect));
    return true;
  }
};

TEST_F(SpriteTest, ATickAcceleratesDampsThenMovesAndRoundsToNearestEven) {
  CSprite sprite;
  EXPECT_EQ(sprite.m_Flags, CSprite::kVisible | CSprite::kSolid);
  EXPECT_EQ(sprite.m_Damping, 0.95f);
  EXPECT_EQ(sprite.m_BlitType, GetBlitTypeList().GetValue(kBlitTypeTransparentMask));

  sprite.SetPosition({10.0f, 20.0f});
  sprite.m_Velocity = {2.0f, -4.0f};
  sprite.m_Acceleration = {2.0f, 0.0f};
  sprite.m_Damping = 0.5f;
  sprite.Move();
  // (2 + 2) * 0.5 and -4 * 0.5: the acceleration counts before damping.
  EXPECT_EQ(sprite.m_Velocity, (Vector2F{2.0f, -2.0f}));
  EXPECT_EQ(sprite.m_Position, (Vector2F{12.0f, 18.0f}));

  struct Case {
    Vector2F position;
    SIntPoint rounded;
  };
  const Case cases[] = {{{10.5f, 11.5f}, {10, 12}}, {{-0.5f, -1.5f}, {0, -2}}, {{2.4999f, 2.5001f}, {2, 3}}};
  for (const Case& c : cases) {
    CSprite still;
    still.m_Damping = 1.0f;
    still.m_Position = c.position;
    still.Move();
    EXPECT_EQ(still.m_IntPosition.x, c.rounded.x) << c.position.x;
    EXPECT_EQ(still.m_IntPosition.y, c.rounded.y) << c.position.y;
  }
}

TEST_F(SpriteTest, ALifetimeOfThreeGivesThreeMovesAndTheFourthOnlyKills) {
  std::vector<std::string> log;
  CSprite sprite;
  sprite.m_Damping = 1.0f;
  sprite.m_Velocity = {1.0f, 0.0f};
  sprite.AttachAI(new CLogAI(&log, "tick"));
  sprite.SetLifetime(nullptr, 3);
  for (int i = 0; i < 3; ++i) {
    sprite.Move();
    EXPECT_FALSE(sprite.IsDead()) << i;
  }
  sprite.Move();
  EXPECT_TRUE(sprite.IsDead());
  EXPECT_EQ(sprite.m_Position.x, 3.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"attach tick", "tick", "tick", "tick"}));

  // With a list the sprite joins it, and the list deletes it in the pass
  // that flags it.
  CSpriteList list;
  auto* shortLived = new spritetest::CMover;
  shortLived->SetLifetime(&list, 1);
  const int deletedBefore = spritetest::CMover::Deleted();
  list.UpdateAll();
  EXPECT_EQ(list.Count(), 1u);
  list.UpdateAll();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(spritetest::CMover::Deleted(), deletedBefore + 1);
}

TEST_F(SpriteTest, AFrozenSpriteRunsItsBehaviourButDoesNotMove) {
  std::vector<std::string> log;
  CSprite sprite;
  sprite.SetPosition({5.0f, 6.0f});
  sprite.m_Velocity = {3.0f, 4.0f};
  sprite.m_Acceleration = {1.0f, 1.0f};
  sprite.m_Flags |= CSprite::kFrozen;
  sprite.AttachAI(new CLogAI(&log, "tick"));
  sprite.Move();
  sprite.Move();
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(sprite.m_Position, (Vector2F{5.0f, 6.0f}));
  EXPECT_EQ(sprite.m_Velocity, (Vector2F{3.0f, 4.0f}));
}

TEST_F(SpriteTest, UpdateReachesTheHeadAloneUnlessItForwards) {
  std::vector<std::string> log;
  CSprite quiet;
  quiet.AttachAI(new CLogAI(&log, "a"));
  quiet.AttachAI(new CLogAI(&log, "b"));
  quiet.Move();
  EXPECT_EQ(log, (std::vector<std::string>{"attach a", "attach b", "a"}));

  log.clear();
  CSprite chained;
  chained.AttachAI(new CLogAI(&log, "a", true));
  chained.AttachAI(new CLogAI(&log, "b"));
  log.clear();
  chained.Move();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(SpriteTest, DetachingFromTheMiddleOfAChainLeavesTheOthersLinked) {
  std::vector<std::string> log;
  CSprite sprite;
  sprite.AttachAI(new CLogAI(&log, "first", true));
  sprite.AttachAI(new CSpecialMarkedAI(&log, "second", true));
  sprite.AttachAI(new CMarkedAI(&log, "third", true));

  EXPECT_EQ(sprite.FindAIOfClass(CMarkedAI::SGetClassInfo())->GetClassInfo(), CSpecialMarkedAI::SGetClassInfo());
  // The first behaviour of the class or a subclass goes: the second.
  std::unique_ptr<CSpriteAI> detached(sprite.DetachAIOfClass(CMarkedAI::SGetClassInfo()));
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(static_cast<CLogAI*>(detached.get())->m_Name, "second");
  EXPECT_EQ(detached->GetNext(), nullptr);

  log.clear();
  sprite.Move();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));

  // Detaching the head, and a class nothing matches.
  EXPECT_EQ(sprite.DetachAIOfClass(CSpecialMarkedAI::SGetClassInfo()), nullptr);
  std::unique_ptr<CSpriteAI> head(sprite.DetachAIOfClass(CLogAI::SGetClassInfo()));
  EXPECT_EQ(static_cast<CLogAI*>(head.get())->m_Name, "first");
  EXPECT_EQ(static_cast<CLogAI*>(sprite.GetAI())->m_Name, "third");
}

TEST_F(SpriteTest, PassThroughAndOutlineQueriesWalkTheChain) {
  CSprite sprite;
  CSprite other;
  CollisionMotion motion;
  EXPECT_FALSE(sprite.CanPassThrough(&other, motion));
  EXPECT_EQ(sprite.GetCollisionPolygon(), nullptr);

  std::vector<std::string> log;
  sprite.AttachAI(new CLogAI(&log, "plain"));
  auto* outline = new spritetest::COutlineAI(spritetest::Box(0, 0, 4, 4), true);
  sprite.AttachAI(outline);
  EXPECT_TRUE(sprite.CanPassThrough(&other, motion));
  EXPECT_EQ(sprite.GetCollisionPolygon(), &outline->m_Outline);

  outline->m_PassThrough = false;
  EXPECT_FALSE(sprite.CanPassThrough(&other, motion));
  sprite.m_Flags &= ~CSprite::kSolid;
  EXPECT_TRUE(sprite.CanPassThrough(&other, motion));
}

TEST_F(SpriteTest, DrawBlitsTheFrameAtTheIntegerPositionAndTheShadowAtTheOffset) {
  std::unique_ptr<CSequence> sequence(MakeSequence(3));
  std::vector<std::string> log;
  CSprite sprite;
  sprite.SetSequence(sequence.get());
  EXPECT_FLOAT_EQ(sprite.m_AnglePerFrame, 6.2831855f / 3.0f);
  sprite.AttachAI(new CLogAI(&log, "ai"));
  sprite.SetPosition({10.4f, 20.6f});
  sprite.m_FrameIndex = 2;
  CBlitLog target;
  sprite.Draw(target);
  sprite.DrawShadow(target);
  SetShadowOffset({-3, 4});
  sprite.DrawShadow(target);
  SetShadowOffset({10, 10});
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Transparent Mask (10,21,14,25)", "Blit As Shadow (20,31,24,35)",
                                                     "Blit As Shadow (7,25,11,29)"}));
  EXPECT_EQ(log, (std::vector<std::string>{"attach ai", "after ai", "shadow after ai", "shadow after ai"}));
  EXPECT_EQ(sprite.GetVisibleFrame(nullptr), sequence->GetFrame(2));

  // No shadow, or invisible: nothing at all, not even the hooks.
  target.calls.clear();
  log.clear();
  sprite.SetNoShadow(true);
  sprite.DrawShadow(target);
  sprite.SetVisible(false);
  sprite.Draw(target);
  EXPECT_TRUE(target.calls.empty());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(sprite.GetVisibleFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, AVisibleSpriteWithoutAFrameDrawsNothingAndHasNoVisibleFrame) {
  std::unique_ptr<CSequence> empty(new CSequence);
  std::unique_ptr<CSequence> two(MakeSequence(2));
  struct Case {
    const char* what;
    CSequence* sequence;
    int32_t frameIndex;
  };
  const Case cases[] = {{"no sequence", nullptr, 0},
                        {"an empty sequence", empty.get(), 0},
                        {"index past the end", two.get(), 2},
                        {"negative index", two.get(), -1}};
  for (const Case& c : cases) {
    std::vector<std::string> log;
    CSprite sprite;
    sprite.SetSequence(c.sequence);
    sprite.m_FrameIndex = c.frameIndex;
    sprite.AttachAI(new CLogAI(&log, "ai"));
    CBlitLog target;
    sprite.Draw(target);
    sprite.DrawShadow(target);
    EXPECT_TRUE(target.calls.empty()) << c.what;
    // The hooks still run: a behaviour may draw without a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"attach ai", "after ai", "shadow after ai"})) << c.what;
    EXPECT_EQ(sprite.GetVisibleFrame(nullptr), nullptr) << c.what;
    EXPECT_EQ(sprite.GetCurrentFrame(), nullptr) << c.what;
    Rect bounds{1, 2, 3, 4};
    sprite.GetBounds(&bounds);
    EXPECT_EQ(bounds, Rect{}) << c.what;
    CSprite other;
    other.SetSequence(two.get());
    EXPECT_FALSE(sprite.OverlapsPixels(other)) << c.what;
    EXPECT_FALSE(other.OverlapsPixels(sprite)) << c.what;
  }
}

TEST_F(SpriteTest, AnimateOncePlaysEachFrameOnceThenKills) {
  std::unique_ptr<CSequence> sequence(MakeSequence(4));
  std::vector<std::string> log;
  CSprite sprite;
  sprite.SetSequence(sequence.get());
  sprite.AttachAI(new CAnimateOnceAI(1.0f));
  sprite.AttachAI(new CLogAI(&log, "next"));
  std::vector<int32_t> shown;
  for (int tick = 0; tick < 3; ++tick) {
    sprite.Move();
    shown.push_back(sprite.m_FrameIndex);
    EXPECT_FALSE(sprite.IsDead());
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 3}));
  sprite.Move();
  EXPECT_TRUE(sprite.IsDead());
  EXPECT_EQ(sprite.m_FrameIndex, 0);
  EXPECT_EQ(sprite.m_FramePosition, 0.0f);
  EXPECT_EQ(log.size(), 5u);  // attach and four forwarded ticks

  CSprite half;
  half.SetSequence(sequence.get());
  half.AttachAI(new CAnimateOnceAI(0.5f));
  shown.clear();
  for (int tick = 0; tick < 7; ++tick) {
    half.Move();
    shown.push_back(half.m_FrameIndex);
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3}));
  EXPECT_FALSE(half.IsDead());
  half.Move();
  EXPECT_TRUE(half.IsDead());

  CSprite backwards;
  backwards.SetSequence(sequence.get());
  backwards.AttachAI(new CAnimateOnceAI(-0.25f));
  backwards.Move();
  EXPECT_TRUE(backwards.IsDead());
  EXPECT_EQ(backwards.m_FramePosition, 0.0f);

  // Without frames nothing advances or dies.
  CSprite bare;
  bare.AttachAI(new CAnimateOnceAI(1.0f));
  bare.Move();
  EXPECT_FALSE(bare.IsDead());
  EXPECT_EQ(bare.m_FrameIndex, 0);
}

// Two 4 x 4 images: the left one opaque in its left two columns only, the
// right one a full block. Placed with various gaps they overlap in bounds
// only where the left one is transparent, or also in opaque pixels.
TEST_F(SpriteTest, OverlapNeedsOpaquePixelsOfBothAtTheSamePlace) {
  for (bool inPlace : {true, false})
  for (int32_t depth : {8, 16, 24}) {
    SetOverlapReadsInPlace(inPlace);
    SetScreenBitDepth(depth);
    CSequence leftImage;
    leftImage.AddFrame(MakeFrame({"##..", "##..", "##..", "##.."}, depth));
    CSequence rightImage;
    rightImage.AddFrame(MakeFrame({"####", "####", "####", "####"}, depth, 1, 1));  // hot spot inside
    struct Case {
      int32_t rightX;  // the right sprite's x (its image starts one pixel left of it)
      bool overlaps;
    };
    // The left image covers x 0..3, opaque 0..1. The right image covers
    // rightX - 1 .. rightX + 2.
    const Case cases[] = {{3, false}, {4, false}, {6, false}, {2, true}, {-2, true}, {-3, false}};
    for (const Case& c : cases) {
      CSprite left;
      left.SetSequence(&leftImage);
      CSprite right;
      right.SetSequence(&rightImage);
      right.SetPosition({static_cast<float>(c.rightX), 1.0f});
      EXPECT_EQ(left.OverlapsPixels(right), c.overlaps) << depth << " bits, x " << c.rightX << ", " << inPlace;
      EXPECT_EQ(right.OverlapsPixels(left), c.overlaps) << depth << " bits, x " << c.rightX << ", " << inPlace;
    }
  }
  SetOverlapReadsInPlace(true);
  SetScreenBitDepth(16);

  // Dead, invisible or passable sprites overlap nothing.
  CSequence block;
  block.AddFrame(spritetest::MakeBlock(4, 4));
  const uint32_t flagCases[] = {CSprite::kDead, CSprite::kVisible, CSprite::kSolid};
  for (uint32_t flag : flagCases) {
    CSprite a;
    a.SetSequence(&block);
    CSprite b;
    b.SetSequence(&block);
    EXPECT_TRUE(a.OverlapsPixels(b));
    b.m_Flags ^= flag;
    EXPECT_FALSE(a.OverlapsPixels(b)) << flag;
    EXPECT_FALSE(b.OverlapsPixels(a)) << flag;
  }
}

// Random shapes, sizes, hot spots and places: reading plain frames in
// place answers what drawing them into the scratch frames answers.
TEST_F(SpriteTest, ReadingFramesInPlaceAgreesWithTheScratchFrames) {
  uint32_t state = 12345;
  auto next = [&](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  int hits = 0;
  for (int32_t depth : {8, 16}) {
    SetScreenBitDepth(depth);
    for (int round = 0; round < 150; ++round) {
      CSequence images[2];
      CSprite sprites[2];
      for (int k = 0; k < 2; ++k) {
        const uint32_t w = 1 + next(20);
        const uint32_t h = 1 + next(12);
        std::vector<std::string> rows(h, std::string(w, '.'));
        for (std::string& row : rows)
          for (char& c : row) c = next(3) ? '#' : '.';
        auto* frame = new CFrame;
        frame->Create(static_cast<int32_t>(w), static_cast<int32_t>(h), depth);
        frame->SetOffset(-static_cast<int32_t>(next(w)), -static_cast<int32_t>(next(h)));
        for (uint32_t y = 0; y < h; ++y)
          for (uint32_t x = 0; x < w; ++x)
            if (rows[y][x] == '#') frame->GetPixels()[(y * w + x) * static_cast<uint32_t>(depth / 8)] = 0x41;
        images[k].AddFrame(frame);
        sprites[k].SetSequence(&images[k]);
        sprites[k].SetPosition({static_cast<float>(next(24)), static_cast<float>(next(16))});
      }
      SetOverlapReadsInPlace(false);
      const bool drawn = sprites[0].OverlapsPixels(sprites[1]);
      SetOverlapReadsInPlace(true);
      EXPECT_EQ(sprites[0].OverlapsPixels(sprites[1]), drawn) << depth << " bits, round " << round;
      hits += drawn;
    }
  }
  SetScreenBitDepth(16);
  EXPECT_GT(hits, 30);  // both answers occur
  EXPECT_LT(hits, 270);
}

// Rows read in place are tested many pixels at a time: one opaque pixel in
// each of two one-row frames, at every place of rows of every width up to
// 40, with a value whose only set bit is the lowest, the ninth or the top
// one, overlaps exactly when the two pixels meet.
TEST_F(SpriteTest, ReadInPlaceEveryLoneOpaquePixelIsFound) {
  SetScreenBitDepth(16);
  const uint16_t values[] = {0x0001, 0x0100, 0x8000};
  for (int32_t width = 1; width <= 40; ++width)
    for (int32_t a = 0; a < width; a += (width > 20 ? 3 : 1))
      for (int32_t b = 0; b < width; b += (width > 20 ? 5 : 1)) {
        CSequence images[2];
        CSprite sprites[2];
        const int32_t at[2] = {a, b};
        for (int k = 0; k < 2; ++k) {
          auto* frame = new CFrame;
          frame->Create(width, 1, 16);
          reinterpret_cast<uint16_t*>(frame->GetPixels())[at[k]] = values[(a + b + k) % 3];
          images[k].AddFrame(frame);
          sprites[k].SetSequence(&images[k]);
        }
        for (int32_t shift = -3; shift <= 3; ++shift) {
          sprites[1].SetPosition({static_cast<float>(shift), 0.0f});
          EXPECT_EQ(sprites[0].OverlapsPixels(sprites[1]), a == b + shift)
              << "width " << width << " pixels at " << a << " and " << b << " shifted " << shift;
        }
      }
}

// Inside an overlap pass the frames' opacity masks answer what the scratch
// frames answer: random shapes and places, frames up to 150 pixels wide
// (masks of several words a row), plain frames of the display depth (at
// 16 bits with opaque pixels whose low or high byte is clear) and
// frames the masks are drawn for (32-bit with alpha, and run-length coded
// 16-bit with opaque, soft and clear pixels). Each pass tests every pair of
// its sprites at several places, so masks are used again within it.
TEST_F(SpriteTest, MasksOfAPassAgreeWithTheScratchFrames) {
  uint32_t state = 777;
  auto next = [&](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  enum class Kind { kDisplay, kAlpha32, kCoded16 };
  struct Setting {
    int32_t display;
    Kind kind;
  };
  const Setting settings[] = {{8, Kind::kDisplay},  {16, Kind::kDisplay}, {16, Kind::kAlpha32},
                              {32, Kind::kAlpha32}, {16, Kind::kCoded16}, {24, Kind::kAlpha32}};
  int hits = 0, pairs = 0;
  for (const Setting& setting : settings) {
    SetScreenBitDepth(setting.display);
    for (int round = 0; round < 12; ++round) {
      CSequence images[3];
      CSprite sprites[3];
      for (int k = 0; k < 3; ++k) {
        const int32_t w = 1 + static_cast<int32_t>(next(k == 0 ? 150 : 70));
        const int32_t h = 1 + static_cast<int32_t>(next(14));
        const int32_t depth = setting.kind == Kind::kDisplay ? setting.display : 32;
        auto* frame = new CFrame;
        frame->Create(w, h, depth);
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) {
            if (next(3) == 0) continue;
            uint8_t* p = frame->GetPixels() + (y * w + x) * (depth / 8);
            if (depth == 32) {
              p[0] = p[1] = p[2] = static_cast<uint8_t>(40 + next(200));
              p[3] = next(2) ? 255 : static_cast<uint8_t>(next(256));  // opaque, soft or clear
            } else if (depth == 16) {
              p[next(2)] = 0x41;  // an opaque pixel may have either byte clear
            } else {
              p[0] = 0x41;
            }
          }
        if (setting.kind == Kind::kCoded16) {
          ASSERT_TRUE(EncodeRunLengthFrame(*frame, kRleAlphaCoding, 16, false));
          ConvertFrameTo16Bit(*frame, false);
        }
        frame->SetOffset(-static_cast<int32_t>(next(static_cast<uint32_t>(w))),
                         -static_cast<int32_t>(next(static_cast<uint32_t>(h))));
        images[k].AddFrame(frame);
        sprites[k].SetSequence(&images[k]);
      }
      std::vector<bool> drawn;
      auto place = [&](int turn) {
        for (int k = 0; k < 3; ++k)
          sprites[k].SetPosition({static_cast<float>((k * 37 + turn * 11) % 60), static_cast<float>((k + turn) % 9)});
      };
      SetOverlapReadsInPlace(false);
      for (int turn = 0; turn < 4; ++turn) {
        place(turn);
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b)
            if (a != b) drawn.push_back(sprites[a].OverlapsPixels(sprites[b]));
      }
      SetOverlapReadsInPlace(true);
      COverlapPass pass;
      size_t i = 0;
      for (int turn = 0; turn < 4; ++turn) {
        place(turn);
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) {
            if (a == b) continue;
            EXPECT_EQ(sprites[a].OverlapsPixels(sprites[b]), drawn[i])
                << setting.display << " bits, kind " << static_cast<int>(setting.kind) << ", round " << round
                << ", turn " << turn << ", pair " << a << b;
            hits += drawn[i++];
            ++pairs;
          }
      }
    }
  }
  SetScreenBitDepth(16);
  EXPECT_GT(hits, pairs / 10);  // both answers occur
  EXPECT_LT(hits, pairs * 9 / 10);
}

// A pass keeps its masks until it ends or forgets them: pixels changed
// inside a pass count after Forget, and always in the next pass.
TEST_F(SpriteTest, APassSeesChangedPixelsAfterForgetAndInTheNextPass) {
  CSequence left;
  left.AddFrame(MakeFrame({"#...", "#..."}));
  CSequence right;
  right.AddFrame(MakeFrame({"####", "####"}));
  CSprite a;
  a.SetSequence(&left);
  CSprite b;
  b.SetSequence(&right);
  b.SetPosition({2, 0});  // covers columns 2..5 of the left frame's 0..3
  auto* pixels = reinterpret_cast<uint16_t*>(left.GetFrame(0)->GetPixels());
  {
    COverlapPass pass;
    EXPECT_FALSE(a.OverlapsPixels(b));
    pixels[3] = 0x41;
    EXPECT_FALSE(a.OverlapsPixels(b));  // the pass's mask still holds the old pixels
    COverlapPass::Forget();
    EXPECT_TRUE(a.OverlapsPixels(b));
    pixels[3] = 0;
  }
  EXPECT_FALSE(a.OverlapsPixels(b));
  pixels[4 + 2] = 0x41;
  COverlapPass pass;
  EXPECT_TRUE(a.OverlapsPixels(b));
}

namespace {
// Re-creates the frame as an opaque block, `width` by 2.
void FillOpaque(CFrame& frame, int32_t width) {
  frame.Create(width, 2, 16);
  std::memset(frame.GetPixels(), 0xFF, static_cast<size_t>(width * 2 * 2));
}
}  // namespace

// A pass knows frames by their storage, not their address: a frame made
// anew where a destroyed one stood, or re-created (even at its size, which
// keeps its buffer), is masked afresh without Forget.
TEST_F(SpriteTest, APassMasksAFrameAfreshWhenItIsMadeAnewOrRecreated) {
  struct Change {
    const char* what;
    void (*apply)(CFrame*&);
  };
  const Change changes[] = {
      {"made anew at the same address",
       [](CFrame*& f) {
         f->~CFrame();
         f = new (f) CFrame;
         FillOpaque(*f, 4);
       }},
      {"re-created at its size", [](CFrame*& f) { FillOpaque(*f, 4); }},
      {"re-created wider", [](CFrame*& f) { FillOpaque(*f, 5); }},
  };
  for (const Change& change : changes) {
    CSequence left;
    left.AddFrame(MakeFrame({"#...", "#..."}));
    CSequence right;
    right.AddFrame(MakeFrame({"####", "####"}));
    CSprite a;
    a.SetSequence(&left);
    CSprite b;
    b.SetSequence(&right);
    b.SetPosition({2, 0});  // covers columns 2..5 of the left frame
    COverlapPass pass;
    EXPECT_FALSE(a.OverlapsPixels(b)) << change.what;
    CFrame* frame = left.GetFrame(0);
    change.apply(frame);
    ASSERT_EQ(frame, left.GetFrame(0));
    EXPECT_TRUE(a.OverlapsPixels(b)) << change.what;
    EXPECT_TRUE(b.OverlapsPixels(a)) << change.what;
  }
}

// More frames in one pass than it keeps slots for, so frames share slots
// and take them from one another; one frame a class of its own bounds (one
// column narrower than its pixels, the column that would touch). Every
// pair answers in the pass what it answers outside one, both ways round and
// again after the slots have been taken over.
namespace {
class CNarrowedFrame : public CFrame {
 public:
  void GetBounds(Rect* bounds) const override {
    CFrame::GetBounds(bounds);
    --bounds->right;
  }
};
}  // namespace

TEST_F(SpriteTest, ManyFramesOfOnePassAnswerAsOutsideIt) {
  uint32_t state = 4242;
  auto next = [&](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  constexpr int kSprites = 45;
  CSequence images[kSprites];
  CSprite sprites[kSprites];
  for (int k = 0; k < kSprites; ++k) {
    const int32_t w = 1 + static_cast<int32_t>(next(k % 5 == 0 ? 90 : 20));
    const int32_t h = 1 + static_cast<int32_t>(next(10));
    CFrame* frame = k == 7 ? new CNarrowedFrame : new CFrame;
    frame->Create(w, h, 16);
    auto* pixels = reinterpret_cast<uint16_t*>(frame->GetPixels());
    for (int32_t i = 0; i < w * h; ++i) pixels[i] = next(3) ? 0x41 : 0;
    if (k == 7)
      for (int32_t y = 0; y < h; ++y) pixels[y * w + w - 1] = 0xFFFF;  // the column outside its bounds
    frame->SetOffset(-static_cast<int32_t>(next(static_cast<uint32_t>(w))), 0);
    images[k].AddFrame(frame);
    sprites[k].SetSequence(&images[k]);
    sprites[k].SetPosition({static_cast<float>(next(40)), static_cast<float>(next(12))});
  }
  std::vector<bool> outside;
  for (int i = 0; i < kSprites; ++i)
    for (int j = 0; j < kSprites; ++j) outside.push_back(sprites[i].OverlapsPixels(sprites[j]));
  const auto hits = std::count(outside.begin(), outside.end(), true);
  EXPECT_GT(hits, kSprites * 2);  // both answers occur
  EXPECT_LT(hits, kSprites * kSprites / 2);
  COverlapPass pass;
  for (int round = 0; round < 2; ++round) {
    size_t at = 0;
    for (int i = 0; i < kSprites; ++i)
      for (int j = 0; j < kSprites; ++j)
        EXPECT_EQ(sprites[i].OverlapsPixels(sprites[j]), outside[at++]) << "sprites " << i << ", " << j;
  }

  // The narrowed frame's last column lies outside its bounds: it never
  // touches, though its pixels are opaque.
  CSequence bar;
  bar.AddFrame(spritetest::MakeBlock(1, 12));
  CSprite probe;
  probe.SetSequence(&bar);
  CFrame* narrowed = images[7].GetFrame(0);
  probe.SetPosition({sprites[7].m_Position.x + static_cast<float>(narrowed->GetXOffset() + narrowed->GetWidth() - 1),
                     sprites[7].m_Position.y});
  EXPECT_FALSE(probe.OverlapsPixels(sprites[7]));
  EXPECT_FALSE(sprites[7].OverlapsPixels(probe));
}

// Frames whose opaque pixels lie only on their edges (the first and last
// column and row, and a pixel beside each corner), at widths around one
// mask word, met at every place where their boxes touch or just miss:
// inside a pass (masks) each pair answers what the scratch frames answer
// outside one. Catches a mask row read one row or one column off, or a
// frame's edge counted as past it.
TEST_F(SpriteTest, EdgePixelsOfAPassAnswerAsTheScratchFramesAtEveryPlace) {
  auto edges = [](int32_t w, int32_t h) {
    auto* frame = new CFrame;
    frame->Create(w, h, 16);
    auto* pixels = reinterpret_cast<uint16_t*>(frame->GetPixels());
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const bool edge = (y == 0 || y == h - 1) ? (x % 3 == 0 || x == w - 1) : (x == 0 || x == w - 1);
        pixels[y * w + x] = edge ? 0x41 : 0;
      }
    return frame;
  };
  struct Pair {
    int32_t wa, ha, wb, hb;
  };
  const Pair pairs[] = {{1, 1, 1, 1}, {63, 3, 5, 4}, {64, 2, 64, 3}, {65, 3, 64, 2}, {64, 4, 1, 5}, {130, 2, 7, 3}};
  int hits = 0, misses = 0;
  for (const Pair& pair : pairs) {
    CSequence images[2];
    images[0].AddFrame(edges(pair.wa, pair.ha));
    images[1].AddFrame(edges(pair.wb, pair.hb));
    images[1].GetFrame(0)->SetOffset(-1, -2);
    CSprite a;
    a.SetSequence(&images[0]);
    CSprite b;
    b.SetSequence(&images[1]);
    std::vector<SIntPoint> places;
    for (int32_t y = -pair.hb; y <= pair.ha + 2; ++y)
      for (int32_t x = -pair.wb; x <= pair.wa + 2; ++x) places.push_back({x, y});
    std::vector<bool> drawn;
    SetOverlapReadsInPlace(false);
    for (const SIntPoint& at : places) {
      b.SetPosition({static_cast<float>(at.x), static_cast<float>(at.y)});
      drawn.push_back(a.OverlapsPixels(b));
      EXPECT_EQ(b.OverlapsPixels(a), drawn.back());
    }
    SetOverlapReadsInPlace(true);
    COverlapPass pass;
    for (size_t i = 0; i < places.size(); ++i) {
      b.SetPosition({static_cast<float>(places[i].x), static_cast<float>(places[i].y)});
      EXPECT_EQ(a.OverlapsPixels(b), drawn[i]) << pair.wa << "x" << pair.ha << " and " << pair.wb << "x" << pair.hb
                                              << " at " << places[i].x << ", " << places[i].y;
      EXPECT_EQ(b.OverlapsPixels(a), drawn[i]) << pair.wa << "x" << pair.ha << " and " << pair.wb << "x" << pair.hb
                                              << " at " << places[i].x << ", " << places[i].y << ", turned round";
      (drawn[i] ? hits : misses)++;
    }
  }
  EXPECT_GT(hits, 100);  // both answers occur
  EXPECT_GT(misses, 100);
}

// The masks of a pass are made for the display depth: when it changes
// inside a pass, the frames are masked again for the new one (a 16-bit
// frame is read in place at 16 bits but drawn with "Transparent Mask" at 8,
// where its dark pixels may turn transparent), and the answers are those of
// the scratch frames at each depth.
TEST_F(SpriteTest, APassMasksFramesAgainWhenTheDisplayDepthChanges) {
  CSequence images[2];
  // A 16-bit frame with pixels of several colours, from near black to white.
  auto* shades = new CFrame;
  shades->Create(12, 3, 16);
  const uint16_t values[] = {0x0001, 0x0020, 0x0800, 0x18E3, 0xFFFF, 0x7BEF};
  for (int32_t i = 0; i < 12 * 3; ++i) reinterpret_cast<uint16_t*>(shades->GetPixels())[i] = values[i % 6];
  images[0].AddFrame(shades);
  images[1].AddFrame(spritetest::MakeBlock(1, 1));
  CSprite a;
  a.SetSequence(&images[0]);
  CSprite probe;
  probe.SetSequence(&images[1]);
  const int32_t depths[] = {16, 8, 16, 32, 8};
  std::vector<std::vector<bool>> expected;
  for (int32_t depth : depths) {
    SetScreenBitDepth(depth);
    SetOverlapReadsInPlace(false);
    expected.emplace_back();
    for (int32_t x = 0; x < 12; ++x) {
      probe.SetPosition({static_cast<float>(x), 1.0f});
      expected.back().push_back(a.OverlapsPixels(probe));
    }
  }
  SetOverlapReadsInPlace(true);
  {
    COverlapPass pass;
    for (size_t d = 0; d < std::size(depths); ++d) {
      SetScreenBitDepth(depths[d]);
      for (int32_t x = 0; x < 12; ++x) {
        probe.SetPosition({static_cast<float>(x), 1.0f});
        EXPECT_EQ(a.OverlapsPixels(probe), expected[d][static_cast<size_t>(x)]) << depths[d] << " bits, x " << x;
        EXPECT_EQ(probe.OverlapsPixels(a), expected[d][static_cast<size_t>(x)]) << depths[d] << " bits, x " << x;
      }
    }
  }
  SetScreenBitDepth(16);
}

// A frame class whose bounds reach past its pixels on every side: the
// margin holds no pixels, so nothing placed there overlaps, in a pass or
// outside one, read in place or drawn.
namespace {
class CWidenedFrame : public CFrame {
 public:
  void GetBounds(Rect* bounds) const override {
    CFrame::GetBounds(bounds);
    bounds->left -= 3;
    bounds->top -= 3;
    bounds->right += 3;
    bounds->bottom += 3;
  }
};
}  // namespace

TEST_F(SpriteTest, BoundsWiderThanTheFramesPixelsAddNothingOpaque) {
  CSequence wide;
  auto* frame = new CWidenedFrame;
  frame->Create(4, 4, 16);
  std::memset(frame->GetPixels(), 0xFF, 4 * 4 * 2);
  wide.AddFrame(frame);
  CSequence dot;
  dot.AddFrame(spritetest::MakeBlock(1, 1));
  CSprite a;
  a.SetSequence(&wide);
  CSprite probe;
  probe.SetSequence(&dot);
  for (bool inPass : {false, true})
    for (bool inPlace : {true, false}) {
      SetOverlapReadsInPlace(inPlace);
      std::optional<COverlapPass> pass;
      if (inPass) pass.emplace();
      for (int32_t y = -3; y < 7; ++y)
        for (int32_t x = -3; x < 7; ++x) {
          probe.SetPosition({static_cast<float>(x), static_cast<float>(y)});
          const bool inside = x >= 0 && x < 4 && y >= 0 && y < 4;
          EXPECT_EQ(a.OverlapsPixels(probe), inside) << x << ", " << y << (inPass ? " in a pass" : "") << inPlace;
          EXPECT_EQ(probe.OverlapsPixels(a), inside) << x << ", " << y << (inPass ? " in a pass" : "") << inPlace;
        }
    }
  SetOverlapReadsInPlace(true);
}

TEST_F(SpriteTest, TheScratchFramesGrowForALargerPairAndStillAnswerSmallOnes) {
  CSequence large;
  large.AddFrame(spritetest::MakeBlock(40, 24));
  CSequence dot;
  dot.AddFrame(MakeFrame({"...", ".#.", "..."}));
  CSprite a;
  a.SetSequence(&large);
  CSprite b;
  b.SetSequence(&large);
  b.SetPosition({30, 20});
  EXPECT_TRUE(a.OverlapsPixels(b));
  // A small pair after the large one: the old contents of the bigger
  // scratch area must not count.
  CSprite c;
  c.SetSequence(&dot);
  CSprite d;
  d.SetSequence(&dot);
  d.SetPosition({1, 0});
  EXPECT_FALSE(c.OverlapsPixels(d));
  d.SetPosition({0, 0});
  EXPECT_TRUE(c.OverlapsPixels(d));
}

TEST_F(SpriteTest, IsNearComparesBoxesOfTheBallRadiusAndSixteenByNine) {
  CSprite ball;
  CSprite brick;
  struct Case {
    Vector2F brick;
    bool near;
  };
  // Half-sizes 8 + 16 across and 8 + 9 down touch at 24 and 17.
  const Case cases[] = {{{24, 0}, true}, {{24.01f, 0}, false}, {{-24, 17}, true}, {{0, -17.01f}, false}};
  for (const Case& c : cases) {
    brick.m_Position = c.brick;
    EXPECT_EQ(ball.IsNear(brick), c.near) << c.brick.x << "," << c.brick.y;
  }
  SetSpriteBallRadius(3.0f);
  brick.m_Position = {19.0f, 0.0f};
  EXPECT_TRUE(ball.IsNear(brick));
  brick.m_Position = {19.5f, 0.0f};
  EXPECT_FALSE(ball.IsNear(brick));
  SetSpriteBallRadius(8.0f);
  brick.m_Position = {0, 0};
  brick.Kill();
  EXPECT_FALSE(ball.IsNear(brick));
}

TEST_F(SpriteTest, EditorHitTestsUseTheOpaquePixelsAndTheBoundsOfCollidingLayers) {
  CSequence image;
  image.AddFrame(MakeFrame({"#..", "...", "..#"}, 16, 1, 1));  // covers -1..1 around the hot spot
  CSprite sprite;
  sprite.SetSequence(&image);
  sprite.SetPosition({10, 20});
  EXPECT_TRUE(sprite.HitTestPoint(9, 19));
  EXPECT_TRUE(sprite.HitTestPoint(11, 21));
  EXPECT_FALSE(sprite.HitTestPoint(10, 20));
  EXPECT_FALSE(sprite.HitTestPoint(12, 22));
  EXPECT_TRUE(sprite.OverlapsRect(Rect{11, 21, 30, 30}));
  EXPECT_FALSE(sprite.OverlapsRect(Rect{12, 0, 30, 30}));  // touching the right edge only
  sprite.m_Flags &= ~CSprite::kSolid;  // the layer's collision bit
  EXPECT_FALSE(sprite.HitTestPoint(9, 19));
  EXPECT_FALSE(sprite.OverlapsRect(Rect{0, 0, 30, 30}));
}

TEST_F(SpriteTest, TheDeterminismCheckFindsTheFirstDifferingValue) {
  std::vector<std::string> log;
  auto run = [&](float x) {
    CSprite sprite;
    sprite.AttachAI(new CLogAI(&log, "ai"));
    sprite.m_Position = {x, 2.0f};
    sprite.CheckDeterminism();
  };
  CDeterminismCheck check;
  SetDeterminismCheck(&check);
  check.StartWriting();
  run(1.0f);
  EXPECT_EQ(check.GetCount(), 15u);  // fourteen values of the sprite, one of its behaviour
  check.StartComparing();
  run(1.0f);
  EXPECT_FALSE(check.HasMismatch());
  check.StartComparing();
  run(1.5f);
  EXPECT_TRUE(check.HasMismatch());
  EXPECT_EQ(check.GetMismatchIndex(), 5);  // frame position, velocity, acceleration, then x
  SetDeterminismCheck(nullptr);
  run(7.0f);  // without a check nothing is recorded
  EXPECT_EQ(check.GetCount(), 15u);
}

TEST_F(SpriteTest, AccelerationFromAnAngleUsesTheFastTables) {
  CSprite sprite;
  sprite.SetAccelerationFromAngle(0.0f, 2.0f);
  EXPECT_NEAR(sprite.m_Acceleration.x, 2.0f, 1e-3f);
  EXPECT_NEAR(sprite.m_Acceleration.y, 0.0f, 1e-3f);
  sprite.SetAccelerationFromAngle(1.5707964f, 3.0f);
  EXPECT_NEAR(sprite.m_Acceleration.x, 0.0f, 1e-2f);
  EXPECT_NEAR(sprite.m_Acceleration.y, 3.0f, 1e-3f);
  CSprite other;
  other.m_Position = {3.0f, 4.0f};
  EXPECT_EQ(sprite.DistanceSquaredTo(other), 25.0f);
}

}  // namespace
