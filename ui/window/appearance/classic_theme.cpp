/*
 * Supplies the toolkit's fallback look: the shared instance lives in the current CUiContext, and
 * each factory method returns a newly allocated painter bound to its control and this theme.
 */
#include "ui/window/appearance/classic_theme.h"

#include "ui/themes/painters.h"
#include "ui/ui_context.h"
#include "ui/window/window.h"

IMPLEMENT_CLASS_INFO(CJWindowClassicTheme, CSkinTheme, 0.0f)
void CJWindowClassicTheme::DeclareProperties(CClassInfo&) {}

CJWindowClassicTheme* CJWindowClassicTheme::GetDefault() { return &CUiContext::Current().ClassicTheme(); }

void CJWindowClassicTheme::ApplyToWindow(CJWindow* window, CJWindow* parent) {
  // Without a parent, the font CJWindow::Construct assigned just before this call stays.
  if (parent != nullptr) window->SetFont(parent->GetFont());
}

CButtonPainter* CJWindowClassicTheme::CreateButtonPainter(CJButton* button) {
  return new CClassicButtonPainter(button, this);
}

CLabelPainter* CJWindowClassicTheme::CreateLabelPainter(CJWindow* label) {
  return new CClassicLabelPainter(label, this);
}

CFrameWindowPainter* CJWindowClassicTheme::CreateFrameWindowPainter(CJWindow* frameWindow) {
  return new CClassicFrameWindowPainter(frameWindow, this);
}
