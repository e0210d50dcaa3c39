// The registration of the brick types of bricks/special/: the Power-Up
// brick, the Position Marker, the starfish plug-in and the Starfish Goal,
// the Switch, the Teleporter and the Trapped Ball, each with its style
// sheet. Called by RegisterBricksClasses (brick_classes.h); safe to call
// more than once.
//
// Threads: main thread only (start-up).
#pragma once

void RegisterSpecialBrickClasses();
