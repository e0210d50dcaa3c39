/*
 * Builds an element's path by recursing up to the root, and answers the flat model's queries by
 * passing the element to the list as an item index.
 */
#include "foundation/lists/list_model.h"

#include "foundation/lists/virtual_array.h"

CString& CListModel::GetText(CString& out, ListElement element) { return GetName(out, element); }

CString& CListModel::GetPath(CString& out, ListElement element) {
  const ListElement root = GetRoot();
  out.Empty();
  if (element == root) return out;
  const ListElement parent = GetParent(element);
  // Stopping below the root keeps its name out of the path: "c" in "b" in top-level "a" gives
  // "a/b/c".
  if (parent != root) {
    GetPath(out, parent);
    out.AppendChar('/');
  }
  // A separate string, because GetName may replace what its argument holds, here the parent's
  // path.
  CString name;
  out.Append(GetName(name, element));
  return out;
}

CString& CVirtualArrayListModel::GetName(CString& out, ListElement element) {
  if (element == kNoListElement) return m_List->GetListName(out);
  return m_List->GetItemNameString(out, static_cast<uint32_t>(element));
}

CString& CVirtualArrayListModel::GetText(CString& out, ListElement element) {
  if (element == kNoListElement) return m_List->GetListName(out);
  return m_List->GetItemDisplayName(out, static_cast<uint32_t>(element));
}

uint32_t CVirtualArrayListModel::GetChildCount(ListElement element) {
  return element == kNoListElement ? m_List->GetCount() : 0;
}

ListElement CVirtualArrayListModel::GetChild(ListElement parent, uint32_t index) {
  // The index is not checked against the count; callers stay below GetChildCount.
  return parent == kNoListElement ? static_cast<ListElement>(index) : kNoListElement;
}

bool CVirtualArrayListModel::IsElementEnabled(ListElement element) {
  // No root case here: kNoListElement would narrow to index 0xFFFFFFFF.
  return m_List->IsItemEnabled(static_cast<uint32_t>(element));
}

bool CVirtualArrayListModel::IsElementAvailable(ListElement element) {
  return m_List->IsItemAvailable(static_cast<uint32_t>(element));
}
