// The game executable: brings up the platform layer and runs program entry
// with the game application of the shell (shell/game_application/): the loading
// slides, resource loading, then the main menu with its background round.
// With TESSALINE_TEST_PATTERN=1 it shows the display test's pattern
// instead.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_context.h"
#include "app/application/game_base.h"
#include "app/entry.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "editor/editor_context.h"
#include "editor/editor_setup.h"
#include "foundation/foundation_context.h"
#include "foundation/system/loading_messages.h"
#include "foundation/system/system.h"
#include "game/gameplay_context.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/host/process.h"
#include "platform/platform.h"
#include "platform/platform_context.h"
#include "shell/game_application/start_up/resource_loading.h"
#include "shell/shell_catalogs.h"
#include "shell/shell_context.h"
#include "ui/ui_context.h"

namespace {

// Loading messages go to the log; each character counts 8 pixels, so a
// counter that moves back over itself still measures right.
int32_t PrintLoadingMessage(const char* text, bool lineEnd, int32_t) {
  std::fprintf(stderr, lineEnd ? "%s\n" : "%s", text ? text : "");
  return text ? static_cast<int32_t>(std::strlen(text)) * 8 : 0;
}

// The display test's application (TESSALINE_TEST_PATTERN=1, see
// tests/app/walks/screen_under_xvfb.sh): an 800 by 600 16-bit screen showing four
// quadrants, red, green, blue and white from the top left, drawn again
// whenever the window procedure reports the activation (which it also does
// after Alt+Enter re-creates the screen) or the mouse has moved. A black
// 17 x 17 square is centred on the mouse position, so that a test can see
// where the game places the pointer (tests/app/walks/pointer_under_xvfb.sh).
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
  // The pattern stays as drawn until the mouse moves: no pass draws over it.
  bool Draw() override {
    int x = 0, y = 0;
    GetMouse().GetPositionXY(x, y);
    if (x != m_MouseX || y != m_MouseY) DrawPattern();
    return false;
  }

 private:
  void DrawPattern() {
    CScreenFrame& screen = *GetScreenFrame();
    const int32_t w = screen.GetWidth() / 2;
    const int32_t h = screen.GetHeight() / 2;
    const Color colours[4] = {Color(255, 0, 0, 255), Color(0, 255, 0, 255), Color(0, 0, 255, 255),
                              Color(255, 255, 255, 255)};
    for (int i = 0; i < 4; ++i) {
      Rect rect{(i % 2) * w, (i / 2) * h, (i % 2 + 1) * w, (i / 2 + 1) * h};
      screen.FillRect(&rect, &colours[i]);
    }
    GetMouse().GetPositionXY(m_MouseX, m_MouseY);
    Rect marker{std::max(0, m_MouseX - 8), std::max(0, m_MouseY - 8), std::min(screen.GetWidth(), m_MouseX + 9),
                std::min(screen.GetHeight(), m_MouseY + 9)};
    const Color black(0, 0, 0, 255);
    if (marker.left < marker.right && marker.top < marker.bottom) screen.FillRect(&marker, &black);
    screen.Flip();
  }

  int m_MouseX = -1;
  int m_MouseY = -1;
};

CGameBase* StartGame() {
  RegisterAllClasses();
  SetUpEditor();
  SetUpBlitTypes();
  CLoadingMessages::SetPrinter(&PrintLoadingMessage);

  const char* pattern = std::getenv("TESSALINE_TEST_PATTERN");
  if (pattern && std::strcmp(pattern, "1") == 0) return new CTestPatternApplication();

  // The tutorial list registers itself before the application's catalogs.
  GetTutorialList();
  return StartApplication();
}

}  // namespace

int main(int argc, char** argv) {
  // The state of every layer: one context per layer, made here in layer
  // order and so dropped in reverse when main returns. The game usually
  // ends through ExitProcess instead, which leaves them standing for the
  // exit handlers (the statistics' save, the music timers' stop).
  CPlatformContext platformContext;
  CFoundationContext foundationContext;
  CObjectsContext objectsContext;
  CGraphicsContext graphicsContext;
  CBlitContext blitContext;
  CAppContext appContext;
  CUiContext uiContext;
  CGameplayContext gameplayContext;
  CShellContext shellContext;
  CEditorContext editorContext;

  platform::SetCommandLine(argc, argv);
  if (!platform::Startup()) {
    std::fprintf(stderr, "tessaline: the platform layer could not start\n");
    return 1;
  }
  // SIGTERM, SIGINT and SIGHUP end the game at any moment, its files whole.
  // A system that gives no thread for the watch gives none for the sound
  // and the saves either: the game says so and ends.
  std::string noWatch;
  if (!platform::WatchEndSignals(&noWatch)) {
    std::fprintf(stderr, "tessaline: the game cannot start: the system gives it no thread (%s)\n", noWatch.c_str());
    return 1;
  }
  return WinMain(platform::CommandLine().c_str(), &StartGame);
}
