#include "foundation/files/outside_file.h"

#include <cstdio>
#include <string>
#include <utility>

#include "foundation/files/disk.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/foundation_context.h"
#include "foundation/system/system.h"
#include "platform/filesystem/fs.h"

namespace {

// Sets the size limit of the opens made while it lives.
class CSizeLimitScope {
 public:
  explicit CSizeLimitScope(int64_t limit) : m_Files(CFoundationContext::Current().m_Files) {
    m_Before = m_Files.openSizeLimit;
    m_Files.openSizeLimit = limit;
    m_Files.refusedSize = -1;
    m_Files.refusedUnpacked = false;
  }
  ~CSizeLimitScope() { m_Files.openSizeLimit = m_Before; }
  CSizeLimitScope(const CSizeLimitScope&) = delete;
  CSizeLimitScope& operator=(const CSizeLimitScope&) = delete;

 private:
  CFoundationContext::Files& m_Files;
  int64_t m_Before;
};

CString TooLarge(int64_t size, OutsideFileKind kind, bool unpacked = false) {
  std::string text = (unpacked ? "it unpacks to " : "it is ") + platform::DescribeFileSize(size) + ", more than the " +
                     platform::DescribeFileSize(platform::OutsideFileSizeLimit(kind)) + " such a file may be";
  return CString(text.c_str());
}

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
  switch (KindAt(name, flags, &path)) {
    case platform::PathKind::kNothing:
      return CString();
    case platform::PathKind::kFolder:
      return CString("it is a folder, not a file");
    case platform::PathKind::kLinkToNothing:
      return CString("it is a link to a file that is not there");
    case platform::PathKind::kOther:
      return CString("it is not a plain file (a pipe or a device)");
    case platform::PathKind::kRegularFile:
      break;
  }
  if (systemReason.empty()) return CString("it cannot be read");
  return CString(("it cannot be read (" + systemReason + ")").c_str());
}

}  // namespace

OutsideFileOpen OpenOutsideFile(CFile& file, const char* name, uint32_t flags, OutsideFileKind kind,
                                CString* reason) {
  if (reason) reason->Empty();
  if (name == nullptr || *name == 0) return OutsideFileOpen::kMissing;
  platform::ClearLastFileError();
  // A link to nothing in the player's folder laid over the game hides
  // nothing from an open (it finds the installed file): it is refused as
  // it stands.
  if (IsInPlayersFolder(name, flags)) {
    CString path;
    if (KindAt(name, flags, &path) == platform::PathKind::kLinkToNothing) {
      if (reason) *reason = WhyNotReadable(name, flags, std::string());
      return OutsideFileOpen::kRefused;
    }
  }
  int64_t refusedSize = -1;
  bool refusedUnpacked = false;
  {
    const CSizeLimitScope limit(platform::OutsideFileSizeLimit(kind));
    if (file.Open(name, flags | FILE_READ | FILE_IN_MEMORY)) return OutsideFileOpen::kOpened;
    refusedSize = CFoundationContext::Current().m_Files.refusedSize;
    refusedUnpacked = CFoundationContext::Current().m_Files.refusedUnpacked;
  }
  const std::string systemReason = platform::LastFileError();
  CString why;
  if (refusedSize >= 0) {
    why = TooLarge(refusedSize, kind, refusedUnpacked);
  } else {
    why = WhyNotReadable(name, flags, systemReason);
    if (why.IsEmpty()) return OutsideFileOpen::kMissing;
    // A regular file that opened but did not come through: its packed
    // contents did not unpack.
    CString path;
    if ((flags & FILE_COMPRESSED) != 0 && systemReason.empty() &&
        KindAt(name, flags, &path) == platform::PathKind::kRegularFile)
      why = CString("its packed contents are damaged");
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
  if (platform::GetFileInfo(path.GetText(), &info) &&
      static_cast<int64_t>(info.size) > platform::OutsideFileSizeLimit(kind))
    return TooLarge(static_cast<int64_t>(info.size), kind);
  // A packed file: what its block's header says it unpacks to.
  CFile packed;
  if ((flags & FILE_COMPRESSED) != 0 && packed.Open(name, (flags & ~(FILE_COMPRESSED | FILE_IN_MEMORY)) | FILE_READ)) {
    const int64_t unpacked = ReadCompressedBlockUnpackedSize(packed);
    if (unpacked > platform::OutsideFileSizeLimit(kind)) return TooLarge(unpacked, kind, true);
  }
  return CString();
}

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

bool IsPlayersCopyOverInstalled(const char* name, uint32_t flags) {
  if (name == nullptr || *name == 0) return false;
  return platform::IsPlayersCopyOverInstalled(GetDiskPath(name, flags).GetText());
}

bool IsInPlayersFolder(const char* name, uint32_t flags) {
  if (name == nullptr || *name == 0) return false;
  return platform::IsInPlayersFolder(GetDiskPath(name, flags).GetText());
}

void NotePlayersCopyPassedOver(const char* file, const CString& reason, bool installedUsed) {
  auto& files = CFoundationContext::Current().m_Files;
  CString key(file ? file : "");
  key.MakeLower();
  if (!files.passedOverTold.insert(std::string(key.GetText())).second) return;
  CString report(file ? file : "");
  report.AppendText(": ");
  report.Append(reason);
  report.AppendText(installedUsed ? "; the installed file is used instead" : "; it is left out");
  std::fprintf(stderr, "%s\n  Your file is kept as it is.\n", report.GetText());
  std::fflush(stderr);
  files.passedOverUnshown.push_back(report);
}

std::vector<CString> TakePlayersCopiesPassedOver() {
  std::vector<CString> reports;
  reports.swap(CFoundationContext::Current().m_Files.passedOverUnshown);
  return reports;
}
