/*
 * Shows and edits a sub-object owned through a pointer field, either as a class list while the
 * field is null or as controls that describe, delete or convert the pointee. Rebuild derives the
 * controls from the field's present value, and the class, converter, paste and delete paths all
 * end in StoreAndRebuild, which stores the new pointer and calls it. CreateControls fills the
 * class lists before the first Rebuild, because the combo box reads m_ClassTree and m_ClassIndex.
 * The enabled state is kept in m_Enabled and applied again to each new set of controls.
 */
#include "editor/property_window/compound_rows/object_pointer_editor.h"

#include <initializer_list>

#include "editor/clipboard/object_clipboard.h"
#include "editor/property_window/property_window.h"
#include "foundation/files/listings/folder_tree.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/dynamic_properties.h"
#include "objects/properties/editing/converters.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/texts/text_properties.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/new_object_dialog.h"

namespace {

// The widest a class or converter list shows itself, in fifths of the font
// height.
constexpr int32_t kListWidth = 75;

}  // namespace

// The converter name list exists from the start because Rebuild asks for its count before it has
// looked for any converter.
CObjectPointerPropertyEditor::CObjectPointerPropertyEditor(CObjectPointerProperty& descriptor,
                                                           const CProperty* rowDescriptor, CPropertyWindow* window,
                                                           void* objectData)
    : CPropertyEditor(&descriptor, rowDescriptor, window, objectData),
      m_Kind(descriptor),
      m_ConverterNames(std::make_unique<CNameValueList>()) {}

// Defined here because the header only declares CClassChoiceList and CVirtualArrayFolderTree, and
// unique_ptr needs the complete types to delete them.
CObjectPointerPropertyEditor::~CObjectPointerPropertyEditor() = default;

CObject* CObjectPointerPropertyEditor::GetPointee() const { return m_Kind.GetObject(m_ObjectData); }

// ---- Class lists ----

void CObjectPointerPropertyEditor::FillClassLists() {
  m_ClassList = std::make_unique<CClassChoiceList>();
  m_ClassIndex = -1;
  // "(none)" carries data 0 and, being added first, has index 0. OnClassPicked recognises it by
  // the null class pointer, and StoreAndRebuild finds it again by searching for 0.
  if (m_Kind.GetAllowNone()) m_ClassList->Add(kNoneText, "", 1, 0);
  CClassInfo* base = m_Kind.GetBaseClass();
  const char* baseWord = base != nullptr ? base->GetShortName() : nullptr;
  CObject* pointee = GetPointee();
  CClassRegistry& registry = CClassRegistry::GetInstance();
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    CClassInfo* info = registry.GetAt(i);
    if (info == nullptr || info->IsAbstract() || !info->IsDerivedFrom(base)) continue;
    CString name;
    info->GetDisplayName(name, baseWord);
    // Category "Shapes/Round" and name "Ball" give "Shapes/Round/Ball"; without a category the
    // entry is just "Ball".
    CString path = info->GetCategoryPath();
    if (!path.IsEmpty()) {
      path.AppendText("/");
      path.Append(name);
    } else {
      path = name;
    }
    CString text;
    if (!info->GetDescription().IsEmpty()) {
      text.AssignText(info->GetShortName());
      text.AppendText(": ");
      text.Append(info->GetDescription());
    }
    // The class pointer travels as an integer in the entry's data, and OnClassPicked casts it
    // back.
    const int32_t index = m_ClassList->Add(path, text, 1, reinterpret_cast<uintptr_t>(info));
    // Only the exact class counts. A pointee whose class is not listed leaves the index at -1,
    // which selects nothing.
    if (pointee != nullptr && pointee->GetClassInfo() == info) m_ClassIndex = index;
  }
  if (pointee == nullptr && m_Kind.GetAllowNone()) m_ClassIndex = 0;
  // The tree refers to the list by raw pointer. It is declared after the list in the class, so it
  // is destroyed first.
  m_ClassTree = std::make_unique<CVirtualArrayFolderTree>(m_ClassList.get());
}

// ---- Controls ----

void CObjectPointerPropertyEditor::CreateControls(bool enabled) {
  m_Enabled = enabled;
  FillClassLists();
  Rebuild(false);
}

void CObjectPointerPropertyEditor::Rebuild(bool focus) {
  for (CJWindow* control : std::initializer_list<CJWindow*>{m_ClassCombo, m_DescriptionButton, m_DeleteButton,
                                                            m_CommentText, m_ConverterCombo})
    propertyrows::Retire(control);
  // Retired controls may still exist for a while. With the members cleared, OnEvent no longer
  // matches an event from one of them.
  m_ClassCombo = nullptr;
  m_DescriptionButton = nullptr;
  m_DeleteButton = nullptr;
  m_CommentText = nullptr;
  m_ConverterCombo = nullptr;
  m_Converters.clear();
  // A replaced converter box still points at its name list. Moving the unique_ptr keeps that list
  // at the same address, and a new one is made at once because the move leaves the member null. An
  // empty list never had a box and is used again.
  if (m_ConverterNames->GetCount() > 0) {
    m_RetiredLists.push_back(std::move(m_ConverterNames));
    m_ConverterNames = std::make_unique<CNameValueList>();
  }

  CJWindow* page = GetCategoryPage();
  // New controls are placed right of the last child: the label goes last.
  if (m_Label != nullptr && m_Label->GetParent() == page) page->SendChildToBack(m_Label);

  CObject* pointee = GetPointee();
  if (pointee == nullptr) {
    m_ClassCombo = new CJComboBox(page, m_ClassTree.get(), kListWidth, nullptr);
    if (m_ClassIndex >= 0) m_ClassCombo->SelectItem(static_cast<ListElement>(m_ClassIndex), true);
    m_ClassCombo->SetEnabled(m_Enabled && m_Kind.GetClassChangeable());
    propertyrows::AddRight(page, m_ClassCombo);
    if (focus) page->BringChildToFront(m_ClassCombo);
    return;
  }

  CClassInfo* base = m_Kind.GetBaseClass();
  CString description;
  pointee->GetDescription(description, base != nullptr ? base->GetShortName() : nullptr);
  m_DescriptionButton = new CJButton(page, description);
  m_DescriptionButton->ShrinkToText(kDescriptionWidthSample);
  propertyrows::AddRight(page, m_DescriptionButton);

  if (m_Kind.GetAllowNone() && m_Kind.GetClassChangeable()) {
    m_DeleteButton = new CJButton(page, "Delete");
    m_DeleteButton->SetEnabled(m_Enabled);
    propertyrows::AddRight(page, m_DeleteButton);
  }

  const CString comment = CommentProperty()->GetDynamicValue(pointee);
  if (!comment.IsEmpty()) {
    m_CommentText = new CJStaticText(page, comment);
    m_CommentText->ShrinkToText(kCommentWidthSample);
    // The comment is placed by the button's final rectangle, so the button must be laid out first.
    // A button with left 120 and bottom 48 puts the comment at (120, 48).
    const Rect button = m_DescriptionButton->GetRect();
    page->AddChild(m_CommentText, placecodes::kAt, nullptr, button.left, button.bottom, kPlacePixels);
  }

  for (CClassConverter* converter = GetFirstClassConverter(); converter != nullptr; converter = converter->GetNext()) {
    // Reset for each converter, so that one which sets no target is skipped instead of inheriting
    // the previous target.
    CClassInfo* target = nullptr;
    const char* text = converter->Describe(pointee, &target);
    if (text == nullptr || target == nullptr || !target->IsDerivedFrom(base)) continue;
    // Describe texts share one buffer: each is copied before the next call.
    if (m_Converters.empty()) m_ConverterNames->Add(kConvertText, -1);
    // The value is the converter's position in m_Converters, taken before it is appended. The
    // heading has -1, entry 1 has value 0 and entry 2 has value 1.
    m_ConverterNames->AddString(CString(text), static_cast<int32_t>(m_Converters.size()));
    m_Converters.push_back(converter);
  }
  if (!m_Converters.empty()) {
    m_ConverterCombo = new CJComboBox(page, m_ConverterNames.get(), kListWidth, nullptr);
    m_ConverterCombo->SelectItem(0, true);
    m_ConverterCombo->SetEnabled(m_Enabled);
    propertyrows::AddRight(page, m_ConverterCombo);
  }
  if (focus) page->BringChildToFront(m_DescriptionButton);
}

void CObjectPointerPropertyEditor::StoreAndRebuild(CObject* object) {
  // The pointee replaced here is deleted (or, converted, taken over): no
  // Back may lead to it.
  if (CObject* old = GetPointee(); old != nullptr && old != object) CPropertyWindow::ForgetObject(old);
  m_Kind.Store(m_ObjectData, object);
  // The class list shows the new pointee's class ("(none)" for none) the
  // next time it is shown.
  m_ClassIndex = m_ClassList->FindData(reinterpret_cast<uintptr_t>(object ? object->GetClassInfo() : nullptr));
  Rebuild(true);
}

// ---- Events ----

bool CObjectPointerPropertyEditor::OnEvent(CJWindow* source, int code) {
  if (source == nullptr) return false;
  // Code 1 from the class list is taken but stores nothing; a class is stored only on code 0.
  if (code == 1) return source == m_ClassCombo;
  if (code != 0) return false;
  if (source == m_DescriptionButton) {
    if (CObject* pointee = GetPointee()) m_Window->OpenFor(pointee, m_Window->GetOwner());
    return true;
  }
  if (source == m_ConverterCombo) {
    OnConverterPicked();
    return true;
  }
  if (source == m_ClassCombo) {
    OnClassPicked();
    return true;
  }
  if (source == m_DeleteButton) {
    StoreAndRebuild(nullptr);
    return true;
  }
  return false;
}

void CObjectPointerPropertyEditor::OnClassPicked() {
  const ListElement id = m_ClassCombo->GetSelectedId();
  // Folders of the tree have ids too, but only an item's id may index m_ClassList.
  if (id == kNoListElement || !m_ClassTree->IsItem(id)) return;
  auto* info = reinterpret_cast<CClassInfo*>(m_ClassList->GetData(static_cast<uint32_t>(id)));
  if (info == nullptr) return;  // "(none)"
  CObject* pointee = GetPointee();
  // Picking the class already in place would replace the object with a fresh one and lose its
  // values.
  if (pointee != nullptr && pointee->GetClassInfo() == info) return;
  if (info->IsAbstract() || !info->IsDerivedFrom(m_Kind.GetBaseClass())) return;
  CObject* object = info->Create();
  if (object == nullptr) return;
  // The defaults are set before the object is stored, since the rebuilt row reads its description
  // and comment straight away.
  object->ResetToDefaults();
  StoreAndRebuild(object);
}

void CObjectPointerPropertyEditor::OnConverterPicked() {
  const ListElement id = m_ConverterCombo->GetSelectedId();
  if (id == kNoListElement || id == 0 || id >= m_ConverterNames->GetCount()) return;
  const int32_t index = m_ConverterNames->GetValue(static_cast<uint32_t>(id));
  if (index < 0 || static_cast<size_t>(index) >= m_Converters.size()) return;
  CObject* pointee = GetPointee();
  if (pointee == nullptr) return;
  // The converted object takes the pointee over: the field lets it go
  // without deleting it, and no Back may lead to it.
  CPropertyWindow::ForgetObject(pointee);
  m_Kind.ConstructField(m_ObjectData);
  // Convert runs before StoreAndRebuild is entered, so m_Converters is still filled when it is
  // indexed; the rebuild clears it. StoreAndRebuild then finds the field already emptied and has
  // no old pointee to replace.
  StoreAndRebuild(m_Converters[static_cast<size_t>(index)]->Convert(pointee));
}

// ---- Clipboard ----

bool CObjectPointerPropertyEditor::Cut(bool testOnly) {
  if (!Copy(testOnly)) return false;
  return Delete(testOnly);
}

bool CObjectPointerPropertyEditor::Copy(bool testOnly) {
  CObject* pointee = GetPointee();
  if (pointee == nullptr) return false;
  if (!testOnly) CObjectClipboard::GetInstance().Copy(pointee);
  return true;
}

// A test answers before an object is made. If the clipboard then yields null, the field keeps its
// pointee.
bool CObjectPointerPropertyEditor::Paste(bool testOnly) {
  CObjectClipboard& clipboard = CObjectClipboard::GetInstance();
  if (!m_Enabled || !clipboard.HoldsClass(m_Kind.GetBaseClass())) return false;
  if (testOnly) return true;
  CObject* object = clipboard.Paste(false);
  if (object == nullptr) return false;
  StoreAndRebuild(object);
  return true;
}

bool CObjectPointerPropertyEditor::Delete(bool testOnly) {
  if (!m_Enabled || GetPointee() == nullptr) return false;
  if (!testOnly) StoreAndRebuild(nullptr);
  return true;
}

void CObjectPointerPropertyEditor::SetEnabled(bool focus) { Rebuild(focus); }

// Rebuild reads the pointee from the field again, so a change made outside this row becomes
// visible here.
void CObjectPointerPropertyEditor::Refresh() { Rebuild(true); }
