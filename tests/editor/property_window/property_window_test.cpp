// The property window as the rows' host: rows and pages, labels, which rows
// are enabled, the focused row and its notice, finding and focusing rows,
// events and clipboard commands routed to the rows, and one current window
// replaced by the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/property_window/compound_rows/array_editors.h"
#include "editor/property_window/value_rows/colour_editor.h"
#include "editor/property_window/value_rows/number_editors.h"
#include "editor/property_window/value_rows/text_editors.h"
#include "foundation/system/clipboard.h"
#include "graphics/fonts/font.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/compound/array_properties.h"
#include "platform/filesystem/fs.h"
#include "tests/editor/support/editor_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/controls/button.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/number_edit.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"

// A custom editor that notes what it was given and every event offered;
// it takes the events of one source.
class CRecordingExtra : public CPropertyWindowExtra {
 public:
  explicit CRecordingExtra(const char* category) : CPropertyWindowExtra(category) {}
  void Create(CJWindow* page, CJWindow* lastLabel, CObject* object, CObject* owner) override {
    createdPage = page;
    createdLastLabel = lastLabel;
    createdObject = object;
    createdOwner = owner;
  }
  bool OnEvent(CJWindow* source, int code) override {
    events.push_back(code);
    return source != nullptr && source == taken;
  }
  CJWindow* createdPage = nullptr;
  CJWindow* createdLastLabel = nullptr;
  CObject* createdObject = nullptr;
  CObject* createdOwner = nullptr;
  CJWindow* taken = nullptr;
  std::vector<int> events;
};

// A part whose window gets two custom editors: one with no category, one
// on a page of its own.
class CPartWithExtras : public CEditTestPart {
  DECLARE_CLASS_INFO(CPartWithExtras)
 public:
  void AddEditorExtras(CPropertyWindow* window) override {
    general = new CRecordingExtra(nullptr);
    window->AddCustomEditor(general);
    preview = new CRecordingExtra("Preview");
    window->AddCustomEditor(preview);
  }
  CRecordingExtra* general = nullptr;
  CRecordingExtra* preview = nullptr;
};

IMPLEMENT_CLASS_INFO(CPartWithExtras, CEditTestPart, 1.0f)
void CPartWithExtras::DeclareProperties(CClassInfo&) {}

namespace {

using editortest::EditorTest;

// The object whose file the finder names, and that file.
CObject* g_FiledObject = nullptr;
std::string g_FiledPath;

bool FindTestFile(CObject* object, CString& fileName) {
  if (object == nullptr || object != g_FiledObject) return false;
  fileName.AssignText(g_FiledPath.c_str());
  return true;
}

// A thing kept in a file on disk, read-only or not.
class PropertyWindowTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    RegisterObjectFileFinder(&FindTestFile);
    RegisterClassInfo(&CPartWithExtras::SGetClassInfo);
  }
  void TearDown() override {
    HoldShift(false);
    EditorTest::TearDown();
    if (!g_FiledPath.empty()) platform::SetReadOnly(g_FiledPath, false);
    g_FiledObject = nullptr;
    g_FiledPath.clear();
  }
  // Gives the thing a file, read-only when asked.
  void File(CObject* object, bool readOnly) {
    g_FiledPath = m_Folder / "thing.txt";
    platform::SetReadOnly(g_FiledPath, false);
    m_Folder.WriteFile("thing.txt", "CEditTestThing\r\n{\r\n}\r\n");
    ASSERT_TRUE(platform::SetReadOnly(g_FiledPath, readOnly));
    g_FiledObject = object;
  }

  testsupport::TempDir m_Folder;
};

TEST_F(PropertyWindowTest, RowsGoToOnePagePerCategoryInOrderOfFirstUse) {
  auto& thing = Make<CEditTestThing>();
  CPropertyWindow* window = Open(&thing);
  ASSERT_EQ(window, Current());

  std::vector<std::string> pages;
  for (int i = 0; i < window->GetPageCount(); ++i) pages.push_back(window->GetPageRecord(i).category.GetText());
  // "general" joins "General" (the page of no category); "numbers" joins
  // "Numbers"; the hidden property has no row.
  EXPECT_EQ(pages, (std::vector<std::string>{"General", "Numbers", "Flags", "Members"}));
  EXPECT_EQ(window->GetTabControl()->GetPageCount(), 4);
  EXPECT_EQ(Labels(0), (std::vector<std::string>{"Note:", "Title:", "Where:", "Aim:", "Tint:", "Item:", "Secret:"}));
  EXPECT_EQ(Labels(1), (std::vector<std::string>{"Count:", "Limit:", "Mode:", "Big:", "Angle:"}));
  // An embedded member's rows carry the outer label; an array's count,
  // element and add rows follow each other; nothing of the null pointer.
  EXPECT_EQ(Labels(3), (std::vector<std::string>{"Inner Depth:", "Inner Tag:", "Steps Count:", " ", "Parts Count:", " ",
                                                 "Action:"}));
}

TEST_F(PropertyWindowTest, LabelsAreRightAlignedSharedWidthCutAndCarryTheHelpText) {
  auto& thing = Make<CEditTestThing>();
  CPropertyWindow* window = Open(&thing);
  auto* note = static_cast<CJStaticText*>(Row("Note:")->GetLabel());
  EXPECT_EQ(note->GetTextJustification(), 2);
  // Every label of the page as wide as the widest.
  for (const char* label : {"Title:", "Tint:", "Secret:"})
    EXPECT_EQ(Row(label)->GetLabel()->GetWidth(), note->GetWidth());

  // The long name is cut to the sample's width, and the page's labels
  // share that width.
  const int32_t widest = font->GetCStringWidth(CPropertyWindow::kLabelWidthSample);
  CPropertyEditor* longRow = Row("A flag whose name is far too long for any label:");
  EXPECT_EQ(longRow->GetLabel()->GetWidth(), widest);
  EXPECT_EQ(Row("Visible:")->GetLabel()->GetWidth(), widest);
  // Each row's first control stands right of its label, on the label's
  // line.
  const Rect noteLabel = Row("Note:")->GetLabel()->GetRect();
  const Rect noteBox = RowAs<CTextPropertyEditor>("Note:")->GetEditBox()->GetRect();
  EXPECT_GE(noteBox.left, noteLabel.right);
  EXPECT_EQ(noteBox.top, noteLabel.top);
  const Rect visibleLabel = Row("Visible:")->GetLabel()->GetRect();
  const Rect visibleBox = RowAs<CCheckBoxPropertyEditor>("Visible:")->GetCheckBox()->GetRect();
  EXPECT_GE(visibleBox.left, visibleLabel.right);
  EXPECT_LT(visibleBox.top, visibleLabel.bottom);
  (void)window;
}

TEST_F(PropertyWindowTest, RowsAreEnabledWhenTheOwnerCanBeSavedOrShiftWasHeldButNeverInModeThree) {
  struct Case {
    const char* name;
    bool readOnly;
    bool shift;
    bool editable;
  };
  const Case cases[] = {
      {"writable file", false, false, true},
      {"read-only file", true, false, false},
      {"read-only file, Shift held", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& thing = Make<CEditTestThing>();
    File(&thing, c.readOnly);
    HoldShift(c.shift);
    CPropertyWindow* window = Open(&thing);
    HoldShift(false);
    EXPECT_EQ(window->IsEditable(), c.editable);
    EXPECT_EQ(RowAs<CTextPropertyEditor>("Note:")->GetEditBox()->IsEnabled(), c.editable);
    EXPECT_EQ(Row("Note:")->GetLabel()->IsEnabled(), c.editable);
    EXPECT_EQ(RowAs<CIntPropertyEditor>("Count:")->GetNumberEdit()->IsEnabled(), c.editable);
    EXPECT_EQ(RowAs<CColorEditor>("Tint:")->GetSpot()->HasCallback(), c.editable);
    // Mode 3 shows the value and never takes a change.
    EXPECT_FALSE(RowAs<CIntPropertyEditor>("Secret:")->GetNumberEdit()->IsEnabled());
    EXPECT_FALSE(Row("Secret:")->GetLabel()->IsEnabled());
    window->RequestClose();
    Step();
    EXPECT_EQ(Current(), nullptr);
  }
}

TEST_F(PropertyWindowTest, TheFocusedRowIsAnnouncedToEveryRowAndFoundAndFocusedByDescriptor) {
  auto& thing = Make<CEditTestThing>();
  auto* steps = static_cast<CArrayProperty*>(thing.GetClassInfo()->FindProperty("Steps"));
  steps->SetCount(&thing, 3);
  CPropertyWindow* window = Open(&thing);
  Step();

  // FindProperty counts rows of one record and descriptor: the count row
  // and the add row of the array both edit the array itself.
  CPropertyEditor* count = CPropertyWindow::FindProperty(&thing, steps, 0);
  CPropertyEditor* add = CPropertyWindow::FindProperty(&thing, steps, 1);
  ASSERT_NE(count, nullptr);
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(count, Row("Steps Count:"));
  EXPECT_EQ(CPropertyWindow::FindProperty(&thing, steps, 2), nullptr);
  CPropertyEditor* second = CPropertyWindow::FindProperty(steps->GetElement(&thing, 1), steps->GetElementProperty(), 0);
  ASSERT_EQ(second, Row("Step 2:"));

  // Focusing a row selects its page, puts the focus on its first control,
  // and the next update tells every row (the count row enables its
  // buttons for the focused element).
  auto* countRow = static_cast<CArrayCountPropertyEditor<CArrayProperty>*>(count);
  EXPECT_FALSE(countRow->GetDeleteButton()->IsEnabled());
  window->FocusProperty(second);
  EXPECT_EQ(window->GetTabControl()->GetSelection(), 3);
  EXPECT_EQ(window->GetFocusedProperty(), second);
  Step();
  EXPECT_EQ(countRow->GetRememberedIndex(), 1);
  EXPECT_TRUE(countRow->GetDeleteButton()->IsEnabled());

  window->FocusProperty(Row("Tint:"));
  EXPECT_EQ(window->GetTabControl()->GetSelection(), 0);
  EXPECT_EQ(window->GetFocusedProperty(), Row("Tint:"));
  Step();
  EXPECT_EQ(countRow->GetRememberedIndex(), -1);
  EXPECT_FALSE(countRow->GetDeleteButton()->IsEnabled());

  // Without a current window nothing is found.
  window->RequestClose();
  Step();
  EXPECT_EQ(CPropertyWindow::FindProperty(&thing, steps, 0), nullptr);
}

TEST_F(PropertyWindowTest, ClipboardCommandsGoToTheFocusedControlThenToTheFocusedRow) {
  auto& thing = Make<CEditTestThing>();
  CPropertyWindow* window = Open(&thing);
  Step();

  // The colour row copies its text form; its boxes have nothing selected
  // once their text is cleared, so the row gets the command.
  auto* tint = RowAs<CColorEditor>("Tint:");
  window->FocusProperty(tint);
  tint->GetRedBox()->GetEditBox()->SetSelection(0, 0);
  EXPECT_TRUE(window->Copy(false)) << "asked only";
  EXPECT_TRUE(window->Copy(true));
  CString text;
  ASSERT_TRUE(GetClipboard().GetText(text));
  EXPECT_STREQ(text.GetText(), "10,20,30,255");

  // A paste is the focused box's: it types the text into itself.
  GetClipboard().SetText(CString("7"));
  CJEditBox* red = tint->GetRedBox()->GetEditBox();
  red->SetSelection(0, 2);
  EXPECT_TRUE(window->Paste(true));
  EXPECT_EQ(thing.m_Tint.red, 7);

  // A row that is no clipboard row refuses; an edit box takes the command
  // itself before the row is asked.
  window->FocusProperty(Row("Count:"));
  RowAs<CIntPropertyEditor>("Count:")->GetNumberEdit()->GetEditBox()->SetSelection(0, 0);
  EXPECT_FALSE(window->Copy(true));
  window->FocusProperty(Row("Title:"));
  EXPECT_TRUE(window->Copy(true)) << "the box's selected text";
  ASSERT_TRUE(GetClipboard().GetText(text));
  EXPECT_STREQ(text.GetText(), "Thing");
}

TEST_F(PropertyWindowTest, CustomEditorsGoOnTheirPageAndAreOfferedEveryEventBeforeTheRows) {
  auto& part = Make<CPartWithExtras>();
  CPropertyWindow* window = Open(&part);
  ASSERT_NE(part.general, nullptr);
  // No category is "General", where the part's rows are; the last label
  // there is the last row's.
  EXPECT_EQ(part.general->createdPage, window->GetPage(CString("General")).page);
  EXPECT_EQ(part.general->createdLastLabel, Row("Tag:")->GetLabel());
  EXPECT_EQ(part.general->createdObject, &part);
  EXPECT_EQ(part.general->createdOwner, &part);
  EXPECT_EQ(part.preview->createdPage, window->GetPage(CString("Preview")).page);
  EXPECT_EQ(part.preview->createdLastLabel, nullptr);
  EXPECT_EQ(window->GetPageCount(), 2);
  // A page asked for once the window stands joins the tab control behind
  // the page shown.
  CPropertyPage* later = window->GetPage(CString("Later")).page;
  EXPECT_EQ(window->GetTabControl()->GetPage(2), later);
  EXPECT_EQ(window->GetTabControl()->GetSelection(), 0);

  // The focus-change notice reaches them too.
  Step();
  EXPECT_EQ(part.general->events, std::vector<int>{1});
  // An event a custom editor takes never reaches the row.
  auto* depth = RowAs<CIntPropertyEditor>("Depth:");
  part.general->taken = depth->GetNumberEdit();
  Type(depth->GetNumberEdit(), "8");
  EXPECT_EQ(part.m_Depth, 4);
  part.general->taken = nullptr;
  Type(depth->GetNumberEdit(), "9");
  EXPECT_EQ(part.m_Depth, 9);
}

TEST_F(PropertyWindowTest, EventsOfControlsReachTheirRowThroughTheWindow) {
  auto& thing = Make<CEditTestThing>();
  Open(&thing);
  Type(RowAs<CTextPropertyEditor>("Note:")->GetEditBox(), "Hi");
  EXPECT_STREQ(thing.m_Note, "Hi");
  Type(RowAs<CIntPropertyEditor>("Count:")->GetNumberEdit(), "42");
  EXPECT_EQ(thing.m_Count, 42);
}

TEST_F(PropertyWindowTest, OpeningAnotherWindowReplacesTheCurrentOneAndClosingSavesTheOwner) {
  auto& first = Make<CEditTestThing>();
  File(&first, false);
  CPropertyWindow* one = Open(&first);
  auto& second = Make<CEditTestThing>();
  CPropertyWindow* two = Open(&second);
  EXPECT_EQ(Current(), two);
  // The old one is hidden at once and goes at the next update.
  EXPECT_FALSE(one->IsVisible());
  EXPECT_TRUE(one->IsClosing());
  first.m_Count = 77;
  Step();
  EXPECT_NE(m_Folder.ReadFile("thing.txt").find("Count=77"), std::string::npos) << "saved on close";

  // Reopening keeps the object and owner and the place on the screen.
  two->MoveTo(30, 40);
  CPropertyWindow* three = two->Reopen();
  EXPECT_EQ(Current(), three);
  EXPECT_EQ(three->GetObject(), &second);
  EXPECT_EQ(three->GetRect().left, 30);
  EXPECT_EQ(three->GetRect().top, 40);
  Step();

  // Escape closes the window.
  EXPECT_TRUE(three->OnKey(windowkeys::kEscape));
  Step();
  EXPECT_EQ(Current(), nullptr);
}

TEST_F(PropertyWindowTest, AnEditThatCannotBeSavedKeepsTheWindowAndItsValuesAndSaysSo) {
  // The box that says so, closed as it is read; null text when none.
  auto takeBox = [this]() -> std::string {
    for (CJWindow* w = root->GetFirstChild(); w; w = w->GetNextSibling()) {
      auto* box = dynamic_cast<CJMessageBox*>(w);
      if (box == nullptr) continue;
      std::string said = std::string(box->GetText()) + ": " + box->GetLabel()->GetText();
      // As one line, however the box wrapped it.
      std::replace(said.begin(), said.end(), '\n', ' ');
      box->Close();
      return said;
    }
    return {};
  };
  auto& thing = Make<CEditTestThing>();
  File(&thing, false);
  CPropertyWindow* window = Open(&thing);
  ASSERT_TRUE(window->IsEditable());
  // The file turns read-only while the window is open.
  ASSERT_TRUE(platform::SetReadOnly(g_FiledPath, true));
  Type(RowAs<CTextPropertyEditor>("Note:")->GetEditBox(), "Kept");

  // Escape: the window stays with the value, and a box names the file.
  EXPECT_TRUE(window->OnKey(windowkeys::kEscape));
  Step();
  ASSERT_EQ(Current(), window);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_STREQ(RowAs<CTextPropertyEditor>("Note:")->GetEditBox()->GetText(), "Kept");
  EXPECT_STREQ(thing.m_Note, "Kept");
  const std::string said = takeBox();
  EXPECT_EQ(said.rfind("Not Saved: Could not save", 0), 0u) << said;
  EXPECT_NE(said.find("thing.txt"), std::string::npos) << said;
  EXPECT_EQ(m_Folder.ReadFile("thing.txt").find("Kept"), std::string::npos);

  // A full disk: the box gives the system's reason.
  ASSERT_TRUE(platform::SetReadOnly(g_FiledPath, false));
  platform::SimulateDiskFullAfter(0);
  EXPECT_TRUE(window->OnKey(windowkeys::kEscape));
  Step();
  platform::SimulateDiskFullAfter(-1);
  ASSERT_EQ(Current(), window);
  // Blanks aside: the box breaks its lines where it wraps them.
  auto noBlanks = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  const std::string full = takeBox();
  EXPECT_EQ(full.rfind("Not Saved: Could not save", 0), 0u) << full;
  EXPECT_NE(noBlanks(full).find(noBlanks("thing.txt\": No space left on device. The changes are kept")),
            std::string::npos)
      << full;
  EXPECT_EQ(m_Folder.ReadFile("thing.txt").find("Kept"), std::string::npos);

  // Once the file can be written, closing saves and the window goes.
  EXPECT_TRUE(window->OnKey(windowkeys::kEscape));
  Step();
  EXPECT_EQ(Current(), nullptr);
  EXPECT_EQ(takeBox(), "");
  EXPECT_NE(m_Folder.ReadFile("thing.txt").find("Note=Kept"), std::string::npos);

  // A window replaced by another goes even when its save fails, after
  // saying so once; the object keeps the value.
  window = Open(&thing);
  ASSERT_TRUE(platform::SetReadOnly(g_FiledPath, true));
  Type(RowAs<CTextPropertyEditor>("Note:")->GetEditBox(), "Later");
  auto& other = Make<CEditTestThing>();
  Open(&other);
  Step();
  EXPECT_NE(takeBox().find("thing.txt"), std::string::npos);
  EXPECT_EQ(takeBox(), "") << "told once";
  EXPECT_STREQ(thing.m_Note, "Later");
  EXPECT_EQ(m_Folder.ReadFile("thing.txt").find("Later"), std::string::npos);
}

}  // namespace
