// A game folder for skin tests, on top of the control fixture: the default
// font file (so fonts read from files reset), "Fonts" items of a made-up
// font class, "Frames" items written as pictures with their option files,
// and skin files that the skin catalog lists from "Resources".
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/files/disk.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/tga_file_io.h"
#include "platform/filesystem/fs.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/game_folder.h"
#include "tests/ui/controls/control_fixture.h"
#include "ui/skin_catalog.h"
#include "ui/themes/skin_theme.h"

namespace skintest {

// Glyphs made instead of rendered: 6 pixels wide, one row, height 10.
class CSkinTestFont : public CFont {
  DECLARE_CLASS_INFO(CSkinTestFont)
 public:
  CFrame* GetGlyph(uint32_t code) override;
  void Unload() override {}
};

// Reads what the window keeps for itself.
struct WindowFields : CJWindow {
  static Color Select(CJWindow* window) { return window->*(&WindowFields::m_SelectColor); }
  static bool Outlined(CJWindow* window) { return window->*(&WindowFields::m_Outlined); }
};

class SkinTest : public controltest::ControlTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Resources/<name>.tga, width x height of one opaque colour, with an
  // option file: run-length coded or not, hot spot centred or not.
  void WriteFrame(const std::string& name, int32_t width, int32_t height, bool runLength, bool centred,
                  uint8_t red = 120, uint8_t green = 80, uint8_t blue = 40);
  // Resources/Fonts/<name>.FONT.TXT of the test font class.
  void WriteFont(const std::string& name);
  // Resources/<name>.JWindowSkin with the text.
  void WriteSkin(const std::string& name, const std::string& text);
  // Sets the three catalogs up over what was written.
  void SetUpCatalogs();

  // The skin of that name, loaded through the catalog.
  static CJWindowAlphaTheme* Skin(const char* name);
  static CFont* Font(const char* name);
  static CFrame* Frame(const char* name);

  testsupport::GameFolder m_Game;
  testsupport::FatalExitGuard m_Guard;
};

}  // namespace skintest
