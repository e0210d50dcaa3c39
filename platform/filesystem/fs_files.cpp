#include "platform/backend.h"
#include "platform/filesystem/change_stamp.h"
#include "platform/filesystem/fs_internal.h"
#include "platform/filesystem/outside_files.h"
#include "platform/host/end_watch.h"
#include "platform/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

using namespace fs_internal;

// ---------------------------------------------------------------------------
// Times

FileTime FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) noexcept {
  int64_t units = (seconds + kFileTimeEpochOffsetSeconds) * kUnitsPerSecond + nanoseconds / 100;
  return units < 0 ? 0 : static_cast<FileTime>(units);
}

void FileTimeToUnix(FileTime time, int64_t* seconds, int64_t* nanoseconds) noexcept {
  *seconds = static_cast<int64_t>(time / kUnitsPerSecond) - kFileTimeEpochOffsetSeconds;
  *nanoseconds = static_cast<int64_t>(time % kUnitsPerSecond) * 100;
}

FileTime GetCurrentFileTime() noexcept { return NowFileTime(); }

DosDateTime FileTimeToDosDateTime(FileTime time) noexcept {
  int64_t s = 0, ns = 0;
  FileTimeToUnix(time, &s, &ns);
  time_t t = static_cast<time_t>(s);
  struct tm tm{};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return DosDateTime{static_cast<uint16_t>((1 << 5) | 1), 0};
  if (tm.tm_year > 207)
    return DosDateTime{static_cast<uint16_t>((127 << 9) | (12 << 5) | 31),
                       static_cast<uint16_t>((23 << 11) | (59 << 5) | 29)};
  DosDateTime d;
  d.date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  d.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return d;
}

FileTime DosDateTimeToFileTime(DosDateTime stamp) noexcept {
  struct tm tm{};
  tm.tm_year = ((stamp.date >> 9) & 0x7F) + 80;
  tm.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  tm.tm_mday = stamp.date & 0x1F;
  tm.tm_hour = (stamp.time >> 11) & 0x1F;
  tm.tm_min = (stamp.time >> 5) & 0x3F;
  tm.tm_sec = (stamp.time & 0x1F) * 2;
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  return FileTimeFromUnix(static_cast<int64_t>(t), 0);
}

DosDateTime GetCurrentDosDateTime() noexcept { return FileTimeToDosDateTime(NowFileTime()); }

// ---------------------------------------------------------------------------
// Attributes

bool GetFileInfo(std::string_view path, FileInfo* info) noexcept {
  FileInfo found;
  if (!OnResolvedPath(ReadPath(path), [&](const std::string& os) { return StatPath(os, &found); })) return false;
  if (info) *info = found;
  return true;
}

PathKind GetPathKind(std::string_view path) noexcept {
  if (UpperIsLinkToNothing(path)) return PathKind::kLinkToNothing;
  PathKind kind = PathKind::kNothing;
  auto look = [&](const std::string& os) {
    struct stat st{};
    if (lstat(os.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode) && stat(os.c_str(), &st) != 0) {
      kind = PathKind::kLinkToNothing;
      return true;
    }
    kind = S_ISREG(st.st_mode) ? PathKind::kRegularFile : S_ISDIR(st.st_mode) ? PathKind::kFolder : PathKind::kOther;
    return true;
  };
  OnResolvedPath(ReadPath(path), look);
  return kind;
}

bool IsReadableFile(std::string_view path) noexcept {
  std::string found;
  FileInfo info;
  AccessStamp stamp;
  auto stat_path = [&](const std::string& os) {
    if (!StatPath(os, &info, &stamp)) return false;
    found = os;
    return true;
  };
  if (!OnResolvedPath(ReadPath(path), stat_path) || info.is_folder) return false;
  ScopeState* scope = ActiveScope();
  Probe* probe = scope ? scope->FindProbe(found) : nullptr;
  if (probe && probe->readable >= 0) return probe->readable != 0;
  const bool readable = CheckReadable(found, stamp);
  if (probe) probe->readable = readable ? 1 : 0;
  return readable;
}

bool PathExists(std::string_view path) noexcept { return GetFileInfo(path, nullptr); }

bool IsFolder(std::string_view path) noexcept {
  FileInfo info;
  return GetFileInfo(path, &info) && info.is_folder;
}

bool SetFileTimes(std::string_view path, const FileTime* access_time, const FileTime* write_time) noexcept {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = times[0];
  if (access_time) times[0] = ToTimespec(*access_time);
  if (write_time) times[1] = ToTimespec(*write_time);
  const bool ok = utimensat(AT_FDCWD, Resolve(WritePath(path, true)).c_str(), times, 0) == 0;
  detail::NoteDiskChange();
  return ok;
}

bool IsReadOnly(std::string_view path) noexcept {
  FileInfo info;
  return GetFileInfo(path, &info) && info.read_only;
}

bool SetReadOnly(std::string_view path, bool read_only) noexcept {
  std::string os = Resolve(WritePath(path, true));
  struct stat st{};
  if (stat(os.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  mode = read_only ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  const bool ok = chmod(os.c_str(), mode) == 0;
  detail::NoteDiskChange();
  return ok;
}

// ---------------------------------------------------------------------------
// Folders

bool CanListFolder(std::string_view path) noexcept {
  std::string os = Resolve(ReadPath(path));
  DIR* dir = opendir(os.empty() ? "." : os.c_str());
  if (!dir) return false;
  closedir(dir);
  return true;
}

std::string FolderListingError(std::string_view path) noexcept {
  std::string os = Resolve(ReadPath(path));
  DIR* dir = opendir(os.empty() ? "." : os.c_str());
  if (dir) {
    closedir(dir);
    return {};
  }
  const int error = errno;
  if (error == ENOENT) return {};
  return std::strerror(error);
}

bool MakeFolder(std::string_view path) noexcept {
  std::string upper;
  bool below = false;
  // A folder the lower folder holds exists already.
  if (!UpperCopy(path, &upper, &below) && below && ExistsAt(std::string(path))) return false;
  std::string os = Resolve(WritePath(path, false));
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  if (mkdir(os.c_str(), 0777) != 0) return false;
  ForgetFolderOf(os);
  return true;
}

bool RemoveFolder(std::string_view path) noexcept {
  std::string upper;
  bool below = false;
  const bool upper_copy = UpperCopy(path, &upper, &below);
  if (below && !upper_copy) return false;  // only the lower folder holds it
  std::string os = Resolve(below ? upper : std::string(path));
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  if (rmdir(os.c_str()) != 0) return false;
  ForgetFolderOf(os);
  return true;
}

std::string GetCurrentFolder() noexcept {
  std::string buf(256, '\0');
  for (;;) {
    if (getcwd(buf.data(), buf.size())) {
      buf.resize(std::char_traits<char>::length(buf.c_str()));
      return ToEngineText(buf);
    }
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

bool SetCurrentFolder(std::string_view path) noexcept {
  std::string os = Resolve(path);
  return chdir(os.empty() ? "." : os.c_str()) == 0;
}

std::string GetTempFolder() noexcept {
  const char* env = std::getenv("TMPDIR");
  std::string folder = (env && *env) ? env : P_tmpdir;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return ToEngineText(folder);
}

std::string MakeTempFile(std::string_view folder, std::string_view prefix) noexcept {
  // The folder as a change to a name inside it sees it.
  std::string routed = WritePath(std::string(folder.empty() ? std::string_view(".") : folder) + "/x", false);
  routed.resize(routed.size() - 2);
  std::string path = Resolve(routed);
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(Cp1252ToUtf8(prefix));
  path += "XXXXXX";
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return {};
  close(fd);
  ForgetFolderOf(path);
  return ToEngineText(path);
}

// ---------------------------------------------------------------------------
// Files

bool RemoveFile(std::string_view path) noexcept {
  std::string upper;
  bool below = false;
  const bool upper_copy = UpperCopy(path, &upper, &below);
  if (below && !upper_copy) return false;  // only the lower folder holds it
  std::string os = Resolve(below ? upper : std::string(path));
  if (unlink(os.c_str()) != 0) return false;
  ForgetFolderOf(os);
  return true;
}

namespace {
// Notes why a file operation of this thread failed (LastFileError).
void NoteFailure(int error);
// The failure of a change to a player's file passed over
// (PassOverPlayersFile), which is kept as it is: nothing is written at its
// name.
constexpr int kPassedOverName = -3;
}  // namespace

bool RenamePath(std::string_view from, std::string_view to) noexcept {
  std::string upper;
  bool below = false;
  bool upper_copy = UpperCopy(from, &upper, &below);
  // A link to nothing, or a loop of links, in the upper folder is an entry
  // there as well: a rename moves the link itself.
  struct stat link{};
  if (below && !upper_copy) upper_copy = lstat(Resolve(upper).c_str(), &link) == 0;
  if (below && !upper_copy) return false;  // only the lower folder holds it
  std::string src = Resolve(below ? upper : std::string(from));
  std::string dst = Resolve(WritePath(to, false));
  if (dst == src) {
    // The target is the source itself in another spelling: take the spelling.
    std::string given = WithSlashes(to), folder, name, src_folder, src_name;
    SplitLast(given, &folder, &name);
    SplitLast(src, &src_folder, &src_name);
    dst = src_folder + name;
    if (dst == src) return true;
  }
  if (dst.empty()) {
    NoteFailure(kPassedOverName);
    return false;
  }
  if (rename(src.c_str(), dst.c_str()) != 0) {
    NoteFailure(errno);
    return false;
  }
  ForgetFolderOf(src);
  ForgetFolderOf(dst);
  return true;
}

namespace {

constexpr size_t kReadBufferSize = 64 * 1024;
// The failure of an open that found something other than a regular file.
constexpr int kNotRegularFile = -2;
constexpr size_t kSmallestReadBuffer = 4 * 1024;

// A file smaller than the read buffer gets a buffer of its length and one
// byte (its first read takes it whole and sees its end), so small files
// cost no more memory to read than they hold. A file that grows after the
// open still reads whole, a buffer at a time.
size_t ReadBufferSizeFor(const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_size < 0 || static_cast<uint64_t>(st.st_size) >= kReadBufferSize) return kReadBufferSize;
  return std::max(kSmallestReadBuffer, static_cast<size_t>(st.st_size) + 1);
}

// Bytes the disk takes before it acts as full; negative: no limit.
std::atomic<int64_t> g_bytes_until_full{-1};

// The file a save of `os_path` replaces: symbolic links followed to the end
// of their chain (a relative link target counts from the link's folder).
// Empty for a chain longer than 40 links or a link that cannot be read.
std::string FollowLinks(std::string os_path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (lstat(os_path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return os_path;
    std::string target(PATH_MAX, '\0');
    ssize_t n = readlink(os_path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return {};
    target.resize(static_cast<size_t>(n));
    if (target.front() != '/') {
      size_t slash = os_path.rfind('/');
      target.insert(0, slash == std::string::npos ? std::string() : os_path.substr(0, slash + 1));
    }
    os_path = std::move(target);
  }
  return {};
}

// Why the last failing file operation of this thread failed: an errno
// value, kNotRegularFile, or 0 when none failed since it was cleared.
thread_local int t_last_error = 0;
// The files OpenFile opened on this thread.
thread_local uint64_t t_files_opened = 0;

void NoteFailure(int error) { t_last_error = error != 0 ? error : EIO; }

// Opens a regular file and nothing else: the open itself never waits (a
// pipe without a writer, a device), and what it opened is checked on the
// descriptor, so nothing can be swapped in between. The descriptor (left
// blocking), or -1 with errno set, or kNotRegularFile for a folder, pipe,
// device or socket.
int OpenRegular(const std::string& os_path, int flags) {
  const int fd = open(os_path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st{};
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return -1;
    }
    return kNotRegularFile;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Makes a rename in the folder of `os_path` reach the disk.
void SyncFolderOf(const std::string& os_path) {
  size_t slash = os_path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : os_path.substr(0, slash + 1);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

uint64_t FilesOpenedOnThisThread() noexcept { return t_files_opened; }

File OpenFile(std::string_view path, OpenMode mode) noexcept {
  ++t_files_opened;
  File f;
  if (mode == OpenMode::Read) {
    int fd = -1;
    auto open_path = [&](const std::string& os) {
      fd = OpenRegular(os, O_RDONLY);
      // Something is there: no other spelling of the name is tried.
      if (fd == kNotRegularFile) errno = EINVAL;
      return fd >= 0;
    };
    const std::string read_path = ReadPath(path);
    if (!OnResolvedPath(read_path, open_path)) {
      NoteFailure(fd == kNotRegularFile ? kNotRegularFile : errno);
      return f;
    }
    struct stat st{};
    if (fstat(fd, &st) != 0) {
      NoteFailure(errno);
      close(fd);
      return f;
    }
    f.fd_ = fd;
    f.seekable_ = true;
    f.opened_write_time_ = FromTimespec(st.st_mtim);
    f.from_players_folder_ = read_path != path;
    f.read_capacity_ = ReadBufferSizeFor(st);
    return f;
  }
  std::string os = Resolve(WritePath(path, mode == OpenMode::Update || mode == OpenMode::Append));
  if (os.empty()) {
    NoteFailure(kPassedOverName);
    return f;
  }
  if (mode == OpenMode::Replace) {
    std::string target = FollowLinks(os);
    if (target.empty()) {
      NoteFailure(ELOOP);
      return f;
    }
    struct stat st{};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {  // folders, devices, pipes and sockets stay as they are
      NoteFailure(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile);
      return f;
    }
    return fs_internal::OpenSaveTemporary(target, exists ? static_cast<int>(st.st_mode & 07777) : -1, {});
  }
  int flags = O_RDWR;
  const char* how = "r+b";
  switch (mode) {
    case OpenMode::Update: break;
    case OpenMode::Create: flags |= O_CREAT; how = "w+b"; break;
    case OpenMode::Append: flags |= O_CREAT | O_APPEND; how = "a+b"; break;
    case OpenMode::Read:
    case OpenMode::Replace: break;
  }
  const bool may_create = (flags & O_CREAT) != 0;
  const bool existed = may_create && access(os.c_str(), F_OK) == 0;
  const int fd = OpenRegular(os, flags);
  if (fd < 0) {
    NoteFailure(fd == kNotRegularFile ? kNotRegularFile : errno);
    return f;
  }
  // Emptied only once the open shows a regular file: a device or a pipe
  // is left as it is.
  if ((mode == OpenMode::Create && ftruncate(fd, 0) != 0) || !(f.file_ = fdopen(fd, how))) {
    NoteFailure(errno);
    close(fd);
    return f;
  }
  detail::NoteDiskChange();  // a create or an emptied file
  if (may_create && !existed) ForgetFolderOf(os);
  return f;
}

File fs_internal::OpenSaveTemporary(const std::string& target, int mode, const std::string& cut_short) noexcept {
  File f;
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // Long names fall back to a short one that still fits the folder's name limit.
    const std::string stem = name.size() <= 200 ? "." + name : std::string(".save");
    temp = folder + stem + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      NoteFailure(errno);
      return f;
    }
  }
  if (fd < 0) {
    NoteFailure(EEXIST);
    return f;
  }
  if ((mode >= 0 && fchmod(fd, static_cast<mode_t>(mode)) != 0) || !(f.file_ = fdopen(fd, "w+b"))) {
    NoteFailure(errno);
    close(fd);
    unlink(temp.c_str());
    return f;
  }
  ForgetFolderOf(temp);
  detail::NoteSaveBegins(target, cut_short);
  f.replace_target_ = target;
  f.replace_temp_ = std::move(temp);
  f.replace_said_ = cut_short;
  return f;
}

bool ReplaceFileContents(std::string_view path, const void* data, size_t size) noexcept {
  File file = OpenFile(path, OpenMode::Replace);
  if (!file.IsOpen()) return false;
  if (size != 0 && file.Write(data, size) != size) {
    file.Discard();
    return false;
  }
  return file.Close();
}


std::string LastFileError() noexcept {
  if (t_last_error == 0) return {};
  if (t_last_error == kNotRegularFile) return "Not a regular file";
  if (t_last_error == kPassedOverName) return "The file there did not read and is kept as it is";
  return std::strerror(t_last_error);
}

void ClearLastFileError() noexcept { t_last_error = 0; }

void SimulateDiskFullAfter(int64_t bytes) noexcept { g_bytes_until_full.store(bytes < 0 ? -1 : bytes); }

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      seekable_(other.seekable_),
      read_buffer_(std::move(other.read_buffer_)),
      buffer_start_(std::exchange(other.buffer_start_, 0)),
      buffer_end_(std::exchange(other.buffer_end_, 0)),
      buffer_pos_(std::exchange(other.buffer_pos_, 0)),
      read_capacity_(other.read_capacity_),
      opened_write_time_(std::exchange(other.opened_write_time_, 0)),
      from_players_folder_(std::exchange(other.from_players_folder_, false)),
      file_(std::exchange(other.file_, nullptr)),
      last_(other.last_),
      write_failed_(other.write_failed_),
      replace_target_(std::move(other.replace_target_)),
      replace_temp_(std::move(other.replace_temp_)),
      replace_said_(std::move(other.replace_said_)) {
  other.replace_target_.clear();
  other.replace_temp_.clear();
  other.replace_said_.clear();
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    seekable_ = other.seekable_;
    read_buffer_ = std::move(other.read_buffer_);
    buffer_start_ = std::exchange(other.buffer_start_, 0);
    buffer_end_ = std::exchange(other.buffer_end_, 0);
    buffer_pos_ = std::exchange(other.buffer_pos_, 0);
    read_capacity_ = other.read_capacity_;
    opened_write_time_ = std::exchange(other.opened_write_time_, 0);
    from_players_folder_ = std::exchange(other.from_players_folder_, false);
    file_ = std::exchange(other.file_, nullptr);
    last_ = other.last_;
    write_failed_ = other.write_failed_;
    replace_target_ = std::move(other.replace_target_);
    replace_temp_ = std::move(other.replace_temp_);
    replace_said_ = std::move(other.replace_said_);
    other.replace_target_.clear();
    other.replace_temp_.clear();
    other.replace_said_.clear();
  }
  return *this;
}

bool File::PrepareFor(LastOp op) noexcept {
  if (!file_) return false;
  // The C library needs a positioning call between a read and a write.
  if (last_ != LastOp::None && last_ != op && std::fseek(file_, 0, SEEK_CUR) != 0) return false;
  last_ = op;
  return true;
}

namespace {

// One read at `offset` (a plain read where the file cannot seek); the count
// moved, 0 at the end or on failure.
size_t ReadFd(int fd, bool seekable, void* data, size_t count, int64_t offset) {
  for (;;) {
    const ssize_t got = seekable ? pread(fd, data, count, static_cast<off_t>(offset)) : read(fd, data, count);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return 0;
  }
}

}  // namespace

size_t File::ReadOnlyRead(void* data, size_t count) noexcept {
  auto* out = static_cast<unsigned char*>(data);
  size_t done = 0;
  for (;;) {
    const size_t buffered = std::min(buffer_end_ - buffer_pos_, count - done);
    if (buffered != 0) {
      std::memcpy(out + done, read_buffer_.get() + buffer_pos_, buffered);
      buffer_pos_ += buffered;
      done += buffered;
    }
    if (done == count) return done;
    // The buffer is used up: large reads go straight to the caller.
    const int64_t position = buffer_start_ + static_cast<int64_t>(buffer_pos_);
    const size_t wanted = count - done;
    if (!read_buffer_ && wanted < read_capacity_)
      read_buffer_.reset(new (std::nothrow) unsigned char[read_capacity_]);
    if (wanted >= read_capacity_ || !read_buffer_) {
      const size_t got = ReadFd(fd_, seekable_, out + done, wanted, position);
      buffer_start_ = position + static_cast<int64_t>(got);
      buffer_end_ = buffer_pos_ = 0;
      done += got;
      if (got == 0 || done == count) return done;
      continue;
    }
    const size_t got = ReadFd(fd_, seekable_, read_buffer_.get(), read_capacity_, position);
    buffer_start_ = position;
    buffer_end_ = got;
    buffer_pos_ = 0;
    if (got == 0) return done;
  }
}

size_t File::Read(void* data, size_t count) noexcept {
  if (fd_ >= 0) return count == 0 ? 0 : ReadOnlyRead(data, count);
  if (count == 0 || !PrepareFor(LastOp::Read)) return 0;
  return std::fread(data, 1, count, file_);
}

size_t File::ReadAt(int64_t offset, void* data, size_t count) noexcept {
  if (count == 0 || offset < 0) return 0;
  if (fd_ < 0) {
    const int64_t position = Tell();
    if (position < 0 || !Seek(offset)) return 0;
    const size_t got = Read(data, count);
    Seek(position);
    return got;
  }
  if (offset >= buffer_start_ && offset + static_cast<int64_t>(count) <= buffer_start_ + static_cast<int64_t>(buffer_end_)) {
    std::memcpy(data, read_buffer_.get() + (offset - buffer_start_), count);
    return count;
  }
  if (!seekable_) return 0;
  auto* out = static_cast<unsigned char*>(data);
  size_t done = 0;
  while (done < count) {
    const size_t got = ReadFd(fd_, true, out + done, count - done, offset + static_cast<int64_t>(done));
    if (got == 0) break;
    done += got;
  }
  return done;
}

size_t File::Write(const void* data, size_t count) noexcept {
  if (fd_ >= 0) {
    if (count != 0) write_failed_ = true;  // opened for reading only
    return 0;
  }
  if (count == 0 || !PrepareFor(LastOp::Write)) return 0;
  size_t allowed = count;
  const int64_t left = g_bytes_until_full.load(std::memory_order_relaxed);
  if (left >= 0) {
    allowed = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(count)));
    g_bytes_until_full.store(left - static_cast<int64_t>(allowed), std::memory_order_relaxed);
  }
  errno = 0;
  size_t done = 0;
  // A write may wait long on a disk that writes back (a slow card, a load).
  const auto write_piece = [this](const void* bytes, size_t size) {
    const detail::SaveInSystemCall writing;
    return std::fwrite(bytes, 1, size, file_);
  };
  if (replace_temp_.empty() || !Ops().pace_save_write) {
    done = allowed == 0 ? 0 : write_piece(data, allowed);
  } else {
    // A save the back-end paces goes in the pieces it answers, each a
    // change of its own.
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (done < allowed) {
      const size_t piece = std::clamp<size_t>(Ops().pace_save_write(allowed, allowed - done), 1, allowed - done);
      const size_t moved = write_piece(bytes + done, piece);
      done += moved;
      if (moved < piece) break;
      if (done < allowed) detail::NoteDiskChange();
    }
  }
  detail::NoteDiskChange();
  if (done < count) {
    write_failed_ = true;
    NoteFailure(done < allowed ? errno : ENOSPC);
  }
  return done;
}

bool File::Seek(int64_t offset, SeekFrom from) noexcept {
  if (fd_ >= 0) {
    if (!seekable_) return false;
    int64_t target = offset;
    if (from == SeekFrom::Current) target += Tell();
    if (from == SeekFrom::End) {
      struct stat st{};
      if (fstat(fd_, &st) != 0) return false;
      target += static_cast<int64_t>(st.st_size);
    }
    if (target < 0) return false;
    if (target >= buffer_start_ && target <= buffer_start_ + static_cast<int64_t>(buffer_end_)) {
      buffer_pos_ = static_cast<size_t>(target - buffer_start_);
    } else {
      buffer_start_ = target;
      buffer_end_ = buffer_pos_ = 0;
    }
    return true;
  }
  if (!file_) return false;
  int whence = from == SeekFrom::Begin ? SEEK_SET : (from == SeekFrom::Current ? SEEK_CUR : SEEK_END);
  if (fseeko(file_, static_cast<off_t>(offset), whence) != 0) return false;
  last_ = LastOp::None;
  return true;
}

int64_t File::Tell() noexcept {
  if (fd_ >= 0) return buffer_start_ + static_cast<int64_t>(buffer_pos_);
  if (!file_) return -1;
  return static_cast<int64_t>(ftello(file_));
}

int64_t File::Size() noexcept {
  if (fd_ >= 0) {
    struct stat st{};
    return fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  }
  if (!file_) return 0;
  if (last_ == LastOp::Write) std::fflush(file_);
  struct stat st{};
  if (fstat(fileno(file_), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size);
}

bool File::Truncate(int64_t size) noexcept {
  if (fd_ >= 0) return false;  // opened for reading only
  if (!file_ || size < 0) return false;
  if (last_ == LastOp::Write && std::fflush(file_) != 0) return false;
  // Drop read-ahead so that later reads see the new length.
  int64_t pos = Tell();
  const bool truncated = pos >= 0 && ftruncate(fileno(file_), static_cast<off_t>(size)) == 0;
  detail::NoteDiskChange();
  return truncated && Seek(pos);
}

bool File::Flush() noexcept {
  if (fd_ >= 0) return true;
  if (!file_) return false;
  if (last_ != LastOp::Write) return true;
  errno = 0;
  const detail::SaveInSystemCall writing;
  const bool ok = std::fflush(file_) == 0;
  if (!ok) NoteFailure(errno);
  detail::NoteDiskChange();
  return ok;
}

bool File::CloseStream() noexcept {
  bool ok = std::fclose(file_) == 0;  // writes what was buffered
  detail::NoteDiskChange();
  file_ = nullptr;
  last_ = LastOp::None;
  write_failed_ = false;
  return ok;
}

bool File::Close() noexcept {
  if (fd_ >= 0) {
    const bool ok = close(fd_) == 0;
    fd_ = -1;
    opened_write_time_ = 0;
    read_buffer_.reset();
    buffer_start_ = 0;
    buffer_end_ = buffer_pos_ = 0;
    write_failed_ = false;
    return ok;
  }
  if (!file_) return true;
  if (replace_temp_.empty()) {
    errno = 0;
    const bool ok = CloseStream();
    if (!ok) NoteFailure(errno);
    return ok;
  }
  return FinishSave(nullptr);
}

bool File::CloseNamedBy(const std::function<bool(const std::string& written)>& name_it) noexcept {
  if (fd_ >= 0 || !file_ || replace_temp_.empty()) {
    Discard();
    return false;
  }
  return FinishSave(&name_it);
}

bool File::FinishSave(const std::function<bool(const std::string& written)>* name_it) noexcept {
  // The bytes reach the disk before the new file takes the target's name.
  // A write that failed has said why already. The sync may take long on a
  // slow disk, the rename and the folder's sync too.
  errno = 0;
  const detail::SaveInSystemCall syncing;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && !write_failed_ && fsync(fileno(file_)) == 0;
  if (!ok && !write_failed_) NoteFailure(errno);
  struct stat saved {};
  const bool stated = ok && fstat(fileno(file_), &saved) == 0;
  const bool closed = CloseStream();
  if (ok && !closed) NoteFailure(errno);
  ok = ok && closed;
  if (ok && name_it) {
    ok = (*name_it)(replace_temp_);
  } else if (ok && rename(replace_temp_.c_str(), replace_target_.c_str()) != 0) {
    NoteFailure(errno);
    ok = false;
  }
  if (ok) {
    SyncFolderOf(replace_target_);
    if (stated) NoteOwnSaveLanded(replace_target_, saved);
  } else {
    unlink(replace_temp_.c_str());
  }
  ForgetFolderOf(replace_temp_);
  ForgetFolderOf(replace_target_);
  detail::NoteSaveEnds(replace_target_, replace_said_);
  replace_temp_.clear();
  replace_target_.clear();
  replace_said_.clear();
  return ok;
}

void File::Discard() noexcept {
  if (fd_ >= 0) {
    Close();
    return;
  }
  if (!file_) return;
  if (replace_temp_.empty()) {
    CloseStream();
    return;
  }
  CloseStream();
  unlink(replace_temp_.c_str());
  ForgetFolderOf(replace_temp_);
  detail::NoteSaveEnds(replace_target_, replace_said_);
  replace_temp_.clear();
  replace_target_.clear();
  replace_said_.clear();
}


}  // namespace platform
