// The list model: what a list box or combo box shows.
//
// Model
// - A list model names every element it shows by one pointer-sized value,
//   ListElement. What the value means is the model's own business: the flat
//   model uses item indices and kNoListElement (all bits set) for its root;
//   the folder tree uses item indices below its item count and the addresses
//   of its folder nodes above.
// - The root is the one element without a parent. A list box shows the
//   root's children, and their children, by walking GetChildCount/GetChild.
// - Text, path, list, enabled and available have defaults here: the text is
//   the name; the path is the parent's path, "/" when the parent is not the
//   root, then the name (empty for the root); no list; every element enabled
//   and available.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CVirtualArray;

using ListElement = uintptr_t;
// The flat model's root, and "no element".
constexpr ListElement kNoListElement = ~static_cast<ListElement>(0);

class CListModel {
 public:
  CListModel() = default;
  virtual ~CListModel() = default;
  CListModel(const CListModel&) = delete;
  CListModel& operator=(const CListModel&) = delete;

  virtual ListElement GetRoot() const = 0;
  virtual ListElement GetParent(ListElement element) = 0;
  virtual CString& GetName(CString& out, ListElement element) = 0;
  virtual CString& GetText(CString& out, ListElement element);
  virtual CString& GetPath(CString& out, ListElement element);
  virtual uint32_t GetChildCount(ListElement element) = 0;
  virtual ListElement GetChild(ListElement parent, uint32_t index) = 0;
  virtual CVirtualArray* GetList() { return nullptr; }
  // A query of one element that no model here answers: 0.
  virtual int32_t QueryElement(ListElement element) { return 0; }
  virtual bool IsElementEnabled(ListElement element) { return true; }
  virtual bool IsElementAvailable(ListElement element) { return true; }
};

// The flat model over any CVirtualArray: the root (kNoListElement) holds
// every item, item i being element i; items have no children. The list is
// not owned and must outlive the model.
class CVirtualArrayListModel : public CListModel {
 public:
  explicit CVirtualArrayListModel(CVirtualArray* list) : m_List(list) {}

  ListElement GetRoot() const override { return kNoListElement; }
  ListElement GetParent(ListElement element) override { return kNoListElement; }
  // The root: the list's name; an item: its item name.
  CString& GetName(CString& out, ListElement element) override;
  // The root: the list's name; an item: its display name.
  CString& GetText(CString& out, ListElement element) override;
  // The root: the list's count; an item: 0.
  uint32_t GetChildCount(ListElement element) override;
  // The root's child i is item i; items have none (kNoListElement).
  ListElement GetChild(ListElement parent, uint32_t index) override;
  CVirtualArray* GetList() override { return m_List; }
  bool IsElementEnabled(ListElement element) override;
  bool IsElementAvailable(ListElement element) override;

 private:
  CVirtualArray* m_List;
};
