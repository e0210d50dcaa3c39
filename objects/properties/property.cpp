/*
 * Supplies the base behaviour the field descriptors share: splitting the path, deciding whether a
 * field goes into a text file, writing its line, and handing out raw value storage. A text line is
 * built from WriteName and WriteTextValue, the latter through the kind's ToString; ReadText goes
 * back through the kind's FromString. Dynamic-value calls are forwarded to the object with the
 * descriptor itself as the key.
 */
#include "objects/properties/property.h"

#include <cstring>
#include <new>

#include "foundation/memory/small_block.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/compound/dynamic_properties.h"

CProperty::CProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize,
                     int32_t editorMode)
    : m_FieldOffset(fieldOffset),
      m_FieldSize(fieldSize),
      m_ElementOffset(fieldOffset),
      m_ElementSize(fieldSize),
      m_EditorMode(editorMode),
      m_Units(units) {
  const char* text = path ? path : "";
  const char* slash = std::strchr(text, '/');
  if (slash) {
    // Only the first slash splits: "Ball/Speed/Max" gives category "Ball" and name "Speed/Max".
    m_Category.AssignChars(text, static_cast<int>(slash - text));
    m_Name.AssignText(slash + 1);
  } else {
    m_Name.AssignText(text);
  }
}

CProperty::CProperty(const CProperty& other) = default;

CProperty::~CProperty() = default;

bool CProperty::ShouldWriteText(const void* record) {
  if (!IsSavedInText() || !IsSavedInObjectFiles() || m_Name.IsEmpty()) return false;
  if (!ShouldWrite(record)) return false;
  // The base IsDefault returns false, so a kind that doesn't override it is written even with the
  // omit flag set.
  return !(GetOmitDefault() && IsDefault(record));
}

void CProperty::ReadText(void* record, const CString& name, const CString& value, CObjectFile* file,
                         int32_t linePosition) {
  FromString(record, value, file);
}

void CProperty::WriteName(const void* record, CObjectFile& file) {
  file.WriteString(m_Name);
  file.WriteText("=");
}

void CProperty::WriteTextValue(const void* record, CObjectFile& file) {
  CString text;
  ToString(record, text);
  file.WriteEscapedLine(text);
}

// ---- Dynamic values ----

bool CProperty::HasDynamicValue(CObject* object) const { return object->HasDynamicValue(this); }

void CProperty::RemoveDynamicValue(CObject* object) const { object->RemoveDynamicValue(this); }

void* CProperty::GetDynamicValueRecord(CObject* object) const { return object->GetDynamicValue(this); }

// ---- Storage ----

void* CProperty::AllocateValue() {
  return CSmallBlockAllocator::GetInstance().Allocate(static_cast<size_t>(m_FieldSize));
}

void CProperty::FreeValue(void* block) {
  // The allocator is told the size again, so it must be the one AllocateValue passed.
  if (block) CSmallBlockAllocator::GetInstance().Free(block, static_cast<size_t>(m_FieldSize));
}

void* CProperty::AllocateArray(uint32_t count) {
  // Raw bytes only: no element is constructed here.
  return ::operator new(static_cast<size_t>(count) * static_cast<size_t>(m_FieldSize));
}

void CProperty::FreeArray(void* storage) { ::operator delete(storage); }

void CProperty::CopyBytes(void* destination, const void* source) {
  std::memmove(destination, source, static_cast<size_t>(m_ElementSize));
}
