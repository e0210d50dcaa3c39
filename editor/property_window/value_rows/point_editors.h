// The rows of the point kinds: "X:" and a number field, "Y:" and a number
// field. A committed change of either field stores both at once, through
// the kind's setter when there is one.
//
// Threads: main thread only.
#pragma once

#include "editor/property_window/property_editor.h"
#include "objects/properties/point_properties.h"

class CJNumberEdit;

template <class Kind>
class CPointPropertyEditorOf : public CPropertyEditor {
 public:
  CPointPropertyEditorOf(Kind& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window, void* objectData);

  void CreateControls(bool enabled) override;
  bool OnEvent(CJWindow* source, int code) override;
  void SetEnabled(bool enabled) override;
  void Refresh() override;

  CJNumberEdit* GetXEdit() const { return m_X; }
  CJNumberEdit* GetYEdit() const { return m_Y; }

 private:
  Kind& m_Kind;
  CJNumberEdit* m_X = nullptr;
  CJNumberEdit* m_Y = nullptr;
};

using CPointPropertyEditor = CPointPropertyEditorOf<CPointProperty>;
using CFloatPointPropertyEditor = CPointPropertyEditorOf<CFloatPointProperty>;

extern template class CPointPropertyEditorOf<CPointProperty>;
extern template class CPointPropertyEditorOf<CFloatPointProperty>;
