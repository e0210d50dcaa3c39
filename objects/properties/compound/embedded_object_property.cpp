/*
 * Lets an object held by value inside another be handled as one property. Nearly every method
 * finds the member's address within the record and calls the matching operation on that member, so
 * nested members are handled by recursion. The member is never replaced or reallocated, only
 * changed in place. Arrays are the exception: they are separate storage, created through the class
 * record given at construction and freed through the class of their first member.
 */
#include "objects/properties/compound/embedded_object_property.h"

#include "foundation/system/system.h"
#include "objects/classes/class_info.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/editing/property_editor_maker.h"

CEmbeddedObjectProperty::CEmbeddedObjectProperty(const char* path, int32_t fieldOffset, int32_t fieldSize,
                                                 int32_t editorMode)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode) {}

// The class record is needed only for arrays. The shorter constructor leaves it null, which suits
// members that exist only inside their owner.
CEmbeddedObjectProperty::CEmbeddedObjectProperty(const char* path, int32_t fieldOffset, int32_t fieldSize,
                                                 CClassInfo* classInfo, int32_t editorMode)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode), m_ClassInfo(classInfo) {}

// ---------------------------------------------------------------------------
// Values

void CEmbeddedObjectProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  // The source is located by its own descriptor, because the member may lie at a different offset
  // there than in the destination.
  const auto* from = static_cast<const CObject*>(sourceProperty->FieldAddress(source));
  Member(destination)->CopyFrom(*from);
}

bool CEmbeddedObjectProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  const auto* theirs = static_cast<const CObject*>(otherProperty->FieldAddress(other));
  return Member(record)->IsEqual(*theirs);
}

void CEmbeddedObjectProperty::ResetToDefault(void* record) { Member(record)->ResetToDefaults(); }

bool CEmbeddedObjectProperty::IsDefault(const void* record) { return Member(record)->IsAtDefaults(); }

void CEmbeddedObjectProperty::NotifyLoaded(void* record, bool withContext) {
  if (!withContext) {
    Member(record)->OnLoaded(nullptr);
    return;
  }
  // The slot points at a local that is dropped on return. Whatever OnLoaded puts there cannot take
  // the member's place, as the member's storage is part of its owner.
  CObject* unused = nullptr;
  CObjectResultSlot slot(&unused, CClassThatCanNotBeConstructedOrDerivedFrom::SGetClassInfo());
  Member(record)->OnLoaded(&slot);
}

// ---------------------------------------------------------------------------
// Text

void CEmbeddedObjectProperty::ToString(const void*, CString& out) { out.Empty(); }

void CEmbeddedObjectProperty::FromString(void* record, const CString&, CObjectFile* file) {
  if (file) Member(record)->ReadText(*file);
}

void CEmbeddedObjectProperty::WriteTextValue(const void* record, CObjectFile& file) {
  // Writing does not change the member; the writer is not const only
  // because objects write through their virtual hooks.
  const_cast<CObject*>(Member(record))->WriteText(file, true);
}

// ---------------------------------------------------------------------------
// Binary

void CEmbeddedObjectProperty::WriteBin(const void* record, CObjectFile& file) {
  // The cast is needed for the same reason as in WriteTextValue: the object's writer is not const.
  const_cast<CObject*>(Member(record))->WriteBin(file);
}

bool CEmbeddedObjectProperty::ReadBin(void* record, CObjectFile& file) { return CObject_ReadBin(Member(record), file); }

// ---------------------------------------------------------------------------
// Visits

void CEmbeddedObjectProperty::VisitObjects(void* record) { Member(record)->VisitPropertyObjects(); }

void CEmbeddedObjectProperty::VisitObjectsWith(void* record, CObjectVisitor& visitor) {
  Member(record)->VisitObjectsWith(visitor);
}

// ---------------------------------------------------------------------------
// Arrays of members

namespace {

// Must not return, because both callers use the null class record or go on to free storage right
// after it.
[[noreturn]] void ReportNoMemberClass(const CProperty& property) {
  CString text;
  text.Format("The embedded object property \"%s\" has no class record, so it cannot make or free an array of "
              "its members.",
              property.GetName());
  ReportFatalDataErrorAndExit("Fatal Error", text.GetText());
}

}  // namespace

void* CEmbeddedObjectProperty::AllocateArray(uint32_t count) {
  if (!m_ClassInfo) ReportNoMemberClass(*this);
  return m_ClassInfo->CreateArray(count);
}

void CEmbeddedObjectProperty::FreeArray(void* storage) {
  // Null is tested before the class record, so freeing nothing is allowed even for a descriptor
  // built without one.
  if (!storage) return;
  if (!m_ClassInfo) ReportNoMemberClass(*this);
  // The members' own class frees them (it made them, and its array form
  // knows their count).
  auto* first = static_cast<CObject*>(storage);
  // The class is asked of the first member, so that member must still be alive and storage must be
  // the exact pointer AllocateArray returned.
  first->GetClassInfo()->DeleteArray(first);
}

// ---------------------------------------------------------------------------
// Property window

void CEmbeddedObjectProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page,
                                           const CString& label) {
  // Only the record changes, to the member's address. The outer page and label go along, so the
  // member's rows appear under the outer property.
  CreateMemberEditors(window, Member(record), page, label);
}

void CEmbeddedObjectProperty::AfterEditorsCreated(CPropertyWindow* window, void* record) {
  NotifyMemberEditorsCreated(window, Member(record));
}
