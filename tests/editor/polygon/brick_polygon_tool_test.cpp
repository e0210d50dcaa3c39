// The level editor's polygon tool over the first round of the standard set
// in the running game: when it can be used, what it edits (a normal brick's
// style sheet, a path polygon's own path), where its points lie, what it
// saves when it lets go, when a selection change sends it away, and the
// editor's mouse, keys and clipboard commands reaching it.
#include "editor/polygon/brick_polygon_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/moving/brick_path_polygon.h"
#include "bricks/rounds/brick_layout.h"
#include "editor/clipboard/object_clipboard.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/polygon/polygon_points.h"
#include "editor/property_window/property_window.h"
#include "game/sprites/sprite.h"
#include "objects/object_files/save_hooks.h"
#include "tests/editor/support/level_editor_fixture.h"
#include "ui/controls/button.h"
#include "ui/root_window/screen_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLeft = 0;
// A mouse button, not the arrow key: the key is windowkeys::kRight. Both are plain ints, so the
// compiler does not catch a mix-up.
constexpr int kRight = 1;

// The bytes are read unchanged, so two reads are equal only if the file is the same to the last
// line end. A file that cannot be opened reads as empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BrickPolygonToolTest : public editortest::LevelEditorFixture {
 protected:
  void SetUp() override {
    LevelEditorFixture::SetUp();
    editor = Open();
    // The editor's own tool, made through the maker the editor layer
    // installs.
    tool = dynamic_cast<CBrickPolygonTool*>(editor->GetPolygonTool());
    // The tests use the tool without checking it; a null one stops here, before their bodies run.
    ASSERT_NE(tool, nullptr);
  }

  // With false the brick replaces the selection; the tests pass true to SelectBrick to add a
  // second brick to it.
  void Select(CBrickBase* brick) { editor->SelectBrick(brick, false); }
  // The file of an object in the game folder copy.
  std::string FileOf(CObject* object) {
    // The name found is relative to Data and may hold backslashes, which are turned into slashes
    // before the game folder is put in front.
    CString name;
    EXPECT_TRUE(FindObjectFileName(object, name));
    std::string path = name.GetText();
    for (char& c : path)
      if (c == '\\') c = '/';
    return m_Game.path() + "/Data/" + path;
  }
  // A path polygon brick without points, added to the round at the
  // position and selected.
  CBrickPathPolygon* AddPath(Vector2F position) {
    // The style is looked up by name, and its index has to be above 0 for the brick to use it.
    const int32_t style = GetBrickStyleSheetList().FindIndex(CString("Chrome Blue/Path Polygon"));
    EXPECT_GT(style, 0);
    auto* path = new CBrickPathPolygon;
    // The defaults come first; set afterwards, they could overwrite the style and position given
    // below.
    path->ResetToDefaults();
    path->m_StyleSheetIndex = style;
    path->m_Position = position;
    Round()->AddBrick(path);
    // The playfield is rebuilt once the brick is in the round and before it is selected. Tests
    // then take their click points from the brick's sprite through SpriteOf.
    editor->RebuildPlayfield();
    Select(path);
    return path;
  }
  // Gives the sprite's position, cut to whole pixels. The tool counts polygon points from here:
  // the window point (x + 7, y - 3) is the polygon point (7, -3).
  static SPoint SpriteOf(CBrickBase* brick) {
    const Vector2F p = brick->GetSprite()->m_Position;
    return SPoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
  }
  void Click(int button, SPoint at) {
    // The mouse is placed first, so its position and the point in the two events agree.
    SetMouse(at);
    editor->OnMouseDown(button, at);
    editor->OnMouseUp(button, at);
  }

  CLevelEditor* editor = nullptr;
  CBrickPolygonTool* tool = nullptr;
};

TEST_F(BrickPolygonToolTest, TheToolIsEnabledForOneBrickItCanSave) {
  CBrickBase* first = Round()->GetBrick(0);
  CBrickBase* second = Round()->GetBrick(1);
  // The tool's state is worked out anew before it is read, so each check sees the selection of
  // that moment.
  auto enabled = [&] {
    tool->UpdateState();
    return tool->IsEnabled();
  };
  EXPECT_FALSE(enabled()) << "nothing selected";
  Select(first);
  EXPECT_TRUE(enabled());
  editor->SelectBrick(second, true);
  EXPECT_FALSE(enabled()) << "two bricks";
  AddPath({300.0f, 300.0f});
  EXPECT_TRUE(enabled()) << "a path polygon";

  // A style sheet whose file cannot be written.
  const std::string sheetFile = FileOf(first->GetStyleSheet());
  // Write permission is taken from everyone before the brick is selected again. The same brick was
  // accepted above, so only the file has changed.
  fs::permissions(sheetFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Select(first);
  EXPECT_FALSE(enabled());
  // The owner's rights are restored so that the file can be written and removed again.
  fs::permissions(sheetFile, fs::perms::owner_all);
}

TEST_F(BrickPolygonToolTest, ANormalBrickEditsItsStylesOutlineAndLettingGoSavesTheStyleSheet) {
  CBrickBase* brick = Round()->GetBrick(0);
  CBrickStyleSheet* sheet = brick->GetStyleSheet();
  const std::string sheetFile = FileOf(sheet);
  const std::string before = ReadFile(sheetFile);
  // A copy, because the key below changes the sheet's own polygon in place.
  const Polygon2D original = sheet->m_CollisionPoly;
  ASSERT_GT(original.GetCount(), 2u);

  Select(brick);
  editor->SetPolygonToolActive(true);
  // For a normal brick the target and the brick to save are the same; a path polygon has a target
  // but a null save brick.
  EXPECT_EQ(tool->GetTargetBrick(), brick);
  EXPECT_EQ(tool->GetSaveBrick(), brick);
  EXPECT_EQ(tool->GetPolygon().GetCount(), original.GetCount());
  const SPoint centre = SpriteOf(brick);
  EXPECT_EQ(tool->ToPolygonPoint({centre.x + 7, centre.y - 3}), (Vector2F{7.0f, -3.0f}));

  // The keys reach the tool through the editor: every brick of the style
  // changes, the grid outline with it.
  EXPECT_TRUE(editor->OnKey(windowkeys::kRight));
  // No point is selected in the tool, so the arrow moves the whole outline by 1, closing copy
  // included, and the outline stays closed.
  EXPECT_EQ(sheet->m_CollisionPoly.GetPoint(0).x, original.GetPoint(0).x + 1.0f);
  EXPECT_TRUE(sheet->m_CollisionPoly.IsClosed());
  EXPECT_NE(sheet->m_GridPolygon.GetPoint(0).x, original.GetPoint(0).x) << "the grid outline follows";
  EXPECT_EQ(brick->m_Position, Round()->GetBrick(0)->m_Position);
  EXPECT_EQ(ReadFile(sheetFile), before) << "nothing is saved while the tool works";

  // Turning the tool off both drops its target and writes the file, so the file is read only after
  // this call.
  editor->SetPolygonToolActive(false);
  EXPECT_EQ(tool->GetTarget(), nullptr);
  const std::string after = ReadFile(sheetFile);
  EXPECT_NE(after, before) << "letting go saves the style sheet";
}

TEST_F(BrickPolygonToolTest, APathPolygonIsDrawnWithClicksIntoItsOwnPathAndNoStyleSheetIsSaved) {
  CBrickPathPolygon* path = AddPath({300.0f, 300.0f});
  CBrickStyleSheet* sheet = path->GetStyleSheet();
  const std::string sheetFile = FileOf(sheet);
  const std::string before = ReadFile(sheetFile);
  editor->SetPolygonToolActive(true);
  EXPECT_EQ(tool->GetSaveBrick(), nullptr);
  const SPoint c = SpriteOf(path);
  Click(kLeft, {c.x - 40, c.y + 30});
  // A quick second click is a press like the first, not the editor's
  // double click on a brick.
  bool alsoPress = false;
  // The double click repeats the first point. It must be taken by the tool and reported as a
  // press, and no property window may open for the brick.
  EXPECT_TRUE(editor->OnDoubleClick(kLeft, {c.x - 40, c.y + 30}, &alsoPress));
  EXPECT_TRUE(alsoPress);
  EXPECT_EQ(CPropertyWindow::GetCurrent(), nullptr);
  Click(kLeft, {c.x + 40, c.y + 30});
  Click(kLeft, {c.x, c.y - 40});
  EXPECT_TRUE(tool->IsDrawingNew());
  // The right click ends the drawing and its own position is not added: three points and the
  // closing copy make the four counted below.
  Click(kRight, {c.x, c.y});
  EXPECT_FALSE(tool->IsDrawingNew());
  ASSERT_EQ(path->m_Polygon.GetCount(), 4u);
  EXPECT_EQ(path->m_Polygon.GetPoint(0), (Vector2F{-40.0f, 30.0f}));
  EXPECT_EQ(path->m_Polygon.GetPoint(2), (Vector2F{0.0f, -40.0f}));
  EXPECT_TRUE(path->m_Polygon.IsClosed());
  // The points went into the brick's own polygon, so other bricks of this style are not affected.
  EXPECT_EQ(sheet->m_CollisionPoly.GetCount(), 0u) << "the style keeps its empty outline";
  editor->SetPolygonToolActive(false);
  EXPECT_EQ(ReadFile(sheetFile), before);
}

TEST_F(BrickPolygonToolTest, ASelectionChangeSendsTheToolAwayUnlessItKeepsItsBrickAndPolygon) {
  CBrickBase* first = Round()->GetBrick(0);
  CBrickBase* second = Round()->GetBrick(1);
  Select(first);
  editor->SetPolygonToolActive(true);
  // Selecting the brick the tool already works on must not end the work.
  Select(first);
  EXPECT_EQ(editor->GetActiveTool(), tool) << "the same brick again";
  editor->SelectBrick(second, true);
  EXPECT_EQ(editor->GetActiveTool(), nullptr) << "a second brick joined";
  EXPECT_EQ(tool->GetTarget(), nullptr);

  Select(first);
  editor->SetPolygonToolActive(true);
  Select(second);
  EXPECT_EQ(editor->GetActiveTool(), nullptr) << "another brick";

  // Another style under the same brick: the outline the tool edits is no
  // longer the brick's.
  Select(first);
  editor->SetPolygonToolActive(true);
  // Finds the first other style that the brick accepts. The index is written straight into the
  // brick; the selection after the loop is what makes the editor compare the tool's polygon with
  // the brick's.
  for (uint32_t i = 1; i < GetBrickStyleSheetList().GetCount(); ++i) {
    CBrickStyleSheet* other = GetBrickStyleSheetList().GetItem(static_cast<int32_t>(i));
    if (other != first->GetStyleSheet() && first->AcceptsStyleSheet(other)) {
      first->m_StyleSheetIndex = static_cast<int32_t>(i);
      break;
    }
  }
  Select(first);
  EXPECT_EQ(editor->GetActiveTool(), nullptr);
}

TEST_F(BrickPolygonToolTest, TheEditorsClipboardCommandsGoToTheTool) {
  CBrickBase* brick = Round()->GetBrick(0);
  Select(brick);
  editor->SetPolygonToolActive(true);
  const uint32_t bricks = Round()->GetBrickCount();
  EXPECT_TRUE(editor->Copy(true));
  // The pasted object belongs to the test, and points looks into it, so it has to live until the
  // last check.
  std::unique_ptr<CObject> pasted(CObjectClipboard::GetInstance().Paste(false));
  auto* points = dynamic_cast<CPolygonPoints*>(pasted.get());
  ASSERT_NE(points, nullptr);
  EXPECT_TRUE(points->IsWhole());
  // The pairs include the closing copy, so their number equals the stored count and not the number
  // of corners.
  EXPECT_EQ(static_cast<uint32_t>(points->GetPairCount()), brick->GetStyleSheet()->m_CollisionPoly.GetCount());

  // Delete empties the outline of the style and leaves the brick in the round, which the unchanged
  // brick count shows.
  EXPECT_TRUE(editor->Delete(true));
  EXPECT_EQ(brick->GetStyleSheet()->m_CollisionPoly.GetCount(), 0u);
  EXPECT_EQ(Round()->GetBrickCount(), bricks) << "the brick stays";
  EXPECT_TRUE(editor->Paste(true));
  EXPECT_EQ(brick->GetStyleSheet()->m_CollisionPoly.GetCount(), static_cast<uint32_t>(points->GetPairCount()));
}

TEST_F(BrickPolygonToolTest, AltPTurnsTheToolOnForTheSelectedBrickAndEdPolyFollowsItsEnd) {
  CJCheckBox* edPoly = editor->GetPalette()->GetPolygonSwitch();
  CBrickBase* first = Round()->GetBrick(0);
  Select(first);
  // The palette's switch follows the selection at an update, so a step is needed before it is
  // read.
  Step();
  ASSERT_TRUE(edPoly->IsEnabled());
  // Alt is held around the call, so the keyboard state agrees with the Alt key event.
  Hold(kAltScanCode, true);
  EXPECT_TRUE(m_App->GetScreenWindow()->OnAltKey('p'));
  Hold(kAltScanCode, false);
  EXPECT_EQ(editor->GetActiveTool(), tool);
  EXPECT_EQ(tool->GetTargetBrick(), first);
  EXPECT_EQ(tool->GetPolygon().GetCount(), first->GetStyleSheet()->m_CollisionPoly.GetCount());

  Select(Round()->GetBrick(1));
  // The tool ends at once with the selection change, but the check box shows it only after the
  // next step.
  EXPECT_FALSE(editor->IsPolygonToolActive());
  Step();
  EXPECT_FALSE(edPoly->IsChecked());
  EXPECT_EQ(tool->GetTarget(), nullptr);
}

}  // namespace
