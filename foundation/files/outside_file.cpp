#include "foundation/files/outside_file.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <utility>

#include "foundation/files/disk.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/foundation_context.h"
#include "foundation/system/system.h"
#include "platform/filesystem/fs.h"

namespace {

// What stands where an open of the name looks on the disk: the disk path
// (base-joined unless FILE_DISK_ONLY), else the name as given, as the
// search order tries them.
platform::PathKind KindAt(const char* name, uint32_t flags, CString* path) {
  *path = GetDiskPath(name, flags);
  platform::PathKind kind = platform::GetPathKind(path->GetText());
  if (kind == platform::PathKind::kNothing && (flags & FILE_DISK_ONLY) == 0) {
    *path = CString(name);
    kind = platform::GetPathKind(name);
  }
  return kind;
}

// Why nothing regular and readable stands where the name is looked for;
// empty when nothing stands there at all.
CString WhyNotReadable(const char* name, uint32_t flags, const std::string& systemReason) {
  CString path;
  const platform::PathKind kind = KindAt(name, flags, &path);
  if (kind == platform::PathKind::kNothing) return CString();
  if (kind != platform::PathKind::kRegularFile) return CString(platform::NotAFileReason(kind).c_str());
  return CString(platform::UnreadableReason(systemReason).c_str());
}

// The innermost load giving way to the installed files on this thread.
PlayersFilesLoad* CurrentLoad() {
  // Loads run on the main thread; the music thread's reads are no part of
  // them.
  auto& loads = CFoundationContext::Current().m_Files.loads;
  if (loads.empty() || loads.back()->thread != std::this_thread::get_id()) return nullptr;
  return loads.back();
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Letter case ignored: a reader's name and the disk path its open found
// may spell the file apart.
bool ContainsPath(const std::vector<std::string>& list, const std::string& path) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& item) {
    return CString(item.c_str()).CompareNoCaseText(path.c_str()) == 0;
  });
}

// A run that gives way: the caches it read or wrote in the player's folder
// go (the installed ones, if any, show again). True when one went.
bool RemoveCachesOfRun(PlayersFilesLoad& load) {
  bool removed = false;
  for (const std::string& cache : load.caches) removed = platform::RemoveFile(cache) || removed;
  load.caches.clear();
  return removed;
}

}  // namespace

OutsideFileOpen OpenOutsideFile(CFile& file, const char* name, uint32_t flags, OutsideFileKind kind,
                                CString* reason) {
  if (reason) reason->Empty();
  if (name == nullptr || *name == 0) return OutsideFileOpen::kMissing;
  platform::ClearLastFileError();
  file.SetReadLimit(platform::OutsideFileSizeLimit(kind));
  if (platform::IsPlayersOwnKind(kind)) flags |= kPlayersOwnFileFlag;
  const bool opened = file.Open(name, flags | FILE_READ | FILE_IN_MEMORY);
  const CString refusal = file.GetRefusal();
  file.SetReadLimit(-1);
  if (opened) return OutsideFileOpen::kOpened;
  const std::string systemReason = platform::LastFileError();
  CString why = refusal;
  if (why.IsEmpty()) {
    why = WhyNotReadable(name, flags, systemReason);
    if (why.IsEmpty()) return OutsideFileOpen::kMissing;
    // A regular file that opened but did not come through: its packed
    // contents did not unpack.
    CString path;
    if ((flags & FILE_COMPRESSED) != 0 && systemReason.empty() &&
        KindAt(name, flags, &path) == platform::PathKind::kRegularFile)
      why = CString(platform::PackedContentsDamagedReason().c_str());
  }
  if (reason) *reason = why;
  return OutsideFileOpen::kRefused;
}

CString DescribeOutsideFileProblem(const char* name, uint32_t flags, OutsideFileKind kind) {
  if (name == nullptr || *name == 0) return CString();
  CString path;
  const platform::PathKind pathKind = KindAt(name, flags, &path);
  if (pathKind != platform::PathKind::kRegularFile) return WhyNotReadable(name, flags, std::string());
  platform::FileInfo info;
  const int64_t limit = platform::OutsideFileSizeLimit(kind);
  if (platform::GetFileInfo(path.GetText(), &info) && static_cast<int64_t>(info.size) > limit)
    return CString(platform::TooLargeReason(static_cast<int64_t>(info.size), limit).c_str());
  // A packed file: what its block's header says it unpacks to. The header
  // is read from the disk as it lies: an open through the gate would read
  // a player's file whole for these 9 bytes.
  CFile packed;
  if ((flags & FILE_COMPRESSED) != 0 &&
      packed.Attach(OpenDiskFileStream(path.GetText(), FILE_READ | FILE_DISK_ONLY), FILE_READ)) {
    const int64_t unpacked = ReadCompressedBlockUnpackedSize(packed);
    if (unpacked > limit) return CString(platform::UnpacksTooLargeReason(unpacked, limit).c_str());
  }
  return CString();
}

int64_t OutsideFileContentSize(const char* name, uint32_t flags) {
  if (name == nullptr || *name == 0) return -1;
  CString path;
  if (KindAt(name, flags, &path) != platform::PathKind::kRegularFile) return -1;
  platform::FileInfo info;
  if (!platform::GetFileInfo(path.GetText(), &info)) return -1;
  CFile packed;
  if ((flags & FILE_COMPRESSED) != 0 &&
      packed.Attach(OpenDiskFileStream(path.GetText(), FILE_READ | FILE_DISK_ONLY), FILE_READ)) {
    const int64_t unpacked = ReadCompressedBlockUnpackedSize(packed);
    if (unpacked >= 0) return unpacked;
  }
  return static_cast<int64_t>(info.size);
}

OutsideFileOpen ReadOutsideFileHead(const char* name, uint32_t flags, OutsideFileKind kind, uint32_t limit,
                                    std::string* head, bool* whole, CString* reason, int64_t* size) {
  head->clear();
  *whole = false;
  if (size) *size = 0;
  if (reason) reason->Empty();
  if (name == nullptr || *name == 0) return OutsideFileOpen::kMissing;
  auto refuse = [&](const CString& why) {
    if (reason) *reason = why;
    return OutsideFileOpen::kRefused;
  };
  CString path;
  const platform::PathKind pathKind = KindAt(name, flags, &path);
  if (pathKind == platform::PathKind::kNothing) return OutsideFileOpen::kMissing;
  if (pathKind != platform::PathKind::kRegularFile) return refuse(WhyNotReadable(name, flags, std::string()));
  const int64_t sizeLimit = platform::OutsideFileSizeLimit(kind);
  platform::FileInfo info;
  if (platform::GetFileInfo(path.GetText(), &info) && static_cast<int64_t>(info.size) > sizeLimit)
    return refuse(CString(platform::TooLargeReason(static_cast<int64_t>(info.size), sizeLimit).c_str()));
  platform::ClearLastFileError();
  CFile file;
  if (!file.Attach(OpenDiskFileStream(path.GetText(), FILE_READ | FILE_DISK_ONLY), FILE_READ))
    return refuse(WhyNotReadable(name, flags, platform::LastFileError()));
  // Read at their offsets: no read-ahead past the head.
  const int32_t fileSize = std::max(file.GetSize(), 0);
  if ((flags & FILE_COMPRESSED) != 0) {
    uint32_t got = 0;
    uint32_t unpacked = 0;
    CompressedBlockResult result = CompressedBlockResult::NotABlock;
    const std::unique_ptr<uint8_t[]> data = ReadCompressedBlockHead(file, limit, &got, &unpacked, &result);
    if (result == CompressedBlockResult::Ok) {
      if (static_cast<int64_t>(unpacked) > sizeLimit)
        return refuse(CString(platform::UnpacksTooLargeReason(unpacked, sizeLimit).c_str()));
      head->assign(reinterpret_cast<const char*>(data.get()), got);
      *whole = got == unpacked;
      if (size) *size = unpacked;
      return OutsideFileOpen::kOpened;
    }
    if (result != CompressedBlockResult::NotABlock)
      return refuse(CString(platform::PackedContentsDamagedReason().c_str()));
  }
  // A plain file: its first bytes, never past what its size says.
  const uint32_t wanted = std::min(limit, static_cast<uint32_t>(fileSize));
  head->resize(wanted);
  const uint32_t got = wanted != 0 ? static_cast<uint32_t>(file.ReadAt(0, head->data(), wanted)) : 0;
  if (got != wanted) return refuse(WhyNotReadable(name, flags, platform::LastFileError()));
  *whole = wanted == static_cast<uint32_t>(fileSize);
  if (size) *size = fileSize;
  return OutsideFileOpen::kOpened;
}

// ---------------------------------------------------------------------------
// What the start reads of the player's folder

void BeginPlayersFolderStart() {
  auto& files = CFoundationContext::Current().m_Files;
  files.starting = true;
  files.startRead = 0;
}

int64_t PlayersFolderStartBudgetLeft() {
  const auto& files = CFoundationContext::Current().m_Files;
  if (!files.starting) return std::numeric_limits<int64_t>::max();
  return std::max<int64_t>(kPlayersFolderStartBudget - files.startRead, 0);
}

void CountPlayersFolderRead(int64_t bytes) {
  auto& files = CFoundationContext::Current().m_Files;
  if (files.starting && bytes > 0) files.startRead += bytes;
}

void EndPlayersFolderStart() { CFoundationContext::Current().m_Files.starting = false; }

bool ReadRefusingFatalErrors(const std::function<bool()>& reader, CString* report) {
  if (report) report->Empty();
  const CRefuseFatalDataErrors refuse;
  try {
    return reader();
  } catch (const CRefusedData& refused) {
    if (report) *report = refused.text.IsEmpty() ? refused.title : refused.text;
    return false;
  }
}

// ---------------------------------------------------------------------------
// Loads that give way to the installed files

namespace {

// Names the player's file, passes it over and notes it on the load running
// on this thread: without an installed file under it, a fatal error of a
// reader that now finds nothing is the player's file's; with `again`, the
// load runs again without it.
void PassOver(const std::string& diskPath, const std::string& reason, bool again, bool thisStartOnly = false) {
  const bool installed = platform::IsPlayersCopyOverInstalled(diskPath);
  // Told by the path of the player's own file, not the installed one.
  NotePlayersCopyPassedOver(platform::PlayersPathOf(diskPath).c_str(), CString(reason.c_str()), installed,
                            thisStartOnly);
  platform::PassOverPlayersFile(diskPath);
  PlayersFilesLoad* load = CurrentLoad();
  if (load == nullptr) return;
  if (!installed && !Contains(load->blamed, diskPath)) load->blamed.push_back(diskPath);
  if (again) load->gaveWay = true;
}

}  // namespace

bool LoadGivingWayToInstalled(const std::function<bool()>& load, bool* leftOut) {
  if (leftOut) *leftOut = false;
  auto& loads = CFoundationContext::Current().m_Files.loads;
  PlayersFilesLoad frame;
  frame.thread = std::this_thread::get_id();
  loads.push_back(&frame);
  struct Pop {
    std::vector<PlayersFilesLoad*>& loads;
    ~Pop() { loads.pop_back(); }
  } pop{loads};
  // Each run after the first follows one more player's file passed over,
  // and a file passed over is never the player's again: the runs end.
  for (;;) {
    frame.met.clear();
    frame.readRight.clear();
    frame.gaveWay = false;
    frame.caches.clear();
    frame.cacheRead = false;
    try {
      const bool loaded = load();
      // A reader found a file of this run not to read: what the run made
      // holds defaults or nothing in its place, and is made again whole,
      // its caches too.
      if (frame.gaveWay) {
        RemoveCachesOfRun(frame);
        continue;
      }
      if (loaded) return true;
      // A load that fails without a player's file is its caller's to say.
      if (frame.met.empty() && frame.blamed.empty() && !frame.cacheRead) return false;
    } catch (const CRefusedData&) {
      if (frame.gaveWay) {
        RemoveCachesOfRun(frame);
        continue;
      }
      // A refusal of an outer CRefuseFatalDataErrors scope goes on to it.
      if (frame.met.empty() && frame.blamed.empty() && !frame.cacheRead) throw;
    }
    // The caches of the run were read with, or made from, what is now
    // passed over: they go, and the next run makes them again.
    const bool cachesWent = RemoveCachesOfRun(frame);
    // No reader named the file at fault: the player's file read last, of
    // those no reader found whole and right.
    const auto last = std::find_if(frame.met.rbegin(), frame.met.rend(), [&](const std::string& file) {
      return platform::IsInPlayersFolder(file) && !ContainsPath(frame.readRight, file);
    });
    if (last == frame.met.rend()) {
      // A run that failed on the player's caches alone runs again on caches
      // made anew, twice at most.
      if (cachesWent && frame.cacheReruns < 2) {
        ++frame.cacheReruns;
        continue;
      }
      // Nothing of the player's is left to pass over (what is left does
      // not load, or a member of an archive that stays mounted): the
      // thing is left out.
      if (leftOut) *leftOut = true;
      return false;
    }
    PassOver(*last, platform::DoesNotReadReason(), true);
  }
}

bool IsLoadOfPlayersFile() {
  const PlayersFilesLoad* load = CurrentLoad();
  return load != nullptr && (!load->met.empty() || !load->blamed.empty() || load->cacheRead);
}

bool IsGameCacheFile(const char* diskPath) {
  if (diskPath == nullptr) return false;
  CString folder = GetDiskPath(GetCacheFolderName(), 0);
  folder.AppendText("/");
  return CString(diskPath).Left(folder.GetLength()).CompareNoCaseText(folder.GetText()) == 0;
}

bool IsLoadGivingWay() {
  const PlayersFilesLoad* load = CurrentLoad();
  return load != nullptr && load->gaveWay;
}

namespace {

// The disk path a reader's open of `name` with `flags` looked at: a name
// that is a disk path of its own is taken as it is.
CString ReadersDiskPath(const char* name, uint32_t flags) {
  if (IsAbsoluteFileName(name)) flags |= FILE_DISK_ONLY;
  return GetDiskPath(name, flags);
}

}  // namespace

bool PlayersFileDoesNotRead(const char* name, uint32_t flags, const std::string& reason) {
  if (name == nullptr || *name == 0) return false;
  const CString path = ReadersDiskPath(name, flags);
  if (!platform::IsInPlayersFolder(path.GetText())) return false;
  if (IsGameCacheFile(path.GetText())) {
    // The game's own cache: it goes without a word, and the load runs again
    // to make it anew.
    if (!platform::RemoveFile(path.GetText())) platform::PassOverPlayersFile(path.GetText());
    if (PlayersFilesLoad* load = CurrentLoad()) load->gaveWay = true;
    return true;
  }
  PassOver(path.GetText(), reason.empty() ? platform::DoesNotReadReason() : reason, true);
  return true;
}

void PlayersFileReadRight(const char* name, uint32_t flags) {
  PlayersFilesLoad* load = CurrentLoad();
  if (load == nullptr || name == nullptr || *name == 0) return;
  const std::string path(ReadersDiskPath(name, flags).GetText());
  if (!ContainsPath(load->readRight, path)) load->readRight.push_back(path);
}

void NotePlayersFileRead(const char* diskPath) {
  PlayersFilesLoad* load = CurrentLoad();
  if (load == nullptr || diskPath == nullptr) return;
  const std::string path(diskPath);
  if (IsGameCacheFile(diskPath)) {
    load->cacheRead = true;
    if (!Contains(load->caches, path)) load->caches.push_back(path);
    return;
  }
  // A file read again, by whatever spelling, stands at its last read.
  load->met.erase(
      std::remove_if(load->met.begin(), load->met.end(),
                     [&](const std::string& met) { return CString(met.c_str()).CompareNoCaseText(diskPath) == 0; }),
      load->met.end());
  load->met.push_back(path);
}

void NotePlayersFileWrite(const char* diskPath) {
  PlayersFilesLoad* load = CurrentLoad();
  if (load == nullptr || diskPath == nullptr) return;
  if (IsGameCacheFile(diskPath)) {
    // The game's own: written whatever was read there; it goes with a run
    // that gives way. (Without a player's folder nothing gives way.)
    if (!Contains(load->caches, diskPath)) load->caches.push_back(diskPath);
    return;
  }
  if (load->met.empty()) return;
  const CString path(diskPath);
  for (const std::string& met : load->met) {
    if (path.CompareNoCaseText(met.c_str()) != 0) continue;
    // The load goes on: it is making that file anew from the others.
    PassOver(met, platform::DoesNotReadReason(), false);
    return;
  }
}

void RefusePlayersFile(const char* diskPath, const std::string& reason) {
  if (diskPath == nullptr) return;
  if (IsGameCacheFile(diskPath)) {
    // Something at a cache's name that is no file the game reads (a folder,
    // a link to a device, a file past the limit): passed over and kept,
    // without a word; the cache is the installed one, or none.
    platform::PassOverPlayersFile(diskPath);
    return;
  }
  PassOver(diskPath, reason, false);
}

void LeavePlayersFileOutThisStart(const char* diskPath, const std::string& reason) {
  if (diskPath == nullptr) return;
  if (IsGameCacheFile(diskPath)) {
    platform::PassOverPlayersFile(diskPath);
    return;
  }
  PassOver(diskPath, reason, false, true);
}

// ---------------------------------------------------------------------------
// Naming a player's file passed over

void NotePlayersCopyPassedOver(const char* file, const CString& reason, bool installedUsed, bool thisStartOnly) {
  auto& files = CFoundationContext::Current().m_Files;
  CString key(file ? file : "");
  key.MakeLower();
  if (!files.passedOverTold.insert(std::string(key.GetText())).second) return;
  CString report(file ? file : "");
  report.AppendText(": ");
  report.Append(reason);
  if (thisStartOnly)
    report.AppendText(installedUsed ? "; it is left out this start, and the installed file is used instead"
                                    : "; it is left out this start");
  else
    report.AppendText(installedUsed ? "; the installed file is used instead" : "; it is left out");
  std::fprintf(stderr, "%s\n  Your file is kept as it is.\n", report.GetText());
  std::fflush(stderr);
  (thisStartOnly ? files.leftOutThisStartUnshown : files.passedOverUnshown).push_back(report);
}

std::vector<CString> TakePlayersCopiesPassedOver() {
  std::vector<CString> reports;
  reports.swap(CFoundationContext::Current().m_Files.passedOverUnshown);
  return reports;
}

std::vector<CString> TakePlayersCopiesLeftOutThisStart() {
  std::vector<CString> reports;
  reports.swap(CFoundationContext::Current().m_Files.leftOutThisStartUnshown);
  return reports;
}
