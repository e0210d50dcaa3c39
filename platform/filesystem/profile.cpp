#include "platform/filesystem/profile.h"
#include "platform/filesystem/change_stamp.h"
#include "platform/text.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/filesystem/fs.h"
#include "platform/filesystem/fs_internal.h"
#include "platform/filesystem/outside_files.h"
#include "platform/filesystem/own_files.h"

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// Parsing

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

struct Line {
  enum Kind { kOther, kSection, kKey };
  std::string text;  // without its line end
  std::string end;   // "\r\n", "\n", "\r" or "" (last line without one)
  Kind kind = kOther;
  std::string folded_name;  // section or key name, trimmed and folded
  std::string value;        // key lines: trimmed value as it stands
  bool mark = false;        // the UTF-8 byte-order mark at the file's start, kept as a line of its own
};

void Classify(Line* line) {
  std::string_view t = Trim(line->text);
  line->kind = Line::kOther;
  line->folded_name.clear();
  line->value.clear();
  if (t.empty() || t.front() == ';') return;
  if (t.front() == '[') {
    size_t close = t.rfind(']');
    if (close != std::string_view::npos && close > 0) {
      line->kind = Line::kSection;
      line->folded_name = Fold(Trim(t.substr(1, close - 1)));
      return;
    }
  }
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return;
  std::string_view key = Trim(t.substr(0, eq));
  if (key.empty()) return;
  line->kind = Line::kKey;
  line->folded_name = Fold(key);
  line->value = std::string(Trim(t.substr(eq + 1)));
}

// The UTF-8 byte-order mark some text editors write at a file's start.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::vector<Line> Parse(std::string_view bytes) {
  std::vector<Line> lines;
  size_t pos = 0;
  // The mark is stepped over so that the first line reads as without it,
  // and kept so that a write leaves it where it was.
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    Line mark;
    mark.text = std::string(kByteOrderMark);
    mark.mark = true;
    lines.push_back(std::move(mark));
    pos = kByteOrderMark.size();
  }
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    Line line;
    if (end == std::string_view::npos) {
      line.text = std::string(bytes.substr(pos));
      pos = bytes.size();
    } else {
      line.text = std::string(bytes.substr(pos, end - pos));
      size_t len = (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
      line.end = std::string(bytes.substr(end, len));
      pos = end + len;
    }
    Classify(&line);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string Serialize(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) {
    out += l.text;
    out += l.end;
  }
  return out;
}

// Index of the first header of the section, or -1.
long FindSection(const std::vector<Line>& lines, const std::string& folded) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == Line::kSection && lines[i].folded_name == folded) return static_cast<long>(i);
  return -1;
}

// Finds the key inside the section that starts at header index `header`.
// Returns its line index or -1; `last_key` gets the section's last key line
// (the header itself when it has none).
long FindKey(const std::vector<Line>& lines, long header, const std::string& folded, long* last_key) {
  long found = -1;
  *last_key = header;
  for (size_t i = static_cast<size_t>(header) + 1; i < lines.size(); ++i) {
    if (lines[i].kind == Line::kSection) break;
    if (lines[i].kind != Line::kKey) continue;
    *last_key = static_cast<long>(i);
    if (found < 0 && lines[i].folded_name == folded) found = static_cast<long>(i);
  }
  return found;
}

std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// ---------------------------------------------------------------------------
// Names

std::mutex& TitleMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::string& TitleStorage() {
  static std::string* title = new std::string("Caskwel Tessaline");
  return *title;
}

std::string Title() {
  std::lock_guard<std::mutex> lock(TitleMutex());
  return TitleStorage();
}

// $XDG_<which>_HOME when it is absolute, else ~/ + `fallback`; without a
// trailing "/". As engine text, like every path handed to the file
// functions.
std::string XdgHome(const char* variable, const char* fallback) {
  const char* xdg = std::getenv(variable);
  if (xdg && xdg[0] == '/') return Utf8ToCp1252(xdg);
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else {
    struct passwd pw{};
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
      home = result->pw_dir;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return Utf8ToCp1252(home) + "/" + fallback;
}

std::string ConfigHome() { return XdgHome("XDG_CONFIG_HOME", ".config"); }

bool IsBareName(std::string_view file) { return file.find_first_of("/\\") == std::string_view::npos; }

std::string UserFolder() { return ConfigHome() + "/" + Title(); }

// Creates the per-user folder and its missing parents.
bool MakeUserFolder() {
  std::string folder = UserFolder();
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos < folder.size() && folder[pos] != '/') continue;
    std::string level = folder.substr(0, pos);
    if (!IsFolder(level) && !MakeFolder(level) && !IsFolder(level)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Cache

using detail::RealtimeNowNs;
using detail::TakenWellAfterChange;

int64_t Ns(const struct timespec& ts) { return detail::TimespecNs(ts); }

struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  int64_t size = 0;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const struct stat& st) {
  return Stamp{st.st_dev, st.st_ino, static_cast<int64_t>(st.st_size), Ns(st.st_mtim), Ns(st.st_ctim)};
}

struct Parsed {
  Stamp stamp;
  int64_t read_ns = 0;
  mode_t mode = 0;
  std::string bytes;  // the file as read, to tell an unchanged file from a changed one
  std::shared_ptr<const std::vector<Line>> lines;  // shared by reads of the same bytes
};

struct ProfileCache {
  std::mutex mutex;  // held around every read and write of a profile file
  std::map<std::string, std::shared_ptr<const Parsed>> files;
  // Files refused (past the limit, no plain file, not read), as they were
  // when refused, and why: each is told once, and not looked into again
  // while it stays the same.
  struct Refusal {
    Stamp stamp;
    std::string why;
  };
  std::map<std::string, Refusal> refused;
};

ProfileCache& Cache() {
  static ProfileCache* cache = new ProfileCache;  // never destroyed: usable from exit handlers
  return *cache;
}

// The bytes of an open descriptor, for the one bounded read.
class DescriptorSource final : public ByteSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  int64_t Read(void* data, size_t count) noexcept override {
    for (;;) {
      const ssize_t n = read(fd_, data, count);
      if (n >= 0) return n;
      if (errno != EINTR) {
        error_ = errno;
        return -1;
      }
    }
  }
  std::string ReadError() const noexcept override { return error_ != 0 ? std::strerror(error_) : std::string(); }

 private:
  int fd_;
  int error_ = 0;
};

// Says on the error output why a settings file that is there is not read,
// once while it stays as it was (`stamp`).
void TellNotRead(ProfileCache& cache, const std::string& path, const Stamp& stamp, const std::string& why) {
  auto [at, added] = cache.refused.try_emplace(path, ProfileCache::Refusal{stamp, why});
  if (!added && at->second.stamp == stamp) return;
  at->second = ProfileCache::Refusal{stamp, why};
  std::fprintf(stderr, "%s: the settings are not read: %s; the game uses its defaults\n",
               path.c_str(), why.c_str());
}

// Profile paths are engine text (Windows-1252); the disk's names are UTF-8.
std::string OsPath(const std::string& path) { return Cp1252ToUtf8(path); }

// The parsed file at a resolved path (cache mutex held); null when it is
// missing or unreadable.
std::shared_ptr<const Parsed> Load(ProfileCache& cache, const std::string& path) {
  const std::string os_path = OsPath(path);
  struct stat st{};
  const bool found = stat(os_path.c_str(), &st) == 0;
  if (!found || !S_ISREG(st.st_mode)) {
    cache.files.erase(path);
    // Something that is there but is no file is said, not taken for a
    // missing file.
    struct stat link{};
    if (lstat(os_path.c_str(), &link) == 0) {
      const PathKind kind = !found                ? PathKind::kLinkToNothing
                            : S_ISDIR(st.st_mode) ? PathKind::kFolder
                                                  : PathKind::kOther;
      TellNotRead(cache, path, StampOf(found ? st : link), NotAFileReason(kind));
    }
    return nullptr;
  }
  if (auto refused = cache.refused.find(path);
      refused != cache.refused.end() && refused->second.stamp == StampOf(st)) {
    cache.files.erase(path);
    return nullptr;
  }
  std::shared_ptr<const Parsed> cached;
  auto it = cache.files.find(path);
  if (it != cache.files.end()) {
    const Parsed& p = *it->second;
    if (p.stamp == StampOf(st) && TakenWellAfterChange(p.read_ns, p.stamp.mtime_ns, p.stamp.ctime_ns))
      return it->second;
    cached = it->second;
    cache.files.erase(it);
  }
  // What was checked above may have been swapped for a pipe since: the
  // open does not wait, and the open file is checked again.
  int fd = open(os_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    TellNotRead(cache, path, StampOf(st), UnreadableReason(std::strerror(errno)));
    return nullptr;
  }
  auto parsed = std::make_shared<Parsed>();
  const bool stated = fstat(fd, &st) == 0;
  const std::string stat_error = stated ? std::string() : std::strerror(errno);
  // Read by the rule of every outside file: a file past the settings' limit
  // is refused unread, one that holds more than its size says (a link to
  // /proc/self/pagemap says it is empty) at the first byte past it.
  DescriptorSource source(fd);
  ReadBytes bytes;
  std::string why = stated ? std::string() : UnreadableReason(stat_error);
  const bool ok = stated && S_ISREG(st.st_mode) &&
                  (parsed->read_ns = RealtimeNowNs(),
                   ReadWithinLimit(source, static_cast<int64_t>(st.st_size),
                                   OutsideFileSizeLimit(OutsideFileKind::kSettings), &bytes, &why));
  close(fd);
  // What is refused or fails is said, not taken for a missing file.
  if (!ok && !why.empty()) TellNotRead(cache, path, StampOf(st), why);
  if (!ok) return nullptr;
  cache.refused.erase(path);
  NoteOwnEntryRead(path);
  parsed->bytes.assign(reinterpret_cast<const char*>(bytes.data.get()), bytes.size);
  parsed->stamp = StampOf(st);
  parsed->mode = st.st_mode & 07777;
  // A file read again (changed, or too lately changed to trust its stamp)
  // that holds the same bytes parses the same: the lines are taken over.
  if (cached && cached->bytes == parsed->bytes)
    parsed->lines = cached->lines;
  else
    parsed->lines = std::make_shared<const std::vector<Line>>(Parse(parsed->bytes));
  cache.files[path] = parsed;
  return parsed;
}

bool ValidName(std::string_view s) { return s.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

// ---------------------------------------------------------------------------

void SetProfileFolderTitle(std::string_view title) noexcept {
  std::lock_guard<std::mutex> lock(TitleMutex());
  TitleStorage() = std::string(title);
}

std::string UserDataFolder(std::string_view title) noexcept {
  return XdgHome("XDG_DATA_HOME", ".local/share") + "/" + std::string(title);
}

std::string ProfileFilePath(std::string_view file) noexcept {
  if (IsBareName(file)) return ResolvePath(UserFolder() + "/" + std::string(file));
  // A link to nothing or a loop of links at the name in the player's folder
  // laid over the game's is the player's file there (lookups pass over it
  // to the installed file): it is the profile, said as not read and moved
  // aside before a write, never replaced by one without a word.
  const std::string given = fs_internal::WithSlashes(file);
  if (fs_internal::UpperIsLinkToNothing(given)) {
    std::shared_ptr<const fs_internal::Overlay> overlay = fs_internal::CurrentOverlay();
    std::string rest;
    if (overlay && fs_internal::BelowLower(*overlay, given, &rest))
      return fs_internal::ToEngineText(fs_internal::Resolve(fs_internal::Join(overlay->upper, rest)));
  }
  return ResolvePath(file);
}

std::string GetProfileString(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view default_value, size_t buffer_size) noexcept {
  std::string result(default_value);
  std::string path = ProfileFilePath(file);
  {
    ProfileCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    std::shared_ptr<const Parsed> parsed = Load(cache, path);
    if (parsed) {
      const std::vector<Line>& lines = *parsed->lines;
      long header = FindSection(lines, Fold(Trim(section)));
      long last_key = 0;
      long at = header < 0 ? -1 : FindKey(lines, header, Fold(Trim(key)), &last_key);
      if (at >= 0) result = Unquote(lines[static_cast<size_t>(at)].value);
    }
  }
  if (buffer_size > 0 && result.size() > buffer_size - 1) result.resize(buffer_size - 1);
  return result;
}

int GetProfileInt(std::string_view file, std::string_view section, std::string_view key,
                  int default_value) noexcept {
  std::string text = GetProfileString(file, section, key, "");
  if (text.empty()) return default_value;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

std::string ProfileNotReadReason(std::string_view file) noexcept {
  const std::string path = ProfileFilePath(file);
  ProfileCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // A link to nothing, or a loop of links, is there as well.
  struct stat link{};
  if (Load(cache, path) || lstat(OsPath(path).c_str(), &link) != 0) return std::string();
  auto refused = cache.refused.find(path);
  return refused == cache.refused.end() ? std::string() : refused->second.why;
}

std::string ProfileTextProblem(const std::string& path) noexcept {
  const int fd = open(OsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return UnreadableReason(std::strerror(errno));
  struct stat st {};
  std::string why;
  ReadBytes bytes;
  DescriptorSource source(fd);
  const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                  ReadWithinLimit(source, static_cast<int64_t>(st.st_size),
                                  OutsideFileSizeLimit(OutsideFileKind::kSettings), &bytes, &why);
  close(fd);
  if (!ok) return why.empty() ? DoesNotReadReason() : why;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data.get()), bytes.size);
  if (text.find('\0') != std::string_view::npos) return "it holds bytes that are no text";
  const std::vector<Line> lines = Parse(text);
  size_t number = 0;
  for (const Line& line : lines) {
    if (line.mark) continue;
    ++number;
    const std::string_view t = Trim(line.text);
    if (line.kind == Line::kOther && !t.empty() && t.front() != ';')
      return "its line " + std::to_string(number) + " is no setting";
  }
  return std::string();
}

bool IsProfileEntryAccepted(std::string_view section, std::string_view key, std::string_view value) noexcept {
  std::string_view sec = Trim(section), k = Trim(key);
  if (sec.empty() || k.empty() || !ValidName(sec) || !ValidName(k) || !ValidName(value)) return false;
  return k.find('=') == std::string_view::npos && k.front() != ';' && k.front() != '[';
}

bool WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view value) noexcept {
  if (!IsProfileEntryAccepted(section, key, value)) return false;
  std::string_view sec = Trim(section), k = Trim(key);

  bool bare = IsBareName(file);
  if (bare && !MakeUserFolder()) return false;
  std::string path = ProfileFilePath(file);

  ProfileCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  std::shared_ptr<const Parsed> parsed = Load(cache, path);
  if (!parsed && PathExists(path)) return false;  // there but unreadable
  if (parsed && (parsed->mode & S_IWUSR) == 0) return false;  // read-only
  std::vector<Line> lines = parsed ? *parsed->lines : std::vector<Line>{};

  Line entry;
  entry.text = std::string(k) + "=" + std::string(value);
  entry.end = "\r\n";
  Classify(&entry);

  long header = FindSection(lines, Fold(sec));
  long last_key = 0;
  long at = header < 0 ? -1 : FindKey(lines, header, Fold(k), &last_key);
  if (at >= 0) {
    // Keep the key's spelling from the file.
    Line& old = lines[static_cast<size_t>(at)];
    std::string_view t = Trim(old.text);
    entry.text = std::string(Trim(t.substr(0, t.find('=')))) + "=" + std::string(value);
    Classify(&entry);
    old = std::move(entry);
  } else {
    if (header < 0) {
      if (!lines.empty() && lines.back().end.empty() && !lines.back().mark) lines.back().end = "\r\n";
      Line head;
      head.text = "[" + std::string(sec) + "]";
      head.end = "\r\n";
      Classify(&head);
      lines.push_back(std::move(head));
      last_key = static_cast<long>(lines.size()) - 1;
    }
    Line& before = lines[static_cast<size_t>(last_key)];
    if (before.end.empty() && !before.mark) before.end = "\r\n";
    lines.insert(lines.begin() + last_key + 1, std::move(entry));
  }

  std::string bytes = Serialize(lines);
  if (parsed && bytes == parsed->bytes) return true;
  if (!ReplaceFileContents(path, bytes.data(), bytes.size())) return false;
  cache.files.erase(path);
  Load(cache, path);  // the new text becomes the cached parse
  return true;
}

}  // namespace platform
