// Disk files, folders, file times and DOS stamps.
//
// Model
//   - Paths are 8-bit engine text (Windows-1252); they reach the OS as UTF-8
//     and names read from the OS come back as engine text. Both "/" and "\"
//     separate folders; "\" becomes "/" here. Whether a path is absolute is
//     the caller's business: a path is used relative to the current folder
//     unless it starts with "/".
//   - A name holding letters Windows-1252 has no form for (a snowman, an
//     emoji) comes back with "?" in their place, and that name finds the
//     file again (unless a file is really called so, or an earlier name in
//     listing order came back the same): such a file is read, written and
//     listed under it.
//   - Every operation resolves its path case-insensitively, one component at a
//     time: an exact match; else a match with ASCII letters folded (A-Z as
//     a-z), the first in listing order when several fold equal; else the
//     component as given. So a create reuses an existing case variant and
//     never makes "stats.dat" beside "Stats.dat".
//   - Folder listings used for that resolution are cached per folder. Our own
//     creates, renames, removals and new folders drop the cache of the folder
//     they touch; changes by other programs are seen through the folder's
//     modification time (a folder changed within the last two seconds is
//     listed again on every use, so a change inside one timestamp tick is
//     never missed).
//   - Whether a file opens for reading (IsReadableFile) is asked of the
//     system once and kept by path while the file there keeps its identity,
//     owner, group, mode and change time (a change of mode, owner or access
//     list moves the change time); an answer asked within two seconds of the
//     file's last change is asked again on every use, as listings are. The
//     process's own user and groups are taken to stay as they are.
//   - A lookup scope (LookupScope) makes a run of lookups act as one: inside
//     it each folder's listing is checked against the disk once, and a
//     path's attributes are read once; later lookups in the scope answer
//     from those. Every change this process makes through this header (a
//     create, write, rename, removal, time or mode change, on any thread)
//     ends that reuse at once, so the process always sees its own changes;
//     a change by another program made while the scope is open shows at the
//     next lookup after the scope ends, as if it had come just after it.
//   - Wildcards follow the Windows rules with letter case ignored: "*" is any
//     run, "?" one character; a pattern ending in ".*" also matches names
//     without a dot ("*.*" matches everything); a pattern ending in a single
//     "." matches only names without a further dot ("*." = names without a
//     dot). "*.TGA" matches exactly that extension.
//   - Listings are sorted case-insensitively (letters as lower case, unsigned
//     bytes), ties broken by the bytes. "." and ".." are never listed.
//   - File times (FileTime) count 100 ns intervals since 1601-01-01 UTC.
//     Times convert to whole nanoseconds, so a time read and set back reads
//     back equal. The creation time is the birth time where the file system
//     records one, else the last write time; it cannot be set.
//   - DOS stamps are local time both ways, so a pack and unpack round trip is
//     exact (to the stamp's two-second resolution) in every time zone.
//   - Read-only means the owner write bit is clear.
//   - Saving (OpenMode::Replace, ReplaceFileContents) never writes over a
//     file in place: the bytes go to a new file in the target's folder,
//     which is flushed to the disk and then renamed over the target, so a
//     crash or a full disk leaves the old file or the new one, never a mix.
//     A symbolic link is followed to the file it names, which is replaced
//     beside itself, and the link stays a link. An existing target that is
//     not a regular file (a folder, device, pipe or socket) is refused and
//     left alone. The new file keeps the old one's permission bits (a new
//     file gets 0666 less the umask).
//   - A write overlay (SetWriteOverlay) lays a writable folder (the upper
//     one) over a folder that cannot be written (the lower one: an installed
//     game's folder), so that the lower folder reads as one tree with every
//     change made in the upper one. Paths are matched against the lower
//     folder after making them absolute (from the current folder) and
//     folding "." and ".." away; paths outside it are not touched. Inside it:
//       - lookups, opens for reading, listings and ResolvePath take the
//         upper copy of a name when there is one, else the lower one;
//         listings hold the names of both, the upper entry winning
//         unless it is of another kind (a folder over a file, a file over
//         a folder): then the lower entry stays;
//       - creates, saves, new folders, renames, removals and time and mode
//         changes act on the upper folder, where the path is spelled as the
//         lower folder spells it; the folders it needs there are made when
//         the lower folder has them. A file opened for update or append, or
//         whose times or mode change, is first copied up whole (bytes,
//         mode and times);
//       - a name that only the lower folder holds cannot be removed or
//         renamed (false), as in a folder that cannot be written.
//     Without an overlay every path is used as given.
//   - OpenFile opens regular files only: a folder, pipe, device or socket
//     is refused at once, without waiting on it (a pipe with no writer) and
//     without emptying it, and the check is made on the opened file itself,
//     so nothing swapped in after a check is read.
//   - Every descriptor opened here is close-on-exec. No exception leaves this
//     header's functions; failures are reported by the result, and why the
//     last failed open, write, flush or close of a File failed is kept for
//     the thread (LastFileError).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------
// Names and wildcards

// The path with "\" turned into "/" and every component resolved as above.
// Components that exist nowhere are kept as given.
std::string ResolvePath(std::string_view path) noexcept;

// Windows wildcard matching of one name (no folder part), case ignored.
bool MatchWildcard(std::string_view pattern, std::string_view name) noexcept;

// True when the text holds "*" or "?".
bool HasWildcards(std::string_view text) noexcept;

// The listing order: negative, zero or positive as for strcmp.
int CompareNamesForListing(std::string_view a, std::string_view b) noexcept;

// While one is alive on a thread, that thread's lookups (GetFileInfo,
// PathExists, IsFolder, IsReadableFile, IsReadOnly, opens for reading) reuse
// what the scope has already read, as the model says. Scopes nest; the
// outermost one's end drops what it kept. Meant for a short run of lookups
// that decides one thing (which of several files to load), not for holding
// open across work.
class LookupScope {
 public:
  LookupScope() noexcept;
  ~LookupScope();
  LookupScope(const LookupScope&) = delete;
  LookupScope& operator=(const LookupScope&) = delete;
};

// ---------------------------------------------------------------------------
// Times

using FileTime = uint64_t;

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeEpochOffsetSeconds = 11644473600;

// (Unix seconds + 11644473600) x 10^7 + nanoseconds / 100.
FileTime FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) noexcept;
// The inverse: whole seconds and nanoseconds (0 to 999 999 999) since 1970.
void FileTimeToUnix(FileTime time, int64_t* seconds, int64_t* nanoseconds) noexcept;

// The current time (CLOCK_REALTIME).
FileTime GetCurrentFileTime() noexcept;

struct DosDateTime {
  uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
  uint16_t time = 0;  // hour << 11 | minute << 5 | second / 2
};

// The file time as a local-time DOS stamp. Times before 1980 give
// 1980-01-01 00:00:00, times after 2107 give 2107-12-31 23:59:58.
DosDateTime FileTimeToDosDateTime(FileTime time) noexcept;
// The DOS stamp read as local time. Out-of-range fields are normalised the
// way mktime does it (a zero day is the last day of the month before).
FileTime DosDateTimeToFileTime(DosDateTime stamp) noexcept;
// The current local time as a DOS stamp.
DosDateTime GetCurrentDosDateTime() noexcept;

// ---------------------------------------------------------------------------
// Attributes

struct FileInfo {
  bool is_folder = false;
  bool read_only = false;
  uint64_t size = 0;  // 0 for folders
  FileTime creation_time = 0;
  FileTime access_time = 0;
  FileTime write_time = 0;
};

struct FolderEntry {
  std::string name;  // the entry's name as stored on disk
  FileInfo info;
};

// False (and `info` untouched) when nothing exists at the path. Symbolic
// links are followed.
bool GetFileInfo(std::string_view path, FileInfo* info) noexcept;
bool PathExists(std::string_view path) noexcept;
bool IsFolder(std::string_view path) noexcept;
// True when the path names a file (not a folder) that the process may open
// for reading. The probe never waits on a pipe; a pipe or a device passes
// it, and OpenFile refuses it.
bool IsReadableFile(std::string_view path) noexcept;

// What stands at a path, for telling a player why a file was not read. A
// symbolic link is followed; one whose target is missing is kLinkToNothing.
enum class PathKind { kNothing, kRegularFile, kFolder, kLinkToNothing, kOther };
PathKind GetPathKind(std::string_view path) noexcept;

// Sets the last access and/or last write time; the creation time cannot be
// set. False when the path is missing or the times cannot be changed.
bool SetFileTimes(std::string_view path, const FileTime* access_time, const FileTime* write_time) noexcept;

// False for a missing path.
bool IsReadOnly(std::string_view path) noexcept;
// Setting clears every write bit; clearing adds the owner write bit. False
// for a missing path or when the mode cannot be changed.
bool SetReadOnly(std::string_view path, bool read_only) noexcept;

// ---------------------------------------------------------------------------
// Folders

// FindFirstFile's replacement. The last component of `pattern` may hold
// wildcards; the folder part is resolved as above (an empty folder part is the
// current folder). Without wildcards the answer is the one entry the name
// resolves to, if it exists. Entries that vanish while they are listed are
// left out. Sorted in listing order.
std::vector<FolderEntry> FindFiles(std::string_view pattern) noexcept;

// True when the folder can be opened for listing ("" = the current folder).
bool CanListFolder(std::string_view path) noexcept;
// Why the folder cannot be listed: the system's text for the failure
// ("Permission denied", "Not a directory"); empty when it can be listed or
// when nothing exists at the path.
std::string FolderListingError(std::string_view path) noexcept;

// One level, mode 0777 less the umask. False when it exists already (in any
// letter case) or cannot be made.
bool MakeFolder(std::string_view path) noexcept;
// Removes an empty folder.
bool RemoveFolder(std::string_view path) noexcept;

// The current folder, absolute, without a trailing "/" (empty on failure).
std::string GetCurrentFolder() noexcept;
bool SetCurrentFolder(std::string_view path) noexcept;

// $TMPDIR when set and not empty, else P_tmpdir; always ending with "/".
std::string GetTempFolder() noexcept;
// Creates a new empty file named prefix + six unique characters in the
// folder ("" = the current folder) and returns its path; empty on failure.
std::string MakeTempFile(std::string_view folder, std::string_view prefix) noexcept;

// ---------------------------------------------------------------------------
// Files

// Removes a file (not a folder).
bool RemoveFile(std::string_view path) noexcept;
// Renames a file or folder, replacing an existing file at the target. A
// target that differs from the source only in letter case renames to that
// spelling.
bool RenamePath(std::string_view from, std::string_view to) noexcept;

enum class OpenMode {
  Read,    // existing file, reading
  Update,  // existing file, reading and writing from the start
  Create,  // created or emptied, reading and writing (mode 0666 less umask)
  Append,  // created when missing; every write goes to the end; reading too
  // A save: reading and writing a new, empty file that replaces the target
  // when Close succeeds (see the model above). A write that came up short
  // makes Close answer false and leave the target as it was.
  Replace,
};

enum class SeekFrom { Begin, Current, End };

// An open disk file, buffered. Closed when it dies. Reads and writes may be
// mixed freely: the switch between them is handled inside. A file opened
// for reading only keeps its own read buffer (64 KB, or the file's length
// and a byte when it is smaller) and position: a small
// file is read whole by its first read, seeks inside the buffer cost no
// call to the system, and reads of a buffer's size or more go straight to
// the caller's memory.
class File;
namespace fs_internal {
File OpenSaveTemporary(const std::string& target, int mode, const std::string& cut_short) noexcept;
}  // namespace fs_internal

class File {
 public:
  File() noexcept = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool IsOpen() const noexcept { return file_ != nullptr || fd_ >= 0; }

  // Bytes moved; 0 when closed.
  size_t Read(void* data, size_t count) noexcept;
  // The bytes at `offset` (fewer at the end of the file), the position left
  // where it was. A file opened for reading answers from its buffer when the
  // bytes lie wholly inside it, else with one read at the offset straight
  // into `data`, its buffer kept as it was; other files seek, read and seek
  // back.
  size_t ReadAt(int64_t offset, void* data, size_t count) noexcept;
  size_t Write(const void* data, size_t count) noexcept;

  bool Seek(int64_t offset, SeekFrom from = SeekFrom::Begin) noexcept;
  // -1 when closed.
  int64_t Tell() noexcept;
  // The file's length; 0 when closed.
  int64_t Size() noexcept;
  // For a file opened for reading: its last write time as it was when it
  // was opened (read from the open file itself, so it is the time of the
  // bytes this object reads); 0 for other files.
  FileTime OpenedWriteTime() const noexcept { return opened_write_time_; }
  // For a file opened for reading: true when the name was found in the
  // player's folder laid over the game's (the write overlay's upper folder),
  // not in the game's own.
  bool FromPlayersFolder() const noexcept { return from_players_folder_; }
  // Sets the length; the position stays where it was.
  bool Truncate(int64_t size) noexcept;
  bool Flush() noexcept;
  // False when buffered data could not be written. A Replace file is
  // flushed to the disk and renamed over its target here; false when any
  // write came up short or the rename failed (the target is then as it
  // was). Harmless when closed.
  bool Close() noexcept;
  // Closes without saving: a Replace file's new bytes are dropped and the
  // target is not touched. Other files simply close.
  void Discard() noexcept;
  // For a save's new file that takes its name only once it is whole (a
  // copy kept beside a file, own_files.h): flushed to the disk as Close
  // does, then named by `name_it` (the new file's OS path in; true once it
  // took a name) in place of the rename over a target. False when a write
  // came up short or a step failed (`name_it` too); the new file is then
  // removed.
  bool CloseNamedBy(const std::function<bool(const std::string& written)>& name_it) noexcept;

 private:
  friend File OpenFile(std::string_view path, OpenMode mode) noexcept;
  friend File fs_internal::OpenSaveTemporary(const std::string& target, int mode,
                                             const std::string& cut_short) noexcept;
  bool FinishSave(const std::function<bool(const std::string& written)>* name_it) noexcept;
  enum class LastOp : uint8_t { None, Read, Write };
  bool PrepareFor(LastOp op) noexcept;
  bool CloseStream() noexcept;
  size_t ReadOnlyRead(void* data, size_t count) noexcept;

  // Read-only files: the descriptor, the buffer (allocated on the first
  // read), the file offset of its first byte, its filled length and the
  // read position inside it.
  int fd_ = -1;
  bool seekable_ = true;
  std::unique_ptr<unsigned char[]> read_buffer_;
  int64_t buffer_start_ = 0;
  size_t buffer_end_ = 0;
  size_t buffer_pos_ = 0;
  size_t read_capacity_ = 64 * 1024;  // the buffer's size, set at the open
  FileTime opened_write_time_ = 0;
  bool from_players_folder_ = false;

  std::FILE* file_ = nullptr;
  LastOp last_ = LastOp::None;
  bool write_failed_ = false;
  std::string replace_target_;  // Replace: the file to replace (OS path)
  std::string replace_temp_;    // Replace: the new file beside it (OS path)
  std::string replace_said_;    // Replace: what a forced end says of it (end_watch.h)
};

// A closed File when the file cannot be opened in that mode or the path
// names anything but a regular file (see the model).
File OpenFile(std::string_view path, OpenMode mode) noexcept;
// How many files OpenFile has opened on the calling thread, in any mode:
// what a thread that must never wait on the disk is checked by.
uint64_t FilesOpenedOnThisThread() noexcept;

// Saves `size` bytes as the whole file through OpenMode::Replace. False when
// the target is refused or any step fails; the target is then untouched.
bool ReplaceFileContents(std::string_view path, const void* data, size_t size) noexcept;

// Why the last OpenFile, File write, flush or close of this thread that
// failed did so, as the system says it ("No space left on device",
// "Permission denied"; "Not a regular file" for an open refused by the
// model); empty when none failed since ClearLastFileError. A caller clears
// it before the operation whose failure it explains.
std::string LastFileError() noexcept;
void ClearLastFileError() noexcept;

// ---------------------------------------------------------------------------
// Write overlay

// Lays `upper` over `lower` (both absolute, engine text) as the model says;
// `upper` is made, with its missing parents, when it does not exist. False
// (and no overlay) when either is not absolute, they are the same or nest,
// or `upper` cannot be made. Replaces an earlier overlay. Set at start-up,
// before other threads use files.
bool SetWriteOverlay(std::string_view lower, std::string_view upper) noexcept;
void ClearWriteOverlay() noexcept;
// The upper folder of the overlay, without a trailing "/"; empty when none.
std::string WriteOverlayFolder() noexcept;
// True when the path lies below the overlay's lower folder and both folders
// hold a file by its name: a player's copy laid over an installed file.
bool IsPlayersCopyOverInstalled(std::string_view path) noexcept;
// True when the path lies below the overlay's lower folder and the upper
// folder holds something by its name (a link to nothing included): what a
// read finds there is the player's, not the installed game's.
bool IsInPlayersFolder(std::string_view path) noexcept;
// From now on (until the overlay changes) the player's file at the path is
// passed over: reads and lookups find the installed file of its name (or
// nothing), and the player's file is kept as it is: saves, removals,
// renames and time changes of the path fail instead of landing on it.
// Nothing when the path is not below the overlay's lower folder.
void PassOverPlayersFile(std::string_view path) noexcept;
// Where the player's file a path below the lower folder names lies: the
// same name below the upper folder, the one to tell him of; elsewhere the
// path as given.
std::string PlayersPathOf(std::string_view path) noexcept;
// The leftovers of saves that were cut short (a kill or a crash between the
// start of a save and its rename, see OpenMode::Replace): hidden files named
// ".NAME.~PID-N.tmp" (or ".save.~PID-N.tmp") whose process no longer runs.
// Removes them from `folder` and, with `subfolders`, every folder below it
// (symbolic links are not followed), and answers how many went.
int RemoveSaveLeftovers(std::string_view folder, bool subfolders) noexcept;

// ---------------------------------------------------------------------------
// Testing

// Makes the disk act as full after `bytes` more bytes have been written
// through File (every file, every mode): later writes come up short, as
// with ENOSPC ("No space left on device", LastFileError). A
// negative count turns the simulation off (the start state).
void SimulateDiskFullAfter(int64_t bytes) noexcept;

}  // namespace platform
