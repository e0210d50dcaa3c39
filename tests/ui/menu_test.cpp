// Menus: opening drop-downs and sub-menus with the mouse and the keyboard,
// where they open, choosing commands and closing the chain, Escape,
// accelerators reaching closed sub-menus, enabled states from the
// commands' queries, separators and context menus.
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "blit/blit_types.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/proxies/proxy_frame.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/callback_kinds.h"
#include "ui/skin_catalog.h"
#include "ui/window/window.h"
#include "ui/window/window_globals.h"

namespace {

constexpr int kFontHeight = 10;  // bevel size of the entries: 10 / 5 x 2 = 4
constexpr int kGlyphWidth = 6;
constexpr int kLeft = 0;

// A command that notes each run in a log; its query, when given, answers
// what the flag says. It notes its deletion too.
class CLoggedCommand : public CCallback {
 public:
  CLoggedCommand(std::vector<std::string>* log, std::string name, const bool* enabled = nullptr)
      : m_Log(log), m_Name(std::move(name)), m_Enabled(enabled) {}
  ~CLoggedCommand() override { m_Log->push_back("deleted " + m_Name); }
  void Invoke() override { m_Log->push_back(m_Name); }
  bool IsEnabled() override { return m_Enabled == nullptr || *m_Enabled; }
  bool HasEnabledQuery() override { return m_Enabled != nullptr; }

 private:
  std::vector<std::string>* m_Log;
  std::string m_Name;
  const bool* m_Enabled;
};

// A popup that notes its deletion.
class CNotedPopup : public CJPopupMenu {
 public:
  CNotedPopup(CJWindow* parent, bool* deleted) : CJPopupMenu(parent), m_Deleted(deleted) {}
  ~CNotedPopup() override { *m_Deleted = true; }

 private:
  bool* m_Deleted;
};

SPoint Centre(CJWindow* window) {
  const Rect& r = window->GetAbsoluteRect();
  return SPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A 640 x 480 focused root holding a window with a menu bar:
//   &File: Open, &Save As, separator, &Recent > (One, Two)
//   Edit: Undo (enabled while `undoEnabled`)
class Menus : public testing::Test {
 protected:
  void SetUp() override {
    CJWindow::ResetGlobals();
    windowglobals::ResetInput();
    GetKeyboard().Reset();
    CJWindow::SetDefaultFont(font.get());
    root = new CJWindow(nullptr, "root");
    root->SetRect(Rect{0, 0, 640, 480});
  }
  void TearDown() override {
    delete root;
    CJWindow::ResetGlobals();
    windowglobals::ResetInput();
  }

  // The host window at (x, y) with the bar; the root and everything on it
  // focused.
  void BuildBar(int32_t x, int32_t y) {
    host = new CJWindow(nullptr, "host");
    host->SetRect(Rect{x, y, x + 200, y + 100});
    root->AddChild(host, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
    bar = new CJMenuBar(host);
    host->AddChild(bar, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);

    file = new CJMenuItem(bar, "&File", nullptr, 0);
    bar->AddItem(file);
    fileMenu = new CJPopupMenu(bar);
    open = Item(fileMenu, "Open");
    save = Item(fileMenu, "&Save As");
    fileMenu->AddSeparator();
    recent = Item(fileMenu, "&Recent");
    recentMenu = new CJPopupMenu(fileMenu);
    one = Item(recentMenu, "One");
    two = Item(recentMenu, "Two");
    recent->SetSubMenu(recentMenu, true);
    file->SetSubMenu(fileMenu, false);

    edit = new CJMenuItem(bar, "Edit", nullptr, 0);
    bar->AddItem(edit);
    editMenu = new CJPopupMenu(bar);
    undo = new CJMenuItem(editMenu, "Undo", new CLoggedCommand(&log, "Undo", &undoEnabled), 0);
    editMenu->AddItem(undo);
    edit->SetSubMenu(editMenu, false);

    root->SetFocus(true);
  }

  CJMenuItem* Item(CJMenu* menu, const char* text) {
    auto* item = new CJMenuItem(menu, text, new CLoggedCommand(&log, text), 0);
    menu->AddItem(item);
    return item;
  }

  void Move(SPoint point) {
    const CSequence* cursor = nullptr;
    root->OnMouseMove(point, SPoint{}, &cursor);
  }
  // Points at the window, presses and releases on it.
  void Click(CJWindow* window, int button = kLeft) {
    const SPoint point = Centre(window);
    Move(point);
    root->OnMouseDown(button, point);
    root->OnMouseUp(button, point);
  }
  // The root's children, front to back, by their texts ("Menu" for menus).
  std::string Order() const {
    std::string order;
    for (CJWindow* w = root->GetFirstChild(); w != nullptr; w = w->GetNextSibling()) {
      if (!order.empty()) order += ' ';
      order += w == fileMenu     ? "file-menu"
               : w == recentMenu ? "recent-menu"
               : w == editMenu   ? "edit-menu"
                                 : w->GetText();
    }
    return order;
  }
  std::vector<std::string> TakeLog() {
    std::vector<std::string> taken;
    taken.swap(log);
    return taken;
  }

  windowtest::FontPtr font = windowtest::MakeFixedFont(kFontHeight, kGlyphWidth);
  std::vector<std::string> log;
  bool undoEnabled = true;
  CJWindow* root = nullptr;
  CJWindow* host = nullptr;
  CJMenuBar* bar = nullptr;
  CJMenuItem *file = nullptr, *edit = nullptr, *open = nullptr, *save = nullptr, *recent = nullptr;
  CJMenuItem *one = nullptr, *two = nullptr, *undo = nullptr;
  CJPopupMenu *fileMenu = nullptr, *recentMenu = nullptr, *editMenu = nullptr;
};

using Log = std::vector<std::string>;

// ---- Building ----

// Items are their text plus the bevel on each side; the bar lines them up
// from its margin, the popup stacks them and makes them equally wide.
TEST_F(Menus, EntriesAreSizedToTheirTextsAndLaidOutByTheirMenu) {
  BuildBar(0, 0);
  EXPECT_EQ(file->GetRect(), (Rect{2, 2, 2 + 4 * kGlyphWidth + 8, 2 + kFontHeight + 8}));
  EXPECT_EQ(edit->GetRect(), (Rect{34, 2, 34 + 32, 20}));
  EXPECT_GE(bar->GetWidth(), 34 + 32 + 2);
  EXPECT_EQ(bar->GetText(), std::string("Menu"));
  EXPECT_EQ(bar->GetBevelSize(), 0);

  const int32_t widest = 7 * kGlyphWidth + 8;  // "Save As"
  int32_t top = 2;
  for (CJWindow* w = fileMenu->GetFirstChild(); w != nullptr; w = w->GetNextSibling()) {
    EXPECT_EQ(w->GetRect().left, 2) << w->GetText();
    EXPECT_EQ(w->GetRect().top, top) << w->GetText();
    EXPECT_EQ(w->GetWidth(), widest) << w->GetText();
    top += w->GetHeight();
  }
  EXPECT_EQ(recent->GetTextString().GetText(), std::string("Recent"));
  EXPECT_TRUE(recent->HasArrow());
  EXPECT_FALSE(file->HasArrow());
  EXPECT_TRUE(fileMenu->IsModal());
}

TEST_F(Menus, ASeparatorNeverStartsAMenuNorFollowsAnother) {
  auto* menu = new CJPopupMenu(nullptr);
  root->AddChild(menu, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  menu->AddSeparator();
  EXPECT_FALSE(menu->HasChildren());

  menu->AddItem(new CJMenuItem(menu, "Wide item", nullptr, 0));
  menu->AddSeparator();
  menu->AddSeparator();
  int separators = 0;
  for (CJWindow* w = menu->GetFirstChild(); w != nullptr; w = w->GetNextSibling()) {
    auto* entry = dynamic_cast<CJMenuEntry*>(w);
    ASSERT_NE(entry, nullptr);
    if (!entry->IsSeparator()) continue;
    ++separators;
    EXPECT_EQ(w->GetHeight(), 4);
    EXPECT_EQ(w->GetWidth(), menu->GetFirstChild()->GetWidth());  // spans the menu
    EXPECT_FALSE(w->IsEnabled());
    EXPECT_FALSE(w->IsTabStop());
  }
  EXPECT_EQ(separators, 1);
}

// A shortcut key whose letter is missing from the text is appended by name
// and the entry grows with the text.
TEST_F(Menus, AShortcutKeyIsShownInTheTextAndTheEntryGrowsWithIt) {
  CJMenuItem item(nullptr, "Erase", nullptr, windowkeys::kDelete);
  EXPECT_EQ(std::string(item.GetText()), "Erase (Delete)");
  EXPECT_EQ(item.GetWidth(), 14 * kGlyphWidth + 8);
  EXPECT_EQ(item.GetAcceleratorKey(), static_cast<char>(windowkeys::kDelete));

  CJMenuItem plain(nullptr, "Paste", nullptr, 'a');
  EXPECT_EQ(std::string(plain.GetText()), "Paste");
  EXPECT_EQ(plain.GetAcceleratorKey(), 'A');
}

// ---- Opening with the mouse ----

TEST_F(Menus, PressingABarEntryOpensItsDropDownBelowItAndTheReleaseLeavesItOpen) {
  BuildBar(0, 0);
  Click(file);
  EXPECT_EQ(Order(), "file-menu host");
  EXPECT_EQ(file->GetOpenSubMenu(), fileMenu);
  EXPECT_EQ(file->GetClosedSubMenu(), nullptr);
  EXPECT_EQ(fileMenu->GetOwnerEntry(), file);
  EXPECT_EQ(fileMenu->GetRect().left, file->GetAbsoluteRect().left);
  EXPECT_EQ(fileMenu->GetRect().top, file->GetAbsoluteRect().bottom);
  EXPECT_TRUE(fileMenu->HasFocus());
  EXPECT_TRUE(open->HasFocus());
  EXPECT_FALSE(file->HasFocus());
  EXPECT_TRUE(TakeLog().empty());  // no command ran
}

TEST_F(Menus, ChoosingACommandInASecondLevelPopupRunsItOnceAndClosesBothPopupsButNotTheBar) {
  BuildBar(0, 0);
  Click(file);
  Click(recent);
  EXPECT_EQ(Order(), "recent-menu file-menu host");
  EXPECT_EQ(recentMenu->GetRect().left, recent->GetAbsoluteRect().right);  // to the right of the entry
  EXPECT_EQ(recentMenu->GetRect().top, recent->GetAbsoluteRect().top);

  Click(two);
  EXPECT_EQ(TakeLog(), Log{"Two"});
  EXPECT_EQ(Order(), "host");
  EXPECT_EQ(fileMenu->GetParent(), nullptr);
  EXPECT_EQ(recentMenu->GetParent(), nullptr);
  EXPECT_EQ(file->GetClosedSubMenu(), fileMenu);
  EXPECT_EQ(recent->GetClosedSubMenu(), recentMenu);
  EXPECT_EQ(file->GetOpenSubMenu(), nullptr);
  EXPECT_EQ(bar->GetParent(), host);
  EXPECT_TRUE(host->HasFocus());

  // The same windows open again.
  Click(file);
  EXPECT_EQ(file->GetOpenSubMenu(), fileMenu);
  EXPECT_TRUE(fileMenu->IsVisible());
  Click(recent);
  EXPECT_EQ(recent->GetOpenSubMenu(), recentMenu);
  EXPECT_TRUE(recentMenu->IsVisible());
}

TEST_F(Menus, APressBesideTheOpenMenusClosesThemAllAndReachesNothingElse) {
  BuildBar(0, 0);
  Click(file);
  Click(recent);
  EXPECT_TRUE(root->OnMouseDown(kLeft, SPoint{500, 400}));
  EXPECT_EQ(Order(), "host");
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(file->GetClosedSubMenu(), fileMenu);
  EXPECT_EQ(recent->GetClosedSubMenu(), recentMenu);
}

// Hovering highlights and focuses entries, disabled ones too; leaving an
// entry clears its highlight; a separator is never highlighted.
TEST_F(Menus, HoveringHighlightsAndFocusesTabStopEntries) {
  BuildBar(0, 0);
  undoEnabled = false;
  Click(edit);
  EXPECT_FALSE(undo->IsEnabled());
  Move(Centre(undo));
  EXPECT_TRUE(undo->IsHighlighted());
  EXPECT_TRUE(undo->HasFocus());
  Move(SPoint{600, 400});
  EXPECT_FALSE(undo->IsHighlighted());

  // A disabled entry is not chosen by a click.
  Click(undo);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(Order(), "edit-menu host");
}

// ---- Where sub-menus open ----

TEST_F(Menus, ADropDownThatDoesNotFitBelowTheBarOpensAboveIt) {
  BuildBar(0, 455);
  Click(file);
  EXPECT_EQ(fileMenu->GetRect().bottom, file->GetAbsoluteRect().top);
  EXPECT_EQ(fileMenu->GetRect().left, file->GetAbsoluteRect().left);
}

// Near the right and bottom edges a sub-menu opens on the other side of
// its popup, its bottom aligned with the entry's bottom.
TEST_F(Menus, ASubMenuThatDoesNotFitOpensOnTheLeftAndUpward) {
  BuildBar(0, 0);
  auto* context = new CJPopupMenu(nullptr);
  auto* more = new CJMenuItem(context, "More", nullptr, 0);
  context->AddItem(more);
  auto* sub = new CJPopupMenu(context);
  sub->AddItem(new CJMenuItem(sub, "Alpha", nullptr, 0));
  sub->AddItem(new CJMenuItem(sub, "Beta", nullptr, 0));
  sub->AddItem(new CJMenuItem(sub, "Gamma", nullptr, 0));
  more->SetSubMenu(sub, true);
  root->AddChildOnTop(context, 5, nullptr, 640 - context->GetWidth(), 480 - context->GetHeight(),
                      kPlacePixels | kPlaceKeepInside);

  EXPECT_TRUE(root->OnKey(windowkeys::kEnter));
  ASSERT_EQ(sub->GetParent(), root);
  const Rect& entry = more->GetAbsoluteRect();
  EXPECT_EQ(sub->GetRect().left, entry.right - sub->GetWidth() - context->GetWidth());
  EXPECT_LE(sub->GetRect().right, context->GetRect().left);
  EXPECT_EQ(sub->GetRect().bottom, entry.bottom);
}

// ---- Keys ----

TEST_F(Menus, ArrowKeysMoveThroughTheEntriesWrappingAndSkippingSeparators) {
  BuildBar(0, 0);
  struct Step {
    int key;
    CJMenuItem* focused;
  };
  Click(file);
  ASSERT_TRUE(open->HasFocus());
  const Step popupSteps[] = {{windowkeys::kDown, save},
                             {windowkeys::kDown, recent},
                             {windowkeys::kDown, open},
                             {windowkeys::kUp, recent},
                             {windowkeys::kUp, save}};
  for (const Step& step : popupSteps) {
    EXPECT_TRUE(root->OnKey(step.key));
    EXPECT_TRUE(step.focused->HasFocus()) << step.focused->GetText();
  }
  EXPECT_TRUE(CJWindow::GetKeyboardNavigation());
  root->OnKey(windowkeys::kEscape);
  ASSERT_EQ(Order(), "host");

  ASSERT_TRUE(file->HasFocus());
  const Step barSteps[] = {{windowkeys::kRight, edit}, {windowkeys::kRight, file}, {windowkeys::kLeft, edit}};
  for (const Step& step : barSteps) {
    EXPECT_TRUE(root->OnKey(step.key));
    EXPECT_TRUE(step.focused->HasFocus()) << step.focused->GetText();
  }
}

TEST_F(Menus, EnterOpensAndChoosesEscapeClosesOnlyTheInnermostPopup) {
  BuildBar(0, 0);
  root->OnKey(windowkeys::kEnter);  // File
  root->OnKey(windowkeys::kUp);     // Recent
  root->OnKey(windowkeys::kEnter);
  ASSERT_EQ(Order(), "recent-menu file-menu host");

  root->OnKey(windowkeys::kEscape);
  EXPECT_EQ(Order(), "file-menu host");
  EXPECT_TRUE(fileMenu->HasFocus());
  EXPECT_TRUE(recent->HasFocus());
  EXPECT_EQ(recent->GetClosedSubMenu(), recentMenu);

  root->OnKey(windowkeys::kEnter);  // Recent again: the same window
  EXPECT_EQ(recent->GetOpenSubMenu(), recentMenu);
  root->OnKey(windowkeys::kEnter);  // One
  EXPECT_EQ(TakeLog(), Log{"One"});
  EXPECT_EQ(Order(), "host");
}

// ---- Commands and their queries ----

TEST_F(Menus, ACommandWhoseQueryRefusesIsNotRunButTheMenusStillClose) {
  BuildBar(0, 0);
  Click(edit);
  EXPECT_TRUE(undo->IsEnabled());
  root->OnKey(windowkeys::kEscape);

  // Opening the menu again asks the query anew.
  undoEnabled = false;
  Click(edit);
  EXPECT_FALSE(undo->IsEnabled());
  root->OnKey(windowkeys::kEnter);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(Order(), "host");

  undoEnabled = true;
  Click(edit);
  Click(undo);
  EXPECT_EQ(TakeLog(), Log{"Undo"});
}

// Alt and a letter searches the closed sub-menus, depth first, and chooses
// the entry there; the menu that held it opens shown next time.
TEST_F(Menus, AnAcceleratorReachesAnEntryOfAClosedSubMenu) {
  BuildBar(0, 0);
  EXPECT_TRUE(root->OnAltKey('s'));
  EXPECT_EQ(TakeLog(), Log{"&Save As"});
  EXPECT_EQ(Order(), "host");
  EXPECT_EQ(file->GetClosedSubMenu(), fileMenu);

  // An entry with a sub-menu inside a closed menu has nowhere to open it:
  // the sub-menu stays with its entry.
  EXPECT_TRUE(root->OnAltKey('r'));
  EXPECT_EQ(recent->GetClosedSubMenu(), recentMenu);
  EXPECT_EQ(recent->GetOpenSubMenu(), nullptr);
  EXPECT_EQ(recentMenu->GetOwnerEntry(), nullptr);
  EXPECT_EQ(Order(), "host");

  // The bar entry's own letter opens its drop-down, shown again.
  EXPECT_TRUE(root->OnAltKey('f'));
  EXPECT_EQ(file->GetOpenSubMenu(), fileMenu);
  EXPECT_TRUE(fileMenu->IsVisible());
  EXPECT_EQ(Order(), "file-menu host");
  EXPECT_TRUE(TakeLog().empty());
}

// ---- Ownership ----

TEST_F(Menus, EntriesDeleteTheirCommandsAndClosedSubMenusExactlyOnce) {
  {
    CJMenuItem item(nullptr, "Item", new CLoggedCommand(&log, "first"), 0);
    item.SetCommand(new CLoggedCommand(&log, "second"));
    EXPECT_EQ(TakeLog(), Log{"deleted first"});

    bool firstDeleted = false;
    bool secondDeleted = false;
    auto* firstMenu = new CNotedPopup(nullptr, &firstDeleted);
    item.SetSubMenu(firstMenu, false);
    item.SetSubMenu(firstMenu, false);  // the same menu is kept, not deleted
    EXPECT_FALSE(firstDeleted);
    item.SetSubMenu(new CNotedPopup(nullptr, &secondDeleted), true);
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
  }
  EXPECT_EQ(TakeLog(), Log{"deleted second"});
}

// Deleting the window tree while menus are open leaves nothing dangling
// (the sanitizer checks the order of the deletions).
TEST_F(Menus, DeletingTheTreeWithOpenMenusDeletesEachMenuOnce) {
  BuildBar(0, 0);
  Click(file);
  Click(recent);
  delete root;
  root = nullptr;
  EXPECT_EQ(std::count(log.begin(), log.end(), "deleted Two"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "deleted Undo"), 1);
  root = new CJWindow(nullptr, "root");
}

// ---- Context menus ----

TEST_F(Menus, AContextMenuWithoutOwnerIsDeletedWhenItsCommandIsChosenOrWhenClickedBeside) {
  BuildBar(0, 0);
  bool deleted = false;
  auto* context = new CNotedPopup(nullptr, &deleted);
  CJMenuItem* copy = Item(context, "Copy");
  host->OpenPopup(context, 0);
  context->MoveTo(300, 200);
  ASSERT_EQ(context->GetParent(), root);
  Click(copy, 1);  // the right button chooses too
  EXPECT_TRUE(deleted);
  EXPECT_EQ(TakeLog(), (Log{"Copy", "deleted Copy"}));
  EXPECT_EQ(Order(), "host");

  deleted = false;
  context = new CNotedPopup(nullptr, &deleted);
  Item(context, "Paste");
  host->OpenPopup(context, 0);
  root->OnMouseDown(kLeft, SPoint{5, 400});
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(host->HasFocus());
}

// ---- Drawing ----

// A font with a glyph for every code, the pointer U+25BA included: a bar
// one row high and kGlyphWidth wide.
class CEveryGlyphFont : public CFont {
 public:
  CEveryGlyphFont() { SetHeightWithoutDescenders(kFontHeight); }
  CFrame* GetGlyph(uint32_t code) override {
    if (CFrame* cached = code <= 0xFF ? GetCachedGlyph(code) : nullptr) return cached;
    auto* glyph = new CFrame;
    glyph->Create(kGlyphWidth, 1, 16);
    glyph->FillBytes(0xFF);
    if (code <= 0xFF) {
      SetGlyphEntry(code, glyph);
    } else {
      m_Wide.emplace_back(glyph);
    }
    return glyph;
  }
  void Unload() override {}

 private:
  std::vector<std::unique_ptr<CFrame>> m_Wide;
};

class CTextureTheme : public CSkinTheme {
 public:
  void ApplyToWindow(CJWindow*, CJWindow*) override {}
  CFrame* GetWindowTexture(CJWindow*) override { return &texture; }
  CFrame texture;
};

class MenuDrawing : public testing::Test {
 protected:
  void SetUp() override {
    SetUpBlitTypes();
    CJWindow::ResetGlobals();
    SetScreenBitDepth(16);
    theme.texture.Create(2, 2, 16);
    CJWindow::SetDefaultTheme(&theme);
    CJWindow::SetDefaultFont(&font);
    target.bounds = Rect{0, 0, 320, 240};
    proxy.SetTarget(&target);
    root = new CJWindow(nullptr, "root");
    root->SetRect(Rect{0, 0, 320, 240});
  }
  void TearDown() override {
    delete root;
    CJWindow::ResetGlobals();
  }
  // Draws the tree; the fills and blits that arrived.
  std::vector<std::string> Draw() {
    target.calls.clear();
    proxy.SetOffset(0, 0);
    Rect all{0, 0, 320, 240};
    proxy.SetClipRect(&all);
    root->Draw(&proxy);
    std::vector<std::string> calls;
    for (const std::string& call : target.calls)
      if (call.rfind("FillRect", 0) == 0 || call.rfind("Blit", 0) == 0) calls.push_back(call);
    return calls;
  }

  CEveryGlyphFont font;
  CTextureTheme theme;
  CCallLogFrame target;
  COffsetClippedProxyFrame proxy;
  CJWindow* root = nullptr;
};

// A popup at (100, 50) with "Ab", a separator and "Cd" with a sub-menu
// arrow; the pointer rests on "Ab". Entries are 20 x 18 (bevel 4), the
// separator 20 x 4, the popup 24 x 44.
TEST_F(MenuDrawing, TheMenuTheHighlightedEntryTheSeparatorAndTheArrow) {
  auto* menu = new CJPopupMenu(nullptr);
  auto* first = new CJMenuItem(menu, "Ab", nullptr, 0);
  menu->AddItem(first);
  menu->AddSeparator();
  auto* second = new CJMenuItem(menu, "Cd", nullptr, 0);
  menu->AddItem(second);
  second->SetSubMenu(new CJPopupMenu(menu), true);
  root->SetFocus(true);
  root->AddChildOnTop(menu, 5, nullptr, 100, 50, kPlacePixels);
  const CSequence* cursor = nullptr;
  root->OnMouseMove(SPoint{105, 55}, SPoint{}, &cursor);
  ASSERT_TRUE(first->IsHighlighted());

  const std::vector<std::string> expected = {
      // The texture over the whole menu, then a raised soft bevel of two
      // rings.
      "Blit (0,0,24,44) (100,50,124,94)",
      "FillRect (100,50,124,51) rgba(255,255,255,24)",
      "FillRect (100,50,101,94) rgba(255,255,255,24)",
      "FillRect (123,51,124,93) rgba(0,0,0,128)",
      "FillRect (101,93,124,94) rgba(0,0,0,128)",
      "FillRect (101,51,123,52) rgba(255,255,255,24)",
      "FillRect (101,51,102,93) rgba(255,255,255,24)",
      "FillRect (122,52,123,92) rgba(0,0,0,128)",
      "FillRect (102,92,123,93) rgba(0,0,0,128)",
      // Back to front: "Cd" unshaded, its text at (s, s), the arrow ending
      // s before its right edge.
      "Blit (0,0,6,1) (106,78,112,79)",
      "Blit (0,0,6,1) (112,78,118,79)",
      "Blit (0,0,6,1) (112,78,118,79)",
      // The separator: a sunken soft bevel over its whole rectangle.
      "FillRect (102,70,122,71) rgba(0,0,0,128)",
      "FillRect (102,70,103,74) rgba(0,0,0,128)",
      "FillRect (121,71,122,73) rgba(255,255,255,24)",
      "FillRect (103,73,122,74) rgba(255,255,255,24)",
      "FillRect (103,71,121,72) rgba(0,0,0,128)",
      "FillRect (103,71,104,73) rgba(0,0,0,128)",
      "FillRect (120,72,121,72) rgba(255,255,255,24)",
      "FillRect (104,72,121,73) rgba(255,255,255,24)",
      // "Ab", focused and highlighted: shaded, then its text.
      "FillRect (102,52,122,70) rgba(0,0,0,128)",
      "Blit (0,0,6,1) (106,56,112,57)",
      "Blit (0,0,6,1) (112,56,118,57)",
  };
  EXPECT_EQ(Draw(), expected);

  // An 8-bit display cannot blend: the shade is a solid grey.
  SetScreenBitDepth(8);
  const std::vector<std::string> paletted = Draw();
  SetScreenBitDepth(16);
  EXPECT_NE(std::find(paletted.begin(), paletted.end(), "FillRect (102,52,122,70) rgba(80,80,80,255)"), paletted.end());

  // Pointing away clears the highlight; a transparent menu draws no
  // texture.
  root->OnMouseMove(SPoint{300, 200}, SPoint{}, &cursor);
  menu->SetTransparent(true);
  std::vector<std::string> plain(expected.begin() + 1, expected.end());
  plain.erase(plain.end() - 3);
  EXPECT_EQ(Draw(), plain);
}

}  // namespace
