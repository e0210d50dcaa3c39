// Pointers to be nulled: pointer variables elsewhere in the program that
// must become null when a given object dies.
//
// Model
// - Code that remembers an object it does not own (a brick factory and the
//   last brick it made) registers the address of its pointer variable with
//   that object. The object keeps the addresses in a CPointerToBeNulledArray
//   held as its "PointerToBeNulledArray" dynamic value (an object pointer
//   entered on CObject's record, hence on every class). The array is made on
//   the first registration.
// - When the object dies (or its dynamic values are reset), its table
//   deletes the array, whose destructor sets every registered variable to
//   null, the last registered first.
// - An address registered twice has two entries; unregistering removes the
//   first entry equal to it, so the variable is still nulled by the other.
// - A registered variable must stay valid (its owner alive) until it is
//   unregistered or the object dies.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "objects/classes/object.h"

class CObjectPointerProperty;

class CPointerToBeNulledArray : public CObject {
  DECLARE_CLASS_INFO(CPointerToBeNulledArray)
 public:
  CPointerToBeNulledArray() = default;
  // Sets every registered variable to null, the last registered first.
  ~CPointerToBeNulledArray() override;

  // `slot` is the address of a pointer variable.
  void Add(void* slot) { m_Slots.Add(slot); }
  // Removes the first entry equal to `slot`; false when there is none.
  bool Remove(const void* slot);
  uint32_t GetCount() const { return m_Slots.GetCount(); }
  void* GetSlot(uint32_t index) const { return index < m_Slots.GetCount() ? m_Slots[index] : nullptr; }

 private:
  CPointerArray m_Slots;
};

// The "PointerToBeNulledArray" dynamic property, built and entered on
// CObject's record on the first call.
CObjectPointerProperty* PointerToBeNulledProperty();

// Adds the address of a pointer variable to the object's list, making the
// list on first use.
void RegisterPointerToBeNulledSlot(CObject* object, void* slot);
// Removes the first entry equal to the address; nothing when the object has
// no list or no such entry.
void UnregisterPointerToBeNulledSlot(CObject* object, const void* slot);

// The typed forms: `*slot` becomes null when `object` dies.
template <class T>
void RegisterPointerToBeNulled(CObject* object, T** slot) {
  RegisterPointerToBeNulledSlot(object, static_cast<void*>(slot));
}
template <class T>
void UnregisterPointerToBeNulled(CObject* object, T** slot) {
  UnregisterPointerToBeNulledSlot(object, static_cast<const void*>(slot));
}
