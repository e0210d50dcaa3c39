// CSelectedBricks: a selection of bricks, the object the level editor keeps
// its selection in and the clipboard carries.
//
// Model
// - Saved: "Bricks" (member "m_pSelectedBrickArray"), an array of object
//   pointers "Brick" of class CBrickBase, each written as its class name
//   and nested block. Class record "CSelectedBricks" (version 1.0).
// - The editor's selection owns nothing (its bricks belong to the round
//   layout): it is made with owning off, and its entries are let go, never
//   deleted. One read from the clipboard owns the bricks it was read with
//   (the default).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"

class CBrickBase;

class CSelectedBricks : public CObject {
  DECLARE_CLASS_INFO(CSelectedBricks)
 public:
  // Owning on: the bricks go with the object.
  CSelectedBricks() = default;
  explicit CSelectedBricks(bool ownsBricks) : m_OwnsBricks(ownsBricks) {}
  ~CSelectedBricks() override;

  // ---- The bricks, in selection order ----
  uint32_t GetCount() const { return m_pSelectedBrickArray.GetCount(); }
  bool IsEmpty() const { return GetCount() == 0; }
  // Null past the end.
  CBrickBase* Get(uint32_t index) const;
  // The place of the brick; -1 when it is not held.
  int32_t IndexOf(const CBrickBase* brick) const;
  bool Contains(const CBrickBase* brick) const { return IndexOf(brick) >= 0; }
  void Append(CBrickBase* brick);
  // Later entries move down; the brick is let go (deleted when owning).
  void RemoveAt(uint32_t index);
  // Every entry goes (the bricks deleted only when owning) and the storage
  // is freed.
  void Clear();

 private:
  bool m_OwnsBricks = true;
  CPropertyArray<COwnedObject<CBrickBase>> m_pSelectedBrickArray;  // "Bricks"
};
