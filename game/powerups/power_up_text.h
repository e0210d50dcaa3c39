// The floating power-up texts: the name of a collected power-up rises from
// where it was caught, stays opaque for a while and fades out; older texts
// age faster while newer ones follow, so the newest stays readable.
//
// Model
// - CPowerUpTextDisplayOptions (class record version 0, base CObject,
//   creatable) sets the font, timing, speed and limits of every text; the
//   game uses the generic object "Power Up Text Display Options", whose
//   index is looked up once, at the first use that finds it. Without such
//   an object the defaults below serve (and no font: nothing is drawn).
//   Saved properties in order: "Font To Print With" (fonts), "Display
//   Time" (2.0 s, 0..50), "Remain Opaque" (75 %, 0..100), "Speed" (10
//   pixels per second, 0..1000), "Speed Increase Per Multiple Items" (1.0,
//   0..100), "Max Height To Draw At" (600).
// - CPrintPowerUpTextAI (class record version 1.0, base
//   CSpriteAIBackground, creatable, no saved properties) is the behaviour
//   of one text: its text, the seconds left and its serial number. A
//   counter of the texts made so far (never reset) numbers them from 1.
// - Aging per tick: ((counter - serial) x "Speed Increase Per Multiple
//   Items" + 1) / 60 seconds, so each later text adds to the pace; the
//   sprite is flagged dead once the time left is below 0 (or no number,
//   from damaged options).
// - Drawing: opacity t / ((1 - "Remain Opaque" / 100) x D), at most 1 (1
//   when nothing of D is left to fade in); the font is centred at the
//   sprite's x kept 4 pixels plus half the text's width inside the
//   playfield's play rectangle (the right limit wins), its top at
//   min("Max Height To Draw At", y) - trunc((D - t) x "Speed") - the font's
//   point size. The fonts draw with "Transparent Mask", whose opacity is
//   set for the text and back to 1 after it.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"
#include "foundation/text/string.h"
#include "game/creatures/sprite_ai_background.h"
#include "graphics/frame/rect.h"
#include "objects/classes/object.h"
#include "objects/properties/point_properties.h"

class CFrameInterface;
class CSprite;

class CPowerUpTextDisplayOptions : public CObject {
  DECLARE_CLASS_INFO(CPowerUpTextDisplayOptions)
 public:
  int32_t m_Font = 0;                   // "Font To Print With": fonts catalog index
  float m_DisplayTime = 2.0f;           // "Display Time": seconds
  float m_RemainOpaque = 75.0f;         // "Remain Opaque": per cent of the display time
  float m_Speed = 10.0f;                // "Speed": pixels per second
  float m_SpeedIncreasePerItem = 1.0f;  // "Speed Increase Per Multiple Items"
  int32_t m_MaxHeight = 600;            // "Max Height To Draw At"
};

// The generic object "Power Up Text Display Options"; a shared object with
// the defaults while the catalog holds none of that class.
CPowerUpTextDisplayOptions& GetPowerUpTextDisplayOptions();

class CPrintPowerUpTextAI : public CSpriteAIBackground {
  DECLARE_CLASS_INFO(CPrintPowerUpTextAI)
 public:
  CPrintPowerUpTextAI() = default;

  // ---- Behaviour ----
  // Damping 1; the time left becomes "Display Time".
  void OnAttach(CSprite* sprite) override;
  // Ages the text (see the model); not forwarded along the chain.
  void Update(CSprite* sprite, int32_t reserved) override;
  // Draws the text (see the model).
  void DrawAfter(CSprite* sprite, CFrameInterface& target) override;

  // ---- State ----
  CString m_Text;
  float m_TimeLeft = 0.0f;  // seconds
  int32_t m_Serial = 0;

  // The number of texts made so far.
  static int32_t GetTextCount();
};

// Where and how opaque a text is drawn (see the model): the centre x, the
// top y and the opacity 0..1, for the options, the seconds left, the
// sprite's integer position, the text's width, the font's point size and
// the play rectangle.
struct PowerUpTextPlacement {
  int32_t x = 0;
  int32_t y = 0;
  float opacity = 1.0f;
};
PowerUpTextPlacement PlacePowerUpText(const CPowerUpTextDisplayOptions& options, float timeLeft, SIntPoint at,
                                      int32_t textWidth, int32_t pointSize, const Rect& playRect);

// A new plain sprite with a text behaviour numbered by the counter (raised
// by one first) at the point (integer position
// rounded) showing the sequence at index 0 of "Sequences" with its blit
// type, appended to the playfield's foreground list and answered. Null,
// with nothing made, without a playfield.
CSprite* SpawnPowerUpText(Vector2F point, const CString& text);
