// Name/value lists: small ordered lists of named numbers, searchable both
// ways (name to index with the CVirtualArray finds, value to index with
// FindValue).
//
// Model
// - One design over three value types: CNameValueList (int32),
//   CFloatNameValueList (float) and CInt64NameValueList (int64).
// - An entry holds a name, a description (empty when added), an enabled flag
//   (set when added) and the value. The list owns its entries through an
//   array of pointers in small-block storage (CPointerArray growth); they are
//   deleted with the list.
// - The lists are never sorted: finding by name is the linear search of
//   CVirtualArray (hint, first match case ignored, last path component).
// - Indexes past the end are harmless: names read as null or empty, edits
//   are ignored, GetValue answers 0.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"
#include "foundation/lists/virtual_array.h"

template <class V>
struct NameValueEntry {
  CString name;
  CString description;
  uint8_t enabled = 1;
  V value{};
};

template <class V>
class CNameValueListOf : public CVirtualArray {
 public:
  using Entry = NameValueEntry<V>;

  // The allocator is made first, so that a list that is a static object is
  // destroyed before it (a pool with a block still in use keeps its chunks).
  CNameValueListOf() { CSmallBlockAllocator::GetInstance(); }
  ~CNameValueListOf() override { Clear(); }

  // ---- CVirtualArray ----
  const char* GetItemName(uint32_t index) const override {
    return index < GetCount() ? At(index)->name.GetText() : nullptr;
  }
  CString& GetItemNameString(CString& out, uint32_t index) const override {
    if (index < GetCount()) {
      out = At(index)->name;
    } else {
      out.Empty();
    }
    return out;
  }
  uint32_t GetCount() const override { return m_Entries.GetCount(); }
  const CString& GetItemDescription(uint32_t index) const override {
    return index < GetCount() ? At(index)->description : CVirtualArray::GetItemDescription(index);
  }
  void SetItemDescription(uint32_t index, const CString& text) override {
    if (index < GetCount()) At(index)->description = text;
  }
  void Clear() override {
    for (uint32_t i = 0; i < GetCount(); ++i) delete At(i);
    m_Entries.Free();
  }
  int32_t AddNewItem(const CString& name) override { return AddString(name, V{}); }
  int32_t AddItem(const char* name) override { return Add(name, V{}); }
  void RemoveItem(uint32_t index) override {
    if (index >= GetCount()) return;
    delete At(index);
    m_Entries.RemoveAt(index);
  }
  void SwapItems(uint32_t a, uint32_t b) override {
    if (a >= GetCount() || b >= GetCount()) return;
    void* t = m_Entries[a];
    m_Entries[a] = m_Entries[b];
    m_Entries[b] = t;
  }
  bool IsItemEnabled(uint32_t index) const override { return index < GetCount() && At(index)->enabled != 0; }
  void SetItemEnabled(uint32_t index, bool enabled) override {
    if (index < GetCount()) At(index)->enabled = enabled ? 1 : 0;
  }

  // ---- The entries ----
  Entry* GetEntry(uint32_t index) const { return index < GetCount() ? At(index) : nullptr; }
  // The first entry whose value equals `value` (floats compared exactly),
  // or -1.
  int32_t FindValue(V value) const {
    for (uint32_t i = 0; i < GetCount(); ++i)
      if (At(i)->value == value) return static_cast<int32_t>(i);
    return -1;
  }

  // Append an entry; the index.
  int32_t AddString(const CString& name, V value) {
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->value = value;
    int32_t index = static_cast<int32_t>(GetCount());
    m_Entries.Add(entry.get());
    entry.release();  // owned by the list from here
    return index;
  }
  int32_t Add(const char* name, V value) { return AddString(CString(name), value); }
  V GetValue(uint32_t index) const { return index < GetCount() ? At(index)->value : V{}; }

 private:
  Entry* At(uint32_t index) const { return static_cast<Entry*>(m_Entries[index]); }

  CPointerArray m_Entries;
};

class CNameValueList : public CNameValueListOf<int32_t> {};
class CFloatNameValueList : public CNameValueListOf<float> {};
class CInt64NameValueList : public CNameValueListOf<int64_t> {};
