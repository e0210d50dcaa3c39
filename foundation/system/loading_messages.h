// CLoadingMessages: the start-up progress texts ("Building Frame ...").
//
// Model
// - Print hands the text to the printer the application installs (it draws
//   the text at the cursor of the game window after moving the cursor by
//   the shift). Without a printer, or while messages are off, nothing is
//   drawn and the width is 0.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CLoadingMessages {
 public:
  // Draws the text, then a line end when `lineEnd`; answers the width of the
  // drawn text in pixels.
  using Printer = int32_t (*)(const char* text, bool lineEnd, int32_t xShift);

  static int32_t Print(const char* text, bool lineEnd = true, int32_t xShift = 0);
  static void SetPrinter(Printer printer);
  static void SetEnabled(bool enabled);
  static bool IsEnabled();
};
