// CShotAI: the behaviour base of every shot: a sprite in the playfield's
// shot list that the overlap pass tells when its image touches a brick or
// a ball, and that decides what the touch does.
//
// Model
// - A shot flies on a sprite it does not own: Fire attaches the behaviour
//   to the sprite (which then owns it), gives the sprite a lifetime of
//   kLifetimeTicks (30 s) and appends it to the playfield's shot list. The
//   list deletes the sprite, and with it the shot, once it is flagged dead.
//   Without a playfield instance the sprite joins no list and stays the
//   caller's.
// - Shot prototypes are data objects (an accessory's "Shot Type"); every
//   shot fired is a clone, or a new object of a class that is never loaded.
// - A shot touches a brick's sprite; the brick is the sprite's first
//   behaviour (GetBrickOfSprite), and a sprite without one is no brick.
// - The base does nothing per tick of its own (Update hands the tick to
//   the next behaviour), damages bricks by 1.0 and has no state to check.
// - The playfield's overlap passes reach a shot through CPlayfieldShotLink:
//   a touch becomes HitBrick (null for a sprite that carries no brick) or
//   HitBall. A shot whose sprite is already
//   flagged dead (it struck something earlier in the same pass) touches
//   nothing more, so one shot never spends itself twice.
// - The class record "CShotAI" (version 0, base "CHitterOfBricks",
//   abstract, no saved properties) is registered with the shot classes.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "game/playfield/playfield_links.h"
#include "game/sprites/behaviours/hitter_of_bricks.h"

class CBallAI;
class CBrickBase;
class CSprite;

class CShotAI : public CHitterOfBricks, public CPlayfieldShotLink {
  DECLARE_CLASS_INFO(CShotAI)
 public:
  // Ticks a fired shot lives at most.
  static constexpr uint32_t kLifetimeTicks = 1800;

  CShotAI() = default;

  // ---- Shot operations ----
  // Starts the shot on the sprite: stored, the behaviour attached, the
  // lifetime set and the sprite appended to the playfield's shot list.
  virtual void Fire(CSprite* sprite);
  // The shot's image touches a brick (null: a sprite that is no brick).
  virtual void HitBrick(CBrickBase* brick) = 0;
  // The shot's image touches a ball (its behaviour).
  virtual void HitBall(CBallAI* ball) = 0;

  // ---- CPlayfieldShotLink ----
  // HitBrick / HitBall, unless the shot's sprite is already flagged dead.
  void OnHitBrick(CBrickBase* brick) final;
  void OnHitBall(CBallAI* ball) final;

  // ---- CHitterOfBricks and the chain ----
  // The sprite the shot flies on; null until fired.
  CSprite* GetSprite() override { return m_Sprite; }
  // Nothing of its own: the next behaviour of the chain, when there is one.
  void Update(CSprite* sprite, int32_t reserved) override;
  void CheckDeterminism() override {}

 protected:
  // Whether the shot's sprite is flagged dead: it has struck and is gone
  // at the end of the list's next update.
  bool IsSpent() const;

  CSprite* m_Sprite = nullptr;  // not owned
};

// Registers the shot classes. Safe to call more than once.
void RegisterShotClasses();
