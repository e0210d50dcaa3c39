// CClassInfo: the run-time class record of a reflective class.
//
// Model
// - Every reflective class X owns one record, built the first time
//   X::SGetClassInfo() is called and kept until the class registry deletes it
//   at exit. The record holds the class name, a display name, description
//   and category for the editor, the base class's record, the property
//   descriptors, the instance size and the functions that create instances.
//   The object's virtual GetClassInfo() answers the same record.
// - Descriptors: the base's descriptors come first (each a clone, at the same
//   index as in the base), then the class's own in the order its properties
//   function added them. That order is the order of fields in text files,
//   binary files, the message stream and the property window.
// - The signature is version + 7 x (own descriptors) + 3 x (base signature).
//   Any change of a class's version, of its number of own descriptors or of
//   any base's signature changes it; binary object files carry it and are
//   refused when it differs.
// - A record is a CVirtualArray over its descriptors (item name = descriptor
//   name), so the list services (find by name, count) work on them.
// - Dynamic properties: descriptors that every object of a class (and of
//   every class derived from it) may carry in its dynamic-property table.
//   A record copies its base's dynamic properties when it is built; adding
//   one later propagates to every derived record already built.
//
// Declaring a reflective class
//
//   class CBall : public CObject {
//     DECLARE_CLASS_INFO(CBall)
//    public:
//     int32_t m_Speed = 0;
//   };
//
//   // ball.cpp: class, base, version; then the one list of descriptors.
//   IMPLEMENT_CLASS_INFO(CBall, CObject, 1.0f)
//   void CBall::DeclareProperties(CClassInfo& info) {
//     info.AddProperty(new CIntProperty("Motion/Speed", "Pixels", PROPERTY_FIELD(CBall, m_Speed), 1, 4));
//     info.GetLastProperty()->SetHelpText("Pixels per frame.");
//   }
//
// IMPLEMENT_ABSTRACT_CLASS_INFO declares a class that cannot be created by
// name. Records are entered in the class registry by the folder's explicit
// registration function (see class_registry.h), never by static
// initialisers.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"
#include "foundation/lists/virtual_array.h"
#include "objects/properties/property.h"

class CObject;
class CClassInfo;

// ---------------------------------------------------------------------------
// CPropertyList: (descriptor, value) pairs, the dynamic properties of a class.

class CPropertyList : public CVirtualArray {
 public:
  // An owning list deletes its descriptors when it dies.
  explicit CPropertyList(bool owns);
  ~CPropertyList() override;

  const char* GetItemName(uint32_t index) const override;  // null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return m_Pairs.count; }

  // Appends the pair. A non-owning list also enters the descriptor in
  // AllDynamicProperties unless that list holds it already.
  void Add(CProperty* property, int32_t value);
  // By name, else the first descriptor whose former name equals the key;
  // case ignored. Null when neither matches.
  CProperty* Find(const char* key);
  CProperty* GetAt(uint32_t index) const { return index < m_Pairs.count ? m_Pairs.data[index].first : nullptr; }
  int32_t GetValueAt(uint32_t index) const { return index < m_Pairs.count ? m_Pairs.data[index].second : 0; }
  bool Contains(const CProperty* property) const;

 private:
  PairArray<CProperty*, int32_t> m_Pairs;
  uint8_t m_Owns;
};

// The list of every descriptor ever added as a dynamic property; it owns
// them and deletes them at exit. Built on first use.
CPropertyList& AllDynamicProperties();

// ---------------------------------------------------------------------------
// CClassInfo

using ClassCreateFunction = CObject* (*)();
using ClassCreateArrayFunction = CObject* (*)(uint32_t count);
using ClassDeleteArrayFunction = void (*)(CObject* first);
using ClassPropertiesFunction = void (*)(CClassInfo& info);

class CClassInfo : public CVirtualArray {
 public:
  // What a record is built from. `base` null means CObject's record; only
  // CObject's own record passes ClassInfoNoBase().
  struct Definition {
    CClassInfo** holder;  // the class's static record pointer
    const char* name;     // static text
    float version;
    CClassInfo* base;
    int32_t instanceSize;
    bool abstract;
    ClassCreateFunction create;            // null: none
    ClassCreateArrayFunction createArray;  // null: none
    ClassDeleteArrayFunction deleteArray;  // frees what createArray made
    ClassPropertiesFunction properties;    // null: no own descriptors
  };

  // Builds the record: base resolved and built first, dynamic properties and
  // category inherited, *holder set to this record, base descriptors cloned,
  // the properties function called, the signature computed.
  explicit CClassInfo(const Definition& definition);
  ~CClassInfo() override;

  // ---- CVirtualArray over the descriptors ----
  const char* GetItemName(uint32_t index) const override;  // null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return m_Count; }

  // ---- Identity ----
  const char* GetName() const { return m_Name; }
  // The name without its leading "C" when an upper-case letter follows it.
  const char* GetShortName() const;
  float GetSignature() const { return m_Signature; }
  CClassInfo* GetBase() const { return m_Base; }
  uint32_t GetDerivedCount() const { return m_Derived.GetCount(); }
  CClassInfo* GetDerived(uint32_t index) const { return static_cast<CClassInfo*>(m_Derived[index]); }
  // True when `other` is this record or one of its bases, and for null.
  bool IsDerivedFrom(const CClassInfo* other) const;
  bool IsAbstract() const { return m_Abstract != 0; }
  int32_t GetInstanceSize() const { return m_InstanceSize; }

  // ---- Instances ----
  CObject* Create() const { return m_Create ? m_Create() : nullptr; }
  // n default instances in one block; free with DeleteArray.
  CObject* CreateArray(uint32_t count) const { return m_CreateArray ? m_CreateArray(count) : nullptr; }
  void DeleteArray(CObject* first) const;
  bool CanCreate() const { return m_Create != nullptr; }

  // ---- Editor texts ----
  void SetDescription(const char* text) { m_Description.AssignText(text); }
  const CString& GetDescription() const { return m_Description; }
  // Category and category path both become the text; derived records
  // inherit the path as their category.
  void SetCategory(const char* text);
  const CString& GetCategory() const { return m_Category; }
  const CString& GetCategoryPath() const { return m_CategoryPath; }
  void SetDisplayName(const char* text) { m_DisplayName.AssignText(text); }
  // The display name; without one, the short name with a blank before every
  // further capital. `word` (may be null) is removed: as a suffix (case
  // ignored) when it is one, else its first occurrence (exact case).
  CString& GetDisplayName(CString& out, const char* word = nullptr) const;

  // ---- Former names and ignored keys ----
  uint32_t AddOldName(const char* name);  // static text; returns the new number
  bool HasOldName(const char* name) const;
  uint32_t AddIgnoredPropertyName(const char* name);  // static text
  // Case ignored; the names of every base count too.
  bool IsIgnoredPropertyName(const char* key) const;

  // ---- Descriptors ----
  // Called by properties functions only: appends the descriptor (the record
  // owns it) and returns the new count.
  uint32_t AddProperty(CProperty* property);
  CProperty* GetLastProperty() const { return m_Count ? m_Properties[m_Count - 1] : nullptr; }
  CProperty* GetProperty(uint32_t index) const { return index < m_Count ? m_Properties[index] : nullptr; }
  uint32_t GetInheritedCount() const { return m_InheritedCount; }
  // By name (case ignored), trying the shared hint first, else by former
  // name. `index` (may be null) gets the position or -1.
  CProperty* FindProperty(const char* key, int32_t* index = nullptr) const;
  CProperty* FindPropertyAccepting(const char* key) const;
  CProperty* FindPropertyByOffset(int32_t fieldOffset) const;

  // ---- Dynamic properties ----
  CPropertyList* GetPropertyList() const { return m_DynamicProperties; }
  // Marks the descriptor dynamic and adds (descriptor, value) here and,
  // recursively, to every derived record.
  void PropagateDynamicProperty(CProperty* property, int32_t value);

  // The shared hint of FindProperty (tests and diagnostics).
  static uint32_t GetFindHint();

 private:
  CProperty** m_Properties = nullptr;
  const char* m_Name;
  CString m_DisplayName;
  float m_Signature;
  CString m_Description;
  CString m_Category;
  CString m_CategoryPath;
  CClassInfo* m_Base = nullptr;
  CPointerArray m_Derived;
  CPropertyList* m_DynamicProperties;
  uint32_t m_Count = 0;
  uint32_t m_InheritedCount = 0;
  uint8_t m_Abstract;
  int32_t m_InstanceSize;
  CPointerArray m_OldNames;
  CPointerArray m_IgnoredNames;
  ClassCreateFunction m_Create;
  ClassCreateArrayFunction m_CreateArray;
  ClassDeleteArrayFunction m_DeleteArray;
};

// The base marker of CObject's own record: "no base at all".
CClassInfo* ClassInfoNoBase();

// Enters a descriptor into the dynamic-property list of a class and of every
// class derived from it, with the help text when one is given.
void AddDynamicProperty(CClassInfo* info, CProperty* property, int32_t value, const char* helpText);

// ---------------------------------------------------------------------------
// Declaration helpers

namespace classinfo_detail {

template <class T>
CObject* CreateOne() { return new T(); }

template <class T>
CObject* CreateMany(uint32_t count) { return new T[count]; }

template <class T>
void DeleteMany(CObject* first) { delete[] static_cast<T*>(first); }

// Builds T's record once; the record sets `holder` itself before T's
// properties function runs.
template <class T>
CClassInfo* GetOrBuild(CClassInfo*& holder, const char* name, float version, CClassInfo* base, bool abstract,
                       bool creatable) {
  if (!holder) {
    CClassInfo::Definition d{&holder, name, version, base, static_cast<int32_t>(sizeof(T)), abstract,
                             nullptr, nullptr, nullptr, &T::DeclareProperties};
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      if (creatable) {
        d.create = &CreateOne<T>;
        d.createArray = &CreateMany<T>;
        d.deleteArray = &DeleteMany<T>;
      }
    }
    new CClassInfo(d);
  }
  return holder;
}

}  // namespace classinfo_detail

// In the class body: the static getter, the virtual class query and the
// properties function.
#define DECLARE_CLASS_INFO(Class)                              \
 public:                                                       \
  static CClassInfo* SGetClassInfo();                          \
  CClassInfo* GetClassInfo() const override;                   \
  static void DeclareProperties(CClassInfo& info);             \
                                                               \
 private:

#define IMPLEMENT_CLASS_INFO_EX(Class, Base, version, abstract, creatable)                                \
  CClassInfo* Class::SGetClassInfo() {                                                                   \
    static CClassInfo* s_Info = nullptr;                                                                  \
    return classinfo_detail::GetOrBuild<Class>(s_Info, #Class, version, Base::SGetClassInfo(), abstract,  \
                                               creatable);                                                \
  }                                                                                                       \
  CClassInfo* Class::GetClassInfo() const { return Class::SGetClassInfo(); }

// A creatable class.
#define IMPLEMENT_CLASS_INFO(Class, Base, version) IMPLEMENT_CLASS_INFO_EX(Class, Base, version, false, true)
// A class that cannot be created by name.
#define IMPLEMENT_ABSTRACT_CLASS_INFO(Class, Base, version) \
  IMPLEMENT_CLASS_INFO_EX(Class, Base, version, true, false)
