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

// What a list learnt of a player's set from its file.
struct HeadReading {
  CString problem;  // empty when the set reads as far as it was read
  CString report;   // the reader's own report, for the error output
  CString displayName;
  int64_t rounds = -1;
};

constexpr char kUnknownData[] =
    "holds something this game does not know or cannot use (the details are on the error output)";

// The whole file in memory, read as the loader reads it.
HeadReading ReadWhole(const char* file, const std::string& bytes) {
  HeadReading head;
  CObjectFile reader;
  OpenInMemory(reader, bytes);
  ObjectFileReading reading;
  CString refused;
  {
    const CReferrerScope referrer(file);
    ReadRefusingFatalErrors(
        [&] {
          reading = ReadObjectFileWithReason(reader);
          return true;
        },
        &refused);
  }
  if (!refused.IsEmpty()) {
    head.problem = kUnknownData;
    head.report = OnOneLine(refused);
    return head;
  }
  if (!reading.object) {
    head.problem = reading.problem;
    return head;
  }
  if (!reading.object->IsKindOf(CRoundSet::SGetClassInfo())) {
    head.problem.Format("holds a %s, not a %s", reading.object->GetClassInfo()->GetName(),
                        CRoundSet::SGetClassInfo()->GetName());
    return head;
  }
  auto* set = static_cast<CRoundSet*>(reading.object.get());
  head.displayName = set->m_DisplayName;
  head.rounds = set->GetRoundCount();
  return head;
}

// The head of a longer file: its class line and block as the loader reads
// them, then the "Display Name" and the rounds' "Item Count" when the head
// holds them. Only whole lines are read.
HeadReading ReadHead(const char* file, std::string bytes) {
  HeadReading head;
  const size_t lineEnd = bytes.find_last_of("\r\n");
  bytes.resize(lineEnd == std::string::npos ? 0 : lineEnd + 1);
  CObjectFile reader;
  OpenInMemory(reader, bytes);
  SkipTextByteOrderMark(reader);
  CString className;
  if (!reader.ReadNonBlankLine(className)) {
    // Not one whole line in all the head: no object file.
    head.problem = "line 1: it does not start with a class line";
    return head;
  }
  if (className.IsWide()) className.MakeNarrow();
  std::unique_ptr<CObject> object;
  CString refused;
  {
    const CReferrerScope referrer(file);
    ReadRefusingFatalErrors(
        [&] {
          object.reset(CClassRegistry::GetInstance().CreateObject(className.GetText()));
          return true;
        },
        &refused);
  }
  if (!refused.IsEmpty() || !object) {
    head.problem = kUnknownData;
    head.report = OnOneLine(refused);
    return head;
  }
  if (!object->IsKindOf(CRoundSet::SGetClassInfo())) {
    head.problem.Format("holds a %s, not a %s", object->GetClassInfo()->GetName(),
                        CRoundSet::SGetClassInfo()->GetName());
    return head;
  }
  CString line;
  if (!reader.ReadNonBlankLine(line)) return head;
  if (FirstNonBlankCharacter(line) != '{') {
    head.problem.Format("line %d: the class line \"%s\" is not followed by a line \"{\"",
                        ObjectFileLineAt(reader, reader.Tell()), className.GetText());
    return head;
  }
  // The set's own lines (one block deep) up to its rounds.
  int depth = 1;
  while (depth > 0 && reader.ReadNonBlankLine(line)) {
    line.TrimLeft();
    const char16_t first = FirstNonBlankCharacter(line);
    if (first == '}') {
      --depth;
      continue;
    }
    if (first == '{') {
      ++depth;
      continue;
    }
    const int equals = line.FindChar('=');
    if (depth != 1 || equals < 0) continue;
    const CString key = line.Left(equals);
    CString value = line.MidFrom(equals + 1);
    if (key.CompareNoCaseText("Display Name") == 0) {
      // A name of several lines is not the list's: the file's name stands.
      if (value.CompareNoCaseText("multi-line") == 0) continue;
      value.DecodeUnicodeHex();
      head.displayName = value;
      continue;
    }
    if (key.CompareNoCaseText("Round List") != 0) continue;
    // "Array", its "{", then the count when the set has two rounds or more,
    // else its one round, or the block's end.
    CString open, count;
    if (!reader.ReadNonBlankLine(open) || FirstNonBlankCharacter(open) != '{' || !reader.ReadNonBlankLine(count)) break;
    count.TrimLeft();
    if (FirstNonBlankCharacter(count) == '}') {
      head.rounds = 0;
    } else if (count.RemovePrefixNoCaseText("Item Count=") || count.RemovePrefixNoCaseText("Array Count=")) {
      const int rounds = count.ToInt();
      if (rounds >= 0) head.rounds = rounds;
    }
    break;
  }
  return head;
}

}  // namespace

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
  const auto flags = static_cast<uint32_t>(catalog.GetOpenFlags());
  std::string bytes;
  bool whole = false;
  CString refusal;
  HeadReading head;
  switch (ReadOutsideFileHead(file.GetText(), flags, OutsideFileKind::kRoundSet, kRoundSetHeadBytes, &bytes, &whole,
                              &refusal)) {
    case OutsideFileOpen::kMissing:
      // Gone since the enumeration: nothing to show or to play.
      catalog.LeaveOutItem(index);
      return row;
    case OutsideFileOpen::kRefused:
      head.problem = CString("cannot be read: ").Append(refusal);
      break;
    case OutsideFileOpen::kOpened:
      head = whole ? ReadWhole(file.GetText(), bytes) : ReadHead(file.GetText(), std::move(bytes));
      break;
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
