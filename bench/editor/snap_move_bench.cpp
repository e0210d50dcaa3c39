// The level editor's snapping drag: one mouse motion moving 20 selected
// bricks of a round of 400, 4,000 and 40,000 bricks (the benchmark's
// argument), as the left button's drag runs it
// (CLevelEditor::SnapMoveSelection with the palette's distance of 6).
//
// The round is the standard set's first round, filled up to the count with
// bricks of its first brick's style and laid out 20 bricks a row with gaps
// of 8 pixels (just over the snap distance), the playfield rebuilt from it
// as the editor shows it. The 20 selected bricks are spread over the last
// 400. The time per motion against the count shows whether the cost grows
// with the round: the snap index hands the move the bricks near the
// selection only, so it should not.
// - BM_SnapMoveNoNeighbourNear: no grid point within reach, the whole
//   search runs and the plain move follows (the slowest snapping move).
//   Goal: at most 1 ms of processor time at 40,000 bricks.
// - BM_SnapMoveOntoANeighbour: the selection stands one pixel off a
//   neighbour's grid point, so the search stops at the first pair.
// - BM_SnapDragMotion: the snapping move followed by the rebuild of the
//   playfield from the round (which also brings the snap index in step),
//   the two steps of a motion: "snap_ms" and "rebuild_ms" split its mean.
// - BM_EditorDragMotion: the whole motion as the editor runs it while a
//   drag is in progress (the left button pressed on a selected brick and
//   moved past the drag threshold, then each motion through the editor's
//   OnDrag: CLevelEditor::LeftMotion, the snapping move and the rebuild),
//   at the counts above and at 500, the largest round a screen holds: the
//   smallest bricks of the data set are 40 x 24 (every style sheet's grid
//   and collision polygon), 20 columns by 25 rows of which tile the
//   full-screen playfield of 800 x 600. Goal: a motion at 500 bricks within
//   a frame of 60 per second (16.7 ms of processor time), so a drag follows
//   the mouse; "frames" is a motion's processor time in frames.
// - BM_SnapFirstMotion: the first snapping motion after the snap index was
//   dropped (as at the first drag in a newly opened editor, or after
//   bricks were removed from the middle of the round), which indexes every
//   brick first.
// Each motion moves by one pixel and the next moves back, so the layout
// stays as it was. The motions run on one processor (the thread pinned) and
// are timed in the thread's processor time ("cpu_ms", the mean) and on the
// wall clock ("mean_ms"); the goals' benchmarks run five times and the
// goals read the median.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/frame_record.h"
#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "bricks/base/brick_base.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "editor/editor_setup.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/level_editor/level_editor.h"
#include "tests/shell/standard_game.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBricks = 400;
constexpr uint32_t kSelected = 20;
constexpr double kGoalMilliseconds = 1.0;
// The largest round a screen holds: 40 x 24 bricks tiling 800 x 600.
constexpr uint32_t kScreenRound = (800 / 40) * (600 / 24);
constexpr double kFrameMilliseconds = 1000.0 / 60.0;

struct Fixture {
  fs::path root = fs::temp_directory_path() / ("caskwel-snap-move-bench-" + std::to_string(::getpid()));
  standardgame::CStandardGame game{CASKWEL_GAME_FOLDER, fs::path(CASKWEL_SOURCE_DIR) / "data/Resources", root};
  CLevelEditor* editor = nullptr;
  CBrickLayout* round = nullptr;
  std::vector<CBrickBase*> selected;

  Fixture() {
    SetUpEditor();
    game.Start(0);
    editor = CLevelEditor::GetInstance();
    round = GetCurrentRoundLayout(game.Playfield());
    Fill(kBricks);
    editor->GetPalette()->SetSnap(true);
  }
  // Copies of the round's first brick until the round holds `count` (the
  // last ones removed when it holds more), then every brick in its cell of
  // the grid (the round's bricks are 40 x 24) and the selection made again.
  void Fill(uint32_t count) {
    if (round->GetBrickCount() == count && !selected.empty()) return;
    if (round->GetBrickCount() > count) {
      editor->SetSelection(nullptr, 0);
      DetachBrickAIsFromSprites(game.Playfield());
      while (round->GetBrickCount() > count) round->RemoveBrick(round->GetBrickCount() - 1);
    }
    CBrickBase* model = round->GetBrick(0);
    for (uint32_t i = round->GetBrickCount(); i < count; ++i) {
      auto* brick = static_cast<CBrickBase*>(model->GetClassInfo()->Create());
      brick->CopyFrom(*model);
      round->AddBrick(brick);
    }
    for (uint32_t i = 0; i < round->GetBrickCount(); ++i)
      round->GetBrick(i)->m_Position = Vector2F{static_cast<float>((i % 20) * 48), static_cast<float>((i / 20) * 32)};
    editor->RebuildPlayfield();
    selected.clear();
    for (uint32_t i = 0; i < kSelected; ++i) selected.push_back(round->GetBrick(round->GetBrickCount() - 1 - i * 19));
    editor->SetSelection(selected.data(), static_cast<uint32_t>(selected.size()));
  }
  ~Fixture() {
    // The round's copy is saved as the editor closes; the folder goes.
    CLevelEditor::Destroy();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

Fixture& TheFixture() { return benchbits::Kept<Fixture>(); }

// Runs motions of one pixel right and back, each timed; with `rebuild`
// each is followed by the playfield's rebuild, timed apart.
void RunMotions(benchmark::State& state, Fixture& fixture, bool rebuild = false) {
  const benchbits::CPinnedThread pinned;
  SPoint remainder{0, 0};
  double total = 0.0;
  double cpuTotal = 0.0;
  double rebuildTotal = 0.0;
  int64_t motions = 0;
  int32_t direction = 1;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = benchbits::ThreadCpuMs();
    fixture.editor->SnapMoveSelection(direction, 0, remainder, -1);
    cpuTotal += benchbits::ThreadCpuMs() - cpuStart;
    const auto snapped = std::chrono::steady_clock::now();
    total += std::chrono::duration<double, std::milli>(snapped - start).count();
    if (rebuild) {
      fixture.editor->RebuildPlayfield();
      rebuildTotal += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - snapped).count();
    }
    ++motions;
    direction = -direction;
  }
  const double mean = motions ? total / static_cast<double>(motions) : 0.0;
  if (rebuild) {
    state.counters["snap_ms"] = mean;
    state.counters["rebuild_ms"] = motions ? rebuildTotal / static_cast<double>(motions) : 0.0;
  }
  state.counters["mean_ms"] = mean;
  state.counters["cpu_ms"] = motions ? cpuTotal / static_cast<double>(motions) : 0.0;
  state.counters["bricks"] = fixture.round->GetBrickCount();
  state.counters["selected"] = fixture.editor->GetSelection().GetCount();
  state.counters["pinned"] = pinned.Processor() >= 0 ? 1 : 0;
}

void BM_SnapMoveNoNeighbourNear(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  fixture.Fill(static_cast<uint32_t>(state.range(0)));
  RunMotions(state, fixture);
}
BENCHMARK(BM_SnapMoveNoNeighbourNear)
    ->Arg(400)
    ->Arg(4000)
    ->Arg(40000)
    ->Repetitions(benchbits::Passes(5))
    ->Unit(benchmark::kMicrosecond);
BENCH_GOAL("BM_SnapMoveNoNeighbourNear/40000", "cpu_ms", kGoalMilliseconds,
           "the snapping move alone of a motion at 40,000 bricks, ms of processor time, pinned");

void BM_SnapMoveOntoANeighbour(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  fixture.Fill(static_cast<uint32_t>(state.range(0)));
  // The first selected brick (the round's last) 41 pixels right of its
  // left neighbour, whose right edge is 40 pixels right of it: their grid
  // points are a pixel apart.
  std::vector<Vector2F> saved;
  for (CBrickBase* brick : fixture.selected) saved.push_back(brick->m_Position);
  CBrickBase* brick = fixture.selected.front();
  CBrickBase* neighbour = fixture.round->GetBrick(fixture.round->GetBrickCount() - 2);
  brick->m_Position = Vector2F{neighbour->m_Position.x + 41.0f, neighbour->m_Position.y};
  fixture.editor->RebuildPlayfield();
  RunMotions(state, fixture);
  for (size_t i = 0; i < saved.size(); ++i) fixture.selected[i]->m_Position = saved[i];
  fixture.editor->RebuildPlayfield();
}
BENCHMARK(BM_SnapMoveOntoANeighbour)->Arg(40000)->Unit(benchmark::kMicrosecond);

void BM_SnapDragMotion(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  fixture.Fill(static_cast<uint32_t>(state.range(0)));
  RunMotions(state, fixture, true);
}
BENCHMARK(BM_SnapDragMotion)->Arg(400)->Arg(4000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// The whole motion through the editor's drag: the press on the first
// selected brick (the round's last, where its sprite stands), the motion
// past the drag threshold that starts the drag, then motions of one pixel
// right and back, each timed; the button is released at the end.
void BM_EditorDragMotion(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  fixture.Fill(static_cast<uint32_t>(state.range(0)));
  CLevelEditor* editor = fixture.editor;
  constexpr int kLeftButton = 1;
  const CSequence* cursor = nullptr;
  // The middle of the points the brick's sprite answers to, as the mouse
  // picks it.
  SPoint at{0, 0};
  for (CSprite* sprite = fixture.game.Playfield().m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
    if (GetBrickOfSprite(sprite) != fixture.selected.front()) continue;
    int64_t sx = 0, sy = 0, hits = 0;
    for (int32_t y = sprite->m_IntPosition.y - 48; y <= sprite->m_IntPosition.y + 48; ++y)
      for (int32_t x = sprite->m_IntPosition.x - 64; x <= sprite->m_IntPosition.x + 64; ++x)
        if (sprite->HitTestPoint(x, y)) sx += x, sy += y, ++hits;
    if (hits) at = SPoint{static_cast<int32_t>(sx / hits), static_cast<int32_t>(sy / hits)};
  }
  std::vector<Vector2F> saved;
  for (CBrickBase* brick : fixture.selected) saved.push_back(brick->m_Position);
  editor->OnDrag(at, SPoint{0, 0}, kLeftButton, &cursor);
  at.x += CLevelEditor::kDragThreshold + 1;
  editor->OnDrag(at, SPoint{CLevelEditor::kDragThreshold + 1, 0}, kLeftButton, &cursor);
  const uint32_t dragged = editor->GetSelection().GetCount();

  const benchbits::CPinnedThread pinned;
  double total = 0.0;
  double cpuTotal = 0.0;
  double cpuWorst = 0.0;
  int64_t motions = 0;
  int32_t direction = 1;
  for (auto _ : state) {
    at.x += direction;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = benchbits::ThreadCpuMs();
    editor->OnDrag(at, SPoint{direction, 0}, kLeftButton, &cursor);
    const double cpu = benchbits::ThreadCpuMs() - cpuStart;
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cpuTotal += cpu;
    cpuWorst = std::max(cpuWorst, cpu);
    ++motions;
    direction = -direction;
  }
  editor->OnDragEnd(at, kLeftButton);
  // The layout and the selection as they were for the next count.
  for (size_t i = 0; i < saved.size(); ++i) fixture.selected[i]->m_Position = saved[i];
  editor->RebuildPlayfield();
  editor->SetSelection(fixture.selected.data(), static_cast<uint32_t>(fixture.selected.size()));

  const double n = motions ? static_cast<double>(motions) : 1.0;
  state.counters["mean_ms"] = total / n;
  state.counters["cpu_ms"] = cpuTotal / n;
  state.counters["cpu_worst_ms"] = cpuWorst;
  state.counters["frames"] = cpuTotal / n / kFrameMilliseconds;
  state.counters["bricks"] = fixture.round->GetBrickCount();
  state.counters["selected"] = dragged;
  state.counters["pinned"] = pinned.Processor() >= 0 ? 1 : 0;
}
BENCHMARK(BM_EditorDragMotion)
    ->Arg(400)
    ->Arg(kScreenRound)
    ->Arg(4000)
    ->Arg(40000)
    ->Repetitions(benchbits::Passes(5))
    ->Unit(benchmark::kMicrosecond);
BENCH_GOAL("BM_EditorDragMotion/500", "cpu_ms", kFrameMilliseconds,
           "a whole drag motion (CLevelEditor::LeftMotion: snapping move and playfield rebuild) at 500 bricks, the "
           "largest round a screen holds, ms of processor time, pinned");

void BM_SnapFirstMotion(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  fixture.Fill(static_cast<uint32_t>(state.range(0)));
  SPoint remainder{0, 0};
  int32_t direction = 1;
  double total = 0.0;
  int64_t motions = 0;
  for (auto _ : state) {
    fixture.editor->UseSnapIndex(false);
    fixture.editor->UseSnapIndex(true);
    const auto start = std::chrono::steady_clock::now();
    fixture.editor->SnapMoveSelection(direction, 0, remainder, -1);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++motions;
    direction = -direction;
  }
  state.counters["mean_ms"] = motions ? total / static_cast<double>(motions) : 0.0;
  state.counters["bricks"] = fixture.round->GetBrickCount();
}
BENCHMARK(BM_SnapFirstMotion)->Arg(400)->Arg(4000)->Arg(40000)->Unit(benchmark::kMicrosecond);

}  // namespace
