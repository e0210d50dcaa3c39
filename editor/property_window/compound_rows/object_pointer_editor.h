// The row of an object pointer (CObjectPointerProperty): the owned
// sub-object chosen by class.
//
// Model
// - Class lists: every registered class, in registry order, that is not
//   abstract and derives from the property's base class, shown by its
//   category path, "/" and its display name without the base class's short
//   name (its short name, ": " and its description as the entry's second
//   text), in a folder tree; with the allow-none flag "(none)" comes first.
// - Without a pointee the row is the class list (a combo box; disabled
//   without the class-changeable flag). Picking a class other than the
//   pointee's stores a new object of it, reset to its defaults; "(none)"
//   changes nothing.
// - With a pointee the row is a button with the pointee's description
//   (narrowed to "Max Button Width Example Text. Testing, testing, 123"),
//   which opens a property window on the pointee with the same owner;
//   with the allow-none and class-changeable flags a "Delete" button, which
//   stores null; the pointee's "Comment", when it has one, on a line under
//   the description button; and, when at least one class converter applies
//   (its target deriving from the base class), a list whose first entry is
//   ".Convert to..." and whose others convert the pointee and store the
//   result.
// - Every change rebuilds the row's controls in place; the replaced
//   controls are hidden at once and deleted at the page's next update, since
//   the change may come from inside one of them.
// - Clipboard: Copy puts the pointee on the object clipboard; Paste stores
//   a new object from it when it holds one of a class deriving from the
//   base class; Delete stores null; Cut is Copy then Delete. Copy needs a
//   pointee; Paste, Delete and Cut also need the row to be enabled (a
//   window that may not save its object takes no changes).
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "editor/property_window/property_editor.h"
#include "foundation/lists/name_value_list.h"

class CClassChoiceList;
class CClassConverter;
class CClassInfo;
class CJButton;
class CJComboBox;
class CJStaticText;
class CObject;
class CObjectPointerProperty;
class CVirtualArrayFolderTree;

class CObjectPointerPropertyEditor : public CPropertyEditor {
 public:
  static constexpr const char* kNoneText = "(none)";
  static constexpr const char* kConvertText = ".Convert to...";
  static constexpr const char* kDescriptionWidthSample = "Max Button Width Example Text. Testing, testing, 123";
  static constexpr const char* kCommentWidthSample = "Max Button Width Example Text";

  CObjectPointerPropertyEditor(CObjectPointerProperty& descriptor, const CProperty* rowDescriptor,
                               CPropertyWindow* window, void* objectData);
  ~CObjectPointerPropertyEditor() override;

  // ---- CPropertyEditor ----
  void CreateControls(bool enabled) override;
  bool OnEvent(CJWindow* source, int code) override;
  bool Cut(bool testOnly) override;
  bool Copy(bool testOnly) override;
  bool Paste(bool testOnly) override;
  bool Delete(bool testOnly) override;
  // Rebuilds the controls, focusing them when asked; the row's enabled
  // state stays what CreateControls was given.
  void SetEnabled(bool focus) override;
  // Rebuilds the controls and focuses them.
  void Refresh() override;

  // ---- Added ----
  // Fills the class lists again (see the header comment).
  void FillClassLists();

  // ---- Parts ----
  CObject* GetPointee() const;
  CJComboBox* GetClassCombo() const { return m_ClassCombo; }
  CJButton* GetDescriptionButton() const { return m_DescriptionButton; }
  CJButton* GetDeleteButton() const { return m_DeleteButton; }
  CJStaticText* GetCommentText() const { return m_CommentText; }
  CJComboBox* GetConverterCombo() const { return m_ConverterCombo; }
  const CClassChoiceList& GetClassList() const { return *m_ClassList; }
  CVirtualArrayFolderTree* GetClassTree() const { return m_ClassTree.get(); }
  // The converter list's entries (".Convert to..." first); empty without
  // a converter list.
  const CNameValueList& GetConverterNames() const { return *m_ConverterNames; }

 private:
  // Replaces the controls by those of the present pointee.
  void Rebuild(bool focus);
  // Stores the object (null: none) and rebuilds with the focus.
  void StoreAndRebuild(CObject* object);
  void OnClassPicked();
  void OnConverterPicked();

  CObjectPointerProperty& m_Kind;
  bool m_Enabled = false;
  int32_t m_ClassIndex = -1;
  std::unique_ptr<CClassChoiceList> m_ClassList;
  std::unique_ptr<CVirtualArrayFolderTree> m_ClassTree;
  std::unique_ptr<CNameValueList> m_ConverterNames;
  // Lists of replaced converter boxes, kept while those boxes may live.
  std::vector<std::unique_ptr<CNameValueList>> m_RetiredLists;
  std::vector<CClassConverter*> m_Converters;
  CJComboBox* m_ClassCombo = nullptr;
  CJButton* m_DescriptionButton = nullptr;
  CJButton* m_DeleteButton = nullptr;
  CJStaticText* m_CommentText = nullptr;
  CJComboBox* m_ConverterCombo = nullptr;
};
