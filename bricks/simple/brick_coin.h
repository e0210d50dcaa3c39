// CBrickCoin and CBrickStyleSheetCoin: the rings. A ball that touches a
// coin collects it; collected rings are held by the current game, pay a
// bonus when every ring of a round is found, buy extra lives, and finding
// the rings of every round of a round set completes the ring game.
//
// Model
// - The coin saves nothing of its own (class version 0); it carries a
//   collected byte, 0 when made. It lets balls pass through (and is still
//   collected), does not count for the round's completion, is not pushed
//   by moving bricks, refuses acid, is not collected by the ship, and
//   refuses every destruction but its own collecting: blasts, plug-ins and
//   change effects never remove a coin.
// - Collecting (the hit response, whoever hits): the style's ring rules at
//   the sprite's position (CollectCoin), the pickup sound (recorded into
//   demos), effect and particles, then the collected byte and Destroy with
//   no cause, which adds the style's "Score" and counts a destroyed brick
//   as for every brick. A collected coin answers no further hit.
// - Everything the ring rules need is held by the style sheet, so coins of
//   several styles in one round each apply their own numbers. The rules
//   (CollectCoin) do nothing in a round that does not score. Otherwise:
//   rings held (the current game's "Coins Collected") and rings this round
//   (the playfield's) go up by one with their scoreboard animations; unless
//   the game used a cheat, a new best of the round is recorded in the
//   player's records and the ring game is tested (every round of the
//   current round set, the first one left out when its "Note 1" begins
//   with "No Rings", has a best of 5 or more); then every pending deferred
//   call is made at once, so the rings of a running redemption are never
//   counted again, and the two awards are checked.
// - The all-rings bonus is paid once, when rings this round reaches "Coins
//   Per Level" exactly: two scoreboard lines ("%d[BonusAmount]" replaced by
//   the bonus rings), its sound (not recorded), its tutorial, one bonus ring
//   per "Time Between Bonus Coin Count Up" (each testing the life price),
//   the bonus points and a floating text.
// - The extra life is bought whenever rings held reach "Coins Needed For
//   Extra Life": two lines ("%d[Quantity]" replaced by the price), its sound
//   and tutorial, one ring taken back per "Time Between Redeem Coins Count
//   Down" for the price's number of times (never below 0), and the life
//   itself (price + 2) intervals later. All of it runs on game time through
//   the deferred-call queue.
// - The ring game's completion opens the "Pause" window, plays "Completed
//   Ring Game.wav", shows the win screen ("Completed Ring Game" frame and
//   overlays for the standard round set, else "Splash" with "Completed Ring
//   Generic") with the game's summary texts, copies the screen into the
//   screen-update frame, keeps it as a numbered JPEG screenshot ("Vantorel
//   Win Screen %02d.jpg") and waits for a key or a new mouse button (at
//   most 3000 seconds). A frame the catalog lacks is a line in the log and
//   no win screen.
// - The style sheet keeps the base's brick-info conversion: no older brick
//   record becomes a coin. Its outline defaults are the 24 x 22 collision
//   rectangle and the 42 x 40 grid rectangle. Class versions 0.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "foundation/math/vector2.h"

class CBrickStyleSheetCoin : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBrickStyleSheetCoin)
 public:
  // The win screen's screenshot pattern.
  static constexpr const char* kWinScreenPattern = "Vantorel Win Screen %02d.jpg";
  // How long the win screen waits for the player, in seconds.
  static constexpr float kWinScreenSeconds = 3000.0f;

  int32_t m_PrimarySequence = 0;          // "Primary Sequence"
  int32_t m_PickupSound = 0;              // "Pickup Sound"
  int32_t m_PickupSequence = 0;           // "Pickup Seq"
  int32_t m_PickupParticleGenerator = 0;  // "Pickup Particle Gen"
  // "Got All On Level/..."
  int32_t m_CoinsPerLevel = 5;         // "Coins Per Level"
  int32_t m_BonusCoins = 5;            // "Got All Coins Bonus Coins"
  float m_BonusCountUpSeconds = 1.0f;  // "Time Between Bonus Coin Count Up"
  int32_t m_BonusCountUpSound = 0;     // "Bonus Count Up Sound"
  int32_t m_BonusPoints = 5000;        // "Got All Coins Bonus Points"
  CStringPair m_GotAllMessage1;        // "Got All Coins On Level Message 1"
  CStringPair m_GotAllMessage2;        // "Got All Coins On Level Message 2"
  int32_t m_GotAllSound = 0;           // "Got All Coins On Level Sound"
  int32_t m_GotAllTutorial = 0;        // "Got All Coins On Level Tutorial"
  // "Extra Life/..."
  int32_t m_CoinsForExtraLife = 25;      // "Coins Needed For Extra Life"
  CStringPair m_ExtraLifeMessage1;       // "Extra Life Message 1"
  CStringPair m_ExtraLifeMessage2;       // "Extra Life Message 2"
  int32_t m_ExtraLifeSound = 0;          // "Extra Life Sound"
  int32_t m_ExtraLifeTutorial = 0;       // "Earned Extra Life Tutorial"
  float m_RedeemSeconds = 1.0f;          // "Time Between Redeem Coins Count Down"
  int32_t m_RedeemSound = 0;             // "Redeem Coins Count Down Sound"
  int32_t m_ReceivedExtraLifeSound = 0;  // "Received Extra Life Sound"

  CClassInfo* GetBrickClass() const override;
  int32_t GetPrimarySequence() const override { return m_PrimarySequence; }

  // ---- The ring rules (see the model) ----
  // One collected coin whose sprite stood at the position.
  void CollectCoin(Vector2F position);
  // The all-rings bonus, when rings this round equals "Coins Per Level".
  void CheckAllCoinsOnLevel(Vector2F position);
  // The extra life, when rings held reach the price.
  void CheckExtraLife(Vector2F position);
  // The win screen of the completed ring game.
  void ShowRingGameCompleted();

  // ---- The deferred calls ----
  // One bonus ring: rings held + 1, its animation and sound, then the life
  // price is tested at the position.
  void BonusCoinCountUp(Vector2F position);
  // One ring taken back while any is held: rings held - 1, its animation
  // and sound.
  void RedeemCoinCountDown();
  // The bought life: its sound, then one life more with the scoreboard's
  // extra-life animation.
  void AwardExtraLife();
};

// Whether every round of the current round set has all its rings found in
// the player's records (see the model); false without a current set.
bool IsRingGameComplete();

class CBrickCoin : public CBrickBase {
  DECLARE_CLASS_INFO(CBrickCoin)
 public:
  uint8_t m_Collected = 0;

  CString GetTypeDisplayName() override;  // "Coin"
  bool CanBallPassThrough(CHitterOfBricks&) override { return true; }
  bool CountsForCompletion() override { return false; }
  bool TakesPartInPushing() override { return false; }
  void OnAcidTouch(AcidTouchRecord& record) override { record.refused = true; }
  CClassInfo* GetStyleSheetClass() override;
  // One layer playing "Primary Sequence" from a random position.
  void InitAppearance() override;
  // The first layer advances one tick, wrapping.
  void Animate() override;
  // Collects the coin (see the model): 2, or 0 once collected.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // Refused (2) until the coin is collected, then accepted (0).
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

  // The style sheet when it is a coin's; null otherwise.
  CBrickStyleSheetCoin* GetCoinStyleSheet() const;
};
