// A named list over a vector of names, for tests: item names, count, the
// list's own name and folder. Tests derive from it to add what they observe
// (locks, probes, display names).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/lists/virtual_array.h"

namespace testsupport {

class NameList : public CVirtualArray {
 public:
  NameList(std::initializer_list<const char*> names) : m_Names(names.begin(), names.end()) {}
  explicit NameList(std::vector<std::string> names = {}, std::string listName = {}, const char* folder = nullptr,
                    bool sorted = false)
      : m_Names(std::move(names)), m_ListName(std::move(listName)), m_Folder(folder) {
    SetSorted(sorted);
  }

  const char* GetItemName(uint32_t i) const override { return i < m_Names.size() ? m_Names[i].c_str() : nullptr; }
  CString& GetItemNameString(CString& out, uint32_t i) const override {
    out.AssignText(GetItemName(i));
    return out;
  }
  uint32_t GetCount() const override { return static_cast<uint32_t>(m_Names.size()); }
  CString& GetListName(CString& out) const override {
    out.AssignText(m_ListName.c_str());
    return out;
  }
  const char* GetFolder() const override { return m_Folder; }

  void SetNames(std::vector<std::string> names) { m_Names = std::move(names); }
  void Add(const char* name) { m_Names.emplace_back(name); }
  const std::vector<std::string>& Names() const { return m_Names; }

 private:
  std::vector<std::string> m_Names;
  std::string m_ListName;
  const char* m_Folder = nullptr;
};

}  // namespace testsupport
