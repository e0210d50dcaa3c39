/*
 * Provides the operations that every reflective object shares, mostly by walking the descriptors
 * of its class record in index order, so a derived class gets reset, copy, compare, describe,
 * visit and stream transfer from the fields it declares. Values outside those fields sit in a
 * table created when the first one is stored. A text key that no descriptor claimed ends up either
 * as such a dynamic value or skipped together with its nested block.
 */
#include "objects/classes/object.h"

#include <cstring>

#include "foundation/messages/message_stream.h"
#include "foundation/text/text.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/compound/dynamic_properties.h"

// ---------------------------------------------------------------------------
// Class records of the root and of the placeholder

// The root names no base.
CClassInfo* CObject::SGetClassInfo() {
  return classinfo_detail::Resolve<CObject>(&CObject::SGetClassInfo, "CObject", 0.0f, nullptr, true, false);
}

void CObject::DeclareProperties(CClassInfo& info) {
  // Derived records inherit this descriptor, so the loops below also cover the dynamic values
  // without a special case.
  info.AddProperty(new CDynamicPropertiesProperty("Dynamic Properties", PROPERTY_FIELD(CObject, m_DynamicProperties),
                                                  EDIT_EDITABLE));
}

CClassInfo* CObject::GetClassInfo() const { return CObject::SGetClassInfo(); }

IMPLEMENT_ABSTRACT_CLASS_INFO(CClassThatCanNotBeConstructedOrDerivedFrom, CObject, 0.0f)

void CClassThatCanNotBeConstructedOrDerivedFrom::DeclareProperties(CClassInfo& info) {}

// ---------------------------------------------------------------------------
// Life

CObject::~CObject() {
  delete m_DynamicProperties;  // each value destroyed and freed by its descriptor
  m_DynamicProperties = nullptr;
  ForgetKeptTextLines();
}

// ---------------------------------------------------------------------------
// Generic operations over the descriptors

void CObject::ResetToDefaults() {
  CClassInfo* info = GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i) info->GetProperty(i)->ResetToDefault(this);
  ForgetKeptTextLines();
}

// Three cases arise. If this class derives from the other's, the other's fields are copied and the
// rest reset. If the other's derives from this one, all fields here are copied and none reset. For
// two siblings under CObject, the walk climbs from the other's class to CObject, so only CObject's
// fields are copied and the rest reset.
void CObject::CopyFrom(const CObject& other) {
  if (&other == this) return;
  CClassInfo* mine = GetClassInfo();
  CClassInfo* common = other.GetClassInfo();
  // Walk the other's line of bases up to the first record this class derives
  // from, unless the other's class derives from this one first.
  while (!mine->IsDerivedFrom(common)) {
    if (common->IsDerivedFrom(mine)) break;
    common = common->GetBase();
    // The two classes share no record at all, so this object is left unchanged.
    if (!common) return;
  }
  if (!mine->IsDerivedFrom(common) && !common->IsDerivedFrom(mine)) return;

  // Inherited descriptors keep their index in every derived record, so the
  // first n are the fields both classes share.
  uint32_t n = mine->GetCount() < common->GetCount() ? mine->GetCount() : common->GetCount();
  void* self = this;
  const void* source = &other;
  for (uint32_t i = 0; i < n; ++i) {
    CProperty* property = mine->GetProperty(i);
    property->CopyValue(self, source, property);
  }
  for (uint32_t i = n; i < mine->GetCount(); ++i) mine->GetProperty(i)->ResetToDefault(self);
}

CObject* CObject::Clone() const {
  CObject* copy = GetClassInfo()->Create();
  if (copy) {
    // CopyFrom works through descriptors, which do not cover the kept text lines, so those need a
    // copy of their own.
    copy->CopyFrom(*this);
    copy->CopyKeptTextLines(*this);
  }
  return copy;
}

bool CObject::IsEqual(const CObject& other) const {
  CClassInfo* info = GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    // This object's descriptors are applied to both sides, so the other object must have the same
    // fields at the same offsets.
    if (!property->IsEqual(this, &other, property)) return false;
  }
  return true;
}

bool CObject::IsAtDefaults() const {
  CClassInfo* info = GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i)
    if (!info->GetProperty(i)->IsDefault(this)) return false;
  return true;
}

CString& CObject::GetDescription(CString& out, const char* word) const {
  CClassInfo* info = GetClassInfo();
  info->GetDisplayName(out, word);
  out.AppendChar(' ');
  int shown = 0;
  for (uint32_t i = 0; i < info->GetCount() && shown < 2; ++i) {
    CProperty* property = info->GetProperty(i);
    // Hidden descriptors do not count towards the two. With the display name "Ball" and shown
    // values 3 and 7, the result is "Ball 3 7 " including the last blank.
    if (!property->IsShownInEditor()) continue;
    CString value;
    property->ToString(this, value);
    out.Append(value);
    out.AppendChar(' ');
    ++shown;
  }
  return out;
}

void CObject::VisitPropertyObjects() {
  CClassInfo* info = GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i) info->GetProperty(i)->VisitObjects(this);
}

void CObject::VisitObjectsWith(CObjectVisitor& visitor) {
  visitor.VisitObject(this);
  CClassInfo* info = GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i) info->GetProperty(i)->VisitObjectsWith(this, visitor);
}

// ---------------------------------------------------------------------------
// Message stream

void CObject::WriteToMessageStream(CMessageStream& stream, const CObject* reference) const {
  CClassInfo* info = GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    // Without a reference, each field is sent in full. With three fields of which only the second
    // differs, the stream gets 1, 0, the second value, 1.
    bool same = reference && property->IsEqual(this, reference, property);
    stream.WriteBool(same);
    if (!same) property->WriteToMessageStream(this, stream, reference);
  }
}

// The stream carries no field names or counts, so reader and writer must walk the same descriptors
// in the same order; one field read differently puts all later reads out of step.
void CObject::ReadFromMessageStream(CMessageStream& stream) {
  CClassInfo* info = GetClassInfo();
  for (uint32_t i = 0; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    if (!stream.ReadBool()) property->ReadFromMessageStream(this, stream);
  }
}

// ---------------------------------------------------------------------------
// Dynamic values

void* CObject::GetDynamicValue(const CProperty* property) const {
  return m_DynamicProperties ? m_DynamicProperties->FindPairValue(property) : nullptr;
}

void* CObject::GetOrCreateDynamicValue(CProperty* property) {
  if (!m_DynamicProperties) m_DynamicProperties = new CDynamicPropertyTable;
  return m_DynamicProperties->GetOrCreateValue(property);
}

void* CObject::AddDynamicValue(CProperty* property) {
  if (!m_DynamicProperties) m_DynamicProperties = new CDynamicPropertyTable;
  return m_DynamicProperties->AddValue(property);
}

bool CObject::RemoveDynamicValue(const CProperty* property) {
  return m_DynamicProperties && m_DynamicProperties->RemoveValue(property);
}

// ---------------------------------------------------------------------------
// Unknown keys of text files

void CObject::ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) {
  CProperty* property = GetPropertyList()->Find(key.GetText());
  // An empty or "0" value creates no block and leaves a value stored earlier as it is. The key
  // still counts as known, so it is not noted below, but a block after it is skipped.
  if (property && value.IsNotEmpty() && value.CompareText("0") != 0) {
    property->FromString(GetOrCreateDynamicValue(property), value, file);
    return;
  }
  if (!file) return;
  if (!property) file->NoteUnknownKey(*this, key);
  SkipUnknownBlock(*file);
}

void SkipUnknownBlock(CObjectFile& file) {
  int32_t start = file.Tell();
  CString line;
  if (!file.ReadNonBlankLine(line)) {
    file.Seek(start);
    return;
  }
  const char* text = SkipBlanks(line.GetText());
  // The "=" test separates a class line such as "CBall" from an ordinary key such as "Count = 3",
  // which must be left for the next read.
  if (text[0] == 'C' && !std::strchr(text, '=')) {
    // A class line: the block, if any, comes after it.
    if (!file.ReadNonBlankLine(line)) {
      file.Seek(start);
      return;
    }
    text = SkipBlanks(line.GetText());
  }
  if (text[0] != '{') {
    // Going back to the start also returns a class line that was passed over, since without a
    // brace it did not introduce a block.
    file.Seek(start);
    return;
  }
  // The opening brace is already read, so counting starts at 1. The lines "{", "}", "}" then give
  // 2, 1, 0 and the loop stops just after the matching brace. Only a line's first non-blank
  // character counts, so braces inside a value do not disturb the depth.
  int depth = 1;
  while (depth > 0 && file.ReadLine(line)) {
    const char* first = SkipBlanks(line.GetText());
    if (first[0] == '{') ++depth;
    else if (first[0] == '}') --depth;
  }
}
