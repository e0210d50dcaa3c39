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

// The reason, without the file's name in front; empty when the file holds
// a round set.
CString Problem(const char* file, uint32_t flags) {
  CObjectFile reader;
  CString refusal;
  switch (OpenOutsideFile(reader, file, flags, OutsideFileKind::kRoundSet, &refusal)) {
    case OutsideFileOpen::kOpened:
      break;
    case OutsideFileOpen::kMissing:
      return CString("cannot be read: it is not there");
    case OutsideFileOpen::kRefused:
      return CString("cannot be read: ").Append(refusal);
  }
  // A file opened for a compressed read that holds plain text is read from
  // the disk as it is: it is read again as plain text, into memory, where
  // its lines are counted (as the loader and objtool read it).
  if (!reader.GetStream()->IsMemory() && (flags & FILE_COMPRESSED)) {
    reader.Close();
    return Problem(file, flags & ~FILE_COMPRESSED);
  }
  ObjectFileReading reading;
  {
    ReferrerScope referrer(file);
    reading = ReadObjectFileWithReason(reader);
  }
  if (!reading.object) return reading.problem;
  if (reading.object->IsKindOf(CRoundSet::SGetClassInfo())) return CString();
  CString problem;
  problem.Format("holds a %s, not a %s", reading.object->GetClassInfo()->GetName(),
                 CRoundSet::SGetClassInfo()->GetName());
  return problem;
}

}  // namespace

CString DescribeRoundSetFileProblem(const char* file, uint32_t flags, CString* report) {
  if (report) report->Empty();
  CString problem;
  CString refused;
  // A class or data the game does not have would end the game here: it
  // only says why the set is left out.
  ReadRefusingFatalErrors(
      [&] {
        problem = Problem(file, flags);
        return true;
      },
      &refused);
  if (!refused.IsEmpty()) {
    // The reader's own report is for whoever mends the file: the error
    // output gets it on one line; the player reads what it means.
    problem = "holds something this game does not know or cannot use (the details are on the error output)";
    if (report) {
      *report = refused;
      report->ReplaceAll("\r", CString(" "));
      report->ReplaceAll("\n", CString(" "));
    }
  }
  if (problem.IsEmpty()) return problem;
  CString text(file);
  text.AppendText(": ");
  text.Append(problem);
  return text;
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

void NoteUnreadableRoundSet(const CString& file, const CString& problem, const CString& report) {
  CString key(file);
  key.MakeLower();
  if (!ToldFiles().insert(std::string(key.GetText())).second) return;
  std::fprintf(stderr, "%s\n", problem.GetText());
  if (!report.IsEmpty()) std::fprintf(stderr, "  %s\n", report.GetText());
  std::fprintf(stderr, "  The round set is left out of the lists; its file is kept as it is.\n");
  std::fflush(stderr);
  UnshownReports().push_back(problem);
}

std::vector<CString> TakeUnreadableRoundSetReports() {
  std::vector<CString> reports;
  reports.swap(UnshownReports());
  return reports;
}
