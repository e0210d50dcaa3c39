/*
 * Builds a small game on disk for each test, then brings up the window system and fills the global
 * catalogs from those files. Set-up runs strictly in that order, since the catalogs can list only
 * what is already in the folder. Tear-down closes the application, empties the catalogs and ends
 * with the folder, so a test finds nothing an earlier one left in these lists.
 */
#include "tests/shell/tutorials/tutorial_fixture.h"

#include "app/sound/sound_list.h"
#include "bricks/base/brick_base.h"
#include "bricks/brick_catalogs.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/tga_file_io.h"
#include "objects/catalogs/general_objects.h"
#include "shell/shell_catalogs.h"
#include "shell/tutorials/tutorial_page_window.h"
#include "shell/tutorials/tutorial_records.h"
#include "ui/skin_catalog.h"

namespace tutorialtest {

namespace {

const char kTutorialDisplayOptions[] =
    "CTutorialDisplayOptions\r\n{\r\n"
    "\tJWindow Skin Theme=Vantorel\r\n"
    "\tHorizontal Center Position=120\r\n"
    "\tVertical Center Position=80\r\n"
    "\tOpen Sound=Open.wav\r\n"
    "\tClose Sound=Close.wav\r\n"
    "}\r\n";

}  // namespace

void TutorialTest::SetUp() {
  StartFresh();

  const std::string tutorial = "CTutorial\r\n{\r\n";
  Data("Resources/!None.Tutorial.txt", tutorial + "}\r\n");
  // The only tutorial with art. Its text has 25 characters of 6 pixels, 150 in all, so a maximum
  // text width of 120 forces a second line, while "Rings." at 36 pixels stays on one.
  Data("Resources/Brick Hit.Tutorial.txt", tutorial + "\tArt=Fish\r\n\tText=Hit bricks to break them.\r\n}\r\n");
  Data("Resources/Coins.Tutorial.txt", tutorial + "\tText=Rings.\r\n}\r\n");
  Data("Resources/Removed.Tutorial.txt", tutorial + "\tText=Gone soon.\r\n}\r\n");
  Data("Resources/Starfish.Tutorial.txt", tutorial + "\tText=A starfish.\r\n}\r\n");
  Data("Resources/Tutorial Display Options.Object.txt", kTutorialDisplayOptions);
  Data("Resources/!Plain.JWindowSkin", "CJWindowAlphaTheme\r\n{\r\n}\r\n");
  Data("Resources/Vantorel.JWindowSkin", testsupport::kBlueFaceSkin);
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
    // i / 24 is the row, so rows 6 to 9 (i from 144 to 239) form the stripe. The bytes run blue,
    // green, red, alpha: clearing green turns yellow into red.
    const bool stripe = (i / 24) >= 6 && (i / 24) < 10;
    pixel[0] = 0;
    pixel[1] = stripe ? 0 : 255;
    pixel[2] = 255;
    pixel[3] = 255;
  }
  ASSERT_TRUE(WriteTGAFile(fish, (m_Game.path() + "/Data/Resources/-Fish/Frame00.tga").c_str(), 0x20 | 3));

  // A fatal failure inside the call leaves only that call; the wrapper makes it end this set-up
  // too.
  ASSERT_NO_FATAL_FAILURE(OpenWindowSystem());

  ASSERT_EQ(GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg"), 3);
  // Start-up sets the tutorial catalog up through the registry of lists; a
  // test may have entered it there anew, so it is set up here directly.
  GetTutorialList().Setup(nullptr, "Resources", 0);
  GetSequenceList().Setup("Sequences", "Resources", 0);
  GetRoundSetList().Setup("Round Sets", "Resources", 0);
  GetObjectList().Setup("General Objects", "Resources", 0);
  CSkinCatalogue::GetInstance().Setup("Skin Themes", "Resources", 0);
  // One entry for each tutorial file written above, "!None" included; adding a file means raising
  // this count.
  ASSERT_EQ(GetTutorialList().GetCount(), 5u);
}

// Runs even when set-up stopped at a failed assertion, so the lists may be only partly filled
// here.
void TutorialTest::TearDown() {
  CloseApplication();
  // The hook is global and would otherwise outlive the test.
  SetBrickTutorialHook(nullptr);
  GetObjectList().DeleteAllItems();
  CSkinCatalogue::GetInstance().DeleteAllItems();
  GetSequenceList().DeleteAllItems();
  GetRoundSetList().DeleteAllItems();
  GetTutorialList().DeleteAllItems();
  EndFresh();
}

int32_t TutorialTest::Tutorial(const char* name) { return GetTutorialList().VirtualArray_Find(name); }

CTutorialDisplayOptions& TutorialTest::Options() { return GetTutorialDisplayOptions(); }

CJTutorialPageWindow* TutorialTest::Page() const { return Front<CJTutorialPageWindow>(); }

}  // namespace tutorialtest
