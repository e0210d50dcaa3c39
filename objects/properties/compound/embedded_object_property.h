// Embedded object kind: a CObject member held by value inside its owner.
//
// Model
// - The field is a complete object of a reflective class lying inside the
//   owner at the descriptor's offset; the field size is its instance size.
//   The owner's constructor and destructor build and destroy it, so
//   ConstructField and DestructField do nothing.
// - Every value operation is handed to the member's own CObject operation:
//   reset (ResetToDefaults), copy (CopyFrom: shared properties copied, the
//   rest reset), compare (IsEqual), binary form (WriteBin / CObject_ReadBin,
//   in place in the owner's record), load notice (OnLoaded), visits. The
//   member is not part of the message stream.
// - Text form: the member is a nested block of the owner:
//       Name=CMemberClass
//       {
//           Key=Value          (one tab deeper)
//       }
//   Reading takes the line as an ordinary name-value line (the class name is
//   not compared) and reads the block that follows with CObject::ReadText,
//   which resets the member first: keys missing from the block take their
//   defaults.
// - IsDefault: every descriptor of the member is at its default.
// - Arrays: AllocateArray and FreeArray make and free members through the
//   class record given at construction; without one they end the program
//   with a report (no descriptor should use them so).
// - Editors: no row of its own. The member's shown descriptors make their
//   rows on the outer property's page, labelled with the outer label, a
//   blank and their own name.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/properties/property.h"

class CClassInfo;

class CEmbeddedObjectProperty : public CProperty {
 public:
  CEmbeddedObjectProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode);
  CEmbeddedObjectProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, CClassInfo* classInfo,
                          int32_t editorMode);

  CClassInfo* GetMemberClass() const { return m_ClassInfo; }
  // The member inside a record.
  CObject* Member(void* record) const { return static_cast<CObject*>(FieldAddress(record)); }
  const CObject* Member(const void* record) const { return static_cast<const CObject*>(FieldAddress(record)); }

  CProperty* Clone() const override { return new CEmbeddedObjectProperty(*this); }
  bool IsSimpleValue() const override { return false; }
  // The member's rows (see the header comment), then its hooks.
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;
  void AfterEditorsCreated(CPropertyWindow* window, void* record) override;

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ResetToDefault(void* record) override;
  bool IsDefault(const void* record) override;
  void NotifyLoaded(void* record, bool withContext) override;

  void ToString(const void* record, CString& out) override;  // empty
  // Reads the member's block from the file (the text is ignored); nothing
  // without a file.
  void FromString(void* record, const CString& text, CObjectFile* file) override;
  // The member's class name, "{", its lines, "}".
  void WriteTextValue(const void* record, CObjectFile& file) override;

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;

  void VisitObjects(void* record) override;
  void VisitObjectsWith(void* record, CObjectVisitor& visitor) override;

  // count default members made by the class record.
  void* AllocateArray(uint32_t count) override;
  // Destroys the members made by AllocateArray; null is ignored.
  void FreeArray(void* storage) override;

 private:
  CClassInfo* m_ClassInfo = nullptr;
};
