// The plug-ins that change, destroy or delete their own brick, and the
// action triggers: a brick replaced in its place in the list with the shared
// properties kept, destruction with and without the destroyed behaviour, the
// off-screen rule's edges, the hit trigger's countdown, the timer's firing
// times and limit, and the descriptions.
#include "bricks/plugins/triggers/brick_plug_in_triggers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bricks/moving/brick_path_polygon.h"
#include "bricks/plugins/brick_plug_in_sequence.h"
#include "bricks/plugins/brick_plug_in_waits.h"
#include "bricks/plugins/triggers/brick_plug_in_self.h"
#include "game/sprites/layered_sprite.h"
#include "objects/properties/numeric_properties.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {

// An action that counts its runs ("CCountingTestAction").
class CCountingTestAction : public CAction {
  DECLARE_CLASS_INFO(CCountingTestAction)
 public:
  // The counter is a static shared by every instance, so a test can read how often actions ran
  // after the plug-in that owned them is gone.
  void DoExecute(bool*) override { ++Runs(); }
  void DrawInEditor(BrickEditorDrawContext&) override { ++Draws(); }
  // Returned by reference so a test can set it back to 0; it is a function static and keeps its
  // value from one test to the next.
  static int& Draws() {
    static int s_Draws = 0;
    return s_Draws;
  }
  static int& Runs() {
    static int s_Runs = 0;
    return s_Runs;
  }
};

IMPLEMENT_CLASS_INFO(CCountingTestAction, CAction, 1.0f)
void CCountingTestAction::DeclareProperties(CClassInfo&) {}

namespace {

using Strings = std::vector<std::string>;

class TriggerTest : public BrickTest {
 protected:
  // The run counter is cleared here because it outlives a test. The Score=50 of "Plain" is the
  // number the destruction test expects, and "Track" supplies a brick class other than
  // CBaseTestBrick, which lets a dynamic_cast tell whether a change took place.
  void SetUp() override {
    BrickTest::SetUp();
    RegisterClassInfo(&CCountingTestAction::SGetClassInfo);
    CCountingTestAction::Runs() = 0;
    SetUpStyles({{"Plain", "CBaseTestStyleSheet\r\n{\r\n\tScore=50\r\n}\r\n"},
                 {"Track", "CBrickStyleSheetPathPolygon\r\n{\r\n}\r\n"}});
    m_Plain = GetBrickStyleSheetList().FindIndex(CString("Plain"));
    m_Track = GetBrickStyleSheetList().FindIndex(CString("Track"));
    ASSERT_GE(m_Plain, 0);
    ASSERT_GE(m_Track, 0);
  }
  // Callers pass a freshly allocated plug-in and never delete it, though some keep the raw pointer
  // to read its state later. Plug-ins stand in the order they are added, which the journal checks
  // depend on.
  CBaseTestBrick* Brick(Vector2F position, CBrickPlugIn* plugIn = nullptr) {
    CBaseTestBrick* brick = AddBrick(position, m_Plain);
    if (plugIn) brick->m_PlugIns.AddPlugIn(plugIn);
    return brick;
  }
  // n passes of the brick list, as the playfield runs them.
  void Passes(int n) {
    // A pass also takes dead sprites out of the list when it ends. Tests that want to look at a
    // dead brick therefore call its Update directly and leave the list alone.
    for (int i = 0; i < n; ++i) m_Playfield->m_BrickList.UpdateAll();
  }
  // A snapshot in list order. Its pointers go stale once a pass removes a sprite, so take a new
  // one after each pass that may do so.
  std::vector<CSprite*> Sprites() const {
    std::vector<CSprite*> sprites;
    for (CSprite* s = m_Playfield->m_BrickList.GetHead(); s; s = s->m_Next) sprites.push_back(s);
    return sprites;
  }
  int32_t Score() const { return m_Shell.game.pointsScored; }

  int32_t m_Plain = -1;
  int32_t m_Track = -1;
};

// ---------------------------------------------------------------------------
// Change self

TEST_F(TriggerTest, ChangeSelfReplacesTheBrickInItsPlaceKeepingWhatTheClassesShare) {
  // Neighbours on both sides make the place in the list visible: the changed brick has to turn up
  // at index 1, not at the head or the tail.
  CBaseTestBrick* before = Brick(Vector2F{10, 10});
  CBaseTestBrick* brick = Brick(Vector2F{100, 200});
  CBaseTestBrick* after = Brick(Vector2F{300, 10});
  brick->m_BrickName = CString("Changer");
  auto* wait = new CBrickPlugInWaitXSeconds();
  // A wait long enough not to matter within three passes, with a value that can be recognised in
  // the copy.
  wait->m_TimeToWait = 7.0f;
  brick->m_PlugIns.AddPlugIn(wait);
  // 2/60 s makes two updates: the first pass leaves one, the second changes the brick.
  brick->m_PlugIns.AddPlugIn(CBrickPlugInChangeSelfAfterDelay::Create(2.0f / 60.0f, m_Track));
  CSprite* oldSprite = brick->GetSprite();
  // The sprite now stands elsewhere than the brick's m_Position of (100, 200). Both are compared
  // below, so a change that set one from the other would show.
  oldSprite->SetPosition(Vector2F{150.5f, 240.25f});  // moved since it was laid
  // Read now, because the old sprite no longer exists after the second pass.
  const int32_t oldX = oldSprite->m_IntPosition.x;
  const int32_t oldY = oldSprite->m_IntPosition.y;

  Passes(1);
  ASSERT_EQ(Sprites()[1], oldSprite) << "one tick left";
  Passes(1);
  const std::vector<CSprite*> sprites = Sprites();
  ASSERT_EQ(sprites.size(), 3u) << "the old sprite is gone at the end of the pass";
  EXPECT_EQ(sprites[0], before->GetSprite());
  EXPECT_EQ(sprites[2], after->GetSprite());
  auto* path = dynamic_cast<CBrickPathPolygon*>(GetBrickOfSprite(sprites[1]));
  ASSERT_NE(path, nullptr) << "a brick of the other style's class in the same place of the list";
  EXPECT_EQ(path->m_StyleSheetIndex, m_Track);
  EXPECT_STREQ(path->m_BrickName.GetText(), "Changer");
  EXPECT_EQ(path->m_Position, (Vector2F{100, 200}));
  EXPECT_EQ(sprites[1]->m_Position, (Vector2F{150.5f, 240.25f}));
  EXPECT_EQ(sprites[1]->m_IntPosition.x, oldX);
  EXPECT_EQ(sprites[1]->m_IntPosition.y, oldY);
  EXPECT_EQ(path->m_Polygon.GetCount(), 0u) << "its own properties start at their defaults";
  ASSERT_EQ(path->m_PlugIns.GetChildCount(), 1u) << "the other plug-ins are copied, the change plug-in is not";
  auto* copied = dynamic_cast<CBrickPlugInWaitXSeconds*>(path->m_PlugIns.GetChild(0));
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->m_TimeToWait, 7.0f);
  // A copy still pointing at the old brick would refer to an object that is gone.
  EXPECT_EQ(copied->GetOwner(), path);
  EXPECT_EQ(Score(), 0) << "a change is no destruction";
  EXPECT_FALSE(path->m_PlugInsStarted) << "the new brick starts its plug-ins itself";
  Passes(1);
  EXPECT_TRUE(path->m_PlugInsStarted);
}

TEST_F(TriggerTest, TheChangeComesInTheTickTheCountReachesZero) {
  struct Case {
    int32_t updates;
    int passes;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {10, 10}};
  for (const Case& c : cases) {
    CBaseTestBrick* brick = Brick(Vector2F{100, 100});
    auto* change = CBrickPlugInChangeSelfAfterDelay::Create(0.0f, m_Track);
    // Set directly, so that the case tests the countdown alone and not the conversion from
    // seconds.
    change->m_UpdatesUntilChange = c.updates;
    brick->m_PlugIns.AddPlugIn(change);
    CSprite* sprite = brick->GetSprite();
    // For the cases due in the first pass this runs nothing. The brick under test is at the tail
    // because it was added last; the replaced bricks of earlier cases stay in front of it.
    Passes(c.passes - 1);
    EXPECT_EQ(m_Playfield->m_BrickList.GetTail(), sprite) << c.updates;
    Passes(1);
    // The old brick and its sprite are gone: the tail is the other style's
    // brick.
    CBrickBase* now = GetBrickOfSprite(m_Playfield->m_BrickList.GetTail());
    EXPECT_EQ(dynamic_cast<CBaseTestBrick*>(now), nullptr) << c.updates;
    EXPECT_NE(dynamic_cast<CBrickPathPolygon*>(now), nullptr) << c.updates;
  }
  // No brick takes this plug-in, so the test owns it. 1.01 s times 60 is 60.6, which cutting off
  // would turn into 60.
  std::unique_ptr<CBrickPlugInChangeSelfAfterDelay> made(CBrickPlugInChangeSelfAfterDelay::Create(1.01f, 3));
  EXPECT_EQ(made->m_UpdatesUntilChange, 61) << "60.6 rounded";
  EXPECT_EQ(made->m_ChangeToBrickStyle, 3);

  // Inside a container the change plug-in is not its brick's to remove: it
  // leaves the brick alone.
  CBaseTestBrick* nested = Brick(Vector2F{200, 100});
  auto* sequence = new CBrickPlugInSequence();
  sequence->AddStep(CBrickPlugInChangeSelfAfterDelay::Create(0.0f, m_Track));
  nested->m_PlugIns.AddPlugIn(sequence);
  CSprite* sprite = nested->GetSprite();
  // A delay of 0 on the brick itself would have changed it in the first of these passes.
  Passes(3);
  EXPECT_EQ(m_Playfield->m_BrickList.GetTail(), sprite);
  EXPECT_FALSE(sprite->IsDead());
}

// ---------------------------------------------------------------------------
// Destroy and delete

TEST_F(TriggerTest, DestroySelfRunsTheDestroyedBehaviourAndDeleteSelfDoesNot) {
  auto* whenDestroyed = new CBrickPlugInTriggerActionWhenDestroyed();
  whenDestroyed->m_Action.Reset(new CCountingTestAction());
  CBaseTestBrick* destroyed = Brick(Vector2F{100, 100}, new CBrickPlugInDestroySelf());
  destroyed->m_PlugIns.AddPlugIn(whenDestroyed);
  // A direct update marks the sprite dead but leaves it in the list, so the brick can still be
  // examined.
  destroyed->Update(destroyed->GetSprite(), 0);
  EXPECT_TRUE(destroyed->GetSprite()->IsDead());
  EXPECT_EQ(destroyed->destroyedCalls, 1);
  EXPECT_EQ(Score(), 50);
  EXPECT_EQ(CCountingTestAction::Runs(), 1) << "the destroyed trigger ran";

  CBaseTestBrick* deleted = Brick(Vector2F{200, 100}, new CBrickPlugInDeleteSelf());
  deleted->m_PlugIns.AddPlugIn(new CJournalPlugIn("deleted"));
  deleted->Update(deleted->GetSprite(), 0);
  EXPECT_TRUE(deleted->GetSprite()->IsDead());
  EXPECT_EQ(deleted->destroyedCalls, 0);
  EXPECT_EQ(Score(), 50) << "no score for a deleted brick";
  // The journal plug-in writes its name and the event, so this line would appear if deletion went
  // through the destroyed behaviour.
  for (const std::string& line : Journal()) EXPECT_NE(line, "deleted destroyed");

  // A brick type that refuses stays and is asked again on every tick; a
  // refused destruction fires no destroyed trigger.
  CCountingTestAction::Runs() = 0;
  auto* refusedTrigger = new CBrickPlugInTriggerActionWhenDestroyed();
  refusedTrigger->m_Action.Reset(new CCountingTestAction());
  CBaseTestBrick* refusing = Brick(Vector2F{300, 100}, new CBrickPlugInDestroySelf());
  refusing->m_PlugIns.AddPlugIn(refusedTrigger);
  // The brick's own answer decides: three updates ask three times, and neither the sprite's death
  // nor the trigger follows.
  refusing->destroyedResult = kDestroyedRefused;
  for (int i = 0; i < 3; ++i) refusing->Update(refusing->GetSprite(), 0);
  EXPECT_FALSE(refusing->GetSprite()->IsDead());
  EXPECT_EQ(refusing->destroyedCalls, 3);
  EXPECT_EQ(CCountingTestAction::Runs(), 0);
  // The pass sweeps out the destroyed and the deleted brick. The refusing one is asked once more,
  // refuses again and is the one left.
  Passes(1);
  EXPECT_EQ(Sprites().size(), 1u) << "the dead bricks left the list";
}

TEST_F(TriggerTest, OffScreenDestroysOnlyABrickWhollyOutsideThePlayArea) {
  CBaseTestBrick* probe = Brick(Vector2F{0, 0});
  Polygon2D outline;  // 40 x 20 about the centre
  for (Vector2F p : {Vector2F{-20, -10}, Vector2F{20, -10}, Vector2F{20, 10}, Vector2F{-20, 10}})
    outline.InsertPoint(p.x, p.y);
  outline.Close();
  // The outline belongs to the style sheet, so setting it through the probe gives it to every
  // "Plain" brick made below.
  probe->GetStyleSheet()->m_CollisionPoly = outline;
  struct Case {
    Vector2F centre;
    bool destroyed;
    const char* what;
  } cases[] = {
      {{300, 300}, false, "inside"},           {{-9, 300}, false, "right edge on the area's left edge"},
      {{-10, 300}, true, "left of the area"},  {{646, 300}, false, "left edge on the area's right edge"},
      {{647, 300}, true, "right of the area"}, {{300, 0}, false, "bottom on the area's top"},
      {{300, -1}, true, "above the area"},     {{300, 610}, false, "top on the area's bottom"},
      {{300, 611}, true, "below the area"},
  };
  for (const Case& c : cases) {
    CBaseTestBrick* brick = Brick(Vector2F{100, 100}, new CBrickPlugInDestroySelfIfOffScreen());
    // Moving just the sprite shows that the rule goes by where the sprite is, not by where the
    // brick was laid.
    brick->GetSprite()->SetPosition(c.centre);
    brick->Update(brick->GetSprite(), 0);
    EXPECT_EQ(brick->GetSprite()->IsDead(), c.destroyed) << c.what;
    EXPECT_EQ(brick->destroyedCalls, c.destroyed ? 1 : 0) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Triggers

TEST_F(TriggerTest, TheHitTriggerWaitsOutItsRetriggerTimeAndAnnouncesEachRun) {
  auto* trigger = new CBrickPlugInTriggerActionWhenHit();  // 0.5 s: 30 ticks
  trigger->m_Action.Reset(new CCountingTestAction());
  CBaseTestBrick* brick = Brick(Vector2F{100, 100}, trigger);
  brick->m_PlugIns.AddPlugIn(new CJournalPlugIn("listener"));
  brick->hitResponse = kHitNothing;
  CTestHitter hitter;
  auto hit = [&] { brick->OnHit(&hitter, Vector2F{0, -1}); };
  auto ticks = [&](int n) {
    for (int i = 0; i < n; ++i) brick->Update(brick->GetSprite(), 0);
  };

  // Lets the plug-ins start before the first hit.
  ticks(1);
  hit();
  EXPECT_EQ(CCountingTestAction::Runs(), 1);
  // 0.5 s at 60 ticks per second.
  EXPECT_EQ(trigger->m_RetriggerCountdown, 30);
  // 29 ticks leave a countdown of 1, so the next hit is ignored. That hit must not restart the
  // countdown either: one more tick brings it to 0 and the third hit runs the action.
  ticks(29);
  hit();
  EXPECT_EQ(CCountingTestAction::Runs(), 1) << "still within the retrigger time";
  ticks(1);
  hit();
  EXPECT_EQ(CCountingTestAction::Runs(), 2);
  // Every run sends "Triggered" to the brick's plug-ins, after the hit.
  Strings heard;
  // Drops the lines that come with ticking, leaving hits and messages.
  for (const std::string& line : Journal())
    if (line != "listener update" && line != "listener after" && line != "listener start") heard.push_back(line);
  // The trigger stands before the listener and announces its run while handling the hit, so the
  // listener gets the message ahead of the hit itself. The second hit fell within the retrigger
  // time and brings no message.
  EXPECT_EQ(heard, (Strings{"listener message", "listener hit", "listener hit", "listener message", "listener hit"}));

  // Without an action nothing runs, counts down or is announced.
  Journal().clear();
  auto* idle = new CBrickPlugInTriggerActionWhenHit();
  CBaseTestBrick* other = Brick(Vector2F{200, 100}, idle);
  other->m_PlugIns.AddPlugIn(new CJournalPlugIn("other"));
  other->hitResponse = kHitNothing;
  other->OnHit(&hitter, Vector2F{0, -1});
  EXPECT_EQ(idle->m_RetriggerCountdown, 0);
  EXPECT_EQ(Journal(), (Strings{"other hit"}));
}

TEST_F(TriggerTest, TheTimerFiresAfterEachWaitUntilItsLimit) {
  // The time left loses 1/60 s (as a float) per tick, so the 120 steps of a
  // 2 s wait leave a sliver above 0 and the action comes on the tick after.
  struct Case {
    // A wait starts again in full after each firing, so the 121 ticks of a 2 s wait repeat at 242
    // and 363. The next would be 484, beyond the 400 ticks watched.
    float wait;
    int32_t limit;
    std::vector<int> fires;  // ticks, counted from 1, within the first 400
    int doneFrom;            // 0: never done
    const char* what;
  } cases[] = {
      {2.0f, 1, {121}, 121, "the default: once, 2 s after the start"},
      {2.0f, 3, {121, 242, 363}, 363, "three times, done after the third"},
      {2.0f, 0, {121, 242, 363}, 0, "unlimited"},
      {0.5f, 2, {30, 60}, 60, "a wait the ticks divide exactly"},
      {0.0f, 3, {1, 2, 3}, 3, "a wait of 0 fires on every tick"},
  };
  for (const Case& c : cases) {
    CCountingTestAction::Runs() = 0;
    CBrickPlugInTriggerActionEveryXSeconds timer;
    timer.m_TimeToWait = c.wait;
    timer.m_RepeatLimit = c.limit;
    timer.m_Action.Reset(new CCountingTestAction());
    // The timer runs without a brick here; Start has to accept a null owner.
    timer.Start(nullptr);
    std::vector<int> fires;
    int doneFrom = 0;
    for (int tick = 1; tick <= 400; ++tick) {
      const int runs = CCountingTestAction::Runs();
      // A new info for each tick, so the timer must report done again every time instead of
      // relying on the flag it set before.
      CBrickPlugInUpdateInfo info;
      // Subtracting this step would use up a 2 s wait in 2 ticks, so a timer that read it would
      // fail the cases.
      info.step = 1.0f;  // the timer counts the fixed tick
      timer.Update(info);
      if (CCountingTestAction::Runs() != runs) fires.push_back(tick);
      if (info.done && !doneFrom) doneFrom = tick;
      if (doneFrom) {
        EXPECT_TRUE(info.done) << c.what << ": done on every later tick";
      }
    }
    EXPECT_EQ(fires, c.fires) << c.what;
    EXPECT_EQ(doneFrom, c.doneFrom) << c.what;
  }

  // Started again, it counts from the beginning.
  CCountingTestAction::Runs() = 0;
  CBrickPlugInTriggerActionEveryXSeconds timer;
  timer.m_TimeToWait = 0.5f;
  timer.m_Action.Reset(new CCountingTestAction());
  // The default limit allows one firing per start. 40 ticks cover the 30 of the wait, so two
  // starts give two runs; if Start kept the old count, the total would stay at 1.
  for (int pass = 0; pass < 2; ++pass) {
    timer.Start(nullptr);
    for (int i = 0; i < 40; ++i) {
      CBrickPlugInUpdateInfo info;
      timer.Update(info);
    }
  }
  EXPECT_EQ(CCountingTestAction::Runs(), 2);
}

TEST_F(TriggerTest, DescriptionsAndRecords) {
  CBrickPlugInTriggerActionEveryXSeconds timer;
  CString text;
  struct Case {
    float wait;
    int32_t limit;
    const char* expected;
  } cases[] = {
      {2.0f, 1, "Trigger Action Every 2 Sec."},
      {2.5f, 1, "Trigger Action Every 2.5 Sec."},
      {0.0f, 3, "Trigger Action 3 Times."},
      {0.0f, 0, "Trigger Action 0 Times."},
  };
  for (const Case& c : cases) {
    timer.m_TimeToWait = c.wait;
    timer.m_RepeatLimit = c.limit;
    EXPECT_STREQ(timer.GetDescription(text).GetText(), c.expected);
  }

  struct Record {
    CClassInfo* info;
    const char* category;
  } records[] = {
      {CBrickPlugInChangeSelfAfterDelay::SGetClassInfo(), "Internal"},
      {CBrickPlugInDestroySelf::SGetClassInfo(), "Script"},
      {CBrickPlugInDestroySelfIfOffScreen::SGetClassInfo(), "Script"},
      {CBrickPlugInDeleteSelf::SGetClassInfo(), "Script"},
      {CBrickPlugInTriggerActionWhenDestroyed::SGetClassInfo(), "Trigger Action"},
      {CBrickPlugInTriggerActionWhenHit::SGetClassInfo(), "Trigger Action"},
      {CBrickPlugInTriggerActionEveryXSeconds::SGetClassInfo(), "Trigger Action"},
  };
  // CanCreate must hold for the "Internal" class as well: its category does not stop it from being
  // created.
  for (const Record& r : records) {
    EXPECT_STREQ(r.info->GetCategory().GetText(), r.category) << r.info->GetName();
    EXPECT_TRUE(r.info->CanCreate()) << r.info->GetName();
  }

  // The triggers' overlay is their action's.
  CCountingTestAction::Draws() = 0;
  CBrickPlugInTriggerActionWhenDestroyed destroyed;
  CBrickPlugInTriggerActionWhenHit hit;
  CBrickPlugInTriggerActionEveryXSeconds every;
  BrickEditorDrawContext context;
  // This round checks that an empty m_Action is tolerated. The second round, with actions set, has
  // to account for all three draws.
  for (CBrickPlugIn* trigger : std::initializer_list<CBrickPlugIn*>{&destroyed, &hit, &every}) {
    trigger->DrawInEditor(context);  // without an action: nothing
  }
  destroyed.m_Action.Reset(new CCountingTestAction());
  hit.m_Action.Reset(new CCountingTestAction());
  every.m_Action.Reset(new CCountingTestAction());
  for (CBrickPlugIn* trigger : std::initializer_list<CBrickPlugIn*>{&destroyed, &hit, &every})
    trigger->DrawInEditor(context);
  EXPECT_EQ(CCountingTestAction::Draws(), 3);

  // "Unlimited" names the repeat limit 0 in files.
  CBrickPlugInTriggerActionEveryXSeconds unlimited;
  unlimited.m_RepeatLimit = 0;
  uint32_t size = 0;
  auto bytes = unlimited.WriteTextToMemory(&size);
  // The size is passed on explicitly, so the bytes need no terminating zero.
  const std::string written(reinterpret_cast<const char*>(bytes.get()), size);
  EXPECT_NE(written.find("Repeat Limit=Unlimited"), std::string::npos) << written;
}

}  // namespace
}  // namespace bricktest
