// Message boxes.
//
// SDL back-end: an SDL message box (with the game window as parent once it
// exists); when no box can be shown (no display), the caption and text go to
// stderr. Null back-end: every box is captured for tests and also written to
// stderr. Text is 8-bit engine text (Windows-1252). Every box answers 1 (OK).
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class BoxKind { Information, Warning, Error };

int ShowMessageBox(BoxKind kind, const std::string& caption, const std::string& text);

struct CapturedBox {
  BoxKind kind;
  std::string caption;
  std::string text;
};

// Null back-end: the boxes shown since the last call, oldest first.
std::vector<CapturedBox> TakeCapturedBoxes();

}  // namespace platform
