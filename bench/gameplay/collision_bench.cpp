// The fast tables against the C library, and the cost of the swept polygon
// collision.
//
// BM_FastSin / BM_FastAtan2 read the tables over 4096 angles (or points);
// BM_Sinf / BM_Atan2f run the C library on the same inputs. The tables are
// behaviour (every run reads the same entries), so the ratios are on record
// only: they are not a reason to keep or drop the tables.
//
// BM_Polygon2D_Collide times one ball against one brick whose swept boxes
// overlap (the full vertex sweeps in both directions), over a mix of hits,
// grazes and near misses. BM_SweepTick sweeps 100 balls against 300 bricks
// as a bare loop, every ball against every brick, with the balls inside the
// brick field (many candidates pass the box test): the cost of the sweeps
// alone. The counter worst_ms is the slowest tick seen and p99_ms the tick
// that 99 in 100 stay below; cpu_worst_ms and cpu_p99_ms are the same in
// processor time, which leaves out the pauses a busy machine adds. The
// collision goal (2 ms a tick) is carried by the game's own pass, in
// sprite_bench.cpp (BM_CollisionGoal).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "bench/support/ratios.h"
#include "foundation/math/fast_math.h"
#include "game/collision/polygon2d.h"

namespace {

constexpr int kInputs = 4096;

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

const std::vector<float>& Angles() {
  static const std::vector<float> angles = [] {
    Sequence s(12345);
    std::vector<float> v(kInputs);
    for (float& a : v) a = -20.0f + 40.0f * s.Next();
    return v;
  }();
  return angles;
}

const std::vector<Vector2F>& Points() {
  static const std::vector<Vector2F> points = [] {
    Sequence s(54321);
    std::vector<Vector2F> v(kInputs);
    for (Vector2F& p : v) p = {-100.0f + 200.0f * s.Next(), -100.0f + 200.0f * s.Next()};
    return v;
  }();
  return points;
}

void BM_FastSin(benchmark::State& state) {
  const std::vector<float>& angles = Angles();
  for (auto _ : state) {
    float sum = 0.0f;
    for (float a : angles) sum += FastSin(a);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInputs);
}

void BM_Sinf(benchmark::State& state) {
  const std::vector<float>& angles = Angles();
  for (auto _ : state) {
    float sum = 0.0f;
    for (float a : angles) sum += std::sin(a);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInputs);
}

void BM_FastAtan2(benchmark::State& state) {
  const std::vector<Vector2F>& points = Points();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Vector2F& p : points) sum += FastAtan2(p.y, p.x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInputs);
}

void BM_Atan2f(benchmark::State& state) {
  const std::vector<Vector2F>& points = Points();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const Vector2F& p : points) sum += std::atan2(p.y, p.x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInputs);
}

// The ball's outline: a closed octagon of radius 5 around its centre.
Polygon2D BallOutline() {
  Polygon2D ball;
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * kTwoPi / 8.0f;
    ball.InsertPoint(5.0f * std::cos(angle), 5.0f * std::sin(angle));
  }
  ball.Close();
  return ball;
}

// A brick: a closed 32 by 18 box around its centre.
Polygon2D BrickOutline() {
  Polygon2D brick;
  brick.InsertPoint(-16, -9);
  brick.InsertPoint(16, -9);
  brick.InsertPoint(16, 9);
  brick.InsertPoint(-16, 9);
  brick.Close();
  return brick;
}

struct Candidate {
  Vector2F ball;
  CollisionMotion motion;
};

void BM_Polygon2D_Collide(benchmark::State& state) {
  const Polygon2D ball = BallOutline();
  const Polygon2D brick = BrickOutline();
  // Balls around the brick moving towards it at up to 12 pixels a tick: most
  // strike it, some graze a corner or pass just short.
  std::vector<Candidate> candidates(256);
  Sequence s(777);
  for (Candidate& c : candidates) {
    const float angle = kTwoPi * s.Next();
    const float distance = 20.0f + 10.0f * s.Next();
    c.ball = {distance * std::cos(angle) * 1.2f, distance * std::sin(angle) * 0.8f};
    const float speed = 4.0f + 8.0f * s.Next();
    const float aim = angle + kPi + (s.Next() - 0.5f);
    c.motion.SetMotion({speed * std::cos(aim), speed * std::sin(aim)});
  }
  int64_t hits = 0;
  for (auto _ : state) {
    for (const Candidate& c : candidates) {
      CollisionResult result;
      hits += Polygon2D_Collide(ball, c.ball, brick, {0, 0}, c.motion, &result);
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(candidates.size()));
  state.counters["hit_share"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations() * static_cast<int64_t>(candidates.size()));
}

void BM_SweepTick(benchmark::State& state) {
  const Polygon2D ball = BallOutline();
  const Polygon2D brick = BrickOutline();
  // 300 bricks: 20 columns by 15 rows of 32 by 18, touching.
  std::vector<Vector2F> bricks;
  for (int row = 0; row < 15; ++row) {
    for (int column = 0; column < 20; ++column) bricks.push_back({16.0f + 32.0f * column, 9.0f + 18.0f * row});
  }
  // 100 balls flying through the brick field (as if nothing stopped them).
  struct Ball {
    Vector2F position;
    Vector2F velocity;
  };
  std::vector<Ball> balls(100);
  Sequence s(2024);
  for (Ball& b : balls) {
    b.position = {640.0f * s.Next(), 270.0f * s.Next()};
    const float angle = kTwoPi * s.Next();
    const float speed = 3.0f + 9.0f * s.Next();
    b.velocity = {speed * std::cos(angle), speed * std::sin(angle)};
  }

  std::vector<double> ticks;
  std::vector<double> cpuTicks;
  int64_t contacts = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    for (Ball& b : balls) {
      CollisionMotion motion;
      motion.SetMotion(b.velocity);
      CollisionResult best;
      for (const Vector2F& at : bricks) {
        CollisionResult working = best;
        if (Polygon2D_Collide(ball, b.position, brick, at, motion, &working)) best = working;
      }
      contacts += best.time < 1.0f;
      benchmark::DoNotOptimize(best);
    }
    ticks.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpuTicks.push_back(static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    // Move on and bounce off the field's sides, so every tick differs.
    for (Ball& b : balls) {
      b.position = b.position + b.velocity;
      if (b.position.x < 0.0f || b.position.x > 640.0f) b.velocity.x = -b.velocity.x;
      if (b.position.y < 0.0f || b.position.y > 270.0f) b.velocity.y = -b.velocity.y;
    }
  }
  // The slowest tick, and the tick that 99 in 100 stay below, in wall time
  // (which on a busy machine holds the scheduler's pauses) and in processor
  // time.
  std::sort(ticks.begin(), ticks.end());
  std::sort(cpuTicks.begin(), cpuTicks.end());
  if (!ticks.empty()) {
    state.counters["worst_ms"] = ticks.back() * 1000.0;
    state.counters["p99_ms"] = ticks[ticks.size() * 99 / 100] * 1000.0;
    state.counters["cpu_worst_ms"] = cpuTicks.back() * 1000.0;
    state.counters["cpu_p99_ms"] = cpuTicks[cpuTicks.size() * 99 / 100] * 1000.0;
  }
  state.counters["contacts_per_tick"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_FastSin);
BENCHMARK(BM_Sinf);
BENCH_RATIO(BM_FastSin, BM_Sinf);
BENCHMARK(BM_FastAtan2);
BENCHMARK(BM_Atan2f);
BENCH_RATIO(BM_FastAtan2, BM_Atan2f);
BENCHMARK(BM_Polygon2D_Collide);
BENCHMARK(BM_SweepTick)->Unit(benchmark::kMicrosecond);
