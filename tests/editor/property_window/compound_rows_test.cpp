// The rows made of other rows or of whole objects: embedded members,
// arrays and their slot buttons, object pointers with their class list,
// description, "Delete", converters and object clipboard, item references
// with their list and buttons, and dynamic properties on their own pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bricks/actions/action.h"
#include "editor/clipboard/object_clipboard.h"
#include "editor/property_window/compound_rows/array_editors.h"
#include "editor/property_window/compound_rows/item_reference_editor.h"
#include "editor/property_window/compound_rows/object_pointer_editor.h"
#include "editor/property_window/value_rows/number_editors.h"
#include "editor/property_window/value_rows/text_editors.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/files/listings/folder_tree.h"
#include "objects/catalogs/catalog.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/compound/dynamic_properties.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/texts/text_properties.h"
#include "platform/host/process.h"
#include "tests/editor/support/editor_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/number_edit.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/new_object_dialog.h"
#include "ui/dialogs/save_dialog.h"

namespace {

using editortest::EditorTest;

using CStepsCount = CArrayCountPropertyEditor<CArrayProperty>;
using CPartsCount = CArrayCountPropertyEditor<CObjectArrayProperty>;
using CStepsAdd = CArrayAddPropertyEditor<CArrayProperty>;
using CPartsAdd = CArrayAddPropertyEditor<CObjectArrayProperty>;

// The object's dynamic value of the descriptor, made when missing.
template <class T>
T& DynamicValue(CObject& object, CProperty* property) {
  return *static_cast<T*>(object.GetOrCreateDynamicValue(property));
}

class CompoundRowsTest : public EditorTest {
 protected:
  CArrayProperty* Steps(CEditTestThing& thing) {
    return static_cast<CArrayProperty*>(thing.GetClassInfo()->FindProperty("Steps"));
  }
  CObjectArrayProperty* Parts(CEditTestThing& thing) {
    return static_cast<CObjectArrayProperty*>(thing.GetClassInfo()->FindProperty("Parts"));
  }
  // Steps holding the values.
  void SetSteps(CEditTestThing& thing, std::vector<int32_t> values) {
    Steps(thing)->SetCount(&thing, static_cast<uint32_t>(values.size()));
    for (uint32_t i = 0; i < values.size(); ++i) thing.m_Steps[i] = values[i];
  }
  std::vector<int32_t> StepValues(CEditTestThing& thing) {
    std::vector<int32_t> values;
    for (uint32_t i = 0; i < thing.m_Steps.GetCount(); ++i) values.push_back(thing.m_Steps[i]);
    return values;
  }
  // Focuses the row and lets the window tell every row.
  void Focus(CPropertyEditor* row) {
    Current()->FocusProperty(row);
    Step();
  }
};

// ---- Embedded members ----

TEST_F(CompoundRowsTest, AnEmbeddedMembersRowsEditTheMemberOnTheOuterPage) {
  auto& thing = Make<CEditTestThing>();
  Open(&thing);
  auto* depth = RowAs<CIntPropertyEditor>("Inner Depth:");
  EXPECT_EQ(depth->GetObjectData(), &thing.m_Inner);
  EXPECT_EQ(depth->GetRowDescriptor(), thing.GetClassInfo()->FindProperty("Inner"));
  EXPECT_STREQ(depth->GetNumberEdit()->GetText(), "4");
  Type(depth->GetNumberEdit(), "9");
  EXPECT_EQ(thing.m_Inner.m_Depth, 9);
}

// ---- Arrays ----

TEST_F(CompoundRowsTest, ArrayRowsShowTheCountEveryElementAndTheAddButton) {
  auto& thing = Make<CEditTestThing>();
  SetSteps(thing, {10, 20});
  Parts(thing)->SetCount(&thing, 2);
  thing.m_Parts[1].m_Depth = 6;
  Open(&thing);
  auto* count = RowAs<CStepsCount>("Steps Count:");
  EXPECT_STREQ(count->GetCountText()->GetText(), "2");
  EXPECT_STREQ(count->GetDeleteButton()->GetText(), "Delete Slot");
  EXPECT_EQ(count->GetDeleteButton()->GetAcceleratorKey(), windowkeys::kDelete);
  EXPECT_EQ(count->GetInsertButton()->GetAcceleratorKey(), windowkeys::kInsert);
  EXPECT_STREQ(RowAs<CIntPropertyEditor>("Step 2:")->GetNumberEdit()->GetText(), "20");
  // The add rows name the element descriptor or the element class, in
  // small letters.
  auto* addStep = dynamic_cast<CStepsAdd*>(CPropertyWindow::FindProperty(&thing, Steps(thing), 1));
  ASSERT_NE(addStep, nullptr);
  EXPECT_STREQ(addStep->GetButton()->GetText(), "<new step slot>");
  auto* addPart = dynamic_cast<CPartsAdd*>(CPropertyWindow::FindProperty(&thing, Parts(thing), 1));
  ASSERT_NE(addPart, nullptr);
  EXPECT_STREQ(addPart->GetButton()->GetText(), "<new cedittestpart slot>");
  // An object array's elements show each descriptor numbered.
  EXPECT_STREQ(RowAs<CIntPropertyEditor>("Depth 2:")->GetNumberEdit()->GetText(), "6");
  EXPECT_EQ(Row("Tag 1:")->GetObjectData(), &thing.m_Parts[0]);
}

TEST_F(CompoundRowsTest, SlotButtonsActOnTheFocusedElementAndRefocusAfterTheChange) {
  auto& thing = Make<CEditTestThing>();
  SetSteps(thing, {10, 20, 30});
  Open(&thing);
  Step();
  auto* count = RowAs<CStepsCount>("Steps Count:");
  EXPECT_FALSE(count->GetDeleteButton()->IsEnabled()) << "no element focused";

  // Delete the middle one: the element now at its index is focused.
  Focus(Row("Step 2:"));
  ASSERT_TRUE(count->GetDeleteButton()->IsEnabled());
  count->GetDeleteButton()->Click();
  EXPECT_EQ(StepValues(thing), (std::vector<int32_t>{10, 30}));
  EXPECT_EQ(Current()->GetFocusedProperty(), Row("Step 2:"));
  Step();

  // Insert before the first: a new default element there, focused.
  count = RowAs<CStepsCount>("Steps Count:");
  Focus(Row("Step 1:"));
  count->GetInsertButton()->Click();
  EXPECT_EQ(StepValues(thing), (std::vector<int32_t>{5, 10, 30}));
  EXPECT_EQ(Current()->GetFocusedProperty(), Row("Step 1:"));
  Step();

  // Delete the last: the new last one is focused.
  count = RowAs<CStepsCount>("Steps Count:");
  Focus(Row("Step 3:"));
  EXPECT_EQ(count->GetRememberedIndex(), 2);
  count->GetDeleteButton()->Click();
  EXPECT_EQ(StepValues(thing), (std::vector<int32_t>{5, 10}));
  EXPECT_EQ(Current()->GetFocusedProperty(), Row("Step 2:"));
  Step();
  EXPECT_STREQ(RowAs<CStepsCount>("Steps Count:")->GetCountText()->GetText(), "2");

  // Down to none: the add row is focused; appending focuses the new one.
  for (int i = 0; i < 2; ++i) {
    Focus(Row("Step 1:"));
    RowAs<CStepsCount>("Steps Count:")->GetDeleteButton()->Click();
    Step();
  }
  EXPECT_TRUE(StepValues(thing).empty());
  auto* add = dynamic_cast<CStepsAdd*>(Current()->GetFocusedProperty());
  ASSERT_NE(add, nullptr) << "the add row";
  add->GetButton()->Click();
  EXPECT_EQ(StepValues(thing), (std::vector<int32_t>{5}));
  EXPECT_EQ(Current()->GetFocusedProperty(), Row("Step 1:"));
  Step();
}

TEST_F(CompoundRowsTest, AnObjectArrayRefocusesTheDescriptorOfTheRowThatWasFocused) {
  auto& thing = Make<CEditTestThing>();
  Parts(thing)->SetCount(&thing, 2);
  thing.m_Parts[0].m_Tag.AssignText("first");
  thing.m_Parts[1].m_Tag.AssignText("second");
  Open(&thing);
  Step();
  // The "Tag" row of the second element: inserting before it focuses the
  // "Tag" row of the new element at that place.
  Focus(Row("Tag 2:"));
  RowAs<CPartsCount>("Parts Count:")->GetInsertButton()->Click();
  ASSERT_EQ(thing.m_Parts.GetCount(), 3u);
  EXPECT_STREQ(thing.m_Parts[1].m_Tag.GetText(), "");
  EXPECT_STREQ(thing.m_Parts[2].m_Tag.GetText(), "second");
  EXPECT_EQ(Current()->GetFocusedProperty(), Row("Tag 2:"));
  Step();
  // Appended: the new element's first row after "Dynamic Properties".
  dynamic_cast<CPartsAdd*>(CPropertyWindow::FindProperty(&thing, Parts(thing), 1))->GetButton()->Click();
  ASSERT_EQ(thing.m_Parts.GetCount(), 4u);
  EXPECT_EQ(thing.m_Parts[3].m_Depth, 4) << "reset to its defaults";
  EXPECT_EQ(Current()->GetFocusedProperty(), Row("Depth 4:"));
  Step();
}

// ---- Object pointers ----

TEST_F(CompoundRowsTest, AClassChoiceStoresAResetObjectAndNoneStoresNothing) {
  auto& thing = Make<CEditTestThing>();
  Open(&thing);
  auto* action = RowAs<CObjectPointerPropertyEditor>("Action:");
  ASSERT_NE(action->GetClassCombo(), nullptr);
  EXPECT_EQ(action->GetDescriptionButton(), nullptr);

  // The list: "(none)" first, then every creatable action class, none of
  // them abstract.
  const CClassChoiceList& classes = action->GetClassList();
  ASSERT_GT(classes.GetCount(), 2u);
  EXPECT_STREQ(classes.GetItemName(0), "(none)");
  int32_t playSound = -1;
  for (uint32_t i = 1; i < classes.GetCount(); ++i) {
    auto* info = reinterpret_cast<CClassInfo*>(classes.GetData(i));
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->IsAbstract()) << info->GetName();
    EXPECT_TRUE(info->IsDerivedFrom(CAction::SGetClassInfo())) << info->GetName();
    if (info == CActionPlaySound::SGetClassInfo()) playSound = static_cast<int32_t>(i);
  }
  ASSERT_GE(playSound, 0);

  // "(none)" picked: nothing.
  CJComboBox* combo = action->GetClassCombo();
  combo->SelectItem(0, true);
  action->OnEvent(combo, 0);
  EXPECT_EQ(thing.m_Action.Get(), nullptr);
  EXPECT_EQ(action->GetClassCombo(), combo) << "nothing rebuilt";

  // A class picked: a new object of it, at its defaults; the row now shows
  // the object, and the replaced list goes at the next update.
  combo->SelectItem(static_cast<ListElement>(playSound), true);
  action->OnEvent(combo, 0);
  ASSERT_NE(thing.m_Action.Get(), nullptr);
  EXPECT_EQ(thing.m_Action->GetClassInfo(), CActionPlaySound::SGetClassInfo());
  EXPECT_TRUE(thing.m_Action->IsAtDefaults());
  EXPECT_EQ(action->GetClassCombo(), nullptr);
  ASSERT_NE(action->GetDescriptionButton(), nullptr);
  ASSERT_NE(action->GetDeleteButton(), nullptr);
  EXPECT_FALSE(combo->IsVisible());
  Step();

  // "Delete" stores null and brings the class list back, on "(none)".
  action->GetDeleteButton()->Click();
  EXPECT_EQ(thing.m_Action.Get(), nullptr);
  ASSERT_NE(action->GetClassCombo(), nullptr);
  EXPECT_EQ(action->GetClassCombo()->GetSelectedId(), 0u);
  Step();
}

TEST_F(CompoundRowsTest, ThePointeesRowConvertsDescribesAndOpensItsWindow) {
  auto& thing = Make<CEditTestThing>();
  thing.m_Action.Reset(new CActionPlaySound());
  thing.m_Action->ResetToDefaults();
  DynamicValue<CString>(*thing.m_Action, CommentProperty()).AssignText("Rings once");
  Open(&thing);
  auto* action = RowAs<CObjectPointerPropertyEditor>("Action:");
  ASSERT_NE(action->GetDescriptionButton(), nullptr);
  CString description;
  thing.m_Action->GetDescription(description, "Action");
  EXPECT_STREQ(action->GetDescriptionButton()->GetText(), description.GetText());
  ASSERT_NE(action->GetCommentText(), nullptr);
  EXPECT_STREQ(action->GetCommentText()->GetText(), "Rings once");
  EXPECT_GE(action->GetCommentText()->GetRect().top, action->GetDescriptionButton()->GetRect().bottom);

  // ".Convert to..." heads the converters that apply to an action.
  ASSERT_NE(action->GetConverterCombo(), nullptr);
  const CNameValueList& converters = action->GetConverterNames();
  ASSERT_GE(converters.GetCount(), 2u);
  EXPECT_STREQ(converters.GetItemName(0), ".Convert to...");
  uint32_t wrap = 0;
  for (uint32_t i = 1; i < converters.GetCount(); ++i)
    if (std::string(converters.GetItemName(i)) == "Simultaneous Actions(ActionPlaySound, ...)") wrap = i;
  ASSERT_NE(wrap, 0u) << "the wrapping converter is offered";
  CAction* sound = thing.m_Action.Get();
  CJComboBox* combo = action->GetConverterCombo();
  combo->SelectItem(wrap, true);
  action->OnEvent(combo, 0);
  auto* block = dynamic_cast<CActionMultipleActions*>(thing.m_Action.Get());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetAction(0), sound) << "the old pointee lives on inside the new one";
  Step();

  // The description button opens the pointee's window with the same owner.
  CPropertyWindow* before = Current();
  action->GetDescriptionButton()->Click();
  ASSERT_NE(Current(), before);
  EXPECT_EQ(Current()->GetObject(), block);
  EXPECT_EQ(Current()->GetOwner(), &thing);
  Step();
}

TEST_F(CompoundRowsTest, APointeeTravelsThroughTheObjectClipboard) {
  auto& source = Make<CEditTestThing>();
  source.m_Action.Reset(new CActionPlaySound());
  source.m_Action->ResetToDefaults();
  Open(&source);
  auto* row = RowAs<CObjectPointerPropertyEditor>("Action:");
  EXPECT_TRUE(row->Copy(true));
  EXPECT_FALSE(CObjectClipboard::GetInstance().HoldsClass(CAction::SGetClassInfo())) << "only asked";
  ASSERT_TRUE(row->Copy(false));
  EXPECT_TRUE(CObjectClipboard::GetInstance().HoldsClass(CAction::SGetClassInfo()));

  auto& target = Make<CEditTestThing>();
  Open(&target);
  Step();
  auto* other = RowAs<CObjectPointerPropertyEditor>("Action:");
  EXPECT_FALSE(other->Copy(true)) << "nothing to copy";
  EXPECT_FALSE(other->Delete(true)) << "nothing to delete";
  ASSERT_TRUE(other->Paste(false));
  ASSERT_NE(target.m_Action.Get(), nullptr);
  EXPECT_NE(target.m_Action.Get(), source.m_Action.Get());
  EXPECT_TRUE(target.m_Action->IsEqual(*source.m_Action));
  ASSERT_NE(other->GetDescriptionButton(), nullptr);
  // Cut: copied, then gone.
  ASSERT_TRUE(other->Cut(false));
  EXPECT_EQ(target.m_Action.Get(), nullptr);
  // A clipboard of something else is refused.
  CObjectClipboard::GetInstance().Copy(&source);
  EXPECT_FALSE(other->Paste(true));
  Step();
}

// ---- Item references ----

TEST_F(CompoundRowsTest, TheItemListChoosesOnlyNewItemsAndEnterReopens) {
  CEditTestItems& items = EditTestItems();
  auto& thing = Make<CEditTestThing>();
  thing.m_Item = 1;
  Open(&thing);
  auto* item = RowAs<CItemReferenceEditor>("Item:");
  CJComboBox* list = item->GetItemList();
  EXPECT_EQ(list->GetSelectedId(), 1u);
  // A flat list (no folder tree), no objects, no action, no "New".
  EXPECT_EQ(item->GetEditButton(), nullptr);
  EXPECT_EQ(item->GetActionButton(), nullptr);
  EXPECT_EQ(item->GetInfoNewButton(), nullptr);
  EXPECT_EQ(item->GetListNewButton(), nullptr);

  list->SelectItem(1, false);
  EXPECT_EQ(thing.m_Item, 1);
  EXPECT_TRUE(items.chosen.empty()) << "the referenced item again: nothing stored";
  list->SelectItem(2, false);
  EXPECT_EQ(thing.m_Item, 2);
  EXPECT_EQ(items.chosen, std::vector<int32_t>{2});

  // Without the reopen option Enter does nothing; with it, Enter on the
  // closed list reopens the window, a pick in the list does not.
  CPropertyWindow* before = Current();
  list->OnKey(windowkeys::kEnter);
  EXPECT_EQ(Current(), before);
  item->SetReopenAfterChange(true);
  list->SetEnterNotifies(true);
  list->OnEvent(list->GetDisplayList(), 0);
  EXPECT_EQ(Current(), before) << "a pick";
  list->OnKey(windowkeys::kEnter);
  EXPECT_NE(Current(), before);
  Step();
}

// Accepts the items whose name does not start with "F".
class CNoFruit : public CItemFilter {
 public:
  bool Accepts(CVirtualArray& list, uint32_t index) const override { return list.GetItemName(index)[0] != 'F'; }
};

TEST_F(CompoundRowsTest, TheItemListIsFilteredAndTakesTheDescriptorsWidth) {
  auto& thing = Make<CEditTestThing>();
  auto* kind = static_cast<CItemReferencePropertyBase*>(thing.GetClassInfo()->FindProperty("Item"));
  CNoFruit filter;
  kind->SetFilter(&filter);
  kind->SetEditorWidth(123);
  Open(&thing);
  kind->SetFilter(nullptr);
  kind->SetEditorWidth(-1);
  CJComboBox* list = RowAs<CItemReferenceEditor>("Item:")->GetItemList();
  EXPECT_EQ(list->GetWidth(), 123);
  EXPECT_EQ(list->GetModel()->GetList(), &EditTestItems());
  // Only "Apple" passes the filter.
  EXPECT_EQ(list->GetDisplayList()->GetRowCount(), 1);
  Step();
}

TEST_F(CompoundRowsTest, ItemButtonsEditRunTheActionAndMakeItems) {
  CEditTestItems& items = EditTestItems();
  items.MakeObjects();
  items.command = "Play";
  items.canCreate = true;
  auto& thing = Make<CEditTestThing>();
  thing.m_Item = 2;
  Open(&thing);
  auto* item = RowAs<CItemReferenceEditor>("Item:");
  ASSERT_NE(item->GetEditButton(), nullptr);
  ASSERT_NE(item->GetActionButton(), nullptr);
  EXPECT_STREQ(item->GetActionButton()->GetText(), "Play");
  ASSERT_NE(item->GetListNewButton(), nullptr);
  EXPECT_TRUE(item->GetListNewButton()->IsEnabled());

  item->GetActionButton()->Click();
  EXPECT_EQ(items.commandRuns, std::vector<int>{2});

  // "Edit" opens the item's object; its owner is what the list names.
  item->GetEditButton()->Click();
  EXPECT_EQ(Current()->GetObject(), items.objects[2].get());
  EXPECT_EQ(Current()->GetOwner(), items.objects[2].get());
  Step();

  // "New" of a list that makes items: the field references the new item
  // and a window opens on it.
  Open(&thing);
  RowAs<CItemReferenceEditor>("Item:")->GetListNewButton()->Click();
  EXPECT_EQ(thing.m_Item, 3);
  EXPECT_EQ(items.names.size(), 4u);
  EXPECT_EQ(Current()->GetObject(), items.objects[3].get());
  Step();

  // A list that may not make one now shows the button disabled.
  items.creationAllowed = false;
  Open(&thing);
  EXPECT_FALSE(RowAs<CItemReferenceEditor>("Item:")->GetListNewButton()->IsEnabled());
  Step();
}

// A catalog of parts in a temporary game folder, for the "New" that makes a
// file.
class CPartHolder : public CObject {
  DECLARE_CLASS_INFO(CPartHolder)
 public:
  int32_t m_Part = 0;
};

CVirtualArrayOf<CEditTestPart>& PartCatalog() {
  static CVirtualArrayOf<CEditTestPart> s_Parts("Part");
  return s_Parts;
}

IMPLEMENT_CLASS_INFO(CPartHolder, CObject, 1.0f)
void CPartHolder::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CItemReferenceProperty("Part", PROPERTY_FIELD(CPartHolder, m_Part), PartCatalog(), EDIT_EDITABLE));
}

TEST_F(CompoundRowsTest, NewMakesTheFileInTheFolderOfTheCurrentEntryAndReferencesIt) {
  RegisterClassInfo(&CPartHolder::SGetClassInfo);
  // Entered in this test's catalog registry, which goes with the test.
  PartCatalog().Register("Test Parts", "Parts");
  testsupport::TempDir game;
  const std::string savedFolder = platform::CurrentFolder();
  const CString savedBase(GetBaseFolder());
  ASSERT_TRUE(platform::SetCurrentFolder(game.path()));
  game.WriteFile("Data/Parts/Wheels/Front.Part", "CEditTestPart\r\n{\r\n}\r\n");
  game.WriteFile("Data/Parts/Axle.Part", "CEditTestPart\r\n{\r\n}\r\n");
  MountZipArchives("Data");
  PartCatalog().Setup(nullptr, "Parts", 0);

  auto& holder = Make<CPartHolder>();
  holder.m_Part = PartCatalog().VirtualArray_Find("Wheels/Front");
  Open(&holder);
  auto* part = RowAs<CItemReferenceEditor>("Part:");
  // A catalog with folders shows its items as a tree.
  EXPECT_EQ(part->GetItemList()->GetModel(), PartCatalog().GetFolderTree());
  ASSERT_NE(part->GetInfoNewButton(), nullptr);
  EXPECT_EQ(part->GetListNewButton(), nullptr);
  part->GetInfoNewButton()->Click();
  auto* dialog = dynamic_cast<CSaveFileDialog*>(root->GetFirstChild());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsModal());
  EXPECT_STREQ(dialog->GetText(), "Create new EditTestPart");
  EXPECT_STREQ(dialog->GetLocationBox()->GetText(), "Wheels") << "the folder of the current item";
  dialog->GetNameBox()->SetText(CString("Rear"));
  dialog->GetSaveButton()->Click();

  EXPECT_TRUE(game.Exists("Data/Parts/Wheels/Rear.Part"));
  const int32_t rear = PartCatalog().VirtualArray_Find("Wheels/Rear");
  ASSERT_GE(rear, 0);
  EXPECT_EQ(holder.m_Part, rear);
  // The new item's own window, its owner the catalog's.
  EXPECT_EQ(Current()->GetObject(), PartCatalog().GetItem(rear));
  Step();
  Step();

  delete root;
  root = nullptr;
  PartCatalog().DeleteAllItems();
  PartCatalog().Setup(nullptr, "Parts", 0);
  UnmountZipArchives();
  SetBaseFolder(savedBase.GetText());
  platform::SetCurrentFolder(savedFolder);
}

// ---- Dynamic properties ----

TEST_F(CompoundRowsTest, EachDynamicValueHasItsRowOnItsOwnCategorysPage) {
  auto& thing = Make<CEditTestThing>();
  CProperty* cue = thing.GetPropertyList()->Find("Cue");
  ASSERT_NE(cue, nullptr);
  DynamicValue<int32_t>(thing, cue) = 12;
  DynamicValue<CString>(thing, CommentProperty()).AssignText("Heavy");
  Open(&thing);
  // In the order the values were stored, each on its category's page.
  auto* comment = RowAs<CStringPropertyEditor>("Comment:");
  EXPECT_EQ(comment->GetObjectData(), thing.GetDynamicValue(CommentProperty()));
  EXPECT_EQ(comment->GetLabel()->GetParent(), Current()->GetPage(CString("General")).page);
  EXPECT_STREQ(comment->GetEditBox()->GetText(), "Heavy");
  auto* cueRow = RowAs<CIntPropertyEditor>("Cue:");
  EXPECT_EQ(cueRow->GetLabel()->GetParent(), Current()->GetPage(CString("Script")).page);
  EXPECT_EQ(Current()->GetPageCount(), 5) << "the fixture's four pages and Script";
  EXPECT_STREQ(cueRow->GetNumberEdit()->GetText(), "12");

  Type(comment->GetEditBox(), "Light");
  EXPECT_STREQ(CommentProperty()->GetDynamicValue(&thing).GetText(), "Light");
  Type(cueRow->GetNumberEdit(), "3");
  EXPECT_EQ(DynamicValue<int32_t>(thing, cue), 3);
}

}  // namespace
