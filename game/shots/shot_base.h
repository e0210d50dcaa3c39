// CShotAI and CShotBasic: the behaviour base of every shot (the ship's gun
// shots, the ball laser's bolts, stinger missiles) and the base of the shots
// that fly a sequence straight up at a saved speed.
//
// Model
// - A shot is a sprite of the playfield's shot list with a CShotAI at the
//   head of its behaviour chain. Fire attaches the behaviour to the sprite
//   and hands the sprite to the shot list with a lifetime of 1800 ticks
//   (30 s), so every shot dies at the latest then. Without a playfield
//   instance the sprite joins no list and stays the caller's.
// - The playfield's image-overlap passes tell a shot when it touches a brick
//   (HitBrick with the brick's behaviour) or a ball (HitBall with the ball's
//   behaviour); the shot decides what that does. The shot reaches the brick
//   through CShotBrickLink (shot_links.h): a behaviour without the link is
//   no brick and is left alone, and so is a brick that lets this shot pass
//   (its pass-through answer for this hitter).
// - Shots are data objects: a gun holds a saved prototype ("Shot Type") and
//   fires clones of it.
// - Class records: "CShotAI" (version 0, base "CHitterOfBricks", abstract,
//   no saved properties) and "CShotBasic" (version 0, base "CShotAI",
//   abstract; "Shot Sequence", "Shot Speed").
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/sprites/hitter_of_bricks.h"

class CBallAI;
class CSequence;
class CShotBrickLink;
class CSprite;

class CShotAI : public CHitterOfBricks {
  DECLARE_CLASS_INFO(CShotAI)
 public:
  // The latest a shot lives, in ticks.
  static constexpr uint32_t kLifetimeTicks = 1800;

  CShotAI() = default;

  // ---- Firing ----
  // Stores the sprite, attaches this behaviour to it and gives it the
  // lifetime, appended to the playfield's shot list (see the model).
  virtual void Fire(CSprite* sprite);

  // ---- Touches (from the playfield's overlap passes) ----
  // The shot's image touches a brick; `brick` is the brick sprite's
  // behaviour (null or no brick: nothing happens).
  virtual void HitBrick(CSpriteAI* brick) = 0;
  // The shot's image touches a ball; `ball` is the ball's behaviour (may be
  // null).
  virtual void HitBall(CBallAI* ball) = 0;

  // ---- CSpriteAI and CHitterOfBricks ----
  // Does nothing of its own: the next behaviour of the chain runs.
  void Update(CSprite* sprite, int32_t reserved) override;
  CSprite* GetSprite() override { return m_Sprite; }

 protected:
  // The brick's link when the behaviour is a brick that stops this shot;
  // null for no brick or one that lets the shot pass.
  CShotBrickLink* StoppingBrick(CSpriteAI* brick);
  // Flags the shot's sprite dead (nothing before Fire).
  void Die();

  CSprite* m_Sprite = nullptr;  // not owned; null until fired
};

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

// The sequence of a "Sequences" index; null for an index outside the
// catalog.
CSequence* ShotSequenceAt(int32_t index);

// Registers "CShotAI", "CShotBasic" and the shot classes of this folder.
// Safe to call more than once.
void RegisterShotClasses();
