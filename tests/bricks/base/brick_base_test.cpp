// The brick base: hit responses, destruction and its refusal, score and
// tutorials, blasts and their delays, the out-of-bounds rule, pushes and
// their decay, the per-tick update with its plug-ins, the named-brick cache
// and the brick's checksum.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bricks/plugins/brick_plug_in.h"
#include "bricks/scripts/named_object_table.h"
#include "foundation/archives/zip.h"
#include "game/ball/ball_ai.h"
#include "game/ball_plugins/elements/element_plug_ins.h"
#include "game/ball_plugins/extras/bomb_ball.h"
#include "game/collision/polygon2d.h"
#include "game/shots/shot_ball_laser.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

using Strings = std::vector<std::string>;

// One sheet is the whole style catalogue of these tests: index 0 is the sole valid index and 1
// already lies past the end. Its Score of 50 is the unit behind the expected totals, so three
// scoring destructions give 150.
const char kScoredSheet[] = "CBaseTestStyleSheet\r\n{\r\n\tScore=50\r\n}\r\n";

class BrickBaseTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetUpStyles({{"Scored", kScoredSheet}});
  }
  // A brick named for the journal, with a journal plug-in.
  CBaseTestBrick* NamedBrick(const char* name, Vector2F position) {
    // The plug-in goes in first and so becomes child 0 of the brick's plug-in list, which is what
    // the tests fetch and cast back to CJournalPlugIn. Name and plug-in carry the same text, so a
    // journal line such as "A hit" can be traced to its brick.
    CBaseTestBrick* brick = AddBrick(position);
    brick->m_BrickName.AssignText(name);
    brick->m_PlugIns.AddPlugIn(new CJournalPlugIn(name));
    return brick;
  }
  int32_t Score() const { return m_Shell.game.pointsScored; }
};

TEST_F(BrickBaseTest, HitResponsesDecideTheAnswerAndTheBricksFate) {
  struct Case {
    int32_t response;
    bool answer;
    bool dead;
    int32_t score;
  };
  // Response 0 is answered with false, 1 with true while the brick lives on, and 2 with true and
  // destruction. Only the last row scores, so a hit by itself is worth nothing.
  const Case cases[] = {{0, false, false, 0}, {1, true, false, 0}, {2, true, true, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.response);
    // Each row starts from an empty playfield, zeroed statistics and an empty journal. Otherwise
    // the first journal entry checked below could be the previous row's "A hit" and would prove
    // nothing.
    m_Playfield->m_BrickList.DeleteAll();
    m_Shell.game = GameInProgressStats();
    Journal().clear();
    CBaseTestBrick* brick = NamedBrick("A", {100, 100});
    brick->hitResponse = c.response;
    CTestHitter hitter;

    EXPECT_EQ(brick->OnHit(&hitter, Vector2F{0, -1}), c.answer);
    EXPECT_EQ(brick->IsDestroyed(), c.dead);
    EXPECT_EQ(Score(), c.score);
    EXPECT_EQ(m_Shell.game.bricksDestroyed, c.dead ? 1u : 0u);
    // The plug-ins hear of the hit, with its hitter, before anything else.
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal().front(), "A hit");
    auto* plugIn = static_cast<CJournalPlugIn*>(brick->m_PlugIns.GetChild(0));
    EXPECT_EQ(plugIn->lastHitter, &hitter);
  }
}

TEST_F(BrickBaseTest, ARefusedDestructionKeepsTheBrickAndTellsThePlugInsNothing) {
  CBaseTestBrick* brick = NamedBrick("A", {100, 100});
  // The refusal is the brick type's own answer when it is asked about its destruction. It stops
  // the score and the count, and it turns the result of Destroy into false, but OnHit still
  // reports the hit as taken.
  brick->destroyedResult = kDestroyedRefused;
  CTestHitter hitter;

  EXPECT_TRUE(brick->OnHit(&hitter, Vector2F{0, 1})) << "a hit answered with 2 is taken, refused or not";
  EXPECT_FALSE(brick->Destroy(CBrickDestroyInfo{}));
  EXPECT_FALSE(brick->IsDestroyed());
  EXPECT_EQ(Score(), 0);
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 0u);
  // One call came through OnHit and one through the direct Destroy: a refused brick is asked again
  // on each attempt.
  EXPECT_EQ(brick->destroyedCalls, 2);
  // No destroyed trigger fires on a refusal.
  EXPECT_EQ(Journal(), (Strings{"A hit", "brick destroyed A", "brick destroyed A"}));

  // Earlier refusals leave no mark, so the same brick can still be destroyed later and then scores
  // its full 50.
  brick->destroyedResult = kDestroyedAccepted;
  EXPECT_TRUE(brick->Destroy(CBrickDestroyInfo{}));
  EXPECT_TRUE(brick->IsDestroyed());
  EXPECT_EQ(Journal().back(), "A destroyed") << "after the brick type accepted";
  EXPECT_EQ(Score(), 50);
}

TEST_F(BrickBaseTest, ABrickDestroyedTwiceScoresOnce) {
  CBaseTestBrick* brick = NamedBrick("A", {100, 100});
  CTestHitter hitter;
  EXPECT_TRUE(brick->OnHit(&hitter, Vector2F{0, 1}));
  // Both calls answer true because the brick is already destroyed, not because they did anything.
  // The single destroyedCalls and the three journal entries show that neither the brick type nor
  // the plug-ins hear of it again.
  EXPECT_TRUE(brick->Destroy(CBrickDestroyInfo{}));
  EXPECT_TRUE(brick->DestroyWithBlast(1.0f, 0.0f));
  EXPECT_EQ(brick->destroyedCalls, 1);
  EXPECT_EQ(Score(), 50);
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 1u);
  EXPECT_EQ(Journal(), (Strings{"A hit", "brick destroyed A", "A destroyed"}));
}

TEST_F(BrickBaseTest, ANonScoringRoundCountsNothingAndShowsNoTutorial) {
  CBaseTestBrick* scored = NamedBrick("A", {100, 100});
  // The pages are set on the shared sheet, so both bricks of this test carry them. The hit page 3
  // must come before the destroyed page 4, since one hit causes both.
  GetBrickStyleSheetList().GetItem(0)->m_HitTutorial = 3;
  GetBrickStyleSheetList().GetItem(0)->m_DestroyedTutorial = 4;
  CTestHitter hitter;
  EXPECT_TRUE(scored->OnHit(&hitter, Vector2F{0, 1}));
  EXPECT_EQ(TutorialPages(), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(Score(), 50);

  // The round is switched only after the first brick has scored. The later checks therefore look
  // for totals that stay at 50 points, one brick and two pages, rather than for totals of zero.
  m_Playfield->SelectRound(0, true);  // a single layout
  ASSERT_TRUE(m_Playfield->IsNonScoringRound());
  CBaseTestBrick* unscored = NamedBrick("B", {200, 100});
  EXPECT_TRUE(unscored->OnHit(&hitter, Vector2F{0, 1}));
  EXPECT_TRUE(unscored->IsDestroyed());
  EXPECT_EQ(Score(), 50);
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 1u);
  EXPECT_EQ(TutorialPages().size(), 2u);
  EXPECT_EQ(Journal().back(), "B destroyed") << "the plug-ins hear of it all the same";
}

TEST_F(BrickBaseTest, ABallReachesTheBrickItStrikes) {
  CBaseTestBrick* sturdy = NamedBrick("sturdy", {100, 100});
  sturdy->hitResponse = kHitNothing;
  CBaseTestBrick* plain = NamedBrick("plain", {200, 100});
  CBallAI ball;  // passing through, so it needs no sprite of its own
  // OnHitBrick hands back the brick's own answer, so kHitNothing gives false here and the plain
  // brick gives true below. The ball passes itself on as the hitter, which the plain brick's
  // plug-in records.
  EXPECT_FALSE(ball.OnHitBrick(nullptr, sturdy->GetSprite(), true, Vector2F{0, -1}));
  EXPECT_FALSE(sturdy->IsDestroyed());
  EXPECT_TRUE(ball.OnHitBrick(nullptr, plain->GetSprite(), true, Vector2F{0, -1}));
  EXPECT_TRUE(plain->IsDestroyed());
  EXPECT_EQ(static_cast<CJournalPlugIn*>(plain->m_PlugIns.GetChild(0))->lastHitter, &ball);
  EXPECT_EQ(Score(), 50);
}

TEST_F(BrickBaseTest, AnEditedOutlineChangesEveryBrickOfTheStyle) {
  CBaseTestBrick* first = NamedBrick("A", {100, 100});
  CBaseTestBrick* second = NamedBrick("B", {200, 100});
  // The outline belongs to the style and not to the brick: it is set through the first brick and
  // read back through the second, which was never touched.
  Polygon2D outline;
  outline.InsertPoint(-10, -5);
  outline.InsertPoint(10, -5);
  outline.InsertPoint(10, 5);
  outline.InsertPoint(-10, 5);
  // Closing turns the four inserted corners into five points, hence the counts of 5 below.
  outline.Close();
  first->SetCollisionPolygon(outline);

  Polygon2D* collision = second->GetCollisionPolygon(nullptr);
  Polygon2D* grid = second->GetGridPolygon();
  ASSERT_EQ(collision->GetCount(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(collision->GetPoint(i), outline.GetPoint(i)) << i;
  // The grid is the outline with every edge moved half a pixel along its
  // normal.
  Polygon2D inset(outline);
  // The inset is made on a copy, so that the untouched outline stays available for the last
  // comparison.
  inset.Inset(0.5f);
  ASSERT_EQ(grid->GetCount(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(grid->GetPoint(i), inset.GetPoint(i)) << i;
  // Without this check an Inset that moved nothing would go unnoticed, because the grid and the
  // expected polygon would then both equal the outline.
  EXPECT_NE(grid->GetPoint(0), outline.GetPoint(0));
}

TEST_F(BrickBaseTest, AttachingTwiceToTheSameSpriteChangesNothing) {
  // Alone on its sprite, and second in a chain behind another behaviour.
  for (bool behindAnother : {false, true}) {
    auto* sprite = new CLayeredSprite();
    m_Playfield->m_BrickList.Add(sprite);
    CSpriteAI* first = nullptr;
    if (behindAnother) {
      // This brick only serves as the head of the sprite's chain, so that the brick under test
      // sits second and the repeat has to be recognised further down than the head.
      first = new CBaseTestBrick();
      sprite->AttachAI(first);
    }
    auto* brick = new CBaseTestBrick();
    brick->m_Position = {100.0f, 100.0f};
    brick->AttachToSprite(sprite);
    // The sprite is moved away from the brick's own m_Position of (100, 100) between the two
    // attachments. A second attachment that placed the sprite again would pull it back from 300 to
    // 100.
    sprite->SetPosition({300.0f, 300.0f});
    const uint32_t layers = sprite->GetLayerCount();
    brick->AttachToSprite(sprite);

    EXPECT_EQ(sprite->GetAI(), behindAnother ? first : brick);
    if (behindAnother) {
      EXPECT_EQ(first->GetNext(), brick);
    }
    // A brick linked in twice could end up as its own successor, and walking or deleting the chain
    // would then never finish.
    EXPECT_EQ(brick->GetNext(), nullptr);
    EXPECT_EQ(brick->GetSprite(), sprite);
    EXPECT_EQ(sprite->GetLayerCount(), layers);
    EXPECT_FLOAT_EQ(sprite->m_Position.x, 300.0f);
    // Deleting the sprite deletes its chain once and ends.
    m_Playfield->m_BrickList.DeleteAll();
  }
}

TEST(BrickDelay, SecondsBecomeTicksWithinOneToNinetyNine) {
  struct Case {
    float seconds;
    uint32_t ticks;
  };
  // A second is 60 ticks: 0.5 gives 30 and 1.65 gives 99. 0.01 comes to 0.6 of a tick and is
  // raised to 1, while 5 seconds would be 300 and is cut to 99. A negative delay lands on the
  // upper limit, not the lower one.
  const Case cases[] = {{0.01f, 1},  {0.0f, 1},  {0.5f, 30},  {1.0f, 60},
                        {1.65f, 99}, {5.0f, 99}, {-0.5f, 99}, {1.0e9f, 99}};
  for (const Case& c : cases) EXPECT_EQ(DestroyDelayTicks(c.seconds), c.ticks) << c.seconds;
}

TEST_F(BrickBaseTest, AnIndestructibleBrickTakesNoDelayButFallsToADirectDestroy) {
  CBaseTestBrick* brick = NamedBrick("A", {100, 100});
  brick->indestructible = true;
  brick->DestroyAfterDelay(0.5f);
  EXPECT_EQ(brick->m_DestroyCountdown, 0u);
  // The ship's touch respects the flag just as DestroyAfterDelay does: no countdown is started,
  // and a countdown of 0 means none is running.
  brick->OnTouchedByShip(nullptr);
  EXPECT_EQ(brick->m_DestroyCountdown, 0u);

  brick->indestructible = false;
  brick->DestroyAfterDelay(0.5f);
  EXPECT_EQ(brick->m_DestroyCountdown, 30u);
  // The countdown of 30 loses one per update. After 29 updates the brick still stands, and the
  // 30th destroys it.
  for (int tick = 0; tick < 29; ++tick) brick->Update(brick->GetSprite(), 0);
  EXPECT_FALSE(brick->IsDestroyed());
  brick->Update(brick->GetSprite(), 0);
  EXPECT_TRUE(brick->IsDestroyed()) << "at the 30th update";
}

TEST_F(BrickBaseTest, TouchingTheShipDestroysAtTheNextUpdateWhenTheTypeSaysSo) {
  CBaseTestBrick* yes = NamedBrick("A", {100, 100});
  CBaseTestBrick* no = NamedBrick("B", {200, 100});
  no->destroyedByShip = false;
  yes->OnTouchedByShip(nullptr);
  no->OnTouchedByShip(nullptr);
  // The touch only schedules the destruction; the brick stays alive until its own Update runs.
  EXPECT_FALSE(yes->IsDestroyed());
  // The list would delete the dead sprite at the end of its pass: update
  // the bricks one by one instead.
  yes->Update(yes->GetSprite(), 0);
  no->Update(no->GetSprite(), 0);
  EXPECT_TRUE(yes->IsDestroyed());
  EXPECT_FALSE(no->IsDestroyed());
}

// The blast of DestroyWithBlast (power 1: 40 across, 24 down) around a brick
// whose sprite stands at (200, 200) + (34, 23).
TEST_F(BrickBaseTest, TheBlastReachesBricksInsideItsEllipse) {
  CBaseTestBrick* center = NamedBrick("centre", {200, 200});
  struct Case {
    const char* name;
    Vector2F offset;
    bool inside;
  };
  // The offsets are between brick positions, and the rim counts as inside. For (28, 16) the sum is
  // 0.7² + 0.667² = 0.93, which is in; for (30, 18) it is 0.75² + 0.75² = 1.125, which is out,
  // although each coordinate alone is within its radius.
  const Case cases[] = {
      {"right edge", {40, 0}, true},   {"past right", {41, 0}, false},    {"left edge", {-40, 0}, true},
      {"bottom edge", {0, 24}, true},  {"past bottom", {0, 25}, false},   {"top edge", {0, -24}, true},
      {"diagonal in", {28, 16}, true}, {"diagonal out", {30, 18}, false},
  };
  std::vector<CBaseTestBrick*> bricks;
  for (const Case& c : cases) bricks.push_back(NamedBrick(c.name, Vector2F{200 + c.offset.x, 200 + c.offset.y}));

  EXPECT_TRUE(center->DestroyWithBlast(1.0f, 0.0f));
  EXPECT_TRUE(center->IsDestroyed());
  EXPECT_EQ(center->destroyedCalls, 1);
  for (size_t i = 0; i < bricks.size(); ++i) EXPECT_EQ(bricks[i]->IsDestroyed(), cases[i].inside) << cases[i].name;
  // The blasting brick itself gives nothing; the bricks it reached score.
  const int32_t inside = 5;
  EXPECT_EQ(Score(), inside * 50);
  EXPECT_EQ(m_Shell.game.bricksDestroyed, static_cast<uint32_t>(inside));
}

TEST_F(BrickBaseTest, ADelayedBlastSetsCountdownsAndSparesIndestructibleBricks) {
  CBaseTestBrick* center = NamedBrick("centre", {200, 200});
  CBaseTestBrick* near = NamedBrick("near", {220, 200});
  CBaseTestBrick* hard = NamedBrick("hard", {180, 200});
  hard->indestructible = true;
  // The delay of 0.01 s becomes the minimum of one tick, so the near brick survives the call and
  // falls at its next update. The indestructible brick lies just as far away, at 20, and gets no
  // countdown.
  EXPECT_TRUE(center->DestroyWithBlast(1.1f, 0.01f));
  EXPECT_FALSE(near->IsDestroyed());
  EXPECT_EQ(near->m_DestroyCountdown, 1u);
  EXPECT_EQ(hard->m_DestroyCountdown, 0u);
  near->Update(near->GetSprite(), 0);
  hard->Update(hard->GetSprite(), 0);
  EXPECT_TRUE(near->IsDestroyed());
  EXPECT_FALSE(hard->IsDestroyed());

  // An immediate blast destroys indestructible bricks too.
  CBaseTestBrick* second = NamedBrick("second", {160, 200});
  // The hard brick at 180 is 20 away from this one at 160. With a delay of 0 the bricks in reach
  // are destroyed directly instead of through a countdown, which is where the flag was respected.
  EXPECT_TRUE(second->DestroyWithBlast(1.0f, 0.0f));
  EXPECT_TRUE(hard->IsDestroyed());
}

TEST_F(BrickBaseTest, ABrickThatMakesItsOwnBlastOrRefusesIsLeftToItself) {
  CBaseTestBrick* own = NamedBrick("own", {200, 200});
  CBaseTestBrick* neighbour = NamedBrick("neighbour", {220, 200});
  own->destroyedResult = kDestroyedMakesOwnBlast;
  // The call succeeds and the brick is gone, but the neighbour 20 away stays, although a blast of
  // power 1 reaches 40 across.
  EXPECT_TRUE(own->DestroyWithBlast(1.0f, 0.0f));
  EXPECT_TRUE(own->IsDestroyed());
  EXPECT_FALSE(neighbour->IsDestroyed()) << "no blast around a brick that makes its own";

  neighbour->destroyedResult = kDestroyedRefused;
  // A refusal is passed on as false, so a caller can tell it from the successful case above, which
  // also made no blast.
  EXPECT_FALSE(neighbour->DestroyWithBlast(1.0f, 0.0f));
  EXPECT_FALSE(neighbour->IsDestroyed());
  EXPECT_EQ(Score(), 0) << "a blast's own brick scores nothing";
}

TEST_F(BrickBaseTest, AnImmediateBlastFromABricksOwnDestructionDoesNotReachItAgain) {
  // Two exploders side by side: each one's destruction blasts the other.
  CBaseTestBrick* first = NamedBrick("first", {200, 200});
  CBaseTestBrick* second = NamedBrick("second", {230, 200});
  CBaseTestBrick* bystander = NamedBrick("bystander", {260, 200});
  // With a radius of 40 the first blast reaches the second brick, 30 away, but not the bystander,
  // 60 away. The bystander can only fall to the second brick's blast, so its loss proves that the
  // chain went on.
  for (CBaseTestBrick* brick : {first, second}) brick->ownBlastRadius = 40.0f;

  EXPECT_TRUE(first->Destroy(CBrickDestroyInfo{}));
  // The second blast reaches back to the first brick while that one's destruction is still under
  // way. The brick must already count as destroyed by then, or the two would set each other off
  // without end.
  EXPECT_EQ(first->destroyedCalls, 1);
  EXPECT_EQ(second->destroyedCalls, 1);
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_TRUE(bystander->IsDestroyed()) << "reached by the second blast";
  // All three score here, because the first falls through Destroy. Started with DestroyWithBlast,
  // it would give nothing itself.
  EXPECT_EQ(Score(), 3 * 50);
  EXPECT_EQ(m_Shell.game.bricksDestroyed, 3u);
}

TEST_F(BrickBaseTest, AStyleSheetIndexOutsideTheCatalogGivesItemZero) {
  CBaseTestBrick* brick = NamedBrick("A", {100, 100});
  CBrickStyleSheet* first = GetBrickStyleSheetList().GetItem(0);
  ASSERT_NE(first, nullptr);
  for (int32_t index : {-1, -1000, 1, 99}) {
    // Writing the field directly bypasses the check in SetStyleSheet, so the lookup itself has to
    // cope with negative and too large indices.
    brick->m_StyleSheetIndex = index;
    EXPECT_EQ(brick->GetStyleSheet(), first) << index;
    EXPECT_NE(brick->GetCollisionPolygon(nullptr), nullptr) << index;
  }
  EXPECT_FALSE(brick->SetStyleSheet(-1));
  EXPECT_FALSE(brick->SetStyleSheet(1));
  // 99 is left over from the last pass of the loop above.
  EXPECT_EQ(brick->m_StyleSheetIndex, 99) << "a refused index changes nothing";
  EXPECT_TRUE(brick->SetStyleSheet(0));
  EXPECT_EQ(brick->m_StyleSheetIndex, 0);
}

// The brick's outline bounds reach x = 626 at most; one pixel further is out
// of the play area.
TEST_F(BrickBaseTest, TheRightEdgeMayReach626ButNot627) {
  CBaseTestBrick* brick = NamedBrick("A", {100, 300});
  Rect bounds;
  brick->GetCollisionPolygon(nullptr)->GetBoundsAt(brick->GetSprite()->m_Position, &bounds);
  // The distance is taken from the outline's current bounds, so the move ends exactly on the edge
  // whatever the width of the outline.
  const float toEdge = static_cast<float>(CBrickBase::kAreaRight - bounds.right);

  bool full = false;
  brick->MoveWithCollision(Vector2F{toEdge, 0}, false, true, &full);
  // The last argument reports whether the whole motion was carried out. It turns false when the
  // move is cancelled below.
  EXPECT_TRUE(full);
  brick->GetCollisionPolygon(nullptr)->GetBoundsAt(brick->GetSprite()->m_Position, &bounds);
  ASSERT_EQ(bounds.right, 626);

  // A soft move out is cancelled; the brick stays where it was.
  const Vector2F before = brick->GetSprite()->m_Position;
  brick->MoveWithCollision(Vector2F{1, 0}, false, true, &full);
  EXPECT_FALSE(full);
  EXPECT_EQ(brick->GetSprite()->m_Position, before);
  EXPECT_FALSE(brick->IsDestroyed());

  // A hard one destroys the brick.
  brick->MoveWithCollision(Vector2F{1, 0}, true, true, &full);
  EXPECT_TRUE(brick->IsDestroyed());
  EXPECT_EQ(Score(), 50);

  // Without the check nothing is tested.
  CBaseTestBrick* free = NamedBrick("B", {100, 300});
  // This hard move of 900 ends far beyond 626 and would destroy the brick if the bounds were
  // checked; with the fourth argument false it is simply carried out.
  free->MoveWithCollision(Vector2F{900, 0}, true, false, &full);
  EXPECT_TRUE(full);
  EXPECT_FALSE(free->IsDestroyed());
}

TEST(BrickImpulse, TheStrongerPushWinsAndAnOpposingPushSlows) {
  struct Case {
    Vector2F start, impulse, result;
  };
  // Pushes in the same direction do not add up: 3 and 3 stay 3, and 2 and 5 give 5. Opposing ones
  // do: 3 and -1 leave 2, and 4 and -4 cancel to 0. From rest the push is taken as it is.
  const Case cases[] = {
      {{3, 0}, {3, 0}, {3, 0}},    {{3, 0}, {-1, 0}, {2, 0}}, {{0, 0}, {-2, 0}, {-2, 0}},
      {{-3, 1}, {-5, 2}, {-5, 2}}, {{2, 0}, {5, 0}, {5, 0}},  {{0, 4}, {0, -4}, {0, 0}},
  };
  for (const Case& c : cases) {
    CBaseTestBrick brick;
    brick.m_PushVelocity = c.start;
    brick.ApplyImpulse(c.impulse);
    EXPECT_EQ(brick.m_PushVelocity, c.result) << c.start.x << "," << c.start.y << " + " << c.impulse.x;
  }
}

TEST_F(BrickBaseTest, PushVelocityDecaysAndMovesTheBrick) {
  CBaseTestBrick* brick = NamedBrick("A", {100, 300});
  const Vector2F start = brick->GetSprite()->m_Position;
  // A velocity this small is set to exactly zero instead of fading for ever, and the brick does
  // not move in that update.
  brick->m_PushVelocity = Vector2F{0.005f, 0.005f};
  brick->Update(brick->GetSprite(), 0);
  EXPECT_EQ(brick->m_PushVelocity, (Vector2F{0, 0}));
  EXPECT_EQ(brick->GetSprite()->m_Position, start);

  brick->m_PushVelocity = Vector2F{10, 0};
  brick->Update(brick->GetSprite(), 0);
  // The decay comes before the move: 10 is first cut to 0.7 of itself, and the brick then travels
  // 7, not 10.
  EXPECT_FLOAT_EQ(brick->m_PushVelocity.x, 7.0f);
  EXPECT_FLOAT_EQ(brick->GetSprite()->m_Position.x, start.x + 7.0f);
}

TEST_F(BrickBaseTest, AMovingBrickShovesOrNudgesTheBrickInItsWay) {
  CBaseTestBrick* mover = NamedBrick("mover", {100, 300});
  CBaseTestBrick* other = NamedBrick("other", {140, 300});
  CBaseTestBrick* behind = NamedBrick("behind", {60, 300});
  const Vector2F otherStart = other->GetSprite()->m_Position;
  const Vector2F behindStart = behind->GetSprite()->m_Position;

  // Soft: the other brick gets 0.6 of the motion as its push velocity.
  mover->MoveWithCollision(Vector2F{5, 0}, false, true, nullptr);
  // A soft push only leaves a velocity behind, 5 × 0.6 = 3. The other brick does not move until
  // its own update.
  EXPECT_EQ(other->GetSprite()->m_Position, otherStart);
  EXPECT_FLOAT_EQ(other->m_PushVelocity.x, 3.0f);
  EXPECT_EQ(behind->m_PushVelocity, (Vector2F{0, 0})) << "a brick behind the move is left alone";

  // Hard: the other brick moves by the whole motion.
  other->m_PushVelocity = Vector2F{0, 0};
  mover->MoveWithCollision(Vector2F{5, 0}, true, true, nullptr);
  EXPECT_FLOAT_EQ(other->GetSprite()->m_Position.x, otherStart.x + 5.0f);
  EXPECT_EQ(behind->GetSprite()->m_Position, behindStart);
}

TEST_F(BrickBaseTest, PlugInsStartAtOnceAndRunOnlyOnceTheRoundIsLaidAndNotWon) {
  m_Rounds.placing = true;
  CBaseTestBrick* brick = NamedBrick("A", {100, 100});
  // With this field at 0 the brick counts as not yet shown; its first update after laying makes
  // the sprite visible and sets it to 1.
  brick->m_SpawnedByBrickLayer = 0;
  brick->GetSprite()->SetVisible(false);
  m_Playfield->m_BrickList.UpdateAll();
  m_Playfield->m_BrickList.UpdateAll();
  // Two passes leave a single start entry: starting happens once, does not wait for the round to
  // be laid, and brings no update with it.
  EXPECT_EQ(Journal(), (Strings{"A start"}));
  EXPECT_EQ(brick->animations, 2) << "bricks animate while the round is laid";
  EXPECT_FALSE(brick->GetSprite()->HasFlags(CSprite::kVisible));

  m_Rounds.placing = false;
  m_Playfield->m_BrickList.UpdateAll();
  EXPECT_EQ(Journal(), (Strings{"A start", "A update", "A after"}));
  EXPECT_TRUE(brick->GetSprite()->HasFlags(CSprite::kVisible)) << "shown at its first update after laying";
  EXPECT_EQ(brick->m_SpawnedByBrickLayer, 1);

  m_Playfield->m_RoundWon = 1;
  m_Playfield->m_BrickList.UpdateAll();
  EXPECT_EQ(Journal().size(), 3u);
  // One animation for each of the four passes, so bricks go on animating after the win while their
  // plug-ins rest.
  EXPECT_EQ(brick->animations, 4);
}

TEST_F(BrickBaseTest, AStopFromAPlugInEndsTheUpdate) {
  CBaseTestBrick* brick = NamedBrick("A", {100, 100});
  auto* second = new CJournalPlugIn("B");
  brick->m_PlugIns.AddPlugIn(second);
  static_cast<CJournalPlugIn*>(brick->m_PlugIns.GetChild(0))->stop = true;
  // A countdown of 1 would destroy the brick in this very update. That it is still 1 afterwards
  // shows that the update ended before reaching it.
  brick->m_DestroyCountdown = 1;
  brick->Update(brick->GetSprite(), 0);
  // The stop does not keep the second plug-in from its start and update. It ends things after the
  // first one's "after" entry, so B has none.
  EXPECT_EQ(Journal(), (Strings{"A start", "B start", "A update", "B update", "A after"}));
  EXPECT_EQ(brick->animations, 0);
  EXPECT_EQ(brick->m_DestroyCountdown, 1u);
}

TEST_F(BrickBaseTest, ConstructingOrDestroyingABrickEmptiesTheNameCache) {
  CNamedObjectTable& table = GetNamedObjectTable();
  CBaseTestBrick* brick = NamedBrick("Gate", {100, 100});
  table.Add(CString("Gate"), brick);
  table.Add(CString("Ghost"), nullptr);  // a lookup that found nothing

  // The pointer starts out non-null, so the null expected below must have been written by Find.
  // The return value says whether the name has an entry, and the pointer says which brick, if one
  // exists.
  CBrickBase* found = brick;
  EXPECT_TRUE(table.Find(CString("GHOST"), &found)) << "a cached miss is found, case ignored";
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(table.Find(CString("gate"), &found));
  EXPECT_EQ(found, static_cast<CBrickBase*>(brick));
  EXPECT_FALSE(table.Find(CString("Other"), &found));

  // This brick has no name and no link to the table, yet the whole table is emptied, including the
  // cached miss, which a new brick could make wrong.
  delete new CBaseTestBrick();
  EXPECT_EQ(table.GetCount(), 0u);
  // The entry has to be added again, because the table was just emptied; deleting the named brick
  // must then clear it once more.
  table.Add(CString("Gate"), brick);
  m_Playfield->m_BrickList.DeleteAll();
  EXPECT_EQ(table.GetCount(), 0u) << "a deleted brick leaves no stale entry";
}

TEST(BrickCrc, TheChecksumCoversThePositionAndTheStyleIndex) {
  CBaseTestBrick brick;
  brick.m_Position = Vector2F{12.5f, -3.0f};
  brick.m_StyleSheetIndex = 7;
  // The checksum runs over twelve bytes in a fixed order: x, y, then the style index, four bytes
  // each. A change of order or width changes the value for every brick.
  unsigned char bytes[12];
  const float x = 12.5f, y = -3.0f;
  const int32_t index = 7;
  std::memcpy(bytes, &x, 4);
  std::memcpy(bytes + 4, &y, 4);
  std::memcpy(bytes + 8, &index, 4);
  EXPECT_EQ(brick.AddToCrc(0), Crc32Update(0, bytes, sizeof bytes));
  EXPECT_EQ(brick.AddToCrc(0x1234u), Crc32Update(0x1234u, bytes, sizeof bytes)) << "it continues a running value";

  CBaseTestBrick swapped;
  // The same two numbers in swapped places must give another value, so the order of the
  // coordinates counts. Below, only the index differs, by one.
  swapped.m_Position = Vector2F{-3.0f, 12.5f};
  swapped.m_StyleSheetIndex = 7;
  EXPECT_NE(swapped.AddToCrc(0), brick.AddToCrc(0));
  swapped.m_Position = brick.m_Position;
  swapped.m_StyleSheetIndex = 8;
  EXPECT_NE(swapped.AddToCrc(0), brick.AddToCrc(0));
}

}  // namespace
}  // namespace bricktest

namespace bricktest {
namespace {

// The ball plug-ins and the ball laser's shot against bricks of this layer.
class BrickPlugInReachTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetUpStyles({{"Scored", kScoredSheet}});
  }
  CBaseTestBrick* Brick(const char* name, Vector2F position) {
    CBaseTestBrick* brick = AddBrick(position);
    brick->m_BrickName.AssignText(name);
    brick->m_PlugIns.AddPlugIn(new CJournalPlugIn(name));
    return brick;
  }
  int32_t Score() const { return m_Shell.game.pointsScored; }
  // The AI is bound to its sprite by Init before the sprite joins the playfield's ball list, and
  // the caller gets the AI, from which the sprite can be reached.
  CBallAI* Ball(Vector2F position) {
    auto* sprite = new CLayeredSprite();
    sprite->SetPosition(position);
    auto* ball = new CBallAI();
    ball->Init(sprite, nullptr, false);
    m_Playfield->m_BallList.Add(sprite);
    return ball;
  }
};

TEST_F(BrickPlugInReachTest, ARailBallPassesEveryBrickButAnIndestructibleOne) {
  CBaseTestBrick* plain = Brick("plain", {100, 100});
  CBaseTestBrick* fixture = Brick("fixture", {200, 100});
  fixture->indestructible = true;
  CBallAI* ball = Ball({100, 300});
  ball->AddPlugIn(new CBallPlugInRailBall());
  // The motion is all zero and the two bricks differ only in the flag and their place, so the rail
  // ball's answer rests on the indestructible flag.
  CollisionMotion motion{};
  EXPECT_TRUE(ball->CanPassThrough(ball->GetSprite(), plain->GetSprite(), motion));
  EXPECT_FALSE(ball->CanPassThrough(ball->GetSprite(), fixture->GetSprite(), motion));
}

TEST_F(BrickPlugInReachTest, ABombExplodesTheBricksAroundItsBallThroughTheInstalledBlast) {
  // The brick classes' registration installed the area blast.
  CBaseTestBrick* near = Brick("near", {100, 100});
  CBaseTestBrick* far = Brick("far", {100, 300});
  // The ball sits 40 below the near brick, inside the bomb's radius of 60. The far brick is 200
  // below the near one and so 160 from the ball, well outside.
  CBallAI* ball = Ball(near->GetSprite()->m_Position + Vector2F{0, 40});
  auto* bomb = new CBallPlugInBombBall();
  bomb->m_RadiusX = 60.0f;
  bomb->m_RadiusY = 60.0f;
  // No delay means destruction within Detonate itself, so the bricks can be checked without
  // running an update.
  bomb->m_ExplosionDelay = 0.0f;
  ball->AddPlugIn(bomb);
  EXPECT_TRUE(bomb->Detonate());
  EXPECT_TRUE(near->IsDestroyed());
  EXPECT_FALSE(far->IsDestroyed());
  EXPECT_EQ(Score(), 50);
}

TEST_F(BrickPlugInReachTest, ABallLaserShotHitsABrickAsItsHitter) {
  CBaseTestBrick* brick = Brick("target", {100, 100});
  auto* sprite = new CLayeredSprite();
  sprite->SetPosition(brick->GetSprite()->m_Position + Vector2F{0, 20});
  auto* shot = new CShotBallLaser();
  shot->Fire(sprite);
  // The speed is set after Fire, so it is the one in force when the hit is made. Negative y is
  // upwards, from the shot's place 20 below towards the brick.
  sprite->m_Velocity = {0.0f, -8.0f};
  // Fire itself has put the sprite into the shot list; the test never adds it.
  ASSERT_EQ(m_Playfield->m_ShotList.GetHead(), sprite);
  shot->HitBrick(brick);
  EXPECT_TRUE(brick->IsDestroyed());
  EXPECT_EQ(static_cast<CJournalPlugIn*>(brick->m_PlugIns.GetChild(0))->lastHitter, shot);
  // The shot is used up by its hit: its sprite is marked dead along with the brick's destruction.
  EXPECT_TRUE(sprite->IsDead());
  EXPECT_EQ(Score(), 50);
}

}  // namespace
}  // namespace bricktest
