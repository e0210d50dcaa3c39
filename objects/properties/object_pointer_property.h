// CObjectPointerProperty: an owned, polymorphic sub-object chosen by class.
//
// Model
// - The field is a COwnedObject<T> (or its untyped base): one pointer to an
//   object whose class derives from the descriptor's base class, or null.
//   The owner owns the pointee: replacing, clearing or destroying the field
//   deletes it. As a C++ member the field deletes its pointee when the owner
//   dies; ConstructField/DestructField serve dynamic values and array
//   elements.
// - "To store" a pointer means: call the setter with it when the descriptor
//   has one (the setter becomes the owner), otherwise delete the previous
//   pointee and keep the new one. Binary and message-stream reads store
//   directly.
// - Default: with a default class the field's default is a new, reset object
//   of that class; without one it is null. IsDefault holds only in the
//   second case with a null field.
// - Text form:
//       Name=CClassName
//       {
//           <the pointee's saved properties>
//       }
//   A null pointee writes "Name=" and nothing follows. Reading a block whose
//   class name equals the present pointee's class (case ignored) reuses that
//   object, reset first. Inline form: a line naming the base class's second
//   descriptor (the first after "Dynamic Properties") in the owner's block is
//   claimed through AcceptsName and read, with the lines that follow it, into
//   a pointee of the base class.
// - Text refusals end the process with the fatal report "Invalid class
//   type": an unknown class, a class that does not derive from the base
//   class, an abstract class.
// - Binary form: the class name as counted text (int32 length, bytes; length
//   0 for null), then the pointee's binary form. Binary files are caches: a
//   name that is too long, runs past the end, names no class, names an
//   abstract class or a class that does not derive from the base class makes
//   the read fail (the caller rebuilds the file); nothing is fatal.
// - Message stream: has-object bit; then same-class-as-reference bit; when
//   not the same class, is-base-class bit; when not the base class, the
//   class's index in the class registry (WriteItemIndex). The pointee then
//   writes itself against the reference's pointee when the classes matched,
//   against nothing otherwise.
// - Editor: CreateEditor makes the class-choice row through the editor
//   layer's maker (property_editor_maker.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/classes/object.h"
#include "objects/properties/property.h"
#include "objects/properties/property_setter.h"

// ---------------------------------------------------------------------------
// The field type: an owning pointer to one object.

class COwnedObjectBase {
 public:
  COwnedObjectBase() = default;
  explicit COwnedObjectBase(CObject* object) : m_Object(object) {}
  ~COwnedObjectBase() { delete m_Object; }
  COwnedObjectBase(const COwnedObjectBase&) = delete;
  COwnedObjectBase& operator=(const COwnedObjectBase&) = delete;

  CObject* GetObject() const { return m_Object; }
  explicit operator bool() const { return m_Object != nullptr; }
  // Keeps `object` and deletes the previous pointee (unless it is the same).
  void Reset(CObject* object = nullptr) {
    if (object == m_Object) return;
    CObject* old = m_Object;
    m_Object = object;
    delete old;
  }
  // Gives the pointee up without deleting it; the field becomes null.
  CObject* Release() {
    CObject* object = m_Object;
    m_Object = nullptr;
    return object;
  }

 private:
  CObject* m_Object = nullptr;
};

// The typed form the owning class declares: COwnedObject<CAction> m_Action.
// T derives (singly) from CObject.
template <class T>
class COwnedObject : public COwnedObjectBase {
 public:
  COwnedObject() = default;
  explicit COwnedObject(T* object) : COwnedObjectBase(object) {}

  T* Get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset(T* object = nullptr) { COwnedObjectBase::Reset(object); }
  T* Release() { return static_cast<T*>(COwnedObjectBase::Release()); }
};

static_assert(sizeof(COwnedObject<CObject>) == sizeof(CObject*));

// Told of a pointee just before DestructField deletes it (the editor's
// property windows forget it); none by default.
using PointeeDeletionHook = void (*)(CObject* pointee);
void SetPointeeDeletionHook(PointeeDeletionHook hook);

// ---------------------------------------------------------------------------
// CObjectPointerProperty

class CObjectPointerProperty : public CProperty {
 public:
  using Setter = PropertySetter<CObject*>;

  CObjectPointerProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, CClassInfo* baseClass,
                         int32_t editorMode, CClassInfo* defaultClass = nullptr, Setter setter = nullptr);

  CClassInfo* GetBaseClass() const { return m_BaseClass; }
  CClassInfo* GetDefaultClass() const { return m_DefaultClass; }
  bool GetAllowNone() const { return m_AllowNone != 0; }
  void SetAllowNone(bool allow) { m_AllowNone = allow ? 1 : 0; }
  bool GetClassChangeable() const { return m_ClassChangeable != 0; }
  void SetClassChangeable(bool changeable) { m_ClassChangeable = changeable ? 1 : 0; }

  COwnedObjectBase& Slot(void* record) const { return Field<COwnedObjectBase>(record); }
  CObject* GetObject(const void* record) const { return Field<COwnedObjectBase>(record).GetObject(); }
  // Setter or store (see the header comment).
  void Store(void* record, CObject* object) const;

  // The pointee held for this descriptor in the object's dynamic-property
  // table, or null.
  CObject* GetDynamicValue(CObject* object) const;
  // Makes the table entry when missing and keeps the pointer there, deleting
  // the previous pointee. Dynamic values are blocks, not objects, so no
  // setter is called on them.
  void SetDynamicValue(CObject* object, CObject* pointee);

  CProperty* Clone() const override { return new CObjectPointerProperty(*this); }
  bool IsSimpleValue() const override { return true; }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void ConstructField(void* record) override;  // null, nothing deleted
  void DestructField(void* record) override;   // pointee deleted, null
  void ResetToDefault(void* record) override;
  bool IsDefault(const void* record) override;
  bool ShouldWrite(const void* record) override;
  // A clone of the source's pointee (or null) is stored.
  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  // Both null; or both of one class with equal properties.
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void NotifyLoaded(void* record, bool withContext) override;

  void ToString(const void* record, CString& out) override;  // the class name or ""
  void FromString(void* record, const CString& text, CObjectFile* file) override;
  void ReadText(void* record, const CString& name, const CString& value, CObjectFile* file,
                int32_t linePosition) override;
  void WriteTextValue(const void* record, CObjectFile& file) override;
  bool AcceptsName(const char* name) const override;

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;

  void VisitObjects(void* record) override;
  void VisitObjectsWith(void* record, CObjectVisitor& visitor) override;

  // count null pointers.
  void* AllocateArray(uint32_t count) override;

 private:
  // Whether `name` is this descriptor's name or former name (case ignored).
  bool IsOwnName(const CString& name) const;
  // The class the text names, refusing it with the fatal report when it is
  // unknown, unrelated or abstract.
  CClassInfo* FindClassOrExit(const CString& className) const;

  CClassInfo* m_BaseClass;
  CClassInfo* m_DefaultClass;
  Setter m_Setter;
  uint8_t m_AllowNone = 1;
  uint8_t m_ClassChangeable = 1;
};

// The dynamic property `name` of the class `info` (and its derived
// classes): an object of class `pointee` that each object owns. Entered
// once into the class record of the current object model, which keeps it;
// later calls find it there.
CObjectPointerProperty* OwnedObjectDynamicProperty(CClassInfo* info, const char* name, CClassInfo* pointee);
