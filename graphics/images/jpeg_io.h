// JPEG input and output over libjpeg.
//
// Model
// - Decoding reads the rest of an open file into memory and hands it to the
//   library through a memory source; the result is a 24-bit frame (blue,
//   green, red; greyscale samples give equal bytes). Data that ends early
//   decodes with an end-of-image marker supplied and the library's warning
//   "Premature end of JPEG file" shown once in a "JPEG Error" box (the
//   platform's message box: captured under the null back-end, written to
//   stderr where no box can show). Empty or corrupt data, data with other
//   than 1 or 3 colour components, and an image far larger than its data
//   could describe (over 2048 pixels per byte, or over 2^26 pixels) give no
//   image and show no box.
// - Encoding writes red, green, blue rows through a destination that writes
//   4096-byte blocks to a CFile; a block the file takes only in part makes
//   the encode fail.
// - EncodeFrameAsJPEG first tries the outside converter
//   "Utilities/ImageMagick/convert.exe" beside the executable. That program
//   is not part of this system and does not exist on Linux, so the branch
//   only runs where someone places such a file; the wait for it sleeps
//   between polls and gives up after kJPEGConverterTimeoutMs, and every
//   failure of that road falls back to the built-in encoder where allowed.
// - Library errors return to the caller (a jump back to the recovery point);
//   nothing of the library's state survives a call.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/system/system.h"

class CFile;
class CFrame;

inline constexpr uint32_t kJPEGConverterTimeoutMs = 60000;

// The remaining bytes of `file` decoded: a new[] buffer of width x height x 3
// bytes (blue, green, red; rows top to bottom) that the caller frees, or
// null. Both outputs are 0 on failure.
uint8_t* DecodeJPEGStream(CFile& file, int32_t* width, int32_t* height);
// Decodes into the frame, which becomes a 24-bit frame with offset (0, 0);
// false, frame untouched, on failure.
bool LoadJPEGFromFile(CFrame& frame, CFile& file);

// Encodes width x height pixels of red, green, blue rows (top to bottom) at
// the quality (baseline tables) into the file.
bool WriteJPEGData(CFile& file, const uint8_t* rows, int32_t width, int32_t height, int32_t quality);
// The frame as JPEG into the open file: through the outside converter when
// it exists, else with the built-in encoder when `builtInAllowed`.
bool EncodeFrameAsJPEG(CFrame& frame, CFile& file, int32_t quality, bool builtInAllowed);
// Opens `path` with `openFlags` and encodes the frame into it.
bool SaveFrameAsJPEGFile(CFrame& frame, const char* path, int32_t quality, uint32_t openFlags, bool builtInAllowed);

// Polls the process, sleeping between polls, until it ends (true) or
// `timeoutMs` have passed (false).
bool WaitForProcessEnd(ProcessHandle process, uint32_t timeoutMs);
