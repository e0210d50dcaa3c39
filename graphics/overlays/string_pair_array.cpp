/*
 * Collects key and value texts in a growing array and substitutes them, pair by pair, into a copy
 * of a given text.
 */
#include "graphics/overlays/string_pair_array.h"

#include <utility>

void CStringPairArray::Add(const CString& key, const CString& value) {
  if (m_Count == m_Capacity) {
    // The 64-bit product keeps capacity * 6 from wrapping. Small arrays grow by one: 4 gives 24 /
    // 5 = 4, so 5 is taken; 10 gives 12.
    const uint32_t grown = static_cast<uint32_t>(static_cast<uint64_t>(m_Capacity) * 6 / 5);
    const uint32_t capacity = grown > m_Count + 1 ? grown : m_Count + 1;
    auto items = std::make_unique<Pair[]>(capacity);
    for (uint32_t i = 0; i < m_Count; ++i) items[i] = std::move(m_Items[i]);
    m_Items = std::move(items);
    m_Capacity = capacity;
  }
  m_Items[m_Count].key = key;
  m_Items[m_Count].value = value;
  ++m_Count;
}

void CStringPairArray::AddNumber(const CString& key, int32_t value) {
  CString text;
  text.FormatWithCommas(value);
  Add(key, text);
}

CString CStringPairArray::Apply(const CString& text) const {
  CString result = text;
  for (uint32_t i = 0; i < m_Count; ++i) {
    if (m_Items[i].key.IsEmpty()) continue;
    result.ReplaceAllString(m_Items[i].key, m_Items[i].value);
  }
  return result;
}
