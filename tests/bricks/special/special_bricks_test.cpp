// The Power-Up brick (its forced and random drops, the acid countdown,
// the older "Which Power-up" key), the Position Marker (hidden in play,
// shown in the editor's view and test games) and the Trapped Ball (its
// release into a small free ball).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "bricks/simple/brick_normal.h"
#include "bricks/special/brick_position_marker.h"
#include "bricks/special/brick_power_up.h"
#include "bricks/special/brick_trapped_ball.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/system/random.h"
#include "game/ball/ball_ai.h"
#include "game/powerups/power_up_base.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/standalone_frame.h"
#include "objects/object_files/object_file.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

// Gives a sequence a single frame without reading anything. Both name arguments are ignored, so
// whatever sequence a style asks for loads successfully.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

// These values are used as indices into the style list, so they must follow the order of the items
// given to SetUpStyles. The letters A to D at the front of the item names keep that order even
// when the list is sorted by name.
enum Style : int32_t { kPowerUpStyle, kMarkerStyle, kNormalStyle, kTrappedStyle };

// Fixture with one style per brick under test plus a small set of named power-ups. Tests place
// bricks with Add, trigger them by hand, and read the outcome from the playfield's lists, mostly
// through Drops.
class SpecialBricksTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    // The route is set before the styles below, whose texts name sequences. It is global to the
    // program, so TearDown has to clear it again.
    SetSequenceLoadRoute(&OneFrameSequence);
    for (const char* name : {"!None", "Glow", "Flag", "Caged"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    SetUpStyles({
        {"A PowerUp", "CBrickStyleSheetPowerup\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
        {"B Marker", "CBrickStyleSheetPositionMarker\r\n{\r\n\tPrimary Sequence=Flag\r\n}\r\n"},
        {"C Normal", "CBrickStyleSheetNormal\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
        {"D Trapped", "CBrickStyleSheetTrappedBall\r\n{\r\n\tEditor Sequence=Caged\r\n}\r\n"},
    });
    CPowerUpCatalog& catalog = GetPowerUpList();
    // Index 0 stands for the round's weighted pick; the real power-ups follow.
    for (const char* name : {"SB Pick", "SB Laser", "SB Slow", "SB Fast"}) {
      // The catalog is reached through a global getter and can still hold these names from an
      // earlier test, so a name is added only when the search answers a negative index. A second
      // copy would make lookups by name ambiguous.
      if (catalog.VirtualArray_Find(name) < 0) catalog.AddNewItem(CString(name));
      CPowerUpBase* item = catalog.GetItem(catalog.VirtualArray_Find(name));
      // Drops identifies a power-up by this text, so it is set on every run, whether the item is
      // new or was already there.
      item->m_Name.source.AssignText(name);
    }
  }
  void TearDown() override {
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }
  static int32_t PowerUp(const char* name) { return GetPowerUpList().VirtualArray_Find(name); }
  // Creates a brick of type T and puts it on the playfield with the given style. The style must be
  // one that belongs to T, since the index alone selects it.
  template <class T>
  T* Add(int32_t style, Vector2F position = {200, 200}) {
    auto* brick = new T();
    AddToPlayfield(brick, position, style);
    return brick;
  }
  // The item names of the power-ups dropped so far, in order.
  std::vector<std::string> Drops() const {
    std::vector<std::string> names;
    // Follows the sprite list from its head. Sprites whose behaviour is not a power-up are
    // skipped, so the result can be shorter than the list.
    for (CSprite* sprite = m_Playfield->m_PowerUpList.GetHead(); sprite; sprite = sprite->m_Next)
      if (auto* item = dynamic_cast<CPowerUpBase*>(sprite->GetAI())) names.push_back(item->m_Name.source.GetText());
    return names;
  }
};

// ---------------------------------------------------------------------------
// Power-Up brick

TEST_F(SpecialBricksTest, AForcedPowerUpIsPickedUniformlyFromTheList) {
  const int32_t forced[] = {PowerUp("SB Laser"), PowerUp("SB Slow"), PowerUp("SB Fast")};
  // The fixed seed makes the 600 picks the same on every run, so the bounds on the counts below
  // cannot fail by chance.
  RandomGeneratorB() = CRandom(1234);
  std::map<std::string, int> counts;
  constexpr int kBricks = 600;
  for (int i = 0; i < kBricks; ++i) {
    auto* brick = Add<CBrickPowerup>(kPowerUpStyle);
    for (int32_t index : forced) brick->AddForcedPowerUp(index);
    // The pick is the generator's next draw over the forced list.
    CRandom expected = RandomGeneratorB();
    // The draw is made on a copy, which leaves the real generator where it was for Destroy.
    // Nothing may draw between the copy and Destroy, or the two would disagree. GetInt(3) serves
    // as an index from 0 to 2, in the order the forced power-ups were added.
    const int32_t pick = forced[expected.GetInt(3)];
    ASSERT_TRUE(brick->Destroy(CBrickDestroyInfo{}));
    ASSERT_EQ(Drops().size(), 1u);
    EXPECT_EQ(Drops()[0], GetPowerUpList().GetItem(pick)->m_Name.source.GetText());
    ++counts[Drops()[0]];
    EXPECT_EQ(m_Playfield->m_PowerUpList.GetHead()->m_Position, brick->GetSprite()->m_Position) << "at the brick";
    // Both lists are emptied only after the position check has read the sprites. Without this the
    // next pass would find two drops and GetHead could answer an old one.
    m_Playfield->m_PowerUpList.DeleteAll();
    m_Playfield->m_BrickList.DeleteAll();
  }
  ASSERT_EQ(counts.size(), 3u) << "only the forced ones drop";
  for (const auto& [name, count] : counts) {
    // An even share is 600 / 3 = 200, so counts from 141 to 259 pass.
    EXPECT_GT(count, kBricks / 3 - 60) << name;
    EXPECT_LT(count, kBricks / 3 + 60) << name;
  }
}

// A round whose weighted pick always answers one power-up.
class COneWeightRounds : public CFakeRounds {
 public:
  int32_t GetPowerUpWeightTotal(CPlayfield&) override { return 10; }
  // The second argument is ignored, so repeated picks land on the same power-up however often the
  // brick tries again.
  int32_t PickPowerUpByWeight(CPlayfield&, int32_t) override { return pick; }
  int32_t pick = 0;
};

TEST_F(SpecialBricksTest, WithoutAForcedListTheRoundsPickHonoursTheDisallowedList) {
  COneWeightRounds rounds;
  rounds.pick = PowerUp("SB Slow");
  // The playfield now points at a local object, which is why the fixture's own rounds are put back
  // at the end of the test.
  m_Playfield->SetRounds(&rounds);
  auto* open = Add<CBrickPowerup>(kPowerUpStyle);
  ASSERT_TRUE(open->Destroy(CBrickDestroyInfo{}));
  EXPECT_EQ(Drops(), std::vector<std::string>{"SB Slow"});

  // Every power-up the round offers is disallowed: the pick gives up.
  m_Playfield->m_PowerUpList.DeleteAll();
  auto* denying = Add<CBrickPowerup>(kPowerUpStyle);
  // The list is reached through the class's property table by its key. Append adds an element to
  // this one brick's array and returns its address, and the power-up's index is then written
  // there.
  auto* list = static_cast<CArrayProperty*>(CBrickPowerup::SGetClassInfo()->FindProperty("Disallowed Power-Ups"));
  ASSERT_NE(list, nullptr);
  *static_cast<int32_t*>(list->Append(denying)) = PowerUp("SB Slow");
  ASSERT_TRUE(denying->Destroy(CBrickDestroyInfo{}));
  EXPECT_TRUE(Drops().empty());
  EXPECT_TRUE(denying->HasReleased()) << "the release happened, it just found nothing";
  m_Playfield->SetRounds(&m_Rounds);
}

TEST_F(SpecialBricksTest, AcidDropsThePowerUpTwentyTicksAfterTheFirstTouchAndNeverTwice) {
  const int32_t laser = PowerUp("SB Laser");
  auto* brick = Add<CBrickPowerup>(kPowerUpStyle);
  brick->AddForcedPowerUp(laser);
  AcidTouchRecord touch;
  brick->OnAcidTouch(touch);
  EXPECT_FALSE(touch.refused) << "the acid attaches";
  // Runs one tick short of the countdown: with 20 ticks this is 19 calls, and the Animate after
  // the loop is the 20th. If the touch at tick 10 restarted the count, the drop would move to tick
  // 30 and the check after the loop would find nothing.
  for (int tick = 1; tick < CBrickPowerup::kAcidReleaseTicks; ++tick) {
    brick->Animate();
    if (tick == 10) brick->OnAcidTouch(touch);  // a second touch does not restart the countdown
  }
  EXPECT_TRUE(Drops().empty());
  brick->Animate();
  EXPECT_EQ(Drops(), std::vector<std::string>{"SB Laser"});
  // The acid then dissolves the brick: no second drop.
  ASSERT_TRUE(brick->Destroy(CBrickDestroyInfo{nullptr, true}));
  // Forty ticks are twice the countdown, long enough for a late second drop to show up.
  for (int tick = 0; tick < 40; ++tick) brick->Animate();
  EXPECT_EQ(Drops().size(), 1u);

  // Destroyed before the countdown ran out: the countdown drops nothing more.
  m_Playfield->m_PowerUpList.DeleteAll();
  auto* early = Add<CBrickPowerup>(kPowerUpStyle);
  early->AddForcedPowerUp(laser);
  early->OnAcidTouch(touch);
  for (int tick = 0; tick < 5; ++tick) early->Animate();
  // The list was emptied above, so the one drop counted at the end comes from this destruction,
  // five ticks into the countdown.
  ASSERT_TRUE(early->Destroy(CBrickDestroyInfo{}));
  for (int tick = 0; tick < 40; ++tick) early->Animate();
  EXPECT_EQ(Drops().size(), 1u);
}

TEST_F(SpecialBricksTest, TheOlderWhichPowerUpKeyAddsAKnownPowerUpOnly) {
  const std::string text =
      "CBrickPowerup\r\n{\r\n\tWhich Power-up=SB Slow\r\n\tWhich Power-up=No Such Thing\r\n"
      "\tWhich Power-up=SB Pick\r\n\tForced Power-Up=SB Fast\r\n}\r\n";
  CObjectFile file;
  auto stream = std::make_unique<CMemoryStream>();
  stream->Write(text.data(), static_cast<uint32_t>(text.size()));
  // Writing leaves the stream at its end, so it is rewound for the reader to start at the first
  // line.
  stream->Seek(0);
  ASSERT_TRUE(file.OpenMemory(std::move(stream), FILE_READ | FILE_IN_MEMORY));
  std::unique_ptr<CObject> object = std::move(ReadObjectFileWithReason(file).object);
  auto* brick = dynamic_cast<CBrickPowerup*>(object.get());
  ASSERT_NE(brick, nullptr);
  // The name of none is not written back: the read says so, with its line.
  EXPECT_STREQ(file.GetTextNotWrittenBack().GetText(),
               "line 4: the value \"No Such Thing\" of \"Which Power-up\" names no power-up");
  std::vector<int32_t> forced;
  for (uint32_t i = 0; i < brick->m_PowerUpWhiteList.GetCount(); ++i) forced.push_back(brick->m_PowerUpWhiteList[i]);
  EXPECT_NE(std::find(forced.begin(), forced.end(), PowerUp("SB Slow")), forced.end());
  EXPECT_NE(std::find(forced.begin(), forced.end(), PowerUp("SB Fast")), forced.end());
  EXPECT_EQ(std::find(forced.begin(), forced.end(), 0), forced.end()) << "item 0 and unknown names add nothing";
  // A failed name search answers a negative index, so this checks that such an answer was not
  // stored as if it were a power-up.
  EXPECT_EQ(std::find(forced.begin(), forced.end(), -1), forced.end());

  // Saved: the lists and the flag are left out while empty.
  CBrickPowerup plain;
  plain.ResetToDefaults();
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> written = plain.WriteTextToMemory(&size);
  const std::string saved(reinterpret_cast<const char*>(written.get()), size);
  for (const char* key : {"Forced Power-Ups", "Power-Ups/Disallowed", "Level Breakers"})
    EXPECT_EQ(saved.find(key), std::string::npos) << key;

  // Once set they are saved and read back.
  brick->m_NoLevelBreakers = 1;
  written = brick->WriteTextToMemory(&size);
  std::unique_ptr<CObject> again(CreateObjectFromText(written.get(), size));
  auto* copy = dynamic_cast<CBrickPowerup*>(again.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->m_PowerUpWhiteList.GetCount(), brick->m_PowerUpWhiteList.GetCount());
  // Comparing element by element checks the order of the list as well as its content.
  for (uint32_t i = 0; i < copy->m_PowerUpWhiteList.GetCount(); ++i)
    EXPECT_EQ(copy->m_PowerUpWhiteList[i], brick->m_PowerUpWhiteList[i]);
  EXPECT_EQ(copy->m_NoLevelBreakers, 1);
}

TEST_F(SpecialBricksTest, TheEditorCrossesABrickThatDisallowsPowerUps) {
  auto* brick = Add<CBrickPowerup>(kPowerUpStyle);  // sprite at (234, 223)
  // Each call draws on a new white frame, so a black pixel can only come from that one
  // DrawInEditor call. The brick is captured by reference, and a change to its flag shows in the
  // next call.
  auto blackAt = [&](int32_t x, int32_t y) {
    CFrame frame;
    frame.Create(300, 300, 16);
    const Color white(255, 255, 255, 255);
    frame.Fill(&white);
    BrickEditorDrawContext context;
    context.target = &frame;
    context.sprite = brick->GetSprite();
    brick->DrawInEditor(context);
    Color pixel;
    return frame.GetPixel(x, y, &pixel) && pixel.red == 0 && pixel.green == 0 && pixel.blue == 0;
  };
  EXPECT_FALSE(blackAt(234, 223)) << "nothing disallowed: no cross";
  // The flag alone is enough for the cross; the brick's list of disallowed power-ups stays empty
  // here.
  brick->m_NoLevelBreakers = 1;
  EXPECT_TRUE(blackAt(234, 223));
  EXPECT_TRUE(blackAt(214, 213)) << "from (x - 20, y - 10)";
  EXPECT_TRUE(blackAt(254, 213)) << "to (x + 20, y - 10)";
}

// ---------------------------------------------------------------------------
// Position Marker

TEST_F(SpecialBricksTest, AMarkerIsHiddenInPlayAndShownInTheEditorOrItsTestGames) {
  // The number of layers tells whether the marker has an image: none means nothing to draw.
  auto layers = [](CBrickBase* brick) { return static_cast<CLayeredSprite*>(brick->GetSprite())->GetLayerCount(); };
  auto* hidden = Add<CBrickPositionMarker>(kMarkerStyle);
  EXPECT_EQ(layers(hidden), 0u) << "no image in a normal game";

  // Each setting gets a newly added marker, so the check covers what a marker shows when it is
  // placed under that setting.
  m_Playfield->m_EditorTestOption = 1;
  EXPECT_EQ(layers(Add<CBrickPositionMarker>(kMarkerStyle)), 1u) << "the editor's test option shows it";
  m_Playfield->m_EditorTestOption = 0;
  SetLevelEditorRebuilding(true);
  EXPECT_EQ(layers(Add<CBrickPositionMarker>(kMarkerStyle)), 1u) << "the editor's view shows it";
  // This flag is global too, and is switched off before the remaining checks and later tests.
  SetLevelEditorRebuilding(false);

  // Scripts find it by name; nothing else touches it.
  hidden->m_BrickName.AssignText("Landing");
  std::vector<CBrickBase*> found;
  m_Playfield->FindBricksByName(CString("Landing"), found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], hidden);
  EXPECT_STREQ(hidden->GetDefaultNameStem().GetText(), "Marker");
  CTestHitter ball;
  EXPECT_TRUE(hidden->CanBallPassThrough(ball));
  AcidTouchRecord touch;
  hidden->OnAcidTouch(touch);
  EXPECT_TRUE(touch.refused);
  // The refusal is checked twice: by the answer of Destroy and by the marker's state afterwards.
  EXPECT_FALSE(hidden->Destroy(CBrickDestroyInfo{}));
  EXPECT_FALSE(hidden->IsDestroyed());
  EXPECT_FALSE(hidden->CountsForCompletion());
  EXPECT_FALSE(hidden->TakesPartInPushing());
  EXPECT_TRUE(hidden->IsPlacedAtOnce());
  EXPECT_EQ(GetBrickStyleSheetList().GetItem(kMarkerStyle)->m_CollisionPoly.GetCount(), 0u) << "no outline by default";
}

// ---------------------------------------------------------------------------
// Trapped Ball

TEST_F(SpecialBricksTest, ATrappedBallFliesOffAtItsAngleAndSpeed) {
  // The speed is in pixels per second at 60 ticks per second, and angles turn clockwise on screen
  // from the right. Speed 120 at 0 degrees gives 120 / 60 = 2 pixels per tick along x; speed 200
  // at 45 degrees gives 3.3333 * 0.70711 = 2.35702 on both axes.
  struct Case {
    float angle;
    int32_t speed;
    Vector2F velocity;  // pixels per tick
  };
  const Case cases[] = {
      {0.0f, 120, {2.0f, 0.0f}},
      {270.0f, 180, {0.0f, -3.0f}},  // straight up (y grows downward)
      {90.0f, 60, {0.0f, 1.0f}},
      {45.0f, 200, {2.3570226f, 2.3570226f}},  // the default: down and to the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    CBrickTrappedBall brick;
    brick.m_StartingAngle = c.angle;
    brick.m_StartingSpeed = c.speed;
    const Vector2F v = brick.GetStartingVelocity();
    // The tolerance absorbs float rounding, as the cosine of 270 degrees does not come out as
    // exactly zero.
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
  }
}

TEST_F(SpecialBricksTest, TheLaidRoundTurnsEveryTrappedBallIntoASmallFreeBall) {
  auto* first = Add<CBrickTrappedBall>(kTrappedStyle, {100.0f, 150.0f});
  auto* second = Add<CBrickTrappedBall>(kTrappedStyle, {300.0f, 150.0f});
  second->m_StartingAngle = 0.0f;
  second->m_StartingSpeed = 120;
  ASSERT_EQ(static_cast<CLayeredSprite*>(first->GetSprite())->GetLayerCount(), 1u) << "the editor image";
  // Copied before the release, so the ball is compared with where the brick stood and not with
  // whatever its sprite holds later.
  const Vector2F firstAt = first->GetSprite()->m_Position;

  first->OnRoundLaid();
  second->OnRoundLaid();
  ASSERT_EQ(m_Playfield->m_FreeBallList.Count(), 2u) << "both in the same tick";
  EXPECT_EQ(m_Playfield->m_BallList.Count(), 0u);
  // The brick's sprite is only flagged dead at this point, so its position can still be read
  // below.
  EXPECT_TRUE(first->GetSprite()->IsDead());
  EXPECT_TRUE(second->GetSprite()->IsDead());
  // Balls are listed in the order of release: the head belongs to the first brick, and its m_Next
  // is the ball of the second, whose angle 0 and speed 120 give the velocity (2, 0).
  CSprite* sprite = m_Playfield->m_FreeBallList.GetHead();
  auto* ball = dynamic_cast<CBallAI*>(sprite->GetAI());
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(sprite->m_Position, firstAt);
  EXPECT_EQ(sprite->m_IntPosition.x, first->GetSprite()->m_IntPosition.x);
  // The previous position must match as well, or the new ball would seem to have travelled here
  // from somewhere else during its first tick.
  EXPECT_EQ(static_cast<CLayeredSprite*>(sprite)->GetPreviousPosition(), firstAt);
  EXPECT_TRUE(ball->m_Free);
  EXPECT_TRUE(ball->m_Small);
  EXPECT_EQ(sprite->m_Next->m_Velocity, (Vector2F{2.0f, 0.0f}));

  // Until the ship claims it, the ball harms no brick it meets.
  auto* normal = Add<CBrickNormal>(kNormalStyle, {100.0f, 200.0f});
  // The hit is handed straight to the ball's behaviour, without moving the ball or running a
  // collision pass.
  EXPECT_TRUE(ball->OnHitBrick(sprite, normal->GetSprite(), false, {0.0f, -1.0f}));
  EXPECT_FALSE(normal->IsDestroyed());
}

}  // namespace
}  // namespace bricktest
