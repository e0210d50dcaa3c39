#include "platform/dialog.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

#include "platform/platform.h"
#include "platform/text.h"
#include "platform/window.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::vector<CapturedBox> g_captured;

void WriteToStderr(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str());
  std::fflush(stderr);
}

}  // namespace

int ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text) {
  if (IsNullBackend()) {
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_captured.push_back({kind, caption, text});
    }
    WriteToStderr(caption, text);
    return 1;
  }
  Uint32 flags = kind == BoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                 : kind == BoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                            : SDL_MESSAGEBOX_INFORMATION;
  SDL_Window* parent = static_cast<SDL_Window*>(detail::NativeWindow());
  if (SDL_ShowSimpleMessageBox(flags, Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str(), parent) != 0)
    WriteToStderr(caption, text);
  return 1;
}

std::vector<CapturedBox> TakeCapturedBoxes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<CapturedBox> out;
  out.swap(g_captured);
  return out;
}

}  // namespace platform
