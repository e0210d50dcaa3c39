// The polygon editor over a plain polygon owner: the window point (x, y) is
// the polygon point (x - 100, y - 50). Rotation keys and their turns, the
// selection steps, drawing a new outline, pressing on vertices and edges,
// the 300-point limit, drag and drop-delete, mirrors and the reversal,
// the clipboard (copy, paste, and pasted text that does not fit), the
// cursor in each state, the drawing, and no input without a target.
#include "editor/polygon/polygon_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "editor/clipboard/object_clipboard.h"
#include "editor/polygon/polygon_points.h"
#include "foundation/math/fast_math.h"
#include "foundation/system/clipboard.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "graphics/sequences/sequence.h"
#include "tests/editor/support/editor_fixture.h"
#include "ui/menu.h"

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
// The three codes below are given to the keyboard as held keys. OnKey takes characters and
// windowkeys values instead, so the two kinds must not be mixed.
constexpr int kShift = 42;
constexpr int kCtrl = 29;
constexpr int kAlt = 56;
// The window point where the polygon's (0, 0) lies. ToPolygonPoint takes it away and Window adds
// it, so the two stay inverse to each other.
constexpr SPoint kOrigin{100, 50};

// Owns the polygon under test. The tool gets a pointer to it and hands changes back through
// SetPolygon, so tests read the result here and tell from the counter whether anything was
// written.
struct TestSource : CPolygonSource {
  Polygon2D polygon;
  // Counts the writes since the last Start, which sets it back to 0.
  int sets = 0;
  Polygon2D* GetPolygon() override { return &polygon; }
  void SetPolygon(const Polygon2D& p) override {
    polygon = p;
    ++sets;
  }
};

class TestPolygonEditor : public CPolygonEditor {
 public:
  using CPolygonEditor::CPolygonEditor;
  // Only an offset, with no scale: (120, 70) becomes (20, 20). The y axis keeps pointing down as
  // in the window, which is why Up lowers y.
  Vector2F ToPolygonPoint(SPoint point) override {
    return Vector2F{static_cast<float>(point.x - kOrigin.x), static_cast<float>(point.y - kOrigin.y)};
  }
};

// Reports success without loading anything, so cursor tests can add named sequences that have no
// data behind them.
bool BuildEmptySequence(CSequence*, const char*, const char*) { return true; }

using Points = std::vector<Vector2F>;

class PolygonEditorTest : public editortest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // A new tool for each test, with the root window as its parent; the context menu test finds
    // the menu among the root's children.
    tool = std::make_unique<TestPolygonEditor>(root);
  }
  void TearDown() override {
    // The keyboard is shared by all tests, so a key that a failed test left held is let go here.
    for (int code : {kShift, kCtrl, kAlt}) GetKeyboard().OnKeyUp(code);
    GetKeyboard().EndInputStep();
    // The tool goes while the root window it was made with still exists, hence before the base
    // class cleans up.
    tool.reset();
    // The cursor cases add sequences; the next case starts without them.
    GetSequenceList().Clear();
    SetSequenceLoadRoute(nullptr);
    EditorTest::TearDown();
  }

  // The owner holds the points; the tool takes them as its target.
  void Start(const Points& points) {
    source.polygon.SetPoints(points.data(), static_cast<uint32_t>(points.size()));
    // Setting the target also starts the tool afresh: loops over cases and tests that start again
    // in the middle of a drawing rely on no selection or drawing being left over.
    tool->SetTarget(&source);
    // Cleared last, so a write made while the targets change is not counted as the test's own.
    source.sets = 0;
  }
  // A closed square of four corners (five stored points).
  void StartSquare() { Start({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}}); }
  // Copies the stored points, closing copy included: a closed square gives five.
  Points Current() const {
    Points out;
    for (uint32_t i = 0; i < source.polygon.GetCount(); ++i) out.push_back(source.polygon.GetPoint(i));
    return out;
  }
  // The selection keeps the order given. Ctrl toggles, so an index given twice would end up
  // unselected. The polygon must not be empty, because there the first press would start a
  // drawing.
  void SetSelection(const std::vector<int32_t>& wanted) {
    // Empty the selection with a press on nothing, then Ctrl-press each
    // vertex in order.
    Press(kLeft, {kOrigin.x + 5000, kOrigin.y + 5000});
    Release(kLeft, {kOrigin.x + 5000, kOrigin.y + 5000});
    Hold(kCtrl, true);
    for (int32_t i : wanted) {
      const Vector2F p = source.polygon.GetPoint(static_cast<uint32_t>(i));
      // Point 0 of a closed outline shares its place with the closing copy, and the press there
      // selects 0.
      const SPoint at = Window(p);
      Press(kLeft, at);
      Release(kLeft, at);
    }
    Hold(kCtrl, false);
  }
  static SPoint Window(Vector2F p) {
    // Fractions are cut off, so a point survives the way there and back only with whole
    // coordinates.
    return SPoint{static_cast<int32_t>(p.x) + kOrigin.x, static_cast<int32_t>(p.y) + kOrigin.y};
  }
  void Press(int button, SPoint at) { tool->OnMouseDown(button, at); }
  void Release(int button, SPoint at) { tool->OnMouseUp(button, at); }
  // The tool is given the new point and the step to it, so from has to be where the last press or
  // move ended; otherwise the dragged point gains a false offset. The cursor returned is ignored.
  void MoveMouse(SPoint from, SPoint to) {
    const CSequence* cursor = nullptr;
    tool->OnMouseMove(to, SPoint{to.x - from.x, to.y - from.y}, &cursor);
  }
  // A key let go counts no more from the next step on, as the next action
  // of a user comes in a later step.
  static void Hold(int code, bool held) {
    if (held) {
      GetKeyboard().OnKeyDown(code);
    } else {
      GetKeyboard().OnKeyUp(code);
      // Ending the input step is what makes the release take effect for the next call to the tool.
      GetKeyboard().EndInputStep();
    }
  }
  // Puts a paste-ready object text on the clipboard as another copy of the
  // program would.
  static void ClipboardObjectText(const std::string& text) {
    // The length leaves out the terminating zero, so the clipboard holds just the text.
    GetClipboard().SetData("CObject", text.data(), static_cast<uint32_t>(text.size()));
  }
  // Returns the clipboard's object as polygon points, owned by the caller, or null for an object
  // of another class. The first owner lets go only after the cast has succeeded, so an object that
  // does not fit is still deleted.
  static std::unique_ptr<CPolygonPoints> ClipboardPoints() {
    std::unique_ptr<CObject> object(CObjectClipboard::GetInstance().Paste(false));
    auto* points = dynamic_cast<CPolygonPoints*>(object.get());
    if (points) object.release();
    return std::unique_ptr<CPolygonPoints>(points);
  }

  // Declared before the tool, so it is destroyed after it: the tool holds a pointer to the source.
  TestSource source;
  std::unique_ptr<TestPolygonEditor> tool;
};

void ExpectPoints(const Points& actual, const Points& expected) {
  // Stops before the loop if the sizes differ, as the loop would read past the shorter list. It
  // leaves only this helper; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << "point " << i;
  }
}

// ---- Rotation keys ----

TEST_F(PolygonEditorTest, DigitKeysTurnByTheirFractionOfATurnAndAltTurnsBack) {
  struct Case {
    int key;
    bool alt;
    float degrees;
  };
  // A digit n from 3 to 9 turns by 360/n degrees, so 9 gives 40; 0, 1 and 2 stand for a tenth, an
  // eleventh and a twelfth, and R in either case for an eighth. Alt makes the angle negative.
  const Case cases[] = {
      {'2', false, 30.0f}, {'0', false, 36.0f},          {'1', false, 360.0f / 11.0f}, {'3', false, 120.0f},
      {'9', false, 40.0f}, {'R', false, 45.0f},          {'r', false, 45.0f},          {'2', true, -30.0f},
      {'0', true, -36.0f}, {'1', true, -360.0f / 11.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + static_cast<char>(c.key) + (c.alt ? " with Alt" : ""));
    // A line through the origin: its box centre is (0, 0), so the turn
    // shows as the angle of the second point.
    Start({{-100, 0}, {100, 0}});
    Hold(kAlt, c.alt);
    EXPECT_TRUE(tool->OnKey(c.key));
    Hold(kAlt, false);
    const Vector2F p = source.polygon.GetPoint(1);
    const float turned = std::atan2(p.y, p.x) * 180.0f / 3.14159265f;
    // The tolerance of a tenth of a degree leaves room for sines and cosines read from tables.
    EXPECT_NEAR(turned, c.degrees, 0.1f);
    EXPECT_NEAR(std::hypot(p.x, p.y), 100.0f, 0.1f);
    EXPECT_TRUE(tool->GetSelection().empty()) << "a turn of everything leaves nothing selected";
  }
}

TEST_F(PolygonEditorTest, ATurnOfTheSelectionTurnsAboutItsBoxCentreOnTheFastTables) {
  StartSquare();
  SetSelection({1, 2});  // (40, 0) and (40, 40): centre (40, 20)
  ASSERT_EQ(tool->GetSelection(), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(tool->OnKey('4'));  // a quarter turn
  float s = 0.0f, c = 0.0f;
  // The expected values come from the same fast tables that the tool uses; exact sines could
  // differ by more than EXPECT_FLOAT_EQ allows. With s near 1 and c near 0, (40, 0) lands near
  // (60, 20).
  FastSinCos(kTwoPi / 4.0f, &s, &c);
  // (40, 0): offset (0, -20) turns to (20 s, -20 c).
  const Points now = Current();
  EXPECT_FLOAT_EQ(now[1].x, 40.0f + 20.0f * s);
  EXPECT_FLOAT_EQ(now[1].y, 20.0f - 20.0f * c);
  // The points not selected, the closing copy among them, must stay where they were.
  ExpectPoints({now[0], now[3], now[4]}, {{0, 0}, {0, 40}, {0, 0}});
  EXPECT_EQ(tool->GetSelection(), (std::vector<int32_t>{1, 2})) << "the selection stays";
}

TEST_F(PolygonEditorTest, TheVerticalScaleFlattensTheTurn) {
  Start({{-100, 0}, {100, 0}});
  tool->SetVerticalScale(0.5f);
  // The angle is in radians; this is the quarter turn that key 4 makes.
  tool->Rotate(kHalfPi);
  // Offset (100, 0) turns to (~0, 100), then y is halved.
  EXPECT_NEAR(source.polygon.GetPoint(1).x, 0.0f, 0.2f);
  EXPECT_NEAR(source.polygon.GetPoint(1).y, 50.0f, 0.1f);
}

// ---- Stepping the selection ----

TEST_F(PolygonEditorTest, TabAndShiftTabStepThroughTheSelectablePoints) {
  struct Case {
    const char* what;
    Points points;
    int32_t from;  // -1: nothing selected
    bool shift;
    int32_t expected;
  };
  const Points square{{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}};
  const Points line{{0, 0}, {40, 0}};
  // The closing copy is stepped over: the square stores five points but the steps run over 0 to 3,
  // so back from 0 gives 3. With nothing selected a step forward starts at point 1. In a line of
  // two points both count.
  const Case cases[] = {
      {"closed four-point outline, back from the first", square, 0, true, 3},
      {"closed four-point outline, on past the last", square, 3, false, 0},
      {"closed four-point outline, on from nothing", square, -1, false, 1},
      {"two-point line, back from the first", line, 0, true, 1},
      {"two-point line, on from the second", line, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.points);
    // For -1 nothing is done, because Start has already left the selection empty.
    if (c.from >= 0) SetSelection({c.from});
    Hold(kShift, c.shift);
    EXPECT_TRUE(tool->OnKey(windowkeys::kTab));
    Hold(kShift, false);
    EXPECT_EQ(tool->GetSelection(), std::vector<int32_t>{c.expected});
  }
  // The key is still taken, although a single point gives no step to make.
  Start({{5, 5}});
  EXPECT_TRUE(tool->OnKey(windowkeys::kTab));
  EXPECT_TRUE(tool->GetSelection().empty()) << "one point: nothing to step to";
}

// ---- Drawing a new outline ----

TEST_F(PolygonEditorTest, ClicksOnAnEmptyPolygonDrawAnOutlineThatARightClickCloses) {
  Start({});
  // Less the origin, the presses are (10, 10), (50, 10) twice and (30, 40).
  for (SPoint at : {SPoint{110, 60}, SPoint{150, 60}, SPoint{150, 60}, SPoint{130, 90}}) {
    Press(kLeft, at);
    Release(kLeft, at);
  }
  EXPECT_TRUE(tool->IsDrawingNew());
  // The repeated press adds nothing: a point equal to the last is skipped.
  ExpectPoints(Current(), {{10, 10}, {50, 10}, {30, 40}});
  EXPECT_FALSE(tool->OnKey('H')) << "no key while drawing";
  EXPECT_FALSE(tool->Copy(false));
  EXPECT_FALSE(tool->Delete(false));
  // The press ends the drawing wherever it falls: (300, 300) is not added, and a copy of the first
  // point closes the outline.
  Press(kRight, {300, 300});
  EXPECT_FALSE(tool->IsDrawingNew());
  ExpectPoints(Current(), {{10, 10}, {50, 10}, {30, 40}, {10, 10}});
  EXPECT_TRUE(source.polygon.IsClosed());
}

TEST_F(PolygonEditorTest, ShiftKeepsTheDrawnOutlineOpenAndFinishClosesIt) {
  Start({});
  for (SPoint at : {SPoint{110, 60}, SPoint{150, 60}, SPoint{130, 90}}) Press(kLeft, at);
  // Shift is held only around the right press, since that is when the choice between open and
  // closed is made.
  Hold(kShift, true);
  Press(kRight, {300, 300});
  Hold(kShift, false);
  EXPECT_FALSE(source.polygon.IsClosed());
  EXPECT_EQ(source.polygon.GetCount(), 3u);

  Start({});
  for (SPoint at : {SPoint{110, 60}, SPoint{150, 60}, SPoint{130, 90}}) Press(kLeft, at);
  // Finish, called without Shift, closes the outline as a plain right click does.
  tool->Finish();
  EXPECT_FALSE(tool->IsDrawingNew());
  EXPECT_TRUE(source.polygon.IsClosed());
}

// ---- Presses on vertices and edges ----

TEST_F(PolygonEditorTest, APressOnAVertexSelectsItCtrlTogglesAndASelectedVertexKeepsTheSelection) {
  StartSquare();
  // One pixel off the vertex (40, 0) on both axes: a press needs only to be near it.
  Press(kLeft, Window({41, 1}));
  EXPECT_EQ(tool->GetSelection(), std::vector<int32_t>{1});
  EXPECT_TRUE(tool->IsDragging());
  Release(kLeft, Window({41, 1}));
  Hold(kCtrl, true);
  Press(kLeft, Window({40, 40}));
  Release(kLeft, Window({40, 40}));
  EXPECT_EQ(tool->GetSelection(), (std::vector<int32_t>{1, 2}));
  // Point 1 was selected, so the Ctrl press takes it out and leaves point 2.
  Press(kLeft, Window({40, 0}));
  Release(kLeft, Window({40, 0}));
  EXPECT_EQ(tool->GetSelection(), std::vector<int32_t>{2});
  Press(kLeft, Window({0, 0}));
  Release(kLeft, Window({0, 0}));
  Hold(kCtrl, false);
  EXPECT_EQ(tool->GetSelection(), (std::vector<int32_t>{2, 0})) << "the closing copy is point 0";
  // Ctrl is no longer held. Were the selection reduced to the pressed vertex, a group of points
  // could not be dragged by one of its members.
  Press(kLeft, Window({40, 40}));
  EXPECT_EQ(tool->GetSelection(), (std::vector<int32_t>{2, 0})) << "a selected vertex keeps the selection";
  Release(kLeft, Window({40, 40}));
  Press(kLeft, Window({200, 200}));
  EXPECT_TRUE(tool->GetSelection().empty()) << "a press on nothing clears";
  EXPECT_FALSE(tool->IsDragging());
  EXPECT_EQ(source.sets, 0) << "selecting changes no point";
}

TEST_F(PolygonEditorTest, AnEdgePressInsertsAPointAndDragsItUnlessThePolygonHolds300) {
  StartSquare();
  // The new point is put where the mouse is, (20, 3), not on the edge at (20, 0), and it goes
  // between the edge's two ends as index 1.
  Press(kLeft, Window({20, 3}));  // near the top edge, far from its ends
  ExpectPoints(Current(), {{0, 0}, {20, 3}, {40, 0}, {40, 40}, {0, 40}, {0, 0}});
  EXPECT_EQ(tool->GetSelection(), std::vector<int32_t>{1});
  EXPECT_TRUE(tool->IsDragging());
  // The inserted point is being dragged already, without a second press: 10 up takes y from 3 to
  // -7.
  MoveMouse(Window({20, 3}), Window({20, -7}));
  Release(kLeft, Window({20, -7}));
  EXPECT_NEAR(source.polygon.GetPoint(1).y, -7.0f, 1e-4f);

  Hold(kCtrl, true);
  Press(kLeft, Window({40, 20}));
  Hold(kCtrl, false);
  EXPECT_EQ(source.polygon.GetCount(), 6u) << "Ctrl on an edge adds nothing";

  // 299 points on a line and the closing copy: 300 stored.
  Points full;
  // A zigzag with points 30 apart in x and y taking turns between 0 and 30, so the middle of an
  // edge is about 21 away from its ends and counts as no vertex.
  for (int i = 0; i < 299; ++i) full.push_back({static_cast<float>(i * 30), static_cast<float>((i % 2) * 30)});
  full.push_back(full[0]);
  Start(full);
  ASSERT_EQ(source.polygon.GetCount(), 300u);
  const Points before = Current();
  Press(kLeft, Window({15, 15}));  // the middle of edge 0
  // At the limit the press does nothing at all: no point, no drag and no selection.
  EXPECT_EQ(source.polygon.GetCount(), 300u);
  EXPECT_FALSE(tool->IsDragging());
  EXPECT_TRUE(tool->GetSelection().empty());
  ExpectPoints(Current(), before);
}

// ---- Dragging ----

TEST_F(PolygonEditorTest, ADraggedPointReleasedOnAnotherVertexIsRemovedAndElsewhereStays) {
  StartSquare();
  Press(kLeft, Window({40, 0}));
  // The step of (3, 37) puts the point at (43, 37), 3 away from (40, 40) on each axis, which is
  // near enough to count as on it.
  MoveMouse(Window({40, 0}), Window({43, 37}));  // onto (40, 40)
  EXPECT_TRUE(tool->DropDeletes());
  MoveMouse(Window({43, 37}), Window({60, 20}));
  EXPECT_FALSE(tool->DropDeletes()) << "off the vertex again";
  MoveMouse(Window({60, 20}), Window({2, 38}));  // onto (0, 40)
  EXPECT_TRUE(tool->DropDeletes());
  Release(kLeft, Window({2, 38}));
  // The dragged point is removed and the vertex it was dropped on stays exactly at (0, 40), not at
  // the place of release.
  ExpectPoints(Current(), {{0, 0}, {40, 40}, {0, 40}, {0, 0}});
  EXPECT_TRUE(tool->GetSelection().empty());
  EXPECT_FALSE(tool->IsDragging());

  StartSquare();
  Press(kLeft, Window({40, 0}));
  MoveMouse(Window({40, 0}), Window({50, -5}));
  Release(kLeft, Window({50, -5}));
  ExpectPoints(Current(), {{0, 0}, {50, -5}, {40, 40}, {0, 40}, {0, 0}});
  EXPECT_EQ(tool->GetSelection(), std::vector<int32_t>{1});

  // Point 0 dropped on point 1: the outline stays closed.
  StartSquare();
  Press(kLeft, Window({0, 0}));
  MoveMouse(Window({0, 0}), Window({39, 1}));
  Release(kLeft, Window({39, 1}));
  // Three corners and their closing copy are left of the five stored points; the copy must match
  // the new first point.
  EXPECT_EQ(source.polygon.GetCount(), 4u);
  EXPECT_TRUE(source.polygon.IsClosed());
}

TEST_F(PolygonEditorTest, EscapeEndsADragWhereItIsAndIsNotTakenOtherwise) {
  StartSquare();
  // Without a drag the key is refused, so that others may use it.
  EXPECT_FALSE(tool->OnKey(windowkeys::kEscape));
  Press(kLeft, Window({40, 0}));
  MoveMouse(Window({40, 0}), Window({45, 5}));
  // The drag ends without being undone: the point stays at (45, 5) and does not go back to (40,
  // 0).
  EXPECT_TRUE(tool->OnKey(windowkeys::kEscape));
  EXPECT_FALSE(tool->IsDragging());
  MoveMouse(Window({45, 5}), Window({80, 80}));
  EXPECT_NEAR(source.polygon.GetPoint(1).x, 45.0f, 1e-4f) << "the point no longer follows";
}

// ---- Point operations ----

TEST_F(PolygonEditorTest, ArrowsMirrorsAndTheReversalActOnTheSelectionOrOnEveryPoint) {
  struct Case {
    const char* what;
    std::vector<int32_t> selection;
    int key;
    Points expected;
  };
  // A closed triangle with box (0, 0)-(30, 21): centre (15, 10), 10.5
  // rounding to even.
  const Points triangle{{0, 0}, {30, 0}, {10, 21}, {0, 0}};
  // A mirror takes each coordinate to twice the centre less itself. V has its centre at y 10, so 0
  // becomes 20 and 21 becomes -1. The h on points 1 and 2 has its centre at x 20, so 30 and 10
  // change places. In each row the closing copy ends equal to point 0.
  const Case cases[] = {
      {"H, nothing selected: the whole outline about its box centre", {}, 'H', {{30, 0}, {0, 0}, {20, 21}, {30, 0}}},
      {"V, nothing selected", {}, 'v', {{0, 20}, {30, 20}, {10, -1}, {0, 20}}},
      {"h on two points: about their own centre", {1, 2}, 'h', {{0, 0}, {10, 0}, {30, 21}, {0, 0}}},
      {"F, nothing selected: the winding reversed", {}, 'F', {{10, 21}, {30, 0}, {0, 0}, {10, 21}}},
      {"f on the selection in its order", {2, 0}, 'f', {{10, 21}, {30, 0}, {0, 0}, {10, 21}}},
      {"Right, nothing selected: the closing copy follows point 0",
       {},
       windowkeys::kRight,
       {{1, 0}, {31, 0}, {11, 21}, {1, 0}}},
      {"Up on point 2", {2}, windowkeys::kUp, {{0, 0}, {30, 0}, {10, 20}, {0, 0}}},
      {"Down on point 0 and its closing copy", {0}, windowkeys::kDown, {{0, 1}, {30, 0}, {10, 21}, {0, 1}}},
      {"Left, nothing selected", {}, windowkeys::kLeft, {{-1, 0}, {29, 0}, {9, 21}, {-1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(triangle);
    SetSelection(c.selection);
    EXPECT_TRUE(tool->OnKey(c.key));
    ExpectPoints(Current(), c.expected);
    EXPECT_EQ(tool->GetSelection(), c.selection);
    // Each operation writes the polygon back once, however many points it changes, and selecting
    // does not count as a write.
    EXPECT_EQ(source.sets, 1);
  }
}

TEST_F(PolygonEditorTest, AnOpenPathMovesEveryPointAndDeleteAndAClearEmptyIt) {
  Start({{0, 0}, {10, 0}, {20, 5}});
  // With nothing selected the last point moves too, although it is no copy of the first.
  EXPECT_TRUE(tool->OnKey(windowkeys::kDown));
  ExpectPoints(Current(), {{0, 1}, {10, 1}, {20, 6}});
  EXPECT_TRUE(tool->OnKey('a'));
  EXPECT_EQ(tool->GetSelection(), (std::vector<int32_t>{0, 1})) << "the last point counts as a closing copy";
  // The key empties the whole polygon, although only two of the three points are selected.
  EXPECT_TRUE(tool->OnKey(windowkeys::kDelete));
  EXPECT_EQ(source.polygon.GetCount(), 0u);
  EXPECT_TRUE(tool->GetSelection().empty());
}

// ---- Clipboard ----

TEST_F(PolygonEditorTest, CopyGivesOffsetsFromTheSelectionCentreOrTheWholeOutline) {
  Start({{0, 0}, {10, 4}, {30, 30}, {0, 0}});
  // The two points have their centre at (5, 2), which gives the offsets (-5, -2) and (5, 2)
  // checked below.
  SetSelection({0, 1});
  EXPECT_TRUE(tool->Copy(false));
  EXPECT_TRUE(tool->Copy(true));
  auto points = ClipboardPoints();
  ASSERT_NE(points, nullptr);
  EXPECT_FALSE(points->IsWhole());
  ASSERT_EQ(points->GetPairCount(), 2);
  EXPECT_EQ(points->GetX(0), -5.0f);
  EXPECT_EQ(points->GetY(0), -2.0f);
  EXPECT_EQ(points->GetX(1), 5.0f);
  EXPECT_EQ(points->GetY(1), 2.0f);

  // Without a selection the points are copied with their own coordinates, not as offsets, so the
  // third is still (30, 30).
  SetSelection({});
  EXPECT_TRUE(tool->Copy(true));
  points = ClipboardPoints();
  ASSERT_NE(points, nullptr);
  EXPECT_TRUE(points->IsWhole());
  ASSERT_EQ(points->GetPairCount(), 4) << "the closing copy travels too";
  EXPECT_EQ(points->GetX(2), 30.0f);
  EXPECT_EQ(points->GetY(3), 0.0f);
}

TEST_F(PolygonEditorTest, PastedOffsetsMoveAMatchingSelectionAndAWholeOutlineReplacesThePolygon) {
  Start({{0, 0}, {10, 4}, {30, 30}, {0, 0}});
  SetSelection({0, 1});
  ASSERT_TRUE(tool->Copy(true));
  // The same offsets pasted on two other points: about their centre.
  SetSelection({2, 1});  // (30, 30) and (10, 4): centre (20, 17)
  EXPECT_TRUE(tool->Paste(false));
  EXPECT_TRUE(tool->Paste(true));
  ExpectPoints(Current(), {{0, 0}, {25, 19}, {15, 15}, {0, 0}});

  SetSelection({});
  ASSERT_TRUE(tool->Copy(true));
  // A polygon with other points and another count, which shows that a whole paste keeps nothing of
  // what was there.
  Start({{7, 7}, {8, 8}});
  EXPECT_TRUE(tool->Paste(true));
  ExpectPoints(Current(), {{0, 0}, {25, 19}, {15, 15}, {0, 0}});
  EXPECT_TRUE(source.polygon.IsClosed());
}

TEST_F(PolygonEditorTest, PastesThatDoNotFitChangeNothing) {
  const Points triangle{{0, 0}, {30, 0}, {10, 21}, {0, 0}};
  struct Case {
    const char* what;
    std::string text;
    std::vector<int32_t> selection;
  };
  // Writes the object in its text form from the lines of the two arrays. Each array states its own
  // item count, so a case can give Xs and Ys of different lengths.
  auto object = [](const std::string& xs, const std::string& ys, int whole) {
    return "CPolygonPoints\r\n{\r\n\tXs=Array\r\n\t{\r\n" + xs + "\t}\r\n\tYs=Array\r\n\t{\r\n" + ys +
           "\t}\r\n\tIsWhole=" + std::to_string(whole) + "\r\n}\r\n";
  };
  const std::string two = "\t\tItem Count=2\r\n\t\tX=1\r\n\t\tX=2\r\n";
  const std::string twoY = "\t\tItem Count=2\r\n\t\tY=1\r\n\t\tY=2\r\n";
  const std::string threeY = "\t\tItem Count=3\r\n\t\tY=1\r\n\t\tY=2\r\n\t\tY=3\r\n";
  const Case cases[] = {
      {"offsets for two points on a selection of three", object(two, twoY, 0), {0, 1, 2}},
      {"offsets for two points with nothing selected", object(two, twoY, 0), {}},
      {"offsets with two Xs and three Ys on two points", object(two, threeY, 0), {0, 1}},
      {"a whole outline with two Xs and three Ys", object(two, threeY, 1), {}},
      {"a whole outline with a value that is no number",
       object("\t\tItem Count=2\r\n\t\tX=nan\r\n\t\tX=2\r\n", twoY, 1),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(triangle);
    SetSelection(c.selection);
    ClipboardObjectText(c.text);
    // The text reads as polygon points; only what it holds does not fit.
    ASSERT_NE(ClipboardPoints(), nullptr);
    // The paste is still taken, since the clipboard does hold polygon points; the values or the
    // selection are what do not fit, and nothing is written.
    EXPECT_TRUE(tool->Paste(true));
    ExpectPoints(Current(), triangle);
    EXPECT_EQ(source.sets, 0);
  }
  // An object of another class is refused outright, unlike the cases above.
  ClipboardObjectText("CStringWrappedInAnObject\r\n{\r\n\tString=x\r\n}\r\n");
  EXPECT_FALSE(tool->Paste(false)) << "only polygon points are taken";
}

TEST_F(PolygonEditorTest, CutCopiesAndClearsAndAWholePasteStopsAt300Points) {
  Start({{0, 0}, {10, 4}, {30, 30}, {0, 0}});
  SetSelection({1});
  EXPECT_TRUE(tool->Cut(true));
  // The copy and the clearing differ in extent: one selected point is copied, but all four stored
  // points go.
  EXPECT_EQ(source.polygon.GetCount(), 0u) << "cut clears the whole polygon";
  auto points = ClipboardPoints();
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->GetPairCount(), 1);

  CPolygonPoints many;
  many.ResetToDefaults();
  // Each x equals its index, so the last check shows that the first 300 points were kept and the
  // last 20 dropped.
  for (int i = 0; i < 320; ++i) many.AddPoint(static_cast<float>(i), 0.0f);
  // Marked as whole because offsets need a selection of the same size, and the empty polygon below
  // has none.
  many.SetWhole(true);
  CObjectClipboard::GetInstance().Copy(&many);
  Start({});
  EXPECT_TRUE(tool->Paste(true));
  EXPECT_EQ(source.polygon.GetCount(), 300u);
  EXPECT_EQ(source.polygon.GetPoint(299).x, 299.0f);
}

// ---- Cursor ----

TEST_F(PolygonEditorTest, TheCursorShowsWhatAPressWouldDo) {
  // The route is set before the entries are added, so the named sequences are made without any
  // data.
  SetSequenceLoadRoute(&BuildEmptySequence);
  CSequenceCatalog& sequences = GetSequenceList();
  for (const char* name : {"MouseCursor", "Moving Cursor", "Add Point", "Delete", "New Polygon"})
    if (sequences.VirtualArray_Find(name) < 0) sequences.AddEntry(name);
  // The tool's default and moving cursors are the window cursors 0 and 6; the other three are
  // found by their names.
  CJWindow::RegisterCursor(0, "MouseCursor", nullptr);
  CJWindow::RegisterCursor(6, "Moving Cursor", nullptr);
  auto named = [&](const char* name) -> const CSequence* {
    return sequences.GetItem(sequences.VirtualArray_Find(name));
  };
  const CSequence* standard = CJWindow::GetCursorFrame(0);
  const CSequence* moving = CJWindow::GetCursorFrame(6);
  // If the two were the same sequence, the checks below could not tell a vertex from an empty
  // place.
  ASSERT_NE(standard, moving);

  Start({});
  EXPECT_EQ(tool->GetCursor(Window({5, 5})), named("New Polygon")) << "empty polygon";
  // The first press on the empty polygon starts the drawing, so the cursor changes although the
  // mouse point asked about is the same.
  Press(kLeft, Window({0, 0}));
  EXPECT_EQ(tool->GetCursor(Window({5, 5})), named("Add Point")) << "drawing";

  StartSquare();
  EXPECT_EQ(tool->GetCursor(Window({2, 38})), moving) << "over a vertex";
  EXPECT_EQ(tool->GetCursor(Window({20, 2})), named("Add Point")) << "over an edge";
  Hold(kCtrl, true);
  EXPECT_EQ(tool->GetCursor(Window({20, 2})), standard) << "over an edge with Ctrl";
  Hold(kCtrl, false);
  // The middle of the square is 20 away from every side.
  EXPECT_EQ(tool->GetCursor(Window({20, 20})), standard) << "inside, away from every edge";
  Press(kLeft, Window({40, 0}));
  EXPECT_EQ(tool->GetCursor(Window({45, 5})), moving) << "dragging";
  // The point is now at (38, 38), close to (40, 40), so letting go would remove it.
  MoveMouse(Window({40, 0}), Window({38, 38}));
  EXPECT_EQ(tool->GetCursor(Window({38, 38})), named("Delete")) << "dragging onto a vertex";
  Release(kLeft, Window({38, 38}));

  Points full;
  for (int i = 0; i < 299; ++i) full.push_back({static_cast<float>(i * 30), static_cast<float>((i % 2) * 30)});
  full.push_back(full[0]);
  Start(full);
  // The same place would show "Add Point" with fewer points; the cursor keeps to the limit that
  // the press obeys.
  EXPECT_EQ(tool->GetCursor(Window({15, 15})), standard) << "over an edge at 300 points";
}

TEST_F(PolygonEditorTest, NamedCursorsMissingFromTheDataFallBackToTheDefault) {
  SetSequenceLoadRoute(&BuildEmptySequence);
  CSequenceCatalog& sequences = GetSequenceList();
  if (sequences.VirtualArray_Find("Polygon Test Default") < 0) sequences.AddEntry("Polygon Test Default");
  CJWindow::RegisterCursor(0, "Polygon Test Default", nullptr);
  // The lookup must fail for this test to mean anything; TearDown clears the list so that names
  // added by the other cursor test are not found here.
  ASSERT_LT(sequences.VirtualArray_Find("New Polygon"), 0);
  Start({});
  EXPECT_EQ(tool->GetCursor(Window({5, 5})), CJWindow::GetCursorFrame(0));
}

// ---- Drawing ----

TEST_F(PolygonEditorTest, PointsDrawAsWhiteDotsSelectedOnesBoxedAndTheGuideLineGrey) {
  CFrame picture;
  picture.Create(200, 120, 16);
  // A black ground, so "0,0,0" below means that nothing was drawn at a pixel.
  picture.FillBytes(0);
  COffsetClippedProxyFrame proxy(&picture);
  // Gives the pixel as text, so that a failed check prints all three channels at once.
  auto colour = [&](int32_t x, int32_t y) {
    Color c;
    picture.GetPixel(x, y, &c);
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
  };

  Start({{0, 0}, {40, 0}, {40, 40}, {0, 0}});
  SetSelection({1});
  tool->Draw(&proxy);
  // Polygon points (0, 0) and (40, 40) lie at (100, 50) and (140, 90); each dot covers that pixel
  // and the next one right and down.
  for (SPoint p : {SPoint{100, 50}, SPoint{101, 51}, SPoint{140, 90}, SPoint{141, 91}})
    EXPECT_EQ(colour(p.x, p.y), "255,255,255") << p.x << "," << p.y;
  EXPECT_EQ(colour(102, 50), "0,0,0") << "a dot is 2 x 2";
  // The box around (140, 50): x 138..143, y 48..53, hollow.
  for (SPoint p : {SPoint{138, 48}, SPoint{143, 48}, SPoint{138, 53}, SPoint{143, 53}, SPoint{140, 48}})
    EXPECT_EQ(colour(p.x, p.y), "255,255,255") << p.x << "," << p.y;
  EXPECT_EQ(colour(140, 50), "0,0,0") << "a selected point is not filled";

  picture.FillBytes(0);
  Start({});
  // This adds the point at (110, 60); the move after it puts the free end of the guide at (130,
  // 60).
  Press(kLeft, Window({10, 10}));
  MoveMouse(Window({10, 10}), Window({30, 10}));
  tool->Draw(&proxy);
  EXPECT_EQ(colour(110, 60), "255,255,255") << "the point added";
  // The guide's grey, as near as 5-6-5 pixels hold it.
  Color guide;
  picture.GetPixel(120, 60, &guide);
  // A 5-bit channel has steps of about 8, hence the tolerance.
  EXPECT_NEAR(guide.red, 200, 8);
  EXPECT_NEAR(guide.green, 200, 8);
  EXPECT_NEAR(guide.blue, 200, 8);
  EXPECT_NE(colour(130, 60), "0,0,0") << "the line reaches the mouse";
  // The line includes the mouse pixel and stops there.
  EXPECT_EQ(colour(131, 60), "0,0,0");
}

// ---- Without a target ----

TEST_F(PolygonEditorTest, WithoutATargetNothingIsTaken) {
  tool->SetTarget(nullptr);
  EXPECT_FALSE(tool->OnMouseDown(kLeft, {120, 70}));
  EXPECT_FALSE(tool->IsDrawingNew());
  // Without a target the tool still gives a polygon to read, an empty one.
  EXPECT_EQ(tool->GetPolygon().GetCount(), 0u);
  // The two characters are turned into ints because a braced list in a range loop needs elements
  // of one type.
  for (int key : {int{'2'}, int{'a'}, windowkeys::kTab, windowkeys::kDelete, windowkeys::kUp})
    EXPECT_FALSE(tool->OnKey(key));
  EXPECT_FALSE(tool->Copy(false));
  EXPECT_FALSE(tool->Delete(false));
  // Null, not the default cursor: without a target the tool has no cursor of its own to show.
  EXPECT_EQ(tool->GetCursor({120, 70}), nullptr);
}

// ---- Context menu ----

TEST_F(PolygonEditorTest, TheContextMenuOffersTheOperationsAndAltTurnsItsRotationsBack) {
  Start({{-100, 0}, {100, 0}});
  // With no drawing to end, a right press opens the menu as a child of the root window.
  Press(kRight, {300, 300});
  auto* menu = dynamic_cast<CJPopupMenu*>(root->GetFirstChild());
  ASSERT_NE(menu, nullptr);
  // Entries are stacked top to bottom in the order they were added.
  std::vector<CJWindow*> entries;
  for (CJWindow* w = menu->GetFirstChild(); w; w = w->GetNextSibling()) entries.push_back(w);
  // Sorted by position on screen, because the order of the child windows need not be the order in
  // which entries are seen.
  std::stable_sort(entries.begin(), entries.end(),
                   [](CJWindow* a, CJWindow* b) { return a->GetRect().top < b->GetRect().top; });
  std::vector<std::string> texts;
  CJMenuItem* sixth = nullptr;
  for (CJWindow* w : entries) {
    auto* entry = dynamic_cast<CJMenuEntry*>(w);
    // Children of the menu that are not entries are passed over.
    if (!entry) continue;
    texts.push_back(entry->IsSeparator() ? "-" : entry->GetText());
    if (std::string(entry->GetText()) == "Rotate 1/6th Turn") sixth = dynamic_cast<CJMenuItem*>(entry);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Select All Points", "Select Next Point  Tab", "-", "Flip Order/Normal",
                                             "Flip Horizontally", "Flip Vertically", "-", "Rotate 1/6th Turn",
                                             "Rotate 1/8th Turn", "Rotate 1/12th Turn"}));
  ASSERT_NE(sixth, nullptr);
  // Alt is held while the entry is activated, not when the menu opens, so the turn of 60 degrees
  // becomes -60.
  Hold(kAlt, true);
  sixth->Activate();
  Hold(kAlt, false);
  const Vector2F p = source.polygon.GetPoint(1);
  EXPECT_NEAR(std::atan2(p.y, p.x) * 180.0f / 3.14159265f, -60.0f, 0.1f);
  EXPECT_EQ(dynamic_cast<CJPopupMenu*>(root->GetFirstChild()), nullptr) << "a chosen entry closes the menu";

  // A menu still open when the tool goes is closed with it.
  Press(kRight, {300, 300});
  ASSERT_NE(dynamic_cast<CJPopupMenu*>(root->GetFirstChild()), nullptr);
  // The root window outlives the tool here, so a menu left behind would still be found as its
  // first child.
  tool.reset();
  EXPECT_EQ(dynamic_cast<CJPopupMenu*>(root->GetFirstChild()), nullptr);
}

}  // namespace
