// The road from a property kind to its row in the property window.
//
// Model
// - The property window and its row editors are windows, so they live in
//   the editor layer, above every kind. A kind's CreateEditor hands its
//   field to the one registered CPropertyEditorMaker, which builds the
//   kind's editor and adds it to the window. The editor layer registers its
//   maker at start-up (the executable and the editor tests); before that,
//   and in programs without an editor, CreateEditor makes nothing.
// - Kinds made only of other kinds need no editor of their own: an
//   embedded object and the dynamic-property table ask their inner
//   descriptors for rows directly.
// - The maker is not owned; it must outlive every window it serves.
//
// Threads: main thread only.
#pragma once

#include "foundation/text/string.h"

class CArrayProperty;
class CBitFlagProperty;
class CByteProperty;
class CCharPtrProperty;
class CColorProperty;
class CFloatPointProperty;
class CFloatProperty;
class CInt64Property;
class CIntProperty;
class CItemReferencePropertyBase;
class CNamedIntProperty;
class CObject;
class CObjectArrayProperty;
class CObjectPointerProperty;
class CPointProperty;
class CProperty;
class CPropertyWindow;
class CStringProperty;

// Each operation builds the kind's editor over the field of `record` and
// adds it to the window (CPropertyWindow::AddProperty with the label);
// `page` is the descriptor whose category chooses the page.
class CPropertyEditorMaker {
 public:
  virtual ~CPropertyEditorMaker() = default;

  // ---- Numbers ----
  virtual void MakeIntEditor(CPropertyWindow* window, void* record, CIntProperty& property, const CProperty* page,
                             const CString& label) = 0;
  virtual void MakeNamedIntEditor(CPropertyWindow* window, void* record, CNamedIntProperty& property,
                                  const CProperty* page, const CString& label) = 0;
  virtual void MakeInt64Editor(CPropertyWindow* window, void* record, CInt64Property& property, const CProperty* page,
                               const CString& label) = 0;
  virtual void MakeFloatEditor(CPropertyWindow* window, void* record, CFloatProperty& property, const CProperty* page,
                               const CString& label) = 0;
  virtual void MakeByteEditor(CPropertyWindow* window, void* record, CByteProperty& property, const CProperty* page,
                              const CString& label) = 0;
  virtual void MakeBitFlagEditor(CPropertyWindow* window, void* record, CBitFlagProperty& property,
                                 const CProperty* page, const CString& label) = 0;

  // ---- Texts and points ----
  virtual void MakeTextEditor(CPropertyWindow* window, void* record, CCharPtrProperty& property, const CProperty* page,
                              const CString& label) = 0;
  virtual void MakeStringEditor(CPropertyWindow* window, void* record, CStringProperty& property, const CProperty* page,
                                const CString& label) = 0;
  // A string naming bricks for scripts (a script reference's "Name"); a
  // plain string row unless the maker offers more.
  virtual void MakeBrickNameEditor(CPropertyWindow* window, void* record, CStringProperty& property,
                                   const CProperty* page, const CString& label) {
    MakeStringEditor(window, record, property, page, label);
  }
  virtual void MakePointEditor(CPropertyWindow* window, void* record, CPointProperty& property, const CProperty* page,
                               const CString& label) = 0;
  virtual void MakeFloatPointEditor(CPropertyWindow* window, void* record, CFloatPointProperty& property,
                                    const CProperty* page, const CString& label) = 0;
  virtual void MakeColorEditor(CPropertyWindow* window, void* record, CColorProperty& property, const CProperty* page,
                               const CString& label) = 0;

  // ---- References, pointers and arrays ----
  virtual void MakeItemReferenceEditor(CPropertyWindow* window, void* record, CItemReferencePropertyBase& property,
                                       const CProperty* page, const CString& label) = 0;
  virtual void MakeObjectPointerEditor(CPropertyWindow* window, void* record, CObjectPointerProperty& property,
                                       const CProperty* page, const CString& label) = 0;
  // The count row, one row per element and the add row.
  virtual void MakeArrayEditors(CPropertyWindow* window, void* record, CArrayProperty& property, const CProperty* page,
                                const CString& label) = 0;
  virtual void MakeObjectArrayEditors(CPropertyWindow* window, void* record, CObjectArrayProperty& property,
                                      const CProperty* page, const CString& label) = 0;
};

// The registered maker, or null.
CPropertyEditorMaker* GetPropertyEditorMaker();
// Replaces the maker (null: none).
void SetPropertyEditorMaker(CPropertyEditorMaker* maker);

// The rows of every shown descriptor of an embedded member, each labelled
// with `label`, a blank and its own name (its name alone when `label` is
// empty), on the page of `page`.
void CreateMemberEditors(CPropertyWindow* window, CObject* object, const CProperty* page, const CString& label);
// The object's hook that follows its editor-extras hook, then
// AfterEditorsCreated of each of its shown descriptors.
void NotifyMemberEditorsCreated(CPropertyWindow* window, CObject* object);
