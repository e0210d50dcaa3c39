// The screen mode chosen at start-up from the settings and the command line.
//
// ApplyScreenSettings:
//   1. "Screen Width" (800) and "Screen Height" (600) are read and written
//      back at once; "Screen Bit Depth" (16) is read.
//   2. "/ScreenWidth", "/ScreenHeight" and "/ScreenBitDepth" replace them
//      for this run (they are never saved).
//   3. The screen frame's mode is set at that size and depth; a failed
//      24-bit mode is tried once more at 32 bits (still asked as 24). Any
//      other failure is the fatal report "FATAL ERROR" / "Couldn't set
//      resolution", exit code -1.
//   4. New frames are made at the depth of step 2, also when the display
//      fell back to 32 bits.
//   5. The brightness becomes "Screen Brightness" (1.0).
// The game shell's video options window writes the same keys.
//
// Threads: main thread only.
#pragma once

void ApplyScreenSettings();
