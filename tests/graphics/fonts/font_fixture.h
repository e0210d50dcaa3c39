// A game folder with DejaVu fonts under "Resources/" ("!default.ttf" is
// DejaVu Sans, "Fonts/Mono.ttf" DejaVu Sans Mono), the font file catalog
// filled from it, a plain copy registered as "Normal", a recording type as
// "Transparent Mask", and 32-bit screens so glyphs keep their alpha.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/files/disk.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "platform/filesystem/fs.h"
#include "tests/graphics/support/test_blit_types.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/game_folder.h"

inline constexpr char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu/";

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    const std::string sans = ReadHostFile(std::string(kDejaVuFolder) + "DejaVuSans.ttf");
    const std::string mono = ReadHostFile(std::string(kDejaVuFolder) + "DejaVuSansMono.ttf");
    ASSERT_FALSE(sans.empty()) << "fonts-dejavu-core is not installed";
    ASSERT_FALSE(mono.empty());
    m_Game.WriteFile("Resources/!default.ttf", sans);
    m_Game.WriteFile("Resources/Fonts/Mono.ttf", mono);
    m_Game.WriteFile("Resources/Broken.ttf", "not a font at all");
    // The fresh context's catalog lists this case's folder.
    EnumerateFontFiles();
    // Ours are entries 0 and 1 of the fresh context's registry.
    BlitTypeList& list = GetBlitTypeList();
    list.Add("Normal", &m_Normal);
    list.Add("Transparent Mask", &m_Mask);
    SetScreenBitDepth(32);
  }

  // The catalog index of a font file by its last path component.
  static int32_t FamilyOf(const char* file) { return GetFontFileCatalog().FindIndex(CString(file)); }

  // The case's graphics state: the font file catalog, the blit type list and
  // the screen depth start empty and go with the case.
  CGraphicsContext m_Graphics;
  testsupport::GameFolder m_Game;
  testsupport::FatalExitGuard m_Guard;
  CopyBlitType m_Normal;
  CopyBlitType m_Mask;
};
