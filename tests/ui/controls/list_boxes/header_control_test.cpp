// The column header: column layout and the width limits with and without a
// total width, resizing by dragging an edge with its cursors, sorting by
// clicking titles, the locked header, saved and restored widths, and the
// drawing of titles, images and lines.
#include "ui/controls/list_boxes/header_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/input/mouse.h"
#include "blit/blit_types.h"
#include "foundation/system/settings.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "graphics/sequences/sequence.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/toolkit_engine.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/callback_kinds.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kFontHeight = 10;
constexpr int32_t kGlyphWidth = 6;
// The header lies at (10, 20) in the root, 300 x 15.
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 20;
constexpr int32_t kHeight = 15;

// A root that notes the events of its children ("code").
class Root : public CJWindow {
 public:
  Root() : CJWindow(nullptr, "Round List") {}
  void OnEvent(CJWindow* source, int code) override {
    if (code != 2) events.push_back(code);
  }
  std::vector<int> events;
};

// Counts its calls.
struct Counter {
  void Count() { ++count; }
  int count = 0;
};

// A sequence catalog that makes an empty sequence for every entry, so the
// cursor table can be filled without files.
class MadeSequenceCatalog : public CSequenceCatalog {
 public:
  CObject* LoadItemFromFile(const char*, const char*, CObject** out) override {
    auto* sequence = new CSequence;
    *out = sequence;
    return sequence;
  }
  CSequence* Item(const char* name) { return GetItem(VirtualArray_Find(name)); }
};

class HeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpToolkitEngine();
    CJWindow::ResetGlobals();
    CJWindow::SetDefaultFont(font.get());
    font->SetBlitTypeIndex(kBlitTypeTransparentMask);
    for (const char* name : {"MouseCursor", "Can Move X Cursor", "Moving X Cursor"}) cursors.AddEntry(name);
    CJWindow::RegisterCursor(0, "MouseCursor", &cursors);
    CJWindow::RegisterCursor(7, "Can Move X Cursor", &cursors);
    CJWindow::RegisterCursor(8, "Moving X Cursor", &cursors);

    root = new Root;
    root->SetRect(Rect{0, 0, 400, 300});
    header = new CJHeader(root);
    root->AddChild(header, 0, nullptr, 0, 0, kPlaceNoGrow);
    header->SetRectXYWH(kLeft, kTop, 300, kHeight);
    header->SetResizeCallback(MakeCallback(&resized, &Counter::Count));
    header->SetSortCallback(MakeCallback(&sorted, &Counter::Count));
  }
  void TearDown() override {
    delete root;
    // The cursors die with the fixture; the mouse must not keep one.
    GetMouse().SetCursorSequence(nullptr, true, false);
    CJWindow::ResetGlobals();
  }

  // "Name" 100 left-justified text, "Score" 60 right-justified numeric,
  // "Date" 80 centred text.
  void AddThreeColumns() {
    header->AddColumn("Name", 100, nullptr, kJustifyLeft, 1, 0);
    header->AddColumn("Score", 60, nullptr, kJustifyRight, 0, 0);
    header->AddColumn("Date", 80, nullptr, kJustifyCenter, 1, 0);
  }
  std::string Widths() const {
    std::string widths;
    for (int i = 0; i < header->GetColumnCount(); ++i) {
      if (i) widths += ' ';
      widths += std::to_string(header->GetColumnLeft(i)) + "+" + std::to_string(header->GetColumnWidth(i));
    }
    return widths;
  }
  // The header's point (x, y) on the screen.
  static SPoint At(int32_t x, int32_t y = 5) { return SPoint{kLeft + x, kTop + y}; }
  // A press of the left button at x, moves to each later x, and the
  // release at the last one, as the root delivers them; answers whether
  // the header took the press.
  bool Click(std::vector<int32_t> xs) {
    const bool taken = root->OnMouseDown(0, At(xs.front()));
    for (size_t i = 1; i < xs.size(); ++i) {
      const CSequence* cursor = nullptr;
      lastDragCursor = nullptr;
      root->OnMouseMove(At(xs[i]), SPoint{xs[i] - xs[i - 1], 0}, &cursor);
      lastDragCursor = cursor;
    }
    root->OnMouseUp(0, At(xs.back()));
    return taken;
  }
  const CSequence* HoverCursor(int32_t x) {
    const CSequence* cursor = nullptr;
    root->OnMouseMove(At(x), SPoint{1, 0}, &cursor);
    return cursor;
  }

  windowtest::FontPtr font = windowtest::MakeFixedFont(kFontHeight, kGlyphWidth);
  MadeSequenceCatalog cursors;
  Root* root = nullptr;
  CJHeader* header = nullptr;
  Counter resized;
  Counter sorted;
  const CSequence* lastDragCursor = nullptr;
};

// ---- Columns and widths ----

TEST_F(HeaderTest, ANewHeaderIsAStripAsHighAsItsFontsPointSize) {
  CJHeader fresh(nullptr);
  EXPECT_STREQ(fresh.GetText(), "~CJHeader");
  EXPECT_EQ(fresh.GetWidth(), 100);
  EXPECT_EQ(fresh.GetHeight(), font->GetPointSize() + 1);
  EXPECT_EQ(fresh.GetSortColumn(), 0);
  const Color line = fresh.GetColumnLineColor();
  EXPECT_EQ(CCallLogFrame::Text(&line), "rgba(175,146,54,255)");
}

TEST_F(HeaderTest, ColumnsFollowEachOtherAndAnswerTheirSettings) {
  AddThreeColumns();
  EXPECT_EQ(Widths(), "0+100 100+60 160+80");
  EXPECT_FLOAT_EQ(header->GetColumn(0)->share, 100.0f / 300.0f);
  EXPECT_EQ(header->GetColumn(2)->font, font.get());
  EXPECT_TRUE(header->IsResizable(1));
  EXPECT_FALSE(header->HasFixedDigits(1));
  header->SetFixedDigits(1, true);
  EXPECT_TRUE(header->HasFixedDigits(1));
  EXPECT_FALSE(header->IsNumeric(0));
  EXPECT_TRUE(header->IsNumeric(1));
  // Past the last column everything answers nothing.
  EXPECT_EQ(header->GetColumnWidth(3), 0);
  EXPECT_FALSE(header->IsNumeric(3));
  EXPECT_EQ(header->IsDescending(3), 0);
  EXPECT_EQ(header->GetColumn(-1), nullptr);
  header->SetColumnWidth(3, 50, true);
  EXPECT_TRUE(root->events.empty());
  EXPECT_EQ(resized.count, 0);

  // A total width stretches the last column to end there.
  header->SetTotalWidth(300);
  header->LayoutColumns();
  EXPECT_EQ(Widths(), "0+100 100+60 160+140");
}

// With the limit a column keeps at least 4 pixels, and with a total width
// no other column can squeeze the last one below 4; the last one always
// reaches the total. Every change tells the parent and runs the callback.
TEST_F(HeaderTest, SetColumnWidthKeepsTheLimitsAndReportsEveryChange) {
  struct Case {
    const char* name;
    int32_t total;
    int column;
    int32_t width;
    bool limit;
    const char* widths;
  };
  const Case cases[] = {
      {"at least 4", 300, 0, 1, true, "0+4 4+60 64+236"},
      {"first column cut for the last", 300, 0, 500, true, "0+236 236+60 296+4"},
      {"middle column cut for the last", 300, 1, 250, true, "0+100 100+196 296+4"},
      {"the last column stretches back", 300, 2, 2, true, "0+100 100+60 160+140"},
      {"without the limit anything goes", 300, 0, 1, false, "0+1 1+60 61+239"},
      {"no total width", 0, 0, 500, true, "0+500 500+60 560+80"},
      {"no total width, at least 4", 0, 2, -3, true, "0+100 100+60 160+4"},
  };
  AddThreeColumns();
  for (const Case& c : cases) {
    header->SetTotalWidth(c.total);
    for (int i = 0; i < 3; ++i) header->SetColumnWidth(i, i == 0 ? 100 : (i == 1 ? 60 : 80), false);
    root->events.clear();
    resized.count = 0;
    header->SetColumnWidth(c.column, c.width, c.limit);
    EXPECT_EQ(Widths(), c.widths) << c.name;
    EXPECT_EQ(root->events, (std::vector<int>{CJHeader::kWidthChangedEvent})) << c.name;
    EXPECT_EQ(resized.count, 1) << c.name;
  }
}

// ---- Resizing by dragging ----

TEST_F(HeaderTest, DraggingAnEdgeResizesTheColumnDownToFourPixels) {
  AddThreeColumns();
  // The edge of "Name" is its last pixel column, 99; the press may be 3
  // pixels either side.
  EXPECT_TRUE(Click({102, 92}));
  EXPECT_EQ(Widths(), "0+90 90+60 150+80");
  EXPECT_EQ(lastDragCursor, cursors.Item("Moving X Cursor"));
  EXPECT_EQ(root->events, (std::vector<int>{CJHeader::kWidthChangedEvent}));
  EXPECT_EQ(resized.count, 1);
  EXPECT_EQ(sorted.count, 0);

  // Far to the left it stops at 4; the way back starts from there.
  EXPECT_TRUE(Click({89 - 3, -200, -195}));
  EXPECT_EQ(header->GetColumnWidth(0), 9);

  // After the release moves resize nothing.
  root->OnMouseMove(At(150), SPoint{30, 0}, nullptr);
  EXPECT_EQ(header->GetColumnWidth(0), 9);
  EXPECT_EQ(header->GetSortColumn(), 0);
}

TEST_F(HeaderTest, TheCursorShowsWhereAnEdgeCanBeDragged) {
  AddThreeColumns();
  header->SetColumnFlag(1, false);  // "Score" (edge 159) cannot be resized
  const CSequence* canMove = cursors.Item("Can Move X Cursor");
  const CSequence* standard = cursors.Item("MouseCursor");
  struct Case {
    int32_t x;
    bool edge;
  };
  for (const Case& c : {Case{95, false}, Case{96, true}, Case{99, true}, Case{102, true}, Case{103, false},
                        Case{159, false}, Case{236, true}, Case{50, false}}) {
    EXPECT_EQ(HoverCursor(c.x), c.edge ? canMove : standard) << c.x;
  }
  // The fixed edge is pressed as a title, not dragged.
  EXPECT_TRUE(Click({159, 130}));
  EXPECT_EQ(Widths(), "0+100 100+60 160+80");
  EXPECT_EQ(header->GetSortColumn(), 1);
}

// ---- Sorting by clicking ----

TEST_F(HeaderTest, ClickingATitleSortsByItAndAgainReversesIt) {
  AddThreeColumns();
  EXPECT_TRUE(Click({130}));
  EXPECT_EQ(header->GetSortColumn(), 1);
  EXPECT_EQ(header->IsDescending(1), 0);
  EXPECT_EQ(root->events, (std::vector<int>{CJHeader::kSortChangedEvent}));
  EXPECT_EQ(sorted.count, 1);

  EXPECT_TRUE(Click({140, 150}));
  EXPECT_EQ(header->GetSortColumn(), 1);
  EXPECT_EQ(header->IsDescending(1), 1);
  EXPECT_TRUE(Click({120}));
  EXPECT_EQ(header->IsDescending(1), 0);
  EXPECT_EQ(sorted.count, 3);

  // Leaving the title and coming back still counts.
  EXPECT_TRUE(Click({10, 130, 20}));
  EXPECT_EQ(header->GetSortColumn(), 0);
  EXPECT_EQ(header->IsDescending(1), 0);
  EXPECT_EQ(sorted.count, 4);
  EXPECT_EQ(resized.count, 0);
}

TEST_F(HeaderTest, ReleasingOverAnotherTitleChangesNothing) {
  AddThreeColumns();
  root->events.clear();
  EXPECT_TRUE(Click({130, 180}));
  EXPECT_TRUE(Click({20, 130}));
  EXPECT_EQ(header->GetSortColumn(), 0);
  EXPECT_EQ(header->IsDescending(0), 0);
  EXPECT_EQ(header->IsDescending(1), 0);
  EXPECT_TRUE(root->events.empty());
  EXPECT_EQ(sorted.count, 0);

  // Past the last column there is no title: the press is not taken.
  EXPECT_FALSE(Click({280}));
  EXPECT_EQ(header->GetSortColumn(), 0);
  EXPECT_EQ(sorted.count, 0);
  // The initial sort column clicked reverses.
  EXPECT_TRUE(Click({20}));
  EXPECT_EQ(header->IsDescending(0), 1);
}

// Escape during a title press forgets it.
TEST_F(HeaderTest, ACancelledPressDoesNotSort) {
  AddThreeColumns();
  root->OnMouseDown(0, At(130));
  header->CancelCapture();
  root->OnMouseUp(0, At(130));
  EXPECT_EQ(header->GetSortColumn(), 0);
  EXPECT_EQ(sorted.count, 0);
}

TEST_F(HeaderTest, ALockedHeaderNeitherResizesNorSorts) {
  AddThreeColumns();
  header->SetLocked(true);
  EXPECT_EQ(HoverCursor(99), cursors.Item("MouseCursor"));
  EXPECT_FALSE(Click({99, 150}));
  EXPECT_FALSE(Click({130}));
  EXPECT_EQ(Widths(), "0+100 100+60 160+80");
  EXPECT_EQ(header->GetSortColumn(), 0);
  EXPECT_TRUE(root->events.empty());
  EXPECT_EQ(resized.count + sorted.count, 0);
}

// ---- Saved widths ----

class HeaderWidthsTest : public HeaderTest {
 protected:
  void SetUp() override {
    HeaderTest::SetUp();
    CJWindow::SetPlacementFileName(file.c_str());
  }
  int Read(const char* key) { return ReadIniInt(file.c_str(), "Round List", key, -1); }

  testsupport::TempDir dir;
  std::string file = dir / "Editor.ini";
};

TEST_F(HeaderWidthsTest, WidthsAreSavedUnderTheParentsPlacementNameAndRestored) {
  root->RestorePlacement(nullptr, false);  // names the parent's section
  AddThreeColumns();
  header->SetColumnWidth(1, 75, true);
  header->SaveColumnWidths();
  EXPECT_EQ(Read("Name Column Width"), 100);
  EXPECT_EQ(Read("Score Column Width"), 75);
  EXPECT_EQ(Read("Date Column Width"), 80);

  header->SetColumnWidth(0, 30, true);
  header->SetColumnWidth(1, 30, true);
  header->AddColumn("Notes", 50, nullptr, kJustifyLeft, 1, 0);  // never saved: keeps its width
  root->events.clear();
  resized.count = 0;
  header->LoadColumnWidths();
  EXPECT_EQ(Widths(), "0+100 100+75 175+80 255+50");
  // Loading is no resize by the user: nobody is told.
  EXPECT_TRUE(root->events.empty());
  EXPECT_EQ(resized.count, 0);
}

TEST_F(HeaderWidthsTest, WithoutAPlacementNameNothingIsSavedOrLoaded) {
  AddThreeColumns();
  header->SaveColumnWidths();
  EXPECT_FALSE(dir.Exists("Editor.ini"));
  WriteIniInt(file.c_str(), "Round List", "Name Column Width", 44);
  header->LoadColumnWidths();
  EXPECT_EQ(header->GetColumnWidth(0), 100);
}

// ---- Drawing ----

class HeaderDrawTest : public HeaderTest {
 protected:
  std::vector<std::string> Draw() {
    target.bounds = Rect{0, 0, 400, 300};
    target.calls.clear();
    proxy.SetTarget(&target);
    proxy.SetOffset(0, 0);
    Rect all{0, 0, 400, 300};
    proxy.SetClipRect(&all);
    root->Draw(&proxy);
    return target.calls;
  }
  // The screen x ranges of the glyph blits whose target row is y.
  static std::vector<std::pair<int, int>> GlyphSpans(const std::vector<std::string>& calls, int32_t y) {
    std::vector<std::pair<int, int>> spans;
    for (const std::string& call : calls) {
      Rect s, t;
      if (std::sscanf(call.c_str(), "Blit (%d,%d,%d,%d) (%d,%d,%d,%d)", &s.left, &s.top, &s.right, &s.bottom, &t.left,
                      &t.top, &t.right, &t.bottom) == 8 &&
          t.top == y && t.bottom == y + 1)
        spans.push_back({t.left, t.right});
    }
    return spans;
  }

  CCallLogFrame target;
  COffsetClippedProxyFrame proxy;
};

TEST_F(HeaderDrawTest, TitlesAreJustifiedInsideTheirColumnsWithLinesAtTheEdges) {
  AddThreeColumns();
  header->SetColumnFlag(2, false);
  const std::vector<std::string> calls = Draw();
  // Title row: (15 - 10) / 2 = 2 below the top.
  using Spans = std::vector<std::pair<int, int>>;
  const int32_t y = kTop + 2;
  const int32_t x = kLeft;
  EXPECT_EQ(GlyphSpans(calls, y), (Spans{{x + 3, x + 9},
                                         {x + 9, x + 15},
                                         {x + 15, x + 21},
                                         {x + 21, x + 27},  // "Name" from 3
                                         {x + 127, x + 133},
                                         {x + 133, x + 139},
                                         {x + 139, x + 145},
                                         {x + 145, x + 151},
                                         {x + 151, x + 157},  // "Score" ends at 160 - 3
                                         {x + 188, x + 194},
                                         {x + 194, x + 200},
                                         {x + 200, x + 206},
                                         {x + 206, x + 212}}));  // "Date" round 200
  std::vector<std::string> lines;
  for (const std::string& call : calls)
    if (call.rfind("DrawLine", 0) == 0) lines.push_back(call);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "DrawLine 109,20-109,34 rgba(175,146,54,255)",  // after "Name"
                       "DrawLine 169,20-169,34 rgba(175,146,54,255)",  // after "Score"; "Date" is fixed
                       "DrawLine 10,34-309,34 rgba(175,146,54,255)",
                   }));
}

TEST_F(HeaderDrawTest, ATitleWiderThanItsColumnIsCutToTheColumn) {
  header->AddColumn("Name", 20, nullptr, kJustifyLeft, 1, 0);
  header->AddColumn("Score", 20, nullptr, kJustifyRight, 0, 0);
  const std::vector<std::string> calls = Draw();
  // "Name" from 3 would reach 27, "Score" from 37 - 30 = 7 to 37: each is
  // cut at its column's edges, 0..20 and 20..40.
  using Spans = std::vector<std::pair<int, int>>;
  const int32_t x = kLeft;
  EXPECT_EQ(
      GlyphSpans(calls, kTop + 2),
      (Spans{{x + 3, x + 9}, {x + 9, x + 15}, {x + 15, x + 20}, {x + 20, x + 25}, {x + 25, x + 31}, {x + 31, x + 37}}));
}

TEST_F(HeaderDrawTest, AnImageIsDrawnCentredInItsCellInsteadOfTheTitle) {
  header->AddColumn("Icon", 30, nullptr, kJustifyLeft, 1, 0);
  auto* image = new CFrame;
  image->Create(10, 5, 16);
  header->SetColumnImage(0, image);
  const std::vector<std::string> calls = Draw();
  std::vector<std::string> blits;
  for (const std::string& call : calls)
    if (call.rfind("Blit", 0) == 0) blits.push_back(call);
  // (30 - 10) / 2 = 10 across, (15 - 5) / 2 = 5 down.
  EXPECT_EQ(blits, (std::vector<std::string>{"Blit (0,0,10,5) (20,25,30,30)"}));
}

TEST_F(HeaderDrawTest, AnImageWiderThanItsColumnIsCentredOnItAndCutToIt) {
  header->AddColumn("A", 30, nullptr, kJustifyLeft, 1, 0);
  header->AddColumn("Icon", 20, nullptr, kJustifyLeft, 1, 0);
  header->AddColumn("B", 30, nullptr, kJustifyLeft, 1, 0);
  auto* image = new CFrame;
  image->Create(40, 5, 16);
  header->SetColumnImage(1, image);
  const std::vector<std::string> calls = Draw();
  std::vector<std::string> blits;
  for (const std::string& call : calls) {
    Rect s, t;
    if (std::sscanf(call.c_str(), "Blit (%d,%d,%d,%d) (%d,%d,%d,%d)", &s.left, &s.top, &s.right, &s.bottom, &t.left,
                    &t.top, &t.right, &t.bottom) == 8 &&
        t.Height() == 5)
      blits.push_back(call);
  }
  // (20 - 40) / 2 = -10: the image overhangs its cell by 10 pixels on each
  // side, and only its middle 20 columns show, over the cell 30..50.
  EXPECT_EQ(blits, (std::vector<std::string>{"Blit (10,0,30,5) (40,25,60,30)"}));
}

}  // namespace
