#include "game/sprites/sprite_list.h"

#include "foundation/system/profiler.h"
#include "game/collision/polygon2d.h"
#include "game/gameplay_context.h"
#include "game/sprites/sprite.h"

namespace {

// The previous position of a layered sprite that has not been placed yet.
constexpr Vector2F kNotPlaced{-9999.0f, -9999.0f};
// A candidate that moved this far or more in one tick was teleported.
constexpr float kTeleportDistanceSquared = 160000.0f;
constexpr int kMaxPasses = 5;

// The move of one mover that AutoCollidePolygons commits: a position that a
// pass-through callback gave the mover is held here until the passes are
// over.
struct HeldBackMove {
  CSprite* mover = nullptr;
  bool moved = false;
  Vector2F position{0.0f, 0.0f};
};
// This file's state, held by the gameplay context.
struct FileState {
  HeldBackMove* heldBack = nullptr;
};
FileState& S() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use<FileState>(context.m_SpriteLists);
}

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

bool CSpriteList::CollidePolygons(PolygonCollisionCallback callback, CSpriteList& movers) {
  for (CSprite* mover = movers.m_Head; mover; mover = mover->m_Next) {
    if (!(mover->m_Flags & CSprite::kVisible) || mover->IsDead()) continue;
    CollisionResult result;
    AutoCollidePolygons(*this, callback, mover, &result);
  }
  return false;
}

bool AutoCollidePolygons(CSpriteList& candidates, PolygonCollisionCallback callback, CSprite* mover,
                         CollisionResult* result) {
  ProfileScope scope(CGameplayContext::Current().m_Profiler.autoCollide);
  CollisionMotion motion;
  mover->GetCollisionMotion(&motion);
  Vector2F running = mover->GetPreviousPosition();
  CSprite* hit = nullptr;

  HeldBackMove held;
  held.mover = mover;
  HeldBackMove* outer = S().heldBack;
  S().heldBack = &held;
  const bool contact = candidates.MoveWithCollisions(callback, &running, motion, result, &hit, mover);
  S().heldBack = outer;

  if (contact) {
    mover->SetVelocityFromCollision(*result);
    mover->SetPosition(running);
  }
  // A teleport made by a pass-through callback wins over the contact.
  if (held.moved) mover->SetPosition(held.position);
  if (contact && callback) callback(mover, hit, 0, result);
  return false;
}

bool CSpriteList::MoveWithCollisions(PolygonCollisionCallback callback, Vector2F* position,
                                     const CollisionMotion& motion, CollisionResult* result, CSprite** hit,
                                     CSprite* mover) {
  const Vector2F start = *position;
  Vector2F velocity = motion.velocity;
  CollisionMotion working = motion;
  bool anyContact = false;
  bool stuck = false;
  for (int pass = 1; pass <= kMaxPasses; ++pass) {
    CollisionResult passResult;
    if (!PolygonCheckCollide(*this, callback, *position, working, &passResult, hit, mover)) {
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

bool PolygonCheckCollide(CSpriteList& candidates, PolygonCollisionCallback callback, Vector2F start,
                         const CollisionMotion& motion, CollisionResult* result, CSprite** hit, CSprite* mover) {
  ProfileScope scope(CGameplayContext::Current().m_Profiler.checkCollide);
  const Polygon2D* polygon = mover->GetCollisionPolygon();
  if (!polygon || start == kNotPlaced) return false;
  CollisionResult best = result ? *result : CollisionResult();
  bool found = false;
  CollisionMotion relative = motion;
  for (CSprite* c = candidates.GetHead(); c; c = c->m_Next) {
    if ((c->m_Flags & (CSprite::kVisible | CSprite::kSolid | CSprite::kDead)) != (CSprite::kVisible | CSprite::kSolid))
      continue;
    if (c == mover) continue;
    const Polygon2D* other = c->GetCollisionPolygon();
    if (!other) continue;
    const Vector2F previous = c->GetPreviousPosition();
    if (other == polygon && previous == start) continue;
    if (previous == kNotPlaced) continue;
    const Vector2F moved = c->m_Position - previous;
    if (Dot(moved, moved) >= kTeleportDistanceSquared) continue;
    const Vector2F relativeMotion = motion.motion - moved;
    if (relativeMotion == Vector2F{0.0f, 0.0f}) continue;
    // A candidate that stands still sees the mover's own motion record (the
    // same numbers SetMotion would give again).
    const bool still = moved == Vector2F{0.0f, 0.0f};
    if (!still) relative.SetMotion(relativeMotion);

    CollisionResult working = best;
    if (!Polygon2D_Collide(*polygon, start, *other, previous, still ? motion : relative, &working)) continue;
    if (working.time < 0.0f) working.time = 0.0f;
    if (working.time > 1.0f) working.time = 1.0f;
    working.travelled = motion.motion * working.time;
    working.position = mover->m_Position + working.travelled;

    if (mover->CanPassThrough(c, motion)) {
      if (result && callback) {
        const Vector2F before = mover->m_Position;
        callback(mover, c, 1, result);
        if (S().heldBack && S().heldBack->mover == mover && !(mover->m_Position == before)) {
          // Held back until the passes are over (AutoCollidePolygons).
          S().heldBack->moved = true;
          S().heldBack->position = mover->m_Position;
          mover->SetPosition(before);
        }
      }
      continue;
    }
    best = working;
    found = true;
    if (hit) *hit = c;
    if (!hit && !result) return true;
  }
  if (found && result) *result = best;
  return found;
}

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
