/*
 * Turns the position a script holds into a playfield point through the virtual GetPosition, which
 * each kind answers its own way: from the brick passed in, from the stored point alone, or from a
 * brick looked up by reference. The property declarations tie the saved keys to the fields those
 * methods read. RegisterScriptClasses hands the class infos to the registry.
 */
#include "bricks/scripts/script_position.h"

#include "bricks/base/brick_base.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/point_properties.h"

// ---- CScriptPosition ----

IMPLEMENT_ABSTRACT_CLASS_INFO(CScriptPosition, CObject, 1.0f)
void CScriptPosition::DeclareProperties(CClassInfo&) {}

// Does nothing by default, so a caller can offset a position without asking its kind.
void CScriptPosition::Offset(float, float) {}

// ---- CScriptPositionPointRelativeToBrickStartingPosition ----

IMPLEMENT_CLASS_INFO(CScriptPositionPointRelativeToBrickStartingPosition, CScriptPosition, 1.0f)
void CScriptPositionPointRelativeToBrickStartingPosition::DeclareProperties(CClassInfo& info) {
  info.SetDisplayName("Relative Point");
  info.AddOldName("CScriptedPosition");
  info.AddProperty(new CFloatPointProperty(
      "Position", PROPERTY_FIELD(CScriptPositionPointRelativeToBrickStartingPosition, m_Position), EDIT_EDITABLE));
}

void CScriptPositionPointRelativeToBrickStartingPosition::Offset(float dx, float dy) {
  m_Position.x += dx;
  m_Position.y += dy;
}

Vector2F CScriptPositionPointRelativeToBrickStartingPosition::GetPosition(CBrickBase* brick) {
  if (!brick) return m_Position;
  // With the centre at (134, 123) and a position of (10, -5), the point is (144, 118).
  const Vector2F centre = brick->GetCenter();
  return Vector2F{centre.x + m_Position.x, centre.y + m_Position.y};
}

// ---- CScriptPositionAbsolutePoint ----

IMPLEMENT_CLASS_INFO(CScriptPositionAbsolutePoint, CScriptPosition, 1.0f)
void CScriptPositionAbsolutePoint::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CFloatPointProperty("Position", PROPERTY_FIELD(CScriptPositionAbsolutePoint, m_Position), EDIT_EDITABLE));
}

Vector2F CScriptPositionAbsolutePoint::GetPosition(CBrickBase*) { return m_Position; }

// ---- CScriptPositionNamedObject ----

IMPLEMENT_CLASS_INFO(CScriptPositionNamedObject, CScriptPosition, 1.0f)
void CScriptPositionNamedObject::DeclareProperties(CClassInfo& info) {
  // The odd spelling is the former name itself; tidying it would leave files that use it
  // unmatched.
  info.AddOldName("CScriptPositionNammedObject");
  info.AddProperty(new CEmbeddedObjectProperty("Position", PROPERTY_FIELD(CScriptPositionNamedObject, m_Target),
                                               CScriptReferenceToTarget::SGetClassInfo(), EDIT_EDITABLE));
}

Vector2F CScriptPositionNamedObject::GetPosition(CBrickBase*) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CBrickBase* target = playfield ? playfield->FindReferencedBrick(m_Target) : nullptr;
  // The stored point changes only when both the brick and its sprite are there; without a
  // playfield, brick or sprite the previous answer is repeated.
  if (target) {
    if (CSprite* sprite = target->GetSprite()) m_LastPosition = sprite->m_Position;
  }
  return m_LastPosition;
}

void CScriptPositionNamedObject::ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) {
  if (key.CompareNoCaseText("Position Name") == 0) {
    // Sets only the name within the embedded reference, and returns so that the base class does
    // not handle the key as well.
    m_Target.m_Name = value;
    return;
  }
  CObject::ReadCustomProperties(key, value, file);
}

// ---- Registration ----

void RegisterScriptClasses() {
  RegisterClassInfo(&CScriptReferenceToTarget::SGetClassInfo);
  RegisterClassInfo(&CScriptPosition::SGetClassInfo);
  RegisterClassInfo(&CScriptPositionPointRelativeToBrickStartingPosition::SGetClassInfo);
  RegisterClassInfo(&CScriptPositionAbsolutePoint::SGetClassInfo);
  RegisterClassInfo(&CScriptPositionNamedObject::SGetClassInfo);
}
