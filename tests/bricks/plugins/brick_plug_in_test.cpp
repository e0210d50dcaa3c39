// The plug-in root of a brick: owners, the order children run in, their
// done marks, the stop byte, replacing the tree, and messages and
// drawing handed on by the brick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bricks/plugins/brick_plug_in_simultaneous.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/standalone_frame.h"
#include "tests/bricks/base/brick_fixtures.h"

namespace bricktest {
namespace {

using Strings = std::vector<std::string>;

class BrickPlugInTest : public BrickTest {
 protected:
  void SetUp() override {
    BrickTest::SetUp();
    SetUpStyles({{"Plain", "CBaseTestStyleSheet\r\n{\r\n}\r\n"}});
  }
};

TEST_F(BrickPlugInTest, ChildrenGetTheOwnerWhenAddedAndWhenTheBrickIsAttached) {
  auto* early = new CJournalPlugIn("early");
  auto* nested = new CBrickPlugInSimultaneous();
  auto* deep = new CJournalPlugIn("deep");
  nested->AddPlugIn(deep);
  auto* brick = new CBaseTestBrick();
  brick->m_PlugIns.AddPlugIn(early);
  brick->m_PlugIns.AddPlugIn(nested);
  EXPECT_EQ(early->GetOwner(), nullptr) << "no owner before the brick is attached";

  AddToPlayfield(brick, Vector2F{100, 100}, 0);
  EXPECT_EQ(early->GetOwner(), brick);
  EXPECT_EQ(deep->GetOwner(), brick);
  auto* late = new CJournalPlugIn("late");
  brick->m_PlugIns.AddPlugIn(late);
  EXPECT_EQ(late->GetOwner(), brick);
}

TEST_F(BrickPlugInTest, ChildrenRunInOrderEachWithADoneMarkOfItsOwn) {
  CBaseTestBrick* brick = AddBrick(Vector2F{100, 100});
  auto* first = new CJournalPlugIn("A");
  first->markDone = true;
  brick->m_PlugIns.AddPlugIn(first);
  brick->m_PlugIns.AddPlugIn(nullptr);  // null children are skipped
  brick->m_PlugIns.AddPlugIn(new CJournalPlugIn("B"));
  brick->Update(brick->GetSprite(), 0);
  EXPECT_EQ(Journal(), (Strings{"A start", "B start", "A update", "B update", "A after", "B after"}))
      << "B must not see the mark A set";

  // The block itself reports done when any child did.
  CBrickPlugInUpdateInfo info;
  brick->m_PlugIns.Update(info);
  EXPECT_TRUE(info.done);
  first->markDone = false;
  CBrickPlugInUpdateInfo quiet;
  brick->m_PlugIns.Update(quiet);
  EXPECT_FALSE(quiet.done);
}

TEST_F(BrickPlugInTest, AStopEndsTheAfterUpdatePassAtThatChild) {
  CBrickPlugInSimultaneous root;
  auto* first = new CJournalPlugIn("A");
  auto* second = new CJournalPlugIn("B");
  root.AddPlugIn(first);
  root.AddPlugIn(second);
  bool stop = false;
  root.AfterUpdate(&stop);
  EXPECT_FALSE(stop);
  first->stop = true;
  root.AfterUpdate(&stop);
  EXPECT_TRUE(stop);
  EXPECT_EQ(Journal(), (Strings{"A after", "B after", "A after"}));
}

TEST_F(BrickPlugInTest, ReplacingTakesOverABlocksChildrenInOrder) {
  CBaseTestBrick* brick = AddBrick(Vector2F{100, 100});
  brick->m_PlugIns.AddPlugIn(new CJournalPlugIn("old"));

  auto* block = new CBrickPlugInSimultaneous();
  auto* a = new CJournalPlugIn("A");
  auto* b = new CJournalPlugIn("B");
  block->AddPlugIn(a);
  block->AddPlugIn(b);
  brick->ReplacePlugIns(block);  // the block itself is deleted
  ASSERT_EQ(brick->m_PlugIns.GetChildCount(), 2u);
  EXPECT_EQ(brick->m_PlugIns.GetChild(0), a);
  EXPECT_EQ(brick->m_PlugIns.GetChild(1), b);
  EXPECT_EQ(a->GetOwner(), brick);

  auto* single = new CJournalPlugIn("single");
  brick->ReplacePlugIns(single);
  ASSERT_EQ(brick->m_PlugIns.GetChildCount(), 1u);
  EXPECT_EQ(brick->m_PlugIns.GetChild(0), single);

  brick->ReplacePlugIns(nullptr);
  EXPECT_EQ(brick->m_PlugIns.GetChildCount(), 0u);
}

TEST_F(BrickPlugInTest, RemovingAChildClosesTheGapAndLeavesItAlive) {
  CBrickPlugInSimultaneous root;
  auto* a = new CJournalPlugIn("A");
  auto* b = new CJournalPlugIn("B");
  auto* c = new CJournalPlugIn("C");
  for (CBrickPlugIn* p : {static_cast<CBrickPlugIn*>(a), static_cast<CBrickPlugIn*>(b), static_cast<CBrickPlugIn*>(c)})
    root.AddPlugIn(p);
  root.RemovePlugIn(b);
  root.RemovePlugIn(b);  // absent now: nothing happens
  ASSERT_EQ(root.GetChildCount(), 2u);
  EXPECT_EQ(root.GetChild(0), a);
  EXPECT_EQ(root.GetChild(1), c);
  b->Start(nullptr);  // still alive: the caller owns it now
  delete b;
}

TEST_F(BrickPlugInTest, TheBrickHandsOnMessagesAndDrawing) {
  CBaseTestBrick* brick = AddBrick(Vector2F{100, 100});
  brick->m_PlugIns.AddPlugIn(new CJournalPlugIn("A"));
  CMessage triggered(GetTriggeredMessageType());
  brick->SendMessageToPlugIns(triggered);
  CStandAloneFrame target;
  brick->DrawAfter(brick->GetSprite(), target);
  EXPECT_EQ(Journal(), (Strings{"A message", "A draw"}));
}

// A plug-in that notes its owner at the moment the editor draws it.
class COwnerNotingPlugIn : public CBrickPlugIn {
 public:
  void DrawInEditor(BrickEditorDrawContext&) override { ownerWhenDrawn = GetOwner(); }
  CBrickBase* ownerWhenDrawn = nullptr;
};

TEST_F(BrickPlugInTest, TheEditorOverlayDrawsPlugInsThenTheOutlines) {
  auto* brick = new CBaseTestBrick();
  auto* noting = new COwnerNotingPlugIn();
  brick->m_PlugIns.AddPlugIn(noting);
  AddToPlayfield(brick, Vector2F{20, 20}, 0);  // sprite at (54, 43)
  brick->m_PlugIns.SetOwner(nullptr);

  CFrame frame;
  frame.Create(120, 90, 16);
  BrickEditorDrawContext context;
  context.target = &frame;
  context.sprite = brick->GetSprite();
  brick->DrawInEditor(context);
  EXPECT_EQ(noting->ownerWhenDrawn, brick) << "the owner is set again before drawing";

  // The grid polygon's top edge runs along y = 43 - 12; its left part is
  // dark green, then bright green once the brick is highlighted, and the
  // collision outline (y = 43 - 11) appears in dark red.
  Color pixel;
  ASSERT_TRUE(frame.GetPixel(54, 31, &pixel));
  EXPECT_NEAR(pixel.green, 128, 8) << "5-6-5 pixels keep about 6 bits of green";
  EXPECT_EQ(pixel.red, 0);
  ASSERT_TRUE(frame.GetPixel(54, 32, &pixel));
  EXPECT_EQ(pixel.red, 0) << "no collision outline unless highlighted";

  context.highlighted = true;
  brick->DrawInEditor(context);
  ASSERT_TRUE(frame.GetPixel(54, 31, &pixel));
  EXPECT_NEAR(pixel.green, 255, 8);
  ASSERT_TRUE(frame.GetPixel(54, 32, &pixel));
  EXPECT_NEAR(pixel.red, 155, 8);
}

}  // namespace
}  // namespace bricktest
