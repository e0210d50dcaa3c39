// CPowerUpBase: the base of every power-up, the collectable that falls from
// a destroyed brick and changes the ship, the balls, the lives or the field
// when the ship catches it; the karma list; the list look-up of catalogs
// registered above this layer; the brick maker the safety bumper needs.
//
// Model
// - Power-ups are data objects of the "PowerUp" catalog (GetPowerUpList).
//   A catalog item is a prototype and never falls: the playfield drops a
//   clone on a new sprite (StartFalling), and menus and a round's
//   automatic power-ups apply an item without a sprite.
// - Falling: velocity (0, "Drop Speed" / 60) pixels per tick, damping 1;
//   the image layer loops "Primary Sequence"; a power-up whose sprite is
//   below y 600 at its update is lost (the sprite is flagged dead), and so
//   is one whose y is no number. Every power-up comes down to the ship: a
//   "Drop Speed" that is not above 0 (or no number) falls at the default
//   100, a positive one below kMinDropSpeed at that minimum. A power-up
//   that never reached the bottom would never be caught nor lost, and the
//   end of a won round waits for the falling ones. The saved value is kept
//   as the data has it.
// - Applying (ApplyEffect) always starts with the common part (ApplyCommon):
//   the name on the scoreboard display (font 1, 4 s), the call "Power Up"
//   (font 0), "Collection Score", the sound and the floating name. A
//   silent application (the round's automatic power-ups) skips all of it
//   and runs only the effect.
// - "Karma Type" indexes the karma list: 0 "Neutral Effect", 1 "Good
//   Effect", 2 "Bad Effect"; files hold the row's name.
// - "Tutorial" indexes the catalog the game shell registers as "Tutorial";
//   the power-ups find it in the registry of lists on every use, so the
//   reference works whenever the shell sets its catalog up. While there is
//   none the reference sees an empty list.
// - Class record "CPowerUpBase", version 0, base CSpriteAI, creatable.
//   Saved properties in order: "Name", "Description", "Is A Level
//   Breaker", "Force Feedback Effect Name" ("PowerUp"; kept for the data,
//   read by nothing), "Primary Sequence", "Activation Sound", "Call a
//   Power-up in HUD" (1), "Tutorial", "Karma Type", "Collection Score"
//   (100), "Drop Speed" (100 "Pixels/Sec"), "Occurrence Frequency
//   Weighting" (10).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/lists/virtual_array.h"
#include "foundation/math/vector2.h"
#include "foundation/text/string.h"
#include "game/playfield/playfield_links.h"
#include "game/sprites/behaviours/sprite_ai.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/texts/text_properties.h"

class CBallAI;
class CFrameInterface;
class CLayeredSprite;
class CPlayfield;
class CSprite;

// What ApplyEffect is given: the ship sprite the effect is for (may be
// null when there is no ship), whether the application is silent, and the
// playfield it applies on (its score, balls, lives and round; null: the
// effect changes nothing of a playfield).
struct PowerUpApplyContext {
  CSprite* target = nullptr;
  bool silent = false;
  CPlayfield* playfield = nullptr;
};

// The sound the common part plays.
enum class EPowerUpSound : int32_t {
  kActivation = 0,  // "Activation Sound"
  kScore = 1,       // "Score.wav"
};

class CPowerUpBase : public CSpriteAI, public CPlayfieldPowerUpLink {
  DECLARE_CLASS_INFO(CPowerUpBase)
 public:
  // Karma rows.
  static constexpr int32_t kNeutralKarma = 0;
  static constexpr int32_t kGoodKarma = 1;
  static constexpr int32_t kBadKarma = 2;
  // Below this y a falling power-up is lost.
  static constexpr float kLostBelowY = 600.0f;
  // The slowest fall in pixels per second: a minute from the top of the
  // field to its bottom.
  static constexpr float kMinDropSpeed = 10.0f;
  // The fall speed of a "Drop Speed" that is not above 0 or no number.
  static constexpr float kDefaultDropSpeed = 100.0f;

  CPowerUpBase() = default;

  // ---- Falling ----
  // Keeps the sprite (not owned), attaches this behaviour to it, sets the
  // falling velocity (GetFallSpeed) and damping 1 and adds a layer playing
  // "Primary Sequence".
  virtual void StartFalling(CLayeredSprite* sprite);
  // The speed the power-up falls at, pixels per second: "Drop Speed" held
  // to the rule of the model.
  float GetFallSpeed() const;
  // Layer 0 advances one tick, looping; below y 600 the sprite is flagged
  // dead. The rest of the chain does not run.
  void Update(CSprite* sprite, int32_t reserved) override;
  // Nothing: the sprite's own state covers a falling power-up.
  void CheckDeterminism() override;

  // ---- Collection (the playfield's overlap passes) ----
  // The playfield's ship caught the power-up: the tutorial page (not in a
  // non-scoring round), ApplyEffect for the ship on that playfield (not
  // silent), the sprite flagged dead.
  void OnCollectedByShip(CPlayfield& playfield, CSprite* ship) override;
  // A ball touched the falling power-up (the ball's behaviour; may be
  // null). Nothing here.
  void OnHitByBall(CPlayfield& playfield, CBallAI* ball) override;
  // The common part with "Activation Sound", then the effect of the class.
  virtual void ApplyEffect(const PowerUpApplyContext& context);

  // ---- Icon and karma ----
  // The frame of "Primary Sequence" that the millisecond clock shows,
  // blitted at (x, y) with the sequence's blit type; nothing without one.
  virtual void DrawIcon(int32_t x, int32_t y, CFrameInterface& target);
  // The "Karma Type" row index.
  virtual int32_t GetKarmaType() const { return m_KarmaType; }

  // ---- Shared steps of the effects ----
  // The common part (see the model); nothing at all when silent.
  void ApplyCommon(const PowerUpApplyContext& context, EPowerUpSound sound);
  // Whether the round of the context's playfield is won, when the effects
  // that end with the round are skipped (false without a playfield).
  static bool IsRoundWon(const PowerUpApplyContext& context);

  CSprite* GetSprite() const { return m_Sprite; }

  // ---- Saved properties ----
  CStringPair m_Name;                   // "Name"
  CStringPair m_Description;            // "Description"
  uint8_t m_IsALevelBreaker = 0;        // "Is A Level Breaker"
  CString m_ForceFeedbackEffectName;    // "Force Feedback Effect Name"
  int32_t m_PrimarySequence = 0;        // "Primary Sequence": "Sequences" index
  int32_t m_ActivationSound = 0;        // "Activation Sound": sound list index
  uint8_t m_CallInHud = 1;              // "Call a Power-up in HUD"
  int32_t m_Tutorial = 0;               // "Tutorial": tutorial catalog index
  int32_t m_KarmaType = kNeutralKarma;  // "Karma Type": karma row
  int32_t m_CollectionScore = 100;      // "Collection Score"
  float m_DropSpeed = kDefaultDropSpeed;  // "Drop Speed": pixels per second
  int32_t m_OccurrenceWeighting = 10;   // "Occurrence Frequency Weighting"

 protected:
  CSprite* m_Sprite = nullptr;  // the sprite it falls on; not owned
};

// ---- Lists ----
// The karma list: a fixed table of three rows.
CStaticTableArray& GetPowerUpKarmaList();

// The list registered in the registry of lists under the name (case
// ignored), first entry first; an empty list while none is.
CVirtualArray& FindRegisteredList(const char* listName);

// An item reference into the list registered under a name, looked up on
// every use: for catalogs that the game shell above owns ("Tutorial").
class CRegisteredListReferenceProperty : public CItemReferencePropertyBase {
 public:
  CRegisteredListReferenceProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, const char* listName,
                                   int32_t editorMode)
      : CItemReferencePropertyBase(path, fieldOffset, fieldSize, editorMode), m_ListName(listName) {}
  CProperty* Clone() const override { return new CRegisteredListReferenceProperty(*this); }
  CVirtualArray& GetList(const void*) const override { return FindRegisteredList(m_ListName); }

 private:
  const char* m_ListName;  // static text
};
