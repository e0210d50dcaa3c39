// The sprite's image-overlap test against a 1-bit mask AND of the same
// shapes, and one tick of the full polygon collision pass.
//
// BM_SpriteOverlap/16 and /40 test pairs of sprites whose frames' bounds
// overlap (so every pair reaches the pixel stage): 16 by 16 discs, and 40 by
// 24 rings with a transparent middle, at offsets spread over every overlap
// of their boxes; some pairs touch in opaque pixels, some only in
// transparent ones. Each iteration's 512 pairs are one overlap pass, as the
// sprite lists test them: the frame's opacity mask is made once per
// iteration. BM_SpriteOverlapTwoFrames is the same pass with the second
// sprite showing its own copy of the frame, so two masks alternate. The
// frames are plain 16-bit pixels at a 16-bit display;
// BM_SpriteOverlapInPlace tests the same pairs one by one outside a pass,
// reading the pixels in place, and BM_SpriteOverlapScratch draws them into
// the scratch frames with "Transparent Mask" first (the road of run-length
// and other frames outside a pass). BM_MaskAnd/16 and /40 answer the same pairs from precomputed 1-bit row
// masks: a shift and an AND per shared row. items_per_second is pairs per
// second; hit_share must agree between the two.
//
// BM_CollisionTick is one tick of 100 balls among 300 bricks (20 columns by
// 15 rows of 24 by 12, with lanes between them, inside four walls): the
// ball list's update, then the brick list's polygon pass (up to five passes
// per ball, callbacks, commits), as the playfield runs it every tick
// (CSpriteList::CollidePolygons). BM_RawSweepTick is its peer: the same
// field swept as a bare loop, every ball against every brick once with
// Polygon2D_Collide and no list, flags, passes or commits; the ratio is
// the price of the pass's bookkeeping. worst_ms is the slowest tick seen.
//
// BM_CollisionGoal carries the collision goal on that pass: 100 balls among
// 300 bricks, 600 ticks (ten seconds of play) from the same start in each
// of five runs, the thread held on one processor, each tick timed in the
// thread's processor time. Goal: the 99th percentile tick ("cpu_p99_ms",
// the median of the five runs) within 2 ms, the worst tick ("cpu_worst_ms")
// and the ticks over 50 ms ("ticks_over_50ms", stalls of the machine)
// printed beside it. BM_CollisionScale prints the pass's cost as the balls
// and the bricks grow (see there).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "bench/support/frame_record.h"
#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "game/collision/polygon2d.h"
#include "game/sprites/behaviours/sprite_ai.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// A reproducible sequence in 0..1.
class Sequence {
 public:
  explicit Sequence(uint32_t seed) : m_State(seed) {}
  float Next() {
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    return static_cast<float>(m_State % 1000000u) / 1000000.0f;
  }

 private:
  uint32_t m_State;
};

// ---------------------------------------------------------------------------
// Overlap

// Opaque pixels of the shapes: a disc filling 16 x 16, or a ring filling
// 40 x 24 around a transparent middle.
bool ShapeHas(int shape, int x, int y) {
  if (shape == 16) {
    const float dx = static_cast<float>(x) - 7.5f;
    const float dy = static_cast<float>(y) - 7.5f;
    return dx * dx + dy * dy <= 7.5f * 7.5f;
  }
  const float dx = (static_cast<float>(x) - 19.5f) / 20.0f;
  const float dy = (static_cast<float>(y) - 11.5f) / 12.0f;
  const float r = dx * dx + dy * dy;
  return r <= 1.0f && r >= 0.35f;
}

int ShapeWidth(int shape) { return shape == 16 ? 16 : 40; }
int ShapeHeight(int shape) { return shape == 16 ? 16 : 24; }

CFrame* MakeShapeFrame(int shape) {
  auto* frame = new CFrame;
  const int w = ShapeWidth(shape);
  const int h = ShapeHeight(shape);
  frame->Create(w, h, 16);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(frame->GetPixels() + frame->GetRowOffsets()[y] * 2);
    for (int x = 0; x < w; ++x) row[x] = ShapeHas(shape, x, y) ? 0xF81F : 0;
  }
  return frame;
}

// Offsets of the second sprite that keep the boxes overlapping.
std::vector<SIntPoint> Offsets(int shape) {
  std::vector<SIntPoint> offsets;
  Sequence s(99);
  const int w = ShapeWidth(shape);
  const int h = ShapeHeight(shape);
  for (int i = 0; i < 512; ++i) {
    const int dx = static_cast<int>(s.Next() * static_cast<float>(2 * w - 1)) - (w - 1);
    const int dy = static_cast<int>(s.Next() * static_cast<float>(2 * h - 1)) - (h - 1);
    offsets.push_back({dx, dy});
  }
  return offsets;
}

void SetUpEngine() {
  static const bool s_Ready = [] {
    SetUpBlitTypes();
    SetScreenBitDepth(16);
    return true;
  }();
  (void)s_Ready;
}

enum class Road { kPass, kInPlace, kScratch };

void OverlapPairs(benchmark::State& state, Road road, bool twoFrames = false) {
  SetUpEngine();
  SetOverlapReadsInPlace(road != Road::kScratch);
  const int shape = static_cast<int>(state.range(0));
  CSequence sequence;
  sequence.AddFrame(MakeShapeFrame(shape));
  // On the heap, as the lists' sprites are (a sprite on the stack would
  // time the pair test in a memory layout the game never has).
  auto aOwned = std::make_unique<CSprite>();
  CSprite& a = *aOwned;
  a.SetSequence(&sequence);
  // The second sprite shows its own copy of the shape when asked: two
  // frames alternate as a ball's and a brick's do in the game's pass.
  CSequence own;
  if (twoFrames) own.AddFrame(MakeShapeFrame(shape));
  auto bOwned = std::make_unique<CSprite>();
  CSprite& b = *bOwned;
  b.SetSequence(twoFrames ? &own : &sequence);
  const std::vector<SIntPoint> offsets = Offsets(shape);
  int64_t hits = 0;
  for (auto _ : state) {
    std::optional<COverlapPass> pass;
    if (road == Road::kPass) pass.emplace();
    for (const SIntPoint& o : offsets) {
      b.m_IntPosition = o;
      hits += a.OverlapsPixels(b);
    }
  }
  const auto pairs = state.iterations() * static_cast<int64_t>(offsets.size());
  state.SetItemsProcessed(pairs);
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(pairs);
  SetOverlapReadsInPlace(true);
}

void BM_SpriteOverlap(benchmark::State& state) { OverlapPairs(state, Road::kPass); }
void BM_SpriteOverlapTwoFrames(benchmark::State& state) { OverlapPairs(state, Road::kPass, true); }
void BM_SpriteOverlapInPlace(benchmark::State& state) { OverlapPairs(state, Road::kInPlace); }
void BM_SpriteOverlapScratch(benchmark::State& state) { OverlapPairs(state, Road::kScratch); }

void BM_MaskAnd(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const int w = ShapeWidth(shape);
  const int h = ShapeHeight(shape);
  // Bit x of row y: the pixel (x, y) is opaque.
  std::vector<uint64_t> mask(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ShapeHas(shape, x, y)) mask[static_cast<size_t>(y)] |= uint64_t{1} << x;
  const std::vector<SIntPoint> offsets = Offsets(shape);
  int64_t hits = 0;
  for (auto _ : state) {
    for (const SIntPoint& o : offsets) {
      // Rows of the first shape that the second one covers.
      const int top = std::max(0, o.y);
      const int bottom = std::min(h, h + o.y);
      bool hit = false;
      for (int y = top; y < bottom && !hit; ++y) {
        const uint64_t other = mask[static_cast<size_t>(y - o.y)];
        const uint64_t placed = o.x >= 0 ? other << o.x : other >> -o.x;
        hit = (placed & mask[static_cast<size_t>(y)]) != 0;
      }
      hits += hit;
    }
    benchmark::DoNotOptimize(hits);
  }
  const auto pairs = state.iterations() * static_cast<int64_t>(offsets.size());
  state.SetItemsProcessed(pairs);
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(pairs);
}

// ---------------------------------------------------------------------------
// Collision tick

// The ball's outline: a closed octagon of radius 3 around its centre.
Polygon2D BallOutline() {
  Polygon2D ball;
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * kTwoPi / 8.0f;
    ball.InsertPoint(3.0f * std::cos(angle), 3.0f * std::sin(angle));
  }
  ball.Close();
  return ball;
}

Polygon2D BoxOutline(float left, float top, float right, float bottom) {
  Polygon2D box;
  box.InsertPoint(left, top);
  box.InsertPoint(right, top);
  box.InsertPoint(right, bottom);
  box.InsertPoint(left, bottom);
  box.Close();
  return box;
}

// A sprite that remembers where it stood before its move.
class CBenchSprite : public CSprite {
 public:
  explicit CBenchSprite(Vector2F position) {
    m_Damping = 1.0f;
    SetPosition(position);
    m_Before = position;
  }
  void Move() override {
    m_Before = m_Position;
    CSprite::Move();
  }
  Vector2F GetPreviousPosition() const override { return m_Before; }
  void SetPreviousPosition(Vector2F position) override { m_Before = position; }
  Vector2F m_Before;
};

class COutline : public CSpriteAI {
 public:
  explicit COutline(const Polygon2D* outline) : m_Outline(outline) {}
  void Update(CSprite*, int32_t) override {}
  void CheckDeterminism() override {}
  Polygon2D* GetCollisionPolygon(CSprite*) override { return const_cast<Polygon2D*>(m_Outline); }
  const Polygon2D* m_Outline;
};

// The standard field: 20 columns by 15 rows of bricks, 100 balls.
constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr int kBalls = 100;

struct Field {
  Polygon2D ball = BallOutline();
  Polygon2D brick = BoxOutline(-12, -6, 12, 6);
  int columns;
  int rows;
  float width;
  float height;
  // The walls, their inner sides on the field's edges.
  float halfWall;
  Polygon2D top;
  Polygon2D bottom;
  Polygon2D left;
  Polygon2D right;
  std::vector<Vector2F> brickPositions;
  std::vector<Vector2F> ballPositions;
  std::vector<Vector2F> ballVelocities;

  explicit Field(int columns_ = kColumns, int rows_ = kRows, int balls = kBalls)
      : columns(columns_),
        rows(rows_),
        width(32.0f * static_cast<float>(columns_) + 32.0f),
        height(24.0f * static_cast<float>(rows_) + 24.0f),
        halfWall(std::max(400.0f, std::max(width, height) / 2 + 20)),
        top(BoxOutline(-halfWall, -20, halfWall, 0)),
        bottom(BoxOutline(-halfWall, 0, halfWall, 20)),
        left(BoxOutline(-20, -halfWall, 0, halfWall)),
        right(BoxOutline(0, -halfWall, 20, halfWall)) {
    // Bricks 24 x 12 on a 32 x 24 grid: lanes 8 and 12 pixels wide between
    // them; the balls start where lanes cross.
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column)
        brickPositions.push_back({32.0f * static_cast<float>(column) + 32.0f, 24.0f * static_cast<float>(row) + 24.0f});
    Sequence s(2024);
    for (int i = 0; i < balls; ++i) {
      const int column = static_cast<int>(s.Next() * static_cast<float>(columns));
      const int row = static_cast<int>(s.Next() * static_cast<float>(rows));
      ballPositions.push_back({32.0f * static_cast<float>(column) + 48.0f, 24.0f * static_cast<float>(row) + 36.0f});
      const float angle = kTwoPi * s.Next();
      const float speed = 2.0f + 6.0f * s.Next();
      ballVelocities.push_back({speed * std::cos(angle), speed * std::sin(angle)});
    }
  }
};

int64_t g_Contacts = 0;
uint8_t CountContact(CSprite*, CSprite*, int32_t, CollisionResult*) {
  ++g_Contacts;
  return 0;
}

void ReportTicks(benchmark::State& state, std::vector<double>& ticks) {
  std::sort(ticks.begin(), ticks.end());
  if (ticks.empty()) return;
  state.counters["worst_ms"] = ticks.back() * 1000.0;
  state.counters["p99_ms"] = ticks[ticks.size() * 99 / 100] * 1000.0;
}

// The field's bricks and walls in one list, its balls in another, each
// sprite with its outline.
struct FieldSprites {
  CSpriteList bricks;
  CSpriteList balls;

  explicit FieldSprites(const Field& field) {
    for (const Vector2F& at : field.brickPositions) {
      auto* brick = new CBenchSprite(at);
      brick->AttachAI(new COutline(&field.brick));
      bricks.Add(brick);
    }
    const Vector2F walls[4] = {{field.width / 2, 0}, {field.width / 2, field.height}, {0, field.height / 2},
                               {field.width, field.height / 2}};
    for (int i = 0; i < 4; ++i) {
      auto* wall = new CBenchSprite(walls[i]);
      const Polygon2D* outline = i == 0 ? &field.top : i == 1 ? &field.bottom : i == 2 ? &field.left : &field.right;
      wall->AttachAI(new COutline(outline));
      bricks.Add(wall);
    }
    for (size_t i = 0; i < field.ballPositions.size(); ++i) {
      auto* ball = new CBenchSprite(field.ballPositions[i]);
      ball->m_Velocity = field.ballVelocities[i];
      ball->AttachAI(new COutline(&field.ball));
      balls.Add(ball);
    }
  }
  ~FieldSprites() {
    balls.DeleteAll();
    bricks.DeleteAll();
  }
  // The ball list's update, then the brick list's polygon pass.
  void Tick() {
    balls.UpdateAll();
    bricks.CollidePolygons(&CountContact, balls);
  }
};

void BM_CollisionTick(benchmark::State& state) {
  SetUpEngine();
  const Field field;
  FieldSprites sprites(field);
  std::vector<double> ticks;
  g_Contacts = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    sprites.Tick();
    ticks.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  ReportTicks(state, ticks);
  state.counters["contacts_per_tick"] = static_cast<double>(g_Contacts) / static_cast<double>(state.iterations());
}

// The polygon pass as the work grows: balls (the first argument) among
// bricks (the second: 100 on 10 x 10, 300 on 20 x 15, 1,200 on 40 x 30,
// 3,000 on 60 x 50), the thread held on one processor. "cpu_ms" is the mean
// processor time per tick, "cpu_worst_ms" the worst, and "ns_per_pair" the
// mean per ball and brick: the pass weighs every brick for every ball, so
// its cost grows as balls x bricks and this column stays of one size while
// the others climb; it rises where the balls meet more bricks (contacts)
// and falls where the pass's fixed costs spread over more pairs.
// Every size runs the same ticks from the same start (kScaleTicks): the
// balls' contacts thin out as the field plays on, so a size left to run
// longer (a small one, when the library picks the count) would be timed
// over a quieter stretch of play and look cheaper per ball than a large one.
constexpr int kScaleTicks = 100;

// The columns and rows of a field of `bricks` (one of the scale's counts).
void FieldShape(int64_t bricks, int* columns, int* rows) {
  switch (bricks) {
    case 100: *columns = 10, *rows = 10; break;
    case 1200: *columns = 40, *rows = 30; break;
    case 3000: *columns = 60, *rows = 50; break;
    default: *columns = kColumns, *rows = kRows; break;
  }
}

// Runs the field's ticks, each timed in the thread's processor time, on one
// processor.
struct TickTimes {
  double totalMs = 0.0;
  double worstMs = 0.0;
  std::vector<double> ms;
};

void RunTicks(benchmark::State& state, FieldSprites& sprites, TickTimes& times) {
  const benchbits::CPinnedThread pinned;
  for (auto _ : state) {
    const double start = benchbits::ThreadCpuMs();
    sprites.Tick();
    const double ms = benchbits::ThreadCpuMs() - start;
    times.totalMs += ms;
    times.worstMs = std::max(times.worstMs, ms);
    times.ms.push_back(ms);
  }
  state.counters["pinned"] = pinned.Processor() >= 0 ? 1 : 0;
}

void BM_CollisionScale(benchmark::State& state) {
  SetUpEngine();
  const int balls = static_cast<int>(state.range(0));
  int columns = 0;
  int rows = 0;
  FieldShape(state.range(1), &columns, &rows);
  const Field field(columns, rows, balls);
  FieldSprites sprites(field);
  TickTimes times;
  g_Contacts = 0;
  RunTicks(state, sprites, times);
  const double ticks = static_cast<double>(state.iterations());
  const double pairs = static_cast<double>(balls) * static_cast<double>(field.brickPositions.size());
  state.counters["bricks"] = static_cast<double>(field.brickPositions.size());
  state.counters["cpu_ms"] = times.totalMs / ticks;
  state.counters["cpu_worst_ms"] = times.worstMs;
  state.counters["ns_per_pair"] = 1e6 * times.totalMs / ticks / pairs;
  state.counters["contacts_per_tick"] = static_cast<double>(g_Contacts) / ticks;
}

// The goal's field: 100 balls among 300 bricks, ten seconds of ticks.
constexpr int kGoalTicks = 600;

void BM_CollisionGoal(benchmark::State& state) {
  SetUpEngine();
  const Field field;
  FieldSprites sprites(field);
  TickTimes times;
  g_Contacts = 0;
  RunTicks(state, sprites, times);
  std::sort(times.ms.begin(), times.ms.end());
  const double ticks = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = times.totalMs / ticks;
  state.counters["cpu_p99_ms"] = times.ms.empty() ? 0.0 : times.ms[times.ms.size() * 99 / 100];
  state.counters["cpu_worst_ms"] = times.worstMs;
  state.counters["ticks_over_50ms"] =
      static_cast<double>(std::count_if(times.ms.begin(), times.ms.end(), [](double ms) { return ms > 50.0; }));
  state.counters["contacts_per_tick"] = static_cast<double>(g_Contacts) / ticks;
}

void BM_RawSweepTick(benchmark::State& state) {
  Field field;
  std::vector<double> ticks;
  int64_t contacts = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < field.ballPositions.size(); ++i) {
      CollisionMotion motion;
      motion.SetMotion(field.ballVelocities[i]);
      CollisionResult best;
      for (const Vector2F& at : field.brickPositions) {
        CollisionResult working = best;
        if (Polygon2D_Collide(field.ball, field.ballPositions[i], field.brick, at, motion, &working)) best = working;
      }
      contacts += best.time < 1.0f;
      benchmark::DoNotOptimize(best);
    }
    ticks.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Move on and turn at the field's sides, so every tick differs.
    for (size_t i = 0; i < field.ballPositions.size(); ++i) {
      Vector2F& p = field.ballPositions[i];
      Vector2F& v = field.ballVelocities[i];
      p = p + v;
      if (p.x < 0.0f || p.x > field.width) v.x = -v.x;
      if (p.y < 0.0f || p.y > field.height) v.y = -v.y;
    }
  }
  ReportTicks(state, ticks);
  state.counters["contacts_per_tick"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_SpriteOverlap)->Arg(16)->Arg(40);
BENCHMARK(BM_MaskAnd)->Arg(16)->Arg(40);
BENCHMARK(BM_SpriteOverlapTwoFrames)->Arg(16)->Arg(40);
BENCHMARK(BM_SpriteOverlapInPlace)->Arg(16)->Arg(40);
BENCHMARK(BM_SpriteOverlapScratch)->Arg(16)->Arg(40);
BENCH_RATIO(BM_SpriteOverlap, BM_MaskAnd);
BENCH_RATIO(BM_SpriteOverlapTwoFrames, BM_MaskAnd);
BENCH_RATIO(BM_SpriteOverlapInPlace, BM_MaskAnd);
BENCH_RATIO(BM_SpriteOverlapScratch, BM_MaskAnd);
BENCHMARK(BM_CollisionTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSweepTick)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_CollisionTick, BM_RawSweepTick);
BENCHMARK(BM_CollisionGoal)
    ->Iterations(benchbits::Passes(kGoalTicks))
    ->Repetitions(benchbits::Passes(5))
    ->Unit(benchmark::kMicrosecond);
// On the 99th percentile: a virtual machine's stalls of about 100 ms are
// charged to whichever tick they land in (the worst and their count beside).
BENCH_GOAL_BESIDE("BM_CollisionGoal", "cpu_p99_ms", 2.0,
                  "the 99th percentile tick of the game's collision pass (ball list update and polygon pass), 100 "
                  "balls among 300 bricks, ms of processor time, pinned",
                  "cpu_worst_ms,ticks_over_50ms");
BENCHMARK(BM_CollisionScale)
    ->ArgsProduct({{1, 10, 50, 100, 200, 500}, {100, 300, 1200, 3000}})
    ->ArgNames({"balls", "bricks"})
    ->Iterations(benchbits::Passes(kScaleTicks))
    ->Unit(benchmark::kMicrosecond);
