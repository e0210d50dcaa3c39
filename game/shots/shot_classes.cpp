/*
 * Registers the class records of the shots; the abstract bases CShotAI and CShotBasic each stand
 * before the classes derived from them.
 */
#include "game/shots/shot_ai.h"
#include "game/shots/gun_shots.h"
#include "game/shots/shot_ball_laser.h"
#include "game/shots/shot_basic.h"
#include "game/shots/stinger_missile.h"
#include "objects/classes/class_registry.h"

void RegisterShotClasses() {
  RegisterClassInfo(&CShotAI::SGetClassInfo);
  RegisterClassInfo(&CShotBallLaser::SGetClassInfo);
  RegisterClassInfo(&CShotBasic::SGetClassInfo);
  RegisterClassInfo(&CShotGunLaser::SGetClassInfo);
  RegisterClassInfo(&CShotBigGunMissile::SGetClassInfo);
  RegisterClassInfo(&CShotGunBallSplitter::SGetClassInfo);
  RegisterClassInfo(&CShotStingerMissile::SGetClassInfo);
}
