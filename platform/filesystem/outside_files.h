// Files that come from outside the package: what a player keeps in the data
// and settings folders, data laid over the game's folder, round sets in
// "Rounds/", "Stats.dat", the settings and editor ini files, "registry.ini",
// demos, commercials, music archives and the clipboard's text.
//
// Model
//   - Each kind has a declared size limit. A file of the kind that is
//     larger is refused before a byte of it is read, with its size named
//     (a link to an 8 GB file, a sparse file, a settings file grown by
//     accident), and no more than the limit is ever read of one, whatever
//     size it says it has (a file of /proc says 0 and never ends): no
//     reader has to be written to survive it.
//   - Limits are far above what the game itself writes for the kind.
//   - Every file found in the player's folder laid over the game's (the
//     write overlay, fs.h) is such a file, whoever reads it: the foundation
//     reads it through the gate where its name is found (foundation/files/
//     outside_file.h). The settings files are read here (profile.h).
//   - Both read a file by one rule, ReadWithinLimit: a file past the limit
//     is refused unread, the bytes its size says are read into one block,
//     and a file that yields a byte more is refused there, after one small
//     read past its size (a file of /proc says 0).
//   - Why a file is not read is said once, here, in a player's words; the
//     caller names the file and says what the game did.
//
// Whose a file of the player's folder is decides what the game does with it:
//   - The player's own (IsPlayersOwnKind): "Stats.dat", the settings file,
//     the editor's ini file, round sets in "Rounds/", demos, and what the
//     editor saves into them. The game writes them for the player, or the
//     player makes them with it; no installed file stands behind them. One
//     that reads is used and written back, never passed over because the
//     game read it. One that does not read, or an entry at its name that is
//     no plain file (a pipe, a folder, a link, a file past its kind's
//     limit), is moved aside by a rename under a name that says so ("Stats.dat
//     damaged 00"), the player is told once where it went, and the game's
//     saves to the name then land; the keeper of the player's own files
//     (own_files.h) does this for every reader and writer, not the gate.
//   - Laid over installed data (kLaidOverData, kMusicArchive, kCommercial):
//     one that does not read gives way to the installed file of its name,
//     named once and kept as it is (foundation/files/outside_file.h).
//   - The game's caches (below "Data/Cache", of kind kLaidOverData by
//     name): the game's own, made again when one does not read or is out
//     of date, never named to the player.
//
// Laid over the game's folder, kind by kind (each one looked for in the
// player's folder and read through the gate, limit in brackets):
//   - pictures (TGA, JPEG) and their side files: the game writes
//     screenshots and side files [laid-over data];
//   - sequences ("Properties.txt", compiled caches): written by the game
//     [laid-over data];
//   - frame body caches and ".Frame" files: written by the game [laid-over
//     data]; the caches (below "Data/Cache") are the game's own: one that
//     does not read or is out of date is made again, removed or replaced
//     whole, never named to the player, and never kept from a run of a load
//     that gave way (foundation/files/outside_file.h);
//   - fonts (".ttf"), sounds, "Credits.txt": a player may lay a file of
//     his own over one [laid-over data];
//   - "Local.txt": the game appends entries to it [laid-over data];
//   - catalog items (rounds, commercials, overlays...): the editor writes
//     them, a player adds new ones [laid-over data];
//   - archives ("Data.ZIP", add-ons "*.QMD", "Data/**/*.zip", the music
//     archive): a player adds them [music archive]; read on the disk, not
//     copied to memory (their members are read on demand).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filesystem/fs.h"

namespace platform {

enum class OutsideFileKind {
  kStatistics,     // "Stats.dat"
  kSettings,       // the settings file, the editor ini, "registry.ini"
  kRoundSet,       // a set in "Rounds/"
  kDemo,           // a recorded demo
  kCommercial,     // a commercial
  kMusicArchive,   // an archive in the player's folder (the music archive, any other)
  kLaidOverData,   // any other file laid over the installed game's folder
  kClipboardText,  // the clipboard's text
};

// Whether files of the kind are the player's own (see above): kStatistics,
// kSettings, kRoundSet and kDemo.
bool IsPlayersOwnKind(OutsideFileKind kind) noexcept;

// The largest file of the kind that is read, in bytes.
int64_t OutsideFileSizeLimit(OutsideFileKind kind) noexcept;

// The kind of a file laid over the game's folder, by its name (see the
// table above).
OutsideFileKind LaidOverKindOf(std::string_view path) noexcept;

// A size for a player: "812 bytes", "12 KB", "100 MB", "8 GB" (binary
// units, whole numbers, rounded down).
std::string DescribeFileSize(int64_t bytes) noexcept;
// A size said to be more than `bound`: as DescribeFileSize, unless that
// rounded figure is no more than the bound ("1 MB" for 2,089,096 bytes
// against 1 MB): then exact, "2,089,096 bytes".
std::string DescribeFileSizeAbove(int64_t bytes, int64_t bound) noexcept;

// ---- Why a file is not read, in a player's words ----
// "it is 3 GB, more than the 256 MB such a file may be"
std::string TooLargeReason(int64_t size, int64_t limit) noexcept;
// A packed file whose block says it holds more: "it unpacks to 250 MB,
// more than the 64 MB such a file may be".
std::string UnpacksTooLargeReason(int64_t size, int64_t limit) noexcept;
// A file that yields more bytes than its size says (a file of /proc says
// it is empty and may never end): "it holds more than the 0 bytes its
// size says".
std::string GoesOnPastSizeReason(int64_t size) noexcept;
// A player's file that would take what the game reads of the player's
// folder while it starts past that budget: "it is 255 MB, more than is
// left (100 MB) of the 128 MB the game reads of your files while it
// starts" ("more than the 128 MB ..." while none of it is spent).
std::string PastStartBudgetReason(int64_t size, int64_t left, int64_t budget) noexcept;
// Something that is no regular file stands at the name: a folder, a link
// to nothing, a pipe or a device. Empty for kNothing and kRegularFile.
std::string NotAFileReason(PathKind kind) noexcept;
// A regular file that could not be read; `system` is the system's word
// (LastFileError), may be empty.
std::string UnreadableReason(std::string_view system) noexcept;
// Its packed (compressed) contents do not unpack.
std::string PackedContentsDamagedReason() noexcept;
// It was read but is not what the game reads there: a reader found it
// damaged.
std::string DoesNotReadReason() noexcept;
// An archive that does not open.
std::string NotAnArchiveReason() noexcept;

// ---- Reading a file within a limit ----

// Where ReadWithinLimit takes a file's bytes from, in order from the
// file's start.
class ByteSource {
 public:
  // Moves up to `count` bytes into `data`: how many; 0 at the file's end;
  // -1 when the read fails.
  virtual int64_t Read(void* data, size_t count) noexcept = 0;
  // Why the file could not be read, in the system's words; may be empty.
  virtual std::string ReadError() const noexcept = 0;

 protected:
  ~ByteSource() = default;
};

// The bytes a read took: `size` of them at `data`, in a block one byte
// longer.
struct ReadBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
};

// Reads the whole of a file whose size says `size` bytes. Under a limit
// (>= 0) a file larger than it is refused before a byte is read; the bytes
// are read into one block of the size said, a file that ends before that
// is taken as it is, and one that yields a byte more is refused at that
// byte: no file costs more than its size and one small read. Without a
// limit (< 0) the file is taken at its word: its size, fewer bytes being a
// failed read. False, with why in a player's words in `reason`, when the
// file is refused or a read fails (then `bytes` is left empty).
bool ReadWithinLimit(ByteSource& source, int64_t size, int64_t limit, ReadBytes* bytes, std::string* reason) noexcept;

// The entries at names matching `pattern` (wildcards in its last component)
// that are no files to read: folders, links to folders, links to nothing and
// loops of links, which FindFiles gives as folders or leaves out, so that
// the reader of a kind of the player's own meets them and moves them aside.
// A link is never followed past its first step, a folder never listed. With
// the write overlay on, a folder below the game's is looked for in the
// player's folder alone (the game's own entries are not the player's). The
// names with the pattern's folder part in front, in listing order.
std::vector<std::string> FindEntriesThatAreNoFiles(std::string_view pattern) noexcept;

}  // namespace platform
