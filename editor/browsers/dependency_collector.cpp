/*
 * Gathers item references by letting objects call back VisitItemReference for their properties.
 * For users, each registered catalog's objects are visited and only references to the target are
 * kept; for uses, one object is visited and its valid references are kept. The m_Scan fields name
 * the object being visited, so a users row can point back to it. Each row of text carries the
 * index of its entry in m_Links, so the two must be filled and cleared together.
 */
#include "editor/browsers/dependency_collector.h"

#include <algorithm>

#include "foundation/lists/virtual_array.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/object.h"
#include "objects/properties/item_reference_property.h"

namespace {

// The registry index of a list, -1 when it is no registered catalog.
int32_t RegistryIndexOf(CVirtualArray& list) {
  auto* catalog = dynamic_cast<CVirtualArrayList*>(&list);
  return catalog != nullptr ? CVirtualArrayRegistry::GetInstance().IndexOf(catalog) : -1;
}

// The part of an item name after its last "/".
CString ShortName(const CString& name) {
  // The search runs back from the last character: in "a/b/c" it stops at 3, and the part from 4 on
  // is "c".
  const int slash = name.FindChar('/', name.GetLength() - 1, false);
  return slash >= 0 ? name.MidFrom(slash + 1) : name;
}

}  // namespace

CDependencyCollector::CDependencyCollector(Direction direction) : m_Direction(direction) {}

void CDependencyCollector::Clear() {
  m_Rows.Clear();
  m_Links.clear();
  m_TargetCatalog = nullptr;
  m_TargetItem = -1;
  m_ScanCatalog = nullptr;
  m_ScanRegistryIndex = -1;
  m_ScanItem = -1;
}

CDependencyCollector::Link CDependencyCollector::GetLink(uint32_t row) const {
  if (row >= m_Rows.GetCount()) return Link{};
  // The row's stored value picks the link, not its position, so a row keeps its link wherever it
  // stands in the list.
  const auto link = static_cast<uint32_t>(m_Rows.GetValue(row));
  return link < m_Links.size() ? m_Links[link] : Link{};
}

// ---- Users ----

void CDependencyCollector::CollectUsers(CVirtualArray* targetCatalog, int32_t targetItem, EventPump pump) {
  // Clear also resets the target, so the target is set after it.
  Clear();
  m_TargetCatalog = targetCatalog;
  m_TargetItem = targetItem;
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  std::vector<CVirtualArrayList*> scanned;
  for (uint32_t entryIndex = 0; entryIndex < registry.GetCount(); ++entryIndex) {
    // The scan loads every object of the data set: the window system gets
    // its messages between catalogs.
    if (pump != nullptr) pump();
    CVirtualArrayRegistry::Entry* entry = registry.GetEntry(entryIndex);
    CVirtualArrayList* catalog = entry != nullptr ? entry->list : nullptr;
    if (catalog == nullptr || !catalog->HoldsObjects()) continue;
    // A list registered under two entries is scanned once, and its rows carry the first entry's
    // index. Without this its users would appear twice.
    if (std::find(scanned.begin(), scanned.end(), catalog) != scanned.end()) continue;
    scanned.push_back(catalog);
    m_ScanCatalog = catalog;
    m_ScanRegistryIndex = static_cast<int32_t>(entryIndex);
    const uint32_t count = catalog->GetCount();
    for (uint32_t item = 0; item < count; ++item) {
      CObject* object = catalog->GetObject(item);
      if (object == nullptr) continue;
      m_ScanItem = static_cast<int32_t>(item);
      object->VisitObjectsWith(*this);
    }
  }
  m_ScanCatalog = nullptr;
  m_ScanRegistryIndex = -1;
  m_ScanItem = -1;
}

// ---- Uses ----

void CDependencyCollector::CollectUses(CObject* object) {
  Clear();
  if (object != nullptr) object->VisitObjectsWith(*this);
}

// ---- Visiting ----

void CDependencyCollector::VisitItemReference(int32_t index, const CProperty* property, void* record) {
  const auto* reference = dynamic_cast<const CItemReferencePropertyBase*>(property);
  if (reference == nullptr) return;
  CVirtualArray& list = reference->GetList(record);

  if (m_Direction == Direction::kUsers) {
    // Lists are compared by address, so the target must be the very list the property refers to.
    // An object that refers to the target through two properties gets two rows.
    if (m_ScanCatalog == nullptr || &list != m_TargetCatalog || index != m_TargetItem) return;
    AddRow(m_ScanRegistryIndex, *m_ScanCatalog, m_ScanItem, property);
    return;
  }

  const int32_t catalog = RegistryIndexOf(list);
  // An unregistered list could not be reached through the chooser, and an index equal to the count
  // is already past the end.
  if (catalog < 0 || index < 0 || static_cast<uint32_t>(index) >= list.GetCount()) return;
  if (index == 0) {
    const char* name = list.GetItemName(0);
    // Item 0 is left out when its name starts with "!"; under any other name it counts as a use.
    if (name != nullptr && name[0] == '!') return;
  }
  AddRow(catalog, list, index, property);
}

void CDependencyCollector::AddRow(int32_t catalog, CVirtualArray& list, int32_t item, const CProperty* property) {
  CString name;
  list.GetItemNameString(name, static_cast<uint32_t>(item));
  CString text;
  list.GetListName(text);
  text.AppendText("\t");
  text.Append(ShortName(name));
  text.AppendText("\t");
  if (property != nullptr) text.Append(property->GetNameString());
  text.AppendText("\t");
  text.Append(name);
  // The size before the push is the index the new link will get: the first row stores 0, the
  // second 1. Adding the link first would shift every row to the wrong one.
  m_Rows.AddString(text, static_cast<int32_t>(m_Links.size()));
  m_Links.push_back(Link{catalog, item});
}
