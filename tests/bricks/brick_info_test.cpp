// Brick infos: the saved record with its type list, and the conversion of
// a brick info into a style sheet for every brick type number.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bricks/area/brick_exploder.h"
#include "bricks/area/brick_on_off.h"
#include "bricks/brick_info.h"
#include "bricks/moving/brick_nudge.h"
#include "bricks/moving/brick_shredder.h"
#include "bricks/simple/brick_ball_deflector.h"
#include "bricks/simple/brick_n_hit_side.h"
#include "bricks/simple/brick_nearly_indestructible.h"
#include "bricks/simple/brick_normal.h"
#include "bricks/special/brick_power_up.h"
#include "bricks/special/brick_trapped_ball.h"
#include "foundation/lists/virtual_array.h"
#include "game_folder.h"
#include "objects/object_files/object_file.h"

// Two substitute style sheets that accept one type number each, as the
// exploder and change-area sheets both accept "Exploding".
class CFirstExplodingStyleSheet : public CBrickStyleSheetNormal {
  DECLARE_CLASS_INFO(CFirstExplodingStyleSheet)
 public:
  // Calls CBrickStyleSheet directly, past the rule of CBrickStyleSheetNormal, and ignores its
  // result. The common fields are copied, and the type number alone decides.
  bool InitFromBrickInfo(const CBrickInfo& info) override {
    CBrickStyleSheet::InitFromBrickInfo(info);
    return info.m_BrickType == kBrickInfoExploding;
  }
};
// Inherits the accepting rule unchanged. Its own class info is the one thing that tells the two
// apart in the test of the trying order.
class CSecondExplodingStyleSheet : public CFirstExplodingStyleSheet {
  DECLARE_CLASS_INFO(CSecondExplodingStyleSheet)
};
IMPLEMENT_CLASS_INFO(CFirstExplodingStyleSheet, CBrickStyleSheetNormal, 0.0f)
void CFirstExplodingStyleSheet::DeclareProperties(CClassInfo&) {}
IMPLEMENT_CLASS_INFO(CSecondExplodingStyleSheet, CFirstExplodingStyleSheet, 0.0f)
void CSecondExplodingStyleSheet::DeclareProperties(CClassInfo&) {}

namespace {

class BrickInfoTest : public GameFolderTest {
 protected:
  // Only sounds are loaded. The sequence and generator numbers used in these tests are plain
  // values that are copied and compared, so they need no catalog behind them.
  void SetUp() override {
    GameFolderTest::SetUp();
    Mount();
    // "Pop Brick.wav" is the default of every destroyed sound.
    LoadSounds({"Bump.wav", "Crack.wav"});
  }

  // A brick info of the type with every field set.
  static std::unique_ptr<CBrickInfo> Info(int32_t type) {
    // The numbers differ from field to field, so a value that lands in the wrong place shows up in
    // a check. Callers write *Info(type), which lives only to the end of that statement, so no
    // reference to it may be kept.
    auto made = std::make_unique<CBrickInfo>();
    CBrickInfo& info = *made;
    info.m_BrickType = type;
    info.m_PrimarySequence = 11;
    info.m_Sequence2 = 12;
    info.m_Sequence3 = 13;
    info.m_DestroyedSequence = 14;
    info.m_DestroyedSound = 15;
    info.m_IndestructibleSound = 16;
    info.m_DamagedSound = 17;
    info.m_ScoreValue = 99;
    info.m_BreakParticleGenerator = 18;
    return made;
  }
};

// Each number is tried twice: once through MakeStyleSheetFromBrickInfo, which picks a class, and
// once against each class of the table, which counts how many would accept it. The second pass
// catches a new class that claims a number already taken, even when the order of the table hides
// it.
TEST_F(BrickInfoTest, EveryTypeNumberBecomesTheStyleOfItsClassOrNone) {
  struct Case {
    int32_t type;
    CClassInfo* sheetClass;  // null: no class takes it (yet)
    int accepting = 1;       // the classes of the table that take it
  };
  const Case cases[] = {
      {0, CBrickStyleSheetNormal::SGetClassInfo()},
      {1, CBrickStyleSheetPowerup::SGetClassInfo()},
      {2, CBrickStyleSheetBallDeflector::SGetClassInfo()},
      {3, CBrickStyleSheetNearlyIndestructible::SGetClassInfo()},
      {4, CBrickStyleSheetNHitSide::SGetClassInfo()},
      {5, CBrickStyleSheetNHitSide::SGetClassInfo()},
      {6, CBrickStyleSheetExploder::SGetClassInfo(), 2},  // the change area's too; the exploder is tried first
      {7, CBrickStyleSheetNHitSide::SGetClassInfo()},
      {8, CBrickStyleSheetNHitSide::SGetClassInfo()},
      {9, CBrickStyleSheetNHitSide::SGetClassInfo()},
      {10, CBrickStyleSheetOnOff::SGetClassInfo()},
      {11, CBrickStyleSheetOnOff::SGetClassInfo()},
      {12, nullptr},  // "Detinator": no class ever
      {13, CBrickStyleSheetConcussion::SGetClassInfo()},
      {14, CBrickStyleSheetNudge::SGetClassInfo()},
      {15, CBrickStyleSheetNudge::SGetClassInfo()},
      {16, CBrickStyleSheetNudge::SGetClassInfo()},
      {17, CBrickStyleSheetNudge::SGetClassInfo()},
      {18, CBrickStyleSheetShredder::SGetClassInfo()},
      {19, CBrickStyleSheetTrappedBall::SGetClassInfo()},
      {-1, nullptr},  // a binary file's unknown name
      {20, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The caller owns the sheet that is returned, hence the unique_ptr.
    std::unique_ptr<CBrickStyleSheet> sheet(MakeStyleSheetFromBrickInfo(*Info(c.type)));
    if (!c.sheetClass) {
      // Rows without a class end here, so the count below is made just for numbers that some class
      // takes.
      EXPECT_EQ(sheet, nullptr);
      continue;
    }
    ASSERT_NE(sheet, nullptr);
    // Compares the exact class. A cast would also accept a class derived from the expected one.
    EXPECT_EQ(sheet->GetClassInfo(), c.sheetClass);
    EXPECT_EQ(sheet->m_EditorButtonSequence, 11);
    EXPECT_EQ(sheet->GetPrimarySequence(), 11);
    // The info carries 99, yet the sheet keeps its default of 1.
    EXPECT_EQ(sheet->m_Score, 1) << "the info's score value is not taken";
    // Only the expected classes of the table take each of these numbers.
    int accepting = 0;
    for (CClassInfo* (*getter)() : GetBrickInfoStyleSheetClasses()) {
      std::unique_ptr<CObject> object(getter()->Create());
      // A new object for each class and a new info for each call, so nothing left by one attempt
      // can affect the next. For type 6 the sum reaches 2; for the other rows that get this far it
      // is 1.
      accepting += static_cast<CBrickStyleSheet*>(object.get())->InitFromBrickInfo(*Info(c.type)) ? 1 : 0;
    }
    EXPECT_EQ(accepting, c.accepting);
  }
}

TEST_F(BrickInfoTest, EachClassCopiesItsOwnFields) {
  std::unique_ptr<CBrickStyleSheet> made(MakeStyleSheetFromBrickInfo(*Info(kBrickInfoIndestructible)));
  auto* indestructible = dynamic_cast<CBrickStyleSheetNearlyIndestructible*>(made.get());
  ASSERT_NE(indestructible, nullptr);
  EXPECT_EQ(indestructible->m_DestroyedSequence, 14);
  EXPECT_EQ(indestructible->m_DestroyedSound, 15);
  EXPECT_EQ(indestructible->m_BreakParticleGenerator, 18);
  EXPECT_EQ(indestructible->m_IndestructibleSound, 16);

  // Resetting deletes the earlier sheet, so the pointer cast from it must not be used after this.
  made.reset(MakeStyleSheetFromBrickInfo(*Info(kBrickInfoObstacle)));
  auto* deflector = dynamic_cast<CBrickStyleSheetBallDeflector*>(made.get());
  ASSERT_NE(deflector, nullptr);
  EXPECT_EQ(deflector->m_PrimarySequence, 11);
  EXPECT_EQ(deflector->m_IndestructibleSound, 16);

  // Edges per type number; every accepted info gives two damage images
  // ("Sequence 2", "Sequence 3"), so a "3 Hit" brick breaks at its third
  // hit.
  struct Edges {
    int32_t type;
    int32_t top;
    int32_t bottom;
  };
  // The type numbers of one class differ only in which edge is the hard one. For the "3 Hit" type
  // neither is, and both stay normal.
  const Edges edges[] = {
      {kBrickInfoIndestructibleTop, kNearlyIndestructibleEdge, kNormalEdge},
      {kBrickInfoIndestructibleBottom, kNormalEdge, kNearlyIndestructibleEdge},
      {kBrickInfoThreeHit, kNormalEdge, kNormalEdge},
      {kBrickInfoThreeHitBottom, kNearlyIndestructibleEdge, kNormalEdge},
      {kBrickInfoThreeHitTop, kNormalEdge, kNearlyIndestructibleEdge},
  };
  for (const Edges& e : edges) {
    SCOPED_TRACE(e.type);
    made.reset(MakeStyleSheetFromBrickInfo(*Info(e.type)));
    auto* side = dynamic_cast<CBrickStyleSheetNHitSide*>(made.get());
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->m_Top, e.top);
    EXPECT_EQ(side->m_Bottom, e.bottom);
    // Asserted, because the next two lines index the array. "Sequence 2" (12) must come first and
    // "Sequence 3" (13) second, in the order in which the damage shows.
    ASSERT_EQ(side->m_HitSequenceIndexes.GetCount(), 2u);
    EXPECT_EQ(side->m_HitSequenceIndexes[0], 12);
    EXPECT_EQ(side->m_HitSequenceIndexes[1], 13);
    EXPECT_EQ(side->m_HitSequenceVariationAIndexes.GetCount(), 0u);
    EXPECT_EQ(side->m_DamagedSound, 17);
    EXPECT_EQ(side->m_IndestructibleSound, 16);
    // The one indestructible sound, 16, fills two fields of the sheet, while the damaged sound,
    // 17, goes only to its own.
    EXPECT_EQ(side->m_PartialDamageSound, 16);
    EXPECT_EQ(side->m_DestroyedSequence, 14);
  }

  // Nudges: the offset of one nudge by type number, the indestructible
  // sound as the nudge sound.
  struct Nudge {
    int32_t type;
    int32_t x;
    int32_t y;
  };
  // One nudge is one brick size, as the default grid outline shows: 16 - (-16) = 32 across and 9 -
  // (-9) = 18 down. Y grows downwards, so up is -18.
  const Nudge nudges[] = {{kBrickInfoNudgeUp, 0, -18},
                          {kBrickInfoNudgeDown, 0, 18},
                          {kBrickInfoNudgeLeft, -32, 0},
                          {kBrickInfoNudgeRight, 32, 0}};
  for (const Nudge& n : nudges) {
    SCOPED_TRACE(n.type);
    made.reset(MakeStyleSheetFromBrickInfo(*Info(n.type)));
    auto* nudge = dynamic_cast<CBrickStyleSheetNudge*>(made.get());
    ASSERT_NE(nudge, nullptr);
    EXPECT_EQ(nudge->m_Movement.x, n.x);
    EXPECT_EQ(nudge->m_Movement.y, n.y);
    // The destroyed sound keeps its own number, 15, so the two sounds of a nudge brick stay
    // distinct.
    EXPECT_EQ(nudge->m_NudgeSound, 16);
    EXPECT_EQ(nudge->m_DestroyedSound, 15);
  }

  made.reset(MakeStyleSheetFromBrickInfo(*Info(kBrickInfoBrickShredder)));
  auto* shredder = dynamic_cast<CBrickStyleSheetShredder*>(made.get());
  ASSERT_NE(shredder, nullptr);
  EXPECT_EQ(shredder->m_IndestructibleSound, 16);
  EXPECT_EQ(shredder->m_PrimarySequence, 11);
}

TEST_F(BrickInfoTest, ANumberTwoClassesAcceptGoesToTheFirstTried) {
  // These classes exist only in this test, so they are registered here before sheets are made from
  // them.
  RegisterClassInfo(&CFirstExplodingStyleSheet::SGetClassInfo);
  RegisterClassInfo(&CSecondExplodingStyleSheet::SGetClassInfo);
  // The order of the array is the order of trying. Both substitutes accept the exploding type, so
  // whichever stands first must win.
  CClassInfo* (*const firstThenSecond[])() = {&CBrickStyleSheet::SGetClassInfo,  // abstract: passed over
                                              &CFirstExplodingStyleSheet::SGetClassInfo,
                                              &CSecondExplodingStyleSheet::SGetClassInfo};
  // The same two classes the other way round. Without this case, a fixed preference for the first
  // class would pass unnoticed.
  CClassInfo* (*const secondThenFirst[])() = {&CSecondExplodingStyleSheet::SGetClassInfo,
                                              &CFirstExplodingStyleSheet::SGetClassInfo};
  std::unique_ptr<CBrickStyleSheet> sheet(MakeStyleSheetFromBrickInfo(*Info(kBrickInfoExploding), firstThenSecond));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetClassInfo(), CFirstExplodingStyleSheet::SGetClassInfo());
  sheet.reset(MakeStyleSheetFromBrickInfo(*Info(kBrickInfoExploding), secondThenFirst));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetClassInfo(), CSecondExplodingStyleSheet::SGetClassInfo());
  // Neither substitute takes this type, so the whole array is tried and the result is null.
  sheet.reset(MakeStyleSheetFromBrickInfo(*Info(kBrickInfoDetonator), firstThenSecond));
  EXPECT_EQ(sheet, nullptr);
}

TEST_F(BrickInfoTest, AnUneditedOutlineGivesTheSmallerBrickOutlines) {
  CBrickInfo info;
  // Gives the info its default outline; after that only the type is set, so the outline counts as
  // unedited.
  info.ResetToDefaults();
  info.m_BrickType = kBrickInfoNormal;
  std::unique_ptr<CBrickStyleSheet> sheet(MakeStyleSheetFromBrickInfo(info));
  ASSERT_NE(sheet, nullptr);
  Rect collision, grid;
  sheet->m_CollisionPoly.GetBoundsAt(Vector2F{0, 0}, &collision);
  sheet->m_GridPolygon.GetBoundsAt(Vector2F{0, 0}, &grid);
  // A quarter unit inside the grid outline on each side: 16 - 0.25 = 15.75 and 9 - 0.25 = 8.75.
  const Polygon2D::Point corners[] = {{-15.75f, -8.75f}, {15.75f, -8.75f}, {15.75f, 8.75f}, {-15.75f, 8.75f}};
  ASSERT_EQ(sheet->m_CollisionPoly.GetCount(), 5u);
  // Four corners are compared; the fifth point of the outline is covered by the count alone.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(sheet->m_CollisionPoly.GetPoint(i), corners[i]) << i;
  const Polygon2D::Point gridCorners[] = {{-16, -9}, {16, -9}, {16, 9}, {-16, 9}};
  ASSERT_EQ(sheet->m_GridPolygon.GetCount(), 5u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(sheet->m_GridPolygon.GetPoint(i), gridCorners[i]) << i;
}

TEST_F(BrickInfoTest, TheRecordReadsAndWritesTypesAndSoundsByName) {
  const std::string text =
      "CBrickInfo\r\n{\r\n\tBrick Type=Detinator\r\n\tIndestructible Sound=Bump.wav\r\n"
      "\tDamaged Sound=Crack.wav\r\n}\r\n";
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  auto* info = dynamic_cast<CBrickInfo*>(object.get());
  ASSERT_NE(info, nullptr);
  // The saved name is spelled "Detinator", and files are matched by that spelling, so the list
  // must keep it.
  EXPECT_EQ(info->m_BrickType, kBrickInfoDetonator);
  // Sounds are compared by looking the name up again, so the test does not rely on a fixed place
  // in the sound list.
  EXPECT_EQ(info->m_IndestructibleSound, GetSoundList().SoundReFinding("Bump.wav"));
  EXPECT_EQ(info->m_DamagedSound, GetSoundList().SoundReFinding("Crack.wav"));
  // The text names no destroyed sound, score or second sequence, so from here on the checks see
  // defaults.
  EXPECT_EQ(info->m_DestroyedSound, GetSoundList().SoundReFinding("Pop Brick.wav"));
  EXPECT_EQ(info->m_ScoreValue, 3);
  EXPECT_EQ(info->m_Sequence2, 0);
  EXPECT_EQ(info->m_CollisionPolygon.GetCount(), 5u);

  // Every row of the type list is written by its name and read back.
  CStaticTableArray& types = GetBrickInfoTypeList();
  // The rows are numbered 0 to 19, which is why 20 is the first number past the end in the table
  // of the first test.
  ASSERT_EQ(types.GetCount(), 20u);
  EXPECT_STREQ(types.GetItemName(12), "Detinator");
  EXPECT_STREQ(types.GetItemName(10), "Off/On");
  for (int32_t type = 0; type < kBrickInfoTypeCount; ++type) {
    // The same record is reused with just its type changed, so the two sounds read above make the
    // trip each time as well.
    info->m_BrickType = type;
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> written = info->WriteTextToMemory(&size);
    const std::string saved(reinterpret_cast<const char*>(written.get()), size);
    std::unique_ptr<CObject> again(CreateObjectFromText(written.get(), size));
    auto* copy = dynamic_cast<CBrickInfo*>(again.get());
    ASSERT_NE(copy, nullptr) << saved;
    EXPECT_EQ(copy->m_BrickType, type) << saved;
    // IsEqual goes beyond the type and compares the records as a whole; the saved text is printed
    // if they differ.
    EXPECT_TRUE(copy->IsEqual(*info)) << saved;
  }
}

}  // namespace
