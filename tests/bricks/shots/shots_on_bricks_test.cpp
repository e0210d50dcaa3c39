// Shots against real bricks: the big gun's blast with its delayed ring of
// neighbours, and the count of stinger missiles a brick keeps as a dynamic
// property of every brick class, released when the brick dies.
#include <gtest/gtest.h>

#include "bricks/brick_classes.h"
#include "game/collision/polygon2d.h"
#include "game/shots/gun_shots.h"
#include "game/shots/stinger_missile.h"
#include "objects/classes/class_info.h"
#include "objects/objects_context.h"
#include "objects/properties/numeric_properties.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

const char kSheet[] = "CBaseTestStyleSheet\r\n{\r\n\tScore=50\r\n}\r\n";

class ShotsOnBricksTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetUpStyles({{"Plain", kSheet}});
  }
  // A shot of the class fired on a plain sprite at the point.
  template <class T>
  T* Fire(Vector2F at) {
    auto* sprite = new CSprite;
    sprite->SetPosition(at);
    auto* shot = new T;
    shot->Fire(sprite);
    return shot;
  }
};

TEST_F(ShotsOnBricksTest, ABigGunMissileDestroysTheBrickAndItsNeighboursATickLater) {
  // Sprites stand at position + (34, 23); the blast of power 1.1 reaches
  // 44 across and 26.4 down around the struck brick.
  CBaseTestBrick* struck = AddBrick({200, 200});
  CBaseTestBrick* near = AddBrick({244, 200});
  CBaseTestBrick* below = AddBrick({200, 226});
  CBaseTestBrick* far = AddBrick({245, 200});
  CBaseTestBrick* hard = AddBrick({160, 200});
  hard->indestructible = true;

  auto* missile = Fire<CShotBigGunMissile>({234, 240});
  missile->HitBrick(struck);
  EXPECT_TRUE(struck->IsDestroyed());
  EXPECT_TRUE(missile->GetSprite()->IsDead());
  for (CBaseTestBrick* brick : {near, below}) {
    EXPECT_FALSE(brick->IsDestroyed());
    EXPECT_EQ(brick->m_DestroyCountdown, 1u);  // 0.01 s is one tick
  }
  EXPECT_EQ(far->m_DestroyCountdown, 0u);
  EXPECT_EQ(hard->m_DestroyCountdown, 0u);

  for (CBaseTestBrick* brick : {near, below, far, hard}) brick->Update(brick->GetSprite(), 0);
  EXPECT_TRUE(near->IsDestroyed());
  EXPECT_TRUE(below->IsDestroyed());
  EXPECT_FALSE(far->IsDestroyed());
  EXPECT_FALSE(hard->IsDestroyed());
}

// The count's descriptor belongs to the object model it was made in: the
// brick classes' registration enters one, once, on the records of every
// fresh model (a new objects context), whose drop takes it along.
TEST_F(ShotsOnBricksTest, EveryObjectModelEntersItsOwnCountOnceOnTheBrickRecords) {
  for (int model = 0; model < 2; ++model) {
    SCOPED_TRACE(model);
    CObjectsContext objects;
    RegisterBricksClasses();
    RegisterBricksClasses();
    CIntProperty* count = TargetedByCountProperty();
    EXPECT_EQ(AllDynamicProperties().Find("Targeted By Count"), count);
    CPropertyList* entered = CBrickBase::SGetClassInfo()->GetPropertyList();
    int times = 0;
    for (uint32_t i = 0; i < entered->GetCount(); ++i) times += entered->GetAt(i) == count ? 1 : 0;
    EXPECT_EQ(times, 1);
    EXPECT_TRUE(CBaseTestBrick::SGetClassInfo()->GetPropertyList()->Contains(count));
  }
}

TEST_F(ShotsOnBricksTest, EveryBrickClassKeepsTheCountOfMissilesChasingIt) {
  for (CClassInfo* info : {CBrickBase::SGetClassInfo(), CBaseTestBrick::SGetClassInfo()})
    EXPECT_TRUE(info->GetPropertyList()->Contains(TargetedByCountProperty())) << info->GetName();

  CBaseTestBrick* brick = AddBrick({200, 200});
  Polygon2D outline;
  const Polygon2D::Point points[] = {{-16, -9}, {16, -9}, {16, 9}, {-16, 9}, {-16, -9}};
  outline.SetPoints(points, 5);
  brick->SetCollisionPolygon(outline);
  EXPECT_EQ(GetTargetedByCount(brick), 0);

  auto* first = Fire<CShotStingerMissile>({234, 500});
  auto* second = Fire<CShotStingerMissile>({234, 500});
  first->GetSprite()->Move();
  second->GetSprite()->Move();
  EXPECT_EQ(first->GetTarget(), brick->GetSprite());
  EXPECT_EQ(second->GetTarget(), nullptr);  // the only brick is taken
  EXPECT_EQ(GetTargetedByCount(brick), 1);

  // A ball destroys the brick; once its list deletes it the missile's
  // target is gone and the count with the brick.
  CTestHitter hitter;
  EXPECT_TRUE(brick->OnHit(&hitter, Vector2F{0, 1}));
  m_Playfield->m_BrickList.UpdateAll();
  EXPECT_TRUE(m_Playfield->m_BrickList.IsEmpty());
  EXPECT_EQ(first->GetTarget(), nullptr);
  m_Playfield->m_ShotList.DeleteAll();  // releasing nothing
}

}  // namespace
}  // namespace bricktest
