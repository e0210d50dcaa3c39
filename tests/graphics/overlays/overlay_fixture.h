// A game folder for overlay, preview and screen-message tests: the DejaVu
// font files (so fonts reset to their defaults), blit types, and "Fonts"
// catalog items that are CFixedWidthFont files ("Fonts/Plain" and
// "Fonts/Wide", 10 pixels per character).
#pragma once

#include <string>

#include "foundation/files/disk.h"
#include "graphics/graphics_catalogs.h"
#include "tests/graphics/fonts/font_fixture.h"
#include "tests/graphics/support/fixed_width_font.h"

class OverlayTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    RegisterFixedWidthFont();
    SetBaseFolder(m_Game.path().c_str());
  }
  void TearDown() override { SetBaseFolder(nullptr); }

  // Writes Resources/Fonts/<name>.FONT.TXT for each name and sets the
  // "Fonts" catalog up over them.
  void MakeFonts(std::initializer_list<const char*> names) {
    for (const char* name : names)
      m_Game.WriteFile(std::string("Resources/Fonts/") + name + ".FONT.TXT", "CFixedWidthFont\n{\n}\n");
    GetFontList().Setup("Fonts", "Resources|Fonts", 0);
  }
  // The loaded font of a catalog entry.
  static CFixedWidthFont* Font(const char* name) {
    CFontCatalog& fonts = GetFontList();
    const int32_t index = fonts.FindIndex(CString(name));
    EXPECT_GE(index, 0) << name;
    return static_cast<CFixedWidthFont*>(fonts.GetItem(index));
  }
  static int32_t FontIndex(const char* name) { return GetFontList().FindIndex(CString(name)); }
};
