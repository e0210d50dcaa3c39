// CClassInfo: the run-time class record of a reflective class.
//
// Model
// - Every reflective class X has one record per objects context (see
//   objects/objects_context.h), built the first time X::SGetClassInfo() is
//   called under that context and deleted with it; a new context builds the
//   records anew. The context finds a record by the address of the class's
//   getter, so a class keeps no state of its own. The record holds the
//   class name, a display name, description and category for the editor,
//   the base class's record, the property descriptors, the instance size
//   and the functions that create instances.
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
// name. A record that names no base at all (its files hold only its own
// values) writes its getter by hand with classinfo_detail::Resolve and a null
// base getter. Records are entered in the class registry by the folder's explicit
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
// A class's static getter: X::SGetClassInfo. Its address is the class's key.
using ClassGetter = CClassInfo* (*)();
class CClassRecords;

class CClassInfo : public CVirtualArray {
 public:
  // What a record is built from (see CClassRecords::Build).
  struct Definition {
    const char* name;  // static text
    float version;
    ClassGetter base;  // the base class's getter; null: no base at all
    int32_t instanceSize;
    bool abstract;
    ClassCreateFunction create;            // null: none
    ClassCreateArrayFunction createArray;  // null: none
    ClassDeleteArrayFunction deleteArray;  // frees what createArray made
    ClassPropertiesFunction properties;    // null: no own descriptors
  };

  ~CClassInfo() override;
  CClassInfo(const CClassInfo&) = delete;
  CClassInfo& operator=(const CClassInfo&) = delete;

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

  // The shared hint of FindProperty (tests and diagnostics); it is state of
  // the current objects context.
  static uint32_t GetFindHint();

 private:
  friend class CClassRecords;
  // The first half of a build (CClassRecords::Build): identity, base links,
  // inherited dynamic properties, category and descriptors.
  CClassInfo(const Definition& definition, CClassInfo* base);
  // The second half: the properties function, then the signature.
  void DeclareOwnProperties(const Definition& definition);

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

// ---------------------------------------------------------------------------
// CClassRecords: the records of one objects context, found by the address of
// their class's getter in an open-addressing table (one or two probes).

class CClassRecords {
 public:
  CClassRecords() = default;
  // Deletes every record it built, the newest first.
  ~CClassRecords();
  CClassRecords(const CClassRecords&) = delete;
  CClassRecords& operator=(const CClassRecords&) = delete;

  // The record built under `key`, or null.
  CClassInfo* Find(ClassGetter key) const {
    if (!m_Slots) return nullptr;
    for (uint32_t i = SlotOf(key);; i = (i + 1) & m_Mask) {
      if (m_Slots[i].key == key) return m_Slots[i].record;
      if (!m_Slots[i].key) return nullptr;
    }
  }
  // Builds a record: the base record first (through its getter), then this
  // one, entered under `key` before the properties function runs so that a
  // properties function asking for its own class gets it. A null key builds
  // a record that only its caller can reach (tests); it is deleted with the
  // others.
  CClassInfo* Build(ClassGetter key, const CClassInfo::Definition& definition);
  // Records built so far.
  uint32_t GetCount() const { return m_BuiltCount; }

 private:
  struct Slot {
    ClassGetter key;
    CClassInfo* record;
  };
  uint32_t SlotOf(ClassGetter key) const {
    uint64_t bits = reinterpret_cast<uintptr_t>(key);
    return static_cast<uint32_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & m_Mask;
  }
  void Enter(ClassGetter key, CClassInfo* record);

  Slot* m_Slots = nullptr;
  uint32_t m_Mask = 0;  // slot count - 1 (a power of two)
  uint32_t m_Entered = 0;
  CClassInfo** m_Built = nullptr;  // in build order
  uint32_t m_BuiltCount = 0;
  uint32_t m_BuiltCapacity = 0;
};

// The record of the class whose getter is `key` in the current objects
// context, or null when it was not built there yet.
CClassInfo* FindClassRecord(ClassGetter key);
// Builds it there (see CClassRecords::Build).
CClassInfo* BuildClassRecord(ClassGetter key, const CClassInfo::Definition& definition);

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

// T's record in the current objects context, built there on first use.
// `self` is T's getter (the key), `base` its base's getter (null: no base).
template <class T>
CClassInfo* Resolve(ClassGetter self, const char* name, float version, ClassGetter base, bool abstract,
                    bool creatable) {
  if (CClassInfo* info = FindClassRecord(self)) return info;
  CClassInfo::Definition d{name,    version, base,    static_cast<int32_t>(sizeof(T)), abstract,
                           nullptr, nullptr, nullptr, &T::DeclareProperties};
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    if (creatable) {
      d.create = &CreateOne<T>;
      d.createArray = &CreateMany<T>;
      d.deleteArray = &DeleteMany<T>;
    }
  }
  return BuildClassRecord(self, d);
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
    return classinfo_detail::Resolve<Class>(&Class::SGetClassInfo, #Class, version, &Base::SGetClassInfo, \
                                            abstract, creatable);                                         \
  }                                                                                                       \
  CClassInfo* Class::GetClassInfo() const { return Class::SGetClassInfo(); }

// A creatable class.
#define IMPLEMENT_CLASS_INFO(Class, Base, version) IMPLEMENT_CLASS_INFO_EX(Class, Base, version, false, true)
// A class that cannot be created by name.
#define IMPLEMENT_ABSTRACT_CLASS_INFO(Class, Base, version) \
  IMPLEMENT_CLASS_INFO_EX(Class, Base, version, true, false)
