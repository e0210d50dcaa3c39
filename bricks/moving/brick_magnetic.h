// CBrickMagnetic and CBrickStyleSheetMagnetic: a destructible brick that a
// hit switches on and off. A magnet switched on while another is on pairs
// with it: magnets of one group rush together, magnets of different groups
// fly apart, and either way they destroy every brick in their path; two
// magnets that meet destroy each other.
//
// Model
// - The style sheet adds, in this order: "Activated Sequence", "Activated
//   Sound", "Start Attracting Sound", "Attracting Sequence", "Start
//   Repelling Sound", "Repelling Sequence", "Particles/Moving Particle
//   Gen", "Deactivated Sound" (catalog indexes, 0 = none) and "Magnetic
//   Group Name" (text; compared ignoring letter case).
// - The brick adds "Move Speed" (pixels per second, default 840) and
//   "Activated" (byte: switched on at round start).
// - States: 0 off, 1 on and waiting, 2 attracting, 3 repelling. A hit turns
//   0 into 1 (or pairs, see below) and 1 into 0; hits on a moving magnet do
//   nothing, and no hit destroys a magnet.
// - Pairing: a magnet switched on by a hit takes the first other live
//   magnet of the brick list that is on and waiting. Same group: both
//   attract, starting at 0.15 x speed towards each other and 10 % faster
//   every tick; different groups: both repel at the full speed. The
//   direction is the line between the centres at the moment of pairing.
// - A moving magnet moves as a hard push, destroys every brick it runs
//   into and is not taken by delayed destruction; it ends only when it is
//   destroyed (meeting another magnet, a deflector, the playfield's edge).
// - A magnet on and waiting while no other magnet is left destroys itself,
//   so it never holds the round open alone.
// - Movement plug-ins wait while a magnet moves. No brick info converts to
//   this style.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"

class CBrickStyleSheetMagnetic : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetMagnetic)
 public:
  int32_t m_ActivatedSequence = 0;     // "Activated Sequence"
  int32_t m_ActivatedSound = 0;        // "Activated Sound"
  int32_t m_StartAttractingSound = 0;  // "Start Attracting Sound"
  int32_t m_AttractingSequence = 0;    // "Attracting Sequence"
  int32_t m_StartRepellingSound = 0;   // "Start Repelling Sound"
  int32_t m_RepellingSequence = 0;     // "Repelling Sequence"
  int32_t m_MovingParticleGen = 0;     // "Particles/Moving Particle Gen"
  int32_t m_DeactivatedSound = 0;      // "Deactivated Sound"
  CString m_MagneticGroupName;         // "Magnetic Group Name"

  CClassInfo* GetBrickClass() const override;
};

class CBrickMagnetic : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickMagnetic)
 public:
  enum : int32_t { kOff = 0, kWaiting = 1, kAttracting = 2, kRepelling = 3 };
  // The share of the speed an attraction starts with, and its growth per
  // tick.
  static constexpr float kAttractStart = 0.15f;
  static constexpr float kAttractGrowth = 1.1f;

  CString GetTypeDisplayName() override;  // "Magnetic Brick"
  bool CountsForCompletion() override { return true; }
  // Not while moving.
  bool CanBeMovedByPlugIns() override;
  CClassInfo* GetStyleSheetClass() override;
  // The destructible appearance; off, or on with "Activated Sequence" when
  // "Activated" is set.
  void InitAppearance() override;
  // The move of a moving magnet, the looping image, and the lone magnet's
  // self-destruction.
  void Animate() override;
  // Switches on (pairing when a partner waits) or off; 1. A moving magnet
  // answers 0.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // A magnet running into this one destroys both.
  void OnPushed(CBrickBase* mover, Vector2F motion, bool hard) override;
  // A moving magnet destroys the brick; otherwise the base push.
  void Push(CBrickBase* other, Vector2F& result, bool hard) override;
  // A moving magnet stays.
  void OnDelayedDestroy() override;

  // Starts attracting (kAttracting) or repelling (kRepelling) relative to
  // the target point.
  void StartMoving(int32_t kind, Vector2F target);

  bool IsMoving() const { return m_MagnetState == kAttracting || m_MagnetState == kRepelling; }

  float m_MoveSpeed = 840.0f;  // "Move Speed", pixels per second
  uint8_t m_Activated = 0;     // "Activated"
  int32_t m_MagnetState = kOff;
  Vector2F m_Velocity{0.0f, 0.0f};  // pixels per tick

 private:
  CBrickStyleSheetMagnetic* GetMagneticStyleSheet() const;
  // Layer 0 plays the sequence (catalog index), keeping its position.
  void ShowSequence(int32_t sequenceIndex);
};
