// CBallPlugInBallLaser: the element plug-in that makes its ball fire laser
// shots (CShotBallLaser, game/shots/shot_ball_laser.h) at random moments
// into a cone of directions measured from the ball's direction of travel.
//
// Model
// - Saved after the eight element properties, in this order: "Laser Shot
//   Sequence" ("Sequences"), "Average Shot Delay" (1.0, 0.1..60,
//   "Seconds"), "Shot Sound" (sounds), "Shot Speed" (500, 1..6000,
//   "Pixels/Sec"), "Cone Center Off Ball Dir" (180, -360..360, "Degrees"),
//   "Shot Cone Range (+|-)" (135, 0..180, "Degrees").
// - OnAdded derives the per-tick values: fire chance 1 / (delay x 60),
//   speed / 60 pixels per tick, cone centre -/+ range in degrees. Each
//   Refresh (the same plug-in collected again) doubles the fire chance,
//   without a limit: a chance of 1 or more fires every tick.
// - Each tick, after the trail: nothing while the ball rests (|v| x 60 not
//   above 1) or without a playfield; otherwise one draw of the game's
//   generator in [0, 1) below the chance fires one shot: "Shot Sound", a
//   direction turned from the ball's by an angle drawn from the cone (a
//   positive angle turns clockwise on the screen), a new layered sprite at
//   the ball's position in the shot list, its one layer playing the shot
//   sequence at the position that shows the shot's direction.
// - Frames of the shot sequence run counter-clockwise from +x:
//   ShotLayerPosition.
// - Class record "CBallPlugInBallLaser" (version 0, creatable).
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"
#include "game/ball_plugins/elements/element_plug_ins.h"

class CBallPlugInBallLaser : public CBallPlugInType1 {
  DECLARE_CLASS_INFO(CBallPlugInBallLaser)
 public:
  CBallPlugInBallLaser() = default;

  // ---- CBallPlugIn ----
  // The derived per-tick values (see the model).
  void OnAdded() override;
  // The fire chance doubles.
  void Refresh() override;
  // The trail, then the firing rule.
  void Update() override;

  // ---- Shots ----
  // The layer position (0..1 over the shot sequence) that shows a shot
  // moving along the velocity: 1 - angle x 0.15918498, the angle of the
  // velocity in [0, 2 pi) with y down.
  static float ShotLayerPosition(Vector2F velocity);

  // ---- Saved fields ----
  int32_t m_ShotSequence = 0;   // "Laser Shot Sequence"
  int32_t m_ShotSound = 0;      // "Shot Sound"
  float m_AverageDelay = 1.0f;  // seconds
  float m_ShotSpeed = 500.0f;   // pixels per second
  float m_ConeCentre = 180.0f;  // degrees off the ball's direction
  float m_ConeRange = 135.0f;   // degrees either side

  // ---- Derived by OnAdded ----
  float m_FireChance = 0.0f;    // per tick
  float m_SpeedPerTick = 0.0f;  // pixels per tick
  float m_ConeMinimum = 0.0f;   // degrees
  float m_ConeMaximum = 0.0f;   // degrees
};
