// One busy playfield frame at 16 bits: 300 bricks, 10 balls, a ship and
// 500 effect sprites, shadows on, recorded into the demo stream.
//
// BM_PlayfieldFrame is a whole frame as the game runs it: every list's
// update (effects that die are spawned again, so 500 stay alive), the
// screen-update frame's restore of what the last frame drew, the
// playfield's drawing in its layer order with the shadows of the bricks,
// balls and ship, and the draw stream that records it (cleared every
// frame). The compass goal is 1 ms per frame: the Time column, in
// microseconds, against 1000. stream_bytes is the recorded size per frame.
// BM_PlayfieldDrawOnly is the drawing alone, without update, restore or
// recording. The peer, BM_ScreenCopy, copies the whole 800 x 600 16-bit
// picture once with memcpy: the ratio says how many full-screen copies a
// frame costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "foundation/messages/message_stream.h"
#include "game/effects/effect_sprite_ai.h"
#include "game/game_classes.h"
#include "game/playfield/playfield.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_registry.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kEffects = 500;

// A 16-bit frame of one colour with a darker border and transparent
// corners, its hot spot in the middle.
CFrame* MakeFrame(int32_t width, int32_t height, uint16_t fill) {
  auto* frame = new CFrame;
  frame->Create(width, height, 16);
  frame->SetOffset(-width / 2, -height / 2);
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(frame->GetPixels() + frame->GetRowOffsets()[y] * 2);
    for (int32_t x = 0; x < width; ++x) {
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const bool corner = (x == 0 || x == width - 1) && (y == 0 || y == height - 1);
      row[x] = corner ? 0 : edge ? static_cast<uint16_t>((fill >> 1) & 0x7BEF) : fill;
    }
  }
  return frame;
}

bool BuildSequence(CSequence* sequence, const char*, const char* name) {
  if (std::strcmp(name, "Bench Brick") == 0) {
    sequence->AddFrame(MakeFrame(32, 16, 0xF800));
  } else if (std::strcmp(name, "Bench Ball") == 0) {
    sequence->AddFrame(MakeFrame(10, 10, 0xFFFF));
  } else if (std::strcmp(name, "Bench Ship") == 0) {
    sequence->AddFrame(MakeFrame(64, 14, 0x07E0));
  } else {
    // Effects: 8 frames of 6 x 6 at 30 per second, 16 ticks of life.
    for (uint16_t i = 0; i < 8; ++i) sequence->AddFrame(MakeFrame(6, 6, static_cast<uint16_t>(0xFFE0 - i * 0x0020)));
    sequence->SetFramesPerSecond(30.0f);
  }
  return true;
}

CSequence* Sequence(const char* name) {
  CSequenceCatalog& catalog = GetSequenceList();
  int32_t index = catalog.VirtualArray_Find(name);
  if (index < 0) index = static_cast<int32_t>(catalog.AddEntry(name)) - 1;
  return catalog.GetItem(index);
}

// The scene, built once per benchmark.
struct Scene {
  Scene() {
    static const bool s_Ready = [] {
      RegisterObjectsClasses();
      RegisterGraphicsClasses();
      RegisterGameClasses();
      SetUpBlitTypes();
      BuildBlendTables();
      SetSequenceLoadRoute(&BuildSequence);
      Sequence("Bench None");  // index 0 stands for "none"
      return true;
    }();
    (void)s_Ready;
    background.m_DrawShadows = 1;
    playfield.SetBackground(&background);
    CPlayfield::SetInstance(&playfield);

    for (int32_t row = 0; row < 15; ++row)
      for (int32_t column = 0; column < 20; ++column)
        Place(playfield.m_BrickList, "Bench Brick", 18.0f + 30.0f * column, 30.0f + 18.0f * row);
    for (int32_t i = 0; i < 10; ++i) {
      CSprite* ball = Place(playfield.m_BallList, "Bench Ball", 60.0f + 55.0f * i, 420.0f + 9.0f * i);
      ball->m_Velocity = {1.5f - 0.3f * i, -2.0f + 0.1f * i};
      ball->m_Damping = 1.0f;
    }
    Place(playfield.m_ShipList, "Bench Ship", 320.0f, 560.0f);
    effect = Sequence("Bench Effect");
    while (CEffectSpriteAI::GetLiveCount() < kEffects) SpawnEffect();

    frame.Create(kWidth, kHeight, 16);
    backdrop.Create(kWidth, kHeight, 16);
    Color grey;
    grey.SetFrom565(0x2104);
    backdrop.Fill(&grey);
    frame.SetBackgroundFrame(&backdrop);
    stream.SelectHandlers(3);
  }
  ~Scene() {
    SetDrawStreamRecording(nullptr);
    playfield.DeleteAllSprites();
    CPlayfield::SetInstance(nullptr);
  }

  CSprite* Place(CSpriteList& list, const char* sequence, float x, float y) {
    auto* sprite = new CLayeredSprite();
    sprite->AddLayer(Sequence(sequence));
    sprite->SetPosition({x, y});
    list.Add(sprite);
    return sprite;
  }

  // An effect somewhere over the play area, drifting.
  void SpawnEffect() {
    const uint32_t n = next++;
    const Vector2F velocity{static_cast<float>(n % 7) * 0.3f - 0.9f, static_cast<float>(n % 5) * 0.2f - 0.4f};
    const Vector2F at{20.0f + static_cast<float>((n * 37) % 590), 20.0f + static_cast<float>((n * 53) % 560)};
    playfield.SpawnAnimatedEffectSprite(false, effect, at, (n & 1) ? &playfield.m_EffectList : nullptr, &velocity,
                                        nullptr, 0.75f + static_cast<float>(n % 3) * 0.25f);
  }

  // One tick of every list; the dead effects come back.
  void Update() {
    for (uint32_t code = 0; code < CPlayfield::kListCount; ++code) playfield.GetList(code)->UpdateAll();
    for (CSprite* ball = playfield.m_BallList.GetHead(); ball; ball = ball->m_Next) {
      if (ball->m_Position.x < 20.0f || ball->m_Position.x > 610.0f) ball->m_Velocity.x = -ball->m_Velocity.x;
      if (ball->m_Position.y < 20.0f || ball->m_Position.y > 580.0f) ball->m_Velocity.y = -ball->m_Velocity.y;
    }
    while (CEffectSpriteAI::GetLiveCount() < kEffects) SpawnEffect();
  }

  CBackgroundDefinition background;
  CPlayfield playfield;
  CSequence* effect = nullptr;
  CDirtyRectFrame frame;
  CFrame backdrop;
  CMessageStream stream;
  uint32_t next = 0;
};

void BM_PlayfieldFrame(benchmark::State& state) {
  Scene scene;
  SetDrawStreamRecording(&scene.stream);
  size_t bytes = 0;
  for (auto _ : state) {
    scene.stream.Clear();
    scene.Update();
    scene.frame.Clear();
    scene.playfield.Draw(scene.frame);
    bytes += scene.stream.GetLength();
    benchmark::DoNotOptimize(scene.frame.GetPixels());
  }
  SetDrawStreamRecording(nullptr);
  state.counters["stream_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
  state.counters["effects"] = CEffectSpriteAI::GetLiveCount();
}
BENCHMARK(BM_PlayfieldFrame)->Unit(benchmark::kMicrosecond);

void BM_PlayfieldDrawOnly(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.playfield.Draw(scene.frame);
    benchmark::DoNotOptimize(scene.frame.GetPixels());
  }
}
BENCHMARK(BM_PlayfieldDrawOnly)->Unit(benchmark::kMicrosecond);

void BM_ScreenCopy(benchmark::State& state) {
  std::vector<uint16_t> from(static_cast<size_t>(kWidth * kHeight), 0x2104);
  std::vector<uint16_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_RATIO(BM_PlayfieldFrame, BM_ScreenCopy);
BENCH_RATIO(BM_PlayfieldDrawOnly, BM_ScreenCopy);
