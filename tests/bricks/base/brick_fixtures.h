// A playfield with substitutes for the game shell and the round content, a
// style-sheet library of test styles, and a test brick whose answers the
// test sets, with a plug-in that writes what reaches it into a journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/round_content.h"
#include "game/game_catalogs.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/behaviours/hitter_of_bricks.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_registry.h"
#include "tests/bricks/game_folder.h"

namespace bricktest {

// ---------------------------------------------------------------------------
// Substitutes

class CFakeShell : public CIdleGameShell {
 public:
  bool IsPlaying() override { return true; }
  GameInProgressStats& GetCurrentGame() override { return game; }
  void ResetCurrentGame() override { game = GameInProgressStats(); }

  GameInProgressStats game;
};

class CFakeRounds : public CRoundContent {
 public:
  uint32_t GetRoundCount() override { return 1; }
  void BeginRound(CPlayfield&) override {}
  CString GetRoundDisplayName(CPlayfield&) override { return CString("Test"); }
  void CaptureThumbnail(CPlayfield&, CFrameInterface&) override {}
  void UpdateBrickLayer() override {}
  bool IsPlacingBricks() override { return placing; }
  void FinishPlacing() override { placing = false; }
  void DrawBrickLayer(CFrameInterface&) override {}
  int32_t GetPowerUpWeightTotal(CPlayfield&) override { return 0; }
  int32_t PickPowerUpByWeight(CPlayfield&, int32_t) override { return 0; }
  float GetConditionalExtraLifeChance(CPlayfield&) override { return 0.0f; }
  void ApplyAutomaticPowerUps(CPlayfield&, CSprite&) override {}

  bool placing = false;
};

// A ball or shot without a body.
class CTestHitter : public CHitterOfBricks {
 public:
  void Update(CSprite*, int32_t) override {}
  CSprite* GetSprite() override { return nullptr; }
};

// ---------------------------------------------------------------------------
// Journal: what reached the test bricks and plug-ins, in order.

std::vector<std::string>& Journal();

// A plug-in that writes "<tag> <event>" for every call; its AfterUpdate
// sets the stop byte while `stop` is set.
class CJournalPlugIn : public CBrickPlugIn {
 public:
  explicit CJournalPlugIn(std::string tag = "plug-in") : m_Tag(std::move(tag)) {}
  void OnMessage(CMessage& message) override;
  void Update(CBrickPlugInUpdateInfo& info) override;
  void Start(void*) override { Journal().push_back(m_Tag + " start"); }
  void AfterUpdate(bool* stop) override;
  void Draw(CFrameInterface&) override { Journal().push_back(m_Tag + " draw"); }

  std::string m_Tag;
  bool stop = false;
  bool markDone = false;
  CHitterOfBricks* lastHitter = nullptr;
};

// The style of the test bricks ("CBaseTestStyleSheet").
class CBaseTestStyleSheet : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBaseTestStyleSheet)
 public:
  CClassInfo* GetBrickClass() const override;
  int32_t GetPrimarySequence() const override { return 0; }
};

// A brick whose answers are set by the test ("CBaseTestBrick").
class CBaseTestBrick : public CBrickBase {
  DECLARE_CLASS_INFO(CBaseTestBrick)
 public:
  CString GetTypeDisplayName() override { return CString("Test"); }
  bool CountsForCompletion() override { return true; }
  CClassInfo* GetStyleSheetClass() override { return CBaseTestStyleSheet::SGetClassInfo(); }
  int32_t GetHitResponse(CHitterOfBricks*, Vector2F) override { return hitResponse; }
  bool IsIndestructible() override { return indestructible; }
  bool IsDestroyedByShip() override { return destroyedByShip; }
  void Animate() override { ++animations; }
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

  int32_t hitResponse = 2;
  int32_t destroyedResult = 0;
  bool indestructible = false;
  bool destroyedByShip = true;
  // OnDestroyed starts a blast of this size around the brick (0: none).
  float ownBlastRadius = 0.0f;
  float ownBlastDelay = 0.0f;
  int animations = 0;
  int destroyedCalls = 0;
};

// Shows each tutorial page the bricks ask for.
std::vector<int32_t>& TutorialPages();

// ---------------------------------------------------------------------------
// The fixture

class BrickTest : public GameFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the style sheets (item name, text of the block), then sets up
  // the catalogs: backgrounds, style sheets, sequences, particle
  // generators, and the sound list with "Pop Brick.wav".
  void SetUpStyles(const std::vector<std::pair<std::string, std::string>>& sheets);
  // A test brick of style 0 at the brick position, attached to a new sprite
  // appended to the brick list.
  CBaseTestBrick* AddBrick(Vector2F position, int32_t styleIndex = 0);
  // A brick of any class on a new sprite of the brick list.
  void AddToPlayfield(CBrickBase* brick, Vector2F position, int32_t styleIndex);

  CFakeShell m_Shell;
  CFakeRounds m_Rounds;
  CPlayfield* m_Playfield = nullptr;
};

}  // namespace bricktest
