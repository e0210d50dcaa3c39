// The Switch (its answer to "Triggered", its sounds against hits, its one
// animation per trigger) and the Teleporter (entrances, exits and groups,
// the hitter's offset and velocity, the main menu's random exit).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "bricks/special/brick_switch_teleporter.h"
#include "foundation/messages/message.h"
#include "foundation/system/random.h"
#include "game/ball/ball_ai.h"
#include "graphics/standalone_frame.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

std::string Teleporter(const char* type, const char* group) {
  return std::string("CBrickStyleSheetTeleporter\r\n{\r\n\tType=") + type + "\r\n\tTeleporter Group Name=" + group +
         "\r\n\tPrimary Sequence=Idle\r\n\tActivated Sequence=Flash\r\n\tTeleport Sound=Zap.wav\r\n}\r\n";
}

// Styles, sorted by item name.
enum Style : int32_t { kSwitch, kBlueIn, kBlueOut, kBlueOutCaps, kRedOut, kGreenIn, kPlain };

// A shot: a hitter with a body and no ball behaviour.
class CShotHitter : public CTestHitter {
 public:
  CSprite* GetSprite() override { return &sprite; }
  CLayeredSprite sprite;
};

class SwitchTeleporterTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetSequenceLoadRoute(&OneFrameSequence);
    for (const char* name : {"!None", "Idle", "Flip", "Flash"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    for (const char* name : {"Switch.wav", "Hard.wav", "Zap.wav"}) Data(std::string("Sounds/") + name, "not decoded");
    SetUpStyles({
        {"A Switch",
         "CBrickStyleSheetSwitch\r\n{\r\n\tIdle Sequence=Idle\r\n\tSwitching Sequence=Flip\r\n"
         "\tSwitching Sound=Switch.wav\r\n\tIndestructible Sound=Hard.wav\r\n}\r\n"},
        {"B BlueIn", Teleporter("Entrance", "Blue")},
        {"C BlueOut", Teleporter("Exit", "Blue")},
        {"D BlueOutCaps", Teleporter("Exit", "bLUE")},
        {"E RedOut", Teleporter("Exit", "Red")},
        {"F GreenIn", Teleporter("Entrance", "Green")},
        {"G Plain", "CBaseTestStyleSheet\r\n{\r\n}\r\n"},
    });
  }
  void TearDown() override {
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }
  template <class T>
  T* Add(int32_t style, Vector2F position) {
    auto* brick = new T();
    AddToPlayfield(brick, position, style);
    return brick;
  }
  static CSequence* Sequence(const char* name) {
    return GetSequenceList().GetItem(GetSequenceList().VirtualArray_Find(name));
  }
  static CSequence* Showing(CBrickBase* brick) {
    return static_cast<CLayeredSprite*>(brick->GetSprite())->GetLayer(0)->cursor.GetSequence();
  }
};

// ---------------------------------------------------------------------------
// Switch

TEST_F(SwitchTeleporterTest, ATriggerSwitchesTheSwitchInsteadOfReachingItsPlugIns) {
  auto* brick = Add<CBrickSwitch>(kSwitch, {200.0f, 200.0f});
  auto* journal = new CJournalPlugIn();
  brick->GetPlugIns().AddPlugIn(journal);
  brick->GetPlugIns().SetOwner(brick);
  EXPECT_EQ(Showing(brick), Sequence("Idle"));

  CMessage triggered(GetTriggeredMessageType());
  brick->SendMessageToPlugIns(triggered);
  EXPECT_TRUE(brick->IsSwitching());
  EXPECT_EQ(Showing(brick), Sequence("Flip"));
  EXPECT_EQ(SoundUses("Switch.wav"), 1u);
  EXPECT_TRUE(Journal().empty()) << "the switch takes the trigger itself";

  // A trigger during the switching goes on to the plug-ins, and starts
  // nothing.
  brick->SendMessageToPlugIns(triggered);
  EXPECT_EQ(Journal(), std::vector<std::string>{"plug-in message"});
  EXPECT_EQ(SoundUses("Switch.wav"), 1u);

  // The switching runs once, then the idle sequence loops again.
  for (int tick = 0; tick < 10000 && brick->IsSwitching(); ++tick) brick->Animate();
  EXPECT_FALSE(brick->IsSwitching());
  EXPECT_EQ(Showing(brick), Sequence("Idle"));
  brick->SendMessageToPlugIns(triggered);
  EXPECT_EQ(SoundUses("Switch.wav"), 2u) << "a new trigger switches again";
}

TEST_F(SwitchTeleporterTest, AHitThatFiredTheTriggerPlaysNoIndestructibleSound) {
  auto* brick = Add<CBrickSwitch>(kSwitch, {200.0f, 200.0f});
  CTestHitter ball;
  // A trigger plug-in hears of the hit first and sends "Triggered".
  CMessage triggered(GetTriggeredMessageType());
  brick->SendMessageToPlugIns(triggered);
  EXPECT_FALSE(brick->OnHit(&ball, {0.0f, 1.0f}));
  EXPECT_EQ(SoundUses("Hard.wav"), 0u);
  EXPECT_EQ(SoundUses("Switch.wav"), 1u);
  // A hit within the trigger's retrigger time.
  EXPECT_FALSE(brick->OnHit(&ball, {0.0f, 1.0f}));
  EXPECT_EQ(SoundUses("Hard.wav"), 1u);
  EXPECT_FALSE(brick->IsDestroyed());

  // Nothing removes a switch; a brick shoved into it hard is destroyed.
  EXPECT_FALSE(brick->Destroy(CBrickDestroyInfo{}));
  EXPECT_FALSE(brick->DestroyWithBlast(1.0f, 0.0f));
  EXPECT_TRUE(brick->IsIndestructible());
  CBaseTestBrick* mover = AddBrick({150.0f, 200.0f}, kPlain);
  brick->OnPushed(mover, {5.0f, 0.0f}, false);
  EXPECT_FALSE(mover->IsDestroyed()) << "a soft push does nothing";
  brick->OnPushed(mover, {5.0f, 0.0f}, true);
  EXPECT_TRUE(mover->IsDestroyed());
}

// ---------------------------------------------------------------------------
// Teleporter

TEST_F(SwitchTeleporterTest, AnEntranceSendsTheHitterToAnExitKeepingItsOffsetAndVelocity) {
  auto* entrance = Add<CBrickTeleporter>(kBlueIn, {100.0f, 300.0f});
  auto* exit = Add<CBrickTeleporter>(kBlueOut, {400.0f, 100.0f});
  Add<CBrickTeleporter>(kRedOut, {500.0f, 500.0f});  // another group
  CShotHitter shot;
  // 5 pixels left of the entrance's centre, moving up and to the right.
  shot.sprite.SetPosition(entrance->GetSprite()->m_Position - Vector2F{5.0f, 0.0f});
  shot.sprite.m_Velocity = {1.5f, -3.0f};

  EXPECT_FALSE(entrance->OnHit(&shot, {0.0f, 1.0f}));
  const Vector2F expected = exit->GetSprite()->m_Position - Vector2F{5.0f, 0.0f};
  EXPECT_EQ(shot.sprite.m_Position, expected);
  EXPECT_EQ(shot.sprite.m_IntPosition.x, 429);  // 400 + 34 - 5
  EXPECT_EQ(shot.sprite.m_IntPosition.y, 123);
  EXPECT_EQ(shot.sprite.m_Velocity, (Vector2F{1.5f, -3.0f}));
  EXPECT_EQ(SoundUses("Zap.wav"), 1u);
  EXPECT_TRUE(exit->IsActivated());
  EXPECT_EQ(Showing(exit), Sequence("Flash"));
  EXPECT_FALSE(entrance->IsDestroyed());

  // The exit's flash runs once, then it shows its primary sequence again.
  for (int tick = 0; tick < 10000 && exit->IsActivated(); ++tick) exit->Animate();
  EXPECT_FALSE(exit->IsActivated());
  EXPECT_EQ(Showing(exit), Sequence("Idle"));

  // An exit that is hit does nothing.
  const Vector2F before = shot.sprite.m_Position;
  EXPECT_FALSE(exit->OnHit(&shot, {0.0f, 1.0f}));
  EXPECT_EQ(shot.sprite.m_Position, before);
  EXPECT_EQ(SoundUses("Zap.wav"), 1u);
}

TEST_F(SwitchTeleporterTest, ABallKeepsItsOffsetAndPassesTeleporters) {
  auto* entrance = Add<CBrickTeleporter>(kBlueIn, {100.0f, 300.0f});
  auto* exit = Add<CBrickTeleporter>(kBlueOut, {400.0f, 100.0f});
  auto* sprite = new CLayeredSprite();
  sprite->SetPosition(entrance->GetSprite()->m_Position + Vector2F{0.0f, 6.0f});
  sprite->m_Velocity = {0.0f, -4.0f};
  auto* ball = new CBallAI();
  ball->Init(sprite, nullptr, false);
  m_Playfield->m_BallList.Add(sprite);
  EXPECT_TRUE(entrance->CanBallPassThrough(*ball));
  EXPECT_FALSE(entrance->CountsForCompletion());
  EXPECT_FALSE(entrance->TakesPartInPushing());

  entrance->OnHit(ball, {0.0f, 1.0f});
  EXPECT_EQ(sprite->m_Position, (exit->GetSprite()->m_Position + Vector2F{0.0f, 6.0f}));
  // Its speed is the ball's own, apart from the bounce rule's small changes.
  const float speed =
      std::sqrt(sprite->m_Velocity.x * sprite->m_Velocity.x + sprite->m_Velocity.y * sprite->m_Velocity.y);
  EXPECT_NEAR(speed, 4.0f, 0.1f);
  EXPECT_LT(sprite->m_Velocity.y, 0.0f) << "still moving up";
}

TEST_F(SwitchTeleporterTest, GroupsIgnoreLetterCaseAndAnEntranceWithoutExitsLetsTheHitterPass) {
  auto* entrance = Add<CBrickTeleporter>(kBlueIn, {100.0f, 300.0f});
  auto* lower = Add<CBrickTeleporter>(kBlueOut, {400.0f, 100.0f});
  auto* caps = Add<CBrickTeleporter>(kBlueOutCaps, {200.0f, 100.0f});
  auto* red = Add<CBrickTeleporter>(kRedOut, {500.0f, 500.0f});
  CShotHitter shot;
  std::set<CBrickTeleporter*> reached;
  RandomGeneratorB() = CRandom(77);
  for (int i = 0; i < 40; ++i) {
    shot.sprite.SetPosition(entrance->GetSprite()->m_Position);
    entrance->OnHit(&shot, {0.0f, 1.0f});
    for (CBrickTeleporter* exit : {lower, caps, red})
      if (shot.sprite.m_Position == exit->GetSprite()->m_Position) reached.insert(exit);
  }
  EXPECT_EQ(reached, (std::set<CBrickTeleporter*>{lower, caps})) << "both exits of the group, at random";

  // The green group has no exit: the hitter goes on unchanged, silently.
  auto* green = Add<CBrickTeleporter>(kGreenIn, {300.0f, 300.0f});
  const uint32_t zaps = SoundUses("Zap.wav");
  shot.sprite.SetPosition(green->GetSprite()->m_Position);
  shot.sprite.m_Velocity = {0.0f, 2.0f};
  EXPECT_FALSE(green->OnHit(&shot, {0.0f, 1.0f}));
  EXPECT_EQ(shot.sprite.m_Position, green->GetSprite()->m_Position);
  EXPECT_EQ(shot.sprite.m_Velocity, (Vector2F{0.0f, 2.0f}));
  EXPECT_EQ(SoundUses("Zap.wav"), zaps);

  // The main menu's exit is any exit of any group.
  std::set<CBrickTeleporter*> picked;
  for (int i = 0; i < 60; ++i) picked.insert(PickRandomExitTeleporter());
  EXPECT_EQ(picked, (std::set<CBrickTeleporter*>{lower, caps, red}));
}

TEST_F(SwitchTeleporterTest, NoExitMeansNoPickForTheMenu) {
  Add<CBrickTeleporter>(kBlueIn, {100.0f, 300.0f});
  EXPECT_EQ(PickRandomExitTeleporter(), nullptr);
}

}  // namespace
}  // namespace bricktest
