#include "bricks/rounds/unreadable_round_sets.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "bricks/rounds/round_set.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "game/gameplay_context.h"
#include "objects/catalogs/catalog.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "platform/filesystem/fs.h"

namespace {

std::set<std::string>& ToldFiles() { return CGameplayContext::Current().m_UnreadableRoundSets.toldFiles; }
std::vector<CString>& UnshownReports() { return CGameplayContext::Current().m_UnreadableRoundSets.unshownReports; }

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
// without the file's name in front. `unknownKeys` gets how many keys nothing
// read (a set written back would drop them).
ObjectFileReading ReadSet(const char* file, uint32_t flags, int32_t* unknownKeys) {
  ObjectFileReading reading;
  CObjectFile reader;
  CString refusal;
  switch (OpenOutsideFile(reader, file, flags, OutsideFileKind::kRoundSet, &refusal)) {
    case OutsideFileOpen::kOpened:
      break;
    case OutsideFileOpen::kMissing:
      reading.problem = "cannot be read: it is not there";
      return reading;
    case OutsideFileOpen::kRefused:
      reading.problem = CString("cannot be read: ").Append(refusal);
      return reading;
  }
  // A file opened for a compressed read that holds plain text is read from
  // the disk as it is: it is read again as plain text, into memory, where
  // its lines are counted (as the loader and objtool read it).
  if (!reader.GetStream()->IsMemory() && (flags & FILE_COMPRESSED)) {
    reader.Close();
    return ReadSet(file, flags & ~FILE_COMPRESSED, unknownKeys);
  }
  {
    ReferrerScope referrer(file);
    reading = ReadObjectFileWithReason(reader);
  }
  if (unknownKeys) *unknownKeys = static_cast<int32_t>(reader.GetUnknownKeyCount());
  if (!reading.object || reading.object->IsKindOf(CRoundSet::SGetClassInfo())) return reading;
  reading.problem.Format("holds a %s, not a %s", reading.object->GetClassInfo()->GetName(),
                         CRoundSet::SGetClassInfo()->GetName());
  reading.object.reset();
  return reading;
}

// ReadSet with a class or data the game does not have (which would end the
// game) as a reason like any other; the reason then has the file's name in
// front.
ObjectFileReading ReadRefusing(const char* file, uint32_t flags, CString* report, int32_t* unknownKeys) {
  if (report) report->Empty();
  ObjectFileReading reading;
  CString refused;
  ReadRefusingFatalErrors(
      [&] {
        reading = ReadSet(file, flags, unknownKeys);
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

}  // namespace

CString DescribeRoundSetFileProblem(const char* file, uint32_t flags, CString* report) {
  return ReadRefusing(file, flags, report, nullptr).problem;
}

CRoundSet* LoadPlayersRoundSet(const char* file, uint32_t flags) {
  CString report;
  int32_t unknownKeys = 0;
  ObjectFileReading reading = ReadRefusing(file, flags, &report, &unknownKeys);
  if (!reading.object) {
    NoteUnreadableRoundSet(CString(file), reading.problem, report, "The round set cannot be played");
    return nullptr;
  }
  // Written back as every loaded set is (compressed, when it was not),
  // unless that would drop keys nothing read.
  if (unknownKeys == 0) reading.object->SaveToFile(file, 0, nullptr);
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
  CString report;
  const CString problem =
      DescribeRoundSetFileProblem(file.GetText(), static_cast<uint32_t>(catalog.GetOpenFlags()), &report);
  if (problem.IsEmpty()) return true;
  NoteUnreadableRoundSet(file, problem, report);
  return false;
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
