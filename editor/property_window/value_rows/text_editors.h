// The row of the text kinds (a C text, CCharPtrProperty, and a string,
// CStringProperty): one edit box.
//
// Model
// - The box holds the field's text form. A non-empty text is narrowed to
//   the width of "Max Edit Field Width Example Text WWW"; an empty one
//   gives the box the width of "Let's give them some room" and then
//   empties it. The box has no length limit.
// - Every committed change of the box (code 1) is applied through the
//   kind's FromString, with the localization token check switched off
//   meanwhile: typed text is the designer's, not a translation to check.
// - The box handles the clipboard commands itself, so the row's own ones
//   stay refused (IsEditable false).
//
// Threads: main thread only.
#pragma once

#include "editor/property_window/property_editor.h"

class CJEditBox;

class CTextPropertyEditor : public CPropertyEditor {
 public:
  static constexpr const char* kWidthSample = "Max Edit Field Width Example Text WWW";
  static constexpr const char* kEmptyWidthSample = "Let's give them some room";

  CTextPropertyEditor(CProperty& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window, void* objectData);

  void CreateControls(bool enabled) override;
  bool OnEvent(CJWindow* source, int code) override;
  void SetEnabled(bool enabled) override;
  void Refresh() override;

  CJEditBox* GetEditBox() const { return m_EditBox; }

 private:
  CJEditBox* m_EditBox = nullptr;
};

// The string kind's row is the same row.
using CStringPropertyEditor = CTextPropertyEditor;
