// The running game over the real round content: a round set of two round
// files played through CRoundContent, with the ball and ship of a real
// game and the carriage brick layer, whose laying the player skips with
// Enter: winning the first round lays the second with its own bricks,
// winning the last one ends the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bricks/layers/brick_layer.h"
#include "bricks/rounds/round_content.h"
#include "bricks/rounds/round_set.h"
#include "bricks/simple/brick_normal.h"
#include "game/playfield/game_content.h"
#include "game/ship/ship_ai.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/overlays/screen_message.h"
#include "tests/bricks/rounds/round_fixtures.h"

namespace bricktest {
namespace {

class CSelectedSet : public CRoundSetStatistics {
 public:
  int32_t GetSelectedRoundSet() override { return 0; }
  uint32_t GetHighestRoundCompleted(int32_t) override { return 0; }
  void SetHighestRoundCompleted(int32_t, uint32_t) override {}
  bool SaveStats() override { return true; }
};

class RoundContentFlowTest : public RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    SetRoundSetStatistics(&m_Stats);
    Data("Resources/Two.VantorelKV",
         "CRoundSetSeparateFiles\r\n{\r\n\tDisplay Name=Two\r\n\tRound List=Array\r\n\t{\r\n"
         "\t\tRound=Rounds/First\r\n\t\tRound=Rounds/Second\r\n\t}\r\n}\r\n");
    SetUpRounds({{"First", RoundText("\tDisplay Name=Jumbo Quiz\r\n",
                                     {BrickEntry("CBrickNormal", "one", 100, 100, "C Normal"),
                                          BrickEntry("CBrickNormal", "two", 200, 100, "C Normal")})},
                 {"Second", RoundText("", {BrickEntry("CBrickNormal", "three", 300, 100, "C Normal")})}});
    m_Content.SetBrickLayer(&m_Layer);
    m_Playfield->SetRounds(&m_Content);
    m_Playfield->SetActors(&m_Actors);
  }
  void TearDown() override {
    m_Playfield->DeleteAllSprites();
    RoundTest::TearDown();
  }

  std::vector<std::string> BrickNames() {
    std::vector<std::string> names;
    for (CSprite* sprite = m_Playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
      if (CBrickBase* brick = GetBrickOfSprite(sprite); brick && !sprite->IsDead())
        names.push_back(brick->m_BrickName.GetText());
    return names;
  }
  void DestroyAll() {
    for (CSprite* sprite = m_Playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next)
      if (CBrickBase* brick = GetBrickOfSprite(sprite)) brick->Destroy(CBrickDestroyInfo());
  }
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) m_Playfield->Update(1.0f / 60.0f);
  }

  CSelectedSet m_Stats;
  CBrickLayerKelvorPloter m_Layer;
  CRoundContent m_Content;
  CGameActors m_Actors;
};

TEST_F(RoundContentFlowTest, WinningTheFirstRoundLaysTheSecondAndWinningTheLastEndsTheGame) {
  ASSERT_EQ(m_Content.GetRoundCount(), 2u);
  m_Playfield->StartGame(0, 1, false, false, false, false);
  Run(3);
  EXPECT_TRUE(m_Playfield->IsPlacingBricks());
  EXPECT_EQ(m_Playfield->m_BallList.GetHead(), nullptr) << "no ball while bricks are laid";
  EXPECT_TRUE(m_Playfield->OnKeyTyped(13));
  EXPECT_FALSE(m_Playfield->IsPlacingBricks());
  EXPECT_EQ(BrickNames(), (std::vector<std::string>{"one", "two"}));
  ASSERT_NE(m_Playfield->m_BallList.GetHead(), nullptr) << "laying over: the ball rests on the ship";
  EXPECT_EQ(GetShipAI()->GetHeldBall(), m_Playfield->m_BallList.GetHead());

  DestroyAll();
  Run(1);
  EXPECT_TRUE(m_Playfield->m_RoundWon);
  // The round-complete moment, one bonus step for the ball, then 60 ticks.
  Run(45 + 119 + 59);
  EXPECT_EQ(m_Playfield->m_RoundSetIndex, 0);
  Run(1);
  EXPECT_EQ(m_Playfield->m_RoundSetIndex, 1);
  EXPECT_FALSE(m_Playfield->m_RoundWon);
  EXPECT_EQ(BrickNames(), (std::vector<std::string>{"three"}));
  EXPECT_TRUE(m_Playfield->OnKeyTyped(32));
  ASSERT_NE(m_Playfield->m_BallList.GetHead(), nullptr);

  DestroyAll();
  Run(1 + 45 + 119 + 60);
  EXPECT_TRUE(m_Playfield->m_GameOver);
  EXPECT_EQ(m_Playfield->m_GameOverDelay, 0.0f);
  EXPECT_EQ(m_Playfield->m_RoundSetIndex, 1);
}

// The tick that ends the laying renders no text and writes no file: the
// round's name is rendered in the screen message's font when the round
// begins, and the thumbnail taken when the laying ends is coded and saved
// with the round's file when the next round begins.
TEST_F(RoundContentFlowTest, TheEndOfLayingRendersNothingAndTheThumbnailIsSavedWhenTheNextRoundBegins) {
  const std::string file = "Data/Resources/Rounds/First.Vantorel";
  m_Playfield->StartGame(0, 1, false, false, false, false);
  // As the round's load left it (in the writer's form, no thumbnail).
  const std::string asWritten = m_Game.ReadFile(file);
  ASSERT_NE(asWritten.find("Compressed Thumbnail=0 bytes"), std::string::npos);
  CFont* font = GetScreenMessage().GetFont();
  ASSERT_NE(font, nullptr);
  for (const char c : std::string("JumboQiz")) EXPECT_NE(font->GetCachedGlyph(static_cast<uint8_t>(c)), nullptr) << c;

  EXPECT_TRUE(m_Playfield->OnKeyTyped(13));
  ASSERT_EQ(m_Playfield->m_ThumbnailRequest, 1);
  CFrame screen;
  screen.Create(800, 600, 16);
  m_Playfield->DrawOverlays(screen);
  CBrickLayout* first = Round("First");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->HasTakenThumbnail());
  EXPECT_EQ(first->m_ThumbnailByteCount, 0) << "not coded in play";
  EXPECT_EQ(m_Game.ReadFile(file), asWritten) << "not saved in play";

  DestroyAll();
  Run(1 + 45 + 119 + 60);
  ASSERT_EQ(m_Playfield->m_RoundSetIndex, 1);
  EXPECT_FALSE(first->HasTakenThumbnail());
  EXPECT_GT(first->m_ThumbnailByteCount, 0);
  EXPECT_EQ(static_cast<uint32_t>(first->m_CrcAtLastCapture), first->ComputeLayoutCrc());
  EXPECT_EQ(m_Game.ReadFile(file).find("Compressed Thumbnail=0 bytes"), std::string::npos)
      << "saved when the next round began";
}

}  // namespace
}  // namespace bricktest
