/*
 * Connects a skin's settings to the window toolkit: it copies fonts, colours and spacing into a
 * window, makes the painters and draws borders for them. The values set by ApplyToWindow are
 * copies, so a later edit of the skin reaches that window only when it is applied again, while the
 * painters come back to GetOptions as they draw. UseSkinAsDefault puts a skin from the catalog
 * into use.
 */
#include "ui/themes/skin_theme.h"

#include <cstdint>

#include "foundation/text/string.h"
#include "ui/root_window/screen_window.h"
#include "ui/themes/skin_painters.h"
#include "ui/window/window.h"

IMPLEMENT_CLASS_INFO(CJWindowAlphaTheme, CSkinTheme, 0.0f)
void CJWindowAlphaTheme::DeclareProperties(CClassInfo& info) {
  auto* options =
      new CObjectPointerProperty("Options", PROPERTY_FIELD(CJWindowAlphaTheme, m_Options),
                                 CAlphaSkinData::SGetClassInfo(), EDIT_EDITABLE, CAlphaSkinData::SGetClassInfo());
  // The property refuses none, but SetOptions can still store null, hence the null tests in the
  // methods below.
  options->SetAllowNone(false);
  info.AddProperty(options);
}

CJWindowAlphaTheme::CJWindowAlphaTheme() { m_Options.Reset(new CAlphaSkinData); }

void CJWindowAlphaTheme::ApplyToWindow(CJWindow* window, CJWindow*) {
  CAlphaSkinData* skin = GetOptions();
  if (skin == nullptr) return;
  window->SetFont(skin->GetGeneralFont());
  window->SetHighlightColor(skin->m_ShortcutKeyHighlightColor);
  window->SetBackgroundColor(skin->m_BackgroundColor);
  const Color& select = skin->m_SelectColor;
  window->SetSelectRGB(select.red, select.green, select.blue);
  // The cast keeps the low eight bits: 8 stays 8, 300 becomes 44 and -1 becomes 255.
  window->SetSpacing(static_cast<uint8_t>(skin->m_SpaceBetweenControls));
  window->SetMargin(static_cast<uint8_t>(skin->m_Margin));
}

CFrame* CJWindowAlphaTheme::GetWindowTexture(CJWindow*) {
  CAlphaSkinData* skin = GetOptions();
  CSkinBorder* border = skin != nullptr ? skin->GetWindowBorder() : nullptr;
  return border != nullptr ? border->GetBackgroundTexture() : nullptr;
}

CButtonPainter* CJWindowAlphaTheme::CreateButtonPainter(CJButton* button) {
  // The painter keeps this pointer without owning it, so the theme has to outlive the painter.
  return new CAlphaButtonPainter(button, this);
}

CLabelPainter* CJWindowAlphaTheme::CreateLabelPainter(CJWindow* label) { return new CAlphaLabelPainter(label, this); }

CFrameWindowPainter* CJWindowAlphaTheme::CreateFrameWindowPainter(CJWindow* frameWindow) {
  return new CAlphaFrameWindowPainter(frameWindow, this);
}

void CJWindowAlphaTheme::DrawBorder(CJWindow* window, CFrameInterface* frame, const Rect& rect, CSkinBorder* border,
                                    bool drawBackground, bool special) {
  // A null border draws no face either, so callers can pass a skin's optional border unchecked.
  if (border == nullptr) return;
  if (drawBackground) border->DrawBackground(window, frame, rect);
  border->DrawFrame(window, frame, rect, special);
}

CSkinTheme* UseSkinAsDefault(const char* name) {
  CSkinCatalogue& skins = CSkinCatalogue::GetInstance();
  CSkinTheme* theme = skins.GetItem(skins.FindOrFail(name));
  // The default serves parentless windows; a screen window that already exists has to be given the
  // theme separately.
  CJWindow::SetDefaultTheme(theme);
  if (CScreenWindow* screen = CScreenWindow::GetInstance()) screen->SetTheme(theme);
  return theme;
}
