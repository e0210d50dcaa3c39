/*
 * Probes and changes disk files and folders, edits path text, and resolves names against a base
 * folder, leaving the system calls to the platform layer. The base-relative operations turn a name
 * into a disk path with GetDiskPath, while the disk probes take paths as given. The base folder
 * and the archive hooks live in the current CFoundationContext, so they must be set before the
 * operations that depend on them. Each archive callback is optional and is tested for null before
 * its call.
 */
#include "foundation/files/disk.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/foundation_context.h"
#include "platform/filesystem/fs.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Copies the text into a caller's buffer, cut at its capacity.
void CopyCut(char* out, const std::string& text, size_t capacity) {
  if (!out || capacity == 0) return;
  // One byte is kept for the terminator: with capacity 4, "abcd" is cut to "abc".
  size_t n = text.size() < capacity ? text.size() : capacity - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// Copies the text whole, or leaves an empty text and answers false.
bool CopyWhole(char* out, const std::string& text, size_t capacity) {
  if (!out || capacity == 0) return false;
  // A text as long as the capacity is refused too, as its terminator would not fit.
  if (text.size() >= capacity) {
    out[0] = 0;
    return false;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

std::string Join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  // An empty folder adds no separator, so the name stays relative instead of becoming a path under
  // the root.
  if (!out.empty() && !IsSeparator(out.back())) out += '/';
  out += name;
  return out;
}

// True when the pattern holds exactly one printf conversion that takes an
// int (d, i, u, o, x, X with flags, width and precision but no "*" and no
// length modifier other than h and hh) and otherwise only "%%".
bool IsNumberPattern(const char* pattern) {
  // Guards the snprintf call in FindFreeNumberedName, which passes exactly one int. "shot%04d.png"
  // is accepted; "%s", "%d_%d" and a pattern without a conversion are refused.
  int conversions = 0;
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p == 'h') {
      ++p;
      if (*p == 'h') ++p;
    }
    // The end of the text is tested first because strchr also finds the terminator, and the loop
    // would then step past the end of the pattern.
    if (!*p || !std::strchr("diuoxX", *p)) return false;
    ++conversions;
  }
  return conversions == 1;
}

// Folders and names that start with a dot are passed over when file times are compared.
bool TakenByListing(const platform::FolderEntry& e) { return !e.info.is_folder && !e.name.empty() && e.name[0] != '.'; }

// A disk file that can be opened for reading (folders cannot).
bool IsReadableFile(const std::string& path) { return platform::IsReadableFile(path); }

}  // namespace

// ---------------------------------------------------------------------------
// Times and DOS stamps

uint64_t GetCurrentFileTime() { return platform::GetCurrentFileTime(); }

void GetCurrentDosDateTime(uint16_t* date, uint16_t* time) {
  platform::DosDateTime now = platform::GetCurrentDosDateTime();
  if (date) *date = now.date;
  if (time) *time = now.time;
}

uint64_t DosDateTimeToFileTime64(uint16_t date, uint16_t time) {
  platform::DosDateTime stamp;
  stamp.date = date;
  stamp.time = time;
  return platform::DosDateTimeToFileTime(stamp);
}

// ---------------------------------------------------------------------------
// Disk probes

bool DiskFileExists(const char* path) {
  if (!path || !*path) return false;
  // Any entry counts here: the result is not filtered with TakenByListing.
  return !platform::FindFiles(path).empty();
}

// Tries 0, 1, 2 and so on and leaves the first name not found on disk in out. The name is only
// probed, not created. On failure out holds an empty text, provided it has room for one.
bool FindFreeNumberedName(char* out, const char* pattern, size_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  if (!pattern || !IsNumberPattern(pattern)) return false;
  for (int n = 0; n < INT_MAX; ++n) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int len = std::snprintf(out, capacity, pattern, n);
#pragma GCC diagnostic pop
    // A cut name would probe a different file, so the search ends as soon as a name does not fit.
    if (len < 0 || static_cast<size_t>(len) >= capacity) break;
    if (!DiskFileExists(out)) return true;
  }
  out[0] = 0;
  return false;
}

bool GetTempFileNameIn(char* out, const char* prefix, size_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  std::string folder = platform::GetTempFolder();
  if (folder.size() > 256) return false;
  std::string made = platform::MakeTempFile(folder, prefix ? prefix : "");
  if (made.empty()) return false;
  if (!CopyWhole(out, made, capacity)) {
    // The caller gets no name for the file on this path and could not delete it, so it is removed
    // here.
    platform::RemoveFile(made);
    return false;
  }
  return true;
}

bool IsWritableOnDisk(const char* path) {
  if (!path || !*path) return false;
  platform::FileInfo info;
  // An existing path is judged by its read-only flag alone. For a path without file info, the
  // answer is whether the folder that would hold it can be listed: "save/a.dat" asks about "save".
  if (platform::GetFileInfo(path, &info)) return !info.read_only;
  std::string_view text(path);
  size_t cut = text.find_last_of("/\\");
  if (cut == std::string_view::npos) return platform::CanListFolder("");
  // A name right under the root lives in "/", not in the current folder.
  return platform::CanListFolder(cut == 0 ? std::string_view("/") : text.substr(0, cut));
}

bool CreateFolderPath(const char* path) {
  if (!path || !*path) return false;
  std::string full(path);
  // Drops one trailing separator, so that the last component is a real name when the levels are
  // cut off below. A lone "/" becomes empty and is refused.
  if (IsSeparator(full.back())) full.pop_back();
  if (full.empty()) return false;
  if (platform::MakeFolder(full)) return true;
  // The missing levels above, made from the top down. Another process (a
  // second copy of the game, a part of the data build's cache writer) may
  // make a level meanwhile: a level that exists afterwards counts as made.
  std::vector<std::string> missing;
  // Climbs from the full path until a level exists or the text runs out, collecting the deepest
  // level first. For "a/b/c/d" with only "a" on disk, missing becomes "a/b/c", "a/b"; the reverse
  // walk then makes "a/b" before "a/b/c", and the last call makes the full path.
  std::string part = full;
  for (;;) {
    const size_t cut = part.find_last_of("/\\");
    if (cut == std::string::npos) break;
    part.resize(cut);
    if (part.empty() || platform::IsFolder(part)) break;
    missing.push_back(part);
  }
  if (missing.empty()) return false;  // the full path exists already, or cannot be made
  for (auto level = missing.rbegin(); level != missing.rend(); ++level)
    if (!platform::MakeFolder(*level) && !platform::IsFolder(*level)) return false;
  return platform::MakeFolder(full);
}

bool IsAnyFileNewer(const char* name, const char* reference) {
  if (!name || !*name) return false;
  // Stays 0 when the reference is not given or not found, so a file with any nonzero write time
  // then counts as newer.
  uint64_t reference_time = 0;
  if (reference && *reference) {
    for (const platform::FolderEntry& e : platform::FindFiles(reference)) {
      if (TakenByListing(e)) {
        reference_time = e.info.write_time;
        break;
      }
    }
  }
  // With wildcards every match is compared until a newer one turns up; a plain name is settled by
  // its first accepted entry.
  bool any = platform::HasWildcards(name);
  for (const platform::FolderEntry& e : platform::FindFiles(name)) {
    if (!TakenByListing(e)) continue;
    // Equal times do not count as newer.
    if (e.info.write_time > reference_time) return true;
    if (!any) return false;
  }
  return false;
}

uint64_t GetDiskFileTime(const char* path, int which) {
  if (!path || !*path) return 0;
  platform::FileInfo info;
  // 0 stands for "no time" for a missing file or a folder; GetFileTimeByName relies on it to turn
  // to the archives.
  if (!platform::GetFileInfo(path, &info) || info.is_folder) return 0;
  if (which == kFileTimeCreation) return info.creation_time;
  if (which == kFileTimeLastAccess) return info.access_time;
  // Any other value of which gets the write time.
  return info.write_time;
}

bool SetDiskFileTime(const char* path, uint64_t time, int bits) {
  if (!path || !*path) return false;
  platform::FileInfo info;
  if (!platform::GetFileInfo(path, &info) || info.is_folder) return false;
  // A time whose bit is not set is passed as null. With neither bit set the call succeeds without
  // a change, but only for an existing file.
  const platform::FileTime* access = (bits & kSetAccessTime) ? &time : nullptr;
  const platform::FileTime* write = (bits & kSetWriteTime) ? &time : nullptr;
  if (!access && !write) return true;
  return platform::SetFileTimes(path, access, write);
}

bool IsReadOnlyFile(const char* path) { return path && *path && platform::IsReadOnly(path); }

bool SetReadOnlyFile(const char* path, bool read_only) {
  return path && *path && platform::SetReadOnly(path, read_only);
}

// ---------------------------------------------------------------------------
// Path text

const char* GetFileNamePart(const char* path) {
  // The const form answers null with this text, so the result can be printed; the writable form
  // below returns null instead.
  if (!path) return "In Path Name Null!";
  const char* part = path;
  // Both separators count, and the last one wins: "a/b\c.txt" gives "c.txt". A path that ends in a
  // separator gives the empty text at its terminator.
  for (const char* p = path; *p; ++p) {
    if (IsSeparator(*p)) part = p + 1;
  }
  return part;
}

char* GetFileNamePart(char* path) {
  if (!path) return nullptr;
  return const_cast<char*>(GetFileNamePart(static_cast<const char*>(path)));
}

// Cuts after the last separator, which stays: "a/b.txt" becomes "a/", and "b.txt" becomes empty.
void StripFileNamePart(char* path) {
  if (!path) return;
  *GetFileNamePart(path) = 0;
}

const char* GetExtension(const char* path) {
  if (!path) return "";
  const char* name = GetFileNamePart(path);
  // Searching only the name keeps a dot in a folder from matching, as in "v1.2/readme". The result
  // includes the dot; without one it points at the terminator, which lets ReplaceExtension append
  // there.
  const char* dot = std::strrchr(name, '.');
  return dot ? dot : name + std::strlen(name);
}

char* GetExtension(char* path) {
  if (!path) return nullptr;
  return const_cast<char*>(GetExtension(static_cast<const char*>(path)));
}

// The extension must bring its own dot. When the result does not fit, path is left unchanged.
bool ReplaceExtension(char* path, const char* extension, size_t capacity) {
  if (!path) return false;
  if (!extension) extension = "";
  char* at = GetExtension(path);
  size_t keep = static_cast<size_t>(at - path);
  size_t add = std::strlen(extension);
  // keep + add leaves out the terminator, so equality fails: "a.txt" with ".jpeg" is 1 + 5 and
  // needs a capacity of 7.
  if (keep + add >= capacity) return false;
  // memmove allows the extension to lie inside path itself.
  std::memmove(at, extension, add + 1);
  return true;
}

void JoinPath(char* out, const char* folder, const char* name, size_t capacity) {
  if (!out) return;
  // Join builds a separate string before out is written, so out and folder may be the same buffer,
  // as in AppendPath.
  CopyCut(out, Join(folder ? folder : "", name ? name : ""), capacity);
}

void AppendPath(char* path, const char* name, size_t capacity) { JoinPath(path, path, name, capacity); }

void AppendPathBackslash(char* path, const char* name, size_t capacity) {
  if (!path) return;
  std::string out(path);
  // Only the added separator is a backslash; separators already in the path are kept.
  if (!out.empty() && !IsSeparator(out.back())) out += '\\';
  if (name) out += name;
  CopyCut(path, out, capacity);
}

// Decides which names bypass the base folder. "/x", "\x", "C:x" and "./x" count as absolute, but
// ".\x" does not, nor does any name of a single character.
bool IsAbsoluteFileName(const char* name) {
  if (!name || !name[0] || !name[1]) return false;
  return IsSeparator(name[0]) || name[1] == ':' || (name[0] == '.' && name[1] == '/');
}

// ---------------------------------------------------------------------------
// The base folder and the archive seam

const char* GetBaseFolder() { return CFoundationContext::Current().m_Files.baseFolder.c_str(); }

// Replaces the string that GetBaseFolder points into, so a pointer obtained earlier must not be
// used after this call.
void SetBaseFolder(const char* folder) { CFoundationContext::Current().m_Files.baseFolder = folder ? folder : ""; }

bool IsBaseTheCurrentFolder() {
  // Compares spellings only: a full path to the current folder is not recognised.
  return CFoundationContext::Current().m_Files.baseFolder.empty() || CFoundationContext::Current().m_Files.baseFolder == "." || CFoundationContext::Current().m_Files.baseFolder == "./" || CFoundationContext::Current().m_Files.baseFolder == ".\\";
}

CString GetDiskPath(const char* name, uint32_t flags) {
  if (!name) name = "";
  if (flags & FILE_DISK_ONLY) return CString(name);
  return CString(Join(CFoundationContext::Current().m_Files.baseFolder, name).c_str());
}

// Lists each level from the top down and describes the first that fails; an empty text means that
// all could be listed.
CString DescribeUnreadableFolder(const char* folder) {
  std::string rest = folder ? folder : "";
  std::string path;
  if (IsAbsoluteFileName(rest.c_str())) {
    // The first component of a disk path is where the walk starts.
    const size_t first = rest.find_first_of("/\\", 1);
    path = rest.substr(0, first);
    rest = first == std::string::npos ? std::string() : rest.substr(first + 1);
  } else {
    path = IsBaseTheCurrentFolder() ? std::string(".") : std::string(CFoundationContext::Current().m_Files.baseFolder);
  }
  for (;;) {
    const std::string reason = platform::FolderListingError(path);
    if (!reason.empty()) {
      CString text;
      text.Format("The folder \"%s\" could not be read: %s", path.c_str(), reason.c_str());
      return text;
    }
    // Skips repeated separators, and the one that the previous pass left at the front of rest.
    const size_t start = rest.find_first_not_of("/\\");
    if (start == std::string::npos) return CString();
    const size_t end = rest.find_first_of("/\\", start);
    path = Join(path, rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
    rest = end == std::string::npos ? std::string() : rest.substr(end);
  }
}

// The struct is copied, so the caller's need not outlive the call, though its callbacks must stay
// callable. Null clears the hooks.
void SetArchiveHooks(const ArchiveHooks* hooks) {
  CFoundationContext::Current().m_Files.haveArchiveHooks = hooks != nullptr;
  CFoundationContext::Current().m_Files.archiveHooks = hooks ? *hooks : ArchiveHooks{};
}

bool AreArchivesMounted() {
  return CFoundationContext::Current().m_Files.haveArchiveHooks && CFoundationContext::Current().m_Files.archiveHooks.is_mounted && CFoundationContext::Current().m_Files.archiveHooks.is_mounted();
}

// ---------------------------------------------------------------------------
// Base-relative operations

bool RemoveFile(const char* name, uint32_t flags) {
  if (!name || !*name) return false;
  return platform::RemoveFile(GetDiskPath(name, flags).GetText());
}

bool FolderExists(const char* name, uint32_t flags) {
  if (!name || !*name) return false;
  std::string path(GetDiskPath(name, flags).GetText());
  // A name that resolves to just "/" becomes empty here and answers false.
  if (!path.empty() && path.back() == '/') path.pop_back();
  return !path.empty() && platform::PathExists(path);
}

bool CreateFolder(const char* name, uint32_t flags) {
  if (!name || !*name) return false;
  // Without this the base folder would be put in front of an absolute name.
  if (IsAbsoluteFileName(name)) flags |= FILE_DISK_ONLY;
  std::string path(GetDiskPath(name, flags).GetText());
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) return false;
  // Must come before CreateFolderPath, which answers false for a folder that already exists.
  if (platform::PathExists(path)) return true;
  return CreateFolderPath(path.c_str());
}

bool FileExists(const char* name, uint32_t flags) {
  if (!name || !*name) return false;
  if (IsAbsoluteFileName(name)) flags |= FILE_DISK_ONLY;
  bool disk_only = (flags & FILE_DISK_ONLY) != 0;
  // Archives are asked before the disk, and not at all for disk-only or absolute names.
  if (!disk_only && AreArchivesMounted() && CFoundationContext::Current().m_Files.archiveHooks.exists &&
      CFoundationContext::Current().m_Files.archiveHooks.exists(name, FILE_READ | 0x80)) {
    return true;
  }
  // The disk open of the file object: the base-joined path first, then the
  // name as given, relative to the current folder.
  if (!disk_only) {
    if (IsReadableFile(GetDiskPath(name, flags).GetText())) return true;
    // With the base at the current folder, the name as given leads to the same file, so a second
    // try would add nothing.
    if (IsBaseTheCurrentFolder()) return false;
  }
  return IsReadableFile(name);
}

bool CanWriteFile(const char* name, uint32_t flags) {
  if (!name || !*name) return false;
  if (IsAbsoluteFileName(name)) flags |= FILE_DISK_ONLY;
  if (AreArchivesMounted() && CFoundationContext::Current().m_Files.archiveHooks.can_write) {
    bool writable = false;
    // The callback's return value says whether it has an answer, and writable holds that answer;
    // on false the disk decides.
    if (CFoundationContext::Current().m_Files.archiveHooks.can_write(name, &writable)) return writable;
  }
  return IsWritableOnDisk(GetDiskPath(name, flags).GetText());
}

CString GetSourcePath(const char* name, uint32_t flags) {
  if (name && AreArchivesMounted() && CFoundationContext::Current().m_Files.archiveHooks.find_archive_path) {
    // A null result means no archive path was found, and the disk path is used.
    if (const char* archive = CFoundationContext::Current().m_Files.archiveHooks.find_archive_path(name)) return CString(archive);
  }
  return GetDiskPath(name, flags);
}

uint64_t GetFileTimeByName(const char* name, uint32_t flags, int which) {
  if (!name || !*name) return 0;
  uint64_t time = GetDiskFileTime(GetDiskPath(name, flags).GetText(), which);
  // The disk comes first here, unlike in FileExists. The callback is not told which time was asked
  // for.
  if (time == 0 && AreArchivesMounted() && CFoundationContext::Current().m_Files.archiveHooks.get_entry_time) {
    time = CFoundationContext::Current().m_Files.archiveHooks.get_entry_time(name, flags);
  }
  return time;
}

bool SetFileTimeByName(const char* name, uint64_t time, uint32_t flags, int bits) {
  if (!name || !*name) return false;
  return SetDiskFileTime(GetDiskPath(name, flags).GetText(), time, bits);
}

bool MakeUniqueFileName(char* out, const char* pattern, uint32_t flags, size_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  if (!pattern) return false;
  if (flags & FILE_DISK_ONLY) return FindFreeNumberedName(out, pattern, capacity);
  // The base folder goes into a printf pattern, so its own "%" are doubled.
  std::string base;
  for (char c : CFoundationContext::Current().m_Files.baseFolder) {
    base += c;
    if (c == '%') base += '%';
  }
  std::string joined = Join(base, pattern);
  // Measured on the base without doubled signs, as snprintf turns "%%" back into "%". For base
  // "50%" and pattern "s%d.png", the joined pattern is "50%%/s%d.png", the found path "50%/s0.png"
  // and front 4, which leaves "s0.png" for the caller.
  size_t front = Join(CFoundationContext::Current().m_Files.baseFolder, "").size();
  // Room for the base as well, so that its length does not use up the caller's capacity; CopyWhole
  // then checks the bare name against that capacity.
  std::vector<char> found(capacity + front + 1);
  if (!FindFreeNumberedName(found.data(), joined.c_str(), found.size())) return false;
  return CopyWhole(out, std::string(found.data() + front), capacity);
}

const char* GetCacheFolderName() { return "Cache"; }
