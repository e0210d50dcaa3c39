/*
 * Shows an array as rows and changes its length from their buttons, with one set of templates
 * serving both array kinds through small overloads. The count row learns from the window's focus
 * notices which element is chosen, and its buttons act on that index; the add row needs no choice.
 * Each change takes the same path: forget the elements, resize, reopen the window, focus a row in
 * the new one. Rows hold element addresses, which a resize may invalidate, so the window is
 * rebuilt rather than patched.
 */
#include "editor/property_window/compound_rows/array_editors.h"

#include "editor/property_window/property_window.h"
#include "objects/classes/class_info.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

// ---- The two kinds seen alike ----

uint32_t Count(CArrayProperty& kind, void* record) { return kind.GetCount(record); }
// The overload is chosen by Kind at compile time, so the templates below need no common base
// class. A further kind needs its own overload of each helper.
uint32_t Count(CObjectArrayProperty& kind, void* record) { return kind.GetCount(record); }
void* Element(CArrayProperty& kind, void* record, uint32_t index) { return kind.GetElement(record, index); }
void* Element(CObjectArrayProperty& kind, void* record, uint32_t index) { return kind.GetElement(record, index); }
// The position is the slot to remove or to insert before; the add row passes -1 to append.
void Resize(CArrayProperty& kind, void* record, uint32_t count, int32_t position) {
  kind.SetCount(record, count, position);
}
void Resize(CObjectArrayProperty& kind, void* record, uint32_t count, int32_t position) {
  kind.SetCount(record, count, position);
}
// The descriptor whose row is focused after a change, until a focused row
// names another: the element descriptor, or the element class's first
// descriptor after "Dynamic Properties".
const CProperty* FirstDescriptor(CArrayProperty& kind) { return kind.GetElementProperty(); }
const CProperty* FirstDescriptor(CObjectArrayProperty& kind) { return kind.GetElementClass()->GetProperty(1); }
CString ElementName(CArrayProperty& kind) { return kind.GetElementProperty()->GetNameString(); }
CString ElementName(CObjectArrayProperty& kind) { return CString(kind.GetElementClass()->GetName()); }
// Removing or inserting a slot may move every element or delete one: no
// Back may lead to any of them. Plain elements are no objects.
void ForgetElements(CArrayProperty&, void*) {}
// Has to run before Resize, while the elements can still be reached at their present addresses.
void ForgetElements(CObjectArrayProperty& kind, void* record) {
  for (uint32_t i = 0; i < kind.GetCount(record); ++i) CPropertyWindow::ForgetObject(kind.GetElement(record, i));
}

// The element whose bytes hold the object data, or -1.
template <class Kind>
int32_t ElementIndexOf(Kind& kind, void* record, const void* objectData) {
  // Elements lie one stride apart from the first. With a stride of 24 and three elements from
  // address 1000, data at 1050 gives 50 / 24 = 2, while 1072 is past the end and gives -1. An
  // address inside an element counts too, so rows of nested members are found; data kept outside
  // the element's bytes is not.
  const uint32_t count = Count(kind, record);
  if (count == 0 || objectData == nullptr) return -1;
  const char* first = static_cast<const char*>(Element(kind, record, 0));
  const char* data = static_cast<const char*>(objectData);
  const size_t stride = static_cast<size_t>(kind.GetStride());
  if (first == nullptr || stride == 0 || data < first || data >= first + stride * count) return -1;
  return static_cast<int32_t>(static_cast<size_t>(data - first) / stride);
}

// In the window that has just replaced the old one: a row of element
// `index` (the descriptor's, else the element's first), the last element
// when the index is past the end, the add row when the array is empty.
template <class Kind>
void FocusElementRow(CPropertyWindow* window, Kind& kind, void* record, uint32_t index, const CProperty* descriptor) {
  if (window == nullptr) return;
  const uint32_t count = Count(kind, record);
  // The 1 passed below picks the add row, because MakeArrayRows adds the count row first.
  if (count == 0) {
    // The count row and the add row both edit the array itself.
    window->FocusProperty(CPropertyWindow::FindProperty(record, &kind, 1));
    return;
  }
  // Removing element 2 of three leaves a count of 2, so index 2 becomes 1, the new last element.
  if (index >= count) index = count - 1;
  // Matches only a row whose object data is the element's own address. A remembered descriptor of
  // a nested member, or one without a row, falls through to the scan below.
  if (CPropertyEditor* row = CPropertyWindow::FindProperty(Element(kind, record, index), descriptor, 0)) {
    window->FocusProperty(row);
    return;
  }
  // Rows are scanned in window order, so the element's first row wins. Rows outside the array
  // yield -1, which never equals the index. If the element has no row, the focus is left as it is.
  for (int i = 0; i < window->GetRowCount(); ++i) {
    CPropertyEditor* row = window->GetRow(i);
    if (ElementIndexOf(kind, record, row->GetObjectData()) == static_cast<int32_t>(index)) {
      window->FocusProperty(row);
      return;
    }
  }
}

// "<name> <number>": the label of an element's row.
CString NumberedLabel(const CString& name, int number) {
  CString text;
  text.Format("%s %d", name.GetText(), number);
  return text;
}

CString CountLabel(const CString& label) {
  CString text;
  text.Format("%s Count", label.GetText());
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// The count row

template <class Kind>
CArrayCountPropertyEditor<Kind>::CArrayCountPropertyEditor(Kind& descriptor, const CProperty* rowDescriptor,
                                                           CPropertyWindow* window, void* objectData)
    : CPropertyEditor(&descriptor, rowDescriptor, window, objectData),
      m_Kind(descriptor),
      m_FocusDescriptor(FirstDescriptor(descriptor)) {}

template <class Kind>
void CArrayCountPropertyEditor<Kind>::CreateControls(bool enabled) {
  CJWindow* page = GetCategoryPage();
  m_Enabled = enabled;
  // The "0" only stands until Refresh below writes the real count.
  m_Count = new CJStaticText(page, "0");
  propertyrows::AddRight(page, m_Count);
  m_Delete = new CJButton(page, kDeleteText);
  m_Delete->SetAcceleratorKey(static_cast<char>(windowkeys::kDelete));
  propertyrows::AddRight(page, m_Delete);
  m_Insert = new CJButton(page, kInsertText);
  m_Insert->SetAcceleratorKey(static_cast<char>(windowkeys::kInsert));
  propertyrows::AddRight(page, m_Insert);
  Refresh();
  // No element has been chosen on a new row, so both buttons start disabled even when the row is
  // enabled.
  UpdateButtons();
}

template <class Kind>
bool CArrayCountPropertyEditor<Kind>::OnEvent(CJWindow* source, int code) {
  if (source == nullptr) return false;
  // Handled before the test for code 0 and answered with false, since the notice is meant for the
  // other rows as well.
  if (source == m_Window && code == 1) {
    CPropertyEditor* focused = m_Window->GetFocusedProperty();
    // A press on this row's own buttons focuses this row: the element it
    // came from stays chosen.
    if (focused == this) return false;
    // Focus on no row, or on a row outside this array, gives -1 and so drops the earlier choice.
    const int32_t index = focused ? ElementIndexOf(m_Kind, m_ObjectData, focused->GetObjectData()) : -1;
    m_Index = index;
    // Kept when the index is -1, so the last descriptor used within this array is remembered.
    if (index >= 0) m_FocusDescriptor = focused->GetDescriptor();
    UpdateButtons();
    return false;
  }
  if (code != 0) return false;
  if (source == m_Delete) {
    RemoveSlot();
    return true;
  }
  if (source == m_Insert) {
    InsertSlot();
    return true;
  }
  return false;
}

template <class Kind>
void CArrayCountPropertyEditor<Kind>::RemoveSlot() {
  const uint32_t count = Count(m_Kind, m_ObjectData);
  // Checked against a count read just now, not against the state of the button, so a stale index
  // changes nothing.
  if (m_Index < 0 || static_cast<uint32_t>(m_Index) >= count) return;
  const uint32_t index = static_cast<uint32_t>(m_Index);
  ForgetElements(m_Kind, m_ObjectData);
  Resize(m_Kind, m_ObjectData, count - 1, m_Index);
  // m_ObjectData is the array's record, not an element, so it is still usable after the resize;
  // FocusElementRow looks the element addresses up afresh.
  FocusElementRow(ReopenWindow(), m_Kind, m_ObjectData, index, m_FocusDescriptor);
}

// The new slot takes the chosen index and pushes the chosen element up: inserting at 1 in an array
// of three gives four, with the old element 1 now at 2 and the focus on the new one. An empty
// array has nothing to choose, so its first element comes from the add row.
template <class Kind>
void CArrayCountPropertyEditor<Kind>::InsertSlot() {
  const uint32_t count = Count(m_Kind, m_ObjectData);
  if (m_Index < 0 || static_cast<uint32_t>(m_Index) >= count) return;
  const uint32_t index = static_cast<uint32_t>(m_Index);
  ForgetElements(m_Kind, m_ObjectData);
  Resize(m_Kind, m_ObjectData, count + 1, m_Index);
  FocusElementRow(ReopenWindow(), m_Kind, m_ObjectData, index, m_FocusDescriptor);
}

template <class Kind>
void CArrayCountPropertyEditor<Kind>::UpdateButtons() {
  // The sign is tested first, so -1 is never compared as a huge unsigned number.
  const bool chosen = m_Index >= 0 && static_cast<uint32_t>(m_Index) < Count(m_Kind, m_ObjectData);
  // The buttons are null until CreateControls has run.
  for (CJButton* button : {m_Delete, m_Insert})
    if (button) button->SetEnabled(m_Enabled && chosen);
}

template <class Kind>
void CArrayCountPropertyEditor<Kind>::SetEnabled(bool enabled) {
  // Stored instead of passed straight to the buttons: enabling the row must not enable them while
  // no element is chosen.
  m_Enabled = enabled;
  UpdateButtons();
}

template <class Kind>
void CArrayCountPropertyEditor<Kind>::Refresh() {
  if (m_Count == nullptr) return;
  CString text;
  text.Format("%u", Count(m_Kind, m_ObjectData));
  m_Count->SetText(text);
}

// ---------------------------------------------------------------------------
// The add row

template <class Kind>
CArrayAddPropertyEditor<Kind>::CArrayAddPropertyEditor(Kind& descriptor, const CProperty* rowDescriptor,
                                                       CPropertyWindow* window, void* objectData)
    : CPropertyEditor(&descriptor, rowDescriptor, window, objectData), m_Kind(descriptor) {}

template <class Kind>
void CArrayAddPropertyEditor<Kind>::CreateControls(bool enabled) {
  CJWindow* page = GetCategoryPage();
  CString text;
  text.Format("<new %s slot>", ElementName(m_Kind).GetText());
  // Lowers the whole text, name included: "Weapon" gives "<new weapon slot>".
  text.MakeLower();
  m_Button = new CJButton(page, text);
  m_Button->SetEnabled(enabled);
  propertyrows::AddRight(page, m_Button);
}

template <class Kind>
bool CArrayAddPropertyEditor<Kind>::OnEvent(CJWindow* source, int code) {
  if (source == nullptr || source != m_Button || code != 0) return false;
  // The count before the resize is the index of the appended element: with three elements the new
  // one is at 3, which is where the focus goes.
  const uint32_t count = Count(m_Kind, m_ObjectData);
  ForgetElements(m_Kind, m_ObjectData);
  Resize(m_Kind, m_ObjectData, count + 1, -1);
  FocusElementRow(ReopenWindow(), m_Kind, m_ObjectData, count, FirstDescriptor(m_Kind));
  return true;
}

template <class Kind>
void CArrayAddPropertyEditor<Kind>::SetEnabled(bool enabled) {
  if (m_Button) m_Button->SetEnabled(enabled);
}

// The template bodies are visible only here and the header declares these instances extern, so a
// new Kind needs its own lines in both places.
template class CArrayCountPropertyEditor<CArrayProperty>;
template class CArrayCountPropertyEditor<CObjectArrayProperty>;
template class CArrayAddPropertyEditor<CArrayProperty>;
template class CArrayAddPropertyEditor<CObjectArrayProperty>;

// ---------------------------------------------------------------------------
// All rows of an array

void MakeArrayRows(CPropertyWindow* window, void* record, CArrayProperty& property, const CProperty* page,
                   const CString& label) {
  window->AddProperty(new CArrayCountPropertyEditor<CArrayProperty>(property, page, window, record),
                      CountLabel(label).GetText());
  CProperty* element = property.GetElementProperty();
  // When the element descriptor is hidden, only the count and add rows are made. No element row
  // can then take the focus, so the count row's two buttons stay disabled.
  if (element->IsShownInEditor()) {
    const uint32_t count = property.GetCount(record);
    for (uint32_t i = 0; i < count; ++i)
      element->CreateEditor(window, property.GetElement(record, i), page,
                            NumberedLabel(element->GetNameString(), static_cast<int>(i) + 1));
  }
  // An empty text, not null, so the row still gets a blank label.
  window->AddProperty(new CArrayAddPropertyEditor<CArrayProperty>(property, page, window, record), "");
}

void MakeArrayRows(CPropertyWindow* window, void* record, CObjectArrayProperty& property, const CProperty* page,
                   const CString& label) {
  window->AddProperty(new CArrayCountPropertyEditor<CObjectArrayProperty>(property, page, window, record),
                      CountLabel(label).GetText());
  CClassInfo* info = property.GetElementClass();
  const uint32_t count = property.GetCount(record);
  for (uint32_t i = 0; i < count; ++i) {
    CObject* element = property.GetElement(record, i);
    // All rows of one object carry the same number: two objects with shown descriptors Size and
    // Color give "Size 1", "Color 1", "Size 2", "Color 2".
    for (uint32_t d = 0; d < info->GetCount(); ++d) {
      CProperty* descriptor = info->GetProperty(d);
      if (descriptor->IsShownInEditor())
        descriptor->CreateEditor(window, element, page,
                                 NumberedLabel(descriptor->GetNameString(), static_cast<int>(i) + 1));
    }
  }
  window->AddProperty(new CArrayAddPropertyEditor<CObjectArrayProperty>(property, page, window, record), "");
}
