/*
 * Keeps an ordered list of brick pointers whose owning flag decides whether a departing entry's
 * brick is deleted or merely released. Adding and removing go through the class's "Bricks" array
 * property, while lookups read the member array directly.
 */
#include "editor/level_editor/selected_bricks.h"

#include "bricks/base/brick_base.h"
#include "objects/classes/class_info.h"
#include "objects/properties/property.h"

IMPLEMENT_CLASS_INFO(CSelectedBricks, CObject, 1.0f)

namespace {

CArrayProperty* BricksProperty() {
  return static_cast<CArrayProperty*>(CSelectedBricks::SGetClassInfo()->FindProperty("Bricks"));
}

}  // namespace

void CSelectedBricks::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CArrayProperty(
      "Bricks", PROPERTY_ARRAY_FIELDS(CSelectedBricks, m_pSelectedBrickArray),
      PROPERTY_FIELD(CSelectedBricks, m_pSelectedBrickArray), "m_pSelectedBrickArray", false,
      new CObjectPointerProperty("Brick", 0, sizeof(COwnedObjectBase), CBrickBase::SGetClassInfo(), EDIT_EDITABLE),
      EDIT_EDITABLE));
}

CSelectedBricks::~CSelectedBricks() {
  // The array's own destructor deletes what its entries still hold.
  if (!m_OwnsBricks) Clear();
}

CBrickBase* CSelectedBricks::Get(uint32_t index) const {
  return index < GetCount() ? m_pSelectedBrickArray[index].Get() : nullptr;
}

// Compares addresses without reading the brick, so a pointer to a deleted brick can still be
// looked up; among duplicates the first place wins.
int32_t CSelectedBricks::IndexOf(const CBrickBase* brick) const {
  for (uint32_t i = 0; i < GetCount(); ++i)
    if (m_pSelectedBrickArray[i].Get() == brick) return static_cast<int32_t>(i);
  return -1;
}

// Duplicates are not filtered here; SelectBrick asks Contains first.
void CSelectedBricks::Append(CBrickBase* brick) {
  auto* slot = static_cast<COwnedObjectBase*>(BricksProperty()->Append(this));
  slot->Reset(brick);
}

void CSelectedBricks::RemoveAt(uint32_t index) {
  if (index >= GetCount()) return;
  if (m_OwnsBricks)
    m_pSelectedBrickArray[index].Reset();
  else
    // The base's release: the brick may be gone already, so no downcast.
    m_pSelectedBrickArray[index].COwnedObjectBase::Release();
  // The slot is emptied before the array shrinks. Removing place 1 of 3 passes count 2 and place
  // 1, and old entry 2 becomes entry 1.
  BricksProperty()->SetCount(this, GetCount() - 1, static_cast<int32_t>(index));
}

void CSelectedBricks::Clear() {
  for (uint32_t i = 0; i < GetCount(); ++i) {
    if (m_OwnsBricks)
      m_pSelectedBrickArray[i].Reset();
    else
      m_pSelectedBrickArray[i].COwnedObjectBase::Release();
  }
  BricksProperty()->SetCount(this, 0, -1);
}
