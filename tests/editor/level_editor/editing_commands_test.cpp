// The level editor's commands on the selection, over the first round of the
// standard set in the running game: copy and paste (offsets, the mouse,
// snapping, the round trip through the clipboard's text), cut and delete,
// the plug-in commands and their three sources, spawning, the six
// alignments, even spacing, the four drawing-order moves and the
// selections of alike bricks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/input/mouse.h"
#include "bricks/base/brick_base.h"
#include "bricks/moving/brick_plug_in_movement.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/scripts/script_position.h"
#include "bricks/simple/brick_normal.h"
#include "editor/clipboard/object_clipboard.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/property_window/property_window.h"
#include "foundation/system/clipboard.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "objects/classes/class_info.h"
#include "tests/editor/support/level_editor_fixture.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

// A brick class made from a normal brick: the same look, another class.
class CEditTestNormalVariant : public CBrickNormal {
  DECLARE_CLASS_INFO(CEditTestNormalVariant)
};

IMPLEMENT_CLASS_INFO(CEditTestNormalVariant, CBrickNormal, 1.0f)
void CEditTestNormalVariant::DeclareProperties(CClassInfo&) {}

namespace {

using editortest::LevelEditorFixture;

// A command of the editor, for tables of cases.
using Command = void (*)(CLevelEditor&);
#define CMD(name) [](CLevelEditor& e) { e.name(); }

// Nothing of the first round stands here.
constexpr SPoint kEmptySpot{420, 420};

class EditingCommandsTest : public LevelEditorFixture {
 protected:
  void SetUp() override {
    LevelEditorFixture::SetUp();
    editor = Open();
    editor->GetPalette()->SetSnap(false);
  }
  void Select(std::initializer_list<CBrickBase*> bricks) {
    std::vector<CBrickBase*> list(bricks);
    editor->SetSelection(list.data(), static_cast<uint32_t>(list.size()));
  }
  std::vector<CBrickBase*> Selected() {
    std::vector<CBrickBase*> list;
    for (uint32_t i = 0; i < editor->GetSelection().GetCount(); ++i) list.push_back(editor->GetSelection().Get(i));
    return list;
  }
  // A plug-in that moves the brick to a point named by a brick name.
  static CBrickPlugInMoveToPoint* MoverToBrick(const char* name) {
    auto* mover = new CBrickPlugInMoveToPoint();
    auto* end = new CScriptPositionNamedObject();
    end->m_Target.m_Name = name;
    mover->m_EndPoint.Reset(end);
    return mover;
  }

  CLevelEditor* editor = nullptr;
};

TEST_F(EditingCommandsTest, PasteCentresTheFirstBrickOnTheMouseKeepsTheOffsetsAndSelectsTheCopies) {
  std::vector<CBrickBase*> bricks = Bricks();
  ASSERT_GE(bricks.size(), 3u);
  CBrickBase* first = bricks[2];
  CBrickBase* second = bricks[0];
  first->m_BrickName = "Lead";
  first->GetPlugIns().AddPlugIn(MoverToBrick("Lead"));
  Select({first, second});
  EXPECT_FALSE(editor->Paste(false)) << "nothing to paste yet";
  EXPECT_TRUE(editor->Copy(true));
  EXPECT_TRUE(editor->Paste(false));

  const uint32_t count = Round()->GetBrickCount();
  SetMouse(kEmptySpot);
  EXPECT_TRUE(editor->Paste(true));
  ASSERT_EQ(Round()->GetBrickCount(), count + 2);
  CBrickBase* copyOfFirst = Round()->GetBrick(count);
  CBrickBase* copyOfSecond = Round()->GetBrick(count + 1);
  EXPECT_EQ(copyOfFirst->m_Position.x, kEmptySpot.x - 34.0f);
  EXPECT_EQ(copyOfFirst->m_Position.y, kEmptySpot.y - 23.0f);
  EXPECT_EQ(copyOfSecond->m_Position.x - copyOfFirst->m_Position.x, second->m_Position.x - first->m_Position.x);
  EXPECT_EQ(copyOfSecond->m_Position.y - copyOfFirst->m_Position.y, second->m_Position.y - first->m_Position.y);
  // Everything else came through the clipboard's text unchanged.
  copyOfFirst->m_Position = first->m_Position;
  EXPECT_TRUE(copyOfFirst->IsEqual(*first));
  EXPECT_EQ(copyOfFirst->GetPlugIns().GetChildCount(), 1u);
  EXPECT_EQ(Selected(), (std::vector<CBrickBase*>{copyOfFirst, copyOfSecond}));
  EXPECT_EQ(editor->GetPrimaryBrick(), copyOfSecond);
  EXPECT_NE(copyOfFirst->GetSprite(), nullptr);
}

TEST_F(EditingCommandsTest, APasteSnapsToANeighbourWithinTwentyPixelsUnlessShiftIsHeld) {
  CBrickBase* brick = Bricks()[0];
  Select({brick});
  editor->Copy(true);
  editor->GetPalette()->SetSnap(true);

  // Shift: exactly under the mouse, even with snapping on.
  Hold(kShiftScanCode, true);
  SetMouse(kEmptySpot);
  editor->Paste(true);
  Hold(kShiftScanCode, false);
  CBrickBase* anchor = editor->GetFirstSelected();
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->m_Position.x, kEmptySpot.x - 34.0f);

  // 3 right and 2 down of the place beside it: it snaps there.
  SetMouse(SPoint{kEmptySpot.x + 40 + 3, kEmptySpot.y + 2});
  editor->Paste(true);
  CBrickBase* snapped = editor->GetFirstSelected();
  ASSERT_NE(snapped, anchor);
  EXPECT_EQ(snapped->m_Position.x, anchor->m_Position.x + 40.0f);
  EXPECT_EQ(snapped->m_Position.y, anchor->m_Position.y);
}

TEST_F(EditingCommandsTest, CutAndDeleteTakeTheBricksOutAndAlwaysEmptyTheSelection) {
  std::vector<CBrickBase*> bricks = Bricks();
  const uint32_t count = Round()->GetBrickCount();
  // The property window shows the brick that goes: it is closed first.
  Select({bricks[1]});
  editor->OpenPropertyWindow(bricks[1], Round());
  ASSERT_NE(CPropertyWindow::GetCurrent(), nullptr);
  EXPECT_TRUE(editor->Cut(false));
  EXPECT_TRUE(editor->Cut(true));
  EXPECT_EQ(CPropertyWindow::GetCurrent(), nullptr);
  EXPECT_EQ(Round()->GetBrickCount(), count - 1);
  EXPECT_TRUE(editor->GetSelection().IsEmpty());
  EXPECT_STREQ(editor->GetPalette()->GetQuantityText(), "0");
  // The cut brick is on the clipboard.
  SetMouse(kEmptySpot);
  EXPECT_TRUE(editor->Paste(true));
  EXPECT_EQ(Round()->GetBrickCount(), count);

  // Delete is never offered when asked, but does its work.
  Select({bricks[0], bricks[2]});
  EXPECT_FALSE(editor->Delete(false));
  EXPECT_TRUE(editor->Delete(true));
  EXPECT_EQ(Round()->GetBrickCount(), count - 2);
  EXPECT_TRUE(editor->GetSelection().IsEmpty());
  EXPECT_FALSE(editor->Copy(false)) << "nothing selected to copy";
}

TEST_F(EditingCommandsTest, PasteReplacementPlugInTakesThePlugInsOfEachSourceKind) {
  std::vector<CBrickBase*> bricks = Bricks();
  CBrickBase* donor = bricks[0];
  donor->GetPlugIns().AddPlugIn(MoverToBrick("North"));
  donor->GetPlugIns().AddPlugIn(MoverToBrick("South"));
  CBrickBase* target = bricks[1];
  CBrickBase* other = bricks[2];

  struct Source {
    const char* what;
    std::function<void()> copy;
    uint32_t plugIns;
  };
  const Source sources[] = {
      {"a selection: its first brick's", [&] { CObjectClipboard::GetInstance().Copy(const_cast<CSelectedBricks*>(&editor->GetSelection())); }, 2},
      {"a brick: its own", [&] { CObjectClipboard::GetInstance().Copy(donor); }, 2},
      {"a plug-in: itself", [&] {
         std::unique_ptr<CBrickPlugIn> single(MoverToBrick("East"));
         CObjectClipboard::GetInstance().Copy(single.get());
       }, 1},
  };
  for (const Source& source : sources) {
    Select({donor, other});
    source.copy();
    CBrickPlugIn* old = MoverToBrick("Old");
    target->ReplacePlugIns(old);
    other->ReplacePlugIns(nullptr);
    Select({target, other});
    // A property window on a plug-in that goes is closed first.
    editor->OpenPropertyWindow(old, Round());
    ASSERT_TRUE(editor->CanPastePlugIn()) << source.what;
    editor->PasteReplacementPlugIn();
    EXPECT_EQ(CPropertyWindow::GetCurrent(), nullptr) << source.what;
    for (CBrickBase* brick : {target, other}) {
      EXPECT_EQ(brick->GetPlugIns().GetChildCount(), source.plugIns) << source.what;
      if (source.plugIns == 2) {
        EXPECT_TRUE(brick->GetPlugIns().IsEqual(donor->GetPlugIns())) << source.what;
      }
    }
  }

  // A selection without bricks offers the command but gives nothing.
  CSelectedBricks empty;
  CObjectClipboard::GetInstance().Copy(&empty);
  EXPECT_TRUE(editor->CanPastePlugIn());
  editor->PasteReplacementPlugIn();
  EXPECT_EQ(target->GetPlugIns().GetChildCount(), 1u);

  // Removing them all, and the spawning switch, act on every selected brick.
  editor->RemoveAllPlugIns();
  EXPECT_EQ(target->GetPlugIns().GetChildCount(), 0u);
  EXPECT_EQ(other->GetPlugIns().GetChildCount(), 0u);
  editor->DisableSpawningByBrickLayer();
  EXPECT_EQ(target->m_SpawnedByBrickLayer, 0);
  EXPECT_EQ(other->m_SpawnedByBrickLayer, 0);
  EXPECT_EQ(donor->m_SpawnedByBrickLayer, 1);
  editor->EnableSpawningByBrickLayer();
  EXPECT_EQ(target->m_SpawnedByBrickLayer, 1);
}

TEST_F(EditingCommandsTest, ClipboardObjectTextThatDoesNotReadIsToldWithTheReadersReason) {
  // The box in front of the screen, closed as it is read; empty when none.
  auto takeBox = [this]() -> std::string {
    for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w; w = w->GetNextSibling()) {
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
  const std::string told = "Cannot Paste: The clipboard holds no object the editor can paste: ";
  struct Case {
    const char* what;
    std::string text;
    std::string reason;  // the reader's words, or a part of them
  };
  const Case cases[] = {
      {"an unknown class", "CNoSuchBricks\r\n{\r\n}\r\n", "the class \"CNoSuchBricks\" is unknown"},
      {"a cut-off selection", "CSelectedBricks\r\n{\r\n\tBricks=CNoSuchBrick\r\n\t{\r\n", "Your Clipboard!!!!!!"},
  };
  // The entry's shown text carries its key.
  std::string replacement;
  for (const std::string& text : Texts("Edit"))
    if (text.rfind("Paste Replacement Plug-In", 0) == 0) replacement = text;
  ASSERT_FALSE(replacement.empty());
  std::vector<CBrickBase*> bricks = Bricks();
  const uint32_t count = Round()->GetBrickCount();
  bricks[1]->ReplacePlugIns(MoverToBrick("Kept"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetClipboard().SetData("CObject", c.text.data(), static_cast<uint32_t>(c.text.size()));
    Select({bricks[1]});

    // Ctrl+V (the menu's "Paste" goes the same way): nothing pasted, and
    // the designer is told why.
    Choose("Edit", "Paste Ctrl+V");
    const std::string pasted = takeBox();
    EXPECT_EQ(pasted.rfind(told, 0), 0u) << pasted;
    EXPECT_NE(pasted.find(c.reason), std::string::npos) << pasted;
    EXPECT_EQ(Round()->GetBrickCount(), count);

    // "Paste Replacement Plug-In" is on, so that choosing it can say why;
    // the plug-ins stay.
    EXPECT_TRUE(Enabled("Edit", replacement.c_str()));
    Choose("Edit", replacement.c_str());
    const std::string replaced = takeBox();
    EXPECT_EQ(replaced.rfind(told, 0), 0u) << replaced;
    EXPECT_NE(replaced.find(c.reason), std::string::npos) << replaced;
    EXPECT_EQ(bricks[1]->GetPlugIns().GetChildCount(), 1u);
    Step();
  }

  // An empty clipboard is no fault: nothing to tell.
  GetClipboard().SetText(CString(""));
  Choose("Edit", "Paste Ctrl+V");
  EXPECT_EQ(takeBox(), "");
  EXPECT_FALSE(Enabled("Edit", replacement.c_str()));
}

TEST_F(EditingCommandsTest, AlignmentSetsPositionsNotCentres) {
  std::vector<CBrickBase*> bricks = Bricks();
  const struct {
    Command command;
    float x[3];
    float y[3];
  } kCases[] = {
      {CMD(AlignLeft), {100, 100, 100}, {100, 130, 170}},
      {CMD(AlignRight), {203, 203, 203}, {100, 130, 170}},
      {CMD(AlignCenterHorizontal), {151, 151, 151}, {100, 130, 170}},
      {CMD(AlignTop), {100, 150, 203}, {100, 100, 100}},
      {CMD(AlignBottom), {100, 150, 203}, {170, 170, 170}},
      {CMD(AlignCenterVertical), {100, 150, 203}, {133, 133, 133}},
  };
  CBrickBase* a = bricks[0];
  CBrickBase* b = bricks[1];
  CBrickBase* c = bricks[2];
  int index = 0;
  for (const auto& test : kCases) {
    a->m_Position = Vector2F{100, 100};
    b->m_Position = Vector2F{150, 130};
    c->m_Position = Vector2F{203, 170};
    Select({b, c, a});
    test.command(*editor);
    CBrickBase* order[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(order[i]->m_Position.x, test.x[i]) << "case " << index << " brick " << i;
      EXPECT_EQ(order[i]->m_Position.y, test.y[i]) << "case " << index << " brick " << i;
    }
    ++index;
  }

  // One brick is no alignment.
  a->m_Position = Vector2F{100, 100};
  Select({a});
  editor->AlignRight();
  EXPECT_EQ(a->m_Position.x, 100.0f);
}

TEST_F(EditingCommandsTest, SpaceEvenlyPutsTheBricksOnTheLineThroughTheExtremesInTheirOrderAlongIt) {
  std::vector<CBrickBase*> bricks = Bricks();
  CBrickBase* a = bricks[0];
  CBrickBase* b = bricks[1];
  CBrickBase* c = bricks[2];

  // Two bricks are the two ends already (positions rounded).
  a->m_Position = Vector2F{100.4f, 50.0f};
  b->m_Position = Vector2F{300.0f, 80.0f};
  Select({b, a});
  editor->SpaceEvenly();
  EXPECT_EQ(a->m_Position, (Vector2F{100, 50}));
  EXPECT_EQ(b->m_Position, (Vector2F{300, 80}));
  EXPECT_EQ(Selected(), (std::vector<CBrickBase*>{a, b}));

  // The left one lower: the line runs from the bottom left to the top
  // right, and the middle brick moves onto it.
  a->m_Position = Vector2F{100, 300};
  b->m_Position = Vector2F{180, 230};
  c->m_Position = Vector2F{400, 100};
  Select({c, a, b});
  editor->SpaceEvenly();
  EXPECT_EQ(a->m_Position, (Vector2F{100, 300}));
  EXPECT_EQ(b->m_Position, (Vector2F{250, 200}));
  EXPECT_EQ(c->m_Position, (Vector2F{400, 100}));
  EXPECT_EQ(Selected(), (std::vector<CBrickBase*>{a, b, c}));

  // Steeper than wide, the left one lower: taken along y from the bottom,
  // each brick keeps its place on the line.
  a->m_Position = Vector2F{100, 400};
  b->m_Position = Vector2F{135, 260};
  c->m_Position = Vector2F{160, 100};
  Select({c, a, b});
  editor->SpaceEvenly();
  EXPECT_EQ(a->m_Position, (Vector2F{100, 400}));
  EXPECT_EQ(b->m_Position, (Vector2F{130, 250}));
  EXPECT_EQ(c->m_Position, (Vector2F{160, 100}));
  EXPECT_EQ(Selected(), (std::vector<CBrickBase*>{a, b, c}));

  // Steeper than wide, falling to the right: from the top down.
  a->m_Position = Vector2F{100, 100};
  b->m_Position = Vector2F{128, 240};
  c->m_Position = Vector2F{160, 400};
  Select({b, c, a});
  editor->SpaceEvenly();
  EXPECT_EQ(a->m_Position, (Vector2F{100, 100}));
  EXPECT_EQ(b->m_Position, (Vector2F{130, 250}));
  EXPECT_EQ(c->m_Position, (Vector2F{160, 400}));
}

TEST_F(EditingCommandsTest, DrawingOrderMovesEachSelectedBrickPastTheUnselectedOnes) {
  std::vector<CBrickBase*> b = Bricks();
  ASSERT_GE(b.size(), 6u);
  // The round is cut to its first six bricks.
  std::vector<CBrickBase*> extra(b.begin() + 6, b.end());
  editor->SetSelection(extra.data(), static_cast<uint32_t>(extra.size()));
  editor->Delete(true);
  b.resize(6);
  ASSERT_EQ(Bricks(), b);

  const struct {
    const char* name;
    Command command;
    std::vector<int> selected;
    std::vector<int> order;
  } kCases[] = {
      // Each to the end in turn: the selection order at the end.
      {"to front", CMD(BringToFront), {3, 1, 4}, {0, 2, 5, 3, 1, 4}},
      // Each to the start in turn: the selection order reversed.
      {"to back", CMD(SendToBack), {3, 1, 4}, {4, 1, 3, 0, 2, 5}},
      // 1 skips the selected 2 and goes in front of 3; then 2 goes in
      // front of 3 too; the last brick stays.
      {"forward", CMD(BringForward), {1, 2, 5}, {0, 3, 2, 1, 4, 5}},
      // 4 skips the selected 3 and goes behind 2; 3 goes behind 2; the
      // first brick stays.
      {"backward", CMD(SendBackward), {4, 3, 0}, {0, 1, 4, 3, 2, 5}},
      // Only selected bricks follow: to the end (3, then 5, then 4).
      {"forward to the end", CMD(BringForward), {3, 5, 4}, {0, 1, 2, 3, 5, 4}},
      // Only selected bricks before: to the start (2, then 0, then 1).
      {"backward to the start", CMD(SendBackward), {2, 0, 1}, {1, 0, 2, 3, 4, 5}},
  };
  for (const auto& test : kCases) {
    for (uint32_t i = 0; i < 6; ++i) Round()->m_Bricks[i].Release();
    for (uint32_t i = 0; i < 6; ++i) Round()->m_Bricks[i].Reset(b[i]);
    editor->RebuildPlayfield();
    std::vector<CBrickBase*> selected;
    for (int i : test.selected) selected.push_back(b[static_cast<size_t>(i)]);
    editor->SetSelection(selected.data(), static_cast<uint32_t>(selected.size()));
    test.command(*editor);
    std::vector<CBrickBase*> expected;
    for (int i : test.order) expected.push_back(b[static_cast<size_t>(i)]);
    EXPECT_EQ(Bricks(), expected) << test.name;
    // The playfield draws them in the new order.
    std::vector<CBrickBase*> drawn;
    for (CSprite* sprite = m_App->GetPlayfield().GetList(CPlayfield::kBrickList)->GetHead(); sprite;
         sprite = sprite->m_Next)
      drawn.push_back(GetBrickOfSprite(sprite));
    EXPECT_EQ(drawn, expected) << test.name;
  }
}

TEST_F(EditingCommandsTest, SelectingAlikeBricksCollectsThemInTheRoundsOrder) {
  std::vector<CBrickBase*> b = Bricks();
  ASSERT_GE(b.size(), 6u);
  ASSERT_EQ(b[0]->GetClassInfo(), CBrickNormal::SGetClassInfo());
  b[0]->m_BrickName = "Gate";
  b[3]->m_BrickName = "Gate";
  b[5]->m_BrickName = "gate";  // names compare exactly
  b[1]->GetPlugIns().AddPlugIn(MoverToBrick("Gate"));
  b[4]->GetPlugIns().AddPlugIn(MoverToBrick("Gate"));
  b[2]->GetPlugIns().AddPlugIn(MoverToBrick("Elsewhere"));
  // A brick of a class made from the first one's, with the same style.
  auto* variant = new CEditTestNormalVariant();
  variant->ResetToDefaults();
  variant->m_StyleSheetIndex = b[0]->m_StyleSheetIndex;
  variant->m_Position = Vector2F{400, 400};
  Round()->AddBrick(variant);
  editor->RebuildPlayfield();

  std::vector<CBrickBase*> sameStyle;
  std::vector<CBrickBase*> sameType;
  std::vector<CBrickBase*> noPlugIns;
  for (CBrickBase* brick : Bricks()) {
    if (brick->m_StyleSheetIndex == b[0]->m_StyleSheetIndex) sameStyle.push_back(brick);
    if (brick->GetClassInfo() == b[0]->GetClassInfo()) sameType.push_back(brick);
    if (brick->GetPlugIns().GetChildCount() == 0) noPlugIns.push_back(brick);
  }
  ASSERT_NE(std::find(sameStyle.begin(), sameStyle.end(), variant), sameStyle.end());

  const struct {
    const char* name;
    Command command;
    CBrickBase* first;
    std::vector<CBrickBase*> expected;
  } kCases[] = {
      {"name", CMD(SelectAllWithSameName), b[3], {b[0], b[3]}},
      {"style", CMD(SelectAllWithSameBrickStyle), b[0], sameStyle},
      // The variant is left out: the class must be the very same.
      {"type", CMD(SelectAllWithSameBrickType), b[0], sameType},
      {"plug-ins", CMD(SelectAllWithSamePlugIns), b[4], {b[1], b[4]}},
      {"no plug-ins", CMD(SelectAllWithSamePlugIns), b[0], noPlugIns},
      // Named "gate": the references of b[1] and b[4], letter case ignored.
      {"references", CMD(SelectAllWithReferencesToThis), b[5], {b[1], b[4]}},
  };
  for (const auto& test : kCases) {
    Select({test.first, b[2]});
    test.command(*editor);
    EXPECT_EQ(Selected(), test.expected) << test.name;
    EXPECT_EQ(editor->GetPrimaryBrick(), test.expected.empty() ? nullptr : test.expected[0]) << test.name;
  }
  EXPECT_EQ(std::find(sameType.begin(), sameType.end(), variant), sameType.end());
}

TEST_F(EditingCommandsTest, OnARoundThatCannotBeSavedTheCommandsChangeNothing) {
  // Reopened on a read-only round file.
  const std::string file = RoundFile();
  CLevelEditor::Destroy();
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  m_App->GoToMainMenu();
  editor = Open();
  ASSERT_FALSE(editor->IsEditable());

  std::vector<CBrickBase*> b = Bricks();
  b[1]->m_Position.y += 7;
  const std::vector<Vector2F> positions = [&] {
    std::vector<Vector2F> list;
    for (CBrickBase* brick : b) list.push_back(brick->m_Position);
    return list;
  }();
  Select({b[0], b[1]});
  editor->Copy(true);
  SetMouse(kEmptySpot);
  EXPECT_FALSE(editor->Paste(true));
  for (Command command : std::initializer_list<Command>{CMD(AlignLeft), CMD(AlignTop), CMD(SpaceEvenly),
                       CMD(BringToFront), CMD(SendToBack), CMD(RemoveAllPlugIns),
                       CMD(DisableSpawningByBrickLayer), CMD(PasteReplacementPlugIn)})
    command(*editor);
  EXPECT_EQ(Bricks(), b);
  for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i]->m_Position, positions[i]) << i;
  EXPECT_EQ(b[0]->m_SpawnedByBrickLayer, 1);
  // Delete still empties the selection.
  editor->Delete(true);
  EXPECT_EQ(Bricks(), b);
  EXPECT_TRUE(editor->GetSelection().IsEmpty());
  CLevelEditor::Destroy();
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

}  // namespace
