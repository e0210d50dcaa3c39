// CClassRegistry: the one registry of creatable classes.
//
// Model
// - Every serialisable class enters its class record at start-up through the
//   explicit registration function of its folder (RegisterObjectsClasses for
//   this folder), which the program calls in subsystem order from one place
//   before anything is loaded. Registration therefore never depends on which
//   object files the linker keeps or on static initialisation order.
// - Object-file readers find a class by the name written in a file and
//   create an instance; the editor lists classes from the registry.
// - The registry is a list whose item name by index is the class name. It
//   is unsorted until Sort runs (once, after start-up registration); a later
//   registration clears the sorted flag and lookups scan linearly again.
// - Lookups ignore letter case, accept former class names, and retry a name
//   that does not start with "C" with "C" in front ("BrickLayout" finds
//   CBrickLayout).
// - A name that resolves to no creatable class in CreateObject is a data
//   error: the fatal report names the class and the file being loaded
//   (CurrentReferrerName) and the process ends with exit code -1.
// - The registry is state of the objects context (objects_context.h), which
//   also owns the records; the registry only lists them.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/lists/virtual_array.h"
#include "objects/classes/class_info.h"

class CClassRegistry : public CVirtualArray {
 public:
  static CClassRegistry& GetInstance();

  CClassRegistry() = default;
  ~CClassRegistry() override;
  CClassRegistry(const CClassRegistry&) = delete;
  CClassRegistry& operator=(const CClassRegistry&) = delete;

  const char* GetItemName(uint32_t index) const override;  // class name; null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return m_Count; }

  // Enters the record unless one of its name (or a former name, or its name
  // with "C" in front) is registered with an equal or higher signature
  // (false). A registered record with a lower signature is taken out (not
  // deleted). Clears the sorted flag.
  bool Register(CClassInfo* info);
  // Null when no class answers; `index` (may be null) gets the position or -1.
  CClassInfo* FindClass(const char* name, int32_t* index = nullptr);
  // A new default object of the named class. An unknown or abstract class
  // shows the fatal report and ends the process; a class without a create
  // function gives null.
  CObject* CreateObject(const char* name);
  // Sorts the records by class name (case ignored) and sets the sorted flag.
  void Sort();

  CClassInfo* GetAt(uint32_t index) const { return index < m_Count ? m_Records[index] : nullptr; }
  int32_t IndexOf(const CClassInfo* info) const;
  // Takes the record out (not deleted); later records move down.
  void RemoveAt(uint32_t index);

 private:
  CClassInfo* FindExact(const char* name, int32_t* index);

  CClassInfo** m_Records = nullptr;
  uint32_t m_Count = 0;
};

// Registers the record that `getter` builds; answers whether it was entered.
bool RegisterClassInfo(CClassInfo* (*getter)());

// The text of the fatal report for a class name that names no creatable
// class (`abstract`: the name names an abstract class), quoting `referrer`.
CString BuildBadClassReport(const char* name, bool abstract, const CString& referrer);

// Registers the classes of the object model (CObject, the placeholder class,
// CPointerToBeNulledArray) and the dynamic properties of every object
// ("Comment", "PointerToBeNulledArray"). Safe to call more than once.
void RegisterObjectsClasses();
