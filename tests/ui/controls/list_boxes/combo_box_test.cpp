// The combo box: the closed box (layout, the value shown, type-ahead, the
// events passed on), the drop-down opening below or above, sized to its
// rows with the selection centred, picking with the mouse and the keys,
// cancelling with Escape and a press outside, folders opening inside it,
// and the drop-down's life (focus loss, a new model, the combo deleted).
#include "ui/controls/list_boxes/combo_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "foundation/files/listings/folder_tree.h"
#include "foundation/lists/virtual_array.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "objects/properties/item_reference_property.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/ui/toolkit_engine.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/controls/button.h"
#include "ui/controls/scrolling/scroll_bar.h"
#include "ui/skin_catalog.h"
#include "ui/window/window.h"

namespace {

// Font height 10, glyphs 6 wide: u = 2, R = 14, a one-row list 20 high.
constexpr int32_t kGlyph = 6;
constexpr int32_t kRowHeight = 14;
constexpr int32_t kOneRowHeight = kRowHeight + 2 * 2 + 2;

class NameList : public CVirtualArray {
 public:
  explicit NameList(std::vector<std::string> names) : names(std::move(names)) {}
  const char* GetItemName(uint32_t index) const override {
    return index < names.size() ? names[index].c_str() : nullptr;
  }
  CString& GetItemNameString(CString& out, uint32_t index) const override {
    out = CString(GetItemName(index));
    return out;
  }
  uint32_t GetCount() const override { return static_cast<uint32_t>(names.size()); }
  std::vector<std::string> names;
};

// Names "item 000" .. in order, so row n is item n.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "item %03d", i);
    names.push_back(name);
  }
  return names;
}

// Refuses the items named in the set.
class RefuseFilter : public CItemFilter {
 public:
  explicit RefuseFilter(std::set<uint32_t> refused) : refused(std::move(refused)) {}
  bool Accepts(CVirtualArray&, uint32_t index) const override { return refused.count(index) == 0; }
  bool AcceptsName(const CString&) const override { return true; }
  std::set<uint32_t> refused;
};

// The combo's parent: notes what the combo sends it, and any other child's
// events as "other:code".
class Dialog : public CJWindow {
 public:
  Dialog() : CJWindow(nullptr, "Dialog") {}
  void OnEvent(CJWindow* source, int code) override {
    if (code == 2) return;
    events.push_back((source == combo ? std::string("combo:") : std::string("other:")) + std::to_string(code));
  }
  CJWindow* combo = nullptr;
  std::vector<std::string> events;
};

class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpToolkitEngine();
    CJWindow::ResetGlobals();
    // Bevels as colour fills, not palette remaps.
    SetScreenBitDepth(16);
    CJWindow::SetDefaultFont(font.get());
    root = new CJWindow(nullptr, "root");
    root->SetRectXYWH(0, 0, 320, 240);
    root->SetFocus(true);
    dialog = new Dialog;
    root->AddChild(dialog, 0, nullptr, 0, 0, kPlaceNoGrow);
    dialog->SetRectXYWH(0, 0, 320, 240);
  }
  void TearDown() override {
    delete root;
    CJWindow::ResetGlobals();
  }

  // A combo at (x, y) of the dialog, 150 pixels wide at most.
  template <typename Source>
  CJComboBox* Make(Source* source, int32_t x, int32_t y, CItemFilter* filter = nullptr, bool openOnClick = false) {
    auto* combo = new CJComboBox(dialog, source, 75, filter, openOnClick);
    dialog->combo = combo;
    dialog->AddChild(combo, 0, nullptr, 0, 0, kPlaceNoGrow);
    combo->MoveTo(x, y);
    dialog->BringChildToFront(combo);
    return combo;
  }

  static std::string Shown(CJComboBox* combo) {
    CString text;
    return combo->GetSelectedId() == kNoListElement ? "none" : combo->GetSelectedText(text).GetText();
  }
  static SPoint Centre(CJWindow* window) {
    const Rect& r = window->GetAbsoluteRect();
    return SPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The middle of row n of the drop-down, at its present scroll.
  static SPoint RowPoint(CJListBox* list, int n) {
    const Rect& r = list->GetAbsoluteRect();
    return SPoint{r.left + 10, r.top + 3 + kRowHeight * n - list->GetScroll() + kRowHeight / 2};
  }
  void Click(SPoint point) {
    root->OnMouseDown(0, point);
    root->OnMouseUp(0, point);
  }
  void OpenWithArrow(CJComboBox* combo) { Click(Centre(combo->GetArrowButton())); }
  std::vector<std::string> TakeEvents() {
    std::vector<std::string> events = dialog->events;
    dialog->events.clear();
    return events;
  }

  windowtest::FontPtr font = windowtest::MakeFixedFont(10, kGlyph);
  CJWindow* root = nullptr;
  Dialog* dialog = nullptr;
};

using Events = std::vector<std::string>;

// ---- The closed box ----

TEST_F(ComboBoxTest, TheBoxIsAOneRowListWithTheArrowButtonAtItsRightEdge) {
  NameList names({"alpha", "bravo", "charlie"});
  CJComboBox* combo = Make(&names, 10, 20);
  CJListBox* display = combo->GetDisplayList();
  CJButton* arrow = combo->GetArrowButton();

  EXPECT_TRUE(combo->IsTabStop());
  EXPECT_FALSE(display->IsTabStop());
  EXPECT_FALSE(arrow->IsTabStop());
  EXPECT_EQ(combo->GetMargin(), 0);
  EXPECT_EQ(arrow->GetTextString().GetLength(), 1);
  EXPECT_EQ(arrow->GetTextString().CharAt(0), 0x25BC);

  EXPECT_EQ(display->GetRect().left, 0);
  EXPECT_EQ(display->GetRect().top, 0);
  EXPECT_EQ(display->GetHeight(), kOneRowHeight);
  EXPECT_EQ(display->GetVisibleRows(), 1u);
  EXPECT_EQ(arrow->GetRect().right, combo->GetWidth());
  EXPECT_EQ(arrow->GetRect().top, 0);
  EXPECT_EQ(arrow->GetHeight(), combo->GetHeight());
  // The list and the button share one pixel.
  EXPECT_EQ(display->GetRect().right, arrow->GetRect().left + 1);

  // Widening the box widens the list; the button stays at the edge.
  combo->SetRectXYWH(10, 20, 200, combo->GetHeight());
  EXPECT_EQ(arrow->GetRect().right, 200);
  EXPECT_EQ(display->GetWidth(), 200 - arrow->GetWidth() + 1);
  EXPECT_EQ(display->GetRect().right, arrow->GetRect().left + 1);
  EXPECT_EQ(display->GetHeight(), kOneRowHeight);

  // The focus goes to the display list, even when the button is asked for.
  combo->BringChildToFront(arrow);
  EXPECT_TRUE(display->HasFocus());
  EXPECT_FALSE(arrow->HasFocus());
}

TEST_F(ComboBoxTest, TheBoxShowsTheSelectedItemAndPassesTheListsEventsOn) {
  NameList names({"alpha", "bravo", "charlie"});
  CJComboBox* combo = Make(&names, 10, 20);
  EXPECT_EQ(Shown(combo), "none");
  combo->SelectItem(1, true);
  EXPECT_EQ(Shown(combo), "bravo");
  EXPECT_EQ(combo->GetSelectedId(), 1u);
  EXPECT_EQ(TakeEvents(), Events{});
  combo->SelectItem(2, false);
  EXPECT_EQ(Shown(combo), "charlie");
  EXPECT_EQ(TakeEvents(), Events{"combo:1"});

  // Home and End step the closed box; type-ahead finds by name.
  root->OnKey(windowkeys::kHome);
  EXPECT_EQ(Shown(combo), "alpha");
  root->OnKey('b');
  EXPECT_EQ(Shown(combo), "bravo");
  EXPECT_EQ(TakeEvents(), (Events{"combo:1", "combo:1"}));
  EXPECT_EQ(combo->GetDropDown(), nullptr);

  // The window text is the display list's.
  combo->SetText(CString("shown"));
  EXPECT_STREQ(combo->GetDisplayList()->GetText(), "shown");
  EXPECT_STREQ(combo->GetText(), "shown");
}

TEST_F(ComboBoxTest, EnterReportsAPickOnlyWhenTheComboIsAskedTo) {
  NameList names({"alpha", "bravo"});
  CJComboBox* combo = Make(&names, 10, 20);
  root->OnKey(windowkeys::kEnter);
  EXPECT_EQ(TakeEvents(), Events{});
  combo->SetEnterNotifies(true);
  EXPECT_TRUE(root->OnKey(windowkeys::kEnter));
  EXPECT_EQ(TakeEvents(), Events{"combo:0"});
  EXPECT_EQ(combo->GetDropDown(), nullptr);
}

// ---- Opening ----

TEST_F(ComboBoxTest, TheArrowButtonOpensAModalListUnderTheBoxWithTheSameSelection) {
  NameList names({"alpha", "bravo", "charlie", "delta"});
  CJComboBox* combo = Make(&names, 10, 20);
  combo->SelectItem(2, true);
  OpenWithArrow(combo);

  CJComboDropList* drop = combo->GetDropDown();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(root->GetFirstChild(), drop);
  EXPECT_TRUE(drop->IsModal());
  EXPECT_TRUE(drop->HasFocus());
  EXPECT_EQ(drop->GetRect().left, 10);
  EXPECT_EQ(drop->GetRect().top, 20 + combo->GetHeight());
  EXPECT_EQ(drop->GetVisibleRows(), 4u);
  EXPECT_EQ(drop->GetHeight(), 4 * kRowHeight + 6);
  EXPECT_EQ(drop->GetSelectedId(), 2u);
  EXPECT_EQ(combo->GetIdAtOpening(), 2u);
  // Nothing changed, so nothing is reported; the arrow's own click stays
  // inside the combo.
  EXPECT_EQ(TakeEvents(), Events{});

  // A second opening while open does nothing.
  combo->OpenDropDown();
  EXPECT_EQ(combo->GetDropDown(), drop);
}

TEST_F(ComboBoxTest, TheListOpensAboveWhenItDoesNotFitBelowAndAtTheBottomWhenNeitherFits) {
  struct Case {
    int items;
    int32_t comboTop;
    bool below;
    int32_t expectedTop;
  };
  // Rows are at most 20: 20 x 14 + 6 = 286, more than the screen's 240.
  const int32_t tall = 20 * kRowHeight + 6;
  const Case cases[] = {
      {10, 20, true, 0},
      {10, 200, false, 200 - (10 * kRowHeight + 6)},
      {30, 100, false, 240 - tall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comboTop);
    NameList names(Numbered(c.items));
    CJComboBox* combo = Make(&names, 10, c.comboTop);
    combo->OpenDropDown();
    CJComboDropList* drop = combo->GetDropDown();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetRect().top, c.below ? c.comboTop + combo->GetHeight() : c.expectedTop);
    EXPECT_EQ(drop->GetRect().left, 10);
    delete combo;
    EXPECT_EQ(root->GetFirstChild(), dialog);
  }
}

TEST_F(ComboBoxTest, ALongListShowsTwentyRowsWithTheSelectionInTheMiddle) {
  struct Case {
    uint32_t selected;
    int32_t firstRow;
  };
  // 100 rows, 20 shown: the selected row sits 10 rows down, except near
  // the ends.
  const Case cases[] = {{50, 40}, {3, 0}, {95, 80}, {99, 80}};
  NameList names(Numbered(100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    CJComboBox* combo = Make(&names, 10, 5);
    combo->SelectItem(c.selected, true);
    combo->OpenDropDown();
    CJComboDropList* drop = combo->GetDropDown();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetVisibleRows(), CJComboDropList::kMaximumRows);
    EXPECT_EQ(drop->GetSelectedRow(), static_cast<int>(c.selected));
    EXPECT_EQ(drop->GetScroll(), c.firstRow * kRowHeight);
    EXPECT_EQ(drop->GetTargetScroll(), c.firstRow * kRowHeight);
    ASSERT_NE(drop->GetScrollBar(), nullptr);
    EXPECT_EQ(drop->GetScrollBar()->GetValue(), static_cast<float>(c.firstRow * kRowHeight));
    delete combo;
  }
}

TEST_F(ComboBoxTest, UpDownAndF4OpenTheClosedBoxAndUpAndDownAlsoStep) {
  NameList names({"alpha", "bravo", "charlie", "delta"});
  CJComboBox* combo = Make(&names, 10, 20);
  combo->SelectItem(1, true);

  EXPECT_TRUE(root->OnKey(windowkeys::kF4));
  ASSERT_NE(combo->GetDropDown(), nullptr);
  EXPECT_EQ(Shown(combo), "bravo");
  EXPECT_EQ(TakeEvents(), Events{});
  root->OnKey(windowkeys::kEscape);
  ASSERT_EQ(combo->GetDropDown(), nullptr);

  // Down opens and steps at once; the box follows the drop-down.
  EXPECT_TRUE(root->OnKey(windowkeys::kDown));
  ASSERT_NE(combo->GetDropDown(), nullptr);
  EXPECT_EQ(combo->GetDropDown()->GetSelectedId(), 2u);
  EXPECT_EQ(Shown(combo), "charlie");
  root->OnKey(windowkeys::kDown);
  EXPECT_EQ(Shown(combo), "delta");
  EXPECT_EQ(TakeEvents(), (Events{"combo:1", "combo:1"}));
  EXPECT_EQ(combo->GetIdAtOpening(), 1u);
}

TEST_F(ComboBoxTest, OnlyTheOpenOnClickFormOpensOnAPressOnTheRow) {
  NameList names({"alpha", "bravo", "charlie"});
  CJComboBox* plain = Make(&names, 10, 20);
  EXPECT_TRUE(plain->GetDisplayList()->GetRows().size() == 3);
  Click(Centre(plain->GetDisplayList()));
  EXPECT_EQ(plain->GetDropDown(), nullptr);
  delete plain;

  CJComboBox* clicky = Make(&names, 10, 20, nullptr, true);
  root->OnMouseDown(0, Centre(clicky->GetDisplayList()));
  ASSERT_NE(clicky->GetDropDown(), nullptr);
  // The release of the opening press leaves the list open.
  root->OnMouseUp(0, Centre(clicky->GetDisplayList()));
  EXPECT_NE(clicky->GetDropDown(), nullptr);
}

// ---- Choosing and cancelling ----

TEST_F(ComboBoxTest, AReleaseOnARowPicksItClosesTheListAndReportsIt) {
  NameList names({"alpha", "bravo", "charlie", "delta"});
  CJComboBox* combo = Make(&names, 10, 20);
  combo->SelectItem(0, true);
  OpenWithArrow(combo);
  CJComboDropList* drop = combo->GetDropDown();
  ASSERT_NE(drop, nullptr);

  Click(RowPoint(drop, 2));
  EXPECT_EQ(combo->GetDropDown(), nullptr);
  EXPECT_EQ(root->GetFirstChild(), dialog);
  EXPECT_EQ(Shown(combo), "charlie");
  EXPECT_EQ(TakeEvents(), (Events{"combo:1", "combo:0"}));
  EXPECT_TRUE(combo->GetDisplayList()->HasFocus());

  // Picking the row that was already chosen still reports the pick.
  OpenWithArrow(combo);
  ASSERT_NE(combo->GetDropDown(), nullptr);
  Click(RowPoint(combo->GetDropDown(), 2));
  EXPECT_EQ(combo->GetDropDown(), nullptr);
  EXPECT_EQ(TakeEvents(), Events{"combo:0"});
}

TEST_F(ComboBoxTest, EnterAndF4PickTheSelectedRowEscapePutsTheOldOneBack) {
  struct Case {
    int key;
    std::string shown;
    Events events;
  };
  const Case cases[] = {
      {windowkeys::kEnter, "delta", {"combo:1", "combo:1", "combo:0"}},
      {windowkeys::kF4, "delta", {"combo:1", "combo:1", "combo:0"}},
      {windowkeys::kEscape, "bravo", {"combo:1", "combo:1", "combo:1"}},
  };
  NameList names({"alpha", "bravo", "charlie", "delta"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CJComboBox* combo = Make(&names, 10, 20);
    combo->SelectItem(1, true);
    root->OnKey(windowkeys::kDown);
    root->OnKey(windowkeys::kDown);
    EXPECT_EQ(Shown(combo), "delta");
    EXPECT_TRUE(root->OnKey(c.key));
    EXPECT_EQ(combo->GetDropDown(), nullptr);
    EXPECT_EQ(Shown(combo), c.shown);
    EXPECT_EQ(TakeEvents(), c.events);
    EXPECT_TRUE(combo->GetDisplayList()->HasFocus());
    delete combo;
  }
}

TEST_F(ComboBoxTest, APressOutsideClosesTheListPutsTheOldItemBackAndIsTaken) {
  NameList names({"alpha", "bravo", "charlie", "delta"});
  CJComboBox* combo = Make(&names, 10, 20);
  auto* other = new CJButton(dialog, "Other");
  dialog->AddChild(other, 0, nullptr, 0, 0, kPlaceNoGrow);
  other->SetRectXYWH(250, 200, 50, 20);
  combo->SelectItem(1, true);
  root->OnKey(windowkeys::kDown);
  EXPECT_EQ(Shown(combo), "charlie");
  TakeEvents();

  Click(Centre(other));
  EXPECT_EQ(combo->GetDropDown(), nullptr);
  EXPECT_EQ(Shown(combo), "bravo");
  EXPECT_FALSE(other->TakeClicked());
  EXPECT_EQ(TakeEvents(), Events{"combo:1"});
  EXPECT_TRUE(combo->GetDisplayList()->HasFocus());

  // A press on the arrow button while open closes the list, and its
  // release does not open it again.
  OpenWithArrow(combo);
  ASSERT_NE(combo->GetDropDown(), nullptr);
  OpenWithArrow(combo);
  EXPECT_EQ(combo->GetDropDown(), nullptr);
}

TEST_F(ComboBoxTest, AnItemTheFilterHidesOpensWithNoRowAndEscapeKeepsNone) {
  NameList names({"alpha", "bravo", "charlie"});
  RefuseFilter filter({1});
  CJComboBox* combo = Make(&names, 10, 20, &filter);
  combo->SelectItem(1, true);
  EXPECT_EQ(Shown(combo), "none");
  combo->OpenDropDown();
  CJComboDropList* drop = combo->GetDropDown();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->GetRowCount(), 2);
  EXPECT_EQ(drop->GetSelectedRow(), -1);
  // Enter without a selected row picks nothing.
  root->OnKey(windowkeys::kEnter);
  EXPECT_NE(combo->GetDropDown(), nullptr);
  root->OnKey(windowkeys::kDown);
  EXPECT_EQ(Shown(combo), "alpha");
  root->OnKey(windowkeys::kEscape);
  EXPECT_EQ(combo->GetDropDown(), nullptr);
  EXPECT_EQ(Shown(combo), "none");
}

TEST_F(ComboBoxTest, AReleaseOnTheScrollBarPicksNothing) {
  NameList names(Numbered(40));
  root->SetRectXYWH(0, 0, 640, 480);
  CJComboBox* combo = Make(&names, 10, 5);
  combo->SelectItem(0, true);
  combo->OpenDropDown();
  CJComboDropList* drop = combo->GetDropDown();
  ASSERT_NE(drop, nullptr);
  CJScrollBar* bar = drop->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  // The bar's up arrow, level with the selected first row; the list is at
  // the top already, so the arrow changes nothing.
  Click(SPoint{Centre(bar).x, RowPoint(drop, 0).y});
  ASSERT_EQ(combo->GetDropDown(), drop);
  EXPECT_EQ(drop->GetSelectedRow(), 0);
  EXPECT_EQ(TakeEvents(), Events{});
}

// ---- Trees ----

TEST_F(ComboBoxTest, InATreeAReleaseOnAFolderOpensItAndTheListWidensToIt) {
  // Enough items that the tree does not open completely.
  std::vector<std::string> items = {"A/x1", "A/x2", "A/x3", "B/Deeper Folder/a very long item name"};
  for (int i = 0; i < 14; ++i) items.push_back("C/c" + std::to_string(i));
  NameList names(items);
  CVirtualArrayFolderTree tree(&names);
  // A tree's list keeps room for 20 rows: the screen must hold them.
  root->SetRectXYWH(0, 0, 640, 480);
  CJComboBox* combo = Make(&tree, 10, 5);
  combo->OpenDropDown();
  CJComboDropList* drop = combo->GetDropDown();
  ASSERT_NE(drop, nullptr);
  ASSERT_TRUE(drop->IsTreeMode());
  // Three closed folders, with room for thirty more rows up to twenty.
  ASSERT_EQ(drop->GetRowCount(), 3);
  EXPECT_EQ(drop->GetVisibleRows(), 3u);
  EXPECT_EQ(drop->GetFittingRows(), CJComboDropList::kMaximumRows);
  const int32_t narrow = drop->GetWidth();

  // "B" holds one folder, which opens with it.
  Click(RowPoint(drop, 1));
  ASSERT_EQ(combo->GetDropDown(), drop);
  EXPECT_TRUE(drop->GetRows()[1].expanded);
  EXPECT_EQ(drop->GetRowCount(), 5);
  EXPECT_GT(drop->GetWidth(), narrow);
  EXPECT_LE(drop->GetRect().right, root->GetWidth());
  EXPECT_EQ(TakeEvents(), Events{"combo:1"});

  // The leaf picks.
  Click(RowPoint(drop, 3));
  EXPECT_EQ(combo->GetDropDown(), nullptr);
  EXPECT_EQ(Shown(combo), "a very long item name");
  EXPECT_EQ(TakeEvents(), (Events{"combo:1", "combo:0"}));
}

// ---- Drawing ----

class TextureTheme : public CSkinTheme {
 public:
  void ApplyToWindow(CJWindow*, CJWindow*) override {}
  CFrame* GetWindowTexture(CJWindow*) override { return &texture; }
  CFrame texture;
};

TEST_F(ComboBoxTest, TheDropDownTilesTheTextureWithItsRowsAndDrawsARaisedBevel) {
  TextureTheme theme;
  theme.texture.Create(2, 2, 16);
  NameList names(Numbered(100));
  // A see-through dialog lends its flag; the drop-down has a background
  // all the same.
  dialog->SetTransparent(true);
  // Room for all 20 rows under the box.
  root->SetRectXYWH(0, 0, 640, 480);
  CJComboBox* combo = Make(&names, 10, 5);
  combo->SelectItem(50, true);
  combo->OpenDropDown();
  CJComboDropList* drop = combo->GetDropDown();
  ASSERT_NE(drop, nullptr);
  EXPECT_FALSE(drop->IsTransparent());
  drop->SetTheme(&theme);

  CCallLogFrame target;
  target.bounds = Rect{0, 0, 640, 480};
  COffsetClippedProxyFrame proxy;
  proxy.SetTarget(&target);
  Rect all{0, 0, 640, 480};
  proxy.SetClipRect(&all);
  root->Draw(&proxy);

  // Row 40 is the first shown: the texture is read 40 rows down.
  const Rect& r = drop->GetAbsoluteRect();
  const int32_t scroll = 40 * kRowHeight;
  char expected[96];
  std::snprintf(expected, sizeof expected, "Blit (0,%d,%d,%d) (%d,%d,%d,%d)", scroll, r.Width(), r.Height() + scroll,
                r.left, r.top, r.right, r.bottom);
  const auto texture = std::find(target.calls.begin(), target.calls.end(), expected);
  ASSERT_NE(texture, target.calls.end());
  // Then the bevel, light along the top: raised.
  ASSERT_NE(texture + 1, target.calls.end());
  EXPECT_EQ((texture + 1)->rfind("FillRect", 0), 0u);
  EXPECT_NE((texture + 1)->find("rgba(255,255,255"), std::string::npos) << *(texture + 1);
}

TEST_F(ComboBoxTest, TypingIntoTheClosedBoxShowsACaretAfterTheMatchUnlessItOpensOnClick) {
  NameList names({"Banana", "Cherry"});
  const std::string highlight = "rgba(63,154,255,255)";
  for (bool openOnClick : {false, true}) {
    SCOPED_TRACE(openOnClick);
    CJComboBox* combo = Make(&names, 10, 20, nullptr, openOnClick);
    while ((platform::GetTickCount() & 256) == 0) platform::AdvanceFakeClock(16);
    root->OnKey('c');
    root->OnKey('h');
    EXPECT_EQ(Shown(combo), "Cherry");
    EXPECT_EQ(combo->GetDropDown(), nullptr);

    CCallLogFrame target;
    target.bounds = Rect{0, 0, 320, 240};
    COffsetClippedProxyFrame proxy;
    proxy.SetTarget(&target);
    Rect all{0, 0, 320, 240};
    proxy.SetClipRect(&all);
    root->Draw(&proxy);
    // The caret follows "Ch": 3 + 2 glyphs into the list, over its height
    // less one pixel at each end.
    const Rect& r = combo->GetDisplayList()->GetAbsoluteRect();
    const std::string caret = "DrawLine " + std::to_string(r.left + 3 + 2 * kGlyph) + "," + std::to_string(r.top + 1) +
                              "-" + std::to_string(r.left + 3 + 2 * kGlyph) + "," + std::to_string(r.bottom - 2) + " " +
                              highlight;
    const bool drawn = std::find(target.calls.begin(), target.calls.end(), caret) != target.calls.end();
    EXPECT_EQ(drawn, !openOnClick);
    delete combo;
  }
}

// ---- The drop-down's life ----

TEST_F(ComboBoxTest, ADropDownThatLosesTheFocusStepsAsideAndGoesAtTheNextUpdate) {
  NameList names({"alpha", "bravo", "charlie"});
  CJComboBox* combo = Make(&names, 10, 20);
  combo->OpenDropDown();
  CJComboDropList* drop = combo->GetDropDown();
  ASSERT_NE(drop, nullptr);
  auto* popup = new CJWindow(nullptr, "popup");
  popup->SetRectXYWH(0, 0, 10, 10);
  root->AddChildOnTop(popup, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);

  EXPECT_EQ(combo->GetDropDown(), nullptr);
  EXPECT_FALSE(drop->IsVisible());
  EXPECT_FALSE(drop->IsModal());
  // A new one may open at once.
  combo->OpenDropDown();
  ASSERT_NE(combo->GetDropDown(), nullptr);
  EXPECT_NE(combo->GetDropDown(), drop);

  int children = 0;
  for (CJWindow* w = root->GetFirstChild(); w != nullptr; w = w->GetNextSibling()) ++children;
  root->Update(0.0f);
  int after = 0;
  for (CJWindow* w = root->GetFirstChild(); w != nullptr; w = w->GetNextSibling()) ++after;
  EXPECT_EQ(after, children - 1);
  EXPECT_NE(combo->GetDropDown(), nullptr);
}

TEST_F(ComboBoxTest, ANewModelRebuildsAnOpenListAndDeletingTheComboDeletesIt) {
  NameList first({"alpha", "bravo"});
  NameList second({"xray", "yankee", "zulu"});
  CJComboBox* combo = Make(&first, 10, 20);
  combo->OpenDropDown();
  CJComboDropList* drop = combo->GetDropDown();
  ASSERT_NE(drop, nullptr);
  combo->SetModel(&second, nullptr);
  EXPECT_EQ(drop->GetSource(), combo->GetModel());
  EXPECT_EQ(drop->GetRowCount(), 3);
  root->OnKey(windowkeys::kDown);
  EXPECT_EQ(Shown(combo), "xray");

  delete combo;
  EXPECT_EQ(root->GetFirstChild(), dialog);
  EXPECT_EQ(dialog->GetFirstChild(), nullptr);
}

}  // namespace
