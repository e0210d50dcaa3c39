/*
 * Links a text property that holds a brick name with the bricks on the playfield, in both
 * directions. Counting and selecting both run a fresh name search, so no brick pointers are kept
 * between events. The row counts matches for its edit box and can open a picker, which works on
 * its own copy of the text. In the picker, typing drives the editor's selection and a selection
 * change rewrites the text; a busy flag stops one from setting off the other. On confirmation the
 * text goes back through the row's edit box, and the destructor undoes the attaching and hiding
 * done in the constructor.
 */
#include "editor/level_editor/side_windows/brick_name_picker.h"

#include <vector>

#include "bricks/base/brick_base.h"
#include "bricks/rounds/brick_layout.h"
#include "editor/level_editor/level_editor.h"
#include "editor/property_window/property_window.h"
#include "game/playfield/playfield.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

// Placement codes: the parent's top-left corner; right of the previous
// sibling, tops aligned.
// Where the picker opens before its saved place is read.
constexpr int32_t kFirstX = 50;
constexpr int32_t kFirstY = 50;
// The quantity texts never grow past this one.
constexpr char kQuantityWidthSample[] = "(Qty 00000)";

CString QuantityText(int32_t count) {
  CString text;
  text.Format(brickname::kQuantityFormat, count);
  return text;
}

// Without a playfield the list is empty, so counts come out as 0 and callers need no check of
// their own.
std::vector<CBrickBase*> Matching(const CString& name) {
  std::vector<CBrickBase*> bricks;
  if (CPlayfield* playfield = CPlayfield::GetInstance()) playfield->FindBricksByName(name, bricks);
  return bricks;
}

}  // namespace

// ---- Matching bricks ----

int32_t brickname::CountMatching(const CString& name) { return static_cast<int32_t>(Matching(name).size()); }

// A name without matches still reaches SetSelection, with a count of 0, rather than leaving the
// call out.
void brickname::SelectMatching(CLevelEditor* editor, const CString& name) {
  if (editor == nullptr) return;
  const std::vector<CBrickBase*> bricks = Matching(name);
  editor->SetSelection(bricks.data(), static_cast<uint32_t>(bricks.size()));
}

// ---- The reference row ----

CBrickNameReferenceEditor::CBrickNameReferenceEditor(CProperty& descriptor, const CProperty* rowDescriptor,
                                                     CPropertyWindow* window, void* objectData)
    : CTextPropertyEditor(descriptor, rowDescriptor, window, objectData) {}

// The base call comes first because UpdateQuantity reads the edit box. The quantity button is
// built with the wide sample text, then gets its real text and enabled state at the end.
void CBrickNameReferenceEditor::CreateControls(bool enabled) {
  CTextPropertyEditor::CreateControls(enabled);
  CJWindow* page = GetCategoryPage();
  m_Pick = new CJButton(page, "Pick");
  m_Pick->SetEnabled(enabled);
  propertyrows::AddRight(page, m_Pick);
  m_Quantity = new CJButton(page, kQuantityWidthSample);
  propertyrows::AddRight(page, m_Quantity);
  UpdateQuantity();
}

// Does nothing until both the edit box and the quantity button exist, so it may be called before
// CreateControls has finished.
void CBrickNameReferenceEditor::UpdateQuantity() {
  if (m_Quantity == nullptr || GetEditBox() == nullptr) return;
  const int32_t count = brickname::CountMatching(GetEditBox()->GetTextString());
  m_QuantityText = QuantityText(count);
  m_Quantity->SetText(m_QuantityText);
  m_Quantity->SetEnabled(count > 0);
}

bool CBrickNameReferenceEditor::OnEvent(CJWindow* source, int code) {
  // The button pointers start as null, so a null source would otherwise compare equal to a button
  // not yet created.
  if (source == nullptr) return false;
  if (source == m_Pick) {
    if (code != 0) return false;
    if (CLevelEditor::IsEditorActive())
      CBrickNamePicker::Open(CLevelEditor::GetInstance(), m_Window, GetEditBox(), m_ObjectData);
    return true;
  }
  if (source == m_Quantity) {
    if (code != 0) return false;
    // Copied before the window retires; after that call the code uses this local and the editor,
    // and no member of the row.
    const CString name = GetEditBox()->GetTextString();
    // The window goes first, so the new selection opens no window for it.
    m_Window->Retire(false);
    if (CLevelEditor::IsEditorActive()) brickname::SelectMatching(CLevelEditor::GetInstance(), name);
    return true;
  }
  // The base class handles the event first, so the count is refreshed just for events it accepted.
  if (!CTextPropertyEditor::OnEvent(source, code)) return false;
  UpdateQuantity();
  return true;
}

// The quantity button is left alone here, since its enabled state follows the match count.
void CBrickNameReferenceEditor::SetEnabled(bool enabled) {
  CTextPropertyEditor::SetEnabled(enabled);
  if (m_Pick) m_Pick->SetEnabled(enabled);
}

void CBrickNameReferenceEditor::Refresh() {
  CTextPropertyEditor::Refresh();
  UpdateQuantity();
}

// ---- The picker ----

CBrickNamePicker* CBrickNamePicker::Open(CLevelEditor* editor, CJWindow* propertyWindow, CJEditBox* ownerEditBox,
                                         void* objectData) {
  // The editor must not be null: the constructor and the lines below use it unchecked. Steps 1 to
  // 3 run in the constructor, the rest here once the picker is a child of the editor.
  auto* picker = new CBrickNamePicker(editor, propertyWindow, ownerEditBox, objectData);
  editor->AddChildOnTop(picker, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  // 4. Its first place, then the saved one (not the size).
  picker->MoveTo(kFirstX, kFirstY);
  picker->RestorePlacement(kTitle, false);
  // 5. The bricks of the box's text.
  picker->m_Busy = 1;
  brickname::SelectMatching(editor, picker->m_Names->GetTextString());
  picker->m_Busy = 0;
  return picker;
}

CBrickNamePicker::CBrickNamePicker(CLevelEditor* editor, CJWindow* propertyWindow, CJEditBox* ownerEditBox,
                                   void* objectData)
    : CJFrameWindow(editor, kTitle),
      m_PropertyWindow(propertyWindow),
      m_OwnerEditBox(ownerEditBox),
      m_ObjectData(objectData) {
  // 1. The frame.
  AddCloseButton();
  AddTransparencyToggle();
  m_Busy = 0;
  // 2. The property window hides; the editor reports to the picker.
  if (m_PropertyWindow != nullptr) m_PropertyWindow->SetVisible(false, false);
  editor->AttachPicker(this);
  // 3. Names box, "OK", quantity.
  m_Names = new CJEditBox(this, kWidthSample);
  m_Names->SetText(ownerEditBox != nullptr ? ownerEditBox->GetTextString() : CString());
  // The next two controls are placed relative to the sibling added before them, so the order of
  // these AddChild calls gives the order from left to right.
  AddChild(m_Names, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Ok = new CJButton(this, "OK");
  AddChild(m_Ok, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_QuantityLabel = new CJStaticText(this, kQuantityWidthSample);
  AddChild(m_QuantityLabel, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_QuantityText = QuantityText(brickname::CountMatching(m_Names->GetTextString()));
  m_QuantityLabel->SetText(m_QuantityText);
}

CBrickNamePicker::~CBrickNamePicker() {
  // Detaches only while the editor still holds this picker, so another one attached in the
  // meantime stays in place.
  if (CLevelEditor::IsEditorActive() && CLevelEditor::GetInstance()->GetPicker() == this)
    CLevelEditor::GetInstance()->DetachPicker();
  if (PropertyWindowAlive()) m_PropertyWindow->SetVisible(true, false);
}

// Compares addresses without dereferencing the stored pointer, so the test also works after that
// window is gone.
bool CBrickNamePicker::PropertyWindowAlive() const {
  return m_PropertyWindow != nullptr && m_PropertyWindow == CPropertyWindow::GetCurrent();
}

// The count is updated even with no active editor; just the selection step is skipped then.
void CBrickNamePicker::ShowAndSelect() {
  const CString names = m_Names->GetTextString();
  m_QuantityText = QuantityText(brickname::CountMatching(names));
  m_QuantityLabel->SetText(m_QuantityText);
  if (!CLevelEditor::IsEditorActive()) return;
  // Suppose the typed text matches nothing: the selection becomes empty, and handling that notice
  // would put an empty text into the box, wiping out what was typed.
  m_Busy = 1;
  brickname::SelectMatching(CLevelEditor::GetInstance(), names);
  m_Busy = 0;
}

// Needs an active editor, which OnEvent has checked. It finishes reading the selection before
// ShowAndSelect replaces it.
void CBrickNamePicker::TakeSelection() {
  CLevelEditor* editor = CLevelEditor::GetInstance();
  CBrickLayout* round = editor->GetRound();
  const CSelectedBricks& selection = editor->GetSelection();
  std::vector<CBrickBase*> named;
  CString names;
  for (uint32_t i = 0; i < selection.GetCount(); ++i) {
    CBrickBase* brick = selection.Get(i);
    if (brick == nullptr) continue;
    // The new name is stored in the brick itself, so it remains even if the picker is then closed
    // with Escape.
    if (brick->m_BrickName.IsEmpty() && round != nullptr)
      brick->m_BrickName = round->MakeUniqueBrickName(brick->GetDefaultNameStem());
    bool seen = false;
    // Bricks named "Wall", "wall" and "Door", in that order, give "Wall, Door": the second differs
    // only in letter case, so the first spelling is kept.
    for (const CBrickBase* earlier : named) seen = seen || earlier->m_BrickName.CompareNoCase(brick->m_BrickName) == 0;
    named.push_back(brick);
    if (seen) continue;
    if (!names.IsEmpty()) names.AppendText(", ");
    names.Append(brick->m_BrickName);
  }
  m_Names->SetText(names);
}

// The owner's box is touched only while the property window is alive; the picker closes in either
// case.
void CBrickNamePicker::WriteBack() {
  if (PropertyWindowAlive() && m_OwnerEditBox != nullptr) {
    m_OwnerEditBox->SetText(m_Names->GetTextString());
    // The change notice makes the row store the name.
    m_OwnerEditBox->Notify(1);
  }
  RequestClose();
}

void CBrickNamePicker::OnEvent(CJWindow* source, int code) {
  const bool fromEditor = source != nullptr && CLevelEditor::IsEditorActive() && source == CLevelEditor::GetInstance();
  if (source != nullptr && source == m_Names && code == 1) {
    ShowAndSelect();
    return;
  }
  if (fromEditor && code == 1) {
    // A notice that arrives while busy is dropped here and does not reach the frame's handler.
    if (m_Busy) return;
    TakeSelection();
    ShowAndSelect();
    return;
  }
  if ((fromEditor && code == 0) || (source != nullptr && source == m_Ok && code == 0)) {
    WriteBack();
    return;
  }
  CJFrameWindow::OnEvent(source, code);
}

bool CBrickNamePicker::OnKey(int key) {
  // A key the frame has already handled ends here, so Enter or Escape used there neither writes
  // back nor closes the picker through the code below.
  if (CJFrameWindow::OnKey(key)) return true;
  if (key == windowkeys::kEnter) {
    WriteBack();
    return true;
  }
  if (key == windowkeys::kEscape) {
    RequestClose();
    return true;
  }
  return false;
}
