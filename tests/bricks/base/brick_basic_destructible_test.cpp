// Destructible bricks and the normal and optional types: the looping image,
// the destroyed sound, effect and particles (none for a quiet destruction),
// the ship rule, acid, completion, brick-info import, and bricks made for a
// style by the style-sheet library, its preview and the safety bumper.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bricks/base/brick_style_sheet_preview.h"
#include "bricks/simple/brick_normal.h"
#include "game/powerups/power_up_equipment.h"
#include "graphics/standalone_frame.h"
#include "objects/object_files/object_file.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

// Stands in for loading from disk: both path arguments are ignored and the sequence gets one blank
// frame, so the folders with an empty Properties.txt still load as sequences.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

// Sorted: 0 "Normal" (every effect), 1 "Optional", 2 "Plain" (no effect
// sequence, no particles).
class DestructibleTest : public BrickTest {
 protected:
  // The load route goes in before SetUpStyles sets up the sequence catalog, and the files are
  // written before SetUpStyles mounts the folder. The particle types are filled in last, because
  // they need the loaded style and the sequence indexes.
  void SetUp() override {
    BrickTest::SetUp();
    SetSequenceLoadRoute(&OneFrameSequence);
    for (const char* name : {"!None", "Glow", "Pop", "Spark"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    // Item 0 of each catalog is "!None", the reference to nothing.
    Data("Resources/!None.PGen", "CParticleGeneratorInfo\r\n{\r\n}\r\n");
    Data("Resources/Spark.PGen", "CParticleGeneratorInfo\r\n{\r\n\tParticles=3\r\n}\r\n");
    SetUpStyles({
        {"Normal",
         "CBrickStyleSheetNormal\r\n{\r\n\tScore=10\r\n\tPrimary Sequence=Glow\r\n\tDestroyed Seq=Pop\r\n"
         "\tBreak Particle Gen=Spark\r\n}\r\n"},
        {"Optional", "CBrickStyleSheetOptional\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
        {"Plain", "CBrickStyleSheetNormal\r\n{\r\n}\r\n"},
    });
    // Every break particle of the normal style shows the "Spark" sequence.
    auto* normal = static_cast<CBrickStyleSheetNormal*>(GetBrickStyleSheetList().GetItem(0));
    // The particle types are reached through the class info by property name. SetCount must come
    // first, so that element 0 exists when GetElement asks for it.
    auto* types = static_cast<CObjectArrayProperty*>(normal->GetClassInfo()->FindProperty("Break Particle Types"));
    types->SetCount(normal, 1);
    auto* type = static_cast<CParticleType*>(types->GetElement(normal, 0));
    // Looked up by name, so the test does not depend on where "Spark" sorts in the catalog.
    type->m_Sequence = GetSequenceList().VirtualArray_Find("Spark");
    type->m_Weight = 10;
  }
  void TearDown() override {
    // The route is global and would otherwise stay in force for later tests, so it is taken out
    // before the base class tears down.
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }
  // The brick hangs on a sprite in the playfield's brick list, so callers only borrow the returned
  // pointer and must not delete it.
  template <class T>
  T* Add(int32_t style, Vector2F position = {200, 200}) {
    auto* brick = new T();
    AddToPlayfield(brick, position, style);
    return brick;
  }
  // Counts the list in which the destroyed effect and the break particles appear; 0 means that
  // nothing was shown.
  uint32_t Foreground() { return m_Playfield->m_ForegroundList.Count(); }
};

TEST_F(DestructibleTest, DestructionPlaysTheSoundTheEffectAndTheParticles) {
  CBrickNormal* brick = Add<CBrickNormal>(0);
  EXPECT_TRUE(brick->Destroy(CBrickDestroyInfo{}));
  EXPECT_EQ(SoundUses("Pop Brick.wav"), 1u);
  ASSERT_GE(Foreground(), 2u) << "the destroyed effect and at least one particle";
  // The effect is expected ahead of the particles, so the head of the list is the effect, standing
  // where the brick's sprite stands.
  CSprite* effect = m_Playfield->m_ForegroundList.GetHead();
  EXPECT_EQ(effect->m_Position, brick->GetSprite()->m_Position);
  EXPECT_EQ(m_Shell.game.pointsScored, 10);
}

// Style 2 leaves its sequence and generator at index 0, the "!None" items, which must add no
// sprite. The sound has a default of its own and does not depend on either.
TEST_F(DestructibleTest, WithoutEffectOrParticlesTheSoundStillPlays) {
  CBrickNormal* brick = Add<CBrickNormal>(2);
  EXPECT_TRUE(brick->Destroy(CBrickDestroyInfo{}));
  EXPECT_EQ(SoundUses("Pop Brick.wav"), 1u);
  EXPECT_EQ(Foreground(), 0u);
  EXPECT_EQ(m_Shell.game.pointsScored, 1) << "the default score";
}

TEST_F(DestructibleTest, AQuietDestructionShowsNothingAndStillScores) {
  CBrickNormal* brick = Add<CBrickNormal>(0);
  CBrickDestroyInfo quiet;
  // Style 0 has an effect, particles and a sound, so the zeros below come from this flag and not
  // from an empty style. The 10 points show that the score does not depend on it.
  quiet.quiet = true;
  EXPECT_TRUE(brick->Destroy(quiet));
  EXPECT_TRUE(brick->IsDestroyed());
  EXPECT_EQ(SoundUses("Pop Brick.wav"), 0u);
  EXPECT_EQ(Foreground(), 0u);
  EXPECT_EQ(m_Shell.game.pointsScored, 10);
}

TEST_F(DestructibleTest, TheImageLoopsFromItsOwnStart) {
  CBrickNormal* brick = Add<CBrickNormal>(0);
  auto* sprite = static_cast<CLayeredSprite*>(brick->GetSprite());
  ASSERT_EQ(sprite->GetLayerCount(), 1u);
  EXPECT_EQ(sprite->GetLayer(0)->cursor.GetSequence(),
            GetSequenceList().GetItem(GetSequenceList().VirtualArray_Find("Glow")));
  // Read before the update, so that the comparison below shows the cursor moving on from wherever
  // it began.
  const float start = sprite->GetLayer(0)->cursor.GetPosition();
  brick->Update(sprite, 0);
  EXPECT_NE(sprite->GetLayer(0)->cursor.GetPosition(), start);
  // The sprite stands at the brick position plus the centre offset of (34, 23): 200 + 34 = 234 and
  // 200 + 23 = 223.
  EXPECT_EQ(sprite->m_Position, (Vector2F{234, 223}));
}

TEST_F(DestructibleTest, TheShipDestroysNormalBricksUnlessToldNotToAndNeverOptionalOnes) {
  CBrickNormal* normal = Add<CBrickNormal>(0, {100, 100});
  CBrickNormal* kept = Add<CBrickNormal>(0, {200, 100});
  kept->m_DestroyedByShip = 0;
  CBrickOptional* optional = Add<CBrickOptional>(1, {300, 100});
  // Set against the rule on purpose: an optional brick must survive the ship even when its own
  // field says otherwise.
  optional->m_DestroyedByShip = 1;
  for (CBrickBase* brick :
       {static_cast<CBrickBase*>(normal), static_cast<CBrickBase*>(kept), static_cast<CBrickBase*>(optional)}) {
    // The results are checked only after both a touch and an update, so the test holds whichever
    // of the two calls breaks the brick. The ship is null, so the rule may not depend on it.
    brick->OnTouchedByShip(nullptr);
    brick->Update(brick->GetSprite(), 0);
  }
  EXPECT_TRUE(normal->IsDestroyed());
  EXPECT_FALSE(kept->IsDestroyed());
  EXPECT_FALSE(optional->IsDestroyed());
}

TEST_F(DestructibleTest, OptionalBricksRefuseAcidAndDoNotCountForCompletion) {
  CBrickNormal* normal = Add<CBrickNormal>(0);
  CBrickOptional* optional = Add<CBrickOptional>(1);
  // One record per brick, because the brick writes its refusal into the record it is handed.
  AcidTouchRecord onNormal, onOptional;
  normal->OnAcidTouch(onNormal);
  optional->OnAcidTouch(onOptional);
  EXPECT_FALSE(onNormal.refused);
  EXPECT_TRUE(onOptional.refused);
  EXPECT_TRUE(normal->CountsForCompletion());
  EXPECT_FALSE(optional->CountsForCompletion());
  EXPECT_TRUE(normal->CanBeChanged());
  EXPECT_STREQ(normal->GetTypeDisplayName().GetText(), "Normal");
  EXPECT_STREQ(optional->GetTypeDisplayName().GetText(), "Optional");
  // Any hit breaks both.
  CTestHitter hitter;
  EXPECT_TRUE(optional->OnHit(&hitter, Vector2F{0, 1}));
  EXPECT_TRUE(optional->IsDestroyed());
}

TEST_F(DestructibleTest, EachBrickAcceptsOnlyItsOwnStyle) {
  CBrickNormal* normal = Add<CBrickNormal>(0);
  // Style 1 is an optional style and is refused, while style 2 is a second normal one. A brick
  // thus checks the class of the sheet and not merely that the index exists.
  EXPECT_FALSE(normal->SetStyleSheet(1));
  EXPECT_TRUE(normal->SetStyleSheet(2));
  // This brick has no sprite: a style can be chosen before the brick is attached to one.
  CBrickOptional optional;
  EXPECT_FALSE(optional.SetStyleSheet(0));
  EXPECT_TRUE(optional.SetStyleSheet(1));
  // The same pairing seen from the other side: each sheet names the brick class that is to be made
  // for it.
  EXPECT_EQ(GetBrickStyleSheetList().GetItem(0)->GetBrickClass(), CBrickNormal::SGetClassInfo());
  EXPECT_EQ(GetBrickStyleSheetList().GetItem(1)->GetBrickClass(), CBrickOptional::SGetClassInfo());
}

TEST_F(DestructibleTest, AStyleSheetReadFromAnEmptyBlockHoldsTheDefaults) {
  auto* plain = static_cast<CBrickStyleSheetNormal*>(GetBrickStyleSheetList().GetItem(2));
  EXPECT_EQ(plain->m_Score, 1);
  EXPECT_EQ(plain->m_DestroyedSound, GetSoundList().SoundReFinding("Pop Brick.wav"));
  EXPECT_EQ(plain->m_DestroyedSequence, 0);
  EXPECT_EQ(plain->m_BreakParticleGenerator, 0);
  // Outlines are closed, so four corners take five points, the last equal to the first. The
  // collision outline lies inside the grid outline: 20 - 0.25 = 19.75 across and 12 - 1 = 11 down.
  const Polygon2D::Point collision[] = {{-19.75f, -11}, {19.75f, -11}, {19.75f, 11}, {-19.75f, 11}, {-19.75f, -11}};
  const Polygon2D::Point grid[] = {{-20, -12}, {20, -12}, {20, 12}, {-20, 12}, {-20, -12}};
  ASSERT_EQ(plain->m_CollisionPoly.GetCount(), 5u);
  ASSERT_EQ(plain->m_GridPolygon.GetCount(), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(plain->m_CollisionPoly.GetPoint(i), collision[i]) << i;
    EXPECT_EQ(plain->m_GridPolygon.GetPoint(i), grid[i]) << i;
  }
}

TEST_F(DestructibleTest, ABrickInfoOfTypeNormalBecomesANormalStyle) {
  CBrickInfo info;
  info.m_BrickType = 0;
  // The four indexes differ from one another, so a value copied into the wrong field would show.
  info.m_PrimarySequence = 2;
  info.m_DestroyedSequence = 3;
  info.m_DestroyedSound = 4;
  info.m_BreakParticleGenerator = 5;

  CBrickStyleSheetNormal normal;
  EXPECT_TRUE(normal.InitFromBrickInfo(info));
  EXPECT_EQ(normal.m_PrimarySequence, 2);
  // The brick info has no editor button of its own here; the button takes the primary sequence.
  EXPECT_EQ(normal.m_EditorButtonSequence, 2);
  EXPECT_EQ(normal.m_DestroyedSequence, 3);
  EXPECT_EQ(normal.m_DestroyedSound, 4);
  EXPECT_EQ(normal.m_BreakParticleGenerator, 5);
  EXPECT_EQ(normal.GetPrimarySequence(), 2);

  info.m_BrickType = 3;
  EXPECT_FALSE(normal.InitFromBrickInfo(info));
  CBrickStyleSheetOptional optional;
  info.m_BrickType = 0;
  EXPECT_FALSE(optional.InitFromBrickInfo(info)) << "the optional style takes no brick info";
  // A false result does not mean an untouched sheet, so a caller must discard a sheet that refused
  // the info.
  EXPECT_EQ(optional.m_DestroyedSequence, 3) << "the common part is copied all the same";
}

TEST_F(DestructibleTest, TheLibraryMakesABrickOfTheStylesClass) {
  CLayeredSprite* sprite = CreateBrickFromStyleSheet(GetBrickStyleSheetList(), 1);
  ASSERT_NE(sprite, nullptr);
  auto* brick = dynamic_cast<CBrickOptional*>(sprite->GetAI());
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->m_StyleSheetIndex, 1);
  EXPECT_EQ(brick->GetSprite(), sprite);
  // The brick was given no position and stands at (0, 0), which leaves just the centre offset.
  EXPECT_EQ(sprite->m_Position, (Vector2F{34, 23}));
  EXPECT_EQ(sprite->GetLayerCount(), 1u);
  // This sprite was never added to a list, so the test has to delete it.
  delete sprite;

  // An index past the end makes a brick of item 0.
  sprite = CreateBrickFromStyleSheet(GetBrickStyleSheetList(), 40);
  // The catalog holds three styles, so 40 falls back to item 0, whose class is the normal brick.
  EXPECT_NE(dynamic_cast<CBrickNormal*>(sprite->GetAI()), nullptr);
  delete sprite;
}

TEST_F(DestructibleTest, TheSafetyBumperPowerUpPlacesABrickOfItsStyleBelowTheShip) {
  CPowerUpSaftyBumper bumper;
  bumper.m_BrickToSpawn = 2;
  bumper.ApplyEffect({nullptr, true, m_Playfield});
  // The brick list was empty until now, so its head is the brick that the power-up placed.
  CSprite* sprite = m_Playfield->m_BrickList.GetHead();
  ASSERT_NE(sprite, nullptr);
  auto* brick = dynamic_cast<CBrickNormal*>(sprite->GetAI());
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->m_StyleSheetIndex, 2);
  EXPECT_FLOAT_EQ(sprite->m_Position.x, 318.0f);
  EXPECT_LT(sprite->m_Position.y, 605.0f);  // moved up from where it was placed
}

TEST_F(DestructibleTest, APreviewPlaysTheStyleWhereItIsDrawn) {
  CBrickStyleSheetPreview* preview = static_cast<CBrickStyleSheetPreview*>(MakeBrickStyleSheetPreview(nullptr, 2));
  ASSERT_NE(preview, nullptr);
  CLayeredSprite* sprite = preview->GetSprite();
  ASSERT_NE(dynamic_cast<CBrickNormal*>(sprite->GetAI()), nullptr);

  CStandAloneFrame target;
  preview->Draw(target, 50, 60);
  // Drawn at two places in a row, so the checks show that the sprite follows the latest draw and
  // that its integer position keeps up.
  preview->Draw(target, 70, 80);
  EXPECT_EQ(sprite->m_Position, (Vector2F{70, 80}));
  EXPECT_EQ(sprite->m_IntPosition.x, 70);
  EXPECT_EQ(sprite->m_IntPosition.y, 80);

  // Four different numbers to begin with, so a width of 0 can only come from GetBounds.
  Rect bounds{1, 2, 3, 4};
  preview->GetBounds(&bounds);
  EXPECT_EQ(bounds.right - bounds.left, 0) << "a style without an image shows no frame";
  preview->Update(0.5f);  // one tick; nothing to play
  delete preview;
}

TEST_F(DestructibleTest, ABrickKeepsItsValuesThroughItsTextForm) {
  CBrickNormal brick;
  brick.ResetToDefaults();
  brick.m_BrickName.AssignText("Gate");
  brick.m_Position = Vector2F{12.5f, 40.0f};
  brick.m_StyleSheetIndex = 2;
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = brick.WriteTextToMemory(&size);
  // The text comes with its length, so the string is built from both and needs no terminator.
  const std::string written(reinterpret_cast<const char*>(text.get()), size);
  EXPECT_EQ(written.find("Spawned by Brick Layer"), std::string::npos) << "left out at its default";
  EXPECT_EQ(written.find("PlugIns"), std::string::npos) << "an empty root is left out";
  EXPECT_EQ(written.find("Should Be Destroyed If Hit By Player Ship"), std::string::npos);

  // These values leave their defaults and the plug-in root gets a child, so all three must now be
  // written. Otherwise the copy would come back with the defaults.
  brick.m_SpawnedByBrickLayer = 0;
  brick.m_DestroyedByShip = 0;
  brick.m_PlugIns.AddPlugIn(new CBrickPlugInSimultaneous());
  text = brick.WriteTextToMemory(&size);
  std::unique_ptr<CObject> read(CreateObjectFromText(text.get(), size));
  auto* copy = dynamic_cast<CBrickNormal*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->m_BrickName.GetText(), "Gate");
  // 12.5 and 40 have exact binary forms, so the values can be compared exactly after the trip
  // through text.
  EXPECT_EQ(copy->m_Position, (Vector2F{12.5f, 40.0f}));
  EXPECT_EQ(copy->m_StyleSheetIndex, 2);
  EXPECT_EQ(copy->m_SpawnedByBrickLayer, 0);
  EXPECT_EQ(copy->m_DestroyedByShip, 0);
  EXPECT_EQ(copy->m_PlugIns.GetChildCount(), 1u);
}

}  // namespace
}  // namespace bricktest
