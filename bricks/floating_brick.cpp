/*
 * Describes a brick placement record to the property system, which loads, saves and edits it by
 * these entries; the class has no behaviour of its own. The order of the calls is the order of the
 * properties.
 */
#include "bricks/floating_brick.h"

#include "bricks/brick_catalogs.h"
#include "game/game_catalogs.h"
#include "objects/properties/editing/converters.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

IMPLEMENT_CLASS_INFO(CFloatingBrick, CObject, 1.0f)
void CFloatingBrick::DeclareProperties(CClassInfo& info) {
  using Brick = CFloatingBrick;
  info.AddProperty(new CFloatProperty("Position X", PROPERTY_FIELD(Brick, m_PositionX), EDIT_EDITABLE, 0.0f));
  info.AddProperty(new CFloatProperty("Position Y", PROPERTY_FIELD(Brick, m_PositionY), EDIT_EDITABLE, 0.0f));

  // Everything but the position is left out of files while it holds its
  // default, so an old record saves back as it was read.
  auto add = [&info](CProperty* property) {
    property->SetOmitDefault(true);
    info.AddProperty(property);
  };
  add(new CItemReferenceProperty("Force Power-up", PROPERTY_FIELD(Brick, m_ForcePowerUp), GetPowerUpList,
                                 EDIT_EDITABLE));
  // The default of 20 matches the member's initializer. The two must stay equal, because a speed
  // at its default is not written and a new record has to supply the same value.
  add(new CFloatProperty("Movement/Speed", PROPERTY_FIELD(Brick, m_Speed), EDIT_EDITABLE, 20.0f, nullptr, 0.0f,
                         999999.0f));
  add(new CFloatProperty("Movement/Range 1", PROPERTY_FIELD(Brick, m_Range1), EDIT_EDITABLE, 0.0f));
  add(new CFloatProperty("Movement/Range 2", PROPERTY_FIELD(Brick, m_Range2), EDIT_EDITABLE, 0.0f));
  auto* direction =
      new CFloatProperty("Movement/Direction", "Deg", PROPERTY_FIELD(Brick, m_Direction), EDIT_EDITABLE, 0.0f);
  // The member holds radians while the editor shows degrees: 90 in the editor is about 1.5708
  // here.
  direction->SetConverter(DegreesConverter());
  add(direction);
  // A flag kept in a byte; as its default is 1, a record without this entry means that the brick
  // may pass through others.
  add(new CByteProperty("Movement/Can Move Through Other Bricks", PROPERTY_FIELD(Brick, m_CanMoveThroughOtherBricks),
                        EDIT_EDITABLE, 1));
  add(new CNamedIntProperty("Palette Index", PROPERTY_FIELD(Brick, m_PaletteIndex), EDIT_EDITABLE, 0));
  add(new CItemReferenceProperty("Changing/Brick To Change From", PROPERTY_FIELD(Brick, m_BrickToChangeFrom),
                                 GetBrickInfoList, EDIT_EDITABLE));
  add(new CItemReferenceProperty("Changing/Brick To Change To", PROPERTY_FIELD(Brick, m_BrickToChangeTo),
                                 GetBrickInfoList, EDIT_EDITABLE));
  add(new CItemReferenceProperty("Changing/Brick To Look Like", PROPERTY_FIELD(Brick, m_BrickToLookLike),
                                 GetBrickInfoList, EDIT_EDITABLE));
}
