// CScriptReferenceToTarget: a brick of the round named by its "Name", as
// scripts (brick plug-ins, actions, the debris of a background) hold it.
//
// Model
// - Saved: "Name" (text, empty by default), in a descriptor kind of its own
//   (CBrickNameProperty) that files treat as a plain string property and
//   that the level editor recognises to offer the bricks carrying the name.
// - A reference matches every brick whose "Name" equals its own, letter
//   case ignored; an empty reference names nothing. The playfield resolves
//   references (CPlayfield::FindReferencedBrick and
//   FindBricksMatchingReference).
// - Class record "CScriptReferenceToTarget" (version 1.0, creatable); it is
//   registered with the script-position classes (RegisterScriptClasses).
//
// Threads: main thread only (gameplay and the editor).
#pragma once

#include "foundation/text/string.h"
#include "objects/classes/object.h"
#include "objects/properties/texts/text_properties.h"

class CBrickBase;

// The "Name" descriptor of a reference: a plain string for files, the
// message stream and copies; in the editor, the row that picks bricks.
class CBrickNameProperty : public CStringProperty {
 public:
  CBrickNameProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode)
      : CStringProperty(path, fieldOffset, fieldSize, editorMode) {}
  CProperty* Clone() const override { return new CBrickNameProperty(*this); }
  // The maker's brick-name row.
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;
};

class CScriptReferenceToTarget : public CObject {
  DECLARE_CLASS_INFO(CScriptReferenceToTarget)
 public:
  CScriptReferenceToTarget() = default;
  explicit CScriptReferenceToTarget(const CString& name) : m_Name(name) {}

  // The brick's name equals the reference's, letter case ignored; false for
  // no brick.
  bool Matches(const CBrickBase* brick) const;
  bool IsEmpty() const { return m_Name.GetLength() == 0; }

  CString m_Name;  // "Name"
};
