// The registry of named blit types: a name/value list whose position is the
// blit type's index, the number every saved "Blit Type" property holds.
// Blit types enter it in their fixed order when they are built; previews
// and frames turn a stored index back into a blit type through it.
#pragma once

#include "foundation/lists/name_value_list.h"

// Built on the first call, destroyed at exit.
CNameValueList& GetBlitTypeList();
