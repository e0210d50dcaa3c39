// The simple brick types: the N Hit Side's counted hits, damage images,
// sounds, hard edges and homing rule; the nearly indestructible brick's
// 25th hit; the ball deflector that nothing destroys and that destroys
// bricks shoved into it hard.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bricks/simple/brick_ball_deflector.h"
#include "bricks/simple/brick_n_hit_side.h"
#include "bricks/simple/brick_nearly_indestructible.h"
#include "bricks/simple/brick_normal.h"
#include "foundation/system/random.h"
#include "graphics/standalone_frame.h"
#include "objects/object_files/object_file.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

// Both names are ignored: every sequence gets one frame of its own, so tests tell sequences apart
// by their pointers, not by their content.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

// A ball or shot of the given damage.
class CDamageHitter : public CTestHitter {
 public:
  explicit CDamageHitter(float damage) : m_Damage(damage) {}
  // Returns the value given to the constructor, so a test can use damages such as 0.25 that lie
  // below the ordinary balls' 0.5 and 1.0.
  float GetDamage() override { return m_Damage; }
  float m_Damage;
};

// Y grows downwards, so a normal of y = -1 points up, out of the top edge. kSideways has y = 0 and
// stands for the case that is neither clearly top nor clearly bottom.
const Vector2F kFromAbove{0.0f, -1.0f};  // the normal of a hit on the top edge
const Vector2F kFromBelow{0.0f, 1.0f};
const Vector2F kSideways{1.0f, 0.0f};

// Wraps the given property lines in a complete style text. Each line must bring its own tab and
// CRLF, because the closing brace follows directly after them.
std::string NHitSide(const std::string& lines) {
  return "CBrickStyleSheetNHitSide\r\n{\r\n\tPrimary Sequence=Glow\r\n\tDamaged Sound=Dent.wav\r\n"
         "\tIndestructible Sound=Hard.wav\r\n\tSmall Ball Did Partial Damage Sound=Chip.wav\r\n" +
         lines + "}\r\n";
}

// The styles, sorted by item name.
enum Style : int32_t {
  // The values are used as indexes into the style list, so their order must match the letters A to
  // J that begin the item names in SetUp. A style added in the middle needs a new letter order as
  // well as a new enumerator.
  kTwoImages,   // "Hit Image" Dent1, Dent2; both edges normal
  kNoImages,    // no damage image
  kTopHard,     // "Top" nearly indestructible; one image
  kBottomHard,  // "Bottom" nearly indestructible; no image
  kBothHard,    // both edges nearly indestructible
  kVariants,    // two images with full variations A and B
  kShortA,      // two images, variation A with one entry
  kIndestructible,
  kDeflector,
  kNormal,
};

class SimpleBricksTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetSequenceLoadRoute(&OneFrameSequence);
    // One folder for each sequence name the styles below refer to. The files can stay empty
    // because OneFrameSequence supplies the frames.
    for (const char* name : {"!None", "Glow", "Dent1", "Dent2", "DentA1", "DentA2", "DentB1", "DentB2"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    // The content is a dummy text: the tests look only at how often a sound was used, through
    // SoundUses.
    for (const char* name : {"Dent.wav", "Hard.wav", "Chip.wav"}) Data(std::string("Sounds/") + name, "not decoded");
    SetUpStyles({
        {"A Two", NHitSide("\tHit Image=Dent1\r\n\tHit Image=Dent2\r\n")},
        {"B None", NHitSide("")},
        {"C TopHard", NHitSide("\tHit Image=Dent1\r\n\tTop=Nearly Indestructible Edge\r\n")},
        {"D BottomHard", NHitSide("\tBottom=Nearly Indestructible Edge\r\n")},
        {"E BothHard", NHitSide("\tTop=Nearly Indestructible Edge\r\n\tBottom=Nearly Indestructible Edge\r\n")},
        {"F Variants", NHitSide("\tHit Image=Dent1\r\n\tHit Image=Dent2\r\n"
                                "\tHit Image Variation A=DentA1\r\n\tHit Image Variation A=DentA2\r\n"
                                "\tHit Image Variation B=DentB1\r\n\tHit Image Variation B=DentB2\r\n")},
        {"G ShortA", NHitSide("\tHit Image=Dent1\r\n\tHit Image=Dent2\r\n\tHit Image Variation A=DentA1\r\n")},
        // The former name of the sound is still read.
        {"H Indestructible",
         "CBrickStyleSheetNearlyIndestructible\r\n{\r\n\tPrimary Sequence=Glow\r\n\tDamaged Sound=Hard.wav\r\n}\r\n"},
        {"I Deflector",
         "CBrickStyleSheetBallDeflector\r\n{\r\n\tPrimary Sequence=Glow\r\n\tIndestructible Sound=Hard.wav\r\n}\r\n"},
        {"J Normal", "CBrickStyleSheetNormal\r\n{\r\n\tPrimary Sequence=Glow\r\n}\r\n"},
    });
  }
  void TearDown() override {
    // The load route is set through a free function and not held by the fixture, so it is cleared
    // here, or it would still point at this file's loader after the test.
    SetSequenceLoadRoute(nullptr);
    BrickTest::TearDown();
  }
  template <class T>
  T* Add(int32_t style, Vector2F position = {200, 200}) {
    // The brick is handed over to the playfield and not deleted here. The default position (200,
    // 200) puts its sprite at (234, 223), a figure that the homing and deflector tests rely on.
    auto* brick = new T();
    AddToPlayfield(brick, position, style);
    return brick;
  }
  static CSequence* Sequence(const char* name) {
    // Looks the name up on every call and returns the list's own object, so the result can be
    // compared by pointer with what a sprite's layer is playing.
    return GetSequenceList().GetItem(GetSequenceList().VirtualArray_Find(name));
  }
  static CSequence* FirstLayerSequence(CBrickBase* brick) {
    // The cast is unchecked and expects a brick that already has its layered sprite, so call this
    // only after AddToPlayfield. A sprite without a layer 0 gives null.
    auto* sprite = static_cast<CLayeredSprite*>(brick->GetSprite());
    return sprite->GetLayer(0) ? sprite->GetLayer(0)->cursor.GetSequence() : nullptr;
  }
};

// ---------------------------------------------------------------------------
// N Hit Side

TEST_F(SimpleBricksTest, NHitSideCountsHitsByTheHittersDamage) {
  // One expected outcome per hit: the response, the sound it plays (null:
  // none) and the image shown afterwards.
  struct Hit {
    // 0 means the hit did not count in full, 1 that it counted and the brick stands, 2 that the
    // brick breaks.
    int32_t response;
    const char* sound;
    const char* image;
  };
  struct Case {
    const char* what;
    int32_t style;
    // Zero makes the loop below pass a null hitter, which must count like a full hit of 1.0.
    float damage;  // 0: no hitter
    std::vector<Hit> hits;
  };
  // A hit counts once the gathered damage reaches 1: every second hit at 0.5, every fourth at
  // 0.25. With two images the third counted hit breaks the brick, so the small ball needs 3 x 2 =
  // 6 hits. The damages are exact binary fractions, so their sums reach 1 without rounding error.
  const Case cases[] = {
      {"normal ball, two images",
       kTwoImages,
       1.0f,
       {{1, "Dent.wav", "Dent1"}, {1, "Dent.wav", "Dent2"}, {2, nullptr, "Dent2"}}},
      {"small ball, two images",
       kTwoImages,
       0.5f,
       {{0, "Chip.wav", "Glow"},
        {1, "Dent.wav", "Dent1"},
        {0, "Chip.wav", "Dent1"},
        {1, "Dent.wav", "Dent2"},
        {0, "Chip.wav", "Dent2"},
        {2, nullptr, "Dent2"}}},
      {"no hitter counts fully",
       kTwoImages,
       0.0f,
       {{1, "Dent.wav", "Dent1"}, {1, "Dent.wav", "Dent2"}, {2, nullptr, "Dent2"}}},
      {"no image: the first hit breaks, whatever the damage", kNoImages, 0.5f, {{2, nullptr, "Glow"}}},
      {"a weak hitter gathers damage",
       kTwoImages,
       0.25f,
       {{0, "Chip.wav", "Glow"}, {0, "Chip.wav", "Glow"}, {0, "Chip.wav", "Glow"}, {1, "Dent.wav", "Dent1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own brick, so no count or gathered damage is carried over from the case
    // before.
    auto* brick = Add<CBrickNHitSide>(c.style);
    CDamageHitter hitter(c.damage);
    CHitterOfBricks* by = c.damage > 0.0f ? &hitter : nullptr;
    for (size_t i = 0; i < c.hits.size(); ++i) {
      SCOPED_TRACE("hit " + std::to_string(i + 1));
      const Hit& hit = c.hits[i];
      // The use counts keep growing over all hits and cases, so they are read before each hit and
      // only the difference is checked.
      const uint32_t dents = SoundUses("Dent.wav");
      const uint32_t chips = SoundUses("Chip.wav");
      EXPECT_EQ(brick->GetHitResponse(by, kFromAbove), hit.response);
      // An empty string matches neither file name, so a hit with a null sound expects both
      // differences to be 0.
      const std::string sound = hit.sound ? hit.sound : "";
      EXPECT_EQ(SoundUses("Dent.wav") - dents, sound == "Dent.wav" ? 1u : 0u);
      EXPECT_EQ(SoundUses("Chip.wav") - chips, sound == "Chip.wav" ? 1u : 0u);
      // The image is checked after every hit, also after partial ones, which must leave the
      // previous image in place.
      EXPECT_EQ(FirstLayerSequence(brick), Sequence(hit.image));
    }
    // Both edges of these styles are normal, so the sound for indestructible edges must not have
    // been used in any case.
    EXPECT_EQ(SoundUses("Hard.wav"), 0u);
  }
}

TEST_F(SimpleBricksTest, NHitSideKeepsThePlayingPositionAndBreaksThroughOnHit) {
  auto* brick = Add<CBrickNHitSide>(kTwoImages);
  auto* sprite = static_cast<CLayeredSprite*>(brick->GetSprite());
  // Read before the first hit, because that hit swaps the sequence on this layer and must carry
  // the playing position over to the new one.
  const float position = sprite->GetLayer(0)->cursor.GetPosition();
  CDamageHitter ball(1.0f);
  // OnHit returns true for a hit that only dents, so its result does not tell whether the brick
  // broke; IsDestroyed does.
  EXPECT_TRUE(brick->OnHit(&ball, kFromAbove));
  EXPECT_EQ(sprite->GetLayer(0)->cursor.GetPosition(), position);
  EXPECT_EQ(brick->m_HitCount, 1);
  // With both edges normal, hits from above and below add to the same count: one from above and
  // two from below make the three that break a brick with two images.
  EXPECT_TRUE(brick->OnHit(&ball, kFromBelow));
  EXPECT_FALSE(brick->IsDestroyed());
  EXPECT_TRUE(brick->OnHit(&ball, kFromBelow));
  EXPECT_TRUE(brick->IsDestroyed());
  // The style names no breaking sound, so this is the default one, used once and only for the last
  // hit.
  EXPECT_EQ(SoundUses("Pop Brick.wav"), 1u);
}

TEST_F(SimpleBricksTest, ANearlyIndestructibleEdgeBreaksOnlyAtItsTwentyFifthHit) {
  CDamageHitter ball(1.0f);
  // The top is hard: 24 hits from above only sound; the 25th breaks the
  // brick although its normal edge was never struck.
  auto* top = Add<CBrickNHitSide>(kTopHard);
  // ASSERT ends the test at the first wrong response, and the streamed number tells which hit it
  // was.
  for (int i = 1; i <= 24; ++i) ASSERT_EQ(top->GetHitResponse(&ball, kFromAbove), 0) << i;
  EXPECT_EQ(SoundUses("Hard.wav"), 24u);
  // Hits on a hard edge have a counter of their own. The ordinary count stays 0 and the image
  // stays Glow, so they do not bring the brick closer to breaking through its normal edge.
  EXPECT_EQ(top->m_IndestructibleHitCount, 24);
  EXPECT_EQ(top->m_HitCount, 0);
  EXPECT_EQ(FirstLayerSequence(top), Sequence("Glow"));
  EXPECT_EQ(top->GetHitResponse(&ball, kFromAbove), 2);

  // From below the same style has its one image: two counted hits.
  auto* fromBelow = Add<CBrickNHitSide>(kTopHard);
  // A fresh brick is needed here, since the one above has used up its 25 hits.
  EXPECT_EQ(fromBelow->GetHitResponse(&ball, kFromBelow), 1);
  EXPECT_EQ(fromBelow->GetHitResponse(&ball, kFromBelow), 2);

  // A sideways normal counts as a hit on the bottom.
  auto* bottom = Add<CBrickNHitSide>(kBottomHard);
  // Here the bottom is hard, so a sideways hit answers 0 and raises the hard-edge counter. The
  // last check of this test shows the other half: with a hard top the same normal meets the
  // ordinary bottom and answers 1.
  EXPECT_EQ(bottom->GetHitResponse(&ball, kSideways), 0);
  EXPECT_EQ(bottom->m_IndestructibleHitCount, 1);
  EXPECT_EQ(bottom->GetHitResponse(&ball, kFromAbove), 2) << "the top is normal and there is no image";
  auto* sideways = Add<CBrickNHitSide>(kTopHard);
  EXPECT_EQ(sideways->GetHitResponse(&ball, kSideways), 1);
}

TEST_F(SimpleBricksTest, VariationsAreDrawnOnlyWhenTheyMatchTheHitImages) {
  // A fixed seed makes the draws the same in every run, so the check that all three images turn up
  // cannot fail by chance.
  RandomGeneratorB() = CRandom(4711);
  std::vector<CSequence*> seen;
  for (int i = 0; i < 30; ++i) {
    // The x positions run from 100 to 190 and then repeat, so the thirty bricks partly share
    // places. That does no harm, because the hits are given directly to each brick.
    auto* brick = Add<CBrickNHitSide>(kVariants, {100.0f + 10.0f * static_cast<float>(i % 10), 100.0f});
    CDamageHitter ball(1.0f);
    ASSERT_EQ(brick->GetHitResponse(&ball, kFromAbove), 1);
    CSequence* first = FirstLayerSequence(brick);
    // The first hit may show the first entry of any of the three sets, and the second hit the
    // second entry of any set. Whether both come from the same set is not checked.
    EXPECT_TRUE(first == Sequence("Dent1") || first == Sequence("DentA1") || first == Sequence("DentB1"));
    // Keeps each image once, so the size of the list is the number of different first images.
    if (std::find(seen.begin(), seen.end(), first) == seen.end()) seen.push_back(first);
    ASSERT_EQ(brick->GetHitResponse(&ball, kFromAbove), 1);
    CSequence* second = FirstLayerSequence(brick);
    EXPECT_TRUE(second == Sequence("Dent2") || second == Sequence("DentA2") || second == Sequence("DentB2"));
  }
  EXPECT_EQ(seen.size(), 3u) << "each of the three images turns up";

  for (int i = 0; i < 30; ++i) {
    // This style has two hit images but only one entry for variation A. If A could be drawn, the
    // second hit would have no entry to show, so all thirty bricks must show Dent1.
    auto* brick = Add<CBrickNHitSide>(kShortA);
    CDamageHitter ball(1.0f);
    brick->GetHitResponse(&ball, kFromAbove);
    EXPECT_EQ(FirstLayerSequence(brick), Sequence("Dent1")) << "a variation one entry short is never used";
  }
}

TEST_F(SimpleBricksTest, HomingShotsAimOnlyFromTheBreakableSide) {
  // The brick's sprite stands at (234, 223).
  struct Case {
    int32_t style;
    float y;  // the shot's height
    bool targeted;
  };
  // The limits lie 30 from the sprite's centre: 223 - 30 = 193 is the lowest point from which a
  // brick with a hard bottom is a target, and 223 + 30 = 253 the highest for one with a hard top.
  // One pixel nearer is refused. Two normal edges accept any of the heights tried, two hard edges
  // none.
  const Case cases[] = {
      {kTwoImages, 223, true},   {kTwoImages, 100, true},   {kTwoImages, 400, true}, {kBottomHard, 193, true},
      {kBottomHard, 194, false}, {kBottomHard, 400, false}, {kTopHard, 253, true},   {kTopHard, 252, false},
      {kTopHard, 100, false},    {kBothHard, 100, false},   {kBothHard, 400, false},
  };
  for (const Case& c : cases) {
    auto* brick = Add<CBrickNHitSide>(c.style);
    // The shot's x equals the sprite's, so only the height decides.
    EXPECT_EQ(brick->CanBeTargeted(Vector2F{234, c.y}), c.targeted) << c.style << " at " << c.y;
  }
}

TEST_F(SimpleBricksTest, NHitSideCountsAreSavedOnlyOnceSetAndMakeABrickStartDamaged) {
  // This brick is never put on a playfield. Its style index is set by hand, and writing it as text
  // needs no sprite.
  CBrickNHitSide fresh;
  fresh.m_StyleSheetIndex = kTwoImages;
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = fresh.WriteTextToMemory(&size);
  // The text is built from the pointer and the returned size, so it does not depend on a
  // terminating zero.
  const std::string clean(reinterpret_cast<const char*>(text.get()), size);
  EXPECT_EQ(clean.find("Hit Count"), std::string::npos) << clean;
  EXPECT_EQ(clean.find("Partial"), std::string::npos) << clean;

  // All three counters get values other than zero, and different ones, so a mix-up between them on
  // reading would show.
  fresh.m_HitCount = 1;
  fresh.m_PartialHitAccumulation = 0.5f;
  fresh.m_IndestructibleHitCount = 3;
  text = fresh.WriteTextToMemory(&size);
  // The unique_ptr owns the new object and copy is only a typed view of it. Ownership has to be
  // released before the playfield takes the brick, or it would be deleted twice.
  std::unique_ptr<CObject> read(CreateObjectFromText(text.get(), size));
  auto* copy = dynamic_cast<CBrickNHitSide*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_HitCount, 1);
  EXPECT_EQ(copy->m_PartialHitAccumulation, 0.5f);
  EXPECT_EQ(copy->m_IndestructibleHitCount, 3);

  // Read into a round, the brick needs one small-ball hit for its second
  // image and breaks at the next counted hit.
  read.release();
  AddToPlayfield(copy, {200, 200}, kTwoImages);
  CDamageHitter small(0.5f);
  // The saved 0.5 and this hit's 0.5 make 1, so the hit counts. With the saved count of 1 it is
  // the second counted hit, hence Dent2, and the next full hit is the third.
  EXPECT_EQ(copy->GetHitResponse(&small, kFromAbove), 1);
  EXPECT_EQ(FirstLayerSequence(copy), Sequence("Dent2"));
  EXPECT_EQ(copy->GetHitResponse(nullptr, kFromAbove), 2);
}

TEST_F(SimpleBricksTest, AnNHitSideStyleSavesAndReadsBackItsImagesAndEdges) {
  auto* sheet = static_cast<CBrickStyleSheetNHitSide*>(GetBrickStyleSheetList().GetItem(kVariants));
  // Changes the style in the list itself, so that the two edges differ and an exchange of top and
  // bottom on reading would be noticed.
  sheet->m_Bottom = kNearlyIndestructibleEdge;
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = sheet->WriteTextToMemory(&size);
  std::unique_ptr<CObject> read(CreateObjectFromText(text.get(), size));
  auto* copy = dynamic_cast<CBrickStyleSheetNHitSide*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsEqual(*sheet)) << std::string(reinterpret_cast<const char*>(text.get()), size);
  // ASSERT rather than EXPECT, because the next line reads entry 1.
  ASSERT_EQ(copy->m_HitSequenceVariationBIndexes.GetCount(), 2u);
  EXPECT_EQ(copy->m_HitSequenceVariationBIndexes[1], GetSequenceList().VirtualArray_Find("DentB2"));
  EXPECT_EQ(copy->m_Top, kNormalEdge);
  EXPECT_EQ(copy->m_Bottom, kNearlyIndestructibleEdge);
}

// ---------------------------------------------------------------------------
// Nearly indestructible

TEST_F(SimpleBricksTest, TheNearlyIndestructibleBrickBreaksAtItsTwentyFifthHit) {
  auto* brick = Add<CBrickNearlyIndestructible>(kIndestructible);
  CDamageHitter ball(1.0f);
  // The first 24 hits return false, unlike a dent on an N Hit Side brick, for which OnHit returns
  // true.
  for (int i = 1; i <= 24; ++i) ASSERT_FALSE(brick->OnHit(&ball, kFromAbove)) << i;
  EXPECT_EQ(SoundUses("Hard.wav"), 24u) << "the sound read under its former name";
  EXPECT_FALSE(brick->IsDestroyed());
  EXPECT_TRUE(brick->OnHit(&ball, kFromAbove));
  EXPECT_TRUE(brick->IsDestroyed());
  EXPECT_EQ(SoundUses("Pop Brick.wav"), 1u);
  EXPECT_FALSE(brick->CountsForCompletion());
  EXPECT_STREQ(brick->GetTypeDisplayName().GetText(), "Indestructible");

  // Put on a sprite again (a restarted round), the count starts afresh.
  auto* again = Add<CBrickNearlyIndestructible>(kIndestructible);
  // Twenty hits here and the one after the reset stay below 25 in total, so it is the count read
  // as 0 that proves the reset.
  for (int i = 1; i <= 20; ++i) again->GetHitResponse(&ball, kFromAbove);
  again->InitAppearance();
  EXPECT_EQ(again->GetHitCount(), 0u);
  EXPECT_EQ(again->GetHitResponse(&ball, kFromAbove), 0);
}

TEST_F(SimpleBricksTest, OnlyHitsAreCountedABlastDestroysTheNearlyIndestructibleBrick) {
  auto* brick = Add<CBrickNearlyIndestructible>(kIndestructible);
  // Two ticks at 60 a second: the first Update must leave the brick standing, the second destroys
  // it. No hit is involved, so the 25-hit rule does not apply.
  brick->DestroyAfterDelay(2.0f / 60.0f);
  brick->Update(brick->GetSprite(), 0);
  EXPECT_FALSE(brick->IsDestroyed());
  brick->Update(brick->GetSprite(), 0);
  EXPECT_TRUE(brick->IsDestroyed());
}

// ---------------------------------------------------------------------------
// Ball deflector

TEST_F(SimpleBricksTest, TheDeflectorSoundsAtEveryHitAndNothingDestroysIt) {
  auto* deflector = Add<CBrickBallDeflector>(kDeflector);
  auto* sprite = static_cast<CLayeredSprite*>(deflector->GetSprite());
  ASSERT_EQ(sprite->GetLayerCount(), 1u);
  EXPECT_EQ(FirstLayerSequence(deflector), Sequence("Glow"));

  CDamageHitter ball(1.0f);
  // Thirty hits go past the 25 that break a nearly indestructible brick, so the deflector cannot
  // be sharing that limit.
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(deflector->OnHit(&ball, kFromAbove));
  EXPECT_EQ(SoundUses("Hard.wav"), 30u);
  EXPECT_FALSE(deflector->Destroy(CBrickDestroyInfo{}));
  EXPECT_FALSE(deflector->DestroyWithBlast(1.0f, 0.0f));
  ExplodeBricksInArea(deflector->GetSprite(), 100.0f, 100.0f, 0.0f);
  // 0.01 seconds is less than one tick of 1/60, so the five updates below outlast the delay many
  // times over.
  deflector->DestroyAfterDelay(0.01f);
  deflector->OnTouchedByShip(nullptr);
  for (int i = 0; i < 5; ++i) deflector->Update(sprite, 0);
  EXPECT_FALSE(deflector->IsDestroyed());
  // Refused destructions must not be scored either.
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 0u);

  AcidTouchRecord acid;
  deflector->OnAcidTouch(acid);
  EXPECT_TRUE(acid.refused);
  EXPECT_FALSE(deflector->CountsForCompletion());
  EXPECT_TRUE(deflector->IsIndestructible());
  EXPECT_TRUE(deflector->IsPlacedAtOnce());
  EXPECT_FALSE(deflector->CanBeChanged());
  EXPECT_TRUE(deflector->TakesPartInPushing());
  EXPECT_STREQ(deflector->GetTypeDisplayName().GetText(), "Ball Deflector");
  EXPECT_EQ(GetBrickStyleSheetList().GetItem(kDeflector)->GetBrickClass(), CBrickBallDeflector::SGetClassInfo());
  // A style of another brick class is refused, so the deflector keeps its own.
  EXPECT_FALSE(deflector->SetStyleSheet(kNormal));
}

TEST_F(SimpleBricksTest, ABrickShovedHardIntoTheDeflectorIsDestroyed) {
  auto* deflector = Add<CBrickBallDeflector>(kDeflector, {200, 200});
  auto* hard = Add<CBrickNormal>(kNormal, {150, 200});
  // The sprites start 50 apart, at x = 184 and 234, and the move of 20 carries the brick into the
  // deflector. The first flag makes the shove hard: true destroys the mover here, while the same
  // move with false further down leaves both bricks whole.
  hard->MoveWithCollision(Vector2F{20, 0}, true, true, nullptr);
  EXPECT_TRUE(hard->IsDestroyed());
  EXPECT_FALSE(deflector->IsDestroyed());
  EXPECT_EQ(SoundUses("Pop Brick.wav"), 1u) << "the mover breaks as usual";
  // The deflector has not been pushed along by the shove.
  EXPECT_EQ(deflector->GetSprite()->m_Position, (Vector2F{234, 223}));

  auto* soft = Add<CBrickNormal>(kNormal, {150, 200});
  soft->MoveWithCollision(Vector2F{20, 0}, false, true, nullptr);
  EXPECT_FALSE(soft->IsDestroyed());
  EXPECT_FALSE(deflector->IsDestroyed());
}

}  // namespace
}  // namespace bricktest
