// Power-ups: the effect of every member class on the ship, the balls, the
// lives and the bricks, in a round in play and in a won round; the common
// part (name, call, score, sound, floating name, tutorial) and its silent
// form; falling and loss below the field; the icon; the class records and
// prototypes read from data; the bomb.
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/playfield/game_content.h"
#include "bricks/simple/brick_normal.h"
#include "game/ball_plugins/extras/bomb_ball.h"
#include "game/game_catalogs.h"
#include "game/powerups/power_up_bomb.h"
#include "game/powerups/power_up_equipment.h"
#include "game/powerups/power_up_text.h"
#include "game/powerups/power_ups.h"
#include "graphics/frame/frame.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "tests/game/powerups/power_up_fixtures.h"

namespace poweruptest {
namespace {

// ---------------------------------------------------------------------------
// What the effects change, in one comparable record.

struct World {
  // A reset ship stands at step 2 and the starting world at 3, which leaves room for a visible
  // change both up and down.
  int32_t sizeStep = 0;
  bool catchOn = false;
  bool holdsBall = false;
  bool shipVisible = true;
  std::string accessory;  // class name; empty for none
  // Index of the charging power-up in the catalog; -1 when the ship carries no charger.
  int32_t bombCharger = -1;
  uint32_t balls = 0;
  uint32_t smallBalls = 0;
  // Each plug-in ends with ";" and each ball with "|", so the string shows which ball holds what
  // and in which order. The starting world reads "|CPowerUpTestSpike;|": nothing on the first
  // ball, a spike on the second.
  std::string plugIns;  // class names of every ball's plug-ins
  // Taken from the head of the ball list alone; the speed of the other balls is not compared.
  float firstBaseSpeed = 0.0f;
  uint32_t lives = 0;
  uint32_t bricks = 0;

  // The speed is a product of floats and gets a tolerance; everything else has to match exactly.
  bool operator==(const World& o) const {
    return sizeStep == o.sizeStep && catchOn == o.catchOn && holdsBall == o.holdsBall && shipVisible == o.shipVisible &&
           accessory == o.accessory && bombCharger == o.bombCharger && balls == o.balls && smallBalls == o.smallBalls &&
           plugIns == o.plugIns && std::abs(firstBaseSpeed - o.firstBaseSpeed) < 1e-4f && lives == o.lives &&
           bricks == o.bricks;
  }
};

// Lets a failed comparison print both worlds in words, where the test library would otherwise show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const World& w) {
  return out << "{size " << w.sizeStep << ", catch " << w.catchOn << ", holds " << w.holdsBall << ", visible "
             << w.shipVisible << ", accessory '" << w.accessory << "', charger " << w.bombCharger << ", balls "
             << w.balls << " (" << w.smallBalls << " small), plug-ins '" << w.plugIns << "', speed " << w.firstBaseSpeed
             << ", lives " << w.lives << ", bricks " << w.bricks << "}";
}

// BuildWorld sets a known start, a test applies an effect, and Observe reads the result back into
// a record. A whole record is compared, so an effect that also changes something it should leave
// alone fails as well.
class PowerUpEffectTest : public PowerUpFixture {
 protected:
  // The world every case starts from: the ship one size step up, holding
  // the second of two balls, carrying a gun and the charger of catalog item
  // 5; the first ball moving up, the second small with a spike plug-in;
  // 2 lives; no bricks.
  void BuildWorld() {
    // A test may call this many times, so the sprites of the previous case go first. The ship
    // pointers are stale from here until MakeShip sets them anew.
    m_Playfield.DeleteAllSprites();
    MakeShip();
    // From step 2 to 3, so that both shrinking and the return to the normal ship have something to
    // undo.
    m_Ship->ExpandShield();
    m_Ship->SetBombCharger(5);
    auto* gun = new CPowerUpTestGun();
    m_Ship->SetAccessory(gun);
    gun->AttachToShip(m_ShipSprite);
    AddBall({200.0f, 300.0f}, {0.0f, -5.0f});
    CBallAI* held = AddBall({320.0f, 540.0f}, {0.0f, 0.0f}, true);
    held->AddPlugIn(new CPowerUpTestSpike());
    m_Ship->Catch(m_ShipSprite, held->GetSprite(), true);
    m_Playfield.m_Lives = 2;
    // A case may have left the round won, and the next one must start in a round in play.
    m_Playfield.m_RoundWon = 0;
  }

  World Observe() const {
    World w;
    w.sizeStep = m_Ship->GetSizeStep();
    w.catchOn = m_Ship->IsCatchOn();
    w.holdsBall = m_Ship->GetHeldBall() != nullptr;
    w.shipVisible = m_ShipSprite->HasFlags(CSprite::kVisible);
    if (CShipAccessory* accessory = m_Ship->GetAccessory()) w.accessory = accessory->GetClassInfo()->GetName();
    w.bombCharger = m_Ship->GetBombCharger();
    for (CSprite* sprite = m_Playfield.m_BallList.GetHead(); sprite; sprite = sprite->m_Next) {
      // The cast is not checked, so every sprite in the ball list must carry a ball behaviour when
      // this runs; a bare sprite would crash the test.
      auto* ball = dynamic_cast<CBallAI*>(sprite->GetAI());
      ++w.balls;
      if (ball->m_Small) ++w.smallBalls;
      if (w.balls == 1) w.firstBaseSpeed = ball->m_BaseSpeed;
      for (uint32_t i = 0; i < ball->GetPlugInCount(); ++i)
        w.plugIns += std::string(ball->GetPlugIn(i)->GetClassInfo()->GetName()) + ";";
      w.plugIns += "|";
    }
    w.lives = m_Playfield.m_Lives;
    w.bricks = m_Playfield.m_BrickList.Count();
    return w;
  }
};

// One row of the effect tables. The object that make returns belongs to the caller, who passes it
// to a sprite through Drop; expect edits a copy of the starting record, so it names only the
// fields that change.
struct MemberCase {
  const char* name;
  std::function<CPowerUpBase*()> make;
  // The world after the catch, from the starting world.
  std::function<void(World&)> expect;
  // Whether the change also happens in a won round.
  bool alsoWhenWon;
};

// Runs each row twice, in a round in play and in a won round, through the same call a real catch
// uses. A row whose effect ends with the round has to leave the won world exactly as it was.
TEST_F(PowerUpEffectTest, EveryMemberClassChangesItsPartOfTheWorldAndTheWonRoundRule) {
  // The bomb ball's charger is looked up in the catalog, so an item must exist for the ship to
  // carry one. The catalog starts empty, which makes this index differ from the 5 that BuildWorld
  // sets, and the change can be seen.
  const int32_t bombBallItem =
      CatalogItemOfClass::Add(GetPowerUpList(), "Bomb Ball", CPowerUpBombBall::SGetClassInfo());
  ASSERT_GE(bombBallItem, 0);
  // The speed the first ball starts with; the slow and fast rows expect 0.74 and 1.35 times this
  // value.
  const float speed = CBallAI::kBaseSpeeds[0];
  const std::vector<MemberCase> cases = {
      {"slow", [] { return new CPowerUpSlow(); }, [&](World& w) { w.firstBaseSpeed = speed * 0.74f; }, true},
      {"fast", [] { return new CPowerUpFast(); }, [&](World& w) { w.firstBaseSpeed = speed * 1.35f; }, true},
      // The first ball splits into three; a won round splits nothing (the
      // ball's own rule).
      {"split", [] { return new CPowerUpSplitBall(); },
       [](World& w) {
         // Only the free first ball splits: it becomes three and the held ball stays one, so 2
         // balls become 4. The two new ones join at the end of the list, without plug-ins and not
         // small, so the count of small balls remains 1.
         w.balls = 4;
         w.plugIns = "|CPowerUpTestSpike;|||";
       },
       false},
      {"extra ball", [] { return new CPowerUpExtraBall(); }, [](World& w) { w.lives = 3; }, true},
      {"shrink", [] { return new CPowerUpShrinkPaddle(); }, [](World& w) { w.sizeStep = 2; }, true},
      {"expand", [] { return new CPowerUpExpandPaddle(); }, [](World& w) { w.sizeStep = 4; }, true},
      {"catcher", [] { return new CPowerUpBallCatcher(); }, [](World& w) { w.catchOn = true; }, true},
      {"normal ship", [] { return new CPowerUpNormalShip(); },
       [](World& w) {
         // One step down from the starting 3, which is the size of a freshly reset ship.
         w.sizeStep = 2;
         w.holdsBall = false;
         w.accessory.clear();  // the charger stays
       },
       false},
      {"normal ball", [] { return new CPowerUpNormalBall(); },
       [](World& w) {
         // Two balls, both without plug-ins: the spike goes as well as the small size.
         w.smallBalls = 0;
         w.plugIns = "||";
       },
       false},
      {"small ball", [] { return new CPowerUpSmallBall(); }, [](World& w) { w.smallBalls = 2; }, false},
      {"big gun", [] { return new CPowerUpBigGun(); }, [](World&) {}, true},
      {"plug-in",
       [] {
         auto* p = new CPowerUpAddPlugInToBall();
         // The power-up holds this object as a prototype, and the balls receive clones of it. On
         // the second ball the bomb comes after the spike, because the two classes live side by
         // side.
         p->m_PlugIn.Reset(new CPowerUpTestBomb());
         return p;
       },
       [](World& w) { w.plugIns = "CPowerUpTestBomb;|CPowerUpTestSpike;CPowerUpTestBomb;|"; }, false},
      {"no plug-in", [] { return new CPowerUpAddPlugInToBall(); }, [](World&) {}, true},
      {"accessory",
       [] {
         auto* p = new CPowerUpAddAccessoryToShip();
         // The launcher derives from the gun the ship already carries, yet it is a class of its
         // own and therefore replaces the gun.
         p->m_Accessory.Reset(new CPowerUpTestLauncher());
         return p;
       },
       [](World& w) { w.accessory = "CPowerUpTestLauncher"; }, true},
      {"no accessory", [] { return new CPowerUpAddAccessoryToShip(); }, [](World&) {}, true},
      {"splitter gun",
       [] {
         auto* p = new CPowerUpGunBallSplitter();
         p->m_Gun.Reset(new CPowerUpTestSplitterGun());
         return p;
       },
       [](World& w) { w.accessory = "CPowerUpTestSplitterGun"; }, true},
      {"bomb ball",
       [] {
         auto* p = new CPowerUpBombBall();
         p->m_PlugIn.Reset(new CBallPlugInBombBall());
         return p;
       },
       [&](World& w) {
         // Two effects in one: each ball gets the bomb plug-in, and the ship's charger changes
         // from 5 to the item added above. Neither happens in a won round.
         w.plugIns = "CBallPlugInBombBall;|CPowerUpTestSpike;CBallPlugInBombBall;|";
         w.bombCharger = bombBallItem;
       },
       false},
      {"safety bumper",
       [] {
         auto* p = new CPowerUpSaftyBumper();
         p->m_BrickToSpawn = 3;
         return p;
       },
       [](World& w) { w.bricks = 1; }, false},
      {"safety bumper with a style that is gone",
       [] {
         auto* p = new CPowerUpSaftyBumper();
         // No style has this index, so no brick appears and nothing else in the world changes, but
         // the catch still uses up the power-up.
         p->m_BrickToSpawn = -1;
         return p;
       },
       [](World&) {}, true},
      // The bomb is suffered, not collected: the ship hides and lets go.
      {"bomb", [] { return new CPowerUpBomb(); },
       [](World& w) {
         w.shipVisible = false;
         w.holdsBall = false;
       },
       true},
  };

  for (const MemberCase& c : cases) {
    for (const bool won : {false, true}) {
      // Built anew for each run, since the one before changed the ship, the balls or the lives.
      BuildWorld();
      const World before = Observe();
      // Set after the first record is taken. The flag is not part of the record, so it cannot show
      // up as a difference itself.
      m_Playfield.m_RoundWon = won ? 1 : 0;
      CLayeredSprite* sprite = Drop(c.make(), {300.0f, 500.0f});
      static_cast<CPowerUpBase*>(sprite->GetAI())->OnCollectedByShip(m_Playfield, m_ShipSprite);
      World expected = before;
      // When the effect ends with the round, the expected record stays equal to the one taken
      // before the catch.
      if (!won || c.alsoWhenWon) c.expect(expected);
      EXPECT_EQ(Observe(), expected) << c.name << (won ? " in a won round" : "");
      // A catch uses the power-up up even when its effect is refused. The killed sprite still sits
      // in its list, which is why it can be asked here.
      EXPECT_TRUE(sprite->IsDead()) << c.name;
    }
  }
}

// A second playfield, already won and without lives, is made the current one during the catch. An
// effect that asked for the current playfield would be refused or would change the wrong one; both
// are checked. The last field of each row is not read here.
TEST_F(PowerUpEffectTest, ACatchChangesThePlayfieldWhoseShipCaughtItNotTheCurrentOne) {
  const float speed = CBallAI::kBaseSpeeds[0];
  const std::vector<MemberCase> cases = {
      {"slow", [] { return new CPowerUpSlow(); }, [&](World& w) { w.firstBaseSpeed = speed * 0.74f; }, true},
      {"extra ball", [] { return new CPowerUpExtraBall(); }, [](World& w) { w.lives = 3; }, true},
      {"small ball", [] { return new CPowerUpSmallBall(); }, [](World& w) { w.smallBalls = 2; }, true},
      {"safety bumper",
       [] {
         auto* p = new CPowerUpSaftyBumper();
         p->m_BrickToSpawn = 3;
         return p;
       },
       [](World& w) { w.bricks = 1; }, true},
  };
  for (const MemberCase& c : cases) {
    BuildWorld();
    const World before = Observe();
    CPlayfield other;
    other.m_RoundWon = 1;  // would refuse the effects that end with the round
    CPlayfield::SetInstance(&other);
    CLayeredSprite* sprite = Drop(c.make(), {300.0f, 500.0f});
    static_cast<CPowerUpBase*>(sprite->GetAI())->OnCollectedByShip(m_Playfield, m_ShipSprite);
    // Switched back before the record is read, and before the other playfield goes out of scope at
    // the end of this pass; the current instance would otherwise point at a destroyed object.
    CPlayfield::SetInstance(&m_Playfield);
    World expected = before;
    c.expect(expected);
    EXPECT_EQ(Observe(), expected) << c.name;
    EXPECT_EQ(other.m_Lives, 0u) << c.name;
    EXPECT_TRUE(other.m_BrickList.IsEmpty()) << c.name;
  }
}

// The limit lies between the two speeds tried: a ball at 25 keeps its speed, one at 24 is slowed.
// The animation restarts in either case, because it does not depend on a ball having changed.
TEST_F(PowerUpEffectTest, SpeedPowerUpsRestartTheSpeedAnimationAndSpareFastBalls) {
  BuildWorld();
  CBallAI* fast = dynamic_cast<CBallAI*>(m_Playfield.m_BallList.GetHead()->GetAI());
  // Only the base speed is raised; the velocity stays at (0, -5) from BuildWorld, so the two can
  // be checked apart.
  fast->m_BaseSpeed = 25.0f;
  CPowerUpSlow slow;
  // The values are the ship's sprite, whether the effect is silent, and the playfield to change.
  // No falling sprite is needed, so the power-up can live on the stack.
  slow.ApplyEffect({m_ShipSprite, true, &m_Playfield});
  EXPECT_EQ(m_Shell.speedAnimations, 1);  // even when silent
  EXPECT_FLOAT_EQ(fast->m_BaseSpeed, 25.0f);
  EXPECT_FLOAT_EQ(fast->GetSprite()->m_Velocity.y, -5.0f);
  fast->m_BaseSpeed = 24.0f;
  slow.ApplyEffect({m_ShipSprite, true, &m_Playfield});
  // Base speed and velocity shrink by the same factor: 24 becomes 17.76 and -5 becomes -3.7.
  // Changing only one of them would leave the ball moving at a speed that does not match its base.
  EXPECT_FLOAT_EQ(fast->m_BaseSpeed, 24.0f * 0.74f);
  EXPECT_FLOAT_EQ(fast->GetSprite()->m_Velocity.y, -5.0f * 0.74f);
}

TEST_F(PowerUpEffectTest, BallsGetClonesNeverThePrototypeAndFreeBallsNothing) {
  BuildWorld();
  // A free ball beside the ball list.
  auto* freeSprite = new CLayeredSprite();
  auto* freeBall = new CBallAI();
  freeBall->Init(freeSprite, nullptr, true);
  // Marks the ball as free, and it goes into the separate list of free balls. The effect walks
  // only the ball list, so this one must end without a plug-in.
  freeBall->m_Free = 1;
  m_Playfield.m_FreeBallList.Add(freeSprite);

  CPowerUpAddPlugInToBall powerUp;
  auto* prototype = new CPowerUpTestBomb();
  // Differs from the default of 1, so a newly made plug-in could not pass for a clone.
  prototype->m_Strength = 7;
  powerUp.m_PlugIn.Reset(prototype);
  powerUp.ApplyEffect({m_ShipSprite, false, &m_Playfield});
  std::vector<CBallPlugIn*> seen;
  for (CSprite* s = m_Playfield.m_BallList.GetHead(); s; s = s->m_Next) {
    auto* ball = dynamic_cast<CBallAI*>(s->GetAI());
    auto* bomb = static_cast<CPowerUpTestBomb*>(ball->FindPlugIn(CPowerUpTestBomb::SGetClassInfo()));
    ASSERT_NE(bomb, nullptr);
    EXPECT_NE(bomb, prototype);
    EXPECT_EQ(bomb->m_Strength, 7);
    seen.push_back(bomb);
  }
  ASSERT_EQ(seen.size(), 2u);
  // One clone per ball: a shared plug-in would have two owners and would be charged and deleted
  // for both.
  EXPECT_NE(seen[0], seen[1]);
  // The prototype never joined a ball, so the same power-up can be applied again.
  EXPECT_EQ(prototype->GetOwner(), nullptr);
  EXPECT_EQ(freeBall->GetPlugInCount(), 0u);
}

// Follows one ship through a chain of guns: the same class rearms, a subclass replaces, a splitter
// gun replaces that, and a second splitter rearms. Each step relies on the gun the previous one
// left, so the order matters.
TEST_F(PowerUpEffectTest, TheSameAccessoryRearmsAndAnotherReplaces) {
  BuildWorld();
  CPowerUpAddAccessoryToShip same;
  same.m_Accessory.Reset(new CPowerUpTestGun());
  // The gun from BuildWorld, remembered so that the checks can tell a rearm from a replacement of
  // the same class.
  auto* current = static_cast<CPowerUpTestGun*>(m_Ship->GetAccessory());
  same.ApplyEffect({m_ShipSprite, false, &m_Playfield});
  EXPECT_EQ(m_Ship->GetAccessory(), current);
  EXPECT_EQ(current->rearms, 1);
  // Still zero, so the old gun was kept and no clone was made and thrown away, since that would
  // have counted too.
  EXPECT_EQ(CPowerUpTestGun::s_Deleted, 0);

  // A subclass is another accessory for this power-up: the old gun goes.
  CPowerUpAddAccessoryToShip other;
  auto* prototype = new CPowerUpTestGunMk2();
  prototype->m_Barrels = 3;
  other.m_Accessory.Reset(prototype);
  other.ApplyEffect({m_ShipSprite, false, &m_Playfield});
  auto* replaced = static_cast<CPowerUpTestGun*>(m_Ship->GetAccessory());
  // The ship carries a clone with the saved three barrels. The prototype stays with the power-up
  // and is never attached.
  EXPECT_NE(replaced, prototype);
  EXPECT_EQ(replaced->GetClassInfo(), CPowerUpTestGunMk2::SGetClassInfo());
  EXPECT_EQ(replaced->m_Barrels, 3);
  EXPECT_EQ(replaced->attaches, 1);
  EXPECT_EQ(replaced->GetShip(), m_ShipSprite);
  // The first gun is deleted when the new one takes its place. The count is kept in the base
  // class's destructor, so guns of the subclasses are included.
  EXPECT_EQ(CPowerUpTestGun::s_Deleted, 1);
  EXPECT_EQ(prototype->attaches, 0);

  // The splitter power-up replaces any gun that is no ball-splitter gun,
  // and rearms one of that kind, subclasses included.
  CPowerUpGunBallSplitter splitter;
  splitter.m_Gun.Reset(new CPowerUpTestSplitterGun());
  splitter.ApplyEffect({m_ShipSprite, false, &m_Playfield});
  auto* splitterGun = dynamic_cast<CPowerUpTestSplitterGun*>(m_Ship->GetAccessory());
  ASSERT_NE(splitterGun, nullptr);
  EXPECT_NE(splitterGun, splitter.m_Gun.Get());
  EXPECT_EQ(splitterGun->attaches, 1);
  // The second deletion is the Mk2 gun; splitter guns do not take part in this count.
  EXPECT_EQ(CPowerUpTestGun::s_Deleted, 2);
  splitter.ApplyEffect({m_ShipSprite, false, &m_Playfield});
  EXPECT_EQ(m_Ship->GetAccessory(), splitterGun);
  EXPECT_EQ(splitterGun->rearms, 1);

  CPowerUpGunBallSplitter plain;
  // The prototype is the base class while the ship carries a subclass of it. This power-up accepts
  // that as the same kind and rearms a second time, where the plain accessory power-up would have
  // replaced the gun.
  plain.m_Gun.Reset(new CAccessoryGunBallSplitter());
  plain.ApplyEffect({m_ShipSprite, false, &m_Playfield});
  EXPECT_EQ(m_Ship->GetAccessory(), splitterGun);
  EXPECT_EQ(splitterGun->rearms, 2);
}

TEST_F(PowerUpEffectTest, TheBombBallChargerRechargesTouchingBallsAndDescribesItsLook) {
  BuildWorld();
  CPowerUpBombBall powerUp;
  powerUp.m_PlugIn.Reset(new CBallPlugInBombBall());
  powerUp.m_OverlayPosition = {3, -7};
  powerUp.m_ChargingLines = 6;
  powerUp.m_ChargingLength = 80.0f;
  powerUp.ApplyEffect({m_ShipSprite, false, &m_Playfield});
  // No "Bomb Ball" item in the catalog: the ship carries no charger.
  EXPECT_EQ(m_Ship->GetBombCharger(), -1);

  auto* ball = dynamic_cast<CBallAI*>(m_Playfield.m_BallList.GetHead()->GetAI());
  auto* bomb = static_cast<CBallPlugInBombBall*>(ball->FindPlugIn(CBallPlugInBombBall::SGetClassInfo()));
  ASSERT_NE(bomb, nullptr);
  // Clears only the first ball's bomb, so the next call has something to recharge.
  bomb->m_Charged = 0;  // as after a detonation
  powerUp.RechargeBall(*ball);
  EXPECT_TRUE(bomb->IsCharged());
  // A ball without a bomb is left alone.
  CBallAI plain;
  powerUp.RechargeBall(plain);

  // The look is made up of the power-up's own values. No overlay sequence was set, so that pointer
  // is null, and whoever draws the charger has to expect this.
  const ShipChargerLook look = powerUp.GetChargerLook();
  EXPECT_EQ(look.overlay, nullptr);
  EXPECT_FLOAT_EQ(look.overlayPosition.x, 3.0f);
  EXPECT_FLOAT_EQ(look.overlayPosition.y, -7.0f);
  EXPECT_EQ(look.lines, 6);
  EXPECT_FLOAT_EQ(look.length, 80.0f);
}

// The position follows from the ship at (320, 560): the brick starts 45 below it at 605 and ends
// at 595, 35 below. A different ship position in the fixture moves these numbers.
TEST_F(PowerUpEffectTest, TheSafetyBumperSettlesBelowTheShip) {
  BuildWorld();
  CPowerUpSaftyBumper bumper;
  bumper.m_BrickToSpawn = 0;
  bumper.ApplyEffect({m_ShipSprite, true, &m_Playfield});
  CSprite* brick = m_Playfield.m_BrickList.GetHead();
  ASSERT_NE(brick, nullptr);
  EXPECT_NE(dynamic_cast<CBrickNormal*>(brick->GetAI()), nullptr) << "a brick of the style's class";
  EXPECT_FLOAT_EQ(brick->m_Position.x, 318.0f);
  EXPECT_FLOAT_EQ(brick->m_Position.y, 595.0f) << "placed at 605 and settled 10 up";

  // A won round gets no brick.
  m_Playfield.m_RoundWon = 1;
  bumper.ApplyEffect({m_ShipSprite, true, &m_Playfield});
  EXPECT_EQ(m_Playfield.m_BrickList.Count(), 1u);
}

// ---------------------------------------------------------------------------
// The common part

class PowerUpCommonTest : public PowerUpFixture {
 protected:
  // Widening is used because its effect is easy to read from the size step. The caller owns the
  // result: Drop passes it to a sprite, while a test without a drop must delete it. The sound
  // index is valid only after SetUp has loaded the sounds.
  CPowerUpExpandPaddle* NewExpand() {
    auto* powerUp = new CPowerUpExpandPaddle();
    powerUp->m_Name.translation = CString("Wider");
    powerUp->m_ActivationSound = SoundIndex("Activation.wav");
    powerUp->m_Tutorial = 3;
    return powerUp;
  }
  // The floating texts of the foreground list.
  std::vector<CPrintPowerUpTextAI*> Texts() {
    // Picks the texts out by their behaviour, since explosions share the same list. The pointers
    // are borrowed and end with the list's sprites.
    std::vector<CPrintPowerUpTextAI*> texts;
    for (CSprite* s = m_Playfield.m_ForegroundList.GetHead(); s; s = s->m_Next)
      if (auto* text = dynamic_cast<CPrintPowerUpTextAI*>(s->GetAI())) texts.push_back(text);
    return texts;
  }
};

// Checks the whole audible and visible part of a catch at once. The order of the lines matters:
// the name, the call, then the score.
TEST_F(PowerUpCommonTest, ACatchAnnouncesScoresSoundsFloatsTheNameAndShowsTheTutorial) {
  MakeShip();
  CLayeredSprite* sprite = Drop(NewExpand(), {200.0f, 300.5f});
  static_cast<CPowerUpBase*>(sprite->GetAI())->OnCollectedByShip(m_Playfield, m_ShipSprite);

  EXPECT_EQ(Lines(), (std::vector<std::string>{"Wider", "Power Up", "100 Points"}));
  EXPECT_FLOAT_EQ(m_Display.GetTimeLeft(), 4.0f);
  EXPECT_EQ(m_Shell.game.pointsScored, 100);
  EXPECT_EQ(Uses("Activation.wav"), 1u);
  // The general score sound is not heard, because the power-up brings a sound of its own.
  EXPECT_EQ(Uses("Score.wav"), 0u);
  ASSERT_EQ(m_Shell.tutorials.size(), 1u);
  EXPECT_EQ(m_Shell.tutorials[0], std::make_pair(3, false));
  // A freshly reset ship is at step 2, so one widening gives 3.
  EXPECT_EQ(m_Ship->GetSizeStep(), 3);
  EXPECT_TRUE(sprite->IsDead());
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_STREQ(texts[0]->m_Text.GetText(), "Wider");
  CSprite* textSprite = m_Playfield.m_ForegroundList.GetHead();
  EXPECT_FLOAT_EQ(textSprite->m_Position.y, 300.5f);
  // The exact position keeps the half pixel while the whole-pixel one drops it, so both must have
  // been set when the text was made.
  EXPECT_EQ(textSprite->m_IntPosition.y, 300);
}

TEST_F(PowerUpCommonTest, ANonScoringRoundShowsNoTutorialButEverythingElse) {
  MakeShip();
  // Turns the round into a non-scoring one; the assertion after it guards against testing an
  // ordinary round by mistake.
  m_Playfield.SelectRound(0, true);
  ASSERT_TRUE(m_Playfield.IsNonScoringRound());
  CLayeredSprite* sprite = Drop(NewExpand(), {200.0f, 300.0f});
  static_cast<CPowerUpBase*>(sprite->GetAI())->OnCollectedByShip(m_Playfield, m_ShipSprite);
  EXPECT_TRUE(m_Shell.tutorials.empty());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Wider", "Power Up", "100 Points"}));
  EXPECT_EQ(Uses("Activation.wav"), 1u);
  EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(PowerUpCommonTest, SilentAndQuietApplicationsAndOneWithoutASprite) {
  MakeShip();
  // Never dropped, so no sprite owns it and the test has to delete it. The same object is applied
  // three times below.
  std::unique_ptr<CPowerUpExpandPaddle> powerUp(NewExpand());

  // The round's automatic power-ups: the effect alone.
  powerUp->ApplyEffect({m_ShipSprite, true, &m_Playfield});
  EXPECT_EQ(m_Ship->GetSizeStep(), 3);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(m_Shell.game.pointsScored, 0);
  EXPECT_EQ(Uses("Activation.wav"), 0u);
  EXPECT_TRUE(Texts().empty());

  // Applied from a menu (no sprite): the name rises from the ship.
  powerUp->ApplyEffect({m_ShipSprite, false, &m_Playfield});
  ASSERT_EQ(Texts().size(), 1u);
  // The ship's own x, since there is no falling sprite to take the place from.
  EXPECT_FLOAT_EQ(m_Playfield.m_ForegroundList.GetHead()->m_Position.x, 320.0f);

  // Without the call: no "Power Up" and no floating name.
  m_Playfield.m_ForegroundList.DeleteAll();
  powerUp->m_CallInHud = 0;
  powerUp->m_CollectionScore = 50;
  powerUp->ApplyEffect({m_ShipSprite, false, &m_Playfield});
  // The score line is missing too, though the 50 points are still added.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Wider"}));
  // 100 from the application before plus 50 from this one; the silent one added nothing.
  EXPECT_EQ(m_Shell.game.pointsScored, 150);
  EXPECT_TRUE(Texts().empty());
  // Three applications from step 2 would reach 5, but the size stops at 4.
  EXPECT_EQ(m_Ship->GetSizeStep(), 4);
}

// With no ball to split, the power-up plays the score sound in place of its own and still gives
// its points. Once a ball exists, it plays its own sound and the one for multiplying.
TEST_F(PowerUpCommonTest, SplitWithAnEmptyBallListPlaysTheScoreSound) {
  MakeShip();
  CPowerUpSplitBall split;
  split.m_ActivationSound = SoundIndex("Activation.wav");
  split.ApplyEffect({m_ShipSprite, false, &m_Playfield});
  EXPECT_EQ(Uses("Score.wav"), 1u);
  EXPECT_EQ(Uses("Activation.wav"), 0u);
  EXPECT_EQ(Uses("Multiply 8.wav"), 0u);
  EXPECT_EQ(m_Shell.game.pointsScored, 100);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 0u);

  AddBall({200.0f, 300.0f}, {1.0f, -4.0f});
  // The number counts the original ball: one ball becomes five, not six.
  split.m_NewBallCount = 5;
  split.ApplyEffect({m_ShipSprite, false, &m_Playfield});
  // The counts run on from the first half, so a 1 here means that the score sound was not played
  // again.
  EXPECT_EQ(Uses("Score.wav"), 1u);
  EXPECT_EQ(Uses("Activation.wav"), 1u);
  EXPECT_EQ(Uses("Multiply 8.wav"), 1u);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 5u);
}

// ---------------------------------------------------------------------------
// Falling

using PowerUpBehaviourTest = PowerUpFixture;

TEST_F(PowerUpBehaviourTest, APowerUpFallsAtItsDropSpeedLoopsItsImageAndIsLostBelow600) {
  auto* powerUp = new CPowerUpBase();
  // The sequence has to be in the list before its index is looked up in the next line.
  playfieldtest::TestSequence("PF Spark");
  powerUp->m_PrimarySequence = GetSequenceList().VirtualArray_Find("PF Spark");
  CLayeredSprite* sprite = Drop(powerUp, {100.0f, 590.5f});
  EXPECT_EQ(powerUp->GetSprite(), sprite);
  EXPECT_EQ(sprite->GetAI(), powerUp);
  // Drop speeds are pixels per second and velocities pixels per tick, at 60 ticks a second. With a
  // damping of 1, nothing slows the fall.
  EXPECT_FLOAT_EQ(sprite->m_Velocity.y, 100.0f / 60.0f);
  EXPECT_FLOAT_EQ(sprite->m_Damping, 1.0f);
  ASSERT_EQ(sprite->GetLayerCount(), 1u);

  // "PF Spark": 4 frames at 60 per second, a quarter of the sequence a
  // tick, looping (exactly the end shows the last frame once more).
  std::vector<int32_t> frames;
  int ticks = 0;
  float yAtLoss = 0.0f;
  while (!sprite->IsDead() && ticks < 100) {
    // Read before the move, so that after the loop it holds the position at which the last update
    // found the power-up too low.
    yAtLoss = sprite->m_Position.y;
    sprite->Move();
    frames.push_back(sprite->GetLayer(0)->cursor.GetFrameIndex());
    ++ticks;
  }
  ASSERT_TRUE(sprite->IsDead());
  // Lost at the first update that finds it below 600: six moves of
  // 1.667 px take it from 590.5 to 600.5, and the seventh update sees it.
  EXPECT_NEAR(yAtLoss, 600.5f, 1e-3f);
  EXPECT_EQ(ticks, 7);
  // Recorded after each move, so the list begins with frame 1 and not 0. The seventh entry belongs
  // to the update that ends the fall and is left out.
  EXPECT_EQ(std::vector<int32_t>(frames.begin(), frames.begin() + 6), (std::vector<int32_t>{1, 2, 3, 3, 1, 2}));

  // The default speed with a different drop speed.
  auto* slow = new CPowerUpBase();
  slow->m_DropSpeed = 30.0f;
  CLayeredSprite* other = Drop(slow, {100.0f, 100.0f});
  other->Move();
  EXPECT_FLOAT_EQ(other->m_Position.y, 100.5f);
}

TEST_F(PowerUpBehaviourTest, EveryPowerUpComesDownWhateverItsDropSpeed) {
  // A speed that would leave the power-up hanging (or rising) for ever
  // falls at the default; a crawl is held to the minimum.
  const struct {
    // The value as the data file gives it, including ones that would never bring the power-up
    // down.
    float dropSpeed;
    // The speed it really falls at: 2.5 is raised to 10, while zero, negative zero, negative and
    // not-a-number values fall back to 100.
    float fallSpeed;
  } cases[] = {{100.0f, 100.0f}, {30.0f, 30.0f}, {10.0f, 10.0f},      {2.5f, 10.0f},
               {0.0f, 100.0f},   {-0.0f, 100.0f}, {-250.0f, 100.0f}, {std::nanf(""), 100.0f}};
  for (const auto& c : cases) {
    auto* powerUp = new CPowerUpBase();
    powerUp->m_DropSpeed = c.dropSpeed;
    CLayeredSprite* sprite = Drop(powerUp, {100.0f, 100.0f});
    EXPECT_FLOAT_EQ(sprite->m_Velocity.y, c.fallSpeed / 60.0f) << c.dropSpeed;
    // Not-a-number is unequal even to itself, so the check for the kept value could never pass for
    // it.
    if (!std::isnan(c.dropSpeed)) {
      EXPECT_EQ(powerUp->m_DropSpeed, c.dropSpeed) << "the saved value is kept";
    }
    int ticks = 0;
    // The slowest fall is 10 / 60 of a pixel a tick, so the 500 pixels down to 600 take about 3000
    // ticks. The limit leaves room above that and still ends a power-up that hangs.
    while (!sprite->IsDead() && ticks < 4000) {
      sprite->Move();
      ++ticks;
    }
    EXPECT_TRUE(sprite->IsDead()) << c.dropSpeed;
  }
}

TEST_F(PowerUpBehaviourTest, TheIconIsTheImageOfThePrimarySequence) {
  CFrame target;
  target.Create(40, 40, 16);
  target.FillBytes(0);
  CPowerUpBase powerUp;
  powerUp.m_PrimarySequence = 0;  // "PF None": no frame, nothing drawn
  powerUp.DrawIcon(20, 20, target);
  const auto pixel = [&](int32_t x, int32_t y) {
    // The row offsets count 16-bit pixels while the pixel pointer counts bytes, hence the doubling
    // before the cast.
    return reinterpret_cast<const uint16_t*>(target.GetPixels() + target.GetRowOffsets()[y] * 2)[x];
  };
  EXPECT_EQ(pixel(20, 20), 0);
  playfieldtest::TestSequence("PF Ball");
  powerUp.m_PrimarySequence = GetSequenceList().VirtualArray_Find("PF Ball");
  powerUp.DrawIcon(20, 20, target);
  EXPECT_EQ(pixel(20, 20), 0xFFFF);  // the white ball centred on the point
  // Ten pixels off the centre in both directions lies outside the ball, so the icon did not fill
  // the frame.
  EXPECT_EQ(pixel(30, 30), 0);
}

TEST_F(PowerUpBehaviourTest, SavedPropertiesInOrderWithTheirDefaults) {
  // The properties of the parent class come first. Counting from here keeps the test right when
  // the parent gains one.
  const uint32_t base = CSpriteAI::SGetClassInfo()->GetCount();
  CClassInfo* info = CPowerUpBase::SGetClassInfo();
  const char* names[] = {"Name",
                         "Description",
                         "Is A Level Breaker",
                         "Force Feedback Effect Name",
                         "Primary Sequence",
                         "Activation Sound",
                         "Call a Power-up in HUD",
                         "Tutorial",
                         "Karma Type",
                         "Collection Score",
                         "Drop Speed",
                         "Occurrence Frequency Weighting"};
  ASSERT_EQ(info->GetCount(), base + 12);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_STREQ(info->GetProperty(base + i)->GetName(), names[i]);
  const char* bombBall[] = {"Ball Plug-In",          "Charger Overlay For Ship", "Ship Overlay Position",
                            "Charging Effect Color", "Charging Effect Lines",    "Charging Effect Length"};
  CClassInfo* bb = CPowerUpBombBall::SGetClassInfo();
  // The 12 common properties plus 6 of its own, which follow the common ones in the list.
  ASSERT_EQ(bb->GetCount(), base + 18);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_STREQ(bb->GetProperty(base + 12 + i)->GetName(), bombBall[i]);

  CPowerUpBase powerUp;
  // Fills the fields from the defaults in the class record, so the checks below cover those and
  // not only the constructor's values.
  powerUp.ResetToDefaults();
  EXPECT_STREQ(powerUp.m_ForceFeedbackEffectName.GetText(), "PowerUp");
  EXPECT_EQ(powerUp.m_CallInHud, 1);
  EXPECT_EQ(powerUp.GetKarmaType(), CPowerUpBase::kNeutralKarma);
  EXPECT_EQ(powerUp.m_CollectionScore, 100);
  EXPECT_FLOAT_EQ(powerUp.m_DropSpeed, 100.0f);
  EXPECT_EQ(powerUp.m_OccurrenceWeighting, 10);
  EXPECT_STREQ(GetPowerUpKarmaList().GetItemName(2), "Bad Effect");

  CPowerUpBomb bomb;
  bomb.ResetToDefaults();
  EXPECT_EQ(bomb.m_DestroyedScore, 1000);
}

TEST_F(PowerUpBehaviourTest, ThePlugInAndAccessoryAreReadAsWhateverClassTheDataNames) {
  // The value after the equals sign names the class of the nested object, and the braces after it
  // hold that object's own properties.
  const char* text =
      "CPowerUpAddPlugInToBall\n{\n\tKarma Type=Good Effect\n\tPlug-In to add to balls=CPowerUpTestBomb\n\t{\n"
      "\t\tStrength=9\n\t}\n}\n";
  std::unique_ptr<CObject> object(CreateObjectFromText(text, static_cast<uint32_t>(std::strlen(text))));
  auto* powerUp = dynamic_cast<CPowerUpAddPlugInToBall*>(object.get());
  ASSERT_NE(powerUp, nullptr);
  EXPECT_EQ(powerUp->GetKarmaType(), CPowerUpBase::kGoodKarma);
  auto* plugIn = dynamic_cast<CPowerUpTestBomb*>(powerUp->m_PlugIn.Get());
  ASSERT_NE(plugIn, nullptr);
  EXPECT_EQ(plugIn->m_Strength, 9);

  // The clone that falls carries its own copy of the prototype.
  std::unique_ptr<CObject> clone(powerUp->Clone());
  // Cloning goes down into the prototype: another object with the same strength of 9. If the two
  // shared it, deleting a falling power-up would take the catalog's prototype along.
  auto* copy = static_cast<CPowerUpAddPlugInToBall*>(clone.get());
  ASSERT_NE(copy->m_PlugIn.Get(), nullptr);
  EXPECT_NE(copy->m_PlugIn.Get(), plugIn);
  EXPECT_EQ(static_cast<CPowerUpTestBomb*>(copy->m_PlugIn.Get())->m_Strength, 9);
}

TEST_F(PowerUpBehaviourTest, TheGamesActorsAnswerLevelBreakersFallingItemsAndStartTheFall) {
  CGameActors actors;
  // Item 0 never drops: the catalog's "none".
  ASSERT_EQ(CatalogItemOfClass::Add(GetPowerUpList(), "!None", CPowerUpBase::SGetClassInfo()), 0);
  // Two items of one class, told apart further down only by their saved values.
  const int32_t extra = CatalogItemOfClass::Add(GetPowerUpList(), "Extra Ball", CPowerUpExtraBall::SGetClassInfo());
  const int32_t other = CatalogItemOfClass::Add(GetPowerUpList(), "Other Ball", CPowerUpExtraBall::SGetClassInfo());
  ASSERT_GE(extra, 0);
  ASSERT_GE(other, 0);
  // Gives the second item values of its own; without a difference, a falling extra ball would
  // count as both items.
  GetPowerUpList().GetItem(other)->m_CollectionScore = 5;
  GetPowerUpList().GetItem(other)->m_IsALevelBreaker = 1;
  EXPECT_FALSE(actors.IsLevelBreaker(*GetPowerUpList().GetItem(extra)));
  EXPECT_TRUE(actors.IsLevelBreaker(*GetPowerUpList().GetItem(other)));

  EXPECT_FALSE(actors.IsPowerUpFalling(m_Playfield, extra));
  // Through the playfield's own drop, with these actors behind it.
  m_Playfield.SetActors(&actors);
  // Serves only as the place to drop from and never joins a list.
  CLayeredSprite at;
  at.SetPosition({100.0f, 50.0f});
  CLayeredSprite* sprite = m_Playfield.SpawnPowerUp(at, extra, false, nullptr);
  ASSERT_NE(sprite, nullptr);
  auto* falling = dynamic_cast<CPowerUpExtraBall*>(sprite->GetAI());
  ASSERT_NE(falling, nullptr);
  EXPECT_EQ(falling->GetSprite(), sprite);
  EXPECT_FLOAT_EQ(sprite->m_Velocity.y, 100.0f / 60.0f);
  EXPECT_TRUE(actors.IsPowerUpFalling(m_Playfield, extra));
  // A falling clone has no catalog index of its own, so its class alone cannot tell which item it
  // came from.
  EXPECT_FALSE(actors.IsPowerUpFalling(m_Playfield, other));  // same class, other values
  sprite->Kill();
  // A killed power-up no longer counts as falling, even before its list removes it.
  EXPECT_FALSE(actors.IsPowerUpFalling(m_Playfield, extra));
  // An index beyond the catalog is answered with no and is not an error.
  EXPECT_FALSE(actors.IsPowerUpFalling(m_Playfield, 999));
  // The local actors end with this test, before TearDown runs, so the playfield must go back to
  // the fixture's own.
  m_Playfield.SetActors(&m_Actors);
}

// ---------------------------------------------------------------------------
// The bomb

class PowerUpBombTest : public PowerUpFixture {
 protected:
  // Each event gets a sound of its own, so the use counts can tell dropping, defusing and
  // exploding apart. The test must create "PF Puff" beforehand, since only its index is stored
  // here.
  CPowerUpBomb* NewBomb() {
    auto* bomb = new CPowerUpBomb();
    bomb->m_Name.translation = CString("Bomb");
    bomb->m_ActivationSound = SoundIndex("Activation.wav");
    bomb->m_DroppedSoundIndex = SoundIndex("Dropped.wav");
    bomb->m_DestroyedSound = SoundIndex("Defused.wav");
    bomb->m_DestroyedText.translation = CString("Defused!");
    bomb->m_ShipExplodeSequence = GetSequenceList().VirtualArray_Find("PF Puff");
    return bomb;
  }
};

TEST_F(PowerUpBombTest, ABallDefusesTheBombOnlyAfterItsFirst12Ticks) {
  playfieldtest::TestSequence("PF Puff");
  CPowerUpBomb* bomb = NewBomb();
  CLayeredSprite* sprite = Drop(bomb, {300.0f, 100.0f});
  // The bomb takes a copy of its sound when it starts to fall and holds it for as long as it
  // lives.
  EXPECT_EQ(CopiesOut("Dropped.wav"), 1);
  ASSERT_NE(bomb->GetDroppedSoundCopy(), nullptr);
  EXPECT_TRUE(bomb->GetDroppedSoundCopy()->IsPlaying());

  for (int tick = 0; tick < 12; ++tick) {
    sprite->Move();
    // Comes after the move, so the hit sees the age of the current tick. Ages 1 to 12 refuse it,
    // and the one at 13 below defuses the bomb. No ball is needed for this.
    bomb->OnHitByBall(m_Playfield, nullptr);
    ASSERT_FALSE(sprite->IsDead()) << "tick " << tick + 1;
  }
  EXPECT_EQ(bomb->GetAge(), 12u);
  EXPECT_EQ(m_Shell.game.pointsScored, 0);
  EXPECT_EQ(Uses("Defused.wav"), 0u);

  sprite->Move();
  bomb->OnHitByBall(m_Playfield, nullptr);
  EXPECT_TRUE(sprite->IsDead());
  // Defusing shows its own text and score in place of the name and the collection score. The
  // number is grouped by thousands.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Defused!", "1,000 Points"}));
  EXPECT_EQ(m_Shell.game.pointsScored, 1000);
  EXPECT_EQ(Uses("Defused.wav"), 1u);

  // Deleting the bomb hands its sound copy back.
  m_Playfield.m_PowerUpList.DeleteAll();
  EXPECT_EQ(CopiesOut("Dropped.wav"), 0);
}

TEST_F(PowerUpBombTest, TheBombReachingTheShipHidesItAndLetsTheBallGo) {
  playfieldtest::TestSequence("PF Puff");
  MakeShip();
  // The ball stands still when caught, so any vertical speed later must come from the release.
  CBallAI* held = AddBall({320.0f, 540.0f}, {0.0f, 0.0f});
  m_Ship->Catch(m_ShipSprite, held->GetSprite(), true);
  CLayeredSprite* sprite = Drop(NewBomb(), {320.0f, 540.0f});
  static_cast<CPowerUpBase*>(sprite->GetAI())->OnCollectedByShip(m_Playfield, m_ShipSprite);

  EXPECT_TRUE(sprite->IsDead());
  EXPECT_FALSE(m_ShipSprite->HasFlags(CSprite::kVisible));
  EXPECT_EQ(m_Ship->GetHeldBall(), nullptr);
  EXPECT_NE(held->GetSprite()->m_Velocity.y, 0.0f);
  // The bomb's collection score, not the 1000 for defusing it: reaching the ship counts as a
  // catch.
  EXPECT_EQ(m_Shell.game.pointsScored, 100);
  EXPECT_EQ(Uses("Activation.wav"), 1u);
  // The floating name and the explosion at the ship.
  uint32_t effects = 0, texts = 0;
  // Whatever is not a floating text is taken for the explosion, so another effect added to this
  // list would break the count.
  for (CSprite* s = m_Playfield.m_ForegroundList.GetHead(); s; s = s->m_Next) {
    if (dynamic_cast<CPrintPowerUpTextAI*>(s->GetAI())) {
      ++texts;
    } else {
      ++effects;
      EXPECT_FLOAT_EQ(s->m_Position.x, 320.0f);
      // The ship's height, not the 540 where the bomb was, which shows whose position the
      // explosion takes.
      EXPECT_FLOAT_EQ(s->m_Position.y, 560.0f);
    }
  }
  EXPECT_EQ(texts, 1u);
  EXPECT_EQ(effects, 1u);
  // A hidden ship takes part in no overlap test.
  EXPECT_FALSE(held->GetSprite()->OverlapsPixels(*m_ShipSprite));
}

}  // namespace
}  // namespace poweruptest
