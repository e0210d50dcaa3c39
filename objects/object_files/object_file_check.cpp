// Reading an object file with the reason it does not read: the data-error
// reports of the loaders that must not go on without their file, and the
// data authors' objtool, say the same thing.
#include "objects/object_files/object_file.h"
#include "objects/object_files/object_file_damage.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file_io.h"

char16_t FirstNonBlankCharacter(const CString& line) {
  for (int i = 0; i < line.GetLength(); ++i) {
    const char16_t c = line.CharAt(i);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c;
  }
  return 0;
}

namespace {

// Counts lines forward through an in-memory file's bytes: asked for
// positions in rising order (never a smaller one), it reads each byte once.
class LineCounter {
 public:
  explicit LineCounter(const CObjectFile& file) {
    const CFileStream* stream = file.GetStream();
    if (stream && stream->IsMemory()) m_Bytes = static_cast<const CMemoryStream*>(stream)->GetData();
  }
  bool IsInMemory() const { return m_Bytes != nullptr; }
  // The line that holds the byte before `position`; "\r\n", "\n" and "\r"
  // each end a line.
  int LineAt(int32_t position) {
    for (; m_Next + 1 < position; ++m_Next) {
      if (m_Bytes[m_Next] == '\n' || (m_Bytes[m_Next] == '\r' && m_Bytes[m_Next + 1] != '\n')) ++m_Line;
    }
    return m_Line;
  }

 private:
  const uint8_t* m_Bytes = nullptr;
  int32_t m_Next = 0;  // the next byte to count
  int m_Line = 1;
};

}  // namespace

int ObjectFileLineAt(const CObjectFile& file, int32_t position) {
  LineCounter counter(file);
  return counter.IsInMemory() ? counter.LineAt(position) : 0;
}

std::vector<LineNotWrittenBack> ListLinesNotWrittenBack(const CObjectFile& file) {
  struct At {
    int32_t position;
    size_t order;  // in the order noted at one position
    LineNotWrittenBack entry;
  };
  std::vector<At> found;
  LineCounter counter(file);
  if (!counter.IsInMemory()) return {};
  for (const CObjectFile::UnknownKey& key : file.GetUnknownKeys())
    found.push_back(At{key.lineEnd, found.size(), LineNotWrittenBack{0, true, key.key, key.className}});
  for (const CObjectFile::TextNotWrittenBack& text : file.GetTextsNotWrittenBack())
    found.push_back(At{text.lineEnd, found.size(), LineNotWrittenBack{0, false, text.what, CString()}});
  std::sort(found.begin(), found.end(), [](const At& a, const At& b) {
    return a.position != b.position ? a.position < b.position : a.order < b.order;
  });
  std::vector<LineNotWrittenBack> lines;
  lines.reserve(found.size());
  for (At& at : found) {
    at.entry.line = counter.LineAt(at.position);
    lines.push_back(std::move(at.entry));
  }
  return lines;
}

ObjectFileReading ReadObjectFileWithReason(CObjectFile& file, std::unique_ptr<CObject>* unfinished) {
  ObjectFileReading result;
  if (unfinished) unfinished->reset();
  const CFileStream* stream = file.GetStream();
  if (!stream || !stream->IsMemory()) {
    result.problem = "cannot be read";
    return result;
  }

  // The class line, as the loaders read it: the first non-blank line as it
  // stands.
  SkipTextByteOrderMark(file);
  CString className;
  if (!file.ReadNonBlankLine(className)) {
    result.problem = "empty: an object file starts with its class line";
    result.noClassLine = true;
    return result;
  }
  if (className.IsWide()) className.MakeNarrow();
  std::unique_ptr<CObject> object(CClassRegistry::GetInstance().CreateObject(className.GetText()));

  // The block must open on the next non-blank line.
  const int32_t afterClass = file.Tell();
  CString line;
  if (!file.ReadNonBlankLine(line) || FirstNonBlankCharacter(line) != '{') {
    result.problem.Format("line %d: the class line \"%s\" is not followed by a line \"{\"",
                          ObjectFileLineAt(file, file.Tell()), className.GetText());
    if (unfinished) *unfinished = std::move(object);
    return result;
  }
  file.Seek(afterClass);

  if (!object->ReadText(file)) {
    if (unfinished) *unfinished = std::move(object);
    if (IsObjectFileDamaged(file)) {
      result.problem = DescribeObjectFileDamage(file);
    } else if (file.Tell() >= file.GetSize()) {
      result.problem.Format("line %d: the file ends inside the block of %s: a closing \"}\" is missing",
                            ObjectFileLineAt(file, file.GetSize()), className.GetText());
    } else {
      result.problem.Format("line %d: the block of %s does not end with a line \"}\"",
                            ObjectFileLineAt(file, file.Tell()), className.GetText());
    }
    return result;
  }
  result.object = std::move(object);
  return result;
}

CString DescribeObjectFileProblem(const char* name, uint32_t flags) {
  CString text(name);
  CObjectFile file;
  if (!file.Open(name, flags | FILE_READ | FILE_IN_MEMORY)) {
    text.AppendText(": cannot be read");
    return text;
  }
  // A file opened for a compressed read that holds plain text is read as it
  // is, from the disk: it is read again as plain text, into memory, where
  // its lines are counted.
  if (!file.GetStream()->IsMemory() && (flags & FILE_COMPRESSED)) {
    file.Close();
    return DescribeObjectFileProblem(name, flags & ~FILE_COMPRESSED);
  }
  const CString saved = CurrentReferrerName();
  CurrentReferrerName().AssignText(name);
  const ObjectFileReading reading = ReadObjectFileWithReason(file);
  CurrentReferrerName() = saved;
  if (reading.object) return CString();
  text.AppendText(": ");
  text.Append(reading.problem);
  return text;
}

OutsideObjectReading ReadOutsideObjectFile(const char* name, uint32_t flags, OutsideFileKind kind,
                                           CClassInfo* itemClass, bool saveBack) {
  OutsideObjectReading result;
  CObjectFile file;
  if (OpenOutsideFile(file, name, flags, kind, &result.problem) != OutsideFileOpen::kOpened) return result;
  // A compressed read of a plain file reads it from the disk as it is: it
  // is opened again as plain text, into memory, where its lines are
  // counted (nothing of it was read yet).
  if (!file.GetStream()->IsMemory() && (flags & FILE_COMPRESSED)) {
    file.Close();
    return ReadOutsideObjectFile(name, flags & ~FILE_COMPRESSED, kind, itemClass, saveBack);
  }
  ObjectFileReading reading;
  ReadRefusingFatalErrors(
      [&] {
        const CReferrerScope referrer(name);
        reading = ReadObjectFileWithReason(file);
        return true;
      },
      &result.report);
  if (!result.report.IsEmpty()) {
    result.problem = "it holds something this game does not know or cannot use";
    return result;
  }
  if (!reading.object) {
    result.problem = reading.problem;
    return result;
  }
  if (itemClass && !reading.object->IsKindOf(itemClass)) {
    result.problem.Format("it holds a %s, not a %s", reading.object->GetClassInfo()->GetName(), itemClass->GetName());
    return result;
  }
  // Writing back would drop the keys nothing read, or other text. The bytes read are
  // compared rather than the file read again.
  if (saveBack && file.GetUnknownKeyCount() == 0 && file.GetTextNotWrittenBack().IsEmpty())
    reading.object->SaveToFile(name, 0, (flags & kSearchFlags) == 0 ? &file : nullptr);
  result.object = std::move(reading.object);
  return result;
}
