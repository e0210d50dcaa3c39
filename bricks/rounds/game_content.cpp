/*
 * Lends the playfield pointers to two members; Remove deletes the sprites while the actors are
 * still installed.
 */
#include "bricks/rounds/game_content.h"

#include "game/playfield/playfield.h"

void CGameContent::Install(CPlayfield& playfield) {
  playfield.SetRounds(&m_Rounds);
  playfield.SetActors(&m_Actors);
}

void CGameContent::Remove(CPlayfield& playfield) {
  playfield.DeleteAllSprites();
  playfield.SetRounds(nullptr);
  playfield.SetActors(nullptr);
}
