// CFloatingBrick: the placement record of the older round format: one
// brick described by its position, an optional movement, an optional
// forced power-up, a palette index and brick-info references for changing
// bricks.
//
// Model
// - Kept so that files holding such records still load and save; nothing
//   in the game builds, moves or reads bricks by it.
// - Saved, in this order: "Position X", "Position Y" (0, always
//   written), then, each left out of files while at its default: "Force
//   Power-up" (a power-up of the "PowerUp" catalog, 0 = none),
//   "Movement/Speed" (20, within 0..999999), "Movement/Range 1",
//   "Movement/Range 2" (0), "Movement/Direction" (0; stored in radians,
//   edited in degrees, units "Deg"), "Movement/Can Move Through Other
//   Bricks" (1), "Palette Index" (0), and "Changing/Brick To Change From",
//   "Changing/Brick To Change To", "Changing/Brick To Look Like" (items of
//   "Brick Info", 0 = none). The other floats take any value.
// - Class record "CFloatingBrick" (version 1.0, creatable).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/classes/object.h"

class CFloatingBrick : public CObject {
  DECLARE_CLASS_INFO(CFloatingBrick)
 public:
  float m_PositionX = 0.0f;                 // "Position X"
  float m_PositionY = 0.0f;                 // "Position Y"
  int32_t m_ForcePowerUp = 0;               // "Force Power-up"
  float m_Speed = 20.0f;                    // "Movement/Speed"
  float m_Range1 = 0.0f;                    // "Movement/Range 1"
  float m_Range2 = 0.0f;                    // "Movement/Range 2"
  float m_Direction = 0.0f;                 // "Movement/Direction"
  uint8_t m_CanMoveThroughOtherBricks = 1;  // "Movement/Can Move Through Other Bricks"
  int32_t m_PaletteIndex = 0;               // "Palette Index"
  int32_t m_BrickToChangeFrom = 0;          // "Changing/Brick To Change From"
  int32_t m_BrickToChangeTo = 0;            // "Changing/Brick To Change To"
  int32_t m_BrickToLookLike = 0;            // "Changing/Brick To Look Like"
};
