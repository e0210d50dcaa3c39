// The style-sheet library: background themes from the sheet's folder,
// display names, the editor button frame, the common brick-info import, and
// the outlines each style class starts with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "bricks/factories/brick_split_n.h"
#include "bricks/moving/brick_path_polygon.h"
#include "bricks/simple/brick_coin.h"
#include "bricks/simple/brick_normal.h"
#include "bricks/simple/brick_speed_change.h"
#include "bricks/special/brick_position_marker.h"
#include "bricks/special/brick_switch_teleporter.h"
#include "bricks/special/brick_trapped_ball.h"
#include "game/game_catalogs.h"
#include "game_folder.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_registry.h"

// A style of the tests; bricks of its own are not needed here.
class CTestStyleSheet : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CTestStyleSheet)
 public:
  CClassInfo* GetBrickClass() const override { return nullptr; }
  int32_t GetPrimarySequence() const override { return 0; }
};

IMPLEMENT_CLASS_INFO(CTestStyleSheet, CBrickStyleSheet, 1.0f)
void CTestStyleSheet::DeclareProperties(CClassInfo&) {}

namespace {

std::string Sheet(const std::string& extra = "") { return "CTestStyleSheet\r\n{\r\n" + extra + "}\r\n"; }

class StyleSheetTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    RegisterClassInfo(&CTestStyleSheet::SGetClassInfo);
  }
  void SetUpLists() {
    Mount();
    GetBackgroundList().Setup("Background Definition", "Resources", 0);
    GetBrickStyleSheetList().Setup("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    GetSequenceList().Setup("Sequences", "Resources", 0);
  }
  const CBrickStyleSheet* SheetNamed(const char* name) {
    CBrickStyleSheetLibrary& library = GetBrickStyleSheetList();
    const int32_t index = library.FindOrFail(name);
    return library.GetItem(index);
  }
};

TEST_F(StyleSheetTest, TheFolderWordPicksTheFirstBackgroundOfThatTheme) {
  // Sorted: 0 "!None", 1 "Ember/One" (theme "Red"), 2 "Purple Bricks/Two",
  // 3 "Water/Reef" and 4 "Yellow/Sun" (both theme "Yellow"), 5 "Zed/purple
  // bricks" (theme "Zed").
  for (const char* item : {"!None", "Ember/One", "Purple Bricks/Two", "Water/Reef", "Yellow/Sun", "Zed/purple bricks"})
    Data(std::string("Resources/") + item + ".Background", "CBackgroundDefinition\r\n{\r\n}\r\n");
  struct Case {
    const char* item;
    int32_t index;
  };
  const Case cases[] = {
      {"purple bricks/Lower", 2},  // letter case ignored
      {"RED/Renamed", 1},          // the background's folder "Ember" is the theme "Red"
      {"Ember/Old", 1},            // ... and so is a sheet's
      {"Water/Coral", 3},          // "Water" is "Yellow": the first of that theme
      {"yellow/Sand", 3},
      {"Sun/ByFile", 0},           // a background's file name is no theme
      {"Zed/Deep/Nested", 0},      // only the last folder component counts
      {"Blue/Nothing", 0},         // no such theme
      {"Top", 0},                  // no folder: nothing to compare
  };
  for (const Case& c : cases) Data(std::string("Resources/Brick Style Sheets/") + c.item + ".BrickStyleSheet", Sheet());
  SetUpLists();

  for (const Case& c : cases) {
    const CBrickStyleSheet* sheet = SheetNamed(c.item);
    ASSERT_NE(sheet, nullptr) << c.item;
    EXPECT_EQ(sheet->m_BackgroundThemeIndex, c.index) << c.item;
  }

  // An index already given is kept; an unloaded sheet is assigned again.
  CBrickStyleSheetLibrary& library = GetBrickStyleSheetList();
  const int32_t lower = library.FindOrFail("purple bricks/Lower");
  library.GetItem(lower)->m_BackgroundThemeIndex = 3;
  library.GetItem(lower)->AssignBackgroundFromFolder();
  EXPECT_EQ(library.GetItem(lower)->m_BackgroundThemeIndex, 3);
  library.UnloadItem(static_cast<uint32_t>(lower));
  EXPECT_EQ(library.GetItem(lower)->m_BackgroundThemeIndex, 2);
}

TEST_F(StyleSheetTest, ASheetOutsideTheLibraryKeepsItsIndex) {
  Data("Resources/Purple Bricks/Two.Background", "CBackgroundDefinition\r\n{\r\n}\r\n");
  SetUpLists();
  CTestStyleSheet loose;
  loose.AssignBackgroundFromFolder();
  EXPECT_EQ(loose.m_BackgroundThemeIndex, 0);
}

TEST_F(StyleSheetTest, DisplayNameIsTheSheetNameElseTheItemName) {
  Data("Resources/Brick Style Sheets/Purple Bricks/Named.BrickStyleSheet", Sheet("\tName=Shiny Brick\r\n"));
  Data("Resources/Brick Style Sheets/Purple Bricks/Plain.BrickStyleSheet", Sheet());
  SetUpLists();
  CBrickStyleSheetLibrary& library = GetBrickStyleSheetList();
  CString out;
  EXPECT_STREQ(library.GetItemDisplayName(out, 0).GetText(), "Shiny Brick");
  EXPECT_STREQ(library.GetItemDisplayName(out, 1).GetText(), "Purple Bricks/Plain");
}

// Every sequence gets one frame, so a button frame is visible when asked.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

TEST_F(StyleSheetTest, EditorButtonFrameComesFromTheNamedSequence) {
  SetSequenceLoadRoute(&OneFrameSequence);
  m_Game.WriteFile("Data/Resources/-Spin/Properties.txt", "");
  m_Game.WriteFile("Data/Resources/Sub/-Glow/Properties.txt", "");
  Data("Resources/Brick Style Sheets/A.BrickStyleSheet", Sheet("\tEditor Button Sequence=Sub/Glow\r\n"));
  Data("Resources/Brick Style Sheets/B.BrickStyleSheet", Sheet());
  SetUpLists();

  ASSERT_EQ(GetSequenceList().GetCount(), 2u);
  const CBrickStyleSheet* withButton = SheetNamed("A");
  ASSERT_NE(withButton, nullptr);
  EXPECT_EQ(withButton->m_EditorButtonSequence, 1);
  EXPECT_EQ(withButton->GetEditorButtonFrame(), GetSequenceList().GetItem(1)->GetFrame(0));
  EXPECT_NE(withButton->GetEditorButtonFrame(), nullptr);

  // 0 means no button, although the sequence catalog has an item 0.
  const CBrickStyleSheet* without = SheetNamed("B");
  EXPECT_EQ(without->GetEditorButtonFrame(), nullptr);
  SetSequenceLoadRoute(nullptr);
}

TEST_F(StyleSheetTest, ImportCopiesTheCommonPartAndResetsTheGrid) {
  Mount();
  LoadSounds();
  CBrickInfo info;
  info.ResetToDefaults();
  info.m_PrimarySequence = 5;
  info.m_CollisionPolygon.Clear();  // the default outline is not wanted here
  info.m_CollisionPolygon.InsertPoint(1, 2);
  info.m_CollisionPolygon.InsertPoint(3, 4);
  info.m_CollisionPolygon.InsertPoint(5, 0);
  info.m_CollisionPolygon.Close();
  auto* particles = static_cast<CObjectArrayProperty*>(
      CBrickInfo::SGetClassInfo()->FindProperty("Break Particle Types"));
  ASSERT_NE(particles, nullptr);
  particles->SetCount(&info, 2);

  CTestStyleSheet sheet;
  sheet.ResetToDefaults();
  sheet.m_GridPolygon.InsertPoint(100, 100);
  auto* own = static_cast<CObjectArrayProperty*>(
      CTestStyleSheet::SGetClassInfo()->FindProperty("Break Particle Types"));
  own->SetCount(&sheet, 7);

  EXPECT_FALSE(sheet.InitFromBrickInfo(info));
  EXPECT_EQ(sheet.m_EditorButtonSequence, 5);
  EXPECT_EQ(sheet.m_BreakParticleTypes.GetCount(), 2u);
  ASSERT_EQ(sheet.m_CollisionPoly.GetCount(), 4u);  // closing repeats the first point
  EXPECT_EQ(sheet.m_CollisionPoly.GetPoint(2), (Polygon2D::Point{5, 0}));
  EXPECT_TRUE(sheet.m_CollisionPoly.IsClosed());

  const Polygon2D::Point grid[] = {{-16, -9}, {16, -9}, {16, 9}, {-16, 9}};
  ASSERT_EQ(sheet.m_GridPolygon.GetCount(), 5u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(sheet.m_GridPolygon.GetPoint(i), grid[i]) << i;
  EXPECT_TRUE(sheet.m_GridPolygon.IsClosed());
}

TEST_F(StyleSheetTest, TutorialReferencesNameTheCatalogRegisteredAsTutorial) {
  // The shell's tutorial catalog is above this layer; any catalog entered
  // as "Tutorial" serves. It leaves the registry when the test ends.
  CVirtualArrayOf<CParticleType> tutorials("Tut");
  Data("Resources/Tutorials/Bounce.Tut", "CParticleType\r\n{\r\n}\r\n");
  Data("Resources/Tutorials/Intro.Tut", "CParticleType\r\n{\r\n}\r\n");
  Data("Resources/Brick Style Sheets/A.BrickStyleSheet",
       Sheet("\tHit Tutorial=Intro\r\n\tDestroyed Tutorial=Bounce\r\n"));
  Data("Resources/Brick Style Sheets/B.BrickStyleSheet", Sheet());
  SetUpLists();
  EXPECT_EQ(GetBrickTutorialList().GetCount(), 0u) << "no tutorial catalog yet";
  tutorials.Setup("Tutorial", "Resources/Tutorials", 0);
  EXPECT_EQ(&GetBrickTutorialList(), &tutorials);

  const CBrickStyleSheet* a = SheetNamed("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_HitTutorial, 1);
  EXPECT_EQ(a->m_DestroyedTutorial, 0);
  EXPECT_EQ(SheetNamed("B")->m_HitTutorial, 0);
}

// The points of a polygon, in order.
std::vector<std::pair<float, float>> Points(const Polygon2D& polygon) {
  std::vector<std::pair<float, float>> points;
  for (uint32_t i = 0; i < polygon.GetCount(); ++i) points.push_back({polygon.GetPoint(i).x, polygon.GetPoint(i).y});
  return points;
}

// A closed rectangle of the half sizes around the sprite, from the top
// left clockwise; none for 0 x 0.
std::vector<std::pair<float, float>> Box(float w, float h) {
  if (w == 0.0f && h == 0.0f) return {};
  return {{-w, -h}, {w, -h}, {w, h}, {-w, h}, {-w, -h}};
}

TEST_F(StyleSheetTest, EachStyleClassStartsWithItsOwnCollisionAndGridOutlines) {
  struct Case {
    CClassInfo* (*sheet)();
    float collisionW, collisionH, gridW, gridH;  // half sizes
  };
  const Case cases[] = {
      {&CBrickStyleSheetNormal::SGetClassInfo, 19.75f, 11.0f, 20.0f, 12.0f},  // the base's
      {&CBrickStyleSheetCoin::SGetClassInfo, 12.0f, 11.0f, 21.0f, 20.0f},
      {&CBrickStyleSheetSpeedChange::SGetClassInfo, 10.875f, 11.0f, 11.0f, 20.0f},
      {&CBrickStyleSheetTeleporter::SGetClassInfo, 10.875f, 11.0f, 11.0f, 20.0f},
      {&CBrickStyleSheetSplitN::SGetClassInfo, 39.5f, 22.0f, 40.0f, 40.0f},
      {&CBrickStyleSheetTrappedBall::SGetClassInfo, 11.0f, 11.0f, 12.0f, 12.0f},
      {&CBrickStyleSheetPathPolygon::SGetClassInfo, 0.0f, 0.0f, 0.0f, 0.0f},
      {&CBrickStyleSheetPositionMarker::SGetClassInfo, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    CClassInfo* info = c.sheet();
    SCOPED_TRACE(info->GetName());
    std::unique_ptr<CObject> object(info->Create());
    auto* sheet = static_cast<CBrickStyleSheet*>(object.get());
    for (const char* name : {"Collision Poly", "Grid Polygon"}) info->FindProperty(name)->ResetToDefault(sheet);
    EXPECT_EQ(Points(sheet->m_CollisionPoly), Box(c.collisionW, c.collisionH));
    EXPECT_EQ(Points(sheet->m_GridPolygon), Box(c.gridW, c.gridH));
  }
}

}  // namespace
