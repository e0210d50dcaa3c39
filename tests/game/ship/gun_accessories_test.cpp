// The ship's guns: attaching, the fire modes before and after re-arming,
// the cooldown (which also silences the gun), recoil and its recovery,
// guns without a shot type, the ball-splitter gun's own shots, the stinger
// launcher's growing salvo and the saved properties.
#include "game/ship/gun_accessories.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "foundation/files/disk.h"
#include "game/shots/gun_shots.h"
#include "game/shots/stinger_missile.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/sequences/sequence.h"
#include "tests/game/shots/shot_fixtures.h"

namespace {

using playfieldtest::TestSequence;
using shottest::ShotTest;

// Writes the low bytes of value, least significant first, which is the byte order RIFF files use:
// Le(22050, 4) is 0x5622 and gives 22 56 00 00. Keep bytes at 4 or below, since a larger count
// would shift a 32-bit value by its full width or more.
std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// A short mono 16-bit PCM wave.
std::string Wave() {
  std::string samples;
  // A square wave: 20 samples of 0xE000 (-8192 as signed 16-bit), then 20 of 0x2000 (+8192). The
  // 400 samples take 800 bytes.
  for (int i = 0; i < 400; ++i) samples += Le((i / 20) % 2 ? 0x2000u : 0xE000u, 2);
  // In order: format 1 (PCM), one channel, samples per second, bytes per second (22050 x 2), bytes
  // per sample frame, bits per sample. These fields add up to the 16 bytes given below as the size
  // of the fmt chunk.
  std::string fmt = Le(1, 2) + Le(1, 2) + Le(22050, 4) + Le(44100, 4) + Le(2, 2) + Le(16, 2);
  std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" + Le(static_cast<uint32_t>(samples.size()), 4) + samples;
  // The RIFF size leaves out its own 8 header bytes and covers the body alone: 8 + 4 + 16 + 4 + 4
  // + 800 = 836.
  return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

// Gun properties hold a sequence as an index into the global list, while the layer checks compare
// sequence pointers. This turns a name into the index; TestSequence gives the pointer.
int32_t SequenceIndex(const char* name) {
  TestSequence(name);
  return GetSequenceList().VirtualArray_Find(name);
}

class AccessoryTest : public ShotTest {
 protected:
  void SetUp() override {
    ShotTest::SetUp();
    // The base folder is global state, so it is saved before the change and put back in TearDown.
    // Otherwise the next test would start in this one's folder.
    m_SavedBase = GetBaseFolder();
    SetBaseFolder("Data");
    ASSERT_TRUE(GetSoundDevice()->Init());
    // The second file gives the list another entry, so that Gun.wav can have an index above 0, as
    // asserted below. A gun that wrongly played entry 0 would then not raise the count that
    // SoundsPlayed reads.
    for (const char* name : {"A First.wav", "Gun.wav"}) m_Folder.WriteFile(std::string("Data/Sounds/") + name, Wave());
    ASSERT_EQ(GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg"), 2);
    m_GunSound = GetSoundList().SoundReFinding("Gun.wav");
    ASSERT_GT(m_GunSound, 0);

    // The ship: seven empty layers, the guns' three among them.
    m_Ship = new CLayeredSprite();
    // Cleared flags start each layer hidden, so a visible gun layer later on can be put down to
    // AttachToShip.
    for (int i = 0; i < 7; ++i) m_Ship->AddLayer(nullptr)->flags = 0;
    m_Ship->SetPosition({320.0f, 560.0f});
    m_Playfield.m_ShipList.Add(m_Ship);
  }
  void TearDown() override {
    // The gun goes first, while the ship it is attached to still exists. A test that made no gun
    // leaves the pointer null, and deleting null does nothing.
    delete m_Gun;
    ShotTest::TearDown();
    GetSoundDevice()->Shutdown();
    SetBaseFolder(m_SavedBase.GetText());
  }

  // A gun of the class with its sound, a laser prototype (or none) and no
  // pause between shots, attached to the ship and past its first cooldown
  // tick.
  template <class Gun>
  Gun* Attach(bool withShotType = true, float minTime = 0.0f) {
    auto* gun = new Gun;
    gun->m_ShotSound = m_GunSound;
    gun->m_MinTimeBetweenShots = minTime;
    gun->m_LeftGunSequence = SequenceIndex("PF Ship");
    gun->m_RightGunSequence = SequenceIndex("PF Ship");
    gun->m_TopGunSequence = SequenceIndex("PF Ball");
    if (withShotType) {
      auto* laser = new CShotGunLaser;
      laser->m_ShotSequence = SequenceIndex("PF Spark");
      laser->m_ShotsHitBall = 1;
      gun->m_ShotType.Reset(laser);
    }
    gun->AttachToShip(m_Ship);
    // TearDown deletes the gun through this pointer. The old value is overwritten, not deleted, so
    // call Attach once per test, or delete m_Gun first as the recoil test does.
    m_Gun = gun;
    // Without this update the first Trigger would be swallowed, as
    // TheFirstTickAfterAttachingIsCooledDown shows. The 0.5 is the lean position passed on to the
    // gun layers.
    gun->Update(0.5f);
    return gun;
  }

  // The x of every shot launched since the last call, in launch order; the
  // shots are deleted.
  std::vector<float> TakeShots() {
    std::vector<float> xs;
    // The positions are read before DeleteAll frees the sprites. Emptying the list also means that
    // the next call reports new shots alone.
    for (CSprite* s = m_Playfield.m_ShotList.GetHead(); s; s = s->m_Next) xs.push_back(s->m_Position.x);
    m_Playfield.m_ShotList.DeleteAll();
    return xs;
  }
  // A running total for the whole test: TakeShots does not reset it, so expected values add up
  // over all triggers so far.
  uint32_t SoundsPlayed() const { return GetSoundList().GetItemUsage(static_cast<uint32_t>(m_GunSound)).m_TotalUses; }
  SpriteLayer& Layer(uint32_t index) { return *m_Ship->GetLayer(index); }

  CString m_SavedBase;
  int32_t m_GunSound = -1;
  CLayeredSprite* m_Ship = nullptr;
  CShipAccessory* m_Gun = nullptr;  // owned here, as the ship would
};

using Shots = std::vector<float>;

// A descriptor's key as files write it: "Category/Name".
std::string PathOf(const CProperty& property) {
  const std::string category = property.GetCategory().GetText();
  return category.empty() ? property.GetName() : category + "/" + property.GetName();
}
// The ship stands at x = 320 and the default muzzle offset is 33, mirrored for the left gun. These
// whole numbers are exact as floats, so the shot lists can be compared with plain equality.
constexpr float kLeftX = 320.0f - 33.0f;
constexpr float kRightX = 320.0f + 33.0f;

// ---------------------------------------------------------------------------
// Attaching and firing

TEST_F(AccessoryTest, AttachingShowsTheThreeGunsWhichFollowTheLean) {
  Attach<CAccessoryGunLaser>();
  for (uint32_t layer : {4u, 5u, 6u}) EXPECT_TRUE(Layer(layer).flags & CSprite::kLayerVisible) << layer;
  EXPECT_EQ(Layer(4).cursor.GetSequence(), TestSequence("PF Ship"));
  EXPECT_EQ(Layer(6).cursor.GetSequence(), TestSequence("PF Ball"));
  // The value given to Update becomes the cursor position of all three gun layers. It differs from
  // the 0.5 used in Attach, so a position left over from there would fail.
  m_Gun->Update(0.25f);
  for (uint32_t layer : {4u, 5u, 6u}) EXPECT_FLOAT_EQ(Layer(layer).cursor.GetPosition(), 0.25f);
  // The other layers are left alone.
  EXPECT_FALSE(Layer(3).flags & CSprite::kLayerVisible);
}

TEST_F(AccessoryTest, TheGunsAlternateRightFirstAndFireTogetherLeftFirstAfterARearm) {
  auto* gun = Attach<CAccessoryGunLaser>();
  // Before a Rearm each trigger fires one gun and passes the turn to the other. Four rounds show
  // the pattern repeating, not just one swap.
  const std::vector<Shots> expected = {{kRightX}, {kLeftX}, {kRightX}, {kLeftX}};
  for (const Shots& shots : expected) {
    gun->Trigger();
    EXPECT_EQ(TakeShots(), shots);
    gun->Update(0.5f);
  }
  gun->Rearm();
  for (int i = 0; i < 3; ++i) {
    gun->Trigger();
    EXPECT_EQ(TakeShots(), (Shots{kLeftX, kRightX}));
    gun->Update(0.5f);
  }
  // A second Rearm of a plain gun changes nothing more.
  gun->Rearm();
  gun->Trigger();
  EXPECT_EQ(TakeShots(), (Shots{kLeftX, kRightX}));
}

TEST_F(AccessoryTest, EveryShotIsAFiredCloneOfThePrototypeAtTheMuzzle) {
  auto* gun = Attach<CAccessoryGunLaser>();
  gun->Trigger();
  CSprite* sprite = m_Playfield.m_ShotList.GetHead();
  ASSERT_NE(sprite, nullptr);
  auto* shot = dynamic_cast<CShotGunLaser*>(sprite->GetAI());
  ASSERT_NE(shot, nullptr);
  EXPECT_NE(shot, gun->m_ShotType.Get());
  EXPECT_EQ(gun->m_ShotType->GetSprite(), nullptr);  // the prototype is never fired
  EXPECT_EQ(shot->m_ShotsHitBall, 1);
  // Ship y 560 plus the default vertical muzzle offset of -8 gives 552.
  EXPECT_FLOAT_EQ(sprite->m_Position.y, 552.0f);
  // Speeds are set in pixels per second but sprites move per tick, at 60 ticks a second. Up is
  // negative y.
  EXPECT_FLOAT_EQ(sprite->m_Velocity.y, -500.0f / 60.0f);
  EXPECT_EQ(sprite->m_Sequence, TestSequence("PF Spark"));

  // The gun a power-up hands out is itself a clone: it owns a copy of the
  // prototype shot.
  std::unique_ptr<CObject> copy(gun->Clone());
  auto* copied = dynamic_cast<CAccessoryGunLaser*>(copy.get());
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied->m_ShotType.Get(), nullptr);
  EXPECT_NE(copied->m_ShotType.Get(), gun->m_ShotType.Get());
  auto* copiedShot = dynamic_cast<CShotGunLaser*>(copied->m_ShotType.Get());
  ASSERT_NE(copiedShot, nullptr);
  EXPECT_EQ(copiedShot->m_ShotsHitBall, 1);
  EXPECT_EQ(copiedShot->m_ShotSequence, SequenceIndex("PF Spark"));
}

TEST_F(AccessoryTest, WhileTheCooldownRunsTriggersDoNothingNotEvenTheSound) {
  // The default 0.15 s: 9 ticks.
  auto* gun = Attach<CAccessoryGunLaser>(true, 0.15f);
  gun->Trigger();
  EXPECT_EQ(TakeShots().size(), 1u);
  EXPECT_EQ(SoundsPlayed(), 1u);
  // 0.15 s x 60 ticks = 9.
  EXPECT_EQ(gun->GetCooldown(), 9u);
  for (int tick = 1; tick <= 9; ++tick) {
    gun->Update(0.5f);
    gun->Trigger();
    // Each update takes one tick off before the trigger is tried: after update 8 one tick is left
    // and the trigger is refused, after update 9 none is left and it fires.
    EXPECT_EQ(TakeShots().size(), tick == 9 ? 1u : 0u) << "tick " << tick;
  }
  // One sound for the first shot and one for the shot on tick 9; the eight refused triggers in
  // between added none.
  EXPECT_EQ(SoundsPlayed(), 2u);
}

TEST_F(AccessoryTest, ANegativeTimeBetweenShotsGivesNoCooldownInsteadOfAnEndlessOne) {
  // Binary reads do not clamp the time; -1 s must not wrap into billions
  // of ticks of a silent gun.
  auto* gun = Attach<CAccessoryGunLaser>(true, -1.0f);
  gun->Trigger();
  EXPECT_EQ(gun->GetCooldown(), 0u);
  gun->Trigger();
  // Both triggers fire with no update between them, and the turn still passes from right to left.
  EXPECT_EQ(TakeShots(), (Shots{kRightX, kLeftX}));
}

TEST_F(AccessoryTest, TheFirstTickAfterAttachingIsCooledDown) {
  // Built by hand because Attach already runs the first update, and the state before that update
  // is what is tested here.
  auto* gun = new CAccessoryBigGun;
  m_Gun = gun;
  gun->m_ShotType.Reset(new CShotBigGunMissile);
  gun->AttachToShip(m_Ship);
  gun->Trigger();
  EXPECT_TRUE(TakeShots().empty());
  EXPECT_EQ(SoundsPlayed(), 0u);
  gun->Update(0.5f);
  gun->Trigger();
  // The right gun still comes first, so the refused trigger did not use up a turn.
  EXPECT_EQ(TakeShots(), (Shots{kRightX}));
}

// ---------------------------------------------------------------------------
// Recoil

TEST_F(AccessoryTest, AFiringGunRecoilsAndSlidesBack) {
  struct Case {
    // Distance is in pixels and speed in pixels per second. At 60 the gun slides back 1 pixel a
    // tick: 3.5, 2.5, 1.5, 0.5, then 0, since the last step stops at rest instead of reaching
    // -0.5. At 150 the step is 2.5: 3.5, 1, 0.
    float distance, speed;
    std::vector<float> offsets;  // after the trigger, then after each update
    // The whole-pixel offset drops the fraction toward zero: 3.5 is drawn at 3 and 0.5 at 0.
    std::vector<int32_t> drawn;
  };
  const Case cases[] = {
      {3.5f, 60.0f, {3.5f, 2.5f, 1.5f, 0.5f, 0.0f, 0.0f}, {3, 2, 1, 0, 0, 0}},
      {3.5f, 150.0f, {3.5f, 1.0f, 0.0f}, {3, 1, 0}},
      {-2.0f, 60.0f, {-2.0f, -2.0f, -2.0f}, {-2, -2, -2}},  // a negative recoil stays
      {2.0f, 0.0f, {2.0f, 2.0f, 2.0f}, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    delete m_Gun;
    auto* gun = new CAccessoryGunLaser;
    m_Gun = gun;
    gun->m_RecoilDistance = c.distance;
    gun->m_RecoilRecoverSpeed = c.speed;
    gun->AttachToShip(m_Ship);
    // The cases share one ship, and some end with the gun still displaced, such as the one that
    // stays at -2. Clearing both offsets keeps that out of the next case.
    Layer(5).offset.y = 0.0f;
    Layer(5).intOffset.y = 0;
    gun->Update(0.5f);
    gun->Trigger();  // the right gun
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      // Step 0 checks the offset straight after the trigger, before any recovery; later steps run
      // one update each.
      if (i > 0) gun->Update(0.5f);
      EXPECT_NEAR(Layer(5).offset.y, c.offsets[i], 1e-5f) << c.distance << " at " << c.speed << ", step " << i;
      EXPECT_EQ(Layer(5).intOffset.y, c.drawn[i]) << c.distance << " at " << c.speed << ", step " << i;
      EXPECT_EQ(Layer(4).offset.y, 0.0f);  // the left gun did not fire
    }
  }
}

// ---------------------------------------------------------------------------
// Guns without a shot type, the ball splitter

TEST_F(AccessoryTest, AGunWithoutAShotTypeRecoilsAndSoundsButLaunchesNothing) {
  auto* gun = Attach<CAccessoryGunLaser>(false);
  gun->Trigger();
  EXPECT_TRUE(TakeShots().empty());
  EXPECT_EQ(SoundsPlayed(), 1u);
  // Attach leaves the recoil distance alone, so 3.5 is the gun's default.
  EXPECT_FLOAT_EQ(Layer(5).offset.y, 3.5f);
}

TEST_F(AccessoryTest, TheBallSplitterGunLaunchesItsOwnShotsSetUpFromItsSettings) {
  auto* gun = Attach<CAccessoryGunBallSplitter>(false);
  gun->m_ShotSequence = SequenceIndex("PF Puff");
  gun->m_ShotSpeed = 300.0f;
  gun->m_LargeSplitCount = 5;
  gun->m_LargeSpeedFactor = 1.25f;
  gun->m_LargeBecomesSmall = 0;
  gun->m_SmallSplitCount = 2;
  gun->m_SmallSpeedFactor = 0.5f;
  gun->m_TrailGenerator = 7;
  gun->m_TrailSeconds = 0.33f;
  gun->Trigger();
  CSprite* sprite = m_Playfield.m_ShotList.GetHead();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->m_Next, nullptr);  // no shot type: the splitter shot alone
  auto* shot = dynamic_cast<CShotGunBallSplitter*>(sprite->GetAI());
  ASSERT_NE(shot, nullptr);
  EXPECT_FLOAT_EQ(sprite->m_Position.x, kRightX);
  EXPECT_FLOAT_EQ(sprite->m_Position.y, 552.0f);
  // 300 pixels per second / 60 ticks = 5 a tick, upward.
  EXPECT_FLOAT_EQ(sprite->m_Velocity.y, -5.0f);
  EXPECT_FLOAT_EQ(sprite->m_Damping, 1.0f);
  EXPECT_EQ(sprite->m_Sequence, TestSequence("PF Puff"));
  EXPECT_EQ(sprite->m_Lifetime, CShotAI::kLifetimeTicks);
  EXPECT_EQ(shot->m_LargeSplitCount, 5);
  EXPECT_FLOAT_EQ(shot->m_LargeSpeedFactor, 1.25f);
  EXPECT_EQ(shot->m_LargeBecomesSmall, 0);
  EXPECT_EQ(shot->m_SmallSplitCount, 2);
  EXPECT_FLOAT_EQ(shot->m_SmallSpeedFactor, 0.5f);
  EXPECT_EQ(shot->m_TrailGenerator, 7);
  EXPECT_EQ(shot->m_TrailTicks, 20);  // 19.8 rounded

  // With a shot type as well, both leave each muzzle: the shot first.
  m_Playfield.m_ShotList.DeleteAll();
  gun->m_ShotType.Reset(new CShotGunLaser);
  // Rearming makes both guns fire on one trigger, so the order can be checked across two muzzles.
  // Four shots are expected: laser and splitter from one muzzle, then the same pair from the
  // other, not both lasers first.
  gun->Rearm();
  gun->Update(0.5f);
  gun->Trigger();
  std::vector<const char*> kinds;
  for (CSprite* s = m_Playfield.m_ShotList.GetHead(); s; s = s->m_Next)
    kinds.push_back(s->GetAI()->GetClassInfo()->GetName());
  const std::vector<std::string> expected = {"CShotGunLaser", "CShotGunBallSplitter", "CShotGunLaser",
                                             "CShotGunBallSplitter"};
  ASSERT_EQ(kinds.size(), expected.size());
  // One side is a std::string, so this compares the text of the names and not their addresses.
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(kinds[i], expected[i]);
}

// ---------------------------------------------------------------------------
// The stinger launcher

TEST_F(AccessoryTest, EachRearmOfTheStingerLauncherAddsAMissilePerLauncher) {
  auto* gun = Attach<CAccessoryStingerMissileGun>(false);
  gun->m_ShotType.Reset(new CShotStingerMissile);
  // The first Rearm switches from one launcher at a time to both: 1 becomes 2. Each later one adds
  // a missile to both launchers: 2 x 2, 2 x 3, 2 x 4.
  const size_t expected[] = {1, 2, 4, 6, 8};
  for (size_t step = 0; step < 5; ++step) {
    if (step > 0) gun->Rearm();
    gun->Update(0.5f);
    gun->Trigger();
    EXPECT_EQ(TakeShots().size(), expected[step]) << "after " << step << " rearms";
  }
  // Four rearms give 4 missiles per launcher, not 5, because the first one changed the fire mode
  // instead of the salvo.
  EXPECT_EQ(gun->GetShotsPerLaunch(), 4);
  EXPECT_EQ(gun->GetFireMode(), CAccessoryGunBasicDual::kBoth);
}

// ---------------------------------------------------------------------------
// Saved properties

TEST_F(AccessoryTest, TheGunsSaveTheirPropertiesInOrderWithTheirDefaults) {
  CClassInfo* info = CAccessoryGunBallSplitter::SGetClassInfo();
  std::vector<std::string> names;
  for (uint32_t i = 0; i < info->GetCount(); ++i) names.push_back(PathOf(*info->GetProperty(i)));
  const std::vector<std::string> expected = {"Left Gun Sequence",
                                             "Right Gun Sequence",
                                             "Top Gun Sequence",
                                             "Min Time Between Shots",
                                             "Shot Type",
                                             "Recoil Recover Speed",
                                             "Recoil Distance",
                                             "Shot Origin X",
                                             "Shot Origin y",
                                             "Shot Sound",
                                             "Shot Sequence",
                                             "Shot Speed",
                                             "Large Balls split to Small",
                                             "Split Count for Large Balls",
                                             "Speed Increase on Large Ball Split",
                                             "Split Count for Small Balls",
                                             "Speed Increase on Small Ball Split",
                                             "Particles/Time For Ball Particle Gen",
                                             "Particles/Temporary Split Ball Particle Gen"};
  // Whatever the base records put first ("Dynamic Properties"), the guns'
  // own come last in this order.
  ASSERT_GE(names.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(names.end() - expected.size(), names.end()), expected);

  // Never attached or changed, so it shows the values that the constructor sets, which must agree
  // with the declared defaults for IsAtDefaults to hold.
  CAccessoryGunBallSplitter splitter;
  EXPECT_TRUE(splitter.IsAtDefaults());
  EXPECT_FLOAT_EQ(splitter.m_MinTimeBetweenShots, 0.15f);
  EXPECT_EQ(splitter.m_ShotOriginX, 33);
  EXPECT_EQ(splitter.m_ShotOriginY, -8);
  EXPECT_EQ(splitter.m_LargeSplitCount, 3);

  CClassInfo* missile = CShotStingerMissile::SGetClassInfo();
  std::vector<std::string> missileNames;
  for (uint32_t i = 0; i < missile->GetCount(); ++i) missileNames.push_back(PathOf(*missile->GetProperty(i)));
  const std::vector<std::string> missileExpected = {"Shot Sequence", "Shot Speed", "Thrust Particles",
                                                    "Acceleration",  "Friction",   "Turn Speed"};
  ASSERT_GE(missileNames.size(), missileExpected.size());
  // As for the gun, just the tail of the list is compared, so properties added to a base class do
  // not break the test, while reordering or renaming the missile's own does.
  EXPECT_EQ(std::vector<std::string>(missileNames.end() - missileExpected.size(), missileNames.end()), missileExpected);
}

}  // namespace
