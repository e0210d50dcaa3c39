// The power-up part of the game's actors: what the playfield asks of the
// power-up classes when it drops one (CPowerUpActors, game_actors.h).
//
// Model
// - One shared object (GetPowerUpActors); the game installs it on its
//   actors (CGameActors::SetPowerUps).
// - A level breaker is a power-up whose "Is A Level Breaker" is set.
// - A catalog item counts as falling while a live sprite of the
//   playfield's power-up list carries a clone of it: a power-up of the
//   item's class whose saved values all equal the item's.
// - Starting to fall is CPowerUpBase::StartFalling on the sprite.
//
// Threads: main thread only (gameplay).
#pragma once

#include "game/actors/game_actors.h"

// The shared power-up part of the actors.
CPowerUpActors& GetPowerUpActors();
