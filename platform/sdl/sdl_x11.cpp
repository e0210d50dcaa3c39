// What the SDL back-end asks of an X display directly: whether a window
// manager runs there that carries out full-screen requests, and where the
// window really lies. Kept apart from
// the other files: Xlib's macros (KeyPress, None, ...) clash with the
// platform's names.
#include "platform/sdl/sdl_parts.h"

#if defined(CASKWEL_HAS_X11)
#include <SDL_syswm.h>
#endif

namespace platform::sdl_backend {
namespace {

#if defined(CASKWEL_HAS_X11)
bool g_xError = false;
int NoteXError(Display*, XErrorEvent*) {
  g_xError = true;
  return 0;
}

// The window named by a WINDOW property of `window`; 0 when there is none
// or `window` has gone (an X error, caught by the caller's handler).
Window WindowProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return named;
}

// Whether the root window's _NET_SUPPORTED lists `wanted`.
bool Supports(Display* display, Atom wanted) {
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  if (supported == None || wanted == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      type == XA_ATOM && format == 32 && data) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  if (data) XFree(data);
  return found;
}

// A window manager runs when its check window names itself: one that ended
// leaves the root's property behind, naming a window that is gone. It
// carries out full-screen requests when it lists _NET_WM_STATE_FULLSCREEN
// among the supported atoms.
bool XManagerDoesFullScreen(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  XSync(display, False);
  g_xError = false;
  auto* previous = XSetErrorHandler(&NoteXError);
  const Window manager = WindowProperty(display, DefaultRootWindow(display), check);
  const bool alive = manager != 0 && WindowProperty(display, manager, check) == manager;
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!alive || g_xError) return false;
  return Supports(display, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True));
}

// Where the window lies on its screen, read from the server: its corner in
// the root's coordinates and its size against the screen's.
bool XWindowCoversScreen(Display* display, Window window) {
  XSync(display, False);
  g_xError = false;
  auto* previous = XSetErrorHandler(&NoteXError);
  XWindowAttributes attributes{};
  int x = 0, y = 0;
  Window child = 0;
  const bool read = XGetWindowAttributes(display, window, &attributes) != 0 &&
                    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!read || g_xError || !attributes.screen) return true;
  return x <= 0 && y <= 0 && x + attributes.width >= WidthOfScreen(attributes.screen) &&
         y + attributes.height >= HeightOfScreen(attributes.screen);
}
#endif

}  // namespace

bool WindowCoversScreen(SDL_Window* window) {
#if defined(CASKWEL_HAS_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return XWindowCoversScreen(info.info.x11.display, info.info.x11.window);
#else
  (void)window;
#endif
  return true;
}

bool ManagerDoesFullScreen(SDL_Window* window) {
#if defined(CASKWEL_HAS_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return XManagerDoesFullScreen(info.info.x11.display);
#else
  (void)window;
#endif
  return true;
}

}  // namespace platform::sdl_backend
