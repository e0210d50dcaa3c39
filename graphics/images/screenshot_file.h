// Numbered screenshot files: a frame written under the first free name of a
// numbered pattern in the current folder.
//
// Model
// - The pattern is a printf template with one integer conversion
//   ("Vantorel Screen Shot %02d.jpg"); every "Vantorel" in it becomes
//   "Caskwel" first. The number starts at 0 and goes up past every file of
//   that name on disk in the current folder, so an existing screenshot is
//   never overwritten; the written name has as many digits as the pattern
//   asks for and no upper limit.
// - A name holding ".JPG" (letter case ignored) is written as JPEG at
//   quality 90; any other is written as a TGA file of 32-bit pixels, its
//   name the pattern's without a final ".TGA" (letter case ignored) plus
//   ".TGA".
// - A frame without pixels, a pattern that is not numbered, a name that
//   does not fit a path, or a failed write answers false with nothing left
//   behind by this call but what the writer made.
//
// Threads: main thread only.
#pragma once

#include "foundation/text/string.h"

class CFrame;

inline constexpr int32_t kScreenshotJPEGQuality = 90;

// Writes the frame (see the model); true with the file name written (no
// folder) in `fileName`, which may be null.
bool SaveScreenshotFile(CFrame& frame, const char* pattern, CString* fileName);
