// The game executable: brings up the platform layer and runs program entry
// with the application the game shell will replace. Until then the
// executable runs a stand-in game application over the application base, so
// the window, the pump, the fixed time step, input, sound and music can be
// tried by hand:
//   - the company logo of the data set stays on screen ("CompanyLogo" of
//     "Frames"; without it the screen stays black and the log says so);
//   - a white square follows the mouse; a bar along the bottom edge grows
//     by one pixel per update (60 per second) and starts again at the left;
//   - a key or a mouse button plays a sound effect of the data set, the next
//     one each time;
//   - the intro music ("Intro.wav", or its ".ogg") plays when the data set
//     has it, then the other tracks in shuffled order;
//   - Alt+Enter switches between full screen and a window; closing the
//     window ends the game.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_classes.h"
#include "app/base/game_base.h"
#include "app/entry/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/screen/slide_show.h"
#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "foundation/system/loading_messages.h"
#include "foundation/system/system.h"
#include "graphics/colour/color.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "objects/classes/class_registry.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace {

// Loading messages go to the log; each character counts 8 pixels, so a
// counter that moves back over itself still measures right.
int32_t PrintLoadingMessage(const char* text, bool lineEnd, int32_t) {
  std::fprintf(stderr, lineEnd ? "%s\n" : "%s", text ? text : "");
  return text ? static_cast<int32_t>(std::strlen(text)) * 8 : 0;
}

// The stand-in game application (see the top of this file).
class CStandInApplication : public CGameBase {
 public:
  explicit CStandInApplication(CSlideShow* slideShow)
      : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, slideShow, "Intro.wav"),
        m_SlideShow(slideShow) {}

  bool IsMainMenuUp() override { return false; }

  void Update(float seconds) override {
    BeginUpdateTiming();
    const bool pressed = GetKeyboard().GetPressedKey() != 0;
    const int buttons = GetMouse().GetButtons();
    if (pressed || (buttons & ~m_HeldButtons) != 0) PlayNextSound();
    m_HeldButtons = buttons;
    GetKeyboard().ClearTypedCharacters(true);
    CGameBase::Update(seconds);
  }

  bool Draw() override {
    BeginDrawTiming();
    CScreenFrame& screen = *GetScreenFrame();
    screen.Lock();
    m_SlideShow->Draw(screen);
    const int32_t width = screen.GetWidth();
    const int32_t height = screen.GetHeight();
    const Color white(255, 255, 255, 255);
    const Color blue(0, 0, 255, 255);
    Rect bar{0, height - 6, static_cast<int32_t>(GetUpdateCount() % static_cast<uint32_t>(width)) + 1, height};
    screen.FillRect(&bar, &blue);
    int x = 0;
    int y = 0;
    GetMouse().GetPositionXY(x, y);
    Rect marker{x - 4, y - 4, x + 4, y + 4};
    screen.FillRect(&marker, &white);
    screen.Unlock();
    return CGameBase::Draw();
  }

 private:
  void PlayNextSound() {
    CSoundList& sounds = GetSoundList();
    if (sounds.GetCount() == 0) return;
    sounds.PlayByIndex(static_cast<int32_t>(m_NextSound++ % sounds.GetCount()));
  }

  CSlideShow* m_SlideShow;
  int m_HeldButtons = 0;
  uint32_t m_NextSound = 0;
};

// The display test's application (TESSALINE_TEST_PATTERN=1, see
// tests/app/screen_under_xvfb.sh): an 800 by 600 16-bit screen showing four
// quadrants, red, green, blue and white from the top left, drawn again
// whenever the window procedure reports the activation (which it also does
// after Alt+Enter re-creates the screen).
class CTestPatternApplication : public CGameBase {
 public:
  CTestPatternApplication() : CGameBase(kGameMinimumStep, kGameStep, kGameLargestElapsed, nullptr, nullptr) {
    SetScreenBitDepth(16);
    int32_t width = 800;
    int32_t height = 600;
    if (!GetScreenFrame()->SetScreenMode(&width, &height, 16, 16))
      ReportFatalDataErrorAndExit("FATAL ERROR", "Couldn't set resolution");
    DrawPattern();
  }
  bool IsMainMenuUp() override { return false; }
  bool SetActive(bool active) override {
    const bool changed = CGameBase::SetActive(active);
    DrawPattern();
    return changed;
  }
  // The pattern stays as drawn: no pass draws over it.
  bool Draw() override { return false; }

 private:
  static void DrawPattern() {
    CScreenFrame& screen = *GetScreenFrame();
    const int32_t w = screen.GetWidth() / 2;
    const int32_t h = screen.GetHeight() / 2;
    const Color colours[4] = {Color(255, 0, 0, 255), Color(0, 255, 0, 255), Color(0, 0, 255, 255),
                              Color(255, 255, 255, 255)};
    for (int i = 0; i < 4; ++i) {
      Rect rect{(i % 2) * w, (i / 2) * h, (i % 2 + 1) * w, (i / 2 + 1) * h};
      screen.FillRect(&rect, &colours[i]);
    }
    screen.Flip();
  }
};

CSlideShow* g_slideShow = nullptr;

CGameBase* StartApplication() {
  RegisterObjectsClasses();
  RegisterGraphicsClasses();
  RegisterAppClasses();
  SetUpBlitTypes();
  CLoadingMessages::SetPrinter(&PrintLoadingMessage);

  const char* pattern = std::getenv("TESSALINE_TEST_PATTERN");
  if (pattern && std::strcmp(pattern, "1") == 0) return new CTestPatternApplication();

  // The slide show lives as long as the process: the stand-in keeps the
  // logo on screen.
  g_slideShow = new CSlideShow();
  auto* application = new CStandInApplication(g_slideShow);
  application->LoadResources(g_slideShow);
  CFontCatalog& fonts = GetFontList();
  CFont* font = fonts.GetCount() > 0 ? fonts.GetItem(0) : nullptr;
  application->InitWindowSystem(nullptr, &GetFrameList(), nullptr, font, nullptr);
  return application;
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  if (!platform::Startup()) {
    std::fprintf(stderr, "tessaline: the platform layer could not start\n");
    return 1;
  }
  return WinMain(platform::CommandLine().c_str(), &StartApplication);
}
