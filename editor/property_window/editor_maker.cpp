/*
 * Turns each kind of property descriptor into the row that edits it in a property window.
 * CEditorLayerMaker implements the CPropertyEditorMaker interface, and GetEditorLayerMaker gives
 * out its one shared instance as that interface, so callers need not know the row classes. Single
 * values, references and object pointers get one new row that Add hands to the window with its
 * label. The array kinds go to MakeArrayRows instead, which receives the window itself. The maker
 * holds no state, so the same instance can serve several windows.
 */
#include "editor/property_window/editor_maker.h"

#include "editor/level_editor/side_windows/brick_name_picker.h"
#include "editor/property_window/compound_rows/array_editors.h"
#include "editor/property_window/compound_rows/item_reference_editor.h"
#include "editor/property_window/compound_rows/object_pointer_editor.h"
#include "editor/property_window/property_window.h"
#include "editor/property_window/value_rows/colour_editor.h"
#include "editor/property_window/value_rows/number_editors.h"
#include "editor/property_window/value_rows/point_editors.h"
#include "editor/property_window/value_rows/text_editors.h"
#include "graphics/colour/color_property.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/texts/text_properties.h"

namespace {

// The argument order changes on the way through: these methods take window, record, property,
// page, while the row constructors take property, page, window, record. The page arrives there as
// the row descriptor and the record as the object data. A new kind of property needs an override
// here that keeps to this mapping.
class CEditorLayerMaker : public CPropertyEditorMaker {
 public:
  void MakeIntEditor(CPropertyWindow* window, void* record, CIntProperty& property, const CProperty* page,
                     const CString& label) override {
    Add(window, new CIntPropertyEditor(property, page, window, record), label);
  }
  void MakeNamedIntEditor(CPropertyWindow* window, void* record, CNamedIntProperty& property, const CProperty* page,
                          const CString& label) override {
    Add(window, new CNamedIntPropertyEditor(property, page, window, record), label);
  }
  void MakeInt64Editor(CPropertyWindow* window, void* record, CInt64Property& property, const CProperty* page,
                       const CString& label) override {
    Add(window, new CInt64PropertyEditor(property, page, window, record), label);
  }
  void MakeFloatEditor(CPropertyWindow* window, void* record, CFloatProperty& property, const CProperty* page,
                       const CString& label) override {
    Add(window, new CFloatPropertyEditor(property, page, window, record), label);
  }
  void MakeByteEditor(CPropertyWindow* window, void* record, CByteProperty& property, const CProperty* page,
                      const CString& label) override {
    Add(window, new CBytePropertyEditor(property, page, window, record), label);
  }
  void MakeBitFlagEditor(CPropertyWindow* window, void* record, CBitFlagProperty& property, const CProperty* page,
                         const CString& label) override {
    Add(window, new CBitFlagPropertyEditor(property, page, window, record), label);
  }
  void MakeTextEditor(CPropertyWindow* window, void* record, CCharPtrProperty& property, const CProperty* page,
                      const CString& label) override {
    Add(window, new CTextPropertyEditor(property, page, window, record), label);
  }
  void MakeStringEditor(CPropertyWindow* window, void* record, CStringProperty& property, const CProperty* page,
                        const CString& label) override {
    Add(window, new CStringPropertyEditor(property, page, window, record), label);
  }
  // Takes the same descriptor type as MakeStringEditor, so the type cannot tell the two apart. The
  // caller picks the row by the method it calls.
  void MakeBrickNameEditor(CPropertyWindow* window, void* record, CStringProperty& property, const CProperty* page,
                           const CString& label) override {
    Add(window, new CBrickNameReferenceEditor(property, page, window, record), label);
  }
  void MakePointEditor(CPropertyWindow* window, void* record, CPointProperty& property, const CProperty* page,
                       const CString& label) override {
    Add(window, new CPointPropertyEditor(property, page, window, record), label);
  }
  void MakeFloatPointEditor(CPropertyWindow* window, void* record, CFloatPointProperty& property, const CProperty* page,
                            const CString& label) override {
    Add(window, new CFloatPointPropertyEditor(property, page, window, record), label);
  }
  void MakeColorEditor(CPropertyWindow* window, void* record, CColorProperty& property, const CProperty* page,
                       const CString& label) override {
    Add(window, new CColorEditor(property, page, window, record), label);
  }
  void MakeItemReferenceEditor(CPropertyWindow* window, void* record, CItemReferencePropertyBase& property,
                               const CProperty* page, const CString& label) override {
    auto* editor = new CItemReferenceEditor(property, page, window, record);
    // The flag is set before Add, because CreateControls passes it to the list once and the window
    // may create the controls as soon as it has the row. Option 0 gives false and any other value
    // gives true.
    editor->SetReopenAfterChange(property.GetChooserOption() != 0);
    Add(window, editor, label);
  }
  void MakeObjectPointerEditor(CPropertyWindow* window, void* record, CObjectPointerProperty& property,
                               const CProperty* page, const CString& label) override {
    Add(window, new CObjectPointerPropertyEditor(property, page, window, record), label);
  }
  // No Add follows here: MakeArrayRows is given the window and the label and deals with the rows
  // itself.
  void MakeArrayEditors(CPropertyWindow* window, void* record, CArrayProperty& property, const CProperty* page,
                        const CString& label) override {
    MakeArrayRows(window, record, property, page, label);
  }
  void MakeObjectArrayEditors(CPropertyWindow* window, void* record, CObjectArrayProperty& property,
                              const CProperty* page, const CString& label) override {
    MakeArrayRows(window, record, property, page, label);
  }

 private:
  // The maker keeps no pointer to the row after this call and does not delete it. The label is
  // passed as a pointer into the caller's string, which lives at least until the call returns.
  static void Add(CPropertyWindow* window, CPropertyEditor* editor, const CString& label) {
    window->AddProperty(editor, label.GetText());
  }
};

}  // namespace

// The maker is built on the first call and lasts until the program ends, so callers may keep the
// reference and must not delete it. Its class is local to this source file, which is why the
// return type is the interface.
CPropertyEditorMaker& GetEditorLayerMaker() {
  static CEditorLayerMaker s_Maker;
  return s_Maker;
}
