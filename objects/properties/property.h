// CProperty: the descriptor of one saved field of a reflective class.
//
// Model
// - A class record (CClassInfo) holds one descriptor per saved field, in the
//   order of the fields in files and in the message stream. Object files,
//   the message stream, copy/compare/reset of objects and the property
//   window work on fields only through the descriptors' virtual operations.
// - A field is always reached as record address + field offset. The record
//   is the object itself (`void*` of a CObject, whose address is the address
//   of its class: reflective classes derive singly from CObject), or a
//   dynamic-value block, or an array element. Descriptors never hold object
//   pointers, so one descriptor serves every record with the field at its
//   offset.
// - The path given at construction is split at its first "/": the part
//   before is the category (the page of the property window), the part
//   after is the name. A path without "/" is all name, with no category.
// - The default value, bounds, setter and converter belong to the kinds
//   (classes derived from CProperty). Kinds that have a setter call it when a
//   value comes from text, from the editor or from CopyValue; ResetToDefault,
//   ReadBin and ReadFromMessageStream always store directly.
// - Fields declared by a class are C++ members, constructed and destroyed
//   with their object; ConstructField/DestructField serve value storage that
//   no C++ member owns (dynamic-value blocks and array elements).
// - Descriptors are made once, while their class record is built, and live
//   until the program ends. Main thread only.
//
// Writers and readers use the flags as follows: the text writer considers a
// descriptor only when it is saved in text files and in object files and has
// a name, and writes it when ShouldWrite is true and not both the
// omit-default flag is set and IsDefault is true. The binary writer and
// reader take every descriptor saved in binary files and in object files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/text/string.h"

class CObject;
class CObjectFile;
class CMessageStream;
class CPropertyWindow;
class CPropertyList;

// ---------------------------------------------------------------------------
// Visitors of the objects and item references held by an object's fields.

class CObjectVisitor {
 public:
  virtual ~CObjectVisitor() = default;
  // Called with every object met (the visited object first).
  virtual void VisitObject(CObject* object) {}
  // Called by item-reference fields with the referenced index, the field's
  // descriptor and the record that holds the field.
  virtual void VisitItemReference(int32_t index, const class CProperty* property, void* record) {}
};

// ---------------------------------------------------------------------------
// Editor modes

enum : int32_t {
  EDIT_HIDDEN = 0,     // no row in the property window
  EDIT_EDITABLE = 1,   // shown and editable (any other non-zero mode acts so)
  EDIT_READ_ONLY = 3,  // shown, never editable
};

// ---------------------------------------------------------------------------
// Field placement: PROPERTY_FIELD(Class, member) gives the two constructor
// arguments "field offset, field size" of a member of a reflective class.
// Use it inside the class's properties function (which may see private
// members).

#define PROPERTY_FIELD_OFFSET(Class, member)                                         \
  ([]() {                                                                            \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") \
    return static_cast<int32_t>(offsetof(Class, member));                            \
    _Pragma("GCC diagnostic pop")                                                    \
  }())
#define PROPERTY_FIELD(Class, member) \
  PROPERTY_FIELD_OFFSET(Class, member), static_cast<int32_t>(sizeof(static_cast<Class*>(nullptr)->member))

// ---------------------------------------------------------------------------
// CProperty

class CProperty {
 public:
  // path: "Category/Name" or "Name". units: shown after the value by editors
  // (null: none).
  CProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode);
  CProperty(const CProperty& other);  // every field; used by the kinds' Clone
  CProperty& operator=(const CProperty&) = delete;
  virtual ~CProperty();

  // ---- Names and texts ----
  const char* GetName() const { return m_Name.GetText(); }
  const CString& GetNameString() const { return m_Name; }
  const CString& GetCategory() const { return m_Category; }
  void SetCategory(const char* category) { m_Category.AssignText(category); }
  const CString& GetHelpText() const { return m_HelpText; }
  void SetHelpText(const char* text) { m_HelpText.AssignText(text); }
  // A former name: text files that still use it are read into this field.
  const CString& GetOldName() const { return m_OldName; }
  void SetOldName(const char* name) { m_OldName.AssignText(name); }
  const CString& GetUnits() const { return m_Units; }
  void SetUnits(const char* units) { m_Units.AssignText(units); }

  // ---- Flags ----
  bool GetOmitDefault() const { return m_OmitDefault != 0; }
  void SetOmitDefault(bool omit) { m_OmitDefault = omit ? 1 : 0; }
  bool GetAlwaysWrite() const { return m_AlwaysWrite != 0; }
  void SetAlwaysWrite(bool always) { m_AlwaysWrite = always ? 1 : 0; }
  bool IsSavedInText() const { return m_SavedInText != 0; }
  bool IsSavedInBinary() const { return m_SavedInBinary != 0; }
  bool IsSavedInObjectFiles() const { return m_SavedInObjectFiles != 0; }
  // The text writer's test (see the header comment) for one record.
  bool ShouldWriteText(const void* record);
  // Set when the descriptor is entered as a dynamic property of a class.
  bool IsDynamic() const { return m_Dynamic != 0; }
  void MarkDynamic() { m_Dynamic = 1; }

  // ---- Placement and editor ----
  int32_t GetFieldOffset() const { return m_FieldOffset; }
  int32_t GetFieldSize() const { return m_FieldSize; }
  int32_t GetElementOffset() const { return m_ElementOffset; }
  int32_t GetElementSize() const { return m_ElementSize; }
  int32_t GetEditorMode() const { return m_EditorMode; }
  bool IsShownInEditor() const { return m_EditorMode != EDIT_HIDDEN; }
  bool IsReadOnlyInEditor() const { return m_EditorMode == EDIT_READ_ONLY; }

  // The field inside a record (record address + field offset).
  void* FieldAddress(void* record) const { return static_cast<char*>(record) + m_FieldOffset; }
  const void* FieldAddress(const void* record) const { return static_cast<const char*>(record) + m_FieldOffset; }
  template <class T>
  T& Field(void* record) const { return *static_cast<T*>(FieldAddress(record)); }
  template <class T>
  const T& Field(const void* record) const { return *static_cast<const T*>(FieldAddress(record)); }

  // ---- Dynamic values (descriptors whose values live in an object's
  // dynamic-property table) ----
  bool HasDynamicValue(CObject* object) const;
  void RemoveDynamicValue(CObject* object) const;
  void* GetDynamicValueRecord(CObject* object) const;  // the value block or null

  // ---- Kind and copies ----
  virtual CProperty* Clone() const = 0;
  // True for kinds whose value is one plain value (numbers, texts, points,
  // references, pointers, colours).
  virtual bool IsSimpleValue() const = 0;

  // ---- Property window ----
  virtual void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {}
  virtual void AfterEditorsCreated(CPropertyWindow* window, void* record) {}

  // ---- Values ----
  virtual void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) = 0;
  virtual bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) { return true; }
  virtual void ConstructField(void* record) {}
  virtual void DestructField(void* record) {}
  virtual void ResetToDefault(void* record) = 0;
  virtual void NotifyLoaded(void* record, bool withContext) {}

  // ---- Text ----
  virtual void ToString(const void* record, CString& out) = 0;
  virtual void FromString(void* record, const CString& text, CObjectFile* file) = 0;
  // Reads one "name=value" line of a text file (a kind may read further
  // lines). Base: FromString of the value.
  virtual void ReadText(void* record, const CString& name, const CString& value, CObjectFile* file,
                        int32_t linePosition);
  virtual bool ShouldWrite(const void* record) { return true; }
  virtual bool IsDefault(const void* record) { return false; }
  // Writes the name and "=".
  virtual void WriteName(const void* record, CObjectFile& file);
  // ToString, then the text as an escaped line.
  virtual void WriteTextValue(const void* record, CObjectFile& file);

  // ---- Binary ----
  virtual void WriteBin(const void* record, CObjectFile& file) = 0;
  // False makes the object's binary read fail.
  virtual bool ReadBin(void* record, CObjectFile& file) = 0;

  // ---- Message stream ----
  virtual void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) {}
  virtual void ReadFromMessageStream(void* record, CMessageStream& stream) {}

  // ---- Names, lists, visits ----
  virtual int32_t GetBitMask() const { return 0; }
  virtual bool CanAddToList(const CPropertyList* list) const { return true; }
  // Whether a key that names no descriptor belongs to this one.
  virtual bool AcceptsName(const char* name) const { return false; }
  virtual void VisitObjects(void* record) {}
  virtual void VisitObjectsWith(void* record, CObjectVisitor& visitor) {}

  // ---- Storage of values outside objects ----
  // A field-size block from the small-block allocator (dynamic values).
  virtual void* AllocateValue();
  virtual void FreeValue(void* block);
  // count * field size bytes (arrays).
  virtual void* AllocateArray(uint32_t count);
  virtual void FreeArray(void* storage);
  // Copies element-size bytes.
  virtual void CopyBytes(void* destination, const void* source);

 private:
  uint8_t m_AlwaysWrite = 1;
  uint8_t m_OmitDefault = 0;
  CString m_Name;
  CString m_HelpText;
  CString m_Category;
  int32_t m_FieldOffset;
  int32_t m_FieldSize;
  uint8_t m_SavedInText = 1;
  uint8_t m_SavedInBinary = 1;
  uint8_t m_SavedInObjectFiles = 1;
  uint8_t m_Dynamic = 0;
  int32_t m_ElementOffset;
  int32_t m_ElementSize;
  int32_t m_EditorMode;
  CString m_OldName;
  CString m_Units;
};
