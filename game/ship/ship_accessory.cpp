/*
 * Defines the class record of the abstract accessory base, with an empty property list.
 */
#include "game/ship/ship_accessory.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CShipAccessory, CObject, 1.0f)
void CShipAccessory::DeclareProperties(CClassInfo&) {}
