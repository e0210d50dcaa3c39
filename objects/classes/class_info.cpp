/*
 * Builds the run-time record of each class and answers lookups of its property descriptors by
 * name, old name or field offset. CClassRecords::Build obtains the base record first, constructs
 * the new record with clones of the base's descriptors, enters it in a hash table keyed by its
 * getter, and then lets the class declare its own properties. Dynamic properties take another
 * path: one shared descriptor is passed down from a class to its derived classes. The records
 * table, the search hint and the list of all dynamic properties live in the current objects
 * context.
 */
#include "objects/classes/class_info.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/text.h"
#include "objects/classes/object.h"
#include "objects/objects_context.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// ---------------------------------------------------------------------------
// CPropertyList

CPropertyList::CPropertyList(bool owns) : m_Owns(owns ? 1 : 0) {}

CPropertyList::~CPropertyList() {
  // Only an owning list deletes its descriptors; the per-class lists are created as non-owning,
  // because several of them hold the same pointers.
  if (m_Owns)
    for (uint32_t i = 0; i < m_Pairs.count; ++i) delete m_Pairs.data[i].first;
}

const char* CPropertyList::GetItemName(uint32_t index) const {
  return index < m_Pairs.count ? m_Pairs.data[index].first->GetName() : nullptr;
}

CString& CPropertyList::GetItemNameString(CString& out, uint32_t index) const {
  out.AssignText(GetItemName(index));
  return out;
}

void CPropertyList::Add(CProperty* property, int32_t value) {
  m_Pairs.Add(property, value);
  if (!m_Owns) {
    CPropertyList& all = AllDynamicProperties();
    // A property passed down to derived classes comes through here once per class, so the test
    // keeps it to a single entry in the shared list. An owning list with a duplicate would delete
    // the same descriptor twice.
    if (!all.Contains(property)) all.Add(property, value);
  }
}

bool CPropertyList::Contains(const CProperty* property) const {
  for (uint32_t i = 0; i < m_Pairs.count; ++i)
    if (m_Pairs.data[i].first == property) return true;
  return false;
}

CProperty* CPropertyList::Find(const char* key) {
  int32_t index = VirtualArray_Find(OrEmpty(key));
  if (index >= 0) return GetAt(static_cast<uint32_t>(index));
  // Old names are tried only after the current names have failed, so a current name wins over
  // another property's old one.
  for (uint32_t i = 0; i < m_Pairs.count; ++i) {
    const CString& old = m_Pairs.data[i].first->GetOldName();
    if (old.IsNotEmpty() && old.CompareNoCaseText(OrEmpty(key)) == 0) return m_Pairs.data[i].first;
  }
  return nullptr;
}

CPropertyList& AllDynamicProperties() { return CObjectsContext::Current().m_Classes.dynamicProperties; }

void AddDynamicProperty(CClassInfo* info, CProperty* property, int32_t value, const char* helpText) {
  if (helpText) property->SetHelpText(helpText);
  info->PropagateDynamicProperty(property, value);
}

// ---------------------------------------------------------------------------
// CClassInfo: building

CClassInfo::CClassInfo(const Definition& d, CClassInfo* base)
    : m_Name(d.name),
      m_Signature(d.version),
      m_Base(base),
      m_DynamicProperties(new CPropertyList(false)),
      m_Abstract(d.abstract ? 1 : 0),
      m_InstanceSize(d.instanceSize),
      m_Create(d.create),
      m_CreateArray(d.createArray),
      m_DeleteArray(d.deleteArray) {
  if (m_Base) {
    // From here on, a dynamic property added to the base also reaches this class; the loop below
    // picks up those added before it existed.
    m_Base->m_Derived.Add(this);
    CPropertyList* inherited = m_Base->m_DynamicProperties;
    for (uint32_t i = 0; i < inherited->GetCount(); ++i)
      PropagateDynamicProperty(inherited->GetAt(i), inherited->GetValueAt(i));
    m_Category = m_Base->m_CategoryPath;
    m_CategoryPath = m_Base->m_CategoryPath;
  } else {
    m_Category.AssignText("Miscellaneous");
    m_CategoryPath.AssignText("Miscellaneous");
  }

  if (m_Base && m_Base->m_Count) {
    // Each record deletes its own descriptors, so the base's are cloned and not shared. The clones
    // come first and in the base's order, and the inherited count marks where the class's own
    // begin. The base must have declared its properties by now, since later ones are not copied.
    m_Count = m_InheritedCount = m_Base->m_Count;
    m_Properties = new CProperty*[m_Count];
    for (uint32_t i = 0; i < m_Count; ++i) m_Properties[i] = m_Base->m_Properties[i]->Clone();
  }
}

void CClassInfo::DeclareOwnProperties(const Definition& d) {
  if (d.properties) d.properties(*this);

  // Version plus 7 per own property plus 3 times the base's signature. With version 2, three own
  // properties and a base signature of 10 this gives 2 + 21 + 30 = 53. The constructor left the
  // bare version in the field, so this must run after the properties are declared and before a
  // derived class reads the result.
  double signature = static_cast<double>(d.version) + 7.0 * static_cast<double>(m_Count - m_InheritedCount);
  if (m_Base) signature += 3.0 * static_cast<double>(m_Base->m_Signature);
  m_Signature = static_cast<float>(signature);
}

CClassInfo::~CClassInfo() {
  for (uint32_t i = 0; i < m_Count; ++i) delete m_Properties[i];
  delete[] m_Properties;
  // Frees the list alone; being non-owning, it leaves the dynamic descriptors alive.
  delete m_DynamicProperties;
}

uint32_t CClassInfo::AddProperty(CProperty* property) {
  // The array always has exactly count entries.
  CProperty** grown = new CProperty*[m_Count + 1];
  for (uint32_t i = 0; i < m_Count; ++i) grown[i] = m_Properties[i];
  grown[m_Count] = property;
  delete[] m_Properties;
  m_Properties = grown;
  return ++m_Count;
}

void CClassInfo::DeleteArray(CObject* first) const {
  if (first && m_DeleteArray) m_DeleteArray(first);
}

// ---------------------------------------------------------------------------
// CClassInfo: list view, names, texts

const char* CClassInfo::GetItemName(uint32_t index) const {
  return index < m_Count ? m_Properties[index]->GetName() : nullptr;
}

CString& CClassInfo::GetItemNameString(CString& out, uint32_t index) const {
  out.AssignText(GetItemName(index));
  return out;
}

const char* CClassInfo::GetShortName() const {
  // The second letter must be a capital too: "CObject" becomes "Object", while "Camera" stays
  // whole.
  if (m_Name[0] == 'C' && m_Name[1] >= 'A' && m_Name[1] <= 'Z') return m_Name + 1;
  return m_Name;
}

void CClassInfo::SetCategory(const char* text) {
  m_Category.AssignText(text);
  m_CategoryPath.AssignText(text);
}

CString& CClassInfo::GetDisplayName(CString& out, const char* word) const {
  out = m_DisplayName;
  bool derived = false;
  if (out.IsEmpty()) {
    out.AssignText(GetShortName());
    derived = true;
  }
  // A name equal to the word is left alone, as removing it would leave nothing. Otherwise the word
  // goes from the end if it stands there, else from its first occurrence.
  if (word && *word && out.CompareText(word) != 0) {
    if (!out.RemoveSuffixNoCaseText(word)) {
      int at = out.FindText(word);
      if (at >= 0) out.Delete(at, static_cast<int>(std::strlen(word)));
    }
  }
  // Only a name taken from the class name is split; a display name that was set keeps its own
  // spacing. For "CRoundSetList" and the word "List", "RoundSetList" shrinks to "RoundSet" and
  // becomes "Round Set". Each capital after the first character gets a space, so a run of capitals
  // is spread out letter by letter.
  if (derived) {
    for (int i = 1; i < out.GetLength(); ++i) {
      char16_t ch = out.CharAt(i);
      if (ch >= 'A' && ch <= 'Z') {
        out.InsertChar(i, ' ');
        ++i;  // past the capital just separated
      }
    }
  }
  return out;
}

bool CClassInfo::IsDerivedFrom(const CClassInfo* other) const {
  // A null class means no restriction, and the walk starts at this record, so a class counts as
  // derived from itself.
  if (!other) return true;
  for (const CClassInfo* info = this; info; info = info->m_Base)
    if (info == other) return true;
  return false;
}

uint32_t CClassInfo::AddOldName(const char* name) {
  m_OldNames.Add(const_cast<char*>(name));
  return m_OldNames.GetCount();
}

bool CClassInfo::HasOldName(const char* name) const {
  for (uint32_t i = 0; i < m_OldNames.GetCount(); ++i)
    if (CompareTextNoCase(static_cast<const char*>(m_OldNames[i]), OrEmpty(name)) == 0) return true;
  return false;
}

uint32_t CClassInfo::AddIgnoredPropertyName(const char* name) {
  m_IgnoredNames.Add(const_cast<char*>(name));
  return m_IgnoredNames.GetCount();
}

bool CClassInfo::IsIgnoredPropertyName(const char* key) const {
  // Names ignored by a base class are ignored by its derived classes as well, unlike old names,
  // which HasOldName looks up in this record alone.
  for (const CClassInfo* info = this; info; info = info->m_Base)
    for (uint32_t i = 0; i < info->m_IgnoredNames.GetCount(); ++i)
      if (CompareTextNoCase(static_cast<const char*>(info->m_IgnoredNames[i]), OrEmpty(key)) == 0) return true;
  return false;
}

// ---------------------------------------------------------------------------
// CClassInfo: finding descriptors

uint32_t CClassInfo::GetFindHint() { return CObjectsContext::Current().m_Classes.findHint; }

CProperty* CClassInfo::FindProperty(const char* key, int32_t* index) const {
  key = OrEmpty(key);
  if (index) *index = -1;
  if (m_Count == 0) return nullptr;

  // One hint index shared by all records: reading a file whose keys come in
  // descriptor order costs one comparison per key.
  uint32_t& hint = CObjectsContext::Current().m_Classes.findHint;

  // The hint may come from a search in a record with more properties, so it is brought back into
  // range before it is used as an index.
  if (hint >= m_Count) hint = 0;
  CProperty* hinted = m_Properties[hint];
  if (CompareTextNoCase(hinted->GetName(), key) == 0) {
    if (index) *index = static_cast<int32_t>(hint);
    ++hint;
    return hinted;
  }
  for (uint32_t i = 0; i < m_Count; ++i) {
    if (CompareTextNoCase(m_Properties[i]->GetName(), key) == 0) {
      if (index) *index = static_cast<int32_t>(i);
      // The next search starts with the following descriptor: a match at index 3 leaves 4, and a
      // key naming descriptor 4 is then found at the first comparison.
      hint = i + 1;
      return m_Properties[i];
    }
  }
  // This pass comes last so that a current name beats any old name. A match here returns the index
  // but leaves the hint unchanged.
  for (uint32_t i = 0; i < m_Count; ++i) {
    const CString& old = m_Properties[i]->GetOldName();
    if (old.IsNotEmpty() && old.CompareNoCaseText(key) == 0) {
      if (index) *index = static_cast<int32_t>(i);
      return m_Properties[i];
    }
  }
  return nullptr;
}

CProperty* CClassInfo::FindPropertyAccepting(const char* key) const {
  for (uint32_t i = 0; i < m_Count; ++i)
    if (m_Properties[i]->AcceptsName(OrEmpty(key))) return m_Properties[i];
  return nullptr;
}

CProperty* CClassInfo::FindPropertyByOffset(int32_t fieldOffset) const {
  for (uint32_t i = 0; i < m_Count; ++i)
    if (m_Properties[i]->GetFieldOffset() == fieldOffset) return m_Properties[i];
  return nullptr;
}

// ---------------------------------------------------------------------------
// CClassInfo: dynamic properties

void CClassInfo::PropagateDynamicProperty(CProperty* property, int32_t value) {
  // The same descriptor pointer goes into this class and, by recursion, every class derived from
  // it so far. Classes built later take it over in their constructor.
  property->MarkDynamic();
  m_DynamicProperties->Add(property, value);
  for (uint32_t i = 0; i < m_Derived.GetCount(); ++i)
    static_cast<CClassInfo*>(m_Derived[i])->PropagateDynamicProperty(property, value);
}

// ---------------------------------------------------------------------------
// CClassRecords

CClassRecords::~CClassRecords() {
  // A base is stored before the classes derived from it, so deleting backwards removes derived
  // records first.
  for (uint32_t i = m_BuiltCount; i-- > 0;) delete m_Built[i];
  delete[] m_Built;
  delete[] m_Slots;
}

CClassInfo* CClassRecords::Build(ClassGetter key, const CClassInfo::Definition& definition) {
  // Runs before the array is touched, because asking for the base may build its record and so grow
  // the array and change the count.
  CClassInfo* base = definition.base ? definition.base() : nullptr;
  auto* record = new CClassInfo(definition, base);
  if (m_BuiltCount == m_BuiltCapacity) {
    uint32_t capacity = m_BuiltCapacity ? m_BuiltCapacity * 2 : 64;
    auto** grown = new CClassInfo*[capacity];
    std::copy(m_Built, m_Built + m_BuiltCount, grown);
    delete[] m_Built;
    m_Built = grown;
    m_BuiltCapacity = capacity;
  }
  m_Built[m_BuiltCount++] = record;
  // Entered before its properties are declared, so that a declaration looking up this class by its
  // key finds this record, though its descriptors may still be incomplete.
  if (key) Enter(key, record);
  record->DeclareOwnProperties(definition);
  return record;
}

void CClassRecords::Enter(ClassGetter key, CClassInfo* record) {
  // At most half full, so a miss ends at an empty slot after a probe or two.
  if (!m_Slots || (m_Entered + 1) * 2 > m_Mask + 1) {
    Slot* old = m_Slots;
    uint32_t oldSize = m_Slots ? m_Mask + 1 : 0;
    // The size stays a power of two, so masking with size - 1 wraps a probe round to slot 0. With
    // 256 slots, 128 entries fit and the 129th doubles the table to 512.
    uint32_t size = oldSize ? oldSize * 2 : 256;
    // The trailing parentheses zero the slots; a null key is what marks a slot as empty and ends a
    // probe.
    m_Slots = new Slot[size]();
    m_Mask = size - 1;
    // The mask has changed, so each entry is placed afresh in the new table and not copied to its
    // old position.
    for (uint32_t i = 0; i < oldSize; ++i)
      if (old[i].key) {
        uint32_t at = SlotOf(old[i].key);
        while (m_Slots[at].key) at = (at + 1) & m_Mask;
        m_Slots[at] = old[i];
      }
    delete[] old;
  }
  uint32_t at = SlotOf(key);
  while (m_Slots[at].key) at = (at + 1) & m_Mask;
  m_Slots[at] = Slot{key, record};
  ++m_Entered;
}

CClassInfo* FindClassRecord(ClassGetter key) { return CObjectsContext::Current().m_Classes.records.Find(key); }

CClassInfo* BuildClassRecord(ClassGetter key, const CClassInfo::Definition& definition) {
  return CObjectsContext::Current().m_Classes.records.Build(key, definition);
}
