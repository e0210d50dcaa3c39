// The "General Objects" catalog: data objects of any class, one per
// "Object.txt" file below "Resources"; each file names its own class on its
// first line. The game's resource loader sets it up.
#pragma once

#include "objects/catalogs/catalog.h"
#include "objects/classes/object.h"

// Built on the first call, destroyed at exit.
CVirtualArrayOf<CObject>& GetObjectList();
