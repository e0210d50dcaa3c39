/*
 * Hands the class-info getters of the special bricks, their style sheets and the starfish plug-in
 * to the class registry.
 */
#include "bricks/special/special_brick_classes.h"

#include "bricks/special/brick_position_marker.h"
#include "bricks/special/brick_power_up.h"
#include "bricks/special/brick_starfish.h"
#include "bricks/special/brick_switch_teleporter.h"
#include "bricks/special/brick_trapped_ball.h"
#include "objects/classes/class_registry.h"

// Each getter is passed as a function pointer and not called here. Where a brick has a style
// sheet, the sheet's line stands directly before the brick's; a new special brick class needs its
// own lines in this list.
void RegisterSpecialBrickClasses() {
  RegisterClassInfo(&CBrickStyleSheetPowerup::SGetClassInfo);
  RegisterClassInfo(&CBrickPowerup::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetPositionMarker::SGetClassInfo);
  RegisterClassInfo(&CBrickPositionMarker::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInStarFish::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetStarfishGoal::SGetClassInfo);
  RegisterClassInfo(&CBrickStarfishGoal::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetSwitch::SGetClassInfo);
  RegisterClassInfo(&CBrickSwitch::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetTeleporter::SGetClassInfo);
  RegisterClassInfo(&CBrickTeleporter::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetTrappedBall::SGetClassInfo);
  RegisterClassInfo(&CBrickTrappedBall::SGetClassInfo);
}
