// The new-object dialog and its class list, and the choice between the two
// dialogs for a new-file record.
#include "ui/dialogs/new_object_dialog.h"

#include <algorithm>
#include <utility>

#include "foundation/text/localization.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/new_asset_file_info.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/ui_context.h"

namespace {



// The widest the class combo box grows, in fifths of the font height.
constexpr int32_t kClassComboMaximumWidth = 150;

const CString& EmptyText() { return CUiContext::Current().m_EmptyText; }

}  // namespace

// ---- CClassChoiceList ----

const char* CClassChoiceList::GetItemName(uint32_t index) const {
  return index < GetCount() ? m_Entries[index].name.GetText() : nullptr;
}

CString& CClassChoiceList::GetItemNameString(CString& out, uint32_t index) const {
  if (index < GetCount()) {
    out = m_Entries[index].name;
  } else {
    out.Empty();
  }
  return out;
}

const CString& CClassChoiceList::GetItemDescription(uint32_t index) const {
  // The reference points into the entry array, so it must not be kept across a call that adds,
  // removes or clears entries. Past the end, the context's shared empty text gives the caller
  // something that outlives the call.
  return index < GetCount() ? m_Entries[index].text : EmptyText();
}

void CClassChoiceList::RemoveItem(uint32_t index) {
  // Later entries move down by one, so indexes held elsewhere beyond the removed one go stale.
  if (index < GetCount()) m_Entries.erase(m_Entries.begin() + index);
}

void CClassChoiceList::SwapItems(uint32_t a, uint32_t b) {
  if (a < GetCount() && b < GetCount()) std::swap(m_Entries[a], m_Entries[b]);
}

void CClassChoiceList::Reserve(size_t needed) {
  const size_t capacity = m_Entries.capacity();
  if (needed <= capacity) return;
  // The fifth is an integer division, so small arrays grow by one entry: a full array of 4 asks
  // for max(5, 4) = 5, one of 10 for max(11, 12) = 12.
  m_Entries.reserve(std::max(needed, capacity + capacity / 5));
}

int32_t CClassChoiceList::Add(const CString& name, const CString& text, uint8_t flag, uintptr_t data) {
  // Room is made first so that push_back finds spare capacity and does not apply the vector's own
  // growth.
  Reserve(m_Entries.size() + 1);
  Entry entry;
  entry.name = name;
  entry.text = text;
  entry.flag = flag;
  entry.data = data;
  m_Entries.push_back(std::move(entry));
  return static_cast<int32_t>(m_Entries.size() - 1);
}

int32_t CClassChoiceList::Add(const char* name, const char* text, uint8_t flag, uintptr_t data) {
  return Add(CString(name), CString(text), flag, data);
}

void CClassChoiceList::SetFlag(uint32_t index, uint8_t flag) {
  if (index < GetCount()) m_Entries[index].flag = flag;
}

int32_t CClassChoiceList::FindData(uintptr_t data) const {
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i].data == data) return static_cast<int32_t>(i);
  return -1;
}

// ---- CNewObjectDialog ----

CNewObjectDialog::CNewObjectDialog(CJWindow* parent, CNewAssetFileInfo* record, CCallback* callback)
    : CSaveFileDialog(parent, record, callback) {
  CClassRegistry& registry = CClassRegistry::GetInstance();
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    CClassInfo* info = registry.GetAt(i);
    if (info == nullptr || info->IsAbstract() || !info->IsDerivedFrom(record->m_BaseClass)) continue;
    // The class record's address travels as the data word and is cast back where a class is
    // chosen; the list does not own the record.
    m_ClassList.Add(info->GetShortName(), "", 1, reinterpret_cast<uintptr_t>(info));
  }
  if (m_ClassList.GetCount() > 0) record->m_ChosenClass = reinterpret_cast<CClassInfo*>(m_ClassList.GetData(0));
  // A single class is already chosen above and needs no row. The combo and label pointers then
  // stay null, which OnEvent and the destructor allow for.
  if (m_ClassList.GetCount() < 2) return;

  // The focus stays where the save-file dialog put it, in the name box.
  CJWindow* focused = GetFirstChild();
  m_ClassLabel = new CJStaticText(this, UiLiteral(UiText::kClass).GetText());
  // The label goes in directly before the combo box, because the combo box is placed relative to
  // the previous child.
  AddChild(m_ClassLabel, placecodes::kBelowGivenRight, GetLastLabel(), kPlaceDefault, kPlaceDefault, 0);
  m_ClassCombo = new CJComboBox(this, &m_ClassList, kClassComboMaximumWidth, nullptr);
  AddChild(m_ClassCombo, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  // Entry 0 is the class already set as chosen above, so the box and the record agree from the
  // start.
  m_ClassCombo->SelectItem(0, true);
  SetLastLabel(m_ClassLabel);
  if (focused != nullptr && focused != GetFirstChild()) BringChildToFront(focused);
}

CNewObjectDialog::~CNewObjectDialog() {
  // The combo box reads the list until it goes, and the list goes before
  // the children would.
  delete m_ClassCombo;
  m_ClassCombo = nullptr;
  m_ClassList.Clear();
}

void CNewObjectDialog::OnEvent(CJWindow* source, int code) {
  // The null test on the source matters when there is no class row: a null source would otherwise
  // equal the null combo pointer.
  if (source != nullptr && source == m_ClassCombo && code == CJComboBox::kSelectionChangedEvent) {
    const ListElement id = m_ClassCombo->GetSelectedId();
    // An id outside the list leaves the chosen class as it was.
    if (id < m_ClassList.GetCount())
      GetRecord()->m_ChosenClass = reinterpret_cast<CClassInfo*>(m_ClassList.GetData(static_cast<uint32_t>(id)));
    return;
  }
  CSaveFileDialog::OnEvent(source, code);
}

void CNewObjectDialog::RemoveChild(CJWindow* child) {
  // The destructor deletes m_ClassCombo, so a combo box that has left the dialog must be forgotten
  // here or it could be deleted a second time.
  if (child == m_ClassCombo) m_ClassCombo = nullptr;
  if (child == m_ClassLabel) m_ClassLabel = nullptr;
  CSaveFileDialog::RemoveChild(child);
}

// ---- Choosing the dialog ----

CSaveFileDialog* MakeNewAssetFileDialog(CJWindow* parent, CNewAssetFileInfo* record, CCallback* callback) {
  if (record == nullptr) return nullptr;
  if (record->m_BaseClass != nullptr) return new CNewObjectDialog(parent, record, callback);
  return new CSaveFileDialog(parent, record, callback);
}
