// Disk files, path text and names relative to the data folder.
//
// Model
//   - Path text is 8-bit and zero-terminated. "/" and "\" both separate
//     folders; the engine itself joins with "/". Path buffers hold at most
//     255 characters plus the terminator (kPathBufferSize). The functions that
//     write into a caller's buffer take its capacity (that size by default)
//     and never write past it: a result that does not fit is refused (the
//     function answers false and leaves an empty text) or, for the plain
//     joins, cut at the capacity.
//   - Every disk access goes through platform/filesystem/fs.h, so names resolve with
//     letter case ignored and wildcards follow the Windows rules.
//   - File times count 100 ns intervals since 1601-01-01 UTC. DOS stamps are
//     the zip packing of a local date and time; the current stamp is taken in
//     local time and stamps are read as local time, so a stamp written and
//     read back is the same instant in every time zone.
//   - The base folder is "." until the archives are mounted, then the data
//     folder. Base-relative operations join a name with it unless their flags
//     hold FILE_DISK_ONLY, in which case the name is used as given.
//   - The archive layer plugs in through SetArchiveHooks. Without hooks (the
//     default) no archive is mounted and every base-relative operation looks
//     at the disk only.
//   - Nothing here is fatal: failures are reported by the result (false, 0,
//     empty text).
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/files/file_flags.h"
#include "foundation/text/string.h"

// Room for a path of 255 characters and its terminator.
constexpr size_t kPathBufferSize = 256;

// ---------------------------------------------------------------------------
// Times and DOS stamps

// The current UTC time as a file time.
uint64_t GetCurrentFileTime();
// The current local time as a DOS stamp.
void GetCurrentDosDateTime(uint16_t* date, uint16_t* time);
// The DOS stamp read as local time, as a UTC file time.
uint64_t DosDateTimeToFileTime64(uint16_t date, uint16_t time);

// ---------------------------------------------------------------------------
// Disk probes (disk paths, used as given)

// True when anything matches the path, which may hold wildcards.
bool DiskFileExists(const char* path);

// Fills the buffer with the pattern (a printf pattern with exactly one
// integer conversion) for n = 0, 1, 2 ... and stops at the first name that
// does not exist. False, with an empty buffer, when the pattern is not of
// that form or a name does not fit.
bool FindFreeNumberedName(char* out, const char* pattern, size_t capacity = kPathBufferSize);

// Creates a new empty, uniquely named file in the system's temporary folder,
// its name starting with the prefix, and writes its path. False on failure.
bool GetTempFileNameIn(char* out, const char* prefix, size_t capacity = kPathBufferSize);

// An existing path: true unless it is read-only. A missing one: true when its
// folder (the text before the last separator, else the current folder) can
// be listed.
bool IsWritableOnDisk(const char* path);

// Creates the folder and every missing parent, one level per pass. False
// when the folder exists already or a level cannot be made.
bool CreateFolderPath(const char* path);

// True when a file matching the name (wildcards allowed; then any match
// counts, else the first) was written after the first file matching the
// reference (time 0 when there is none). Folders and names starting with "."
// are never taken.
bool IsAnyFileNewer(const char* name, const char* reference);

// Which time of GetDiskFileTime.
constexpr int kFileTimeCreation = 1;
constexpr int kFileTimeLastAccess = 2;
constexpr int kFileTimeLastWrite = 4;  // any value but 1 and 2 means this

// The file's creation (1), last access (2) or last write (anything else)
// time; 0 for a missing file or a folder.
uint64_t GetDiskFileTime(const char* path, int which);

// Bits of SetDiskFileTime: which times take the value.
constexpr int kSetCreationTime = 1;  // cannot be set here; ignored
constexpr int kSetAccessTime = 2;
constexpr int kSetWriteTime = 4;

// Sets the chosen times of an existing file to one value. False for a missing
// file, a folder, or when the times cannot be changed.
bool SetDiskFileTime(const char* path, uint64_t time, int bits);

// False for a missing file.
bool IsReadOnlyFile(const char* path);
// Sets or clears only the read-only attribute of an existing file.
bool SetReadOnlyFile(const char* path, bool read_only);

// ---------------------------------------------------------------------------
// Path text

// Just after the last "/" or "\" (the whole text when there is none); a null
// path gives the text "In Path Name Null!".
const char* GetFileNamePart(const char* path);
char* GetFileNamePart(char* path);

// Cuts the text just after its last separator, which stays; without one the
// text becomes empty. A null path is left alone.
void StripFileNamePart(char* path);

// The last "." of the file-name part, or its terminator when it has none; a
// null path gives an empty text.
const char* GetExtension(const char* path);
char* GetExtension(char* path);

// Writes the extension (which carries its own ".") over the text from
// GetExtension on. False, with the path unchanged, when the result would not
// fit the capacity.
bool ReplaceExtension(char* path, const char* extension, size_t capacity = kPathBufferSize);

// The folder, then "/" unless the folder is empty or already ends with "/"
// or "\", then the name. A result longer than the capacity is cut.
void JoinPath(char* out, const char* folder, const char* name, size_t capacity = kPathBufferSize);
// The same join done in place on a path buffer.
void AppendPath(char* path, const char* name, size_t capacity = kPathBufferSize);
// As AppendPath with "\" as the added separator.
void AppendPathBackslash(char* path, const char* name, size_t capacity = kPathBufferSize);

// A name that the file object takes as a disk path, never joined with the
// base folder and never looked up in archives: two or more characters that
// start with "/" or "\", have ":" second (a drive), or start with "./".
bool IsAbsoluteFileName(const char* name);

// ---------------------------------------------------------------------------
// The base folder

// "." until the archives are mounted, then the data folder.
const char* GetBaseFolder();
void SetBaseFolder(const char* folder);
// True while the base folder is the current folder ("", "." or "./"): a
// name joined with it and the name as given are then the same file, so a
// lookup that missed the first need not try the second.
bool IsBaseTheCurrentFolder();

// The disk path of a name: the name itself under FILE_DISK_ONLY, else the
// base folder joined with it.
CString GetDiskPath(const char* name, uint32_t flags);

// Why a data folder cannot be read, for the reports of data that was not
// found: the first folder on the way from the base folder down to `folder`
// (base-relative, or a disk path as IsAbsoluteFileName takes it; null or
// empty: the base folder alone) that exists but cannot be listed, as
// 'The folder "PATH" could not be read: REASON' with the system's reason;
// empty when every one can be listed (or is missing).
CString DescribeUnreadableFolder(const char* folder);

// ---------------------------------------------------------------------------
// The archive seam

// What the base-relative operations ask of the mounted archives. Each entry
// may be null (that question then has no archive answer).
struct ArchiveHooks {
  // True once at least one archive is mounted; nothing else is asked before.
  bool (*is_mounted)() = nullptr;
  // Whether an archive holds the name (for reading with these flags).
  bool (*exists)(const char* name, uint32_t flags) = nullptr;
  // True when an archive decides about the name; then *writable is its
  // answer.
  bool (*can_write)(const char* name, bool* writable) = nullptr;
  // The disk path of the archive file that holds the name, or null.
  const char* (*find_archive_path)(const char* name) = nullptr;
  // The time of the archive entry, or 0.
  uint64_t (*get_entry_time)(const char* name, uint32_t flags) = nullptr;
};

// Installs the archive layer's answers (copied); null removes them.
void SetArchiveHooks(const ArchiveHooks* hooks);
// True when hooks are installed and they report a mounted archive.
bool AreArchivesMounted();

// ---------------------------------------------------------------------------
// Base-relative operations (flags are file open flags; FILE_DISK_ONLY is the
// one that matters)

// Deletes the disk file; archive members are never removed.
bool RemoveFile(const char* name, uint32_t flags);
// The path, with one trailing "/" removed, exists on disk (file or folder).
bool FolderExists(const char* name, uint32_t flags);
// Absolute names are used as given. True when the folder exists or was made
// with its missing parents.
bool CreateFolder(const char* name, uint32_t flags);
// True when the name opens for reading through the file search order: the
// archives (unless FILE_DISK_ONLY or an absolute name), then the disk path,
// then the name as given relative to the current folder.
bool FileExists(const char* name, uint32_t flags);
// Absolute names are used as given. When an archive holds the name, whether
// that archive can be written; otherwise IsWritableOnDisk of the disk path.
bool CanWriteFile(const char* name, uint32_t flags);
// The disk path of the archive file that holds the name, else the name's own
// disk path.
CString GetSourcePath(const char* name, uint32_t flags);
// The disk time (see GetDiskFileTime); when that is 0, the archive entry's.
uint64_t GetFileTimeByName(const char* name, uint32_t flags, int which);
// SetDiskFileTime on the disk path.
bool SetFileTimeByName(const char* name, uint64_t time, uint32_t flags, int bits);
// FindFreeNumberedName on the disk path of the pattern, answered relative to
// the base folder like the pattern. False, with an empty buffer, on failure.
bool MakeUniqueFileName(char* out, const char* pattern, uint32_t flags, size_t capacity = kPathBufferSize);
// "Cache": the folder of compiled caches.
const char* GetCacheFolderName();
