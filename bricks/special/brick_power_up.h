// CBrickPowerup and its style sheet: a one-hit brick that drops a power-up
// when it breaks, or soon after an acid ball touches it.
//
// Model
// - The style sheet adds nothing to the destructible one; it takes a brick
//   info of type 1 ("Power Up").
// - The brick saves, in this order and each left out while empty or 0:
//   "Forced Power-Ups" (member "m_PowerUpWhiteList", elements "Forced
//   Power-Up": "PowerUp" catalog indexes), "Power-Ups/Disallowed Level
//   Breakers" and "Power-Ups/Disallowed Power-Ups" (member
//   "m_PowerUpBlackList", elements "Power-Ups/Disallowed").
// - Release, at most once per brick: one of the forced entries picked
//   uniformly with the game's generator, or with none the round's weighted
//   pick (index 0), which honours the two disallow settings; the playfield
//   drops it at the brick's sprite.
// - The brick releases when it is destroyed, or 20 ticks after the first
//   acid touch (a running countdown is not restarted); whichever comes
//   first, the other then does nothing.
// - Files of the older format name one power-up under "Which Power-up";
//   a name found in the catalog at an index other than 0 is appended to
//   the forced list, anything else (unknown names, item 0) adds nothing.
// - Editor overlay: the forced power-ups' icons in turn, half a second
//   each, and a black cross over a brick that disallows anything.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"
#include "objects/properties/compound/array_properties.h"

class CArrayProperty;

class CBrickStyleSheetPowerup : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetPowerup)
 public:
  // The destructible conversion; true for brick type 1.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;
};

class CBrickPowerup : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickPowerup)
 public:
  // The ticks from the first acid touch to the release.
  static constexpr int32_t kAcidReleaseTicks = 20;

  CString GetTypeDisplayName() override;  // "Power-Up"
  bool CountsForCompletion() override { return true; }
  CClassInfo* GetStyleSheetClass() override;
  // Starts the acid countdown (once); the acid attaches.
  void OnAcidTouch(AcidTouchRecord& record) override;
  // The argument is an int32_t power-up catalog index (may be null):
  // appended to the forced list unless it is 0.
  void Reserved1(void* argument) override;
  // The base overlay, the forced icons in turn and the disallow cross.
  void DrawInEditor(BrickEditorDrawContext& context) override;
  // The destructible animation, then the acid countdown.
  void Animate() override;
  // The destructible part, then the release (with a sprite).
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;
  // "Which Power-up" (see the model); other keys go to the base.
  void ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) override;

  // Drops the power-up unless one was released already (or there is no
  // sprite or playfield).
  void Release();
  // Appends a "PowerUp" catalog index to the forced list.
  void AddForcedPowerUp(int32_t index);
  bool HasReleased() const { return m_Released != 0; }

  CPropertyArray<int32_t> m_PowerUpWhiteList;  // "Forced Power-Ups"
  uint8_t m_NoLevelBreakers = 0;               // "Power-Ups/Disallowed Level Breakers"
  CPropertyArray<int32_t> m_PowerUpBlackList;  // "Power-Ups/Disallowed Power-Ups"
  uint8_t m_Released = 0;
  int32_t m_AcidCountdown = 0;  // ticks; 0 = not running
};
