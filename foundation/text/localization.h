// Localization: user-visible literals and the table that translates them.
//
// Model
// - Every user-visible literal is a CLocalizedString: a static CString built
//   from its English text and a translator note. Its text is the English
//   text until a translation is loaded into it; the English text stays
//   reachable through GetEnglishText.
// - Each literal with a non-empty English text registers itself, with its
//   note, in the table's list of literals (CLocalizedStringList) while it is
//   constructed. The list is built on first use by the first registration,
//   so a literal in any file may be constructed before any other static of
//   this module; registration order is construction order.
// - A literal leaves the list when it is destroyed, so the list never holds
//   a literal that no longer exists. Statics are destroyed in reverse order
//   of construction, and the list is built inside the first registration,
//   so it outlives every literal registered in it.
// - The note travels with the literal's entry in the list: one English word
//   with two meanings is two literals with two notes, translated apart.
//
// - The table (CLocalizationTable) holds pairs of key and translation read
//   from the translation file, sorted by key. The key of a literal is its
//   English text, or, with a note, English + "[END]" + " (" + note + ")", so
//   one English word with two meanings is translated twice.
// - Loading translates every registered literal. A text the file does not
//   list is added to the table in memory and appended to the file as a new
//   entry whose translation is the English text, so the file always lists
//   everything there is to translate. Appending only ever adds to the end of
//   an existing, writable disk file (in a 16-bit file cut inside its last
//   unit, over that odd byte, which no line holds); the file is never
//   created or emptied. The appended text is saved like every other save:
//   the whole new text goes to a new file that replaces the old one once it
//   is on the disk, so a crash or a full disk during an append leaves the
//   file as it was. Load appends all its missing literals in one save. No
//   file at all leaves every text English and writes nothing.
// - File format (8-bit text, or 16-bit text after the FF FE mark):
//       ENGLISH: <text>[END]               or  ENGLISH: <text>[END] (<note>)
//       LOCALIZED: <translation>[END]
//   Both parts may run over several lines (joined with a line feed) up to the
//   line holding "[END]"; the prefixes ignore letter case; blank lines may
//   stand between entries; text after a translation's "[END]" is ignored.
// - A translation must keep every placeholder of its English text: "%d",
//   "%s", "%%" and named ones such as "%d[Quantity]", in any order.
// - Errors are shown one by one with the fatal report and set the table's
//   error flag. A malformed file ends the process (exit code -1) once the
//   whole file has been read and every error shown; placeholder errors found
//   while translating are reported but do not end it.
//
// Threads: literals are built by static initialisers and translated during
// start-up, on the main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"

class CLocalizedString : public CString {
 public:
  // The text becomes the English text (null counts as empty); the literal is
  // registered with its note (null counts as no note) unless the English
  // text is empty. Both pointers must outlive the literal (static text).
  CLocalizedString(const char* english, const char* note);
  ~CLocalizedString();
  CLocalizedString(const CLocalizedString&) = delete;
  CLocalizedString& operator=(const CLocalizedString&) = delete;

  // The translation replaces the text through the CString interface.
  using CString::operator=;

  const char* GetEnglishText() const { return m_English; }

 private:
  const char* m_English;
};

// The registered literals, in order of registration.
class CLocalizedStringList {
 public:
  struct Entry {
    CLocalizedString* literal;
    const char* note;  // never null; "" when the literal has no note
  };

  CLocalizedStringList() = default;
  CLocalizedStringList(const CLocalizedStringList&) = delete;
  CLocalizedStringList& operator=(const CLocalizedStringList&) = delete;

  // A full list grows to the larger of count + 1 and 1.2 * capacity.
  void Add(CLocalizedString* literal, const char* note);
  // Removes the literal's entry, keeping the order of the others; the newest
  // entry is looked at first. Returns false when the literal is not listed.
  bool Remove(const CLocalizedString* literal);

  uint32_t GetCount() const { return m_Entries.count; }
  uint32_t GetCapacity() const { return m_Entries.capacity; }
  const Entry& operator[](uint32_t index) const { return m_Entries.data[index]; }

 private:
  HeapArray<Entry> m_Entries;
};

// The translation table. The list of literals belongs to the table as a
// whole and exists before any table is loaded.
class CLocalizationTable {
 public:
  struct Pair {
    CString key;
    CString translation;
  };

  CLocalizationTable() = default;
  CLocalizationTable(const CLocalizationTable&) = delete;
  CLocalizationTable& operator=(const CLocalizationTable&) = delete;

  // The list of literals, built on first call and destroyed at exit.
  static CLocalizedStringList& GetLiterals();

  // ---- Loading and translating ----
  // Reads the file (from the disk as named, else through the file search
  // order), translates every registered literal and appends the missing
  // ones. False when the file cannot be opened (texts stay English) or an
  // error was reported. A malformed file of the package ends the process
  // after its errors are shown; one of the player's folder gives way to the
  // installed file (foundation/files/outside_file.h), or without one the
  // texts stay English.
  bool Load(const char* name);
  // Replaces the string's text by its translation; a text the table does not
  // know is added and appended to the file. Does nothing for an empty string
  // or while no file has been loaded. Null note: no note.
  void Translate(CString& text, const char* note);
  // Translate, then the placeholder check of the text before against the
  // text after. The road of translatable texts of data objects.
  void Localize(CString& text, const char* note);
  // Appends a pair; the array grows by 10 when full. With `sort` the pairs
  // are sorted again.
  void AddPair(const CString& key, const CString& translation, bool sort);

  // ---- Checks and errors ----
  // Reports every placeholder of `english` that the translation lacks (each
  // needs its own occurrence; order does not matter). Only while the token
  // check is enabled. `line` -1: not from the file.
  void CheckTokens(int line, const CString& english, const CString& translation);
  // Sets the error flag and shows the fatal report; returns. An empty
  // `english` is not mentioned.
  void ReportError(const CString& message, int line, const CString& english);
  // The global switch of CheckTokens, on at start; editors turn it off while
  // they apply a text typed by the user.
  static void SetTokenCheckEnabled(bool enabled);
  static bool IsTokenCheckEnabled();

  // ---- State ----
  const CString& GetFileName() const { return m_FileName; }
  bool IsNotReadFromDisk() const { return m_NotReadFromDisk; }
  bool IsLoaded() const { return m_Loaded; }
  bool HasError() const { return m_Error; }
  uint32_t GetCount() const { return static_cast<uint32_t>(m_Pairs.size()); }
  uint32_t GetCapacity() const { return m_Capacity; }
  const Pair& GetPair(uint32_t index) const { return m_Pairs[index]; }
  // The index of the key in the sorted pairs, -1 when absent.
  int FindKey(const CString& key) const;

 private:
  struct HeldEntry {
    CString english;
    CString note;  // empty: no note
  };
  void SortPairs();
  // Load's reading of the file, run under the load that gives way to the
  // installed file.
  bool LoadFile(const char* name);
  // Appends the entry, or holds it while Load translates the literals.
  void AppendEntryToFile(const CString& english, const char* note);
  void WriteEntriesToFile(const std::vector<HeldEntry>& entries);

  CString m_FileName;
  bool m_NotReadFromDisk = false;
  bool m_Loaded = false;
  bool m_Error = false;
  bool m_HoldAppends = false;
  std::vector<HeldEntry> m_HeldEntries;
  uint32_t m_Capacity = 0;
  std::vector<Pair> m_Pairs;
};

// The one table of the program, built on first call.
CLocalizationTable& GetLocalizationTable();

// ---- Version and title ----------------------------------------------------

int GetBuildNumber();
// "1.0", a blank, the localized "Build", a blank and the build number.
void GetVersionText(CString& out);
// The product title, also the game window's title and the base of the
// settings file name.
void GetProductTitle(CString& out);
