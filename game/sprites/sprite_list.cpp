#include "game/sprites/sprite_list.h"

#include "foundation/system/profiler.h"
#include "game/collision/polygon2d.h"
#include "game/gameplay_context.h"
#include "game/sprites/sprite.h"
#include "graphics/frame/rect.h"

// The move of one mover that AutoCollidePolygons commits: a position that a
// pass-through callback gave the mover is held here until the passes are
// over. The gameplay context points at the one of the pass that runs.
struct HeldBackMove {
  CSprite* mover = nullptr;
  bool moved = false;
  Vector2F position{0.0f, 0.0f};
};

namespace {

// The previous position of a layered sprite that has not been placed yet.
constexpr Vector2F kNotPlaced{-9999.0f, -9999.0f};
// A candidate that moved this far or more in one tick was teleported.
constexpr float kTeleportDistanceSquared = 160000.0f;
constexpr int kMaxPasses = 5;

// The obstacle boxes' widening: the swept-box test's margin and rounding
// take 2 pixels, the float rounding of values within the range a fraction
// of one.
constexpr float kBoxSlack = 4.0f;
constexpr float kBoxRange = 1000000.0f;

bool InBoxRange(float v) { return v > -kBoxRange && v < kBoxRange; }  // false for a value not a number

bool InBoxRange(const Rect& r) {
  return InBoxRange(static_cast<float>(r.left)) && InBoxRange(static_cast<float>(r.top)) &&
         InBoxRange(static_cast<float>(r.right)) && InBoxRange(static_cast<float>(r.bottom));
}

// The obstacle boxes of one CollidePolygons (sprite_list.h): made before
// the first motion and again after a callback, used in between.
struct ObstacleIndex {
  std::vector<CSpriteList::ObstacleBox>& boxes;
  bool fresh = false;
  // Boxes of candidates that turned themselves off while their getters
  // ran (see MakeBoxes), not weighed yet.
  uint32_t once = 0;
};

// Makes the boxes of the candidates a walk of the list would weigh past the
// flags: the visible, solid, live ones with a polygon, placed and not
// teleported, in list order. A walk asks for a candidate's polygon after
// its flags, so one whose getters clear its flags is still weighed by the
// next walk (and skipped by later ones): its box is kept for that one walk.
void MakeBoxes(CSpriteList& candidates, ObstacleIndex& index) {
  constexpr uint32_t kMask = CSprite::kVisible | CSprite::kSolid | CSprite::kDead;
  constexpr uint32_t kWanted = CSprite::kVisible | CSprite::kSolid;
  index.boxes.clear();
  index.once = 0;
  for (CSprite* c = candidates.GetHead(); c; c = c->m_Next) {
    if ((c->m_Flags & kMask) != kWanted) continue;
    const Polygon2D* polygon = c->GetCollisionPolygon();
    if (!polygon) continue;
    const Vector2F previous = c->GetPreviousPosition();
    const Vector2F moved = c->m_Position - previous;
    if (previous == kNotPlaced || Dot(moved, moved) >= kTeleportDistanceSquared) continue;
    // The box is written field by field where it is kept: a box made aside
    // and copied in is read back in wider loads than it was written with,
    // which stalls every copy, and the boxes are made again after every
    // contact.
    CSpriteList::ObstacleBox& box = index.boxes.emplace_back();
    box.sprite = c;
    box.once = (c->m_Flags & kMask) != kWanted;
    const Rect& b = polygon->GetBounds();
    const Vector2F now = c->m_Position;
    if (InBoxRange(previous.x) && InBoxRange(previous.y) && InBoxRange(now.x) && InBoxRange(now.y) &&
        InBoxRange(b)) {
      box.left = static_cast<float>(b.left) + (previous.x < now.x ? previous.x : now.x) - kBoxSlack;
      box.top = static_cast<float>(b.top) + (previous.y < now.y ? previous.y : now.y) - kBoxSlack;
      box.right = static_cast<float>(b.right) + (previous.x > now.x ? previous.x : now.x) + kBoxSlack;
      box.bottom = static_cast<float>(b.bottom) + (previous.y > now.y ? previous.y : now.y) + kBoxSlack;
      box.always = false;
    } else {
      box.left = box.top = box.right = box.bottom = 0.0f;
      box.always = true;
    }
    if (box.once) ++index.once;
  }
  index.fresh = true;
}

// What weighing one candidate led to.
enum class Weighed {
  kNext,      // go on
  kCallback,  // go on; a pass-through callback ran
  kDone,      // the search ends with a blocking contact
};

}  // namespace

// ---------------------------------------------------------------------------
// Membership

CSpriteList::~CSpriteList() { DeleteAll(); }

CSprite* CSpriteList::Add(CSprite* sprite) {
  sprite->m_Next = nullptr;
  sprite->m_Previous = m_Tail;
  if (m_Tail) {
    m_Tail->m_Next = sprite;
  } else {
    m_Head = sprite;
  }
  m_Tail = sprite;
  return sprite;
}

CSprite* CSpriteList::AddFirst(CSprite* sprite) {
  sprite->m_Previous = nullptr;
  sprite->m_Next = m_Head;
  if (m_Head) {
    m_Head->m_Previous = sprite;
  } else {
    m_Tail = sprite;
  }
  m_Head = sprite;
  return sprite;
}

void CSpriteList::Replace(CSprite* oldSprite, CSprite* newSprite) {
  newSprite->m_Next = oldSprite->m_Next;
  newSprite->m_Previous = oldSprite->m_Previous;
  if (oldSprite->m_Previous) {
    oldSprite->m_Previous->m_Next = newSprite;
  }
  if (oldSprite->m_Next) {
    oldSprite->m_Next->m_Previous = newSprite;
  }
  if (m_Head == oldSprite) m_Head = newSprite;
  if (m_Tail == oldSprite) m_Tail = newSprite;
}

void CSpriteList::Unlink(CSprite* sprite) {
  if (sprite->m_Previous) {
    sprite->m_Previous->m_Next = sprite->m_Next;
  } else {
    m_Head = sprite->m_Next;
  }
  if (sprite->m_Next) {
    sprite->m_Next->m_Previous = sprite->m_Previous;
  } else {
    m_Tail = sprite->m_Previous;
  }
  sprite->m_Next = nullptr;
  sprite->m_Previous = nullptr;
}

void CSpriteList::Remove(CSprite* sprite) {
  for (CSprite* s = m_Head; s; s = s->m_Next) {
    if (s == sprite) {
      Unlink(sprite);
      return;
    }
  }
}

void CSpriteList::DeleteAll() {
  while (CSprite* sprite = m_Head) {
    Unlink(sprite);
    delete sprite;
  }
}

uint32_t CSpriteList::Count() const {
  uint32_t count = 0;
  for (CSprite* s = m_Head; s; s = s->m_Next) ++count;
  return count;
}

// ---------------------------------------------------------------------------
// Update and drawing

void CSpriteList::UpdateAll() {
  for (CSprite* s = m_Head; s;) {
    CSprite* next = s->m_Next;
    s->Move();
    s = next;
  }
  // The one place where sprites are deleted.
  for (CSprite* s = m_Head; s;) {
    CSprite* next = s->m_Next;
    if (s->IsDead()) {
      Unlink(s);
      delete s;
    }
    s = next;
  }
}

void CSpriteList::DrawAll(CFrameInterface& target) {
  for (CSprite* s = m_Head; s; s = s->m_Next) s->Draw(target);
}

void CSpriteList::DrawShadows(CFrameInterface& target) {
  for (CSprite* s = m_Head; s; s = s->m_Next) s->DrawShadow(target);
}

void CSpriteList::DrawOverlays(CFrameInterface& target) {
  for (CSprite* s = m_Head; s; s = s->m_Next) s->DrawOverlay(target);
}

// ---------------------------------------------------------------------------
// Overlap pass

bool CSpriteList::CollideOverlapping(OverlapCallback callback, void* user, CSpriteList& other,
                                     OverlapCallback secondCallback, void* secondUser) {
  bool touched = false;
  COverlapPass pass;
  for (CSprite* p = m_Head; p; p = p->m_Next) {
    if (!(p->m_Flags & CSprite::kVisible)) continue;
    for (CSprite* q = (&other == this) ? p->m_Next : other.m_Head; q; q = q->m_Next) {
      if (q == p || !p->OverlapsPixels(*q)) continue;
      if (callback) callback(p, q, user);
      if (secondCallback) secondCallback(q, p, secondUser);
      if (callback || secondCallback) COverlapPass::Forget();
      touched = true;
    }
  }
  return touched;
}

// ---------------------------------------------------------------------------
// Polygon pass

namespace {

bool CheckCollide(CSpriteList& candidates, PolygonCollisionCallback callback, Vector2F start,
                  const CollisionMotion& motion, CollisionResult* result, CSprite** hit, CSprite* mover,
                  ObstacleIndex* index);

// The pass loop of MoveWithCollisions, with the obstacle boxes when given.
bool MovePasses(CSpriteList& candidates, PolygonCollisionCallback callback, Vector2F* position,
                const CollisionMotion& motion, CollisionResult* result, CSprite** hit, CSprite* mover,
                ObstacleIndex* index) {
  const Vector2F start = *position;
  Vector2F velocity = motion.velocity;
  CollisionMotion working = motion;
  bool anyContact = false;
  bool stuck = false;
  for (int pass = 1; pass <= kMaxPasses; ++pass) {
    CollisionResult passResult;
    if (!CheckCollide(candidates, callback, *position, working, &passResult, hit, mover, index)) {
      *position = *position + working.motion;
      break;
    }
    anyContact = true;
    if (passResult.time < 0.0f) passResult.time = 0.0f;
    *position = *position + passResult.travelled;
    Vector2F rest = working.motion - passResult.travelled;
    ApplyCollisionResponse(&rest, passResult.normal, motion.bounceFactor, motion.bounceThreshold, motion.friction,
                           motion.stopSpeed);
    ApplyCollisionResponse(&velocity, passResult.normal, motion.bounceFactor, motion.bounceThreshold,
                           motion.friction, motion.stopSpeed);
    const bool motionLeft = working.SetMotion(rest);
    result->time = passResult.time;
    result->travelled = passResult.travelled;
    result->normal = passResult.normal;
    result->position = passResult.position;
    if (!motionLeft) break;
    if (pass == kMaxPasses) stuck = true;
  }
  result->velocity = velocity;
  if (stuck) {
    // Wedged: the mover stays where it started this tick.
    *position = start;
    result->time = 0.0f;
    result->travelled = {0.0f, 0.0f};
    result->position = start;
  }
  return anyContact;
}

// The move of one mover (AutoCollidePolygons). A callback makes the boxes
// stale.
bool AutoCollide(CSpriteList& candidates, PolygonCollisionCallback callback, CSprite* mover, CollisionResult* result,
                 ObstacleIndex* index) {
  ProfileScope scope(CGameplayContext::Current().m_Profiler.autoCollide);
  CollisionMotion motion;
  mover->GetCollisionMotion(&motion);
  Vector2F running = mover->GetPreviousPosition();
  CSprite* hit = nullptr;

  HeldBackMove held;
  held.mover = mover;
  HeldBackMove*& current = CGameplayContext::Current().m_HeldBackMove;
  HeldBackMove* outer = current;
  current = &held;
  const bool contact = MovePasses(candidates, callback, &running, motion, result, &hit, mover, index);
  CGameplayContext::Current().m_HeldBackMove = outer;

  if (contact) {
    mover->SetVelocityFromCollision(*result);
    mover->SetPosition(running);
  }
  // A teleport made by a pass-through callback wins over the contact.
  if (held.moved) mover->SetPosition(held.position);
  if (contact && callback) {
    callback(mover, hit, 0, result);
    if (index) index->fresh = false;
  }
  return false;
}

}  // namespace

bool CSpriteList::CollidePolygons(PolygonCollisionCallback callback, CSpriteList& movers) {
  // The boxes serve when the movers are not obstacles themselves (a
  // mover's own commit would change an obstacle) and this list's boxes are
  // not in use by an outer pass (a callback that runs another pass on it).
  const bool boxes = &movers != this && !m_InPolygonPass;
  ObstacleIndex index{m_ObstacleBoxes};
  if (boxes) m_InPolygonPass = true;
  for (CSprite* mover = movers.m_Head; mover; mover = mover->m_Next) {
    if (!(mover->m_Flags & CSprite::kVisible) || mover->IsDead()) continue;
    CollisionResult result;
    AutoCollide(*this, callback, mover, &result, boxes ? &index : nullptr);
  }
  if (boxes) m_InPolygonPass = false;
  return false;
}

bool AutoCollidePolygons(CSpriteList& candidates, PolygonCollisionCallback callback, CSprite* mover,
                         CollisionResult* result) {
  AutoCollide(candidates, callback, mover, result, nullptr);
  return false;
}

bool CSpriteList::MoveWithCollisions(PolygonCollisionCallback callback, Vector2F* position,
                                     const CollisionMotion& motion, CollisionResult* result, CSprite** hit,
                                     CSprite* mover) {
  return MovePasses(*this, callback, position, motion, result, hit, mover, nullptr);
}

bool PolygonCheckCollide(CSpriteList& candidates, PolygonCollisionCallback callback, Vector2F start,
                         const CollisionMotion& motion, CollisionResult* result, CSprite** hit, CSprite* mover) {
  return CheckCollide(candidates, callback, start, motion, result, hit, mover, nullptr);
}

namespace {

bool CheckCollide(CSpriteList& candidates, PolygonCollisionCallback callback, Vector2F start,
                  const CollisionMotion& motion, CollisionResult* result, CSprite** hit, CSprite* mover,
                  ObstacleIndex* index) {
  ProfileScope scope(CGameplayContext::Current().m_Profiler.checkCollide);
  const Polygon2D* polygon = mover->GetCollisionPolygon();
  if (!polygon || start == kNotPlaced) return false;
  CollisionResult best = result ? *result : CollisionResult();
  bool found = false;
  CollisionMotion relative = motion;

  // One candidate, as a walk of the whole list weighs it; `asPassed`: its
  // flags passed before its getters turned it off (MakeBoxes).
  auto weigh = [&](CSprite* c, bool asPassed) -> Weighed {
    if (!asPassed &&
        (c->m_Flags & (CSprite::kVisible | CSprite::kSolid | CSprite::kDead)) != (CSprite::kVisible | CSprite::kSolid))
      return Weighed::kNext;
    if (c == mover) return Weighed::kNext;
    const Polygon2D* other = c->GetCollisionPolygon();
    if (!other) return Weighed::kNext;
    const Vector2F previous = c->GetPreviousPosition();
    if (other == polygon && previous == start) return Weighed::kNext;
    if (previous == kNotPlaced) return Weighed::kNext;
    const Vector2F moved = c->m_Position - previous;
    if (Dot(moved, moved) >= kTeleportDistanceSquared) return Weighed::kNext;
    const Vector2F relativeMotion = motion.motion - moved;
    if (relativeMotion == Vector2F{0.0f, 0.0f}) return Weighed::kNext;
    // A candidate that stands still sees the mover's own motion record (the
    // same numbers SetMotion would give again).
    const bool still = moved == Vector2F{0.0f, 0.0f};
    if (!still) relative.SetMotion(relativeMotion);

    CollisionResult working = best;
    if (!Polygon2D_Collide(*polygon, start, *other, previous, still ? motion : relative, &working))
      return Weighed::kNext;
    if (working.time < 0.0f) working.time = 0.0f;
    if (working.time > 1.0f) working.time = 1.0f;
    working.travelled = motion.motion * working.time;
    working.position = mover->m_Position + working.travelled;

    if (mover->CanPassThrough(c, motion)) {
      if (result && callback) {
        const Vector2F before = mover->m_Position;
        callback(mover, c, 1, result);
        HeldBackMove* held = CGameplayContext::Current().m_HeldBackMove;
        if (held && held->mover == mover && !(mover->m_Position == before)) {
          // Held back until the passes are over (AutoCollidePolygons).
          held->moved = true;
          held->position = mover->m_Position;
          mover->SetPosition(before);
        }
        return Weighed::kCallback;
      }
      return Weighed::kNext;
    }
    best = working;
    found = true;
    if (hit) *hit = c;
    if (!hit && !result) return Weighed::kDone;
    return Weighed::kNext;
  };

  CSprite* c = candidates.GetHead();
  if (index) {
    if (!index->fresh) MakeBoxes(candidates, *index);
    // The sweep's box; the candidates whose boxes it misses are rejected by
    // the swept-box test. Out of range every box is weighed.
    const Rect& b = polygon->GetBounds();
    const Vector2F end = start + motion.motion;
    const bool inRange =
        InBoxRange(start.x) && InBoxRange(start.y) && InBoxRange(end.x) && InBoxRange(end.y) && InBoxRange(b);
    const float left = static_cast<float>(b.left) + (start.x < end.x ? start.x : end.x);
    const float top = static_cast<float>(b.top) + (start.y < end.y ? start.y : end.y);
    const float right = static_cast<float>(b.right) + (start.x > end.x ? start.x : end.x);
    const float bottom = static_cast<float>(b.bottom) + (start.y > end.y ? start.y : end.y);
    std::vector<CSpriteList::ObstacleBox>& boxes = index->boxes;
    c = nullptr;
    for (size_t i = 0; i < boxes.size(); ++i) {
      CSpriteList::ObstacleBox& box = boxes[i];
      CSprite* const sprite = box.sprite;
      if (!sprite) continue;  // a box kept for one walk, used
      const bool once = box.once;
      if (once) {
        box.sprite = nullptr;
        --index->once;
      } else if (inRange && !box.always &&
                 (box.left > right || box.right < left || box.top > bottom || box.bottom < top)) {
        continue;
      }
      const Weighed w = weigh(sprite, once);
      if (w == Weighed::kDone) return true;
      if (w == Weighed::kCallback) {
        // The callback may have changed anything: the rest of the list is
        // walked, and the boxes are made again for the next motion.
        index->fresh = false;
        c = sprite->m_Next;
        break;
      }
    }
  }
  for (; c; c = c->m_Next) {
    // A candidate whose box is kept for one walk passed its flags already.
    bool asPassed = false;
    if (index && index->once > 0) {
      for (CSpriteList::ObstacleBox& box : index->boxes) {
        if (box.once && box.sprite == c) {
          asPassed = true;
          box.sprite = nullptr;
          --index->once;
          break;
        }
      }
    }
    if (weigh(c, asPassed) == Weighed::kDone) return true;
  }
  if (found && result) *result = best;
  return found;
}

}  // namespace

void ApplyCollisionResponse(Vector2F* v, Vector2F normal, float bounceFactor, float bounceThreshold, float friction,
                            float stopSpeed) {
  const float s = Dot(*v, normal);
  if (!(s < 0.0f)) return;
  const Vector2F p = normal * s;
  Vector2F t = *v - p;
  t = t * (1.0f - friction);
  if (stopSpeed * stopSpeed > Dot(t, t)) t = {0.0f, 0.0f};
  const Vector2F r = p * bounceFactor;
  *v = (bounceThreshold * bounceThreshold < Dot(r, r)) ? t - r : t;
}
