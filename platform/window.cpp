/*
 * Keeps the one game window and turns SDL's events into engine Events. All Events pass through a
 * single pending queue: PollEvent empties it first, then translates SDL events until one of them
 * yields something. Under the null back-end SDL is left alone, the window is a set of flags, and
 * the queue holds what tests and the window calls put there. CreateGameWindow has to come before
 * ShowGameWindow, which does nothing without a window.
 */
#include "platform/window.h"

#include <SDL.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/platform.h"
#include "platform/text.h"

namespace platform {
namespace {

SDL_Window* g_window = nullptr;
// Stands for the window under the null back-end: HasGameWindow answers true while g_window stays
// null.
bool g_null_window = false;
bool g_shown = false;
bool g_cursor_shown = true;
// Set by PostCloseMessage and never cleared. A Close that starts from an SDL event is queued
// without setting it.
std::atomic<bool> g_close_requested{false};

// Events made ahead of their turn: the characters after a KeyDown, the
// Activate of the first show, and the whole null back-end queue.
std::mutex g_queue_mutex;
std::deque<Event> g_pending;
bool g_null_minimised = false;

void Queue(const Event& e) {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  g_pending.push_back(e);
}

bool TakePending(Event& out) {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  if (g_pending.empty()) return false;
  out = g_pending.front();
  g_pending.pop_front();
  return true;
}

// An unlisted button returns Left with known set to false, so test known before using the result.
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
    // Converting one unit at a time with '\0' as the replacement marks exactly the characters that
    // have no 8-bit form, which the test below then drops.
    std::string one = Utf8ToCp1252(Utf16ToUtf8(std::u16string(1, u)), '\0');
    // The unsigned char cast keeps codes above 127 positive: byte 0xE9 is queued as 233, not -23
    // where char is signed.
    if (one.size() == 1 && one[0] != '\0') Queue(CharacterEvent(static_cast<unsigned char>(one[0]), system));
  }
}

// Turns one SDL event into queued Events (none for most kinds).
void Translate(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT: Queue(SimpleEvent(EventType::Close)); break;
    case SDL_KEYDOWN: {
      KeyPress press;
      press.usage = ev.key.keysym.scancode;
      press.layoutKey = ev.key.keysym.sym;
      Uint16 mod = ev.key.keysym.mod;
      press.shift = (mod & KMOD_SHIFT) != 0;
      press.ctrl = (mod & KMOD_CTRL) != 0;
      press.leftAlt = (mod & KMOD_LALT) != 0;
      press.rightAlt = (mod & KMOD_RALT) != 0;
      press.numLock = (mod & KMOD_NUM) != 0;
      press.repeat = ev.key.repeat != 0;
      for (const Event& e : EventsForKeyDown(press)) Queue(e);
      break;
    }
    case SDL_KEYUP: {
      Uint16 mod = ev.key.keysym.mod;
      KeyIdentity id = IdentifyKey(ev.key.keysym.scancode, ev.key.keysym.sym, (mod & KMOD_NUM) != 0);
      if (id.key != 0) Queue(KeyUpEvent(id.key, id.virtualKey, (mod & KMOD_ALT) != 0));
      // Sent on release, after the key's own KeyUp if it has one.
      if (ev.key.keysym.scancode == SDL_SCANCODE_APPLICATION) Queue(SimpleEvent(EventType::ContextMenu));
      break;
    }
    case SDL_TEXTINPUT: {
      // SDL's text event carries no modifiers, so the current keyboard state is read instead.
      Uint16 mod = SDL_GetModState();
      if (TextInputDropped((mod & KMOD_CTRL) != 0, (mod & KMOD_LALT) != 0, (mod & KMOD_RALT) != 0)) break;
      QueueText(ev.text.text, (mod & KMOD_ALT) != 0);
      break;
    }
    case SDL_MOUSEMOTION: Queue(MouseMoveEvent(ev.motion.x, ev.motion.y)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool known = false;
      MouseButton b = ButtonOf(ev.button.button, known);
      if (!known) break;
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      // An even click count is a double click; a third click starts anew.
      bool dbl = down && ev.button.clicks >= 2 && ev.button.clicks % 2 == 0;
      Queue(MouseButtonEvent(b, down, dbl));
      break;
    }
    case SDL_MOUSEWHEEL: {
      float notches = ev.wheel.preciseY;
      // A flipped wheel reports its values with the sign reversed; negating gives one sign per
      // direction of turn whatever the system's scroll setting.
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // A purely horizontal scroll has no vertical part and queues nothing.
      if (notches != 0.0f) Queue(MouseWheelEvent(notches));
      break;
    }
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        // SDL's focus events do not tell whether the window is minimised, so its flags are read at
        // the time of translation.
        case SDL_WINDOWEVENT_FOCUS_GAINED: Queue(ActivateEvent(true, IsGameWindowMinimised())); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Queue(ActivateEvent(false, IsGameWindowMinimised())); break;
        // All of these become one Size event without any measurements; whoever receives it has to
        // ask the window for its new state.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: Queue(SimpleEvent(EventType::Size)); break;
        case SDL_WINDOWEVENT_EXPOSED: Queue(SimpleEvent(EventType::Expose)); break;
        case SDL_WINDOWEVENT_CLOSE: Queue(SimpleEvent(EventType::Close)); break;
        default: break;
      }
      break;
    default: break;
  }
}

}  // namespace

// --- The window ---------------------------------------------------------------

namespace {
bool g_null_video_fails = false;
bool g_null_window_fails = false;
}  // namespace

bool InitVideo() {
  if (IsNullBackend()) return !g_null_video_fails;
  // SDL counts subsystem initialisations, so returning early keeps repeated calls from raising
  // that count.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

bool CreateGameWindow(const std::string& title) {
  if (!InitVideo()) return false;
  if (IsNullBackend()) {
    if (g_null_window_fails) return false;
    g_null_window = true;
    return true;
  }
  // A second call keeps the existing window and ignores the new title.
  if (g_window) return true;
  g_window = SDL_CreateWindow(Cp1252ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                              SDL_WINDOW_HIDDEN);
  // Translate depends on this for typed characters: SDL sends SDL_TEXTINPUT only while text input
  // is on.
  if (g_window) SDL_StartTextInput();
  return g_window != nullptr;
}

void DestroyGameWindow() {
  if (g_window) {
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
  }
  g_null_window = false;
  // Cleared so that the first show of the next window queues its Activate again. Events already
  // pending stay in the queue.
  g_shown = false;
}

bool HasGameWindow() { return g_window != nullptr || g_null_window; }

void ShowGameWindow() {
  if (!HasGameWindow()) return;
  if (g_window) {
    SDL_ShowWindow(g_window);
    SDL_RaiseWindow(g_window);
  }
  // Only the first show of a window queues an Activate here. Later calls just show and raise it,
  // and any further activation comes from SDL's focus events.
  if (!g_shown) {
    g_shown = true;
    Queue(ActivateEvent(true, false));
  }
}

bool IsGameWindowShown() { return g_shown; }

bool IsGameWindowMinimised() {
  if (IsNullBackend()) return g_null_minimised;
  return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_MINIMIZED) != 0;
}

void ApplyWindowedStyle(int clientWidth, int clientHeight) {
  if (!g_window) return;
  // The border has to be back before the frame is measured below, or the position check would work
  // with the edges of a bare window.
  SDL_SetWindowBordered(g_window, SDL_TRUE);
  SDL_SetWindowSize(g_window, clientWidth, clientHeight);
  SDL_SetWindowAlwaysOnTop(g_window, SDL_FALSE);
  int display = SDL_GetWindowDisplayIndex(g_window);
  SDL_Rect area{};
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &area) == 0) {
    int x = 0, y = 0, top = 0, left = 0;
    SDL_GetWindowPosition(g_window, &x, &y);
    // The frame's top and left edges count, as a window rectangle would.
    SDL_GetWindowBordersSize(g_window, &top, &left, nullptr, nullptr);
    // Compares the frame's edge, but moves the client area. With area.x 0, a left border of 8 and
    // x at 3, the frame would start at -5, so nx becomes 8. Only the left and top are corrected; a
    // window reaching past the right or bottom stays where it is.
    int nx = x - left < area.x ? area.x + left : x;
    int ny = y - top < area.y ? area.y + top : y;
    if (nx != x || ny != y) SDL_SetWindowPosition(g_window, nx, ny);
  }
}

void ApplyFullScreenStyle() {
  if (g_window) SDL_SetWindowBordered(g_window, SDL_FALSE);
}

void ShowSystemCursor(bool visible) {
  // Recorded even before video is up, so IsSystemCursorShown reports the last request, not what
  // SDL did with it.
  g_cursor_shown = visible;
  if (!IsNullBackend() && SDL_WasInit(SDL_INIT_VIDEO)) {
    if (visible) {
      // Made once, at the first visible request after video is up, and kept for later calls. If it
      // cannot be made, the current cursor image stays.
      static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
      if (arrow) SDL_SetCursor(arrow);
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }
}

bool IsSystemCursorShown() { return g_cursor_shown; }

void LeaveFullScreen() {
  // SDL's desktop full-screen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test catches
  // both kinds of full screen.
  if (g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowFullscreen(g_window, 0);
}

namespace {
bool g_null_warped = false;
int g_null_warp_x = 0, g_null_warp_y = 0;
}  // namespace

void WarpMouse(int x, int y) {
  if (IsNullBackend()) {
    g_null_warped = true;
    g_null_warp_x = x;
    g_null_warp_y = y;
    return;
  }
  if (!g_window) return;
  // Without a renderer the game position is used unchanged. With one, a logical size of 800 x 600
  // in a 1600 x 1200 window turns (100, 50) into (200, 100).
  int wx = x, wy = y;
  // With a logical size set on the renderer, game coordinates differ from
  // window coordinates.
  if (SDL_Renderer* renderer = SDL_GetRenderer(g_window)) {
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
  }
  SDL_WarpMouseInWindow(g_window, wx, wy);
}

void PostCloseMessage() {
  // Set at once, so IsCloseRequested answers true before the Close event has been polled, and also
  // when SDL's events are not up and nothing can be posted.
  g_close_requested = true;
  if (IsNullBackend()) {
    Queue(SimpleEvent(EventType::Close));
  } else if (SDL_WasInit(SDL_INIT_EVENTS)) {
    // Goes through SDL's own queue, so the Close keeps its place behind input already waiting
    // there; Translate turns it into the Event.
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
  }
}

bool IsCloseRequested() { return g_close_requested; }

// --- Events -----------------------------------------------------------------

Event KeyDownEvent(int key, int virtualKey, bool repeat, bool system) {
  Event e;
  e.type = EventType::KeyDown;
  e.key = key;
  e.virtualKey = virtualKey;
  e.repeat = repeat;
  e.system = system;
  return e;
}

Event KeyUpEvent(int key, int virtualKey, bool system) {
  Event e;
  e.type = EventType::KeyUp;
  e.key = key;
  e.virtualKey = virtualKey;
  e.system = system;
  return e;
}

Event CharacterEvent(int character, bool system) {
  Event e;
  e.type = EventType::Character;
  e.character = character;
  e.system = system;
  return e;
}

Event MouseMoveEvent(int x, int y) {
  Event e;
  e.type = EventType::MouseMove;
  e.x = x;
  e.y = y;
  return e;
}

Event MouseButtonEvent(MouseButton button, bool down, bool doubleClick) {
  Event e;
  e.type = down ? EventType::MouseButtonDown : EventType::MouseButtonUp;
  e.button = button;
  // A release is never a double click, whatever the caller passes.
  e.doubleClick = down && doubleClick;
  return e;
}

Event MouseWheelEvent(float notches) {
  Event e;
  e.type = EventType::MouseWheel;
  e.wheel = notches;
  return e;
}

Event ActivateEvent(bool active, bool minimised) {
  Event e;
  e.type = EventType::Activate;
  e.active = active;
  e.minimised = minimised;
  return e;
}

Event SimpleEvent(EventType type) {
  Event e;
  e.type = type;
  return e;
}

bool PollEvent(Event& out) {
  // Pending Events go first, so the characters made from a KeyDown are delivered before the next
  // SDL event is looked at.
  if (TakePending(out)) return true;
  if (IsNullBackend() || !SDL_WasInit(SDL_INIT_EVENTS)) return false;
  SDL_Event ev;
  // One SDL event may give several Events or none; keep taking until one
  // comes or SDL has nothing more.
  while (SDL_PollEvent(&ev)) {
    Translate(ev);
    if (TakePending(out)) return true;
  }
  return false;
}

// --- Null back-end test API ---------------------------------------------------

void QueueNullEvent(const Event& event) { Queue(event); }

void QueueNullEvents(const std::vector<Event>& events) {
  for (const Event& e : events) Queue(e);
}

size_t NullEventsWaiting() {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  return g_pending.size();
}

void ClearNullEvents() {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  g_pending.clear();
}

void SetNullWindowMinimised(bool minimised) { g_null_minimised = minimised; }

void SetNullWindowFailures(bool videoFails, bool windowFails) {
  g_null_video_fails = videoFails;
  g_null_window_fails = windowFails;
}

// Each warp is reported once. A second warp before this call replaces the first, and on false x
// and y are left untouched.
bool TakeNullMouseWarp(int& x, int& y) {
  if (!g_null_warped) return false;
  g_null_warped = false;
  x = g_null_warp_x;
  y = g_null_warp_y;
  return true;
}

namespace detail {
// Null under the null back-end even while HasGameWindow is true, so callers have to check the
// pointer itself.
void* NativeWindow() { return g_window; }
}  // namespace detail

}  // namespace platform
