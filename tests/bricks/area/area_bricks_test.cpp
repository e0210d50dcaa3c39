// The brick types that act on the bricks around them when they go: an
// exploder chain's timing and its area, the concussion wave's impulses,
// the detonators' common detonation, and the change area's delays by
// distance, its look and its outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bricks/area/brick_change_area.h"
#include "bricks/area/brick_exploder.h"
#include "bricks/area/brick_on_off.h"
#include "bricks/brick_info.h"
#include "bricks/plugins/triggers/brick_plug_in_self.h"
#include "bricks/simple/brick_ball_deflector.h"
#include "bricks/simple/brick_normal.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/standalone_frame.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

// Takes the place of the sequence loader: whatever name is asked for gets one new frame and counts
// as loaded. The sequences therefore look alike, and the tests tell them apart by list entry, not
// by image.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

// The styles, sorted by item name; item 0 stands for none.
enum Style : int32_t {
  // These values index the style sheet list, so they must follow the order of the names given to
  // SetUpStyles. The letters A to H there keep that order when sorted; a style added in the middle
  // shifts the numbers after it.
  kNone,
  kExploder,
  kConcussion,
  kOnOff,
  kChangeArea,
  kNormal,
  kDeflector,
  kTarget,  // a normal style with an outline of its own
};

class AreaBricksTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetSequenceLoadRoute(&OneFrameSequence);
    // The property files can be empty because the frames come from OneFrameSequence; the folder
    // name after the dash is what the styles below refer to.
    for (const char* name : {"!None", "Glow", "Lit", "Ring", "Other"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    for (const char* name : {"On.wav", "Off.wav"}) Data(std::string("Sounds/") + name, "not decoded");
    SetUpStyles({
        {"A None", "CBrickStyleSheetNormal\r\n{\r\n}\r\n"},
        {"B Exploder", "CBrickStyleSheetExploder\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
        {"C Concussion", "CBrickStyleSheetConcussion\r\n{\r\n}\r\n"},
        {"D OnOff",
         "CBrickStyleSheetOnOff\r\n{\r\n\tPrimary Sequence=Glow\r\n\tActivated Sequence=Lit\r\n"
         "\tActivated Sound=On.wav\r\n\tDeactivated Sound=Off.wav\r\n}\r\n"},
        {"E ChangeArea",
         "CBrickStyleSheetChangeArea\r\n{\r\n\tPrimary Sequence=Glow\r\n\tOverlay Sequence=Ring\r\n}\r\n"},
        {"F Normal", "CBrickStyleSheetNormal\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
        {"G Deflector", "CBrickStyleSheetBallDeflector\r\n{\r\n}\r\n"},
        {"H Target", "CBrickStyleSheetNormal\r\n{\r\n\tPrimary Sequence=Other\r\n}\r\n"},
    });
  }
  // The sprites go while the playfield is still there, and the base class, whose SetUp ran first,
  // is taken down last.
  void TearDown() override {
    m_Playfield->DeleteAllSprites();
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }
  // The pointer stays good until the brick leaves the playfield or DeleteAllSprites runs. Fields
  // set on the returned brick come too late for what AddToPlayfield has already built, so a test
  // of the look makes its brick by hand instead.
  template <class T>
  T* Add(int32_t style, Vector2F position, const char* name = "") {
    auto* brick = new T();
    brick->m_BrickName = CString(name);
    AddToPlayfield(brick, position, style);
    return brick;
  }
  // The cast is unchecked, so T must be the class of the style's sheet. Bricks of a style share
  // the sheet: a field changed through it affects those already laid as well.
  template <class T>
  T* Sheet(int32_t style) {
    return static_cast<T*>(GetBrickStyleSheetList().GetItem(style));
  }
  // One update pass of the brick list; dead bricks leave it.
  void Tick() { m_Playfield->m_BrickList.UpdateAll(); }
  // Destroyed bricks can stay in the list until the next Tick, so dead sprites are skipped. That
  // makes the answer right straight after Destroy.
  std::vector<std::string> LiveNames() {
    std::vector<std::string> names;
    for (CSprite* sprite = m_Playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
      if (CBrickBase* brick = GetBrickOfSprite(sprite); brick && !sprite->IsDead())
        names.push_back(brick->m_BrickName.GetText());
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  static CSequence* Sequence(const char* name) {
    return GetSequenceList().GetItem(GetSequenceList().VirtualArray_Find(name));
  }
  static CSequence* LayerSequence(CBrickBase* brick, uint32_t layer = 0) {
    auto* sprite = static_cast<CLayeredSprite*>(brick->GetSprite());
    return sprite->GetLayer(layer) ? sprite->GetLayer(layer)->cursor.GetSequence() : nullptr;
  }
  uint32_t BricksDestroyed() { return m_Shell.game.bricksDestroyed; }
};

// ---------------------------------------------------------------------------
// Exploder

TEST_F(AreaBricksTest, AnExploderChainAdvancesByTheDelayFromOneExploderToTheNext) {
  struct Case {
    float delay;
    int ticksPerStep;
  };
  // 0.1 s is 6 ticks; a delay of 0 still waits a tick per step.
  const Case cases[] = {{0.1f, 6}, {0.0f, 1}, {0.25f, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    Sheet<CBrickStyleSheetExploder>(kExploder)->m_ExplosionDelay = c.delay;
    // Listed last first: a countdown set by a brick earlier in the list
    // would already run in the same update pass.
    Add<CBrickExploder>(kExploder, {200, 100}, "third");
    // Neighbours are 50 apart, inside the radius of 60, while the next but one is 100 away, so the
    // blast must pass through the second exploder to reach the third. "far" is 100 from the third
    // and stays.
    Add<CBrickExploder>(kExploder, {150, 100}, "second");
    auto* first = Add<CBrickExploder>(kExploder, {100, 100}, "first");
    Add<CBrickNormal>(kNormal, {300, 100}, "far");
    EXPECT_TRUE(first->Destroy(CBrickDestroyInfo{}));
    std::vector<int> gone;  // the tick each exploder went
    for (int tick = 1; tick <= 3 * c.ticksPerStep; ++tick) {
      Tick();
      const auto names = LiveNames();
      // The two checks run in order, so the second exploder's tick is stored first. If both
      // vanished in the same tick, that tick would be stored twice and the comparison would fail.
      if (!Has(names, "second") && gone.empty()) gone.push_back(tick);
      if (!Has(names, "third") && gone.size() == 1) gone.push_back(tick);
    }
    EXPECT_EQ(gone, (std::vector<int>{c.ticksPerStep, 2 * c.ticksPerStep}));
    EXPECT_TRUE(Has(LiveNames(), "far"));
    EXPECT_EQ(BricksDestroyed(), 3u);
    m_Playfield->DeleteAllSprites();
    m_Shell.game.bricksDestroyed = 0;
  }
}

TEST_F(AreaBricksTest, TheExplosionAreaIsAnEllipseBetweenCentres) {
  // Default radii 60 across and 36 down.
  struct Case {
    Vector2F offset;
    bool reached;
  };
  // A point is reached when (x / 60) squared plus (y / 36) squared is at most 1. (42, 25) gives
  // 0.49 + 0.48 = 0.97 and (45, 27) gives 0.56 + 0.56, over 1; points on the edge are in.
  const Case cases[] = {{{60, 0}, true},  {{61, 0}, false}, {{0, 36}, true},
                        {{0, 37}, false}, {{42, 25}, true}, {{45, 27}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y));
    auto* exploder = Add<CBrickExploder>(kExploder, {200, 200});
    auto* other = Add<CBrickNormal>(kNormal, Vector2F{200, 200} + c.offset);
    exploder->Destroy(CBrickDestroyInfo{});
    // 6 is the default explosion delay in ticks, given to a brick that is reached; 0 means no
    // destruction is pending.
    EXPECT_EQ(other->m_DestroyCountdown, c.reached ? 6u : 0u);
    m_Playfield->DeleteAllSprites();
  }
  EXPECT_FALSE(IsInBrickArea({0, 0}, {0, 0}, 10.0f, 0.0f)) << "a Y radius of 0 holds nothing";
}

TEST_F(AreaBricksTest, AHardPushSetsAnExploderOffAndASoftOneDoesNot) {
  auto* exploder = Add<CBrickExploder>(kExploder, {200, 200});
  auto* mover = Add<CBrickNormal>(kNormal, {100, 100});
  // Mover and direction are the same in both calls, so the last argument alone decides: false is a
  // soft push, true a hard one.
  exploder->OnPushed(mover, {1, 0}, false);
  EXPECT_FALSE(exploder->IsDestroyed());
  exploder->OnPushed(mover, {1, 0}, true);
  EXPECT_TRUE(exploder->IsDestroyed());
  AcidTouchRecord acid;
  Add<CBrickExploder>(kExploder, {300, 300})->OnAcidTouch(acid);
  EXPECT_TRUE(acid.refused);
}

// ---------------------------------------------------------------------------
// Concussion

TEST_F(AreaBricksTest, AConcussionWavePushesBricksOutwardsByDistance) {
  // Radius 100 both ways unless the case says otherwise.
  struct Case {
    const char* what;
    Vector2F offset;
    float forceAtEdge;
    float multiplier;
    float radiusY;
    Vector2F impulse;
  };
  // With no edge force the push falls evenly from 33.3 at the centre to 0 at the rim, and it
  // points away from the centre. Half way: 33.3 * 0.5 = 16.65. For (-60, 80) the distance is 100,
  // so the force is the edge's 10 and the direction (-0.6, 0.8). In the flat ellipse 10 / 25 = 0.4
  // leaves 33.3 * 0.6 = 19.98.
  const Case cases[] = {
      {"half way", {50, 0}, 0.0f, 1.0f, 100.0f, {16.65f, 0.0f}},
      {"half way up", {0, -50}, 0.0f, 1.0f, 100.0f, {0.0f, -16.65f}},
      {"on the edge, no edge force", {100, 0}, 0.0f, 1.0f, 100.0f, {0, 0}},
      {"on the edge with an edge force", {-60, 80}, 10.0f, 1.0f, 100.0f, {-6.0f, 8.0f}},
      {"outside", {101, 0}, 10.0f, 1.0f, 100.0f, {0, 0}},
      {"on the centre: no direction", {0, 0}, 0.0f, 1.0f, 100.0f, {0, 0}},
      {"multiplier 0", {50, 0}, 10.0f, 0.0f, 100.0f, {0, 0}},
      {"multiplier 2", {50, 0}, 0.0f, 2.0f, 100.0f, {33.3f, 0.0f}},
      {"flat ellipse: 25 down is the edge", {0, 25}, 0.0f, 1.0f, 25.0f, {0, 0}},
      {"flat ellipse: 10 down is 40 % of the way", {0, 10}, 0.0f, 1.0f, 25.0f, {0.0f, 19.98f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* sheet = Sheet<CBrickStyleSheetConcussion>(kConcussion);
    // Edge force and radii belong to the shared sheet, the multiplier to the single brick. They
    // must be set before Destroy, which hands out the impulses at once.
    sheet->m_ForceAtEdge = c.forceAtEdge;
    sheet->m_ConcussionRadiusY = c.radiusY;
    auto* wave = Add<CBrickConcussion>(kConcussion, {200, 200});
    wave->m_ForceMultiplier = c.multiplier;
    auto* other = Add<CBrickNormal>(kNormal, Vector2F{200, 200} + c.offset);
    EXPECT_TRUE(wave->Destroy(CBrickDestroyInfo{}));
    EXPECT_NEAR(other->m_PushVelocity.x, c.impulse.x, 1e-3f);
    EXPECT_NEAR(other->m_PushVelocity.y, c.impulse.y, 1e-3f);
    m_Playfield->DeleteAllSprites();
  }
}

TEST_F(AreaBricksTest, AConcussionWaveMovesBricksOverTheFollowingTicks) {
  auto* wave = Add<CBrickConcussion>(kConcussion, {200, 200});
  auto* other = Add<CBrickNormal>(kNormal, {250, 200}, "pushed");
  const float start = other->GetSprite()->m_Position.x;
  wave->Destroy(CBrickDestroyInfo{});
  for (int i = 0; i < 30; ++i) Tick();
  // The impulse decays by 0.7 a tick: about 0.7 / 0.3 of it in all.
  EXPECT_GT(other->GetSprite()->m_Position.x, start + 30.0f);
  // The impulse is 16.65, so the moves add up to about 16.65 * 0.7 / 0.3 = 38.9 pixels, between
  // the bounds of 30 and 55.5.
  EXPECT_LT(other->GetSprite()->m_Position.x, start + 16.65f / 0.3f);
  // Sprites sit 34 right of and 23 below the position passed to Add, so 200 reads as 223; the push
  // was level and must not change it.
  EXPECT_EQ(other->GetSprite()->m_Position.y, 223.0f);
}

// ---------------------------------------------------------------------------
// On/Off Detonator

TEST_F(AreaBricksTest, TurningTheLastDetonatorOnDestroysThemAllAtOnce) {
  auto* a = Add<CBrickOnOff>(kOnOff, {100, 100}, "a");
  auto* b = Add<CBrickOnOff>(kOnOff, {300, 100}, "b");
  auto* c = Add<CBrickOnOff>(kOnOff, {500, 100}, "c");
  CTestHitter ball;
  EXPECT_TRUE(a->OnHit(&ball, {0, 1}));
  EXPECT_TRUE(b->OnHit(&ball, {0, 1}));
  EXPECT_EQ(a->m_Activated, 1);
  EXPECT_EQ(LayerSequence(a), Sequence("Lit"));
  EXPECT_EQ(SoundUses("On.wav"), 2u);

  // Hitting one that is on turns it off instead.
  EXPECT_TRUE(b->OnHit(&ball, {0, 1}));
  EXPECT_EQ(b->m_Activated, 0);
  EXPECT_EQ(LayerSequence(b), Sequence("Glow"));
  EXPECT_EQ(SoundUses("Off.wav"), 1u);
  EXPECT_TRUE(b->OnHit(&ball, {0, 1}));
  EXPECT_EQ(LiveNames().size(), 3u);

  // This hit turns on the last one that was off. The others die within the same call, with no Tick
  // in between, which is also why `a` can still be read afterwards.
  EXPECT_TRUE(c->OnHit(&ball, {0, 1}));
  EXPECT_TRUE(LiveNames().empty());
  EXPECT_EQ(BricksDestroyed(), 3u);
  EXPECT_EQ(a->m_Detonated, 1);
}

TEST_F(AreaBricksTest, ADetonatorDestroyedOtherwiseCountsAsOnAndSetsOffTheOthers) {
  auto* a = Add<CBrickOnOff>(kOnOff, {100, 100}, "a");
  auto* b = Add<CBrickOnOff>(kOnOff, {300, 100}, "b");
  auto* off = Add<CBrickOnOff>(kOnOff, {500, 300}, "off");
  a->m_Activated = 1;
  b->m_Activated = 1;
  // An exploder next to the one that is off.
  auto* exploder = Add<CBrickExploder>(kExploder, {500, 330}, "exploder");
  // 30 pixels down lies inside the exploder's 36, so `off` gets the countdown and dies on the
  // sixth tick without having been hit. Its destruction sets off a and b; the exploder is the
  // fourth brick counted.
  exploder->Destroy(CBrickDestroyInfo{});
  for (int i = 0; i < 6; ++i) Tick();
  EXPECT_TRUE(LiveNames().empty());
  EXPECT_EQ(BricksDestroyed(), 4u) << "each detonator counted once";
  (void)off;
}

TEST_F(AreaBricksTest, DetonatorsThatAllStartOnGoWhenTheRoundIsLaid) {
  auto* a = Add<CBrickOnOff>(kOnOff, {100, 100}, "a");
  auto* b = Add<CBrickOnOff>(kOnOff, {300, 100}, "b");
  a->m_Activated = 1;
  b->m_Activated = 1;
  a->OnRoundLaid();
  EXPECT_TRUE(LiveNames().empty());

  // One off: nothing happens.
  auto* c = Add<CBrickOnOff>(kOnOff, {100, 100}, "c");
  Add<CBrickOnOff>(kOnOff, {300, 100}, "d");
  c->m_Activated = 1;
  c->OnRoundLaid();
  EXPECT_EQ(LiveNames().size(), 2u);
}

TEST_F(AreaBricksTest, ADetonatorWithBothRadiiExplodesItsArea) {
  auto* sheet = Sheet<CBrickStyleSheetOnOff>(kOnOff);
  auto* detonator = Add<CBrickOnOff>(kOnOff, {200, 200});
  auto* near = Add<CBrickNormal>(kNormal, {230, 200});
  CTestHitter ball;
  sheet->m_ExplosionRadiusX = 40.0f;
  // One radius of 0 is enough to switch the explosion off, so `near` gets no countdown.
  sheet->m_ExplosionRadiusY = 0.0f;
  CBrickDestroyInfo none;
  EXPECT_EQ(detonator->OnDestroyed(none), kDestroyedAccepted);
  EXPECT_EQ(near->m_DestroyCountdown, 0u);
  // A hit toggles, so the detonator has to be off beforehand for the hit below to turn it on; as
  // the sole detonator it is then also the last one.
  detonator->m_Activated = 0;
  sheet->m_ExplosionRadiusY = 20.0f;
  EXPECT_TRUE(detonator->OnHit(&ball, {0, 1}));
  EXPECT_TRUE(detonator->IsDestroyed());
  EXPECT_EQ(near->m_DestroyCountdown, 6u);
  // `near` is still counting down, so just the detonator has been counted.
  EXPECT_EQ(BricksDestroyed(), 1u);
}

TEST_F(AreaBricksTest, TheOnOffStyleTakesBothOldSwitchTypes) {
  for (int32_t type : {kBrickInfoOffOn, kBrickInfoOnOff}) {
    CBrickInfo info;
    info.ResetToDefaults();
    info.m_BrickType = type;
    info.m_Sequence2 = 3;
    CBrickStyleSheetOnOff sheet;
    sheet.ResetToDefaults();
    EXPECT_TRUE(sheet.InitFromBrickInfo(info));
    EXPECT_EQ(sheet.m_ActivatedSequence, 3);
  }
}

// ---------------------------------------------------------------------------
// Change Area

TEST_F(AreaBricksTest, AChangeAreaHandsOutChangesDelayedByDistance) {
  auto* area = Add<CBrickChangeArea>(kChangeArea, {200, 200}, "area");
  area->m_ChangeToBrickStyle = kTarget;
  struct Case {
    const char* name;
    Vector2F offset;
    int32_t ticks;  // -1: no change plug-in
  };
  // The delay is distance / 60 * 15 ticks: 48 gives 12 and 60 gives 15. (18, 24) is 30 away, which
  // makes 7.5 and is rounded to 8. At 61 the brick is out of reach and gets no plug-in.
  const Case cases[] = {
      {"centre", {0, 0}, 0},    {"48 across", {48, 0}, 12}, {"edge", {0, -60}, 15},
      {"outside", {61, 0}, -1}, {"diagonal", {18, 24}, 8},
  };
  std::vector<CBrickBase*> bricks;
  for (const Case& c : cases) bricks.push_back(Add<CBrickNormal>(kNormal, Vector2F{200, 200} + c.offset, c.name));
  // At 20 pixels it is well within reach, so its type and not its distance keeps the plug-in away.
  auto* deflector = Add<CBrickBallDeflector>(kDeflector, {220, 200}, "deflector");
  EXPECT_TRUE(area->Destroy(CBrickDestroyInfo{}));
  for (size_t i = 0; i < bricks.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    CBrickPlugInSimultaneous& plugIns = bricks[i]->GetPlugIns();
    if (cases[i].ticks < 0) {
      EXPECT_EQ(plugIns.GetChildCount(), 0u);
      continue;
    }
    ASSERT_EQ(plugIns.GetChildCount(), 1u);
    auto* change = dynamic_cast<CBrickPlugInChangeSelfAfterDelay*>(plugIns.GetChild(0));
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->m_UpdatesUntilChange, cases[i].ticks);
    EXPECT_EQ(change->m_ChangeToBrickStyle, kTarget);
  }
  EXPECT_EQ(deflector->GetPlugIns().GetChildCount(), 0u) << "a deflector cannot be changed";

  // The brick 48 pixels away becomes a brick of the target style at its
  // 12th update.
  auto styleOf = [this](const char* name) {
    // Searches by name instead of using the pointers in `bricks`, because the change may put a new
    // brick in the old one's place. -1 means no live brick has the name.
    for (CSprite* sprite = m_Playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
      CBrickBase* brick = GetBrickOfSprite(sprite);
      if (brick && !sprite->IsDead() && std::string(brick->m_BrickName.GetText()) == name)
        return brick->m_StyleSheetIndex;
    }
    return -1;
  };
  // After 11 updates the centre brick, with a delay of 0, has changed, the one at 48 is one update
  // short and the edge brick has four to go.
  for (int i = 0; i < 11; ++i) Tick();
  EXPECT_EQ(styleOf("48 across"), kNormal);
  EXPECT_EQ(styleOf("centre"), kTarget);
  Tick();
  EXPECT_EQ(styleOf("48 across"), kTarget);
  EXPECT_EQ(styleOf("edge"), kNormal);
}

TEST_F(AreaBricksTest, AChangeAreaWithoutAStyleChangesNothing) {
  auto* area = Add<CBrickChangeArea>(kChangeArea, {200, 200});
  auto* near = Add<CBrickNormal>(kNormal, {210, 200});
  EXPECT_TRUE(area->Destroy(CBrickDestroyInfo{}));
  EXPECT_EQ(near->GetPlugIns().GetChildCount(), 0u);
}

TEST_F(AreaBricksTest, AChangeAreaLooksLikeItsTargetAndAlwaysShowsItsDestruction) {
  auto* sheet = Sheet<CBrickStyleSheetChangeArea>(kChangeArea);
  Polygon2D square;
  for (Vector2F p : {Vector2F{-5, -5}, Vector2F{5, -5}, Vector2F{5, 5}, Vector2F{-5, 5}}) square.InsertPoint(p.x, p.y);
  square.Close();
  // The target style gets a square of its own for both outlines. The checks below compare
  // addresses, so the area must return the target's polygon itself and not a copy.
  Sheet<CBrickStyleSheet>(kTarget)->m_CollisionPoly.CopyPoints(square);
  Sheet<CBrickStyleSheet>(kTarget)->m_GridPolygon.CopyPoints(square);

  // Built by hand because the target style has to be known before AddToPlayfield makes the sprite
  // and its layers.
  auto* area = new CBrickChangeArea();
  area->m_ChangeToBrickStyle = kTarget;
  AddToPlayfield(area, {200, 200}, kChangeArea);
  EXPECT_EQ(LayerSequence(area, 0), Sequence("Other"));
  EXPECT_EQ(LayerSequence(area, 1), Sequence("Ring"));
  EXPECT_EQ(area->GetCollisionPolygon(area->GetSprite()), &Sheet<CBrickStyleSheet>(kTarget)->m_CollisionPoly);
  EXPECT_EQ(area->GetGridPolygon(), &Sheet<CBrickStyleSheet>(kTarget)->m_GridPolygon);

  // While the editor builds its view it shows its own image.
  SetLevelEditorRebuilding(true);
  // The editor flag matters while the brick is being laid, so it is on just around this. It is
  // global and would otherwise change the look of `plain` below.
  auto* inEditor = new CBrickChangeArea();
  inEditor->m_ChangeToBrickStyle = kTarget;
  AddToPlayfield(inEditor, {400, 200}, kChangeArea);
  SetLevelEditorRebuilding(false);
  EXPECT_EQ(LayerSequence(inEditor, 0), Sequence("Glow"));
  EXPECT_EQ(static_cast<CLayeredSprite*>(inEditor->GetSprite())->GetLayerCount(), 1u);

  // Without a target its own outlines.
  auto* plain = Add<CBrickChangeArea>(kChangeArea, {300, 300});
  EXPECT_EQ(plain->GetCollisionPolygon(plain->GetSprite()), &sheet->m_CollisionPoly);

  CBrickDestroyInfo quiet;
  quiet.quiet = true;
  EXPECT_TRUE(area->Destroy(quiet));
  // The sound is played although the destroy info asked for quiet.
  EXPECT_EQ(SoundUses("Pop Brick.wav"), 1u);
}

TEST_F(AreaBricksTest, TheAreaTypesCountForCompletionAndRefuseAcidButTheConcussion) {
  struct Case {
    CBrickBase* brick;
    bool refusesAcid;
  };
  const Case cases[] = {
      {Add<CBrickExploder>(kExploder, {100, 100}), true},
      {Add<CBrickConcussion>(kConcussion, {200, 100}), false},
      {Add<CBrickOnOff>(kOnOff, {300, 100}), true},
      {Add<CBrickChangeArea>(kChangeArea, {400, 100}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.brick->GetTypeDisplayName().GetText());
    EXPECT_TRUE(c.brick->CountsForCompletion());
    AcidTouchRecord acid;
    c.brick->OnAcidTouch(acid);
    EXPECT_EQ(acid.refused, c.refusesAcid);
  }
}

TEST_F(AreaBricksTest, TheSelectedAreaIsDrawnInTheEditorInTheTypesColour) {
  // Sprites at (134, 123); the frame is large enough for every outline.
  auto* exploder = Add<CBrickExploder>(kExploder, {100, 100});
  auto* concussion = Add<CBrickConcussion>(kConcussion, {100, 100});
  auto* area = Add<CBrickChangeArea>(kChangeArea, {100, 100});
  struct Case {
    CBrickBase* brick;
    int32_t x;  // a point of the full-size outline on the centre's row
    Color colour;
  };
  const Case cases[] = {
      {exploder, 134 + 60, Color(255, 0, 0, 255)},
      {concussion, 134 + 100, Color(0, 0, 255, 255)},
      {area, 134 + 60, Color(0, 255, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.brick->GetTypeDisplayName().GetText());
    CFrame frame;
    frame.Create(300, 260, 16);
    BrickEditorDrawContext context;
    context.target = &frame;
    context.sprite = c.brick->GetSprite();
    context.tickCounter = 65;  // the area at its full size
    c.brick->DrawInEditor(context);
    Color pixel;
    ASSERT_TRUE(frame.GetPixel(c.x, 123, &pixel));
    // The pass without highlight must leave the pixel black, so the colour found after the second
    // pass can come from the area outline alone.
    EXPECT_EQ(pixel.red + pixel.green + pixel.blue, 0) << "not selected: no area";
    context.highlighted = true;
    c.brick->DrawInEditor(context);
    ASSERT_TRUE(frame.GetPixel(c.x, 123, &pixel));
    // A 16-bit frame keeps five or six bits a channel, so 255 may read back as 248; the margin of
    // 8 covers that loss.
    EXPECT_NEAR(pixel.red, c.colour.red, 8);
    EXPECT_NEAR(pixel.green, c.colour.green, 8);
    EXPECT_NEAR(pixel.blue, c.colour.blue, 8);
  }
}

// The factor is k / delay, held at 1 once grown, and the cycle lasts the delay plus 60 ticks. For
// a delay of 6 that is 66, so tick 66 starts at 0 again. 3000 is cut to 99, the cycle is 159, and
// tick 160 is k = 1, giving 1 / 99.
TEST_F(AreaBricksTest, TheEditorAreaGrowsOverTheDelayAndThenStays) {
  // Delay 6 ticks: k runs 0..65.
  EXPECT_FLOAT_EQ(AreaGrowthFactor(0, 6.0f), 0.0f);
  EXPECT_FLOAT_EQ(AreaGrowthFactor(3, 6.0f), 0.5f);
  EXPECT_FLOAT_EQ(AreaGrowthFactor(6, 6.0f), 1.0f);
  EXPECT_FLOAT_EQ(AreaGrowthFactor(65, 6.0f), 1.0f);
  EXPECT_FLOAT_EQ(AreaGrowthFactor(66, 6.0f), 0.0f);
  // A delay under a tick counts as one; a long one as 99.
  EXPECT_FLOAT_EQ(AreaGrowthFactor(1, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(AreaGrowthFactor(99, 3000.0f), 1.0f);
  EXPECT_FLOAT_EQ(AreaGrowthFactor(160, 3000.0f), 1.0f / 99.0f);
}

}  // namespace
}  // namespace bricktest
