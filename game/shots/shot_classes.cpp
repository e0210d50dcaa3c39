#include "game/shots/shot_ai.h"
#include "game/shots/shot_ball_laser.h"
#include "objects/classes/class_registry.h"

void RegisterShotClasses() {
  RegisterClassInfo(&CShotAI::SGetClassInfo);
  RegisterClassInfo(&CShotBallLaser::SGetClassInfo);
}
