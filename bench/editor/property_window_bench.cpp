// The property window: drawing a window of 60 rows on 3 pages (20 number
// rows a page, the middle page shown) onto a 640 x 480 16-bit screen, the
// whole tree drawn as the root draws it each frame. The goal is 3 ms a
// draw.
//
// BM_PropertyWindowDraw draws the window through the toolkit. Its peer
// BM_PropertyWindowCopy copies the same window's finished picture into the
// screen row by row: what a draw would cost if the window were kept as one
// picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "editor/editor_setup.h"
#include "editor/property_window/property_window.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/numeric_properties.h"
#include "shell/shell_catalogs.h"
#include "tests/editor/support/pattern_font.h"
#include "ui/controls/tab_control.h"
#include "ui/root_window/screen_window.h"

constexpr int kRows = 60;
constexpr int kPages = 3;

class CBenchSixtyRows : public CObject {
  DECLARE_CLASS_INFO(CBenchSixtyRows)
 public:
  int32_t m_Values[kRows] = {};
};

IMPLEMENT_CLASS_INFO(CBenchSixtyRows, CObject, 1.0f)
void CBenchSixtyRows::DeclareProperties(CClassInfo& info) {
  // The descriptors keep pointers to their paths.
  static std::vector<std::string> s_Paths;
  s_Paths.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    s_Paths.push_back("Page " + std::to_string(i / (kRows / kPages) + 1) + "/Value " + std::to_string(i + 1));
    const int32_t offset = PROPERTY_FIELD_OFFSET(CBenchSixtyRows, m_Values) + i * static_cast<int32_t>(sizeof(int32_t));
    info.AddProperty(new CIntProperty(s_Paths.back().c_str(), offset, sizeof(int32_t), EDIT_EDITABLE, i));
  }
}

namespace {

struct Scene {
  editortest::PatternFontPtr font = editortest::MakePatternFont();
  CFrame frame;
  CScreenWindow* root = nullptr;
  CBenchSixtyRows object;
  CPropertyWindow* window = nullptr;

  Scene() {
    RegisterAllClasses();
    SetUpEditor();
    RegisterClassInfo(&CBenchSixtyRows::SGetClassInfo);
    SetUpBlitTypes();
    BuildBlendTables();
    font->SetBlitTypeIndex(kBlitTypeTransparentMask);
    SetScreenBitDepth(16);
    frame.Create(640, 480, 16);
    CJWindow::SetDefaultFont(font.get());
    root = new CScreenWindow(&frame, font.get());
    object.ResetToDefaults();
    window = CPropertyWindow::Open(root, &object, &object, false);
    window->MoveTo(8, 8);
    window->GetTabControl()->SelectPage(1);
    root->Update(1.0f / 60.0f);
  }
  ~Scene() {
    delete root;
    CPropertyWindow::GetHistory().Clear();
  }
};

Scene& GetScene() { return benchbits::Kept<Scene>(); }

void BM_PropertyWindowDraw(benchmark::State& state) {
  Scene& scene = GetScene();
  for (auto _ : state) {
    scene.root->DrawAll();
    benchmark::DoNotOptimize(scene.frame.GetPixels());
  }
  state.counters["rows"] = scene.window->GetRowCount();
  state.counters["pages"] = scene.window->GetPageCount();
}
BENCHMARK(BM_PropertyWindowDraw)->Unit(benchmark::kMicrosecond);

void BM_PropertyWindowCopy(benchmark::State& state) {
  Scene& scene = GetScene();
  scene.root->DrawAll();
  const Rect r = scene.window->GetAbsoluteRect();
  const int32_t width = r.Width();
  std::vector<uint16_t> picture;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) picture.push_back(static_cast<uint16_t>(scene.frame.GetPixelValue(x, y)));
  for (auto _ : state) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint8_t* row = scene.frame.GetPixels() + (scene.frame.GetRowOffsets()[y] + r.left) * 2;
      std::memcpy(row, &picture[static_cast<size_t>(y - r.top) * static_cast<size_t>(width)],
                  static_cast<size_t>(width) * 2);
    }
    benchmark::DoNotOptimize(scene.frame.GetPixels());
  }
}
BENCHMARK(BM_PropertyWindowCopy)->Unit(benchmark::kMicrosecond);

BENCH_RATIO(BM_PropertyWindowDraw, BM_PropertyWindowCopy);

}  // namespace
