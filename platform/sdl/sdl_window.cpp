// The SDL back-end's window and the translation of SDL events into Events.
//
// Full screen is the window manager's to give: SDL asks it for the
// desktop-sized full-screen state, and with the request SDL takes the
// window to be the desktop's size. On an X display without a window manager
// that understands the request (a bare display, some kiosk set-ups) nobody
// carries it out: the window would keep its size while the picture is
// scaled for the desktop's, and the pointer mapped alike. There the back-end
// makes the window cover the display itself (borderless, at the display's
// corner, at its size), which an X server does without a manager.
//
// A manager that starts later (a kiosk's or a desktop login's, brought up
// after the game) takes the window in: it frames it, moves it and takes the
// input focus, and the game, no longer active, draws nothing. The window
// then shows its last picture again on every exposure, whether the game is
// active or not, and a window that covered the display asks the newcomer
// for full screen, as the start would have, and asks again while the
// newcomer, done taking it in, leaves it off the display's corner.
#include <algorithm>

#include "platform/sdl/sdl_parts.h"
#include "platform/text.h"

namespace platform {
namespace sdl_backend {
namespace {

SDL_Window* g_window = nullptr;
// The window covers the display by the back-end's own doing (see the top).
bool g_coversDisplay = false;

MouseButton ButtonOf(Uint8 sdlButton, bool& known) {
  known = true;
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_X1: return MouseButton::Extra1;
    case SDL_BUTTON_X2: return MouseButton::Extra2;
    default: known = false; return MouseButton::Left;
  }
}

// Typed text, UTF-8, as 8-bit characters; a character without an 8-bit form
// is dropped.
void QueueText(const char* utf8, bool system) {
  std::u16string units = Utf8ToUtf16(utf8);
  for (char16_t u : units) {
    std::string one = Utf8ToCp1252(Utf16ToUtf8(std::u16string(1, u)), '\0');
    if (one.size() == 1 && one[0] != '\0') QueueEvent(CharacterEvent(static_cast<unsigned char>(one[0]), system));
  }
}

// The modifiers of the last key event translated. SDL sends the text of a
// key right after its key-down, and the text is judged by the modifiers held
// at that key-down: SDL_GetModState is the state after every event already
// pumped, and with a slow frame Alt is up again by the time the text of
// Alt+P is read, which would deliver the P a second time as a plain letter.
Uint16 g_keyModifiers = 0;

bool IsMinimised() { return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MINIMIZED) != 0; }

// Full screen asked of a manager that came late (TakeInLateManager) may be
// carried out before the manager has done taking the window in, which then
// leaves it off the display's corner (fluxbox frames it, places it below
// where a title would be, and keeps it there, full screen by its own
// account, its bottom rows off the display). While the window does not
// cover the display, full screen is asked again, at most this many times.
constexpr int kLateFullScreenAsks = 3;
int g_lateAsksLeft = 0;

// A window that covers the display by the back-end's own doing while a
// window manager that does full screen now runs on the display (one came
// after the window was made): full screen becomes the manager's.
void TakeInLateManager() {
  if (g_coversDisplay && ManagerDoesFullScreen(g_window)) {
    EnterFullScreen();
    UpdatePointerConfinement();
    g_lateAsksLeft = kLateFullScreenAsks;
    return;
  }
  if (g_lateAsksLeft == 0 || !(SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) || WindowCoversScreen(g_window))
    return;
  --g_lateAsksLeft;
  SDL_SetWindowFullscreen(g_window, 0);
  SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdatePointerConfinement();
}

// Turns one SDL event into queued Events (none for most kinds).
void Translate(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT: QueueEvent(SimpleEvent(EventType::Close)); break;
    case SDL_KEYDOWN: {
      KeyPress press;
      press.usage = ev.key.keysym.scancode;
      press.layoutKey = ev.key.keysym.sym;
      Uint16 mod = ev.key.keysym.mod;
      g_keyModifiers = mod;
      press.shift = (mod & KMOD_SHIFT) != 0;
      press.ctrl = (mod & KMOD_CTRL) != 0;
      press.leftAlt = (mod & KMOD_LALT) != 0;
      press.rightAlt = (mod & KMOD_RALT) != 0;
      press.numLock = (mod & KMOD_NUM) != 0;
      press.repeat = ev.key.repeat != 0;
      for (const Event& e : EventsForKeyDown(press)) QueueEvent(e);
      break;
    }
    case SDL_KEYUP: {
      Uint16 mod = ev.key.keysym.mod;
      g_keyModifiers = mod;
      KeyIdentity id = IdentifyKey(ev.key.keysym.scancode, ev.key.keysym.sym, (mod & KMOD_NUM) != 0);
      if (id.key != 0) QueueEvent(KeyUpEvent(id.key, id.virtualKey, (mod & KMOD_ALT) != 0));
      if (ev.key.keysym.scancode == SDL_SCANCODE_APPLICATION) QueueEvent(SimpleEvent(EventType::ContextMenu));
      break;
    }
    case SDL_TEXTINPUT: {
      Uint16 mod = g_keyModifiers;
      if (TextInputDropped((mod & KMOD_CTRL) != 0, (mod & KMOD_LALT) != 0, (mod & KMOD_RALT) != 0)) break;
      QueueText(ev.text.text, (mod & KMOD_ALT) != 0);
      break;
    }
    case SDL_MOUSEMOTION: {
      // In full screen the picture is scaled onto the desktop with black
      // bars beside it; a pointer over a bar is at the picture's edge, never
      // beyond it. (A position below 0 is made 0 by the pump; in a window a
      // drag that leaves it reports where it is, as on Windows.)
      int x = ev.motion.x, y = ev.motion.y, width = 0, height = 0;
      WindowToPicture(&x, &y);
      const bool fullScreen = IsFullScreenWindow();
      if (fullScreen && PictureSize(&width, &height)) {
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
      }
      QueueEvent(MouseMoveEvent(x, y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool known = false;
      MouseButton b = ButtonOf(ev.button.button, known);
      if (!known) break;
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      // An even click count is a double click; a third click starts anew.
      bool dbl = down && ev.button.clicks >= 2 && ev.button.clicks % 2 == 0;
      QueueEvent(MouseButtonEvent(b, down, dbl));
      break;
    }
    case SDL_MOUSEWHEEL: {
      float notches = ev.wheel.preciseY;
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches != 0.0f) QueueEvent(MouseWheelEvent(notches));
      break;
    }
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          TakeInLateManager();
          UpdatePointerConfinement();
          QueueEvent(ActivateEvent(true, IsMinimised()));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A manager taking the window in takes the focus first.
          TakeInLateManager();
          QueueEvent(ActivateEvent(false, IsMinimised()));
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          TakeInLateManager();
          MarkScreenExposed();
          UpdatePointerConfinement();
          QueueEvent(SimpleEvent(EventType::Size));
          break;
        case SDL_WINDOWEVENT_SHOWN:
          TakeInLateManager();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          TakeInLateManager();
          // The window lost its pixels: the last picture goes back at once,
          // also while the game, not active, draws none.
          MarkScreenExposed();
          PresentAgain();
          QueueEvent(SimpleEvent(EventType::Expose));
          break;
        case SDL_WINDOWEVENT_CLOSE: QueueEvent(SimpleEvent(EventType::Close)); break;
        default: break;
      }
      break;
    default: break;
  }
}

std::string g_no_display;

bool IsSet(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value && *value;
}

bool InitVideo() {
  g_no_display.clear();
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Without a driver chosen SDL would go on from the desktop's displays to
  // the console's (KMS/DRM) and take it over, or find nothing only after a
  // long search: a desktop display or none.
  const bool desktop_only = !IsSet("SDL_VIDEODRIVER");
  if (desktop_only) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
  // A driver named in SDL_VIDEODRIVER that cannot start has found no
  // display either: the player reads the window system's words for it.
  const char* error = SDL_GetError();
  g_no_display = error && *error ? error : "no display";
  return false;
}

bool CreateWindow(const std::string& title) {
  if (g_window) return true;
  g_window = SDL_CreateWindow(Cp1252ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                              SDL_WINDOW_HIDDEN);
  if (g_window) SDL_StartTextInput();
  return g_window != nullptr;
}

void DestroyWindow() {
  if (!g_window) return;
  SDL_DestroyWindow(g_window);
  g_window = nullptr;
}

void ApplyWindowedStyle(int clientWidth, int clientHeight) {
  if (!g_window) return;
  const bool covered = g_coversDisplay;
  g_coversDisplay = false;
  if (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(g_window, 0);
  SDL_SetWindowBordered(g_window, SDL_TRUE);
  SDL_SetWindowSize(g_window, clientWidth, clientHeight);
  SDL_SetWindowAlwaysOnTop(g_window, SDL_FALSE);
  // Back from covering the display: in the middle of it again, as made.
  if (covered) SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  int display = SDL_GetWindowDisplayIndex(g_window);
  SDL_Rect area{};
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &area) == 0) {
    int x = 0, y = 0, top = 0, left = 0;
    SDL_GetWindowPosition(g_window, &x, &y);
    // The frame's top and left edges count, as a window rectangle would.
    SDL_GetWindowBordersSize(g_window, &top, &left, nullptr, nullptr);
    int nx = x - left < area.x ? area.x + left : x;
    int ny = y - top < area.y ? area.y + top : y;
    if (nx != x || ny != y) SDL_SetWindowPosition(g_window, nx, ny);
  }
}

void ShowSystemCursor(bool visible) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (visible) {
    static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow) SDL_SetCursor(arrow);
  }
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void WarpMouse(int x, int y) {
  if (!g_window) return;
  int wx = x, wy = y;
  // With a logical size set on the renderer, game coordinates differ from
  // window coordinates.
  if (SDL_Renderer* renderer = SDL_GetRenderer(g_window)) {
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
  } else {
    PictureToWindow(&wx, &wy);
  }
  SDL_WarpMouseInWindow(g_window, wx, wy);
}

void PostClose() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
}

bool PumpNativeEvent() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
  SDL_Event ev;
  if (!SDL_PollEvent(&ev)) return false;
  Translate(ev);
  return true;
}

}  // namespace

SDL_Window* GameWindow() { return g_window; }

bool IsFullScreenWindow() {
  return g_window && (g_coversDisplay || (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) != 0);
}

bool EnterFullScreen() {
  if (!g_window) return false;
  if (ManagerDoesFullScreen(g_window)) {
    g_coversDisplay = false;
    return SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  }
  if (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(g_window, 0);
  const int display = std::max(0, SDL_GetWindowDisplayIndex(g_window));
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(display, &bounds) != 0) return false;
  SDL_SetWindowBordered(g_window, SDL_FALSE);
  SDL_SetWindowPosition(g_window, bounds.x, bounds.y);
  SDL_SetWindowSize(g_window, bounds.w, bounds.h);
  g_coversDisplay = true;
  return true;
}

void FillWindowOps(BackendOps& ops) {
  ops.init_video = &InitVideo;
  ops.no_display_reason = [] { return g_no_display; };
  ops.create_window = &CreateWindow;
  ops.destroy_window = &DestroyWindow;
  ops.has_window = [] { return g_window != nullptr; };
  ops.show_window = [] {
    SDL_ShowWindow(g_window);
    SDL_RaiseWindow(g_window);
  };
  ops.is_window_minimised = &IsMinimised;
  ops.apply_windowed_style = &ApplyWindowedStyle;
  ops.apply_full_screen_style = [] {
    if (g_window) SDL_SetWindowBordered(g_window, SDL_FALSE);
  };
  ops.show_system_cursor = &ShowSystemCursor;
  ops.leave_full_screen = [] {
    if (g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowFullscreen(g_window, 0);
    int width = 0, height = 0;
    if (g_coversDisplay && PictureSize(&width, &height)) ApplyWindowedStyle(width, height);
    UpdatePointerConfinement();
  };
  ops.warp_mouse = &WarpMouse;
  ops.post_close = &PostClose;
  ops.pump_native_event = &PumpNativeEvent;
}

}  // namespace sdl_backend
}  // namespace platform
