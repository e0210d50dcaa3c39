// CShotBasic: the base of the shots that fly a sequence straight up at a
// saved speed (the laser gun's and big gun's shots, the stinger missile),
// and what the ship's shots share in reaching bricks.
//
// Model
// - Fire is the shot base's (attached, 1800-tick lifetime, the playfield's
//   shot list); the sprite then shows "Shot Sequence" and flies straight up
//   at "Shot Speed" / 60 pixels per tick without damping.
// - A brick that lets the shot pass (its pass-through answer for this
//   hitter) is left alone.
// - The class record "CShotBasic" (version 0, base "CShotAI", abstract;
//   "Shot Sequence", "Shot Speed") is registered with the shot classes.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/shots/shot_ai.h"

class CBrickBase;
class CSequence;

class CShotBasic : public CShotAI {
  DECLARE_CLASS_INFO(CShotBasic)
 public:
  // ---- Firing ----
  // CShotAI::Fire; the sprite shows "Shot Sequence", flies straight up at
  // "Shot Speed" / 60 pixels per tick and keeps its speed (damping 1.0).
  void Fire(CSprite* sprite) override;

  // ---- Saved ----
  int32_t m_ShotSequence = 0;  // "Shot Sequence", a "Sequences" index
  float m_ShotSpeed = 500.0f;  // "Shot Speed", pixels per second (1 to 6000)
};

// ---- Shared by the shots ----

// The brick when it stops the shot; null for no brick and for a brick that
// lets the shot pass.
CBrickBase* StoppingBrick(CBrickBase* brick, CShotAI& shot);
// Flags the shot's sprite dead (nothing before it is fired).
void KillShot(CShotAI& shot);
// The sequence of a "Sequences" index; null for an index outside the
// catalog.
CSequence* ShotSequenceAt(int32_t index);
