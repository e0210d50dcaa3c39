/*
 * Edits a two-coordinate field, whole or fractional, as a pair of number edits. One template
 * serves both point kinds: the Read and Show overloads are picked by the type of the point's
 * coordinates, so the row code is the same for each. CreateControls makes both edits and calls
 * Refresh to fill them; OnEvent reads both back and stores one point.
 */
#include "editor/property_window/value_rows/point_editors.h"

#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/number_edit.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

// Labels stand a little apart from what precedes them; the fields are
// pulled a little closer to their labels (fifths of the font height).
constexpr int kLabelGap = 1;
constexpr int kFieldGap = -1;

// The field's own text is never shown: the number is its edit box's.
void Read(CJNumberEdit* edit, int32_t& out) { out = edit->GetEditBox()->GetTextInt(); }
void Read(CJNumberEdit* edit, float& out) { out = edit->GetTextFloat(); }
void Show(CJNumberEdit* edit, int32_t value) { edit->SetTextInt(value); }
void Show(CJNumberEdit* edit, float value) { edit->SetTextFloat(value); }

}  // namespace

template <class Kind>
CPointPropertyEditorOf<Kind>::CPointPropertyEditorOf(Kind& descriptor, const CProperty* rowDescriptor,
                                                     CPropertyWindow* window, void* objectData)
    : CPropertyEditor(&descriptor, rowDescriptor, window, objectData), m_Kind(descriptor) {}

template <class Kind>
void CPointPropertyEditorOf<Kind>::CreateControls(bool enabled) {
  CJWindow* page = GetCategoryPage();
  for (const char* axis : {"X:", "Y:"}) {
    page->AddChild(new CJStaticText(page, axis), placecodes::kRightOfPreviousTop, nullptr, kLabelGap, kPlaceDefault, 0);
    // No range is set, so the row itself puts no limits on the coordinates.
    auto* edit = new CJNumberEdit(page, "", "10000");
    edit->SetEnabled(enabled);
    page->AddChild(edit, placecodes::kRightOfPreviousTop, nullptr, kFieldGap, kPlaceDefault, 0);
    (axis[0] == 'X' ? m_X : m_Y) = edit;
  }
  Refresh();
}

template <class Kind>
bool CPointPropertyEditorOf<Kind>::OnEvent(CJWindow* source, int code) {
  if (source == nullptr || (source != m_X && source != m_Y) || code != 1) return false;
  // The default only supplies a point of the right type; both coordinates are overwritten. With 12
  // and 7 shown, changing X to 15 stores 15 and 7.
  auto point = m_Kind.GetDefault();
  Read(m_X, point.x);
  Read(m_Y, point.y);
  m_Kind.Store(m_ObjectData, point);
  return true;
}

template <class Kind>
void CPointPropertyEditorOf<Kind>::SetEnabled(bool enabled) {
  if (m_X) m_X->SetEnabled(enabled);
  if (m_Y) m_Y->SetEnabled(enabled);
}

template <class Kind>
void CPointPropertyEditorOf<Kind>::Refresh() {
  // Both edits are made together, so testing one is enough.
  if (m_X == nullptr) return;
  // The template keyword is required because the type of m_Kind depends on Kind.
  const auto& point = m_Kind.template Field<decltype(m_Kind.GetDefault())>(m_ObjectData);
  Show(m_X, point.x);
  Show(m_Y, point.y);
}

template class CPointPropertyEditorOf<CPointProperty>;
template class CPointPropertyEditorOf<CFloatPointProperty>;
