// Files that come from outside the package: what a player keeps in the data
// and settings folders, data laid over the game's folder, round sets in
// "Rounds/", "Stats.dat", the settings and editor ini files, "registry.ini",
// demos, commercials, music archives and the clipboard's text.
//
// Model
//   - Each kind has a declared size limit. A file of the kind that is
//     larger is refused before a byte of it is read, with its size named
//     (a link to an 8 GB file, a sparse file, a settings file grown by
//     accident): no reader has to be written to survive it.
//   - Limits are far above what the game itself writes for the kind.
//   - The foundation's gate (foundation/files/outside_file.h) opens such
//     files; the settings files are read here (profile.h) and apply the
//     limit themselves.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class OutsideFileKind {
  kStatistics,     // "Stats.dat"
  kSettings,       // the settings file, the editor ini, "registry.ini"
  kRoundSet,       // a set in "Rounds/"
  kDemo,           // a recorded demo
  kCommercial,     // a commercial
  kMusicArchive,   // a music archive
  kLaidOverData,   // any other file laid over the installed game's folder
  kClipboardText,  // the clipboard's text
};

// The largest file of the kind that is read, in bytes.
int64_t OutsideFileSizeLimit(OutsideFileKind kind) noexcept;

// A size for a player: "812 bytes", "12 KB", "100 MB", "8 GB" (binary
// units, whole numbers, rounded down).
std::string DescribeFileSize(int64_t bytes) noexcept;

}  // namespace platform
