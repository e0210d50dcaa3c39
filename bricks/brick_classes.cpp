/*
 * Enters the brick classes in the class registry in one pass: the two base records first, then
 * plug-ins, pairs of style sheet and brick, and finally the older brick record, layouts, round
 * sets and layers. Script plug-ins and special bricks come in through functions of their own. The
 * pass ends by putting the draw-stream handler in place.
 */
#include "bricks/brick_classes.h"

#include "bricks/area/brick_change_area.h"
#include "bricks/area/brick_exploder.h"
#include "bricks/area/brick_on_off.h"
#include "bricks/base/brick_base.h"
#include "bricks/brick_catalogs.h"
#include "bricks/simple/brick_coin.h"
#include "bricks/factories/brick_ball_factory.h"
#include "bricks/factories/brick_factory.h"
#include "bricks/floating_brick.h"
#include "bricks/layers/brick_layer.h"
#include "bricks/layers/brick_layer_arms.h"
#include "bricks/moving/brick_magnetic.h"
#include "bricks/moving/brick_nudge.h"
#include "bricks/moving/brick_rail.h"
#include "bricks/moving/brick_shredder.h"
#include "bricks/moving/brick_path_polygon.h"
#include "bricks/plugins/brick_plug_acid.h"
#include "bricks/plugins/script_plug_in_classes.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "bricks/simple/brick_ball_deflector.h"
#include "bricks/simple/brick_n_hit_side.h"
#include "bricks/simple/brick_nearly_indestructible.h"
#include "bricks/simple/brick_normal.h"
#include "bricks/special/special_brick_classes.h"
#include "bricks/simple/brick_speed_change.h"
#include "bricks/factories/brick_split_n.h"
#include "app/sound/sound_list.h"
#include "game/collision/polygon2d_property.h"
#include "foundation/files/file_flags.h"
#include "game/game_catalogs.h"
#include "game/shots/stinger_missile.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_registry.h"

// A new brick type needs its style sheet and its brick entered here. Converting older records is a
// separate matter: that uses the class table in brick_info.cpp, and registering a sheet here does
// not add it there.
void RegisterBricksClasses() {
  RegisterClassInfo(&CBrickStyleSheet::SGetClassInfo);
  // The base brick's record is completed before the brick classes further down are registered.
  // Class records hold their own copies of inherited descriptors, so a property added to the base
  // later could be missing from records already built.
  RegisterClassInfo(&CBrickBase::SGetClassInfo);
  // Every brick keeps count of the homing missiles chasing it.
  AddTargetedByCountProperty(CBrickBase::SGetClassInfo());
  RegisterClassInfo(&CBrickPlugIn::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInProxy::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInSimultaneous::SGetClassInfo);
  RegisterScriptPlugInClasses();
  RegisterClassInfo(&CBrickPlugAcid::SGetClassInfo);
  // From here to the path polygon, a style sheet is entered ahead of the brick class that shares
  // its name.
  RegisterClassInfo(&CBrickStyleSheetBasicDestructible::SGetClassInfo);
  RegisterClassInfo(&CBrickBasicDestructible::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetNormal::SGetClassInfo);
  // Normal and optional are interleaved: both sheets first, then both bricks.
  RegisterClassInfo(&CBrickStyleSheetOptional::SGetClassInfo);
  RegisterClassInfo(&CBrickNormal::SGetClassInfo);
  RegisterClassInfo(&CBrickOptional::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetNearlyIndestructible::SGetClassInfo);
  RegisterClassInfo(&CBrickNearlyIndestructible::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetNHitSide::SGetClassInfo);
  RegisterClassInfo(&CBrickNHitSide::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetBallDeflector::SGetClassInfo);
  RegisterClassInfo(&CBrickBallDeflector::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetCoin::SGetClassInfo);
  RegisterClassInfo(&CBrickCoin::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetNudge::SGetClassInfo);
  RegisterClassInfo(&CBrickNudge::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetMagnetic::SGetClassInfo);
  RegisterClassInfo(&CBrickMagnetic::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetRail::SGetClassInfo);
  RegisterClassInfo(&CBrickRail::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetShredder::SGetClassInfo);
  RegisterClassInfo(&CBrickShredder::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetSpeedChange::SGetClassInfo);
  RegisterClassInfo(&CBrickSpeedChange::SGetClassInfo);
  // The child brick has no style sheet of its own in this list; it stands before the split pair.
  RegisterClassInfo(&CBrickSplitNChild::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetSplitN::SGetClassInfo);
  RegisterClassInfo(&CBrickSplitN::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetFactory::SGetClassInfo);
  RegisterClassInfo(&CBrickFactory::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetFactoryShutdown::SGetClassInfo);
  RegisterClassInfo(&CBrickFactoryShutdown::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetBallFactory::SGetClassInfo);
  RegisterClassInfo(&CBrickBallFactory::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetFloatingBall::SGetClassInfo);
  RegisterClassInfo(&CBrickFloatingBall::SGetClassInfo);
  // The order here has no say in which sheet converts an older record. Concussion follows the
  // exploder directly here, yet it is the last one tried in the conversion table.
  RegisterClassInfo(&CBrickStyleSheetExploder::SGetClassInfo);
  RegisterClassInfo(&CBrickExploder::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetConcussion::SGetClassInfo);
  RegisterClassInfo(&CBrickConcussion::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetOnOff::SGetClassInfo);
  RegisterClassInfo(&CBrickOnOff::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetChangeArea::SGetClassInfo);
  RegisterClassInfo(&CBrickChangeArea::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetPathPolygon::SGetClassInfo);
  RegisterClassInfo(&CBrickPathPolygon::SGetClassInfo);
  // The power-up and trapped-ball sheets, which the conversion table also names, are not in this
  // list; the classes of special/ are entered by this call.
  RegisterSpecialBrickClasses();
  RegisterClassInfo(&CBrickInfo::SGetClassInfo);
  RegisterClassInfo(&CFloatingBrick::SGetClassInfo);
  RegisterClassInfo(&CBrickLayout::SGetClassInfo);
  // The player's own sets are CRoundSetUserMade objects, so the plain round-set record alone would
  // not cover the round-set catalog.
  RegisterClassInfo(&CRoundSet::SGetClassInfo);
  RegisterClassInfo(&CRoundSetSeparateFiles::SGetClassInfo);
  RegisterClassInfo(&CRoundSetUserMade::SGetClassInfo);
  RegisterClassInfo(&CBrickLayer::SGetClassInfo);
  RegisterClassInfo(&CBrickLayerKelvorPloter::SGetClassInfo);
  RegisterClassInfo(&CBrickLayerArm::SGetClassInfo);
  RegisterClassInfo(&CBrickLayerArms::SGetClassInfo);
  // The returned handler is dropped because the call is made for its effect; removing it as an
  // idle statement would leave the handler out of this registration.
  GetApplyBackgroundThemeStreamHandler();
}
