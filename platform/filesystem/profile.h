// Profile (INI) files with the Windows private-profile rules.
//
// Model
//   - A profile file is lines of "[Section]" headers and "key=value" entries;
//     every other line (comments starting with ";", blank lines, anything
//     else) is kept but never matched. Lines before the first header belong
//     to no section. LF, CR and CRLF line ends are all read.
//   - Section and key names match case-insensitively (ASCII), surrounding
//     blanks ignored. A value is the text after the first "=", trimmed of
//     blanks; one pair of matching enclosing quotes (double or single) is
//     removed. When a section or key appears twice, the first one counts.
//   - The engine is byte-transparent: names and values are 8-bit text passed
//     through unchanged.
//   - File names: "\" separates folders like "/", and names resolve
//     case-insensitively (platform/filesystem/fs.h). A name without any separator lives
//     in the per-user settings folder $XDG_CONFIG_HOME/<title>/ (default
//     ~/.config/<title>/; an empty or relative $XDG_CONFIG_HOME counts as
//     unset), which the first write creates; every other name is a path
//     relative to the current folder unless it starts with "/".
//   - A UTF-8 byte-order mark at the file's start is stepped over (and kept
//     by writes), so the first section reads as without it.
//   - A file is read by the rule of every outside file (ReadWithinLimit,
//     outside_files.h), with the settings files' limit. One larger than
//     the limit is neither read nor written: reads give the defaults,
//     writes fail, the error output names it and its size once, and it is
//     not looked into again while it stays as it is. A folder, a pipe, a
//     device, a link to nothing, a file that holds more than its size says
//     (a link to /proc/self/pagemap) or one the system refuses to read
//     where the file should be is read as a missing file and named on the
//     error output, once while it stays as it is;
//     ProfileNotReadReason says why (the settings layer moves such an
//     entry aside before it saves, foundation/system/settings.h).
//   - Reads never fail: a missing file, section or key gives the default.
//   - Writes create what is missing (a new section at the end of the file, a
//     new key after its section's last key line) and replace an existing
//     key's line in place; every other line stays byte for byte. New and
//     replaced lines end with CRLF. Each write is a save of the whole text
//     through ReplaceFileContents (platform/filesystem/fs.h): on the disk before it
//     returns, atomic, through a symbolic link to the file it names, with
//     the old file's mode; a target that is not a regular file is refused. A
//     write that would not change the file's bytes leaves the file alone.
//   - Parsed files are cached per path and read again when the file's
//     modification time, size or identity changes (and for two seconds after
//     each change, so an edit within one timestamp tick is never missed).
//   - Safe to call from several threads. No exception leaves this header's
//     functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The <title> of the per-user settings folder; "Caskwel Tessaline" until set.
void SetProfileFolderTitle(std::string_view title) noexcept;

// $XDG_DATA_HOME/<title> (default ~/.local/share/<title>; an empty or
// relative $XDG_DATA_HOME counts as unset), where a game whose own folder
// cannot be written keeps what it writes. Not created here.
std::string UserDataFolder(std::string_view title) noexcept;

// The disk path a profile name stands for; below the game's folder with the
// player's laid over it, the player's entry at the name, a link to nothing
// or a loop of links included.
std::string ProfileFilePath(std::string_view file) noexcept;

// The key's value, or `default_value` when the file, section or key is
// missing. With a `buffer_size` above 0 the result is cut to buffer_size - 1
// bytes (0 means no limit).
std::string GetProfileString(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view default_value, size_t buffer_size = 0) noexcept;

// The key's value read as leading blanks, an optional sign and decimal
// digits (clamped to the int range); a value that does not start like a
// number gives 0; a missing or empty value gives `default_value`.
int GetProfileInt(std::string_view file, std::string_view section, std::string_view key,
                  int default_value) noexcept;

// Writes "key=value" into the section. False when the file cannot be
// written (a read-only file is refused, as on Windows: callers clear the
// attribute first; so is a target that is not a regular file), or when the text would break the file's structure: an empty
// section or key, a line break in any of the three, a key holding "=" or
// starting with ";" or "[".
bool WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view value) noexcept;

// Why the file is there but not read (too large, a folder, a pipe or a
// device, a link to nothing), in a player's words as the error output said
// it; empty when it is read or missing.
std::string ProfileNotReadReason(std::string_view file) noexcept;

// Why the file at `path` (engine text, a link followed) does not read as a
// settings file: past the settings' limit, no text, or a line that is no
// section, key, comment or blank line (said by its number); empty when it
// reads. The keeper's check for the settings' kind (own_files.h).
std::string ProfileTextProblem(const std::string& path) noexcept;

// Whether WriteProfileString takes the text (the structure rules above),
// whatever the file.
bool IsProfileEntryAccepted(std::string_view section, std::string_view key, std::string_view value) noexcept;

}  // namespace platform
