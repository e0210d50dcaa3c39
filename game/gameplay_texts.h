// Gameplay's localized texts: one table for game/ and bricks/.
//
// Model
// - Each text is a CLocalizedString with its English text and translator
//   note, registered with the translation table like every literal. The
//   table is a static array built before main, not a member of the
//   gameplay context: the translation file is read at start-up and
//   translates the literals registered then, and a context may be made
//   after that.
// - GameplayText names the texts; the English texts and notes are the keys
//   of the translation file and do not change.
//
// Threads: main thread only (texts are built by static initialisers and
// translated during start-up).
#pragma once

#include <cstdint>

class CLocalizedString;

enum class GameplayText : uint8_t {
  // glimmerbox_display.cpp
  kStartupMessage,
  // player_controller.cpp
  kNoJoystick,
  kWheelDown,
  kWheelUp,
  kMouseButton,
  // playfield/game_shell.cpp
  kScreenshotSaved,
  // playfield/playfield_game.cpp
  kPoints,
  kYouAreCheating,
  kPlayfieldRound,
  // playfield/playfield_round_flow.cpp
  kRoundComplete,
  kNoShipBonus,
  kBonusPoints,
  kGameOver,
  kOutOfBounds,
  kNotHighEnough,
  kCheated,
  kRanks,
  kPersonalBest,
  // powerups/power_up_base.cpp
  kPowerUp,
  // area/brick_change_area.cpp
  kChangeAreaName,
  // area/brick_exploder.cpp
  kExploderName,
  kConcussionName,
  // area/brick_on_off.cpp
  kOnOffName,
  // factories/brick_ball_factory.cpp
  kBallFactoryName,
  kFloatingBallName,
  // factories/brick_factory.cpp
  kFactoryName,
  kShutdownName,
  // factories/brick_split_n.cpp
  kSplitNName,
  // layers/brick_layer.cpp
  kBrickLayerRound,
  kBegin,
  // moving/brick_magnetic.cpp
  kMagneticName,
  // moving/brick_nudge.cpp
  kNudgeName,
  // moving/brick_path_polygon.cpp
  kPathPolygonName,
  // moving/brick_rail.cpp
  kRailName,
  // moving/brick_shredder.cpp
  kShredderName,
  // rounds/brick_layout.cpp
  kThumbnailUpdated,
  // rounds/round_set.cpp
  kSaveFailedCaption,
  kSaveFailedText,
  kSaveFailedBecauseText,
  // simple/brick_ball_deflector.cpp
  kBallDeflectorName,
  // simple/brick_coin.cpp
  kCoinName,
  // simple/brick_n_hit_side.cpp
  kNHitSideName,
  // simple/brick_nearly_indestructible.cpp
  kNearlyIndestructibleName,
  // simple/brick_normal.cpp
  kNormalName,
  kOptionalName,
  // simple/brick_speed_change.cpp
  kSpeedChangeName,
  // special/brick_position_marker.cpp
  kPositionMarkerName,
  // special/brick_power_up.cpp
  kPowerUpBrickName,
  // special/brick_starfish.cpp
  kGoalName,
  // special/brick_switch_teleporter.cpp
  kSwitchName,
  kTeleporterName,
  // special/brick_trapped_ball.cpp
  kTrappedBallName,
  kCount
};

// The text in its current (translated) form.
CLocalizedString& GetGameplayText(GameplayText id);
