// The text form of objects: the writer and the reader of key and value lines.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/system/system.h"
#include "foundation/lists/virtual_array.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/object_file_damage.h"
#include "objects/object_files/object_file_io.h"
#include "objects/objects_context.h"

namespace {


bool IsBlankCharacter(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Index of the first character that is not a blank, tab or line end.
int SkipLeadingBlanks(const CString& line) {
  int i = 0;
  const int length = line.GetLength();
  while (i < length && IsBlankCharacter(line.CharAt(i))) ++i;
  return i;
}

// The text from `start` to the end is exactly `text` (ASCII), but for
// blanks after it, which a hand may leave and which mean nothing.
bool RestEquals(const CString& line, int start, const char* text) {
  const int length = line.GetLength();
  int i = start;
  for (; *text; ++text, ++i) {
    if (i >= length || line.CharAt(i) != static_cast<unsigned char>(*text)) return false;
  }
  while (i < length && IsBlankCharacter(line.CharAt(i))) ++i;
  return i == length;
}

bool RestStartsWith(const CString& line, int start, const char* text) {
  const int length = line.GetLength();
  for (int i = start; *text; ++text, ++i) {
    if (i >= length || line.CharAt(i) != static_cast<unsigned char>(*text)) return false;
  }
  return true;
}

CString NarrowPart(const CString& line, int start, int count) {
  CString part = line.Mid(start, count);
  if (part.IsWide()) part.MakeNarrow();
  return part;
}

[[noreturn]] void ReportStrayBrace(const CObject* object) {
  CString text;
  text.Format(
      "Found unexpected '{' while parsing class \"%s\" in file \"%s\".  ReadCustomProperties was likely overridden "
      "without calling through to the base class for unhandled properties.",
      object->GetClassInfo()->GetName(), CurrentReferrerName().GetText());
  ReportFatalDataErrorAndExit("Fatal Error", text.GetText());
}

// Reads the optional class line and the "{" of a block.
// Whether the line holds nothing but dashes and blanks from `start` on.
bool OnlyDashesFrom(const CString& line, int start) {
  for (int i = start; i < line.GetLength(); ++i) {
    const char16_t c = line.CharAt(i);
    if (c != '-' && c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

bool ReadBlockHeader(CObject* object, CObjectFile& file) {
  SkipTextByteOrderMark(file);
  CString line;
  if (!file.ReadNonBlankLine(line)) return false;
  int start = SkipLeadingBlanks(line);
  if (RestEquals(line, start, "{")) return true;

  CString name = NarrowPart(line, start, line.GetLength() - start);
  CClassInfo* named = CClassRegistry::GetInstance().FindClass(name.GetText());
  if (!named || !object->GetClassInfo()->IsDerivedFrom(named)) return false;

  if (!file.ReadNonBlankLine(line)) return false;
  return RestEquals(line, SkipLeadingBlanks(line), "{");
}


}  // namespace

CObjectNestingScope::CObjectNestingScope(const CObject* object) {
  // An outermost read starts afresh: the damage notes of earlier reads go.
  int& nesting = CObjectsContext::Current().m_Files.nesting;
  if (nesting == 0) ForgetObjectFileDamage();
  if (++nesting <= kMaxObjectNesting) return;
  // A constructor that leaves through the report's exception (a refused
  // paste) runs no destructor: the level is given back here.
  --nesting;
  CString text;
  text.Format("Objects nest more than %d deep in file \"%s\" (at a \"%s\").  The file is damaged.",
              kMaxObjectNesting, CurrentReferrerName().GetText(), object->GetClassInfo()->GetName());
  ReportFatalDataErrorAndExit("Fatal Error", text.GetText());
}

CObjectNestingScope::~CObjectNestingScope() { --CObjectsContext::Current().m_Files.nesting; }

void SetObjectLoadHook(ObjectLoadHookFunction hook) { CObjectsContext::Current().m_Hooks.objectLoad = hook; }

ObjectLoadHookFunction GetObjectLoadHook() { return CObjectsContext::Current().m_Hooks.objectLoad; }

// ---------------------------------------------------------------------------
// Reading

bool PassOverRuleLine(const CString& line, CObjectFile& file) {
  const int start = SkipLeadingBlanks(line);
  if (!RestStartsWith(line, start, "----------")) return false;
  // A line of dashes alone is a rule between blocks; words after them are
  // the player's, and no write gives them back.
  if (!OnlyDashesFrom(line, start)) file.NoteTextNotWrittenBack("a line of dashes with more after them", file.Tell());
  return true;
}

bool Object_ReadAsciiNoReset(CObject* object, CObjectFile& file, bool inlineMode) {
  const CObjectNestingScope nesting(object);
  const CObjectFileReadingScope reading(file);
  if (ObjectLoadHookFunction hook = CObjectsContext::Current().m_Hooks.objectLoad) hook();
  if (!inlineMode && !ReadBlockHeader(object, file)) return false;

  CClassInfo* info = object->GetClassInfo();
  // Keys kept from an earlier text go: this read gives the object its own.
  object->ForgetKeptTextLines();
  const CProperty* lastRead = nullptr;  // the keys kept are anchored after it
  const CProperty* firstInline = nullptr;
  bool keyHandled = false;
  // The properties read by their own key: a key met again replaces what the
  // first gave, and the write gives back one line.
  std::vector<const CProperty*> readByKey;
  const auto noteRepeated = [&](const CProperty* property, const CString& key, int32_t lineEnd) {
    if (std::find(readByKey.begin(), readByKey.end(), property) == readByKey.end()) {
      readByKey.push_back(property);
      return;
    }
    CString what;
    what.Format("the key \"%s\" a second time (the first is not written back)", key.GetText());
    file.NoteTextNotWrittenBack(what.GetText(), lineEnd);
  };
  CString line;
  for (;;) {
    // A damaged file (a reader below noted it) is read no further.
    if (IsObjectFileDamaged(file)) return false;
    const int32_t lineStart = file.Tell();
    if (!file.ReadNonBlankLine(line)) return inlineMode;  // the end of the file: no closing brace
    const int start = SkipLeadingBlanks(line);
    if (start >= line.GetLength()) continue;
    if (PassOverRuleLine(line, file)) continue;

    const char16_t first = line.CharAt(start);
    if (first == '}') {
      if (inlineMode) {
        file.Seek(lineStart);
        return true;
      }
      return RestEquals(line, start, "}") && !IsObjectFileDamaged(file);
    }
    if (first == '{') ReportStrayBrace(object);

    const int equals = line.FindChar('=', start);
    if (equals < 0) {
      file.NoteTextNotWrittenBack("a line without \"=\"", file.Tell());
      continue;
    }
    CString key = NarrowPart(line, start, equals - start);
    CString value = line.MidFrom(equals + 1);

    const bool firstKey = !keyHandled;
    keyHandled = true;
    if (firstKey && key.CompareNoCaseText("Object ID") == 0) continue;

    CProperty* property = info->FindProperty(key.GetText());
    const bool ownKey = property != nullptr;
    if (!property) property = info->FindPropertyAccepting(key.GetText());
    if (property) {
      if (inlineMode) {
        if (property == firstInline) {
          file.Seek(lineStart);
          return true;
        }
        if (!firstInline) firstInline = property;
      }
      const int32_t lineEnd = file.Tell();
      if (ownKey) {
        noteRepeated(property, key, lineEnd);
      } else if (std::find(readByKey.begin(), readByKey.end(), property) == readByKey.end()) {
        // An element read by its own key outside its array: more such keys
        // add to it, but the array's own key met later replaces them all.
        readByKey.push_back(property);
      }
      property->ReadText(object, key, value, &file, lineStart);
      // A kind that read inline from the line and gave it back unread would
      // have it read again for ever: the loop moves on past it.
      if (file.Tell() <= lineStart) file.Seek(lineEnd);
      lastRead = property;
      object->AnchorKeptTextLines(lastRead);
      continue;
    }

    const int scope = key.FindText("::");
    if (scope >= 0) {
      key = key.MidFrom(scope + 2);
      if (CProperty* scoped = info->FindProperty(key.GetText())) {
        noteRepeated(scoped, key, file.Tell());
        scoped->FromString(object, value, &file);
        lastRead = scoped;
        object->AnchorKeptTextLines(lastRead);
        continue;
      }
    }
    if (key.CompareNoCaseText("Referenced Object List Location") == 0) continue;
    if (inlineMode) {
      file.Seek(lineStart);
      return true;
    }
    const size_t noted = file.GetUnknownKeys().size();
    const int32_t keyEnd = file.Tell();
    object->ReadCustomProperties(key, value, &file);
    // A key the class did not know (the first the file noted since): kept
    // with the object, with the block skipped after it. A key the class
    // left for the file to note in a block of its own (the dynamic
    // properties') is not: written back out of its block, it would read as
    // something else.
    const std::vector<CObjectFile::UnknownKey>& unknown = file.GetUnknownKeys();
    if (unknown.size() > noted && unknown[noted].key.CompareText(key.GetText()) == 0 &&
        unknown[noted].className.CompareText(info->GetName()) == 0) {
      object->KeepUnknownTextLines(file, line.MidFrom(start), keyEnd);
      object->AnchorKeptTextLines(lastRead);
    }
  }
}
