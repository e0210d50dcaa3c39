// The rows of the number kinds: integers, named integers, 64-bit integers
// and floats, and the check boxes of the byte and bit-flag kinds.
//
// Model
// - A number row is a number field over the value in display units (the
//   kind's converter): its limits are the kind's bounds converted (none
//   when the kind is unbounded), its step the kind's step (0.5 for a step
//   of 0). A committed field goes back through the kind's
//   SetFromDisplayText, which converts and applies no bounds.
// - With named values ("Unlimited") the row adds a custom-value toggle,
//   labelled with the units text, and one toggle per named value; one of
//   them shows the value. With a units text the order is: named toggles,
//   custom toggle, field; without one: custom toggle, field, named toggles.
//   Without named values the field is followed by a label with the units
//   text, when there is one.
// - A named toggle clears the field and stores its value (the kind's
//   setter, else the field). The custom toggle resets the field to the
//   kind's default; when that default is itself a named value, the field
//   shows the kind's minimum and that is stored instead, so the custom
//   choice never lands on a name.
// - The check box of a byte or bit flag stores its state (setter, else the
//   byte or the mask's bits, other bits untouched); when the field then
//   disagrees with the box (a setter refused), the window reopens.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "editor/property_window/property_editor.h"
#include "objects/properties/numeric_properties.h"

class CJButton;
class CJCheckBox;
class CJNumberEdit;
class CJStaticText;

template <class Kind>
class CNumberPropertyEditor : public CPropertyEditor {
 public:
  CNumberPropertyEditor(Kind& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window, void* objectData);

  // ---- CPropertyEditor ----
  void CreateControls(bool enabled) override;
  bool OnEvent(CJWindow* source, int code) override;
  // The field only.
  void SetEnabled(bool enabled) override;
  void Refresh() override;

  // ---- Added ----
  // New limits for the field, unconverted, with a step of 0.1.
  void SetRange(float minimum, float maximum);

  CJNumberEdit* GetNumberEdit() const { return m_Edit; }
  CJButton* GetCustomToggle() const { return m_Custom; }
  // Null past the end.
  CJButton* GetNamedToggle(uint32_t index) const {
    return index < m_NamedToggles.size() ? m_NamedToggles[index] : nullptr;
  }

 private:
  using Value = decltype(std::declval<const Kind&>().GetDefault());

  // Whether the kind has at least one named value (the plain integer kind
  // has none).
  bool HasNamedValues() const;
  float ToDisplay(Value value) const { return static_cast<float>(m_Kind.GetConverter().ToDisplay(value)); }
  // Checks exactly one toggle (null: the custom one).
  void CheckToggle(CJButton* toggle);

  Kind& m_Kind;
  CJNumberEdit* m_Edit = nullptr;
  CJStaticText* m_Units = nullptr;
  CJButton* m_Custom = nullptr;
  std::vector<CJButton*> m_NamedToggles;
};

using CIntPropertyEditor = CNumberPropertyEditor<CIntProperty>;
using CNamedIntPropertyEditor = CNumberPropertyEditor<CNamedIntProperty>;
using CInt64PropertyEditor = CNumberPropertyEditor<CInt64Property>;
using CFloatPropertyEditor = CNumberPropertyEditor<CFloatProperty>;

extern template class CNumberPropertyEditor<CIntProperty>;
extern template class CNumberPropertyEditor<CNamedIntProperty>;
extern template class CNumberPropertyEditor<CInt64Property>;
extern template class CNumberPropertyEditor<CFloatProperty>;

// The check box of a byte (CByteProperty) or a bit of a field
// (CBitFlagProperty).
class CCheckBoxPropertyEditor : public CPropertyEditor {
 public:
  CCheckBoxPropertyEditor(CProperty& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window,
                          void* objectData);

  void CreateControls(bool enabled) override;
  bool OnEvent(CJWindow* source, int code) override;
  // The box and the row's label.
  void SetEnabled(bool enabled) override;
  void Refresh() override;

  CJCheckBox* GetCheckBox() const { return m_Box; }

 private:
  // The field as the box would show it.
  bool FieldIsOn() const;
  void Store(bool on);

  CJCheckBox* m_Box = nullptr;
};

using CBytePropertyEditor = CCheckBoxPropertyEditor;
using CBitFlagPropertyEditor = CCheckBoxPropertyEditor;
