// CSpriteList: the sprites of one layer of the playfield, and the two
// collision passes between lists.
//
// Model
// - An intrusive doubly linked list through the sprites' own next and
//   previous links, so a sprite is in at most one list. The list owns its
//   sprites: it deletes them when they die (at the end of UpdateAll) and
//   when it is cleared (DeleteAll).
// - UpdateAll moves every sprite once, head to tail (each sprite's next
//   link is read before it moves, so a sprite appended while the last one
//   moves first moves in the next pass), then removes and deletes every
//   sprite flagged dead, head to tail. This is the one point where sprites
//   are deleted; a sprite flagged dead during a collision pass lives until
//   the next update.
// - Drawing runs head to tail: later sprites are drawn over earlier ones.
//
// Overlap pass (CollideOverlapping): every visible sprite of this list
// against every sprite of the other list (against the later sprites when
// the other list is this one, so each pair is tested once) with
// CSprite::OverlapsPixels inside one COverlapPass (the frames' opacity
// masks made once, forgotten after each callback); the callbacks may flag
// sprites dead but must not unlink them.
//
// Polygon pass (CollidePolygons, called on the list of obstacles): each
// visible, live mover is swept from its previous position along this
// tick's motion against the collision polygons of the obstacles, in at most
// five passes:
// - PolygonCheckCollide finds the earliest blocking contact of one motion:
//   candidates that are not visible, solid and alive, have no polygon, have
//   not been placed yet (previous position (-9999, -9999)), moved 400
//   pixels or more this tick, or whose relative motion is zero are skipped;
//   the mover's polygon is swept with the relative motion
//   (Polygon2D_Collide); a contact with a candidate the mover may pass
//   through (CSprite::CanPassThrough) is reported to the callback with the
//   pass-through flag 1 and not kept. Of equal times the candidate nearer
//   the head wins.
// - MoveWithCollisions advances to each contact, bends the rest of the
//   motion and the velocity off the surface (ApplyCollisionResponse) and
//   sweeps the rest; when the fifth pass still ends in a contact with
//   motion left the mover stays where it started this tick.
// - AutoCollidePolygons commits the result: after a contact the mover
//   takes the new velocity and position, and the callback runs once with
//   flag 0 for the candidate of the last contact.
// - Position changes that pass-through callbacks make to the mover (a
//   teleport) are held back during the passes and applied after them, so
//   a blocking contact in the same tick cannot overwrite them.
// - Within one CollidePolygons the obstacles are looked at through their
//   boxes: each candidate's polygon box over this tick's own move (from its
//   previous to its current position, widened by a few pixels), made in
//   list order before the first motion. A motion then weighs only the
//   candidates whose box meets the box of its own sweep, in list order;
//   every other candidate is one the swept-box test of Polygon2D_Collide
//   would reject, so the answers are those of a walk of the whole list.
//   The boxes hold while only the pass itself has run (the candidates'
//   getters and CanPassThrough are queries): after a callback they are made
//   again before the next motion, and a motion whose pass-through callback
//   ran walks the rest of the list itself. Values out of the range where
//   the widening covers the float rounding (beyond a million pixels, or not
//   numbers) are always weighed. The movers' list must not be the
//   obstacles' list for the boxes to serve (a mover's commit would move an
//   obstacle); otherwise every motion walks the list.
// - The passes allocate nothing once the boxes' storage has grown to the
//   list's size; they are timed under the profile sections
//   "AutoCollidePolygons" and "PolygonCheckCollide".
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math/vector2.h"
#include "game/collision/collision_records.h"

class CFrameInterface;
class CSprite;

// A contact of the polygon pass: flag 0 for the contact that stopped the
// mover, 1 for a candidate the mover touched and passed through. The answer
// is not used.
using PolygonCollisionCallback = uint8_t (*)(CSprite* mover, CSprite* other, int32_t passThrough,
                                             CollisionResult* result);
// A touching pair of the overlap pass.
using OverlapCallback = void (*)(CSprite* sprite, CSprite* other, void* user);

class CSpriteList {
 public:
  CSpriteList() = default;
  // Deletes every sprite.
  ~CSpriteList();
  CSpriteList(const CSpriteList&) = delete;
  CSpriteList& operator=(const CSpriteList&) = delete;

  // ---- Membership ----
  // Appends at the tail / inserts at the head; answers the sprite.
  CSprite* Add(CSprite* sprite);
  CSprite* AddFirst(CSprite* sprite);
  // The new sprite takes the old one's place; the old sprite is neither
  // deleted nor are its own links cleared.
  void Replace(CSprite* oldSprite, CSprite* newSprite);
  // Unlinks the sprite when this list holds it (its links cleared); nothing
  // otherwise. The sprite is not deleted.
  void Remove(CSprite* sprite);
  // Removes and deletes every sprite, head first.
  void DeleteAll();
  // The number of sprites (walked).
  uint32_t Count() const;
  CSprite* GetHead() const { return m_Head; }
  CSprite* GetTail() const { return m_Tail; }
  bool IsEmpty() const { return m_Head == nullptr; }

  // ---- Passes ----
  // See the model.
  void UpdateAll();
  void DrawAll(CFrameInterface& target);
  void DrawShadows(CFrameInterface& target);
  void DrawOverlays(CFrameInterface& target);

  // Every touching pair (p of this list, q of the other): the first
  // callback (p, q, user), then the second (q, p, secondUser), each when
  // given. Whether any pair touched.
  bool CollideOverlapping(OverlapCallback callback, void* user, CSpriteList& other, OverlapCallback secondCallback,
                          void* secondUser);
  // This list holds the obstacles: every visible, live mover of the given
  // list gets a fresh result and AutoCollidePolygons. Answers false.
  bool CollidePolygons(PolygonCollisionCallback callback, CSpriteList& movers);

  // A candidate of the polygon pass seen as a box (see the model).
  struct ObstacleBox {
    CSprite* sprite;
    float left, top, right, bottom;
    bool always;  // out of range: always weighed
    bool once;    // weighed by the next walk alone (sprite_list.cpp)
  };

  // The pass loop (see the model). `position` is the running position, in
  // and out; `result` gets the last contact and the bent velocity; `hit`
  // (may be null) the candidate of the last blocking contact. Whether any
  // pass had a contact.
  bool MoveWithCollisions(PolygonCollisionCallback callback, Vector2F* position, const CollisionMotion& motion,
                          CollisionResult* result, CSprite** hit, CSprite* mover);

 private:
  void Unlink(CSprite* sprite);

  CSprite* m_Head = nullptr;
  CSprite* m_Tail = nullptr;
  // The boxes of CollidePolygons, their storage kept between passes.
  std::vector<ObstacleBox> m_ObstacleBoxes;
  bool m_InPolygonPass = false;
};

// The whole move of one sprite against the candidates (see the model).
// Answers false.
bool AutoCollidePolygons(CSpriteList& candidates, PolygonCollisionCallback callback, CSprite* mover,
                         CollisionResult* result);

// The earliest blocking contact of the mover's polygon at `start` moving by
// the motion against the candidates. `result` (may be null) is the best so
// far on entry and gets the contact; `hit` (may be null) gets the
// candidate. Without either the search ends at the first blocking contact.
// Pass-through contacts reach the callback only when both a callback and a
// result are given. Whether a blocking contact was found.
bool PolygonCheckCollide(CSpriteList& candidates, PolygonCollisionCallback callback, Vector2F start,
                         const CollisionMotion& motion, CollisionResult* result, CSprite** hit, CSprite* mover);

// Bends the vector off a surface of unit normal n (all in float):
// s = v . n; unchanged when s is not below 0. Otherwise the normal part
// p = s n and the tangential part t = v - p; t *= 1 - friction; t becomes 0
// when stopSpeed^2 > |t|^2; r = bounceFactor p; v = t - r when
// bounceThreshold^2 < |r|^2, else v = t.
void ApplyCollisionResponse(Vector2F* v, Vector2F normal, float bounceFactor, float bounceThreshold, float friction,
                            float stopSpeed);
