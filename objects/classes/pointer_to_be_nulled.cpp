/*
 * Registering and unregistering reach an object's slot list through one shared dynamic property,
 * cached in the current objects context. Registering creates a missing list; unregistering only
 * searches an existing one. Destroying a list writes through the addresses still in it, so a
 * variable that goes away first must be unregistered.
 */
#include "objects/classes/pointer_to_be_nulled.h"

#include <cstring>

#include "objects/objects_context.h"
#include "objects/properties/object_pointer_property.h"

IMPLEMENT_CLASS_INFO(CPointerToBeNulledArray, CObject, 0.0f)

void CPointerToBeNulledArray::DeclareProperties(CClassInfo& info) {}

CPointerToBeNulledArray::~CPointerToBeNulledArray() {
  // The test compares before decrementing: three slots are visited as 2, 1, 0, and an empty list
  // never enters the loop.
  for (uint32_t i = m_Slots.GetCount(); i-- > 0;) {
    // The variable is a pointer of any type; a null pointer is all zero
    // bits on the platforms we build for.
    std::memset(m_Slots[i], 0, sizeof(void*));
  }
}

bool CPointerToBeNulledArray::Remove(const void* slot) {
  for (uint32_t i = 0; i < m_Slots.GetCount(); ++i) {
    if (m_Slots[i] != slot) continue;
    m_Slots.RemoveAt(i);
    return true;
  }
  return false;
}

CObjectPointerProperty* PointerToBeNulledProperty() {
  // A reference into the context, so the assignment below is what later calls find.
  CObjectPointerProperty*& known = CObjectsContext::Current().m_Classes.pointersToBeNulled;
  if (!known) {
    auto* property =
        new CObjectPointerProperty("PointerToBeNulledArray", 0, static_cast<int32_t>(sizeof(COwnedObjectBase)),
                                   CPointerToBeNulledArray::SGetClassInfo(), EDIT_EDITABLE);
    AddDynamicProperty(CObject::SGetClassInfo(), property, 0, nullptr);
    known = property;
  }
  return known;
}

void RegisterPointerToBeNulledSlot(CObject* object, void* slot) {
  CObjectPointerProperty* property = PointerToBeNulledProperty();
  auto* slots = static_cast<CPointerToBeNulledArray*>(property->GetDynamicValue(object));
  if (!slots) {
    slots = new CPointerToBeNulledArray;
    property->SetDynamicValue(object, slots);
  }
  slots->Add(slot);
}

// Uses the same getter, so this call may be the one that builds the property.
void UnregisterPointerToBeNulledSlot(CObject* object, const void* slot) {
  auto* slots = static_cast<CPointerToBeNulledArray*>(PointerToBeNulledProperty()->GetDynamicValue(object));
  if (slots) slots->Remove(slot);
}
