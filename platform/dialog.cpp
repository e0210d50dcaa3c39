/*
 * Sends message boxes to the back-end's show_box, falling back to stderr when it returns false.
 */
#include "platform/dialog.h"

#include <cstdio>

#include "platform/backend.h"
#include "platform/text.h"

namespace platform {

int ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text) {
  if (!Ops().show_box(kind, caption, text)) {
    // Engine text is Windows-1252, so both strings become UTF-8 here.
    std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str());
    std::fflush(stderr);
  }
  return 1;
}

}  // namespace platform
