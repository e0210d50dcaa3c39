// Message boxes.
//
// SDL back-end: an SDL message box (with the game window as parent once it
// exists). Null back-end: every box is captured for tests
// (TakeCapturedBoxes in platform/null/null_backend.h). When no box is seen
// (no display, or the null back-end) the caption and text go to stderr.
// Text is 8-bit engine text (Windows-1252). Every box answers 1 (OK).
#pragma once

#include <string>

namespace platform {

enum class BoxKind { Information, Warning, Error };

int ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text);

}  // namespace platform
