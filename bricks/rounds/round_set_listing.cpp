#include "bricks/rounds/round_set_listing.h"

#include <memory>
#include <string>
#include <utility>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/round_set.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/file_stream.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/object_file_io.h"

namespace {

// A reader over the bytes in memory, as the loader reads a file.
void OpenInMemory(CObjectFile& reader, const std::string& bytes) {
  auto* copy = new uint8_t[bytes.size() + 1];
  bytes.copy(reinterpret_cast<char*>(copy), bytes.size());
  reader.OpenMemory(std::make_unique<CMemoryStream>(copy, static_cast<uint32_t>(bytes.size()), true), FILE_READ);
}

// The reader's own report on one line, for the error output.
CString OnOneLine(CString report) {
  report.ReplaceAll("\r", CString(" "));
  report.ReplaceAll("\n", CString(" "));
  return report;
}

constexpr char kUnknownData[] =
    "holds something this game does not know or cannot use (the details are on the error output)";

bool IsSixteenBitText(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE;
}

// The head up to the end of its last whole line (in 16-bit text, of whole
// units): a line the head's end cuts is not read. Answers that line's
// start as far as the head holds it.
std::string CutToWholeLines(std::string& bytes) {
  size_t end = 0;
  if (!IsSixteenBitText(bytes)) {
    const size_t lineEnd = bytes.find_last_of("\r\n");
    end = lineEnd == std::string::npos ? 0 : lineEnd + 1;
  } else {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      if ((bytes[i] == '\r' || bytes[i] == '\n') && bytes[i + 1] == 0) end = i + 2;
  }
  std::string cut = bytes.substr(end);
  bytes.resize(end);
  return cut;
}

// A line is read as far as its first NUL. A class line the head's end cuts
// that holds one is read in the head as in the whole file when it is ended
// there; false when it holds none (its name may go on past the head).
bool EndClassLineAtNul(std::string& head, const std::string& cut, bool sixteenBit) {
  const size_t unit = sixteenBit ? 2 : 1;
  for (size_t i = 0; i + unit <= cut.size(); i += unit) {
    if (cut[i] != 0 || (sixteenBit && cut[i + 1] != 0)) continue;
    head += cut.substr(0, i);
    head += sixteenBit ? std::string("\r\0\n\0", 4) : std::string("\r\n");
    return true;
  }
  return false;
}

// The set's text as the loader reads it (its opening, its grammar), the
// whole of it or its head. A head is read as far as it goes: a read that
// fails without asking for a line past the head found its fault in it, as
// the loader would; one that runs out of the head has found none yet, and
// the set is shown by what the head said of it. `size` is what the whole
// file holds.
RoundSetFileHead ReadSetText(const char* file, std::string bytes, bool whole, int64_t size) {
  RoundSetFileHead head;
  const bool sixteenBit = IsSixteenBitText(bytes);
  const std::string cut = whole ? std::string() : CutToWholeLines(bytes);
  CObjectFile reader;
  ObjectFileReading reading;
  std::unique_ptr<CObject> unfinished;
  CString refused;
  const auto read = [&] {
    reader.Close();
    OpenInMemory(reader, bytes);
    reader.WatchArray("Round List");
    const CReferrerScope referrer(file);
    ReadRefusingFatalErrors(
        [&] {
          reading = ReadObjectFileWithReason(reader, &unfinished);
          return true;
        },
        &refused);
  };
  read();
  // No class line before the cut one: what it names may lie in the head.
  if (!whole && reading.noClassLine && EndClassLineAtNul(bytes, cut, sixteenBit)) read();
  if (!refused.IsEmpty()) {
    head.problem = kUnknownData;
    head.report = OnOneLine(refused);
    return head;
  }
  const bool ranOut =
      !reading.object && !whole && reader.MetEndOfText() && (unfinished != nullptr || reading.noClassLine);
  if (!reading.object && !ranOut) {
    head.problem = reading.problem;
    return head;
  }
  CObject* object = reading.object ? reading.object.get() : unfinished.get();
  // Not one line of the class in all the head (blank lines before it): the
  // set is shown by its file's name.
  if (!object) return head;
  if (!object->IsKindOf(CRoundSet::SGetClassInfo())) {
    head.problem.Format("holds a %s, not a %s", object->GetClassInfo()->GetName(),
                        CRoundSet::SGetClassInfo()->GetName());
    return head;
  }
  auto* set = static_cast<CRoundSet*>(object);
  head.displayName = set->m_DisplayName;
  if (reading.object) {
    head.rounds = set->GetRoundCount();
    head.whole = true;
    return head;
  }
  // The rounds' block read to its end counts them; else its count line
  // says, when the file could hold that many rounds after it.
  const CObjectFile::WatchedArray& rounds = reader.GetWatchedArray();
  if (rounds.ended) {
    head.rounds = rounds.found;
  } else if (rounds.counted && rounds.fits &&
             int64_t{rounds.declared} * rounds.elementBytes <= size - rounds.countLineEnd) {
    head.rounds = rounds.declared;
  }
  return head;
}

}  // namespace

RoundSetFileHead ReadRoundSetFileHead(const char* file, uint32_t flags) {
  RoundSetFileHead head;
  std::string bytes;
  bool whole = false;
  int64_t size = 0;
  CString refusal;
  switch (ReadOutsideFileHead(file, flags, OutsideFileKind::kRoundSet, kRoundSetHeadBytes, &bytes, &whole, &refusal,
                              &size)) {
    case OutsideFileOpen::kMissing:
      head.missing = true;
      break;
    case OutsideFileOpen::kRefused:
      head.problem = CString("cannot be read: ").Append(refusal);
      break;
    case OutsideFileOpen::kOpened:
      head = ReadSetText(file, std::move(bytes), whole, size);
      break;
  }
  return head;
}

RoundSetListing ListRoundSet(CRoundSetCatalog& catalog, uint32_t index) {
  RoundSetListing row;
  if (index >= catalog.GetCount() || catalog.IsItemLeftOut(index)) return row;
  if (catalog.IsItemLoaded(index) || !catalog.LeavesOutItemThatDoesNotRead(index)) {
    CRoundSet* set = catalog.GetItem(static_cast<int32_t>(index));
    if (!set) return row;
    row.shown = true;
    set->GetDisplayName(row.name);
    row.rounds = set->GetRoundCount();
    return row;
  }

  CString file;
  catalog.GetItemFilePath(index, file);
  const RoundSetFileHead head = ReadRoundSetFileHead(file.GetText(), static_cast<uint32_t>(catalog.GetOpenFlags()));
  if (head.missing) {
    // Gone since the enumeration: nothing to show or to play.
    catalog.LeaveOutItem(index);
    return row;
  }
  if (!head.problem.IsEmpty()) {
    LeaveOutListedRoundSet(file, CString(file).AppendText(": ").Append(head.problem), head.report);
    catalog.LeaveOutItem(index);
    return row;
  }
  row.shown = true;
  RoundSetDisplayName(head.displayName, CString(catalog.GetItemName(index)), row.name);
  row.rounds = head.rounds;
  return row;
}
