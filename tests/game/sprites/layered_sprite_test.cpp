// Sequence cursors (one-shot and looping ticks, the frame a position
// shows), layered sprites (drawing, shadows, bounds, layer look-ups, the
// previous position, recording) and the brick hitter base.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/messages/message_stream.h"
#include "game/sprites/behaviours/hitter_of_bricks.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_registry.h"
#include "sprite_fixtures.h"
#include "tests/graphics/support/recording_frame.h"

namespace {

using spritetest::MakeBlock;
using spritetest::MakeFrame;
using spritetest::MakeSequence;
using spritetest::SpriteTest;

// A target that records blits with the blit type's name.
class CBlitLog : public CRecordingFrame {
 public:
  bool Blit(CFrameInterface&, Rect*, Rect* targetRect, BlitType* blitType) override {
    const BlitTypeList& list = GetBlitTypeList();
    std::string type = "?";
    for (uint32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetValue(i) == blitType) type = list.GetItemName(i);
    calls.push_back(type + " " + Text(targetRect));
    return true;
  }
};

// Logs the draw hooks into the same list as the blits.
class CHookAI : public CSpriteAI {
 public:
  explicit CHookAI(std::vector<std::string>* log) : m_Log(log) {}
  void Update(CSprite*, int32_t) override {}
  void CheckDeterminism() override {}
  void DrawAfter(CSprite*, CFrameInterface&) override { m_Log->push_back("after"); }
  void DrawShadowAfter(CSprite*, CFrameInterface&) override { m_Log->push_back("shadow after"); }
  std::vector<std::string>* m_Log;
};

std::unique_ptr<CSequence> Sequence(int32_t frames, float framesPerSecond, int32_t useEvery = 1) {
  std::unique_ptr<CSequence> sequence(MakeSequence(frames));
  sequence->SetFramesPerSecond(framesPerSecond);
  sequence->SetLoading(true);  // no rebuild for the option
  sequence->SetUseEvery(useEvery);
  sequence->SetLoading(false);
  return sequence;
}

// ---------------------------------------------------------------------------
// Sequence cursors

TEST_F(SpriteTest, AOneShotCursorEndsOnItsLastFrameAtTheTickTheRateGives) {
  // The position sums the step in single precision, so a
  // step that binary fractions cannot hold may end a tick late after many
  // ticks; these rates end on the tick the formula gives.
  struct Case {
    int32_t frames;
    float framesPerSecond;
    int32_t useEvery;
    int endTick;  // n x 60 / (fps / use every)
  };
  const Case cases[] = {
      {10, 30.0f, 1, 20}, {8, 30.0f, 1, 16}, {16, 60.0f, 2, 32}, {4, 60.0f, 1, 4}, {1, 60.0f, 1, 1}, {3, 20.0f, 1, 9},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CSequence> sequence = Sequence(c.frames, c.framesPerSecond, c.useEvery);
    CSequenceCursor cursor;
    cursor.SetSequence(sequence.get());
    EXPECT_EQ(cursor.GetFrameIndex(), 0);
    int tick = 0;
    bool ended = false;
    while (!ended && tick < 1000) {
      ++tick;
      ended = cursor.AdvanceOnce();
    }
    EXPECT_EQ(tick, c.endTick) << c.frames << " frames at " << c.framesPerSecond << "/" << c.useEvery;
    EXPECT_EQ(cursor.GetFrameIndex(), c.frames - 1);
    EXPECT_EQ(cursor.GetPosition(), 1.0f);
    EXPECT_EQ(cursor.GetFrame(), sequence->GetFrame(static_cast<uint32_t>(c.frames - 1)));
    // Further ticks stay on the last frame and keep answering the end.
    EXPECT_TRUE(cursor.AdvanceOnce());
    EXPECT_EQ(cursor.GetFrameIndex(), c.frames - 1);
  }

  // The frames of the 10-frame sequence at 30 per second, tick by tick: each
  // shows for two ticks.
  std::unique_ptr<CSequence> ten = Sequence(10, 30.0f);
  CSequenceCursor cursor;
  cursor.SetSequence(ten.get());
  EXPECT_FLOAT_EQ(cursor.GetStep(), 0.05f);
  std::vector<int32_t> shown;
  for (int tick = 0; tick < 20; ++tick) {
    cursor.AdvanceOnce();
    shown.push_back(cursor.GetFrameIndex());
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 9}));
}

TEST_F(SpriteTest, ALoopingCursorKeepsTheFractionPastTheEnd) {
  std::unique_ptr<CSequence> ten = Sequence(10, 30.0f);  // 0.05 per tick
  CSequenceCursor cursor;
  cursor.SetSequence(ten.get());
  cursor.SetPosition(0.98f);
  EXPECT_EQ(cursor.GetFrameIndex(), 9);
  cursor.AdvanceLooping();
  EXPECT_NEAR(cursor.GetPosition(), 0.03f, 1e-6f);
  EXPECT_EQ(cursor.GetFrameIndex(), 0);

  // Exactly 1 is not past the end: it shows the last frame, and the next
  // tick wraps to the step.
  cursor.SetPosition(0.95f);
  cursor.AdvanceLooping();
  EXPECT_EQ(cursor.GetPosition(), 1.0f);
  EXPECT_EQ(cursor.GetFrameIndex(), 9);
  cursor.AdvanceLooping();
  EXPECT_NEAR(cursor.GetPosition(), 0.05f, 1e-6f);
  EXPECT_EQ(cursor.GetFrameIndex(), 0);

  // A step of more than a whole pass keeps only the fraction.
  std::unique_ptr<CSequence> fast = Sequence(2, 150.0f);  // 1.25 per tick
  CSequenceCursor quick;
  quick.SetSequence(fast.get());
  quick.AdvanceLooping();
  EXPECT_FLOAT_EQ(quick.GetPosition(), 0.25f);
  quick.AdvanceLooping();
  EXPECT_FLOAT_EQ(quick.GetPosition(), 0.5f);
  EXPECT_EQ(quick.GetFrameIndex(), 1);

  // Looping for many passes never leaves 0..1 and repeats the frames.
  CSequenceCursor lap;
  lap.SetSequence(ten.get());
  std::vector<int32_t> firstLap, thirdLap;
  for (int tick = 0; tick < 60; ++tick) {
    lap.AdvanceLooping();
    ASSERT_GE(lap.GetPosition(), 0.0f);
    ASSERT_LE(lap.GetPosition(), 1.0f);
    if (tick < 20) firstLap.push_back(lap.GetFrameIndex());
    if (tick >= 40) thirdLap.push_back(lap.GetFrameIndex());
  }
  int differing = 0;
  for (size_t i = 0; i < firstLap.size(); ++i) differing += firstLap[i] != thirdLap[i];
  EXPECT_LE(differing, 2);  // float drift may move a frame change by a tick
}

TEST_F(SpriteTest, ACursorPositionShowsItsFrame) {
  std::unique_ptr<CSequence> ten = Sequence(10, 30.0f);
  struct Case {
    float position;
    int32_t frame;
  };
  const Case cases[] = {{0.0f, 0}, {0.1f, 1}, {0.5f, 5}, {0.999f, 9}, {1.0f, 9}, {7.0f, 9}, {-0.05f, 0}, {-0.5f, -1}};
  for (const Case& c : cases) {
    CSequenceCursor cursor;
    cursor.SetSequence(ten.get());
    cursor.SetPosition(c.position);
    EXPECT_EQ(cursor.GetFrameIndex(), c.frame) << c.position;
    EXPECT_EQ(cursor.GetFrame(), c.frame >= 0 ? ten->GetFrame(static_cast<uint32_t>(c.frame)) : nullptr);
  }

  // A fresh cursor has no position yet: assigning a sequence starts it at 0;
  // a position set before the sequence is kept.
  CSequenceCursor fresh;
  EXPECT_EQ(fresh.GetPosition(), -1.0f);
  fresh.SetSequence(ten.get());
  EXPECT_EQ(fresh.GetPosition(), 0.0f);
  EXPECT_EQ(fresh.GetFrameIndex(), 0);
  CSequenceCursor placed;
  placed.SetPosition(0.5f);
  placed.SetSequence(ten.get());
  EXPECT_EQ(placed.GetFrameIndex(), 5);

  // Without a sequence or frames there is nothing to wait for.
  std::unique_ptr<CSequence> empty(new CSequence);
  for (CSequence* sequence : {static_cast<CSequence*>(nullptr), empty.get()}) {
    CSequenceCursor bare;
    bare.SetSequence(sequence);
    EXPECT_EQ(bare.GetStep(), 0.0f);
    EXPECT_EQ(bare.GetFrame(), nullptr);
    bare.AdvanceLooping();
    EXPECT_EQ(bare.GetPosition(), 0.0f);
    EXPECT_TRUE(bare.AdvanceOnce());
    EXPECT_EQ(bare.GetFrame(), nullptr);
  }
}

TEST_F(SpriteTest, RandomCursorPositionsStartAtZeroWhileTheEditorRebuilds) {
  std::unique_ptr<CSequence> ten = Sequence(10, 30.0f);
  bool sawNonZero = false;
  for (int i = 0; i < 20; ++i) {
    CSequenceCursor cursor;
    cursor.SetSequence(ten.get());
    cursor.SetRandomPosition();
    ASSERT_GE(cursor.GetPosition(), 0.0f);
    ASSERT_LT(cursor.GetPosition(), 1.0f);
    EXPECT_EQ(cursor.GetFrameIndex(), static_cast<int32_t>(cursor.GetPosition() * 10.0f));
    sawNonZero |= cursor.GetPosition() != 0.0f;
  }
  EXPECT_TRUE(sawNonZero);

  SetLevelEditorRebuilding(true);
  CSequenceCursor cursor;
  cursor.SetSequence(ten.get());
  cursor.SetPosition(0.7f);
  cursor.SetRandomPosition();
  SetLevelEditorRebuilding(false);
  EXPECT_EQ(cursor.GetPosition(), 0.0f);
  EXPECT_EQ(cursor.GetFrameIndex(), 0);
}

// ---------------------------------------------------------------------------
// Layered sprites

TEST_F(SpriteTest, ALayeredSpriteDrawsAndShadowsEachVisibleLayerAtItsOffset) {
  std::unique_ptr<CSequence> body(MakeSequence(3, 4, 4));
  std::unique_ptr<CSequence> light(MakeSequence(1, 2, 2));
  std::unique_ptr<CSequence> hidden(MakeSequence(1, 6, 6));
  std::vector<std::string> log;
  CLayeredSprite sprite;
  sprite.AttachAI(new CHookAI(&log));
  sprite.SetPosition({10.4f, 20.6f});
  SpriteLayer* first = sprite.AddLayer(body.get());
  first->cursor.SetPosition(0.5f);  // frame 1
  SpriteLayer* second = sprite.AddLayer(light.get());
  second->intOffset = {-3, 5};
  second->offset = {-3.25f, 5.0f};  // not used for drawing
  SpriteLayer* third = sprite.AddLayer(hidden.get());
  third->flags = CSprite::kLayerCollides;  // not drawn

  EXPECT_EQ(first->flags, CSprite::kLayerVisible | CSprite::kLayerCollides);
  EXPECT_EQ(sprite.GetLayer(1), second);
  EXPECT_EQ(sprite.GetLayerCount(), 3u);
  EXPECT_EQ(sprite.GetCurrentFrame(), body->GetFrame(1));
  EXPECT_EQ(sprite.GetLayerFrame(1), light->GetFrame(0));
  EXPECT_EQ(sprite.GetLayerOffset(1).x, -3);
  EXPECT_EQ(sprite.GetLayerOffset(1).y, 5);
  EXPECT_TRUE(sprite.LayerHasFlags(2, CSprite::kLayerCollides));
  EXPECT_FALSE(sprite.LayerHasFlags(2, CSprite::kLayerVisible | CSprite::kLayerCollides));

  CBlitLog target;
  target.calls.clear();
  sprite.m_BlitType = GetBlitTypeList().GetValue(kBlitTypeNormal);
  sprite.Draw(target);
  for (const std::string& line : log) target.calls.push_back(line);
  log.clear();
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Normal (10,21,14,25)", "Normal (7,26,9,28)", "after"}));

  target.calls.clear();
  SetShadowOffset({4, -2});
  sprite.DrawShadow(target);
  SetShadowOffset({10, 10});
  for (const std::string& line : log) target.calls.push_back(line);
  log.clear();
  EXPECT_EQ(target.calls,
            (std::vector<std::string>{"Blit As Shadow (14,19,18,23)", "Blit As Shadow (11,24,13,26)", "shadow after"}));

  // No shadow, or invisible: nothing, not even the hooks.
  target.calls.clear();
  sprite.SetNoShadow(true);
  sprite.DrawShadow(target);
  sprite.SetVisible(false);
  sprite.Draw(target);
  EXPECT_TRUE(target.calls.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(SpriteTest, TheEditorOverlayFollowsTheAfterDrawHookWhileTheEditorIsActive) {
  static std::vector<std::string>* s_Log = nullptr;
  std::unique_ptr<CSequence> body(MakeSequence(1));
  std::vector<std::string> log;
  s_Log = &log;
  CLayeredSprite sprite;
  sprite.AttachAI(new CHookAI(&log));
  sprite.AddLayer(body.get());
  CBlitLog target;
  EXPECT_FALSE(IsLevelEditorActive());
  SetLevelEditorSpriteOverlay([](CSprite*, CFrameInterface&) { s_Log->push_back("editor"); });
  EXPECT_TRUE(IsLevelEditorActive());
  sprite.Draw(target);
  SetLevelEditorSpriteOverlay(nullptr);
  sprite.Draw(target);
  EXPECT_EQ(log, (std::vector<std::string>{"after", "editor", "after"}));
  EXPECT_EQ(target.calls.size(), 2u);
}

TEST_F(SpriteTest, ASpriteWithoutLayersHasNoLayerZero) {
  std::vector<std::string> log;
  CLayeredSprite sprite;
  sprite.AttachAI(new CHookAI(&log));
  CBlitLog target;
  sprite.Draw(target);
  sprite.DrawShadow(target);
  EXPECT_TRUE(target.calls.empty());
  EXPECT_EQ(log, (std::vector<std::string>{"after", "shadow after"}));  // a behaviour may draw alone

  EXPECT_EQ(sprite.GetLayerCount(), 0u);
  for (uint32_t index : {0u, 1u, 0xFFFFFFFFu}) {
    EXPECT_EQ(sprite.GetLayer(index), nullptr) << index;
    EXPECT_EQ(sprite.GetLayerFrame(index), nullptr) << index;
    EXPECT_FALSE(sprite.LayerHasFlags(index, 0)) << index;
    EXPECT_EQ(sprite.GetLayerOffset(index).x, 0) << index;
  }
  EXPECT_EQ(sprite.GetCurrentFrame(), nullptr);
  EXPECT_EQ(sprite.GetVisibleFrame(nullptr), nullptr);
  Rect bounds{1, 2, 3, 4};
  sprite.GetBounds(&bounds);
  EXPECT_EQ(bounds, Rect{});
  EXPECT_FALSE(sprite.HitTestPoint(0, 0));

  std::unique_ptr<CSequence> block(MakeSequence(1));
  CSprite other;
  other.SetSequence(block.get());
  EXPECT_FALSE(sprite.OverlapsPixels(other));
  EXPECT_FALSE(other.OverlapsPixels(sprite));

  // One layer: index 1 is past the end.
  sprite.AddLayer(block.get());
  EXPECT_NE(sprite.GetLayer(0), nullptr);
  EXPECT_EQ(sprite.GetLayer(1), nullptr);
  EXPECT_EQ(sprite.GetLayerFrame(1), nullptr);
}

// Inside an overlap pass each sprite hands over its colliding layers in one
// call and the masks answer; the answers must be those of the layer-by-layer
// test outside a pass, for layers with offsets, layers that do not collide,
// layers without a frame, and a sprite with more layers than the pass takes
// in one call.
TEST_F(SpriteTest, APassAnswersLayeredSpritesAsTheLayerByLayerTest) {
  CSequence ring;
  ring.AddFrame(MakeFrame({".##.", "#..#", "#..#", ".##."}, 16, 2, 2));
  CSequence bar;
  bar.AddFrame(MakeFrame({"######"}, 16, 0, 0));
  CSequence wide;  // wider than a mask word
  wide.AddFrame(MakeFrame({"#...............................................................#.#",
                           "..................................................................#.."},
                          16, 30, 1));
  CSequence empty;  // its cursor shows no frame

  CLayeredSprite layered;
  layered.AddLayer(&ring)->intOffset = {-3, 0};
  layered.AddLayer(&bar)->intOffset = {2, 4};
  SpriteLayer* drawnOnly = layered.AddLayer(&ring);
  drawnOnly->intOffset = {0, -6};
  drawnOnly->flags = CSprite::kLayerVisible;
  layered.AddLayer(&empty);
  CLayeredSprite crowded;  // more layers than one call takes
  for (int i = 0; i < 11; ++i) crowded.AddLayer(i == 7 ? &wide : &bar)->intOffset = {i % 3 * 5, i - 5};
  CSprite plain;
  plain.SetSequence(&ring);
  CLayeredSprite lone;  // one colliding layer, off its sprite's place, beside one drawn only
  lone.AddLayer(&wide)->intOffset = {1, -2};
  lone.AddLayer(&bar)->flags = CSprite::kLayerVisible;

  CSprite* sprites[] = {&layered, &crowded, &plain, &lone};
  // What the four layer operations answer, in one call, and for a sprite
  // of one colliding layer, that layer by value.
  for (CSprite* sprite : sprites) {
    std::vector<CSprite::CollidingLayer> expected;
    for (uint32_t i = 0; i < sprite->GetLayerCount(); ++i)
      if (sprite->GetLayerFrame(i) && sprite->LayerHasFlags(i, CSprite::kLayerCollides))
        expected.push_back({sprite->GetLayerFrame(i), sprite->GetLayerOffset(i)});
    CSprite::CollidingLayer got[16];
    ASSERT_EQ(sprite->GetCollidingLayers(got, 3), expected.size());
    ASSERT_EQ(sprite->GetCollidingLayers(got, 16), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(got[i].frame, expected[i].frame) << i;
      EXPECT_EQ(got[i].offset.x, expected[i].offset.x) << i;
      EXPECT_EQ(got[i].offset.y, expected[i].offset.y) << i;
    }
    const CSprite::CollidingLayer only = sprite->GetOnlyCollidingLayer();
    EXPECT_EQ(only.frame, expected.size() == 1 ? expected[0].frame : nullptr);
    if (expected.size() == 1) {
      EXPECT_EQ(only.offset.x, expected[0].offset.x);
      EXPECT_EQ(only.offset.y, expected[0].offset.y);
    }
  }

  std::vector<bool> plainAnswers;
  auto sweep = [&](auto&& answer) {
    for (int dy = -12; dy <= 12; ++dy)
      for (int dx = -40; dx <= 40; ++dx)
        for (CSprite* a : sprites)
          for (CSprite* b : sprites) {
            if (a == b) continue;
            a->SetPosition({50.0f, 50.0f});
            b->SetPosition({50.0f + static_cast<float>(dx), 50.0f + static_cast<float>(dy)});
            answer(a->OverlapsPixels(*b));
          }
  };
  sweep([&](bool hit) { plainAnswers.push_back(hit); });
  size_t i = 0, hits = 0;
  {
    COverlapPass pass;
    sweep([&](bool hit) {
      EXPECT_EQ(hit, plainAnswers[i]) << "pair " << i;
      hits += hit;
      ++i;
    });
  }
  EXPECT_GT(hits, plainAnswers.size() / 20);  // both answers occur
  EXPECT_LT(hits, plainAnswers.size() / 2);
}

TEST_F(SpriteTest, OnlyCollidingLayersTakePartInTheOverlapTest) {
  // The image's opaque pixel lies at its hot spot's right; the other
  // sprite is a 1 x 1 block.
  CSequence image;
  image.AddFrame(MakeFrame({".#"}, 16, 0, 0));
  std::unique_ptr<CSequence> dot(new CSequence);
  dot->AddFrame(MakeBlock(1, 1));
  CSprite other;
  other.SetSequence(dot.get());
  other.SetPosition({21, 10});

  CLayeredSprite sprite;
  sprite.SetPosition({10, 10});
  SpriteLayer* layer = sprite.AddLayer(&image);
  layer->intOffset = {10, 0};  // the opaque pixel at (21, 10)
  EXPECT_TRUE(sprite.OverlapsPixels(other));
  EXPECT_TRUE(other.OverlapsPixels(sprite));
  layer->offset = {0.0f, 0.0f};  // the float offset does not move the image
  EXPECT_TRUE(sprite.OverlapsPixels(other));

  layer->flags = CSprite::kLayerVisible;  // drawn, but not colliding
  EXPECT_FALSE(sprite.OverlapsPixels(other));
  EXPECT_FALSE(other.OverlapsPixels(sprite));
  CBlitLog target;
  sprite.Draw(target);
  EXPECT_EQ(target.calls.size(), 1u);
}

TEST_F(SpriteTest, LayeredBoundsAreTheUnionOfTheVisibleLayersFrames) {
  CSequence small, large, hidden;
  small.AddFrame(MakeFrame({"##", "##"}, 16, 1, 1));      // (-1,-1)-(1,1)
  large.AddFrame(MakeFrame({"####", "####"}, 16, 0, 3));  // (0,-3)-(4,-1)
  hidden.AddFrame(MakeBlock(50, 50));
  CLayeredSprite sprite;
  sprite.SetPosition({100, 100});
  sprite.AddLayer(&small);
  SpriteLayer* second = sprite.AddLayer(&large);
  second->intOffset = {30, 30};  // offsets are not added
  sprite.AddLayer(&hidden)->flags = CSprite::kLayerCollides;
  Rect bounds;
  sprite.GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{-1, -3, 4, 1}));
}

TEST_F(SpriteTest, TheLayeredSpriteRemembersWhereItStoodBeforeEachMove) {
  CLayeredSprite sprite;
  EXPECT_EQ(sprite.GetPreviousPosition(), CLayeredSprite::kUnplaced);
  sprite.SetPosition({5, 6});
  EXPECT_EQ(sprite.GetPreviousPosition(), CLayeredSprite::kUnplaced);  // placing is not moving
  sprite.m_Damping = 1.0f;
  sprite.m_Velocity = {1, 2};
  sprite.Move();
  EXPECT_EQ(sprite.GetPreviousPosition(), (Vector2F{5, 6}));
  EXPECT_EQ(sprite.m_Position, (Vector2F{6, 8}));
  CollisionMotion motion;
  sprite.GetCollisionMotion(&motion);
  EXPECT_EQ(motion.motion, (Vector2F{1, 2}));

  sprite.SetPosition({40, 40});
  EXPECT_EQ(sprite.GetPreviousPosition(), (Vector2F{5, 6}));  // until the next move
  sprite.RememberPosition();
  EXPECT_EQ(sprite.GetPreviousPosition(), (Vector2F{40, 40}));
  sprite.SetPreviousPosition({1, 1});
  EXPECT_EQ(sprite.GetPreviousPosition(), (Vector2F{1, 1}));
}

TEST_F(SpriteTest, DeletingALayeredSpriteDeletesItsBehaviours) {
  struct CCountedAI : CSpriteAI {
    explicit CCountedAI(int* deleted) : m_Deleted(deleted) {}
    ~CCountedAI() override { ++*m_Deleted; }
    void Update(CSprite*, int32_t) override {}
    void CheckDeterminism() override {}
    int* m_Deleted;
  };
  int deleted = 0;
  std::unique_ptr<CSequence> body(MakeSequence(2));
  auto* sprite = new CLayeredSprite;
  for (int i = 0; i < 12; ++i) sprite->AddLayer(body.get());  // grows the layer array
  sprite->AttachAI(new CCountedAI(&deleted));
  CSprite* asPlain = sprite;
  delete asPlain;
  EXPECT_EQ(deleted, 1);
}

// ---------------------------------------------------------------------------
// Recording

// "Ball" has one frame, "Spark" five, "Gap" a frame and an image that did
// not load.
bool BuildSequence(CSequence* sequence, const char*, const char* fileName) {
  if (std::string(fileName) == "Gap") {
    sequence->AddFrame(MakeBlock(2, 2));
    sequence->AddFrame(nullptr);
    return true;
  }
  const int32_t count = std::string(fileName) == "Spark" ? 5 : 1;
  for (int32_t i = 0; i < count; ++i) sequence->AddFrame(MakeBlock(2, 2));
  return true;
}

TEST_F(SpriteTest, EachVisibleLayerLeavesOneDrawRecordThatReplays) {
  SetSequenceLoadRoute(&BuildSequence);
  CSequenceCatalog& catalogue = GetSequenceList();
  catalogue.AddEntry("Ball");
  catalogue.AddEntry("Spark");
  catalogue.AddEntry("Gap");
  CSequence* ball = catalogue.GetItem(0);
  CSequence* spark = catalogue.GetItem(1);
  CSequence* gap = catalogue.GetItem(static_cast<uint32_t>(catalogue.VirtualArray_Find("Gap")));
  ASSERT_NE(ball, nullptr);
  ASSERT_NE(spark, nullptr);
  ASSERT_NE(gap, nullptr);
  std::unique_ptr<CSequence> loose(MakeSequence(1));

  CMessageStream out;
  out.SelectHandlers(3);
  SetDrawStreamRecording(&out);
  CLayeredSprite sprite;
  sprite.SetPosition({50, 60});
  sprite.AddLayer(ball);
  SpriteLayer* sparkLayer = sprite.AddLayer(spark);
  sparkLayer->cursor.SetPosition(0.5f);  // frame 2
  sparkLayer->intOffset = {5, -5};
  sprite.AddLayer(spark)->flags = 0;               // hidden: no record
  sprite.AddLayer(loose.get());                    // not a catalogue item: drawn, not recorded
  sprite.AddLayer(gap)->cursor.SetPosition(0.5f);  // no frame there: recorded, not drawn
  CBlitLog target;
  sprite.Draw(target);
  EXPECT_EQ(target.calls.size(), 3u);
  const uint32_t recorded = out.GetLength();
  EXPECT_GT(recorded, 0u);
  sprite.m_Flags |= CSprite::kNotRecorded;
  sprite.Draw(target);
  EXPECT_EQ(out.GetLength(), recorded);
  SetDrawStreamRecording(nullptr);

  CMessageStream in;
  in.SelectHandlers(3);
  in.AppendBytes(out.GetData(), out.GetLength());
  CBlitLog playback;
  SetDrawStreamPlaybackFrame(&playback);
  int records = 0;
  while (in.HasBytes(1) && records < 10) {
    ASSERT_TRUE(in.DispatchNext());
    ++records;
  }
  SetDrawStreamPlaybackFrame(nullptr);
  SetSequenceLoadRoute(nullptr);
  EXPECT_EQ(records, 3);
  EXPECT_EQ(playback.calls, (std::vector<std::string>{"Normal (50,60,52,62)", "Normal (55,55,57,57)"}));
}

// ---------------------------------------------------------------------------
// Brick hitters

class CTestHitter : public CHitterOfBricks {
 public:
  void Update(CSprite*, int32_t) override {}
  CSprite* GetSprite() override { return &m_Sprite; }
  CLayeredSprite m_Sprite;
};

TEST_F(SpriteTest, ABrickHitterDoesFullDamageAndIsAnAbstractBehaviour) {
  CTestHitter hitter;
  EXPECT_EQ(hitter.GetDamage(), 1.0f);
  EXPECT_EQ(hitter.GetSprite(), &hitter.m_Sprite);
  const CClassInfo* info = CHitterOfBricks::SGetClassInfo();
  EXPECT_STREQ(info->GetName(), "CHitterOfBricks");
  EXPECT_TRUE(hitter.IsKindOf(CSpriteAI::SGetClassInfo()));
  EXPECT_EQ(CClassRegistry::GetInstance().FindClass("CHitterOfBricks"), info);
  EXPECT_EQ(info->GetBase(), CSpriteAI::SGetClassInfo());
  EXPECT_TRUE(info->IsAbstract());
  EXPECT_FALSE(info->CanCreate());
}

}  // namespace
