// The rows of the array kinds (CArrayProperty, CObjectArrayProperty): a
// count row, one row per element, and an add row.
//
// Model
// - The count row, labelled "<label> Count", shows the count and the
//   buttons "&Del&ete Slot" (the Delete key) and "&Ins& Slot Before" (the
//   Insert key). They are enabled only while the row is and a row of one of
//   this array's elements holds the focus; the window's focus-change notice
//   tells the row which element (the element whose bytes hold the focused
//   row's object data) and which descriptor to come back to.
// - Element rows: an element array's element descriptor makes the rows of
//   element i, labelled "<element name> <i + 1>"; an object array's
//   element class's shown descriptors make the rows of object i, each
//   labelled "<descriptor name> <i + 1>".
// - The add row (label " ") has one button, "<new <element> slot>" in
//   lower case, naming the element descriptor or the element class.
// - Every change of the count reopens the window, then focuses a row of the
//   element concerned: the appended one; the inserted one; after a
//   removal the element now at the removed index, the new last element when
//   the last one went, or the add row when the array is empty. The row
//   focused is the one of the remembered descriptor (the element
//   descriptor, or the element class's first descriptor after "Dynamic
//   Properties", until a focused row replaces it), else the element's first
//   row.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "editor/property_window/property_editor.h"

class CArrayProperty;
class CJButton;
class CJStaticText;
class CObjectArrayProperty;

template <class Kind>
class CArrayCountPropertyEditor : public CPropertyEditor {
 public:
  static constexpr const char* kDeleteText = "&Del&ete Slot";
  static constexpr const char* kInsertText = "&Ins& Slot Before";

  CArrayCountPropertyEditor(Kind& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window,
                            void* objectData);

  void CreateControls(bool enabled) override;
  // The two buttons, and the focus-change notice (the window, code 1).
  bool OnEvent(CJWindow* source, int code) override;
  void SetEnabled(bool enabled) override;
  void Refresh() override;

  CJStaticText* GetCountText() const { return m_Count; }
  CJButton* GetDeleteButton() const { return m_Delete; }
  CJButton* GetInsertButton() const { return m_Insert; }
  // The element of the last focused row, -1 when none is remembered.
  int32_t GetRememberedIndex() const { return m_Index; }

 private:
  void UpdateButtons();
  void RemoveSlot();
  void InsertSlot();

  Kind& m_Kind;
  bool m_Enabled = false;
  int32_t m_Index = -1;
  const CProperty* m_FocusDescriptor = nullptr;
  CJStaticText* m_Count = nullptr;
  CJButton* m_Delete = nullptr;
  CJButton* m_Insert = nullptr;
};

template <class Kind>
class CArrayAddPropertyEditor : public CPropertyEditor {
 public:
  CArrayAddPropertyEditor(Kind& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window, void* objectData);

  void CreateControls(bool enabled) override;
  // The button appends an element.
  bool OnEvent(CJWindow* source, int code) override;
  void SetEnabled(bool enabled) override;
  void Refresh() override {}

  CJButton* GetButton() const { return m_Button; }

 private:
  Kind& m_Kind;
  CJButton* m_Button = nullptr;
};

extern template class CArrayCountPropertyEditor<CArrayProperty>;
extern template class CArrayCountPropertyEditor<CObjectArrayProperty>;
extern template class CArrayAddPropertyEditor<CArrayProperty>;
extern template class CArrayAddPropertyEditor<CObjectArrayProperty>;

// The count row, the element rows and the add row of an array (see the
// header comment), added to the window.
void MakeArrayRows(CPropertyWindow* window, void* record, CArrayProperty& property, const CProperty* page,
                   const CString& label);
void MakeArrayRows(CPropertyWindow* window, void* record, CObjectArrayProperty& property, const CProperty* page,
                   const CString& label);
