// The screen mode chosen at start-up from the settings and the command line.
//
// ApplyScreenSettings:
//   1. "Screen Width" (800), "Screen Height" (600) and "Screen Bit Depth"
//      (16) are read.
//   2. "/ScreenWidth", "/ScreenHeight" and "/ScreenBitDepth" replace them
//      for this run (they are never saved).
//   3. The screen frame's mode is set at that size and depth; a failed
//      24-bit mode is tried once more at 32 bits (still asked as 24). A
//      size or depth outside its key's range (foundation/system/
//      setting_ranges.h) is a mode the display cannot give.
//   4. When the mode is set, the stored width and height (those of the
//      file, or the defaults when it has none) are written back. When it
//      fails, a line on stderr names the settings file and the keys (or
//      switches) whose values asked for it, this run uses the defaults, 800
//      by 600 at 16 bits, and the file is not written: the settings stay as
//      they are, byte for byte; a stored value that does not read as the
//      number written (junk, an empty value) is not written back either.
//      Only when
//      the defaults fail too is it the fatal report "FATAL ERROR" /
//      "Couldn't set resolution", exit code -1.
//   5. New frames are made at the depth the mode was set for, also when the
//      display fell back to 32 bits.
//   6. The brightness becomes "Screen Brightness" (1.0), within the video
//      window's range (1 .. 1.99): a screen is never dark.
// The game shell's video options window writes the same keys.
//
// Threads: main thread only.
#pragma once

void ApplyScreenSettings();
