/*
 * Hands the class records of the ball plug-ins to the class registry, base classes ahead of the
 * classes derived from them, and then installs the starfish hand-out as the ship's giver. A new
 * plug-in class needs its own line here: balls receive clones, and a class that cannot be created
 * by name cannot be cloned.
 */
#include "game/ball/ball_plug_in.h"
#include "game/ball_plugins/elements/ball_laser.h"
#include "game/ball_plugins/elements/element_plug_ins.h"
#include "game/ball_plugins/extras/bomb_ball.h"
#include "game/ball_plugins/extras/converter_ball.h"
#include "game/ball_plugins/extras/laser_sight.h"
#include "game/ball_plugins/extras/starfish_ball.h"
#include "game/ship/ship_links.h"
#include "objects/classes/class_registry.h"

void RegisterBallPlugInClasses() {
  RegisterClassInfo(&CBallPlugIn::SGetClassInfo);
  RegisterClassInfo(&CBallPlugInType1::SGetClassInfo);
  RegisterClassInfo(&CBallPlugInFireBall::SGetClassInfo);
  RegisterClassInfo(&CBallPlugInRailBall::SGetClassInfo);
  RegisterClassInfo(&CBallPlugInAcidBall::SGetClassInfo);
  RegisterClassInfo(&CBallPlugInBallLaser::SGetClassInfo);
  RegisterClassInfo(&CBallConverterBall::SGetClassInfo);
  RegisterClassInfo(&CBallPlugInBombBall::SGetClassInfo);
  RegisterClassInfo(&CPowerUpLaserSight::SGetClassInfo);
  RegisterClassInfo(&CBallPlugInStarFish::SGetClassInfo);
  // The ship hands its pending starfish to balls through the starfish
  // plug-in's hand-out.
  SetStarfishGiver(&GiveStarfishToAnyBall);
}
