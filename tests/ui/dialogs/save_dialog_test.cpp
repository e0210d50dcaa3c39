// The save-file and new-object dialogs: the rows and what they start with,
// the refusals (each a message box, the dialog staying open), the folder
// made on request, the callback run once before the dialog closes, keys
// and buttons, and the class choice of the new-object dialog. Files live
// in a temporary game folder that is the base folder for the test.
#include "ui/dialogs/save_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "objects/catalogs/catalog.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/object_files/new_asset_file_info.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/controls/control_fixture.h"
#include "tests/ui/dialogs/dialog_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/new_object_dialog.h"

// ---- Classes the new-object dialog offers --------------------------------

class CSaveTestThing : public CObject {
  DECLARE_CLASS_INFO(CSaveTestThing)
};
class CSaveTestRound : public CSaveTestThing {
  DECLARE_CLASS_INFO(CSaveTestRound)
};
class CSaveTestShape : public CSaveTestThing {
  DECLARE_CLASS_INFO(CSaveTestShape)
};
class CSaveTestSquare : public CSaveTestShape {
  DECLARE_CLASS_INFO(CSaveTestSquare)
};
class CSaveTestUnrelated : public CObject {
  DECLARE_CLASS_INFO(CSaveTestUnrelated)
};
class CSaveTestNothingBelow : public CObject {
  DECLARE_CLASS_INFO(CSaveTestNothingBelow)
};

IMPLEMENT_ABSTRACT_CLASS_INFO(CSaveTestThing, CObject, 1.0f)
void CSaveTestThing::DeclareProperties(CClassInfo&) {}
IMPLEMENT_CLASS_INFO(CSaveTestRound, CSaveTestThing, 1.0f)
void CSaveTestRound::DeclareProperties(CClassInfo&) {}
IMPLEMENT_ABSTRACT_CLASS_INFO(CSaveTestShape, CSaveTestThing, 1.0f)
void CSaveTestShape::DeclareProperties(CClassInfo&) {}
IMPLEMENT_CLASS_INFO(CSaveTestSquare, CSaveTestShape, 1.0f)
void CSaveTestSquare::DeclareProperties(CClassInfo&) {}
IMPLEMENT_CLASS_INFO(CSaveTestUnrelated, CObject, 1.0f)
void CSaveTestUnrelated::DeclareProperties(CClassInfo&) {}
IMPLEMENT_ABSTRACT_CLASS_INFO(CSaveTestNothingBelow, CObject, 1.0f)
void CSaveTestNothingBelow::DeclareProperties(CClassInfo&) {}

namespace {

using dialogtest::Log;

constexpr char kNoName[] = "You must specify a file name.";
constexpr char kExists[] = "Can not create file.  File with same name already exists.";
constexpr char kNoFolder[] = "Folder does not exist.  Would you like to create a new folder named";
constexpr char kFolderFailed[] = "Could not create folder";

// A mounted archive that holds one member.
struct OneMemberArchive {
  static bool IsMounted() { return true; }
  static bool Exists(const char* name, uint32_t) { return std::strcmp(name, "Things/packed/Old.thing") == 0; }
};

// Writes the record's file under the game folder and logs "made <path>".
class WriteFileCallback : public CCallback {
 public:
  WriteFileCallback(Log* log, const testsupport::TempDir* game, CNewAssetFileInfo* record)
      : m_Log(log), m_Game(game), m_Record(record) {}
  void Invoke() override {
    const std::string path = std::string(m_Record->m_BaseFolder.GetText()) + "/" + m_Record->m_Path.GetText();
    m_Game->WriteFile(path, "made");
    m_Log->push_back("made " + path);
  }

 private:
  Log* m_Log;
  const testsupport::TempDir* m_Game;
  CNewAssetFileInfo* m_Record;
};

class SaveDialogTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_SavedBase = GetBaseFolder();
    SetBaseFolder(m_Game.path().c_str());
    m_Game.WriteFile("Things/Existing.thing", "old");
    m_Game.WriteFile("Things/sub/Kept.thing", "old");
    record.m_Title.AssignText("New Thing");
    record.m_BaseFolder.AssignText("Things");
    record.m_Extension.AssignText(".thing");
    record.m_ClassName.AssignText("SaveTestThing");
  }
  void TearDown() override {
    DialogTest::TearDown();
    SetArchiveHooks(nullptr);
    SetBaseFolder(m_SavedBase.c_str());
  }

  // The dialog for the record, opened modally and centred on the root as
  // the editor opens it.
  CSaveFileDialog* Open() {
    CSaveFileDialog* dialog = MakeNewAssetFileDialog(root, &record, new WriteFileCallback(&log, &m_Game, &record));
    root->OpenModal(dialog, 6);
    return dialog;
  }
  // Opens the dialog, types into its boxes (replacing what they hold) and
  // clicks "Save".
  CSaveFileDialog* OpenAndSave(const char* location, const char* name) {
    CSaveFileDialog* dialog = Open();
    dialog->GetLocationBox()->SetText(CString(location));
    dialog->GetNameBox()->SetText(CString(name));
    Click(dialog->GetSaveButton());
    return dialog;
  }
  bool DialogOpen(CSaveFileDialog* dialog) {
    for (CJWindow* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
      if (child == dialog) return true;
    return false;
  }
  // The message box in front, or none.
  CJMessageBox* FrontBox() { return dynamic_cast<CJMessageBox*>(root->GetFirstChild()); }
  std::string FrontBoxText() {
    CJMessageBox* box = FrontBox();
    return box != nullptr ? box->GetLabel()->GetText() : std::string("(no box)");
  }

  testsupport::TempDir m_Game;
  std::string m_SavedBase;
  CNewAssetFileInfo record;
};

// ---- The rows ----------------------------------------------------------------

TEST_F(SaveDialogTest, RowsShowTheRecordAndTheNameBoxHasTheFocus) {
  record.m_Location.AssignText("sub");
  record.m_Name.AssignText("Draft");
  CSaveFileDialog* dialog = Open();
  EXPECT_EQ(dynamic_cast<CNewObjectDialog*>(dialog), nullptr) << "no base class, no class choice";
  EXPECT_STREQ(dialog->GetText(), "New Thing");
  EXPECT_NE(dialog->GetCloseButton(), nullptr);
  EXPECT_STREQ(dialog->GetLocationBox()->GetText(), "sub");
  EXPECT_STREQ(dialog->GetNameBox()->GetText(), "Draft");
  EXPECT_STREQ(dialog->GetExtensionBox()->GetText(), ".thing");
  EXPECT_FALSE(dialog->GetExtensionBox()->IsEnabled());
  EXPECT_TRUE(dialog->GetLocationBox()->IsEnabled());

  // The name box is in front with its whole text selected.
  EXPECT_EQ(root->GetFirstChild(), dialog);
  EXPECT_EQ(dialog->GetFirstChild(), dialog->GetNameBox());
  EXPECT_EQ(dialog->GetNameBox()->GetSelectionStart(), 0);
  EXPECT_EQ(dialog->GetNameBox()->GetSelectionEnd(), 5);

  // Labels right-aligned in one column, each box right of its label.
  const Rect location = dialog->GetLocationBox()->GetRect();
  const Rect name = dialog->GetNameBox()->GetRect();
  const Rect extension = dialog->GetExtensionBox()->GetRect();
  EXPECT_EQ(name.left, location.left);
  EXPECT_GT(name.top, location.bottom - 1);
  EXPECT_GT(extension.top, name.bottom - 1);
  EXPECT_LT(extension.Width(), name.Width()) << "the extension box is sized by a shorter sample";

  // Save beside the name box, top-aligned; Cancel under it, as wide.
  const Rect save = dialog->GetSaveButton()->GetRect();
  const Rect cancel = dialog->GetCancelButton()->GetRect();
  EXPECT_GT(save.left, name.right - 1);
  EXPECT_EQ(save.top, name.top);
  EXPECT_EQ(cancel.left, save.left);
  EXPECT_GT(cancel.top, save.bottom - 1);
  EXPECT_EQ(cancel.Width(), save.Width());

  // The location box reaches over the button column to the right margin.
  EXPECT_EQ(location.right, dialog->GetWidth() - dialog->GetMargin());
  EXPECT_GE(location.right, save.right);
}

TEST_F(SaveDialogTest, BoxesRefuseTheCharactersNoFileNameMayHold) {
  CSaveFileDialog* dialog = Open();
  controltest::SoundListener sounds;
  CJEditBox* location = dialog->GetLocationBox();
  CJEditBox* name = dialog->GetNameBox();
  for (char c : std::string("\\:;*?\"><|")) {
    SCOPED_TRACE(std::string(1, c));
    location->OnKey(static_cast<unsigned char>(c));
    name->OnKey(static_cast<unsigned char>(c));
  }
  EXPECT_STREQ(location->GetText(), "");
  EXPECT_STREQ(name->GetText(), "");
  EXPECT_EQ(sounds.sounds.size(), 18u);
  EXPECT_EQ(sounds.sounds.back(), "Player Error.wav");

  // The folder separator goes into the location only.
  sounds.sounds.clear();
  for (char c : std::string("a/b")) {
    location->OnKey(c);
    name->OnKey(c);
  }
  EXPECT_STREQ(location->GetText(), "a/b");
  EXPECT_STREQ(name->GetText(), "ab");
  EXPECT_EQ(sounds.sounds, std::vector<std::string>{"Player Error.wav"});
}

// ---- Refusals ----------------------------------------------------------------

TEST_F(SaveDialogTest, RefusalsOpenAnErrorBoxAndKeepTheDialogWithItsInput) {
  struct Case {
    const char* what;
    const char* location;
    const char* name;
    bool archive;
    std::string message;
  };
  const Case cases[] = {
      {"empty name", "sub", "", false, kNoName},
      {"blank name", "sub", " \t ", false, kNoName},
      {"file on disk", "sub", "Kept", false, kExists},
      {"file on disk, blanks round the input", " sub ", "\tKept ", false, kExists},
      {"file in the base folder itself", "", "Existing", false, kExists},
      {"file only in a mounted archive", "packed", "Old", true, kExists},
      {"missing folder", "new/deeper", "Fresh", false, std::string(kNoFolder) + " \"new/deeper\""},
  };
  ArchiveHooks hooks;
  hooks.is_mounted = &OneMemberArchive::IsMounted;
  hooks.exists = &OneMemberArchive::Exists;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetArchiveHooks(c.archive ? &hooks : nullptr);
    CSaveFileDialog* dialog = OpenAndSave(c.location, c.name);
    ASSERT_TRUE(DialogOpen(dialog));
    CJMessageBox* box = FrontBox();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->GetText(), "Error");
    EXPECT_EQ(FrontBoxText(), c.message);
    EXPECT_TRUE(box->IsModal());
    EXPECT_EQ(box->GetParent(), root) << "the box stands beside the dialog";
    EXPECT_EQ(log, Log{});
    EXPECT_STREQ(dialog->GetNameBox()->GetText(), c.name) << "the input stays as typed";
    EXPECT_STREQ(dialog->GetLocationBox()->GetText(), c.location);

    // OK (or "Cancel" of the folder question) closes only the box.
    Click(box->GetOkButton());
    EXPECT_EQ(root->GetFirstChild(), dialog);
    EXPECT_FALSE(m_Game.Exists("Things/new"));
    delete dialog;
  }
}

TEST_F(SaveDialogTest, PathsLeavingTheBaseFolderAreRefusedWithTheErrorSoundAndNothingIsMade) {
  struct Case {
    const char* location;
    const char* name;
  };
  // The location box lets "/" and "." through, and a record may come with
  // a location of its own.
  const Case cases[] = {
      {"../x", "Fresh"}, {"..", "Fresh"},    {"/abs/x", "Fresh"}, {"a//b", "Fresh"}, {"a/", "Fresh"},
      {"sub/./x", "Fresh"}, {"sub", "."}, {"sub", ".."},       {".", "Fresh"},    {"a\\..\\..", "Fresh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.location) + " | " + c.name);
    controltest::SoundListener sounds;
    CSaveFileDialog* dialog = OpenAndSave(c.location, c.name);
    EXPECT_TRUE(DialogOpen(dialog));
    EXPECT_EQ(FrontBox(), nullptr) << "no folder question, no message";
    // The button's own click, then the refusal.
    EXPECT_EQ(sounds.sounds, (std::vector<std::string>{"UI/Button Action.wav", "Player Error.wav"}));
    EXPECT_EQ(log, Log{});
    delete dialog;
  }
  // Nothing was made anywhere: the game folder holds what it held.
  EXPECT_FALSE(m_Game.Exists("x"));
  EXPECT_FALSE(m_Game.Exists("Things/a"));
  EXPECT_FALSE(m_Game.Exists("Fresh.thing"));
  EXPECT_FALSE(m_Game.Exists("Things/sub/Fresh.thing"));
  // A location that was fine when asked about cannot be swapped for a bad
  // one before "Create Folder".
  CSaveFileDialog* dialog = OpenAndSave("new", "Fresh");
  ASSERT_NE(FrontBox(), nullptr);
  record.m_Location.AssignText("../escape");
  dialog->CreateFolderAndAccept();
  EXPECT_FALSE(m_Game.Exists("escape"));
  EXPECT_EQ(log, Log{});
}

TEST_F(SaveDialogTest, AcceptedInputIsTrimmedAndTheFileIsWrittenBeforeTheDialogCloses) {
  CSaveFileDialog* dialog = OpenAndSave("\r sub\t", " Fresh\n");
  EXPECT_FALSE(DialogOpen(dialog));
  EXPECT_EQ(root->GetFirstChild(), nullptr) << "no message box either";
  EXPECT_EQ(log, Log{"made Things/sub/Fresh.thing"});
  EXPECT_STREQ(record.m_Location.GetText(), "sub");
  EXPECT_STREQ(record.m_Name.GetText(), "Fresh");
  EXPECT_STREQ(record.m_Path.GetText(), "sub/Fresh.thing");
  EXPECT_TRUE(m_Game.Exists("Things/sub/Fresh.thing"));

  // An empty location is the base folder itself.
  OpenAndSave("  ", "Top");
  EXPECT_STREQ(record.m_Path.GetText(), "Top.thing");
  EXPECT_TRUE(m_Game.Exists("Things/Top.thing"));
  log.pop_back();

  // The same name again is now refused.
  CSaveFileDialog* again = OpenAndSave("sub", "Fresh");
  EXPECT_TRUE(DialogOpen(again));
  EXPECT_EQ(FrontBoxText(), kExists);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(SaveDialogTest, CreateFolderMakesEveryLevelAndSavesWithoutAnotherQuestion) {
  CSaveFileDialog* dialog = OpenAndSave("made/two/three", "Fresh");
  CJMessageBox* box = FrontBox();
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->GetOkButton()->GetText(), "Cancel");
  CJWindow* create = box->FindChildByText("Create Folder");
  ASSERT_NE(create, nullptr);

  Click(create);
  Step();
  EXPECT_FALSE(DialogOpen(dialog));
  EXPECT_EQ(root->GetFirstChild(), nullptr) << "the question closed after its action";
  EXPECT_TRUE(FolderExists("Things/made/two/three", 0));
  EXPECT_EQ(log, Log{"made Things/made/two/three/Fresh.thing"});
  EXPECT_TRUE(m_Game.Exists("Things/made/two/three/Fresh.thing"));
}

TEST_F(SaveDialogTest, AFolderThatCannotBeMadeIsReported) {
  // A file stands where a folder level would have to go.
  m_Game.WriteFile("Things/blocked", "file");
  CSaveFileDialog* dialog = OpenAndSave("blocked/inner", "Fresh");
  CJMessageBox* question = FrontBox();
  ASSERT_NE(question, nullptr);
  Click(question->FindChildByText("Create Folder"));
  ASSERT_TRUE(DialogOpen(dialog));
  EXPECT_EQ(FrontBoxText(), kFolderFailed);
  EXPECT_EQ(log, Log{});
}

// ---- Keys and buttons --------------------------------------------------------

TEST_F(SaveDialogTest, EnterSavesEscapeAndCancelCloseWithoutSaving) {
  // Escape and the Cancel button: closed, nothing written.
  CSaveFileDialog* dialog = Open();
  dialog->GetNameBox()->SetText(CString("Fresh"));
  EXPECT_TRUE(root->OnKey(windowkeys::kEscape));
  EXPECT_FALSE(DialogOpen(dialog));
  dialog = Open();
  dialog->GetNameBox()->SetText(CString("Fresh"));
  Click(dialog->GetCancelButton());
  EXPECT_FALSE(DialogOpen(dialog));
  EXPECT_EQ(log, Log{});

  // Enter typed on the keyboard while the name box has the focus saves.
  record.m_Location.AssignText("sub");
  dialog = Open();
  for (char c : std::string("Typed")) GetKeyboard().PutCharacter(c);
  GetKeyboard().PutCharacter(windowkeys::kEnter);
  Step();
  EXPECT_FALSE(DialogOpen(dialog));
  EXPECT_EQ(log, Log{"made Things/sub/Typed.thing"});

  // Other keys are not the dialog's.
  dialog = Open();
  EXPECT_FALSE(dialog->OnKey(windowkeys::kF5));
  delete dialog;
}

// ---- The class choice ----------------------------------------------------------

class NewObjectDialogTest : public SaveDialogTest {
 protected:
  void SetUp() override {
    SaveDialogTest::SetUp();
    CClassRegistry& registry = CClassRegistry::GetInstance();
    for (CClassInfo* info : {CSaveTestThing::SGetClassInfo(), CSaveTestRound::SGetClassInfo(),
                             CSaveTestShape::SGetClassInfo(), CSaveTestUnrelated::SGetClassInfo(),
                             CSaveTestSquare::SGetClassInfo(), CSaveTestNothingBelow::SGetClassInfo()})
      if (registry.IndexOf(info) < 0) registry.Register(info);
  }
};

TEST_F(NewObjectDialogTest, SeveralCreatableClassesGiveAClassRowThatSetsTheChosenClass) {
  record.m_BaseClass = CSaveTestThing::SGetClassInfo();
  record.m_ChosenClass = CSaveTestThing::SGetClassInfo();
  auto* dialog = dynamic_cast<CNewObjectDialog*>(Open());
  ASSERT_NE(dialog, nullptr);

  // Creatable classes under the base, in registry order, by short name.
  CClassChoiceList& list = dialog->GetClassList();
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_STREQ(list.GetItemName(0), "SaveTestRound");
  EXPECT_STREQ(list.GetItemName(1), "SaveTestSquare");
  EXPECT_EQ(list.GetData(1), reinterpret_cast<uintptr_t>(CSaveTestSquare::SGetClassInfo()));
  EXPECT_EQ(record.m_ChosenClass, CSaveTestRound::SGetClassInfo());

  // The row sits under "Extension:", right-aligned with it, the combo on
  // the first class; the name box keeps the focus.
  ASSERT_NE(dialog->GetClassCombo(), nullptr);
  CJStaticText* label = dialog->GetClassLabel();
  EXPECT_EQ(dialog->GetLastLabel(), label);
  EXPECT_STREQ(label->GetText(), "Class:");
  EXPECT_GT(label->GetRect().top, dialog->GetExtensionBox()->GetRect().top);
  EXPECT_EQ(dialog->GetClassCombo()->GetRect().left, label->GetRect().right + dialog->GetSpacing());
  EXPECT_EQ(dialog->GetClassCombo()->GetSelectedId(), 0u);
  EXPECT_EQ(dialog->GetFirstChild(), dialog->GetNameBox());

  // Picking a class in the combo changes the record's choice.
  dialog->GetClassCombo()->SelectItem(1, false);
  EXPECT_EQ(record.m_ChosenClass, CSaveTestSquare::SGetClassInfo());
  dialog->GetClassCombo()->SelectItem(0, false);
  EXPECT_EQ(record.m_ChosenClass, CSaveTestRound::SGetClassInfo());

  // Saving keeps the choice and closes the dialog with its combo box.
  dialog->GetClassCombo()->SelectItem(1, false);
  dialog->GetLocationBox()->SetText(CString("sub"));
  dialog->GetNameBox()->SetText(CString("Boxy"));
  Click(dialog->GetSaveButton());
  EXPECT_EQ(root->GetFirstChild(), nullptr);
  EXPECT_EQ(log, Log{"made Things/sub/Boxy.thing"});
  EXPECT_EQ(record.m_ChosenClass, CSaveTestSquare::SGetClassInfo());
}

TEST_F(NewObjectDialogTest, OneOrNoCreatableClassShowsNoClassRow) {
  struct Case {
    const char* what;
    CClassInfo* base;
    CClassInfo* chosenBefore;
    CClassInfo* chosenAfter;
  };
  const Case cases[] = {
      {"one creatable class is chosen", CSaveTestShape::SGetClassInfo(), CSaveTestShape::SGetClassInfo(),
       CSaveTestSquare::SGetClassInfo()},
      {"a creatable base alone", CSaveTestRound::SGetClassInfo(), CSaveTestUnrelated::SGetClassInfo(),
       CSaveTestRound::SGetClassInfo()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record.m_BaseClass = c.base;
    record.m_ChosenClass = c.chosenBefore;
    auto* dialog = dynamic_cast<CNewObjectDialog*>(Open());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetClassList().GetCount(), 1u);
    EXPECT_EQ(dialog->GetClassCombo(), nullptr);
    EXPECT_EQ(dialog->GetClassLabel(), nullptr);
    EXPECT_EQ(dialog->FindChildByText("Class:"), nullptr);
    EXPECT_EQ(record.m_ChosenClass, c.chosenAfter);
    delete dialog;
  }

  // A base without any creatable class leaves the catalog's choice alone.
  record.m_BaseClass = CSaveTestNothingBelow::SGetClassInfo();
  record.m_ChosenClass = CSaveTestThing::SGetClassInfo();
  auto* dialog = dynamic_cast<CNewObjectDialog*>(Open());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetClassList().GetCount(), 0u);
  EXPECT_EQ(dialog->GetClassCombo(), nullptr);
  EXPECT_EQ(record.m_ChosenClass, CSaveTestThing::SGetClassInfo());
  delete dialog;
}

// Files the catalog's own way: a record from a catalog of things, the
// callback adding the item for the accepted record.
class AddToCatalogCallback : public CCallback {
 public:
  AddToCatalogCallback(CVirtualArrayOfBase* catalog, CNewAssetFileInfo* record, int32_t* index)
      : m_Catalog(catalog), m_Record(record), m_Index(index) {}
  void Invoke() override { *m_Index = m_Catalog->AddItemForNewFile(m_Record); }

 private:
  CVirtualArrayOfBase* m_Catalog;
  CNewAssetFileInfo* m_Record;
  int32_t* m_Index;
};

TEST_F(NewObjectDialogTest, ACatalogRecordMakesTheChosenClassInTheTypedPlace) {
  // Registered, so that saving finds the file of its items.
  CVirtualArrayOf<CSaveTestThing> things("thing");
  things.Register("Save Test Things", "Things");
  things.Setup(nullptr, "Things", 0);
  std::unique_ptr<CNewAssetFileInfo> made(things.MakeNewAssetFileInfo());
  ASSERT_NE(made, nullptr);
  made->m_Title.AssignText("New Thing");
  int32_t index = -1;
  CSaveFileDialog* dialog =
      MakeNewAssetFileDialog(root, made.get(), new AddToCatalogCallback(&things, made.get(), &index));
  root->OpenModal(dialog, 6);
  auto* objectDialog = dynamic_cast<CNewObjectDialog*>(dialog);
  ASSERT_NE(objectDialog, nullptr);
  ASSERT_NE(objectDialog->GetClassCombo(), nullptr);
  objectDialog->GetClassCombo()->SelectItem(1, false);

  dialog->GetLocationBox()->SetText(CString("sub"));
  dialog->GetNameBox()->SetText(CString("Boxy"));
  Click(dialog->GetSaveButton());
  EXPECT_EQ(root->GetFirstChild(), nullptr);
  ASSERT_GE(index, 0);
  EXPECT_STREQ(things.GetItemName(static_cast<uint32_t>(index)), "sub/Boxy");
  EXPECT_EQ(things.GetObjectClass(static_cast<uint32_t>(index)), CSaveTestSquare::SGetClassInfo());
  EXPECT_TRUE(m_Game.Exists("Things/sub/Boxy.thing"));
  things.DeleteAllItems();
}

// ---- The class list ------------------------------------------------------------

TEST(ClassChoiceListTest, EntriesAreFoundByDataSwappedRemovedAndFlagged) {
  CClassChoiceList list;
  EXPECT_EQ(list.Add("First", "one", 1, 100), 0);
  EXPECT_EQ(list.Add(CString("Second"), CString(), 0, 200), 1);
  EXPECT_EQ(list.AddItem("Third"), 2);
  EXPECT_EQ(list.FindData(200), 1);
  EXPECT_EQ(list.FindData(300), -1);
  EXPECT_STREQ(list.GetItemDescription(0).GetText(), "one");
  EXPECT_FALSE(list.IsItemEnabled(1));
  list.SetFlag(1, 1);
  EXPECT_TRUE(list.IsItemEnabled(1));
  EXPECT_EQ(list.FindIndex(CString("third")), 2) << "the catalog-style find by name";

  list.SwapItems(0, 2);
  EXPECT_STREQ(list.GetItemName(0), "Third");
  EXPECT_EQ(list.FindData(100), 2);
  list.RemoveItem(1);
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.FindData(200), -1);
  EXPECT_EQ(list.GetItemName(5), nullptr);
  EXPECT_EQ(list.GetFlag(5), 0);
  list.SetFlag(5, 1);  // past the end: nothing
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST(ClassChoiceListTest, TheEntryArrayGrowsByAFifthOrToWhatIsNeeded) {
  CClassChoiceList list;
  std::vector<size_t> capacities;
  for (int i = 0; i < 11; ++i) {
    list.Add("x", "", 1, static_cast<uintptr_t>(i));
    capacities.push_back(list.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
}

}  // namespace
