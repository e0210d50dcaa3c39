// The stinger missile's target search: 50 missiles among 300 bricks, every
// missile searching once, as in the worst tick of a full salvo (missiles
// without a target search every fourth tick, so a real tick does a quarter
// of this or less).
//
// BM_StingerSearchTick runs CShotStingerMissile::FindTarget for each of
// the 50 missiles: the play-area and brick tests and the turn from the
// fast arc tangent for every brick, then the line-of-sight sweeps of the
// missile's square against the whole brick list, from the smallest turn
// upward until a brick is in sight. The bricks stand in a dense 20 x 15
// grid at the top of the field and the missiles along the bottom heading
// up, so the bricks straight ahead are hidden behind the rows below them
// and each search sweeps a column of them first (the hard case). The Time
// column is microseconds per tick of 50 searches. The peer,
// BM_TurnOnlyPeer, picks each missile's brick by the smallest turn alone,
// the same walk without any sweep: the ratio is what line of sight costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/support/ratios.h"
#include "bricks/base/brick_base.h"
#include "foundation/math/fast_math.h"
#include "game/collision/polygon2d.h"
#include "game/playfield/playfield.h"
#include "game/shots/stinger_missile.h"
#include "game/sprites/layered_sprite.h"

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr int kMissiles = 50;

// A brick that every missile may chase, with a 28 x 14 outline.
class CBenchBrick : public CBrickBase {
 public:
  CString GetTypeDisplayName() override { return CString("Bench"); }
  CClassInfo* GetStyleSheetClass() override { return nullptr; }
  Polygon2D* GetCollisionPolygon(CSprite*) override {
    static Polygon2D* const s_Box = [] {
      auto* box = new Polygon2D;
      const Polygon2D::Point points[] = {{-14, -7}, {14, -7}, {14, 7}, {-14, 7}, {-14, -7}};
      box->SetPoints(points, 5);
      return box;
    }();
    return s_Box;
  }
  bool CountsForCompletion() override { return true; }
};

struct Field {
  CPlayfield playfield;
  std::vector<CShotStingerMissile*> missiles;

  Field() {
    CPlayfield::SetInstance(&playfield);
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        auto* sprite = new CLayeredSprite();
        auto* brick = new CBenchBrick();
        brick->m_Position = Vector2F{40.0f + 29.0f * column, 40.0f + 16.0f * row} - CBrickBase::kCenterOffset;
        brick->AttachToSprite(sprite);
        sprite->RememberPosition();
        playfield.m_BrickList.Add(sprite);
      }
    }
    for (int i = 0; i < kMissiles; ++i) {
      auto* sprite = new CSprite;
      sprite->SetPosition({30.0f + 11.5f * i, 540.0f});
      auto* missile = new CShotStingerMissile;
      missile->Fire(sprite);
      missiles.push_back(missile);
    }
  }
  ~Field() {
    playfield.DeleteAllSprites();
    CPlayfield::SetInstance(nullptr);
  }
};

void BM_StingerSearchTick(benchmark::State& state) {
  Field field;
  for (auto _ : state) {
    int found = 0;
    for (CShotStingerMissile* missile : field.missiles) found += missile->FindTarget() != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kMissiles);
}

void BM_TurnOnlyPeer(benchmark::State& state) {
  Field field;
  for (auto _ : state) {
    int found = 0;
    for (CShotStingerMissile* missile : field.missiles) {
      const Vector2F from = missile->GetSprite()->m_Position;
      CSprite* best = nullptr;
      float bestTurn = CShotStingerMissile::kNoTurn;
      for (CSprite* s = field.playfield.m_BrickList.GetHead(); s; s = s->m_Next) {
        const Vector2F to = s->m_Position - from;
        float turn = WrapAngle(FastAtan2(to.y, to.x)) - missile->GetHeading();
        if (turn > kPi) turn -= kTwoPi;
        if (turn <= -kPi) turn += kTwoPi;
        turn = std::fabs(turn);
        if (turn < bestTurn) {
          bestTurn = turn;
          best = s;
        }
      }
      found += best != nullptr;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kMissiles);
}

}  // namespace

BENCHMARK(BM_StingerSearchTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnOnlyPeer)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_StingerSearchTick, BM_TurnOnlyPeer);
