#include "foundation/text/localization.h"

#include <algorithm>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "foundation/system/system.h"

// ---------------------------------------------------------------------------
// CLocalizedString

CLocalizedString::CLocalizedString(const char* english, const char* note)
    : CString(english), m_English(english ? english : "") {
  if (*m_English) CLocalizationTable::GetLiterals().Add(this, note);
}

CLocalizedString::~CLocalizedString() {
  // Only a registered literal reaches for the list: an unregistered one may
  // be a static built before the list and destroyed after it.
  if (*m_English) CLocalizationTable::GetLiterals().Remove(this);
}

// ---------------------------------------------------------------------------
// CLocalizedStringList

void CLocalizedStringList::Add(CLocalizedString* literal, const char* note) {
  m_Entries.Add(Entry{literal, note ? note : ""});
}

bool CLocalizedStringList::Remove(const CLocalizedString* literal) {
  // Literals are destroyed in reverse order of registration, so the search
  // runs from the newest entry and usually stops at once.
  for (uint32_t i = m_Entries.count; i-- > 0;) {
    if (m_Entries.data[i].literal != literal) continue;
    for (uint32_t j = i + 1; j < m_Entries.count; ++j) m_Entries.data[j - 1] = m_Entries.data[j];
    --m_Entries.count;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// CLocalizationTable

CLocalizedStringList& CLocalizationTable::GetLiterals() {
  // Built by the first literal to register, whichever file it lives in; as a
  // function-local static it is destroyed at exit after every literal that
  // registered in it.
  static CLocalizedStringList list;
  return list;
}

// ---------------------------------------------------------------------------
// Loading

namespace {

constexpr const char kEnglishPrefix[] = "ENGLISH: ";      // 9 characters
constexpr const char kLocalizedPrefix[] = "LOCALIZED: ";  // 11 characters
constexpr int kEnglishPrefixLength = 9;
constexpr int kLocalizedPrefixLength = 11;
constexpr const char kEnd[] = "[END]";
constexpr int kEndLength = 5;
constexpr uint32_t kPairGrowth = 10;

bool StartsWithNoCase(const CString& line, const char* prefix, int length) {
  return line.CompareNoCaseNText(prefix, length) == 0;
}

bool StartsAnEntry(const CString& line) {
  return StartsWithNoCase(line, kEnglishPrefix, kEnglishPrefixLength) ||
         StartsWithNoCase(line, kLocalizedPrefix, kLocalizedPrefixLength);
}

// The key of a text: the text alone, or text + "[END]" + " (note)".
CString MakeKey(const CString& text, const char* note) {
  CString key(text);
  if (note != nullptr && *note != 0) {
    key.AppendText(kEnd);
    key.AppendFormat(" (%s)", note);
  }
  return key;
}

}  // namespace

bool CLocalizationTable::Load(const char* name) {
  // False from LoadFile is no file anywhere (the program runs in English);
  // a malformed file ends it, which a player's file makes give way.
  bool leftOut = false;
  const bool loaded = LoadGivingWayToInstalled([&] { return LoadFile(name); }, &leftOut);
  if (!leftOut) return loaded;
  // The player's file did not read and no installed one stands under it:
  // the program runs in English.
  m_Pairs.clear();
  m_Error = false;
  for (uint32_t i = 0; i < GetLiterals().GetCount(); ++i) {
    const CLocalizedStringList::Entry& entry = GetLiterals()[i];
    Translate(*entry.literal, entry.note);
  }
  return false;
}

bool CLocalizationTable::LoadFile(const char* name) {
  m_FileName.AssignText(name);
  m_Error = false;

  // The whole file is read into memory: 16-bit files are read line by line
  // only from memory, and the file is written to while literals translate.
  CFile file;
  m_NotReadFromDisk = false;
  if (!file.Open(name, FILE_READ | FILE_DISK_ONLY | FILE_IN_MEMORY)) {
    if (!file.Open(name, FILE_READ | FILE_IN_MEMORY)) {
      // No file anywhere: the program runs in English.
      for (uint32_t i = 0; i < GetLiterals().GetCount(); ++i) {
        const CLocalizedStringList::Entry& entry = GetLiterals()[i];
        Translate(*entry.literal, entry.note);
      }
      return false;
    }
    m_NotReadFromDisk = true;
  }

  m_Pairs.clear();
  m_Pairs.shrink_to_fit();
  m_Capacity = kPairGrowth;
  m_Pairs.reserve(m_Capacity);

  // Collects the continuation lines of a part until the last line read holds
  // "[END]" or the file ends; every pass reads a line, so the loop ends.
  auto collect = [&](CString& part, CString last) {
    CString next;
    while (last.FindText(kEnd) < 0) {
      next.Empty();
      if (!file.ReadLine(next)) break;
      if (StartsAnEntry(next)) {
        ReportError(
            "Found the begining of a new line before the previous line was properly terminated.  The "
            "previous line is mising a proper \"[END]\".",
            static_cast<int>(file.GetLineCount()), CString());
      }
      part.AppendChar('\n');
      part.Append(next);
      last = next;
    }
  };

  CString line;
  for (;;) {
    line.Empty();
    if (!file.ReadLine(line)) break;
    if (!StartsWithNoCase(line, kEnglishPrefix, kEnglishPrefixLength)) {
      if (!line.IsBlank()) {
        CString message("Was expecting to find a line starting with \"ENGLISH: \" but instead found \"");
        message.Append(line);
        message.AppendText("\".  ");
        ReportError(message, static_cast<int>(file.GetLineCount()), CString());
      }
      continue;
    }

    // English part: the key, with "[END]" cut off its very end; a key with a
    // note keeps "[END]" and the note.
    CString key = line.MidFrom(kEnglishPrefixLength);
    collect(key, line);
    if (key.FindText(kEnd) < 0) {
      ReportError("Could not find the \"[END]\" in the english version of the string\"",
                  static_cast<int>(file.GetLineCount()), key);
    } else if (key.GetLength() >= kEndLength && key.MidFrom(key.GetLength() - kEndLength).CompareText(kEnd) == 0) {
      key = key.Left(key.GetLength() - kEndLength);
    }
    const int noteAt = key.FindText(kEnd);
    const CString english = noteAt < 0 ? key : key.Left(noteAt);

    // Localized part: the next line, taken after its prefix even when the
    // prefix is wrong (a short line gives empty text), cut at its first
    // "[END]".
    CString localizedLine;
    const bool gotLine = file.ReadLine(localizedLine);
    if (!StartsWithNoCase(localizedLine, kLocalizedPrefix, kLocalizedPrefixLength)) {
      CString message("Was expecting to find a line starting with \"LOCALIZED: \" but instead found \"");
      message.Append(localizedLine);
      message.AppendText("\".  ");
      ReportError(message, static_cast<int>(file.GetLineCount()), english);
    }
    CString translation = localizedLine.MidFrom(kLocalizedPrefixLength);
    if (gotLine) collect(translation, localizedLine);
    const int endAt = translation.FindText(kEnd);
    if (endAt < 0) {
      ReportError("Could not find the \"[END]\" in the localized version of the string\"",
                  static_cast<int>(file.GetLineCount()), english);
    } else {
      translation = translation.Left(endAt);
    }

    CheckTokens(static_cast<int>(file.GetLineCount()), english, translation);
    AddPair(key, translation, false);
  }

  // Every error of the file has been shown; a malformed file ends here.
  if (m_Error) {
    file.Close();
    FatalExit();
  }

  SortPairs();
  file.Close();
  m_Loaded = true;

  // The missing literals go to the file in one save, not one save each.
  m_HoldAppends = true;
  for (uint32_t i = 0; i < GetLiterals().GetCount(); ++i) {
    const CLocalizedStringList::Entry& entry = GetLiterals()[i];
    CLocalizedString& literal = *entry.literal;
    // The key is built from the English text even when an earlier load left
    // a translation in the literal.
    const CString english(literal.GetEnglishText());
    literal = english;
    Translate(literal, entry.note);
    CheckTokens(-1, english, literal);
  }
  m_HoldAppends = false;
  WriteEntriesToFile(m_HeldEntries);
  m_HeldEntries.clear();
  return !m_Error;
}

// ---------------------------------------------------------------------------
// Translating

void CLocalizationTable::Translate(CString& text, const char* note) {
  if (text.IsEmpty() || !m_Loaded) return;
  const CString key = MakeKey(text, note);
  const int found = FindKey(key);
  if (found >= 0) {
    text = m_Pairs[static_cast<size_t>(found)].translation;
    return;
  }
  AddPair(key, text, true);
  AppendEntryToFile(text, note);
}

void CLocalizationTable::Localize(CString& text, const char* note) {
  const CString before(text);
  Translate(text, note);
  CheckTokens(-1, before, text);
}

void CLocalizationTable::AddPair(const CString& key, const CString& translation, bool sort) {
  if (m_Pairs.size() >= m_Capacity) {
    m_Capacity += kPairGrowth;
    m_Pairs.reserve(m_Capacity);
  }
  m_Pairs.push_back(Pair{key, translation});
  if (sort) SortPairs();
}

int CLocalizationTable::FindKey(const CString& key) const {
  size_t low = 0, high = m_Pairs.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int order = m_Pairs[middle].key.Compare(key);
    if (order == 0) return static_cast<int>(middle);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return -1;
}

void CLocalizationTable::SortPairs() {
  std::stable_sort(m_Pairs.begin(), m_Pairs.end(),
                   [](const Pair& a, const Pair& b) { return a.key.Compare(b.key) < 0; });
}

void CLocalizationTable::AppendEntryToFile(const CString& english, const char* note) {
  HeldEntry entry{english, CString(note)};
  if (m_HoldAppends) {
    m_HeldEntries.push_back(std::move(entry));
    return;
  }
  WriteEntriesToFile({entry});
}

void CLocalizationTable::WriteEntriesToFile(const std::vector<HeldEntry>& entries) {
  if (m_FileName.IsEmpty() || entries.empty()) return;
  // Only an existing disk file that may be written gets the entries; it is
  // never created. A file read from the disk is the name as given; one found
  // through the search order is the base-joined disk path, else the name.
  CString path = m_FileName;
  if (m_NotReadFromDisk) {
    const CString joined = GetDiskPath(m_FileName.GetText(), 0);
    if (DiskFileExists(joined.GetText())) path = joined;
  }
  // The file is read whole (opened for writing, which proves it may be
  // written), the entries go after its last byte in memory, and the whole
  // text is saved anew: the save replaces the file only once every byte is
  // on the disk, so a crash or a full disk leaves the file as it was.
  CFile file;
  if (!file.Open(path.GetText(), FILE_READ | FILE_WRITE | FILE_DISK_ONLY | FILE_IN_MEMORY)) return;
  file.DisableIndent();
  const int32_t size = file.GetSize();
  const int32_t unit = file.IsSixteenBitText() ? 2 : 1;
  const int32_t markBytes = file.IsSixteenBitText() ? 2 : 0;
  // A 16-bit file cut inside its last unit ends with an odd byte that the
  // reader never takes into a line. Written after it, every unit of the
  // entry would stand one byte off and the next load would read garbage:
  // the entry goes over that byte instead.
  int32_t end = size;
  if (unit == 2 && size > markBytes && (size - markBytes) % 2 != 0) --end;

  // A last line without its line end would swallow the new entry's first
  // line, and the next load would find a "LOCALIZED: " line with no English
  // part before it: the entry starts on a line of its own.
  bool needsLineEnd = false;
  if (end > markBytes) {
    uint8_t last[2] = {};
    if (file.Seek(end - unit) && file.Read(last, static_cast<size_t>(unit)) == static_cast<size_t>(unit)) {
      const unsigned ch = unit == 2 ? static_cast<unsigned>(last[0] | last[1] << 8) : last[0];
      needsLineEnd = ch != '\n' && ch != '\r';
    }
  }
  if (!file.Seek(end) || !file.Truncate(end)) return;
  if (needsLineEnd) file.WriteTextLine("");

  for (const HeldEntry& entry : entries) {
    CString line(kEnglishPrefix);
    line.Append(entry.english);
    line.AppendText(kEnd);
    if (entry.note.IsNotEmpty()) line.AppendFormat(" (%s)", entry.note.GetText());
    file.WriteLine(line);
    line.AssignText(kLocalizedPrefix);
    line.Append(entry.english);
    line.AppendText(kEnd);
    file.WriteLine(line);
    file.WriteTextLine("");
  }

  // A write that comes up short makes the save leave the old file.
  auto* memory = static_cast<CMemoryStream*>(file.GetStream());
  CFile target;
  if (!target.Open(path.GetText(), FILE_WRITE | FILE_CREATE | FILE_DISK_ONLY)) return;
  target.Write(memory->GetData(), static_cast<size_t>(memory->GetSize()));
  target.Close();
}

// ---------------------------------------------------------------------------
// Checks and errors

void CLocalizationTable::CheckTokens(int line, const CString& english, const CString& translation) {
  if (!CFoundationContext::Current().m_Localization.tokenCheck) return;
  CString remaining(translation);
  const int length = english.GetLength();
  int i = 0;
  while (i < length) {
    if (english.CharAt(i) != '%') {
      ++i;
      continue;
    }
    int tokenLength = 0;
    if (english.GetAt(i + 2) == '[') {
      const int close = english.FindChar(']', i + 3);
      if (close < 0) {
        ReportError("Bad string to be localized.  No closing ]", line, english);
        ++i;
        continue;
      }
      tokenLength = close - i + 1;
    } else {
      const char16_t next = english.GetAt(i + 1);
      // A percent sign in running text, or the last character, is no token.
      if (next == ' ' || next == ',' || next == '.' || next == 0) {
        ++i;
        continue;
      }
      tokenLength = 2;
    }
    const CString token = english.Mid(i, tokenLength);
    const int at = remaining.Find(token);
    if (at < 0) {
      CString message("Bad Localization.  Localized version of the string is missing the \"");
      message.Append(token);
      message.AppendText("\" token");
      ReportError(message, line, english);
    } else {
      remaining.Delete(at, tokenLength);
    }
    i += tokenLength;
  }
}

void CLocalizationTable::ReportError(const CString& message, int line, const CString& english) {
  m_Error = true;
  CString text;
  text.Format("Error in localization text at line %d.  ", line);
  text.Append(message);
  if (english.IsNotEmpty()) {
    text.AppendText("  The problem occured in the line with english text of \"");
    text.Append(english);
    text.AppendText("\"");
  }
  if (text.IsWide()) text.MakeNarrow();
  ReportFatalDataError("Error in localization text", text.GetText());
}

void CLocalizationTable::SetTokenCheckEnabled(bool enabled) { CFoundationContext::Current().m_Localization.tokenCheck = enabled; }
bool CLocalizationTable::IsTokenCheckEnabled() { return CFoundationContext::Current().m_Localization.tokenCheck; }

CLocalizationTable& GetLocalizationTable() { return CFoundationContext::Current().m_Localization.table; }

// ---------------------------------------------------------------------------
// Version and title

int GetBuildNumber() { return 19; }

void GetVersionText(CString& out) {
  out.AssignText("1.0 ");
  out.Append(CFoundationContext::Current().m_Texts.build);
  out.AppendFormat(" %d", GetBuildNumber());
}

void GetProductTitle(CString& out) { out.AssignText("Caskwel Tessaline"); }
