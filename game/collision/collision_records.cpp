/*
 * Stores a motion with its length and unit direction: (3, 4) gives length 5 and direction (0.6,
 * 0.8).
 */
#include "game/collision/collision_records.h"

#include <cmath>

bool CollisionMotion::SetMotion(Vector2F newMotion) {
  motion = newMotion;
  length = std::sqrt(Dot(motion, motion));
  if (length > 0.0f) {
    direction = {motion.x / length, motion.y / length};
    return true;
  }
  direction = motion;
  return false;
}
