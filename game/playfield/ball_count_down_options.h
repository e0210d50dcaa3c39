// CBallCountDownDisplayOptions: how the count-down above each ball looks
// while only the ship moves after a long pause: a font and a frame, each
// placed relative to the ball's centre.
//
// Model
// - Class record "CBallCountDownDisplayOptions", version 0, base CObject,
//   creatable. Saved properties in order: "Font To Use" (fonts catalog,
//   default item 0), "Font X" (0), "Font Y" (-30), "Frame To Use" (frames
//   catalog, default item 0), "Frame X" (0), "Frame Y" (-30).
// - The one instance used is the generic object "Ball Count Down Display
//   Options", looked up once by name.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "objects/classes/object.h"

class CBallCountDownDisplayOptions : public CObject {
  DECLARE_CLASS_INFO(CBallCountDownDisplayOptions)
 public:
  int32_t m_Font = 0;      // "Font To Use": fonts catalog index
  int32_t m_FontX = 0;     // "Font X": from the ball centre
  int32_t m_FontY = -30;   // "Font Y"
  int32_t m_Frame = 0;     // "Frame To Use": frames catalog index
  int32_t m_FrameX = 0;    // "Frame X": top-left corner from the ball centre
  int32_t m_FrameY = -30;  // "Frame Y"
};

// The generic object "Ball Count Down Display Options" (its index looked
// up by name until found); null while the catalog has no such object or it
// is of another class.
CBallCountDownDisplayOptions* GetBallCountDownDisplayOptions();
