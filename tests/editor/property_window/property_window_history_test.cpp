// The property window as a whole: its history and Back, the title from the
// owner's file, tall pages that scroll (by bar and wheel), a window kept
// inside the screen, the menus, a press in a row's band,
// and the history forgetting objects that are deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bricks/actions/action.h"
#include "editor/property_window/compound_rows/array_editors.h"
#include "editor/property_window/compound_rows/object_pointer_editor.h"
#include "editor/property_window/value_rows/number_editors.h"
#include "editor/property_window/value_rows/text_editors.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/numeric_properties.h"
#include "tests/editor/support/editor_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/controls/button.h"
#include "ui/controls/scrolling/scroll_bar.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/number_edit.h"
#include "ui/menu.h"

namespace {

using editortest::EditorTest;

// The object whose file the finder names, and that name.
CObject* g_NamedObject = nullptr;
std::string g_FileName;

bool FindNamedFile(CObject* object, CString& fileName) {
  if (object == nullptr || object != g_NamedObject) return false;
  fileName.AssignText(g_FileName.c_str());
  return true;
}

constexpr int kLeftButton = 0;

class PropertyWindowHistoryTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    RegisterObjectFileFinder(&FindNamedFile);
    // Beside "Script/Cue" (listed): one listed disabled, one left out.
    AddDynamicProperty(CEditTestThing::SGetClassInfo(),
                       new CIntProperty("Script/Muted", 0, sizeof(int32_t), EDIT_EDITABLE, 0), 1, nullptr);
    AddDynamicProperty(CEditTestThing::SGetClassInfo(),
                       new CIntProperty("Script/Gone", 0, sizeof(int32_t), EDIT_EDITABLE, 0), 2, nullptr);
  }
  void TearDown() override {
    EditorTest::TearDown();
    g_NamedObject = nullptr;
    g_FileName.clear();
  }

  static PropertyWindowHistory& History() { return CPropertyWindow::GetHistory(); }
  // A thing whose Members page holds `steps` rows of its own.
  CEditTestThing& ThingWithSteps(uint32_t steps) {
    auto& thing = Make<CEditTestThing>();
    static_cast<CArrayProperty*>(thing.GetClassInfo()->FindProperty("Steps"))->SetCount(&thing, steps);
    return thing;
  }
  static CPropertyPage* PageOf(CPropertyWindow* window, const char* category) {
    return window->GetPage(CString(category)).page;
  }
  // The entries of a popup menu, front to back, with whether each is
  // enabled.
  static std::vector<std::pair<std::string, bool>> Entries(CJMenu* menu) {
    std::vector<std::pair<std::string, bool>> entries;
    for (CJWindow* child = menu->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
      entries.emplace_back(child->GetText(), child->IsEnabled());
    return entries;
  }
  static CJMenuItem* Entry(CJMenu* menu, const std::string& text) {
    for (CJWindow* child = menu->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
      if (text == child->GetText()) return static_cast<CJMenuItem*>(child);
    ADD_FAILURE() << "no entry \"" << text << "\"";
    return nullptr;
  }
  static SPoint Centre(CJWindow* window) {
    const Rect r = window->GetAbsoluteRect();
    return SPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(PropertyWindowHistoryTest, AChainKeepsItsLastHundredWindowsAndBackWalksItBackward) {
  std::vector<CEditTestPart*> parts;
  for (int i = 0; i < 101; ++i) parts.push_back(&Make<CEditTestPart>());
  CPropertyWindow* window = CPropertyWindow::Open(root, parts[0], parts[0], false);
  EXPECT_EQ(window->GetBackButton(), nullptr) << "nothing to go back to";
  for (int i = 1; i < 101; ++i) window = window->OpenFor(parts[i], parts[i]);
  Step();
  ASSERT_EQ(History().GetCount(), PropertyWindowHistory::kCapacity);
  EXPECT_EQ(History().Get(0).object, parts[1]) << "the oldest entry dropped";
  EXPECT_EQ(History().Get(99).object, parts[100]);

  // Back sits in the title bar, on the Left arrow.
  CJButton* back = window->GetBackButton();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTextString().Compare(CString(u"\u25C4 Back")), 0) << "the \"&\" is a mark";
  EXPECT_EQ(back->GetRect().left, 2);
  EXPECT_EQ(back->GetRect().top, 2);
  EXPECT_LT(back->GetRect().top, window->GetTopInset());
  EXPECT_EQ(back->GetAcceleratorKey(), static_cast<char>(windowkeys::kLeft));

  back->Click();
  EXPECT_EQ(Current()->GetObject(), parts[99]);
  EXPECT_EQ(History().GetCount(), 99);
  Step();

  // The first extra mouse button is Back too; the other buttons are not.
  root->OnMouseDown(CPropertyWindow::kBackMouseButton, Centre(Current()));
  root->OnMouseUp(CPropertyWindow::kBackMouseButton, Centre(Current()));
  EXPECT_EQ(Current()->GetObject(), parts[98]);
  Step();
  root->OnMouseDown(2, Centre(Current()));
  root->OnMouseUp(2, Centre(Current()));
  EXPECT_EQ(Current()->GetObject(), parts[98]);

  // A window that does not continue the history starts it anew.
  CPropertyWindow* fresh = CPropertyWindow::Open(root, parts[5], parts[5], false);
  EXPECT_EQ(History().GetCount(), 1);
  EXPECT_EQ(fresh->GetBackButton(), nullptr);
  EXPECT_EQ(fresh->GoBack(), nullptr);
  Step();
}

TEST_F(PropertyWindowHistoryTest, ReopeningOrComingBackRestoresThePageAndItsOffset) {
  auto& thing = ThingWithSteps(60);
  auto& other = Make<CEditTestPart>();
  CPropertyWindow* window = CPropertyWindow::Open(root, &thing, &thing, false);
  Step();
  window->GetTabControl()->SelectPage(3);
  CPropertyPage* members = PageOf(window, "Members");
  ASSERT_NE(members->GetScrollBar(), nullptr);
  members->SetScrollY(50);

  // Reopening the object on top pushes nothing.
  window = window->Reopen();
  EXPECT_EQ(History().GetCount(), 1);
  EXPECT_EQ(window->GetBackButton(), nullptr);
  EXPECT_EQ(window->GetTabControl()->GetSelection(), 3);
  EXPECT_EQ(PageOf(window, "Members")->GetScrollY(), 50);
  Step();

  // Moving on and coming back restores the page and offset left.
  PageOf(window, "Members")->SetScrollY(80);
  window = window->OpenFor(&other, &other);
  EXPECT_EQ(History().GetCount(), 2);
  Step();
  window = window->GoBack();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetObject(), &thing);
  EXPECT_EQ(History().GetCount(), 1);
  EXPECT_EQ(window->GetTabControl()->GetSelection(), 3);
  EXPECT_EQ(PageOf(window, "Members")->GetScrollY(), 80);
  Step();

  // Closed by its own close, the window keeps its place too.
  window->GetTabControl()->SelectPage(1);
  window->RequestClose();
  Step();
  window = CPropertyWindow::Open(root, &thing, &thing, true);
  EXPECT_EQ(window->GetTabControl()->GetSelection(), 1);
  Step();
}

TEST_F(PropertyWindowHistoryTest, TheTitleNamesTheOwnersFileOrTheFolderOfAPropertiesFile) {
  struct Case {
    const char* file;
    const char* title;
  };
  const Case cases[] = {
      {"Rounds/Gate.txt", "Gate : CEditTestThing"},
      {"Effects\\-Explosion\\Properties.txt", "Explosion : CEditTestThing"},
      {"-Explosion/Properties.txt", "Explosion : CEditTestThing"},
      {"Effects/Sparks/PROPERTIES.TXT", "Sparks : CEditTestThing"},
      {"Effects/Sparks/Properties2.txt", "Properties2 : CEditTestThing"},
      {"Vantorel Tessaline Standard/01 First Light.Vantorel", "01 First Light : CEditTestThing"},
      {"Rounds/Plain", "Plain : CEditTestThing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto& thing = Make<CEditTestThing>();
    g_NamedObject = &thing;
    g_FileName = c.file;
    CPropertyWindow* window = Open(&thing);
    EXPECT_STREQ(window->GetText(), c.title);
    Step();
  }
  // Without a file the window keeps the class's name.
  auto& loose = Make<CEditTestThing>();
  EXPECT_STREQ(Open(&loose)->GetText(), "CEditTestThing");
}

TEST_F(PropertyWindowHistoryTest, APageTallerThanTheScreenAllowsGetsABarAndScrollsByDragAndWheel) {
  // H = the screen window's height - 40.
  auto& thing = ThingWithSteps(60);
  CPropertyWindow* window = Open(&thing);
  const int32_t limit = root->GetHeight() - CPropertyWindow::kScreenHeightAllowance;
  CPropertyPage* members = PageOf(window, "Members");
  ASSERT_NE(members->GetScrollBar(), nullptr);
  EXPECT_GT(members->GetScrollExtentHeight(), limit);
  EXPECT_LE(members->GetHeight(), limit);
  EXPECT_LE(window->GetHeight(), limit);
  EXPECT_EQ(PageOf(window, "General")->GetScrollBar(), nullptr) << "a short page has no bar";
  // The bar stands along the page's right edge, over its visible height.
  const Rect bar = members->GetScrollBar()->GetRect();
  EXPECT_EQ(bar.right, members->GetClientWidth() + members->GetScrollX());
  EXPECT_EQ(bar.Height(), members->GetClientHeight());
  window->RequestClose();
  Step();

  // A page just one pixel taller than H: measured under a tall screen
  // first, then opened under a screen that leaves it one pixel too many.
  root->SetRect(Rect{0, 0, 640, 4000});
  auto& short_ = ThingWithSteps(5);
  window = Open(&short_);
  const int32_t natural = PageOf(window, "Members")->GetHeight();
  window->RequestClose();
  Step();
  root->SetRect(Rect{0, 0, 640, natural - 1 + CPropertyWindow::kScreenHeightAllowance});
  window = Open(&short_);
  window->MoveTo(0, 0);
  window->GetTabControl()->SelectPage(3);
  members = PageOf(window, "Members");
  CJScrollBar* scroll = members->GetScrollBar();
  ASSERT_NE(scroll, nullptr);
  Step();
  const int32_t most = members->GetScrollExtentHeight() - members->GetClientHeight();
  ASSERT_GT(most, 0);

  // The wheel scrolls to the end and no further, and back to the top.
  for (int i = 0; i < 50; ++i) scroll->OnMouseWheel(-1, Centre(scroll));
  EXPECT_EQ(members->GetScrollY(), most);
  for (int i = 0; i < 50; ++i) scroll->OnMouseWheel(1, Centre(scroll));
  EXPECT_EQ(members->GetScrollY(), 0);

  // Dragging the thumb moves the page along; past the end it stays there.
  const Rect thumb = scroll->GetThumbRect();
  const SPoint grip{scroll->GetAbsoluteRect().left + thumb.left + thumb.Width() / 2,
                    scroll->GetAbsoluteRect().top + thumb.top + thumb.Height() / 2};
  const CSequence* cursor = nullptr;
  ASSERT_TRUE(scroll->OnMouseDown(kLeftButton, grip));
  for (int i = 0; i < 40; ++i) scroll->OnMouseMove(grip, SPoint{0, 7}, &cursor);
  EXPECT_EQ(members->GetScrollY(), most);
  for (int i = 0; i < 40; ++i) scroll->OnMouseMove(grip, SPoint{0, -7}, &cursor);
  EXPECT_EQ(members->GetScrollY(), 0);
  scroll->OnMouseUp(kLeftButton, grip);
  root->DrawAll();
  Step();
}

TEST_F(PropertyWindowHistoryTest, TheWindowOpensInsideTheScreenAndTheWheelOverItsRowsScrollsATallPage) {
  // A saved place partly off the screen: left of it, and low.
  testsupport::TempDir folder;
  folder.WriteFile("Caskwel Editor.ini", "[Property Window]\r\nPosition X=-150\r\nPosition Y=300\r\n");
  const std::string file = folder / "Caskwel Editor.ini";
  CJWindow::SetPlacementFileName(file.c_str());
  auto& thing = ThingWithSteps(60);
  CPropertyWindow* window = Open(&thing);
  const Rect& r = window->GetAbsoluteRect();
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.right, root->GetWidth());
  EXPECT_LE(r.bottom, root->GetHeight());
  // Moved by Back or a reopening, it stays inside too.
  window->MoveTo(root->GetWidth() - 20, root->GetHeight() - 20);
  window = window->Reopen();
  EXPECT_LE(window->GetAbsoluteRect().right, root->GetWidth());
  EXPECT_LE(window->GetAbsoluteRect().bottom, root->GetHeight());
  Step();

  // The wheel over a row of the tall page scrolls it as its bar would:
  // one notch, 12 lines of 10 pixels; over the tabs too; never past the
  // end.
  window->GetTabControl()->SelectPage(3);
  CPropertyPage* members = PageOf(window, "Members");
  ASSERT_NE(members->GetScrollBar(), nullptr);
  Step();
  // The page's first field has the focus; the wheel over the page leaves
  // its value alone.
  CJNumberEdit* depth = RowAs<CIntPropertyEditor>("Inner Depth:")->GetNumberEdit();
  const std::string before = depth->GetText();
  EXPECT_TRUE(root->OnMouseWheel(-1, Centre(Row("Inner Depth:")->GetLabel())));
  EXPECT_EQ(members->GetScrollY(), 120);
  EXPECT_EQ(depth->GetText(), before);
  const Rect tabs = window->GetTabControl()->GetAbsoluteRect();
  EXPECT_TRUE(root->OnMouseWheel(1, SPoint{tabs.right - 4, tabs.top + 2}));
  EXPECT_EQ(members->GetScrollY(), 0);
  for (int i = 0; i < 60; ++i) root->OnMouseWheel(-1, Centre(members));
  EXPECT_EQ(members->GetScrollY(), members->GetScrollExtentHeight() - members->GetClientHeight());

  window->RequestClose();
  Step();
  CJWindow::SetPlacementFileName(nullptr);
}

TEST_F(PropertyWindowHistoryTest, TheEditMenuInsertsADynamicPropertyAndTheWindowReopensWithItsRow) {
  auto& thing = Make<CEditTestThing>();
  CPropertyWindow* window = Open(&thing);
  CJMenuBar* bar = window->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Entries(bar), (std::vector<std::pair<std::string, bool>>{{"Edit", true}, {"SourceSafe", true}}));
  auto* sourceSafe = static_cast<CJMenuItem*>(bar->GetFirstChild()->GetNextSibling());
  ASSERT_NE(sourceSafe->GetClosedSubMenu(), nullptr);
  EXPECT_FALSE(sourceSafe->GetClosedSubMenu()->HasChildren()) << "an empty menu";

  auto* edit = static_cast<CJMenuItem*>(bar->GetFirstChild());
  CJMenu* editMenu = edit->GetClosedSubMenu();
  ASSERT_NE(editMenu, nullptr);
  // Not an item of any catalog: the dependencies entry is off.
  EXPECT_EQ(Entries(editMenu), (std::vector<std::pair<std::string, bool>>{{"Brows Asset Dependencies", false},
                                                                          {"Insert Property   ", true}}));
  CJMenu* insert = Entry(editMenu, "Insert Property   ")->GetClosedSubMenu();
  ASSERT_NE(insert, nullptr);
  // Mode 0 listed, mode 1 listed disabled, mode 2 left out; the dynamic
  // properties every object may carry come first.
  const auto offered = Entries(insert);
  const std::vector<std::pair<std::string, bool>> tail(offered.end() - std::min<size_t>(offered.size(), 2),
                                                       offered.end());
  EXPECT_EQ(tail, (std::vector<std::pair<std::string, bool>>{{"Cue", true}, {"Muted", false}}));
  for (const auto& entry : offered) EXPECT_NE(entry.first, "Gone");

  Entry(insert, "Cue")->Activate();
  window = Current();
  ASSERT_NE(window, nullptr);
  auto* cue = static_cast<CIntProperty*>(thing.GetPropertyList()->Find("Cue"));
  ASSERT_NE(cue, nullptr);
  EXPECT_TRUE(thing.HasDynamicValue(cue));
  EXPECT_NE(RowAs<CIntPropertyEditor>("Cue:"), nullptr);
  EXPECT_EQ(History().GetCount(), 1) << "reopened, not pushed";
  // Held now, it is no longer offered.
  CJMenu* again = Entry(static_cast<CJMenuItem*>(window->GetMenuBar()->GetFirstChild())->GetClosedSubMenu(),
                        "Insert Property   ")
                      ->GetClosedSubMenu();
  EXPECT_EQ(Entries(again).size(), offered.size() - 1);
  for (const auto& entry : Entries(again)) EXPECT_NE(entry.first, "Cue");
  Step();
}

TEST_F(PropertyWindowHistoryTest, APressInARowsBandFocusesTheRowAndOutsideAllBandsIsNotTaken) {
  auto& thing = Make<CEditTestThing>();
  CPropertyWindow* window = Open(&thing);
  window->MoveTo(10, 10);
  Step();
  CPropertyPage* general = PageOf(window, "General");
  CPropertyEditor* title = Row("Title:");
  const Rect label = title->GetLabel()->GetAbsoluteRect();
  const int32_t half = general->GetMargin() / 2;

  struct Case {
    const char* where;
    SPoint point;
    bool taken;
  };
  const Case cases[] = {
      {"on the label", SPoint{label.left + 1, label.top + 1}, true},
      {"just above the label, inside the half margin", SPoint{label.left + 1, label.top - half}, true},
      {"far right on the page", SPoint{general->GetAbsoluteRect().right - 3, label.bottom + half - 1}, true},
      {"below every row", SPoint{label.left + 1, general->GetAbsoluteRect().bottom - 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    window->FocusProperty(Row("Note:"));
    ASSERT_EQ(window->GetFocusedProperty(), Row("Note:"));
    EXPECT_EQ(general->OnMouseDown(kLeftButton, c.point), c.taken);
    EXPECT_EQ(window->GetFocusedProperty(), c.taken ? title : Row("Note:"));
  }
  // Only the left button focuses.
  window->FocusProperty(Row("Note:"));
  EXPECT_FALSE(general->OnMouseDown(1, SPoint{label.left + 1, label.top + 1}));
  EXPECT_EQ(window->GetFocusedProperty(), Row("Note:"));
}

TEST_F(PropertyWindowHistoryTest, ShiftMakesEveryRowEditableExceptModeThreeOnAFileThatCannotBeSaved) {
  auto& thing = Make<CEditTestThing>();
  g_NamedObject = &thing;
  g_FileName = "/nonexistent-folder/thing.txt";
  ASSERT_FALSE(CanSaveObject(&thing));
  HoldShift(true);
  CPropertyWindow* window = Open(&thing);
  HoldShift(false);
  EXPECT_TRUE(window->IsEditable());
  EXPECT_TRUE(RowAs<CIntPropertyEditor>("Count:")->GetNumberEdit()->IsEnabled());
  EXPECT_FALSE(RowAs<CIntPropertyEditor>("Secret:")->GetNumberEdit()->IsEnabled());
  window->RequestClose();
  Step();
  window = Open(&thing);
  EXPECT_FALSE(window->IsEditable());
  EXPECT_FALSE(RowAs<CIntPropertyEditor>("Count:")->GetNumberEdit()->IsEnabled());
}

// Each way an object in the history is deleted empties the history, so Back
// can never reopen freed memory (AddressSanitizer watches).
TEST_F(PropertyWindowHistoryTest, AnObjectDeletedWhileInTheHistoryLeavesNoBack) {
  enum class Way { PointerDelete, PointerDestructField, SlotRemoved };
  struct Case {
    const char* name;
    Way way;
  };
  const Case cases[] = {
      {"the pointer row's Delete", Way::PointerDelete},
      {"the pointer kind's DestructField", Way::PointerDestructField},
      {"an object-array slot removed", Way::SlotRemoved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& thing = Make<CEditTestThing>();
    thing.m_Action.Reset(new CActionPlaySound());
    thing.m_Action->ResetToDefaults();
    auto* parts = static_cast<CObjectArrayProperty*>(thing.GetClassInfo()->FindProperty("Parts"));
    parts->SetCount(&thing, 2);
    // The deleted object first, then the thing on top: Back would lead to it.
    CObject* doomed = c.way == Way::SlotRemoved ? static_cast<CObject*>(parts->GetElement(&thing, 0))
                                                : static_cast<CObject*>(thing.m_Action.Get());
    CPropertyWindow* window = CPropertyWindow::Open(root, doomed, &thing, false);
    window = window->OpenFor(&thing, &thing);
    ASSERT_EQ(History().GetCount(), 2);
    ASSERT_NE(window->GetBackButton(), nullptr);
    Step();

    switch (c.way) {
      case Way::PointerDelete:
        RowAs<CObjectPointerPropertyEditor>("Action:")->GetDeleteButton()->Click();
        break;
      case Way::PointerDestructField: {
        CProperty* action = thing.GetClassInfo()->FindProperty("Action");
        action->DestructField(&thing);
        action->ConstructField(&thing);
        break;
      }
      case Way::SlotRemoved: {
        auto* count = RowAs<CArrayCountPropertyEditor<CObjectArrayProperty>>("Parts Count:");
        window->FocusProperty(CPropertyWindow::FindProperty(parts->GetElement(&thing, 0),
                                                            parts->GetElementClass()->GetProperty(1), 0));
        Step();
        count->GetDeleteButton()->Click();
        break;
      }
    }
    EXPECT_EQ(History().GetCount(), c.way == Way::SlotRemoved ? 1 : 0)
        << "emptied (a slot's window reopens and starts it again)";
    CPropertyWindow* current = Current();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->GetBackButton() == nullptr || !current->GetBackButton()->IsVisible());
    EXPECT_EQ(current->GoBack(), nullptr);
    root->OnMouseDown(CPropertyWindow::kBackMouseButton, Centre(current));
    EXPECT_EQ(Current(), current);
    Step();
    root->DrawAll();
    current->RequestClose();
    Step();
  }
}

// A window showing the deleted object itself goes without touching it.
TEST_F(PropertyWindowHistoryTest, AWindowShowingADeletedPointeeClosesWithoutItsHooks) {
  auto& thing = Make<CEditTestThing>();
  thing.m_Action.Reset(new CActionPlaySound());
  thing.m_Action->ResetToDefaults();
  CPropertyWindow* window = CPropertyWindow::Open(root, thing.m_Action.Get(), &thing, false);
  CPropertyWindow::ForgetObject(thing.m_Action.Get());
  EXPECT_TRUE(window->IsClosing());
  EXPECT_FALSE(window->IsVisible());
  EXPECT_EQ(Current(), nullptr);
  thing.m_Action.Reset();
  Step();
  EXPECT_EQ(History().GetCount(), 0);
}

}  // namespace
