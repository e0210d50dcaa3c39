// CAlphaSkinData: every setting of a skin (the "Options" of a skin theme):
// fonts, colours, spacing and the borders of frame windows, list boxes and
// buttons.
//
// Model
// - Fonts are indices into the "Fonts" catalog; index 0 and anything
//   outside the catalog mean none, and a missing font falls back as the
//   getters below say, last to the default window font.
// - Colours: the highlight, background and select colours are saved as red,
//   green and blue (alpha 255 when read).
// - Spacing and margin are whole pixels, cut to a byte when a window takes
//   them; "Button/Space Around Text" is the button bevel in fifths of the
//   font height.
// - Borders are owned sub-objects of any CSkinBorder class: the window
//   border (an alpha border by default) and the list-box and button borders
//   (classic by default) are always there after a reset; the pressed and
//   hover button borders are optional.
//
// Class record "CAlphaSkinData" 0 on CObject, creatable; saved in the order
// declared.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/colour/color.h"
#include "objects/classes/object.h"
#include "objects/properties/object_pointer_property.h"
#include "ui/themes/skin_border.h"

class CFont;

// The font of a "Fonts" catalog reference; none for 0 and for indices
// outside the catalog.
CFont* GetSkinFont(int32_t index);

class CAlphaSkinData : public CObject {
  DECLARE_CLASS_INFO(CAlphaSkinData)
 public:
  // With the default borders.
  CAlphaSkinData();

  // ---- Fonts, each falling back to the next ----
  // "General Font", then the default window font.
  CFont* GetGeneralFont() const;
  // "Static Text Control", then the general font.
  CFont* GetStaticTextFont() const;
  // "Window/Window Heading Font", then the general font.
  CFont* GetHeadingFont() const;

  // ---- Borders (none where the skin has none) ----
  CSkinBorder* GetWindowBorder() const { return m_WindowBorder.Get(); }
  CSkinBorder* GetListBoxBorder() const { return m_ListBoxBorder.Get(); }
  CSkinBorder* GetButtonBorder() const { return m_ButtonBorder.Get(); }
  CSkinBorder* GetPressedButtonBorder() const { return m_PressedButtonBorder.Get(); }
  CSkinBorder* GetHoverButtonBorder() const { return m_HoverButtonBorder.Get(); }

  int32_t m_GeneralFont = 0;                                               // "General Font"
  Color m_ShortcutKeyHighlightColor = Color::Constant(63, 154, 255, 255);  // "Shortcut Key Highlight Color"
  Color m_BackgroundColor = Color::Constant(0, 0, 0, 255);                 // "Background Color"
  Color m_SelectColor = Color::Constant(101, 91, 85, 255);                 // "Select Color"
  int32_t m_StaticTextFont = 0;                                            // "Static Text Control"
  int32_t m_HeadingFont = 0;                                               // "Window/Window Heading Font"
  int32_t m_HeadingOffset = 0;                                             // "Window/Window Heading Offset"
  int32_t m_SpaceBetweenControls = 8;                                      // "Window/Space Between Controls"
  int32_t m_Margin = 8;                                                    // "Window/Margin"
  COwnedObject<CSkinBorder> m_WindowBorder;                                // "Window/Window Border"
  COwnedObject<CSkinBorder> m_ListBoxBorder;                               // "ListBox/ListBox Border"
  COwnedObject<CSkinBorder> m_ButtonBorder;                                // "Button/Button Border"
  COwnedObject<CSkinBorder> m_PressedButtonBorder;                         // "Button/Pressed Button Border"
  COwnedObject<CSkinBorder> m_HoverButtonBorder;                           // "Button/Hover Button Border"
  int32_t m_SpaceAroundText = 2;                                           // "Button/Space Around Text"
  uint8_t m_ApplyTextOffsetWhenPressed = 1;  // "Button/Apply Button Text Offset When Pressed"
};
