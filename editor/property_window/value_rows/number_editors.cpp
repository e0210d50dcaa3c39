/*
 * Turns number and flag fields into rows of controls and carries edits back to the object. One
 * template serves four number kinds, with the NamedValuesOf and SetLimits overloads absorbing
 * their differences. CreateControls builds the controls and ends in Refresh, which reads the field
 * and decides what they show; OnEvent goes the other way, storing first and then setting the
 * toggles. Number edits report code 1, toggles and check boxes code 0.
 */
#include "editor/property_window/value_rows/number_editors.h"

#include "editor/property_window/property_window.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/number_edit.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

// The named values of a kind; the plain integer kind has none.
const CNameValueList* NamedValuesOf(const CIntProperty&) { return nullptr; }
// The list types differ from kind to kind, so callers keep the result in an auto variable.
const CNameValueList* NamedValuesOf(const CNamedIntProperty& kind) { return kind.GetNamedValues(); }
const CInt64NameValueList* NamedValuesOf(const CInt64Property& kind) { return kind.GetNamedValues(); }
const CFloatNameValueList* NamedValuesOf(const CFloatProperty& kind) { return kind.GetNamedValues(); }

// The field's limits in display units: none for an unbounded kind. A named
// integer's bounds are unsigned numbers (its unbounded form is 0 and -1).
template <class Kind>
void SetLimits(CJNumberEdit* edit, const Kind& kind) {
  // Returning here leaves the number edit with whatever range it was built with.
  if (!kind.IsBounded()) return;
  const auto& converter = kind.GetConverter();
  edit->SetRange(static_cast<float>(converter.ToDisplay(kind.GetMinimum())),
                 static_cast<float>(converter.ToDisplay(kind.GetMaximum())));
}

// Overload resolution prefers this plain function to the template for named integers. It does not
// ask IsBounded: the unbounded pair 0 and -1 becomes 0 and 4294967295 through the unsigned cast, a
// range that covers every unsigned value. Without that cast the maximum would be -1, below the
// minimum.
void SetLimits(CJNumberEdit* edit, const CNamedIntProperty& kind) {
  edit->SetRange(static_cast<float>(static_cast<uint32_t>(kind.GetMinimum())),
                 static_cast<float>(static_cast<uint32_t>(kind.GetMaximum())));
}

}  // namespace

// ---------------------------------------------------------------------------
// Number rows

template <class Kind>
CNumberPropertyEditor<Kind>::CNumberPropertyEditor(Kind& descriptor, const CProperty* rowDescriptor,
                                                   CPropertyWindow* window, void* objectData)
    : CPropertyEditor(&descriptor, rowDescriptor, window, objectData), m_Kind(descriptor) {}

// Guards the use of m_Custom and of the names list elsewhere, as both may be null when this is
// false.
template <class Kind>
bool CNumberPropertyEditor<Kind>::HasNamedValues() const {
  const auto* names = NamedValuesOf(m_Kind);
  return names != nullptr && names->GetCount() > 0;
}

template <class Kind>
void CNumberPropertyEditor<Kind>::CreateControls(bool enabled) {
  CJWindow* page = GetCategoryPage();
  m_Edit = new CJNumberEdit(page);
  SetLimits(m_Edit, m_Kind);
  const float step = static_cast<float>(m_Kind.GetStep());
  m_Edit->SetStep(step == 0.0f ? 0.5f : step);
  m_Edit->SetEnabled(enabled);
  const CString& units = m_Kind.GetUnits();

  // On this path m_Custom stays null and m_NamedToggles stays empty.
  if (!HasNamedValues()) {
    propertyrows::AddRight(page, m_Edit);
    if (!units.IsEmpty()) {
      m_Units = new CJStaticText(page, units);
      propertyrows::AddRight(page, m_Units);
    }
    Refresh();
    return;
  }

  const auto* names = NamedValuesOf(m_Kind);
  // Created before the named toggles because each of them is given it as the ring to join.
  m_Custom = new CJToggleButton(page, units);
  m_Custom->SetEnabled(enabled);
  for (uint32_t i = 0; i < names->GetCount(); ++i) {
    auto* toggle = new CJToggleButton(page, names->GetItemName(i), m_Custom);
    toggle->SetEnabled(enabled);
    // Pushed in list order, so toggle i stands for named value i. OnEvent and Refresh both index
    // by this.
    m_NamedToggles.push_back(toggle);
  }
  // Creating the toggles did not place them; the order of the AddRight calls decides how the row
  // reads from left to right.
  if (!units.IsEmpty()) {
    for (CJButton* toggle : m_NamedToggles) propertyrows::AddRight(page, toggle);
    propertyrows::AddRight(page, m_Custom);
    propertyrows::AddRight(page, m_Edit);
  } else {
    propertyrows::AddRight(page, m_Custom);
    propertyrows::AddRight(page, m_Edit);
    for (CJButton* toggle : m_NamedToggles) propertyrows::AddRight(page, toggle);
  }
  Refresh();
}

template <class Kind>
bool CNumberPropertyEditor<Kind>::OnEvent(CJWindow* source, int code) {
  if (source == nullptr) return false;
  if (source == m_Edit && code == 1) {
    m_Kind.SetFromDisplayText(m_ObjectData, m_Edit->GetTextString());
    // The custom toggle is checked even when the typed number equals a named value; a later
    // Refresh would show the name instead.
    if (HasNamedValues()) CheckToggle(nullptr);
    return true;
  }
  if (!HasNamedValues() || code != 0) return false;

  if (source == m_Custom) {
    m_Kind.ResetToDefault(m_ObjectData);
    const auto* names = NamedValuesOf(m_Kind);
    // FindValue gives an index, or a negative number when the value has no name.
    if (names->FindValue(m_Kind.GetDefault()) >= 0) {
      // A custom value is a number: the default that is a name gives way
      // to the smallest number the field allows.
      m_Edit->SetTextFloat(ToDisplay(m_Kind.GetMinimum()));
      // Stores from the text just shown, so the field takes the same road as a typed number.
      m_Kind.SetFromDisplayText(m_ObjectData, m_Edit->GetTextString());
    } else {
      // ResetToDefault has already stored this value, so only the edit needs filling.
      m_Edit->SetTextFloat(ToDisplay(m_Kind.GetDefault()));
    }
    CheckToggle(nullptr);
    return true;
  }
  for (uint32_t i = 0; i < m_NamedToggles.size(); ++i) {
    if (source != m_NamedToggles[i]) continue;
    m_Edit->ClearText();
    // The toggle's position picks the value: the second toggle, i = 1, stores GetValue(1).
    m_Kind.Store(m_ObjectData, NamedValuesOf(m_Kind)->GetValue(i));
    CheckToggle(m_NamedToggles[i]);
    return true;
  }
  return false;
}

// Call it only on a row with named values: null falls back to m_Custom, which does not exist on
// other rows.
template <class Kind>
void CNumberPropertyEditor<Kind>::CheckToggle(CJButton* toggle) {
  // Checking a member of the ring unchecks the others; a click may have
  // unchecked the one it should show, so it is checked again here.
  (toggle != nullptr ? toggle : m_Custom)->SetChecked(true);
}

template <class Kind>
void CNumberPropertyEditor<Kind>::SetEnabled(bool enabled) {
  if (m_Edit) m_Edit->SetEnabled(enabled);
}

template <class Kind>
void CNumberPropertyEditor<Kind>::Refresh() {
  if (m_Edit == nullptr) return;
  const Value value = m_Kind.GetValue(m_ObjectData);
  if (HasNamedValues()) {
    const int32_t named = NamedValuesOf(m_Kind)->FindValue(value);
    // A named value is shown by its toggle alone, so the number is cleared and the method stops
    // before writing text. With names at indexes 0 and 1, a result of 1 checks the second toggle,
    // and -1 falls through to the custom toggle and the number.
    if (named >= 0) {
      CheckToggle(m_NamedToggles[static_cast<size_t>(named)]);
      m_Edit->ClearText();
      return;
    }
    CheckToggle(nullptr);
  }
  m_Edit->SetTextFloat(ToDisplay(value));
}

template <class Kind>
void CNumberPropertyEditor<Kind>::SetRange(float minimum, float maximum) {
  if (m_Edit == nullptr) return;
  m_Edit->SetRange(minimum, maximum);
  m_Edit->SetStep(0.1f);
}

// The member bodies live in this source file, so each kind needs its instantiation here, matched
// by the extern declaration in the header. A new kind without one would fail to link.
template class CNumberPropertyEditor<CIntProperty>;
template class CNumberPropertyEditor<CNamedIntProperty>;
template class CNumberPropertyEditor<CInt64Property>;
template class CNumberPropertyEditor<CFloatProperty>;

// ---------------------------------------------------------------------------
// Check boxes

CCheckBoxPropertyEditor::CCheckBoxPropertyEditor(CProperty& descriptor, const CProperty* rowDescriptor,
                                                 CPropertyWindow* window, void* objectData)
    : CPropertyEditor(&descriptor, rowDescriptor, window, objectData) {}

// A non-zero mask means a 32-bit field of flags, a zero mask a single byte. With mask 4, a field
// of 6 is on (6 & 4 = 4) and a field of 3 is off (3 & 4 = 0).
bool CCheckBoxPropertyEditor::FieldIsOn() const {
  if (const int32_t mask = m_Descriptor->GetBitMask()) return (m_Descriptor->Field<int32_t>(m_ObjectData) & mask) != 0;
  return m_Descriptor->Field<uint8_t>(m_ObjectData) != 0;
}

void CCheckBoxPropertyEditor::Store(bool on) {
  // Through the kind's text road, which calls the setter when there is one
  // and otherwise sets the byte, or only the mask's bits.
  m_Descriptor->FromString(m_ObjectData, CString(on ? "1" : "0"), nullptr);
}

void CCheckBoxPropertyEditor::CreateControls(bool enabled) {
  CJWindow* page = GetCategoryPage();
  m_Box = new CJCheckBox(page, "");
  m_Box->SetEnabled(enabled);
  propertyrows::AddRight(page, m_Box, placecodes::kRightOfPreviousCentred);
  Refresh();
}

bool CCheckBoxPropertyEditor::OnEvent(CJWindow* source, int code) {
  if (source == nullptr || source != m_Box || code != 0) return false;
  const bool on = m_Box->IsChecked();
  Store(on);
  // Reads the field back instead of trusting the store, since a setter may have kept the old
  // value. Nothing in the row is touched after the reopen request.
  if (FieldIsOn() != on) ReopenWindow();
  return true;
}

void CCheckBoxPropertyEditor::SetEnabled(bool enabled) {
  if (m_Box) m_Box->SetEnabled(enabled);
  if (m_Label) m_Label->SetEnabled(enabled);
}

void CCheckBoxPropertyEditor::Refresh() {
  if (m_Box) m_Box->SetChecked(FieldIsOn());
}
