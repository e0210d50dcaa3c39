// The SDL back-end's desktop services: the text clipboard, message boxes,
// real processes and the desktop's handler for documents and addresses.
#include <algorithm>

#include "platform/desktop/dialog.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "platform/sdl/sdl_parts.h"
#include "platform/text.h"

namespace platform {
namespace sdl_backend {
namespace {

std::string ReadClipboard() {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

// The desktop's box draws its text in a small proportional font: these
// allow for wide letters and for the box's frame, margins and button, so
// that the wrapped text fits the desktop.
constexpr int kBoxColumnPixels = 9;
constexpr int kBoxRowPixels = 20;
constexpr int kBoxSidePixels = 80;
constexpr int kBoxFramePixels = 160;
// How long a shell open waits for the desktop's opener to answer.
constexpr uint32_t kDesktopOpenerWaitMs = 1500;

bool ShowBox(BoxKind kind, const std::string& caption, const std::string& text) {
  Uint32 flags = kind == BoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                 : kind == BoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                            : SDL_MESSAGEBOX_INFORMATION;
  // Before the window system starts (the single-instance box) the desktop's
  // size is not known: a small desktop is assumed.
  int width = 640, height = 480;
  SDL_DisplayMode desktop{};
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    width = desktop.w;
    height = desktop.h;
  }
  const std::string shown =
      WrapBoxText(text, static_cast<size_t>(std::max(0, (width - kBoxSidePixels) / kBoxColumnPixels)),
                  static_cast<size_t>(std::max(0, (height - kBoxFramePixels) / kBoxRowPixels)));
  return SDL_ShowSimpleMessageBox(flags, Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(shown).c_str(),
                                  GameWindow()) == 0;
}

bool OpenWithShell(const ShellTarget& request) {
  // The desktop handler would start and fail later; a missing local file is
  // known now, as the system's own open reported it.
  if (!request.local_path.empty() && !PathExists(request.local_path)) return false;
  // Not SDL_OpenURL: it answers success before it knows whether an opener
  // was found at all, and a missing opener would go unreported.
  return posix::OpenWithDesktopOpener(request.url, kDesktopOpenerWaitMs);
}

}  // namespace

void FillSystemOps(BackendOps& ops) {
  // SDL's clipboard needs its video subsystem; until then the store alone
  // serves.
  ops.desktop_clipboard_available = [] { return SDL_WasInit(SDL_INIT_VIDEO) != 0; };
  ops.read_desktop_clipboard = &ReadClipboard;
  ops.write_desktop_clipboard = [](const std::string& utf8) { return SDL_SetClipboardText(utf8.c_str()) == 0; };
  ops.show_box = &ShowBox;
  ops.spawn_process = &posix::SpawnProcess;
  ops.is_process_running = &posix::IsProcessRunning;
  ops.open_with_shell = &OpenWithShell;
}

}  // namespace sdl_backend
}  // namespace platform
