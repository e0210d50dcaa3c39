/*
 * Gathers the registration of gameplay's classes and stream handlers into one explicit call,
 * directly for some classes and through a family's own function for others. Classes are handed
 * over as the address of their SGetClassInfo.
 */
#include "game/game_classes.h"

#include "bricks/scripts/script_position.h"
#include "game/ball/ball_ai.h"
#include "game/ball/ball_plug_in.h"
#include "game/creatures/sprite_ai_background.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/playfield/ball_count_down_options.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_ups.h"
#include "game/ship/gun_accessories.h"
#include "game/ship/ship_ai.h"
#include "game/shots/shot_ai.h"
#include "game/sprites/behaviours/hitter_of_bricks.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "objects/classes/class_registry.h"

void RegisterGameClasses() {
  RegisterClassInfo(&CSpriteAI::SGetClassInfo);
  RegisterClassInfo(&CHitterOfBricks::SGetClassInfo);
  RegisterClassInfo(&CBallAI::SGetClassInfo);
  RegisterBallPlugInClasses();
  RegisterShotClasses();
  RegisterPowerUpClasses();
  RegisterCreatureClasses();
  RegisterScriptClasses();
  RegisterClassInfo(&CParticleGeneratorInfo::SGetClassInfo);
  RegisterClassInfo(&CParticleType::SGetClassInfo);
  GetSpriteDrawStreamHandler();
  // Called for its side effect: the first call builds the static handler, which registers it, and
  // later calls return the same one. Without this, the handler would stay unregistered until
  // something else asked for it.
  GetPlaySoundStreamHandler();
  RegisterClassInfo(&CBallCountDownDisplayOptions::SGetClassInfo);
  RegisterPlayfieldStreamHandlers();
  RegisterEffectStreamHandlers();
  RegisterShipClasses();
  RegisterAccessoryClasses();
}
