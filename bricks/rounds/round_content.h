// The round content the playfield plays: CRoundContent answers what the
// playfield asks of the round it plays (its bricks, name and power-ups) from
// the round-set and round-layout catalogs and the brick layer.
//
// Model
// - The round is the current round set's round at the playfield's
//   round-set index in set play, else the "Rounds" item at its
//   single-layout index (GetCurrentRoundLayout).
// - What play uses is loaded as a round begins, so that nothing loads on
//   first use while the round is laid or played (a sprite's first
//   appearance would otherwise wait for its files): every item of the
//   catalogs "BrickStyleSheet", "Background Definition", "PowerUp",
//   "Particle Generators", "Brick Info", "Sequences" and "Frames"
//   (LoadWhatPlayUses). The first round loads them, from the caches the
//   data build made; later rounds find them loaded.
// - The brick layer is the generic object "Brick Layer" of the "General
//   Objects" catalog, fetched at the first round start and kept (not
//   owned); SetBrickLayer puts another in its place. Without one a round's
//   bricks are still built, all shown at once, and laying ends at the first
//   UpdateBrickLayer: the round start resets the ship after BeginRound, so
//   a ball put on the paddle any earlier would be forgotten by the ship and
//   never launched. Until then the bricks count as being placed.
// - Power-up answers come from the current round's layout; without one
//   nothing drops.
// - The thumbnail request of the playfield captures the current round's
//   thumbnail from the screen picture the playfield draws its overlays on.
//   Only the picture is taken then, in play (CBrickLayout::TakeThumbnail);
//   the next round start stores it (coding, the round's file), before it
//   loads what play uses, so the tick that ends the laying neither codes
//   an image nor writes a file. A round set changed in between drops the
//   picture (the round captures again when it is next laid).
// - The texts shown when laying ends are prepared at round start
//   (PrepareEndOfLaying, brick_layer.h).
// - The playfield calls this object directly (CPlayfield::SetRounds). The
//   round operations are virtual only so that a test can play rounds of
//   its own making in their place. Without an object installed a round
//   has no bricks, no name and no power-up weights.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CBrickLayer;
class CBrickLayout;
class CFrameInterface;
class CPlayfield;
class CRoundSet;
class CSprite;

// The layout the playfield plays (see the model); null when the catalogs
// hold none.
CBrickLayout* GetCurrentRoundLayout(CPlayfield& playfield);

// Loads every item of the catalogs play uses (see the model).
void LoadWhatPlayUses();

class CRoundContent {
 public:
  virtual ~CRoundContent() = default;

  // ---- The round being played ----
  // The number of rounds of the current round set.
  virtual uint32_t GetRoundCount();
  // The brick layer takes the round layout the playfield selected (its
  // round-set index or single-layout index) and starts placing its bricks.
  virtual void BeginRound(CPlayfield& playfield);
  // The display name of the round the playfield plays.
  virtual CString GetRoundDisplayName(CPlayfield& playfield);
  // The round the playfield plays captures its thumbnail (not forced) from
  // the screen picture drawn so far.
  virtual void CaptureThumbnail(CPlayfield& playfield, CFrameInterface& screen);

  // ---- Laying the bricks ----
  // One tick of the brick layer (the playfield's update).
  virtual void UpdateBrickLayer();
  // Still placing the round's bricks.
  virtual bool IsPlacingBricks();
  // Places the rest at once.
  virtual void FinishPlacing();
  // The brick layer's drawing over the scoreboard.
  virtual void DrawBrickLayer(CFrameInterface& target);

  // ---- Power-ups of the round the playfield plays ----
  // The sum of the layout's power-up weights.
  virtual int32_t GetPowerUpWeightTotal(CPlayfield& playfield);
  // The power-up catalog index whose weight range holds the value
  // (0 <= value < total).
  virtual int32_t PickPowerUpByWeight(CPlayfield& playfield, int32_t value);
  // "Power-Ups/Additional Chance Of Getting Conditional Extra Life".
  virtual float GetConditionalExtraLifeChance(CPlayfield& playfield);
  // The layout's automatic power-ups go to the playfield's ship.
  virtual void ApplyAutomaticPowerUps(CPlayfield& playfield, CSprite& ship);

  // ---- The brick layer ----
  // Not owned; null fetches "Brick Layer" again at the next round.
  void SetBrickLayer(CBrickLayer* layer) { m_Layer = layer; }
  CBrickLayer* GetBrickLayer() const { return m_Layer; }

 private:
  // Stores the thumbnail picture taken in the last round, if any.
  void StoreTakenThumbnail();

  CBrickLayer* m_Layer = nullptr;  // not owned
  // The round whose layout holds a thumbnail picture not stored yet: its
  // set (compared, never used, until it is the current set again) and
  // index.
  CRoundSet* m_ThumbnailSet = nullptr;
  uint32_t m_ThumbnailRound = 0;
  // A round begun without a layer whose laying has not ended yet.
  CPlayfield* m_PendingEnd = nullptr;  // not owned
};
