// The ball plug-ins on real balls: which may stay together, a small ball's
// damage, the element image and trail, the elements' hits on bricks (fire
// blasts, rail destroys, acid leaves its dissolve), the rail ball's way
// through bricks, the converter's free balls, the bomb's charge and blast,
// the laser sight's line and the starfish hand-out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bricks/plugins/brick_plug_acid.h"
#include "foundation/messages/message.h"
#include "game/ball/ball_ai.h"
#include "game/ball_plugins/elements/ball_laser.h"
#include "game/ball_plugins/elements/element_plug_ins.h"
#include "game/ball_plugins/extras/bomb_ball.h"
#include "game/ball_plugins/extras/converter_ball.h"
#include "game/ball_plugins/extras/laser_sight.h"
#include "game/ball_plugins/extras/starfish_ball.h"
#include "game/particles/particle_generator.h"
#include "game/ship/ship_ai.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/compound/array_properties.h"
#include "tests/bricks/base/fake_brick.h"
#include "tests/game/playfield/playfield_fixtures.h"
#include "tests/graphics/support/call_log_frame.h"

namespace plugintest {

using bricktest::CFakeBrick;
using playfieldtest::PlayfieldTest;
using playfieldtest::TestSequence;

// Radians in one degree, pi / 180; 45.0f * kDegree comes to about 0.7854.
constexpr float kDegree = 0.017453292f;

// The acid a brick carries, or null.
CBrickPlugAcid* AcidOf(CBrickBase& brick) {
  // Other plug-ins on the brick fail the dynamic_cast and are skipped, so the first acid in list
  // order is returned.
  CBrickPlugInSimultaneous& plugIns = brick.GetPlugIns();
  for (uint32_t i = 0; i < plugIns.GetChildCount(); ++i)
    if (auto* acid = dynamic_cast<CBrickPlugAcid*>(plugIns.GetChild(i))) return acid;
  return nullptr;
}

// Shared setup for the plug-in tests. Balls and bricks go into the real playfield's lists, and
// most tests then call a single method of the ball or plug-in directly rather than running the
// whole playfield. What changes afterwards in the lists, or in a substitute brick's records,
// therefore comes from that one call.
class PlugInTest : public PlayfieldTest {
 protected:

  // The velocity is in pixels per tick. The null handed to Init means there are no prototypes to
  // clone, so the ball starts without plug-ins and a test adds its own. The sprite goes into the
  // playfield's ball list, and the tests clear that list instead of deleting balls themselves.
  // RememberPosition has to follow SetPosition, so that the remembered position is the starting
  // one.
  CBallAI* AddBall(Vector2F position, Vector2F velocity, bool small = false) {
    auto* sprite = new CLayeredSprite();
    sprite->SetPosition(position);
    sprite->RememberPosition();
    sprite->m_Velocity = velocity;
    auto* ball = new CBallAI();
    ball->Init(sprite, nullptr, small);
    m_Playfield.m_BallList.Add(sprite);
    return ball;
  }

  // A substitute brick showing "PF Brick" at the position that a normal hit
  // destroys unless told otherwise.
  CFakeBrick* AddBrick(Vector2F position, int32_t hitResponse = kHitDestroy) {
    // The sprite is in the playfield's brick list before the substitute brick is attached, so code
    // that searches the list, such as a blast, finds it. The response only decides what a normal
    // hit does; an element that destroys the brick outright goes past it.
    CLayeredSprite* sprite = Place(m_Playfield.m_BrickList, "PF Brick", position);
    CFakeBrick* brick = bricktest::AttachFakeBrick(sprite);
    brick->hitResponse = hitResponse;
    return brick;
  }

  // TestSequence is called for its effect on the list, and its result is dropped. The index is
  // looked up afterwards because the plug-ins store sequences as indices, not pointers.
  static int32_t SequenceIndex(const char* name) {
    TestSequence(name);
    return GetSequenceList().VirtualArray_Find(name);
  }

  // The names of the plug-in classes the ball carries, in order.
  static std::vector<std::string> Classes(const CBallAI& ball) {
    // The names keep the ball's own plug-in order, so a comparison also shows where a replaced
    // plug-in's successor was put.
    std::vector<std::string> names;
    for (uint32_t i = 0; i < ball.GetPlugInCount(); ++i) names.push_back(ball.GetPlugIn(i)->GetClassInfo()->GetName());
    return names;
  }

  // A one-particle generator of the catalog flying along the burst's angle
  // at one pixel per tick.
  static int32_t OneSparkGenerator(const char* name) {
    // An entry is added only when its name is missing, so repeated calls with one name set up the
    // same entry again and return the same index.
    auto& catalog = GetParticleGeneratorList();
    if (catalog.VirtualArray_Find("PG none") < 0) catalog.AddNewItem(CString("PG none"));  // index 0: unset
    if (catalog.VirtualArray_Find(name) < 0) catalog.AddNewItem(CString(name));
    const int32_t index = catalog.VirtualArray_Find(name);
    CParticleGeneratorInfo& generator = *catalog.GetItem(index);
    generator.m_Particles = 1;
    // Given per second: at 60 ticks a second, 60 pixels come to one pixel per tick.
    generator.m_Velocity = 60.0f;
    // No spread, so the particle's direction is the burst's own and a test can judge it exactly.
    generator.m_ConeAngle = 0.0f;
    auto* types =
        static_cast<CObjectArrayProperty*>(CParticleGeneratorInfo::SGetClassInfo()->FindProperty("Particle Types"));
    // The particle type array is sized through its property before element 0 is written below;
    // until then the test can't count on that element being there.
    types->SetCount(&generator, 1);
    generator.m_ParticleTypes[0].m_Sequence = SequenceIndex("PF Spark");
    generator.m_ParticleTypes[0].m_Weight = 1;
    return index;
  }

  // The length of any vector; the tests use it for distances and line segments as well as
  // velocities.
  static float Speed(Vector2F v) { return std::sqrt(v.x * v.x + v.y * v.y); }
};

// ---------------------------------------------------------------------------
// Class records and data

TEST_F(PlugInTest, EachPlugInClassIsRegisteredWithItsPropertiesInSavedOrder) {
  // The order of the properties is compared as well as their names, so moving or renaming one in a
  // class record fails here. A class derived from CBallPlugInType1 lists the eight shared element
  // properties first and its own after them: the acid ball is expected to have 8 + 3 = 11.
  const std::vector<std::string> element = {"Bounce Sound",
                                            "Small Bounce Sound",
                                            "Overlay Sequence",
                                            "Primary Sequence",
                                            "Small Primary Sequence",
                                            "Particle Generator",
                                            "Additional Particle Generator",
                                            "Small Particle Generator"};
  // Takes its argument by value and copies the shared list, so each case gets its own full list
  // and the shared one stays as it is for the next.
  const auto with = [&](std::vector<std::string> own) {
    std::vector<std::string> all = element;
    all.insert(all.end(), own.begin(), own.end());
    return all;
  };
  const struct {
    const char* name;
    CClassInfo* info;
    CClassInfo* base;
    std::vector<std::string> properties;
  } cases[] = {
      {"CBallPlugInType1", CBallPlugInType1::SGetClassInfo(), CBallPlugIn::SGetClassInfo(), element},
      {"CBallPlugInFireBall", CBallPlugInFireBall::SGetClassInfo(), CBallPlugInType1::SGetClassInfo(), element},
      {"CBallPlugInRailBall", CBallPlugInRailBall::SGetClassInfo(), CBallPlugInType1::SGetClassInfo(), element},
      {"CBallPlugInAcidBall", CBallPlugInAcidBall::SGetClassInfo(), CBallPlugInType1::SGetClassInfo(),
       with({"Dissolve Effect Mask", "Dissolve Effect Overlay", "Dissolve Sound"})},
      {"CBallPlugInBallLaser", CBallPlugInBallLaser::SGetClassInfo(), CBallPlugInType1::SGetClassInfo(),
       with({"Laser Shot Sequence", "Average Shot Delay", "Shot Sound", "Shot Speed", "Cone Center Off Ball Dir",
             "Shot Cone Range (+|-)"})},
      {"CBallConverterBall",
       CBallConverterBall::SGetClassInfo(),
       CBallPlugIn::SGetClassInfo(),
       {"Overlay Sequence", "Starting Angle", "Starting Speed"}},
      {"CBallPlugInBombBall",
       CBallPlugInBombBall::SGetClassInfo(),
       CBallPlugIn::SGetClassInfo(),
       {"Charged Overlay Sequence", "Idle Overlay Sequence", "Detonate Sequence", "Detonate Sound",
        "Radius Of Explosion X", "Radius Of Explosion Y", "Explosion Delay"}},
      {"CPowerUpLaserSight",
       CPowerUpLaserSight::SGetClassInfo(),
       CBallPlugIn::SGetClassInfo(),
       {"OnRange", "Laser Color"}},
      {"CBallPlugInStarFish",
       CBallPlugInStarFish::SGetClassInfo(),
       CBallPlugIn::SGetClassInfo(),
       {"Image", "Small Image"}},
  };
  for (const auto& c : cases) {
    // Pointers are compared, so the registry must hold the very record the class returns, not an
    // equal one.
    EXPECT_EQ(CClassRegistry::GetInstance().FindClass(c.name), c.info) << c.name;
    EXPECT_EQ(c.info->GetBase(), c.base) << c.name;
    EXPECT_TRUE(c.info->CanCreate()) << c.name;
    std::vector<std::string> names;
    // After the object base's own.
    for (uint32_t i = CObject::SGetClassInfo()->GetCount(); i < c.info->GetCount(); ++i)
      names.push_back(c.info->GetProperty(i)->GetName());
    EXPECT_EQ(names, c.properties) << c.name;
  }
  EXPECT_STREQ(CBallPlugInStarFish::SGetClassInfo()->GetCategory().GetText(), "Underwater");
  EXPECT_TRUE(CBallPlugIn::SGetClassInfo()->IsAbstract());
  EXPECT_EQ(CClassRegistry::GetInstance().FindClass("CBallPlugIn"), CBallPlugIn::SGetClassInfo());
}

TEST_F(PlugInTest, APlugInReadFromDataKeepsItsValuesWithinTheirRangesAndItsCloneCarriesThem) {
  // The laser's default small image is expected to be the entry of this name, so the entry has to
  // exist before the object is created. The check keeps a second entry from being added when it is
  // already there.
  if (GetSequenceList().VirtualArray_Find("Small Ball") < 0) GetSequenceList().AddEntry("Small Ball");
  SequenceIndex("PF Ball");
  // Three values lie outside their ranges on purpose: a delay of 0.01 is raised to 0.1, a speed of
  // 9000 is cut to 6000 and a cone range of 200 to 180. The centre of -90 is within its range and
  // must come through unchanged. The small image is left out to show the default.
  const std::string text =
      "CBallPlugInBallLaser\r\n{\r\n\tPrimary Sequence=PF Ball\r\n\tAverage Shot Delay=0.01\r\n"
      "\tShot Speed=9000\r\n\tCone Center Off Ball Dir=-90\r\n\tShot Cone Range (+|-)=200\r\n}\r\n";
  std::unique_ptr<CObject> object(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  auto* laser = dynamic_cast<CBallPlugInBallLaser*>(object.get());
  ASSERT_NE(laser, nullptr);
  EXPECT_EQ(laser->m_PrimarySequence, GetSequenceList().VirtualArray_Find("PF Ball"));
  EXPECT_EQ(laser->m_SmallPrimarySequence, GetSequenceList().VirtualArray_Find("Small Ball")) << "the default";
  EXPECT_FLOAT_EQ(laser->m_AverageDelay, 0.1f);
  EXPECT_FLOAT_EQ(laser->m_ShotSpeed, 6000.0f);
  EXPECT_FLOAT_EQ(laser->m_ConeCentre, -90.0f);
  EXPECT_FLOAT_EQ(laser->m_ConeRange, 180.0f);

  // Every ball gets a clone of the power-up's prototype, never the
  // prototype itself.
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
  // The array holds the prototype's plain pointer while the unique_ptr above keeps owning it. That
  // works only because Init clones what it finds in the array; a ball that took the prototype
  // itself would leave it with two owners.
  CPointerArray prototypes;
  prototypes.Add(laser);
  // This ball is built by hand because AddBall passes no prototypes to Init.
  auto* sprite = new CLayeredSprite();
  m_Playfield.m_BallList.Add(sprite);
  auto* copyHolder = new CBallAI();
  copyHolder->Init(sprite, &prototypes, false);
  ASSERT_EQ(copyHolder->GetPlugInCount(), 1u);
  auto* copy = static_cast<CBallPlugInBallLaser*>(copyHolder->GetPlugIn(0));
  EXPECT_NE(copy, laser);
  EXPECT_FLOAT_EQ(copy->m_ShotSpeed, 6000.0f);
  // The chance is per tick: an average delay of 0.1 s is 6 ticks at 60 a second, which makes it
  // 1/6.
  EXPECT_FLOAT_EQ(copy->m_FireChance, 1.0f / 6.0f) << "derived when it joined the ball";
  EXPECT_FLOAT_EQ(laser->m_FireChance, 0.0f) << "the prototype never joined a ball";
  // The ball made without prototypes must not pick up a plug-in from the other ball's setup.
  EXPECT_EQ(ball->GetPlugInCount(), 0u);
}

// ---------------------------------------------------------------------------
// Compatibility and damage

TEST_F(PlugInTest, AnElementReplacesAnotherElementAndStaysBesideEveryOtherPlugIn) {
  // One addition to the same ball, with the plug-in classes expected on it afterwards, in order.
  struct Step {
    CBallPlugIn* (*make)();
    std::vector<std::string> after;
  };
  // The written return type is needed: a lambda that returned the derived pointer would not
  // convert to the function pointer in Step, whose return type is CBallPlugIn*.
  const auto fire = []() -> CBallPlugIn* { return new CBallPlugInFireBall(); };
  const auto rail = []() -> CBallPlugIn* { return new CBallPlugInRailBall(); };
  const auto acid = []() -> CBallPlugIn* { return new CBallPlugInAcidBall(); };
  const auto laser = []() -> CBallPlugIn* { return new CBallPlugInBallLaser(); };
  const auto bomb = []() -> CBallPlugIn* { return new CBallPlugInBombBall(); };
  const auto converter = []() -> CBallPlugIn* { return new CBallConverterBall(); };
  const auto sight = []() -> CBallPlugIn* { return new CPowerUpLaserSight(); };
  // The steps build on each other, so their order matters. When rail arrives, fire leaves the
  // front and rail joins at the end, behind the bomb and the converter, instead of taking fire's
  // place. The last step adds a bomb to a ball that has one, which must leave the list as it was.
  const std::vector<Step> steps = {
      {fire, {"CBallPlugInFireBall"}},
      {bomb, {"CBallPlugInFireBall", "CBallPlugInBombBall"}},
      {converter, {"CBallPlugInFireBall", "CBallPlugInBombBall", "CBallConverterBall"}},
      {rail, {"CBallPlugInBombBall", "CBallConverterBall", "CBallPlugInRailBall"}},
      {sight, {"CBallPlugInBombBall", "CBallConverterBall", "CBallPlugInRailBall", "CPowerUpLaserSight"}},
      {acid, {"CBallPlugInBombBall", "CBallConverterBall", "CPowerUpLaserSight", "CBallPlugInAcidBall"}},
      {laser, {"CBallPlugInBombBall", "CBallConverterBall", "CPowerUpLaserSight", "CBallPlugInBallLaser"}},
      {bomb, {"CBallPlugInBombBall", "CBallConverterBall", "CPowerUpLaserSight", "CBallPlugInBallLaser"}},
  };
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
  for (size_t i = 0; i < steps.size(); ++i) {
    ball->AddPlugIn(steps[i].make());
    EXPECT_EQ(Classes(*ball), steps[i].after) << "after step " << i;
  }

  // The same element again refreshes the one the ball has.
  CBallAI* second = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
  second->AddPlugIn(new CBallPlugInFireBall());
  // The pointer is kept to tell a refresh from a replacement: the count is 1 in both cases, but
  // only a refresh leaves this same object on the ball.
  CBallPlugIn* first = second->GetPlugIn(0);
  second->AddPlugIn(new CBallPlugInFireBall());
  ASSERT_EQ(second->GetPlugInCount(), 1u);
  EXPECT_EQ(second->GetPlugIn(0), first);
}

TEST_F(PlugInTest, ASmallBallKeepsFullDamageOnlyWithFireRailOrAcid) {
  // The last value is the damage expected from a small ball; a normal ball is expected to deal 1
  // whatever it carries.
  struct Case {
    const char* name;
    // A maker rather than a finished plug-in, because each case needs two separate objects, one
    // for the normal ball and one for the small one.
    CBallPlugIn* (*make)();
    float small;
  };
  const Case cases[] = {
      {"fire", [] { return static_cast<CBallPlugIn*>(new CBallPlugInFireBall()); }, 1.0f},
      {"rail", [] { return static_cast<CBallPlugIn*>(new CBallPlugInRailBall()); }, 1.0f},
      {"acid", [] { return static_cast<CBallPlugIn*>(new CBallPlugInAcidBall()); }, 1.0f},
      {"ball laser", [] { return static_cast<CBallPlugIn*>(new CBallPlugInBallLaser()); }, 0.5f},
      {"converter", [] { return static_cast<CBallPlugIn*>(new CBallConverterBall()); }, 0.5f},
      {"bomb", [] { return static_cast<CBallPlugIn*>(new CBallPlugInBombBall()); }, 0.5f},
      {"laser sight", [] { return static_cast<CBallPlugIn*>(new CPowerUpLaserSight()); }, 0.5f},
      {"starfish", [] { return static_cast<CBallPlugIn*>(new CBallPlugInStarFish()); }, 0.5f},
  };
  for (const Case& c : cases) {
    CBallAI* normal = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
    normal->AddPlugIn(c.make());
    EXPECT_FLOAT_EQ(normal->GetDamage(), 1.0f) << c.name;
    CBallAI* small = AddBall({300.0f, 300.0f}, {0.0f, 4.0f}, true);
    small->AddPlugIn(c.make());
    EXPECT_FLOAT_EQ(small->GetDamage(), c.small) << c.name;
    // An element beside a half-damage plug-in still keeps the damage.
    small->AddPlugIn(new CBallPlugInBombBall());
    // The bomb alone stands for half damage, yet beside fire the ball stays at 1. Two half-damage
    // plug-ins don't multiply either: ball laser and bomb give 0.5, not 0.25.
    EXPECT_FLOAT_EQ(small->GetDamage(), c.small) << c.name << " with a bomb";
  }
}

// ---------------------------------------------------------------------------
// Element plug-ins

TEST_F(PlugInTest, AnElementShowsItsImageBySizeUntilTheBallIsMadeNormal) {
  const int32_t primary = SequenceIndex("PF Ball");
  const int32_t small = SequenceIndex("PF Puff");
  auto* fire = new CBallPlugInFireBall();
  // Both images are set before the plug-in joins, because joining is what puts the image on the
  // ball's sprite.
  fire->m_PrimarySequence = primary;
  fire->m_SmallPrimarySequence = small;
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
  auto* sprite = static_cast<CLayeredSprite*>(ball->GetSprite());
  // Moves the animation off its start, so that the position of 0 checked below shows that the new
  // image was started afresh.
  sprite->GetLayer(0)->cursor.SetPosition(0.5f);

  ball->AddPlugIn(fire);
  SpriteLayer* layer = sprite->GetLayer(0);
  EXPECT_EQ(layer->cursor.GetSequence(), GetSequenceList().GetItem(primary));
  EXPECT_FLOAT_EQ(layer->cursor.GetPosition(), 0.0f);
  ball->MakeSmall();
  EXPECT_EQ(layer->cursor.GetSequence(), GetSequenceList().GetItem(small));
  // Making the ball normal strips its plug-ins as well as its size, so the element's image has to
  // go with them.
  ball->MakeNormal();
  EXPECT_EQ(ball->GetPlugInCount(), 0u);
  EXPECT_NE(layer->cursor.GetSequence(), GetSequenceList().GetItem(small)) << "the ball's own image is back";
}

// One tick of the rail ball's trail for each case. Every generator used here emits a single
// particle, so the number of sprites in the foreground list equals the number of generators that
// ran: one for the trail, two with the additional one, none while frozen.
TEST_F(PlugInTest, AnElementTrailStreamsBehindTheBallUnlessItIsFrozen) {
  const int32_t normalTrail = OneSparkGenerator("PG Trail");
  const int32_t smallTrail = OneSparkGenerator("PG Small Trail");
  const int32_t extra = OneSparkGenerator("PG Extra");
  struct Case {
    const char* name;
    bool small, frozen, withExtra;
    Vector2F velocity;
    size_t particles;
  };
  const Case cases[] = {
      {"normal, moving right", false, false, false, {4.0f, 0.0f}, 1},
      {"small, moving up", true, false, false, {0.0f, -4.0f}, 1},
      {"with the additional generator", false, false, true, {-3.0f, 3.0f}, 2},
      {"frozen", false, true, true, {4.0f, 0.0f}, 0},
  };
  for (const Case& c : cases) {
    // The particles of the case before would otherwise be counted again.
    m_Playfield.m_ForegroundList.DeleteAll();
    CBallAI* ball = AddBall({300.0f, 300.0f}, c.velocity, c.small);
    auto* rail = new CBallPlugInRailBall();
    rail->m_ParticleGenerator = normalTrail;
    rail->m_SmallParticleGenerator = smallTrail;
    // Index 0 means no additional generator. OneSparkGenerator adds a dummy entry ahead of its own
    // so that a real generator doesn't end up with that index.
    rail->m_AdditionalParticleGenerator = c.withExtra ? extra : 0;
    ball->AddPlugIn(rail);
    ball->m_Frozen = c.frozen ? 1 : 0;
    // Called directly for exactly one tick; a second call would emit again and upset the count.
    rail->Update();
    ASSERT_EQ(m_Playfield.m_ForegroundList.Count(), c.particles) << c.name;
    // The radius within which particles may start, 8 pixels for a normal ball and 3 for a small
    // one. The comparison below adds a thousandth for rounding.
    const float reach = c.small ? 3.0f : 8.0f;
    for (CSprite* p = m_Playfield.m_ForegroundList.GetHead(); p; p = p->m_Next) {
      const Vector2F offset = p->m_Position - ball->GetSprite()->m_Position;
      EXPECT_LE(Speed(offset), reach + 1e-3f) << c.name << ": emitted within the ball";
      // The dot product of the particle's and the ball's velocities. It is negative when the two
      // are more than 90 degrees apart: a ball moving at (4, 0) and a particle at (-1, 0) give -4.
      const float along = p->m_Velocity.x * c.velocity.x + p->m_Velocity.y * c.velocity.y;
      EXPECT_LT(along, 0.0f) << c.name << ": heading away from the motion";
    }
  }
}

// Passing through depends on both sides: the rail plug-in lets the ball through any brick that can
// be destroyed, and without such a rule the answer is the brick's own.
TEST_F(PlugInTest, ARailBallPassesThroughEveryBrickButAFixture) {
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
  ball->AddPlugIn(new CBallPlugInRailBall());
  CFakeBrick* brick = AddBrick({300.0f, 320.0f});
  CFakeBrick* deflector = AddBrick({340.0f, 320.0f});
  deflector->indestructible = true;
  // It lies exactly where the brick does, so a wrong answer can't be put down to its position;
  // what differs is that no brick is attached to it.
  CSprite* other = Place(m_Playfield.m_EffectList, "PF Puff", {300.0f, 320.0f});  // no brick
  CollisionMotion motion{};
  CSprite* sprite = ball->GetSprite();
  EXPECT_TRUE(ball->CanPassThrough(sprite, brick->GetSprite(), motion));
  EXPECT_FALSE(ball->CanPassThrough(sprite, deflector->GetSprite(), motion));
  EXPECT_FALSE(ball->CanPassThrough(sprite, other, motion));

  // The fire ball has no such rule: the brick's own answer decides.
  CBallAI* fireBall = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
  fireBall->AddPlugIn(new CBallPlugInFireBall());
  EXPECT_FALSE(fireBall->CanPassThrough(fireBall->GetSprite(), brick->GetSprite(), motion));
  // The same brick is asked again with its own answer switched, which shows that the fire ball's
  // result follows the brick.
  brick->passes = true;
  EXPECT_TRUE(fireBall->CanPassThrough(fireBall->GetSprite(), brick->GetSprite(), motion));
}

TEST_F(PlugInTest, EachElementDealsTheBallsBrickHitsItsOwnWay) {
  // A neighbour 40 pixels to the side: inside a normal fire ball's blast
  // (1.1 x 40 across), outside a small one's (0.75 x 40).
  struct Case {
    const char* name;
    CBallPlugIn* (*make)();
    bool small;
    bool neighbourGoes;
  };
  const Case cases[] = {
      {"fire", [] { return static_cast<CBallPlugIn*>(new CBallPlugInFireBall()); }, false, true},
      {"small fire", [] { return static_cast<CBallPlugIn*>(new CBallPlugInFireBall()); }, true, false},
      {"rail", [] { return static_cast<CBallPlugIn*>(new CBallPlugInRailBall()); }, false, false},
  };
  for (const Case& c : cases) {
    // Both lists are emptied, so a brick left from the case before can't stand in this ball's
    // blast.
    m_Playfield.m_BallList.DeleteAll();
    m_Playfield.m_BrickList.DeleteAll();
    CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, 4.0f}, c.small);
    ball->AddPlugIn(c.make());
    // Both bricks would survive a normal hit. A destroyed one must therefore have gone through the
    // element's own way of dealing damage.
    CFakeBrick* brick = AddBrick({300.0f, 320.0f}, kHitDamaged);
    CFakeBrick* neighbour = AddBrick({340.0f, 320.0f}, kHitDamaged);
    EXPECT_TRUE(ball->OnHitBrick(ball->GetSprite(), brick->GetSprite(), false, {0.0f, -1.0f})) << c.name;
    EXPECT_TRUE(brick->IsDestroyed()) << c.name << ": destroyed however tough";
    EXPECT_TRUE(brick->hits.empty()) << c.name << ": the brick's own hit rule is not asked";
    // Exactly one record: the struck brick also lies within the fire ball's blast and still must
    // not be destroyed twice.
    ASSERT_EQ(brick->destroys.size(), 1u) << c.name;
    const bool rail = std::string(c.name) == "rail";
    // The cast gives both arms of the choice the same pointer type, and it compares the ball as
    // the CHitterOfBricks it was passed as.
    EXPECT_EQ(brick->destroys[0].cause, rail ? static_cast<CHitterOfBricks*>(ball) : nullptr)
        << c.name << ": a rail ball is the cause, a blast has none";
    EXPECT_EQ(neighbour->IsDestroyed(), c.neighbourGoes) << c.name;
  }

  // A ball without an element hits the brick by the brick's own rule.
  CBallAI* plain = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
  // The same kind of tough brick as in the cases above, so the different outcome comes from the
  // missing element alone.
  CFakeBrick* brick = AddBrick({200.0f, 320.0f}, kHitDamaged);
  EXPECT_TRUE(plain->OnHitBrick(plain->GetSprite(), brick->GetSprite(), false, {0.0f, -1.0f}));
  ASSERT_EQ(brick->hits.size(), 1u);
  EXPECT_EQ(brick->hits[0].normal, (Vector2F{0.0f, -1.0f}));
  EXPECT_FALSE(brick->IsDestroyed());
}

TEST_F(PlugInTest, AnAcidBallLeavesItsDissolveWhereItStruckUnlessTheBrickRefuses) {
  // The fractions matter for the offsets below. From the brick's centre at (290, 320) the ball is
  // 10.4 to the right and 7.4 above, which must become 10 and -7. Always rounding down would give
  // -8 for the second.
  CBallAI* ball = AddBall({300.4f, 312.6f}, {0.0f, 4.0f});
  auto* acid = new CBallPlugInAcidBall();
  // Two different indices, so that a swap of mask and overlay on their way to the brick's dissolve
  // would show.
  acid->m_DissolveMask = 3;
  acid->m_DissolveOverlay = 4;
  ball->AddPlugIn(acid);
  CFakeBrick* brick = AddBrick({290.0f, 320.0f});
  EXPECT_TRUE(ball->OnHitBrick(ball->GetSprite(), brick->GetSprite(), false, {0.0f, -1.0f}));
  // The brick is asked exactly once, and it is told which ball touched it.
  EXPECT_EQ(brick->acidTouches, (std::vector<CBallAI*>{ball}));
  CBrickPlugAcid* dissolve = AcidOf(*brick);
  ASSERT_NE(dissolve, nullptr);
  EXPECT_EQ(dissolve->GetDissolve().GetMaskSequence(), 3);
  EXPECT_EQ(dissolve->GetDissolve().GetOverlaySequence(), 4);
  EXPECT_EQ(dissolve->GetDissolve().GetOffsetX(), 10);
  EXPECT_EQ(dissolve->GetDissolve().GetOffsetY(), -7);
  // Addresses are compared: the sprite must use the dissolve of this very acid plug-in, not a copy
  // of it.
  EXPECT_EQ(brick->GetSprite()->m_BlitType, &dissolve->GetDissolve()) << "the brick draws through the dissolve";
  EXPECT_FALSE(brick->IsDestroyed()) << "acid does no damage of its own";
  EXPECT_TRUE(brick->hits.empty());

  // A brick that refuses the acid takes the ball's normal hit instead.
  CFakeBrick* refusing = AddBrick({400.0f, 320.0f});
  // The ball and its acid are the same as before; only the brick's answer changes. No acid may be
  // left on the brick, and the hit must be dealt once by the brick's own rule, which here destroys
  // it.
  refusing->refusesAcid = true;
  EXPECT_TRUE(ball->OnHitBrick(ball->GetSprite(), refusing->GetSprite(), false, {0.0f, -1.0f}));
  EXPECT_EQ(AcidOf(*refusing), nullptr);
  EXPECT_EQ(refusing->hits.size(), 1u);
  EXPECT_TRUE(refusing->IsDestroyed());
}

// ---------------------------------------------------------------------------
// Converter

TEST_F(PlugInTest, EachBrickAConverterBallDestroysReleasesASmallFreeBall) {
  // The bricks are destroyed through the ball's normal hit, so this also covers the ball telling
  // its plug-ins about the destroyed brick. The later part calls the converter directly.
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
  ball->AddPlugIn(new CBallConverterBall());
  // The first place has fractions, so a position rounded to whole pixels on its way to the free
  // ball would fail.
  const Vector2F places[] = {{100.5f, 80.25f}, {200.0f, 90.0f}, {300.0f, 100.0f}};
  for (const Vector2F& at : places) {
    CFakeBrick* brick = AddBrick(at);
    ball->OnHitBrick(ball->GetSprite(), brick->GetSprite(), false, {0.0f, -1.0f});
  }
  ASSERT_EQ(m_Playfield.m_FreeBallList.Count(), 3u);
  std::vector<float> angles;
  size_t i = 0;
  // Free balls are expected in the order in which their bricks went, which is why the same counter
  // indexes the places.
  for (CSprite* sprite = m_Playfield.m_FreeBallList.GetHead(); sprite; sprite = sprite->m_Next, ++i) {
    auto* freeBall = dynamic_cast<CBallAI*>(sprite->GetAI());
    ASSERT_NE(freeBall, nullptr);
    EXPECT_TRUE(freeBall->m_Free);
    EXPECT_TRUE(freeBall->m_Small);
    EXPECT_EQ(freeBall->GetPlugInCount(), 0u);
    EXPECT_EQ(sprite->m_Position, places[i]);
    // The previous position must match too; otherwise the new ball would seem to have travelled to
    // the brick from somewhere else.
    EXPECT_EQ(sprite->GetPreviousPosition(), places[i]);
    // The default starting speed is 200 pixels a second, which at 60 ticks a second is about 3.33
    // per tick.
    EXPECT_NEAR(Speed(sprite->m_Velocity), 200.0f / 60.0f, 1e-4f);
    // With y growing downwards, a velocity of (0, 3) gives 0 and one of (-2, 2) gives +45 degrees,
    // to the left. The default spread reaches 45 degrees to either side.
    const float fromDown = std::atan2(-sprite->m_Velocity.x, sprite->m_Velocity.y);  // clockwise from straight down
    EXPECT_LE(std::fabs(fromDown), 45.0f * kDegree + 1e-5f);
    angles.push_back(fromDown);
  }
  // Neighbouring balls must differ, which shows that the angle is drawn anew for each brick.
  EXPECT_NE(angles[0], angles[1]);
  EXPECT_NE(angles[1], angles[2]);
  EXPECT_EQ(m_Playfield.m_BallList.Count(), 1u) << "the free balls are not in the ball list";

  // Its own settings: no spread sends them straight down.
  m_Playfield.m_FreeBallList.DeleteAll();
  CBallAI* straight = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
  auto* converter = new CBallConverterBall();
  converter->m_StartingAngle = 0.0f;
  // 120 pixels a second is 2 per tick, the downward speed checked below.
  converter->m_StartingSpeed = 120.0f;
  straight->AddPlugIn(converter);
  converter->OnBrickDestroyed(AddBrick({50.0f, 50.0f}));
  ASSERT_EQ(m_Playfield.m_FreeBallList.Count(), 1u);
  EXPECT_NEAR(m_Playfield.m_FreeBallList.GetHead()->m_Velocity.x, 0.0f, 1e-6f);
  EXPECT_NEAR(m_Playfield.m_FreeBallList.GetHead()->m_Velocity.y, 2.0f, 1e-6f);

  // A brick that survives the hit releases nothing.
  m_Playfield.m_FreeBallList.DeleteAll();
  CFakeBrick* tough = AddBrick({400.0f, 100.0f}, kHitDamaged);
  straight->OnHitBrick(straight->GetSprite(), tough->GetSprite(), false, {0.0f, -1.0f});
  // The converter accepts a null brick and releases nothing for it.
  converter->OnBrickDestroyed(nullptr);
  EXPECT_EQ(m_Playfield.m_FreeBallList.Count(), 0u);
}

// ---------------------------------------------------------------------------
// Bomb

TEST_F(PlugInTest, ABombDetonatesOncePerChargeAndIsChargedAgainByRechargeOrASecondBomb) {
  CBallAI* ball = AddBall({300.0f, 300.0f}, {0.0f, 4.0f});
  auto* bomb = new CBallPlugInBombBall();
  // The radii are set unequal on purpose, so that a circular blast or swapped axes would reach the
  // wrong bricks.
  bomb->m_RadiusX = 80.0f;
  bomb->m_RadiusY = 40.0f;
  bomb->m_ExplosionDelay = 0.25f;
  bomb->m_DetonateSequence = SequenceIndex("PF Puff");
  ball->AddPlugIn(bomb);
  CShipBombLink* link = dynamic_cast<CShipBombLink*>(ball->GetPlugIn(0));
  // The cast goes from the plug-in base across to the link, so the bomb has to be both. Comparing
  // pointers makes sure that the link belongs to this bomb.
  ASSERT_EQ(link, bomb) << "the ship reaches the bomb through its link";
  EXPECT_TRUE(link->IsCharged());

  // The blast is an ellipse of 80 across and 40 down around the ball: the
  // bricks inside get the delay's countdown (0.25 s, 15 ticks).
  CFakeBrick* beside = AddBrick({375.0f, 300.0f});
  CFakeBrick* below = AddBrick({300.0f, 338.0f});
  CFakeBrick* farBelow = AddBrick({300.0f, 342.0f});
  auto countdowns = [&] {
    return std::vector<uint32_t>{beside->m_DestroyCountdown, below->m_DestroyCountdown, farBelow->m_DestroyCountdown};
  };
  // Needed before each check that nothing happened, as the earlier countdowns would look like a
  // new blast. The far brick isn't reset because its countdown is expected to stay at 0
  // throughout.
  auto clearCountdowns = [&] { beside->m_DestroyCountdown = below->m_DestroyCountdown = 0; };

  EXPECT_TRUE(link->Detonate());
  EXPECT_EQ(countdowns(), (std::vector<uint32_t>{15, 15, 0}));
  EXPECT_EQ(m_Playfield.m_ForegroundList.Count(), 1u) << "the detonation plays at the ball";
  EXPECT_EQ(m_Playfield.m_ForegroundList.GetHead()->m_Sequence, GetSequenceList().GetItem(bomb->m_DetonateSequence));
  EXPECT_FALSE(link->IsCharged());

  clearCountdowns();
  EXPECT_FALSE(link->Detonate()) << "uncharged: nothing, so the ship fires its guns instead";
  EXPECT_EQ(countdowns(), (std::vector<uint32_t>{0, 0, 0}));

  // Called on the class with the ball as its argument: it finds the ball's bomb itself, so the
  // caller needs no pointer to it.
  CBallPlugInBombBall::Recharge(*ball);
  EXPECT_TRUE(link->IsCharged());
  EXPECT_TRUE(link->Detonate());
  EXPECT_EQ(countdowns(), (std::vector<uint32_t>{15, 15, 0}));

  // The bomb was spent again just above, so the charge seen below can only come from this second
  // bomb. The link stays usable because the first bomb remains on the ball.
  ball->AddPlugIn(new CBallPlugInBombBall());
  EXPECT_EQ(ball->GetPlugInCount(), 1u);
  EXPECT_TRUE(link->IsCharged()) << "a second bomb-ball power-up charges the first";

  // A clone of a spent prototype starts charged; a ball without a bomb
  // takes no recharge.
  bomb->m_Charged = 0;
  std::unique_ptr<CBallPlugInBombBall> copy(static_cast<CBallPlugInBombBall*>(bomb->Clone()));
  EXPECT_TRUE(copy->IsCharged());
  EXPECT_FLOAT_EQ(copy->m_RadiusX, 80.0f);
  CBallAI* plain = AddBall({100.0f, 300.0f}, {0.0f, 4.0f});
  CBallPlugInBombBall::Recharge(*plain);
  EXPECT_EQ(plain->GetPlugInCount(), 0u);
}

// ---------------------------------------------------------------------------
// Overlays

TEST_F(PlugInTest, OverlaysAreDrawnAtTheBallWhenSetAndTheBombsFollowsItsCharge) {
  const int32_t big = SequenceIndex("PF Ball");    // 8 x 8, centred
  const int32_t small = SequenceIndex("PF Puff");  // 6 x 6, centred
  // The fractions test the rounding: 300.4 and 199.6 become 300 and 200, so a box of 4 pixels to
  // each side ends up at 296 to 304 and 196 to 204. Cutting off the fraction would put the top at
  // 195.
  CBallAI* ball = AddBall({300.4f, 199.6f}, {0.0f, 4.0f});
  auto* fire = new CBallPlugInFireBall();
  auto* bomb = new CBallPlugInBombBall();
  auto* converter = new CBallConverterBall();
  ball->AddPlugIn(fire);
  ball->AddPlugIn(bomb);
  ball->AddPlugIn(converter);
  // Each call draws into a new frame, so the list it returns holds the blits of that one draw
  // only.
  const auto blits = [&] {
    CCallLogFrame frame;
    ball->DrawAfter(ball->GetSprite(), frame);
    return frame.calls;
  };
  EXPECT_TRUE(blits().empty()) << "index 0 is no overlay";

  // Set after the plug-ins joined the ball, so the overlays have to be read when they are drawn,
  // not remembered from joining.
  fire->m_OverlaySequence = big;
  bomb->m_ChargedOverlay = big;
  bomb->m_IdleOverlay = small;
  converter->m_OverlaySequence = small;
  // The blits come in the order in which the plug-ins joined: fire, bomb, converter. The first box
  // is relative to the sequence's centre, the second is its place on the screen.
  const std::vector<std::string> charged = {"Blit (-4,-4,4,4) (296,196,304,204)", "Blit (-4,-4,4,4) (296,196,304,204)",
                                            "Blit (-3,-3,3,3) (297,197,303,203)"};
  EXPECT_EQ(blits(), charged);
  // Only the middle blit may change: the bomb goes from its 8 x 8 charged image to its 6 x 6 idle
  // one.
  bomb->Detonate();
  const std::vector<std::string> idle = {"Blit (-4,-4,4,4) (296,196,304,204)", "Blit (-3,-3,3,3) (297,197,303,203)",
                                         "Blit (-3,-3,3,3) (297,197,303,203)"};
  EXPECT_EQ(blits(), idle);
}

// ---------------------------------------------------------------------------
// Laser sight

class LaserSightTest : public PlugInTest {
 protected:
  // The base setup has to run first, as the ship is placed in the playfield it prepares. The
  // ship's place at (320, 560) is behind many numbers below, such as the 500-pixel reach that ends
  // at y = 60 and the launch angle measured from x = 320.
  void SetUp() override {
    PlugInTest::SetUp();
    m_Ship = Place(m_Playfield.m_ShipList, "PF Ship", {320.0f, 560.0f});
  }

  // The segments the sight draws for a ball at the position and velocity.
  std::vector<std::pair<Vector2F, Vector2F>> Segments(Vector2F position, Vector2F velocity, bool small = false) {
    // Earlier balls are removed, so a test can call this repeatedly and each call has a single
    // ball with a new sight.
    m_Playfield.m_BallList.DeleteAll();
    CBallAI* ball = AddBall(position, velocity, small);
    auto* sight = new CPowerUpLaserSight();
    ball->AddPlugIn(sight);
    CCallLogFrame frame;
    // The sight is drawn directly rather than through the ball, so no other drawing can get into
    // the log.
    sight->DrawOverlay(frame);
    std::vector<std::pair<Vector2F, Vector2F>> segments;
    for (const std::string& call : frame.calls) {
      float x1, y1, x2, y2;
      // A logged call counts as a segment only if all four coordinates can be read. Calls of
      // another kind are left out here, and the comparison of the counts below then reports them.
      if (std::sscanf(call.c_str(), "DrawLineF %f,%f-%f,%f", &x1, &y1, &x2, &y2) == 4)
        segments.push_back({{x1, y1}, {x2, y2}});
    }
    EXPECT_EQ(segments.size(), frame.calls.size()) << "nothing but lines";
    for (const std::string& call : frame.calls) EXPECT_NE(call.find("rgba(255,100,100,255)"), std::string::npos);
    return segments;
  }

  CSprite* m_Ship = nullptr;
};

TEST_F(LaserSightTest, NothingIsDrawnWhileTheBallRisesOrIsFarAboveTheShip) {
  // Screen y grows downwards, so a negative y velocity means rising.
  EXPECT_TRUE(Segments({300.0f, 300.0f}, {1.0f, -4.0f}).empty()) << "rising";
  // 560 - 60 is exactly 500, which is already too far. At 60.01 the distance is 499.99 and the
  // line appears.
  EXPECT_TRUE(Segments({300.0f, 60.0f}, {1.0f, 4.0f}).empty()) << "500 pixels above the ship";
  EXPECT_FALSE(Segments({300.0f, 60.01f}, {1.0f, 4.0f}).empty()) << "just within reach";
  EXPECT_FALSE(Segments({300.0f, 300.0f}, {4.0f, 0.0f}).empty()) << "level counts as not rising";
  // This comes last, because the ship isn't put back and the checks above need it.
  m_Playfield.m_ShipList.DeleteAll();
  EXPECT_TRUE(Segments({300.0f, 300.0f}, {1.0f, 4.0f}).empty()) << "no ship";
}

TEST_F(LaserSightTest, ADownwardTraceMirrorsAtTheSideWallsAndStopsAtTheBottomOrAfterSixSegments) {
  // Straight down: one segment to the bottom's last row.
  auto down = Segments({300.0f, 300.0f}, {0.0f, 5.0f});
  ASSERT_EQ(down.size(), 1u);
  EXPECT_FLOAT_EQ(down[0].first.y, 300.0f);
  EXPECT_FLOAT_EQ(down[0].second.y, 619.0f);

  // Steep enough to reach the bottom after one wall: two segments, the
  // second mirrored from where the first met the right wall.
  auto once = Segments({500.0f, 300.0f}, {3.0f, 4.0f});
  // At 3 across for 4 down, the 114 pixels from 500 to the wall at 614 take 152 down, to y = 452.
  // The remaining 167 pixels to the bottom bring the line about 125 back to the left, far short of
  // the other wall.
  ASSERT_EQ(once.size(), 2u);
  EXPECT_FLOAT_EQ(once[0].second.x, 614.0f) << "the right wall of a normal ball: 626 - 11, one pixel in";
  EXPECT_EQ(once[1].first, once[0].second);
  EXPECT_LT(once[1].second.x, once[1].first.x) << "heading left after the wall";
  EXPECT_FLOAT_EQ(once[1].second.y, 619.0f);

  // Nearly level: the walls alone would go on; the trace stops at six.
  auto flat = Segments({300.0f, 300.0f}, {6.0f, 0.05f});
  // Each full crossing from 22 to 614 drops only about 5 pixels, so after six segments the line is
  // still near y = 327 and the limit on segments, not the bottom, ends it.
  ASSERT_EQ(flat.size(), 6u);
  for (size_t i = 1; i < flat.size(); ++i) EXPECT_EQ(flat[i].first, flat[i - 1].second) << i;
  EXPECT_LT(flat.back().second.y, 619.0f);

  // A small ball's rectangle is 8 pixels wider on each side.
  auto small = Segments({500.0f, 300.0f}, {3.0f, 4.0f}, true);
  // 614 + 8. Only the first end is checked, as the rest of the path follows from it.
  EXPECT_FLOAT_EQ(small[0].second.x, 622.0f);
}

TEST_F(LaserSightTest, ABallAtRestTracesUpAlongItsLaunchDirection) {
  // Over the ship's centre: straight up to the top.
  auto up = Segments({320.0f, 540.0f}, {0.0f, 0.0f});
  ASSERT_EQ(up.size(), 1u);
  EXPECT_NEAR(up[0].second.x, 320.0f, 1e-3f);
  EXPECT_FLOAT_EQ(up[0].second.y, 21.0f);

  // Off the centre the launch leans by the ship's angle.
  auto leaning = Segments({350.0f, 540.0f}, {0.0f, 0.0f});
  ASSERT_EQ(leaning.size(), 1u);
  // The ball is 350 - 320 = 30 pixels to the right of the ship's centre, and each pixel adds a
  // fixed angle.
  const float theta = 30.0f * CBallAI::kShipHitAnglePerPixel;
  const Vector2F first = leaning[0].second - leaning[0].first;
  // The angle is measured from straight up, so its tangent is the way across divided by the way
  // up; y is negated because up is negative on the screen.
  EXPECT_NEAR(first.x / -first.y, std::tan(theta), 1e-3f);
  EXPECT_FLOAT_EQ(leaning[0].second.y, 21.0f);
}

// A segment's 600 pixels can run out inside the field when the path is
// steep enough to need more for a crossing: the line then goes on
// straight; it turns only at a side wall.
TEST_F(LaserSightTest, TheLineTurnsOnlyAtASideWall) {
  struct Case {
    const char* name;
    Vector2F position, velocity;
    size_t segments;
  };
  // The first case has all kinds of joint. From (560, 100) the line meets the right wall at (614,
  // 140.5), then runs its full 600 pixels to (134, 500.5), inside the field. It goes straight on
  // to the left wall at (22, 584.5) and turns there for the bottom: four segments.
  const Case cases[] = {
      {"down, a crossing longer than a segment", {560.0f, 100.0f}, {4.0f, 3.0f}, 4},
      {"down, nearly level", {300.0f, 300.0f}, {6.0f, 0.05f}, 6},
      {"down, steep", {500.0f, 300.0f}, {3.0f, 4.0f}, 2},
      {"up from the paddle, far off the centre", {420.0f, 540.0f}, {0.0f, 0.0f}, 6},
  };
  for (const Case& c : cases) {
    auto segments = Segments(c.position, c.velocity);
    ASSERT_EQ(segments.size(), c.segments) << c.name;
    for (size_t i = 1; i < segments.size(); ++i) {
      const auto& before = segments[i - 1];
      const auto& after = segments[i];
      EXPECT_EQ(after.first, before.second) << c.name << " " << i;
      const Vector2F d0 = before.second - before.first;
      const Vector2F d1 = after.second - after.first;
      // Divided by both lengths, the cross product is the sine of the angle between the segments,
      // so one tolerance suits long and short ones alike.
      const float cross = (d0.x * d1.y - d0.y * d1.x) / (Speed(d0) * Speed(d1));
      // The side walls for a normal ball. All cases use normal balls, since a small one turns 8
      // pixels further out.
      const bool atWall = before.second.x == 22.0f || before.second.x == 614.0f;
      if (atWall) {
        // A mirror at a side wall reverses the direction across and keeps the direction up or
        // down.
        EXPECT_LT(d0.x * d1.x, 0.0f) << c.name << " " << i << ": mirrored at the wall";
        EXPECT_GT(d0.y * d1.y, 0.0f) << c.name << " " << i;
      } else {
        EXPECT_NEAR(cross, 0.0f, 1e-4f) << c.name << " " << i << ": straight on inside the field";
        // The cross product is also 0 for a line that doubles back on itself; this check rules
        // that out.
        EXPECT_GT(d0.x * d1.x, 0.0f) << c.name << " " << i;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Starfish

class StarfishTest : public PlugInTest {
 protected:
  void SetUp() override {
    // The base setup comes first, and the image names follow before any test creates a starfish,
    // because a new one looks its default images up by name.
    PlugInTest::SetUp();
    // The defaults a new starfish is reset to.
    for (const char* name : {"Starfish Ball Overlay", "Starfish overlay small"})
      if (GetSequenceList().VirtualArray_Find(name) < 0) GetSequenceList().AddEntry(name);
  }
  // Looks the plug-in up by its class record, so it doesn't matter which other plug-ins the ball
  // carries or in what order.
  static bool HasStarfish(CBallAI* ball) { return ball->FindPlugIn(CBallPlugInStarFish::SGetClassInfo()) != nullptr; }
};

TEST_F(StarfishTest, TheHandOutPicksTheNearestLiveBallWithoutAStarfish) {
  CBallAI* a = AddBall({100.0f, 100.0f}, {0.0f, 4.0f});
  CBallAI* b = AddBall({200.0f, 100.0f}, {0.0f, 4.0f});
  CBallAI* c = AddBall({300.0f, 100.0f}, {0.0f, 4.0f});
  // About 22 pixels from b but about 92 from a, so b must win although a comes first in the list.
  const Vector2F nearB{190.0f, 120.0f};
  ASSERT_TRUE(GiveStarfishToNearestBall(&nearB));
  EXPECT_TRUE(HasStarfish(b));
  EXPECT_FALSE(HasStarfish(a));

  // Equally near a and c: the first of the list.
  const Vector2F between{200.0f, 100.0f};
  ASSERT_TRUE(GiveStarfishToNearestBall(&between));
  EXPECT_TRUE(HasStarfish(a));
  EXPECT_FALSE(HasStarfish(c));

  // Without a position: the last ball without one.
  CBallAI* d = AddBall({400.0f, 100.0f}, {0.0f, 4.0f});
  // Kill only flags the sprite, which stays in the ball list. As the last entry it would otherwise
  // be the one picked below.
  d->GetSprite()->Kill();  // left play this tick
  ASSERT_TRUE(GiveStarfishToAnyBall());
  EXPECT_TRUE(HasStarfish(c)) << "a ball flagged dead is passed over";
  EXPECT_FALSE(HasStarfish(d));
  EXPECT_FALSE(GiveStarfishToAnyBall()) << "every live ball carries one";

  // A new starfish carries the default images.
  auto* starfish = static_cast<CBallPlugInStarFish*>(a->FindPlugIn(CBallPlugInStarFish::SGetClassInfo()));
  EXPECT_EQ(starfish->m_Image, GetSequenceList().VirtualArray_Find("Starfish Ball Overlay"));
  EXPECT_EQ(starfish->m_SmallImage, GetSequenceList().VirtualArray_Find("Starfish overlay small"));

  // Free balls never take one.
  m_Playfield.m_BallList.DeleteAll();
  // The ball list is empty now and this ball stands only in the free-ball list, so a hand-out that
  // looked there as well would succeed.
  auto* free = new CLayeredSprite();
  (new CBallAI())->Init(free, nullptr, true);
  m_Playfield.m_FreeBallList.Add(free);
  EXPECT_FALSE(GiveStarfishToAnyBall());
}

TEST_F(StarfishTest, ALostCarrierPassesItsStarfishOnOrLeavesItPendingOnTheShip) {
  // The ship gives starfish out through a registered function, so the registration has to come
  // before the ship needs it; the next check makes sure that it is in place.
  RegisterGameClasses();
  ASSERT_EQ(GetStarfishGiver(), &GiveStarfishToAnyBall) << "the ship hands out through the starfish plug-in";
  CLayeredSprite* shipSprite = Place(m_Playfield.m_ShipList, "PF Ship", {320.0f, 560.0f});
  auto* ship = new CShipAI(shipSprite, nullptr, 0, &m_Playfield);

  CBallAI* carrier = AddBall({300.0f, 630.0f}, {0.0f, 4.0f});
  CBallAI* other = AddBall({100.0f, 100.0f}, {0.0f, 4.0f});
  // The carrier's own position is passed, at distance 0, so the starfish is sure to go to it and
  // not to the other ball.
  ASSERT_TRUE(GiveStarfishToNearestBall(&carrier->GetSprite()->m_Position));
  ASSERT_TRUE(HasStarfish(carrier));
  // A single update notices that y = 630 is below the field, flags the sprite dead and passes the
  // starfish on, all before the list is next cleaned up.
  carrier->Update(carrier->GetSprite(), 0);  // below the field: out of play
  EXPECT_TRUE(carrier->GetSprite()->IsDead());
  EXPECT_TRUE(HasStarfish(other)) << "the other ball takes it";
  EXPECT_EQ(ship->GetPendingStarfish(), 0u);

  // The last carrier lost: the ship keeps it and hands it to the next ball.
  m_Playfield.m_BallList.UpdateAll();
  other->GetSprite()->SetPosition({100.0f, 630.0f});
  other->Update(other->GetSprite(), 0);
  // No live ball was left to take the starfish, so the ship counts it as pending instead of
  // letting it vanish.
  EXPECT_EQ(ship->GetPendingStarfish(), 1u);
  m_Playfield.m_BallList.UpdateAll();
  ASSERT_EQ(m_Playfield.m_BallList.Count(), 0u);

  CBallAI* next = AddBall({320.0f, 540.0f}, {0.0f, 0.0f});
  // The ship tries its pending starfish again on its own update, now that a ball is in play, and
  // the count goes back to 0.
  ship->Update(shipSprite, 0);
  EXPECT_EQ(ship->GetPendingStarfish(), 0u);
  EXPECT_TRUE(HasStarfish(next));

  // Any other message leaves the starfish where it is.
  CMessage other_message("BrickDestroyed");
  // Sent directly to the plug-ins of a live carrier; the starfish must react to the loss of its
  // ball and not to just any message that reaches it.
  next->SendMessageToPlugIns(other_message);
  EXPECT_TRUE(HasStarfish(next));
}

}  // namespace plugintest
