// Exporting a sequence for an outside video tool.
//
// Model
// - The export folder is "<root>/AVIs/<folder>/-<name>" (root: the
//   program's folder), from the sequence's Properties.txt as the catalog
//   names it. Every frame slot j becomes "NNNN.BMP" (0000, 0001, ...): a
//   24-bit picture as large as the sequence's bounds, opaque black where
//   the frame does not cover it (a null slot stays all black).
// - Beside the images, the shell script "MakeAVI.sh": the converter
//   "<root>/BMP2AVI" with "-f" and the frame rate (truncated, at least 1)
//   and "-o" and "../-<name>", then the removal of the images. Texts are
//   single-quoted for the shell.
// - The script is started (sh, in the export folder, without waiting) only
//   when the converter exists; otherwise the images and the script stay for
//   the artist. Failures are not reported: the export then holds fewer
//   files.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CSequence;

inline constexpr const char kSequenceExportConverter[] = "BMP2AVI";
inline constexpr const char kSequenceExportScript[] = "MakeAVI.sh";

// False when there is nothing to export (no frames, no bounds, no file name
// for the sequence, no ".BMP" writer).
bool CSequence_SaveAsAVI(CSequence& sequence, const char* root = nullptr);
// The script's text for the converter path, the frame rate and the export
// folder's last part ("-<name>").
CString MakeSequenceExportScript(const char* converter, float frameRate, const char* lastPart);
