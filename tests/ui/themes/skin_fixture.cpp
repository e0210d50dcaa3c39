/*
 * Builds a temporary game folder for each skin test and looks up what the catalogs read from it.
 * SetUp registers the classes and writes a default font file and the "!None" items; a derived
 * fixture then writes its own frames, fonts and skins. Only after that does it call SetUpCatalogs,
 * and Skin, Font and Frame find items by name.
 */
#include "tests/ui/themes/skin_fixture.h"

#include <cstring>

#include "objects/classes/class_registry.h"

namespace skintest {

IMPLEMENT_CLASS_INFO(CSkinTestFont, CFont, 1.0f)
void CSkinTestFont::DeclareProperties(CClassInfo&) {}

CFrame* CSkinTestFont::GetGlyph(uint32_t code) {
  if (code > 0xFF) return nullptr;
  if (CFrame* glyph = GetCachedGlyph(code)) return glyph;
  auto* glyph = new CFrame;
  glyph->Create(6, 1, 32);
  // 6 pixels of 4 bytes are 24 bytes, the whole single row; this size must follow the one given to
  // Create, or the write overruns the frame.
  std::memset(glyph->GetPixels(), 0xFF, 6 * 4);
  SetGlyphEntry(code, glyph);
  SetHeightWithoutDescenders(10);
  return glyph;
}

namespace {

std::string ReadHostFile(const std::string& path) {
  // A file that can't be opened yields an empty string, which SetUp's assertion relies on.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

void SkinTest::SetUp() {
  ControlTest::SetUp();
  RegisterUiClasses();
  RegisterClassInfo(&CSkinTestFont::SGetClassInfo);
  const std::string sans = ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // A failure leaves only this SetUp: a derived SetUp still runs on, but gtest skips the test
  // body.
  ASSERT_FALSE(sans.empty()) << "fonts-dejavu-core is not installed";
  m_Game.WriteFile("Resources/!default.ttf", sans);
  SetBaseFolder(m_Game.path().c_str());
  // The font file list is filled once per run; an earlier test of the same
  // run may have filled it from a folder without fonts.
  EnumerateFontFiles();
  if (GetFontFileCatalog().FindIndex(CString("!default.ttf")) < 0)
    GetFontFileCatalog().Add("!default.ttf", FileNameInfo{});
  SetFrameCompression(false);
  WriteFrame("!None", 2, 2, false, false);
  WriteFont("!None");
}

void SkinTest::TearDown() {
  ControlTest::TearDown();
  SetFrameCompression(true);
}

void SkinTest::WriteFrame(const std::string& name, int32_t width, int32_t height, bool runLength, bool centred,
                          uint8_t red, uint8_t green, uint8_t blue) {
  std::string options = "CStandAloneFrame\r\n{\r\n";
  options += std::string("\tRun Length Encode=") + (runLength ? "1" : "0") + "\r\n";
  if (runLength) options += "\tRLE All Copy=1\r\n";
  options += std::string("\tCenter Hot Spot=") + (centred ? "1" : "0") + "\r\n";
  options += "\tCrop Color 0=0\r\n}\r\n";
  m_Game.WriteFile("Resources/" + name + ".txt", options);
  CFrame image;
  image.Create(width, height, 32);
  for (int32_t i = 0; i < width * height; ++i) {
    // Pixel i starts at byte 4 * i, blue first; in a 16 x 16 frame the last one, 255, starts at
    // 1020.
    uint8_t* pixel = image.GetPixels() + 4 * i;
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
    pixel[3] = 255;
  }
  ASSERT_TRUE(WriteTGAFile(image, (m_Game.path() + "/Resources/" + name + ".tga").c_str(), 0x20 | 3));
}

void SkinTest::WriteFont(const std::string& name) {
  // WriteFont("General") makes the item that tests look up as "Fonts/General".
  m_Game.WriteFile("Resources/Fonts/" + name + ".FONT.TXT", "CSkinTestFont\n{\n}\n");
}

void SkinTest::WriteSkin(const std::string& name, const std::string& text) {
  m_Game.WriteFile("Resources/" + name + ".JWindowSkin", text);
}

void SkinTest::SetUpCatalogs() {
  GetFontList().Setup("Fonts", "Resources|Fonts", 0);
  GetFrameList().Setup("Frames", "Resources", 0);
  CSkinCatalogue::GetInstance().Setup("Skin Themes", "Resources", 0);
}

CJWindowAlphaTheme* SkinTest::Skin(const char* name) {
  CSkinCatalogue& skins = CSkinCatalogue::GetInstance();
  const int32_t index = skins.FindIndex(CString(name));
  EXPECT_GE(index, 0) << name;
  // EXPECT_GE only records the failure and goes on, so this return keeps a negative index from
  // GetItem.
  if (index < 0) return nullptr;
  CSkinTheme* theme = skins.GetItem(index);
  auto* alpha = dynamic_cast<CJWindowAlphaTheme*>(theme);
  EXPECT_NE(alpha, nullptr) << name;
  return alpha;
}

CFont* SkinTest::Font(const char* name) {
  const int32_t index = GetFontList().FindIndex(CString(name));
  // Unlike in Skin, index 0 counts as a miss here and gives null.
  EXPECT_GT(index, 0) << name;
  return index > 0 ? GetFontList().GetItem(index) : nullptr;
}

CFrame* SkinTest::Frame(const char* name) {
  const int32_t index = GetFrameList().FindIndex(CString(name));
  EXPECT_GT(index, 0) << name;
  return index > 0 ? GetFrameList().GetItem(index) : nullptr;
}

}  // namespace skintest
