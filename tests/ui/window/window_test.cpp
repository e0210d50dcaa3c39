#include "ui/window/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/proxies/proxy_frame.h"
#include "tests/graphics/support/call_log_frame.h"
#include "ui/window/appearance/classic_theme.h"

namespace {

using Log = std::vector<std::string>;

// A window that logs what happens to it and shows its accelerator fields.
class Probe : public CJWindow {
 public:
  explicit Probe(const char* text, Log* log = nullptr, CJWindow* parent = nullptr)
      : CJWindow(parent, text), log_(log) {}
  ~Probe() override {
    if (log_ != nullptr) log_->push_back("~" + std::string(GetText()));
  }
  void OnEvent(CJWindow* source, int code) override {
    if (log_ != nullptr) log_->push_back(std::string(GetText()) + " event " + std::to_string(code));
    CJWindow::OnEvent(source, code);
  }
  void SetFocus(bool focused) override {
    if (log_ != nullptr && focused != HasFocus())
      log_->push_back(std::string(GetText()) + (focused ? " focus" : " blur"));
    CJWindow::SetFocus(focused);
  }
  // Fills the window's own rectangle, then draws the children.
  void Draw(COffsetClippedProxyFrame* frame) override {
    if (fill.alpha != 0) {
      Rect own{0, 0, GetWidth(), GetHeight()};
      frame->FillRect(&own, &fill);
    }
    CJWindow::Draw(frame);
  }
  bool TryClose() override {
    if (refuseClose) return false;
    return CJWindow::TryClose();
  }
  int Position() const { return m_AcceleratorPosition == 255 ? -1 : m_AcceleratorPosition; }
  int Length() const { return m_AcceleratorLength; }

  Color fill = Color::Constant(0, 0, 0, 0);
  bool refuseClose = false;

 private:
  Log* log_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { CJWindow::ResetGlobals(); }
  void TearDown() override { CJWindow::ResetGlobals(); }
};

std::string Order(CJWindow* parent) {
  std::string order;
  for (CJWindow* child = parent->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    order += child->GetText();
  return order;
}

// ---- Text and accelerators ----

TEST_F(WindowTest, TextMarksGiveTheAcceleratorAndAreRemoved) {
  struct Case {
    const char* text;
    const char* stored;
    int position;
    int length;
    char key;
  };
  const Case cases[] = {
      {"Keep &Playing", "Keep Playing", 5, 1, 'P'},
      // A second mark ends an underlined run that activates nothing.
      {"Delete &Del&", "Delete Del", 7, 3, 0},
      // A doubled mark is no escape: both go, nothing is underlined.
      {"Rock && Roll", "Rock  Roll", 5, 0, 0},
      {"&quit", "quit", 0, 1, 'Q'},
      // A character of code 1 right after the mark goes with it.
      {"A&\x01x", "Ax", 1, 1, 'X'},
      {"No marks", "No marks", -1, 0, 0},
      {"", "", -1, 0, 0},
  };
  for (const Case& c : cases) {
    Probe window(c.text);
    EXPECT_STREQ(window.GetText(), c.stored) << c.text;
    EXPECT_EQ(window.Position(), c.position) << c.text;
    EXPECT_EQ(window.Length(), c.length) << c.text;
    EXPECT_EQ(window.GetAcceleratorKey(), c.key) << c.text;
  }
  // With marks off the text is kept as given; a new text replaces the old
  // accelerator.
  Probe window("&First");
  window.SetAcceleratorMarks(false);
  window.SetTextString("Fish & Chips");
  EXPECT_STREQ(window.GetText(), "Fish & Chips");
  EXPECT_EQ(window.Position(), -1);
  EXPECT_EQ(window.GetAcceleratorKey(), 0);
}

TEST_F(WindowTest, ShortcutKeysUnderlineALetterOrAppendTheKeyName) {
  // The key's letter in the text is underlined and the text stays.
  Probe save("Save Round");
  save.SetShortcutKey('r');
  EXPECT_STREQ(save.GetText(), "Save Round");
  EXPECT_EQ(save.Position(), 5);
  EXPECT_EQ(save.Length(), 1);
  EXPECT_EQ(save.GetAcceleratorKey(), 'R');

  // A key without a letter in the text: " (name)" is appended and the name
  // underlined.
  Probe remove("Remove Brick");
  remove.SetShortcutKey(windowkeys::kDelete);
  EXPECT_STREQ(remove.GetText(), "Remove Brick (Delete)");
  EXPECT_EQ(remove.Position(), 14);
  EXPECT_EQ(remove.Length(), 6);
  EXPECT_EQ(remove.GetAcceleratorKey(), windowkeys::kDelete);

  Probe edit("Edit Round");
  edit.SetShortcutKey(windowkeys::kF6);
  EXPECT_STREQ(edit.GetText(), "Edit Round (F6)");
  EXPECT_EQ(edit.Position(), 12);
  EXPECT_EQ(edit.Length(), 2);

  // An accelerator that is already set stays where it is; only the key
  // changes.
  Probe marked("&Open");
  marked.SetShortcutKey(windowkeys::kEnter);
  EXPECT_STREQ(marked.GetText(), "Open");
  EXPECT_EQ(marked.Position(), 0);
  EXPECT_EQ(marked.Length(), 1);
  EXPECT_EQ(marked.GetAcceleratorKey(), windowkeys::kEnter);
}

TEST_F(WindowTest, FindAcceleratorPrefersUpperCaseAndKeepsWhatItFound) {
  Probe window("options Of play");
  EXPECT_EQ(window.FindAccelerator('o'), 8);
  EXPECT_EQ(window.GetAcceleratorKey(), 'O');
  // Found once, the position answers every later question.
  EXPECT_EQ(window.FindAccelerator('p'), 8);
  Probe none("Plain");
  EXPECT_EQ(none.FindAccelerator('z'), -1);
  EXPECT_EQ(none.Position(), -1);
  EXPECT_FALSE(none.ClearAccelerator());
}

TEST_F(WindowTest, AssignAcceleratorKeysGivesEachWillingChildAFreeLetter) {
  class Button : public Probe {
   public:
    using Probe::Probe;
    bool WantsAutoAccelerator() override { return true; }
  };
  Probe parent("Dialog");
  parent.SetRectXYWH(0, 0, 400, 400);
  auto* play = new Button("Play");
  auto* pause = new Button(" pause");
  auto* label = new Probe("Points");  // not willing
  auto* quit = new Button("&Quit");   // keeps its own key
  auto* pp = new Button("PP");        // every letter taken
  for (CJWindow* child : std::vector<CJWindow*>{play, pause, label, quit, pp})
    parent.AddChild(child, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  parent.AssignAcceleratorKeys();
  EXPECT_EQ(play->GetAcceleratorKey(), 'P');
  EXPECT_EQ(play->Position(), 0);
  // Blanks are skipped and a letter in use moves it on to the next one.
  EXPECT_EQ(pause->GetAcceleratorKey(), 'A');
  EXPECT_EQ(pause->Position(), 2);
  EXPECT_EQ(label->GetAcceleratorKey(), 0);
  EXPECT_EQ(quit->GetAcceleratorKey(), 'Q');
  EXPECT_EQ(pp->GetAcceleratorKey(), 0);
}

TEST_F(WindowTest, NumbersAreReadAndWrittenAsText) {
  Probe window("");
  window.SetTextInt(-42);
  EXPECT_STREQ(window.GetText(), "-42");
  EXPECT_EQ(window.GetTextInt(), -42);
  window.SetTextString("2.5");
  EXPECT_FLOAT_EQ(window.GetTextFloat(), 2.5f);
}

// ---- Construction and themes ----

TEST_F(WindowTest, TheClassicThemeBecomesTheDefaultAndChildrenInheritTheirParents) {
  class OtherTheme : public CJWindowClassicTheme {
   public:
    void ApplyToWindow(CJWindow* window, CJWindow* parent) override {
      window->SetMargin(3);
      CJWindowClassicTheme::ApplyToWindow(window, parent);
    }
  } other;
  Probe first("First");
  EXPECT_EQ(first.GetTheme(), CJWindowClassicTheme::GetDefault());
  EXPECT_EQ(CJWindow::GetDefaultTheme(), CJWindowClassicTheme::GetDefault());

  first.SetTheme(&other);
  first.SetTransparent(true);
  Probe child("Child", nullptr, &first);
  // The parent lends its theme (which may set spacing) and its
  // transparent background, but does not adopt the child.
  EXPECT_EQ(child.GetTheme(), &other);
  EXPECT_EQ(child.GetMargin(), 3);
  EXPECT_TRUE(child.IsTransparent());
  EXPECT_EQ(child.GetParent(), nullptr);
  EXPECT_FALSE(first.HasChildren());

  // Without a font the margin, spacing and bevel are 0, and the defaults
  // of a new window are visible and enabled.
  Probe plain("Plain");
  EXPECT_EQ(plain.GetMargin(), 0);
  EXPECT_EQ(plain.GetSpacing(), 0);
  EXPECT_EQ(plain.GetBevelSize(), 0);
  EXPECT_TRUE(plain.IsVisible());
  EXPECT_TRUE(plain.IsEnabled());
  EXPECT_FLOAT_EQ(plain.GetOpacity(), 1.0f);
  EXPECT_FALSE(plain.IsTransparent());
}

// ---- The tree and the focus ----

TEST_F(WindowTest, BringingAChildToTheFrontRotatesTheListAndMovesTheFocus) {
  Log log;
  Probe parent("P", &log);
  parent.SetRectXYWH(0, 0, 500, 500);
  Probe* children[5];
  for (int i = 0; i < 5; ++i) {
    children[i] = new Probe(std::to_string(i + 1).c_str(), &log);
    parent.AddChild(children[i], 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  }
  parent.SetFocus(true);
  EXPECT_EQ(Order(&parent), "12345");
  EXPECT_TRUE(children[0]->HasFocus());
  log.clear();

  parent.BringChildToFront(children[2]);
  EXPECT_EQ(Order(&parent), "34512");
  EXPECT_EQ(log, (Log{"1 blur", "3 focus"}));
  EXPECT_EQ(parent.GetLastChild(), children[1]);
  EXPECT_EQ(children[1]->GetNextSibling(), nullptr);
  EXPECT_EQ(children[2]->GetPreviousSibling(), nullptr);

  // Walking backward gives the same list reversed.
  std::string backward;
  for (CJWindow* c = parent.GetLastChild(); c != nullptr; c = c->GetPreviousSibling()) backward += c->GetText();
  EXPECT_EQ(backward, "21543");

  // The focused child is left alone; the back child comes round.
  log.clear();
  parent.BringChildToFront(children[2]);
  EXPECT_TRUE(log.empty());
  parent.SendChildToBack(children[2]);
  EXPECT_EQ(Order(&parent), "45123");
  EXPECT_TRUE(children[3]->HasFocus());
  EXPECT_FALSE(children[2]->HasFocus());
}

TEST_F(WindowTest, ActivationClimbsToTheRoot) {
  Probe root("R");
  root.SetRectXYWH(0, 0, 500, 500);
  auto* a = new Probe("A");
  auto* b = new Probe("B");
  root.AddChild(a, 0, nullptr, 0, 0, kPlaceNoGrow);
  root.AddChild(b, 0, nullptr, 0, 0, kPlaceNoGrow);
  root.SetFocus(true);
  auto* b1 = new Probe("b1");
  auto* b2 = new Probe("b2");
  b->AddChild(b1, 0, nullptr, 0, 0, kPlaceNoGrow);
  b->AddChild(b2, 0, nullptr, 0, 0, kPlaceNoGrow);
  EXPECT_FALSE(b->HasFocus());
  // Bringing a child of the unfocused window B forward brings B forward in
  // the root first, so the focus reaches the child.
  b->BringChildToFront(b2);
  EXPECT_EQ(Order(&root), "BA");
  EXPECT_TRUE(b->HasFocus());
  EXPECT_TRUE(b2->HasFocus());
  EXPECT_FALSE(b1->HasFocus());
  EXPECT_FALSE(a->HasFocus());
}

TEST_F(WindowTest, NewChildrenTakeTheFocusOnlyAsTheFirstChildOrOnTop) {
  Probe parent("P");
  parent.SetRectXYWH(0, 0, 500, 500);
  parent.SetFocus(true);
  auto* first = new Probe("first");
  parent.AddChild(first, 0, nullptr, 0, 0, kPlaceNoGrow);
  EXPECT_TRUE(first->HasFocus());
  auto* second = new Probe("second");
  parent.AddChild(second, 0, nullptr, 0, 0, kPlaceNoGrow);
  EXPECT_FALSE(second->HasFocus());
  EXPECT_TRUE(first->HasFocus());
  auto* top = new Probe("top");
  parent.AddChildOnTop(top, 0, nullptr, 0, 0, kPlaceNoGrow);
  EXPECT_EQ(Order(&parent), "topfirstsecond");
  EXPECT_TRUE(top->HasFocus());
  EXPECT_FALSE(first->HasFocus());

  // Removing the focused child hands the focus to the new front child.
  parent.RemoveChild(top);
  EXPECT_FALSE(top->HasFocus());
  EXPECT_EQ(top->GetParent(), nullptr);
  EXPECT_EQ(top->GetNextSibling(), nullptr);
  EXPECT_TRUE(first->HasFocus());
  delete top;

  // OpenPopup puts the window on top of the parent's parent.
  auto* popup = new Probe("popup");
  first->OpenPopup(popup, 0);
  EXPECT_EQ(parent.GetFirstChild(), popup);
  auto* modal = new Probe("modal");
  parent.OpenModal(modal, 0);  // no parent: on the window itself
  EXPECT_EQ(parent.GetFirstChild(), modal);
  EXPECT_TRUE(modal->IsModal());
}

TEST_F(WindowTest, HidingTheFrontChildGivesTheFrontAndFocusToTheOneBehind) {
  Log log;
  Probe parent("P");
  parent.SetRectXYWH(0, 0, 500, 500);
  auto* a = new Probe("A", &log);
  auto* b = new Probe("B", &log);
  auto* c = new Probe("C", &log);
  for (CJWindow* child : std::vector<CJWindow*>{a, b, c}) parent.AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
  parent.SetFocus(true);
  a->SetVisible(false, true);
  EXPECT_EQ(Order(&parent), "BCA");
  EXPECT_TRUE(b->HasFocus());
  EXPECT_FALSE(a->IsVisible());
  // Unchanged: nothing happens; showing with notify brings it to the front.
  a->SetVisible(false, true);
  EXPECT_EQ(Order(&parent), "BCA");
  a->SetVisible(true, true);
  EXPECT_EQ(Order(&parent), "ABC");
  // Without notify only the flag changes.
  a->SetVisible(false, false);
  EXPECT_EQ(Order(&parent), "ABC");
  EXPECT_FALSE(a->IsShownOnScreen());
  EXPECT_TRUE(b->IsShownOnScreen());
  parent.SetVisible(false, false);
  EXPECT_FALSE(b->IsShownOnScreen());
}

TEST_F(WindowTest, FindingChildrenByTextAndPoint) {
  Probe parent("P");
  parent.SetRectXYWH(0, 0, 200, 200);
  auto* front = new Probe("Front");
  auto* back = new Probe("Back");
  parent.AddChild(front, 0, nullptr, 0, 0, kPlaceNoGrow);
  parent.AddChild(back, 0, nullptr, 0, 0, kPlaceNoGrow);
  front->SetRectXYWH(10, 10, 50, 50);
  back->SetRectXYWH(30, 30, 50, 50);
  EXPECT_EQ(parent.FindChildByText("Back"), back);
  EXPECT_EQ(parent.FindChildByText("back"), nullptr);
  EXPECT_EQ(parent.ChildAtPoint({40, 40}), front);
  EXPECT_EQ(parent.ChildAtPoint({70, 70}), back);
  EXPECT_EQ(parent.ChildAtPoint({60, 60}), back);  // right edge exclusive
  front->SetVisible(false, false);
  EXPECT_EQ(parent.ChildAtPoint({40, 40}), back);
  EXPECT_EQ(parent.ChildAtPoint({5, 5}), nullptr);
  EXPECT_EQ(back->GetRoot(), &parent);
  EXPECT_EQ(back->GetScreenWindow(), nullptr);
}

// ---- Lifetime ----

TEST_F(WindowTest, DeletingAWindowClosesItsChildrenAndLeavesItsParent) {
  Log log;
  Probe root("root", &log);
  root.SetRectXYWH(0, 0, 100, 100);
  auto* parent = new Probe("parent", &log);
  root.AddChild(parent, 0, nullptr, 0, 0, kPlaceNoGrow);
  parent->AddChild(new Probe("a", &log), 0, nullptr, 0, 0, kPlaceNoGrow);
  parent->AddChild(new Probe("b", &log), 0, nullptr, 0, 0, kPlaceNoGrow);
  auto* sibling = new Probe("sibling", &log);
  root.AddChild(sibling, 0, nullptr, 0, 0, kPlaceNoGrow);
  delete parent;
  EXPECT_EQ(log, (Log{"~parent", "~a", "~b"}));
  EXPECT_EQ(Order(&root), "sibling");
  EXPECT_EQ(sibling->GetPreviousSibling(), nullptr);
}

TEST_F(WindowTest, ARequestedCloseHappensAtTheNextUpdateEvenFromInsideTheChildList) {
  Log log;
  Probe root("root", &log);
  root.SetRectXYWH(0, 0, 100, 100);
  // A child that asks to close while it is being updated, among others.
  class SelfCloser : public Probe {
   public:
    using Probe::Probe;
    void Update(float seconds) override {
      RequestClose();
      Probe::Update(seconds);
    }
  };
  root.AddChild(new Probe("a", &log), 0, nullptr, 0, 0, kPlaceNoGrow);
  root.AddChild(new SelfCloser("closer", &log), 0, nullptr, 0, 0, kPlaceNoGrow);
  root.AddChild(new Probe("c", &log), 0, nullptr, 0, 0, kPlaceNoGrow);
  root.Update(1.0f / 60);
  EXPECT_EQ(log, (Log{"~closer"}));
  EXPECT_EQ(Order(&root), "ac");

  // A window that refuses to close stays, and is not asked again on every
  // update after.
  auto* stubborn = new Probe("stubborn", &log);
  stubborn->refuseClose = true;
  root.AddChild(stubborn, 0, nullptr, 0, 0, kPlaceNoGrow);
  stubborn->RequestClose();
  root.Update(1.0f / 60);
  EXPECT_EQ(Order(&root), "acstubborn");

  // TryCloseChildren closes from the back and stops at the refusal.
  log.clear();
  root.BringChildToFront(stubborn);
  EXPECT_EQ(Order(&root), "stubbornac");
  EXPECT_FALSE(root.TryCloseChildren());
  EXPECT_EQ(log, (Log{"~c", "~a"}));
  EXPECT_EQ(Order(&root), "stubborn");
  stubborn->refuseClose = false;
  EXPECT_TRUE(root.TryCloseChildren());
  EXPECT_FALSE(root.HasChildren());
}

TEST_F(WindowTest, EventsClimbToTheParentsButTheOpenedNotificationStops) {
  Log log;
  Probe root("root", &log);
  auto* middle = new Probe("middle", &log);
  auto* leaf = new Probe("leaf", &log);
  root.AddChild(middle, 0, nullptr, 0, 0, kPlaceNoGrow);
  middle->AddChild(leaf, 0, nullptr, 0, 0, kPlaceNoGrow);
  leaf->Notify(7);
  EXPECT_EQ(log, (Log{"middle event 7", "root event 7"}));
  log.clear();
  leaf->Notify(2);
  EXPECT_EQ(log, (Log{"middle event 2"}));
}

// ---- Geometry and scrolling ----

TEST_F(WindowTest, RectanglesFollowTheParentsPlaceScrollAndVisibleArea) {
  Probe root("root");
  root.SetRectXYWH(0, 0, 300, 200);
  auto* panel = new Probe("panel");
  panel->SetRectXYWH(50, 40, 100, 80);
  root.AddChild(panel, 0, nullptr, 0, 0, kPlaceNoGrow);
  auto* inside = new Probe("inside");
  inside->SetRectXYWH(10, 10, 20, 20);
  auto* straddling = new Probe("straddling");
  straddling->SetRectXYWH(90, 70, 30, 30);
  auto* outside = new Probe("outside");
  outside->SetRectXYWH(120, 10, 20, 20);
  for (CJWindow* child : std::vector<CJWindow*>{inside, straddling, outside})
    panel->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);

  EXPECT_EQ(inside->GetAbsoluteRect(), (Rect{60, 50, 80, 70}));
  EXPECT_EQ(inside->GetVisibleRect(), (Rect{60, 50, 80, 70}));
  EXPECT_EQ(straddling->GetAbsoluteRect(), (Rect{140, 110, 170, 140}));
  EXPECT_EQ(straddling->GetVisibleRect(), (Rect{140, 110, 150, 120}));
  EXPECT_EQ(straddling->GetVisibleClientRect(), (Rect{0, 0, 10, 10}));
  // Nothing of it can be seen: all zero, so no hit test finds it.
  EXPECT_EQ(outside->GetVisibleRect(), (Rect{}));

  // Moving the panel moves the whole subtree.
  panel->MoveTo(0, 0);
  EXPECT_EQ(inside->GetAbsoluteRect(), (Rect{10, 10, 30, 30}));
  // Scrolling the panel moves its children up by the offset; the panel's
  // own visible client rectangle is in its scrolled coordinates.
  panel->SetScrollExtent(100, 300);
  panel->SetScrollY(25);
  EXPECT_EQ(panel->GetScrollY(), 25);
  EXPECT_EQ(inside->GetAbsoluteRect(), (Rect{10, -15, 30, 5}));
  EXPECT_EQ(inside->GetVisibleRect(), (Rect{10, 0, 30, 5}));
  EXPECT_EQ(panel->GetVisibleClientRect(), (Rect{0, 25, 100, 105}));
  EXPECT_EQ(panel->GetVirtualClientHeight(), 300);
  EXPECT_EQ(panel->GetVirtualClientWidth(), 100);
}

TEST_F(WindowTest, ScrollPositionsStayInsideTheContentAndTheRecordGoesWhenEmpty) {
  Probe window("w");
  window.SetRectXYWH(0, 0, 100, 100);
  window.SetScrollExtent(0, 300);
  window.SetScrollPosition(-5, 1000);
  EXPECT_EQ(window.GetScrollX(), 0);
  EXPECT_EQ(window.GetScrollY(), 200);
  window.SetScrollPosition(0, 150);
  EXPECT_EQ(window.GetScrollY(), 150);
  window.SetScrollPosition(0, 0);
  EXPECT_TRUE(window.HasScrollRecord());  // the extent is still set
  window.SetScrollExtent(0, 0);
  EXPECT_FALSE(window.HasScrollRecord());
  EXPECT_EQ(window.GetVirtualClientHeight(), 100);
  // Without a virtual size nothing limits the offset but 0.
  window.SetScrollPosition(500, -1);
  EXPECT_EQ(window.GetScrollX(), 500);
  EXPECT_EQ(window.GetScrollY(), 0);
  window.SetScrollX(0);
  EXPECT_FALSE(window.HasScrollRecord());
}

TEST_F(WindowTest, SizeSettersKeepTheOtherEdges) {
  Probe window("w");
  window.SetRectXYWH(10, 20, 30, 40);
  window.SetWidth(50);
  EXPECT_EQ(window.GetRect(), (Rect{10, 20, 60, 60}));
  window.SetHeight(5);
  EXPECT_EQ(window.GetRect(), (Rect{10, 20, 60, 25}));
  window.SetX(0);
  EXPECT_EQ(window.GetRect(), (Rect{0, 20, 50, 25}));
  window.SetY(1);
  EXPECT_EQ(window.GetRect(), (Rect{0, 1, 50, 6}));
  EXPECT_EQ(window.GetClientWidth(), 50);
  EXPECT_EQ(window.GetClientHeight(), 5);
}

// ---- Drawing ----

class WindowDrawTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    target.bounds = Rect{0, 0, 320, 240};
    proxy.SetTarget(&target);
    root.SetRectXYWH(0, 0, 320, 240);
  }
  // Draws the tree from the root and answers the fills that arrived.
  std::vector<std::string> DrawFills() {
    target.calls.clear();
    proxy.SetOffset(0, 0);
    Rect all{0, 0, 320, 240};
    proxy.SetClipRect(&all);
    root.Draw(&proxy);
    std::vector<std::string> fills;
    for (const std::string& call : target.calls)
      if (call.rfind("FillRect", 0) == 0 || call.rfind("DrawLine", 0) == 0) fills.push_back(call);
    return fills;
  }
  Probe* Add(CJWindow* parent, const char* name, Rect rect, uint8_t red) {
    auto* child = new Probe(name, &log);
    child->fill = Color(red, 0, 0, 255);
    parent->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
    child->SetRect(rect);
    return child;
  }

  Log log;
  CCallLogFrame target;
  COffsetClippedProxyFrame proxy;
  Probe root{"root", nullptr};
};

TEST_F(WindowDrawTest, LayersThenBackToFrontEachClippedToWhatCanBeSeen) {
  Probe* front = Add(&root, "front", Rect{0, 0, 50, 50}, 1);
  Probe* back = Add(&root, "back", Rect{300, 200, 400, 300}, 2);
  Probe* middle = Add(&root, "middle", Rect{10, 10, 20, 20}, 3);
  // The front child of layer 0 lies under a back child of layer 1.
  back->SetLayer(1);
  Probe* nested = Add(middle, "nested", Rect{5, 5, 100, 100}, 4);
  (void)front;
  (void)nested;
  EXPECT_EQ(DrawFills(), (std::vector<std::string>{
                             "FillRect (10,10,20,20) rgba(3,0,0,255)",
                             // The grandchild is cut to its parent's visible part.
                             "FillRect (15,15,20,20) rgba(4,0,0,255)",
                             "FillRect (0,0,50,50) rgba(1,0,0,255)",
                             "FillRect (300,200,320,240) rgba(2,0,0,255)",
                         }));
}

TEST_F(WindowDrawTest, HiddenAndUnseenWindowsAreSkippedButStillOpened) {
  Probe* hidden = Add(&root, "hidden", Rect{0, 0, 10, 10}, 1);
  hidden->SetVisible(false, false);
  Add(&root, "unseen", Rect{-20, -20, -5, -5}, 2);
  Add(&root, "seen", Rect{0, 0, 10, 10}, 3);
  EXPECT_EQ(DrawFills(), (std::vector<std::string>{"FillRect (0,0,10,10) rgba(3,0,0,255)"}));
  // Each child got its opened notification once, on the first draw.
  EXPECT_EQ(log, (Log{"seen event 2", "unseen event 2", "hidden event 2"}));
  DrawFills();
  EXPECT_EQ(log.size(), 3u);
  EXPECT_TRUE(hidden->IsOpened());
}

TEST_F(WindowDrawTest, OpacityOfNestedWindowsMultipliesAndIsUndoneAfterEachWindow) {
  Probe* outer = Add(&root, "outer", Rect{0, 0, 100, 100}, 1);
  outer->SetOpacity(0.5f);
  Probe* inner = Add(outer, "inner", Rect{10, 10, 20, 20}, 2);
  inner->SetOpacity(0.5f);
  Probe* after = Add(&root, "after", Rect{200, 0, 210, 10}, 3);
  root.SendChildToBack(outer);  // drawn first, so a leak would reach "after"
  EXPECT_EQ(root.GetFirstChild(), after);
  EXPECT_EQ(DrawFills(), (std::vector<std::string>{
                             "FillRect (0,0,100,100) rgba(1,0,0,128)",
                             "FillRect (10,10,20,20) rgba(2,0,0,64)",
                             "FillRect (200,0,210,10) rgba(3,0,0,255)",
                         }));
  EXPECT_EQ(proxy.GetTarget(), &target);
}

TEST_F(WindowDrawTest, OutlinesAlwaysAndFocusRectanglesOnlyAfterKeyboardNavigation) {
  root.SetOutlineRGB(9, 9, 9);
  root.SetFocusRGB(7, 7, 7);
  Probe* outlined = Add(&root, "outlined", Rect{100, 100, 110, 110}, 0);
  outlined->fill = Color::Constant(0, 0, 0, 0);
  outlined->SetOutlined(true);
  Probe* field = Add(&root, "field", Rect{10, 10, 20, 20}, 0);
  field->fill = Color::Constant(0, 0, 0, 0);
  field->SetTabStop(true);
  root.SetFocus(true);
  root.BringChildToFront(field);
  ASSERT_TRUE(field->HasFocus());

  auto lines = DrawFills();
  ASSERT_EQ(lines.size(), 4u);  // the outline only
  EXPECT_NE(lines[0].find("rgba(9,9,9,255)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("99,99"), std::string::npos) << lines[0];

  CJWindow::SetKeyboardNavigation(true);
  lines = DrawFills();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_NE(lines[4].find("rgba(7,7,7,255)"), std::string::npos) << lines[4];
  EXPECT_NE(lines[4].find("9,9"), std::string::npos) << lines[4];
}

}  // namespace
