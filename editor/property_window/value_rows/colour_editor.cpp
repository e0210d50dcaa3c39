/*
 * Edits a colour field as three or four number boxes and a swatch that share one stored colour.
 * CreateControls builds the boxes, points the swatch at the field itself and lets Refresh fill in
 * the numbers. From then on a committed box goes through OnEvent, which rebuilds the whole colour
 * and stores it through the kind, while a click on the swatch runs OpenColourPicker on the same
 * field. The object being edited must therefore outlive the row's controls.
 */
#include "editor/property_window/value_rows/colour_editor.h"

#include "editor/property_window/property_window.h"
#include "graphics/colour/color.h"
#include "graphics/colour/color_property.h"
#include "graphics/proxies/proxy_frame.h"
#include "ui/callback_kinds.h"
#include "ui/controls/colour_picker.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/number_edit.h"
#include "ui/controls/text_controls/static_text.h"

namespace {

constexpr int kLeftButton = 0;
// Labels stand a little apart from what precedes them; the boxes are
// pulled a little closer to their labels (fifths of the font height).
constexpr int kLabelGap = 1;
constexpr int kFieldGap = -1;

// Limits the number before the narrowing cast, which would otherwise wrap: 300 gives 255 here, not
// 44, and -5 gives 0.
uint8_t Channel(CJNumberEdit* box) {
  const int value = box->GetEditBox()->GetTextInt();
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

// ---- The swatch ----

CColorSpot::CColorSpot(CJWindow* parent, const Color* colour) : CJWindow(parent, "Color Spot"), m_Colour(colour) {
  SetSize(kSize, kSize);
}

// The fill goes first so that whatever the base class draws lands on top of it.
void CColorSpot::Draw(COffsetClippedProxyFrame* frame) {
  frame->FillRectCoords(0, 0, GetWidth(), GetHeight(), m_Colour);
  CJWindow::Draw(frame);
}

bool CColorSpot::OnMouseDown(int button, SPoint point) {
  if (button != kLeftButton || m_Callback == nullptr) return false;
  m_Callback->Invoke();
  return true;
}

// ---- The row ----

CColorEditor::CColorEditor(CColorProperty& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window,
                           void* objectData)
    : CPropertyEditor(&descriptor, rowDescriptor, window, objectData), m_Kind(descriptor) {}

Color& CColorEditor::Field() const { return m_Kind.Field<Color>(m_ObjectData); }

// The null test comes first because m_Alpha is null on a row without alpha, and a null source
// would match it.
bool CColorEditor::IsBox(const CJWindow* source) const {
  return source != nullptr && (source == m_Red || source == m_Green || source == m_Blue || source == m_Alpha);
}

void CColorEditor::CreateControls(bool enabled) {
  CJWindow* page = GetCategoryPage();
  struct Channel {
    const char* label;
    CJNumberEdit** box;
  };
  // Holds the addresses of the member pointers, so the loop can fill them in. Alpha must stay
  // last, since the loop breaks there when the kind has none.
  const Channel channels[] = {{"R:", &m_Red}, {"G:", &m_Green}, {"B:", &m_Blue}, {"A:", &m_Alpha}};
  for (const Channel& channel : channels) {
    if (channel.box == &m_Alpha && !m_Kind.HasAlpha()) break;
    page->AddChild(new CJStaticText(page, channel.label), placecodes::kRightOfPreviousTop, nullptr, kLabelGap, kPlaceDefault,
                   0);
    auto* box = new CJNumberEdit(page, "", "255");
    box->SetRange(0.0f, 255.0f);
    box->SetStep(1.0f);
    // The inner edit box has a range of its own, set apart from that of the number edit around it.
    box->GetEditBox()->SetRange(0.0f, 255.0f);
    box->SetEnabled(enabled);
    page->AddChild(box, placecodes::kRightOfPreviousTop, nullptr, kFieldGap, kPlaceDefault, 0);
    *channel.box = box;
  }
  m_Spot = new CColorSpot(page, &Field());
  if (enabled) m_Spot->SetCallback(MakeCallback(this, &CColorEditor::OpenColourPicker));
  propertyrows::AddRight(page, m_Spot);
  Refresh();
}

// A colour is stored whole, so one changed box resends the others: 10, 20 and 30 without an alpha
// box store 10, 20, 30, 255.
bool CColorEditor::OnEvent(CJWindow* source, int code) {
  if (!IsBox(source) || code != 1) return false;
  Color colour;
  colour.SetRGBA(Channel(m_Red), Channel(m_Green), Channel(m_Blue), m_Alpha ? Channel(m_Alpha) : 255);
  m_Kind.Store(m_ObjectData, colour);
  return true;
}

void CColorEditor::SetEnabled(bool enabled) {
  for (CJNumberEdit* box : {m_Red, m_Green, m_Blue, m_Alpha})
    if (box) box->SetEnabled(enabled);
}

void CColorEditor::Refresh() {
  // Null until CreateControls has run, so an earlier call does nothing.
  if (m_Red == nullptr) return;
  const Color& colour = Field();
  m_Red->SetTextInt(colour.red24);
  m_Green->SetTextInt(colour.green24);
  m_Blue->SetTextInt(colour.blue24);
  if (m_Alpha) m_Alpha->SetTextInt(colour.alpha);
}

void CColorEditor::OpenColourPicker() {
  if (m_Window == nullptr) return;
  auto* picker = new ColorPickerWindow(m_Window);
  picker->SetTargetColor(&Field());
  m_Window->OpenModal(picker, placecodes::kCentred);
}
