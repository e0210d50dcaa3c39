// CDependencyCollector: the references between catalog items, in one of two
// directions: the users of an item (which items of every catalog refer to
// it) or the uses of an object (which catalog items it refers to).
//
// Model
// - The collector is a visitor of object properties: an object's
//   VisitObjectsWith hands it every item reference its fields hold, nested
//   objects included. Each reference that counts becomes a row.
// - Rows: a name/value list whose names are the row texts, four fields
//   joined by a tab: the catalog's list name, the item's name after its last
//   "/", the referring property's name and the item's full name. A row's
//   value is its own index, which is also the index of its link (registry
//   index of the catalog, item index) in the parallel link array; a list
//   box may sort the rows without losing their links.
// - Users: CollectUsers empties the rows and takes the target (catalog,
//   item). For every registry entry in registry order the event pump runs
//   once; a catalog that holds objects then has every item fetched (which
//   loads it) and visited. A reference into the target catalog at the
//   target item adds a row for the scanned catalog and item. A catalog
//   entered in the registry more than once is scanned once, so no user is
//   listed twice. Items that do not load are skipped.
// - Uses: CollectUses empties the rows and visits the object. A reference
//   adds a row for the referenced catalog and item when the list is a
//   registered catalog and the index names an item of it, except index 0
//   when that item's name starts with "!" (the "none" item of catalogs
//   such as the power-ups).
// - The collector owns nothing but its rows; catalogs must outlive a
//   collection, objects only the call.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/lists/name_value_list.h"
#include "objects/properties/property.h"

class CObject;
class CVirtualArray;

class CDependencyCollector : public CObjectVisitor {
 public:
  enum class Direction { kUsers, kUses };

  // Where a row leads: a catalog by registry index and one of its items.
  struct Link {
    int32_t catalog = -1;
    int32_t item = -1;
  };

  // What keeps the window system's messages flowing during a long scan.
  using EventPump = void (*)();

  explicit CDependencyCollector(Direction direction);

  // ---- Collecting ----
  // Empties the rows and the links; a users collector forgets its target.
  void Clear();
  // The users of the target item over every registered catalog (see
  // Model). The pump may be none.
  void CollectUsers(CVirtualArray* targetCatalog, int32_t targetItem, EventPump pump);
  // The catalog items the object refers to; none gives no rows.
  void CollectUses(CObject* object);

  // ---- Results ----
  Direction GetDirection() const { return m_Direction; }
  // The rows, for a list box to show (names are the texts).
  CNameValueList& GetRows() { return m_Rows; }
  uint32_t GetCount() const { return m_Rows.GetCount(); }
  // The link of row i (the row's value names it, however a list box
  // ordered the rows); catalog -1 past the end.
  Link GetLink(uint32_t row) const;

  // ---- CObjectVisitor ----
  void VisitItemReference(int32_t index, const CProperty* property, void* record) override;

 private:
  // Appends the row and link for item `item` of the catalog at registry
  // index `catalog`, met through the property.
  void AddRow(int32_t catalog, CVirtualArray& list, int32_t item, const CProperty* property);

  Direction m_Direction;
  CNameValueList m_Rows;
  std::vector<Link> m_Links;
  // Users: the target and the item being scanned.
  CVirtualArray* m_TargetCatalog = nullptr;
  int32_t m_TargetItem = -1;
  CVirtualArray* m_ScanCatalog = nullptr;
  int32_t m_ScanRegistryIndex = -1;
  int32_t m_ScanItem = -1;
};
