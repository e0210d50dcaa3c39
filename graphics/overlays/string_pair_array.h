// CStringPairArray: (key, value) text pairs that fill named placeholders of
// a text, such as the texts of frame overlays and other message texts.
//
// Model
// - Pairs keep the order they were added in; keys need not be unique.
// - Apply replaces, pair by pair in that order, every occurrence of the
//   key in the text by the value, so a later pair also sees what earlier
//   ones put in. An empty key replaces nothing.
// - Growing makes the capacity the larger of count + 1 and 1.2 x the old
//   capacity (rounded down).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/text/string.h"

class CStringPairArray {
 public:
  struct Pair {
    CString key;
    CString value;
  };

  CStringPairArray() = default;
  virtual ~CStringPairArray() = default;
  CStringPairArray(const CStringPairArray&) = delete;
  CStringPairArray& operator=(const CStringPairArray&) = delete;

  // Appends a copy of the pair.
  void Add(const CString& key, const CString& value);
  void Add(const char* key, const char* value) { Add(CString(key), CString(value)); }
  // Appends (key, the value in decimal with "," between groups of three
  // digits: 1234567 gives "1,234,567").
  void AddNumber(const CString& key, int32_t value);
  // A copy of the text with every pair applied in order.
  CString Apply(const CString& text) const;

  uint32_t GetCount() const { return m_Count; }
  uint32_t GetCapacity() const { return m_Capacity; }
  const Pair& GetAt(uint32_t index) const { return m_Items[index]; }

 private:
  std::unique_ptr<Pair[]> m_Items;
  uint32_t m_Count = 0;
  uint32_t m_Capacity = 0;
};
