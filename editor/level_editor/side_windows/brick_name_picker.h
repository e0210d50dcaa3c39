// Naming bricks for scripts: the property row of a script reference's
// "Name" (CBrickNameReferenceEditor) and the "Select Layer Part" window
// that picks bricks on the playfield for it (CBrickNamePicker).
//
// Model
// - The matching bricks of a text are the playfield's bricks whose "Name"
//   equals it, letter case ignored (CPlayfield::FindBricksByName); an empty
//   text matches nothing, and neither does a list of several names. Their
//   number shows as "(Qty %d)".
// - The row: the text row's edit box (what is typed is stored with the
//   localization token check off), "Pick", and a quantity button enabled
//   only above 0, which closes the property window and selects the
//   matching bricks in the level editor.
// - "Pick" opens the picker on top of the level editor (none without an
//   editor). While it is open the property window and the brick palette
//   are hidden and the editor reports every selection change to it (code
//   1) and a double click on a brick (code 0). A selection change names
//   the unnamed selected bricks (CBrickLayout::MakeUniqueBrickName), puts
//   their names, each once and joined by ", ", into the picker's box and
//   selects the bricks of that text; typing in the box selects as typed.
//   The picker's own selections are marked busy, so their notices change
//   nothing.
// - "OK", Enter or a double click write the box's text into the row's edit
//   box, which stores it, and close the picker; Escape and the close
//   button write nothing. Closing shows the palette and the property
//   window again.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "editor/property_window/value_rows/text_editors.h"
#include "foundation/text/string.h"
#include "ui/frames/frame_window.h"

class CJButton;
class CJEditBox;
class CJStaticText;
class CLevelEditor;

namespace brickname {
// The quantity text template.
inline constexpr const char* kQuantityFormat = "(Qty %d)";
// How many bricks of the playfield carry the name (letter case ignored).
int32_t CountMatching(const CString& name);
// Makes the matching bricks the editor's selection.
void SelectMatching(CLevelEditor* editor, const CString& name);
}  // namespace brickname

class CBrickNameReferenceEditor : public CTextPropertyEditor {
 public:
  CBrickNameReferenceEditor(CProperty& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window,
                            void* objectData);

  // The edit box, "Pick" and the quantity button.
  void CreateControls(bool enabled) override;
  // "Pick" opens the picker; the quantity button selects; a typed text is
  // stored and counted.
  bool OnEvent(CJWindow* source, int code) override;
  void SetEnabled(bool enabled) override;
  void Refresh() override;

  CJButton* GetPickButton() const { return m_Pick; }
  CJButton* GetQuantityButton() const { return m_Quantity; }

 private:
  // The quantity button's text and enabled state for the box's text.
  void UpdateQuantity();

  CJButton* m_Pick = nullptr;
  CJButton* m_Quantity = nullptr;
  CString m_QuantityText;
};

class CBrickNamePicker : public CJFrameWindow {
 public:
  static constexpr const char* kTitle = "Select Layer Part";
  static constexpr const char* kWidthSample = "Long long long long long long long long long string";

  // Builds the picker for the row's edit box (see the Model), adds it on
  // top of the editor at its saved place and selects the bricks of the
  // box's text.
  static CBrickNamePicker* Open(CLevelEditor* editor, CJWindow* propertyWindow, CJEditBox* ownerEditBox,
                                void* objectData);
  // Detaches from the editor and shows the property window again.
  ~CBrickNamePicker() override;

  // Typing, the editor's notices and "OK" (see the Model).
  void OnEvent(CJWindow* source, int code) override;
  // After the children: Enter is "OK", Escape closes.
  bool OnKey(int key) override;

  CJEditBox* GetNamesBox() const { return m_Names; }
  CJButton* GetOkButton() const { return m_Ok; }
  CJStaticText* GetQuantityLabel() const { return m_QuantityLabel; }
  bool IsBusy() const { return m_Busy != 0; }

 private:
  CBrickNamePicker(CLevelEditor* editor, CJWindow* propertyWindow, CJEditBox* ownerEditBox, void* objectData);
  // Shows the number of bricks of the box's text, then selects them.
  void ShowAndSelect();
  // The names of the selection into the box, unnamed bricks named first.
  void TakeSelection();
  // The box's text into the owner's box, which stores it; then closed.
  void WriteBack();
  // Whether the property window is still the current one (it may have gone
  // with the editor).
  bool PropertyWindowAlive() const;

  CJWindow* m_PropertyWindow;
  CJEditBox* m_OwnerEditBox;
  CJEditBox* m_Names = nullptr;
  CJButton* m_Ok = nullptr;
  void* m_ObjectData;
  CJStaticText* m_QuantityLabel = nullptr;
  uint8_t m_Busy = 0;
  CString m_QuantityText;
};
