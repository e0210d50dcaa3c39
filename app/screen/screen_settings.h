// The screen mode chosen at start-up from the settings and the command line.
//
// ApplyScreenSettings:
//   1. "Screen Width" (800) and "Screen Height" (600) are read and written
//      back at once; "Screen Bit Depth" (16) is read.
//   2. "/ScreenWidth", "/ScreenHeight" and "/ScreenBitDepth" replace them
//      for this run (they are never saved).
//   3. The screen frame's mode is set at that size and depth; a failed
//      24-bit mode is tried once more at 32 bits (still asked as 24).
//   4. When that fails, a line on stderr names the settings file and the
//      keys (or switches) whose values asked for it, and this run uses the
//      defaults, 800 by 600 at 16 bits; the stored values stay. Only when
//      the defaults fail too is it the fatal report "FATAL ERROR" /
//      "Couldn't set resolution", exit code -1.
//   5. New frames are made at the depth the mode was set for, also when the
//      display fell back to 32 bits.
//   6. The brightness becomes "Screen Brightness" (1.0).
// The game shell's video options window writes the same keys.
//
// Threads: main thread only.
#pragma once

void ApplyScreenSettings();
