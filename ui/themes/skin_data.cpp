/*
 * Binds the fields of a skin's settings to named, editable properties, creates the default borders
 * and turns stored font indices into usable fonts. DeclareProperties is a table of path, field and
 * default, kept short by the three helpers above it. Its colour and number defaults repeat the
 * member initialisers of the class, so a change to one belongs in both. A font getter goes through
 * GetSkinFont and, on null, hands over to the next getter in the chain.
 */
#include "ui/themes/skin_data.h"

#include "graphics/colour/color_property.h"
#include "graphics/fonts/font.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "ui/window/window.h"

namespace {

// PROPERTY_FIELD fills both the offset and the size parameter, so calls to these helpers look one
// argument short.
void AddFont(CClassInfo& info, const char* path, int32_t offset, int32_t size) {
  info.AddProperty(new CItemReferenceProperty(path, offset, size, GetFontList, EDIT_EDITABLE));
}

void AddColour(CClassInfo& info, const char* path, int32_t offset, int32_t size, uint8_t red, uint8_t green,
               uint8_t blue) {
  info.AddProperty(new CColorProperty(path, offset, size, EDIT_EDITABLE, red, green, blue, 255));
}

// Any CSkinBorder class may be stored; defaultClass names the one to start with, and null leaves
// the border empty.
void AddBorder(CClassInfo& info, const char* path, int32_t offset, int32_t size, CClassInfo* defaultClass) {
  info.AddProperty(
      new CObjectPointerProperty(path, offset, size, CSkinBorder::SGetClassInfo(), EDIT_EDITABLE, defaultClass));
}

}  // namespace

CFont* GetSkinFont(int32_t index) {
  CFontCatalog& fonts = GetFontList();
  // The signed test comes first, so the cast sees positive values only. With 3 fonts in the
  // catalog, 1 and 2 give a font, while -1, 0 and 3 give null.
  if (index <= 0 || static_cast<uint32_t>(index) >= fonts.GetCount()) return nullptr;
  return fonts.GetItem(index);
}

// Properties are saved in the order of these calls, so moving or inserting one changes the layout
// of the record.
IMPLEMENT_CLASS_INFO(CAlphaSkinData, CObject, 0.0f)
void CAlphaSkinData::DeclareProperties(CClassInfo& info) {
  AddFont(info, "General Font", PROPERTY_FIELD(CAlphaSkinData, m_GeneralFont));
  AddColour(info, "Shortcut Key Highlight Color", PROPERTY_FIELD(CAlphaSkinData, m_ShortcutKeyHighlightColor), 63, 154,
            255);
  AddColour(info, "Background Color", PROPERTY_FIELD(CAlphaSkinData, m_BackgroundColor), 0, 0, 0);
  AddColour(info, "Select Color", PROPERTY_FIELD(CAlphaSkinData, m_SelectColor), 101, 91, 85);
  AddFont(info, "Static Text Control", PROPERTY_FIELD(CAlphaSkinData, m_StaticTextFont));
  AddFont(info, "Window/Window Heading Font", PROPERTY_FIELD(CAlphaSkinData, m_HeadingFont));
  info.AddProperty(new CIntProperty("Window/Window Heading Offset", PROPERTY_FIELD(CAlphaSkinData, m_HeadingOffset),
                                    EDIT_EDITABLE, 0));
  info.AddProperty(new CIntProperty("Window/Space Between Controls", "Pixels",
                                    PROPERTY_FIELD(CAlphaSkinData, m_SpaceBetweenControls), EDIT_EDITABLE, 8));
  info.AddProperty(
      new CIntProperty("Window/Margin", "Pixels", PROPERTY_FIELD(CAlphaSkinData, m_Margin), EDIT_EDITABLE, 8));
  AddBorder(info, "Window/Window Border", PROPERTY_FIELD(CAlphaSkinData, m_WindowBorder),
            CAlphaSkinBorder::SGetClassInfo());
  AddBorder(info, "ListBox/ListBox Border", PROPERTY_FIELD(CAlphaSkinData, m_ListBoxBorder),
            CClassicSkinBorder::SGetClassInfo());
  AddBorder(info, "Button/Button Border", PROPERTY_FIELD(CAlphaSkinData, m_ButtonBorder),
            CClassicSkinBorder::SGetClassInfo());
  // With no default class these two stay empty until a skin sets them; the button painter then
  // keeps the plain button border.
  AddBorder(info, "Button/Pressed Button Border", PROPERTY_FIELD(CAlphaSkinData, m_PressedButtonBorder), nullptr);
  AddBorder(info, "Button/Hover Button Border", PROPERTY_FIELD(CAlphaSkinData, m_HoverButtonBorder), nullptr);
  info.AddProperty(new CIntProperty("Button/Space Around Text", "Dialog Pixels",
                                    PROPERTY_FIELD(CAlphaSkinData, m_SpaceAroundText), EDIT_EDITABLE, 2));
  // A byte used as a flag: the painter tests it against 0, so 5 moves the text by one pixel just
  // as 1 does.
  info.AddProperty(new CByteProperty("Button/Apply Button Text Offset When Pressed",
                                     PROPERTY_FIELD(CAlphaSkinData, m_ApplyTextOffsetWhenPressed), EDIT_EDITABLE, 1));
}

// The classes match the default classes declared above. The pressed and hover borders stay empty.
CAlphaSkinData::CAlphaSkinData() {
  m_WindowBorder.Reset(new CAlphaSkinBorder);
  m_ListBoxBorder.Reset(new CClassicSkinBorder);
  m_ButtonBorder.Reset(new CClassicSkinBorder);
}

CFont* CAlphaSkinData::GetGeneralFont() const {
  CFont* font = GetSkinFont(m_GeneralFont);
  return font != nullptr ? font : CJWindow::GetDefaultFont();
}

// With m_StaticTextFont 0 and m_GeneralFont 4, the answer is font 4 if the catalog has it, else
// the default window font.
CFont* CAlphaSkinData::GetStaticTextFont() const {
  CFont* font = GetSkinFont(m_StaticTextFont);
  return font != nullptr ? font : GetGeneralFont();
}

CFont* CAlphaSkinData::GetHeadingFont() const {
  CFont* font = GetSkinFont(m_HeadingFont);
  return font != nullptr ? font : GetGeneralFont();
}
