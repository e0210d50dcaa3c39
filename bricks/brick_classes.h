// Brick and round classes that the catalogs use, as far as they use them:
// round layouts and round sets (the older brick-info record is in
// brick_info.h); and the registration of every brick class. The style
// sheets and bricks themselves live in base/, destructible/ and simple/.
#pragma once

#include <cstdint>

#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_info.h"
#include "foundation/text/string.h"
#include "game/game_classes.h"
#include "graphics/graphics_classes.h"
#include "objects/properties/array_properties.h"
#include "objects/classes/object.h"
#include "objects/properties/text_properties.h"

// A round: the item class of "Rounds".
class CBrickLayout : public CObject {
  DECLARE_CLASS_INFO(CBrickLayout)
};

// The item class of "Round Sets". Abstract: files name one of the two
// subclasses below.
class CRoundSet : public CObject {
  DECLARE_CLASS_INFO(CRoundSet)
 public:
  CString m_DisplayName;  // "Display Name"
  CString m_Author;       // "Author"

  // "Display Name"; when empty, the file-name part of the entry name under
  // which the round-set catalog holds this object (empty when it holds it
  // nowhere). Every "Vantorel" becomes "Caskwel".
  CString& GetDisplayName(CString& out) const;
};

// A set whose rounds are separate round files.
class CRoundSetSeparateFiles : public CRoundSet {
  DECLARE_CLASS_INFO(CRoundSetSeparateFiles)
};

// A set the player made; it holds its rounds itself and is always stored as
// one compressed block.
class CRoundSetUserMade : public CRoundSet {
  DECLARE_CLASS_INFO(CRoundSetUserMade)
 public:
  uint32_t GetSaveFlags() const override;
};

// Registers the classes above and the brick base, style sheets and brick
// types, and installs the area blast the gameplay layer's bomb balls use
// (SetBrickAreaBlast). Safe to call more than once.
void RegisterBricksClasses();
