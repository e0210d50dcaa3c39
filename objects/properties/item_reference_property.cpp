#include "objects/properties/item_reference_property.h"

#include <cerrno>

#include "foundation/messages/message_stream.h"
#include "foundation/text/text.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/editing/property_editor_maker.h"

namespace {

// The longest item name a binary file may carry.
constexpr size_t kMaxBinaryNameLength = 255;

// Sets CurrentReferrerName for one scope and restores what it found.
class ReferrerScope {
 public:
  ReferrerScope() : m_Saved(CurrentReferrerName()) {}
  ~ReferrerScope() { CurrentReferrerName() = m_Saved; }
  ReferrerScope(const ReferrerScope&) = delete;
  ReferrerScope& operator=(const ReferrerScope&) = delete;

  // Appends ":" and the property's name to the referrer.
  void Extend(const CProperty& property) {
    CurrentReferrerName().AppendChar(':');
    CurrentReferrerName().Append(property.GetNameString());
  }
  void Replace(const char* text) { CurrentReferrerName().AssignText(text); }

 private:
  CString m_Saved;
};

bool HasText(const char* text) { return text && *text; }

// The name as 8-bit text for the list's C-text lookups.
CString NarrowName(const CString& name) {
  CString narrow = name;
  if (narrow.IsWide()) narrow.MakeNarrow();
  return narrow;
}

// The item a name read from text names, -1 when none: blanks a hand left
// after the name mean nothing, unless an item's own name ends with them.
int32_t FindNamedItem(CVirtualArray& list, const CString& name) {
  const CString narrow = NarrowName(name);
  const int32_t index = list.VirtualArray_Find(narrow.GetText(), -1);
  if (index >= 0) return index;
  CString trimmed = narrow;
  trimmed.TrimRight();
  if (trimmed.GetLength() == narrow.GetLength() || trimmed.IsEmpty()) return -1;
  return list.VirtualArray_Find(trimmed.GetText(), -1);
}

}  // namespace

CItemReferencePropertyBase::CItemReferencePropertyBase(const char* path, int32_t fieldOffset, int32_t fieldSize,
                                                       int32_t editorMode, const char* defaultItemName,
                                                       Setter setter, uint8_t chooserOption)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode),
      m_DefaultItemName(defaultItemName),
      m_ChooserOption(chooserOption),
      m_Setter(setter) {}

// ---------------------------------------------------------------------------
// Resolution

void CItemReferencePropertyBase::Store(void* record, int32_t index) const {
  if (m_Setter) {
    m_Setter(SetterObject(record), index);
  } else {
    Index(record) = index;
  }
}

int32_t CItemReferencePropertyBase::ResolveName(const void* record, const CString& name) const {
  if (name.IsBlank()) return 0;
  CVirtualArray& list = GetList(record);
  int32_t index = FindNamedItem(list, name);
  if (index >= 0) return index;
  const CString narrow = NarrowName(name);
  // Only the not-found report reads the referrer.
  ReferrerScope referrer;
  referrer.Extend(*this);
  if (m_UseDefaultWhenMissing) {
    if (!HasText(m_DefaultItemName)) return 0;
    index = list.FindOrFail(m_DefaultItemName, -1);
    if (index >= 0) return index;
  }
  return list.FindOrFail(narrow.GetText(), -1);  // the not-found report; does not come back
}

void CItemReferencePropertyBase::SetFromName(void* record, const CString& name) {
  Store(record, ResolveName(record, name));
}

int32_t CItemReferencePropertyBase::FindDefaultIndex(const void* record) const {
  if (!HasText(m_DefaultItemName)) return 0;
  return GetList(record).VirtualArray_Find(m_DefaultItemName, -1);
}

int32_t CItemReferencePropertyBase::RequireDefaultIndex(const void* record) const {
  if (!HasText(m_DefaultItemName)) return 0;
  ReferrerScope referrer;
  referrer.Replace(kDefaultValueReferrer);
  return GetList(record).FindOrFail(m_DefaultItemName, -1);
}

// ---------------------------------------------------------------------------
// Values

void CItemReferencePropertyBase::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  Store(destination, sourceProperty->Field<int32_t>(source));
}

bool CItemReferencePropertyBase::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  return Index(record) == otherProperty->Field<int32_t>(other);
}

void CItemReferencePropertyBase::ResetToDefault(void* record) {
  // A reset stores directly, like every kind's reset: setters are for
  // values that come from outside.
  if (!HasText(m_DefaultItemName)) {
    Index(record) = 0;
    return;
  }
  // Every new element of an array of objects is reset: the default is
  // looked up as it stands, and named as the referrer only when missing.
  if (!IsBlankText(m_DefaultItemName)) {
    const int32_t index = GetList(record).VirtualArray_Find(m_DefaultItemName, -1);
    if (index >= 0) {
      Index(record) = index;
      return;
    }
  }
  ReferrerScope referrer;
  referrer.Replace(kDefaultValueReferrer);
  Index(record) = ResolveName(record, CString(m_DefaultItemName));
}

bool CItemReferencePropertyBase::IsDefault(const void* record) { return Index(record) == RequireDefaultIndex(record); }

bool CItemReferencePropertyBase::ShouldWrite(const void* record) {
  return GetAlwaysWrite() || Index(record) != FindDefaultIndex(record);
}

// ---------------------------------------------------------------------------
// Text

void CItemReferencePropertyBase::ToString(const void* record, CString& out) {
  CVirtualArray& list = GetList(record);
  const auto index = static_cast<uint32_t>(Index(record));
  const uint32_t count = list.GetCount();
  if (count != 0 && index < count) {
    list.GetItemNameString(out, index);
  } else {
    out.Empty();
  }
}

void CItemReferencePropertyBase::FromString(void* record, const CString& text, CObjectFile* file) {
  // A name no item has that the default stands in for is not written back.
  if (file && m_UseDefaultWhenMissing && !text.IsBlank() && FindNamedItem(GetList(record), text) < 0)
    file->NoteValueNotWrittenBack(GetNameString(), text, "names no item; the default stands for it");
  SetFromName(record, text);
}

// ---------------------------------------------------------------------------
// Binary

void CItemReferencePropertyBase::WriteBin(const void* record, CObjectFile& file) {
  CString name;
  ToString(record, name);
  if (name.IsWide()) name.MakeNarrow();
  file.WriteCountedText(name.GetText());
}

bool CItemReferencePropertyBase::ReadBin(void* record, CObjectFile& file) {
  char name[kMaxBinaryNameLength + 1];
  file.ReadCountedTextInto(name, sizeof name);
  if (errno != 0) return false;  // negative, past the end, or longer than 255 bytes
  ReferrerScope referrer;
  referrer.Extend(*this);
  Index(record) = GetList(record).VirtualArray_Find(name, -1);
  return true;
}

// ---------------------------------------------------------------------------
// Message stream

void CItemReferencePropertyBase::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  stream.WriteItemReference(Index(record), GetList(record));
}

void CItemReferencePropertyBase::ReadFromMessageStream(void* record, CMessageStream& stream) {
  Index(record) = stream.ReadItemReference(GetList(record));
}

// ---------------------------------------------------------------------------
// Visits

void CItemReferencePropertyBase::VisitObjects(void* record) {
  const int32_t index = Index(record);
  if (index >= 0) GetList(record).LockItem(static_cast<uint32_t>(index));
}

void CItemReferencePropertyBase::VisitObjectsWith(void* record, CObjectVisitor& visitor) {
  visitor.VisitItemReference(Index(record), this, record);
}

// ---------------------------------------------------------------------------
// Property window

void CItemReferencePropertyBase::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeItemReferenceEditor(window, record, *this, page, label);
}
