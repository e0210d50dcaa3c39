#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/files/disk.h"
#include "foundation/files/streams/file_stream.h"
#include "platform/filesystem/fs.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/support/fatal_capture.h"

namespace fuzzsupport {

namespace fs = std::filesystem;

SeedWriter::SeedWriter(std::string folder) : m_Folder(std::move(folder)) {
  std::error_code ec;
  fs::remove_all(m_Folder, ec);
  fs::create_directories(m_Folder);
}

void SeedWriter::Add(const std::string& name, const std::string& bytes) { Add(name, bytes.data(), bytes.size()); }

void SeedWriter::Add(const std::string& name, const void* data, size_t size) {
  std::ofstream out(fs::path(m_Folder) / name, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  ++m_Count;
}

namespace {
int g_FailureFd = 2;
}  // namespace

void KeepFailureChannel() {
  const int fd = dup(2);
  if (fd >= 0) g_FailureFd = fd;
}

void Fail(const std::string& message) {
  const std::string line = "fuzz check failed: " + message + "\n";
  if (write(g_FailureFd, line.data(), line.size()) < 0) std::perror("fuzz check failed");
  std::abort();
}

namespace {

constexpr const char kScratchPrefix[] = "caskwel-fuzz-";

// A target that crashes, times out or is killed never runs the scratch
// folder's destructor, and a fuzzing campaign ends that way often: each
// folder names its process, and the next target to start removes those of
// processes that are gone. In /dev/shm they would otherwise hold the
// machine's memory until it restarts.
void RemoveScratchOfEndedProcesses(const fs::path& base) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kScratchPrefix, 0) != 0) continue;
    const char* digits = name.c_str() + sizeof kScratchPrefix - 1;
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || pid <= 0) continue;  // not a name of ours
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    fs::remove_all(entry.path(), removeError);
  }
}

// The scratch folder, in memory when the machine has /dev/shm: settings and
// archive rewrites flush every write to the disk, which would otherwise
// take most of the time of an input.
class Scratch {
 public:
  Scratch() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    RemoveScratchOfEndedProcesses(base);
    std::string pattern = (base / (kScratchPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("scratch folder");
      std::abort();
    }
    m_Path = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(m_Path, ec);
  }
  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
};

}  // namespace

const std::string& ScratchFolder() {
  static Scratch s_Scratch;
  return s_Scratch.Path();
}

std::string WriteScratchFile(const std::string& relative, const void* data, size_t size) {
  const std::string path = ScratchFolder() + "/" + relative;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string SourceFile(const std::string& relative) { return std::string(CASKWEL_SOURCE_DIR) + "/" + relative; }

PlayersFolder::PlayersFolder()
    : m_Game(ScratchFolder() + "/laid-over/game"), m_Player(ScratchFolder() + "/laid-over/player") {
  std::error_code ec;
  fs::remove_all(ScratchFolder() + "/laid-over", ec);
  fs::create_directories(m_Game);
  fs::create_directories(m_Player);
  platform::SetWriteOverlay(m_Game, m_Player);
}

PlayersFolder::~PlayersFolder() { platform::ClearWriteOverlay(); }

namespace {

std::string WriteBelow(const std::string& folder, const std::string& relative, const void* data, size_t size) {
  const fs::path path = fs::path(folder) / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path.string();
}

}  // namespace

std::string PlayersFolder::Installed(const std::string& relative, const void* data, size_t size) const {
  return WriteBelow(m_Game, relative, data, size);
}

std::string PlayersFolder::Players(const std::string& relative, const void* data, size_t size) const {
  WriteBelow(m_Player, relative, data, size);
  return (fs::path(m_Game) / relative).string();
}

InGameFolder::InGameFolder(const PlayersFolder& folder)
    : m_Current(platform::GetCurrentFolder()), m_Base(GetBaseFolder()) {
  platform::SetCurrentFolder(folder.Game());
  SetBaseFolder(folder.Game().c_str());
}

InGameFolder::~InGameFolder() {
  SetBaseFolder(m_Base.c_str());
  platform::SetCurrentFolder(m_Current);
}

void ReadAsPlayersFile(const std::function<void()>& read) {
  // The driver's interceptor stays for the rest of the input.
  struct Restore {
    ~Restore() { platform::SetExitInterceptor(&testsupport::ThrowOnExit); }
  } restore;
  const testsupport::FatalExitGuard guard;
  try {
    read();
  } catch (const testsupport::ExitCalled&) {
    const std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
    Fail("a file of the player's folder ended the game through the fatal report" +
         (boxes.empty() ? std::string() : ": " + boxes.back().caption + ": " + boxes.back().text));
  }
}

std::unique_ptr<CMemoryStream> MemoryStreamOf(const void* data, size_t size) {
  auto* bytes = new uint8_t[size == 0 ? 1 : size];
  if (size != 0) std::memcpy(bytes, data, size);
  return std::make_unique<CMemoryStream>(bytes, static_cast<uint32_t>(size), true);
}

}  // namespace fuzzsupport

// Targets of a player's files define their own, strong answer.
__attribute__((weak)) bool FuzzFatalReportIsAFinding() { return false; }
