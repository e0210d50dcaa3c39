#include "objects/properties/compound/array_properties.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "foundation/memory/small_block.h"
#include "foundation/messages/message_stream.h"
#include "foundation/system/profiler.h"
#include "foundation/system/system.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/object_file_damage.h"
#include "objects/properties/editing/property_editor_maker.h"
#include "objects/properties/property_setter.h"
#include "objects/objects_context.h"

namespace {


// A change of an array's count: the run [at, at + run) goes from the old
// elements or comes into the new ones; a position outside the kept ones
// means the end.
struct CountChange {
  uint32_t old;
  uint32_t count;
  bool removing;
  uint32_t run;
  uint32_t at;
};

CountChange PlanCountChange(uint32_t old, uint32_t count, int32_t position) {
  CountChange change{old, count, count < old, 0, 0};
  change.run = change.removing ? old - count : count - old;
  const uint32_t limit = change.removing ? count : old;
  change.at = position < 0 || static_cast<uint32_t>(position) > limit ? limit : static_cast<uint32_t>(position);
  return change;
}

// Brings the kept elements to their places for the change, each with
// copy(to, from), then makes the run of new elements with add(index). In
// place (the same block) the elements move in the order that never
// overwrites one before it has moved; otherwise they go from the old block
// into a new one, whose first `at` elements are copied as well.
template <class Copy, class Add>
void MoveForCountChange(const CountChange& change, bool inPlace, Copy copy, Add add) {
  if (!inPlace)
    for (uint32_t i = 0; i < change.at; ++i) copy(i, i);
  if (change.removing) {
    for (uint32_t i = change.at + change.run; i < change.old; ++i) copy(i - change.run, i);
    return;
  }
  if (inPlace) {
    for (uint32_t i = change.old; i-- > change.at;) copy(i + change.run, i);
  } else {
    for (uint32_t i = change.at; i < change.old; ++i) copy(i + change.run, i);
  }
  for (uint32_t i = change.at; i < change.at + change.run; ++i) add(i);
}

// Index of the first character that is not a blank or tab.
int LeadingBlanks(const CString& line) {
  int i = 0;
  while (i < line.GetLength() && (line.CharAt(i) == ' ' || line.CharAt(i) == '\t')) ++i;
  return i;
}

// A line holding nothing but blanks.
bool IsEmptyLine(const CString& line) {
  int i = LeadingBlanks(line);
  while (i < line.GetLength() && (line.CharAt(i) == '\r' || line.CharAt(i) == '\n')) ++i;
  return i >= line.GetLength();
}

CString Narrow(const CString& text) {
  CString narrow = text;
  if (narrow.IsWide()) narrow.MakeNarrow();
  return narrow;
}

// A count line's value as the file has it: the count it declares, and
// whether that is a count at all. The writer writes counts with "%d", so a
// negative count, or one beyond the largest int32_t (however many digits),
// does not fit and never matches the elements that follow; a value with no
// digits declares 0. `text` keeps the value as written (without the blanks
// around it), for the report.
struct DeclaredCount {
  uint32_t count = 0;
  bool fits = true;
  std::string text;
};

DeclaredCount ReadDeclaredCount(const CString& value) {
  const CString narrow = Narrow(value);
  std::string written(narrow.GetText(), static_cast<size_t>(narrow.GetLength()));
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t begin = 0;
  while (begin < written.size() && blank(written[begin])) ++begin;
  size_t end = written.size();
  while (end > begin && blank(written[end - 1])) --end;
  DeclaredCount declared;
  declared.text = written.substr(begin, end - begin);

  const char* p = declared.text.c_str();
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint64_t count = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    count = count * 10 + static_cast<uint64_t>(*p - '0');
    if (count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      declared.fits = false;
      return declared;
    }
  }
  if (negative && count != 0) {
    declared.fits = false;
    return declared;
  }
  declared.count = static_cast<uint32_t>(count);
  return declared;
}

// The elements a count line asks room for: none for a count that does not
// fit.
uint32_t DeclaredRoom(const CString& value) {
  const DeclaredCount declared = ReadDeclaredCount(value);
  return declared.fits ? declared.count : 0;
}

// The storage made ready for a declared count: no more elements than the
// bytes left in the file could hold, so a count no file bears out costs
// nothing before the elements show it wrong.
// `elementBytes` is the fewest bytes an element's text takes.
uint32_t TextCount(const CString& value, CObjectFile* file, uint32_t elementBytes = 1) {
  const uint32_t count = DeclaredRoom(value);
  if (file) {
    const int32_t left = file->GetSize() - file->Tell();
    if (left <= 0) return 0;
    const uint32_t most = static_cast<uint32_t>(left) / std::max<uint32_t>(elementBytes, 1);
    if (count > most) return most;
  }
  return count;
}

// The fewest bytes an element's line of a text array takes: its name (or
// its old name) and "=", the value and the line end may be missing.
uint32_t ElementLineBytes(const CProperty& element) {
  int length = element.GetNameString().GetLength();
  if (element.GetOldName().IsNotEmpty()) length = std::min(length, element.GetOldName().GetLength());
  return static_cast<uint32_t>(length) + 1;
}

// An array's count line that the elements after it do not bear out: the
// file is damaged (the line is the count's).
// `declared` is the count as the file writes it.
void NoteCountMismatch(CObjectFile& file, const char* arrayName, const char* declared, uint32_t found,
                       int32_t countLineEnd) {
  CString problem;
  problem.Format("the array \"%s\" declares %s items, but %u follow", arrayName ? arrayName : "", declared, found);
  NoteObjectFileDamage(file, problem, countLineEnd);
}

void NoteCountMismatch(CObjectFile& file, const char* arrayName, uint32_t declared, uint32_t found,
                       int32_t countLineEnd) {
  NoteCountMismatch(file, arrayName, std::to_string(declared).c_str(), found, countLineEnd);
}

// A text array's count line against the elements read after it.
void CheckDeclaredCount(CObjectFile& file, const char* arrayName, const DeclaredCount& declared, uint32_t found,
                        int32_t countLineEnd) {
  if (declared.fits && declared.count == found) return;
  NoteCountMismatch(file, arrayName, declared.text.c_str(), found, countLineEnd);
}

// A line of an array's block that is neither its count nor an element (a
// line without "=" when `key` is null): the array's write does not give it
// back.
void NoteLineNotWrittenBack(CObjectFile& file, const char* arrayName, const CString* key) {
  CString what;
  if (key) {
    what.Format("the key \"%s\" in the array \"%s\"", key->GetText(), arrayName ? arrayName : "");
  } else {
    what.Format("a line without \"=\" in the array \"%s\"", arrayName ? arrayName : "");
  }
  file.NoteTextNotWrittenBack(what.GetText(), file.Tell());
}

// Whether a line of an object array's block (without its indentation)
// starts an element: "Array Item=", as the writer writes it, or any name
// before a class name (the reader never required the writer's name).
bool IsObjectElementLine(const CString& rest) {
  const int equals = rest.FindChar('=', 0);
  if (equals < 0) return false;
  if (rest.CompareNoCaseNText("Array Item=", 11) == 0) return true;
  CString value = rest.MidFrom(equals + 1);
  int end = value.GetLength();
  while (end > 0 && (value.CharAt(end - 1) == ' ' || value.CharAt(end - 1) == '\t' || value.CharAt(end - 1) == '\r' ||
                     value.CharAt(end - 1) == '\n'))
    --end;
  value = value.Mid(0, end);
  return !value.IsEmpty() && CClassRegistry::GetInstance().FindClass(value.GetText()) != nullptr;
}

// A count of a binary file; false when negative or larger than the bytes
// left (every element takes at least one byte), which damages the file.
bool ReadBinaryCount(CObjectFile& file, const char* arrayName, uint32_t* count) {
  int32_t value = 0;
  const int32_t before = file.Tell();
  file.ReadInt32(&value);
  CString problem;
  if (file.Tell() - before != 4) {
    problem.Format("the file ends inside the count of the array \"%s\"", arrayName ? arrayName : "");
  } else if (value < 0 || value > file.GetSize() - file.Tell()) {
    problem.Format("the array \"%s\" declares %d items, more than the %d bytes after it could hold",
                   arrayName ? arrayName : "", value, file.GetSize() - file.Tell());
  }
  if (!problem.IsEmpty()) {
    NoteObjectFileDamage(file, problem, before);
    return false;
  }
  *count = static_cast<uint32_t>(value);
  return true;
}

[[noreturn]] void ReportNestedArray(const char* name) {
  CString text;
  text.Format("The array property \"%s\" cannot be an element of another array.", name);
  ReportFatalDataErrorAndExit("Property Error", text.GetText());
}

}  // namespace

// ===========================================================================
// CArrayProperty

CArrayProperty::CArrayProperty(const char* path, int32_t countOffset, int32_t countSize, int32_t capacityOffset,
                               int32_t capacitySize, int32_t dataOffset, int32_t dataSize, int32_t memberOffset,
                               int32_t memberSize, const char* memberName, bool smallBlock, CProperty* element,
                               int32_t editorMode)
    : CProperty(path, nullptr, countOffset, countSize, editorMode),
      m_CapacityOffset(capacitySize ? capacityOffset : 0),
      m_CapacitySize(capacitySize),
      m_DataOffset(dataOffset),
      m_DataSize(dataSize),
      m_Element(element),
      m_Stride(element->GetElementSize()),
      m_SmallBlock(smallBlock ? 1 : 0),
      m_MemberName(memberName) {
  (void)memberOffset;
  (void)memberSize;
}

CArrayProperty::CArrayProperty(const char* path, int32_t countOffset, int32_t countSize, int32_t dataOffset,
                               int32_t dataSize, CProperty* element, int32_t editorMode)
    : CArrayProperty(path, countOffset, countSize, 0, 0, dataOffset, dataSize, countOffset, countSize, nullptr, false,
                     element, editorMode) {}

CArrayProperty::CArrayProperty(const CArrayProperty& other)
    : CProperty(other),
      m_CapacityOffset(other.m_CapacityOffset),
      m_CapacitySize(other.m_CapacitySize),
      m_DataOffset(other.m_DataOffset),
      m_DataSize(other.m_DataSize),
      m_Element(other.m_Element->Clone()),
      m_Stride(other.m_Stride),
      m_SmallBlock(other.m_SmallBlock),
      m_MemberName(other.m_MemberName) {}

CArrayProperty::~CArrayProperty() { delete m_Element; }

uint32_t CArrayProperty::GetCount(const void* record) const { return Field<uint32_t>(record); }

uint32_t CArrayProperty::GetCapacity(const void* record) const {
  if (!HasCapacityField()) return GetCount(record);
  return *reinterpret_cast<const uint32_t*>(static_cast<const char*>(record) + m_CapacityOffset);
}

void* CArrayProperty::GetElement(void* record, uint32_t index) const {
  return Data(record) + static_cast<size_t>(index) * static_cast<size_t>(m_Stride);
}

const void* CArrayProperty::GetElement(const void* record, uint32_t index) const {
  return Data(record) + static_cast<size_t>(index) * static_cast<size_t>(m_Stride);
}

char* CArrayProperty::AllocateStorage(uint32_t slots) const {
  if (slots == 0) return nullptr;
  const size_t bytes = static_cast<size_t>(slots) * static_cast<size_t>(m_Stride);
  if (IsSmallBlock()) return static_cast<char*>(CSmallBlockAllocator::GetInstance().Allocate(bytes));
  return static_cast<char*>(::operator new(bytes));
}

void CArrayProperty::FreeStorage(char* storage, uint32_t slots) const {
  if (!storage) return;
  if (IsSmallBlock()) {
    CSmallBlockAllocator::GetInstance().Free(storage, static_cast<size_t>(slots) * static_cast<size_t>(m_Stride));
  } else {
    ::operator delete(storage);
  }
}

void CArrayProperty::SetCount(void* record, uint32_t count, int32_t position, bool exact) {
  const uint32_t old = GetCount(record);
  if (count == old) return;
  ProfileScope scope(CObjectsContext::Current().m_Profiler.setCount);
  const uint32_t oldCapacity = GetCapacity(record);
  const CountChange change = PlanCountChange(old, count, position);

  uint32_t capacity = count;
  if (HasCapacityField() && !exact) {
    capacity = oldCapacity;
    if (count < oldCapacity / 16 && oldCapacity > 20) capacity = count + count / 16;
    if (count > oldCapacity) capacity = 2 * count;
  }

  char* data = Data(record);
  const bool inPlace = capacity == oldCapacity;
  std::optional<ProfileScope> reallocScope;
  if (!inPlace) reallocScope.emplace(CObjectsContext::Current().m_Profiler.setCountRealloc);
  char* target = inPlace ? data : AllocateStorage(capacity);
  auto element = [this](char* base, uint32_t index) { return base + static_cast<size_t>(index) * m_Stride; };
  // The elements that go end before any other moves over them; the kept
  // ones move by their bytes, so the old block holds nothing to end after.
  if (change.removing)
    for (uint32_t i = change.at; i < change.at + change.run; ++i) m_Element->DestructField(element(data, i));
  MoveForCountChange(
      change, inPlace,
      [&](uint32_t to, uint32_t from) { m_Element->CopyBytes(element(target, to), element(data, from)); },
      [&](uint32_t index) {
        m_Element->ConstructField(element(target, index));
        m_Element->ResetToDefault(element(target, index));
      });
  if (!inPlace) {
    FreeStorage(data, oldCapacity);
    Data(record) = target;
  }
  Count(record) = count;
  if (HasCapacityField()) Capacity(record) = capacity;
}

void* CArrayProperty::Append(void* record) {
  SetCount(record, GetCount(record) + 1);
  return GetElement(record, GetCount(record) - 1);
}

void CArrayProperty::ConstructField(void* record) {
  Count(record) = 0;
  Data(record) = nullptr;
  if (HasCapacityField()) Capacity(record) = 0;
}

void CArrayProperty::DestructField(void* record) {
  const uint32_t count = GetCount(record);
  for (uint32_t i = 0; i < count; ++i) m_Element->DestructField(GetElement(record, i));
  FreeStorage(Data(record), GetCapacity(record));
  Count(record) = 0;
  if (HasCapacityField()) Capacity(record) = 0;
  Data(record) = nullptr;
}

void CArrayProperty::ResetToDefault(void* record) { SetCount(record, 0); }

bool CArrayProperty::IsDefault(const void* record) { return GetCount(record) == 0; }

bool CArrayProperty::ShouldWrite(const void* record) { return GetCount(record) != 0 || GetAlwaysWrite(); }

void CArrayProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  if (destination == source && sourceProperty == this) return;
  const auto* from = dynamic_cast<const CArrayProperty*>(sourceProperty);
  if (!from) from = this;
  const uint32_t count = from->GetCount(source);
  SetCount(destination, 0);
  SetCount(destination, count);
  for (uint32_t i = 0; i < count; ++i)
    m_Element->CopyValue(GetElement(destination, i), from->GetElement(source, i), from->m_Element);
}

bool CArrayProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  const auto* theirs = dynamic_cast<const CArrayProperty*>(otherProperty);
  if (!theirs) theirs = this;
  const uint32_t count = GetCount(record);
  if (count != theirs->GetCount(other)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!m_Element->IsEqual(GetElement(record, i), theirs->GetElement(other, i), theirs->m_Element)) return false;
  }
  return true;
}

void CArrayProperty::NotifyLoaded(void* record, bool withContext) {
  for (uint32_t i = 0; i < GetCount(record); ++i) m_Element->NotifyLoaded(GetElement(record, i), withContext);
}

// ---- Text ----

void CArrayProperty::ToString(const void* record, CString& out) {
  out.Format("%u", GetCount(record));
}

void CArrayProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  ReadText(record, CString(), text, file, -1);
}

void CArrayProperty::SetFromDisplayText(void* record, const CString& text) { FromString(record, text, nullptr); }

void CArrayProperty::WriteTextValue(const void* record, CObjectFile& file) {
  const uint32_t count = GetCount(record);
  file.WriteTextLine("Array");
  file.WriteTextLine("{");
  file.Indent();
  if (count >= 2) {
    CString line;
    line.Format("%s=%d", "Item Count", static_cast<int32_t>(count));
    file.WriteTextLine(line.GetText());
  }
  if (!file.WriteElementsInstead(*this, record)) {
    for (uint32_t i = 0; i < count; ++i) {
      const void* item = GetElement(record, i);
      m_Element->WriteName(item, file);
      m_Element->WriteTextValue(item, file);
    }
  }
  file.Unindent();
  file.WriteTextLine("}");
}

void CArrayProperty::ReadText(void* record, const CString& name, const CString& value, CObjectFile* file,
                              int32_t linePosition) {
  if (!file) {
    SetCount(record, TextCount(value, nullptr));
    return;
  }
  const bool ownName = name.IsEmpty() || name.CompareNoCase(GetNameString()) == 0 ||
                       (GetOldName().IsNotEmpty() && name.CompareNoCase(GetOldName()) == 0);
  if (!ownName || Narrow(value).CompareNoCaseText("Array") != 0) {
    // One element written without a block: a line that names the element
    // (claimed through AcceptsName) goes on as it stands; a line under the
    // array's own name reads as the element's own line, so an element kind
    // that reads lines of other names inline (object pointers) does not take
    // it for one of those.
    m_Element->ReadText(Append(record), ownName ? m_Element->GetNameString() : name, value, file, linePosition);
    return;
  }
  ReadArrayBlock(record, *file);
}

void CArrayProperty::ReadArrayBlock(void* record, CObjectFile& file) {
  SetCount(record, 0);
  CString line;
  file.ReadNonBlankLine(line);  // "{"
  uint32_t next = 0;
  int depth = 0;
  // The last count line, when there is one, and where it ends.
  bool declared = false;
  DeclaredCount declaredCount;
  int32_t countLineEnd = 0;
  CObjectFile::WatchedArray* watch = file.WatchedArrayBlock(GetName());
  while (!IsObjectFileDamaged(file) && file.ReadLine(line)) {
    // Blank lines and rules stand between elements as between keys.
    if (IsEmptyLine(line) || PassOverRuleLine(line, file)) continue;
    const int start = LeadingBlanks(line);
    const char16_t first = line.CharAt(start);
    if (first == '}') {
      if (depth == 0) {
        if (watch) watch->ended = true;
        break;
      }
      --depth;
      continue;
    }
    if (first == '{') {
      ++depth;
      continue;
    }
    // Lines inside a block of a skipped key belong to that key, which was
    // noted.
    if (depth > 0) continue;
    const int equals = line.FindChar('=', start);
    if (equals < 0) {
      NoteLineNotWrittenBack(file, GetName(), nullptr);
      continue;
    }
    const CString key = Narrow(line.Mid(start, equals - start));
    const CString value = line.MidFrom(equals + 1);
    if (key.CompareNoCaseText("Item Count") == 0 || key.CompareNoCaseText("Array Count") == 0) {
      declared = true;
      declaredCount = ReadDeclaredCount(value);
      countLineEnd = file.Tell();
      // An array with a capacity grows as its elements are read, doubling,
      // so a count no element bears out makes nothing. One without a
      // capacity moves every element at each growth: it gets room for the
      // elements the count announces, as far as the file could hold them
      // (an element takes a line of its name at least). The elements read
      // decide the count.
      if (!HasCapacityField()) {
        const uint32_t room = TextCount(value, &file, ElementLineBytes(*m_Element));
        if (room > GetCount(record)) SetCount(record, room);
      }
    } else if (key.CompareNoCase(m_Element->GetNameString()) == 0 ||
               (m_Element->GetOldName().IsNotEmpty() && key.CompareNoCase(m_Element->GetOldName()) == 0)) {
      const uint32_t index = next++;
      if (GetCount(record) < index + 1) SetCount(record, index + 1);
      m_Element->FromString(GetElement(record, index), value, &file);
    } else {
      NoteLineNotWrittenBack(file, GetName(), &key);
    }
  }
  if (watch) {
    watch->counted = declared;
    watch->fits = declared && declaredCount.fits;
    watch->declared = declaredCount.count;
    watch->countLineEnd = countLineEnd;
    watch->elementBytes = ElementLineBytes(*m_Element);
    watch->found = next;
  }
  // The array holds what the file holds; a count that says otherwise
  // damages the file.
  if (GetCount(record) != next) SetCount(record, next);
  if (declared) CheckDeclaredCount(file, GetName(), declaredCount, next, countLineEnd);
}

// ---- Binary ----

void CArrayProperty::WriteBin(const void* record, CObjectFile& file) {
  const uint32_t count = GetCount(record);
  file.WriteInt32(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) m_Element->WriteBin(GetElement(record, i), file);
}

bool CArrayProperty::ReadBin(void* record, CObjectFile& file) {
  SetCount(record, 0);
  uint32_t count = 0;
  if (!ReadBinaryCount(file, GetName(), &count)) return false;
  SetCount(record, count, -1, true);
  for (uint32_t i = 0; i < count; ++i) {
    // Every element takes a byte at least: one that starts at the end is
    // not in the file.
    if (file.Tell() >= file.GetSize() || !m_Element->ReadBin(GetElement(record, i), file)) {
      // Only the elements the file holds stay.
      SetCount(record, i);
      NoteCountMismatch(file, GetName(), count, i, file.Tell());
      return false;
    }
  }
  return true;
}

// ---- Message stream ----

void CArrayProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) {
  const uint32_t count = GetCount(record);
  const uint32_t referenceCount = reference ? GetCount(reference) : 0;
  const bool sameCount = reference && referenceCount == count;
  stream.WriteBool(sameCount);
  if (!sameCount) stream.WriteInt32(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    const void* item = GetElement(record, i);
    if (i < referenceCount) {
      const void* previous = GetElement(reference, i);
      const bool equal = m_Element->IsEqual(item, previous, m_Element);
      stream.WriteBool(equal);
      if (!equal) m_Element->WriteToMessageStream(item, stream, previous);
    } else {
      m_Element->WriteToMessageStream(item, stream, nullptr);
    }
  }
}

void CArrayProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  const uint32_t previous = GetCount(record);
  if (!stream.ReadBool()) {
    int32_t count = 0;
    if (!stream.ReadInt32(count) || count < 0) return;
    // New elements carry at least a bit each; a count the rest of the
    // stream cannot hold is damage.
    const uint64_t left = static_cast<uint64_t>(stream.GetLength()) - stream.GetReadPosition();
    if (static_cast<uint32_t>(count) > previous && static_cast<uint64_t>(count) - previous > left * 8) return;
    SetCount(record, static_cast<uint32_t>(count));
  }
  const uint32_t count = GetCount(record);
  for (uint32_t i = 0; i < count; ++i) {
    if (i < previous && stream.ReadBool()) continue;
    m_Element->ReadFromMessageStream(GetElement(record, i), stream);
  }
}

// ---- Lists, visits, storage ----

bool CArrayProperty::CanAddToList(const CPropertyList* list) const { return !list->Contains(m_Element); }

bool CArrayProperty::AcceptsName(const char* name) const {
  return name && CString(name).CompareNoCase(m_Element->GetNameString()) == 0;
}

void CArrayProperty::VisitObjects(void* record) {
  for (uint32_t i = 0; i < GetCount(record); ++i) m_Element->VisitObjects(GetElement(record, i));
}

void CArrayProperty::VisitObjectsWith(void* record, CObjectVisitor& visitor) {
  for (uint32_t i = 0; i < GetCount(record); ++i) m_Element->VisitObjectsWith(GetElement(record, i), visitor);
}

void* CArrayProperty::AllocateArray(uint32_t) { ReportNestedArray(GetName()); }

void CArrayProperty::FreeArray(void*) { ReportNestedArray(GetName()); }

// ===========================================================================
// CObjectArrayProperty

CObjectArrayProperty::CObjectArrayProperty(const char* path, int32_t countOffset, int32_t countSize,
                                           int32_t capacityOffset, int32_t capacitySize, int32_t dataOffset,
                                           int32_t dataSize, int32_t memberOffset, int32_t memberSize,
                                           const char* memberName, CClassInfo* elementClass, int32_t editorMode)
    : CProperty(path, nullptr, countOffset, countSize, editorMode),
      m_CapacityOffset(capacitySize ? capacityOffset : 0),
      m_CapacitySize(capacitySize),
      m_DataOffset(dataOffset),
      m_DataSize(dataSize),
      m_ElementClass(elementClass),
      m_Stride(elementClass->GetInstanceSize()),
      m_MemberName(memberName) {
  (void)memberOffset;
  (void)memberSize;
}

uint32_t CObjectArrayProperty::GetCount(const void* record) const { return Field<uint32_t>(record); }

uint32_t CObjectArrayProperty::GetCapacity(const void* record) const {
  if (!HasCapacityField()) return GetCount(record);
  return *reinterpret_cast<const uint32_t*>(static_cast<const char*>(record) + m_CapacityOffset);
}

CObject* CObjectArrayProperty::GetElement(const void* record, uint32_t index) const {
  return At(Data(record), index);
}

void CObjectArrayProperty::DestroyBlock(void* record) {
  if (CObject* block = Data(record)) m_ElementClass->DeleteArray(block);
  Data(record) = nullptr;
  Count(record) = 0;
  if (HasCapacityField()) Capacity(record) = 0;
}

bool CObjectArrayProperty::MakeBlock(void* record, uint32_t count) {
  DestroyBlock(record);
  if (count == 0) return true;
  CObject* block = m_ElementClass->CreateArray(count);
  if (!block) return false;
  for (uint32_t i = 0; i < count; ++i) At(block, i)->ResetToDefaults();
  Data(record) = block;
  Count(record) = count;
  if (HasCapacityField()) Capacity(record) = count;
  return true;
}

void CObjectArrayProperty::SetCount(void* record, uint32_t count, int32_t position) {
  const uint32_t old = GetCount(record);
  if (count == old) return;
  ProfileScope scope(CObjectsContext::Current().m_Profiler.setCount);
  const uint32_t oldCapacity = GetCapacity(record);
  const CountChange change = PlanCountChange(old, count, position);

  uint32_t capacity = count;
  if (HasCapacityField()) capacity = count > oldCapacity ? 2 * count : oldCapacity;

  CObject* data = Data(record);
  const bool inPlace = capacity == oldCapacity;
  std::optional<ProfileScope> reallocScope;
  if (!inPlace) reallocScope.emplace(CObjectsContext::Current().m_Profiler.setCountRealloc);
  CObject* target = data;
  if (!inPlace) {
    target = capacity ? m_ElementClass->CreateArray(capacity) : nullptr;
    if (capacity && !target) return;  // the class makes no objects
  }
  // Objects are copied by value; the old block, removed elements and all,
  // goes as one array once they are.
  MoveForCountChange(
      change, inPlace, [&](uint32_t to, uint32_t from) { At(target, to)->CopyFrom(*At(data, from)); },
      [&](uint32_t index) { At(target, index)->ResetToDefaults(); });
  if (!inPlace) {
    if (data) m_ElementClass->DeleteArray(data);
    Data(record) = target;
  }
  Count(record) = count;
  if (HasCapacityField()) Capacity(record) = capacity;
}

void CObjectArrayProperty::ConstructField(void* record) {
  Data(record) = nullptr;
  Count(record) = 0;
  if (HasCapacityField()) Capacity(record) = 0;
}

void CObjectArrayProperty::DestructField(void* record) { DestroyBlock(record); }

void CObjectArrayProperty::ResetToDefault(void* record) { DestroyBlock(record); }

void CObjectArrayProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  if (destination == source && sourceProperty == this) return;
  const auto* from = dynamic_cast<const CObjectArrayProperty*>(sourceProperty);
  if (!from) from = this;
  const uint32_t count = from->GetCount(source);
  SetCount(destination, 0);
  SetCount(destination, count);
  if (GetCount(destination) != count) return;
  for (uint32_t i = 0; i < count; ++i) GetElement(destination, i)->CopyFrom(*from->GetElement(source, i));
}

bool CObjectArrayProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  const auto* theirs = dynamic_cast<const CObjectArrayProperty*>(otherProperty);
  if (!theirs) theirs = this;
  const uint32_t count = GetCount(record);
  if (count != theirs->GetCount(other)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!GetElement(record, i)->IsEqual(*theirs->GetElement(other, i))) return false;
  }
  return true;
}

void CObjectArrayProperty::NotifyLoaded(void* record, bool) {
  for (uint32_t i = 0; i < GetCount(record); ++i) GetElement(record, i)->OnLoaded(nullptr);
}

// ---- Text ----

void CObjectArrayProperty::ToString(const void* record, CString& out) { out.Format("%u", GetCount(record)); }

void CObjectArrayProperty::SetFromDisplayText(void* record, const CString& text) {
  FromString(record, text, nullptr);
}

void CObjectArrayProperty::WriteTextValue(const void* record, CObjectFile& file) {
  const uint32_t count = GetCount(record);
  file.WriteTextLine("Array");
  file.WriteTextLine("{");
  file.Indent();
  CString line;
  line.Format("Array Count=%u", count);
  file.WriteTextLine(line.GetText());
  for (uint32_t i = 0; i < count; ++i) {
    file.WriteText("Array Item=");
    GetElement(record, i)->WriteText(file, true);
  }
  file.Unindent();
  file.WriteTextLine("}");
}

void CObjectArrayProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  if (!file) {
    SetCount(record, TextCount(text, nullptr));
    return;
  }
  SetCount(record, 0);
  CString line;
  file->ReadNonBlankLine(line);  // "{"
  bool declared = false;
  DeclaredCount declaredCount;
  int32_t countLineEnd = 0;
  uint32_t next = 0;
  while (!IsObjectFileDamaged(*file) && file->ReadLine(line)) {
    // Blank lines and rules stand between elements as between keys.
    if (IsEmptyLine(line) || PassOverRuleLine(line, *file)) continue;
    const int start = LeadingBlanks(line);
    if (line.CharAt(start) == '}') break;
    const CString rest = Narrow(line.MidFrom(start));
    const char* countKey = nullptr;
    if (rest.CompareNoCaseNText("Array Count=", 12) == 0) countKey = "Array Count=";
    else if (rest.CompareNoCaseNText("Item Count=", 11) == 0) countKey = "Item Count=";
    if (countKey) {
      const CString value = rest.MidFrom(static_cast<int>(std::strlen(countKey)));
      const uint32_t count = TextCount(value, file);
      if (count != GetCount(record) || (HasCapacityField() && count != GetCapacity(record))) {
        if (!MakeBlock(record, count)) return;
      }
      declared = true;
      declaredCount = ReadDeclaredCount(value);
      countLineEnd = file->Tell();
      next = 0;
      continue;
    }
    if (!IsObjectElementLine(rest)) {
      // Not an element: noted, with the block that may follow it.
      const int equals = rest.FindChar('=', 0);
      const CString key = equals < 0 ? CString() : rest.Mid(0, equals);
      NoteLineNotWrittenBack(*file, GetName(), equals < 0 ? nullptr : &key);
      if (equals >= 0) SkipUnknownBlock(*file);
      continue;
    }
    CObject* element = nullptr;
    if (!declared) {
      SetCount(record, GetCount(record) + 1);
      if (GetCount(record) > next) element = GetElement(record, next++);
    } else if (next < GetCount(record)) {
      element = GetElement(record, next++);
    }
    if (element) {
      element->ReadText(*file);
    } else {
      // More element lines than the declared count (or than the file could
      // hold): the line's object is skipped whole, and counted.
      SkipUnknownBlock(*file);
      ++next;
    }
  }
  // The array holds what the file holds; a count that says otherwise
  // damages the file.
  if (declared && next < GetCount(record)) SetCount(record, next);
  if (declared) CheckDeclaredCount(*file, GetName(), declaredCount, next, countLineEnd);
}

// ---- Binary ----

void CObjectArrayProperty::WriteBin(const void* record, CObjectFile& file) {
  const uint32_t count = GetCount(record);
  file.WriteInt32(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) GetElement(record, i)->WriteBin(file);
}

bool CObjectArrayProperty::ReadBin(void* record, CObjectFile& file) {
  uint32_t count = 0;
  if (!ReadBinaryCount(file, GetName(), &count)) return false;
  if (!MakeBlock(record, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (file.Tell() >= file.GetSize() || !CObject_ReadBin(GetElement(record, i), file)) {
      // Only the elements the file holds stay.
      SetCount(record, i);
      NoteCountMismatch(file, GetName(), count, i, file.Tell());
      return false;
    }
  }
  return true;
}

// ---- Visits, storage ----

void CObjectArrayProperty::VisitObjects(void* record) {
  for (uint32_t i = 0; i < GetCount(record); ++i) GetElement(record, i)->VisitPropertyObjects();
}

void CObjectArrayProperty::VisitObjectsWith(void* record, CObjectVisitor& visitor) {
  for (uint32_t i = 0; i < GetCount(record); ++i) GetElement(record, i)->VisitObjectsWith(visitor);
}

void* CObjectArrayProperty::AllocateArray(uint32_t) { ReportNestedArray(GetName()); }

void CObjectArrayProperty::FreeArray(void*) { ReportNestedArray(GetName()); }

// ---------------------------------------------------------------------------
// Property window

void CArrayProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeArrayEditors(window, record, *this, page, label);
}

void CObjectArrayProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeObjectArrayEditors(window, record, *this, page, label);
}

void CObjectArrayProperty::AfterEditorsCreated(CPropertyWindow* window, void* record) {
  const uint32_t count = GetCount(record);
  for (uint32_t i = 0; i < count; ++i) NotifyMemberEditorsCreated(window, GetElement(record, i));
}
