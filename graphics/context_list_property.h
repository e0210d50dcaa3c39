// CContextListReferenceProperty: an item reference into a list that the
// graphics context owns (the blit type list, the font file catalog, the
// justification list).
//
// Model
// - The list is found through its accessor at every use, never kept: class
//   records live as long as the process, a context's lists only as long as
//   the context, so a record always reads the current context's list.
// - Everything else (names, defaults, editors, saving) is the item
//   reference's (objects/properties/item_reference_property.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/properties/item_reference_property.h"

class CContextListReferenceProperty : public CItemReferencePropertyBase {
 public:
  using ListAccessor = CVirtualArray& (*)();

  CContextListReferenceProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, ListAccessor list,
                                int32_t editorMode, const char* defaultItemName = nullptr, Setter setter = nullptr)
      : CItemReferencePropertyBase(path, fieldOffset, fieldSize, editorMode, defaultItemName, setter),
        m_List(list) {}
  CProperty* Clone() const override { return new CContextListReferenceProperty(*this); }
  CVirtualArray& GetList(const void*) const override { return m_List(); }

 private:
  ListAccessor m_List;
};

// The accessors in the form the property takes.
CVirtualArray& BlitTypeListOfContext();
CVirtualArray& FontFileCatalogOfContext();
CVirtualArray& JustificationListOfContext();
