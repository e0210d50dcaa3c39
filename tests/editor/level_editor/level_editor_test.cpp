// The level editor over the running game application: a copy of the
// assembled game folder (the standard round set's rounds are files of their
// own there), opened from the main menu on the set's first round.
#include "editor/level_editor/level_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "bricks/moving/brick_plug_in_movement.h"
#include "bricks/scripts/script_position.h"
#include "editor/editor_setup.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/property_window/property_window.h"
#include "game/collision/polygon2d.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite.h"
#include "graphics/frame/frame.h"
#include "objects/object_files/save_hooks.h"
#include "shell/game_application/application_shell.h"
#include "shell/game_application/game_application.h"
#include "shell/tutorials/tutorial_page_window.h"
#include "tests/shell/game_application/application_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/frames/tool_window.h"
#include "ui/root_window/screen_window.h"
#include "ui/typed_words.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 4;
constexpr int kCtrlScanCode = 29;
constexpr int kShiftScanCode = 42;
constexpr int kAltScanCode = 56;
// Nothing of the first round stands here.
constexpr SPoint kEmptySpot{420, 420};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A tool that notes every call the editor hands it, answering as told.
class CRecordingTool : public CLevelEditorTool {
 public:
  explicit CRecordingTool(CJWindow* editor) : CLevelEditorTool(editor) {}
  // A test that stops early leaves no editor holding a dead tool.
  ~CRecordingTool() override {
    if (CLevelEditor::IsEditorActive() && CLevelEditor::GetInstance()->GetActiveTool() == this)
      CLevelEditor::GetInstance()->DeactivateTool();
  }

  void OnSelectionChanged() override { calls.push_back("selection"); }
  bool HandlesClipboardCommands() override { return takesClipboard; }
  bool Cut(bool) override { return Note("cut"); }
  bool Copy(bool) override { return Note("copy"); }
  bool Paste(bool) override { return Note("paste"); }
  bool Delete(bool) override { return Note("delete"); }
  bool OnKey(int) override { return Note("key"); }
  bool OnDrag(SPoint, SPoint, int, const CSequence**) override { return Note("drag"); }
  void OnDragEnd(SPoint, int) override { calls.push_back("drag end"); }
  bool OnMouseDown(int, SPoint) override { return Note("down"); }
  bool OnMouseUp(int, SPoint) override { return Note("up"); }
  bool OnMouseMove(SPoint, SPoint, const CSequence**) override { return Note("move"); }
  bool OnDoubleClick(int, SPoint, bool*) override { return Note("double click"); }
  const CSequence* GetCursor(SPoint) override {
    calls.push_back("cursor");
    return cursor;
  }
  bool UpdateToolTip(SPoint) override { return Note("tooltip"); }
  void Draw(COffsetClippedProxyFrame*) override { calls.push_back("draw"); }
  void SetFocus(bool focused) override {
    // Whether the editor still counted this tool as active when it said so.
    const bool active = CLevelEditor::IsEditorActive() && CLevelEditor::GetInstance()->GetActiveTool() == this;
    calls.push_back(std::string(focused ? "focus on" : "focus off") + (active ? " (active)" : ""));
  }

  // The calls since the last look, emptied.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  bool answer = true;
  bool takesClipboard = false;
  const CSequence* cursor = nullptr;
  std::vector<std::string> calls;

 private:
  bool Note(const char* call) {
    calls.push_back(call);
    return answer;
  }
};

class LevelEditorTest : public gameapp::GameApplicationTest {
 protected:
  void SetUp() override {
    SetUpEditor();
    GameApplicationTest::SetUp();
  }
  void TearDown() override {
    for (int code : {kCtrlScanCode, kShiftScanCode, kAltScanCode}) GetKeyboard().OnKeyUp(code);
    GetKeyboard().EndInputStep();
    GameApplicationTest::TearDown();
  }

  CLevelEditor* Open() {
    EXPECT_FALSE(m_App->EnterEditMode());
    EXPECT_TRUE(CLevelEditor::IsEditorActive());
    CloseTutorialPages();
    return CLevelEditor::GetInstance();
  }
  // The editor greets a player who has not seen it with its tutorial page;
  // the cases here start from an editor with nothing in front of it.
  void CloseTutorialPages() {
    for (int i = 0; i < 10 && TutorialPageOpen(); ++i) {
      CJWindow* page = nullptr;
      for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w && !page; w = w->GetNextSibling())
        if (dynamic_cast<CJTutorialPageWindow*>(w)) page = w;
      if (page) page->Close();
      Step();
    }
    EXPECT_FALSE(TutorialPageOpen());
  }
  CBrickLayout* Round() { return GetCurrentRoundLayout(m_App->GetPlayfield()); }
  fs::path RoundFile() {
    CString name;
    EXPECT_TRUE(FindObjectFileName(Round(), name));
    std::string path = name.GetText();
    for (char& c : path)
      if (c == '\\') c = '/';
    return fs::path(m_Game.path()) / "Data" / path;
  }
  // The sprite centre of a brick: where the mouse picks it.
  static SPoint CentreOf(const CBrickBase* brick) {
    return SPoint{static_cast<int32_t>(brick->m_Position.x + 34.0f), static_cast<int32_t>(brick->m_Position.y + 23.0f)};
  }
  void Press(CLevelEditor* editor, int button, SPoint at) {
    const CSequence* cursor = nullptr;
    m_Last = at;
    SetMouse(at);
    EXPECT_TRUE(editor->OnDrag(at, SPoint{0, 0}, button, &cursor));
  }
  void MoveTo(CLevelEditor* editor, int button, SPoint at) {
    const CSequence* cursor = nullptr;
    SetMouse(at);
    editor->OnDrag(at, SPoint{at.x - m_Last.x, at.y - m_Last.y}, button, &cursor);
    m_Last = at;
  }
  void Release(CLevelEditor* editor, int button) { editor->OnDragEnd(m_Last, button); }
  void SetMouse(SPoint at) { GetMouse().UpdatePosition(at.x, at.y); }
  bool TutorialPageOpen() {
    for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w; w = w->GetNextSibling())
      if (dynamic_cast<CJTutorialPageWindow*>(w)) return true;
    return false;
  }

  SPoint m_Last{0, 0};
};

TEST_F(LevelEditorTest, OpensOnceOverTheFirstRoundAndEscapeReturnsToTheMenu) {
  ASSERT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  CLevelEditor* editor = Open();
  EXPECT_EQ(CLevelEditor::GetInstance(), editor);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
  EXPECT_EQ(m_App->GetPlayfield().m_RoundSetIndex, 0);
  EXPECT_TRUE(editor->IsEditable());
  EXPECT_FALSE(GetTypedWordList().IsEnabled());
  EXPECT_TRUE(CJWindow::IsLevelEditorOpen());
  EXPECT_TRUE(IsLevelEditorActive());
  // The playfield's bricks are the layout's own.
  ASSERT_GT(Round()->GetBrickCount(), 0u);
  EXPECT_NE(Round()->GetBrick(0)->GetSprite(), nullptr);
  EXPECT_STREQ(editor->GetPalette()->GetQuantityText(), "0");

  EXPECT_TRUE(editor->OnKey(windowkeys::kEscape));
  EXPECT_FALSE(CLevelEditor::IsEditorActive());
  EXPECT_FALSE(CJWindow::IsLevelEditorOpen());
  EXPECT_FALSE(IsLevelEditorActive());
  EXPECT_TRUE(GetTypedWordList().IsEnabled());
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
}

TEST_F(LevelEditorTest, ArrowsMoveTheSelectionAPixelAndInsertCentresANewBrickOnTheMouse) {
  CLevelEditor* editor = Open();
  CBrickBase* brick = Round()->GetBrick(0);
  const Vector2F start = brick->m_Position;
  // Nothing selected: the arrows pass.
  EXPECT_FALSE(editor->OnKey(windowkeys::kRight));
  EXPECT_EQ(brick->m_Position, start);

  editor->SelectBrick(brick, false);
  EXPECT_STREQ(editor->GetPalette()->GetQuantityText(), "1");
  const struct {
    int key;
    Vector2F step;
  } kArrows[] = {{windowkeys::kRight, {1, 0}}, {windowkeys::kDown, {0, 1}}, {windowkeys::kLeft, {-1, 0}},
                 {windowkeys::kUp, {0, -1}}};
  for (const auto& arrow : kArrows) {
    const Vector2F before = brick->m_Position;
    EXPECT_TRUE(editor->OnKey(arrow.key));
    EXPECT_EQ(brick->m_Position.x, before.x + arrow.step.x);
    EXPECT_EQ(brick->m_Position.y, before.y + arrow.step.y);
    // The sprite follows through the rebuild.
    EXPECT_EQ(brick->GetSprite()->m_Position.x, brick->m_Position.x + 34.0f);
  }

  const uint32_t count = Round()->GetBrickCount();
  SetMouse(kEmptySpot);
  EXPECT_FALSE(editor->OnKey(windowkeys::kInsert));
  ASSERT_EQ(Round()->GetBrickCount(), count + 1);
  CBrickBase* added = Round()->GetBrick(count);
  EXPECT_EQ(added->m_Position.x, kEmptySpot.x - 34.0f);
  EXPECT_EQ(added->m_Position.y, kEmptySpot.y - 23.0f);
  EXPECT_EQ(added->m_StyleSheetIndex, editor->GetPalette()->GetCurrentStyle());
  EXPECT_TRUE(editor->GetSelection().IsEmpty());
  EXPECT_EQ(editor->BrickAt(kEmptySpot), added);

  // Delete takes the selected bricks out of the round.
  editor->SelectBrick(added, false);
  editor->OnKey(windowkeys::kDelete);
  EXPECT_EQ(Round()->GetBrickCount(), count);
  EXPECT_TRUE(editor->GetSelection().IsEmpty());
}

TEST_F(LevelEditorTest, ADragMovesNothingUntilFivePixelsThenJumpsTheWholeOffset) {
  CLevelEditor* editor = Open();
  editor->GetPalette()->SetSnap(false);
  CBrickBase* first = Round()->GetBrick(0);
  CBrickBase* second = Round()->GetBrick(1);
  editor->SelectBrick(first, false);
  editor->SelectBrick(second, true);
  const Vector2F a = first->m_Position;
  const Vector2F b = second->m_Position;

  // A press on a selected brick keeps the whole selection.
  const SPoint press = CentreOf(first);
  Press(editor, kLeft, press);
  EXPECT_EQ(editor->GetSelection().GetCount(), 2u);
  MoveTo(editor, kLeft, SPoint{press.x + 3, press.y});
  MoveTo(editor, kLeft, SPoint{press.x + 3, press.y + 3});
  EXPECT_EQ(first->m_Position, a);
  MoveTo(editor, kLeft, SPoint{press.x + 4, press.y + 3});
  EXPECT_EQ(first->m_Position.x, a.x + 4);
  EXPECT_EQ(first->m_Position.y, a.y + 3);
  MoveTo(editor, kLeft, SPoint{press.x + 6, press.y + 3});
  Release(editor, kLeft);
  EXPECT_EQ(first->m_Position.x, a.x + 6);
  EXPECT_EQ(second->m_Position.x, b.x + 6);
  EXPECT_EQ(second->m_Position.y, b.y + 3);
}

// The snap move looks up the bricks near the selection in the snap index;
// the plain scan places every brick's grid. Both must make the same moves:
// the same drags (selections of one and of several bricks, distances from
// 0 to far beyond the bricks' spacing, bricks on half pixels where rounding
// decides, a brick far out where the rounded grid no longer fits an int,
// fields small and wide, left of and above the origin, bricks moved, added
// and removed between motions, motions with and without rebuilds) end with
// every brick and the remainder alike.
TEST_F(LevelEditorTest, TheSnapIndexMakesThePlainScansMoves) {
  CLevelEditor* editor = Open();
  CBrickLayout* round = Round();
  const uint32_t bricks = round->GetBrickCount();
  ASSERT_GE(bricks, 8u);
  // Edits between motions, made alike in both drags, each followed by a
  // rebuild: another brick put beside a selected one (as the property
  // window moves it), a brick added, the last added one removed.
  enum Edit { kNone, kMoveBeside, kAdd, kRemoveAdded };
  struct Case {
    uint32_t seed;
    uint32_t selected;
    int32_t distance;
    bool farOut;
    // The field the bricks are strewn over, on half and whole pixels.
    float left, top, width, height;
    // Whether the playfield is rebuilt after each motion, as a drag does
    // (the bench's motions leave it as it is).
    bool rebuild;
    bool edits;
  };
  const Case cases[] = {
      {1, 1, 6, false, 100, 80, 250, 150, true, false},      {2, 3, 6, false, 100, 80, 250, 150, true, false},
      {3, 1, 0, false, 100, 80, 250, 150, true, false},      {4, 2, 20, false, 100, 80, 250, 150, true, false},
      {5, 4, 70, false, 100, 80, 250, 150, true, false},     {6, 1, 6, true, 100, 80, 250, 150, true, false},
      {7, 2, 300, false, 100, 80, 250, 150, true, false},    {8, 1, 6, false, 100, 80, 250, 150, true, false},
      {9, 3, 6, false, -700, -500, 1400, 1000, true, true},  {10, 2, 6, false, -90, -60, 180, 120, true, true},
      {11, 4, 20, false, 0, 0, 2500, 300, true, true},       {12, 5, 6, true, -300, 40, 700, 500, true, true},
      {13, 3, 6, false, -200, -130, 400, 260, false, false}, {14, 1, 9000, false, 0, 0, 600, 400, true, true},
  };
  int snaps = 0;
  int snapsWithEdits = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    uint32_t state = c.seed * 2654435761u;
    auto next = [&state](uint32_t n) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return state % n;
    };
    auto strewn = [&] {
      return Vector2F{c.left + 0.5f * static_cast<float>(next(static_cast<uint32_t>(2 * c.width))),
                      c.top + 0.5f * static_cast<float>(next(static_cast<uint32_t>(2 * c.height)))};
    };
    std::vector<Vector2F> start;
    for (uint32_t i = 0; i < bricks; ++i) start.push_back(strewn());
    if (c.farOut) start.back() = Vector2F{3.0e9f, 150.0f};
    std::vector<CBrickBase*> selection;
    for (uint32_t i = 0; i < c.selected; ++i) selection.push_back(round->GetBrick(i * 2));
    struct Motion {
      SPoint move;
      Edit edit;
      uint32_t brick;
      Vector2F offset;
    };
    std::vector<Motion> motions;
    const Vector2F beside[] = {{41, 0}, {-41, 0}, {0, 25}, {0, -25}};
    for (int i = 0; i < 60; ++i) {
      Motion m{SPoint{static_cast<int32_t>(next(17)) - 8, static_cast<int32_t>(next(17)) - 8}, kNone, 0, {}};
      if (c.edits && i % 3 == 2) {
        m.edit = static_cast<Edit>(1 + next(3));
        m.brick = c.selected * 2 + next(bricks - c.selected * 2);
        m.offset = beside[next(4)] + Vector2F{static_cast<float>(next(7)) - 3, static_cast<float>(next(7)) - 3};
      }
      motions.push_back(m);
    }

    // The drag with each way from the same start: every brick's position
    // and the remainder after every motion.
    auto drag = [&](bool indexed) {
      editor->UseSnapIndex(indexed);
      for (uint32_t i = 0; i < bricks; ++i) round->GetBrick(i)->m_Position = start[i];
      editor->RebuildPlayfield();
      editor->SetSelection(selection.data(), static_cast<uint32_t>(selection.size()));
      SPoint remainder{0, 0};
      std::vector<float> trace;
      for (const Motion& m : motions) {
        editor->SnapMoveSelection(m.move.x, m.move.y, remainder, c.distance);
        // A snap leaves a remainder.
        if (!indexed && (remainder.x != 0 || remainder.y != 0)) ++(c.edits ? snapsWithEdits : snaps);
        if (!c.rebuild) {
          trace.push_back(static_cast<float>(remainder.x));
          trace.push_back(static_cast<float>(remainder.y));
          continue;
        }
        editor->RebuildPlayfield();
        const Vector2F near = selection.front()->m_Position + m.offset;
        if (m.edit == kMoveBeside) {
          round->GetBrick(m.brick)->m_Position = near;
        } else if (m.edit == kAdd) {
          auto* added = static_cast<CBrickBase*>(round->GetBrick(m.brick)->GetClassInfo()->Create());
          added->CopyFrom(*round->GetBrick(m.brick));
          added->m_Position = near;
          round->AddBrick(added);
        } else if (m.edit == kRemoveAdded && round->GetBrickCount() > bricks) {
          DetachBrickAIsFromSprites(m_App->GetPlayfield());
          round->RemoveBrick(round->GetBrickCount() - 1);
        }
        if (m.edit != kNone) editor->RebuildPlayfield();
        for (uint32_t i = 0; i < round->GetBrickCount(); ++i) {
          trace.push_back(round->GetBrick(i)->m_Position.x);
          trace.push_back(round->GetBrick(i)->m_Position.y);
        }
        trace.push_back(static_cast<float>(remainder.x));
        trace.push_back(static_cast<float>(remainder.y));
      }
      for (CBrickBase* brick : selection) {
        trace.push_back(brick->m_Position.x);
        trace.push_back(brick->m_Position.y);
      }
      // The bricks added go again.
      DetachBrickAIsFromSprites(m_App->GetPlayfield());
      while (round->GetBrickCount() > bricks) round->RemoveBrick(round->GetBrickCount() - 1);
      editor->RebuildPlayfield();
      return trace;
    };
    const std::vector<float> plain = drag(false);
    const std::vector<float> indexed = drag(true);
    EXPECT_EQ(indexed, plain);
  }
  editor->UseSnapIndex(true);
  // The drags did snap, many times, also onto bricks moved and added
  // between motions.
  EXPECT_GT(snaps, 20);
  EXPECT_GT(snapsWithEdits, 20);
}

TEST_F(LevelEditorTest, SnapsToANeighboursGridPointUnlessShiftIsHeld) {
  CLevelEditor* editor = Open();
  editor->GetPalette()->SetSnap(true);
  CBrickBase* brick = Round()->GetBrick(0);
  CBrickBase* neighbour = Round()->GetBrick(1);
  ASSERT_EQ(neighbour->m_Position.x - brick->m_Position.x, 40.0f);
  // Take the brick away from the row, then drag it back near its place.
  brick->m_Position = Vector2F{300.0f, 300.0f};
  editor->RebuildPlayfield();
  editor->SelectBrick(brick, false);
  const SPoint press = CentreOf(brick);
  const Vector2F target{neighbour->m_Position.x - 40.0f, neighbour->m_Position.y};
  const SPoint near{press.x + static_cast<int32_t>(target.x - 300.0f) + 3,
                    press.y + static_cast<int32_t>(target.y - 300.0f) - 2};
  // The first motion tests where the brick stood; the next one finds the
  // neighbour's grid point within 6 pixels.
  Press(editor, kLeft, press);
  MoveTo(editor, kLeft, near);
  EXPECT_EQ(brick->m_Position.x, target.x + 3);
  MoveTo(editor, kLeft, SPoint{near.x + 1, near.y});
  Release(editor, kLeft);
  EXPECT_EQ(brick->m_Position, target);

  brick->m_Position = Vector2F{300.0f, 300.0f};
  editor->RebuildPlayfield();
  GetKeyboard().OnKeyDown(kShiftScanCode);
  Press(editor, kLeft, press);
  MoveTo(editor, kLeft, near);
  MoveTo(editor, kLeft, SPoint{near.x + 1, near.y});
  Release(editor, kLeft);
  EXPECT_EQ(brick->m_Position.x, target.x + 4);
  EXPECT_EQ(brick->m_Position.y, target.y - 2);
}

TEST_F(LevelEditorTest, AltKeepsTheScriptPointsOfAMovedBrickInPlace) {
  CLevelEditor* editor = Open();
  CBrickBase* brick = Round()->GetBrick(0);
  auto* mover = new CBrickPlugInMoveToPoint();
  auto* end = new CScriptPositionPointRelativeToBrickStartingPosition(10.0f, 5.0f);
  mover->m_EndPoint.Reset(end);
  brick->GetPlugIns().AddPlugIn(mover);
  editor->SelectBrick(brick, false);
  const Vector2F before = end->GetPosition(brick);

  editor->OnKey(windowkeys::kRight);
  EXPECT_EQ(end->GetPosition(brick).x, before.x + 1.0f);

  GetKeyboard().OnKeyDown(kAltScanCode);
  editor->OnKey(windowkeys::kDown);
  EXPECT_EQ(end->GetPosition(brick).x, before.x + 1.0f);
  EXPECT_EQ(end->GetPosition(brick).y, before.y);
  EXPECT_EQ(brick->m_Position.y, before.y - 23.0f - 5.0f + 1.0f);
}

TEST_F(LevelEditorTest, TheRubberBandSelectsWhatItTouchesAndCtrlToggles) {
  CLevelEditor* editor = Open();
  CBrickBase* first = Round()->GetBrick(0);
  CBrickBase* second = Round()->GetBrick(1);
  CBrickBase* third = Round()->GetBrick(2);
  const SPoint from{CentreOf(first).x, CentreOf(first).y - 30};
  Press(editor, kLeft, from);
  EXPECT_TRUE(editor->HasRubberBand());
  MoveTo(editor, kLeft, SPoint{CentreOf(second).x, CentreOf(second).y});
  Release(editor, kLeft);
  EXPECT_FALSE(editor->HasRubberBand());
  ASSERT_EQ(editor->GetSelection().GetCount(), 2u);
  EXPECT_TRUE(editor->GetSelection().Contains(first));
  EXPECT_TRUE(editor->GetSelection().Contains(second));
  EXPECT_STREQ(editor->GetPalette()->GetQuantityText(), "2");

  // Ctrl: a band over the second and third toggles both.
  GetKeyboard().OnKeyDown(kCtrlScanCode);
  Press(editor, kLeft, SPoint{CentreOf(second).x, CentreOf(second).y - 30});
  MoveTo(editor, kLeft, CentreOf(third));
  Release(editor, kLeft);
  GetKeyboard().OnKeyUp(kCtrlScanCode);
  GetKeyboard().EndInputStep();  // the next band comes in a later step
  EXPECT_EQ(editor->GetSelection().GetCount(), 2u);
  EXPECT_TRUE(editor->GetSelection().Contains(first));
  EXPECT_TRUE(editor->GetSelection().Contains(third));
  EXPECT_EQ(editor->GetPrimaryBrick(), third);

  // A band over empty space without Ctrl empties the selection.
  Press(editor, kLeft, kEmptySpot);
  MoveTo(editor, kLeft, SPoint{kEmptySpot.x + 10, kEmptySpot.y + 10});
  Release(editor, kLeft);
  EXPECT_TRUE(editor->GetSelection().IsEmpty());
  EXPECT_EQ(editor->GetPrimaryBrick(), nullptr);
}

// A slow frame: Ctrl went down, the brick was pressed, Ctrl went up, and
// the release comes in the step after. The Ctrl of the press holds: the
// brick is added to the selection, not put in its place.
TEST_F(LevelEditorTest, ACtrlClickWhoseReleaseComesAStepLaterStillAdds) {
  CLevelEditor* editor = Open();
  CBrickBase* first = Round()->GetBrick(0);
  CBrickBase* second = Round()->GetBrick(1);
  Press(editor, kLeft, CentreOf(first));
  Release(editor, kLeft);
  GetKeyboard().EndInputStep();

  GetKeyboard().OnKeyDown(kCtrlScanCode);
  Press(editor, kLeft, CentreOf(second));
  GetKeyboard().OnKeyUp(kCtrlScanCode);
  GetKeyboard().EndInputStep();
  Release(editor, kLeft);
  ASSERT_EQ(editor->GetSelection().GetCount(), 2u);
  EXPECT_TRUE(editor->GetSelection().Contains(first));
  EXPECT_TRUE(editor->GetSelection().Contains(second));

  // The next press without Ctrl replaces the selection again.
  Press(editor, kLeft, kEmptySpot);
  Release(editor, kLeft);
  EXPECT_TRUE(editor->GetSelection().IsEmpty());
}

TEST_F(LevelEditorTest, TheRightButtonAddsRestylesAndPaintsARowOfTouchingBricks) {
  CLevelEditor* editor = Open();
  editor->GetPalette()->SetSnap(true);
  CBrickBase* red = Round()->GetBrick(0);
  editor->GetPalette()->SelectStyleOf(red);
  ASSERT_EQ(editor->GetPalette()->GetCurrentStyle(), red->m_StyleSheetIndex);
  const uint32_t count = Round()->GetBrickCount();

  // Over a brick of the current style nothing happens.
  Press(editor, kRight, CentreOf(red));
  Release(editor, kRight);
  EXPECT_EQ(Round()->GetBrickCount(), count);
  EXPECT_EQ(Round()->GetBrick(0), red);

  // Right on an existing brick's position the new brick snaps onto it and
  // is dropped again; a drag to the right lays touching bricks.
  SetMouse(kEmptySpot);
  CBrickBase* seed = editor->AddNewBrick();
  ASSERT_NE(seed, nullptr);
  const SPoint seedCentre = CentreOf(seed);
  const SPoint justBelow{seedCentre.x, seedCentre.y + 14};
  ASSERT_EQ(editor->BrickAt(justBelow), nullptr);
  Press(editor, kRight, justBelow);
  Release(editor, kRight);
  EXPECT_EQ(Round()->GetBrickCount(), count + 1);

  const SPoint rowStart{seedCentre.x + 42, seedCentre.y + 1};
  ASSERT_EQ(editor->BrickAt(rowStart), nullptr);
  Press(editor, kRight, rowStart);
  for (int x = 4; x <= 80; x += 4) MoveTo(editor, kRight, SPoint{rowStart.x + x, rowStart.y});
  Release(editor, kRight);
  ASSERT_EQ(Round()->GetBrickCount(), count + 1 + 3);
  for (uint32_t i = 0; i < 3; ++i) {
    const CBrickBase* laid = Round()->GetBrick(count + 1 + i);
    EXPECT_EQ(laid->m_Position.y, seed->m_Position.y) << i;
    EXPECT_EQ(laid->m_Position.x, seed->m_Position.x + 40.0f * static_cast<float>(i + 1)) << i;
  }

  // With Shift held a brick is added even on another.
  GetKeyboard().OnKeyDown(kShiftScanCode);
  Press(editor, kRight, justBelow);
  Release(editor, kRight);
  GetKeyboard().OnKeyUp(kShiftScanCode);
  GetKeyboard().EndInputStep();
  EXPECT_EQ(Round()->GetBrickCount(), count + 1 + 3 + 1);

  // Restyling keeps the name, the position and the plug-ins.
  CBrickBase* target = Round()->GetBrick(1);
  const int32_t redStyle = target->m_StyleSheetIndex;
  int32_t other = -1;
  for (int32_t style : editor->GetPalette()->GetStyleList()) {
    CBrickStyleSheet* sheet = GetBrickStyleSheetList().GetItem(style);
    if (style != redStyle && sheet->GetBrickClass() == target->GetClassInfo()) other = style;
  }
  ASSERT_GT(other, 0);
  target->m_StyleSheetIndex = other;
  editor->GetPalette()->SelectStyleOf(target);
  target->m_StyleSheetIndex = redStyle;
  ASSERT_EQ(editor->GetPalette()->GetCurrentStyle(), other);
  target->m_BrickName = "Keeper";
  target->GetPlugIns().AddPlugIn(new CBrickPlugInMoveToPoint());
  const Vector2F at = target->m_Position;
  const uint32_t before = Round()->GetBrickCount();
  Press(editor, kRight, CentreOf(target));
  Release(editor, kRight);
  ASSERT_EQ(Round()->GetBrickCount(), before);
  CBrickBase* restyled = Round()->GetBrick(before - 1);
  EXPECT_EQ(restyled->m_StyleSheetIndex, other);
  EXPECT_STREQ(restyled->m_BrickName.GetText(), "Keeper");
  EXPECT_EQ(restyled->m_Position, at);
  EXPECT_EQ(restyled->GetPlugIns().GetChildCount(), 1u);
  EXPECT_EQ(editor->GetSingleSelected(), restyled);
  EXPECT_EQ(editor->GetPrimaryBrick(), restyled);
}

// The game sees the pointer once a frame: a right drag whose pointer moves
// farther than a brick is wide between two frames still lays a brick at
// every place it passed. Driven through the game's own input (the mouse, one
// step per frame) on an emptied round; each case lays its row on a line of
// its own.
TEST_F(LevelEditorTest, AFastRightDragLaysATouchingRowWhateverItsStepPerFrame) {
  CLevelEditor* editor = Open();
  editor->GetPalette()->SetSnap(true);
  editor->GetPalette()->SelectStyleOf(Round()->GetBrick(0));
  std::vector<CBrickBase*> all;
  for (uint32_t i = 0; i < Round()->GetBrickCount(); ++i) all.push_back(Round()->GetBrick(i));
  editor->SetSelection(all.data(), static_cast<uint32_t>(all.size()));
  editor->DeleteSelectedFromRound();
  editor->RebuildPlayfield();
  ASSERT_EQ(Round()->GetBrickCount(), 0u);

  struct Case {
    int32_t fromX;
    int32_t y;
    int32_t step;  // pixels per frame, along x
    int frames;
    int32_t below;  // how far below the press the pointer moves on
  } const kCases[] = {
      {100, 130, 45, 8, 0},   // a little more than a brick's width
      {100, 210, 100, 4, 0},  // two and a half widths
      {500, 290, -70, 6, 0},  // leftward
      {120, 370, 150, 3, 0},  // near four widths
      {100, 450, 60, 7, 1},   // a hand a pixel off the row's line
      {520, 530, -90, 5, 6},  // and six pixels off
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " per frame at y " << c.y);
    const uint32_t before = Round()->GetBrickCount();
    const int32_t toX = c.fromX + c.step * c.frames;
    GetMouse().UpdatePosition(c.fromX, c.y);
    Step();
    GetMouse().PressButtons(kRight);
    Step();
    for (int frame = 1; frame <= c.frames; ++frame) {
      GetMouse().UpdatePosition(c.fromX + c.step * frame, c.y + c.below);
      Step();
    }
    GetMouse().ReleaseButtons(kRight);
    Step();

    std::vector<CBrickBase*> row;
    for (uint32_t i = before; i < Round()->GetBrickCount(); ++i) row.push_back(Round()->GetBrick(i));
    ASSERT_GE(row.size(), 2u);
    std::sort(row.begin(), row.end(),
              [](const CBrickBase* a, const CBrickBase* b) { return a->m_Position.x < b->m_Position.x; });
    ASSERT_NE(row.front()->GetGridPolygon(), nullptr);
    const Rect& grid = row.front()->GetGridPolygon()->GetBounds();
    const float width = static_cast<float>(grid.right - grid.left);
    // The first brick is centred where the drag began; every next one
    // touches the one before; the row reaches where the drag ended.
    const CBrickBase* first = c.step > 0 ? row.front() : row.back();
    EXPECT_EQ(CentreOf(first).x, c.fromX);
    EXPECT_EQ(CentreOf(first).y, c.y);
    for (size_t i = 1; i < row.size(); ++i) {
      EXPECT_EQ(row[i]->m_Position.y, row[0]->m_Position.y) << i;
      EXPECT_EQ(row[i]->m_Position.x - row[i - 1]->m_Position.x, width) << i;
    }
    const CBrickBase* last = c.step > 0 ? row.back() : row.front();
    EXPECT_LE(std::abs(CentreOf(last).x - toX), static_cast<int32_t>(width / 2)) << CentreOf(last).x;
  }
}

TEST_F(LevelEditorTest, TheWheelStepsThroughTheRoundsStylesOfOneBrickClass) {
  CLevelEditor* editor = Open();
  CBrickBase* brick = Round()->GetBrick(0);
  const int32_t start = brick->m_StyleSheetIndex;
  auto& styles = GetBrickStyleSheetList();
  const int32_t group = styles.GetItem(start)->m_BackgroundThemeIndex;
  editor->SelectBrick(brick, false);
  std::vector<int32_t> seen;
  for (uint32_t i = 0; i < styles.GetCount() + 1; ++i) {
    EXPECT_TRUE(editor->OnMouseWheel(1, CentreOf(brick)));
    seen.push_back(brick->m_StyleSheetIndex);
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), start), seen.end());
  for (int32_t style : seen) {
    EXPECT_NE(style, 0);
    EXPECT_EQ(styles.GetItem(style)->m_BackgroundThemeIndex, group) << style;
    EXPECT_EQ(styles.GetItem(style)->GetBrickClass(), brick->GetClassInfo()) << style;
  }
  // Backwards undoes a step forwards.
  const int32_t now = brick->m_StyleSheetIndex;
  editor->OnMouseWheel(1, CentreOf(brick));
  editor->OnMouseWheel(-1, CentreOf(brick));
  EXPECT_EQ(brick->m_StyleSheetIndex, now);

  // A selection of two brick classes leaves the wheel alone.
  CBrickBase* foreign = nullptr;
  for (uint32_t i = 0; i < Round()->GetBrickCount() && !foreign; ++i)
    if (Round()->GetBrick(i)->GetClassInfo() != brick->GetClassInfo()) foreign = Round()->GetBrick(i);
  if (!foreign) {
    SetMouse(kEmptySpot);
    editor->GetPalette()->SelectStyleOf(brick);
    for (int32_t style : editor->GetPalette()->GetStyleList())
      if (styles.GetItem(style)->GetBrickClass() != brick->GetClassInfo()) {
        const int32_t saved = brick->m_StyleSheetIndex;
        brick->m_StyleSheetIndex = style;
        editor->GetPalette()->SelectStyleOf(brick);
        brick->m_StyleSheetIndex = saved;
        break;
      }
    foreign = editor->AddNewBrick();
  }
  ASSERT_NE(foreign, nullptr);
  ASSERT_NE(foreign->GetClassInfo(), brick->GetClassInfo());
  editor->SelectBrick(brick, false);
  editor->SelectBrick(foreign, true);
  const int32_t mine = brick->m_StyleSheetIndex;
  const int32_t theirs = foreign->m_StyleSheetIndex;
  EXPECT_FALSE(editor->OnMouseWheel(1, CentreOf(brick)));
  EXPECT_EQ(brick->m_StyleSheetIndex, mine);
  EXPECT_EQ(foreign->m_StyleSheetIndex, theirs);
}

TEST_F(LevelEditorTest, ARoundThatCannotBeSavedIsShownButNeverChanged) {
  // The round's file is made read-only before the editor opens on it.
  m_App->EnterEditMode();
  CloseTutorialPages();
  const fs::path file = RoundFile();
  CLevelEditor::Destroy();
  const std::string original = ReadFile(file);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  m_App->GoToMainMenu();

  CLevelEditor* editor = Open();
  ASSERT_FALSE(editor->IsEditable());
  CBrickBase* brick = Round()->GetBrick(0);
  const Vector2F at = brick->m_Position;
  const int32_t style = brick->m_StyleSheetIndex;
  const uint32_t count = Round()->GetBrickCount();
  editor->SelectBrick(brick, false);

  editor->OnKey(windowkeys::kRight);
  SetMouse(kEmptySpot);
  editor->OnKey(windowkeys::kInsert);
  GetMouse().PressButtons(kRight);
  Press(editor, kRight, kEmptySpot);
  EXPECT_TRUE(editor->IsEditRefused());
  // Nothing shows while the button is held.
  Step();
  EXPECT_FALSE(TutorialPageOpen());
  Release(editor, kRight);
  GetMouse().ReleaseButtons(kRight);
  EXPECT_FALSE(editor->OnMouseWheel(1, CentreOf(brick)));
  Press(editor, kLeft, CentreOf(brick));
  MoveTo(editor, kLeft, SPoint{CentreOf(brick).x + 20, CentreOf(brick).y});
  Release(editor, kLeft);
  editor->OnKey(windowkeys::kDelete);

  EXPECT_EQ(Round()->GetBrickCount(), count);
  EXPECT_EQ(brick->m_Position, at);
  EXPECT_EQ(brick->m_StyleSheetIndex, style);
  Step();
  EXPECT_FALSE(editor->IsEditRefused());
  EXPECT_TRUE(TutorialPageOpen());

  CLevelEditor::Destroy();
  EXPECT_EQ(ReadFile(file), original);
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(LevelEditorTest, TestPlayEmptiesTheSelectionSavesAndReturnsToTheEditorAfterTheGame) {
  CLevelEditor* editor = Open();
  const fs::path file = RoundFile();
  const std::string before = ReadFile(file);
  CBrickBase* brick = Round()->GetBrick(0);
  editor->SelectBrick(brick, false);
  editor->OnKey(windowkeys::kRight);
  EXPECT_TRUE(editor->OnKey(windowkeys::kF6));
  EXPECT_FALSE(CLevelEditor::IsEditorActive());
  EXPECT_NE(ReadFile(file), before);
  CPlayfield& playfield = m_App->GetPlayfield();
  EXPECT_EQ(playfield.m_RoundSetIndex, 0);
  EXPECT_EQ(playfield.m_ReturnToEditor, 1);
  EXPECT_EQ(playfield.m_EditorTestOption, 0);
  EXPECT_TRUE(m_App->GetShell().GetCurrentGame().usedCheat);
  // The layout's bricks are back in the layout, the game plays clones.
  EXPECT_EQ(playfield.GetCurrentGameScore(), 0);

  playfield.BeginGameOver(false);
  for (int i = 0; i < 10 && !CLevelEditor::IsEditorActive(); ++i) Step();
  ASSERT_TRUE(CLevelEditor::IsEditorActive());
  EXPECT_EQ(playfield.m_RoundSetIndex, 0);
  EXPECT_TRUE(CLevelEditor::GetInstance()->GetSelection().IsEmpty());
}

TEST_F(LevelEditorTest, EnterEditModeAsksOnlyWhenAGameHasScored) {
  // A window in front of everything: nothing.
  auto* box = new CJMessageBox("Front", "A window in front", m_App->GetScreenWindow());
  EXPECT_FALSE(m_App->EnterEditMode());
  EXPECT_FALSE(CLevelEditor::IsEditorActive());
  box->Close();

  // A game without points: at once.
  m_App->StartNewGame(0, 0);
  EXPECT_TRUE(m_App->EnterEditMode());
  EXPECT_TRUE(CLevelEditor::IsEditorActive());
  CloseTutorialPages();
  CLevelEditor::Destroy();

  // A game with points: the box first; "&Edit" opens the editor.
  m_App->StartNewGame(0, 0);
  m_App->GetPlayfield().AddScore(100);
  ASSERT_NE(m_App->GetShell().GetCurrentGame().pointsScored, 0);
  EXPECT_TRUE(m_App->EnterEditMode());
  EXPECT_FALSE(CLevelEditor::IsEditorActive());
  auto* ask = dynamic_cast<CJMessageBox*>(m_App->GetScreenWindow()->GetFirstChild());
  ASSERT_NE(ask, nullptr);
  EXPECT_STREQ(ask->GetText(), "End Game Confirmation");
  EXPECT_STREQ(ask->GetLabel()->GetText(),
               "Do you really want to swith to edit mode? This will end the game in progress.");
  CJButton* edit = nullptr;
  for (CJWindow* child = ask->GetFirstChild(); child; child = child->GetNextSibling()) {
    auto* button = dynamic_cast<CJButton*>(child);
    if (button && std::string(child->GetText()).find("Edit") != std::string::npos) edit = button;
  }
  ASSERT_NE(edit, nullptr);
  edit->Click();
  Step(2);
  EXPECT_TRUE(CLevelEditor::IsEditorActive());
}

TEST_F(LevelEditorTest, ASelectedBrickIsOutlinedOtherwiseAndTheCaptureRectangleShowsWhenAsked) {
  CLevelEditor* editor = Open();
  CBrickBase* brick = Round()->GetBrick(0);
  editor->SelectBrick(brick, false);
  Round()->m_ShowCaptureRect = 1;
  Step();
  DrawFrame();
  CFrame& screen = m_App->GetScreenUpdateFrame();
  const Rect capture = Round()->GetCaptureRect();
  EXPECT_EQ(screen.GetPixelValue(capture.left + 5, capture.top), Color(100, 255, 100, 255).packed);
  Round()->m_ShowCaptureRect = 0;
  m_App->InvalidateScreen();
  Step();
  DrawFrame();
  EXPECT_NE(screen.GetPixelValue(capture.left + 5, capture.top), Color(100, 255, 100, 255).packed);

  // The grid outline's top edge, drawn anti-aliased (the selected brick's
  // collision outline runs a pixel inside it): the greenest pixel around
  // the edge, as a 5-6-5 green level (0..63).
  auto edgeGreen = [&screen](CBrickBase* of) {
    const Vector2F at = of->GetSprite()->m_Position;
    const Rect& bounds = of->GetGridPolygon()->GetBounds();
    int best = 0;
    for (int32_t y = static_cast<int32_t>(at.y) + bounds.top - 1; y <= static_cast<int32_t>(at.y) + bounds.top + 1; ++y) {
      const uint32_t v = screen.GetPixelValue(static_cast<int32_t>(at.x) + 3, y);
      best = std::max(best, static_cast<int>((v >> 5) & 63));
    }
    return best;
  };
  // The selected brick (same style and image as its neighbour) is outlined
  // otherwise: its edge pixels differ from the neighbour's.
  auto edgePixels = [&screen](CBrickBase* of) {
    std::vector<uint32_t> pixels;
    const Vector2F at = of->GetSprite()->m_Position;
    for (int32_t y = static_cast<int32_t>(at.y) - 13; y <= static_cast<int32_t>(at.y) - 10; ++y)
      for (int32_t x = static_cast<int32_t>(at.x) - 18; x <= static_cast<int32_t>(at.x) + 18; ++x)
        pixels.push_back(screen.GetPixelValue(x, y));
    return pixels;
  };
  ASSERT_EQ(Round()->GetBrick(1)->m_StyleSheetIndex, brick->m_StyleSheetIndex);
  EXPECT_NE(edgePixels(brick), edgePixels(Round()->GetBrick(1)));
  const int dim = edgeGreen(Round()->GetBrick(1));
  EXPECT_GE(dim, 24);  // (0, 128, 0)
  EXPECT_LE(dim, 36);
}

TEST_F(LevelEditorTest, TheSelectedBrickIsOutlinedInTheSelectionColoursOnItsOwnRectangle) {
  CLevelEditor* editor = Open();
  CBrickBase* selected = Round()->GetBrick(0);
  CBrickBase* neighbour = Round()->GetBrick(1);
  ASSERT_EQ(neighbour->m_StyleSheetIndex, selected->m_StyleSheetIndex);
  editor->SelectBrick(selected, false);
  CFrame& screen = m_App->GetScreenUpdateFrame();
  // An outline colour as the screen's line drawing lays it on the 16-bit
  // screen (a line through pixel centres covers them fully).
  auto lineColour = [](uint8_t r, uint8_t g, uint8_t b) {
    CFrame probe;
    probe.Create(8, 3, 16);
    const Color colour(r, g, b, 255);
    probe.DrawLineF(0.0f, 1.0f, 7.0f, 1.0f, &colour);
    return probe.GetPixelValue(3, 1);
  };
  const uint32_t bright = lineColour(0, 255, 0), dim = lineColour(0, 128, 0), red = lineColour(155, 0, 0);
  ASSERT_NE(bright, dim);
  // How many pixels of the colour lie on the top edge of a rectangle around
  // the brick's sprite, `inset` pixels inside its grid polygon's bounds (the
  // corners left out: the next brick's outline may cover them).
  auto onTopEdge = [&screen](CBrickBase* brick, int32_t inset, uint32_t colour) {
    const Vector2F at = brick->GetSprite()->m_Position;
    const Rect& bounds = brick->GetGridPolygon()->GetBounds();
    const int32_t y = static_cast<int32_t>(at.y) + bounds.top + inset;
    int count = 0;
    for (int32_t x = static_cast<int32_t>(at.x) + bounds.left + inset + 1;
         x < static_cast<int32_t>(at.x) + bounds.right - inset - 1; ++x)
      if (screen.GetPixelValue(x, y) == colour) ++count;
    return count;
  };
  auto draw = [this] {
    m_App->InvalidateScreen();
    Step();
    DrawFrame();
  };

  // The shipped styles' grid polygon is their collision polygon: the
  // selected brick's collision outline (drawn last) covers its grid outline.
  ASSERT_EQ(selected->GetGridPolygon()->GetBounds(), Rect(-20, -12, 20, 12));
  draw();
  const int edge = 40 - 2;
  EXPECT_EQ(onTopEdge(selected, 0, red), edge);
  EXPECT_EQ(onTopEdge(neighbour, 0, dim), edge);
  EXPECT_EQ(onTopEdge(neighbour, 0, red), 0);

  // A grid polygon inside the collision polygon shows both outlines: the
  // selected brick's grid in bright green, the other's in dim green.
  CBrickStyleSheet* sheet = GetBrickStyleSheetList().GetItem(selected->m_StyleSheetIndex);
  Polygon2D shipped;
  shipped.CopyPoints(sheet->m_GridPolygon);
  sheet->m_GridPolygon.CopyPoints(Polygon2D::CenteredRectangle(16.0f, 8.0f));
  editor->RebuildPlayfield();
  draw();
  EXPECT_EQ(onTopEdge(selected, 0, bright), 32 - 2);
  EXPECT_EQ(onTopEdge(neighbour, 0, dim), 32 - 2);
  EXPECT_EQ(onTopEdge(neighbour, 0, bright), 0);
  // The collision outline stays where it was, 4 pixels further out.
  EXPECT_EQ(onTopEdge(selected, -4, red), edge);
  EXPECT_EQ(onTopEdge(neighbour, -4, red), 0);

  // Unselected, the brick is outlined like its neighbour.
  editor->SelectBrick(nullptr, false);
  draw();
  EXPECT_EQ(onTopEdge(selected, 0, bright), 0);
  EXPECT_EQ(onTopEdge(selected, 0, dim), 32 - 2);
  EXPECT_EQ(onTopEdge(selected, -4, red), 0);
  sheet->m_GridPolygon.CopyPoints(shipped);
}

TEST_F(LevelEditorTest, TheActiveToolSeesTheEditorsCallsFirstOrAfterTheWindow) {
  CLevelEditor* editor = Open();
  CRecordingTool tool(editor);
  editor->ActivateTool(&tool);
  EXPECT_EQ(tool.Take(), std::vector<std::string>{"focus on (active)"});
  CBrickBase* brick = Round()->GetBrick(0);
  const SPoint onBrick = CentreOf(brick);
  const CSequence* cursor = nullptr;

  // A drag goes to the tool alone: the press on a brick selects nothing.
  EXPECT_TRUE(editor->OnDrag(onBrick, SPoint{0, 0}, kLeft, &cursor));
  editor->OnDragEnd(onBrick, kLeft);
  EXPECT_EQ(tool.Take(), (std::vector<std::string>{"drag", "drag end"}));
  EXPECT_TRUE(editor->GetSelection().IsEmpty());
  EXPECT_FALSE(editor->HasRubberBand());

  // Keys are offered to the tool first; what it takes the editor never
  // sees, what it declines the editor handles.
  editor->SelectBrick(brick, false);
  EXPECT_EQ(tool.Take(), std::vector<std::string>{"selection"});
  const Vector2F at = brick->m_Position;
  EXPECT_TRUE(editor->OnKey(windowkeys::kRight));
  EXPECT_EQ(brick->m_Position, at);
  tool.answer = false;
  EXPECT_TRUE(editor->OnKey(windowkeys::kRight));
  EXPECT_EQ(brick->m_Position.x, at.x + 1.0f);
  EXPECT_EQ(tool.Take(), (std::vector<std::string>{"key", "key"}));

  // The clipboard commands go to the tool alone, and only when it takes
  // them.
  tool.answer = true;
  editor->Cut(false);
  editor->Copy(false);
  editor->Paste(false);
  editor->Delete(false);
  EXPECT_TRUE(tool.Take().empty());
  tool.takesClipboard = true;
  for (auto command : {&CLevelEditor::Cut, &CLevelEditor::Copy, &CLevelEditor::Paste, &CLevelEditor::Delete}) {
    tool.answer = false;
    EXPECT_FALSE((editor->*command)(true));
    tool.answer = true;
    EXPECT_TRUE((editor->*command)(true));
  }
  EXPECT_EQ(tool.Take(), (std::vector<std::string>{"cut", "cut", "copy", "copy", "paste", "paste", "delete",
                                                   "delete"}));
  EXPECT_EQ(Round()->GetBrick(0), brick);

  // The cursor and the tooltip: the tool's answer when it has one.
  tool.cursor = CJWindow::GetCursorFrame(0);
  EXPECT_EQ(editor->GetCursor(onBrick), tool.cursor);
  EXPECT_TRUE(editor->UpdateToolTip(onBrick));
  EXPECT_EQ(tool.Take(), (std::vector<std::string>{"cursor", "tooltip"}));

  // Presses and double clicks run the window's behaviour first: the
  // palette takes a press on itself, and the tool is not asked.
  const Rect& palette = editor->GetPalette()->GetAbsoluteRect();
  const SPoint onPalette{palette.left + 4, palette.bottom - 4};
  EXPECT_TRUE(editor->OnMouseDown(0, onPalette));
  EXPECT_TRUE(tool.Take().empty());
  // Elsewhere the window offers the press as a drag first; only a declined
  // one reaches the tool as a press.
  tool.answer = false;
  editor->OnMouseDown(0, onBrick);
  EXPECT_EQ(tool.Take(), (std::vector<std::string>{"drag", "down"}));
  tool.answer = true;
  editor->OnMouseDown(0, onBrick);
  editor->OnMouseUp(0, onBrick);
  EXPECT_EQ(tool.Take(), (std::vector<std::string>{"drag", "drag end"}));
  // A double click the tool takes the editor never sees (the selection
  // stays); one it declines the editor handles (the selection notice).
  bool alsoPress = false;
  editor->SelectBrick(Round()->GetBrick(1), true);
  tool.Take();
  EXPECT_TRUE(editor->OnDoubleClick(0, onBrick, &alsoPress));
  EXPECT_EQ(tool.Take(), std::vector<std::string>{"double click"});
  EXPECT_EQ(editor->GetSelection().GetCount(), 2u);
  tool.answer = false;
  editor->OnDoubleClick(0, onBrick, &alsoPress);
  EXPECT_EQ(tool.Take(), (std::vector<std::string>{"double click", "selection"}));
  EXPECT_EQ(editor->GetSelection().GetCount(), 1u);
  tool.answer = true;

  // The tool draws into the editor's frame after the windows.
  m_App->InvalidateScreen();
  Step();
  DrawFrame();
  const std::vector<std::string> drawn = tool.Take();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "draw"), drawn.end());

  // A picker takes the tool's place: it loses the focus, no longer active.
  CJWindow picker(nullptr, "Picker");
  editor->AttachPicker(&picker);
  EXPECT_EQ(editor->GetActiveTool(), nullptr);
  EXPECT_EQ(tool.Take(), std::vector<std::string>{"focus off"});
  editor->DetachPicker();

  // Closing: the editor lets go of the tool before it tells it.
  editor->ActivateTool(&tool);
  tool.Take();
  CLevelEditor::Destroy();
  EXPECT_EQ(tool.Take(), (std::vector<std::string>{"selection", "focus off"}));
}

TEST_F(LevelEditorTest, ALeftDoubleClickOpensThePrimaryBricksPropertiesOrAnswersThePicker) {
  CLevelEditor* editor = Open();
  CBrickBase* first = Round()->GetBrick(0);
  CBrickBase* second = Round()->GetBrick(1);
  bool alsoPress = false;

  // The right button only narrows the selection to its first brick.
  editor->SelectBrick(first, false);
  editor->SelectBrick(second, true);
  EXPECT_FALSE(editor->OnDoubleClick(1, CentreOf(second), &alsoPress));
  EXPECT_EQ(editor->GetSingleSelected(), first);
  EXPECT_EQ(CPropertyWindow::GetCurrent(), nullptr);

  // The left button opens the primary brick's properties, with the round's
  // file as their owner.
  editor->SelectBrick(second, true);
  EXPECT_TRUE(editor->OnDoubleClick(0, CentreOf(second), &alsoPress));
  EXPECT_EQ(editor->GetSingleSelected(), first);
  CPropertyWindow* window = CPropertyWindow::GetCurrent();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetObject(), second);
  EXPECT_EQ(window->GetOwner(), Round());
  editor->ClosePropertyWindow();

  // With a picker attached the picker is told instead (code 0: take the
  // names), and no property window opens.
  struct CPicker : CJWindow {
    CPicker() : CJWindow(nullptr, "Picker") {}
    void OnEvent(CJWindow* source, int code) override { events.push_back({source, code}); }
    std::vector<std::pair<CJWindow*, int>> events;
  } picker;
  editor->AttachPicker(&picker);
  EXPECT_TRUE(editor->OnDoubleClick(0, CentreOf(first), &alsoPress));
  EXPECT_EQ(CPropertyWindow::GetCurrent(), nullptr);
  ASSERT_FALSE(picker.events.empty());
  EXPECT_EQ(picker.events.back(), (std::pair<CJWindow*, int>{editor, 0}));
  editor->DetachPicker();
}

}  // namespace
