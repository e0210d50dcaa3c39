#include "bricks/rounds/unreadable_round_sets.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "bricks/rounds/round_set.h"
#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "game/gameplay_context.h"
#include "objects/catalogs/catalog.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/save_hooks.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/outside_files.h"
#include "platform/filesystem/own_files.h"

namespace {

std::set<std::string>& ToldFiles() { return CGameplayContext::Current().m_UnreadableRoundSets.toldFiles; }
std::vector<CString>& UnshownReports() { return CGameplayContext::Current().m_UnreadableRoundSets.unshownReports; }

// The size of the file as it stands on the disk; -1 when it cannot be
// asked (the read then says why).
int64_t SizeOnDisk(const char* file, uint32_t flags) {
  platform::FileInfo info;
  if (!platform::GetFileInfo(GetDiskPath(file, flags | FILE_DISK_ONLY).GetText(), &info) || info.is_folder) return -1;
  return static_cast<int64_t>(info.size);
}

// Says once a run that a set is listed without having been read: past the
// round sets' budget, or past what is left of the start's for the player's
// folder (`startLeft`). `size` is what the set holds, `packed` when that
// is what its file unpacks to.
void NoteNotReadYet(const CString& file, int64_t size, bool packed, int64_t startLeft) {
  CString key(file);
  key.MakeLower();
  if (!CGameplayContext::Current().m_UnreadableRoundSets.toldNotReadYet.insert(std::string(key.GetText())).second)
    return;
  std::string past = size > startLeft ? platform::PastStartBudgetReason(size, startLeft, kPlayersFolderStartBudget)
                                      : "it is " + platform::DescribeFileSize(size) +
                                            ", past what the game reads of round sets to " + "list them (" +
                                            platform::DescribeFileSize(kRoundSetCheckBudget) + " in all)";
  if (packed && past.rfind("it is ", 0) == 0) past = "it unpacks to " + past.substr(6);
  std::fprintf(stderr, "%s: not read yet: %s; it is listed, and read when it is played\n", file.GetText(),
               past.c_str());
  std::fflush(stderr);
}

// Names the file as the one being read, for the readers' reports, and puts
// the earlier name back however the reading ends.
class ReferrerScope {
 public:
  explicit ReferrerScope(const char* file) : m_Saved(CurrentReferrerName()) { CurrentReferrerName().AssignText(file); }
  ~ReferrerScope() { CurrentReferrerName() = m_Saved; }
  ReferrerScope(const ReferrerScope&) = delete;
  ReferrerScope& operator=(const ReferrerScope&) = delete;

 private:
  CString m_Saved;
};

// The file read as a round set: the set, or no object and the reason
// without the file's name in front. `dropped`, when given, gets what a save
// of the set would drop: the first text no write gives back.
struct SetReadDrops {
  CString notWrittenBack;
};
ObjectFileReading ReadSet(const char* file, uint32_t flags, SetReadDrops* dropped, int64_t* bytesRead) {
  ObjectFileReading reading;
  CObjectFile reader;
  CString refusal;
  switch (OpenOutsideFile(reader, file, flags, OutsideFileKind::kRoundSet, &refusal)) {
    case OutsideFileOpen::kOpened:
      break;
    case OutsideFileOpen::kMissing: {
      // What the open takes for nothing there may still be an entry at the
      // name (a pipe, a folder, a link to nothing): it is said for what it is.
      const std::string what =
          platform::NotAFileReason(platform::GetPathKind(GetDiskPath(file, flags | FILE_DISK_ONLY).GetText()));
      reading.problem = CString("cannot be read: ").AppendText(what.empty() ? "it is not there" : what.c_str());
      return reading;
    }
    case OutsideFileOpen::kRefused:
      reading.problem = CString("cannot be read: ").Append(refusal);
      return reading;
  }
  // A file opened for a compressed read that holds plain text is read from
  // the disk as it is: it is read again as plain text, into memory, where
  // its lines are counted (as the loader and objtool read it).
  if (!reader.GetStream()->IsMemory() && (flags & FILE_COMPRESSED)) {
    reader.Close();
    return ReadSet(file, flags & ~FILE_COMPRESSED, dropped, bytesRead);
  }
  if (bytesRead) *bytesRead = reader.GetSize();
  {
    ReferrerScope referrer(file);
    reading = ReadObjectFileWithReason(reader);
  }
  if (dropped) dropped->notWrittenBack = reader.GetTextNotWrittenBack();
  if (!reading.object || reading.object->IsKindOf(CRoundSet::SGetClassInfo())) return reading;
  reading.problem.Format("holds a %s, not a %s", reading.object->GetClassInfo()->GetName(),
                         CRoundSet::SGetClassInfo()->GetName());
  reading.object.reset();
  return reading;
}

// ReadSet with a class or data the game does not have (which would end the
// game) as a reason like any other; the reason then has the file's name in
// front.
ObjectFileReading ReadRefusing(const char* file, uint32_t flags, CString* report, SetReadDrops* dropped,
                               int64_t* bytesRead = nullptr) {
  if (report) report->Empty();
  ObjectFileReading reading;
  CString refused;
  ReadRefusingFatalErrors(
      [&] {
        reading = ReadSet(file, flags, dropped, bytesRead);
        return true;
      },
      &refused);
  if (!refused.IsEmpty()) {
    // The reader's own report is for whoever mends the file: the error
    // output gets it on one line; the player reads what it means.
    reading.object.reset();
    reading.problem = "holds something this game does not know or cannot use (the details are on the error output)";
    if (report) {
      *report = refused;
      report->ReplaceAll("\r", CString(" "));
      report->ReplaceAll("\n", CString(" "));
    }
  }
  if (!reading.problem.IsEmpty()) reading.problem = CString(file).AppendText(": ").Append(reading.problem);
  return reading;
}

// A player's set that does not read, or an entry at its name that is no
// plain file, is moved aside as it is to "<file> damaged NN" (no longer a
// round set's name, so no list shows it), and a save at the name then
// lands: the problem gets where it is kept. `done` is what the game did
// with the set; when the entry cannot be moved it is left at its name, said
// so. A set gone from its name leaves nothing to move.
CString MoveAsideUnreadableSet(const CString& file, CString& problem, const char* done) {
  if (platform::GetPathKind(file.GetText()) == platform::PathKind::kNothing) return CString(done);
  const platform::KeptAside aside = platform::MoveOwnEntryAside(file.GetText());
  if (aside.name.empty())
    return CString(done).AppendText("; its file could not be moved aside: ").AppendText(aside.failure.c_str());
  problem.AppendText("; it is kept as \"")
      .AppendText(std::string(GetFileNamePart(aside.name.c_str())).c_str())
      .AppendText("\"");
  return CString(done);
}

}  // namespace

CString DescribeRoundSetFileProblem(const char* file, uint32_t flags, CString* report) {
  return ReadRefusing(file, flags, report, nullptr).problem;
}

CRoundSet* LoadPlayersRoundSet(const char* file, uint32_t flags) {
  // What this run holds of the set is what this load reads (a list's look
  // at the file is not): the keeper compares the entry at its save with it.
  platform::ForgetOwnEntryRead(GetDiskPath(file, flags).GetText());
  CString report;
  SetReadDrops dropped;
  ObjectFileReading reading = ReadRefusing(file, flags, &report, &dropped);
  if (!reading.object) {
    // Changed since the lists met it: moved aside as they would have.
    const CString done = MoveAsideUnreadableSet(CString(file), reading.problem, "The round set cannot be played");
    NoteUnreadableRoundSet(CString(file), reading.problem, report, done.GetText());
    return nullptr;
  }
  // The player's file stays as he left it (text stays text): only a save of
  // a change writes it, and the first save that drops text the game does
  // not write back keeps the file as it was beside it first.
  if (!dropped.notWrittenBack.IsEmpty()) NoteFileToKeepAsItWas(file, flags, dropped.notWrittenBack);
  return static_cast<CRoundSet*>(reading.object.release());
}

bool KeepReadableRoundSet(CVirtualArrayOfBase& catalog, uint32_t index) {
  const char* folder = catalog.GetExtraFolder();
  const char* name = catalog.GetItemName(index);
  if (!folder || !name) return true;
  if (CString(name).CompareNoCaseNText(folder, static_cast<int>(std::char_traits<char>::length(folder))) != 0)
    return true;
  CString file;
  catalog.GetItemFilePath(index, file);
  const auto flags = static_cast<uint32_t>(catalog.GetOpenFlags());
  // The lists need only the name: a set is read here while the reads stay
  // within the budget (and within what is left of the start's for the
  // player's folder), and past it is listed unread (its load checks it),
  // not even opened: its size on the disk says it. One past the round
  // sets' size limit is refused already.
  int64_t& checked = CGameplayContext::Current().m_UnreadableRoundSets.bytesChecked;
  const int64_t size = SizeOnDisk(file.GetText(), flags);
  // A packed set costs the read what it unpacks to, not its size on the disk.
  const int64_t content = std::max(size, OutsideFileContentSize(file.GetText(), flags | FILE_DISK_ONLY));
  const int64_t startLeft = PlayersFolderStartBudgetLeft();
  CString report;
  CString problem;
  if (content > std::min(kRoundSetCheckBudget - checked, startLeft)) {
    const int64_t limit = platform::OutsideFileSizeLimit(OutsideFileKind::kRoundSet);
    if (size <= limit) {
      NoteNotReadYet(file, content, content != size, startLeft);
      return true;
    }
    problem = CString(file).AppendText(": cannot be read: ").AppendText(platform::TooLargeReason(size, limit).c_str());
  } else {
    int64_t read = 0;
    problem = ReadRefusing(file.GetText(), flags, &report, nullptr, &read).problem;
    checked += std::max(read, std::max<int64_t>(content, 0));
  }
  if (problem.IsEmpty()) return true;
  const CString done = MoveAsideUnreadableSet(file, problem, "The round set is left out of the lists");
  NoteUnreadableRoundSet(file, problem, report, done.GetText());
  return false;
}

void LeaveOutListedRoundSet(const CString& file, CString problem, const CString& report) {
  const CString done = MoveAsideUnreadableSet(file, problem, "The round set is left out of the lists");
  NoteUnreadableRoundSet(file, problem, report, done.GetText());
}

void NoteUnreadableRoundSet(const CString& file, const CString& problem, const CString& report, const char* done) {
  CString key(file);
  key.MakeLower();
  if (!ToldFiles().insert(std::string(key.GetText())).second) return;
  std::fprintf(stderr, "%s\n", problem.GetText());
  if (!report.IsEmpty()) std::fprintf(stderr, "  %s\n", report.GetText());
  std::fprintf(stderr, "  %s; its file is kept as it is.\n", done);
  std::fflush(stderr);
  UnshownReports().push_back(problem);
}

std::vector<CString> TakeUnreadableRoundSetReports() {
  std::vector<CString> reports;
  reports.swap(UnshownReports());
  return reports;
}
