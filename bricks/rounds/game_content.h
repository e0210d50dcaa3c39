// CGameContent: what a real game installs on the playfield besides the
// shell: the round content (rounds of the current round set, laid by the
// brick layer) and the actors of a real game.
//
// Model
// - Install puts both on the playfield (neither is owned by it); Remove
//   takes them off again when the playfield outlives the object.
// - The object holds no state of the game: the playfield, its lists and
//   the catalogs hold it. One object may serve one playfield at a time.
//
// Threads: main thread only (gameplay).
#pragma once

#include "bricks/rounds/round_content.h"
#include "game/actors/game_actors.h"

class CPlayfield;

class CGameContent {
 public:
  // ---- Installing ----
  // The playfield plays this object's rounds with its actors.
  void Install(CPlayfield& playfield);
  // The playfield has no rounds or actors any more (its sprites are
  // deleted first, since their behaviours came from these actors).
  void Remove(CPlayfield& playfield);

  // ---- Parts ----
  CRoundContent& GetRounds() { return m_Rounds; }
  CGameActors& GetActors() { return m_Actors; }

 private:
  CRoundContent m_Rounds;
  CGameActors m_Actors;
};
