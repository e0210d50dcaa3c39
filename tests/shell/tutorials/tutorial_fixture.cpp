#include "tests/shell/tutorials/tutorial_fixture.h"

#include <cstring>

#include "app/application/game_base.h"
#include "app/application/window_toolkit.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "bricks/base/brick_base.h"
#include "bricks/brick_catalogs.h"
#include "foundation/files/disk.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_files.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/tga_file_io.h"
#include "objects/catalogs/general_objects.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "shell/shell_catalogs.h"
#include "shell/tutorials/tutorial_page_window.h"
#include "shell/tutorials/tutorial_records.h"
#include "tests/shell/shell_engine.h"
#include "ui/root_window/screen_window.h"
#include "ui/root_window/toolkit_link.h"
#include "ui/skin_catalog.h"
#include "ui/window/window.h"

namespace tutorialtest {

namespace {

// Glyphs made instead of rendered: a white 5 x 7 block in a 6-pixel cell,
// the blank a cell of nothing; height 10. They go through the fonts' own
// filter chain, so they draw as real glyphs do.
class CBlockFont : public CFont {
 public:
  CBlockFont() {
    SetHeightWithoutDescenders(kFontHeight);
    SetBlitTypeIndex(kBlitTypeTransparentMask);
  }
  CFrame* GetGlyph(uint32_t code) override {
    if (code > 0xFF) return nullptr;
    if (CFrame* cached = GetCachedGlyph(code)) return cached;
    auto* glyph = new CFrame;
    glyph->Create(kGlyphWidth, 8, 32);
    glyph->FillBytes(0);
    if (code != ' ') {
      for (int32_t y = 1; y < 8; ++y) std::memset(glyph->GetPixels() + glyph->GetRowOffsets()[y] * 4, 0xFF, 5 * 4);
    }
    ApplyGlyphFilters(*glyph);
    SetGlyphEntry(code, glyph);
    return glyph;
  }
  void Unload() override {}
};

// The buttons and Shift keys up, no clicks, wheel or typed keys waiting, the
// pointer at (150, 90) with the cursor shown and no cursor sequence.
void ResetInputDevices() {
  CMouse& mouse = GetMouse();
  mouse.ReleaseButtons(0xFF);
  mouse.WasDoubleClicked(0xFF);
  mouse.TakeWheelClicks();
  mouse.UpdatePosition(150, 90);
  mouse.SetCursorSequence(nullptr, true, false);
  mouse.LeaveSystemCursorMode();
  mouse.SetCursorVisible(true);
  GetKeyboard().Reset();
  for (int code : {kLeftShift, kRightShift}) GetKeyboard().OnKeyUp(code);
}

const char kTutorialDisplayOptions[] =
    "CTutorialDisplayOptions\r\n{\r\n"
    "\tJWindow Skin Theme=Vantorel\r\n"
    "\tHorizontal Center Position=120\r\n"
    "\tVertical Center Position=80\r\n"
    "\tOpen Sound=Open.wav\r\n"
    "\tClose Sound=Close.wav\r\n"
    "}\r\n";

// A face of dark blue edged light and dark; margins and spacing of 6 and 4.
const char kVantorelSkin[] =
    "CJWindowAlphaTheme\r\n{\r\n"
    "\tOptions=CAlphaSkinData\r\n\t{\r\n"
    "\t\tSpace Between Controls=4\r\n"
    "\t\tMargin=6\r\n"
    "\t\tWindow Border=CClassicSkinBorder\r\n\t\t{\r\n"
    "\t\t\tBackground Color=16,32,96,255\r\n"
    "\t\t\tTop Outer Color=200,200,255,255\r\n"
    "\t\t\tTop Inner Color=200,200,255,255\r\n"
    "\t\t\tBottom Inner Color=0,0,32,255\r\n"
    "\t\t\tBottom Outer Color=0,0,32,255\r\n"
    "\t\t}\r\n"
    "\t}\r\n}\r\n";

}  // namespace

void TutorialTest::SetUp() {
  testsupport::SetUpShellEngine();
  ResetEntryStateForTests();
  ResetScreenStateForTests();
  platform::ResetNullScreen();
  platform::ClearNullEvents();
  ResetShuttingDownForTests();
  ResetFontFilesForTests();
  ResetTutorialDisplayOptionsIndex();
  CJWindow::ResetGlobals();
  ResetInputDevices();

  m_SavedFolder = platform::CurrentFolder();
  m_SavedBase.AssignText(GetBaseFolder());
  ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
  SetFrameCompression(false);

  const std::string tutorial = "CTutorial\r\n{\r\n";
  Data("Resources/!None.Tutorial.txt", tutorial + "}\r\n");
  Data("Resources/Brick Hit.Tutorial.txt", tutorial + "\tArt=Fish\r\n\tText=Hit bricks to break them.\r\n}\r\n");
  Data("Resources/Coins.Tutorial.txt", tutorial + "\tText=Rings.\r\n}\r\n");
  Data("Resources/Removed.Tutorial.txt", tutorial + "\tText=Gone soon.\r\n}\r\n");
  Data("Resources/Starfish.Tutorial.txt", tutorial + "\tText=A starfish.\r\n}\r\n");
  Data("Resources/Tutorial Display Options.Object.txt", kTutorialDisplayOptions);
  Data("Resources/!Plain.JWindowSkin", "CJWindowAlphaTheme\r\n{\r\n}\r\n");
  Data("Resources/Vantorel.JWindowSkin", kVantorelSkin);
  Data("Resources/-!None/Properties.txt", "");
  // What the statistics' defaults name.
  Data("Resources/-Default Player Ship/Properties.txt", "");
  Data("Resources/Vantorel Tessaline Standard.VantorelKV", "not read");
  for (const char* sound : {"!None.wav", "Close.wav", "Open.wav"})
    Data(std::string("Sounds/") + sound, "not decoded unless played");

  // The art: one 24 x 16 frame, yellow with a red stripe, hot spot at its
  // top left.
  Data("Resources/-Fish/Properties.txt", "");
  CFrame fish;
  fish.Create(24, 16, 32);
  for (int32_t i = 0; i < 24 * 16; ++i) {
    uint8_t* pixel = fish.GetPixels() + 4 * i;
    const bool stripe = (i / 24) >= 6 && (i / 24) < 10;
    pixel[0] = 0;
    pixel[1] = stripe ? 0 : 255;
    pixel[2] = 255;
    pixel[3] = 255;
  }
  ASSERT_TRUE(WriteTGAFile(fish, (m_Game.path() + "/Data/Resources/-Fish/Frame00.tga").c_str(), 0x20 | 3));

  InstallWindowToolkit();
  m_App = std::make_unique<BareApplication>();
  SetScreenBitDepth(16);
  m_Font = std::make_unique<CBlockFont>();
  m_Screen.Create(kScreenWidth, kScreenHeight, 16);
  m_Screen.FillBytes(0);
  m_App->InitWindowSystem(&m_Screen, &GetFrameList(), nullptr, m_Font.get(), nullptr);
  ASSERT_NE(m_App->GetScreenWindow(), nullptr);

  ASSERT_EQ(GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg"), 3);
  // Start-up sets the tutorial catalog up through the registry of lists; a
  // test may have entered it there anew, so it is set up here directly.
  GetTutorialList().Setup(nullptr, "Resources", 0);
  GetSequenceList().Setup("Sequences", "Resources", 0);
  GetRoundSetList().Setup("Round Sets", "Resources", 0);
  GetObjectList().Setup("General Objects", "Resources", 0);
  CSkinCatalogue::GetInstance().Setup("Skin Themes", "Resources", 0);
  ASSERT_EQ(GetTutorialList().GetCount(), 5u);
}

void TutorialTest::TearDown() {
  m_App.reset();
  SetWindowToolkitLink(nullptr);
  SetBrickTutorialHook(nullptr);
  ResetTutorialDisplayOptionsIndex();
  GetObjectList().DeleteAllItems();
  CSkinCatalogue::GetInstance().DeleteAllItems();
  GetSequenceList().DeleteAllItems();
  GetRoundSetList().DeleteAllItems();
  GetTutorialList().DeleteAllItems();
  ResetEntryStateForTests();
  ResetScreenStateForTests();
  CJWindow::ResetGlobals();
  ResetInputDevices();
  SetFrameCompression(true);
  SetBaseFolder(m_SavedBase.GetText());
  platform::SetCurrentFolder(m_SavedFolder);
}

int32_t TutorialTest::Tutorial(const char* name) { return GetTutorialList().VirtualArray_Find(name); }

CTutorialDisplayOptions& TutorialTest::Options() { return GetTutorialDisplayOptions(); }

void TutorialTest::Step(int count) {
  for (int i = 0; i < count; ++i) m_App->Update(kStep);
}

CJTutorialPageWindow* TutorialTest::Page() const {
  return dynamic_cast<CJTutorialPageWindow*>(m_App->GetScreenWindow()->GetFirstChild());
}

int TutorialTest::OpenWindows() const {
  int count = 0;
  for (CJWindow* child = m_App->GetScreenWindow()->GetFirstChild(); child; child = child->GetNextSibling()) ++count;
  return count;
}

void TutorialTest::CloseWindows() {
  while (CJWindow* child = m_App->GetScreenWindow()->GetFirstChild()) child->Close();
}

void TutorialTest::Click(int32_t x, int32_t y) {
  CMouse& mouse = GetMouse();
  mouse.UpdatePosition(x, y);
  mouse.PressButtons(CMouse::kLeft);
  Step();
  mouse.ReleaseButtons(CMouse::kLeft);
  Step();
}

void TutorialTest::Type(int character) { GetKeyboard().PutCharacter(character); }

uint32_t TutorialTest::Plays(const char* name) {
  const int32_t index = GetSoundList().SoundReFinding(name);
  return index < 0 ? 0 : GetSoundList().GetItemUsage(static_cast<uint32_t>(index)).m_TotalUses;
}

}  // namespace tutorialtest
