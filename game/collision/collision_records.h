// The records a moving sprite gives to and gets from the polygon collision
// passes.
//
// Model
// - CollisionMotion: the displacement to be made in this tick, its unit
//   direction and length, the velocity that every contact bends like the
//   motion, and the four response values (for sprites: bounce factor 1.0,
//   bounce threshold 0.1, friction 0.0, stop speed 0.1, which are also the
//   defaults here).
// - CollisionResult: the time of contact as a fraction of the motion (a
//   fresh record holds 1.0: no contact), the part of the motion made before
//   the contact, the unit normal of the struck surface pointing towards the
//   mover, the mover's position at the contact and its velocity after all
//   contacts of the tick.
// - All single-precision floats; the direction and length come from
//   std::sqrt, never from the fast tables.
#pragma once

#include "foundation/math/vector2.h"

struct CollisionMotion {
  Vector2F motion{0.0f, 0.0f};
  Vector2F direction{0.0f, 0.0f};  // motion / length; equal to the motion when the length is 0
  float length = 0.0f;
  Vector2F velocity{0.0f, 0.0f};
  float bounceFactor = 1.0f;     // scale of the reflected normal part
  float bounceThreshold = 0.1f;  // a reflected normal part not longer than this is dropped
  float friction = 0.0f;         // fraction removed from the tangential part
  float stopSpeed = 0.1f;        // a tangential part shorter than this is dropped

  // Sets the motion and recomputes direction and length; true when the
  // length is above 0.
  bool SetMotion(Vector2F newMotion);
};

struct CollisionResult {
  float time = 1.0f;
  Vector2F travelled{0.0f, 0.0f};
  Vector2F normal{0.0f, 0.0f};
  Vector2F position{0.0f, 0.0f};
  Vector2F velocity{0.0f, 0.0f};
};
