// The tab control: pages added below the tab row, the tab layout with its
// even overlap, selection by click and by Ctrl+Tab with the switch sound,
// the pages shown and hidden, a control without tabs, and the drawing of
// overlapping tabs and the page frame.
#include "ui/controls/tab_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "blit/blit_types.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/messages/engine_messages.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/ui/toolkit_engine.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/window/window.h"

namespace {

// Font height 10 (font unit 2, bevel 4): the tab row is 10 + 2 x 4 + 2 =
// 20 high, and a tab is 6 pixels per character + 2 x 4 + 2 wide.
constexpr int32_t kFontHeight = 10;
constexpr int32_t kGlyphWidth = 6;
constexpr int32_t kTabHeight = 20;

constexpr int kLeftCtrl = 29;
constexpr int kRightCtrl = 285;
constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;

// Records the sounds broadcast while it lives.
class SoundListener : public CVirtualArrayObserver {
 public:
  bool ReceiveMessage(CMessage& message) override {
    if (message.m_Type == CPlaySoundMessage::TypeId())
      sounds.push_back(static_cast<CPlaySoundMessage&>(message).m_SoundName.GetText());
    return true;
  }
  std::vector<std::string> sounds;
};

// A page that notes the presses it receives and takes them, and the events
// that reach it.
class Page : public CJWindow {
 public:
  Page(const char* text, int32_t width, int32_t height) : CJWindow(nullptr, text) { SetRectXYWH(0, 0, width, height); }
  bool OnMouseDown(int button, SPoint point) override {
    ++presses;
    return true;
  }
  int presses = 0;
};

// A root that notes the events its children send it.
class Root : public CJWindow {
 public:
  Root() : CJWindow(nullptr, "root") {}
  void OnEvent(CJWindow* source, int code) override {
    if (code != 2) events.push_back(code);
  }
  std::vector<int> events;
};

class TabControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpToolkitEngine();
    CJWindow::ResetGlobals();
    SetScreenBitDepth(16);
    CJWindow::SetDefaultFont(font.get());
    // The font may predate the blit types; its glyphs go through the mask.
    font->SetBlitTypeIndex(kBlitTypeTransparentMask);
    GetKeyboard().Reset();
    root = new Root;
    root->SetRect(Rect{0, 0, 400, 300});
    root->SetFocus(true);
    tabs = new CJTabControl(root);
    root->AddChild(tabs, 0, nullptr, 0, 0, kPlaceNoGrow);
    tabs->SetRect(Rect{0, 0, 0, 0});
  }
  void TearDown() override {
    delete root;
    GetKeyboard().Reset();
    CJWindow::ResetGlobals();
  }

  // Pages "One" (28 wide tab), "Two" (28) and "Three" (40): 96 in all.
  void AddThreePages() {
    one = new Page("One", 100, 50);
    two = new Page("Two", 150, 60);
    three = new Page("Three", 80, 40);
    tabs->AddPage(one);
    tabs->AddPage(two);
    tabs->AddPage(three);
  }
  // The point at (x, y) of the control in screen coordinates.
  SPoint At(int32_t x, int32_t y) const {
    return SPoint{tabs->GetAbsoluteRect().left + x, tabs->GetAbsoluteRect().top + y};
  }
  std::string Shown() const {
    std::string shown;
    for (int i = 0; i < tabs->GetPageCount(); ++i) shown += tabs->GetPage(i)->IsVisible() ? '1' : '0';
    return shown;
  }
  bool CtrlTab(int ctrl, int shift) {
    GetKeyboard().Reset();
    GetKeyboard().OnKeyDown(ctrl);
    if (shift != 0) GetKeyboard().OnKeyDown(shift);
    const bool taken = root->OnKey(windowkeys::kTab);
    GetKeyboard().Reset();
    return taken;
  }

  windowtest::FontPtr font = windowtest::MakeFixedFont(kFontHeight, kGlyphWidth);
  Root* root = nullptr;
  CJTabControl* tabs = nullptr;
  Page* one = nullptr;
  Page* two = nullptr;
  Page* three = nullptr;
};

std::string Text(const Rect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
  return text;
}

// ---- Adding pages ----

TEST_F(TabControlTest, AddedPagesSitBelowTheTabRowAndTheNewestIsSelected) {
  EXPECT_STREQ(tabs->GetText(), "~CJTabControl");
  EXPECT_TRUE(tabs->IsTabStop());
  EXPECT_EQ(tabs->GetMargin(), 0);
  EXPECT_EQ(tabs->GetTabHeight(), kTabHeight);

  AddThreePages();
  EXPECT_EQ(tabs->GetPageCount(), 3);
  EXPECT_EQ(tabs->GetSelection(), 2);
  EXPECT_EQ(Shown(), "001");
  EXPECT_EQ(Text(tabs->GetTabRect(0)), "(0,0,28,20)");
  EXPECT_EQ(Text(tabs->GetTabRect(1)), "(28,0,56,20)");
  EXPECT_EQ(Text(tabs->GetTabRect(2)), "(56,0,96,20)");
  EXPECT_EQ(tabs->GetTabOverlap(), 0);
  // The control grew (margin 0) to the largest page under the tab row; the
  // pages grown with it fill it, and every page has the widest width.
  EXPECT_EQ(tabs->GetWidth(), 150);
  EXPECT_EQ(tabs->GetHeight(), kTabHeight + 60);
  EXPECT_EQ(Text(one->GetRect()), "(0,20,150,80)");
  EXPECT_EQ(Text(two->GetRect()), "(0,20,150,80)");
  EXPECT_EQ(Text(three->GetRect()), "(0,20,150,60)");
  EXPECT_EQ(tabs->FindPage("Two"), two);
  EXPECT_EQ(tabs->FindPage("Four"), nullptr);
  // Adding pages sends no event and plays nothing.
  EXPECT_TRUE(root->events.empty());
}

// Only the page added just before a new one is hidden: a page selected
// earlier stays shown beside the new one.
TEST_F(TabControlTest, AddingAPageHidesOnlyThePageAddedJustBefore) {
  AddThreePages();
  tabs->SelectPage(0);
  EXPECT_EQ(Shown(), "100");
  auto* four = new Page("Four", 20, 20);
  EXPECT_EQ(tabs->AddPage(four), 3);
  EXPECT_EQ(tabs->GetSelection(), 3);
  EXPECT_EQ(Shown(), "1001");
}

TEST_F(TabControlTest, SetRectSizesEveryPageToTheClientAreaUnderTheTabs) {
  AddThreePages();
  tabs->SetRect(Rect{10, 5, 210, 125});
  for (CJWindow* page : {static_cast<CJWindow*>(one), static_cast<CJWindow*>(two), static_cast<CJWindow*>(three)})
    EXPECT_EQ(Text(page->GetRect()), "(0,20,200,120)") << page->GetText();
  EXPECT_EQ(one->GetAbsoluteRect().top, 5 + kTabHeight);
}

// When the tabs are wider than the control they overlap evenly (rounded
// down) and the last one ends at the right edge.
TEST_F(TabControlTest, TabsTooWideForTheControlOverlapEvenly) {
  AddThreePages();
  struct Case {
    int32_t width;
    int32_t overlap;
    const char* rects;
  };
  const Case cases[] = {
      {200, 0, "(0,0,28,20) (28,0,56,20) (56,0,96,20)"},
      {96, 0, "(0,0,28,20) (28,0,56,20) (56,0,96,20)"},
      {66, 15, "(0,0,28,20) (13,0,41,20) (26,0,66,20)"},  // 30 too wide
      {65, 15, "(0,0,28,20) (13,0,41,20) (25,0,65,20)"},  // 31: 15 and 31
  };
  for (const Case& c : cases) {
    tabs->SetRect(Rect{0, 0, c.width, 100});
    std::string rects;
    for (int i = 0; i < 3; ++i) rects += (i ? " " : "") + Text(tabs->GetTabRect(i));
    EXPECT_EQ(rects, c.rects) << c.width;
    EXPECT_EQ(tabs->GetTabOverlap(), c.overlap) << c.width;
  }
}

// ---- Selecting pages ----

TEST_F(TabControlTest, ClickingATabSelectsItsPageWithTheSwitchSound) {
  AddThreePages();
  SoundListener listener;
  root->SetFocus(true);
  ASSERT_TRUE(tabs->HasFocus());

  EXPECT_TRUE(root->OnMouseDown(0, At(30, 5)));
  EXPECT_EQ(tabs->GetSelection(), 1);
  EXPECT_EQ(Shown(), "010");
  EXPECT_EQ(listener.sounds, (std::vector<std::string>{"UI/Button Switch.wav"}));
  // The page came to the front and took the focus.
  EXPECT_EQ(tabs->GetFirstChild(), two);
  EXPECT_TRUE(two->HasFocus());
  EXPECT_FALSE(one->HasFocus());

  EXPECT_TRUE(root->OnMouseDown(0, At(5, 5)));
  EXPECT_EQ(tabs->GetSelection(), 0);
  EXPECT_EQ(Shown(), "100");
  EXPECT_TRUE(one->HasFocus());
  EXPECT_EQ(listener.sounds.size(), 2u);

  // The selected tab again: nothing changes, nothing is played.
  EXPECT_TRUE(root->OnMouseDown(0, At(20, 10)));
  EXPECT_EQ(listener.sounds.size(), 2u);

  // A press in the tab row beside the tabs is taken and changes nothing;
  // another button is no tab click.
  EXPECT_TRUE(root->OnMouseDown(0, At(120, 5)));
  EXPECT_FALSE(tabs->OnMouseDown(1, At(30, 5)));
  EXPECT_EQ(tabs->GetSelection(), 0);

  // Below the tab row the press reaches the shown page.
  EXPECT_TRUE(root->OnMouseDown(0, At(30, kTabHeight + 5)));
  EXPECT_EQ(one->presses, 1);
  EXPECT_EQ(tabs->GetSelection(), 0);
  EXPECT_EQ(listener.sounds.size(), 2u);
  // Switching pages sends the parent no event.
  EXPECT_TRUE(root->events.empty());
}

TEST_F(TabControlTest, WhereTabsOverlapTheLaterTabTakesTheClick) {
  AddThreePages();
  tabs->SetRect(Rect{0, 0, 66, 100});  // tabs (0,28) (13,41) (26,66)
  struct Case {
    int32_t x;
    int selected;
  };
  for (const Case& c : {Case{12, 0}, Case{13, 1}, Case{27, 2}, Case{25, 1}, Case{65, 2}, Case{0, 0}}) {
    tabs->SelectPage(c.selected == 0 ? 2 : 0);  // start elsewhere
    EXPECT_TRUE(root->OnMouseDown(0, At(c.x, kTabHeight - 1)));
    EXPECT_EQ(tabs->GetSelection(), c.selected) << c.x;
  }
}

TEST_F(TabControlTest, CtrlTabCyclesThePagesBothWaysAndWraps) {
  AddThreePages();
  SoundListener listener;
  ASSERT_TRUE(tabs->HasFocus());
  struct Step {
    int ctrl;
    int shift;
    int selected;
  };
  const Step steps[] = {
      {kLeftCtrl, 0, 0},           {kRightCtrl, 0, 1},
      {kLeftCtrl, kLeftShift, 0},  {kLeftCtrl, kRightShift, 2},  // from the first page back to the last
      {kRightCtrl, kLeftShift, 1},
  };
  std::string trail;
  for (const Step& step : steps) {
    EXPECT_TRUE(CtrlTab(step.ctrl, step.shift));
    EXPECT_EQ(tabs->GetSelection(), step.selected);
    trail += Shown() + " ";
  }
  EXPECT_EQ(trail, "100 010 100 001 010 ");
  EXPECT_EQ(listener.sounds.size(), 5u);

  // Tab without Ctrl is not the control's (the level editor is closed).
  EXPECT_FALSE(CtrlTab(0, 0));
  EXPECT_EQ(tabs->GetSelection(), 1);
  // An unfocused control never sees the key.
  root->SetFocus(false);
  EXPECT_FALSE(CtrlTab(kLeftCtrl, 0));
  EXPECT_EQ(tabs->GetSelection(), 1);
}

TEST_F(TabControlTest, SelectingByIndexOrWindowIsQuietAndIgnoresStrangers) {
  AddThreePages();
  SoundListener listener;
  tabs->SelectPageWindow(one);
  EXPECT_EQ(tabs->GetSelection(), 0);
  Page stranger("Stranger", 10, 10);
  tabs->SelectPageWindow(&stranger);
  tabs->SelectPage(7);
  tabs->SelectPage(-1);
  EXPECT_EQ(tabs->GetSelection(), 0);
  EXPECT_EQ(Shown(), "100");
  tabs->SetSelection(1, false);
  EXPECT_EQ(Shown(), "010");
  EXPECT_EQ(listener.sounds.size(), 1u);
}

// A page that closes itself leaves the control's pages; when it was shown,
// the page that takes its place is shown.
TEST_F(TabControlTest, AClosedPageLeavesThePagesAndItsSuccessorIsShown) {
  AddThreePages();
  tabs->SelectPage(1);
  two->RequestClose();
  root->Update(0.0f);
  ASSERT_EQ(tabs->GetPageCount(), 2);
  EXPECT_EQ(tabs->GetPage(1), three);
  EXPECT_EQ(tabs->GetSelection(), 1);
  EXPECT_EQ(Shown(), "01");
  EXPECT_EQ(Text(tabs->GetTabRect(1)), "(28,0,68,20)");

  one->RequestClose();  // before the shown page: the selection follows it
  root->Update(0.0f);
  EXPECT_EQ(tabs->GetSelection(), 0);
  EXPECT_EQ(tabs->GetPage(0), three);
  three->RequestClose();
  root->Update(0.0f);
  EXPECT_EQ(tabs->GetPageCount(), 0);
  EXPECT_TRUE(root->OnMouseDown(0, At(5, 5)));  // no tabs left to hit
}

// Without tabs the pages fill the control from its top, and neither a
// press at the top nor Ctrl+Tab switches pages.
TEST_F(TabControlTest, WithoutTabsPagesStartAtTheTopAndTabInputIsIgnored) {
  tabs->SetShowTabs(false);
  EXPECT_EQ(tabs->GetTabHeight(), 0);
  AddThreePages();
  EXPECT_EQ(one->GetRect().top, 0);
  EXPECT_EQ(tabs->GetHeight(), 60);
  tabs->SelectPage(0);

  EXPECT_TRUE(root->OnMouseDown(0, At(40, 5)));  // over where tab "Two" would be
  EXPECT_EQ(one->presses, 1);
  EXPECT_EQ(tabs->GetSelection(), 0);
  EXPECT_FALSE(CtrlTab(kLeftCtrl, 0));
  EXPECT_EQ(tabs->GetSelection(), 0);

  tabs->SetShowTabs(true);
  EXPECT_EQ(tabs->GetTabHeight(), kTabHeight);
}

TEST_F(TabControlTest, GrowToFitPagesGrowsTheControlAroundEveryPage) {
  AddThreePages();
  three->SetSize(170, 100);  // bottom 120
  tabs->GrowToFitPages();
  EXPECT_EQ(tabs->GetWidth(), 170);
  EXPECT_EQ(tabs->GetHeight(), 120);
  // Growing resized the pages to the new client area.
  EXPECT_EQ(Text(one->GetRect()), "(0,20,170,120)");
}

// ---- Drawing ----

class TabControlDrawTest : public TabControlTest {
 protected:
  // The fills and blits of one drawing of the tree, with the opacity of
  // each blit.
  void Draw() {
    target.bounds = Rect{0, 0, 400, 300};
    target.calls.clear();
    target.blitOpacities.clear();
    proxy.SetTarget(&target);
    proxy.SetOffset(0, 0);
    Rect all{0, 0, 400, 300};
    proxy.SetClipRect(&all);
    root->Draw(&proxy);
  }
  // "FillRect (l,t,r,b) rgba(...)" parsed back.
  static bool ParseFill(const std::string& call, Rect* rect, int* alpha) {
    int r = 0, g = 0, b = 0;
    return std::sscanf(call.c_str(), "FillRect (%d,%d,%d,%d) rgba(%d,%d,%d,%d)", &rect->left, &rect->top, &rect->right,
                       &rect->bottom, &r, &g, &b, alpha) == 8;
  }
  static bool ParseBlit(const std::string& call, Rect* target) {
    Rect source;
    return std::sscanf(call.c_str(), "Blit (%d,%d,%d,%d) (%d,%d,%d,%d)", &source.left, &source.top, &source.right,
                       &source.bottom, &target->left, &target->top, &target->right, &target->bottom) == 8;
  }

  CCallLogFrame target;
  COffsetClippedProxyFrame proxy;
};

// Tabs (0,28) (13,41) (26,66) with the middle one selected: the first tab is
// cut where the selected one begins, the last begins where it ends; the
// selected tab is drawn strong and opaque, the others soft at 0.8; the page
// frame's top edge opens under the selected tab.
TEST_F(TabControlDrawTest, TheSelectedTabCoversItsNeighboursAndOpensIntoItsPage) {
  AddThreePages();
  tabs->SetRect(Rect{0, 0, 66, 100});
  tabs->SelectPage(1);
  Draw();

  int tabFills = 0;
  bool selectedTop = false;  // the selected tab is not lowered
  std::vector<std::string> topEdge;
  for (const std::string& call : target.calls) {
    Rect r;
    int alpha = 0;
    if (!ParseFill(call, &r, &alpha)) continue;
    if (r.top < kTabHeight) {
      ++tabFills;
      const bool strong = alpha == 48 || alpha == 160;
      if (strong) {
        EXPECT_TRUE(r.left >= 13 && r.right <= 41) << call;
        selectedTop = selectedTop || call == "FillRect (13,0,41,1) rgba(255,255,255,48)";
      } else {
        EXPECT_TRUE(r.right <= 13 || r.left >= 41) << call;
        EXPECT_GE(r.top, 1) << "unselected tabs are one pixel lower: " << call;
      }
    } else if (r.top == kTabHeight && r.bottom == kTabHeight + 1) {
      topEdge.push_back(call);
    }
  }
  EXPECT_GT(tabFills, 0);
  EXPECT_TRUE(selectedTop);
  EXPECT_EQ(topEdge, (std::vector<std::string>{"FillRect (0,20,13,21) rgba(255,255,255,48)",
                                               "FillRect (41,20,66,21) rgba(255,255,255,48)"}));

  // Tab texts: the selected one at full opacity, the others at 0.8, each
  // inside what can be seen of its tab; the opacity is back afterwards.
  int blits = 0;
  size_t index = 0;
  for (const std::string& call : target.calls) {
    Rect r;
    if (!ParseBlit(call, &r)) continue;
    ASSERT_LT(index, target.blitOpacities.size());
    const float opacity = target.blitOpacities[index++];
    ++blits;
    if (r.left >= 13 && r.right <= 41) {
      EXPECT_FLOAT_EQ(opacity, 1.0f) << call;
    } else {
      EXPECT_TRUE(r.right <= 13 || r.left >= 41) << call;
      EXPECT_FLOAT_EQ(opacity, 0.8f) << call;
    }
  }
  EXPECT_GT(blits, 0);
  EXPECT_FLOAT_EQ(GetBlitTypeList().GetValue(kBlitTypeTransparentMask)->GetOpacity(), 1.0f);
}

// Selecting the first tab leaves the top edge to its right only.
TEST_F(TabControlDrawTest, TheFirstSelectedTabHasNoEdgeToItsLeft) {
  AddThreePages();
  tabs->SelectPage(0);
  Draw();
  std::vector<std::string> topEdge;
  for (const std::string& call : target.calls) {
    Rect r;
    int alpha = 0;
    if (ParseFill(call, &r, &alpha) && r.top == kTabHeight && r.bottom == kTabHeight + 1) topEdge.push_back(call);
  }
  EXPECT_EQ(topEdge, (std::vector<std::string>{"FillRect (28,20,150,21) rgba(255,255,255,48)"}));
}

// Without tabs nothing but the page is drawn.
TEST_F(TabControlDrawTest, WithoutTabsNoTabsOrFrameAreDrawn) {
  tabs->SetShowTabs(false);
  AddThreePages();
  Draw();
  for (const std::string& call : target.calls) EXPECT_EQ(call.rfind("FillRect", 0), std::string::npos) << call;
}

}  // namespace
