// The starfish game of the underwater rounds, on the bricks' side: the
// starfish that sits on a brick (CBrickPlugInStarFish) and the goal a ball
// must carry it to (CBrickStarfishGoal with its style sheet). The ball's
// side, the starfish a ball carries and the hand-out, lives with the ball
// plug-ins (game/ball_plugins/extras/starfish_ball.h).
//
// Model
// - CBrickPlugInStarFish (version 1.0, category "Underwater") saves
//   "Image" (a sequence, default "Starfish1"). Until released it draws the
//   starfish over its brick, following the brick's animation: the frame at
//   the playhead of the brick sprite's first layer.
// - On "BrickDestroyed" (only a real destruction sends it; a blast or a
//   removal takes the starfish away with the brick) the plug-in shows the
//   "Starfish" tutorial page (not in a round that does not score), gives
//   the starfish to the live ball nearest the brick and, when no ball can
//   take it, leaves it pending on the ship. It releases once.
// - CBrickStarfishGoal: destroyed only by a ball carrying a starfish,
//   which hands the starfish over (its plug-in is removed), plays
//   "Completed Sound" and breaks the goal with its destroyed effects and
//   score. Any other hit plays "Indestructible Sound" up to the 24th; from
//   the 25th it asks for a destruction that the goal refuses, silently.
//   Blasts, fire and the ship are refused as well.
// - The goal is placed at once, refuses acid, counts for completion and is
//   no target for homing shots. Its hit count and completed mark are
//   cleared whenever it is put on its sprite.
// - CBrickStyleSheetStarfishGoal saves "Indestructible Sound" (read also
//   under its former name "Damaged Sound") and "Completed Sound".
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"
#include "bricks/plugins/brick_plug_in.h"

// ---------------------------------------------------------------------------
// The starfish on a brick

class CBrickPlugInStarFish : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInStarFish)
 public:
  // "BrickDestroyed" releases the starfish (see the model).
  void OnMessage(CMessage& message) override;
  // The starfish over the brick until released.
  void Draw(CFrameInterface& target) override;

  bool HasReleased() const { return m_Released != 0; }

  int32_t m_Image = 0;  // "Image": "Starfish1" once reset to defaults
  uint8_t m_Released = 0;
};

// ---------------------------------------------------------------------------
// The goal

class CBrickStyleSheetStarfishGoal : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetStarfishGoal)
 public:
  int32_t m_IndestructibleSound = 0;  // "Indestructible Sound"
  int32_t m_CompletedSound = 0;       // "Completed Sound"

  CClassInfo* GetBrickClass() const override;
};

class CBrickStarfishGoal : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStarfishGoal)
 public:
  // Hits without a starfish after which the goal asks for its destruction.
  static constexpr uint32_t kSoundedHits = 24;

  CString GetTypeDisplayName() override;  // "Starfish Goal"
  bool CountsForCompletion() override { return true; }
  CClassInfo* GetStyleSheetClass() override;
  // Sets the refusal: acid cannot dissolve a goal.
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  bool IsPlacedAtOnce() override { return true; }
  bool CanBeTargeted(Vector2F) override { return false; }
  // Clears the hit count and the completed mark, then the destructible
  // appearance.
  void InitAppearance() override;
  // A ball with a starfish completes the goal (2); see the model.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // The destructible part once completed; refused (2) otherwise.
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

  bool IsCompleted() const { return m_Completed != 0; }

  uint32_t m_HitCount = 0;
  uint8_t m_Completed = 0;

 private:
  CBrickStyleSheetStarfishGoal* GetGoalStyleSheet() const;
};
