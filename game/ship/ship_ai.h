// CShipAI: the behaviour of the player's ship. It places the ship along the
// bottom of the field from player 1's mouse or joystick, leans the body,
// fires the thrusters, lags and dips the shield (the paddle), holds and
// launches a ball, catches balls electrically while the catch is on, fires
// the accessory or detonates bomb balls, draws the charger the ship carries
// and hands out pending starfish.
//
// Model
// - The ship is a CLayeredSprite in the playfield's ship list; the
//   constructor adds its layers (the sprite should have none yet):
//     0 the ship art (a "Sequences" index), its position 1 - lean;
//     1 the shield of the size step, its offset the shield's lag and dip;
//     2 "Player Parts/Thrust Left", offset (3, 12), shown moving right;
//     3 "Player Parts/Thrust Right", offset (-3, 12), shown moving left;
//     4, 5 "RS Small Guns Recoil Left", 6 "RS Small Guns": the accessory's
//       guns.
//   Layers 2 to 6 start hidden and without collision. A sequence the
//   catalog lacks leaves its layer empty.
// - Steering: b = mouse x / screen width (a joystick that is present: its
//   stick x from -1..1 brought to 0..1, dead zones set to 0); mirrored
//   (1 - b) while the reversed-controls flag is set; the ship's x is
//   round(b x 567) + 35, so it stays within 35..602. Without a controller
//   the ship sways slowly (the preview outside a game).
// - Shield sizes by size step 0..4: "RS Small Shield", "RS Small Shield 2",
//   "RS Normal Shield", "RS Long Shield", "RS Biggest Shield"; the electric
//   half-spread 13, 20, 16, 21, 33 pixels; its emitters 16 pixels above
//   the shield's position.
// - The ship plays on the playfield it was made for: its ball list (the
//   held ball, bomb balls, the catch field's arcs), its effect list (the
//   thrusters' sparks) and its resume hold, during which the fire button
//   does nothing. A ship made for no playfield (a preview) has none of
//   these.
// - The held ball rides on the shield at the held offset. The ship forgets
//   a held ball that has left the playfield's ball list (deleted there), so
//   it never touches a deleted sprite.
// - Randomness: the held ball's jitter comes from the game's generator
//   (RandomGeneratorB); the arcs from the effects generator (lightning.h).
// - The ship x of the previous layer update (for the thrusters' particle
//   spread) is kept per ship, so a new game's ship starts without a jump;
//   so is the sway phase of a ship without a controller, which starts at 0.
// - Sounds: "Thrust.wav" (recorded, PlayGameSoundByName) when a thruster
//   lights; "Electric/Catch.wav" from the sound list on a catch; two owned
//   looping copies, "Electric/Can Catch.wav" and "Electric/Hold.wav", for
//   the catch field, handed back to the sound list on destruction.
// - The class record "CShipAI" (version 1.0, base CSpriteAI, abstract, no
//   saved properties) is registered with the ship classes.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/math/vector2.h"
#include "game/ball/ball_links.h"
#include "game/sprites/behaviours/sprite_ai.h"

class CLayeredSprite;
class CPlayerController;
class CPlayfield;
class CShipAccessory;
class CSound;
class CSprite;
struct SpriteLayer;

class CShipAI : public CSpriteAI, public CBallShipLink {
  DECLARE_CLASS_INFO(CShipAI)
 public:
  // ---- Layers and limits ----
  static constexpr uint32_t kBodyLayer = 0;
  static constexpr uint32_t kShieldLayer = 1;
  static constexpr uint32_t kLeftThrusterLayer = 2;
  static constexpr uint32_t kRightThrusterLayer = 3;
  static constexpr uint32_t kLeftGunLayer = 4;
  static constexpr uint32_t kRightGunLayer = 5;
  static constexpr uint32_t kTopGunLayer = 6;
  static constexpr uint32_t kLayerCount = 7;

  static constexpr int32_t kMinSizeStep = 0;
  static constexpr int32_t kNormalSizeStep = 2;
  static constexpr int32_t kMaxSizeStep = 4;
  // The ship's x for steering 0 and the span up to steering 1.
  static constexpr float kLeftmostX = 35.0f;
  static constexpr float kSteeringSpan = 567.0f;
  // Lean change per tick while moving, and its return toward 0.5.
  static constexpr float kLeanPerTick = 3.5f / 60.0f;
  static constexpr float kLeanReturnPerTick = 1.0f / 120.0f;
  // The shield's dip per ball hit (small, normal) and its limit.
  static constexpr float kSmallBallDip = 1.5f;
  static constexpr float kBallDip = 3.5f;
  static constexpr float kMaxDip = 10.0f;
  // The held ball's default place from the shield's position.
  static constexpr Vector2F kDefaultHeldOffset{20.0f, -23.0f};
  // The emitters' height from the shield's position.
  static constexpr float kElectricHeight = -16.0f;
  // Balls nearer than this (squared distance) draw the catch field's arcs.
  static constexpr float kCatchFieldRangeSquared = 8100.0f;

  // ---- Construction ----
  // Attaches itself to the ship and adds its layers (see the model): no
  // pending starfish, no previous x, size step 2, no bomb charger, no held
  // ball, no accessory, not reversed; the sprite's frozen flag cleared;
  // the two looping sounds copied. Lean and catch are set by Reset.
  // controller: not owned; null gives the sway of a ship outside a game.
  // playfield: the playfield the ship plays on (not owned; its ball list,
  // effect list and resume hold); null for a ship that plays on none.
  CShipAI(CLayeredSprite* ship, CPlayerController* controller, int32_t shipArt, CPlayfield* playfield);
  // Deletes the accessory and hands the sound copies back.
  ~CShipAI() override;

  // ---- Ticks ----
  // Only while the ship is visible: steering, thrusters, lean, the held
  // ball, fire; the layers; a pending starfish; the accessory's update
  // with 1 - lean; then the next behaviour of the chain.
  void Update(CSprite* sprite, int32_t reserved) override;
  // The catch field, the charger and the two shield arcs.
  void DrawAfter(CSprite* sprite, CFrameInterface& target) override;
  void CheckDeterminism() override;

  // ---- Resets and power-ups ----
  // Unless keepBall: no held ball, no previous x, no dip, lean 0.5, no
  // bomb charger. Always: catch off, size step 2, accessory removed.
  void Reset(CSprite* ship, bool keepBall);
  // The size step + 1 up to 4 / - 1 down to 0; the new size step.
  int32_t ExpandShield();
  int32_t ShrinkShield();
  int32_t GetSizeStep() const { return m_SizeStep; }
  // Turns the catch on; whether it was on already.
  bool EnableCatch();
  // The "PowerUp" catalog index of the bomb-ball power-up whose charger
  // the ship carries; -1 for none.
  void SetBombCharger(int32_t powerUpIndex) { m_BombCharger = powerUpIndex; }
  // The old accessory (when there is one) is deleted and the gun layers
  // hidden; then the new one (owned from then on; may be null) is stored.
  // Attaching it to the ship is the caller's step.
  void SetAccessory(CShipAccessory* accessory);
  CShipAccessory* GetAccessory() const { return m_Accessory; }
  // Layer 0 shows the ship art of this "Sequences" index.
  void SetShipArt(int32_t shipArt);

  // ---- Balls ----
  // The playfield's ball-touches-ship test asks this first. A bomb charger
  // recharges the ball. With the catch on, no ball held, Shoot neither
  // down nor raw-down in the controller's last update, and the ball (a
  // CBallAI) bounced and not free: the ball is caught where it is, the
  // can-catch sound stops, "Electric/Catch.wav" plays; true. Else false.
  bool TryCatch(CSprite* ship, CSprite* ball);
  // Holds the ball: velocity 0, the held spin, the held offset (20, -23)
  // with defaultOffset, else where the ball is from the shield's position;
  // then lifted pixel by pixel while it overlaps the ship.
  void Catch(CSprite* ship, CSprite* ball, bool defaultOffset);
  // Launches a held ball from the ship (its has-bounced flag cleared).
  void ReleaseBall(CSprite* ship);
  // A ball bounced off the paddle: the shield dips 1.5 (small ball) or 3.5
  // pixels more, at most 10.
  void OnBallHit(CSprite& ship, CSprite& ball) override;
  CSprite* GetHeldBall() const { return m_HeldBall; }
  Vector2F GetHeldOffset() const { return m_HeldOffset; }

  // ---- Starfish ----
  void AddPendingStarfish() { ++m_PendingStarfish; }
  void ClearPendingStarfish() { m_PendingStarfish = 0; }
  uint32_t GetPendingStarfish() const { return m_PendingStarfish; }

  // ---- Geometry ----
  // The ship's x plus the shield layer's x offset.
  float GetCentreX(CSprite* ship) const;
  // The shield's float offset (lag, dip); (0, 0) without the layer.
  Vector2F GetShieldOffset() const;
  // The electric half-spread of a size step (clamped to 0..4).
  static float GetElectricHalfSpread(int32_t sizeStep);
  // The shield sequence name of a size step (clamped to 0..4).
  static const char* GetShieldSequenceName(int32_t sizeStep);

  // ---- State ----
  float GetLean() const { return m_Lean; }
  bool IsCatchOn() const { return m_Catch; }
  int32_t GetBombCharger() const { return m_BombCharger; }
  CLayeredSprite* GetShip() const { return m_Ship; }
  CPlayerController* GetController() const { return m_Controller; }

  // Steering mirrors while set; the game shell's typed codes toggle it.
  uint8_t m_ReversedControls = 0;

 private:
  SpriteLayer* Layer(uint32_t index) const;
  // Steering, thrusters, held ball and fire (with a controller).
  void Steer();
  void UpdateLayers();
  // A thruster's particle burst for this tick.
  void EmitThrust(Vector2F position, float halfWidth, float angle, float countFactor);
  // Bomb plug-ins told to detonate; whether any did.
  bool DetonateBombs();
  // Forgets the held ball when it left the ball list.
  void CheckHeldBall();
  // Places the held ball at the ship, shield offset and held offset.
  void PlaceHeldBall(CSprite& ship);
  void DrawCatchField(CFrameInterface& target);
  void DrawCharger(CFrameInterface& target);

  CLayeredSprite* m_Ship;           // not owned
  CPlayfield* m_Playfield;          // not owned; may be null
  CPlayerController* m_Controller;  // not owned; may be null
  float m_LastX = -1.0f;            // -1: none yet
  float m_SwayPhase = 0.0f;         // 0..1 of the sway without a controller
  int32_t m_SizeStep = kNormalSizeStep;
  float m_Lean = 0.5f;
  bool m_Catch = false;
  int32_t m_BombCharger = -1;
  CSprite* m_HeldBall = nullptr;  // not owned
  Vector2F m_HeldOffset{0.0f, 0.0f};
  CShipAccessory* m_Accessory = nullptr;  // owned
  uint32_t m_PendingStarfish = 0;
  // The ship x of the previous layer update; set on the first one.
  float m_LayerX = 0.0f;
  bool m_HasLayerX = false;
  std::unique_ptr<CSound> m_CanCatchSound;
  std::unique_ptr<CSound> m_HoldSound;
  int32_t m_CanCatchSoundIndex = -1;  // sound list entries of the copies
  int32_t m_HoldSoundIndex = -1;
};

// The behaviour of the first sprite of the playfield's ship list; null
// without a playfield, a ship or a CShipAI at the head of its chain.
CShipAI* GetShipAI();

// Registers "CShipAI", "CShipAccessory" and the lightning record's handler.
// Safe to call more than once.
void RegisterShipClasses();
