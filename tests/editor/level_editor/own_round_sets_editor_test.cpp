// The level editor beside round sets of the player's own:
//   - one that does not read: a player who had chosen it edits the standard
//     set, and "Select/Create Round Set" lists the sets that read, with
//     which the editor goes on; the cut file is kept as it was;
//   - one holding keys this game does not know: an edit saved keeps them
//     where they stood;
//   - one whose file cannot be written: nothing is said until a change of
//     the designer's cannot be saved;
//   - whatever stands at its name when an edit is saved: a good set, or a
//     link to one, is saved over or through; anything else is kept aside
//     as it was and the save lands, or, with no name free to keep it, the
//     save is not made and the designer told why.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "editor/level_editor/side_windows/round_list_window.h"
#include "editor/property_window/property_window.h"
#include "foundation/files/file.h"
#include "game/playfield/playfield.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/outside_files.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "shell/round_windows/round_set_window.h"
#include "tests/editor/support/level_editor_fixture.h"
#include "tests/shell/game_application/own_round_sets_fixture.h"
#include "tests/support/own_entries.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

namespace {

class OwnRoundSetsInTheEditor : public editortest::LevelEditorFixture {
 protected:
  void SetUp() override {
    m_DelayStart = true;
    LevelEditorFixture::SetUp();
    if (HasFatalFailure()) return;
    m_Cut = gameapp::WriteOwnSetsAndChooseTheCutOne(m_Game);
    Start();
  }
  void TearDown() override {
    LevelEditorFixture::TearDown();
    testsupport::DropGameplayWorld();
  }

  std::string m_Cut;
};

}  // namespace

TEST_F(OwnRoundSetsInTheEditor, TheEditorGoesOnWithTheSetsThatRead) {
  // The start named the set in front of the menu; the player closes it.
  auto* box = dynamic_cast<CJMessageBox*>(m_App->GetScreenWindow()->GetFirstChild());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(gameapp::Unwrapped(box->GetLabel()->GetText()).find(gameapp::kCutSetProblem), std::string::npos);
  box->Close();
  Step();

  // The editor opens on the standard set, the player's chosen set being
  // gone.
  CLevelEditor* editor = Open();
  const int32_t standard = GetRoundSetList().VirtualArray_Find(kStandardRoundSetName);
  ASSERT_GE(standard, 0);
  EXPECT_EQ(GetSelectedRoundSetIndex(), standard);
  EXPECT_EQ(Round(), GetCurrentRoundSet()->GetRound(0));

  // "Select/Create Round Set" lists the sets that read; choosing the
  // player's other set goes on to its first round.
  Choose("File", "Select/Create Round Set");
  auto* sets = dynamic_cast<CSelectRoundSetWindow*>(editor->GetFirstChild());
  ASSERT_NE(sets, nullptr);
  std::vector<std::string> rows;
  for (uint32_t i = 0; i < sets->GetRows().GetCount(); ++i) rows.emplace_back(sets->GetRows().GetItemName(i));
  ASSERT_EQ(rows.size(), GetRoundSetList().GetCount());
  for (const std::string& row : rows) EXPECT_EQ(row.find("Mine"), std::string::npos) << row;
  const int32_t good = GetRoundSetList().VirtualArray_Find("./Rounds/Good");
  ASSERT_GE(good, 0);
  const int row = sets->GetList()->FindRow(sets->GetRows().FindValue(good));
  ASSERT_GE(row, 0);
  sets->GetList()->SelectRow(row, true);
  sets->Select();
  Step();
  ASSERT_TRUE(CLevelEditor::IsEditorActive());
  EXPECT_EQ(GetSelectedRoundSetIndex(), good);
  EXPECT_EQ(Round(), GetCurrentRoundSet()->GetRound(0));

  EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV damaged 00"), m_Cut) << "moved aside, kept byte for byte";
}

namespace {

// The player's set "Mine" with keys of a later version or of the designer:
// one in the set after its author, one in each round.
std::string SetWithKeys() {
  std::string text =
      "CRoundSetUserMade\r\n{\r\n\tDisplay Name=Mine\r\n\tAuthor=Me\r\n\tMy Future Set Key=kept?\r\n"
      "\tRound List=Array\r\n\t{\r\n";
  for (int i = 0; i < 3; ++i)
    text += "\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tNote 1=mine\r\n\t\t\tMy Future Round Key=42\r\n\t\t}\r\n";
  return text + "\t}\r\n}\r\n";
}

// The text of a file as the game reads it (unpacked when packed).
std::string TextOfFile(const std::string& path) {
  CFile file;
  if (!file.Open(path.c_str(), FILE_DISK_ONLY | FILE_COMPRESSED | FILE_READ | FILE_IN_MEMORY)) return {};
  std::string text(static_cast<size_t>(file.GetSize()), '\0');
  text.resize(file.Read(text.data(), text.size()));
  return text;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The player's set "Mine", chosen in the statistics, in the game folder.
class OwnSetInTheEditor : public editortest::LevelEditorFixture {
 protected:
  void SetUp() override {
    m_DelayStart = true;
    LevelEditorFixture::SetUp();
    if (HasFatalFailure()) return;
    testsupport::RenewGameplayWorld();
    m_Game.WriteFile("Rounds/Mine.VantorelKV", SetText());
    m_Game.WriteFile("Stats.dat", "CStats\r\n{\r\n\tRound Set=./Rounds/Mine\r\n}\r\n");
    Start();
  }
  void TearDown() override {
    platform::SimulateDiskFullAfter(-1);
    chmod((m_Game / "Rounds").c_str(), 0755);
    LevelEditorFixture::TearDown();
    testsupport::DropGameplayWorld();
  }

  // The set's file as the player wrote it.
  virtual std::string SetText() const { return SetWithKeys(); }
  std::string SetFile() const { return m_Game / "Rounds/Mine.VantorelKV"; }

  // The editor on the set's first round, which it may change.
  CLevelEditor* OpenOnTheSet() {
    CLevelEditor* editor = Open();
    EXPECT_EQ(GetSelectedRoundSetIndex(), GetRoundSetList().VirtualArray_Find("./Rounds/Mine"));
    EXPECT_TRUE(editor->IsEditable());
    return editor;
  }
  // A brick laid with Insert on the round.
  void LayABrick(CLevelEditor* editor) {
    const uint32_t before = Round()->GetBrickCount();
    SetMouse(SPoint{300, 300});
    editor->OnKey(windowkeys::kInsert);
    Step();
    EXPECT_EQ(Round()->GetBrickCount(), before + 1);
  }
  void Exit() {
    Choose("File", "Exit");
    Step();
    ASSERT_FALSE(CLevelEditor::IsEditorActive());
  }
  // The message boxes on the screen, as "title: text" on one line each,
  // closed, and those the system showed.
  std::vector<std::string> TakeBoxes() {
    std::vector<std::string> said;
    for (const platform::CapturedBox& box : platform::TakeCapturedBoxes())
      said.push_back(box.caption + ": " + gameapp::Unwrapped(box.text));
    // A box closed is gone with its place in the list: the search starts
    // again after each.
    for (CJMessageBox* box = nullptr;; box = nullptr) {
      for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w && !box; w = w->GetNextSibling())
        box = dynamic_cast<CJMessageBox*>(w);
      if (box == nullptr) break;
      said.push_back(std::string(box->GetText()) + ": " + gameapp::Unwrapped(box->GetLabel()->GetText()));
      box->Close();
    }
    Step();
    return said;
  }
  // Those of them that name the set's file (a full disk has the editor's
  // settings named too).
  std::vector<std::string> TakeBoxesOfTheSet() {
    std::vector<std::string> said = TakeBoxes();
    std::erase_if(said, [](const std::string& box) { return box.find("Mine.VantorelKV") == std::string::npos; });
    return said;
  }
};

}  // namespace

TEST_F(OwnSetInTheEditor, AnEditSavedKeepsTheKeysThisGameDoesNotKnow) {
  // Listed, chosen and opened, the set's file stays as the player wrote it.
  CLevelEditor* editor = OpenOnTheSet();
  EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV"), SetWithKeys());

  LayABrick(editor);
  const uint32_t bricks = Round()->GetBrickCount();
  Exit();
  EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
  // Nothing dropped: no copy of the file as it was.
  EXPECT_FALSE(m_Game.Exists("Rounds/Mine.VantorelKV as it was 00"));

  // Saved with the edit, the keys where they stood, in the writer's form.
  const std::string saved = TextOfFile(SetFile());
  EXPECT_NE(saved, SetWithKeys()) << "the edit was not saved";
  EXPECT_NE(saved.find("\tAuthor=Me\r\n\tMy Future Set Key=kept?\r\n"), std::string::npos) << saved;
  EXPECT_EQ(Count(saved, "\t\t\tMy Future Round Key=42\r\n"), 3u) << saved;

  // Read again: the set with the brick, the same text (the keys read and
  // written again as they are), the file left alone by the load.
  const std::unique_ptr<CRoundSet> again(
      LoadPlayersRoundSet(SetFile().c_str(), static_cast<uint32_t>(GetRoundSetList().GetOpenFlags())));
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->GetRound(0), nullptr);
  EXPECT_EQ(again->GetRound(0)->GetBrickCount(), bricks);
  uint32_t size = 0;
  const std::unique_ptr<uint8_t[]> text = again->WriteTextToMemory(&size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.get()), size), saved);
}

namespace {

// The player's set "Mine" holding what no save can give back where it
// stood: a key of a round's dynamic properties' block that this game does
// not know (out of the block it would read as another property) and a line
// of the designer's without "=".
std::string SetWithTextTheGameDrops() {
  return "CRoundSetUserMade\r\n{\r\n\tDisplay Name=Mine\r\n\tAuthor=Me\r\n\tTo do: a harder third round\r\n"
         "\tRound List=Array\r\n\t{\r\n\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tNote 1=mine\r\n"
         "\t\t\tDynamic Properties=1\r\n\t\t\t{\r\n\t\t\t\tMy Future Dynamic Key=7\r\n\t\t\t}\r\n"
         "\t\t}\r\n\t}\r\n}\r\n";
}

class OwnSetWithTextTheGameDrops : public OwnSetInTheEditor {
 protected:
  std::string SetText() const override { return SetWithTextTheGameDrops(); }
};

}  // namespace

// The first save keeps the file as it was beside it, byte for byte, and
// says where once; a second save of the same set keeps no second copy.
TEST_F(OwnSetWithTextTheGameDrops, TheFirstSaveKeepsTheFileAsItWasBesideAndSaysWhereOnce) {
  CLevelEditor* editor = OpenOnTheSet();
  EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV"), SetText()) << "the load wrote the set back";

  LayABrick(editor);
  editor->SaveRound();
  const std::vector<std::string> said = TakeBoxesOfTheSet();
  ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
  EXPECT_NE(said[0].find("Mine.VantorelKV as it was 00"), std::string::npos) << said[0];
  EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV as it was 00"), SetText());
  const std::string saved = TextOfFile(SetFile());
  EXPECT_NE(saved, SetText()) << "the edit was not saved";

  LayABrick(editor);
  editor->SaveRound();
  Exit();
  EXPECT_EQ(TakeBoxesOfTheSet(), std::vector<std::string>{});
  EXPECT_NE(TextOfFile(SetFile()), saved) << "the second edit was not saved";
  EXPECT_FALSE(m_Game.Exists("Rounds/Mine.VantorelKV as it was 01"));
  EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV as it was 00"), SetText());
}

// The set edited by another program (a text editor, a copy from another
// computer) while the level editor holds it, then an edit saved from the
// level editor: the other program's set is kept "as it was" beside it,
// byte for byte, said once in a box and on the error output, and the
// level editor's edit lands at the name. Its next save keeps no second copy.
TEST_F(OwnSetInTheEditor, ASetChangedElsewhereWhileTheEditorHoldsItIsKeptAsItWasBeforeTheSave) {
  std::string byHand = SetWithKeys();
  byHand.replace(byHand.find("Author=Me"), 9, "Author=Me, by hand");
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "a new file at the name" : "the same file written over");
    std::filesystem::remove(SetFile() + " as it was 00");
    CLevelEditor* editor = OpenOnTheSet();
    LayABrick(editor);
    const uint32_t bricks = Round()->GetBrickCount();
    if (replaced) std::filesystem::remove(SetFile());
    std::ofstream(SetFile(), std::ios::binary | std::ios::trunc) << byHand;

    testing::internal::CaptureStderr();
    editor->SaveRound();
    const std::string told = testing::internal::GetCapturedStderr();
    const std::vector<std::string> said = TakeBoxesOfTheSet();
    ASSERT_EQ(said.size(), 1u) << told << ::testing::PrintToString(said);
    EXPECT_NE(said[0].find("Mine.VantorelKV as it was 00"), std::string::npos) << said[0];
    EXPECT_EQ(Count(told, "Mine.VantorelKV as it was 00"), 1u) << told;
    EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV as it was 00"), byHand);
    const std::unique_ptr<CRoundSet> saved(
        LoadPlayersRoundSet(SetFile().c_str(), static_cast<uint32_t>(GetRoundSetList().GetOpenFlags())));
    ASSERT_NE(saved, nullptr) << told;
    EXPECT_EQ(saved->GetRound(0)->GetBrickCount(), bricks);

    LayABrick(editor);
    editor->SaveRound();
    Exit();
    EXPECT_EQ(TakeBoxesOfTheSet(), std::vector<std::string>{});
    EXPECT_FALSE(m_Game.Exists("Rounds/Mine.VantorelKV as it was 01"));
  }
}

// With every name from "as it was 00" to 99 taken, the save is not made and
// one box says so, truly (no second box that calls the file unwritable);
// the file stays as the designer wrote it. Once a name is free, the next
// save keeps the file there and lands.
TEST_F(OwnSetWithTextTheGameDrops, WithNoNameFreeForTheCopyOneTrueBoxSaysSoAndTheFileStays) {
  CLevelEditor* editor = OpenOnTheSet();
  for (int number = 0; number < 100; ++number) {
    char name[64];
    std::snprintf(name, sizeof name, "Rounds/Mine.VantorelKV as it was %02d", number);
    m_Game.WriteFile(name, "taken");
  }
  LayABrick(editor);
  editor->SaveRound();
  const std::vector<std::string> said = TakeBoxesOfTheSet();
  ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
  EXPECT_NE(said[0].find("every name from \"Mine.VantorelKV as it was 00\" to 99 is taken"), std::string::npos)
      << said[0];
  EXPECT_NE(said[0].find("What was there is unchanged."), std::string::npos) << said[0];
  EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV"), SetText());

  std::filesystem::remove(m_Game / "Rounds/Mine.VantorelKV as it was 42");
  editor->SaveRound();
  const std::vector<std::string> again = TakeBoxesOfTheSet();
  ASSERT_EQ(again.size(), 1u) << ::testing::PrintToString(again);
  EXPECT_NE(again[0].find("Mine.VantorelKV as it was 42"), std::string::npos) << again[0];
  EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV as it was 42"), SetText());
  EXPECT_NE(TextOfFile(SetFile()), SetText()) << "the edit was not saved";
}

namespace {

// The ways a set's file cannot be written: a full disk; a read-only "Rounds"
// folder where the user cannot write past it. `block` answers false when
// the way cannot be shown here (root writes past a folder's mode).
struct BlockedWay {
  const char* what;
  bool (*block)(const std::string& rounds);
  void (*unblock)(const std::string& rounds);
};

std::vector<BlockedWay> BlockedWays() {
  return {
      {"a full disk",
       [](const std::string&) {
         platform::SimulateDiskFullAfter(0);
         return true;
       },
       [](const std::string&) { platform::SimulateDiskFullAfter(-1); }},
      {"a read-only Rounds folder",
       [](const std::string& rounds) {
         chmod(rounds.c_str(), 0555);
         const std::string probe = rounds + "/probe";
         const bool writes = std::ofstream(probe).good();
         unlink(probe.c_str());
         return !writes;
       },
       [](const std::string& rounds) { chmod(rounds.c_str(), 0755); }},
  };
}

}  // namespace

// A set whose file cannot be written (a full disk; a read-only "Rounds"
// folder where the user cannot write past it): opening, looking at its
// rounds and leaving write nothing and say nothing; a change that cannot be
// saved is said once, and saved when the file can be written again.
TEST_F(OwnSetInTheEditor, NothingIsSaidOfAFileThatCannotBeWrittenUntilAChangeIsNotSaved) {
  for (const BlockedWay& c : BlockedWays()) {
    SCOPED_TRACE(c.what);
    const std::string before = m_Game.ReadFile("Rounds/Mine.VantorelKV");
    if (!c.block(m_Game / "Rounds")) {
      c.unblock(m_Game / "Rounds");
      continue;
    }
    // Open, the round list opened and closed, another round, leave.
    CLevelEditor* editor = OpenOnTheSet();
    editor->EditRoundSet();
    auto* list = dynamic_cast<CRoundListWindow*>(editor->GetFirstChild());
    ASSERT_NE(list, nullptr);
    list->Close();
    Step();
    Choose("File", "Select/Create Round Set");
    auto* sets = dynamic_cast<CSelectRoundSetWindow*>(editor->GetFirstChild());
    ASSERT_NE(sets, nullptr);
    sets->Close();
    Step();
    Exit();
    EXPECT_EQ(TakeBoxesOfTheSet(), std::vector<std::string>{});
    EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV"), before);

    // A change that cannot be saved is said, naming the file.
    LayABrick(OpenOnTheSet());
    Exit();
    const std::vector<std::string> said = TakeBoxesOfTheSet();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind(std::string(CPropertyWindow::kNotSavedTitle) + ": Could not save", 0), 0u) << said[0];
    EXPECT_NE(said[0].find("Mine.VantorelKV"), std::string::npos) << said[0];
    EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV"), before);

    // Once it can be written, the next leave saves it.
    c.unblock(m_Game / "Rounds");
    const uint32_t bricks = GetCurrentRoundSet()->GetRound(0)->GetBrickCount();
    OpenOnTheSet();
    Exit();
    EXPECT_EQ(TakeBoxesOfTheSet(), std::vector<std::string>{});
    const std::unique_ptr<CRoundSet> saved(
        LoadPlayersRoundSet(SetFile().c_str(), static_cast<uint32_t>(GetRoundSetList().GetOpenFlags())));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetRound(0)->GetBrickCount(), bricks);
  }
}

// At the end (a signal, a window close) the window boxes are never drawn:
// a change of the designer's that cannot be saved is named on the error
// output, with the file it is not in.
TEST_F(OwnSetInTheEditor, AChangeNotSavedAtTheEndIsNamedOnTheErrorOutput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const BlockedWay& way : BlockedWays()) {
    SCOPED_TRACE(way.what);
    if (!way.block(m_Game / "Rounds")) {
      way.unblock(m_Game / "Rounds");
      continue;
    }
    LayABrick(OpenOnTheSet());
    // What the program's shut-down does: the end noted, the application
    // (and the editor with it) deleted.
    EXPECT_EXIT(
        {
          platform::NoteEndUnderWay();
          delete m_App;
          m_App = nullptr;
          std::exit(3);
        },
        testing::ExitedWithCode(3),
        std::string(CPropertyWindow::kNotSavedTitle) + ": Could not save \".*Mine.VantorelKV\"");
    way.unblock(m_Game / "Rounds");
  }
}

// What stands at the set's name when the editor saves an edit, put there
// after the set was loaded (every entry of the shared row list): a good set,
// or a link to one kept elsewhere, is saved over or through (the link kept),
// the set put there kept "as it was" beside it first, as it is not the one
// the editor holds; anything else is kept aside as it was ("Mine.VantorelKV damaged 00", a
// link as the same link, its target byte for byte), the designer told once
// in a box and on the error output, and the save lands at the name. A
// second such entry later goes to the next number, the first kept.
TEST_F(OwnSetInTheEditor, EveryEntryAtTheSetsNameIsSavedThroughOrKeptAsideAndTheEditLands) {
  namespace fs = std::filesystem;
  const fs::path file = SetFile();
  CLevelEditor* editor = OpenOnTheSet();
  Exit();
  const std::string good = m_Game.ReadFile("Rounds/Mine.VantorelKV");
  const std::string damaged = good.substr(0, good.size() / 2);
  const std::vector<testsupport::OwnEntryRow> rows = testsupport::EveryOwnEntryRow();
  for (size_t i = 0; i < rows.size(); ++i) {
    const testsupport::OwnEntryRow row = rows[i];
    SCOPED_TRACE(std::string("the set's name as ") + testsupport::OwnEntryRowName(row));
    // A link to a read-only file goes aside as such; a damaged file later
    // takes the first free "damaged" number.
    const std::string kept = "Mine.VantorelKV" + testsupport::OwnEntryRowAsideWord(row) + " 00";
    const fs::path aside = file.parent_path() / kept;
    const fs::path next =
        file.string() + (row == testsupport::OwnEntryRow::kLinkToOtherReadOnly ? " damaged 00" : " damaged 01");
    const fs::path asItWas = file.string() + " as it was 00";
    for (const fs::path& old : {file, aside, next, asItWas, fs::path(file.string() + " loop")}) fs::remove_all(old);
    const fs::path elsewhere = m_Game / ("Elsewhere " + std::to_string(i));
    testsupport::PutOwnEntry(file, row, good, damaged, elsewhere,
                             platform::OutsideFileSizeLimit(platform::OutsideFileKind::kRoundSet));
    if (HasFatalFailure()) return;
    const std::string before = testsupport::DescribeEntry(file);

    editor = OpenOnTheSet();
    LayABrick(editor);
    const uint32_t bricks = Round()->GetBrickCount();
    testing::internal::CaptureStderr();
    Choose("File", "Exit");
    Step();
    const std::string told = testing::internal::GetCapturedStderr();
    const std::vector<std::string> said = TakeBoxesOfTheSet();
    ASSERT_FALSE(CLevelEditor::IsEditorActive());

    // The edit is at the name, whatever stood there.
    const std::unique_ptr<CRoundSet> saved(
        LoadPlayersRoundSet(SetFile().c_str(), static_cast<uint32_t>(GetRoundSetList().GetOpenFlags())));
    EXPECT_NE(saved, nullptr) << told << testsupport::DescribeEntry(file);
    if (saved != nullptr) EXPECT_EQ(saved->GetRound(0)->GetBrickCount(), bricks);
    if (testsupport::OwnEntryRowIsKeptInPlace(row)) {
      EXPECT_EQ(said.size(), 1u) << told;
      if (!said.empty()) EXPECT_NE(said[0].find("Mine.VantorelKV as it was 00"), std::string::npos) << said[0];
      EXPECT_EQ(testsupport::DescribeEntry(asItWas), "file: " + good) << told;
      EXPECT_EQ(testsupport::DescribeEntry(aside), "nothing") << told;
      EXPECT_EQ(fs::is_symlink(file), row == testsupport::OwnEntryRow::kLinkToGood) << "saved through the link";
      continue;
    }
    EXPECT_EQ(testsupport::DescribeEntry(aside), before) << told;
    EXPECT_FALSE(fs::is_symlink(file)) << "saved at the name, not through the link";
    EXPECT_EQ(said.size(), 1u) << told;
    const std::string box = said.empty() ? std::string() : said[0];
    EXPECT_EQ(box.rfind(std::string(kRoundSetKeptAsideTitle) + ": ", 0), 0u) << box;
    EXPECT_NE(box.find("It is kept as \"" + kept + "\""), std::string::npos) << box;
    EXPECT_EQ(Count(told, kept), 1u) << told;
    EXPECT_EQ(testsupport::DescribeEntry(next), "nothing");

    // A second entry that is no set, later: the next number.
    m_Game.WriteFile("Rounds/Mine.VantorelKV", damaged);
    LayABrick(OpenOnTheSet());
    Exit();
    EXPECT_EQ(TakeBoxesOfTheSet().size(), 1u);
    EXPECT_EQ(testsupport::DescribeEntry(aside), before);
    EXPECT_EQ(testsupport::DescribeEntry(next), "file: " + damaged);
    fs::remove_all(next);
  }
}

// With every name to keep it aside taken (a link to a read-only file goes
// to "Mine.VantorelKV read-only NN"), an entry that is no set to save over
// stays as it is, the save is not made and the designer is told why
// and that the change is kept in the editor; once a name is free, the next
// leave keeps the entry there and saves the change.
TEST_F(OwnSetInTheEditor, WithNoNameFreeToKeepTheEntryTheEditIsKeptInTheEditorAndSaidWhy) {
  namespace fs = std::filesystem;
  const fs::path file = SetFile();
  // The set loaded as it is, then every name taken and the entry put.
  OpenOnTheSet();
  Exit();
  for (int number = 0; number < 100; ++number) {
    char name[64];
    std::snprintf(name, sizeof name, "Rounds/Mine.VantorelKV read-only %02d", number);
    m_Game.WriteFile(name, "kept");
  }
  fs::remove(file);
  testsupport::PutOwnEntry(file, testsupport::OwnEntryRow::kLinkToOtherReadOnly, "", "", m_Game / "Elsewhere", 0);
  if (HasFatalFailure()) return;
  const std::string before = testsupport::DescribeEntry(file);

  LayABrick(OpenOnTheSet());
  const uint32_t bricks = Round()->GetBrickCount();
  Exit();
  const std::vector<std::string> said = TakeBoxesOfTheSet();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind(std::string(CPropertyWindow::kNotSavedTitle) + ": Could not save", 0), 0u) << said[0];
  EXPECT_NE(said[0].find("read-only"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("every name from \"Mine.VantorelKV read-only 00\" to 99 is taken"), std::string::npos)
      << said[0];
  EXPECT_NE(said[0].find("The changes are kept in the editor"), std::string::npos) << said[0];
  EXPECT_EQ(testsupport::DescribeEntry(file), before);

  fs::remove(file.string() + " read-only 42");
  OpenOnTheSet();
  Exit();
  const std::vector<std::string> again = TakeBoxesOfTheSet();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0].find("It is kept as \"Mine.VantorelKV read-only 42\""), std::string::npos) << again[0];
  EXPECT_EQ(testsupport::DescribeEntry(file.string() + " read-only 42"), before);
  const std::unique_ptr<CRoundSet> saved(
      LoadPlayersRoundSet(SetFile().c_str(), static_cast<uint32_t>(GetRoundSetList().GetOpenFlags())));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetRound(0)->GetBrickCount(), bricks);
}
