/*
 * Ties the skin catalog to the current UI context and registers the class info of the toolkit's
 * themes, borders and skin data.
 */
#include "ui/skin_catalog.h"

#include "objects/classes/class_registry.h"
#include "ui/themes/skin_border.h"
#include "ui/themes/skin_data.h"
#include "ui/themes/skin_preview.h"
#include "ui/themes/skin_theme.h"
#include "ui/ui_context.h"
#include "ui/window/appearance/classic_theme.h"

// The base theme cannot be built, as ApplyToWindow is pure virtual, and it declares no properties
// of its own.
IMPLEMENT_ABSTRACT_CLASS_INFO(CSkinTheme, CObject, 0.0f)
void CSkinTheme::DeclareProperties(CClassInfo&) {}

// Looked up on every call: a reference kept across a context switch still names the earlier
// context's catalog.
CSkinCatalogue& CSkinCatalogue::GetInstance() { return CUiContext::Current().Skins(); }

PreviewFactory CSkinCatalogue::GetPreviewFactory() const { return &CSkinPreview::Create; }

void RegisterUiClasses() {
  RegisterClassInfo(&CSkinTheme::SGetClassInfo);
  RegisterClassInfo(&CJWindowClassicTheme::SGetClassInfo);
  RegisterClassInfo(&CJWindowAlphaTheme::SGetClassInfo);
  RegisterClassInfo(&CSkinBorder::SGetClassInfo);
  RegisterClassInfo(&CClassicSkinBorder::SGetClassInfo);
  RegisterClassInfo(&CAlphaSkinBorder::SGetClassInfo);
  RegisterClassInfo(&CAlphaSkinData::SGetClassInfo);
}
