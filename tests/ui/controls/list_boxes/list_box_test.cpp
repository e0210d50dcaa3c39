// The list box: rows made from flat and tree sources (sorting, filters,
// hidden items, small folders opening by themselves, line masks), the
// selection by keys, typing, mouse and wheel, scrolling to keep the
// selection in view with the list's own scroll bar, header columns and
// header sorting, the events sent to the parent, tooltips, and the drawing
// of rows, icons, connector lines and the selection bar.
#include "ui/controls/list_boxes/list_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "blit/blit_types.h"
#include "foundation/files/listings/folder_tree.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/messages/engine_messages.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "objects/properties/item_reference_property.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/ui/toolkit_engine.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/controls/list_boxes/header_control.h"
#include "ui/controls/scrolling/scroll_bar.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

namespace {

// Font height 10 and glyphs 6 wide: u = 2, row spacing 4, R = 14, I = 8.
constexpr int32_t kGlyph = 6;
constexpr int32_t kRowHeight = 14;
// The list lies at (10, 20) in its parent; row n's top is 3 + 14n below that.
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 20;

// A collection of names with optional descriptions, disabled and hidden
// items.
class NameList : public CVirtualArray {
 public:
  explicit NameList(std::vector<std::string> names) : names(std::move(names)) {
    descriptions.resize(this->names.size());
  }
  const char* GetItemName(uint32_t index) const override {
    return index < names.size() ? names[index].c_str() : nullptr;
  }
  CString& GetItemNameString(CString& out, uint32_t index) const override {
    out = CString(GetItemName(index));
    return out;
  }
  uint32_t GetCount() const override { return static_cast<uint32_t>(names.size()); }
  const CString& GetItemDescription(uint32_t index) const override { return descriptions[index]; }
  bool IsItemEnabled(uint32_t index) const override { return disabled.count(index) == 0; }
  bool IsItemAvailable(uint32_t index) const override { return hidden.count(index) == 0; }

  std::vector<std::string> names;
  std::vector<CString> descriptions;
  std::set<uint32_t> disabled;
  std::set<uint32_t> hidden;
};

// Offers the items whose index is odd, and folders whose path has no "x".
class OddFilter : public CItemFilter {
 public:
  bool Accepts(CVirtualArray&, uint32_t index) const override { return index % 2 == 1; }
  bool AcceptsName(const CString& path) const override { return path.FindChar('x') < 0; }
};

// The parent: notes the events of its children as "code".
class Dialog : public CJWindow {
 public:
  Dialog() : CJWindow(nullptr, "Dialog") {}
  void OnEvent(CJWindow* source, int code) override {
    if (code != 2) events.push_back(code);
  }
  std::vector<int> events;
};

// Notes the sounds asked for.
class SoundLog : public CVirtualArrayObserver {
 public:
  bool ReceiveMessage(CMessage& message) override {
    if (message.m_Type == CPlaySoundMessage::TypeId())
      sounds.push_back(static_cast<CPlaySoundMessage&>(message).m_SoundName.GetText());
    return false;
  }
  std::vector<std::string> sounds;
};

// Icons without files: open folder 8 x 6, closed folder 6 x 6, file 4 x 4.
class IconCatalog : public CFrameCatalog {
 public:
  IconCatalog() : CFrameCatalog(nullptr) {
    for (const char* name : {"Folder Open Icon", "Folder Closed Icon", "File Icon"}) AddEntry(name);
  }
  CObject* LoadItemFromFile(const char*, const char* fileName, CObject** out) override {
    const std::string name = fileName;
    auto* frame = new CFrame;
    if (name == "Folder Open Icon") {
      frame->Create(8, 6, 16);
    } else if (name == "Folder Closed Icon") {
      frame->Create(6, 6, 16);
    } else {
      frame->Create(4, 4, 16);
    }
    *out = frame;
    return frame;
  }
};

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpToolkitEngine();
    CJWindow::ResetGlobals();
    CJWindow::SetDefaultFont(font.get());
    font->SetBlitTypeIndex(kBlitTypeTransparentMask);
    dialog = new Dialog;
    dialog->SetRect(Rect{0, 0, 400, 300});
  }
  void TearDown() override {
    delete dialog;
    CJWindow::ResetGlobals();
  }

  // A list added to the dialog at (10, 20), `rows` rows high, 200 wide.
  CJListBox* Add(CJListBox* list, uint32_t rows) {
    dialog->AddChild(list, 0, nullptr, 0, 0, kPlaceNoGrow);
    list->SetRectXYWH(kLeft, kTop, 200, list->GetHeight());
    list->SetVisibleRows(rows);
    return list;
  }
  CJListBox* MakeFlat(NameList* names, uint32_t rows, CItemFilter* filter = nullptr, int32_t sort = 1) {
    return Add(new CJListBox(dialog, names, filter, 100, sort), rows);
  }
  CJListBox* MakeTree(CListTreeSource* source, uint32_t rows) {
    return Add(new CJListBox(dialog, source, nullptr, 100, 1), rows);
  }

  // Each row as "depth text mask" with "+" for an open and "-" for a closed
  // folder.
  static std::vector<std::string> Rows(CJListBox* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->GetRowCount(); ++i) {
      const ListRow& row = list->GetRows()[i];
      CString text;
      list->GetSource()->GetText(text, row.id);
      std::string line = std::to_string(row.depth) + " ";
      if (row.hasChildren) line += row.expanded ? "+" : "-";
      line += text.GetText();
      line += " " + std::to_string(row.lineMask);
      rows.push_back(line);
    }
    return rows;
  }
  static std::vector<std::string> Texts(CJListBox* list) {
    std::vector<std::string> texts;
    CString text;
    for (int i = 0; i < list->GetRowCount(); ++i) texts.push_back(list->GetRowText(text, i).GetText());
    return texts;
  }
  static std::string Selected(CJListBox* list) {
    CString text;
    return list->GetSelectedRow() < 0 ? "none" : list->GetSelectedText(text).GetText();
  }
  // The screen point in the middle of row n (scroll 0).
  static SPoint RowPoint(int n) { return SPoint{kLeft + 20, kTop + 3 + kRowHeight * n + 7}; }

  windowtest::FontPtr font = windowtest::MakeFixedFont(10, kGlyph);
  Dialog* dialog = nullptr;
};

// ---- Rows from sources ----

TEST_F(ListBoxTest, AFlatListShowsTheShownItemsSortedAndSizesItselfToThem) {
  NameList names({"bravo", "Delta", "alpha", "hidden one", "charlie"});
  names.hidden = {3};
  auto* list = new CJListBox(dialog, &names, nullptr, 100, 1);
  // Sorted by unsigned bytes: capitals first.
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Delta", "alpha", "bravo", "charlie"}));
  EXPECT_FALSE(list->IsTreeMode());
  // Widest text 7 x 6 = 42, + 2u + 3; one row: R + 2u + 2.
  EXPECT_EQ(list->GetWidth(), 49);
  EXPECT_EQ(list->GetHeight(), kRowHeight + 6);
  delete list;

  // The maximum width counts in fifths of the font height: 5 -> 10 pixels.
  list = new CJListBox(dialog, &names, nullptr, 5, 0);
  EXPECT_EQ(list->GetWidth(), 17);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"bravo", "Delta", "alpha", "charlie"}));
  delete list;
}

TEST_F(ListBoxTest, TheFilterKeepsALeadingNoneItemAndAsksForTheRest) {
  NameList names({"(None)", "one", "two", "three", "four"});
  OddFilter filter;
  CJListBox* list = MakeFlat(&names, 5, &filter, 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"(None)", "one", "three"}));
  names.names[0] = "zero";
  list->SetModel(&names, &filter);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"one", "three"}));
}

TEST_F(ListBoxTest, ASmallTreeOpensCompletelyWithLineMasksOnLastChildren) {
  NameList names({"Props/Crate", "Props/Barrel", "Sky/Clouds/Day", "Readme"});
  CVirtualArrayFolderTree tree(&names);
  CJListBox* list = MakeTree(&tree, 8);
  EXPECT_TRUE(list->IsTreeMode());
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"0 +Props 0", "1 Barrel 0", "1 Crate 2", "0 Readme 0", "0 +Sky 1",
                                                  "1 +Clouds 3", "2 Day 7"}));
}

TEST_F(ListBoxTest, ALargeTreeOpensOnlyRunsOfOneOrTwoRows) {
  std::vector<std::string> items;
  for (int i = 1; i <= 13; ++i) items.push_back("Big/a" + std::to_string(100 + i).substr(1));
  items.push_back("Chain/Sub/Leaf");
  items.push_back("Chain/Other");
  NameList names(items);
  CVirtualArrayFolderTree tree(&names);
  CJListBox* list = MakeTree(&tree, 8);
  // Two top-level rows: the last one opens, and so on down its chain.
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"0 -Big 0", "0 +Chain 1", "1 Other 1", "1 +Sub 3", "2 Leaf 7"}));

  list->Expand(0);
  EXPECT_EQ(list->GetRowCount(), 18);
  EXPECT_EQ(Rows(list)[13], "1 a13 2");
  list->Collapse(0);
  EXPECT_EQ(list->GetRowCount(), 5);
  // Rows that are not there or not folders change nothing.
  list->Expand(2);
  list->Expand(40);
  list->Collapse(-1);
  EXPECT_EQ(list->GetRowCount(), 5);
}

TEST_F(ListBoxTest, ARootRowShowsTheRootOpen) {
  NameList names({"b", "a"});
  CJListBox* list = MakeFlat(&names, 4);
  CVirtualArrayListModel flat(&names);
  list->Rebuild(&flat, nullptr, true);
  EXPECT_EQ(list->GetRows()[0].id, kNoListElement);
  EXPECT_EQ(list->GetRows()[0].expanded, 1);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"", "a", "b"}));
  EXPECT_EQ(Rows(list)[2], "1 b 3");
}

TEST_F(ListBoxTest, RebuildingKeepsTheSelectedItemSelectedWhenItIsStillThere) {
  NameList names({"b", "a", "c"});
  CJListBox* list = MakeFlat(&names, 3);
  list->SelectItem(0, true);  // "b", row 1
  names.names = {"b", "a", "c", "0"};
  names.descriptions.resize(4);
  list->SetModel(&names, nullptr);
  EXPECT_EQ(list->GetSelectedRow(), 2);
  EXPECT_EQ(list->GetSelectedId(), 0u);
  names.hidden = {0};
  list->SetModel(&names, nullptr);
  EXPECT_EQ(list->GetSelectedRow(), -1);
  EXPECT_TRUE(dialog->events.empty());
}

// A list's row memory handed to the next list: that list writes its rows
// there (no new memory), shows them as any list does, and the list that
// handed it out is left without rows.
TEST_F(ListBoxTest, RowMemoryHandedToAnotherListHoldsItsRows) {
  NameList names({"b", "a", "c"});
  CJListBox* first = MakeFlat(&names, 3);
  std::vector<ListRow> memory = first->TakeRowStorage();
  EXPECT_EQ(first->GetRowCount(), 0);
  EXPECT_EQ(first->GetSelectedRow(), -1);
  memory.reserve(100);
  const ListRow* held = memory.data();

  CJListBox* second = MakeFlat(&names, 3);
  CJListBox* fresh = MakeFlat(&names, 3);
  fresh->TakeRowStorage();
  fresh->AdoptRowStorage(std::move(memory));
  CVirtualArrayListModel flat(&names);
  fresh->Rebuild(&flat, nullptr, false);
  EXPECT_EQ(fresh->GetRows().data(), held) << "the rows written where the memory was";
  EXPECT_EQ(Texts(fresh), Texts(second));
  EXPECT_GE(fresh->GetRows().capacity(), 100u);

  // Smaller memory is not taken, nor any while the list has rows.
  std::vector<ListRow> small;
  small.reserve(1);
  fresh->AdoptRowStorage(std::move(small));
  EXPECT_EQ(fresh->GetRows().data(), held);
}

// ---- Selection by keys ----

struct KeyCase {
  const char* name;
  int start;
  std::set<uint32_t> disabled;
  int key;
  int expected;
};

TEST_F(ListBoxTest, MovingKeysSkipUnselectableRowsAndClearWhenNoneIsLeft) {
  using namespace windowkeys;
  const KeyCase cases[] = {
      {"Home", 4, {0}, kHome, 1},
      {"End", 1, {5}, kEnd, 4},
      {"Up over a disabled row", 3, {2}, kUp, 1},
      {"Up without a selection", -1, {0}, kUp, 1},
      {"Up on the first row", 0, {}, kUp, 0},
      {"Up with nothing above", 2, {0, 1}, kUp, -1},
      {"Down over a disabled row", 1, {2}, kDown, 3},
      {"Down on the last row", 5, {}, kDown, 5},
      {"Down without a selection", -1, {}, kDown, 0},
      {"Page Up", 5, {}, kPageUp, 2},
      {"Page Up onto a disabled row", 5, {2}, kPageUp, 3},
      {"Page Up near the top", 1, {}, kPageUp, 0},
      {"Page Down", 0, {}, kPageDown, 3},
      {"Page Down onto a disabled row", 0, {3}, kPageDown, 2},
      {"Page Down past the end", 4, {}, kPageDown, 5},
      {"Page Down with nothing below", 1, {2, 3, 4, 5}, kPageDown, -1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    NameList names({"r0", "r1", "r2", "r3", "r4", "r5"});
    CJListBox* list = MakeFlat(&names, 3);
    list->SelectRow(c.start, true);
    names.disabled = c.disabled;
    dialog->events.clear();
    EXPECT_TRUE(list->OnKey(c.key));
    EXPECT_EQ(list->GetSelectedRow(), c.expected);
    EXPECT_EQ(dialog->events, c.expected == c.start ? std::vector<int>{} : std::vector<int>{1});
    delete list;
  }
}

TEST_F(ListBoxTest, AnUnselectableRowIsRefused) {
  NameList names({"a", "b"});
  names.disabled = {1};
  CJListBox* list = MakeFlat(&names, 2);
  list->SelectRow(0, false);
  list->SelectRow(1, false);
  EXPECT_EQ(list->GetSelectedRow(), 0);
  EXPECT_EQ(dialog->events, std::vector<int>{1});
}

TEST_F(ListBoxTest, TreeKeysOpenAndCloseFoldersAndWalkToTheParent) {
  NameList names({"A/x", "A/y", "B/z", "B/w", "C"});
  CVirtualArrayFolderTree tree(&names);
  CJListBox* list = MakeTree(&tree, 8);
  EXPECT_EQ(list->GetRowCount(), 7);
  list->SelectRow(5, true);  // "z" under B
  EXPECT_TRUE(list->OnKey(windowkeys::kLeft));
  EXPECT_EQ(Selected(list), "B");
  EXPECT_TRUE(list->OnKey(windowkeys::kLeft));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"0 +A 0", "1 x 0", "1 y 2", "0 -B 0", "0 C 1"}));
  EXPECT_EQ(Selected(list), "B");
  list->OnKey('+');
  EXPECT_EQ(list->GetRowCount(), 7);
  list->OnKey('/');
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"0 -A 0", "0 -B 0", "0 C 1"}));
  list->OnKey('*');
  EXPECT_EQ(list->GetRowCount(), 7);
  // Closing a folder that holds the selection selects the folder.
  list->SelectRow(2, false);
  list->Collapse(0);
  EXPECT_EQ(Selected(list), "A");
}

// ---- Type-ahead ----

class ListBoxTypingTest : public ListBoxTest {
 protected:
  void Type(const char* text) {
    for (const char* c = text; *c != 0; ++c) list->OnKey(*c);
  }
  NameList names{{"Apple", "Banana", "abacus", "Cab", "Folder/nested"}};
  CJListBox* list = nullptr;
  SoundLog sounds;
};

TEST_F(ListBoxTypingTest, TypedTextFindsRowsStartingWithItThenRowsHoldingIt) {
  list = MakeFlat(&names, 5);
  Type("a");
  EXPECT_EQ(Selected(list), "Apple");
  Type("b");
  EXPECT_EQ(Selected(list), "abacus");
  EXPECT_EQ(std::string(list->GetSearchText().GetText()), "ab");
  // A pause of three seconds starts a new search.
  platform::AdvanceFakeClock(3000);
  Type("b");
  EXPECT_EQ(Selected(list), "Banana");
  // Nothing starts with "an": the first row holding it, and where.
  platform::AdvanceFakeClock(3000);
  Type("an");
  EXPECT_EQ(Selected(list), "Banana");
  EXPECT_EQ(list->GetMatchPosition(), 1);
  EXPECT_TRUE(sounds.sounds.empty());
  // A character that finds nothing is dropped with the error sound.
  Type("q");
  EXPECT_EQ(std::string(list->GetSearchText().GetText()), "an");
  EXPECT_EQ(sounds.sounds, std::vector<std::string>{"Player Error.wav"});
  EXPECT_TRUE(list->OnKey(windowkeys::kBackspace));
  EXPECT_EQ(std::string(list->GetSearchText().GetText()), "a");
  // Keys outside the printable range end the search and are not taken.
  EXPECT_FALSE(list->OnKey(windowkeys::kEnter));
  EXPECT_TRUE(list->GetSearchText().IsEmpty());
  EXPECT_FALSE(list->OnKey(windowkeys::kBackspace));
  // A first character that finds nothing stays, silently.
  Type("z");
  EXPECT_EQ(std::string(list->GetSearchText().GetText()), "z");
  EXPECT_EQ(sounds.sounds.size(), 1u);
  // Every move ends the search.
  list->OnKey(windowkeys::kHome);
  EXPECT_TRUE(list->GetSearchText().IsEmpty());
}

TEST_F(ListBoxTypingTest, SlashCompletesTheSearchToTheFolderOfTheSelectedRow) {
  list = MakeFlat(&names, 5);
  Type("fo");
  EXPECT_EQ(Selected(list), "Folder/nested");
  Type("/");
  EXPECT_EQ(std::string(list->GetSearchText().GetText()), "Folder/");
}

TEST_F(ListBoxTypingTest, AnItemInAClosedFolderIsFoundByNameAndRevealed) {
  std::vector<std::string> items;
  for (int i = 1; i <= 14; ++i) items.push_back("Big/a" + std::to_string(100 + i).substr(1));
  items.push_back("Small/b1");
  items.push_back("Other/c1");
  items.push_back("Other/c2");
  NameList many(items);
  CVirtualArrayFolderTree tree(&many);
  list = MakeTree(&tree, 8);
  EXPECT_EQ(list->GetRowCount(), 3);
  Type("a07");
  EXPECT_EQ(Selected(list), "a07");
  EXPECT_EQ(list->GetSelectedId(), 6u);
  EXPECT_EQ(list->GetRows()[0].expanded, 1);
  // Tab goes on to the next item holding the text, wrapping round.
  platform::AdvanceFakeClock(3000);
  Type("c");
  EXPECT_EQ(list->GetSelectedId(), 15u);
  EXPECT_TRUE(list->OnKey(windowkeys::kTab));
  EXPECT_EQ(list->GetSelectedId(), 16u);
  EXPECT_TRUE(list->OnKey(windowkeys::kTab));
  EXPECT_EQ(list->GetSelectedId(), 15u);
}

// ---- Mouse ----

TEST_F(ListBoxTest, PressingAndDraggingSelectsAndADoubleClickOpensAndActivates) {
  NameList names({"A/x", "A/y", "C"});
  CVirtualArrayFolderTree tree(&names);
  CJListBox* list = MakeTree(&tree, 5);
  EXPECT_TRUE(dialog->OnMouseDown(0, RowPoint(1)));
  EXPECT_EQ(Selected(list), "x");
  const CSequence* cursor = nullptr;
  dialog->OnMouseMove(RowPoint(3), SPoint{0, 28}, &cursor);
  EXPECT_EQ(Selected(list), "C");
  dialog->OnMouseUp(0, RowPoint(3));
  EXPECT_EQ(dialog->events, (std::vector<int>{1, 1}));

  bool alsoPress = false;
  EXPECT_TRUE(dialog->OnDoubleClick(0, RowPoint(0), &alsoPress));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"0 -A 0", "0 C 1"}));
  EXPECT_EQ(dialog->events.back(), 0);
  EXPECT_TRUE(dialog->OnDoubleClick(0, RowPoint(0), &alsoPress));
  EXPECT_EQ(list->GetRowCount(), 4);
  EXPECT_EQ(dialog->events, (std::vector<int>{1, 1, 0, 0}));
}

TEST_F(ListBoxTest, AOneRowListKeepsItsRowUnderThePointerAndTurnsTheWheelIntoKeys) {
  NameList names({"a", "b", "c"});
  CJListBox* list = MakeFlat(&names, 1);
  list->SelectRow(0, true);
  dialog->OnMouseDown(0, SPoint{kLeft + 5, kTop + 30});
  EXPECT_EQ(list->GetSelectedRow(), 0);
  dialog->OnMouseUp(0, SPoint{kLeft + 5, kTop + 30});
  EXPECT_TRUE(list->OnMouseWheel(-1, RowPoint(0)));
  EXPECT_EQ(list->GetSelectedRow(), 1);
  EXPECT_TRUE(list->OnMouseWheel(1, RowPoint(0)));
  EXPECT_EQ(list->GetSelectedRow(), 0);
  // One visible row: the scroll follows the selection at once.
  list->SelectRow(2, true);
  EXPECT_EQ(list->GetScroll(), 2 * kRowHeight);
}

// ---- Scrolling and the scroll bar ----

class ListBoxDrawTest : public ListBoxTest {
 protected:
  std::vector<std::string> Draw() {
    target.bounds = Rect{0, 0, 400, 300};
    target.calls.clear();
    target.blitOpacities.clear();
    proxy.SetTarget(&target);
    proxy.SetOffset(0, 0);
    Rect all{0, 0, 400, 300};
    proxy.SetClipRect(&all);
    dialog->Draw(&proxy);
    return target.calls;
  }
  static std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& start,
                                           const std::string& end = "") {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(start, 0) == 0 &&
          (end.empty() || (call.size() >= end.size() && call.compare(call.size() - end.size(), end.size(), end) == 0)))
        found.push_back(call);
    return found;
  }
  // The left x of the first glyph blit on screen row y, -1 when none.
  static int FirstGlyphX(const std::vector<std::string>& calls, int32_t y) {
    for (const std::string& call : calls) {
      Rect s, t;
      if (std::sscanf(call.c_str(), "Blit (%d,%d,%d,%d) (%d,%d,%d,%d)", &s.left, &s.top, &s.right, &s.bottom, &t.left,
                      &t.top, &t.right, &t.bottom) == 8 &&
          s.Width() == kGlyph && s.Height() == 1 && t.top == y)
        return t.left;
    }
    return -1;
  }

  CCallLogFrame target;
  COffsetClippedProxyFrame proxy;
};

TEST_F(ListBoxDrawTest, SelectingARowBelowGlidesItIntoViewAndTheBarFollows) {
  NameList names({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"});
  CJListBox* list = MakeFlat(&names, 4);
  // 4 rows: 4 x 14 + 6 high; the bar sits inside the right edge.
  EXPECT_EQ(list->GetHeight(), 62);
  EXPECT_EQ(list->GetWidth(), 200);
  CJScrollBar* bar = list->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetRect(), (Rect{185, 0, 200, 62}));
  EXPECT_EQ(bar->GetMaximum(), 6.0f * kRowHeight);
  EXPECT_EQ(bar->GetLineStep(), float(kRowHeight));

  list->SelectRow(9, true);
  // Row 9 ends at 140; the client height is 56.
  EXPECT_EQ(list->GetTargetScroll(), 84);
  std::vector<int32_t> steps;
  for (int i = 0; i < 5; ++i) {
    Draw();
    steps.push_back(list->GetScroll());
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{70, 74, 78, 82, 84}));
  EXPECT_EQ(bar->GetValue(), 84.0f);
  list->SelectRow(1, true);
  EXPECT_EQ(list->GetTargetScroll(), kRowHeight);

  // The wheel moves the target a row per notch, within the range.
  list->OnMouseWheel(5, RowPoint(0));
  EXPECT_EQ(list->GetTargetScroll(), 0);
  list->OnMouseWheel(-2, RowPoint(0));
  EXPECT_EQ(list->GetTargetScroll(), 2 * kRowHeight);
  // Moving the bar scrolls the list at once.
  bar->SetValue(30.0f, false);
  EXPECT_EQ(list->GetScroll(), 30);
  EXPECT_EQ(list->GetTargetScroll(), 30);
  EXPECT_TRUE(dialog->events.empty());
}

TEST_F(ListBoxDrawTest, TheBarGoesOnceTheRowsFitAndComesBackWithTheHeight) {
  std::vector<std::string> items;
  for (int i = 1; i <= 13; ++i) items.push_back("Big/a" + std::to_string(100 + i).substr(1));
  items.push_back("Small/b1");
  items.push_back("Small/b2");
  NameList names(items);
  CVirtualArrayFolderTree tree(&names);
  CJListBox* list = MakeTree(&tree, 5);
  EXPECT_EQ(list->GetScrollBar(), nullptr);
  list->Expand(0);
  ASSERT_NE(list->GetScrollBar(), nullptr);
  list->SelectRow(12, true);
  list->Collapse(0);
  EXPECT_EQ(list->GetScrollBar(), nullptr);
  EXPECT_EQ(list->GetTargetScroll(), 0);
  EXPECT_EQ(list->GetVisibleRows(), 4u);
  EXPECT_EQ(list->GetWidth(), 200);

  // Resizing: fitting rows follow the height, and the bar its edges.
  list->Expand(0);
  list->SetRectXYWH(kLeft, kTop, 150, 6 + 3 * kRowHeight);
  EXPECT_EQ(list->GetFittingRows(), 3u);
  EXPECT_EQ(list->GetScrollBar()->GetRect(), (Rect{135, 0, 150, 48}));
}

// ---- Header ----

TEST_F(ListBoxDrawTest, AHeaderSortsByItsColumnAndPlacesTheCells) {
  NameList names({"Ann\t10", "Bob\t9", "Cy\t100"});
  auto* header = new CJHeader(dialog);
  dialog->AddChild(header, 0, nullptr, 0, 0, kPlaceNoGrow);
  header->SetRectXYWH(kLeft, 0, 200, 15);
  header->AddColumn("Name", 100, nullptr, kJustifyLeft, 1, 0);
  header->AddColumn("Score", 100, nullptr, kJustifyRight, 0, 0);
  CJListBox* list = MakeFlat(&names, 3);
  list->AttachHeader(header);
  list->SelectRow(0, true);
  list->SortAllRows();
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Ann\t10", "Bob\t9", "Cy\t100"}));

  auto click = [&](int32_t x) {
    dialog->OnMouseDown(0, SPoint{kLeft + x, 5});
    dialog->OnMouseUp(0, SPoint{kLeft + x, 5});
  };
  click(150);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Bob\t9", "Ann\t10", "Cy\t100"}));
  EXPECT_EQ(Selected(list), "Ann\t10");
  click(150);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Cy\t100", "Ann\t10", "Bob\t9"}));
  EXPECT_EQ(list->GetSelectedRow(), 1);

  // Cells: "Cy" from the column's left + 3, "100" ending 3 before the
  // column's right edge (own x 200 - 3 - 18 = 179).
  const std::vector<std::string> calls = Draw();
  const int32_t rowY = kTop + 3 + 2;
  EXPECT_EQ(FirstGlyphX(calls, rowY), kLeft + 3);
  int rightmost = -1;
  for (const std::string& call : calls) {
    Rect s, t;
    if (std::sscanf(call.c_str(), "Blit (%d,%d,%d,%d) (%d,%d,%d,%d)", &s.left, &s.top, &s.right, &s.bottom, &t.left,
                    &t.top, &t.right, &t.bottom) == 8 &&
        t.top == rowY && t.left >= kLeft + 100)
      rightmost = std::max(rightmost, static_cast<int>(t.right));
  }
  EXPECT_EQ(rightmost, kLeft + 197);
}

// ---- Drawing ----

TEST_F(ListBoxDrawTest, TreeRowsDrawIconsIndentedTextAndConnectors) {
  IconCatalog icons;
  CJWindow::SetWindowCatalogs(&icons, nullptr);
  NameList names({"A/x", "A/y", "B"});
  CVirtualArrayFolderTree tree(&names);
  CJListBox* list = MakeTree(&tree, 4);
  list->SelectRow(2, true);  // "y"
  ASSERT_EQ(list->GetRowCount(), 4);
  const std::vector<std::string> calls = Draw();

  // W = 8, I = 8: row n's text at x = 3 + 8 + 8 x depth, y = top + 2.
  EXPECT_EQ(FirstGlyphX(calls, kTop + 3 + 2), kLeft + 11);
  EXPECT_EQ(FirstGlyphX(calls, kTop + 17 + 2), kLeft + 19);
  EXPECT_EQ(FirstGlyphX(calls, kTop + 45 + 2), kLeft + 11);

  // Icons centred on (3 + 8 x depth + 4, top + 7).
  EXPECT_EQ(Matching(calls, "Blit (0,0,8,6)"), (std::vector<std::string>{"Blit (0,0,8,6) (13,27,21,33)"}));
  EXPECT_EQ(Matching(calls, "Blit (0,0,4,4)"),
            (std::vector<std::string>{"Blit (0,0,4,4) (23,42,27,46)", "Blit (0,0,4,4) (23,56,27,60)",
                                      "Blit (0,0,4,4) (15,70,19,74)"}));

  // "x" is a middle child, "y" the last one; the top level has no lines.
  EXPECT_EQ(Matching(calls, "DrawLine", "rgba(186,186,186,255)"),
            (std::vector<std::string>{
                "DrawLine 17,37-17,50 rgba(186,186,186,255)", "DrawLine 17,44-20,44 rgba(186,186,186,255)",
                "DrawLine 17,51-17,58 rgba(186,186,186,255)", "DrawLine 17,58-20,58 rgba(186,186,186,255)"}));
  // The selection bar spans the row inside the bevel.
  EXPECT_EQ(Matching(calls, "FillRect", "rgba(101,91,85,255)"),
            (std::vector<std::string>{"FillRect (13,51,207,65) rgba(101,91,85,255)"}));
}

TEST_F(ListBoxDrawTest, ADepthOffsetDrawsTheTopLevelsLinesAndFirstChildrenCanHaveTheirOwn) {
  NameList names({"A/x", "A/y", "B"});
  CVirtualArrayFolderTree tree(&names);
  CJListBox* list = MakeTree(&tree, 4);
  list->SetDepthOffset(1);
  list->SetFirstChildConnectors(true);
  // Columns at 3 + 8 x level: A and B on level 0, x and y on level 1 with
  // the continuation of level 0 beside them; x follows a shallower row.
  const std::string line = "rgba(186,186,186,255)";
  EXPECT_EQ(Matching(Draw(), "DrawLine", line),
            (std::vector<std::string>{
                "DrawLine 17,23-17,36 " + line, "DrawLine 17,30-20,30 " + line,  // A: middle
                "DrawLine 17,37-17,51 " + line,                                  // x: level 0 goes on
                "DrawLine 25,44-25,50 " + line, "DrawLine 25,44-28,44 " + line,  // x: first child
                "DrawLine 17,51-17,65 " + line,                                  // y: level 0 goes on
                "DrawLine 25,51-25,58 " + line, "DrawLine 25,58-28,58 " + line,  // y: last child
                "DrawLine 17,65-17,72 " + line, "DrawLine 17,72-20,72 " + line,  // B: last
            }));
}

TEST_F(ListBoxDrawTest, UnselectableRowsAreDrawnAtHalfOpacityAndDisabledListsFaded) {
  NameList names({"a", "b"});
  names.disabled = {1};
  CJListBox* list = MakeFlat(&names, 2);
  Draw();
  ASSERT_EQ(target.blitOpacities.size(), 2u);
  EXPECT_EQ(target.blitOpacities[0], 1.0f);
  EXPECT_EQ(target.blitOpacities[1], 0.5f);
  EXPECT_EQ(GetBlitTypeList().GetValue(kBlitTypeTransparentMask)->GetOpacity(), 1.0f);

  list->SetDimmed(true);
  Draw();
  EXPECT_EQ(target.blitOpacities[0], 0.4f);
  EXPECT_EQ(GetBlitTypeList().GetValue(kBlitTypeTransparentMask)->GetOpacity(), 1.0f);
  EXPECT_EQ(GetBlitTypeList().GetValue(kBlitTypeBlendBlackBias)->GetOpacity(), 1.0f);
}

TEST_F(ListBoxDrawTest, AOneRowListDrawsNoSelectionBarUnlessItHasOneRow) {
  NameList names({"a", "b"});
  CJListBox* list = MakeFlat(&names, 1);
  list->SelectRow(0, true);
  EXPECT_TRUE(Matching(Draw(), "FillRect", "rgba(101,91,85,255)").empty());
  names.names = {"a"};
  list->SetModel(&names, nullptr);
  list->SelectRow(0, true);
  EXPECT_EQ(Matching(Draw(), "FillRect", "rgba(101,91,85,255)").size(), 1u);
}

TEST_F(ListBoxDrawTest, TheTypedMatchIsHighlightedUntilTheSearchRunsOut) {
  NameList names({"Banana", "Cherry"});
  CJListBox* list = MakeFlat(&names, 2);
  list->OnKey('a');
  list->OnKey('n');
  ASSERT_EQ(Selected(list), "Banana");
  // "an" from after "B": x 3 + 6 to 3 + 6 + 12 of row 0.
  const std::string highlight = "rgba(63,154,255,255)";
  EXPECT_EQ(Matching(Draw(), "FillRect", highlight),
            (std::vector<std::string>{"FillRect (19,23,31,37) rgba(63,154,255,255)"}));
  platform::AdvanceFakeClock(2500);
  EXPECT_TRUE(Matching(Draw(), "FillRect", highlight).empty());
  EXPECT_TRUE(list->GetSearchText().IsEmpty());
}

TEST_F(ListBoxDrawTest, AnEditDisplayShowsABlinkingCaretAfterTheMatch) {
  NameList names({"Banana", "Cherry"});
  CJListBox* list = MakeFlat(&names, 1);
  list->SetEditDisplay(true);
  list->SetFocus(true);
  while ((platform::GetTickCount() & 256) == 0) platform::AdvanceFakeClock(16);
  list->OnKey('c');
  list->OnKey('h');
  ASSERT_EQ(list->GetScroll(), kRowHeight);
  const std::string highlight = "rgba(63,154,255,255)";
  std::vector<std::string> calls = Draw();
  // No selection bar in a one-row list of two rows; the match and the caret.
  EXPECT_TRUE(Matching(calls, "FillRect", "rgba(101,91,85,255)").empty());
  EXPECT_EQ(Matching(calls, "FillRect", highlight),
            (std::vector<std::string>{"FillRect (13,23,25,37) rgba(63,154,255,255)"}));
  EXPECT_EQ(Matching(calls, "DrawLine", highlight),
            (std::vector<std::string>{"DrawLine 25,21-25,38 rgba(63,154,255,255)"}));
  while ((platform::GetTickCount() & 256) != 0) platform::AdvanceFakeClock(16);
  EXPECT_TRUE(Matching(Draw(), "DrawLine", highlight).empty());
}

TEST_F(ListBoxDrawTest, AListShrunkToOneRowKeepsItsScrollWhenTheBarGoes) {
  NameList names({"r0", "r1", "r2", "r3", "r4", "r5"});
  CJListBox* list = MakeFlat(&names, 3);
  ASSERT_NE(list->GetScrollBar(), nullptr);
  list->SelectRow(4, true);
  for (int i = 0; i < 5; ++i) Draw();
  ASSERT_EQ(list->GetScroll(), 2 * kRowHeight);
  // A one-row list needs no bar but still scrolls: row 2 stays on show.
  list->SetVisibleRows(1);
  EXPECT_EQ(list->GetScrollBar(), nullptr);
  EXPECT_EQ(list->GetScroll(), 2 * kRowHeight);
  EXPECT_EQ(list->GetTargetScroll(), 2 * kRowHeight);
  list->OnKey(windowkeys::kDown);
  EXPECT_EQ(list->GetScroll(), 5 * kRowHeight);
}

// ---- Tooltips ----

class ListBoxToolTipTest : public ListBoxTest {
 protected:
  void SetUp() override {
    ListBoxTest::SetUp();
    // Earlier tests may leave the mouse with a cursor of a catalog that is
    // gone; the tooltip measures the cursor.
    GetMouse().SetCursorSequence(nullptr, true, false);
    target.bounds = Rect{0, 0, 640, 480};
    screen = new CScreenWindow(&target, font.get());
    screen->AddChild(dialog, 0, nullptr, 0, 0, kPlaceNoGrow);
  }
  void TearDown() override {
    delete screen;
    dialog = nullptr;
    CJWindow::ResetGlobals();
  }
  std::string Tip() { return screen->GetToolTipText().GetText(); }

  CCallLogFrame target;
  CScreenWindow* screen = nullptr;
};

TEST_F(ListBoxToolTipTest, CutOffTextsAndDescriptionsShowAsTooltips) {
  // 30 glyphs = 180 pixels, more than 150 - 2u - 2 once narrowed.
  NameList names({"short", std::string(30, 'w'), "described"});
  names.descriptions[2] = CString("About it");
  CJListBox* list = MakeFlat(&names, 3);
  ASSERT_EQ(Texts(list)[2], std::string(30, 'w'));
  list->SetWidth(150);
  EXPECT_TRUE(list->UpdateToolTip(RowPoint(2)));
  EXPECT_EQ(Tip(), std::string(30, 'w'));
  EXPECT_TRUE(list->UpdateToolTip(RowPoint(0)));
  EXPECT_EQ(Tip(), "About it");
  // Nothing to show: the request goes up and the tooltip goes.
  list->UpdateToolTip(RowPoint(1));
  EXPECT_EQ(Tip(), "");
  list->SetToolTips(false);
  list->UpdateToolTip(RowPoint(2));
  EXPECT_EQ(Tip(), "");
}

}  // namespace
