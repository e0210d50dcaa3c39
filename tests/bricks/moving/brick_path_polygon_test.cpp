// The Path Polygon: points along straight and curved paths, the ends of
// open and closed paths, the curve's minimum point count, and a brick that
// nothing can touch or destroy and that shows itself only to the editor.
#include "bricks/moving/brick_path_polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/sprites/layered_sprite.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "objects/object_files/object_file.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

// Builds path bricks from short lists of points at one fixed place and compares the points, flags,
// pixels and text they give with values worked out by hand. Polygon points are relative to the
// centre of the brick's sprite, while GetPathPoint answers in playfield coordinates, so most
// expected points are written as an offset plus kCentre. AddPath fills the polygon, closes it if
// asked, sets the curve switch and only then puts the brick on the playfield. The open flag of
// GetPathPoint and GetPathLength is separate from closing the polygon: it leaves the last edge
// out, whether or not that edge closes the path.
constexpr Vector2F kAt{100.0f, 50.0f};      // the brick's position
constexpr Vector2F kCentre{134.0f, 73.0f};  // its sprite: position + (34, 23)

void ExpectNear(Vector2F actual, Vector2F expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

class PathPolygonTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetUpStyles({{"Path", "CBrickStyleSheetPathPolygon\r\n{\r\n}\r\n"}});
  }
  // A Path Polygon through the points (relative to its centre) on the
  // playfield.
  CBrickPathPolygon* AddPath(std::initializer_list<Vector2F> points, bool close, bool curved = false) {
    auto* path = new CBrickPathPolygon();
    for (const Vector2F& p : points) path->m_Polygon.InsertPoint(p.x, p.y);
    if (close) path->m_Polygon.Close();
    path->m_CurvedPath = curved ? 1 : 0;
    AddToPlayfield(path, kAt, 0);
    return path;
  }
  static Vector2F At(CBrickPathPolygon* path, float t, bool open) {
    Vector2F point;
    path->GetPathPoint(t, open, &point);
    return point;
  }
};

TEST_F(PathPolygonTest, PointsAlongAStraightPathAndAtItsEnds) {
  CBrickPathPolygon* square = AddPath({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
  // Closing appends a copy of the first point, so four corners give five points. The closed length
  // counts four edges of 100, the open one leaves out the last.
  ASSERT_EQ(square->m_Polygon.GetCount(), 5u);
  EXPECT_FLOAT_EQ(square->GetPathLength(false), 400.0f);
  EXPECT_FLOAT_EQ(square->GetPathLength(true), 300.0f);
  struct Case {
    float t;
    bool open;
    Vector2F expected;
    const char* what;
  } cases[] = {
      {0.0f, false, {0, 0}, "start"},
      {1.0f, false, {0, 0}, "a closed path ends where it starts"},
      {1.0f, true, {0, 100}, "an open path ends at the point before the closing one"},
      {0.5f, false, {100, 100}, "half of 400"},
      {0.5f, true, {100, 50}, "half of 300"},
      {0.125f, false, {50, 0}, "along the first edge"},
  };
  for (const Case& c : cases) ExpectNear(At(square, c.t, c.open), c.expected + kCentre, c.what);
  Vector2F given;
  // Half of the given 200 is 100 pixels, the end of the first edge; with the path's own length of
  // 400 the same fraction would reach (100, 100).
  square->GetPathPoint(0.5f, false, &given, 200.0f);  // a length passed in is used as it is
  ExpectNear(given, Vector2F{100, 0} + kCentre, "given length");

  // The path moves with its brick's sprite.
  square->GetSprite()->SetPosition(Vector2F{300, 300});
  ExpectNear(At(square, 0.0f, false), Vector2F{300, 300}, "moved");
}

TEST_F(PathPolygonTest, PathsWithoutEdges) {
  CBrickPathPolygon* empty = AddPath({}, false);
  ExpectNear(At(empty, 0.5f, false), kCentre, "no points: the centre");
  ExpectNear(At(empty, 0.5f, true), kCentre, "no points, open");
  CBrickPathPolygon* one = AddPath({{5, 7}}, false, true);
  ExpectNear(At(one, 0.3f, true), Vector2F{5, 7} + kCentre, "one point");
  CBrickPathPolygon* two = AddPath({{0, 0}, {10, 0}}, false);
  // The open length drops the last edge even though this path was never closed, which leaves no
  // edge at all; the path point then falls back to the first point.
  EXPECT_FLOAT_EQ(two->GetPathLength(true), 0.0f) << "open, a single edge is the closing one";
  ExpectNear(At(two, 1.0f, true), Vector2F{0, 0} + kCentre, "nothing to travel");
}

TEST_F(PathPolygonTest, CurvingNeedsMoreThanThreePoints) {
  // Three points follow the straight edges even with the curve switched on.
  CBrickPathPolygon* three = AddPath({{0, 0}, {100, 0}, {100, 100}}, false, true);
  // The polygon is not closed, so its length is 100 + 100 and a quarter of it is 50 pixels along
  // the first edge.
  ExpectNear(At(three, 0.25f, false), Vector2F{50, 0} + kCentre, "straight");

  // A closed triangle has four points: it curves, passing near its points.
  CBrickPathPolygon* triangle = AddPath({{0, 0}, {120, 0}, {60, 90}}, true, true);
  ASSERT_EQ(triangle->m_Polygon.GetCount(), 4u);
  // The curve needs a point before the first one. On a closed path this is the last corner, (60,
  // 90), because the point stored last only repeats the first.
  const Vector2F p0{60, 90}, p1{0, 0}, p2{120, 0};
  // A cubic B-spline weighs its control points 1, 4, 1 at the start of a segment, which gives (180
  // / 6, 90 / 6) = (30, 15). The curve therefore passes near the corner (0, 0) and not through it.
  const Vector2F start{(p0.x + 4 * p1.x + p2.x) / 6, (p0.y + 4 * p1.y + p2.y) / 6};
  ExpectNear(At(triangle, 0.0f, false), start + kCentre, "the curve starts near the first point");
  ExpectNear(At(triangle, 1.0f, false), start + kCentre, "a closed curve comes back to where it started");

  // The segments join: the end of one is the start of the next.
  const Vector2F p3{60, 90};
  // Both sides come to (p1 + 4 * p2 + p3) / 6 = (90, 15). The fourth point of the second call is
  // p1 because the closed path wraps round.
  ExpectNear(EvaluateCubicBSpline(p0, p1, p2, p3, 1.0f), EvaluateCubicBSpline(p1, p2, p3, p1, 0.0f), "joined");

  // A zero-length edge gives a point, not a NaN.
  CBrickPathPolygon* repeated = AddPath({{0, 0}, {0, 0}, {50, 0}, {50, 50}}, true, true);
  // The first two points are equal, so the fraction 0 falls on an edge of length 0, where dividing
  // by the length would give 0 / 0.
  const Vector2F point = At(repeated, 0.0f, false);
  EXPECT_FALSE(std::isnan(point.x) || std::isnan(point.y));
}

TEST_F(PathPolygonTest, NothingTouchesOrDestroysAPath) {
  CBrickPathPolygon* path = AddPath({{0, 0}, {40, 0}, {40, 40}}, true);
  EXPECT_EQ(path->GetSprite()->m_Flags & CSprite::kSolid, 0u);
  EXPECT_EQ(path->GetSprite()->GetAI(), path);
  // Compared by address: the collision and grid outlines are the path's own polygon, not copies,
  // so editing the path changes them too.
  EXPECT_EQ(path->GetCollisionPolygon(path->GetSprite()), &path->m_Polygon);
  EXPECT_EQ(path->GetGridPolygon(), &path->m_Polygon);
  EXPECT_TRUE(path->IsPlacedAtOnce());
  EXPECT_FALSE(path->CountsForCompletion());
  EXPECT_FALSE(path->TakesPartInPushing());
  AcidTouchRecord acid;
  path->OnAcidTouch(acid);
  EXPECT_TRUE(acid.refused);
  EXPECT_STREQ(path->GetDefaultNameStem().GetText(), "Path");

  EXPECT_FALSE(path->Destroy(CBrickDestroyInfo{}));
  // The blast is centred on the path's own sprite, so it survives because it refuses destruction
  // and not because it is out of reach.
  ExplodeBricksInArea(path->GetSprite(), 200.0f, 200.0f, 0.0f);
  EXPECT_FALSE(path->GetSprite()->IsDead());
  CTestHitter hitter;
  path->OnHit(&hitter, Vector2F{0, 1});
  EXPECT_FALSE(path->GetSprite()->IsDead());
}

TEST_F(PathPolygonTest, OnlyTheEditorSeesItsImageAndItsStyleHasNoOutlines) {
  CBrickPathPolygon* plain = AddPath({{0, 0}, {40, 0}}, false);
  auto* sprite = static_cast<CLayeredSprite*>(plain->GetSprite());
  EXPECT_EQ(sprite->GetLayerCount(), 0u);
  // Switched on before the second path is added, since the image layer is checked as soon as that
  // brick is on the playfield.
  m_Playfield->m_EditorTestOption = 1;
  CBrickPathPolygon* shown = AddPath({{0, 0}, {40, 0}}, false);
  EXPECT_EQ(static_cast<CLayeredSprite*>(shown->GetSprite())->GetLayerCount(), 1u);
  EXPECT_EQ(shown->GetSprite()->m_Flags & CSprite::kSolid, 0u);

  auto* sheet = dynamic_cast<CBrickStyleSheetPathPolygon*>(plain->GetStyleSheet());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->m_CollisionPoly.GetCount(), 0u);
  EXPECT_EQ(sheet->m_GridPolygon.GetCount(), 0u);
  Polygon2D edited;
  edited.InsertPoint(1, 2);
  edited.InsertPoint(3, 4);
  plain->SetCollisionPolygon(edited);
  EXPECT_EQ(plain->m_Polygon.GetCount(), 2u);
  // The new outline goes into the brick's own polygon; the style sheet, which is not this brick's
  // alone, keeps its empty one.
  EXPECT_EQ(sheet->m_CollisionPoly.GetCount(), 0u) << "the style is left alone";
}

TEST_F(PathPolygonTest, TheSelectedPathIsDrawnInTheEditor) {
  CBrickPathPolygon* path = AddPath({{-20, 0}, {20, 0}}, false);  // sprite at (134, 73)
  CFrame frame;
  frame.Create(200, 120, 16);
  BrickEditorDrawContext context;
  context.target = &frame;
  context.sprite = path->GetSprite();
  path->DrawInEditor(context);
  Color pixel;
  // The path runs from x = 114 to 154 at height 73, so this pixel lies in the middle of the line.
  ASSERT_TRUE(frame.GetPixel(134, 73, &pixel));
  EXPECT_EQ(pixel.red, 0) << "not selected: nothing";
  context.highlighted = true;
  path->DrawInEditor(context);
  ASSERT_TRUE(frame.GetPixel(134, 73, &pixel));
  // A 16-bit pixel keeps only five bits of red, so a colour comes back in steps of about 8.
  EXPECT_NEAR(pixel.red, 200, 8);

  // Curved: one dot per pixel of length.
  CFrame curved;
  curved.Create(200, 120, 16);
  path->m_CurvedPath = 1;
  path->m_Polygon.InsertPoint(0, 30);
  // Three corners and the closing point make four, one more than the three up to which a path
  // stays straight.
  path->m_Polygon.Close();
  path->DrawPath(curved, false, Color(255, 255, 255, 255));
  int lit = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x)
      if (curved.GetPixel(x, y, &pixel) && pixel.red > 0) ++lit;
  EXPECT_GT(lit, 20);
  // Dots may fall on the same pixel, so the length is an upper bound; the extra one is for the dot
  // at the start.
  EXPECT_LE(lit, static_cast<int>(path->GetPathLength(false)) + 1);
}

TEST_F(PathPolygonTest, TheFormerCurveKeyIsReadAndTheCurrentOneWritten) {
  const std::string text =
      "CBrickPathPolygon\r\n{\r\n\tName=Track\r\n\tm_Polygon=0, 0, 10, 0, 10, 10\r\n"
      "\tExperimental Curved Path=1\r\n}\r\n";
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  auto* path = dynamic_cast<CBrickPathPolygon*>(object.get());
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->m_CurvedPath, 1);
  EXPECT_EQ(path->m_Polygon.GetCount(), 3u);
  uint32_t size = 0;
  auto bytes = path->WriteTextToMemory(&size);
  std::string written(reinterpret_cast<const char*>(bytes.get()), size);
  // The tab matters: the former key also ends in "Curved Path=1" but has a space before it, so
  // only the current key matches.
  EXPECT_NE(written.find("\tCurved Path=1"), std::string::npos) << written;
  path->m_CurvedPath = 0;
  bytes = path->WriteTextToMemory(&size);
  written.assign(reinterpret_cast<const char*>(bytes.get()), size);
  // Searched without the tab, so that neither key may appear when the switch is at 0.
  EXPECT_EQ(written.find("Curved Path"), std::string::npos) << written;
}

}  // namespace
}  // namespace bricktest
