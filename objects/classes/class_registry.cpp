/*
 * Keeps the class records of the current objects context in one array and turns a class name into
 * a record or a new object. Registration appends a record, first dropping a listed one that it
 * outranks; Sort then lets lookups by current name use binary search. A lookup tries current
 * names, then former names, then both again with "C" in front, and CreateObject ends in the fatal
 * report when that gives no usable class. The registry frees its array but not the records, which
 * it only lists.
 */
#include "objects/classes/class_registry.h"

#include <algorithm>

#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "foundation/text/text.h"
#include "objects/classes/object.h"
#include "objects/classes/pointer_to_be_nulled.h"
#include "objects/objects_context.h"
#include "objects/properties/compound/dynamic_properties.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// Switching the objects context switches the registry, so a reference obtained here belongs to the
// context that was current at the call.
CClassRegistry& CClassRegistry::GetInstance() { return CObjectsContext::Current().m_Classes.registry; }

CClassRegistry::~CClassRegistry() { delete[] m_Records; }

const char* CClassRegistry::GetItemName(uint32_t index) const {
  return index < m_Count ? m_Records[index]->GetName() : nullptr;
}

CString& CClassRegistry::GetItemNameString(CString& out, uint32_t index) const {
  out.AssignText(GetItemName(index));
  return out;
}

int32_t CClassRegistry::IndexOf(const CClassInfo* info) const {
  for (uint32_t i = 0; i < m_Count; ++i)
    if (m_Records[i] == info) return static_cast<int32_t>(i);
  return -1;
}

// Later records shift down in order, so a sorted registry stays sorted and its flag can stand. The
// emptied array is nulled because Register and the destructor delete the same pointer again.
void CClassRegistry::RemoveAt(uint32_t index) {
  if (index >= m_Count) return;
  for (uint32_t i = index + 1; i < m_Count; ++i) m_Records[i - 1] = m_Records[i];
  if (--m_Count == 0) {
    delete[] m_Records;
    m_Records = nullptr;
  }
}

bool CClassRegistry::Register(CClassInfo* info) {
  int32_t index = -1;
  CClassInfo* found = FindClass(info->GetName(), &index);
  if (found) {
    // Repeating a registration changes nothing, and a tie keeps the listed record: with signature
    // 29 listed, an incoming 36 replaces it, while 29 or 22 is refused.
    if (found == info || !(info->GetSignature() > found->GetSignature())) return false;
    RemoveAt(static_cast<uint32_t>(index));
  }
  // The array grows by exactly one entry per registration.
  CClassInfo** grown = new CClassInfo*[m_Count + 1];
  std::copy(m_Records, m_Records + m_Count, grown);
  grown[m_Count] = info;
  delete[] m_Records;
  m_Records = grown;
  ++m_Count;
  // The new record sits at the end whatever its name, so a binary search could miss names until
  // the next Sort.
  SetSorted(false);
  return true;
}

CClassInfo* CClassRegistry::FindExact(const char* name, int32_t* index) {
  int32_t at = -1;
  if (IsSorted()) {
    at = BinaryFind(name);
  } else {
    for (uint32_t i = 0; i < m_Count; ++i)
      if (CompareTextNoCase(m_Records[i]->GetName(), name) == 0) at = static_cast<int32_t>(i);  // last wins
  }
  // Former names follow no sort order, so they are scanned in either mode, and only after the
  // current names have failed: a class's present name wins over another's former one.
  if (at < 0) {
    for (uint32_t i = 0; i < m_Count; ++i)
      if (m_Records[i]->HasOldName(name)) at = static_cast<int32_t>(i);  // last wins
  }
  if (index) *index = at;
  return at >= 0 ? m_Records[at] : nullptr;
}

CClassInfo* CClassRegistry::FindClass(const char* name, int32_t* index) {
  name = OrEmpty(name);
  if (CClassInfo* info = FindExact(name, index)) return info;
  // "Ball" is retried as "CBall", but "Camera" is not retried as "CCamera". The retry overwrites
  // the index left by the first search.
  if (name[0] == 'C') return nullptr;
  CString prefixed("C");
  prefixed.AppendText(name);
  return FindExact(prefixed.GetText(), index);
}

void CClassRegistry::Sort() {
  if (m_Count > 1)
    std::stable_sort(m_Records, m_Records + m_Count, [](const CClassInfo* a, const CClassInfo* b) {
      // Names that differ only in letter case compare equal here and keep their registration
      // order, because the sort is stable.
      return CompareTextNoCase(a->GetName(), b->GetName()) < 0;
    });
  SetSorted(true);
}

CObject* CClassRegistry::CreateObject(const char* name) {
  name = OrEmpty(name);
  CClassInfo* info = FindClass(name);
  if (info && !info->IsAbstract()) return info->Create();
  CString report = BuildBadClassReport(name, info != nullptr, CurrentReferrerName());
  ReportFatalDataErrorAndExit(CObjectsContext::Current().m_Texts.fatalErrorTitle.GetText(), report.GetText());
}

// Only builds the text and does not end the process; that is left to CreateObject.
CString BuildBadClassReport(const char* name, bool abstract, const CString& referrer) {
  const char* file = referrer.GetText();
  CString text;
  if (abstract) {
    text.Format("Tried to use a class named \"%s\" but that class is an Abstract Base Class (ABC) and can not be used.",
                name);
  } else {
    text.Format("Tried to use a class named \"%s\" but there is no class with that name.", name);
  }
  if (referrer.IsNotEmpty()) {
    text.AppendFormat("  The bad class name is used in the file \"%s\"", file);
  } else {
    text.AppendText("  Problem originates in an unknown location.");
  }
  text.AppendFormat(
      "\r\n\r\nIt is possible that a newer version of \"%s\" requires a newer version of the executable.  First try "
      "getting the latest executable from SourceSafe.  If that does not fix the problem, the new executable has not "
      "been built yet, and whoever changed \"%s\" should undo the change until it has been.",
      file, file);
  text.AppendFormat(
      "\r\n\r\nThis error could also mean that you (or some one else) manually edited \"%s\" and accidentally typed "
      "\"%s\" when you ment to type something else.",
      file, name);
  text.AppendFormat(
      "\r\n\r\nIt is also possible that \"%s\" was copied from another game that uses the class \"%s\" in a way that "
      "makes the file incompatible with this game (for example, a data file copied from another game's data folder "
      "into this game's data folder).",
      file, name);
  text.AppendText(
      "\r\n\r\nFinally, if this project is using the Quillmora libs and the class in question is not referenced "
      "anywhere in the code then it will not be linked in. This can be fixed by adding a SGetClassInfo() call on that "
      "class at some point in the application.");
  return text;
}

bool RegisterClassInfo(CClassInfo* (*getter)()) { return CClassRegistry::GetInstance().Register(getter()); }

void RegisterObjectsClasses() {
  RegisterClassInfo(&CObject::SGetClassInfo);
  RegisterClassInfo(&CClassThatCanNotBeConstructedOrDerivedFrom::SGetClassInfo);
  RegisterClassInfo(&CPointerToBeNulledArray::SGetClassInfo);
  CommentProperty();
  PointerToBeNulledProperty();
}
