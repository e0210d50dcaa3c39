// The image browser's grid: 5,000 cells of previews from 24 to 120 pixels
// wide and 16 to 80 high (names of one or two lines) in a grid 800 pixels
// wide, as a folder of a large catalog shows them. The goal is 20 ms for
// the layout of all 5,000 cells; the counter "ratio_to_goal" is the mean
// time of one layout divided by 20 ms (at most 1 meets it).
//
// BM_ImageBrowserLayout places the cells through CImageBrowser::Layout.
// Its peer BM_PlainFlowLayout runs the same flow over a plain array of
// sizes: rows wrapped at the right margin, each row's cells brought to its
// bottom line. BM_ImageBrowserFill measures what opening such a folder
// costs in all: the cells made (names wrapped in the font) and laid out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "editor/browsers/image_browser.h"
#include "foundation/lists/virtual_array.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/previews/asset_preview.h"
#include "shell/shell_catalogs.h"
#include "tests/editor/support/pattern_font.h"

namespace {

constexpr int kCells = 5000;
constexpr int32_t kGridWidth = 800;
constexpr double kGoalMilliseconds = 20.0;

int32_t WidthOf(int32_t index) { return 24 + (index * 37) % 97; }
int32_t HeightOf(int32_t index) { return 16 + (index * 53) % 65; }

class FixedPreview : public CAssetPreview {
 public:
  explicit FixedPreview(int32_t index) { m_Index = index; }
  void Draw(CFrameInterface&, int32_t, int32_t) override {}
  void GetBounds(Rect* out) override { *out = Rect{0, 0, WidthOf(m_Index), HeightOf(m_Index)}; }
};

CAssetPreview* MakeFixedPreview(CListModel*, int32_t index) { return new FixedPreview(index); }

// Every item loaded, so each cell gets its real preview at once.
class LoadedItems : public CVirtualArray {
 public:
  LoadedItems() {
    for (int i = 0; i < kCells; ++i)
      names.push_back(i % 3 == 0 ? "Effects/Long Explosion Name " + std::to_string(i)
                                 : "Effects/Item " + std::to_string(i));
  }
  const char* GetItemName(uint32_t index) const override { return names[index].c_str(); }
  CString& GetItemNameString(CString& out, uint32_t index) const override {
    out.AssignText(names[index].c_str());
    return out;
  }
  uint32_t GetCount() const override { return static_cast<uint32_t>(names.size()); }
  bool IsItemLoaded(uint32_t) const override { return true; }
  std::vector<std::string> names;
};

struct Scene {
  editortest::PatternFontPtr font = editortest::MakePatternFont();
  LoadedItems items;
  CImageBrowser* grid = nullptr;

  Scene() {
    RegisterAllClasses();
    SetUpBlitTypes();
    BuildBlendTables();
    font->SetBlitTypeIndex(kBlitTypeTransparentMask);
    SetScreenBitDepth(16);
    CJWindow::SetDefaultFont(font.get());
    grid = new CImageBrowser(nullptr);
    grid->SetRectXYWH(0, 0, kGridWidth, 600);
    grid->SetCatalog(&items, nullptr, nullptr);
    grid->SetPreviewFactory(&MakeFixedPreview);
    Fill();
  }
  ~Scene() { delete grid; }

  void Fill() {
    grid->Clear();
    for (int32_t i = 0; i < kCells; ++i) grid->AddItem(&MakeFixedPreview, i);
    grid->Layout();
  }
};

Scene& GetScene() { return benchbits::Kept<Scene>(); }

void ReportGoal(benchmark::State& state, double totalMilliseconds, int64_t runs) {
  const double mean = runs ? totalMilliseconds / static_cast<double>(runs) : 0.0;
  state.counters["mean_ms"] = mean;
  state.counters["ratio_to_goal"] = mean / kGoalMilliseconds;
  state.counters["cells"] = kCells;
}

void BM_ImageBrowserLayout(benchmark::State& state) {
  Scene& scene = GetScene();
  double total = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene.grid->Layout();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    benchmark::DoNotOptimize(scene.grid->GetCell(kCells - 1)->GetRect());
  }
  ReportGoal(state, total, runs);
  state.counters["content_height"] = scene.grid->GetScrollExtentHeight();
}
BENCHMARK(BM_ImageBrowserLayout)->Unit(benchmark::kMicrosecond);

// The same flow over plain sizes, with the cells' sizes as the browser
// computed them.
void BM_PlainFlowLayout(benchmark::State& state) {
  Scene& scene = GetScene();
  struct Cell {
    int32_t width, height, extra;
    Rect rect;
  };
  std::vector<Cell> cells;
  for (int i = 0; i < kCells; ++i) {
    const CImageBrowserCell* c = scene.grid->GetCell(i);
    cells.push_back(Cell{c->GetWidth(), c->GetHeight(), 0, Rect{}});
  }
  const int32_t m = scene.grid->GetMargin();
  const int32_t client = scene.grid->GetClientWidth();
  int32_t contentHeight = 0;
  for (auto _ : state) {
    int32_t x = m;
    int32_t y = m;
    size_t rowStart = 0;
    int32_t rowHeight = 0;
    auto close = [&](size_t end) {
      for (size_t i = rowStart; i < end; ++i) {
        cells[i].rect.bottom = cells[i].rect.top + rowHeight;
        cells[i].extra = rowHeight - cells[i].height;
      }
      rowStart = end;
    };
    for (size_t i = 0; i < cells.size(); ++i) {
      if (x > m && x + cells[i].width > client - m) {
        close(i);
        x = m;
        y += rowHeight;
        rowHeight = 0;
      }
      cells[i].rect = Rect{x, y, x + cells[i].width, y + cells[i].height};
      x += cells[i].width;
      rowHeight = std::max(rowHeight, cells[i].height);
    }
    close(cells.size());
    contentHeight = y + rowHeight + m;
    benchmark::DoNotOptimize(cells.data());
  }
  state.counters["content_height"] = contentHeight;
}
BENCHMARK(BM_PlainFlowLayout)->Unit(benchmark::kMicrosecond);

void BM_ImageBrowserFill(benchmark::State& state) {
  Scene& scene = GetScene();
  double total = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene.Fill();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  ReportGoal(state, total, runs);
}
BENCHMARK(BM_ImageBrowserFill)->Unit(benchmark::kMillisecond);

BENCH_RATIO(BM_ImageBrowserLayout, BM_PlainFlowLayout);

}  // namespace
