/*
 * Enters the brick scripting classes in the class registry by passing on their SGetClassInfo
 * functions; the actions, the movers and the self-changing plug-ins with the triggers come in
 * through registration functions of their own.
 */
#include "bricks/plugins/script_plug_in_classes.h"

#include "bricks/actions/action.h"
#include "bricks/moving/brick_plug_in_movement.h"
#include "bricks/plugins/brick_plug_in_sequence.h"
#include "bricks/plugins/brick_plug_in_waits.h"
#include "bricks/plugins/triggers/brick_plug_in_self.h"
#include "objects/classes/class_registry.h"

void RegisterScriptPlugInClasses() {
  RegisterActionClasses();
  RegisterClassInfo(&CBrickPlugInSequence::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInWaitXSeconds::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInWaitForBrickToBeDestroyed::SGetClassInfo);
  RegisterClassInfo(&CAdvanceToNextItemInSequence::SGetClassInfo);
  RegisterMovementPlugInClasses();
  RegisterSelfAndTriggerPlugInClasses();
}
